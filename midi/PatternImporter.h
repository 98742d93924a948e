#pragma once
// Turns a Standard MIDI File of format 0 or 1 into a drum pattern: the drum notes of MIDI
// channel 10 from every track, at 96 ticks per quarter note, note-ons paired with note-offs into
// gates, the first time signature and the length in whole measures (1 to 999).
// The result is sorted and holds at most one event per tick and note; every event is a valid
// in-run event of the pattern file (never an end marker). On failure the pattern may hold a
// partial result: the caller restores it.
#include "midi/SmfReader.h"
#include "model/Pattern.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

class CPatternImporter : public ML::CSmfReader {
public:
    // Larger files are refused before anything is read.
    static constexpr std::size_t kMaxImageSize = 0x200000;
    // The gate of a note-on that no note-off closes, and the ceiling of every gate.
    static constexpr std::uint16_t kOpenGate = 0xFFFE;

    CPatternImporter();
    ~CPatternImporter() override = default;

    // Reads the whole stream and fills the pattern's events, time-signature code and measure count.
    bool Import(std::istream& stream, CPattern& pattern);

    // The pattern note a drum note of the file plays; -1 when the note has none.
    static int MapDrumNote(int note);
    // Brings a numerator to 1..8 by dividing out factors of 2, 3, 5 and 7; 1 when that fails.
    static int NormalizeNumerator(int numerator);

protected:
    void OnHeader(const ML::CSmfHeader& header) override;
    void OnTrackHeader(const ML::CSmfTrackHeader& header) override;
    void OnShortMessage(std::uint32_t delta, const ML::CShortMessage& message) override;
    void OnLongMessage(std::uint32_t delta, const ML::CLongMessage& message) override;
    void OnMetaEvent(std::uint32_t delta, const ML::CMetaEvent& event) override;
    std::span<const std::uint8_t> ReadBytes(std::size_t offset, std::size_t count) override;

private:
    bool LoadImage(std::istream& stream);
    void AddDelta(std::uint32_t delta);
    std::int64_t ToPatternTicks() const;
    void TimeSignatureCode(CPattern& pattern);
    void ComputeMeasureCount(CPattern& pattern);
    bool FinishEvents(CPattern::CEvents& events) const;

    std::vector<std::uint8_t> m_image;
    std::int32_t m_division = 96;
    std::int64_t m_trackTime = 0;  // file ticks of the current track
    std::int64_t m_length = 0;     // pattern ticks: the latest end of track
    std::array<std::uint8_t, 4> m_timeSignature{};  // numerator 0: none seen
    bool m_valid = true;
    CPattern::CEvents* m_target = nullptr;
    std::array<std::int32_t, 128> m_openNotes{};  // by mapped note: index of the open note-on, -1 none
    int m_numerator = 4;
    int m_power = 2;
};

// Imports the SMF in the stream (opened for untranslated bytes) into the pattern.
bool ImportPatternFromSmf(std::istream& stream, CPattern& pattern);
