/*
 * Exercises the free-rectangles editor through the test editor: scroll values published in 5-pixel
 * units, region geometry and coordinate conversion, wheel and auto scroll, mouse selection, moves,
 * resizes and rubber bands, arrow keys with timed repeat, deletion, tips, in-place text editing,
 * script attribute errors and item drag. Tests build a panel through EditorFixture, fill it with
 * 40 x 130 items and drive it only through the root panel's input records and the fixture clock,
 * then read back the cache, the bound values and the hooks the test editor logged.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "app/editors/FreeRectsCache.h"
#include "framework/core/OskBufferManager.h"

namespace {

using namespace qmtest;
using Editor = AFreeRectsControl;

// Content area {30, 30, 210, 120} (180 x 90); ten items of 40 x 130, 10 apart: extent 490 x 130.
// Item drag is off, as in both editors, except where a test turns it on.
const COskScriptAttributes kGeometry = {{"embankmentLeft", "20"}, {"embankmentTop", "10"}, {"enableItemDrag", "0"}};
constexpr COskSize kItem{40, 130};
const COskScriptAttributes kActivate = {{"activateValueRef", "ed.e.act"}};

// Make builds the panel with kGeometry and extra, then lays the items out 10 pixels apart, so item
// i starts at content x 50i.
struct Editors : EditorFixture, ::testing::Test {
    void Make(const COskScriptAttributes& extra = {}, std::int32_t items = 10) {
        ASSERT_TRUE(BuildEditor(With(kGeometry, extra))) << Log();
        editor->Fill(items, kItem, 10);
    }
    // A view point over content point (x, y) when not scrolled.
    static COskPoint At(std::int32_t x, std::int32_t y) { return {30 + x, 30 + y}; }
    // Press, MoveTo and Release take content points and send left button records at their view
    // points.
    bool Press(std::int32_t x, std::int32_t y, std::int32_t mods = 0) {
        return Mouse(COskMouseInfo::kLeftDown, At(x, y).x, At(x, y).y, mods);
    }
    bool MoveTo(std::int32_t x, std::int32_t y) { return Mouse(COskMouseInfo::kMove, At(x, y).x, At(x, y).y); }
    bool Release(std::int32_t x, std::int32_t y) { return Mouse(COskMouseInfo::kLeftUp, At(x, y).x, At(x, y).y); }
    const COskRect& ItemRect(std::int32_t index) { return editor->Cache()->ItemAt(index)->Rect(); }
};

// Each axis is published on its own in 5-pixel units, and the changes reach the views once written.
TEST_F(Editors, ScrollValuesOfEachBoundAxisAreWrittenAndDelivered) {
    struct Case {
        const char* name;
        COskScriptAttributes refs;
        bool vertical;
        bool horizontal;
    };
    const Case cases[] = {
        {"vertical only", With(kActivate, kVerticalRefs), true, false},
        {"horizontal only", With(kActivate, kHorizontalRefs), false, true},
        {"both", With(With(kActivate, kVerticalRefs), kHorizontalRefs), true, true},
        {"no activate value", With(kVerticalRefs, kHorizontalRefs), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f;
        ASSERT_TRUE(f.BuildEditor(With(kGeometry, c.refs))) << f.Log();
        const int updates = f.mirror->updates;
        f.editor->Fill(10, kItem, 10);
        EXPECT_EQ(f.editor->Cache()->ExtentWidth(), 490);
        EXPECT_EQ(f.editor->Cache()->ExtentHeight(), 130);
        // Expected values are extents in 5-pixel units: 130 / 5 = 26 and 90 / 5 = 18 vertically,
        // 490 / 5 = 98 and 180 / 5 = 36 horizontally; without an activate value nothing is
        // written.
        EXPECT_EQ(f.Int("ed.e.vshi"), c.vertical ? 26 : 0);
        EXPECT_EQ(f.Int("ed.e.vhi"), c.vertical ? 18 : 0);
        EXPECT_EQ(f.Int("ed.e.hshi"), c.horizontal ? 98 : 0);
        EXPECT_EQ(f.Int("ed.e.hhi"), c.horizontal ? 36 : 0);
        // No buffer is left marked changed, so the writes were already sent on; the mirror on
        // ed.e.hhi sees an update only when the horizontal axis is bound.
        EXPECT_TRUE(f.Buffers().ChangedBuffers().empty());
        EXPECT_EQ(f.mirror->updates > updates, c.horizontal);

        // A scroll control moving the horizontal range is read back in 5-pixel units.
        f.Set("ed.e.hlo", 7);
        EXPECT_EQ(f.editor->Cache()->ScrollX(), c.horizontal ? 35 : 0);
    }
}

TEST_F(Editors, RegionsAndConversionsFollowTheirScrollAxis) {
    Make(With(kActivate, With(kVerticalRefs, kHorizontalRefs)));
    const auto& cache = *editor->Cache();
    EXPECT_EQ(cache.Region(Editor::kRegionContent), (COskRect{30, 30, 210, 120}));
    EXPECT_EQ(cache.Region(Editor::kRegionLeft), (COskRect{10, 30, 30, 120}));
    EXPECT_EQ(cache.Region(Editor::kRegionTop), (COskRect{30, 20, 210, 30}));
    EXPECT_EQ(cache.Region(Editor::kRegionTopLeft), (COskRect{10, 20, 30, 30}));
    EXPECT_EQ(cache.Region(Editor::kRegionRight).Width(), 0);
    // hlo 4 and vlo 2 scroll by 20 and 10 pixels.
    Set("ed.e.hlo", 4);
    Set("ed.e.vlo", 2);
    const COskPoint p{50, 25};
    // Each region converts from its own origin and adds only the scroll of its axis: content gives
    // (50 - 30 + 20, 25 - 30 + 10) = (40, 5); the top strip moves only horizontally, giving (40,
    // 25 - 20) = (40, 5).
    EXPECT_EQ(cache.ViewToContent(p, Editor::kRegionContent), (COskPoint{40, 5}));
    EXPECT_EQ(cache.ViewToContent(p, Editor::kRegionTop), (COskPoint{40, 5}));
    // The left strip scrolls only vertically: (15 - 10, 40 - 30 + 10) = (5, 20); the corner does
    // not scroll: (15 - 10, 25 - 20) = (5, 5).
    EXPECT_EQ(cache.ViewToContent({15, 40}, Editor::kRegionLeft), (COskPoint{5, 20}));
    EXPECT_EQ(cache.ViewToContent({15, 25}, Editor::kRegionTopLeft), (COskPoint{5, 5}));
    EXPECT_EQ(cache.ContentToView({40, 5}), (COskPoint{50, 25}));
}

TEST_F(Editors, WheelScrollsWholeNotchesInTheRegionsOfItsAxis) {
    Make(With(kActivate, With(kVerticalRefs, kHorizontalRefs)));
    // A notch is 1000 units of delta and moves 5 pixels, a negative delta scrolling forward; -999
    // has no whole notch, -2000 has two: 10 pixels, stored as vlo 2.
    EXPECT_TRUE(Wheel(100, 80, -999));
    EXPECT_EQ(editor->Cache()->ScrollY(), 0);
    EXPECT_TRUE(Wheel(100, 80, -2000));
    EXPECT_EQ(editor->Cache()->ScrollY(), 10);
    EXPECT_EQ(Int("ed.e.vlo"), 2);
    EXPECT_TRUE(Wheel(100, 80, -100000));
    EXPECT_EQ(editor->Cache()->ScrollY(), 40); // 130 - 90
    // +1000 is one notch back: 40 - 5 = 35.
    EXPECT_TRUE(Wheel(100, 80, 1000));
    EXPECT_EQ(editor->Cache()->ScrollY(), 35);
    // Horizontal wheels in the top strip; a vertical one there is not the editor's.
    EXPECT_TRUE(Wheel(100, 25, -3000, 1));
    // -3000 with kind 1 is three notches: 15 pixels, hlo 3.
    EXPECT_EQ(editor->Cache()->ScrollX(), 15);
    EXPECT_EQ(Int("ed.e.hlo"), 3);
    EXPECT_FALSE(Wheel(100, 25, -1000, 0));
    EXPECT_FALSE(Wheel(15, 80, -1000, 1));
}

// Item i covers the content [50i, 50i + 40) x [0, 130); x 40 to 50 is empty.
TEST_F(Editors, PressShiftCtrlAndEmptyClickSelect) {
    Make();
    const auto click = [&](std::int32_t x, std::int32_t y, std::int32_t mods = 0) {
        Press(x, y, mods);
        Release(x, y);
    };
    using Ids = std::vector<std::int32_t>;
    // Content x 65 is in item 1 ([50, 90)); a plain click selects only it and makes it current.
    click(65, 15);
    EXPECT_EQ(Selected(), (Ids{IdAt(1)}));
    EXPECT_EQ(CurrentId(), IdAt(1));
    click(165, 15, kOskCtrl);
    EXPECT_EQ(Selected(), (Ids{IdAt(1), IdAt(3)}));
    EXPECT_EQ(CurrentId(), IdAt(3));
    click(165, 15, kOskCtrl);
    EXPECT_EQ(Selected(), (Ids{IdAt(1)}));
    EXPECT_EQ(CurrentId(), IdAt(3)); // keep-current-item is on
    click(15, 15);
    // Shift selects the run from the item clicked before (item 0) through item 2.
    click(115, 15, kOskShift);
    EXPECT_EQ(Selected(), (Ids{IdAt(0), IdAt(1), IdAt(2)}));
    EXPECT_EQ(CurrentId(), IdAt(2));
    click(45, 50); // empty content
    EXPECT_EQ(Selected(), Ids{});
    // Clearing the selection leaves the current item in place.
    EXPECT_EQ(CurrentId(), IdAt(2));
    // A right press inside a multiple selection leaves only that item selected for the menu.
    click(15, 15);
    click(65, 15, kOskCtrl);
    Mouse(COskMouseInfo::kRightDown, At(65, 15).x, At(65, 15).y);
    ASSERT_EQ(editor->menus.size(), 1u);
    EXPECT_EQ(editor->menus[0].id, IdAt(1));
    EXPECT_EQ(editor->menus[0].selected, (Ids{IdAt(1)}));
    // The right press starts no operation.
    EXPECT_EQ(editor->Operation().kind, Editor::kOpNone);
}

TEST_F(Editors, CtrlClickWithoutMultiSelectKeepsOneItem) {
    Make({{"enableMultiSelect", "0"}});
    Press(15, 15);
    Release(15, 15);
    Press(65, 15, kOskCtrl);
    Release(65, 15);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{IdAt(1)}));
}

TEST_F(Editors, RubberBandSelectsItemsMeetingItsShrunkRectangles) {
    for (const bool around : {true, false}) {
        SCOPED_TRACE(around);
        EditorFixture f;
        ASSERT_TRUE(f.BuildEditor(With(kGeometry, {{"enableAroundSelect", around ? "1" : "0"}}))) << f.Log();
        f.editor->Fill(10, kItem, 10);
        // View (75, 80) is content (45, 50), the gap between items 0 and 1, so the press starts a
        // rubber band rather than a move.
        f.Mouse(COskMouseInfo::kLeftDown, 75, 80);
        EXPECT_EQ(f.editor->Operation().kind, Editor::kOpRubberBand);
        f.Mouse(COskMouseInfo::kMove, 150, 40);
        if (around) {
            // While dragging the band is drawn in the drag-around colour.
            FakeDrawInfo info;
            f.draw.Clear();
            f.editor->Draw(info);
            const auto& band = f.draw.records.at(1);
            // The band spans the press and current points, ordered so left < right and top <
            // bottom.
            EXPECT_EQ(band.rect, (COskRect{75, 40, 150, 80}));
            EXPECT_EQ(band.color, (COskColor{0xC000, 0xC000, 0xC000}));
        }
        f.Mouse(COskMouseInfo::kLeftUp, 150, 40);
        // {45, 10, 120, 50} meets items 1 and 2 once each is shrunk by 4 pixels (item 0 ends at 36).
        const std::vector<std::int32_t> expected =
            around ? std::vector<std::int32_t>{f.IdAt(1), f.IdAt(2)} : std::vector<std::int32_t>{};
        EXPECT_EQ(f.Selected(), expected);
        EXPECT_FALSE(f.editor->IsCaptured());
    }
}

TEST_F(Editors, MovesAndResizesReachTheSubclassAsOperatedRectangles) {
    Make();
    using End = TestEditor::End;
    // Move by (23, 5).
    Press(65, 15);
    EXPECT_EQ(editor->Operation().kind, Editor::kOpMove);
    MoveTo(88, 20);
    Release(88, 20);
    // Content (65, 15) to (88, 20) is (23, 5); item 1 goes from {50, 0, 90, 130} to {73, 5, 113,
    // 135}.
    EXPECT_EQ(ItemRect(1), (COskRect{73, 5, 113, 135}));
    // Released outside the control: the operated rectangle is empty and nothing changes.
    Press(15, 15);
    // View x 260 lies past the control's right edge at 210.
    Mouse(COskMouseInfo::kMove, 260, 60);
    Mouse(COskMouseInfo::kLeftUp, 260, 60);
    EXPECT_EQ(ItemRect(0), (COskRect{0, 0, 40, 130}));
    // Escape and the loss of focus cancel.
    Press(15, 15);
    MoveTo(30, 15);
    EXPECT_TRUE(Key(kOskKeyEscape));
    Press(15, 15);
    MoveTo(30, 15);
    editor->SetFocus(false);
    EXPECT_EQ(ItemRect(0), (COskRect{0, 0, 40, 130}));
    // Resize through the right edge past the left one: 1 pixel stays.
    Press(39, 15);
    EXPECT_EQ(editor->Operation().kind, Editor::kOpResize);
    MoveTo(-20, 15);
    Release(-20, 15);
    EXPECT_EQ(ItemRect(0), (COskRect{0, 0, 1, 130}));
    // Five ends, in order: the two moves that were not cancelled, including the one released
    // outside, the cancels by Escape and by focus loss, then the resize.
    EXPECT_EQ(editor->ends, (std::vector<End>{{Editor::kOpMove, false},
                                              {Editor::kOpMove, false},
                                              {Editor::kOpMove, true},
                                              {Editor::kOpMove, true},
                                              {Editor::kOpResize, false}}));
    EXPECT_FALSE(editor->IsCaptured());
    EXPECT_EQ(Editor::CapturedEditor(), nullptr);
    EXPECT_EQ(editor->Operation().kind, Editor::kOpNone);
}

TEST_F(Editors, AutoScrollStepsAtMostEvery50MsWithin10PixelsOfTheControl) {
    Make(With(kActivate, kHorizontalRefs));
    Press(65, 15);
    std::vector<std::int32_t> scroll;
    // The clock moves only with each mouse record and no timer tick is sent, so any scrolling here
    // comes from the moves.
    const auto move = [&](std::uint32_t ms, std::int32_t x) {
        now += ms;
        Mouse(COskMouseInfo::kMove, x, 45);
        scroll.push_back(editor->Cache()->ScrollX());
    };
    move(0, 215);  // 5 pixels past the right edge
    move(20, 215); // too soon
    move(30, 215);
    move(50, 225); // 15 pixels past
    move(50, 219);
    // Each step is 10 pixels: steps at 0 ms and 50 ms; at 20 ms it is too soon, at 15 pixels out
    // too far, and at 9 pixels out, 100 ms after the last step, it steps again to 30, stored as
    // hlo 6.
    EXPECT_EQ(scroll, (std::vector<std::int32_t>{10, 10, 20, 20, 30}));
    EXPECT_EQ(Int("ed.e.hlo"), 6);
    Release(60, 15);
}

TEST_F(Editors, ArrowKeysStepAndRepeatAfter200ThenEvery50Ms) {
    Make();
    Press(15, 15);
    Release(15, 15);
    // The first Right steps at once from item 0; holding it repeats at 200 ms, then every 50 ms.
    EXPECT_TRUE(Key(kOskKeyRight));
    EXPECT_EQ(CurrentId(), IdAt(1));
    Tick(199);
    EXPECT_EQ(CurrentId(), IdAt(1));
    Tick(1);
    EXPECT_EQ(CurrentId(), IdAt(2));
    Tick(49);
    EXPECT_EQ(CurrentId(), IdAt(2));
    Tick(1);
    EXPECT_EQ(CurrentId(), IdAt(3));
    // Key-up is not handled but stops the repeat: 50 ms later nothing moves, and the plain arrow
    // steps left only the current item selected.
    EXPECT_FALSE(Key(kOskKeyRight, 0, COskKeyInfo::kUp));
    Tick(50);
    EXPECT_EQ(CurrentId(), IdAt(3));
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{IdAt(3)}));
    // Shift extends from the current item and scrolls it into view; Shift with Ctrl does nothing.
    EXPECT_TRUE(Key(kOskKeyRight, kOskShift));
    Key(kOskKeyRight, kOskShift, COskKeyInfo::kUp);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{IdAt(3), IdAt(4)}));
    EXPECT_EQ(editor->Cache()->ScrollX(), 64); // item 4 ends at 240: 240 - 1 - 180 + 5
    EXPECT_FALSE(Key(kOskKeyRight, kOskShift | kOskCtrl));
    EXPECT_EQ(CurrentId(), IdAt(4));
    EXPECT_TRUE(Key(kOskKeyLeft, kOskCtrl));
    Key(kOskKeyLeft, kOskCtrl, COskKeyInfo::kUp);
    EXPECT_EQ(CurrentId(), IdAt(3));
    EXPECT_TRUE(Key(kOskKeyHome));
    EXPECT_EQ(CurrentId(), IdAt(1)); // the first item spanning the visible left edge (x 64)
}

TEST_F(Editors, DeleteHandsTheSelectedIdsToTheSubclass) {
    Make();
    // With nothing selected Delete is not handled and the subclass is not called.
    EXPECT_FALSE(Key(kOskKeyDelete));
    EXPECT_TRUE(editor->deleted.empty());
    Press(15, 15);
    Release(15, 15);
    Press(115, 15, kOskCtrl);
    Release(115, 15);
    EXPECT_TRUE(Key(kOskKeyDelete));
    EXPECT_EQ(editor->deleted, (std::vector<std::int32_t>{IdAt(0), IdAt(2)}));
}

TEST_F(Editors, TipShowsAfter500MsAndHidesAfter4000Ms) {
    Make();
    Press(45, 50);
    Release(45, 50);
    // At(115, 15) is inside item 2 ([100, 140)); the tip text is set at once though the bar shows
    // only after 500 ms.
    Mouse(COskMouseInfo::kMove, At(115, 15).x, At(115, 15).y);
    EXPECT_EQ(tipBar.Texts(), (std::vector<std::string>{"item 3"}));
    Tick(499);
    EXPECT_FALSE(tipBar.IsShown());
    Tick(1);
    EXPECT_TRUE(tipBar.IsShown());
    // The mouse view point (145, 45) plus the control position (10, 20) and a further (1000, 500).
    EXPECT_EQ(tipBar.Position(), (COskPoint{1000 + 145 + 10, 500 + 45 + 20}));
    Tick(3999);
    EXPECT_TRUE(tipBar.IsShown());
    Tick(1);
    EXPECT_FALSE(tipBar.IsShown());
    // Resting again re-arms the tip; moving off the item hides it at once.
    Mouse(COskMouseInfo::kMove, At(116, 15).x, At(116, 15).y);
    Tick(500);
    EXPECT_TRUE(tipBar.IsShown());
    // Content x 145 is in the gap between items 2 and 3.
    Mouse(COskMouseInfo::kMove, At(145, 15).x, At(145, 15).y);
    EXPECT_FALSE(tipBar.IsShown());
}

TEST_F(Editors, TipListsEveryItemUnderTheMouse) {
    ASSERT_TRUE(BuildEditor(kGeometry)) << Log();
    editor->Fill(3, kItem, -20); // items at 0, 20 and 40 overlap
    Press(100, 50);
    Release(100, 50);
    Mouse(COskMouseInfo::kMove, At(30, 15).x, At(30, 15).y);
    // Content x 30 lies in items 0 ([0, 40)) and 1 ([20, 60)) but not 2, which starts at 40; the
    // two entries are split by a "--" line.
    EXPECT_EQ(tipBar.Texts(), (std::vector<std::string>{"item 1", "--", "item 2"}));
}

// The in-place editor runs a loop of its own; the editor may be rebuilt meanwhile.
TEST_F(Editors, ItemTextIsEditedOverTheItemScrolledIntoView) {
    // Refills its target inside the edit loop, standing in for the editor being rebuilt while the
    // popup runs.
    struct RebuildingEdit : RecordingPopupEdit {
        bool Edit(COskView& root, const COskRect& rect, std::string& result, const std::string& initial,
                  COskTextWriter* writer) override {
            if (target)
                target->Fill(2, kItem, 10);
            return RecordingPopupEdit::Edit(root, rect, result, initial, writer);
        }
        CSampleFreeRectsControl* target = nullptr;
    } edit;
    Make({{"textWriterRef", "w"}});
    std::string text;
    EXPECT_FALSE(editor->EditItemText(text, "old", editor->Cache()->RectToView({150, 0, 190, 20})));
    ASSERT_EQ(edit.calls.size(), 1u);
    // After scrolling by 14 the popup gets view x 150 - 14 + 30 = 166 to 206, y 30 to 50; the
    // unconfirmed edit returns false and focus stays on the editor.
    EXPECT_EQ(edit.calls[0].rect, (COskRect{166, 30, 206, 50})); // scrolled by 189 - 180 + 5
    EXPECT_EQ(edit.calls[0].initial, "old");
    EXPECT_EQ(edit.calls[0].root, main);
    EXPECT_TRUE(editor->HasFocus());
    edit.confirm = true;
    edit.answer = "new";
    edit.target = editor;
    // This time the popup confirms "new" after refilling the editor with two items; the result
    // still arrives and the new items stay.
    EXPECT_TRUE(editor->EditItemText(text, "old", kEmptyItemRect));
    EXPECT_EQ(text, "new");
    EXPECT_EQ(editor->Cache()->ItemCount(), 2);
}

TEST_F(Editors, TipBarSwitchIsReadStrictly) {
    // "0" removes the tip operator; values other than "0" and "1" fail, a non-number with one
    // message and another number with a second.
    EXPECT_TRUE(BuildEditor({{"useTipBar", "0"}})) << Log();
    EXPECT_EQ(editor->TipOperator(), nullptr);
    for (const char* bad : {"2", "x"}) {
        EditorFixture f;
        EXPECT_FALSE(f.BuildEditor({{"useTipBar", bad}}));
        EXPECT_NE(f.Log().find(std::string(bad) == "x" ? "Use tip bar description is invalid. : ed : x"
                                                       : "Use tip bar value must be 0 or 1. : ed : 2"),
                  std::string::npos)
            << f.Log();
    }
}

TEST_F(Editors, BadAttributesFailTheScriptWithTheirName) {
    for (const COskScriptAttribute& bad : {COskScriptAttribute{"activateValueRef", "ed.e.none"},
                                           COskScriptAttribute{"panelPictureRef", "none"},
                                           COskScriptAttribute{"itemBackColor", "red"},
                                           COskScriptAttribute{"embankmentLeft", "x"}}) {
        EditorFixture f;
        // Each bad attribute fails the script and is logged with its name, the control type, the
        // control name and the value.
        EXPECT_FALSE(f.BuildEditor({bad}));
        EXPECT_NE(f.Log().find(bad.name + " is invalid for sampleFreeRectItemControl. : ed : " + bad.value),
                  std::string::npos)
            << f.Log();
    }
}

// With item drag on, the end of a move is never lost to the drag operator.
TEST_F(Editors, ItemDragEndsTheMoveOperation) {
    const std::string target = "<control><type>testEditor</type><name>ed2</name><position>300,20</position>"
                               "<size>200,100</size></control>";
    ASSERT_TRUE(BuildEditor(With(kGeometry, {{"enableItemDrag", "1"}}), target)) << Log();
    editor->Fill(4, kItem, 10);
    // The second editor, at view x 300 to 500, accepts only "<unknown>", the kind this editor's
    // drag carries.
    TestEditor* other = Editor("main.ed2");
    other->acceptKind = "<unknown>";
    editor->payload = 7;
    using End = TestEditor::End;

    // Released inside after a short move: a normal end.
    Press(15, 15);
    // A 5-pixel move released inside ends as a normal move: item 0 moves to x 5.
    MoveTo(20, 15);
    Release(20, 15);
    EXPECT_EQ(editor->ends, (std::vector<End>{{Editor::kOpMove, false}}));
    EXPECT_EQ(ItemRect(0), (COskRect{5, 0, 45, 130}));

    // Dropped onto the other editor: the drop is sent and the move cancelled.
    Press(15, 15);
    MoveTo(40, 15);
    // View (350, 60) is inside the second editor.
    Mouse(COskMouseInfo::kMove, 350, 60);
    Mouse(COskMouseInfo::kLeftUp, 350, 60);
    EXPECT_EQ(editor->ends.back(), (End{Editor::kOpMove, true}));
    ASSERT_EQ(other->drops.size(), 1u);
    EXPECT_EQ(other->drops[0].point, (COskPoint{350, 60}));
    EXPECT_EQ(other->drops[0].kind, "<unknown>");
    EXPECT_EQ(editor->dragEnds.back(), (std::pair<bool, bool>{true, true}));
    // The cancelled move leaves item 0 where the first move put it.
    EXPECT_EQ(ItemRect(0), (COskRect{5, 0, 45, 130}));

    // Escape during a drag: the cancel reaches every target and the move is cancelled.
    Press(15, 15);
    Mouse(COskMouseInfo::kMove, 350, 60);
    EXPECT_TRUE(Key(kOskKeyEscape));
    EXPECT_EQ(editor->ends.back(), (End{Editor::kOpMove, true}));
    // dragEnds logs (false, false): no mouse info and no drop.
    EXPECT_EQ(editor->dragEnds.back(), (std::pair<bool, bool>{false, false}));
    EXPECT_FALSE(editor->IsCaptured());
    EXPECT_EQ(editor->Operation().kind, Editor::kOpNone);
    // Three ends in all: the normal end and the two cancels.
    EXPECT_EQ(editor->ends.size(), 3u);
}

} // namespace
