/*
 * Moves a chunk's raw body in one of three forms: held in m_bytes, left in the input stream for
 * later ReadStreamed calls, or only measured as m_skippedLength. Read picks the form from m_loaded
 * and m_streamed after checking DataSize() against the bytes left, and Write emits held bytes or
 * advances past a measured length. Length reports the form the last Read or SetBytes left.
 */
#include "sample/base/IffDataChunk.h"

#include <algorithm>

namespace SL {

bool CStreamableData::Read(std::istream& in) {
    const std::int64_t size = DataSize();
    // Refused for every form because a measured length is stored in 32 bits.
    if (size < 0 || size > std::int64_t{UINT32_MAX})
        return false;
    const std::int64_t available = StreamBytesLeft(in);
    if (available < 0)
        return false;
    // Cleared first so that a Read failing afterwards leaves IsStreamed false.
    m_source = nullptr;
    if (m_loaded) {
        // A loaded body must be wholly present: size 100 with 60 bytes left fails before anything
        // is allocated.
        if (size > available)
            return false;
        if (m_streamed) {
            m_bytes = std::make_shared<GT::ByteVector>();
            // Start and length are recorded before passing over the body so that ReadStreamed can
            // seek back to it.
            m_sourceStart = in.tellg();
            m_sourceLength = size;
            in.seekg(size, std::ios::cur);
            if (!IsGood(in))
                return false;
            m_source = &in;
            return true;
        }
        auto bytes = std::make_shared<GT::ByteVector>(static_cast<std::size_t>(size));
        if (!GT::ReadBytes(in, *bytes))
            return false;
        m_bytes = std::move(bytes);
        return IsGood(in);
    }
    // A measured body is cut to what is there: size 100 with 60 bytes left records and skips 60.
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
    // Measured: move past the bytes. A stream that cannot seek past its end (a string stream) gets
    // zeros for the part beyond it; bytes already there are kept either way.
    const std::ostream::pos_type start = out.tellp();
    std::int64_t zeros = m_skippedLength;
    if (start != std::ostream::pos_type(-1)) {
        out.seekp(m_skippedLength, std::ios::cur);
        if (IsGood(out))
            return true;
        out.clear();
        out.seekp(0, std::ios::end);
        const std::ostream::pos_type end = out.tellp();
        if (!IsGood(out) || end == std::ostream::pos_type(-1) || end < start)
            return false;
        // Zeros needed to reach start plus the skipped length from the current end: start 10, end
        // 14, skipped 20 gives 16.
        zeros = std::int64_t{start - end} + m_skippedLength;
    }
    static const char kZeros[4096] = {};
    while (zeros > 0 && IsGood(out)) {
        const std::int64_t count = std::min<std::int64_t>(zeros, sizeof kZeros);
        out.write(kZeros, static_cast<std::streamsize>(count));
        zeros -= count;
    }
    return IsGood(out);
}

bool CStreamableData::ReadStreamed(std::int64_t offset, std::uint8_t* buffer, std::size_t count) const {
    // The whole range must lie inside the streamed body: length 100, offset 90, count 20 is
    // refused.
    if (!m_source || offset < 0 || static_cast<std::uint64_t>(offset) + count > static_cast<std::uint64_t>(m_sourceLength))
        return false;
    std::istream& in = *m_source;
    // Clears an end-of-file or fail state left by an earlier read, then seeks absolutely from the
    // recorded start.
    in.clear();
    in.seekg(m_sourceStart + static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
    return IsGood(in);
}

std::int64_t CStreamableData::Length() const {
    if (m_source)
        return m_sourceLength;
    if (m_loaded)
        return m_bytes ? static_cast<std::int64_t>(m_bytes->size()) : 0;
    return m_skippedLength;
}

} // namespace SL
