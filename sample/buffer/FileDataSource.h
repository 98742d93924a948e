#pragma once
// A wave file named by a path, as a source of byte streams. Every open makes a new, independent
// binary stream that lives as long as its last holder; the source keeps none of them.
#include "sample/base/DataSource.h"

#include <string>

namespace SL {

class CFileDataSource : public IDataSource {
public:
    CFileDataSource() = default;
    // The path is kept exactly as given. With `update`, output works on the existing file in place
    // (it must exist; nothing is truncated); without, output creates or empties the file.
    CFileDataSource(const std::string& path, bool update) : m_path(path), m_update(update) {}
    CFileDataSource(const CFileDataSource&) = default;
    CFileDataSource& operator=(const CFileDataSource& other) {
        CFileDataSource copy(other);
        Swap(copy);
        return *this;
    }

    void Swap(CFileDataSource& other) noexcept {
        m_path.swap(other.m_path);
        std::swap(m_update, other.m_update);
    }
    bool operator==(const CFileDataSource& other) const {
        return m_path == other.m_path && m_update == other.m_update;
    }

    std::string Path() const override { return m_path; }
    bool IsUpdate() const { return m_update; }
    // Null when the file cannot be opened.
    std::shared_ptr<std::istream> OpenInput() override;
    std::shared_ptr<std::ostream> OpenOutput() override;

private:
    std::string m_path;
    bool m_update = false;
};

} // namespace SL
