#pragma once
// Reads or writes one named value as one line of a text stream: <tag>value</tag> and a line break.
// The same list of streamers, built over an input or an output stream, reads or writes a whole
// preferences file; lines are matched to streamers by position only, and tag names are not compared.
// Reading takes the whole line, removes every occurrence of the streamer's own open and close tags
// and keeps the rest; when no line is left the variable stays unchanged and Stream() answers false.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace U {

template <class T> class CTagValueStreamer {
public:
    // `format` is a printf/scanf format for one value ("%d" for numbers, "%s" for texts).
    CTagValueStreamer(std::istream& in, std::string tag, std::string format)
        : m_in(&in), m_tag(std::move(tag)), m_format(std::move(format)) {}
    CTagValueStreamer(std::ostream& out, std::string tag, std::string format)
        : m_out(&out), m_tag(std::move(tag)), m_format(std::move(format)) {}
    virtual ~CTagValueStreamer() = default;

    virtual void GetText(std::string& /*text*/) const {}
    virtual void GetLong(std::int32_t& /*value*/) const {}
    virtual void SetText(const std::string& /*text*/) {}
    virtual void SetLong(std::int32_t /*value*/) {}

    // Reads or writes one line. True when writing, or when reading found a value.
    bool Stream();

    const std::string& Tag() const { return m_tag; }

private:
    std::istream* m_in = nullptr;
    std::ostream* m_out = nullptr;
    std::string m_tag;
    std::string m_format;
};

template <> bool CTagValueStreamer<std::int32_t>::Stream();
template <> bool CTagValueStreamer<std::string>::Stream();

// Streams a 32-bit integer variable (not owned). Reading stores the value only when the format holds
// one integer conversion and it scans a number, read in the width the conversion names ("%hd" is a
// short); wider ones keep their low 32 bits.
class CLongTagStreamer : public CTagValueStreamer<std::int32_t> {
public:
    CLongTagStreamer(std::int32_t& variable, std::istream& in, std::string tag, std::string format)
        : CTagValueStreamer(in, std::move(tag), std::move(format)), m_variable(variable) {}
    CLongTagStreamer(std::int32_t& variable, std::ostream& out, std::string tag, std::string format)
        : CTagValueStreamer(out, std::move(tag), std::move(format)), m_variable(variable) {}

    void GetLong(std::int32_t& value) const override { value = m_variable; }
    void SetLong(std::int32_t value) override { m_variable = value; }

private:
    std::int32_t& m_variable;
};

// Streams a text variable (not owned); written values are never cut, whatever their length.
class CTextTagStreamer : public CTagValueStreamer<std::string> {
public:
    CTextTagStreamer(std::string& variable, std::istream& in, std::string tag, std::string format)
        : CTagValueStreamer(in, std::move(tag), std::move(format)), m_variable(variable) {}
    CTextTagStreamer(std::string& variable, std::ostream& out, std::string tag, std::string format)
        : CTagValueStreamer(out, std::move(tag), std::move(format)), m_variable(variable) {}

    void GetText(std::string& text) const override { text = m_variable; }
    void SetText(const std::string& text) override { m_variable = text; }

private:
    std::string& m_variable;
};

} // namespace U
