/*
 * Copies the text into a buffer with a closing zero, overwrites the first character of each
 * separator with a zero and records where each token starts. Token() then reads each token as a C
 * string. Split() checks for quotes and backslashes at a position before it tests for a separator
 * there. SeparatorLengthAt() compares a single character when one was given, and otherwise tries
 * each separator string in list order.
 */
#include "foundation/Tokenizer.h"

#include <cstring>

namespace U {

CTokenizer::CTokenizer(const std::string& text, char separator, bool merge)
    : m_separatorChar(static_cast<unsigned char>(separator)), m_merge(merge) {
    Split(text);
}

CTokenizer::CTokenizer(const char* text, char separator, bool merge)
    : m_separatorChar(static_cast<unsigned char>(separator)), m_merge(merge) {
    Split(text);
}

CTokenizer::CTokenizer(const std::string& text, const std::vector<std::string>& separators, bool merge)
    : m_separators(separators), m_merge(merge) {
    Split(text);
}

CTokenizer::CTokenizer(const std::string& text, const std::set<char>& separators, bool merge)
    : m_merge(merge) {
    // A set keeps its characters sorted, so they are tried in ascending order, each as a
    // one-character separator string.
    for (char c : separators)
        m_separators.emplace_back(1, c);
    Split(text);
}

CTokenizer::CTokenizer(const std::string& text, const std::string& separator, bool merge)
    : m_separators{separator}, m_merge(merge) {
    Split(text);
}

void CTokenizer::Split(const char* text) {
    Split(std::string(text ? text : ""));
}

std::size_t CTokenizer::SeparatorLengthAt(std::size_t position) const {
    // The buffer holds the text plus its closing zero, so this is the text's length; positions at
    // or past it never match.
    const std::size_t length = m_buffer.size() - 1;
    if (position >= length)
        return 0;
    if (m_separatorChar != kNoSeparatorChar)
        return static_cast<unsigned char>(m_buffer[position]) == m_separatorChar ? 1 : 0;
    // The first listed separator that matches wins. With "," listed before ",,", the longer one
    // never matches. Empty separators are skipped.
    for (const std::string& separator : m_separators) {
        if (!separator.empty() && separator.size() <= length - position &&
            std::memcmp(&m_buffer[position], separator.data(), separator.size()) == 0)
            return separator.size();
    }
    return 0;
}

void CTokenizer::Split(const std::string& text) {
    m_buffer.assign(text.begin(), text.end());
    m_buffer.push_back('\0');
    // Token 0 always starts at 0, which is why every text, even an empty one, has at least one
    // token.
    m_starts.assign(1, 0);
    const std::size_t length = text.size();

    std::size_t position = 0;
    while (position < length) {
        const char c = m_buffer[position];
        if (c == '"') {
            // Skip the quoted section with its escaped quotes and backslashes.
            std::size_t q = position + 1;
            while (q < length && m_buffer[q] != '"') {
                if (m_buffer[q] == '\\' && q + 1 < length &&
                    (m_buffer[q + 1] == '"' || m_buffer[q + 1] == '\\'))
                    ++q;
                ++q;
            }
            // An unclosed quote runs to the end of the text, so nothing after it splits.
            position = q < length ? q + 1 : length;
            if (position >= length)
                break;
        } else if (c == '\\' && position + 1 < length &&
                   (m_buffer[position + 1] == '"' || m_buffer[position + 1] == '\\')) {
            // Moves onto the escaped quote or backslash, which then goes through the separator
            // test like any other character and is stepped over, so it never opens a quoted
            // section.
            ++position;
        }

        std::size_t separator = SeparatorLengthAt(position);
        if (separator == 0) {
            ++position;
            continue;
        }
        // Only the first character of the separator is zeroed. The rest of a longer separator lies
        // after that zero, so Token() never reads it.
        m_buffer[position] = '\0';
        position += separator;
        // Example with ',': "a,,b" gives "a" and "b" when merging, and "a", "" and "b" without.
        // Trailing separators still add one start at the end, which reads as an empty token.
        if (m_merge) {
            while ((separator = SeparatorLengthAt(position)) > 0)
                position += separator;
        }
        m_starts.push_back(position);
    }
}

std::string CTokenizer::Token(int index, const std::string& fallback) const {
    if (index < 0 || index >= Count())
        return fallback;
    // Reads from the token's start up to the zero that Split() wrote at the next separator, or up
    // to the closing zero.
    return std::string(&m_buffer[m_starts[static_cast<std::size_t>(index)]]);
}

} // namespace U
