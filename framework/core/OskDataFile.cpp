/*
 * Saves and loads the attached root struct as a 256-byte header followed by the raw images of the
 * root and its descendants. Loading checks the header against GetHeader and reads the whole body
 * into memory before the buffer manager sees any byte; saving goes through WriteFile. The public
 * entry points show a wait cursor, report message 4 or 5 once on failure and clear the modified
 * flag only on success; Attach must come first.
 */
#include "framework/core/OskDataFile.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/AtomicFile.h"
#include "foundation/StringConversion.h"
#include "framework/core/OskBufferManager.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskWaitCursor.h"

namespace {

// Set by Register and read by Instance; a null value falls back to the built-in object.
COskDataFile* g_registered = nullptr;

// Cuts or blank-pads the text to exactly `size` bytes, e.g. "abc" at size 5 becomes "abc" plus two
// blanks, so each header field sits at a fixed offset.
std::string Fitted(const std::string& text, std::size_t size) {
    std::string out = text.substr(0, size);
    out.resize(size, ' ');
    return out;
}

// Counts the bytes WriteData emits for the same tree: the struct's own image, if any, plus every
// descendant's, so Read knows how much body to expect.
std::size_t BodySize(const COskStruct& target) {
    std::size_t size = target.Data() ? target.Data()->size() : 0;
    if (const COskStructList* children = target.ChildStructs())
        for (const auto& child : *children)
            size += BodySize(*child);
    return size;
}

} // namespace

// Depth first: the struct's own image goes before its children's, in child order, which is the
// order BodySize counts; the first failed write stops the walk.
bool COskStruct::WriteData(std::ostream& out) const {
    if (const std::vector<std::uint8_t>* image = Data()) {
        out.write(reinterpret_cast<const char*>(image->data()), static_cast<std::streamsize>(image->size()));
        if (!out)
            return false;
    }
    if (const COskStructList* children = ChildStructs()) {
        for (const auto& child : *children)
            if (!child->WriteData(out))
                return false;
    }
    return true;
}

COskDataFile& COskDataFile::Instance() {
    static COskDataFile builtIn;
    return g_registered ? *g_registered : builtIn;
}

void COskDataFile::Register(COskDataFile* file) {
    g_registered = file;
}

COskDataFile::COskDataFile() = default;

void COskDataFile::Attach(COskBufferManager& manager, COskRootStruct& root) {
    m_manager = &manager;
    m_root = &root;
}

bool COskDataFile::IsModified() const {
    return m_root && m_root->IsModified();
}

bool COskDataFile::GetHeader(COskDataFileHeader& header) const {
    if (!m_root)
        return false;
    // The magic and third field come from members, the name from the root, so a file only matches
    // a root with the same absolute name.
    header = {m_magic, m_root->AbsoluteName(), m_third};
    return true;
}

bool COskDataFile::HeaderMatches(const COskDataFileHeader& header) const {
    COskDataFileHeader own;
    return GetHeader(own) && own == header;
}

bool COskDataFile::WriteHeader(std::ostream& out, const COskDataFileHeader& header) {
    // Zero-filled to 256 bytes; the three fields cover bytes 0 to 95 and the rest stays zero.
    std::string block(kHeaderSize, '\0');
    block.replace(0, kMagicSize, Fitted(header.magic, kMagicSize));
    block.replace(kMagicSize, kNameSize, Fitted(header.rootName, kNameSize));
    block.replace(kMagicSize + kNameSize, kThirdSize, Fitted(header.third, kThirdSize));
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    return static_cast<bool>(out);
}

bool COskDataFile::ReadHeader(std::istream& in, COskDataFileHeader& header) {
    std::string block(kHeaderSize, '\0');
    if (!in.read(block.data(), static_cast<std::streamsize>(block.size())))
        return false;
    header.magic = U::Trimmed(block.substr(0, kMagicSize));
    header.rootName = U::Trimmed(block.substr(kMagicSize, kNameSize));
    header.third = U::Trimmed(block.substr(kMagicSize + kNameSize, kThirdSize));
    return true;
}

bool COskDataFile::Read(std::istream& in) {
    COskDataFileHeader header;
    if (!m_root || !m_manager || !ReadHeader(in, header) || !HeaderMatches(header))
        return false;
    // The whole body first: a short file changes nothing.
    std::string body(BodySize(*m_root), '\0');
    // An empty body skips the read, so a tree without images needs nothing after the header.
    if (!body.empty() && !in.read(body.data(), static_cast<std::streamsize>(body.size())))
        return false;
    std::istringstream staged(body, std::ios::binary);
    if (!m_manager->ReadStructFrom(m_root, staged))
        return false;
    m_root->SetModified(false);
    return true;
}

bool COskDataFile::ReadFrom(std::istream& in) {
    COskWaitCursor wait;
    if (Read(in))
        return true;
    // Every read failure, a header mismatch included, gives the same message.
    ReportMessageById(kLoadFailed);
    return false;
}

bool COskDataFile::WriteFile(std::ostream& out) const {
    COskDataFileHeader header;
    // A longer name would be cut and never match again.
    if (!GetHeader(header) || header.rootName.size() > kNameSize)
        return false;
    return WriteHeader(out, header) && m_root->WriteData(out);
}

bool COskDataFile::WriteTo(std::ostream& out) {
    COskWaitCursor wait;
    if (!WriteFile(out)) {
        ReportMessageById(kSaveFailed);
        return false;
    }
    m_root->SetModified(false);
    return true;
}

bool COskDataFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unopenable path is reported here and every later failure by ReadFrom, so each load
    // reports at most once.
    if (!in) {
        ReportMessageById(kLoadFailed);
        return false;
    }
    return ReadFrom(in);
}

bool COskDataFile::Save(const std::string& path) {
    COskWaitCursor wait;
    // The writer is WriteFile rather than WriteTo, so a failure is reported once, here, and the
    // modified flag stays set.
    if (!GT::ReplaceFileWith(path, [this](std::ostream& out) { return WriteFile(out); })) {
        ReportMessageById(kSaveFailed);
        return false;
    }
    m_root->SetModified(false);
    return true;
}
