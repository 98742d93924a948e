#pragma once
// How a looped wave is played: "1SHOT", "FWD", "ALT++", "ALT+-" and their "R" forms (the first four
// plus 8). Only the first four have stepping rules; the "R" forms play straight on like "1SHOT".
#include "foundation/Enumeration.h"

#include <string>

namespace SL {

class CLoopMode : public GT::CEnumeration<CLoopMode> {
public:
    enum EId : int {
        kOneShot = 0,
        kForward = 1,
        kAlternate = 3,
        kAlternateMinus = 7,
        kOneShotR = 8,
        kForwardR = 9,
        kAlternateR = 11,
        kAlternateMinusR = 15,
    };

    CLoopMode() = default;
    CLoopMode(EId id) : GT::CEnumeration<CLoopMode>(static_cast<int>(id)) {}
    explicit CLoopMode(int code) : GT::CEnumeration<CLoopMode>(code) {}
    explicit CLoopMode(const std::string& name) : GT::CEnumeration<CLoopMode>(name) {}

    EId Id() const { return static_cast<EId>(Value()); }

    static const GT::CStringTable& NameTable();
};

} // namespace SL
