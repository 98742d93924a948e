#pragma once
// The sample format of a wave or channel as a run-time value: one of the codes of EBitDepth that
// has a name ("NONE", "INTEGER8S" ... "POINT64"); anything else is refused at construction.
#include "foundation/Enumeration.h"
#include "sample/base/SampleFormat.h"

#include <string>

namespace SL {

class CBitDepth : public GT::CEnumeration<CBitDepth> {
public:
    using EId = EBitDepth;

    CBitDepth() = default;
    // From a format code; throws GT::IRangedNumber<int>::CError for a code without a name.
    explicit CBitDepth(int code) : GT::CEnumeration<CBitDepth>(code) {}
    CBitDepth(EBitDepth code) : GT::CEnumeration<CBitDepth>(static_cast<int>(code)) {}
    // From a name; throws for a name that is not in the table (case-sensitive).
    explicit CBitDepth(const std::string& name) : GT::CEnumeration<CBitDepth>(name) {}

    EBitDepth Code() const { return static_cast<EBitDepth>(Value()); }

    // Significant bits: the element bits for integer formats and NONE, 24 for FLOAT32 and
    // COMPLEX32, 53 for FLOAT64, COMPLEX64 and POINT64.
    int Precision() const;
    // Orders by precision, then by kind: integer, floating point and point, complex.
    bool operator<(const CBitDepth& other) const;
    // The first letter of the name and the name from its first digit on: "I16", "I8S", "F64", "N".
    std::string ShortName() const;

    static const GT::CStringTable& NameTable();
};

// Integer PCM of the given bits per sample: 8 gives "INTEGER8" (unsigned), 16, 24 and 32 the signed
// formats; any other count throws GT::IRangedNumber<int>::CError.
CBitDepth MakeIntegerBitDepth(int bits);
// IEEE float data: 32 gives "FLOAT32", 64 "FLOAT64"; any other count throws.
CBitDepth MakeFloatBitDepth(int bits);

} // namespace SL
