/*
 * Tests the path helpers. They split a path into folder, base name and extension at a chosen
 * separator, add or strip trailing separators, check syntax, make paths absolute, map extensions
 * to file type numbers and check file names. Each test runs a table of cases or a short list of
 * calls straight against the functions. AbsolutePath of a relative name is only checked to start
 * with '/', because the result depends on the current folder.
 */
#include "foundation/SplitPath.h"

#include <gtest/gtest.h>

namespace {

// The folder keeps its trailing separator. The extension starts at the last '.' of the file name
// and includes it, so ".cfg" is all extension and "y." has the extension ".". Each row also checks
// that FileName equals base name plus extension.
TEST(SplitPathTest, SplitsFolderBaseAndExtension) {
    struct Case {
        const char* path;
        char separator;
        const char* folder;
        const char* base;
        const char* extension;
    };
    const Case kCases[] = {
        {"a/b.tar.gz", '/', "a/", "b.tar", ".gz"},
        {"name", '/', "", "name", ""},
        {"dir/.cfg", '/', "dir/", "", ".cfg"},
        {"/card/MARVEK/QM0/SONG0001.QM0", '/', "/card/MARVEK/QM0/", "SONG0001", ".QM0"},
        {"a..b", '/', "", "a", ".b"}, // a run of '.' counts as one
        {"x/y.", '/', "x/", "y", "."},
        {"dir/", '/', "dir/", "", ""},
        {"c:\\x\\y.wav", '\\', "c:\\x\\", "y", ".wav"},
        {"q\"uo\\te/n\"a.m\"e", '/', "q\"uo\\te/", "n\"a", ".m\"e"}, // quotes and backslashes stay plain
    };
    for (const Case& c : kCases) {
        const GT::CSplitPath split(c.path, c.separator);
        EXPECT_EQ(split.Folder(), c.folder) << c.path;
        EXPECT_EQ(split.BaseName(), c.base) << c.path;
        EXPECT_EQ(split.Extension(), c.extension) << c.path;
        EXPECT_EQ(split.FileName(), std::string(c.base) + c.extension) << c.path;
    }
}

TEST(SplitPathTest, TrailingSeparators) {
    // Removing the separator keeps a drive root such as "C:\", and adding one does not double it.
    EXPECT_EQ(GT::SetTrailingBackslash("C:\\", false), "C:\\");
    EXPECT_EQ(GT::SetTrailingBackslash("C:\\dir\\", false), "C:\\dir");
    EXPECT_EQ(GT::SetTrailingBackslash("dir", true), "dir\\");
    EXPECT_EQ(GT::SetTrailingBackslash("dir\\", true), "dir\\");
    // StripTrailingBackslash also turns backslashes into '/', and a lone "/" is kept.
    EXPECT_EQ(GT::StripTrailingBackslash("a\\b\\"), "a/b");
    EXPECT_EQ(GT::StripTrailingBackslash("/"), "/");
    EXPECT_EQ(GT::WithTrailingChar("a", '/'), "a/");
    EXPECT_EQ(GT::WithTrailingChar("a/", '/'), "a/");
    EXPECT_EQ(GT::WithoutTrailingChar("a/", '/'), "a");
    EXPECT_EQ(GT::WithoutTrailingChar("", '/'), "");
    EXPECT_EQ(GT::ConvertPathSeparators("a\\b/c", true), "a/b/c");
    EXPECT_EQ(GT::ConvertPathSeparators("a\\b/c", false), "a\\b\\c");
}

TEST(SplitPathTest, PathChecksAndNormalising) {
    EXPECT_TRUE(GT::IsValidPathSyntax("/home/u/My Songs: 2024/a.mid"));
    // The NUL byte needs the length argument to be part of the string at all, and a path that
    // contains it is invalid.
    EXPECT_FALSE(GT::IsValidPathSyntax(std::string("a\0b", 3)));
    EXPECT_EQ(GT::AbsolutePath("/a/./b/../c"), "/a/c");
    EXPECT_EQ(GT::AbsolutePath(std::string("a\0b", 3)), "");
    EXPECT_EQ(GT::AbsolutePath("rel").front(), '/');
    // ".lnk" counts in any case, but only at the very end of the name.
    EXPECT_TRUE(GT::IsShortcutPath("x.LNK"));
    EXPECT_TRUE(GT::IsShortcutPath(".lnk"));
    EXPECT_FALSE(GT::IsShortcutPath("lnk"));
    EXPECT_FALSE(GT::IsShortcutPath("x.lnk.txt"));
}

TEST(SplitPathTest, FileTypes) {
    struct Case {
        const char* extension;
        int type;
    };
    // Types run from 0 to 7 as listed; 8 covers everything else, including "" and a name without a
    // leading '.'. Upper and lower case are the same.
    const Case kCases[] = {{".wav", 0}, {".WAV", 0},  {".aif", 1}, {".AIFF", 1}, {".mp3", 2},
                           {".mid", 3}, {".bmp", 4},  {".jpe", 5}, {".JPEG", 5}, {".png", 6},
                           {".gif", 7}, {".tiff", 8}, {"", 8},     {"wav", 8}};
    for (const Case& c : kCases)
        EXPECT_EQ(GT::FileTypeOfExtension(c.extension), c.type) << c.extension;
    EXPECT_EQ(GT::FileTypeOfPath("/x/kick.Wav"), 0);
    // The '.' is in the folder, not in the file name, so the path has no extension and gets 8.
    EXPECT_EQ(GT::FileTypeOfPath("/x.y/noext"), 8);
    EXPECT_EQ(GT::ExtensionOfFileType(1), ".aif");
    EXPECT_EQ(GT::ExtensionOfFileType(7), ".gif");
    EXPECT_EQ(GT::ExtensionOfFileType(8), "");
    EXPECT_EQ(GT::ExtensionOfFileType(-1), "");
}

// IsValidFileName rejects an empty name, a leading '.', ':', '/', '\', '|', '?' and '"'. The list
// check also rejects ',' and ';'.
TEST(SplitPathTest, FileNames) {
    struct Case {
        const char* name;
        bool valid;
        bool validInList;
    };
    const Case kCases[] = {{"kick.wav", true, true}, {".x", false, false},   {"", false, false},
                           {"a,b", true, false},     {"a;b", true, false},   {"a:b", false, false},
                           {"a/b", false, false},    {"a\\b", false, false}, {"a|b", false, false},
                           {"a?b", false, false},    {"a\"b", false, false}, {"a b", true, true}};
    for (const Case& c : kCases) {
        EXPECT_EQ(GT::IsValidFileName(c.name), c.valid) << c.name;
        EXPECT_EQ(GT::IsValidListFileName(c.name), c.validInList) << c.name;
    }
}

} // namespace
