/*
 * Splits a character stream into tags and element bodies, one character at a time from the stream
 * buffer. NextTag skips text up to the next tag that is not a comment and keeps its text as the
 * current tag. ReadBody then consumes everything up to that tag's matching closing tag, so NextTag
 * must come first. Both stop at the end of the input without failing; ReadBody reports it through
 * the optional log.
 */
#include "framework/core/OskTagReader.h"

#include "framework/core/OskTextOut.h"

namespace {

bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

constexpr int kEof = std::char_traits<char>::eof();

} // namespace

bool COskTagReader::ReadUpToClose(std::string& text) {
    for (int c; (c = Get()) != kEof;) {
        if (c == '>')
            return true;
        text += static_cast<char>(c);
    }
    return false;
}

bool COskTagReader::ReadThroughClose(std::string& text) {
    if (!ReadUpToClose(text))
        return false;
    text += '>';
    return true;
}

// Loops so that a skipped comment is followed by a fresh search for '<'; only a tag that is not a
// comment, or the end of the input, returns.
const std::string& COskTagReader::NextTag() {
    for (;;) {
        m_tag.clear();
        int c;
        while ((c = Get()) != kEof && c != '<') {
        }
        if (c == kEof)
            return m_tag;
        if (!ReadUpToClose(m_tag))
            return m_tag;
        if (m_tag.compare(0, 3, "!--") != 0)
            return m_tag;
        // A comment ends at the first '>' preceded by "--" (the opening dashes count).
        while (!EndsWith(m_tag, "--")) {
            if (!ReadUpToClose(m_tag))
                return m_tag;
        }
    }
}

void COskTagReader::ReadBody(std::string& body) {
    body.clear();
    // Tags are compared as whole texts, so only a nested "<name>" written exactly so raises the
    // depth; e.g. after tag "a", the input "<a>x</a>y</a>" gives the body "<a>x</a>y".
    const std::string open = "<" + m_tag + ">";
    const std::string close = "</" + m_tag + ">";
    int depth = 0;
    std::string tag;
    for (int c; (c = Get()) != kEof;) {
        if (c != '<') {
            body += static_cast<char>(c);
            continue;
        }
        tag.assign(1, '<');
        if (!ReadThroughClose(tag))
            return ReportUnclosed();
        if (tag == close) {
            if (depth == 0)
                return;
            --depth;
            body += tag;
        } else if (tag == open) {
            ++depth;
            body += tag;
        } else if (tag.compare(0, 4, "<!--") == 0) {
            while (!EndsWith(tag, "-->")) {
                if (!ReadThroughClose(tag))
                    return ReportUnclosed();
            }
        } else {
            body += tag;
        }
    }
    ReportUnclosed();
}

void COskTagReader::ReportUnclosed() const {
    if (m_log)
        m_log->Printf("Element %s has no closing tag.\n", m_tag.c_str());
}

std::string COskTagReader::ReadBody() {
    std::string body;
    ReadBody(body);
    return body;
}
