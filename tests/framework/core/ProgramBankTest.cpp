/*
 * Checks that the program bank keeps one byte image per program for the banked part of a struct,
 * hands the images out by key and index, and swaps them in when the selector value is given a new
 * number. The test keeps one bank over a one-root tree, so each step depends on the state the
 * previous step left. That state includes the entry registered by AddEntry, the values set before
 * building, and the edits made while program 0 is loaded.
 */
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "framework/core/OskProgramBank.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Leaf "p": two header bytes, then the banked a and b; leaf "c" holds the selector "num".
const char* const kBankTree =
    "<structType><type>p</type><name>p</name><value><name>h0</name><default>0</default></"
    "value><value><name>h1</name><default>0</default></value>"
    "<value><name>a</name><default>64</default></value><value><name>b</name><default>65</default></value>"
    "</structType>"
    "<structType><type>c</type><name>c</name><value><name>num</name><default>0</default></value></structType>"
    "<structType><type>r</type><name>r</name><struct><type>p</type></struct><struct><type>c</type></struct>"
    "</structType><struct><type>r</type></struct>";

TEST(ProgramBank, BuildsStoresAndSwitchesPrograms) {
    qmtest::ScriptFixture f;
    ASSERT_TRUE(f.Build(kBankTree)) << f.Log();
    auto* root = dynamic_cast<COskRootStruct*>(f.Buffers().RootStructs()[0].get());
    qmtest::RecordingOutput output;
    root->SetSender(&output);
    COskStruct* p = nullptr;
    ASSERT_TRUE(f.Buffers().FindStruct("r.p", p));
    COskValue* num = f.Value("r.c.num");
    COskValue* a = f.Value("r.p.a");
    COskValue* b = f.Value("r.p.b");

    COskProgramBank bank(f.Buffers());
    // With no entry registered yet, building for key 7 makes no program and returns 0.
    EXPECT_EQ(bank.BuildPrograms(7, {"DELIMITER"}, nullptr), 0);
    // Registers num as the selector for p under key 7. The images below show that the last
    // argument is where the banked bytes start: with 2 they are p's bytes 2 and 3, which hold a
    // and b.
    bank.AddEntry(num, p, 7, 2);
    a->SetInteger(10);
    b->SetInteger(11);
    // Three DELIMITERs give three programs, and the expected images fit this trace. Program 0
    // holds a and b as just set (10, 11). After "p.a", program 1 has a back at its default 64.
    // After "p.b", program 2 also has b at its default 65. "p.nothing" names no value and does not
    // change the count.
    EXPECT_EQ(
        bank.BuildPrograms(7, {"DELIMITER", "p.a", "DELIMITER", "p.b", "p.nothing", "DELIMITER"}, nullptr),
        3);
    ASSERT_NE(bank.Program(7, 2), nullptr);
    EXPECT_EQ(*bank.Program(7, 0), (Bytes{10, 11}));
    EXPECT_EQ(*bank.Program(7, 1), (Bytes{64, 11}));
    EXPECT_EQ(*bank.Program(7, 2), (Bytes{64, 65}));
    // An index past the last program, a negative index and an unregistered key each give nullptr.
    EXPECT_EQ(bank.Program(7, 3), nullptr);
    EXPECT_EQ(bank.Program(7, -1), nullptr);
    EXPECT_EQ(bank.Program(8, 0), nullptr);
    // The selector's program (0) is loaded at the end.
    EXPECT_EQ(*p->Data(), (Bytes{0, 0, 10, 11}));

    // Leaving program 0 keeps its edits; the header bytes are not banked.
    a->SetInteger(99);
    p->Data()->at(0) = 5;
    // Switching to program 2 stores program 0's banked bytes, including a as 99, and loads program
    // 2's. Header byte 5 is outside the banked range and stays.
    EXPECT_TRUE(bank.SelectProgram({{num, 2}}));
    EXPECT_EQ(*p->Data(), (Bytes{5, 0, 64, 65}));
    EXPECT_EQ(num->GetInteger(), 2);
    // Only the selector is reported as changed, while p's new bytes go out through the sender as
    // one four-byte image.
    EXPECT_EQ(qmtest::Names(f.Buffers().ChangedBuffers()), (std::vector<std::string>{"r.c.num"}));
    EXPECT_EQ(output.sent, (std::vector<qmtest::SentDataSet>{{0, {5, 0, 64, 65}}}));
    EXPECT_TRUE(bank.SelectProgram({{num, 0}}));
    EXPECT_EQ(*p->Data(), (Bytes{5, 0, 99, 11}));

    // Refused or nothing to do.
    f.Buffers().ClearChanges();
    output.sent.clear();
    // a was never registered as a selector, so the request is refused.
    EXPECT_FALSE(bank.SelectProgram({{a, 1}}));
    // Two requests for the same selector in one call are refused.
    EXPECT_FALSE(bank.SelectProgram({{num, 1}, {num, 2}}));
    // Selecting the program already loaded succeeds without touching anything.
    EXPECT_TRUE(bank.SelectProgram({{num, 0}}));
    // An index with no built program is accepted but changes nothing, so num stays 0 and nothing
    // is reported or sent.
    EXPECT_TRUE(bank.SelectProgram({{num, 5}}));
    EXPECT_EQ(num->GetInteger(), 0);
    EXPECT_TRUE(f.Buffers().ChangedBuffers().empty());
    EXPECT_TRUE(output.sent.empty());

    // A second registration of the selector replaces the first.
    bank.AddEntry(num, p, 9, 3);
    ASSERT_NE(bank.FindEntry(num), nullptr);
    EXPECT_EQ(bank.FindEntry(num)->key, 9);
    // Passing the struct builds under the entry's key 9 even though the key argument is 0. From
    // offset 3 only byte 3 is banked, and it holds b's 11 as left by the switch back to program 0.
    EXPECT_EQ(bank.BuildPrograms(0, {"DELIMITER"}, p), 1);
    EXPECT_EQ(*bank.Program(9, 0), (Bytes{11}));
}

} // namespace
