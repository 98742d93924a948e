#pragma once
// The About box of the dialog library: caption, description, version and copyright lines taken from
// the program's version texts when it opens, the program's icon beside them; with Ctrl held while it
// opens, the version line also shows the four numbers of the product version.
#include <QDialog>
#include <string>

namespace UL {

class CAboutDialog : public QDialog {
public:
    // An icon id of -1 shows the style's standard application icon; any other the program's own.
    CAboutDialog(int dialogId, int iconId, int iconControlId, int descriptionControlId, int versionControlId,
                 int copyrightControlId);

    // "Version " and the file version; with `withProduct`, " (" and the product version's four numbers
    // ("%d,%d,%d,%d", missing ones 0) written one after another, then ")".
    static std::string VersionLine(const std::string& fileVersion, const std::string& productVersion,
                                   bool withProduct);

    // Fills the box from the version texts.
    void OnInitDialog();

protected:
    // Whether Ctrl is down as the box opens.
    virtual bool IsControlDown() const;
    void showEvent(QShowEvent* event) override;

private:
    int m_iconId;
    int m_iconControlId;
    int m_descriptionControlId;
    int m_versionControlId;
    int m_copyrightControlId;
    bool m_initialised = false;
};

// The same box with the icon id first.
class CAboutDialogA : public CAboutDialog {
public:
    CAboutDialogA(int iconId, int dialogId, int iconControlId, int descriptionControlId, int versionControlId,
                  int copyrightControlId)
        : CAboutDialog(dialogId, iconId, iconControlId, descriptionControlId, versionControlId, copyrightControlId) {}
};

} // namespace UL
