#pragma once
// A text-output channel: plain or printf-style text with an indentation level, delivered to a sink.
// Every log line, dump and report of the framework goes through one; sinks override WriteRaw only.
#include <cstdarg>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

class COskTextOut {
public:
    // Answer codes of Ask.
    enum { kAnswerOk = 0, kAnswerCancel = 1, kAnswerYes = 2, kAnswerNo = 3 };

    COskTextOut() = default;
    COskTextOut(const COskTextOut&) = delete;
    COskTextOut& operator=(const COskTextOut&) = delete;
    virtual ~COskTextOut() = default;

    // Inserts the indentation at each line start, then hands the whole text to WriteRaw at once.
    virtual void Write(std::string_view text);
    // printf-style formatting, then Write; a long result is not cut.
    virtual void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void VPrintf(const char* format, va_list args);
    // The indentation becomes max(0, length + delta) blanks.
    virtual void Indent(int delta);
    // type: 0 OK, 1 OK/Cancel, 2 Yes/No, 3 Yes/No/Cancel; icon: 0 question, 2 error, other warning.
    virtual int Ask(int type, const std::string& text, int icon);

    const std::string& Indentation() const { return m_indent; }

protected:
    virtual void WriteRaw(const std::string& text);

private:
    std::string m_indent;
    bool m_lineStart = true;
};

// Keeps the last text written as the pending report.
class COskTextOutBuffer : public COskTextOut {
public:
    const std::string& Pending() const { return m_pending; }
    // Writes the pending text to the target (when given and not empty), then empties it.
    void FlushTo(COskTextOut* target);

protected:
    void WriteRaw(const std::string& text) override { m_pending = text; }

private:
    std::string m_pending;
};

// Collects everything written in memory.
class COskTextOutStringStream : public COskTextOut {
public:
    std::string Text() const { return m_stream.str(); }

protected:
    void WriteRaw(const std::string& text) override { m_stream << text; }

private:
    std::ostringstream m_stream;
};

// Appends everything written to a file stream that its owner opened.
class COskTextOutFStream : public COskTextOut {
public:
    explicit COskTextOutFStream(std::ofstream& stream) : m_stream(stream) {}

protected:
    void WriteRaw(const std::string& text) override { m_stream << text; }

private:
    std::ofstream& m_stream;
};
