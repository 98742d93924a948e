/*
 * Implements the bit-depth enumeration's name table, precision, ordering and short names, and
 * builds codes from a bit count. A code keeps the bits per element in its low 16 bits and its kind
 * in the bits above them. MakeIntegerBitDepth sets 0x10000 and MakeFloatBitDepth sets 0x20000.
 */
#include "sample/base/BitDepth.h"

#include <cctype>
#include <cstdint>

namespace SL {

const GT::CStringTable& CBitDepth::NameTable() {
    // Holds one row for each entry of SL_SAMPLE_FORMATS, its code cast to int with the entry's
    // identifier as the name, plus NONE at 0.
    static const GT::CStringTable table({{0, "NONE"},
#define SL_BIT_DEPTH_ROW_(name, code, ...) {static_cast<int>(static_cast<std::int32_t>(code)), #name},
                                         SL_SAMPLE_FORMATS(SL_BIT_DEPTH_ROW_)
#undef SL_BIT_DEPTH_ROW_
                                        },
                                        {-1, ""});
    return table;
}

int CBitDepth::Precision() const {
    const std::uint32_t code = static_cast<std::uint32_t>(Value());
    // With none of the bits 0xE0000 set, the low 16 bits are the precision:
    // MakeIntegerBitDepth(16) gives 0x10010 and precision 16. The 8-bit flag 0x80000000 lies
    // outside both masks.
    if ((code & 0xE0000u) == 0)
        return static_cast<int>(code & 0xFFFFu);
    switch (Code()) {
    case EBitDepth::FLOAT32:
    case EBitDepth::COMPLEX32:
        return 24;
    case EBitDepth::FLOAT64:
    case EBitDepth::COMPLEX64:
    case EBitDepth::POINT64:
        return 53;
    default:
        return 0;
    }
}

namespace {

int KindRank(int value) {
    // The mask drops the low bits and bit 31, so INTEGER8's extra flag does not change its rank.
    switch (static_cast<std::uint32_t>(value) & 0x7FFF0000u) {
    case 0x10000u:
        return 0;
    case 0x20000u:
    case 0x80000u:
        return 1;
    case 0x40000u:
        return 2;
    default:
        return 3;
    }
}

} // namespace

bool CBitDepth::operator<(const CBitDepth& other) const {
    const int a = Precision();
    const int b = other.Precision();
    if (a != b)
        return a < b;
    // Equal precision falls back to kind: INTEGER24 (rank 0) sorts before FLOAT32 (rank 1), though
    // both have precision 24.
    return KindRank(Value()) < KindRank(other.Value());
}

std::string CBitDepth::ShortName() const {
    const std::string name = ToString();
    if (name.empty())
        return name;
    std::string result(1, name[0]);
    // A name with no digit keeps only its first letter, so NONE gives "N".
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(name[i]))) {
            result += name.substr(i);
            break;
        }
    }
    return result;
}

CBitDepth MakeIntegerBitDepth(int bits) {
    std::uint32_t code = static_cast<std::uint32_t>(bits) | 0x10000u;
    // Only 8 bits adds 0x80000000, which selects the unsigned 8-bit code instead of a signed one.
    if (bits == 8)
        code |= 0x80000000u;
    return CBitDepth(static_cast<int>(code));
}

CBitDepth MakeFloatBitDepth(int bits) {
    // For example, 32 gives 0x20020, whose Precision comes from the switch as 24 rather than from
    // the low bits as 32.
    return CBitDepth(static_cast<int>(static_cast<std::uint32_t>(bits) | 0x20000u));
}

} // namespace SL
