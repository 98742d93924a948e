/*
 * Drives a progress bar for the life of a scope. The constructor reads the message format once and
 * calls Begin; each Step moves the bar one position and re-renders the text; the destructor calls
 * End. Each call checks the bar first, so a scope without one does nothing. OskFormatIntegers
 * renders the text by filling only integer conversions.
 */
#include "framework/core/OskProgressScope.h"

#include <cstdio>
#include <cstring>

#include "foundation/MessageTable.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskServices.h"

COskProgressScope::COskProgressScope(std::int32_t range, std::int32_t messageId)
    : COskProgressScope(OskFramework().ProgressBar(), range, messageId) {}

COskProgressScope::COskProgressScope(COskProgressBar* bar, std::int32_t range, std::int32_t messageId)
    : m_bar(bar), m_range(range), m_format(CMessageTable::Instance().Message(messageId)) {
    if (m_bar)
        m_bar->Begin(m_range, m_format, false);
}

COskProgressScope::~COskProgressScope() {
    if (m_bar)
        m_bar->End();
}

void COskProgressScope::Step() {
    if (!m_bar)
        return;
    // The text reads the position back from the bar after setting it. With the format "%d/%d",
    // range 10 and the bar at 2, Step shows "3/10".
    m_bar->SetPosition(m_bar->Position() + 1);
    m_bar->SetText(OskFormatIntegers(m_format, {m_bar->Position(), m_range}));
}

std::string OskFormatIntegers(const std::string& format, std::initializer_list<long long> values) {
    auto next = values.begin();
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion, with numbers written out (no '*').
        std::size_t j = i + 1;
        std::string spec = "%";
        while (j < format.size() && std::strchr("-+ #0", format[j]))
            spec += format[j++];
        // Width and precision digits are capped by the spec's length. For "%123456789d" the spec
        // stops at "%1234567", and the next character '8' is no conversion, so "%12345678" is
        // copied as written and "9d" follows literally.
        while (j < format.size() && format[j] >= '0' && format[j] <= '9' && spec.size() < 8)
            spec += format[j++];
        if (j < format.size() && format[j] == '.') {
            spec += format[j++];
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && spec.size() < 12)
                spec += format[j++];
        }
        // Length modifiers are dropped because "ll" is always added to match the long long
        // argument.
        while (j < format.size() && std::strchr("hlLqjzt", format[j]))
            ++j;
        if (j < format.size() && std::strchr("diuoxX", format[j])) {
            const long long value = next != values.end() ? *next++ : 0;
            spec += "ll";
            spec += format[j];
            char buffer[128];
            std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
            out += buffer;
            i = j + 1;
        } else {
            // An unknown conversion is copied up to and including its character, or to the end of
            // the text when it ends first. No value is consumed, so "%s" stays "%s" and a trailing
            // "50%" stays "50%".
            out += format.substr(i, j < format.size() ? j + 1 - i : j - i);
            i = j < format.size() ? j + 1 : j;
        }
    }
    return out;
}
