#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "app/editors/FreeRectsCache.h"
#include "framework/core/OskBufferManager.h"

namespace {

using namespace qmtest;
using Editor = AFreeRectsControl;

// Content area {30, 30, 210, 120} (180 x 90); ten items of 40 x 30, 10 apart: extent 490 x 230.
const COskScriptAttributes kGeometry = {
    {"embankmentLeft", "20"}, {"embankmentTop", "10"}, {"contentsMarginBottom", "200"}};
const COskScriptAttributes kActivate = {{"activateValueRef", "ed.e.act"}};

struct Editors : EditorFixture, ::testing::Test {
    void Make(const COskScriptAttributes& extra = {}, std::int32_t items = 10) {
        ASSERT_TRUE(BuildEditor(With(kGeometry, extra))) << Log();
        editor->Fill(items, {40, 30}, 10);
    }
    // A view point over content point (x, y) when not scrolled.
    static COskPoint At(std::int32_t x, std::int32_t y) { return {30 + x, 30 + y}; }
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
        f.editor->Fill(10, {40, 30}, 10);
        EXPECT_EQ(f.editor->Cache()->ExtentWidth(), 490);
        EXPECT_EQ(f.editor->Cache()->ExtentHeight(), 230);
        EXPECT_EQ(f.Int("ed.e.vshi"), c.vertical ? 46 : 0);
        EXPECT_EQ(f.Int("ed.e.vhi"), c.vertical ? 18 : 0);
        EXPECT_EQ(f.Int("ed.e.hshi"), c.horizontal ? 98 : 0);
        EXPECT_EQ(f.Int("ed.e.hhi"), c.horizontal ? 36 : 0);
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
    Set("ed.e.hlo", 4);
    Set("ed.e.vlo", 2);
    const COskPoint p{50, 25};
    EXPECT_EQ(cache.ViewToContent(p, Editor::kRegionContent), (COskPoint{40, 5}));
    EXPECT_EQ(cache.ViewToContent(p, Editor::kRegionTop), (COskPoint{40, 5}));
    EXPECT_EQ(cache.ViewToContent({15, 40}, Editor::kRegionLeft), (COskPoint{5, 20}));
    EXPECT_EQ(cache.ViewToContent({15, 25}, Editor::kRegionTopLeft), (COskPoint{5, 5}));
    EXPECT_EQ(cache.ContentToView({40, 5}), (COskPoint{50, 25}));
}

TEST_F(Editors, WheelScrollsWholeNotchesInTheRegionsOfItsAxis) {
    Make(With(kActivate, With(kVerticalRefs, kHorizontalRefs)));
    EXPECT_TRUE(Wheel(100, 80, -999));
    EXPECT_EQ(editor->Cache()->ScrollY(), 0);
    EXPECT_TRUE(Wheel(100, 80, -2000));
    EXPECT_EQ(editor->Cache()->ScrollY(), 10);
    EXPECT_EQ(Int("ed.e.vlo"), 2);
    EXPECT_TRUE(Wheel(100, 80, -100000));
    EXPECT_EQ(editor->Cache()->ScrollY(), 140); // 230 - 90
    EXPECT_TRUE(Wheel(100, 80, 1000));
    EXPECT_EQ(editor->Cache()->ScrollY(), 135);
    // Horizontal wheels in the top strip; a vertical one there is not the editor's.
    EXPECT_TRUE(Wheel(100, 25, -3000, 1));
    EXPECT_EQ(editor->Cache()->ScrollX(), 15);
    EXPECT_EQ(Int("ed.e.hlo"), 3);
    EXPECT_FALSE(Wheel(100, 25, -1000, 0));
    EXPECT_FALSE(Wheel(15, 80, -1000, 1));
}

} // namespace
