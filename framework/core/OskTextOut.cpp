#include "framework/core/OskTextOut.h"

#include <algorithm>

#include "framework/core/OskText.h"

void COskTextOut::Write(std::string_view text) {
    std::string out;
    // Room for the text and one indentation per line start.
    const std::size_t lines = m_indent.empty() ? 0 : 1 + std::count(text.begin(), text.end(), '\n');
    out.reserve(text.size() + m_indent.size() * lines);
    for (char c : text) {
        if (m_lineStart)
            out += m_indent;
        out += c;
        m_lineStart = c == '\n';
    }
    WriteRaw(out);
}

void COskTextOut::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VPrintf(format, args);
    va_end(args);
}

void COskTextOut::VPrintf(const char* format, va_list args) {
    // Formatted as a C text: a zero character ends it, as "%c" of a zero byte does.
    const std::string text = OskVFormatString(format, args);
    Write(std::string_view(text.c_str()));
}

void COskTextOut::Indent(int delta) {
    const long length = static_cast<long>(m_indent.size()) + delta;
    m_indent.assign(length > 0 ? static_cast<std::size_t>(length) : 0, ' ');
}

int COskTextOut::Ask(int, const std::string&, int) {
    return kAnswerOk;
}

void COskTextOut::WriteRaw(const std::string&) {}

void COskTextOutBuffer::FlushTo(COskTextOut* target) {
    // Taken out before it is shown: a message box runs an event loop whose idle time flushes again.
    const std::string pending = std::move(m_pending);
    m_pending.clear();
    if (target && !pending.empty())
        target->Write(pending);
}
