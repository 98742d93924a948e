/*
 * Reads and writes the pattern file: a header, a run of fixed-size pattern records, then one area
 * of 8-byte event slots that all patterns share. Each record holds the byte address of its
 * pattern's first slot, or zero for a pattern without events, and a pattern's events run from that
 * slot up to the first end marker. Read checks the header and length, loads every record and slot,
 * cuts each pattern's run out of the slot list, and only then replaces the caller's list. Write
 * lays the runs out back to back from a fixed base address, pads the rest with fill slots and
 * writes the whole area at once.
 */
#include "model/PatternFile.h"

#include "foundation/ByteOrder.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <ostream>
#include <vector>

namespace {

constexpr std::size_t kNameField = 12;
constexpr std::size_t kNameKept = 8;
// Each chunk ReadSlots reads is at most 4096 slots of 8 bytes, which is 32,768 bytes.
constexpr std::size_t kSlotsPerChunk = 4096;

using Event = CPattern::CEvent;

// The fill slot written after the last used slot; the reader takes it as an end marker too.
constexpr Event kFillSlot{0xFFFFFFFFu, 0, 0xFF, 0};

// Slot layout, shared with GetEvent: tick in bytes 0 to 3, gate in bytes 4 and 5, note in byte 6,
// velocity in byte 7. Both multi-byte fields use the same byte-order flag as the reader.
void PutEvent(unsigned char* bytes, const Event& event) {
    const auto tick = UInt32ToBytes(event.tick, false);
    const auto gate = UInt16ToBytes(event.gate, false);
    std::copy(tick.begin(), tick.end(), bytes);
    std::copy(gate.begin(), gate.end(), bytes + 4);
    bytes[6] = event.note;
    bytes[7] = event.velocity;
}

// The inverse of PutEvent; the pointer must have 8 readable bytes.
Event GetEvent(const unsigned char* bytes) {
    Event event;
    event.tick = GT::BytesToUInt32(std::span<const std::uint8_t>(bytes, 4), false);
    event.gate = GT::BytesToUInt16(std::span<const std::uint8_t>(bytes + 4, 2), false);
    event.note = bytes[6];
    event.velocity = bytes[7];
    return event;
}

// An event inside a run never carries an end value: each such field is kept one below it, so
// that the run is not cut short when the file is read back.
Event InRunEvent(Event event) {
    // Example: a tick of 0xFFFFFFFF becomes 0xFFFFFFFE, and any smaller value passes unchanged.
    event.tick = std::min<std::uint32_t>(event.tick, 0xFFFFFFFEu);
    event.gate = std::min<std::uint16_t>(event.gate, 0xFFFE);
    event.note = std::min<std::uint8_t>(event.note, 0xFE);
    event.velocity = std::min<std::uint8_t>(event.velocity, 0xFE);
    return event;
}

// Reads `count` slots in chunks, so that memory grows only with the bytes really there.
bool ReadSlots(std::istream& in, std::int32_t count, std::vector<Event>& slots) {
    std::vector<unsigned char> chunk;
    // The count is held in 64 bits so the subtraction cannot wrap; a count of zero or below reads
    // nothing.
    std::int64_t left = count;
    while (left > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, kSlotsPerChunk));
        chunk.resize(n * CPatternFile::kSlotSize);
        // A short read fails the whole call. Slots already decoded stay in the vector, but Read
        // then discards it.
        if (!in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size())))
            return false;
        for (std::size_t i = 0; i < n; ++i)
            slots.push_back(GetEvent(chunk.data() + i * CPatternFile::kSlotSize));
        left -= static_cast<std::int64_t>(n);
    }
    return true;
}

} // namespace

// The fixed 16-character kind tag of a pattern file.
std::string_view CPatternFile::KindTag() const {
    return "PATTERN  Ver1.00";
}

// Record layout, 28 bytes: 12-byte name, 1-byte time signature code, 1 reserved, 2-byte measure
// count, 4 reserved, 4-byte first-event address, 4 reserved. Each field is applied to the pattern
// as soon as it is read, so a failure can leave the pattern partly set. Read passes only patterns
// of its own list, so the caller's patterns are not affected.
bool CPatternFile::ReadPatternRecord(std::istream& in, CPattern& pattern, std::uint32_t& firstEventAddress) {
    std::string name;
    std::uint32_t code = 0;
    std::uint32_t measures = 0;
    std::uint32_t address = 0;
    if (!ReadPaddedField(in, kNameField, kNameKept, name))
        return false;
    pattern.SetRawName(name);
    if (!ReadFieldUInt(in, 1, code))
        return false;
    pattern.SetTimeSignatureCode(static_cast<std::int32_t>(code));
    if (!SkipInputBytes(in, 1) || !ReadFieldUInt(in, 2, measures))
        return false;
    pattern.SetMeasureCount(static_cast<std::int32_t>(measures));
    if (!SkipInputBytes(in, 4) || !ReadFieldUInt(in, 4, address) || !SkipInputBytes(in, 4))
        return false;
    firstEventAddress = address;
    return true;
}

// Mirrors ReadPatternRecord field for field. Reserved bytes are skipped rather than written, which
// leaves those bytes of the existing file as they were.
bool CPatternFile::WritePatternRecord(std::ostream& out, const CPattern& pattern, std::uint32_t firstEventAddress) {
    return WritePaddedField(out, kNameField, pattern.Name()) &&
           WriteFieldUInt(out, 1, static_cast<std::uint32_t>(pattern.TimeSignatureCode())) &&
           SkipOutputBytes(out, 1) &&
           WriteFieldUInt(out, 2, static_cast<std::uint32_t>(pattern.MeasureCount())) &&
           SkipOutputBytes(out, 4) && WriteFieldUInt(out, 4, firstEventAddress) && SkipOutputBytes(out, 4);
}

// On a short read the event is left untouched.
bool CPatternFile::ReadEvent(std::istream& in, Event& event) {
    unsigned char bytes[kSlotSize];
    if (!in.read(reinterpret_cast<char*>(bytes), kSlotSize))
        return false;
    event = GetEvent(bytes);
    return true;
}

bool CPatternFile::WriteEvent(std::ostream& out, const Event& event) {
    unsigned char bytes[kSlotSize];
    PutEvent(bytes, event);
    return WriteFieldString(out, std::string_view(reinterpret_cast<const char*>(bytes), kSlotSize));
}

bool CPatternFile::Read(std::istream& in, CPatterns& patterns) const {
    std::uint32_t recordSize = 0;
    std::uint32_t slotSize = 0;
    std::int32_t recordCount = 0;
    std::int32_t slotCount = 0;
    // Header checks in order: the card header, a record size of 28, at least 100 records, a slot
    // size of 8, and at least 5,000 slots. Larger counts pass; the length test below catches
    // counts that overstate the file.
    if (!ReadCardFileHeader(in) || !ReadFieldUInt(in, 4, recordSize) || recordSize != kRecordSize ||
        !ReadSignedCount(in, recordCount) || recordCount < kPatternCount ||
        !ReadFieldUInt(in, 4, slotSize) || slotSize != kSlotSize || !ReadSignedCount(in, slotCount) ||
        slotCount < kSlotCount)
        return false;
    // Computed in 64 bits, because large claimed counts times 28 would overflow 32 bits. Example:
    // 100 records and 5,000 slots need 2,800 + 40,000 = 42,800 bytes after the header.
    const std::int64_t needed = std::int64_t{kRecordSize} * recordCount + std::int64_t{kSlotSize} * slotCount;
    const std::int64_t remaining = RemainingInputBytes(in);
    // A negative remaining count means the length is unknown, so the check is skipped; a short
    // stream then fails in the record or slot reads instead.
    if (remaining >= 0 && remaining < needed)
        return false;

    CPatterns read(kPatternCount);
    std::vector<std::uint32_t> addresses;
    // The reservation is capped, so a huge claimed count allocates nothing before its bytes have
    // actually been read.
    addresses.reserve(static_cast<std::size_t>(std::min<std::int64_t>(recordCount, 4096)));
    CPattern extra;
    for (std::int32_t i = 0; i < recordCount; ++i) {
        std::uint32_t address = 0;
        // Records past the 100th are parsed into a scratch pattern and dropped, but their
        // addresses are still collected and take part in finding the base.
        CPattern& target = i < kPatternCount ? read[static_cast<std::size_t>(i)] : extra;
        if (!ReadPatternRecord(in, target, address))
            return false;
        addresses.push_back(address);
    }

    std::vector<Event> slots;
    slots.reserve(static_cast<std::size_t>(std::min<std::int64_t>(slotCount, remaining >= 0 ? remaining / kSlotSize : kSlotCount)));
    if (!ReadSlots(in, slotCount, slots))
        return false;

    // Runs are located relative to the smallest non-zero address, compared as signed values.
    std::int64_t base = std::numeric_limits<std::int32_t>::max();
    // Example: addresses 0, 0x08000000 and 0x08000040 give a base of 0x08000000. If every address
    // is zero, every pattern below is skipped and the base is never used.
    for (std::uint32_t address : addresses)
        if (address != 0)
            base = std::min<std::int64_t>(base, static_cast<std::int32_t>(address));

    for (std::int32_t i = 0; i < kPatternCount; ++i) {
        const std::uint32_t address = addresses[static_cast<std::size_t>(i)];
        if (address == 0)
            continue;
        // The byte offset from the base divided by the slot size: address 0x08000040 with that
        // base gives slot 8. An offset that is not a multiple of 8 rounds toward zero.
        std::int64_t index = (static_cast<std::int32_t>(address) - base) / std::int64_t{kSlotSize};
        if (index < 0)
            continue;
        auto& events = read[static_cast<std::size_t>(i)].Events();
        // A run stops at the first end marker or at the end of the slot list, whichever comes
        // first. Patterns whose addresses coincide receive the same events.
        for (; index < static_cast<std::int64_t>(slots.size()); ++index) {
            const Event& slot = slots[static_cast<std::size_t>(index)];
            if (slot.IsEndMarker())
                break;
            events.push_back(slot);
        }
    }
    // The caller's list is replaced only here, after everything has been read, and it then holds
    // exactly 100 patterns.
    patterns.swap(read);
    return true;
}

bool CPatternFile::Write(std::ostream& out, const CPatterns& patterns) const {
    // Both refusals happen before any byte is written.
    if (patterns.size() < static_cast<std::size_t>(kPatternCount))
        return false;
    std::int64_t slotsNeeded = 0;
    for (std::int32_t i = 0; i < kPatternCount; ++i)
        slotsNeeded += patterns[static_cast<std::size_t>(i)].EventSlotUse();
    if (slotsNeeded > kSlotCount)
        return false;

    // The kind and model tags stay in place. The counts written are always 100 and 5,000, even
    // when the file read earlier claimed more.
    if (!WriteFormatTagInPlace(out) || !WriteFieldUInt(out, 4, kRecordSize) ||
        !WriteFieldUInt(out, 4, kPatternCount) || !WriteFieldUInt(out, 4, kSlotSize) ||
        !WriteFieldUInt(out, 4, kSlotCount))
        return false;

    // Addresses start at 0x08000000 and advance by 8 bytes per slot that EventSlotUse reports; an
    // empty pattern gets address 0 and takes no space. Example: pattern 0 using 4 slots gets
    // 0x08000000, and the next non-empty pattern gets 0x08000020.
    std::uint32_t next = kFirstEventAddress;
    for (std::int32_t i = 0; i < kPatternCount; ++i) {
        const CPattern& pattern = patterns[static_cast<std::size_t>(i)];
        std::uint32_t address = 0;
        if (!pattern.Events().empty()) {
            address = next;
            next += kSlotSize * static_cast<std::uint32_t>(pattern.EventSlotUse());
        }
        if (!WritePatternRecord(out, pattern, address))
            return false;
    }

    // The whole slot area, 5,000 slots of 8 bytes (40,000 bytes), is built in memory and written
    // with a single call.
    std::vector<unsigned char> area(std::size_t{kSlotSize} * kSlotCount);
    std::size_t slot = 0;
    for (std::int32_t i = 0; i < kPatternCount; ++i) {
        const auto& events = patterns[static_cast<std::size_t>(i)].Events();
        if (events.empty())
            continue;
        for (const Event& event : events)
            PutEvent(area.data() + kSlotSize * slot++, InRunEvent(event));
        PutEvent(area.data() + kSlotSize * slot++, Event::EndMarker());
    }
    // Every slot after the last run gets the fill value, which the reader also stops at.
    for (; slot < static_cast<std::size_t>(kSlotCount); ++slot)
        PutEvent(area.data() + kSlotSize * slot, kFillSlot);
    return WriteFieldString(out, std::string_view(reinterpret_cast<const char*>(area.data()), area.size()));
}

// Each call uses a fresh temporary CPatternFile; the write wrapper below works the same way.
bool ReadPatternFile(std::istream& in, CPatterns& patterns) {
    return CPatternFile().Read(in, patterns);
}

bool WritePatternFile(std::ostream& out, const CPatterns& patterns) {
    return CPatternFile().Write(out, patterns);
}
