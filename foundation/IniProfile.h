#pragma once
// The application profile: settings addressed by a section and an entry, every value kept as text,
// in the INI file $XDG_CONFIG_HOME/Marvek/<application name>.ini. Each write replaces the file
// through a temporary file and a rename, so a crash never leaves a half-written profile. Also the
// program's version texts and the stored-version check.
#include <cstdint>
#include <string>

namespace GT {

class IProfile {
public:
    virtual ~IProfile() = default;
    virtual std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void WriteInt(const std::string& key, std::int32_t value) = 0;
    virtual void WriteString(const std::string& key, const std::string& text) = 0;
};

// Keys are a section and an entry joined by the separator ('/').
class CIniProfile : public IProfile {
public:
    static CIniProfile& Instance();

    CIniProfile() = default;

    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void WriteInt(const std::string& key, std::int32_t value) override;
    void WriteString(const std::string& key, const std::string& text) override;

    // Section before the first separator, entry after it; without one, the key is both.
    void SplitKey(const std::string& key, std::string& section, std::string& entry) const;

private:
    char m_separator = '/';
};

// The profile file's name comes from the application name (by default the program file's name).
// Setting it makes the next access read the file again.
void ProfileSetApplicationName(const std::string& name);
std::string ProfileFilePath();

// False when the profile could not be saved (the value is kept for this run).
bool ProfileWriteString(const std::string& section, const std::string& entry, const std::string& text);
// The stored text, or the default when there is none.
std::string ProfileReadString(const std::string& section, const std::string& entry,
                              const std::string& defaultValue);
// Stored as decimal text.
bool ProfileWriteInt(const std::string& section, const std::string& entry, std::int32_t value);
// The stored text read as a number ("0x" hexadecimal and leading-0 octal too); a stored text that
// is not a number gives 0; the default only when nothing is stored.
std::int32_t ProfileReadInt(const std::string& section, const std::string& entry, std::int32_t defaultValue);

// The program's version texts by field name ("FileVersion", "ProductVersion", ...), supplied by the
// program at start-up; an unknown field gives an empty text.
void SetExecutableVersionString(const std::string& key, const std::string& value);
std::string ExecutableVersionString(const std::string& key);
std::string ModuleVersionString(const std::string& key);

// The version stored under "Version"/"FileVersion".
std::string StoredFileVersion();
// True when the program's "FileVersion" differs from the stored one.
bool IsFileVersionChanged();
void SaveFileVersionToProfile();

} // namespace GT
