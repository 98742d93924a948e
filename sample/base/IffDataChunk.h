#pragma once
// A chunk whose body is raw bytes, either held in memory ("loaded") or only measured and passed over.
// A declared length is checked against what the stream really holds before anything is allocated:
// a loaded body that the file cannot supply is refused, and a measured one is cut to the bytes present.
// A loaded body may also be left in the stream ("streamed"): it is checked as a loaded one, passed
// over, and read later in pieces from the same stream, which must outlive those reads (it is not
// written back).
#include "foundation/ByteOrder.h"
#include "sample/base/IffChunk.h"

#include <cstdint>
#include <memory>

namespace SL {

class CStreamableData : public virtual IStreamable {
public:
    explicit CStreamableData(bool loaded) : m_loaded(loaded), m_bytes(std::make_shared<GT::ByteVector>()) {}

    // Takes DataSize() bytes: into the byte vector when loaded, otherwise seeks over them and records
    // how many there were.
    bool Read(std::istream& in) override;
    // Writes the byte vector when loaded; otherwise moves the output forward by the skipped length,
    // leaving those bytes to a writer that fills them in place (zeros where the stream had none and
    // cannot seek past its end).
    bool Write(std::ostream& out) override;

    // Number of body bytes Read is to take; negative values are refused.
    virtual std::int64_t DataSize() const = 0;

    bool IsLoaded() const { return m_loaded; }
    // Whether a loaded Read is to leave the body in the stream instead of holding it.
    void SetStreamed(bool streamed) { m_streamed = streamed; }
    // True once a Read left the body in its stream: Bytes() is then empty; ReadStreamed gives the body.
    bool IsStreamed() const { return m_source != nullptr; }
    // `count` body bytes from `offset` on, read from the stream the body was left in.
    bool ReadStreamed(std::int64_t offset, std::uint8_t* buffer, std::size_t count) const;
    const std::shared_ptr<GT::ByteVector>& Bytes() const { return m_bytes; }
    void SetBytes(std::shared_ptr<GT::ByteVector> bytes) {
        m_bytes = std::move(bytes);
        m_source = nullptr;
    }
    std::uint32_t SkippedLength() const { return m_skippedLength; }
    void SetSkippedLength(std::uint32_t length) { m_skippedLength = length; }
    // The body's length: the byte vector's (or the streamed body's) when loaded, otherwise the
    // skipped length.
    std::int64_t Length() const;

private:
    bool m_loaded;
    bool m_streamed = false;
    std::istream* m_source = nullptr;
    std::istream::pos_type m_sourceStart = 0;
    std::int64_t m_sourceLength = 0;
    std::uint32_t m_skippedLength = 0;
    std::shared_ptr<GT::ByteVector> m_bytes;
};

class CIffDataChunk : public CIffChunk, public CStreamableData {
public:
    CIffDataChunk(std::int32_t order, const CFourCharacterCode& code, bool loaded)
        : CIffChunk(order, code), CStreamableData(loaded) {}

    bool Read(std::istream& in) override { return CIffChunk::Read(in); }
    bool Write(std::ostream& out) override { return CIffChunk::Write(out); }
    bool ReadBody(std::istream& in) override { return CStreamableData::Read(in); }
    bool WriteBody(std::ostream& out) override { return CStreamableData::Write(out); }
    std::int64_t DataSize() const override { return Header().Size(); }
};

} // namespace SL
