/*
 * Compares typed texts with a table of entries. It has a numeric-aware less-than on lower-case
 * copies and a per-character distance. The best-match search sorts lower-case copies of the
 * entries, finds where the typed text falls, and picks a neighbour there; the index it returns
 * refers to the caller's unsorted table.
 */
#include "framework/gui/OskTextMatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/core/OskText.h"
#include "framework/gui/OskNumberText.h"

namespace {

bool ReadsAsNumber(const std::string& text, double& value) {
    return OskReadReal(text, value);
}

bool LowerCaseLess(const std::string& a, const std::string& b) {
    double x = 0.0;
    double y = 0.0;
    const bool aNumber = ReadsAsNumber(a, x);
    const bool bNumber = ReadsAsNumber(b, y);
    // Two numbers compare by value, so "9" sorts before "10"; when only one text is a number, it
    // goes first.
    if (aNumber && bNumber)
        return x < y;
    if (aNumber != bNumber)
        return aNumber;
    // Bytes compare as unsigned, so characters at 80 hex and above sort after ASCII.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char l, char r) {
        return static_cast<unsigned char>(l) < static_cast<unsigned char>(r);
    });
}

} // namespace

bool OskNumericAwareLess(const std::string& a, const std::string& b) {
    return LowerCaseLess(OskToLowerCase(a), OskToLowerCase(b));
}

int OskCharacterDistance(const std::string& a, const std::string& b) {
    const std::string x = OskToLowerCase(a);
    const std::string y = OskToLowerCase(b);
    const std::size_t common = std::min(x.size(), y.size());
    int distance = 0;
    for (std::size_t i = 0; i < common; ++i) {
        const int c1 = static_cast<std::int8_t>(x[i]);
        const int c2 = static_cast<std::int8_t>(y[i]);
        if (c1 != c2)
            distance += std::abs(c1 - c2) + 1;
    }
    return distance + static_cast<int>(std::max(x.size(), y.size()) - common);
}

std::size_t OskBestMatchIndex(const std::string& text, const std::vector<std::string>& entries) {
    if (entries.empty())
        return 0;
    struct Entry {
        std::string lower;
        std::size_t index;
    };
    std::vector<Entry> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        order.push_back({OskToLowerCase(entries[i]), i});
    std::sort(order.begin(), order.end(),
              [](const Entry& l, const Entry& r) { return LowerCaseLess(l.lower, r.lower); });
    const std::string typed = OskToLowerCase(text);
    const auto bound =
        std::upper_bound(order.begin(), order.end(), typed,
                         [](const std::string& t, const Entry& e) { return LowerCaseLess(t, e.lower); });
    // The typed text sorts before every entry, so the smallest entry in the sorted order wins.
    if (bound == order.begin())
        return bound->index;
    const auto before = bound - 1;
    double number = 0.0;
    // A number, or a text past the last entry, takes the entry just below it with no distance
    // test.
    if (ReadsAsNumber(typed, number) || bound == order.end())
        return before->index;
    // Equal distances go to the entry after the typed text.
    return OskCharacterDistance(typed, before->lower) < OskCharacterDistance(typed, bound->lower)
               ? before->index
               : bound->index;
}
