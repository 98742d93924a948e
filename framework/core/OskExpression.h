#pragma once
// The postfix expressions of the script: comma-separated items (numbers, value names, operators)
// computed on a stack of 32-bit signed integers with wrapping arithmetic. Value names are read
// through the caller's reference list. Failure is only ever the returned flag.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/OskValueReference.h"

// Appends the items of `text` (top-level commas split, blanks around items dropped, empty items
// skipped); false when the square brackets do not balance.
bool SplitExpressionList(const std::string& text, std::vector<std::string>& items);
// On success stores the value in `result`. With `bindNewNames` a name not in `references` is
// resolved and appended; without, it fails. With more than one entry left at the end the top one is
// stored and false answered. Division by 0 and the least integer divided by -1 fail.
bool EvaluateExpression(const std::string& text, std::int32_t& result, COskValueReferences& references,
                        bool bindNewNames);
inline bool EvaluateExpressionAndBind(const std::string& text, std::int32_t& result,
                                      COskValueReferences& references) {
    return EvaluateExpression(text, result, references, true);
}
inline bool EvaluateBoundExpression(const std::string& text, std::int32_t& result,
                                    COskValueReferences& references) {
    return EvaluateExpression(text, result, references, false);
}
