/*
 * Tests the progress scope and integer-only message formatting. The fixture registers English
 * message 9001 with two integer conversions before each test and removes it afterwards. A scope
 * begins the bar with the step count and the raw message. Each Step then sets the position and the
 * message filled with the step and the total. Leaving the scope ends the bar.
 */
#include <gtest/gtest.h>

#include "RecordingServices.h"
#include "foundation/MessageTable.h"
#include "framework/core/OskProgressScope.h"

namespace {

using Lines = std::vector<std::string>;

class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        CMessageTable::Instance().SetMessage(CMessageTable::kEnglish, 9001, "Step %d of %ld");
        CMessageTable::Instance().SetLanguage(CMessageTable::kEnglish);
    }
    void TearDown() override { CMessageTable::Instance().RemoveMessage(CMessageTable::kEnglish, 9001); }
};

TEST_F(Progress, AScopeBeginsStepsAndEndsOnce) {
    qmtest::RecordingProgressBar bar;
    {
        COskProgressScope scope(&bar, 3, 9001);
        for (int i = 0; i < 3; ++i)
            scope.Step();
    }
    // %d takes the step and %ld takes the total; Begin gets the unformatted message and 0 for not
    // cancellable.
    EXPECT_EQ(bar.calls, (Lines{"begin 3 Step %d of %ld 0", "position 1", "text Step 1 of 3", "position 2",
                                "text Step 2 of 3", "position 3", "text Step 3 of 3", "end"}));
    EXPECT_EQ(bar.Position(), 3);
    EXPECT_FALSE(bar.IsCancellable());
}

TEST_F(Progress, WithoutABarOrAMessageNothingBreaks) {
    // A null bar makes Step do nothing.
    COskProgressScope scope(nullptr, 3, 9001);
    scope.Step();
    qmtest::RecordingProgressBar bar;
    COskProgressScope unknown(&bar, 2, 987654);
    unknown.Step();
    // An unknown message id yields empty text (hence the double blank). No "end" appears because
    // `unknown` is still alive here.
    EXPECT_EQ(bar.calls, (Lines{"begin 2  0", "position 1", "text "}));
}

TEST_F(Progress, TheBaseKeepsWhatItIsGiven) {
    qmtest::RecordingProgressBar bar;
    EXPECT_EQ(bar.Range(), 100);
    bar.SetRange(7);
    EXPECT_EQ(bar.Range(), 100);
    bar.SetText("x");
    EXPECT_EQ(bar.Text(), "x");
    EXPECT_FALSE(bar.IsCancelled());
}

TEST(ProgressText, OnlyIntegerConversionsAreFilled) {
    const std::pair<const char*, const char*> cases[] = {
        {"%d/%d", "4/9"},
        {"%ld of %li", "4 of 9"},
        {"%3d|%-3d|%03x", "  4|9  |000"},
        {"%s and %d", "%s and 4"},
        {"100%% %n%p %d", "100% %n%p 4"},
        {"%d %d %d", "4 9 0"},
        {"%.2f %u", "%.2f 4"},
        {"tail %", "tail %"},
        {"%lld %hhd", "4 9"},
        {"%*d", "%*d"},
    };
    // Values fill integer conversions in order, and missing ones become 0. Other conversions stay
    // verbatim without using a value, "%%" becomes "%", and width, flag and length modifiers are
    // honoured.
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(OskFormatIntegers(format, {4, 9}), expected) << format;
}

} // namespace
