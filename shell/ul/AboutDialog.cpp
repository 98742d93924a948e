/*
 * Builds the About box's fixed layout in dialog units with placeholder texts, each control named
 * by its numeric id. On its first show it finds those controls by id and fills them from the
 * program's version texts. The Ctrl state is read only then, so later showings keep the first
 * version line.
 */
#include "shell/ul/AboutDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <cstdio>

#include "foundation/IniProfile.h"
#include "foundation/StringConversion.h"
#include "shell/ul/WindowUtilities.h"

namespace UL {

namespace {

// The object name carries the id so DlgItem and SetDlgItemTextString can find the label; plain
// text keeps version texts from being read as markup.
QLabel* AddLabel(QDialog& dialog, int id, const QString& text, const QRect& units) {
    auto* label = new QLabel(text, &dialog);
    label->setObjectName(QString::number(id));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(DialogUnitsToPixels(dialog, units));
    return label;
}

} // namespace

// No parent: the box is a top-level window with only a title bar, system menu and close button.
CAboutDialog::CAboutDialog(int dialogId, int iconId, int iconControlId, int descriptionControlId,
                           int versionControlId, int copyrightControlId)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_iconId(iconId), m_iconControlId(iconControlId), m_descriptionControlId(descriptionControlId),
      m_versionControlId(versionControlId), m_copyrightControlId(copyrightControlId) {
    setObjectName(QString::number(dialogId));
    setWindowTitle(QStringLiteral("FileDescription"));
    // 194 x 49 dialog units; the texts are placeholders until the box opens.
    setFixedSize(DialogUnitsToPixels(*this, QRect(0, 0, 194, 49)).size());
    // Left empty until OnInitDialog; scaled contents stretch the pixmap to the 20 x 20 unit box.
    auto* icon = AddLabel(*this, iconControlId, {}, QRect(10, 15, 20, 20));
    icon->setScaledContents(true);
    AddLabel(*this, descriptionControlId, QStringLiteral("FileDescription"), QRect(40, 10, 90, 8));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    // Named "1" like the other controls' numeric ids, so it can be found as control 1.
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    ok->setGeometry(DialogUnitsToPixels(*this, QRect(140, 10, 45, 15)));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    AddLabel(*this, copyrightControlId, QStringLiteral("LegalCopyright"), QRect(40, 30, 145, 8));
    AddLabel(*this, versionControlId, QStringLiteral("FileVersion"), QRect(40, 20, 90, 8));
}

std::string CAboutDialog::VersionLine(const std::string& fileVersion, const std::string& productVersion,
                                      bool withProduct) {
    std::string line = "Version " + fileVersion;
    if (withProduct) {
        int v[4] = {0, 0, 0, 0};
        // Parsing stops at the first field that fails and leaves the rest 0: "2,5" gives 2,5,0,0
        // and " (2500)".
        std::sscanf(productVersion.c_str(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]);
        line += U::FormatString(" (%d%d%d%d)", v[0], v[1], v[2], v[3]);
    }
    return line;
}

bool CAboutDialog::IsControlDown() const {
    // Asks the window system which keys are down now, not the last key event the box saw.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void CAboutDialog::OnInitDialog() {
    const std::string description = GT::ModuleVersionString("FileDescription");
    SetWindowTextString(this, "About " + description);
    const QIcon icon = m_iconId == -1 ? style()->standardIcon(QStyle::SP_DesktopIcon) : QApplication::windowIcon();
    if (auto* label = qobject_cast<QLabel*>(DlgItem(this, m_iconControlId)); label && !icon.isNull())
        label->setPixmap(icon.pixmap(label->size()));
    SetDlgItemTextString(this, m_descriptionControlId, description);
    SetDlgItemTextString(this, m_versionControlId,
                         VersionLine(GT::ModuleVersionString("FileVersion"), GT::ModuleVersionString("ProductVersion"),
                                     IsControlDown()));
    SetDlgItemTextString(this, m_copyrightControlId, GT::ModuleVersionString("LegalCopyright"));
}

void CAboutDialog::showEvent(QShowEvent* event) {
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

} // namespace UL
