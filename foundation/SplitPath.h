#pragma once
// Path texts: separators, trailing separators, splitting into folder, base name and extension,
// syntax and file-name checks, and the file-type table by extension. Nothing here touches the
// file system except AbsolutePath and CanonicalShellPath.
#include <cstdint>
#include <string>
#include <string_view>

namespace GT {

// A path split at its last separator into the folder (with that separator), the base name and the
// extension (from the name's last '.', runs of '.' counting as one).
class CSplitPath {
public:
    CSplitPath() = default;
    explicit CSplitPath(const std::string& path, char separator = '/') { Split(path, separator); }

    void Split(const std::string& path, char separator = '/');

    const std::string& Folder() const { return m_folder; }
    const std::string& BaseName() const { return m_baseName; }
    const std::string& Extension() const { return m_extension; }
    std::string FileName() const { return m_baseName + m_extension; }
    char Separator() const { return m_separator; }

private:
    std::string m_folder;
    std::string m_baseName;
    std::string m_extension;
    char m_separator = '/';
};

// The last part of the path: what follows its last '/', all of it without one.
std::string_view LastPathPart(std::string_view path);

// Every backslash turned into '/' (toSlash) or every '/' into a backslash.
std::string ConvertPathSeparators(const std::string& path, bool toSlash);
// The path in the form the file system takes: backslashes turned into '/'.
std::string PlatformPath(const std::string& path);

// add: a backslash appended unless there is one; remove: one trailing backslash dropped unless it
// follows a colon.
std::string SetTrailingBackslash(const std::string& path, bool add);
// In platform form, with one trailing '/' removed (the root "/" stays).
std::string StripTrailingBackslash(const std::string& path);
std::string WithTrailingChar(const std::string& text, char c);
std::string WithoutTrailingChar(const std::string& text, char c);

// False only for a text no path can have (an embedded null byte).
bool IsValidPathSyntax(const std::string& path);
// Absolute against the current folder and normalised, '/' separators; empty on failure.
std::string AbsolutePath(const std::string& path);
// Absolute with symbolic links and dot components resolved as far as the path exists;
// the input unchanged on failure.
std::string CanonicalShellPath(const std::string& path);

bool IsShortcutPath(const std::string& path);

// 0 ".wav", 1 ".aif"/".aiff", 2 ".mp3", 3 ".mid", 4 ".bmp", 5 ".jpg"/".jpe"/".jpeg", 6 ".png",
// 7 ".gif", 8 anything else; compared in lower case.
std::int32_t FileTypeOfExtension(const std::string& extension);
std::int32_t FileTypeOfPath(const std::string& path);
// The extension of a type; empty for an unknown type.
std::string ExtensionOfFileType(std::int32_t type);

// Non-empty, not beginning with '.', and none of " * / : < > ? \ |.
bool IsValidFileName(const std::string& name);
// As IsValidFileName, also without ',' and ';'.
bool IsValidListFileName(const std::string& name);

} // namespace GT
