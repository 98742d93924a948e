/*
 * Reads a container by walking the child headers in its body and writes it back as the form type
 * followed by its children. Each child header is read, checked to lie in the body, then rewound 8
 * bytes so the chunk the factory makes reads its own header. After each child, Skip moves on by
 * the declared size, so bytes a chunk left unread are passed over; the walk ends successfully once
 * the next offset leaves the body or a header fails. A thread-local counter bounds the recursion
 * of nested containers.
 */
#include "sample/base/IffContainerChunk.h"

namespace SL {

namespace {

// Containers nested deeper than this are refused: real files nest two or three levels, and each
// level is a frame of the walk's recursion.
constexpr int kMaxNesting = 64;
// Thread-local, so walks on separate threads count their depth separately.
thread_local int t_nesting = 0;

class CNestingGuard {
public:
    CNestingGuard() { ++t_nesting; }
    ~CNestingGuard() { --t_nesting; }
    CNestingGuard(const CNestingGuard&) = delete;
    CNestingGuard& operator=(const CNestingGuard&) = delete;
    bool TooDeep() const { return t_nesting > kMaxNesting; }
};

} // namespace

bool CIffContainerChunk::ReadChildHeader(std::istream& in, CHeader& child) const {
    if (!child.Read(in))
        return false;
    if (child.Size() < 0 || child.Position() < 0 || !Header().Contains(child))
        return false;
    in.seekg(-8, std::ios::cur);
    return IsGood(in);
}

bool CIffContainerChunk::Read(std::istream& in) {
    clear();
    const CNestingGuard nesting;
    if (nesting.TooDeep() || !ReadHeader(in))
        return false;
    std::int64_t bodyStart = Header().Position();
    if (!m_formType.IsEmpty()) {
        CFourCharacterCode formType;
        if (!formType.Read(in) || !(formType == m_formType))
            return false;
        bodyStart += 4;
    }
    if (!IsGood(in))
        return false;

    in.seekg(bodyStart, std::ios::beg);
    // A body that is empty or holds only the form type gives a successful read with no children.
    if (!IsGood(in) || !Header().IsInBody(in.tellg()))
        return true;

    CHeader child(Endianness());
    if (!ReadChildHeader(in, child))
        return true;
    for (;;) {
        if (m_factory) {
            std::shared_ptr<CIffChunk> chunk(m_factory->CreateChunk(child.Code()));
            if (chunk) {
                if (!chunk->Read(in))
                    return false;
                const std::int64_t after = in.tellg();
                // A chunk that read past its declared end would put the walk out of step, so the
                // whole read fails.
                if (after < 0 || after > child.End())
                    return false;
                push_back(std::move(chunk));
            }
        }
        if (!child.Skip(in))
            return true;
        const std::int64_t next = in.tellg();
        if (!Header().IsInBody(next))
            return true;
        if (!ReadChildHeader(in, child))
            return true;
    }
}

bool CIffContainerChunk::ReadBody(std::istream&) {
    return false;
}

bool CIffContainerChunk::WriteBody(std::ostream& out) {
    if (!m_formType.IsEmpty() && !CFourCharacterCode(m_formType).Write(out))
        return false;
    for (const auto& child : *this) {
        if (child && !child->Write(out))
            return false;
    }
    return IsGood(out);
}

CIffChunk* CIffContainerChunk::FindChunk(const CFourCharacterCode& code) const {
    for (const auto& child : *this) {
        if (child && child->Header().Code() == code)
            return child.get();
    }
    return nullptr;
}

} // namespace SL
