/*
 * Holds the script path as a singleton, splits it into folder and file name through
 * GT::CSplitPath, and rebuilds it from the kept part when the other part is set.
 */
#include "shell/ScriptLocation.h"

#include <fstream>

#include "foundation/FileOperation.h"
#include "foundation/SplitPath.h"
#include "framework/core/OskFramework.h"

CScriptLocation& CScriptLocation::Instance() {
    static CScriptLocation location;
    return location;
}

CScriptLocation::CScriptLocation() : m_path(GT::ExecutableFolder() + "/Script/Script.xml") {}

std::string CScriptLocation::Folder() const { return GT::CSplitPath(m_path).Folder(); }

std::string CScriptLocation::FileName() const { return GT::CSplitPath(m_path).FileName(); }

void CScriptLocation::SetFolder(const std::string& folder) { m_path = folder + FileName(); }

void CScriptLocation::SetFileName(const std::string& name) { m_path = Folder() + name; }

bool CScriptLocation::Load(COskFramework& framework) const {
    // A file that cannot be opened returns false without reaching the framework.
    std::ifstream in(m_path);
    if (!in)
        return false;
    return framework.ReadScript(in);
}

bool CScriptLocation::Load() const { return Load(COskFramework::Instance()); }
