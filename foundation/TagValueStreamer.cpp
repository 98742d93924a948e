#include "foundation/TagValueStreamer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

template <class T> bool ScanAs(const std::string& text, const std::string& format, std::int64_t& value) {
    T scanned{};
    if (std::sscanf(text.c_str(), format.c_str(), &scanned) != 1)
        return false;
    value = static_cast<std::int64_t>(scanned);
    return true;
}

// The position after the next conversion ("%%" is none) from `from`, or npos when there is none.
std::size_t NextConversion(const std::string& format, std::size_t from) {
    for (std::size_t i = format.find('%', from); i != std::string::npos; i = format.find('%', i + 2)) {
        if (i + 1 >= format.size() || format[i + 1] != '%')
            return i + 1;
    }
    return std::string::npos;
}

// Scans one integer into the very type the format's conversion writes; false for a format that
// does not hold exactly one integer conversion.
bool ScanInteger(const std::string& text, const std::string& format, std::int64_t& value) {
    std::size_t i = NextConversion(format, 0);
    if (i == std::string::npos)
        return false;
    while (i < format.size() && (format[i] >= '0' && format[i] <= '9'))
        ++i;
    const std::size_t lengthStart = i;
    while (i < format.size() && std::strchr("hljzt", format[i]) != nullptr)
        ++i;
    const std::string length = format.substr(lengthStart, i - lengthStart);
    if (i >= format.size() || std::strchr("diuoxX", format[i]) == nullptr ||
        NextConversion(format, i + 1) != std::string::npos)
        return false;
    const bool isUnsigned = format[i] != 'd' && format[i] != 'i';
    if (length.empty())
        return isUnsigned ? ScanAs<unsigned int>(text, format, value) : ScanAs<int>(text, format, value);
    if (length == "hh")
        return isUnsigned ? ScanAs<unsigned char>(text, format, value) : ScanAs<signed char>(text, format, value);
    if (length == "h")
        return isUnsigned ? ScanAs<unsigned short>(text, format, value) : ScanAs<short>(text, format, value);
    if (length == "l")
        return isUnsigned ? ScanAs<unsigned long>(text, format, value) : ScanAs<long>(text, format, value);
    if (length == "ll")
        return isUnsigned ? ScanAs<unsigned long long>(text, format, value)
                          : ScanAs<long long>(text, format, value);
    if (length == "j")
        return isUnsigned ? ScanAs<std::uintmax_t>(text, format, value) : ScanAs<std::intmax_t>(text, format, value);
    if (length == "z")
        return isUnsigned ? ScanAs<std::size_t>(text, format, value) : ScanAs<std::ptrdiff_t>(text, format, value);
    if (length == "t")
        return ScanAs<std::ptrdiff_t>(text, format, value);
    return false;
}

} // namespace

template <> bool CTagValueStreamer<std::int32_t>::Stream() {
    const std::string open = "<" + m_tag + ">";
    const std::string close = "</" + m_tag + ">";
    if (m_in) {
        std::string text;
        if (!ReadTaggedLine(*m_in, open, close, text))
            return false;
        std::int64_t scanned = 0;
        if (!ScanInteger(text, m_format, scanned))
            return false;
        // Wider conversions keep their low 32 bits.
        SetLong(static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(scanned))));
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
