/*
 * Evaluates the script's comma-separated postfix expressions. SplitItems cuts the text into items
 * at commas outside square brackets, and EvaluateExpression walks the items left to right on a
 * 32-bit stack. Numbers are pushed as they are, value names are looked up in the caller's
 * reference list (or, when allowed, resolved and appended to it), and operators are applied to the
 * top of the stack. Arity fixes how many entries an operator pops, and Unary, Binary and Ternary
 * compute its result. A bad item, a short stack or a division without a result stops the walk and
 * answers false.
 */
#include "framework/core/OskExpression.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "framework/core/OskText.h"
#include "framework/core/OskValue.h"

namespace {

// Bytes up to 0x20, and every byte from 0x80 on, count as blanks.
bool IsBlank(char c) {
    return static_cast<signed char>(c) <= 0x20;
}

using Stack = std::vector<std::int32_t>;

// Add, subtract and multiply run on uint32_t and come back through Wrap, so overflow wraps modulo
// 2^32 instead of being undefined: 2147483647 + 1 gives -2147483648.
std::int32_t Wrap(std::uint32_t v) {
    return static_cast<std::int32_t>(v);
}
std::uint32_t U(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}

// For @abs the negation is done unsigned, so -2147483648 has no positive counterpart and comes
// back unchanged.
bool Unary(std::string_view op, std::int32_t x, std::int32_t& out) {
    if (op == "!")
        out = x == 0 ? 1 : 0;
    else if (op == "~")
        out = ~x;
    else if (op == "@abs")
        out = x < 0 ? Wrap(0u - U(x)) : x;
    else
        return false;
    return true;
}

// Answers false for an unknown operator and for the divisions that have no 32-bit result.
bool Binary(std::string_view op, std::int32_t x, std::int32_t y, std::int32_t& out, bool& known) {
    known = true;
    if (op == "+")
        out = Wrap(U(x) + U(y));
    else if (op == "-")
        out = Wrap(U(x) - U(y));
    else if (op == "*")
        out = Wrap(U(x) * U(y));
    else if (op == "/" || op == "%") {
        // Neither case has an int32 result: a zero divisor is undefined, and -2147483648 / -1
        // would be 2147483648.
        if (y == 0 || (x == INT32_MIN && y == -1))
            return false;
        out = op == "/" ? x / y : x % y;
    } else if (op == "&amp;")
        out = x & y;
    else if (op == "|")
        out = x | y;
    else if (op == "&amp;&amp;")
        out = (x != 0 && y != 0) ? 1 : 0;
    else if (op == "||")
        out = (x != 0 || y != 0) ? 1 : 0;
    else if (op == "==")
        out = x == y;
    else if (op == "!=")
        out = x != y;
    else if (op == "&lt;")
        out = x < y;
    else if (op == "&gt;")
        out = x > y;
    else if (op == "&lt;=")
        out = x <= y;
    else if (op == "&gt;=")
        out = x >= y;
    else if (op == "@min")
        out = std::min(x, y);
    else if (op == "@max")
        out = std::max(x, y);
    else {
        known = false;
        return false;
    }
    return true;
}

// The first operand, the deepest on the stack, is the one tested or clamped. "1, 7, 9, ?" gives 7,
// and "15, 10, 0, @clip" gives 10 because the bounds are ordered before clamping.
bool Ternary(std::string_view op, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t& out) {
    if (op == "?")
        out = a != 0 ? b : c;
    else if (op == "@clip")
        out = std::clamp(a, std::min(b, c), std::max(b, c));
    else
        return false;
    return true;
}

// A name not listed as unary or ternary counts as binary, so an unknown operator still needs two
// entries on the stack before Binary rejects it.
int Arity(std::string_view op) {
    static const char* const kUnary[] = {"!", "~", "@abs"};
    static const char* const kTernary[] = {"?", "@clip"};
    for (const char* name : kUnary)
        if (op == name)
            return 1;
    for (const char* name : kTernary)
        if (op == name)
            return 3;
    return 2;
}

// The operands are read in place and replaced only after a successful computation, so a failed
// operator leaves the stack as it was.
bool ApplyOperator(std::string_view op, Stack& stack) {
    const int arity = Arity(op);
    if (stack.size() < static_cast<std::size_t>(arity))
        return false;
    std::int32_t out = 0;
    const std::size_t base = stack.size() - static_cast<std::size_t>(arity);
    bool ok = false;
    if (arity == 1) {
        ok = Unary(op, stack[base], out);
    } else if (arity == 3) {
        ok = Ternary(op, stack[base], stack[base + 1], stack[base + 2], out);
    } else {
        bool known = false;
        ok = Binary(op, stack[base], stack[base + 1], out, known);
    }
    if (!ok)
        return false;
    stack.resize(base);
    stack.push_back(out);
    return true;
}

// A reference with the same name is reused. Otherwise, with bind, a new one is resolved and
// appended so that later evaluations find it. Only values of kind 0 are pushed, as their integer.
bool PushValue(std::string_view name, Stack& stack, COskValueReferences& references, bool bind) {
    COskValue* value = nullptr;
    const auto found = std::find_if(references.begin(), references.end(),
                                    [name](const COskValueReference& r) { return r.Name() == name; });
    if (found != references.end()) {
        value = found->Value();
    } else {
        if (!bind)
            return false;
        COskValueReference made{std::string(name)};
        if (!made.Resolve())
            return false;
        value = made.Value();
        references.push_back(std::move(made));
    }
    if (!value || value->ValueKind() != 0)
        return false;
    stack.push_back(value->GetInteger());
    return true;
}

// The items as views into `text`; false when the brackets do not balance (the items before the
// unfinished one are kept).
bool SplitItems(std::string_view text, std::vector<std::string_view>& items) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && IsBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        const std::size_t start = i;
        int depth = 0;
        // Commas inside square brackets do not end an item: "a[1,2], 3" gives "a[1,2]" and "3".
        while (i < n && !(text[i] == ',' && depth == 0)) {
            if (text[i] == '[')
                ++depth;
            else if (text[i] == ']')
                --depth;
            ++i;
        }
        // Only an imbalance at the end of the text is reported. Blanks are trimmed off both ends
        // of each item, and empty items such as the one between ",," are dropped.
        if (i >= n && depth != 0)
            return false;
        std::size_t end = i;
        while (end > start && IsBlank(text[end - 1]))
            --end;
        if (end > start)
            items.push_back(text.substr(start, end - start));
        if (i < n)
            ++i; // the comma
    }
    return true;
}

} // namespace

bool SplitExpressionList(const std::string& text, std::vector<std::string>& items) {
    std::vector<std::string_view> views;
    const bool ok = SplitItems(text, views);
    for (std::string_view item : views)
        items.emplace_back(item);
    return ok;
}

bool EvaluateExpression(const std::string& text, std::int32_t& result, COskValueReferences& references,
                        bool bindNewNames) {
    std::vector<std::string_view> items;
    if (!SplitItems(text, items) || items.empty())
        return false;
    Stack stack;
    stack.reserve(items.size());
    for (std::string_view item : items) {
        // The first byte decides the kind of item: a digit starts a number, a letter starts a
        // value name, and anything else is an operator, so "-5" is taken as an operator and fails.
        const unsigned char first = static_cast<unsigned char>(item[0]);
        if (first >= '0' && first <= '9') {
            std::int32_t number = 0;
            if (!OskParseLong(std::string(item), number))
                return false;
            stack.push_back(number);
        } else if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) {
            if (!PushValue(item, stack, references, bindNewNames))
                return false;
        } else if (!ApplyOperator(item, stack)) {
            return false;
        }
    }
    if (stack.empty())
        return false;
    // "3, 4, +" ends with the single entry 7 and answers true.
    result = stack.back();
    return stack.size() == 1;
}
