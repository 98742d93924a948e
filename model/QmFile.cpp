/*
 * Implements the card-file field discipline: a header of three fixed-width tags, little-endian
 * integer fields of 1, 2 or 4 bytes, blank-padded text, and reserved runs that are skipped or
 * zero-filled, plus rounding helpers that clamp to symmetric ranges. Each reader and writer
 * reports through its bool result, read from the stream's fail state, so callers chain them with
 * && and stop at the first failure. The header reader and the in-place writer step over the kind
 * and model tags rather than checking or rewriting them.
 */
#include "model/QmFile.h"

#include "foundation/ByteOrder.h"

#include <cmath>
#include <istream>
#include <ostream>

namespace {

constexpr std::string_view kFormatTag = "VESK QM0 Format ";
constexpr std::string_view kModelTag = "QM-530          ";
constexpr std::string_view kExtension = ".QM0";

// Only failbit and badbit count, so eofbit alone is not a failure.
bool Good(const std::ios& stream) {
    return !stream.fail();
}

} // namespace

std::string_view AQmFile::ModelTag() const {
    return kModelTag;
}

bool AQmFile::WriteHeader(std::ostream& out) const {
    // The format tag is written as it stands because it is exactly kTagLength characters; the
    // other two tags are padded or cut to 16 bytes, so a full success always writes 48 bytes.
    return WriteFieldString(out, kFormatTag) && WritePaddedField(out, kTagLength, KindTag()) &&
           WritePaddedField(out, kTagLength, ModelTag());
}

std::string_view CardFormatTag() {
    return kFormatTag;
}

std::string_view CardFileExtension() {
    return kExtension;
}

bool ReadCardFileHeader(std::istream& in) {
    std::string tag;
    // Only the format tag is compared; the kind and model tags are skipped unchecked, so a card
    // file of any kind passes this check.
    if (!ReadFieldString(in, AQmFile::kTagLength, tag) || tag != kFormatTag)
        return false;
    return SkipInputBytes(in, 2 * AQmFile::kTagLength);
}

bool WriteFormatTagInPlace(std::ostream& out) {
    // Seeks over the two tags instead of writing them, so an image built from an existing file
    // keeps its own kind and model tags.
    return WriteFieldString(out, kFormatTag) && SkipOutputBytes(out, 2 * AQmFile::kTagLength);
}

bool ReadFieldUInt(std::istream& in, int width, std::uint32_t& value) {
    // Other widths are refused before anything is read, so the stream position does not move.
    if (width != 1 && width != 2 && width != 4)
        return false;
    std::uint8_t bytes[4] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), width))
        return false;
    // The span covers only the bytes read, e.g. bytes 0x34 0x12 at width 2 give 0x1234.
    value = GT::BytesToUInt32(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(width)), false);
    return true;
}

bool ReadSignedCount(std::istream& in, std::int32_t& count) {
    std::uint32_t value = 0;
    if (!ReadFieldUInt(in, 4, value))
        return false;
    // The bits are kept as they are, so a field of 0xFFFFFFFF gives -1.
    count = static_cast<std::int32_t>(value);
    return true;
}

bool WriteFieldUInt(std::ostream& out, int width, std::uint32_t value) {
    switch (width) {
    case 1:
        // Only the low byte is kept; width 2 likewise keeps only the low 16 bits, so larger values
        // are cut without an error.
        out.put(static_cast<char>(value & 0xFF));
        break;
    case 2: {
        const auto bytes = UInt16ToBytes(static_cast<std::uint16_t>(value), false);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        break;
    }
    case 4: {
        const auto bytes = UInt32ToBytes(value, false);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        break;
    }
    default:
        return false;
    }
    // Failure comes from the stream state after the write, not from put or write themselves.
    return Good(out);
}

bool ReadFieldString(std::istream& in, std::size_t length, std::string& text) {
    std::string bytes(length, '\0');
    // A zero length reads nothing and gives an empty text, but Good still reports any earlier
    // failure of the stream.
    if (length > 0 && !in.read(bytes.data(), static_cast<std::streamsize>(length)))
        return false;
    text = std::move(bytes);
    return Good(in);
}

bool ReadPaddedField(std::istream& in, std::size_t length, std::size_t keptLength, std::string& text) {
    std::string field;
    if (!ReadFieldString(in, length, field))
        return false;
    // The stream always advances by the full length, whatever keptLength is; e.g. length 16 with
    // keptLength 8 keeps the first 8 bytes.
    field.resize(keptLength, ' ');
    text = std::move(field);
    return true;
}

bool WriteFieldString(std::ostream& out, std::string_view text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return Good(out);
}

bool WritePaddedField(std::ostream& out, std::size_t length, std::string_view text) {
    // e.g. "AB" at length 4 is written as "AB  "; a 20-character text at length 16 keeps its first
    // 16.
    std::string field(text.substr(0, std::min(text.size(), length)));
    field.resize(length, ' ');
    return WriteFieldString(out, field);
}

bool SkipInputBytes(std::istream& in, std::size_t count) {
    char buffer[256];
    // Reads through a 256-byte buffer in chunks, so any count works without seeking; a stream that
    // ends first makes the skip fail.
    while (count > 0) {
        const std::size_t chunk = std::min(count, sizeof buffer);
        if (!in.read(buffer, static_cast<std::streamsize>(chunk)))
            return false;
        count -= chunk;
    }
    return Good(in);
}

bool SkipOutputBytes(std::ostream& out, std::size_t count) {
    // A failed stream is not moved; the seek writes no bytes, so skipped bytes keep what the
    // target already held.
    if (!Good(out))
        return false;
    out.seekp(static_cast<std::streamoff>(count), std::ios::cur);
    return Good(out);
}

bool WriteZeroBytes(std::ostream& out, std::size_t count) {
    static const char kZeros[256] = {};
    // Stops at the first failed chunk.
    while (count > 0 && Good(out)) {
        const std::size_t chunk = std::min(count, sizeof kZeros);
        out.write(kZeros, static_cast<std::streamsize>(chunk));
        count -= chunk;
    }
    return Good(out);
}

std::array<std::uint8_t, 2> UInt16ToBytes(std::uint16_t value, bool bigEndian) {
    const auto low = static_cast<std::uint8_t>(value & 0xFF);
    const auto high = static_cast<std::uint8_t>(value >> 8);
    // e.g. 0x1234 gives 0x12 0x34 big-endian and 0x34 0x12 otherwise.
    return bigEndian ? std::array<std::uint8_t, 2>{high, low} : std::array<std::uint8_t, 2>{low, high};
}

std::array<std::uint8_t, 4> UInt32ToBytes(std::uint32_t value, bool bigEndian) {
    std::array<std::uint8_t, 4> bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[bigEndian ? 3 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

std::int64_t RemainingInputBytes(std::istream& in) {
    if (!Good(in))
        return -1;
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1))
        return -1;
    // Measures by seeking to the end and back; on failure the state is cleared and the position
    // restored, so the caller's stream stays usable.
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(here);
    if (end == std::istream::pos_type(-1) || !Good(in)) {
        in.clear();
        in.seekg(here);
        return -1;
    }
    return static_cast<std::int64_t>(end - here);
}

double RoundHalfAwayFromZero(double x) {
    // Adds or subtracts a half, then floors or ceils: 2.4 gives 2, 2.5 gives 3, -2.5 gives -3.
    return x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
}

std::int32_t RoundToLong(double x) {
    // The range is symmetric, so -3e9 gives -2,147,483,647 and the most negative 32-bit value is
    // never produced; NaN gives 0.
    return RoundAndClamp<std::int32_t>(x, -2147483647, 2147483647);
}

std::int16_t RoundToShort(double x) {
    // e.g. 40000.4 gives 32,767 and -40000 gives -32,767.
    return RoundAndClamp<std::int16_t>(x, -32767, 32767);
}
