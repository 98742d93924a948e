/*
 * Tests the popup menu utility that builds menus from string tables: splitting entries into
 * captioned divisions, collapsing lone submenus, mapping leaf indexes to item paths, and tracking
 * a menu through the recording popup. ValueMenu runs a builder over counting keys with an element
 * creator and a division creator, then collapses the result. Tree turns the item tree into
 * indented lines with RecordingPopupMenu::Describe, so expectations compare plain text.
 */
#include <gtest/gtest.h>

#include "RecordingServices.h"
#include "framework/gui/OskStringTablePopupMenuUtility.h"

namespace {

using Lines = std::vector<std::string>;
using Path = std::vector<std::int32_t>;
using CUtility = COskStringTablePopupMenuUtility;

// The root's own text is left out and its direct items are unindented; a root without sub items
// gives an empty list.
Lines Tree(const COskPopupMenuItem& root) {
    Lines lines;
    if (root.SubItems())
        qmtest::RecordingPopupMenu::Describe(*root.SubItems(), 0, lines);
    return lines;
}

// One leaf per entry of `table`, in divisions of `size` captioned by the table, collapsed.
std::unique_ptr<COskPopupMenuItem> ValueMenu(const COskStringTable& table, std::int32_t size) {
    std::vector<std::unique_ptr<CUtility::IItemCreator>> creators;
    creators.push_back(std::make_unique<CUtility::CElementItemCreator>(
        std::make_unique<CUtility::CElementItemPrinter>(table)));
    creators.push_back(std::make_unique<CUtility::CDivisionItemCreator>(table, table.Count(), size));
    auto root = std::make_unique<COskPopupMenuItem>();
    CUtility::CBuilder builder(std::move(creators));
    // The keys are the table indexes, so each leaf shows the entry at its index, e.g. index 19
    // gives "v19".
    CCountingIterator<long> keys(table.Count());
    builder.Build(*root, keys);
    // With 20 entries and size 32 there is one division (starts {0}); collapsing lifts its 20
    // leaves to the top level, which is why the short menu comes out flat.
    CollapseSingleItemSubmenus(*root);
    return root;
}

// Entry i is "v" followed by i, so a test can read a leaf's index from its text.
COskStringTable Numbered(int count) {
    COskStringTable table;
    // std::string first: GCC 12 reports "v" + a temporary as an overlapping copy (-Wrestrict).
    for (int i = 0; i < count; ++i)
        table.Entries().push_back(std::string("v") + std::to_string(i));
    return table;
}

TEST(PopupMenu, DivisionStarts) {
    // The number of divisions is count / 32 rounded up, with sizes as even as possible and larger
    // ones first: 33 gives 17 and 16, and 65 gives 22, 22 and 21. Counts of zero or less give
    // none.
    const std::pair<int, std::vector<std::int32_t>> cases[] = {
        {64, {0, 32}}, {100, {0, 25, 50, 75}}, {33, {0, 17}}, {20, {0}}, {96, {0, 32, 64}}, {0, {}}, {-4, {}},
        {32, {0}},     {65, {0, 22, 44}}};
    for (const auto& [count, starts] : cases)
        EXPECT_EQ(CUtility::DivisionStarts(count, 32), starts) << count;
}

TEST(PopupMenu, ShortListsAreFlatAndLongOnesNested) {
    const COskStringTable twenty = Numbered(20);
    const auto flat = ValueMenu(twenty, 32);
    ASSERT_EQ(flat->SubItems()->Count(), 20u);
    EXPECT_TRUE((*flat->SubItems())[19].IsLeaf());
    EXPECT_EQ((*flat->SubItems())[19].Text(), "v19");

    const COskStringTable thirtyThree = Numbered(33);
    const auto nested = ValueMenu(thirtyThree, 32);
    const Lines tree = Tree(*nested);
    ASSERT_EQ(tree.size(), 35u);
    EXPECT_EQ(tree[0], "v0...");
    EXPECT_EQ(tree[1], "  v0");
    EXPECT_EQ(tree[17], "  v16");
    EXPECT_EQ(tree[18], "v17...");
    EXPECT_EQ(tree[34], "  v32");
    EXPECT_EQ(CountPopupMenuLeaves(*nested->SubItems()), 33);
}

TEST(PopupMenu, NumberedCaptions) {
    // With these arguments Print adds 1 to the index and right-aligns it in three columns; 2000
    // widens to four digits rather than being cut.
    CUtility::CDivisionItemPrinter printer(3, 1);
    EXPECT_EQ(printer.Print(25), " 26...");
    EXPECT_EQ(printer.Print(4), "  5...");
    EXPECT_EQ(printer.Print(122), "123...");
    EXPECT_EQ(printer.Print(2000), "2001...");
}

TEST(PopupMenu, CollapsingFlattensChainsOfSingleSubMenus) {
    COskPopupMenuItem root;
    COskPopupMenuItem& a = root.EnsureSubItems().Append("a");
    COskPopupMenuItem& b = a.EnsureSubItems().Append("b");
    COskPopupMenuItem& c = b.EnsureSubItems().Append("c");
    c.EnsureSubItems().Append("x");
    c.EnsureSubItems().Append("y");
    COskPopupMenuItem& lone = root.EnsureSubItems().Append("lone");
    lone.EnsureSubItems().Append("leaf");
    // The a→b→c chain takes c's two children under "a". "lone" keeps its submenu because its
    // single child is a leaf.
    CollapseSingleItemSubmenus(root);
    EXPECT_EQ(Tree(root), (Lines{"a", "  x", "  y", "lone", "  leaf"}));

    // A root whose only item is a leaf is left unchanged.
    COskPopupMenuItem single;
    single.EnsureSubItems().Append("only");
    CollapseSingleItemSubmenus(single);
    EXPECT_EQ(Tree(single), (Lines{"only"}));
}

TEST(PopupMenu, LeafIndexesMapToPaths) {
    COskPopupMenuItemList list;
    COskPopupMenuItem& first = list.Append("group");
    first.EnsureSubItems().Append("g0");
    first.EnsureSubItems().Append("");
    first.EnsureSubItems().Append("g2");
    list.Append("");
    list.Append("last");
    // Leaves are counted depth first. "group" has sub items and is not counted, while items with
    // empty text are. Each path lists the index at every level.
    const std::pair<int, Path> cases[] = {{0, {0, 0}}, {1, {0, 1}}, {2, {0, 2}}, {3, {1}}, {4, {2}}};
    // Preset with junk to show that a successful lookup replaces the path rather than appending to
    // it.
    Path path{9, 9};
    for (const auto& [leaf, expected] : cases) {
        EXPECT_TRUE(FindPopupMenuItemPath(list, leaf, path)) << leaf;
        EXPECT_EQ(path, expected) << leaf;
    }
    // Indexes past the last leaf, and negative ones, fail and leave the path empty.
    EXPECT_FALSE(FindPopupMenuItemPath(list, 5, path));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(FindPopupMenuItemPath(list, -1, path));
    EXPECT_TRUE(path.empty());
}

TEST(PopupMenu, TrackListMarksTheCurrentLeafAndAnswersTheChosenOne) {
    const COskStringTable hundred = Numbered(100);
    const auto menu = ValueMenu(hundred, 32);
    qmtest::RecordingPopupMenu popup;
    popup.choice = 60;
    EXPECT_EQ(popup.TrackList(*menu->SubItems(), 27, nullptr, false), 60);
    ASSERT_EQ(popup.calls.size(), 1u);
    EXPECT_EQ(popup.calls[0].path, (Path{1, 2}));
    EXPECT_EQ(popup.calls[0].tree[0], "v0...");
    EXPECT_EQ(popup.calls[0].tree[26], "v25...");
    popup.choice = -1;
    const COskPoint at{5, 6};
    // With no current leaf the path shown is empty, and the point and relative flag go through
    // unchanged.
    EXPECT_EQ(popup.TrackList(*menu->SubItems(), -1, &at, true), -1);
    EXPECT_TRUE(popup.calls[1].path.empty());
    EXPECT_TRUE(popup.calls[1].relative);
}

} // namespace
