#pragma once
// Where the user-interface script lives: one full path with forward slashes, whose folder and file
// name can be set apart, and the load of that file into the framework root object.
#include <string>

class COskFramework;

class CScriptLocation {
public:
    // Starts as the program folder + "/Script/Script.xml".
    static CScriptLocation& Instance();

    const std::string& Path() const { return m_path; }
    // The folder part, ending with the separator.
    std::string Folder() const;
    // The file name with its extension.
    std::string FileName() const;
    // folder + FileName(); the folder must end with a separator.
    void SetFolder(const std::string& folder);
    // Folder() + name.
    void SetFileName(const std::string& name);
    // False when the file cannot be opened or the script is refused.
    bool Load(COskFramework& framework) const;
    bool Load() const;

private:
    CScriptLocation();
    std::string m_path;
};
