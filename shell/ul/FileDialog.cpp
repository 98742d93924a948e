/*
 * Adapts a common-dialog-style setup to QFileDialog. The setters normalise the extension, flags,
 * filter and title. DoModal turns the "description|pattern|" filter text into Qt name filters and
 * runs Qt's own dialog, retitling it through OnFolderChange as folders are entered. While it runs,
 * m_dialog points at that local dialog. Afterwards the chosen path, the last folder and the filter
 * index are kept and, for keys set by the Load methods, written back to the profile.
 */
#include "shell/ul/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "foundation/IniProfile.h"

namespace UL {

namespace {

// Splitting this at '|' leaves one empty part after the pair, which NameFilters skips as unpaired.
constexpr const char* kAllFiles = "All Files (*.*)|*.*|";

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The extension Qt appends to a typed name: a plain extension as given; of a pattern such as
// "*.mid;*.midi" the first one's extension; nothing when a wildcard remains.
QString SuffixFor(const std::string& extension) {
    // Example: "*.mid;*.midi" keeps "*.mid", then "mid"; "*.*" becomes "*", still a wildcard, so
    // no suffix is added.
    std::string first = extension.substr(0, extension.find(';'));
    if (first.rfind("*.", 0) == 0)
        first.erase(0, 2);
    if (first.find_first_of("*?") != std::string::npos)
        return {};
    return QString::fromStdString(first);
}

} // namespace

// Example: ("Text", ".txt") becomes "Text Files" and "*.txt"; an empty pattern stays empty.
CFileFilter::CFileFilter(const std::string& description, const std::string& pattern)
    : m_description(EndsWith(description, "Files") ? description : description + " Files"),
      m_pattern(!pattern.empty() && pattern.front() == '.' ? "*" + pattern : pattern) {}

std::string CFileFilter::Text() const { return m_description + " (" + m_pattern + ")|" + m_pattern + "|"; }

std::string CFileFilterList::Text() const {
    std::string text;
    for (const CFileFilter& filter : *this)
        text += filter.Text();
    // The closing "|" leaves an empty description after the last pair, which is where NameFilters
    // stops.
    return text + "|";
}

// The setters run after m_open is set in the initialiser list, because the default flags and title
// depend on it.
CFileDialogA::CFileDialogA(bool open, const std::string& defaultExtension, const std::string& fileName,
                           std::uint32_t flags, const std::string& filter, const std::string& title, QWidget* parent)
    : m_open(open), m_parent(parent) {
    SetDefaultExtension(defaultExtension);
    SetFileName(fileName);
    SetFlags(flags);
    SetFilter(filter);
    SetTitle(title);
}

CFileDialogA::CFileDialogA(bool open, const std::string& defaultExtension, const std::string& fileName,
                           std::uint32_t flags, const CFileFilterList& filter, const std::string& title,
                           QWidget* parent)
    : CFileDialogA(open, defaultExtension, fileName, flags, filter.Text(), title, parent) {}

CFileDialogA::~CFileDialogA() = default;

void CFileDialogA::SetDefaultExtension(const std::string& extension) {
    m_defaultExtension = !extension.empty() && extension.front() == '.' ? extension.substr(1) : extension;
}

void CFileDialogA::SetFlags(std::uint32_t flags) {
    if (flags == 0)
        flags = m_open ? kOfnEnableSizing | kOfnFileMustExist | kOfnHideReadOnly
                       : kOfnEnableSizing | kOfnPathMustExist | kOfnOverwritePrompt | kOfnHideReadOnly;
    // The explorer and hook bits are added to caller flags as well, so Flags() always has them.
    m_flags = flags | kOfnExplorer | kOfnEnableHook;
}

void CFileDialogA::SetFilter(const std::string& filter) { m_filter = filter.empty() ? kAllFiles : filter; }

void CFileDialogA::SetTitle(const std::string& title) {
    m_title = !title.empty() ? title : m_open ? "Open" : "Save As";
}

void CFileDialogA::LoadInitialDirectory(const std::string& section, const std::string& entry,
                                        const std::string& defaultValue) {
    m_directoryKey = {section, entry};
    m_initialDirectory = GT::ProfileReadString(section, entry, defaultValue);
}

void CFileDialogA::LoadFileName(const std::string& section, const std::string& entry,
                                const std::string& defaultValue) {
    m_fileNameKey = {section, entry};
    m_fileName = GT::ProfileReadString(section, entry, defaultValue);
}

void CFileDialogA::LoadFilterIndex(const std::string& section, const std::string& entry, int defaultValue) {
    m_filterIndexKey = {section, entry};
    m_filterIndex = GT::ProfileReadInt(section, entry, defaultValue);
}

QStringList CFileDialogA::NameFilters() const {
    QStringList filters;
    const QStringList parts = QString::fromStdString(m_filter).split(QLatin1Char('|'));
    // Parts go in description/pattern pairs, and an odd part left over is ignored. Example: "Text
    // Files (*.txt;*.log)|*.txt;*.log||" gives "Text Files (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString& pattern = parts[i + 1];
        // An empty description marks the end of the list, as CFileFilterList::Text writes it.
        if (description.isEmpty())
            break;
        // The description shows the pattern already; Qt wants it space-separated in the last brackets.
        const QString shown = QStringLiteral("(") + pattern + QStringLiteral(")");
        if (description.endsWith(shown))
            description.chop(shown.size());
        QString patterns = pattern;
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description.trimmed() + QStringLiteral(" (") + patterns + QStringLiteral(")");
    }
    return filters;
}

void CFileDialogA::OnFolderChange(const std::string& folder) {
    if (!folder.empty())
        m_initialDirectory = folder;
    if (!m_dialog)
        return;
    // Example: "/home/a//" shows as "Open - /home/a/"; the root "/" becomes empty, then "Open -
    // /".
    std::string shown = m_initialDirectory;
    while (!shown.empty() && shown.back() == '/')
        shown.pop_back();
    m_dialog->setWindowTitle(QString::fromStdString(m_title + " - " + shown + "/"));
}

int CFileDialogA::DoModal() {
    QFileDialog dialog(m_parent, QString::fromStdString(m_title));
    // Qt's own dialog everywhere: it reports every folder entered, which the caption follows.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only an open dialog that requires an existing file limits the choice to existing files; a
    // save dialog accepts any name.
    dialog.setFileMode(m_open && (m_flags & kOfnFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!(m_flags & kOfnOverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(SuffixFor(m_defaultExtension));
    const QStringList filters = NameFilters();
    dialog.setNameFilters(filters);
    // The index is 1-based; 0, or a value past the list, leaves Qt's first filter selected.
    if (m_filterIndex >= 1 && m_filterIndex <= filters.size())
        dialog.selectNameFilter(filters[m_filterIndex - 1]);
    if (!m_initialDirectory.empty())
        dialog.setDirectory(QString::fromStdString(m_initialDirectory));
    if (!m_fileName.empty())
        dialog.selectFile(QString::fromStdString(m_fileName));
    QObject::connect(&dialog, &QFileDialog::directoryEntered,
                     [this](const QString& folder) { OnFolderChange(folder.toStdString()); });
    // Set only while exec runs, so OnFolderChange can retitle the dialog; cleared before the local
    // dialog is destroyed.
    m_dialog = &dialog;
    // Shows the starting folder in the caption at once; with no initial directory this is the
    // folder QFileDialog opens in.
    OnFolderChange(dialog.directory().absolutePath().toStdString());
    const int result = dialog.exec() == QDialog::Accepted ? kIdOk : kIdCancel;
    m_dialog = nullptr;

    if (result == kIdOk)
        m_pathName = dialog.selectedFiles().value(0).toStdString();
    // Read after Cancel too, so a filter picked before cancelling is kept and saved.
    const qsizetype chosenFilter = filters.indexOf(dialog.selectedNameFilter());
    if (chosenFilter >= 0)
        m_filterIndex = static_cast<int>(chosenFilter) + 1;

    // The folder last entered is saved whatever the result; the file name is saved only after OK,
    // and without its folder.
    if (m_directoryKey.IsSet())
        GT::ProfileWriteString(m_directoryKey.section, m_directoryKey.entry, m_initialDirectory);
    if (result == kIdOk && m_fileNameKey.IsSet())
        GT::ProfileWriteString(m_fileNameKey.section, m_fileNameKey.entry,
                               QFileInfo(QString::fromStdString(m_pathName)).fileName().toStdString());
    if (m_filterIndexKey.IsSet())
        GT::ProfileWriteInt(m_filterIndexKey.section, m_filterIndexKey.entry, m_filterIndex);
    return result;
}

} // namespace UL
