#pragma once
// One chunk of an IFF-style file (RIFF WAVE, AIFF): a four-character code, a 32-bit body size in the
// chunk's byte order, the body, and a pad byte after an odd-sized body. Reading checks the header
// before the body; writing patches the size field from what the body actually wrote.
#include "foundation/ByteOrder.h"
#include "sample/base/Streamable.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace SL {

// Bytes from the read position to the end of the stream; -1 when the stream cannot tell (failed or
// not seekable). The read position and state are kept.
std::int64_t StreamBytesLeft(std::istream& in);

class CIffChunk : public GT::CEndianed, public virtual IStreamable {
public:
    // A chunk identifier. A code read with a zero byte in it is held up to that byte; a code written
    // is always four bytes: padded with blanks or cut.
    class CFourCharacterCode : public virtual IStreamable {
    public:
        CFourCharacterCode() = default;
        CFourCharacterCode(const char* text) : m_text(text) {}
        CFourCharacterCode(std::string text) : m_text(std::move(text)) {}
        CFourCharacterCode(const CFourCharacterCode& other) = default;
        CFourCharacterCode& operator=(const CFourCharacterCode& other) = default;

        bool Read(std::istream& in) override;
        bool Write(std::ostream& out) override;

        const std::string& Text() const { return m_text; }
        bool IsEmpty() const { return m_text.empty(); }

        friend bool operator==(const CFourCharacterCode& a, const CFourCharacterCode& b) {
            return &a == &b || a.m_text == b.m_text;
        }

    private:
        std::string m_text;
    };

    // The eight bytes that open a chunk, and where its body lies in the stream. Size and position
    // are signed 32-bit: a size field of 2^31 or more reads as negative and is refused by the chunks.
    class CHeader : public GT::CEndianed, public virtual IStreamable {
    public:
        explicit CHeader(std::int32_t order) : GT::CEndianed(order) {}
        CHeader(std::int32_t order, const CFourCharacterCode& code) : GT::CEndianed(order), m_code(code) {}
        CHeader(const CHeader& other) = default;
        // Takes code, size and position; keeps this header's byte order.
        CHeader& operator=(const CHeader& other);

        // Reads code and size; position becomes the first body byte.
        bool Read(std::istream& in) override;
        // Writes code and the stored size; position becomes the first body byte.
        bool Write(std::ostream& out) override;
        // Seeks past the body and its pad byte.
        bool Skip(std::istream& in) const;
        // Whether a child header read inside this header's body lies in it: its eight header bytes
        // start inside the body and its body does not begin past the end. A child may declare more
        // bytes than the body has left; its reads are bounded by the stream's real end.
        bool Contains(const CHeader& child) const;
        // Offsets in [position, position + size).
        bool IsInBody(std::int64_t offset) const;

        const CFourCharacterCode& Code() const { return m_code; }
        void SetCode(const CFourCharacterCode& code) { m_code = code; }
        std::int32_t Size() const { return m_size; }
        void SetSize(std::int32_t size) { m_size = size; }
        std::int32_t Position() const { return m_position; }
        void SetPosition(std::int32_t position) { m_position = position; }
        // One past the last body byte (pad byte excluded).
        std::int64_t End() const { return std::int64_t{m_position} + m_size; }

    private:
        CFourCharacterCode m_code;
        std::int32_t m_size = 0;
        std::int32_t m_position = 0;
    };

    CIffChunk(std::int32_t order, const CFourCharacterCode& code) : GT::CEndianed(order), m_header(order, code) {}
    CIffChunk(const CIffChunk&) = delete;
    CIffChunk& operator=(const CIffChunk&) = delete;

    // Header, then body.
    bool Read(std::istream& in) override;
    // Header, body, then the size field patched to the body's length and a pad byte when it is odd.
    bool Write(std::ostream& out) override;
    // Reads a header and takes it when its code is this chunk's and its size and position fit.
    bool ReadHeader(std::istream& in);

    virtual bool ReadBody(std::istream& in) = 0;
    virtual bool WriteBody(std::ostream& out) = 0;

    CHeader& Header() { return m_header; }
    const CHeader& Header() const { return m_header; }
    const CFourCharacterCode& Code() const { return m_header.Code(); }

protected:
    // Bytes a body read may still take: up to the declared end of the body and the stream's end.
    std::int64_t BodyBytesLeft(std::istream& in) const;
    // Field reader and writer in this chunk's byte order.
    GT::CEndianedStreamUtilities Fields() const { return GT::CEndianedStreamUtilities(Endianness()); }

private:
    CHeader m_header;
};

// Stream state helper: neither fail nor bad bit.
inline bool IsGood(const std::ios& stream) {
    return !stream.fail();
}

} // namespace SL
