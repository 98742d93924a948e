#include "foundation/TagValueStreamer.h"

#include <cstdio>
#include <istream>
#include <ostream>

#include "foundation/StringConversion.h"

namespace U {

namespace {

// printf-style formatting without a length limit (a long song path must not be cut).
template <class... Args> std::string FormatUnbounded(const std::string& format, Args... args) {
    const int length = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), args...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// One line without its line break (a carriage return before it is dropped too) and without
// every occurrence of the open and the close tag. False when no line is left.
bool ReadTaggedLine(std::istream& in, const std::string& open, const std::string& close, std::string& value) {
    std::string line;
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    ReplaceAll(line, open, "", line);
    ReplaceAll(line, close, "", line);
    value = std::move(line);
    return true;
}

} // namespace

template <> bool CTagValueStreamer<std::int32_t>::Stream() {
    const std::string open = "<" + m_tag + ">";
    const std::string close = "</" + m_tag + ">";
    if (m_in) {
        std::string text;
        if (!ReadTaggedLine(*m_in, open, close, text))
            return false;
        // Wide enough for any integer conversion the format may name.
        long long scanned = 0;
        if (std::sscanf(text.c_str(), m_format.c_str(), &scanned) != 1)
            return false;
        SetLong(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(scanned))));
        return true;
    }
    if (m_out) {
        std::int32_t value = 0;
        GetLong(value);
        *m_out << open << FormatUnbounded(m_format, value) << close << '\n';
        return true;
    }
    return false;
}

template <> bool CTagValueStreamer<std::string>::Stream() {
    const std::string open = "<" + m_tag + ">";
    const std::string close = "</" + m_tag + ">";
    if (m_in) {
        std::string text;
        if (!ReadTaggedLine(*m_in, open, close, text))
            return false;
        SetText(text);
        return true;
    }
    if (m_out) {
        std::string value;
        GetText(value);
        *m_out << open << FormatUnbounded(m_format, value.c_str()) << close << '\n';
        return true;
    }
    return false;
}

} // namespace U
