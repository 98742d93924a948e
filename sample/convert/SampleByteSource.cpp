/*
 * Hands out sample bytes by pointer: straight into a held byte vector, or, for streamed chunk
 * bodies, into a buffer that each Read grows and refills.
 */
#include "sample/convert/SampleByteSource.h"

namespace SL {

CSampleByteSource::CSampleByteSource(const CStreamableData& body) {
    // A chunk with no bytes reads as empty.
    static const GT::ByteVector kNone;
    if (body.IsStreamed())
        m_body = &body;
    else
        m_bytes = body.Bytes() ? body.Bytes().get() : &kNone;
}

const std::uint8_t* CSampleByteSource::Read(std::uint64_t offset, std::size_t count) {
    if (!m_body)
        return offset + count <= m_bytes->size() ? m_bytes->data() + offset : nullptr;
    if (m_buffer.size() < count)
        m_buffer.resize(count);
    return m_body->ReadStreamed(static_cast<std::int64_t>(offset), m_buffer.data(), count) ? m_buffer.data() : nullptr;
}

} // namespace SL
