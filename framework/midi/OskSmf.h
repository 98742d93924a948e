#pragma once
// The framework's Standard MIDI File classes: a reader that reports header, track heads and events
// through overridable callbacks over a byte source, and a writer over an overridable byte sink that
// patches the track count and track lengths when it finishes. Neither throws; failures answer false.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/midi/OskLongMessage.h"
#include "framework/midi/OskShortMessage.h"
#include "midi/MetaEvent.h"
#include "midi/SmfHeader.h"

using COskSmfHeader = ML::CSmfHeader;
using COskSmfTrackHeader = ML::CSmfTrackHeader;

// A meta event with a tempo in beats per minute besides the microseconds per quarter note.
class COskMetaEvent : public ML::CMetaEvent {
public:
    using ML::CMetaEvent::CMetaEvent;
    COskMetaEvent() = default;
    explicit COskMetaEvent(const ML::CMetaEvent& event) : ML::CMetaEvent(event) {}

    // Stores 60,000,000 / bpm (truncated) as the 3-byte tempo; false, storing nothing, for a bpm
    // that is not positive or too small for three bytes.
    bool SetTempoBpm(double bpm);
    // 60,000,000 / the stored tempo; 0 when the data are shorter than 3 bytes or the tempo is 0.
    double TempoBpm() const;
};

// Common base of the framework's SMF classes.
class COskSmf {
public:
    // Largest delta or length a variable-length quantity holds.
    static constexpr std::uint32_t kMaxVariableLength = 0x0FFFFFFF;
    // 1 to 4 bytes, most significant group first; none for a value above the maximum.
    static std::vector<std::uint8_t> EncodeVariableLength(std::uint32_t value);

protected:
    COskSmf() = default;
    ~COskSmf() = default;
};

class COskSmfRead : public COskSmf {
public:
    COskSmfRead() = default;
    virtual ~COskSmfRead() = default;
    COskSmfRead(const COskSmfRead&) = delete;
    COskSmfRead& operator=(const COskSmfRead&) = delete;

    // Parses the whole image; true when every track was read to its end-of-track event.
    bool Read();

protected:
    virtual void OnHeader(const COskSmfHeader&) {}
    virtual void OnTrackHeader(const COskSmfTrackHeader&) {}
    virtual void OnShortMessage(std::uint32_t /*delta*/, const COskShortMessage&) {}
    virtual void OnLongMessage(std::uint32_t /*delta*/, const COskLongMessage&) {}
    virtual void OnMetaEvent(std::uint32_t /*delta*/, const COskMetaEvent&) {}
    // The image bytes from `offset`, at most `count`; fewer (possibly none) when the image ends.
    // The bytes stay valid until the next call.
    virtual std::span<const std::uint8_t> ReadBytes(std::size_t offset, std::size_t count) = 0;

private:
    class CParser;
};

class COskSmfWrite : public COskSmf {
public:
    COskSmfWrite() = default;
    virtual ~COskSmfWrite() = default;
    COskSmfWrite(const COskSmfWrite&) = delete;
    COskSmfWrite& operator=(const COskSmfWrite&) = delete;

    // No tracks, position 0, default header and track head.
    void Reset();
    // Reset, then the (given) header at the position.
    bool Begin();
    bool Begin(const COskSmfHeader& header);
    // Writes the track head; EndTrack patches its length.
    bool BeginTrack();
    // A channel message (80 to EF) with its full status; any other status writes nothing (true).
    bool WriteShortMessage(std::uint32_t delta, const COskShortMessage& message);
    // Delta, F0, the length after F0, the bytes after F0 (F7 included).
    bool WriteSystemExclusive(std::uint32_t delta, const COskLongMessage& message);
    bool WriteMetaEvent(std::uint32_t delta, const ML::CMetaEvent& event);
    // The end-of-track event, then the track's length patched into its head; the track counts only
    // when everything was stored.
    bool EndTrack(std::uint32_t delta);
    // Patches the track count into the header; the file length, 0 on failure.
    std::uint32_t Finish();

    std::uint16_t TrackCount() const { return m_tracks; }
    std::uint32_t Position() const { return m_position; }

protected:
    // Stores the bytes at the offset; answers how many it stored.
    virtual std::size_t WriteBytes(std::uint32_t offset, std::span<const std::uint8_t> bytes) = 0;

private:
    // Writes at the position and advances it by the count stored; true when all were stored.
    bool Put(std::span<const std::uint8_t> bytes);
    bool PutDelta(std::uint32_t delta);

    std::uint16_t m_tracks = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_trackStart = 0;
    COskSmfHeader m_header;
    COskSmfTrackHeader m_trackHeader;
};
