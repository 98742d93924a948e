/*
 * Works on path texts: splitting a name into folder, base name and extension, converting
 * separators, adding or dropping trailing separators, checking names, and mapping extensions to
 * file-type numbers. Only AbsolutePath and CanonicalShellPath consult the file system, through
 * std::filesystem with error codes, so neither throws. FileTypeOfPath combines CSplitPath's
 * extension with the type table.
 */
#include "foundation/SplitPath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace GT {

namespace {

// Only ASCII letters change, whatever the locale; other bytes are left as they are.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The leading-dot rule also rejects "." and "..".
bool IsValidNameWithout(const std::string& name, const char* forbidden) {
    if (name.empty() || name[0] == '.')
        return false;
    return name.find_first_of(forbidden) == std::string::npos;
}

} // namespace

void CSplitPath::Split(const std::string& path, char separator) {
    m_separator = separator;
    // Without a separator the folder is empty and the whole path is the name; for "a/b.txt" the
    // folder is "a/".
    const std::size_t cut = path.rfind(separator);
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    m_folder = path.substr(0, nameStart);
    const std::string name = path.substr(nameStart);

    // Split the name at '.', a run of '.' counting as one separator.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '.') {
            parts.back() += name[i];
            continue;
        }
        while (i + 1 < name.size() && name[i + 1] == '.')
            ++i;
        parts.emplace_back();
    }
    // A name without '.' has no extension. ".bashrc" gives parts "" and "bashrc", so its base name
    // is empty and its extension ".bashrc"; "a." gives the extension ".".
    if (parts.size() == 1) {
        m_baseName = parts[0];
        m_extension.clear();
        return;
    }
    m_baseName.clear();
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (i > 0)
            m_baseName += '.';
        m_baseName += parts[i];
    }
    m_extension = "." + parts.back();
}

// A path ending in '/' yields an empty view; the view points into the caller's text.
std::string_view LastPathPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string ConvertPathSeparators(const std::string& path, bool toSlash) {
    std::string result = path;
    std::replace(result.begin(), result.end(), toSlash ? '\\' : '/', toSlash ? '/' : '\\');
    return result;
}

std::string PlatformPath(const std::string& path) {
    return ConvertPathSeparators(path, true);
}

std::string SetTrailingBackslash(const std::string& path, bool add) {
    const bool ends = !path.empty() && path.back() == '\\';
    if (add)
        return ends ? path : path + '\\';
    // The colon test keeps a drive root such as "C:\" whole, while "dir\" becomes "dir".
    if (ends && !(path.size() >= 2 && path[path.size() - 2] == ':'))
        return path.substr(0, path.size() - 1);
    return path;
}

// Works on '/' after conversion: "a\b\" becomes "a/b". The size test keeps a lone "/".
std::string StripTrailingBackslash(const std::string& path) {
    std::string result = PlatformPath(path);
    if (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

std::string WithTrailingChar(const std::string& text, char c) {
    return !text.empty() && text.back() == c ? text : text + c;
}

std::string WithoutTrailingChar(const std::string& text, char c) {
    return !text.empty() && text.back() == c ? text.substr(0, text.size() - 1) : text;
}

bool IsValidPathSyntax(const std::string& path) {
    return path.find('\0') == std::string::npos;
}

std::string AbsolutePath(const std::string& path) {
    if (!IsValidPathSyntax(path))
        return {};
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(PlatformPath(path), ec);
    if (ec)
        return {};
    // lexically_normal folds "." and ".." without touching the disk, so "a/../b" becomes the
    // current folder plus "/b".
    return absolute.lexically_normal().string();
}

std::string CanonicalShellPath(const std::string& path) {
    if (path.empty() || !IsValidPathSyntax(path))
        return path;
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and appends the rest normalised.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(PlatformPath(path), ec);
    if (ec)
        return path;
    return canonical.string();
}

bool IsShortcutPath(const std::string& path) {
    // The size test ensures four characters can be taken; ".LNK" also matches.
    return path.size() > 3 && LowerAscii(path.substr(path.size() - 4)) == ".lnk";
}

std::int32_t FileTypeOfExtension(const std::string& extension) {
    static const struct {
        const char* extension;
        std::int32_t type;
    } kTypes[] = {{".wav", 0}, {".aif", 1}, {".aiff", 1}, {".mp3", 2}, {".mid", 3}, {".bmp", 4},
                  {".jpg", 5}, {".jpe", 5}, {".jpeg", 5}, {".png", 6}, {".gif", 7}};
    const std::string lower = LowerAscii(extension);
    for (const auto& row : kTypes) {
        if (lower == row.extension)
            return row.type;
    }
    // Returned for any extension not in the table, including an empty one.
    return 8;
}

std::int32_t FileTypeOfPath(const std::string& path) {
    return FileTypeOfExtension(CSplitPath(path, '/').Extension());
}

std::string ExtensionOfFileType(std::int32_t type) {
    // One extension per type, the first of its group: type 1 gives ".aif" and type 5 ".jpg". Type
    // 8 lies outside the array and gives an empty text.
    static const char* const kExtensions[] = {".wav", ".aif", ".mp3", ".mid", ".bmp", ".jpg", ".png", ".gif"};
    if (type < 0 || type >= static_cast<std::int32_t>(std::size(kExtensions)))
        return {};
    return kExtensions[type];
}

bool IsValidFileName(const std::string& name) {
    return IsValidNameWithout(name, "\"*/:<>?\\|");
}

bool IsValidListFileName(const std::string& name) {
    return IsValidNameWithout(name, "\"*/:<>?\\|,;");
}

} // namespace GT
