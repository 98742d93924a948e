/*
 * Reads and writes the arrangement card file. It is laid out as a header giving the record size,
 * arrangement count, step size and steps per arrangement, then every arrangement record, then one
 * fixed-size block of step records per arrangement. Read checks the header and the remaining input
 * before parsing and fills a fresh collection. It hands that collection over only on success, so a
 * failure leaves the caller's arrangements as they were. Write emits exactly kArrangeCount
 * arrangements and pads each step block with end markers.
 */
#include "model/ArrangeFile.h"

#include "foundation/ByteOrder.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>

namespace {

// The name field takes 12 bytes in the file; only the first 8 characters are kept.
constexpr std::size_t kNameField = 12;
constexpr std::size_t kNameKept = 8;

using Step = CArrange::CStep;

} // namespace

std::string_view CArrangeFile::KindTag() const {
    return "ARRANGE  Ver2.00";
}

bool CArrangeFile::ReadArrangeRecord(std::istream& in, CArrange& arrange) {
    std::string name;
    std::uint32_t group = 0;
    std::uint32_t number = 0;
    if (!ReadPaddedField(in, kNameField, kNameKept, name))
        return false;
    arrange.SetRawName(name);
    if (!ReadFieldUInt(in, 1, group) || !ReadFieldUInt(in, 1, number))
        return false;
    // Records carry no song, so every kit read here has none.
    arrange.SetKit(static_cast<std::uint8_t>(group), static_cast<std::uint8_t>(number), nullptr);
    return SkipInputBytes(in, 2);
}

bool CArrangeFile::WriteArrangeRecord(std::ostream& out, const CArrange& arrange) {
    return WritePaddedField(out, kNameField, arrange.Name()) && WriteFieldUInt(out, 1, arrange.KitGroup()) &&
           WriteFieldUInt(out, 1, arrange.KitNumber()) && SkipOutputBytes(out, 2);
}

bool CArrangeFile::ReadStep(std::istream& in, Step& step) {
    std::uint8_t b[kStepSize];
    if (!in.read(reinterpret_cast<char*>(b), kStepSize))
        return false;
    // The start comes from bytes 0-1, the tempo from 2-3, the source from 5 and the number from
    // 6-7; byte 4 and the rest are ignored.
    step.start = GT::BytesToUInt16(std::span<const std::uint8_t>(b, 2), false);
    step.tempo = GT::BytesToUInt16(std::span<const std::uint8_t>(b + 2, 2), false);
    step.source = b[5];
    step.number = GT::BytesToUInt16(std::span<const std::uint8_t>(b + 6, 2), false);
    return true;
}

bool CArrangeFile::WriteStep(std::ostream& out, const Step& step) {
    // An end marker is written with source 0xFF, and any nonzero source is written as 1.
    const std::uint32_t source = step.IsEndMarker() ? 0xFF : (step.source != 0 ? 1 : 0);
    return WriteFieldUInt(out, 2, step.start) && WriteFieldUInt(out, 2, step.tempo) && SkipOutputBytes(out, 1) &&
           WriteFieldUInt(out, 1, source) && WriteFieldUInt(out, 2, step.number) && SkipOutputBytes(out, 4);
}

bool CArrangeFile::Read(std::istream& in, CArranges& arranges) const {
    std::uint32_t recordSize = 0;
    std::uint32_t stepSize = 0;
    std::int32_t count = 0;
    std::int32_t steps = 0;
    // The counts may exceed what the file needs, but never fall short of it.
    if (!ReadCardFileHeader(in) || !ReadFieldUInt(in, 4, recordSize) || recordSize != kRecordSize ||
        !ReadSignedCount(in, count) || count < kArrangeCount || !ReadFieldUInt(in, 4, stepSize) ||
        stepSize != kStepSize || !ReadSignedCount(in, steps) || steps < kStepsPerArrange)
        return false;
    // Compared by division: record and steps times the count can pass the 64-bit range.
    const std::int64_t perArrange = std::int64_t{kRecordSize} + std::int64_t{kStepSize} * steps;
    // A negative result means the remaining size is unknown, and the check is skipped.
    const std::int64_t remaining = RemainingInputBytes(in);
    if (remaining >= 0 && remaining / perArrange < count)
        return false;

    // Arrangements beyond kArrangeCount are parsed into the scratch `extra` only to move past
    // their records, then dropped.
    CArranges read(kArrangeCount);
    CArrange extra;
    for (std::int32_t i = 0; i < count; ++i)
        if (!ReadArrangeRecord(in, i < kArrangeCount ? read[static_cast<std::size_t>(i)] : extra))
            return false;

    std::vector<Step> records;
    for (std::int32_t i = 0; i < count; ++i) {
        records.clear();
        // Every record of the block is read, even after an end marker, so the stream stays aligned
        // with the next block.
        for (std::int32_t r = 0; r < steps; ++r) {
            Step record;
            if (!ReadStep(in, record))
                return false;
            records.push_back(record);
        }
        if (i >= kArrangeCount)
            continue;
        auto& map = read[static_cast<std::size_t>(i)].Steps();
        // Stops at 50 steps or the first end marker. Each length is the next record's start minus
        // this one's, at least 1, and the block's last record gets 1.
        for (std::size_t r = 0; r < records.size() && map.size() < CArrange::kMaxSteps; ++r) {
            Step step = records[r];
            if (step.IsEndMarker())
                break;
            step.length = r + 1 < records.size()
                              ? std::max(1, static_cast<int>(records[r + 1].start) - static_cast<int>(step.start))
                              : 1;
            map.push_back(step);
        }
    }
    arranges.swap(read);
    return true;
}

bool CArrangeFile::Write(std::ostream& out, const CArranges& arranges) const {
    // Checked before anything is written, so these refusals leave the output empty; arrangements
    // past kArrangeCount are not written.
    if (arranges.size() < static_cast<std::size_t>(kArrangeCount))
        return false;
    for (std::int32_t i = 0; i < kArrangeCount; ++i)
        if (arranges[static_cast<std::size_t>(i)].Steps().size() > static_cast<std::size_t>(kStepsPerArrange))
            return false;
    if (!WriteFormatTagInPlace(out) || !WriteFieldUInt(out, 4, kRecordSize) || !WriteFieldUInt(out, 4, kArrangeCount) ||
        !WriteFieldUInt(out, 4, kStepSize) || !WriteFieldUInt(out, 4, kStepsPerArrange))
        return false;
    for (std::int32_t i = 0; i < kArrangeCount; ++i)
        if (!WriteArrangeRecord(out, arranges[static_cast<std::size_t>(i)]))
            return false;
    // Fills each block up to kStepsPerArrange records.
    const Step endMarker{0xFFFF, 0xFFFF, 0xFF, 0xFFFF, 0};
    for (std::int32_t i = 0; i < kArrangeCount; ++i) {
        const auto& map = arranges[static_cast<std::size_t>(i)].Steps();
        for (const Step& step : map)
            if (!WriteStep(out, step))
                return false;
        for (std::size_t r = map.size(); r < static_cast<std::size_t>(kStepsPerArrange); ++r)
            if (!WriteStep(out, endMarker))
                return false;
    }
    return true;
}

bool ReadArrangeFile(std::istream& in, CArranges& arranges) {
    // A temporary CArrangeFile is enough, because Read and Write are const.
    return CArrangeFile().Read(in, arranges);
}

bool WriteArrangeFile(std::ostream& out, const CArranges& arranges) {
    return CArrangeFile().Write(out, arranges);
}
