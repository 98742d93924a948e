#pragma once
// The arrangement file of a song folder ("ARRANGE2.QM0", 3,144 bytes): 5 arrangements, each a
// name, a kit and 50 step records padded with end markers. Reading fills a song's 5
// arrangements; writing rewrites the file in place, keeping the kind and model tags and every
// reserved byte.
#include "model/Arrange.h"
#include "model/QmFile.h"

#include <cstdint>
#include <iosfwd>

class CArrangeFile final : public AQmFile {
public:
    static constexpr std::uint32_t kRecordSize = 16;
    static constexpr std::int32_t kArrangeCount = 5;
    static constexpr std::uint32_t kStepSize = 12;
    static constexpr std::int32_t kStepsPerArrange = 50;
    // The bytes a file of that many arrangements of that many step records takes.
    static constexpr std::int64_t FileSize(std::int64_t arranges, std::int64_t steps) {
        return 64 + (kRecordSize + kStepSize * steps) * arranges;
    }
    static const std::int64_t kFileSize; // as the recorder writes it

    std::string_view KindTag() const override;

    // Reads the file into exactly 5 arrangements of at most 50 steps. Each step lasts until the
    // next record's start, at least 1 measure. False, with the list untouched, for a wrong header
    // or counts, or a file shorter than its counts claim.
    bool Read(std::istream& in, CArranges& arranges) const;
    // Writes arrangements 0 to 4 over the existing file; false without writing anything when the
    // list holds fewer than 5 arrangements or one has more than 50 steps.
    bool Write(std::ostream& out, const CArranges& arranges) const;

    static bool ReadArrangeRecord(std::istream& in, CArrange& arrange);
    static bool WriteArrangeRecord(std::ostream& out, const CArrange& arrange);
    static bool ReadStep(std::istream& in, CArrange::CStep& step);
    static bool WriteStep(std::ostream& out, const CArrange::CStep& step);
};

inline constexpr std::int64_t CArrangeFile::kFileSize = FileSize(kArrangeCount, kStepsPerArrange);

bool ReadArrangeFile(std::istream& in, CArranges& arranges);
bool WriteArrangeFile(std::ostream& out, const CArranges& arranges);
