#pragma once
// Root structs stored in a format-0 Standard MIDI File as the very DT1 messages that would set them
// on the device. The writer is an output device that puts every message sent to it into the file
// image, spaced by each message's transfer time; the reader hands every system-exclusive event to
// the MIDI input that holds the struct, which checks it as if the device had sent it.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "framework/midi/OskMidiDevice.h"
#include "framework/midi/OskSmf.h"

class COskMidiIn;

class COskDataSmfWriter : public COskSmfWrite, public COskMidiOutDevice {
public:
    // True when every named root struct (each must have a MIDI output) was written whole and the
    // stream is good; nothing reaches the stream on failure.
    bool Save(std::ostream& out, const std::vector<std::string>& rootStructNames);

    std::string Name() const override { return {}; }
    // A valid system-exclusive message becomes one event.
    void Send(const std::vector<std::uint8_t>& bytes) override;

    const std::vector<std::uint8_t>& Image() const { return m_image; }
    // Ticks at 96 per quarter note and 120 bpm that a message of n bytes occupies on the wire.
    static std::uint32_t DeltaAfter(std::size_t byteCount);

protected:
    std::size_t WriteBytes(std::uint32_t offset, std::span<const std::uint8_t> bytes) override;

private:
    std::vector<std::uint8_t> m_image;
    std::uint32_t m_pendingDelta = 0;
    bool m_failed = false;
};

class COskDataSmfReader : public COskSmfRead {
public:
    // Images from this size on show the progress.
    static constexpr std::size_t kProgressThreshold = 16384;

    // Feeds the file's messages to the first MIDI input with a root struct that holds the named
    // struct; false when there is none, the stream cannot be read, the file is malformed or none of
    // its messages was taken.
    bool Load(std::istream& in, const std::string& structName);

    bool ProgressShown() const { return m_progress; }

protected:
    void OnLongMessage(std::uint32_t delta, const COskLongMessage& message) override;
    std::span<const std::uint8_t> ReadBytes(std::size_t offset, std::size_t count) override;

private:
    COskMidiIn* m_target = nullptr;
    COskMidiOutDevice* m_device = nullptr;
    std::vector<std::uint8_t> m_image;
    bool m_progress = false;
    std::size_t m_messages = 0;
    std::size_t m_applied = 0;
};
