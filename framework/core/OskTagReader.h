#pragma once
// The tokenizer of the script: cuts a character stream into tags and element bodies. It is not an
// XML parser: tags carry no attributes, nothing is decoded, bytes pass through unchanged.
#include <istream>
#include <string>

class COskTextOut;

class COskTagReader {
public:
    // A reader at the stream's current position; the stream is not owned. With a log, a body that
    // runs to the end of the input writes "Element %s has no closing tag.\n" there.
    explicit COskTagReader(std::istream& in, COskTextOut* log = nullptr) : m_in(in.rdbuf()), m_log(log) {}

    // The next tag text after the current position (comments skipped); empty at the end of the
    // input, or the characters read so far when the input ends inside a tag. It becomes the current tag.
    const std::string& NextTag();
    // The text after the current tag up to its matching closing tag, which is consumed; nested tags
    // of the same name count, comments are left out, the end of the input ends the body (the
    // result stands, but it is logged: a truncated script would otherwise lose the rest silently).
    void ReadBody(std::string& body);
    std::string ReadBody();

    const std::string& CurrentTag() const { return m_tag; }

private:
    int Get() { return m_in ? m_in->sbumpc() : std::char_traits<char>::eof(); }
    // Appends characters up to the next '>' (exclusive); false at the end of the input.
    bool ReadUpToClose(std::string& text);
    // The same, with the '>' appended.
    bool ReadThroughClose(std::string& text);

    void ReportUnclosed() const;

    std::streambuf* m_in;
    COskTextOut* m_log;
    std::string m_tag;
};
