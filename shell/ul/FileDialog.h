#pragma once
// The dialog library's open/save file dialog on QFileDialog: string setters, a filter list built
// from description/pattern pairs, a caption that shows the folder being browsed, and optional memory
// of the last folder, file name and filter in the application profile. Paths are passed whole.
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace UL {

// Dialog flags (the values of the common dialog's flags, kept so callers can pass them as numbers).
enum : std::uint32_t {
    kOfnOverwritePrompt = 0x2,
    kOfnHideReadOnly = 0x4,
    kOfnEnableHook = 0x20,
    kOfnAllowMultiSelect = 0x200,
    kOfnPathMustExist = 0x800,
    kOfnFileMustExist = 0x1000,
    kOfnExplorer = 0x80000,
    kOfnEnableSizing = 0x800000,
};
// Results of DoModal.
enum : int { kIdOk = 1, kIdCancel = 2 };

class CFileFilter {
public:
    // " Files" is added to a description not ending in "Files"; "*" is put before a pattern
    // starting with ".".
    CFileFilter(const std::string& description, const std::string& pattern);
    const std::string& Description() const { return m_description; }
    const std::string& Pattern() const { return m_pattern; }
    // "description (pattern)|pattern|".
    std::string Text() const;

private:
    std::string m_description;
    std::string m_pattern;
};

class CFileFilterList : public std::vector<CFileFilter> {
public:
    // Every entry's text, then one more "|".
    std::string Text() const;
};

class CFileDialogA {
public:
    CFileDialogA(bool open, const std::string& defaultExtension, const std::string& fileName, std::uint32_t flags,
                 const std::string& filter, const std::string& title, QWidget* parent = nullptr);
    CFileDialogA(bool open, const std::string& defaultExtension, const std::string& fileName, std::uint32_t flags,
                 const CFileFilterList& filter, const std::string& title, QWidget* parent = nullptr);
    virtual ~CFileDialogA();
    CFileDialogA(const CFileDialogA&) = delete;
    CFileDialogA& operator=(const CFileDialogA&) = delete;

    // One leading '.' is dropped.
    void SetDefaultExtension(const std::string& extension);
    void SetFileName(const std::string& name) { m_fileName = name; }
    // 0: the defaults of an open or a save dialog; the hook flags are always added.
    void SetFlags(std::uint32_t flags);
    // "description|pattern|..." pairs; empty: "All Files (*.*)|*.*|".
    void SetFilter(const std::string& filter);
    void SetFilter(const CFileFilterList& filter) { SetFilter(filter.Text()); }
    // Empty: "Open" or "Save As".
    void SetTitle(const std::string& title);
    void SetInitialDirectory(const std::string& folder) { m_initialDirectory = folder; }
    // 1 is the first filter; 0 lets the dialog choose (the first).
    void SetFilterIndex(int index) { m_filterIndex = index; }

    // Read now from the profile; the key is remembered and written back by DoModal.
    void LoadInitialDirectory(const std::string& section, const std::string& entry, const std::string& defaultValue);
    void LoadFileName(const std::string& section, const std::string& entry, const std::string& defaultValue);
    void LoadFilterIndex(const std::string& section, const std::string& entry, int defaultValue);

    // Runs the dialog; then writes the folder and the filter index to their keys whatever the result,
    // and the chosen file's name to its key after OK. kIdOk or kIdCancel.
    virtual int DoModal();
    // The folder the dialog reports (none: the current one kept); the caption becomes the title, " - "
    // and the folder with one trailing '/'.
    void OnFolderChange(const std::string& folder);

    std::string PathName() const { return m_pathName; }
    bool IsOpen() const { return m_open; }
    const std::string& DefaultExtension() const { return m_defaultExtension; }
    const std::string& FileName() const { return m_fileName; }
    std::uint32_t Flags() const { return m_flags; }
    const std::string& FilterText() const { return m_filter; }
    const std::string& Title() const { return m_title; }
    const std::string& InitialDirectory() const { return m_initialDirectory; }
    int FilterIndex() const { return m_filterIndex; }
    // The filter text as Qt name filters ("description (pattern pattern)").
    QStringList NameFilters() const;
    // The dialog while DoModal runs.
    QFileDialog* Dialog() const { return m_dialog; }

private:
    struct Key {
        std::string section;
        std::string entry;
        bool IsSet() const { return !section.empty() && !entry.empty(); }
    };

    bool m_open;
    QWidget* m_parent;
    std::string m_defaultExtension;
    std::string m_fileName;
    std::uint32_t m_flags = 0;
    std::string m_filter;
    std::string m_title;
    std::string m_initialDirectory;
    int m_filterIndex = 0;
    Key m_directoryKey;
    Key m_fileNameKey;
    Key m_filterIndexKey;
    std::string m_pathName;
    QFileDialog* m_dialog = nullptr;
};

} // namespace UL
