/*
 * Runs buffer verification against a fake device and checks both the report file and the message
 * box. For each struct named, verification reads the struct three times (minimum, maximum and
 * default values). It writes a line per value to BufferVerification.txt in the script folder, and
 * returns false on any unmatched value or failed read. Refusals that stop the run before any read,
 * such as an undefined struct name, a missing MIDI input or requester, or a report file that
 * cannot be opened, go to the message box instead.
 */
#include <gtest/gtest.h>

#include <map>

#include "ChangeFixture.h"
#include "framework/core/OskBufferVerification.h"
#include "framework/core/OskMidiRequester.h"
#include "support/TempDir.h"

namespace {

// Device memory behind a root struct: data sets are stored, reads answer with data sets through
// the root's receive path. The device may store at most `ceiling` per byte, or not answer at all.
class FakeDevice : public IOskDataSetSender, public IOskMidiRequester {
public:
    explicit FakeDevice(COskRootStruct& root) : m_root(root) { m_root.SetSender(this); }
    void SendDataSet(std::int32_t address, const std::vector<std::uint8_t>& bytes) override {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            memory[address + static_cast<std::int32_t>(i)] = std::min(bytes[i], ceiling);
    }
    bool Read(std::int32_t address, std::int32_t size) override {
        ++reads;
        if (silent)
            return false;
        std::vector<std::uint8_t> data;
        for (std::int32_t i = 0; i < size; ++i)
            data.push_back(memory[address + i]);
        // Answers synchronously through the root's receive path, with the address as three 7-bit
        // groups.
        return m_root.Receive(COskAddress(address).ToBytes(3), data);
    }
    bool RequestBuffer(COskBuffer&, bool) override { return false; }
    bool RequestBufferTree(COskStruct&, bool) override { return false; }

    std::map<std::int32_t, std::uint8_t> memory;
    std::uint8_t ceiling = 0x7F;
    bool silent = false;
    int reads = 0;

private:
    COskRootStruct& m_root;
};

// Lets a test choose what FirstInputRequester reports, so verification can be refused for a
// missing input or a missing requester.
class Inputs : public COskMidiManager {
public:
    bool hasInput = true;
    IOskMidiRequester* requester = nullptr;
    IOskMidiRequester* FirstInputRequester(bool& has) override {
        has = hasInput;
        return requester;
    }
};

class Verification : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.Build(qmtest::kChangeTree)) << f.Log();
        root = dynamic_cast<COskRootStruct*>(f.Buffers().RootStructs()[0].get());
        device = std::make_unique<FakeDevice>(*root);
        auto inputs = std::make_unique<Inputs>();
        m_inputs = inputs.get();
        m_inputs->requester = device.get();
        // The framework's MIDI manager is replaced for each test and restored to a plain one in
        // TearDown, so later tests do not see the fake device.
        OskFramework().SetMidiManager(std::move(inputs));
        m_box = new COskTextOutStringStream;
        OskFramework().SetMessageOut(m_box);
        // The report file is written into the script folder, which is this test's temporary
        // directory.
        OskFramework().SetScriptFolder(dir.Path().string() + "/");
    }
    void TearDown() override {
        OskFramework().SetMidiManager(std::make_unique<COskMidiManager>());
        OskFramework().SetMessageOut(nullptr);
        OskFramework().SetScriptFolder("");
    }
    std::string Report() { return qmtest::ReadText(dir / "BufferVerification.txt"); }

    qmtest::ScriptFixture f;
    qmtest::TempDir dir;
    COskRootStruct* root = nullptr;
    std::unique_ptr<FakeDevice> device;
    Inputs* m_inputs = nullptr;
    COskTextOutStringStream* m_box = nullptr;
};

TEST_F(Verification, AMatchingDeviceEndsWithTheDefaults) {
    // Blanks, tabs and empty lines around the struct name are skipped.
    EXPECT_TRUE(VerifyBuffer("\n  vs.b  \n\t\n"));
    // Text values are listed too and never count as unmatched.
    EXPECT_EQ(Report(), "struct: vs.b:\n"
                        "    mininum value: vs.b.w: \n    mininum value: vs.b.s: \n"
                        "    maximun value: vs.b.w: \n    maximun value: vs.b.s: \n"
                        "    default value: vs.b.w: \n    default value: vs.b.s: \n");
    // One read per pass: minimum, maximum, default.
    EXPECT_EQ(device->reads, 3);
    // The last pass leaves vs.b.w at its default of 100.
    EXPECT_EQ(f.Value("vs.b.w")->GetInteger(), 100);
    EXPECT_EQ(m_box->Text(), "");

    // The whole tree: children first, each leaf with values.
    EXPECT_TRUE(VerifyBuffer("vs"));
    // The report for the whole root begins with its first child, vs.a.
    EXPECT_EQ(Report().rfind("struct: vs.a:\n", 0), 0u);
    EXPECT_NE(Report().find("struct: vs.b:\n"), std::string::npos);
}

TEST_F(Verification, MismatchesAndSilenceAreReported) {
    // The default 100 is stored in two 7-bit bytes that are both at most 100, so defaults and
    // minimums still match and only the maximum fails.
    device->ceiling = 100;
    EXPECT_FALSE(VerifyBuffer("vs.b"));
    EXPECT_NE(Report().find("    maximun value: vs.b.w: ERROR: Unmatched.\n"), std::string::npos) << Report();
    EXPECT_EQ(Report().find("mininum value: vs.b.w: ERROR"), std::string::npos);

    device->silent = true;
    EXPECT_FALSE(VerifyBuffer("vs.b"));
    const std::string report = Report();
    std::size_t errors = 0;
    for (std::size_t at = report.find("error: Unable to read struct vs.b.\n"); at != std::string::npos;
         at = report.find("error: Unable to read struct vs.b.\n", at + 1))
        ++errors;
    // A silent device fails the read once in each of the three passes.
    EXPECT_EQ(errors, 3u);
    // Every value is still listed in every pass.
    EXPECT_NE(report.find("default value: vs.b.s: \n"), std::string::npos);
}

TEST_F(Verification, RefusalsGoToTheMessageBox) {
    // All names are checked before any read: one undefined name means nothing is read, even for
    // the valid vs.a, and the empty line is skipped.
    EXPECT_FALSE(VerifyBuffer("vs.a\nvs.x\n\nvs.y"));
    EXPECT_EQ(m_box->Text(), "Struct vs.x is not defined.\nStruct vs.y is not defined.\n");
    EXPECT_EQ(device->reads, 0);

    m_inputs->requester = nullptr;
    EXPECT_FALSE(VerifyBuffer("vs.a"));
    m_inputs->hasInput = false;
    // With both no input and no requester, the missing input is the one reported.
    EXPECT_FALSE(VerifyBuffer("vs.a"));
    OskFramework().SetScriptFolder((dir / "missing").string() + "/");
    m_inputs->hasInput = true;
    m_inputs->requester = device.get();
    // The report file cannot be created in a folder that does not exist.
    EXPECT_FALSE(VerifyBuffer("vs.a"));
    EXPECT_EQ(m_box->Text(), "Struct vs.x is not defined.\nStruct vs.y is not defined.\n"
                             "MIDI requester is not set to MIDI input.\nThere is no MIDI input.\n"
                             "Unable to open buffer verification file.\n");
}

} // namespace
