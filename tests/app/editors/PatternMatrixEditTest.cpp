#include "GridFixture.h"

#include <algorithm>
#include <map>

namespace qmtest {
namespace {

// The grid at (10, 20) with borders of 60 (left) and 20 (top): content starts at view (70, 40) and
// is 240 x 240 pixels. Cells are 20 x 18; row 10 is "SNARE" (38), row 11 "KICK" (36).
constexpr std::int32_t kLeft = 70;
constexpr std::int32_t kTop = 40;

using CNoteParts = std::map<std::pair<std::int32_t, std::int32_t>, std::vector<COskRect>>;

// The parts of note pictures drawn, by the cell (column, row) they lie in; nothing is scrolled.
CNoteParts NoteParts(const DrawLog& draw, const CPatternGrid& grid) {
    CNoteParts parts;
    for (const DrawRecord& r : draw.records)
        if (r.kind == DrawRecord::Bitmap && r.source.find("note") != std::string::npos)
            parts[{(r.rect.left - kLeft) / grid.CellWidth(), (r.rect.top - kTop) / grid.CellHeight()}].push_back(r.rect);
    return parts;
}

class PatternMatrixEditTest : public GridFixture {
protected:
    void SetUp() override { ASSERT_TRUE(BuildEditor("patternMatrixEdit", kGridAttributes)) << Log(); }

    // Replaces the edit pattern and tells the editor, as selecting a pattern does.
    void LoadPattern(std::int32_t measures, const std::vector<CPattern::CEvent>& events) {
        {
            CModel::CPatternModifier modifier;
            modifier->SetMeasureCount(measures);
            modifier->Events() = events;
        }
        // The pattern's values follow it, as the model publishes them.
        Set("vs.patternEdit.length", measures);
        CModel::Instance().Notify(CModelEvent::kPatternReplaced, -1);
    }
    const CPattern::CEvents& Events() const { return CModel::Instance().EditPattern().Events(); }
    // A view point inside the cell of a content column and row.
    COskPoint CellPoint(std::int32_t column, std::int32_t row, std::int32_t dx = 5) const {
        const auto& cache = grid->GridCache();
        return {kLeft + column * cache.Grid().CellWidth() + dx - cache.ScrollX(),
                kTop + row * cache.Grid().CellHeight() + 5 - cache.ScrollY()};
    }
    void ClickCell(std::int32_t column, std::int32_t row, std::int32_t dx = 5) {
        const COskPoint p = CellPoint(column, row, dx);
        Click(p.x, p.y);
    }
    COskRect CellRect() const { return grid->GridCache().Cell()->Rect(); }
};

TEST_F(PatternMatrixEditTest, NotesBecomeCellsAndTheScrollValuesCountFivePixelUnits) {
    LoadPattern(2, {{0, 10, 36, 100}, {96, 10, 38, 60}, {200, 10, 60, 100}}); // the last note has no row
    const auto& cache = grid->GridCache();
    ASSERT_EQ(cache.ItemCount(), 4); // three notes and the current cell
    EXPECT_EQ(cache.ItemAt(0)->Rect(), (COskRect{0, 198, 20, 216}));
    EXPECT_EQ(cache.ItemAt(1)->Rect(), (COskRect{80, 180, 100, 198}));
    EXPECT_TRUE(IsEmptyItemRect(cache.ItemAt(2)->Rect()));
    EXPECT_EQ(cache.ItemAt(3)->Id(), 1);
    // Two measures of 16 columns: 640 x 216 pixels, shown 240 x 240.
    EXPECT_EQ(Int("vs.patternEdit.hshi"), 128);
    EXPECT_EQ(Int("vs.patternEdit.hhi") - Int("vs.patternEdit.hlo"), 48);
    EXPECT_EQ(Int("vs.patternEdit.vshi"), 44); // 216 / 5 rounded away from zero
    // The wheel scrolls the rows: nothing to scroll (the rows fit), and the columns by 5 pixels a notch.
    Wheel(100, 100, -3000);
    EXPECT_EQ(Int("vs.patternEdit.vlo"), 0);
    COskWheelInfo horizontal(100, 100, -3000);
    horizontal.kind = 1;
    main->OnWheel(horizontal);
    EXPECT_EQ(Int("vs.patternEdit.hlo"), 3);
}

TEST_F(PatternMatrixEditTest, EnterInsertsAtTheColumnStartAndDeleteRemovesIt) {
    Set("vs.patternEdit.ticks", 48);
    LoadPattern(1, {});
    // x 35 lies in column 1 (ticks 48 to 95), right half of the cell.
    ClickCell(1, 10, 15);
    EXPECT_EQ(CellRect(), (COskRect{20, 180, 40, 198}));
    EXPECT_EQ(Int("vs.patternEdit.velocity"), -1);
    EXPECT_TRUE(Key(kOskKeyReturn));
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0], (CPattern::CEvent{48, 10, 38, 100}));
    EXPECT_TRUE(CModel::Instance().IsPatternEdited());
    EXPECT_TRUE(grid->CurrentCellHasNote());
    // A second Enter on the occupied cell adds nothing; Delete removes the note.
    Key(kOskKeyReturn);
    EXPECT_EQ(Events().size(), 1u);
    Key(kOskKeyDelete);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(grid->CurrentCellIsEmpty());
}

TEST_F(PatternMatrixEditTest, ClickingANoteTakesItsVelocityAndADoubleClickInserts) {
    LoadPattern(1, {{24, 10, 36, 77}});
    ClickCell(1, 11);
    EXPECT_EQ(Int("vs.patternEdit.velocity"), 77);
    const COskPoint p = CellPoint(3, 2);
    Mouse(COskMouseInfo::kLeftDown, p.x, p.y);
    Mouse(COskMouseInfo::kLeftUp, p.x, p.y);
    Mouse(COskMouseInfo::kLeftDoubleClick, p.x, p.y);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[1], (CPattern::CEvent{72, 10, 48, 100}));
    EXPECT_EQ(cursor.calls.back().cursorKind, CPatternMatrixEdit::kNoteCursor);
}

TEST_F(PatternMatrixEditTest, TwoNotesInOneCellAreNeitherRemovedNorAddedTo) {
    LoadPattern(1, {{0, 10, 36, 100}, {6, 10, 36, 90}});
    ClickCell(0, 11);
    EXPECT_FALSE(grid->CurrentCellIsEmpty());
    EXPECT_FALSE(grid->CurrentCellHasNote());
    Key(kOskKeyReturn);
    Key(kOskKeyDelete);
    EXPECT_EQ(Events().size(), 2u);
    const auto& cache = grid->GridCache();
    EXPECT_FALSE(static_cast<const CPatternMatrixEdit::CCache::CItem*>(cache.ItemAt(0))->IsUnique());
}

TEST_F(PatternMatrixEditTest, TheNoteAfterThe4999thIsRefusedWithMessage35) {
    std::vector<CPattern::CEvent> events(CPattern::kMaxEvents - 1, CPattern::CEvent{300, 10, 41, 100});
    LoadPattern(1, events);
    ClickCell(0, 11);
    EXPECT_TRUE(Key(kOskKeyReturn));
    EXPECT_EQ(Events().size(), CPattern::kMaxEvents); // the 4,999th is taken
    ClickCell(2, 11);
    Set("vs.patternEdit.isEdit", 0);
    CModel::Instance().RestoreModifiedFlags();
    Key(kOskKeyReturn);
    EXPECT_EQ(Events().size(), CPattern::kMaxEvents);
    EXPECT_EQ(Shown(), std::vector<int>{35});
    EXPECT_FALSE(CModel::Instance().IsPatternEdited());
}

TEST_F(PatternMatrixEditTest, TheContextMenuOffersWhatTheCellAllowsAndRechecksAfterItsLoop) {
    using Entries = std::vector<std::pair<std::string, bool>>;
    LoadPattern(1, {{0, 10, 36, 100}});
    menu->choice = 1; // "Add"
    const COskPoint empty = CellPoint(2, 11);
    Mouse(COskMouseInfo::kRightDown, empty.x, empty.y);
    ASSERT_EQ(menu->shown.size(), 1u);
    EXPECT_EQ(menu->shown[0], (Entries{{"Delete", false}, {"Add", true}}));
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[1].tick, 48u);

    menu->choice = 0; // "Delete" on the note at tick 0
    const COskPoint note = CellPoint(0, 11);
    Mouse(COskMouseInfo::kRightDown, note.x, note.y);
    EXPECT_EQ(menu->shown[1], (Entries{{"Delete", true}, {"Add", false}}));
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].tick, 48u);

    // Another pattern is selected while the menu is open: its note under the cell is not the one
    // the menu was opened for, and the emptied cell removes nothing.
    menu->during = [this] { LoadPattern(1, {{0, 10, 36, 100}, {24, 10, 36, 100}}); };
    const COskPoint second = CellPoint(2, 11);
    Mouse(COskMouseInfo::kRightDown, second.x, second.y);
    EXPECT_EQ(Events().size(), 2u);
}

TEST_F(PatternMatrixEditTest, KeysMoveTheCurrentCellWithinTheGrid) {
    LoadPattern(1, {});
    ClickCell(0, 0);
    struct Step { std::int32_t key; COskRect cell; };
    const Step steps[] = {
        {kOskKeyUp, {0, 0, 20, 18}},      // at the top edge: stays
        {kOskKeyLeft, {0, 0, 20, 18}},    // at the left edge: stays
        {kOskKeyDown, {0, 18, 20, 36}},
        {kOskKeyRight, {20, 18, 40, 36}},
        {kOskKeyEnd, {300, 198, 320, 216}}, // the last tick in the "KICK" row
        {kOskKeyRight, {300, 198, 320, 216}},
        {kOskKeyHome, {0, 72, 20, 90}},   // tick 0 in the "COWBELL" row
        {kOskKeyPageDown, {0, 72, 20, 90}},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(CellRect(), step.cell) << "key " << step.key;
    }
    // End scrolled the last column into view; Home brought the first back.
    EXPECT_EQ(Int("vs.patternEdit.hlo"), 0);
}

TEST_F(PatternMatrixEditTest, TheWheelOverTheCurrentNoteStepsItsVelocity) {
    LoadPattern(1, {{0, 10, 36, 50}});
    ClickCell(0, 11);
    const COskPoint p = CellPoint(0, 11);
    struct Turn { double delta; std::int32_t mods; int velocity; };
    const Turn turns[] = {
        {1000, 0, 51}, {2000, 0, 55}, {3000, 0, 64}, {-2000, 0, 60}, {1000, kOskShift, 70},
        {500, 0, 70},   // less than a notch
        {9000, 0, 127}, // limited to the value's range
    };
    for (const Turn& turn : turns) {
        EXPECT_TRUE(Wheel(p.x, p.y, turn.delta, turn.mods));
        EXPECT_EQ(Events()[0].velocity, turn.velocity) << turn.delta;
    }
    EXPECT_EQ(grid->LastVelocity(), 127);
    EXPECT_TRUE(CModel::Instance().IsPatternEdited());
    // Away from the note the wheel scrolls instead.
    const std::int32_t before = Events()[0].velocity;
    const COskPoint empty = CellPoint(4, 3);
    Wheel(empty.x, empty.y, -1000);
    EXPECT_EQ(Events()[0].velocity, before);
}

TEST_F(PatternMatrixEditTest, ZeroSizesFromTheValuesCountAsOne) {
    LoadPattern(1, {{0, 10, 36, 100}, {24, 10, 38, 100}});
    Set("vs.patternEdit.cellWidth", 0);
    Set("vs.patternEdit.cellHeight", 0);
    Set("vs.patternEdit.ticks", 0);
    const CPatternGrid& g = grid->GridCache().Grid();
    EXPECT_EQ(g.CellWidth(), 1);
    EXPECT_EQ(g.CellHeight(), 1);
    EXPECT_EQ(g.TicksPerColumn(), 1);
    Click(kLeft + 30, kTop + 5);
    Key(kOskKeyReturn);
    Tick(50);
    EXPECT_EQ(Events().size(), 3u);
}

TEST_F(PatternMatrixEditTest, ChangingTheResolutionEmptiesTheCellAndKeepsTheLeftMeasure) {
    LoadPattern(4, {});
    ClickCell(2, 3);
    Key(kOskKeyEnd); // scrolls to the end of measure 4
    const std::int32_t leftTick = grid->GridCache().Grid().TickAt(grid->GridCache().ScrollX());
    Set("vs.patternEdit.ticks", 12);
    EXPECT_TRUE(IsEmptyItemRect(CellRect()));
    EXPECT_EQ(grid->GridCache().Grid().TickAt(grid->GridCache().ScrollX()), leftTick);
}

// The cells change size under the current cell: it stays on its column and row (and on its note), so
// Enter inserts where the user put the cell, at the column start.
TEST_F(PatternMatrixEditTest, ResizedCellsKeepTheCurrentCellOnItsColumnAndRow) {
    const struct {
        const char* value;
        std::int32_t before;
        std::int32_t size;
    } resizes[] = {{"vs.patternEdit.cellWidth", 20, 32}, {"vs.patternEdit.cellWidth", 20, 12},
                   {"vs.patternEdit.cellHeight", 18, 24}, {"vs.patternEdit.cellHeight", 18, 14}};
    for (const auto& resize : resizes) {
        SCOPED_TRACE(std::string(resize.value) + " := " + std::to_string(resize.size));
        Set("vs.patternEdit.cellWidth", 20);
        Set("vs.patternEdit.cellHeight", 18);
        LoadPattern(1, {{24, 10, 36, 77}});
        const CPatternGrid& g = grid->GridCache().Grid();
        ClickCell(3, 2); // empty: tick 72, "TOM2"
        Set(resize.value, resize.size);
        EXPECT_EQ(CellRect(), (COskRect{3 * g.CellWidth(), 2 * g.CellHeight(), 4 * g.CellWidth(), 3 * g.CellHeight()}));
        Key(kOskKeyReturn);
        ASSERT_EQ(Events().size(), 2u);
        EXPECT_EQ(Events()[1].tick, 72u);
        EXPECT_EQ(Events()[1].note, 48);

        Set(resize.value, resize.before);
        ClickCell(1, 11); // the kick at tick 24
        ASSERT_TRUE(grid->CurrentCellHasNote());
        Set(resize.value, resize.size);
        EXPECT_TRUE(grid->CurrentCellHasNote());
        EXPECT_EQ(CellRect(), grid->GridCache().ItemAt(0)->Rect());
    }
}

TEST_F(PatternMatrixEditTest, ThePatternValuesAreWrittenToThePattern) {
    LoadPattern(1, {});
    Set("vs.patternEdit.length", 3);
    Set("vs.patternEdit.timeSig", 2); // 3/1
    const CPattern& pattern = CModel::Instance().EditPattern();
    EXPECT_EQ(pattern.MeasureCount(), 3);
    EXPECT_EQ(pattern.TimeSignatureCode(), 2);
    EXPECT_EQ(grid->GridCache().Grid().TicksPerMeasure(), 3 * 384);
    EXPECT_EQ(grid->GridCache().Grid().Length(), 3 * 3 * 384);
    EXPECT_TRUE(audio.loops);
    Buffers().SetStringValue(Value("vs.patternEdit.name"), "Groove~1");
    Buffers().TransmitChanges();
    Buffers().RefreshViews();
    Buffers().ClearChanges();
    EXPECT_EQ(pattern.Name(), "Groove 1");
}

TEST_F(PatternMatrixEditTest, ThePlayColumnFollowsThePreview) {
    LoadPattern(2, {});
    audio.playing[IPreviewAudio::kPattern] = true;
    audio.position = 100; // ticks
    Tick(50);
    EXPECT_EQ(grid->PlayX(), 100 * 20 / 24);
    EXPECT_EQ(Int("vs.patternEdit.hlo"), 0);
    // Past the visible columns the view follows, one cell before the play x.
    audio.position = 300;
    Tick(50);
    EXPECT_EQ(grid->PlayX(), 250);
    EXPECT_EQ(Int("vs.patternEdit.hlo"), 230 / 5);
    // While looping the positions count from the chunk's start.
    audio.loops = true;
    audio.tickOffset = 384;
    audio.position = 0;
    Tick(50);
    EXPECT_EQ(grid->PlayX(), 320);
    // The end of the pattern is the last place the column goes.
    audio.position = 5000;
    Tick(50);
    EXPECT_EQ(grid->PlayX(), 767 * 20 / 24);
}

TEST_F(PatternMatrixEditTest, TheThreeStopsMoveThePlayStart) {
    LoadPattern(2, {});
    CModel& model = CModel::Instance();
    model.Notify(CModelEvent::kPatternPreviewStopped, 130);
    EXPECT_EQ(grid->PlayStartTick(), 120); // the start of the column holding tick 130
    model.Notify(CModelEvent::kPatternPreviewStoppedTwice);
    EXPECT_EQ(grid->PlayStartTick(), grid->FirstVisibleMeasureTick());
    model.Notify(CModelEvent::kPatternPreviewStopped, 500);
    model.Notify(CModelEvent::kPatternPreviewStarted);
    EXPECT_EQ(audio.startTick, 480u);
    model.Notify(CModelEvent::kPatternPreviewStoppedAgain);
    EXPECT_EQ(grid->PlayStartTick(), 0);
    EXPECT_EQ(audio.startTick, 0u);
    // Selecting another pattern resets the start and clears the edited flag when asked.
    Set("vs.patternEdit.isEdit", 1);
    model.Notify(CModelEvent::kPatternReplaced, 3);
    EXPECT_EQ(Int("vs.patternEdit.isEdit"), 0);
    EXPECT_EQ(grid->PlayStartTick(), 0);
}

TEST_F(PatternMatrixEditTest, ADestroyedGridIsNoLongerTold) {
    LoadPattern(1, {{0, 10, 36, 100}});
    framework.DestroyManagers();
    grid = nullptr;
    // The model outlives the panels: it must not call into the freed editor.
    CModel::Instance().Notify(CModelEvent::kPatternReplaced, -1);
    CModel::Instance().Notify(CModelEvent::kPatternPreviewStarted);
}

TEST_F(PatternMatrixEditTest, RepaintDrawsOnlyTheVisibleNotes) {
    std::vector<CPattern::CEvent> events;
    for (std::uint32_t tick = 0; tick < 384 * 8; tick += 24)
        events.push_back({tick, 10, 36, 100});
    LoadPattern(8, events);
    draw.Clear();
    FakeDrawInfo info;
    grid->Draw(info);
    const std::size_t notes = NoteParts(draw, grid->GridCache().Grid()).size();
    // 12 visible columns plus one beyond each side at most; never the 128 notes of the pattern.
    EXPECT_GT(notes, 0u);
    EXPECT_LE(notes, 14u);
}

// A note picture made for the largest cell is cut by halves to the cell, inside its insets, so a
// note never covers its neighbours.
TEST_F(GridFixture, NotesFromALargerPictureStayInsideTheirCells) {
    RecordingPicture::Install({28, 22 * 9}, draw, pictureEvents);
    ASSERT_TRUE(BuildEditor("patternMatrixEdit", kGridAttributes)) << Log();
    {
        CModel::CPatternModifier modifier;
        modifier->SetMeasureCount(1);
        modifier->Events() = {{0, 10, 36, 100}, {24, 10, 36, 20}, {24, 10, 38, 127}};
    }
    Set("vs.patternEdit.length", 1);
    CModel::Instance().Notify(CModelEvent::kPatternReplaced, -1);
    draw.Clear();
    FakeDrawInfo info;
    grid->Draw(info);

    const std::int32_t w = grid->GridCache().Grid().CellWidth(), h = grid->GridCache().Grid().CellHeight();
    const CNoteParts parts = NoteParts(draw, grid->GridCache().Grid());
    ASSERT_EQ(parts.size(), 3u);
    for (const auto& [cell, rects] : parts) {
        const auto [column, row] = cell;
        const COskRect inside{kLeft + column * w + 2, kTop + row * h + 1, kLeft + (column + 1) * w - 2,
                              kTop + (row + 1) * h - 1};
        std::int32_t area = 0;
        for (const COskRect& r : rects) {
            EXPECT_TRUE(r.left >= inside.left && r.right <= inside.right && r.top >= inside.top &&
                        r.bottom <= inside.bottom)
                << column << "," << row << ": " << r.left << "," << r.top << " " << r.Width() << "x" << r.Height();
            area += r.Width() * r.Height();
        }
        EXPECT_EQ(area, (w - 4) * (h - 2)) << column << "," << row;
    }
}

// Scrolled by part of a column, the note at the left edge is not drawn over the row names.
TEST_F(PatternMatrixEditTest, NotesScrolledPastTheLeftEdgeStayOffTheRowNames) {
    LoadPattern(2, {{0, 10, 36, 100}, {24, 10, 36, 100}, {48, 10, 36, 100}});
    Set("vs.patternEdit.hlo", 1);
    ASSERT_EQ(grid->GridCache().ScrollX(), 5);
    draw.Clear();
    FakeDrawInfo info;
    grid->Draw(info);
    std::vector<std::int32_t> clipLefts;
    std::size_t notes = 0;
    for (const DrawRecord& r : draw.records) {
        if (r.kind == DrawRecord::BeginClip)
            clipLefts.push_back(r.rect.left);
        else if (r.kind == DrawRecord::EndClip && !clipLefts.empty())
            clipLefts.pop_back();
        else if (r.kind == DrawRecord::Bitmap && r.source.find("note") != std::string::npos) {
            ++notes;
            const bool clipped = std::any_of(clipLefts.begin(), clipLefts.end(), [](std::int32_t l) { return l >= kLeft; });
            EXPECT_TRUE(clipped || r.rect.left >= kLeft) << r.rect.left << "," << r.rect.top;
        }
    }
    EXPECT_GT(notes, 0u);
}

// The row names as drawn: text and the writer that drew it, in drawing order.
std::vector<std::pair<std::string, std::string>> RowNames(const DrawLog& draw) {
    std::vector<std::pair<std::string, std::string>> names;
    for (const DrawRecord& r : draw.records)
        for (int row = 0; row < CPatternGrid::kRows; ++row)
            if (r.kind == DrawRecord::Text && r.text == CPatternGrid::RowName(row))
                names.emplace_back(r.text, r.source);
    return names;
}

// The grid with or without a writer for the current row's name.
struct CurrentRowWriterCase {
    const char* name;
    const char* attribute;
    const char* currentRowWriter;
};

class PatternMatrixCurrentRowWriter : public GridFixture,
                                      public ::testing::WithParamInterface<CurrentRowWriterCase> {};

TEST_P(PatternMatrixCurrentRowWriter, OnlyTheCurrentRowsNameUsesIt) {
    ASSERT_TRUE(BuildEditor("patternMatrixEdit", std::string(kGridAttributes) + GetParam().attribute)) << Log();
    {
        CModel::CPatternModifier modifier;
        modifier->SetMeasureCount(1);
    }
    CModel::Instance().Notify(CModelEvent::kPatternReplaced, -1);
    FakeDrawInfo info;
    draw.Clear();
    grid->Draw(info);
    auto names = RowNames(draw);
    ASSERT_EQ(names.size(), 12u) << draw.Text();
    for (const auto& [text, writer] : names)
        EXPECT_EQ(writer, "w") << text << ": no row is current yet";

    Click(kLeft + 5, kTop + 4 * 18 + 5); // "COWBELL"
    draw.Clear();
    grid->Draw(info);
    names = RowNames(draw);
    ASSERT_EQ(names.size(), 12u) << draw.Text();
    for (const auto& [text, writer] : names)
        EXPECT_EQ(writer, text == "COWBELL" ? GetParam().currentRowWriter : "w") << text;
    // The name goes over the band of its label cell, not under it.
    const auto band = std::find_if(draw.records.begin(), draw.records.end(), [](const DrawRecord& r) {
        return r.kind == DrawRecord::FillRect && r.color == CPatternMatrixEdit::CCache::kBandColor &&
               r.rect.right <= kLeft;
    });
    const auto name = std::find_if(draw.records.begin(), draw.records.end(),
                                   [](const DrawRecord& r) { return r.kind == DrawRecord::Text && r.text == "COWBELL"; });
    ASSERT_NE(band, draw.records.end()) << draw.Text();
    EXPECT_LT(band, name);
}

INSTANTIATE_TEST_SUITE_P(Writers, PatternMatrixCurrentRowWriter,
                         ::testing::Values(CurrentRowWriterCase{"TextWriter", "", "w"},
                                           CurrentRowWriterCase{"CurrentWriter",
                                                                "<currentWriterRef>wc</currentWriterRef>", "wc"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridFixture, AnUnknownCurrentRowWriterFailsTheGrid) {
    EXPECT_FALSE(BuildEditor("patternMatrixEdit",
                             std::string(kGridAttributes) + "<currentWriterRef>none</currentWriterRef>"));
    EXPECT_NE(Log().find("currentWriterRef is invalid for patternMatrixEdit. : ed : none"), std::string::npos)
        << Log();
}

} // namespace
} // namespace qmtest
