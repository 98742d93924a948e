/*
 * Checks saving and loading a root struct's values in a data file. The file is a 256-byte header
 * followed by the leaf images in tree order. The header holds a 16-byte format tag, the root name
 * padded with blanks to 64 bytes, a 16-byte third text and a reserved area. A load either matches
 * the header and takes the whole body, clearing the modified flag and marking every value changed,
 * or changes nothing and posts kLoadFailed to the report channel. A failed save posts kSaveFailed
 * and leaves any existing file as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "ChangeFixture.h"
#include "foundation/MessageTable.h"
#include "framework/core/OskDataFile.h"
#include "support/Fuzz.h"
#include "support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using qmtest::ScriptFixture;
using qmtest::TempDir;

// The root object's report channel collects what the data file reports.
class DataFile : public ::testing::Test {
protected:
    void SetUp() override {
        CMessageTable::Instance().LoadBuiltInMessages();
        m_report = new COskTextOutBuffer;
        OskFramework().SetReportOut(m_report);
        ASSERT_TRUE(f.Build(qmtest::kChangeTree)) << f.Log();
        root = dynamic_cast<COskRootStruct*>(f.Buffers().RootStructs()[0].get());
        file.Attach(f.Buffers(), *root);
    }
    void TearDown() override { OskFramework().SetReportOut(nullptr); }

    // Takes the pending report text and flushes it, so each check sees only what was reported
    // since the last call.
    std::string Reported() {
        std::string text = m_report->Pending();
        m_report->FlushTo(nullptr);
        return text;
    }
    // Concatenates the leaf data buffers in child order; this is the body that the file stores.
    Bytes Image() {
        Bytes all;
        for (auto& leaf : *root->ChildStructs())
            all.insert(all.end(), leaf->Data()->begin(), leaf->Data()->end());
        return all;
    }
    void SetSample() {
        f.Value("vs.a.x")->SetInteger(0x11);
        f.Value("vs.a.y")->SetInteger(0x22);
        f.Value("vs.a.lvl")->SetInteger(30);
        f.Value("vs.b.w")->SetInteger(0x1234);
        // The tab checks that the text is stored byte for byte.
        f.Value("vs.b.s")->SetRawString("q\tz");
    }

    ScriptFixture f;
    COskRootStruct* root = nullptr;
    COskDataFile file;
    TempDir dir;
    COskTextOutBuffer* m_report = nullptr;
};

TEST_F(DataFile, WritesTheHeaderAndTheLeafImagesByteForByte) {
    SetSample();
    root->SetModified(true);
    const auto path = dir / "saved.dat";
    ASSERT_TRUE(file.Save(path.string()));
    EXPECT_FALSE(root->IsModified());

    // The expected layout, built independently.
    const auto expected = dir / "expected.dat";
    // 16 + 64 + 16 + 160 bytes make the 256-byte header; 0x1234 splits into the 7-bit groups 0x24
    // and 0x34.
    const std::string script =
        "import sys\n"
        "h = b'OskDataFile00001' + b'vs'.ljust(64, b' ') + b' ' * 16 + bytes(160)\n"
        "body = bytes([0x11, 0x22, 30]) + bytes([0x1234 >> 7, 0x1234 & 0x7F]) + b'q\\tz'\n"
        "open(sys.argv[1], 'wb').write(h + body)\n";
    qmtest::WriteFile(dir / "layout.py", script);
    ASSERT_EQ(
        qmtest::RunCommand("python3 '" + (dir / "layout.py").string() + "' '" + expected.string() + "'"), 0);
    const auto written = qmtest::ReadFile(path);
    // 256 header bytes plus 3 bytes for vs.a and 5 bytes for vs.b.
    EXPECT_EQ(written.size(), 264u);
    EXPECT_EQ(written, qmtest::ReadFile(expected));

    std::ostringstream stream;
    ASSERT_TRUE(file.WriteTo(stream));
    const std::string streamed = stream.str();
    EXPECT_EQ(Bytes(streamed.begin(), streamed.end()), Bytes(written.begin(), written.end()));
    EXPECT_EQ(Reported(), "");
}

TEST_F(DataFile, LoadsWhatItSavedAndAnnouncesTheValues) {
    SetSample();
    const Bytes saved = Image();
    const auto path = (dir / "round.dat").string();
    ASSERT_TRUE(file.Save(path));
    // Resetting must change the image, otherwise the load below would prove nothing.
    ResetValuesToDefaults(*root);
    ASSERT_NE(Image(), saved);
    f.Buffers().ClearChanges();

    ASSERT_TRUE(file.Load(path));
    EXPECT_EQ(Image(), saved);
    EXPECT_FALSE(root->IsModified());
    // Every leaf value is announced as changed after a load, in tree order.
    EXPECT_EQ(qmtest::Names(f.Buffers().ChangedBuffers()),
              (std::vector<std::string>{"vs.a.x", "vs.a.y", "vs.a.lvl", "vs.b.w", "vs.b.s"}));
    EXPECT_EQ(Reported(), "");
}

TEST_F(DataFile, ShortOrForeignFilesChangeNothing) {
    SetSample();
    std::ostringstream stream;
    ASSERT_TRUE(file.WriteTo(stream));
    const std::string good = stream.str();
    ResetValuesToDefaults(*root);
    const Bytes before = Image();
    root->SetModified(true);
    f.Buffers().ClearChanges();

    std::string zeroPadded = good;
    // Bytes 18 to 79 are the blank padding after "vs" in the name field; zero bytes there are not
    // accepted as padding.
    zeroPadded.replace(18, 62, std::string(62, '\0'));
    std::string otherRoot = good;
    // Byte 17 is the second letter of the name, so the root reads as "vx".
    otherRoot[17] = 'x';
    std::string otherThird = good;
    // Byte 80 begins the 16-byte third text, which must be blank to match.
    otherThird[80] = '1';
    const std::string cases[] = {
        "",         good.substr(0, 100), good.substr(0, 256), good.substr(0, 259), good.substr(0, 263),
        zeroPadded, otherRoot,           otherThird};
    for (const std::string& bytes : cases) {
        std::istringstream in(bytes);
        EXPECT_FALSE(file.ReadFrom(in)) << bytes.size();
        EXPECT_EQ(Image(), before) << bytes.size();
        EXPECT_TRUE(f.Buffers().ChangedBuffers().empty());
        // A failed load leaves the modified flag as it was.
        EXPECT_TRUE(root->IsModified());
        EXPECT_EQ(Reported(), CMessageTable::Instance().Message(COskDataFile::kLoadFailed));
    }
    EXPECT_FALSE(CMessageTable::Instance().Message(COskDataFile::kLoadFailed).empty());

    // Blanks, tabs and line feeds around the texts are not part of them; bytes after the body and
    // in the reserved area are not looked at.
    std::string loose = good;
    // The name field now begins with a tab and a line feed before "vs" and still matches.
    loose.replace(16, 4, "\t\nvs");
    // Byte 100 lies in the reserved area from 96 to 255.
    loose[100] = 'z';
    loose += "trailing";
    std::istringstream in(loose);
    EXPECT_TRUE(file.ReadFrom(in));
    EXPECT_FALSE(root->IsModified());

    EXPECT_FALSE(file.Load((dir / "missing.dat").string()));
    EXPECT_EQ(Reported(), CMessageTable::Instance().Message(COskDataFile::kLoadFailed));
}

TEST_F(DataFile, AFailedSaveKeepsThePreviousFile) {
    const auto path = dir / "keep.dat";
    SetSample();
    ASSERT_TRUE(file.Save(path.string()));
    const auto previous = qmtest::ReadFile(path);
    const std::string saveFailed = CMessageTable::Instance().Message(COskDataFile::kSaveFailed);
    ASSERT_FALSE(saveFailed.empty());

    // Nothing attached.
    COskDataFile unattached;
    root->SetModified(true);
    // Without Attach there is no root to save, and the failure is still reported.
    EXPECT_FALSE(unattached.Save(path.string()));
    EXPECT_EQ(Reported(), saveFailed);
    COskDataFileHeader header;
    EXPECT_FALSE(unattached.GetHeader(header));
    // The header that an attached file for "vs" would match, with an empty third text.
    EXPECT_FALSE(unattached.HeaderMatches({"OskDataFile00001", "vs", ""}));
    EXPECT_FALSE(unattached.HeaderMatches({}));
    EXPECT_FALSE(unattached.IsModified());

    // A folder in the way of the file, or a missing folder.
    EXPECT_FALSE(file.Save(dir.Path().string()));
    EXPECT_FALSE(file.Save((dir / "no/such/folder.dat").string()));
    EXPECT_TRUE(root->IsModified());

    EXPECT_EQ(qmtest::ReadFile(path), previous);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    // Only keep.dat remains, so the failed saves left no extra files behind.
    EXPECT_EQ(entries, 1u);
}

TEST(DataFileNames, ARootNameThatCannotBeLoadedBackIsNotSaved) {
    CMessageTable::Instance().LoadBuiltInMessages();
    auto* report = new COskTextOutBuffer;
    OskFramework().SetReportOut(report);
    // 65 characters do not fit the 64-byte name field.
    const std::string name(65, 'n');
    ScriptFixture f;
    ASSERT_TRUE(f.Build("<structType><type>l</type><name>l</name><value><name>v</name></value></structType>"
                        "<structType><type>r</type><name>" +
                        name +
                        "</name><struct><type>l</type></struct>"
                        "</structType><struct><type>r</type></struct>"))
        << f.Log();
    auto* root = dynamic_cast<COskRootStruct*>(f.Buffers().RootStructs()[0].get());
    COskDataFile file;
    file.Attach(f.Buffers(), *root);
    TempDir dir;
    const auto path = dir / "long.dat";
    qmtest::WriteFile(path, std::string("old"));
    // The name is checked before the file is touched, so the old contents stay.
    EXPECT_FALSE(file.Save(path.string()));
    EXPECT_EQ(report->Pending(), CMessageTable::Instance().Message(COskDataFile::kSaveFailed));
    EXPECT_EQ(qmtest::ReadFile(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
    std::ostringstream stream;
    EXPECT_FALSE(file.WriteTo(stream));
    OskFramework().SetReportOut(nullptr);
}

TEST_F(DataFile, FuzzedFilesLoadWholeOrNotAtAll) {
    SetSample();
    std::ostringstream stream;
    ASSERT_TRUE(file.WriteTo(stream));
    const std::string good = stream.str();
    qmtest::RunFuzz(
        {Bytes(good.begin(), good.end())},
        [&](const std::uint8_t* data, std::size_t size) {
            const Bytes before = Image();
            std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
            if (!file.ReadFrom(in)) {
                EXPECT_EQ(Image(), before);
            } else {
                // A successful load must take exactly the eight body bytes that follow the header.
                EXPECT_EQ(Image(), Bytes(data + 256, data + 264));
            }
            // Cleared so that each fuzzed input starts with no recorded changes.
            f.Buffers().ClearChanges();
        },
        3000);
}

} // namespace
