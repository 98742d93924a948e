// The modal panels' name lists on a card from the blank-card generator: rows, the preselected row
// positioned in view, the choices they remember for the domain, confirming, and closing when the
// card goes away.
#include "AppFixture.h"

#include "app/controls/ControlTags.h"
#include "app/controls/NameLists.h"

namespace {

using apptest::AppFixture;

// The six row values of a list.
const char* const kListValues =
    "<structType><type>rowsT</type><name>r</name>"
    "<value><type>int2x7</type><name>first</name><range>0,999</range><default>1</default></value>"
    "<value><type>int2x7</type><name>last</name><range>0,999</range><default>1</default></value>"
    "<value><type>int2x7</type><name>current</name><range>0,999</range><default>1</default></value>"
    "<value><type>int2x7</type><name>firstVisible</name><range>0,999</range><default>1</default></value>"
    "<value><type>int2x7</type><name>lastVisible</name><range>0,999</range><default>1</default></value>"
    "<value><type>int1x7</type><name>activate</name><range>0,1</range><default>0</default></value>"
    "</structType><structType><type>listT</type><name>list</name><address>30 00 00</address>"
    "<struct><type>rowsT</type></struct></structType><struct><type>listT</type></struct>";

// Tests the modal panels' name lists against a card made by the blank-card generator. kListValues
// defines the six row values that each list is bound to. NameListFixture builds those values and
// readies the model. After each test, it resets the domain's shared choices so that one test's
// selection does not carry into the next. MakeList creates a list of the given type with every
// writer set to w0 and the row values bound. ConnectCard makes a card, points the drives at it and
// requires that initialising the domain loads a song.
class NameListFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        BuildWith(kListValues);
        ReadyModel();
    }
    void TearDown() override {
        AppFixture::TearDown();
        CDomain::Choices() = CDomain::CChoices();
    }
    // A list of ten visible rows (row height 10 under a header) at (0, 0).
    template <class T> T* MakeList(const char* tag) {
        COskScriptAttributes attributes{{"name", "list"}, {"position", "0,0"}, {"size", "200,110"}, {"rowHeight", "10"}};
        for (const char* writer : {"textWriterRef", "headerWriterRef", "currentWriterRef", "selectWriterRef",
                                   "inactiveCurrentWriterRef", "inactiveSelectWriterRef"})
            attributes.push_back({writer, "w0"});
        // Each row attribute binds one of the six values of list.r, through which the list reads
        // and writes its position.
        const char* rows[][2] = {{"firstRowValueRef", "list.r.first"},     {"lastRowValueRef", "list.r.last"},
                                 {"currentRowValueRef", "list.r.current"}, {"firstVisibleRowValueRef", "list.r.firstVisible"},
                                 {"lastVisibleRowValueRef", "list.r.lastVisible"}, {"activateValueRef", "list.r.activate"}};
        for (const auto& row : rows)
            attributes.push_back({row[0], row[1]});
        return Make<T>(tag, attributes);
    }
    void ConnectCard() {
        // The card is generated with the "--events" option before it is offered as the only drive.
        MakeCard(card, "--events");
        UseDrives({card.Path().string()});
        // These ASSERTs end only this helper, not the calling test.
        ASSERT_TRUE(CDomain::Instance().Initialize()) << log->Text();
        ASSERT_TRUE(CModel::Instance().IsSongLoaded());
    }
    qmtest::TempDir card;
};

TEST_F(NameListFixture, WriteListOpensOnThePreselectedSlotPlacedAboveTheMiddle) {
    ConnectCard();
    auto* list = MakeList<CWritePatternModalList>(apptag::kPatternNameList);
    ASSERT_NE(list, nullptr) << log->Text();
    const CSong& song = CModel::Instance().Song();
    struct Case { int preselected; int current; int first; };
    // Slots are 0-based and rows are 1-based. Slot 24 gives row 25, shown in rows 19..28. Slot 2
    // gives row 3, with the view clamped to row 1. Slots -1 and 100 lie outside the 100 patterns
    // and fall back to row 1. In every case, the stored slot is rewritten to the current row minus
    // one.
    for (const Case& c : {Case{24, 25, 19}, Case{2, 3, 1}, Case{-1, 1, 1}, Case{100, 1, 1}}) {
        CDomain::Choices().patternSlot = c.preselected;
        list->Activate();
        EXPECT_EQ(list->CurrentRow(), c.current) << c.preselected;
        EXPECT_EQ(list->FirstVisibleRow(), c.first) << c.preselected;
        EXPECT_EQ(CDomain::Choices().patternSlot, c.current - 1) << c.preselected;
    }
    ASSERT_EQ(list->AllRows().size(), 100u);
    // Each row pairs the slot label, from S001 to S100, with the name of that song pattern.
    EXPECT_EQ(list->AllRows()[0], (COskListControl::CRow{"S001", song.Patterns()[0].Name()}));
    EXPECT_EQ(list->AllRows()[99][0], "S100");
    // The visible texts start at the first visible row.
    CDomain::Choices().patternSlot = 24;
    list->Activate();
    // UpdateFromValue fills the visible texts, so with slot 24 they start at row 19, "S019".
    list->UpdateFromValue();
    ASSERT_EQ(list->Rows().size(), 10u);
    EXPECT_EQ(list->Rows()[0][0], "S019");
}

TEST_F(NameListFixture, ToneCopyListOffersThePresetKitsAndForgetsItsKitWhenTheCardChanges) {
    auto* list = MakeList<CToneCopyModalList>(apptag::kSelectToneCopyList);
    ASSERT_NE(list, nullptr) << log->Text();
    CModel& model = CModel::Instance();
    CDomain::Choices().toneCopyRow = 1;
    list->Activate();
    // With no song loaded, only the preset kits are offered, labelled from P01. Selecting row 1
    // stores the second preset kit as the source.
    ASSERT_EQ(list->AllRows().size(), model.Presets().DrumKits().size()); // no song: presets only
    EXPECT_EQ(list->AllRows()[1][0], "P02");
    EXPECT_EQ(CDomain::Choices().sourceKit, &model.Presets().DrumKits()[1]);

    // Open while the card connects: the panel closes and the choice is gone.
    SetValue("vs.panel.toneCopy", 1);
    ConnectCard();
    EXPECT_EQ(ValueOf("vs.panel.toneCopy"), 0);
    EXPECT_EQ(CDomain::Choices().sourceKit, nullptr);
    EXPECT_EQ(CDomain::Choices().toneCopyRow, -1);
    EXPECT_TRUE(list->AllRows().empty());

    // Reopened: presets, then the song's kits.
    list->Activate();
    ASSERT_EQ(list->AllRows().size(), model.Presets().DrumKits().size() + model.Song().DrumKits().size());
    // The song's kits follow the presets, the first of them labelled S01.
    EXPECT_EQ(list->AllRows()[model.Presets().DrumKits().size()][0], "S01");
    // A double click outside does nothing; inside it closes the panel.
    SetValue("vs.panel.toneCopy", 1);
    // An x of 300 lies beyond the list's width of 200, and a y of 105 falls in the last row,
    // 100..110. So only the second click closes the panel, and OnMouse returns false both times.
    EXPECT_FALSE(list->OnMouse(COskMouseInfo(COskMouseInfo::kLeftDoubleClick, 300, 50)));
    EXPECT_EQ(ValueOf("vs.panel.toneCopy"), 1);
    EXPECT_FALSE(list->OnMouse(COskMouseInfo(COskMouseInfo::kLeftDoubleClick, 50, 105)));
    EXPECT_EQ(ValueOf("vs.panel.toneCopy"), 0);
}

TEST_F(NameListFixture, ReadSongListRemembersTheSongOfTheCurrentRow) {
    ConnectCard();
    auto* list = MakeList<CReadSongModalList>(apptag::kSongNameList);
    ASSERT_NE(list, nullptr) << log->Text();
    CDomain::Choices().song = 0;
    list->Activate();
    ASSERT_EQ(list->AllRows().size(), CModel::Instance().SongList().size());
    // Songs are labelled with three digits, starting at 001.
    EXPECT_EQ(list->AllRows()[0][0], "001");
    EXPECT_EQ(CDomain::Choices().song, 0);
    list->SetPosition(1, 5); // past the songs: clamped to the last row
    // The stored song follows the clamped current row, as a 0-based index.
    EXPECT_EQ(CDomain::Choices().song, static_cast<int>(CModel::Instance().SongList().size()) - 1);
}

} // namespace
