// Writing values the way every application control does: set by selection index through the
// buffer manager, never past a number table, with the velocity's -1 ("no note") kept.
#include "AppFixture.h"

#include "framework/core/OskValue.h"

namespace {

using apptest::AppFixture;

// t.l.pick is bound to the number table 100, 200, 300; t.l.byte is a one-byte value of 1..127.
const char* const kTableScript =
    "<numberTable><name>steps</name><table>100,200,300</table></numberTable>"
    "<structType><type>leafT</type><name>l</name>"
    "<value><type>int2x7</type><name>pick</name><range>100,300</range><default>200</default>"
    "<numberTableRef>steps</numberTableRef></value>"
    "<value><type>int1x7</type><name>byte</name><range>1,127</range><default>100</default></value>"
    "</structType><structType><type>tT</type><name>t</name><address>20 00 00</address>"
    "<struct><type>leafT</type></struct></structType><struct><type>tT</type></struct>";

TEST_F(AppFixture, AnIntegerMissingFromTheNumberTableIsRefusedAndLogged) {
    BuildWith(kTableScript);
    COskValue* pick = FindBuffer("t.l.pick");
    ASSERT_NE(pick, nullptr);
    const COskValueDefinition& definition = *pick->Definition();
    for (std::int32_t index : {-1, 3, 1000, INT32_MIN, INT32_MAX})
        EXPECT_FALSE(definition.ValueAt(index)) << index;
    SetBufferValue(pick, 250, nullptr, false, true); // no such entry: index 3, past the table
    EXPECT_EQ(pick->GetInteger(), 200);
    EXPECT_NE(log->Text().find("Value index is out of range. : t.l.pick : 3"), std::string::npos) << log->Text();
    SetBufferValue(pick, 300, nullptr, false, true);
    EXPECT_EQ(pick->GetInteger(), 300);
    SetBufferValue(pick, 999, nullptr, true, true); // clamped to the range, then found in the table
    EXPECT_EQ(pick->GetInteger(), 300);
}

TEST_F(AppFixture, TheVelocitySentinelSurvivesInItsFiveGroupEncoding) {
    BuildWith(kTableScript);
    COskValue* velocity = FindBuffer("vs.patternEdit.velocity");
    SetBufferValue(velocity, -1, nullptr, false, true);
    EXPECT_EQ(velocity->GetInteger(), -1);
    EXPECT_LT(velocity->GetInteger(), velocity->Definition()->minimum);
    SetBufferValue(velocity, 90, nullptr, false, true);
    EXPECT_EQ(velocity->GetInteger(), 90);
    // A one-byte value cannot hold it: -1 would read back as a velocity.
    COskValue* byte = FindBuffer("t.l.byte");
    SetBufferValue(byte, -1, nullptr, false, true);
    EXPECT_GE(byte->GetInteger(), byte->Definition()->minimum);
}

} // namespace
