#include "GridFixture.h"

#include <algorithm>
#include <functional>

#include "app/editors/ItemFeedbacker.h"

namespace qmtest {
namespace {

// The editor at (10, 20), 300 x 120, borders 60 (left), 50 (right), 20 (top): content starts at view
// (70, 40) and is 190 pixels wide. A measure is 50 pixels; blocks are 85 high.
constexpr std::int32_t kLeft = 70;
constexpr std::int32_t kTop = 40;

class ArrangeEditTest : public GridFixture {
protected:
    void SetUp() override {
        // Preset patterns: number n has n % 4 + 1 measures (pattern 7: 4 measures).
        CPatterns& presets = CModel::Instance().Presets().Patterns();
        presets.resize(327);
        for (std::size_t n = 0; n < presets.size(); ++n)
            presets[n].SetMeasureCount(static_cast<std::int32_t>(n % 4 + 1));
        // The kit listener of the program's main panel: a kit value change reloads the edit kit.
        ASSERT_TRUE(
            BuildEditor("arrangeEdit", kArrangeAttributes, {300, 120},
                        "<control><type>selectKitListener</type><name>kits</name><position>0,0</position>"
                        "<size>1,1</size></control>"))
            << Log();
        CDragItemFeedbacker::Instance().ClearTarget();
    }

    // Steps of preset patterns with the given lengths, as loading an arrangement gives them.
    void LoadArrangement(const std::vector<std::pair<std::uint16_t, std::int32_t>>& steps) {
        {
            CModel::CArrangeModifier modifier;
            modifier->Steps().clear();
            std::uint16_t start = 0;
            for (const auto& [number, length] : steps) {
                modifier->Steps().push_back({start, 1200, 0, number, length});
                start = static_cast<std::uint16_t>(start + length);
            }
        }
        CModel::Instance().Notify(CModelEvent::kArrangeReplaced, -1);
    }
    const CArrange::CMap& Steps() const { return CModel::Instance().EditArrange().Steps(); }
    // A song counts as loaded, with a record of its own and none of its files read.
    static CSong::CInfo LoadSong() {
        CSong::CInfo info;
        info.folderPath = "/card/SONG0001.QM0/";
        info.SetName("Song1");
        CModel::Instance().Song().SetInfo(info);
        return info;
    }
    std::vector<std::pair<int, int>> Layout() const {
        std::vector<std::pair<int, int>> starts;
        for (const auto& step : Steps())
            starts.emplace_back(step.start, step.length);
        return starts;
    }
    // A pattern symbol dragged over a view point, then dropped there.
    void DropPattern(std::int32_t x, std::int32_t y) {
        COskDragDropInfo over(COskDragDropInfo::kDragging, x, y, "dragPattern:123/");
        main->OnDragDrop(over);
        COskDragDropInfo drop(COskDragDropInfo::kDrop, x, y, "dragPattern:123/");
        main->OnDragDrop(drop);
    }
    std::int32_t BlockX(std::int32_t measure) const { return kLeft + 50 * measure - arrange->ArrangeCache().ScrollX(); }
};

TEST_F(ArrangeEditTest, StepsBecomeBlocksAndOnlyTheMeasureAxisScrolls) {
    LoadArrangement({{1, 2}, {2, 1}, {3, 4}});
    const auto& cache = arrange->ArrangeCache();
    ASSERT_EQ(cache.ItemCount(), 3);
    EXPECT_EQ(cache.ItemAt(0)->Rect(), (COskRect{0, 0, 100, 85}));
    EXPECT_EQ(cache.ItemAt(2)->Rect(), (COskRect{150, 0, 350, 85}));
    EXPECT_EQ(Int("vs.arrangeEdit.hshi"), 70);
    EXPECT_EQ(Int("vs.arrangeEdit.hhi") - Int("vs.arrangeEdit.hlo"), 38);
    std::vector<std::string> tip;
    cache.ItemAt(2)->AppendTipLines(tip);
    EXPECT_EQ(tip, (std::vector<std::string>{"[3] measure 4 - 7", "pattern : P004", "tempo   : 120.0", "time sig: 4/4"}));
    // End scrolls the last block into view horizontally only.
    Click(BlockX(0) + 20, kTop + 30);
    Key(kOskKeyEnd);
    EXPECT_EQ(cache.CurrentItem(), cache.ItemAt(2));
    EXPECT_GT(Int("vs.arrangeEdit.hlo"), 0);
    EXPECT_EQ(cache.ScrollY(), 0);
}

TEST_F(ArrangeEditTest, ADroppedPatternInsertsAppendsOrGoesBeforeABlock) {
    Set("vs.patternEdit.currentNumber", 4); // 1 measure
    LoadArrangement({});
    DropPattern(kLeft + 30, kTop + 30);
    EXPECT_EQ(Layout(), (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(Steps()[0].number, 4);
    EXPECT_EQ(Steps()[0].tempo, 1200);

    Set("vs.patternEdit.currentNumber", 5); // 2 measures
    DropPattern(BlockX(2) + 10, kTop + 30); // empty space after the block
    EXPECT_EQ(Layout(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));

    Set("vs.patternEdit.currentNumber", 7); // 4 measures
    DropPattern(BlockX(1) + 10, kTop + 30); // just inside the second block: before it
    EXPECT_EQ(Layout(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 4}, {5, 2}}));
    EXPECT_EQ(Steps()[1].number, 7);
    // Deeper than 20 pixels into a block is refused.
    DropPattern(BlockX(0) + 40, kTop + 30);
    EXPECT_EQ(Steps().size(), 3u);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ArrangeEditTest, LimitsRefuseWithMessages33And32) {
    LoadArrangement(std::vector<std::pair<std::uint16_t, std::int32_t>>(50, {4, 1}));
    DropPattern(BlockX(0) + 5, kTop + 30);
    EXPECT_EQ(Steps().size(), 50u);
    EXPECT_EQ(Shown(), std::vector<int>{33});

    messages->texts.clear();
    LoadArrangement({{4, 998}, {4, 1}});
    const std::vector<std::pair<int, int>> before = Layout();
    Set("vs.patternEdit.currentNumber", 4);
    arrange->InsertOrAppendStep(arrange->ArrangeCache().ItemAt(1)->Id(), true, true);
    EXPECT_EQ(Layout(), before);
    EXPECT_EQ(Shown(), std::vector<int>{32});
}

// A step made from the pattern selection belongs to the loaded song, whatever step it goes before.
TEST_F(ArrangeEditTest, AStepInsertedFromTheSongBankIsTheLoadedSongsBeforeAnotherSongsStep) {
    CModel& model = CModel::Instance();
    const CSong::CInfo info = LoadSong();
    LoadArrangement({{1, 2}, {2, 1}});
    {
        CModel::CArrangeModifier modifier;
        for (CArrange::CStep& step : modifier->Steps()) {
            step.source = 1;
            step.song = std::make_shared<CSongIdentity>(info); // an earlier read of the song
        }
    }
    Set("vs.patternEdit.currentBank", 1);
    Set("vs.patternEdit.currentNumber", 4);
    arrange->InsertOrAppendStep(arrange->ArrangeCache().ItemAt(1)->Id(), true, true);
    ASSERT_EQ(Steps().size(), 3u);
    EXPECT_EQ(Steps()[1].number, 4);
    EXPECT_EQ(model.StepsWithForeignPattern(),
              (std::vector<int>{Steps()[0].start + 1, Steps()[2].start + 1}));
}

// The arrangement's song kit of another song is this song's once the kit is chosen in this song,
// even the kit of the same number.
TEST_F(ArrangeEditTest, ChoosingTheArrangementsKitInThisSongMakesItThisSongs) {
    CModel& model = CModel::Instance();
    const CSong::CInfo info = LoadSong();
    LoadArrangement({{1, 2}});
    {
        CModel::CArrangeModifier modifier;
        modifier->SetKit(1, 0, std::make_shared<CSongIdentity>(info));
    }
    ASSERT_TRUE(model.ArrangeKitIsForeign());
    model.Notify(CModelEvent::kDrumKitChanged, 1, 0);
    EXPECT_FALSE(model.ArrangeKitIsForeign());
    EXPECT_EQ(model.EditArrange().KitSong(), model.LoadedSong());
    EXPECT_EQ(model.EditArrange().KitNumber(), 0);
}

TEST_F(ArrangeEditTest, DraggingARightEdgeSnapsTheLengthToTheNearestMeasure) {
    LoadArrangement({{4, 1}, {5, 2}});
    // The first block's right edge is at content x 50; 2.5 cells from its start gives 3 measures.
    Mouse(COskMouseInfo::kLeftDown, BlockX(1) - 1, kTop + 40);
    ASSERT_EQ(arrange->Operation().kind, AFreeRectsControl::kOpResize);
    Mouse(COskMouseInfo::kMove, BlockX(0) + 110, kTop + 40);
    Mouse(COskMouseInfo::kMove, BlockX(0) + 125, kTop + 40);
    Mouse(COskMouseInfo::kLeftUp, BlockX(0) + 125, kTop + 40);
    EXPECT_EQ(Layout(), (std::vector<std::pair<int, int>>{{0, 3}, {3, 2}}));
    // The last step follows its pattern: no resize there.
    Mouse(COskMouseInfo::kLeftDown, BlockX(5) - 1, kTop + 40);
    EXPECT_NE(arrange->Operation().kind, AFreeRectsControl::kOpResize);
    Mouse(COskMouseInfo::kLeftUp, BlockX(5) - 1, kTop + 40);
}

TEST_F(ArrangeEditTest, MovingABlockBeyondTheLastStepAppendsIt) {
    LoadArrangement({{4, 1}, {5, 1}, {6, 1}});
    Mouse(COskMouseInfo::kLeftDown, BlockX(0) + 25, kTop + 40);
    ASSERT_EQ(arrange->Operation().kind, AFreeRectsControl::kOpMove);
    Mouse(COskMouseInfo::kMove, BlockX(3) + 10, kTop + 40);
    Mouse(COskMouseInfo::kLeftUp, BlockX(3) + 10, kTop + 40);
    EXPECT_EQ(Steps()[0].number, 5);
    EXPECT_EQ(Steps()[2].number, 4);
    // Onto its own start: nothing changes.
    const std::vector<std::pair<int, int>> before = Layout();
    Mouse(COskMouseInfo::kLeftDown, BlockX(1) + 25, kTop + 40);
    Mouse(COskMouseInfo::kMove, BlockX(1) + 5, kTop + 40);
    Mouse(COskMouseInfo::kLeftUp, BlockX(1) + 5, kTop + 40);
    EXPECT_EQ(Layout(), before);
}

TEST_F(ArrangeEditTest, TheContextMenuDeletesOrCopiesAStepLookedUpAfterItsLoop) {
    using Entries = std::vector<std::pair<std::string, bool>>;
    LoadArrangement({{4, 1}});
    menu->choice = 0; // "Delete": a single step is never deleted
    Mouse(COskMouseInfo::kRightDown, BlockX(0) + 25, kTop + 40);
    EXPECT_EQ(menu->shown[0], (Entries{{"Delete", false}, {"Insert", true}}));
    EXPECT_EQ(Steps().size(), 1u);

    menu->choice = 1; // "Insert": a one-measure copy before it
    LoadArrangement({{4, 1}, {7, 4}});
    Mouse(COskMouseInfo::kRightDown, BlockX(1) + 25, kTop + 40);
    EXPECT_EQ(Layout(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 4}}));
    EXPECT_EQ(Steps()[1].number, 7);

    // The arrangement is replaced while the menu is open: the chosen step is gone, nothing happens.
    menu->choice = 0;
    menu->during = [this] { LoadArrangement({{4, 1}, {5, 1}, {6, 1}}); };
    Mouse(COskMouseInfo::kRightDown, BlockX(2) + 25, kTop + 40);
    EXPECT_EQ(Steps().size(), 3u);
}

TEST_F(ArrangeEditTest, InPlaceEditsOfPatternAndTempo) {
    ScriptedPopupEdit edit;
    LoadArrangement({{4, 1}, {5, 2}});
    const std::int32_t rowPattern = kTop + 10;
    const std::int32_t rowTempo = kTop + 30;
    struct Case { std::int32_t y; std::string answer; std::vector<int> shown; std::uint16_t number, tempo; };
    const Case cases[] = {
        {rowPattern, "S005", {26}, 4, 1200},  // no song is loaded
        {rowPattern, "X1", {24}, 4, 1200},    // not a pattern reference
        {rowPattern, "P010", {}, 9, 1200},
        {rowTempo, "abc", {}, 9, 1200},       // unparsable: ignored
        {rowTempo, "90", {}, 9, 900},
    };
    for (const Case& c : cases) {
        messages->texts.clear();
        edit.answer = c.answer;
        Mouse(COskMouseInfo::kLeftDoubleClick, BlockX(0) + 10, c.y);
        EXPECT_EQ(Shown(), c.shown) << c.answer;
        EXPECT_EQ(Steps()[0].number, c.number) << c.answer;
        EXPECT_EQ(Steps()[0].tempo, c.tempo) << c.answer;
    }
    EXPECT_EQ(edit.initials[0], "P005");
    EXPECT_EQ(edit.initials[3], "120.0");
    // Each box lies over its own text row of the block.
    EXPECT_EQ(edit.rects[0], (COskRect{kLeft + 2, kTop + 4, kLeft + 35, kTop + 16}));
    EXPECT_EQ(edit.rects[3], (COskRect{kLeft + 2, kTop + 24, kLeft + 35, kTop + 36}));
}

TEST_F(ArrangeEditTest, AnEditSurvivesARebuildDuringItsLoop) {
    ScriptedPopupEdit edit;
    LoadArrangement({{4, 1}, {5, 2}});
    // While the editor runs, the card goes away and the model replaces the arrangement's items.
    edit.during = [] { CModel::Instance().Notify(CModelEvent::kArrangeReplaced, -1); };
    edit.answer = "70";
    Mouse(COskMouseInfo::kLeftDoubleClick, BlockX(1) + 10, kTop + 30);
    EXPECT_EQ(Steps()[1].tempo, 700);
    // The step is gone by the time the editor closes: nothing is written.
    edit.during = [] {
        {
            CModel::CArrangeModifier modifier;
            modifier->Steps().resize(1);
        }
        CModel::Instance().Notify(CModelEvent::kArrangeReplaced, -1);
    };
    edit.answer = "P020";
    Mouse(COskMouseInfo::kLeftDoubleClick, BlockX(1) + 10, kTop + 10);
    EXPECT_EQ(Steps().size(), 1u);
    EXPECT_EQ(Steps()[0].number, 4);
}

TEST_F(ArrangeEditTest, StepEditsKeepAnEditedKitWithoutAsking) {
    constexpr int kTom4 = 41;
    CModel& model = CModel::Instance();
    // Two preset kits, each with a centred TOM4 pad.
    for (const char* name : {"Kit A", "Kit B"}) {
        CDrumKit kit;
        kit.ResetPads();
        std::vector<CDrumPad> pads = kit.Pads();
        pads[kTom4 - CDrumKit::kLowestNote].note = kTom4;
        kit.SetPads(std::move(pads));
        kit.SetRawName(name);
        model.Presets().DrumKits().push_back(kit);
    }
    ScriptedPopupEdit edit;
    const std::int32_t rowPattern = kTop + 10;
    const std::int32_t rowTempo = kTop + 30;
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::function<bool()> made;
    };
    const Case cases[] = {
        {"tempo",
         [&] {
             edit.answer = "100";
             Mouse(COskMouseInfo::kLeftDoubleClick, BlockX(0) + 10, rowTempo);
         },
         [&] { return Steps()[0].tempo == 1000; }},
        {"insert",
         [&] {
             Click(BlockX(1) + 25, kTop + 40);
             Key(CArrangeEdit::kKeyInsert);
         },
         [&] { return Steps().size() == 4; }},
        {"delete",
         [&] {
             Click(BlockX(1) + 25, kTop + 40);
             Key(kOskKeyDelete);
         },
         [&] { return Steps().size() == 2; }},
        {"pattern",
         [&] {
             edit.answer = "P010";
             Mouse(COskMouseInfo::kLeftDoubleClick, BlockX(0) + 10, rowPattern);
         },
         [&] { return Steps()[0].number == 9; }},
        {"move",
         [&] {
             Mouse(COskMouseInfo::kLeftDown, BlockX(0) + 25, kTop + 40);
             Mouse(COskMouseInfo::kMove, BlockX(3) + 10, kTop + 40);
             Mouse(COskMouseInfo::kLeftUp, BlockX(3) + 10, kTop + 40);
         },
         [&] { return Steps()[2].number == 4; }},
        {"resize",
         [&] {
             Mouse(COskMouseInfo::kLeftDown, BlockX(1) - 1, kTop + 40);
             Mouse(COskMouseInfo::kMove, BlockX(0) + 125, kTop + 40);
             Mouse(COskMouseInfo::kLeftUp, BlockX(0) + 125, kTop + 40);
         },
         [&] { return Steps()[0].length == 3; }},
    };
    for (const Case& c : cases) {
        questions->texts.clear();
        // A replaced arrangement brings its kit (preset kit 1) along.
        model.SelectDrumKit(0, 1, false, false, false);
        LoadArrangement({{4, 1}, {5, 1}, {6, 1}});
        ASSERT_EQ(model.EditDrumKit().Name(), "Kit A") << c.name;
        {
            CModel::CDrumKitModifier modifier;
            modifier->SetPadPan(53, kTom4);
        }
        ASSERT_EQ(Int("vs.drumKitEdit.isEdit"), 1) << c.name;
        const CModel::CSelection selection = model.DrumKitSelection();
        const std::pair<int, int> shown{Int("vs.drumKitEdit.currentBank"),
                                        Int("vs.drumKitEdit.currentNumber")};

        c.edit();
        EXPECT_TRUE(c.made()) << c.name;
        EXPECT_EQ(Asked(), std::vector<int>{}) << c.name;
        EXPECT_EQ(Int("vs.drumKitEdit.isEdit"), 1) << c.name;
        EXPECT_EQ(static_cast<int>(model.EditDrumKit().FindPad(kTom4)->pan), 53) << c.name;
        EXPECT_EQ(model.EditDrumKit().Name(), "Kit A") << c.name;
        EXPECT_EQ(std::make_pair(model.DrumKitSelection().bank, model.DrumKitSelection().number),
                  std::make_pair(selection.bank, selection.number))
            << c.name;
        EXPECT_EQ(std::make_pair(Int("vs.drumKitEdit.currentBank"), Int("vs.drumKitEdit.currentNumber")),
                  shown)
            << c.name;
    }
}

TEST_F(ArrangeEditTest, ThePlayPointFollowsThePreviewAndSurvivesEmptyDenominators) {
    LoadArrangement({{4, 1}, {5, 2}});
    audio.playing[IPreviewAudio::kArrange] = true;
    audio.position = 10;
    audio.step = 1;
    audio.offset = 384; // half of a 2-measure step of a 2-measure pattern
    Tick(50);
    EXPECT_DOUBLE_EQ(arrange->ArrangeCache().PlayFraction(), 0.5);
    EXPECT_EQ(arrange->ArrangeCache().CurrentItem(), arrange->ArrangeCache().ItemAt(1));
    // A pattern without measures gives no play point.
    CModel::Instance().Presets().Patterns()[5].SetMeasureCount(0);
    audio.position = 20;
    audio.offset = 400;
    Tick(50);
    EXPECT_DOUBLE_EQ(arrange->ArrangeCache().PlayFraction(), -1.0);
    arrange->OnPreviewStateChanged(1);
    EXPECT_DOUBLE_EQ(arrange->ArrangeCache().PlayFraction(), -1.0);
}

// Every record of one drawing of the editor lies inside the control, or is made while a clip inside
// the control is open; answers the first record that is neither. The focus frame (an outline, more
// than two points) is left out: it reaches below a control without a bottom border.
std::string FirstRecordOutside(const std::vector<DrawRecord>& records, const COskRect& control) {
    const auto inside = [&control](const COskRect& r) {
        return r.left >= control.left && r.top >= control.top && r.right <= control.right && r.bottom <= control.bottom;
    };
    std::vector<bool> clips;
    for (const DrawRecord& r : records) {
        if (r.kind == DrawRecord::BeginClip) {
            clips.push_back(inside(r.rect));
            continue;
        }
        if (r.kind == DrawRecord::EndClip) {
            if (!clips.empty())
                clips.pop_back();
            continue;
        }
        if (r.kind == DrawRecord::Polyline && r.points.size() > 2)
            continue;
        if (std::find(clips.begin(), clips.end(), true) != clips.end())
            continue;
        COskRect box = r.rect;
        if (r.kind == DrawRecord::Polyline && !r.points.empty()) {
            box = {r.points[0].x, r.points[0].y, r.points[0].x + 1, r.points[0].y + 1};
            for (const COskPoint& p : r.points)
                box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + 1),
                       std::max(box.bottom, p.y + 1)};
        }
        if (!inside(box))
            return Print(r);
    }
    return {};
}

TEST_F(ArrangeEditTest, BlocksAreNotDrawnOutsideTheControl) {
    // Six one-measure steps: content 0..300 against a view of 190, so blocks cross both borders.
    LoadArrangement(std::vector<std::pair<std::uint16_t, std::int32_t>>(6, {4, 1}));
    const COskRect control{10, 20, 310, 140};
    FakeDrawInfo info;
    draw.Clear();
    arrange->Draw(info);
    EXPECT_EQ(FirstRecordOutside(draw.records, control), "") << draw.Text();
    // Scrolled by 85 pixels, the first block straddles the control's left edge.
    Set("vs.arrangeEdit.hlo", 17);
    ASSERT_EQ(arrange->ArrangeCache().ScrollX(), 85);
    draw.Clear();
    arrange->Draw(info);
    EXPECT_EQ(FirstRecordOutside(draw.records, control), "") << draw.Text();
}

TEST_F(ArrangeEditTest, NarrowBordersAndAZeroCellWidthAreHandled) {
    LoadArrangement({{4, 1}, {5, 1}});
    Set("vs.arrangeEdit.cellWidth", 0);
    EXPECT_EQ(arrange->ArrangeCache().Geometry().CellWidth(), 1);
    Mouse(COskMouseInfo::kLeftDown, kLeft + 1, kTop + 40);
    Mouse(COskMouseInfo::kMove, kLeft + 30, kTop + 40);
    Mouse(COskMouseInfo::kLeftUp, kLeft + 30, kTop + 40);
    framework.DestroyManagers();
    arrange = nullptr;
    CModel::Instance().Notify(CModelEvent::kArrangeReplaced, -1); // no editor is told any more
    // Borders narrower than 50 pixels refuse the cache.
    CArrangeEdit narrow;
    AFreeRectsControl::CCacheSettings settings;
    settings.embankmentLeft = 40;
    settings.embankmentRight = 50;
    std::string error;
    EXPECT_FALSE(narrow.CreateCache(settings, error));
    EXPECT_EQ(error, "The width of a 'embankmentLeft' or 'embankmentRight' is inadequate!");
}

} // namespace
} // namespace qmtest
