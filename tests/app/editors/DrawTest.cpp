/*
 * Checks what the sample editor draws, in which order and with which colours, by reading the
 * records the recording draw services keep after one Draw call. The fixture builds the editor with
 * 20 and 10 pixel borders on the left and top and fills it with ten 40 x 130 items 10 apart, so
 * only items 0 to 3 meet the 180 x 90 content area.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "app/editors/FreeRectsCache.h"

namespace {

using namespace qmtest;

const COskColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
const COskColor kItemBack{0xCC00, 0xCC00, 0xCC00};
const COskColor kItemSelect{0xCC00, 0x2000, 0x2000};
const COskColor kItemCurrent{0x4000, 0xE000, 0xF000};
const COskColor kBlack{0, 0, 0};

struct Drawing : EditorFixture, ::testing::Test {
    Drawing() {
        EXPECT_TRUE(BuildEditor({{"embankmentLeft", "20"}, {"embankmentTop", "10"}, {"enableItemDrag", "0"}}))
            << Log();
        editor->Fill(10, {40, 130}, 10);
    }
    std::vector<DrawRecord> Records(COskDrawContext& info) {
        draw.Clear();
        editor->Draw(info);
        return draw.records;
    }
    // Keeps only the filled rectangles of one colour, in their drawing order.
    static std::vector<DrawRecord> Fills(const std::vector<DrawRecord>& records, const COskColor& color) {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : records) {
            if (r.kind == DrawRecord::FillRect && r.color == color)
                out.push_back(r);
        }
        return out;
    }
};

// Background, the visible items cut to the control, then the border regions that have an area.
TEST_F(Drawing, VisibleItemsAreDrawnInsideTheControlAndEmptyRegionsAreSkipped) {
    FakeDrawInfo info;
    const auto records = Records(info);
    // One background, two fills for each of items 0 to 3, and three border strips: 1 + 8 + 3; the
    // right and bottom regions have no area.
    ASSERT_EQ(records.size(), 12u) << draw.Text();
    EXPECT_EQ(records[0].rect, (COskRect{30, 30, 210, 120}));
    EXPECT_EQ(records[0].color, (COskColor{0x8000, 0x8000, 0x8000}));
    // Item 0: a light rim and the inner fill; item 3 is cut at the right and bottom edges.
    EXPECT_EQ(records[1].rect, (COskRect{30, 30, 70, 120}));
    EXPECT_EQ(records[1].color, kWhite);
    EXPECT_EQ(records[2].rect, (COskRect{32, 32, 68, 120}));
    EXPECT_EQ(records[2].color, kItemBack);
    EXPECT_EQ(records[7].rect, (COskRect{180, 30, 210, 120}));
    // Left strip, top strip, top-left corner.
    EXPECT_EQ(records[9].rect, (COskRect{10, 30, 30, 120}));
    EXPECT_EQ(records[10].rect, (COskRect{30, 20, 210, 30}));
    EXPECT_EQ(records[11].rect, (COskRect{10, 20, 30, 30}));
    EXPECT_EQ(records[11].color, kBlack);

    AFreeRectsControl::ACache::CClipInfo clip;
    const auto* cache = editor->Cache();
    // ToView returns the whole item in view coordinates and puts the part inside the content area
    // and the cut sides in clip; item 5 starts at view x 280, wholly outside.
    EXPECT_EQ(cache->ToView(cache->ItemAt(3)->Rect(), clip, nullptr), (COskRect{180, 30, 220, 160}));
    EXPECT_EQ(clip.rect, (COskRect{180, 30, 210, 120}));
    EXPECT_TRUE(clip.right && clip.bottom && !clip.left && !clip.top);
    EXPECT_EQ(cache->ToView(cache->ItemAt(5)->Rect(), clip, nullptr), kEmptyItemRect);

    FakeDrawInfo elsewhere({{500, 500, 600, 600}});
    EXPECT_TRUE(Records(elsewhere).empty());
}

TEST_F(Drawing, SelectedItemsComeAfterOthersAndTheCurrentItemLastWithItsFrame) {
    Mouse(COskMouseInfo::kLeftDown, 95, 45);
    Mouse(COskMouseInfo::kLeftUp, 95, 45);
    FakeDrawInfo info;
    const auto records = Records(info);
    const auto selected = Fills(records, kItemSelect);
    ASSERT_EQ(selected.size(), 2u) << draw.Text(); // once selected, once as the current item
    // The click at (95, 45) hits item 1 (content x 50 to 90, view 80 to 120), whose inner fill is
    // inset by 2 and cut at the bottom.
    EXPECT_EQ(selected[0].rect, (COskRect{82, 32, 118, 120}));
    std::size_t lastItemFill = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].color == kItemBack)
            lastItemFill = i;
    }
    std::size_t firstSelected = 0;
    while (!(records[firstSelected].color == kItemSelect))
        ++firstSelected;
    // Every plain item fill comes before the first selected fill.
    EXPECT_LT(lastItemFill, firstSelected);
    std::size_t frames = 0;
    for (const DrawRecord& r : records)
        frames += r.kind == DrawRecord::Polyline && r.color == kItemCurrent;
    EXPECT_EQ(frames, 3u) << draw.Text(); // the bottom side lies below the control
}

} // namespace
