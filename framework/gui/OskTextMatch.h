#pragma once
// Matching a typed text to the nearest entry of a table of names or numbers: a numeric-aware
// order, a character distance, and the best match that a display control selects.
#include <cstddef>
#include <string>
#include <vector>

// Lower-case copies compared: two texts that start with numbers by value, a number before a name,
// names byte-wise as unsigned bytes.
bool OskNumericAwareLess(const std::string& a, const std::string& b);

// Over the positions of the longer text (lower-case copies): |code1 - code2| + 1 for each
// position where both differ (codes as signed 8-bit numbers), 1 for each position only the longer
// text has.
int OskCharacterDistance(const std::string& a, const std::string& b);

// The index, in the table's own order, of the entry a typed text selects: a number lands on the
// largest entry not above it (the smallest when below them all), a name on the nearer of the two
// entries around it in the numeric-aware order. Requires a non-empty table; 0 for an empty one.
std::size_t OskBestMatchIndex(const std::string& text, const std::vector<std::string>& entries);
