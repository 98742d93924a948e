#pragma once
// Splits a text at separators into tokens. Double-quoted sections (with \" and \\ inside) and
// backslash-escaped quotes never split; quotes and backslashes stay in the tokens. A text always has
// at least one token; a separator at either end gives an empty token there, even when merging.
#include <set>
#include <string>
#include <vector>

namespace U {

class CTokenizer {
public:
    static constexpr int kNoSeparatorChar = 255;

    // With `merge`, separators that follow one another directly count as one.
    CTokenizer(const std::string& text, char separator, bool merge = false);
    CTokenizer(const char* text, char separator, bool merge = false);
    CTokenizer(const std::string& text, const std::vector<std::string>& separators, bool merge = false);
    CTokenizer(const std::string& text, const std::set<char>& separators, bool merge = false);
    CTokenizer(const std::string& text, const std::string& separator, bool merge = false);

    // Splits another text with the same separators; a null C string splits the empty text.
    void Split(const std::string& text);
    void Split(const char* text);

    int Count() const { return static_cast<int>(m_starts.size()); }
    // The token's text, or `fallback` when the index is negative or not below Count().
    std::string Token(int index, const std::string& fallback = std::string()) const;

private:
    std::size_t SeparatorLengthAt(std::size_t position) const;

    std::vector<char> m_buffer;
    std::vector<std::size_t> m_starts;
    int m_separatorChar = kNoSeparatorChar;
    std::vector<std::string> m_separators;
    bool m_merge = false;
};

} // namespace U
