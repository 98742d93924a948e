/*
 * Tests CScriptLocation, one shared instance that keeps a folder and a file name apart and joins
 * them into Path, and its Load into a framework. Both tests use the same instance, so the second
 * sets its own folder and file names instead of relying on the first test's.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/FileOperation.h"
#include "framework/core/OskFramework.h"
#include "shell/ScriptLocation.h"
#include "support/TempDir.h"

namespace {

TEST(ScriptLocation, FolderAndFileNameAreSetApart) {
    CScriptLocation& location = CScriptLocation::Instance();
    // The folder ends in a slash and Path is that folder followed directly by the file name.
    EXPECT_EQ(location.Path(), GT::ExecutableFolder() + "/Script/Script.xml");
    location.SetFileName("Other.xml");
    location.SetFolder("/apps/editor/Script/QMX/");
    EXPECT_EQ(location.Path(), "/apps/editor/Script/QMX/Other.xml");
    location.SetFileName("Script.xml");
    EXPECT_EQ(location.Path(), "/apps/editor/Script/QMX/Script.xml");
    EXPECT_EQ(location.Folder(), "/apps/editor/Script/QMX/");
    EXPECT_EQ(location.FileName(), "Script.xml");
}

// Load fails for a file that does not exist and for one holding no recognised script content; only
// the stringTable file loads.
TEST(ScriptLocation, LoadReadsTheFileOrFails) {
    qmtest::TempDir dir;
    CScriptLocation& location = CScriptLocation::Instance();
    location.SetFolder(dir.Path().string() + "/");
    location.SetFileName("missing.xml");
    COskFramework framework;
    EXPECT_FALSE(location.Load(framework));

    location.SetFileName("Script.xml");
    std::ofstream(location.Path()) << "<stringTable><name>t</name><string>a</string></stringTable>";
    EXPECT_TRUE(location.Load(framework));
    std::ofstream(location.Path()) << "<nonsense></nonsense>";
    EXPECT_FALSE(location.Load(framework));
}

} // namespace
