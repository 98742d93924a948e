#pragma once
// The discipline every card file follows: a 48-byte header of three 16-byte tags, then
// little-endian unsigned integer fields, blank-padded text fields and reserved bytes.
// Field operations report failure through their result and never throw. In-place writers write
// the format tag and skip the kind and model tags and every reserved field, so those bytes keep
// the values the file already had.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class AQmFile {
public:
    static constexpr std::size_t kTagLength = 16;
    static constexpr std::size_t kHeaderLength = 48;

    virtual std::string_view KindTag() const = 0;
    virtual std::string_view ModelTag() const;

    // Writes the format tag, the kind tag and the model tag, stopping at the first failure.
    bool WriteHeader(std::ostream& out) const;

protected:
    ~AQmFile() = default;
};

std::string_view CardFormatTag();     // "VESK QM0 Format "
std::string_view CardFileExtension(); // ".QM0"

// Reads the 48-byte header; false when the format tag differs or the stream ends.
bool ReadCardFileHeader(std::istream& in);
// Writes the format tag and moves over the kind and model tags.
bool WriteFormatTagInPlace(std::ostream& out);

// Width 1, 2 or 4; little-endian. The out value is written only on success.
bool ReadFieldUInt(std::istream& in, int width, std::uint32_t& value);
bool WriteFieldUInt(std::ostream& out, int width, std::uint32_t value);
// A 4-byte count field taken as a signed number; the out value is written only on success.
bool ReadSignedCount(std::istream& in, std::int32_t& count);
bool ReadFieldString(std::istream& in, std::size_t length, std::string& text);
// Reads length bytes; keeps the first keptLength of them, padded with blanks when shorter.
bool ReadPaddedField(std::istream& in, std::size_t length, std::size_t keptLength, std::string& text);
bool WriteFieldString(std::ostream& out, std::string_view text);
// Writes the text padded with blanks to length, or cut to it.
bool WritePaddedField(std::ostream& out, std::size_t length, std::string_view text);
bool SkipInputBytes(std::istream& in, std::size_t count);
// Moves the write position forward; writes nothing.
bool SkipOutputBytes(std::ostream& out, std::size_t count);
bool WriteZeroBytes(std::ostream& out, std::size_t count);

std::array<std::uint8_t, 2> UInt16ToBytes(std::uint16_t value, bool bigEndian);
std::array<std::uint8_t, 4> UInt32ToBytes(std::uint32_t value, bool bigEndian);

// Bytes from the current read position to the end of the stream, or -1 when the stream cannot
// tell. The read position is left where it was.
std::int64_t RemainingInputBytes(std::istream& in);

// Rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
double RoundHalfAwayFromZero(double x);

// Rounds as above and clamps to lo..hi; NaN gives the value nearest to 0 inside lo..hi.
template <typename T>
T RoundAndClamp(double x, T lo, T hi) {
    if (x != x)
        return lo > 0 ? lo : (hi < 0 ? hi : T(0));
    const double rounded = RoundHalfAwayFromZero(x);
    if (rounded < static_cast<double>(lo))
        return lo;
    if (rounded > static_cast<double>(hi))
        return hi;
    return static_cast<T>(rounded);
}

// Clamped to -2,147,483,647..2,147,483,647.
std::int32_t RoundToLong(double x);
// Clamped to -32,767..32,767.
std::int16_t RoundToShort(double x);
