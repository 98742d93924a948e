/*
 * Writes dump text to the desktop clipboard when there is one, and reports whether the framework
 * data file is modified.
 */
#include "shell/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "framework/core/OskDataFile.h"

void CClipboard::WriteRaw(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(text));
}

bool IsDataFileModified() { return COskDataFile::Instance().IsModified(); }
