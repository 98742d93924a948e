/*
 * Checks the INI profile store. The tests cover where its file lives under XDG_CONFIG_HOME, how
 * integers and strings are written and read back, how keys split into section and entry, and
 * whether any bytes survive a write and a fresh read. They also check that the file is private,
 * that Python's configparser can read it, and that a broken or unreadable file does no harm. The
 * fixture points XDG_CONFIG_HOME at a temporary folder and sets the application name in SetUp,
 * then undoes both in TearDown. Setting the name again drops what was read, which Reload uses to
 * force the next access back to the file.
 */
#include "foundation/IniProfile.h"

#include "support/Fuzz.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A profile of its own under a temporary $XDG_CONFIG_HOME.
class IniProfileTest : public ::testing::Test {
protected:
    // Records whether the variable existed at all, since TearDown must tell apart an unset
    // variable from one with a value.
    void SetUp() override {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            m_old = old;
            m_had = true;
        }
        ::setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
        GT::ProfileSetApplicationName("QM Test");
    }
    void TearDown() override {
        if (m_had)
            ::setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        GT::ProfileSetApplicationName("");
    }
    // The file sits in a fixed subfolder of the config home and is named after the application
    // with .ini added.
    fs::path File() const { return m_dir / "Marvek/QM Test.ini"; }
    std::string FileText() const {
        const auto bytes = qmtest::ReadFile(File());
        return std::string(bytes.begin(), bytes.end());
    }
    // Forgets what was read, so the next access reads the file again.
    void Reload() { GT::ProfileSetApplicationName("QM Test"); }

    qmtest::TempDir m_dir;
    std::string m_old;
    bool m_had = false;
};

TEST_F(IniProfileTest, LivesInTheConfigFolderAndKeepsTexts) {
    EXPECT_EQ(GT::ProfileFilePath(), File().string());
    EXPECT_TRUE(GT::ProfileWriteInt("Audio", "AudioOutConnection", -5));
    EXPECT_TRUE(GT::ProfileWriteString("Audio", "AudioOutDevice", "Speakers (USB)"));
    // Entries appear in the order they were written, and a blank line closes the section.
    EXPECT_EQ(FileText(), "[Audio]\nAudioOutConnection=-5\nAudioOutDevice=Speakers (USB)\n\n");

    Reload();
    EXPECT_EQ(GT::ProfileReadInt("Audio", "AudioOutConnection", 9), -5);
    // Section and entry names match without regard to case; an absent entry returns the caller's
    // default.
    EXPECT_EQ(GT::ProfileReadString("audio", "audiooutdevice", ""), "Speakers (USB)") << "names ignore case";
    EXPECT_EQ(GT::ProfileReadString("Audio", "Missing", "fallback"), "fallback");

    struct stat info {};
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    // The file is 0600, and its folder grants group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(File().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
    // The folder holds exactly one entry, so any temporary used to write the profile is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(File().parent_path()), fs::directory_iterator()), 1)
        << "a temporary file was left beside the profile";
}

TEST_F(IniProfileTest, ReadIntParsesTheStoredText) {
    struct Case {
        const char* stored;
        std::int32_t expected;
    };
    // These cases match C strtol with base 0. Leading spaces are skipped, 0x means hex, a leading
    // 0 means octal, and parsing stops at the first non-digit. Text with no digits reads as 0, not
    // as the default, which applies only to an absent entry.
    const Case kCases[] = {{"abc", 0},
                           {"12", 12},
                           {"  -5", -5},
                           {"0x10", 16},
                           {"-0x10", -16},
                           {"010", 8},
                           {"12abc", 12},
                           {"", 0},
                           {"-", 0},
                           {"2147483647", 2147483647},
                           {"-2147483647", -2147483647}};
    for (const Case& c : kCases) {
        GT::ProfileWriteString("Numbers", "Value", c.stored);
        EXPECT_EQ(GT::ProfileReadInt("Numbers", "Value", 7), c.expected) << "stored \"" << c.stored << "\"";
    }
    EXPECT_EQ(GT::ProfileReadInt("Numbers", "Absent", 7), 7);
}

TEST_F(IniProfileTest, KeysSplitAtTheFirstSlash) {
    GT::CIniProfile& profile = GT::CIniProfile::Instance();
    std::string section, entry;
    // The key splits at the first slash, and the rest, slashes included, is the entry. A key with
    // no slash uses the same text for both section and entry.
    profile.SplitKey("Window/Main/Left", section, entry);
    EXPECT_EQ(section, "Window");
    EXPECT_EQ(entry, "Main/Left");
    profile.SplitKey("Solo", section, entry);
    EXPECT_EQ(section, "Solo");
    EXPECT_EQ(entry, "Solo");

    // Values written through the instance are found by the section/entry functions, and the other
    // way round.
    profile.WriteInt("Bars/Tip", 3);
    profile.WriteString("Solo", "text");
    EXPECT_EQ(GT::ProfileReadInt("Bars", "Tip", 0), 3);
    EXPECT_EQ(GT::ProfileReadString("Solo", "Solo", ""), "text");
    EXPECT_EQ(profile.GetInt("Bars/Tip", 0), 3);
    EXPECT_EQ(profile.GetString("Solo", ""), "text");
    EXPECT_EQ(profile.GetString("Bars/None", "d"), "d");
}

TEST_F(IniProfileTest, AnyTextSurvivesTheFile) {
    // Each text holds something an INI line could misread: backslashes, line breaks, =, ;, #,
    // brackets, surrounding spaces, a NUL and high bytes.
    const std::string kTexts[] = {"C:\\path\\with\\backslashes",
                                  "two\nlines\r\n",
                                  "a=b;c#d[e]",
                                  " padded ",
                                  std::string("nul\0byte", 8),
                                  "\xE3\x83\x89\xE3\x83\xA9\xE3\x83\xA0"};
    int i = 0;
    for (const std::string& text : kTexts) {
        // The section and entry names carry the same troublesome characters, so names as well as
        // values must be escaped.
        GT::ProfileWriteString("Odd [section] = x", "entry=" + std::to_string(i++) + ";#", text);
    }
    // Forces the reads below to come from the file rather than from memory.
    Reload();
    i = 0;
    for (const std::string& text : kTexts)
        EXPECT_EQ(GT::ProfileReadString("Odd [section] = x", "entry=" + std::to_string(i++) + ";#", "?"),
                  text);
}

TEST_F(IniProfileTest, ReadableByAnIndependentIniReader) {
    if (!qmtest::HaveTool("python3"))
        GTEST_SKIP() << "python3 missing";
    GT::ProfileWriteString("WAV", "Folder", "/home/u/My Samples");
    GT::ProfileWriteInt("Version", "Build", 42);
    const fs::path out = m_dir / "out.txt";
    // interpolation=None stops % from being special and optionxform=str keeps the case of entry
    // names, so configparser reads the stored text literally.
    const std::string script = "import configparser,sys\n"
                               "c=configparser.ConfigParser(interpolation=None)\n"
                               "c.optionxform=str\n"
                               "c.read(sys.argv[1])\n"
                               "open(sys.argv[2],'w').write(c['WAV']['Folder']+'|'+c['Version']['Build'])\n";
    qmtest::WriteFile(m_dir / "read.py", script);
    ASSERT_EQ(qmtest::RunCommand("python3 '" + (m_dir / "read.py").string() + "' '" + File().string() +
                                 "' '" + out.string() + "'"),
              0);
    const auto bytes = qmtest::ReadFile(out);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "/home/u/My Samples|42");
}

TEST_F(IniProfileTest, HandWrittenFileIsRead) {
    fs::create_directories(File().parent_path());
    // The file mixes CRLF lines, a comment, a junk line, an unclosed section header and a value
    // containing a second =.
    qmtest::WriteFile(File(),
                      std::string("; comment\r\n[Version]\r\nFileVersion=1.0.0.3\r\n"
                                  "junk line\n[broken\nKey=ignored\n[Audio]\nAudioOutDriver=ALSA=x\n"));
    Reload();
    EXPECT_EQ(GT::StoredFileVersion(), "1.0.0.3");
    // Only the first = splits a line; the rest belongs to the value.
    EXPECT_EQ(GT::ProfileReadString("Audio", "AudioOutDriver", ""), "ALSA=x");
    // "[broken" without its closing bracket starts no section, so Key is not found under broken.
    EXPECT_EQ(GT::ProfileReadString("broken", "Key", "none"), "none");
}

TEST_F(IniProfileTest, StoredVersionFollowsTheProgram) {
    GT::SetExecutableVersionString("FileVersion", "1.0.0.1");
    EXPECT_EQ(GT::ModuleVersionString("FileVersion"), "1.0.0.1");
    EXPECT_EQ(GT::ExecutableVersionString("Comments"), "");
    // With nothing stored the version counts as changed. Saving it clears that, until the
    // program's version moves on, and the stored value keeps the old number until the next save.
    EXPECT_TRUE(GT::IsFileVersionChanged()) << "nothing stored yet";
    GT::SaveFileVersionToProfile();
    EXPECT_FALSE(GT::IsFileVersionChanged());
    GT::SetExecutableVersionString("FileVersion", "1.0.0.2");
    EXPECT_TRUE(GT::IsFileVersionChanged());
    EXPECT_EQ(GT::StoredFileVersion(), "1.0.0.1");
}

TEST_F(IniProfileTest, UnreadableProfileIsNotOverwritten) {
    fs::create_directories(File()); // a folder where the file should be: it cannot be read
    Reload();
    // The write fails instead of replacing the unreadable path, yet the value is kept in memory
    // for the rest of the run.
    EXPECT_FALSE(GT::ProfileWriteString("A", "B", "C"));
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_EQ(GT::ProfileReadString("A", "B", "none"), "C") << "the value is kept for this run";
}

TEST_F(IniProfileTest, SeparatorsInTheApplicationNameStayInTheFileName) {
    for (const char* name : {"QM\\Test", "QM/Test"}) {
        SCOPED_TRACE(name);
        GT::ProfileSetApplicationName(name);
        // Both kinds of separator in the name become _ in the file name, so the profile stays a
        // single file in the config subfolder.
        EXPECT_EQ(GT::ProfileFilePath(), (m_dir / "Marvek/QM_Test.ini").string());
        EXPECT_TRUE(GT::ProfileWriteString("A", "B", name));
        // Setting the name again reloads, so the read comes from the file just written.
        GT::ProfileSetApplicationName(name);
        EXPECT_EQ(GT::ProfileReadString("A", "B", ""), name);
    }
}

TEST_F(IniProfileTest, ArbitraryFilesAreReadSafely) {
    fs::create_directories(File().parent_path());
    // The seed is a small valid profile with backslash sequences in names and values, so that
    // mutations start close to the escape handling.
    const std::string seed = "[Version]\nFileVersion=1.0\n[A\\x5D]\nk\\x3D=v\\\\x\n;c\n[B]\nx=1\n";
    // Each mutated input is written as the profile, reloaded and read. The results are not
    // checked, so the test fails only if reading crashes.
    qmtest::RunFuzz(
        {std::vector<std::uint8_t>(seed.begin(), seed.end())},
        [&](const std::uint8_t* data, std::size_t size) {
            qmtest::WriteFile(File(), std::vector<unsigned char>(data, data + size));
            Reload();
            GT::ProfileReadString("Version", "FileVersion", "");
            GT::ProfileReadInt("B", "x", 0);
        },
        1000);
}

} // namespace
