/*
 * Keeps the whole profile in memory as an ordered list of sections, each an ordered list of
 * name/value pairs. It is loaded from the file on the first read or write and written back in full
 * after every write. A single store behind one mutex serves the free Profile functions, and
 * CIniProfile only splits its keys into a section and an entry before calling them. Section and
 * entry names match without regard to ASCII case, and lookups, merging of repeated names and
 * saving all follow that rule. Version texts live in a separate map that the program fills and
 * that the stored-version check compares with the profile.
 */
#include "foundation/IniProfile.h"

#include "foundation/AtomicFile.h"
#include "foundation/FileOperation.h"
#include "foundation/SplitPath.h"
#include "foundation/StringConversion.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace GT {

namespace {

constexpr const char* kCompanyFolder = "Marvek";

// Compares byte by byte after std::tolower, so "Window" and "WINDOW" match, while strings of
// different lengths never do.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Section and entry names escape the characters the line format gives a meaning to; values escape
// only the backslash and control characters.
std::string Escape(const std::string& text, const char* special) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is doubled before anything else so that Unescape can tell a literal one
        // from the start of a \xHH sequence.
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F || std::strchr(special, c)) {
            // Example: in a name, '=' becomes \x3D and a tab becomes \x09. In a value, where
            // special is empty, only control bytes and DEL are encoded, so '=' stays as it is.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reverses Escape: "\\" gives one backslash, and "\x" followed by two hex digits of either case
// gives that byte. Any other backslash, as in "\xZ1" or a lone trailing one, is copied unchanged.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                   HexValue(text[i + 2]) >= 0 && HexValue(text[i + 3]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Escaped in section and entry names: '=' ends an entry name, '[' and ']' delimit a section
// header, and ';' and '#' would start a comment at the beginning of a line.
constexpr const char* kNameSpecials = "=[];#";

// Entries keep the order in which each name first appeared, and Parse and Write keep names unique
// within a section, ignoring case.
struct CSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
};

// Process-wide profile cache. Every public method takes m_mutex, and the ...Locked helpers expect
// it to be held already.
class CProfileStore {
public:
    static CProfileStore& Instance() {
        static CProfileStore store;
        return store;
    }

    void SetApplicationName(const std::string& name) {
        std::lock_guard lock(m_mutex);
        m_applicationName = name;
        // Clearing the flag makes the next Read or Write recompute the path and reload, dropping
        // the sections cached for the previous name.
        m_loaded = false;
    }

    std::string Path() {
        std::lock_guard lock(m_mutex);
        return PathLocked();
    }

    // Returns the first matching entry of the first matching section; on false, value is left
    // untouched.
    bool Read(const std::string& section, const std::string& entry, std::string& value) {
        std::lock_guard lock(m_mutex);
        LoadLocked();
        for (const CSection& s : m_sections) {
            if (!EqualNoCase(s.name, section))
                continue;
            for (const auto& [name, text] : s.entries) {
                if (EqualNoCase(name, entry)) {
                    value = text;
                    return true;
                }
            }
        }
        return false;
    }

    bool Write(const std::string& section, const std::string& entry, const std::string& value) {
        std::lock_guard lock(m_mutex);
        LoadLocked();
        CSection* target = nullptr;
        // The loop keeps the last match, though Parse and this method's own appends leave at most
        // one section per name.
        for (CSection& s : m_sections) {
            if (EqualNoCase(s.name, section))
                target = &s;
        }
        if (!target)
            target = &m_sections.emplace_back(CSection{section, {}});
        bool replaced = false;
        for (auto& [name, text] : target->entries) {
            if (EqualNoCase(name, entry)) {
                text = value;
                replaced = true;
            }
        }
        // A new entry goes at the end of its section and a new section at the end of the list, so
        // saving keeps the existing order.
        if (!replaced)
            target->entries.emplace_back(entry, value);
        // The in-memory value stays changed even when saving fails, so later reads in this run
        // still see it.
        return SaveLocked();
    }

private:
    // Example: the application name "a/b" gives <config folder>/kCompanyFolder/a_b.ini. An empty
    // config folder, or a name of "." or "..", gives an empty path, which leaves the profile
    // unread and unsaved.
    std::string PathLocked() const {
        std::string name = m_applicationName;
        if (name.empty())
            name = std::filesystem::path(ExecutablePath()).filename().string();
        for (char& c : name) {
            if (c == '/' || c == '\\' || c == '\0')
                c = '_';
        }
        const std::string config = GetSpecialFolderPath(kSpecialFolderAppData);
        if (config.empty() || name.empty() || name == "." || name == "..")
            return {};
        // In the form the folder and file helpers use, so reading and saving name the same file.
        return PlatformPath(config + "/" + kCompanyFolder + "/" + name + ".ini");
    }

    void LoadLocked() {
        if (m_loaded)
            return;
        // The flag is set before any I/O, so a failed load is not retried until SetApplicationName
        // clears it.
        m_loaded = true;
        m_sections.clear();
        m_readable = true;
        m_path = PathLocked();
        if (m_path.empty()) {
            m_readable = false;
            return;
        }
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // A file that is there but cannot be read must not be replaced by this run's values.
            m_readable = errno == ENOENT;
            return;
        }
        std::string text;
        // On a read error the bytes already read are still parsed, so this run sees them, but
        // m_readable blocks any save that would overwrite the rest of the file.
        if (!ReadAllFromDescriptor(fd, text))
            m_readable = false;
        ::close(fd);
        Parse(text);
    }

    // Lines end at '\n', with one trailing '\r' removed. ';' and '#' start a comment only in the
    // first column, and entries before the first header are dropped.
    void Parse(const std::string& text) {
        CSection* current = nullptr;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == ';' || line[0] == '#')
                continue;
            if (line[0] == '[') {
                // The name ends at the first ']', which Escape never leaves inside a name, and any
                // text after it is ignored. A header without ']' drops the entries that follow it
                // until the next valid header.
                const std::size_t close = line.find(']');
                if (close == std::string::npos) {
                    current = nullptr;
                    continue;
                }
                const std::string name = Unescape(line.substr(1, close - 1));
                current = nullptr;
                // A repeated header, in any case, continues the earlier section rather than adding
                // a second one.
                for (CSection& s : m_sections) {
                    if (EqualNoCase(s.name, name))
                        current = &s;
                }
                if (!current)
                    current = &m_sections.emplace_back(CSection{name, {}});
                continue;
            }
            // Only the first '=' splits the line, since names always escape '='. A value may hold
            // more: "k=a=b" gives entry "k" and value "a=b".
            const std::size_t equals = line.find('=');
            if (!current || equals == std::string::npos)
                continue;
            const std::string entry = Unescape(line.substr(0, equals));
            const std::string value = Unescape(line.substr(equals + 1));
            // A repeated entry takes the later value but keeps its first position.
            bool replaced = false;
            for (auto& [name, text2] : current->entries) {
                if (EqualNoCase(name, entry)) {
                    text2 = value;
                    replaced = true;
                }
            }
            if (!replaced)
                current->entries.emplace_back(entry, value);
        }
    }

    bool SaveLocked() {
        // No save happens when the path is unknown or the existing file could not be read, so an
        // unreadable profile is never replaced by a partial one.
        if (!m_readable || m_path.empty())
            return false;
        std::string text;
        // Each section becomes a header line, then its entries as name=value lines, then a blank
        // line.
        for (const CSection& s : m_sections) {
            // Piece by piece: GCC 12 reports "[" + a temporary as an overlapping copy (-Wrestrict).
            text += '[';
            text += Escape(s.name, kNameSpecials);
            text += "]\n";
            for (const auto& [name, value] : s.entries)
                text += Escape(name, kNameSpecials) + "=" + Escape(value, "") + "\n";
            text += "\n";
        }
        const std::string folder = std::filesystem::path(m_path).parent_path().string();
        // The folder is created owner-only before the file is replaced with mode 0600.
        return CreateFolderPath(folder, false) && ReplaceFileContents(m_path, text, 0600);
    }

    std::mutex m_mutex;
    std::string m_applicationName;
    std::string m_path;
    bool m_loaded = false;
    bool m_readable = false;
    std::vector<CSection> m_sections;
};

// Filled only through SetExecutableVersionString. As a function-local static, the map is
// constructed on first use.
std::map<std::string, std::string>& VersionStrings() {
    static std::map<std::string, std::string> strings;
    return strings;
}

} // namespace

CIniProfile& CIniProfile::Instance() {
    static CIniProfile profile;
    return profile;
}

// Splits at the first separator: "Window/Left" gives section "Window" and entry "Left", "a/b/c"
// gives "a" and "b/c", and "Left" gives "Left" for both.
void CIniProfile::SplitKey(const std::string& key, std::string& section, std::string& entry) const {
    const std::size_t at = key.find(m_separator);
    if (at == std::string::npos) {
        section = key;
        entry = key;
        return;
    }
    section = key.substr(0, at);
    entry = key.substr(at + 1);
}

// Each IProfile method goes through SplitKey and the free Profile functions, so both interfaces
// share one store.
std::int32_t CIniProfile::GetInt(const std::string& key, std::int32_t defaultValue) {
    std::string section, entry;
    SplitKey(key, section, entry);
    return ProfileReadInt(section, entry, defaultValue);
}

std::string CIniProfile::GetString(const std::string& key, const std::string& defaultValue) {
    std::string section, entry;
    SplitKey(key, section, entry);
    return ProfileReadString(section, entry, defaultValue);
}

// A failed save is not reported here, since the IProfile write methods return nothing.
void CIniProfile::WriteInt(const std::string& key, std::int32_t value) {
    std::string section, entry;
    SplitKey(key, section, entry);
    ProfileWriteInt(section, entry, value);
}

void CIniProfile::WriteString(const std::string& key, const std::string& text) {
    std::string section, entry;
    SplitKey(key, section, entry);
    ProfileWriteString(section, entry, text);
}

void ProfileSetApplicationName(const std::string& name) {
    CProfileStore::Instance().SetApplicationName(name);
}

std::string ProfileFilePath() {
    return CProfileStore::Instance().Path();
}

bool ProfileWriteString(const std::string& section, const std::string& entry, const std::string& text) {
    return CProfileStore::Instance().Write(section, entry, text);
}

std::string ProfileReadString(const std::string& section, const std::string& entry,
                              const std::string& defaultValue) {
    std::string value;
    // The default applies only when no entry exists; a stored empty text comes back empty.
    return CProfileStore::Instance().Read(section, entry, value) ? value : defaultValue;
}

bool ProfileWriteInt(const std::string& section, const std::string& entry, std::int32_t value) {
    return ProfileWriteString(section, entry, U::LongToString(value, 0));
}

std::int32_t ProfileReadInt(const std::string& section, const std::string& entry, std::int32_t defaultValue) {
    std::string text;
    if (!CProfileStore::Instance().Read(section, entry, text))
        return defaultValue;
    return U::StringToInt(text);
}

void SetExecutableVersionString(const std::string& key, const std::string& value) {
    VersionStrings()[key] = value;
}

std::string ExecutableVersionString(const std::string& key) {
    const auto& strings = VersionStrings();
    const auto it = strings.find(key);
    return it == strings.end() ? std::string() : it->second;
}

std::string ModuleVersionString(const std::string& key) {
    return ExecutableVersionString(key);
}

std::string StoredFileVersion() {
    return ProfileReadString("Version", "FileVersion", "");
}

// On a first run nothing is stored, so any non-empty program version counts as changed. Once
// SaveFileVersionToProfile succeeds, the next start compares equal.
bool IsFileVersionChanged() {
    return ExecutableVersionString("FileVersion") != StoredFileVersion();
}

void SaveFileVersionToProfile() {
    ProfileWriteString("Version", "FileVersion", ExecutableVersionString("FileVersion"));
}

} // namespace GT
