#include "sample/base/IffDataChunk.h"

#include <algorithm>

namespace SL {

bool CStreamableData::Read(std::istream& in) {
    const std::int64_t size = DataSize();
    if (size < 0 || size > std::int64_t{UINT32_MAX})
        return false;
    const std::int64_t available = StreamBytesLeft(in);
    if (available < 0)
        return false;
    if (m_loaded) {
        if (size > available)
            return false;
        auto bytes = std::make_shared<GT::ByteVector>(static_cast<std::size_t>(size));
        if (!GT::ReadBytes(in, *bytes))
            return false;
        m_bytes = std::move(bytes);
        return IsGood(in);
    }
    const std::int64_t present = std::min(size, available);
    m_skippedLength = static_cast<std::uint32_t>(present);
    in.seekg(present, std::ios::cur);
    return IsGood(in);
}

bool CStreamableData::Write(std::ostream& out) {
    if (m_loaded) {
        if (m_bytes && !m_bytes->empty() && !GT::WriteBytes(out, *m_bytes))
            return false;
        return IsGood(out);
    }
    out.seekp(m_skippedLength, std::ios::cur);
    return IsGood(out);
}

std::int64_t CStreamableData::Length() const {
    if (m_loaded)
        return m_bytes ? static_cast<std::int64_t>(m_bytes->size()) : 0;
    return m_skippedLength;
}

} // namespace SL
