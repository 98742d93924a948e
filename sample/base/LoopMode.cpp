/*
 * Builds the name table through which CLoopMode converts between its eight loop-mode codes and
 * their short labels.
 */
#include "sample/base/LoopMode.h"

namespace SL {

const GT::CStringTable& CLoopMode::NameTable() {
    // A function-local static, so the table is built once, on the first call, and the returned
    // reference stays valid for the rest of the program.
    static const GT::CStringTable table({{kOneShot, "1SHOT"},
                                         {kForward, "FWD"},
                                         {kAlternate, "ALT++"},
                                         {kAlternateMinus, "ALT+-"},
                                         {kOneShotR, "1SHOTR"},
                                         {kForwardR, "FWDR"},
                                         {kAlternateR, "ALT++R"},
                                         {kAlternateMinusR, "ALT+-R"}},
                                        {-1, ""});
    return table;
}

} // namespace SL
