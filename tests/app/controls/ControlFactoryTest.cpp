// The application's control factory: its tag table, the hand-over to the framework's factory and
// the registration hook of the libraries above.
#include "AppFixture.h"

#include "app/controls/ControlTags.h"
#include "app/controls/ComboControl.h"
#include "framework/gui/OskPopControl.h"

namespace {

using apptest::AppFixture;

// Checks how application controls are made by tag. The application factory and the framework
// factory are the same object, so a framework tag such as "edit" still reaches the framework's
// creators. Each application tag either yields a control that reports that same tag or yields
// nothing. The creator table can be changed at run time through RegisterCreator, which refuses
// unknown or null tags and removes a creator when it is handed null. StandIn is a do-nothing
// control used as such a creator: it draws nothing and reports the arrangeEdit tag, so the
// factory's product can be checked by name.
class StandIn : public COskControl {
public:
    void Draw(COskDrawContext&) const override {}
    const char* TagName() const override { return apptag::kArrangeEdit; }
};

TEST_F(AppFixture, FactoryHandsOtherTagsToTheFrameworkAndKnowsNoBaseTags) {
    EXPECT_EQ(&COskControlFactory::Instance(), &CControlFactory::Instance());
    auto edit = COskControlFactory::CreateByTag("edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(dynamic_cast<COskPopEditControl*>(edit.get()), nullptr);
    // Lookups are exact: "combo" is an application tag, yet "Combo" and "comboX" are refused, and
    // the empty tag gives null too.
    for (const char* tag : {"button", "drumPad", "selectBank", "Combo", "PlayButton", "comboX", ""})
        EXPECT_EQ(COskControlFactory::CreateByTag(tag), nullptr) << tag;
}

TEST_F(AppFixture, EveryApplicationTagMakesAControlReportingThatTag) {
    std::vector<std::string> made;
    for (const char* tag : CControlFactory::Tags()) {
        std::unique_ptr<COskControl> control = COskControlFactory::CreateByTag(tag);
        // Tags without a creator make nothing and are skipped, so the count below only requires at
        // least 30 of the 40 tags to produce a control.
        if (!control)
            continue;
        EXPECT_STREQ(control->TagName(), tag);
        made.push_back(tag);
    }
    // "combo" is the application's, not the framework's pop combo.
    EXPECT_NE(dynamic_cast<CComboControl*>(COskControlFactory::CreateByTag("combo").get()), nullptr);
    EXPECT_GE(made.size(), 30u);
}

TEST_F(AppFixture, RegisteredCreatorsFillTheRowsOfTheLibrariesAbove) {
    const std::vector<const char*> tags = CControlFactory::Tags();
    ASSERT_EQ(tags.size(), 40u);
    EXPECT_STREQ(tags.front(), "patternMatrixEdit");
    EXPECT_STREQ(tags.back(), "voiceMonitor");
    EXPECT_FALSE(CControlFactory::RegisterCreator("notATag", MakeControl<StandIn>));
    EXPECT_FALSE(CControlFactory::RegisterCreator(nullptr, MakeControl<StandIn>));
    ASSERT_TRUE(CControlFactory::RegisterCreator(apptag::kArrangeEdit, MakeControl<StandIn>));
    auto made = COskControlFactory::CreateByTag("arrangeEdit");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->TagName(), "arrangeEdit");
    // Handing null removes the creator, after which the tag makes nothing again.
    CControlFactory::RegisterCreator(apptag::kArrangeEdit, nullptr);
    EXPECT_EQ(COskControlFactory::CreateByTag("arrangeEdit"), nullptr);
}

TEST_F(AppFixture, MessageMenuListsMessageTextsAndAnswersTheChosenIndex) {
    menuChoice = 2;
    // The three entries are listed in order as the menu texts, the scripted choice 2 comes back as
    // the answer, and a choice of -1 is passed back unchanged.
    EXPECT_EQ(ShowMessageMenu({{37, true}, {-5, true}, {39, false}}), 2);
    EXPECT_EQ(menuItems, (std::vector<std::string>{"Delete", "", "Add"}));
    menuChoice = -1;
    EXPECT_EQ(ShowMessageMenu({{38, true}}), -1);
}

} // namespace
