/*
 * Frames every chunk read and write and measures how many bytes a body read may still take. A read
 * takes the eight-byte header, checks its code and the signs of size and position, then calls
 * ReadBody. A write emits the header with the stored size, lets WriteBody write, then seeks back
 * to patch the real length and adds a pad byte after an odd body. Positions are 32-bit body-start
 * offsets, with -1 for offsets that do not fit.
 */
#include "sample/base/IffChunk.h"

#include <algorithm>
#include <limits>

namespace SL {

namespace {

constexpr std::int64_t kMaxOffset = std::numeric_limits<std::int32_t>::max();

// A stream offset as the headers hold it: negative when it does not fit in 31 bits.
std::int32_t ToHeaderPosition(std::streamoff offset) {
    if (offset < 0 || offset > kMaxOffset)
        return -1;
    return static_cast<std::int32_t>(offset);
}

} // namespace

std::int64_t StreamBytesLeft(std::istream& in) {
    if (in.fail())
        return -1;
    // The probe seeks can set state bits, so the caller's state is restored after each of them.
    const std::ios::iostate state = in.rdstate();
    const std::streamoff here = in.tellg();
    if (here < 0) {
        in.clear(state);
        return -1;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    in.clear(state);
    in.seekg(here);
    in.clear(state);
    if (end < here)
        return -1;
    return end - here;
}

bool CIffChunk::CFourCharacterCode::Read(std::istream& in) {
    // Only four of eight zeroed bytes are read, so assign always meets a terminator.
    char bytes[8] = {};
    in.read(bytes, 4);
    m_text.assign(bytes); // up to the first zero byte
    return IsGood(in);
}

bool CIffChunk::CFourCharacterCode::Write(std::ostream& out) {
    char bytes[4] = {' ', ' ', ' ', ' '};
    std::copy_n(m_text.begin(), std::min<std::size_t>(m_text.size(), 4), bytes);
    out.write(bytes, 4);
    return IsGood(out);
}

CIffChunk::CHeader& CIffChunk::CHeader::operator=(const CHeader& other) {
    if (this != &other) {
        m_code = other.m_code;
        m_size = other.m_size;
        m_position = other.m_position;
    }
    return *this;
}

bool CIffChunk::CHeader::Read(std::istream& in) {
    if (!m_code.Read(in))
        return false;
    std::uint32_t size = 0;
    GT::CEndianedStreamUtilities(Endianness()).ReadUInt32(in, size);
    if (!IsGood(in))
        return false;
    // A size of 2^31 or more turns negative here, and ReadHeader refuses it.
    m_size = static_cast<std::int32_t>(size);
    m_position = ToHeaderPosition(in.tellg());
    return IsGood(in);
}

bool CIffChunk::CHeader::Write(std::ostream& out) {
    if (!m_code.Write(out))
        return false;
    GT::CEndianedStreamUtilities(Endianness()).WriteUInt32(out, static_cast<std::uint32_t>(m_size));
    if (!IsGood(out))
        return false;
    m_position = ToHeaderPosition(out.tellp());
    return IsGood(out) && m_position >= 0;
}

bool CIffChunk::CHeader::Skip(std::istream& in) const {
    if (m_position < 0 || m_size < 0)
        return false;
    std::int64_t next = End();
    // A 5-byte body at position 100 is followed by a pad, so the seek goes to 106.
    if (m_size % 2 != 0)
        ++next;
    in.seekg(next, std::ios::beg);
    return IsGood(in);
}

bool CIffChunk::CHeader::Contains(const CHeader& child) const {
    if (child.m_position < 0 || child.m_size < 0 || m_position < 0 || m_size < 0)
        return false;
    if (child.m_size == 0)
        return child.m_position >= m_position && child.m_position <= End();
    // Position - 8 is where the child's header starts, which must not lie before this body.
    return child.m_position - 8 >= m_position && child.m_position <= End();
}

bool CIffChunk::CHeader::IsInBody(std::int64_t offset) const {
    return offset >= m_position && offset < End();
}

bool CIffChunk::ReadHeader(std::istream& in) {
    // A temporary keeps the chunk's header unchanged when the read fails or the code differs.
    CHeader header(m_header.Endianness());
    if (!header.Read(in))
        return false;
    if (header.Size() < 0 || header.Position() < 0)
        return false;
    if (!(header.Code() == m_header.Code()))
        return false;
    m_header = header;
    return true;
}

bool CIffChunk::Read(std::istream& in) {
    return ReadHeader(in) && ReadBody(in);
}

bool CIffChunk::Write(std::ostream& out) {
    if (!m_header.Write(out))
        return false;
    const std::int64_t bodyStart = m_header.Position();
    if (!WriteBody(out) || !IsGood(out))
        return false;
    const std::int64_t bodyEnd = out.tellp();
    const std::int64_t size = bodyEnd - bodyStart;
    if (bodyEnd < 0 || size < 0 || size > kMaxOffset)
        return false;
    m_header.SetSize(static_cast<std::int32_t>(size));

    // The size field is the 4 bytes before the body; after patching, the write position returns to
    // the body's end.
    out.seekp(bodyStart - 4, std::ios::beg);
    GT::CEndianedStreamUtilities(m_header.Endianness()).WriteUInt32(out, static_cast<std::uint32_t>(size));
    out.seekp(bodyEnd, std::ios::beg);
    if (size % 2 != 0)
        out.put('\0');
    return IsGood(out);
}

std::int64_t CIffChunk::BodyBytesLeft(std::istream& in) const {
    const std::int64_t streamLeft = StreamBytesLeft(in);
    // A stream that cannot tell its end counts as having nothing left, so bounded reads fail.
    if (streamLeft < 0)
        return 0;
    const std::int64_t here = in.tellg();
    const std::int64_t declaredLeft = m_header.End() - here;
    return std::max<std::int64_t>(0, std::min(streamLeft, declaredLeft));
}

} // namespace SL
