#pragma once
// The pattern file of a song folder ("PATTERN.QM0", 42,864 bytes): 100 pattern records sharing
// one pool of 5,000 event slots. Reading fills a song's 100 patterns; writing rewrites the file
// in place, keeping the kind and model tags and every reserved byte, and refuses, before
// touching the file, a song whose events do not fit the pool.
#include "model/Pattern.h"
#include "model/QmFile.h"

#include <cstdint>
#include <iosfwd>

class CPatternFile final : public AQmFile {
public:
    static constexpr std::uint32_t kRecordSize = 28;
    static constexpr std::int32_t kPatternCount = 100;
    static constexpr std::uint32_t kSlotSize = 8;
    static constexpr std::int32_t kSlotCount = 5000;
    static constexpr std::uint32_t kFirstEventAddress = 0x08000000;
    // The bytes a file of that many records and slots takes.
    static constexpr std::int64_t FileSize(std::int64_t records, std::int64_t slots) {
        return 64 + kRecordSize * records + kSlotSize * slots;
    }
    static const std::int64_t kFileSize; // as the recorder writes it

    std::string_view KindTag() const override;

    // Reads the file into exactly 100 patterns. A file claiming more records or slots is
    // accepted; the extra records are skipped. False, with the list untouched, for a wrong
    // header or counts, or a file shorter than its counts claim.
    bool Read(std::istream& in, CPatterns& patterns) const;
    // Writes patterns 0 to 99 over the existing file. False without writing anything when the
    // list holds fewer than 100 patterns or their events need more than 5,000 slots.
    bool Write(std::ostream& out, const CPatterns& patterns) const;

    // One 28-byte record; the name keeps the first 8 bytes of its 12-byte field as they are.
    static bool ReadPatternRecord(std::istream& in, CPattern& pattern, std::uint32_t& firstEventAddress);
    static bool WritePatternRecord(std::ostream& out, const CPattern& pattern, std::uint32_t firstEventAddress);
    // One 8-byte slot.
    static bool ReadEvent(std::istream& in, CPattern::CEvent& event);
    static bool WriteEvent(std::ostream& out, const CPattern::CEvent& event);
};

inline constexpr std::int64_t CPatternFile::kFileSize = FileSize(kPatternCount, kSlotCount);

bool ReadPatternFile(std::istream& in, CPatterns& patterns);
bool WritePatternFile(std::ostream& out, const CPatterns& patterns);
