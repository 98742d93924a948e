/*
 * Drives a drag symbol placed after the editor in the fixture's panel, through the root panel's
 * mouse and key handling. The tests check which bitmap state the symbol draws, the states reported
 * to a listener and the drops the editor receives. The fixture adds the symbol's three-state
 * bitmap before the panel, and each test starts from the symbol's bound value at 0.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"

namespace {

using namespace qmtest;

// Keeps every reported state in arrival order, so a test compares the whole sequence at once.
class Listener : public CDragSymbol::IListener {
public:
    void OnDragSymbolState(std::int32_t state) override { states.push_back(state); }
    std::vector<std::int32_t> states;
};

// The symbol at (300, 300) (the recording picture of 40 x 20 in 3 states: 40 x 6), bound to
// ed.e.act; the editor at (10, 20) accepts "dragPattern".
struct Symbols : EditorFixture, ::testing::Test {
    Symbols() {
        const std::string symbol = "<control><type>dragSymbol</type><name>sym</name><position>300,300</position>"
                                   "<bitmapRef>sym</bitmapRef><valueRef>ed.e.act</valueRef></control>";
        EXPECT_TRUE(BuildEditorWith("<bitmap><name>sym</name><stateCount>3</stateCount></bitmap>",
                                    {{"enableItemDrag", "0"}}, symbol))
            << Log();
    }
    CDragSymbol* Symbol() {
        COskControl* control = nullptr;
        return main->FindControl("main.sym", control) ? dynamic_cast<CDragSymbol*>(control) : nullptr;
    }
    // Redraws only the symbol and returns the state of its last draw record, or -1 when it drew
    // nothing.
    std::int32_t DrawnState() {
        draw.Clear();
        FakeDrawInfo info;
        Symbol()->Draw(info);
        return draw.records.empty() ? -1 : draw.records.back().state;
    }
    Listener listener;
};

TEST_F(Symbols, DraggingASymbolOntoAnEditorDropsAPatternThere) {
    ASSERT_NE(Symbol(), nullptr);
    EXPECT_EQ(Symbol()->Rect(), (COskRect{300, 300, 340, 306}));
    editor->acceptKind = "dragPattern";
    EXPECT_EQ(DrawnState(), 0);
    // (310, 302) lies inside the symbol's rectangle, so the press is taken and the symbol draws
    // its pressed state 1.
    EXPECT_TRUE(Mouse(COskMouseInfo::kLeftDown, 310, 302));
    EXPECT_EQ(DrawnState(), 1);
    // A move to the press point is followed by one far from it, onto the editor, before the drag
    // is checked.
    Mouse(COskMouseInfo::kMove, 310, 302);
    Mouse(COskMouseInfo::kMove, 100, 60);
    EXPECT_TRUE(CDragSymbol::IsDragging());
    EXPECT_EQ(listener.states, (std::vector<std::int32_t>{0}));
    Mouse(COskMouseInfo::kLeftUp, 100, 60);
    ASSERT_EQ(editor->drops.size(), 1u);
    EXPECT_EQ(editor->drops[0].kind, "dragPattern");
    EXPECT_EQ(editor->drops[0].point, (COskPoint{100, 60}));
    EXPECT_EQ(listener.states, (std::vector<std::int32_t>{0, 1}));
    EXPECT_FALSE(CDragSymbol::IsDragging() || CDragSymbol::IsPressed());
    EXPECT_EQ(DrawnState(), 0);
}

TEST_F(Symbols, ASymbolWithItsValueSetIsDisabledAndEscapeAbandonsADrag) {
    // With its bound value at 1 the symbol draws state 2 and refuses presses, until the value is
    // cleared again.
    Set("ed.e.act", 1);
    EXPECT_EQ(DrawnState(), 2);
    EXPECT_FALSE(Mouse(COskMouseInfo::kLeftDown, 310, 302));
    EXPECT_FALSE(CDragSymbol::IsPressed());
    Set("ed.e.act", 0);
    Mouse(COskMouseInfo::kLeftDown, 310, 302);
    Mouse(COskMouseInfo::kMove, 310, 302);
    Mouse(COskMouseInfo::kMove, 100, 60);
    Key(kOskKeyEscape);
    EXPECT_EQ(listener.states, (std::vector<std::int32_t>{0, 1}));
    EXPECT_FALSE(Symbol()->IsCaptured());
    EXPECT_TRUE(editor->drops.empty());
}

TEST_F(Symbols, AMissingOrUnknownBitmapFailsTheScript) {
    EditorFixture f;
    EXPECT_FALSE(f.BuildEditor({}, "<control><type>dragSymbol</type><name>s</name></control>"));
    EXPECT_NE(f.Log().find("There is no bitmap reference for dragSymbol. : s\n"), std::string::npos) << f.Log();
    EditorFixture g;
    EXPECT_FALSE(g.BuildEditor({}, "<control><type>dragSymbol</type><name>s</name><bitmapRef>x</bitmapRef></control>"));
    EXPECT_NE(g.Log().find("bitmapRef is invalid for dragSymbol. : s : x\n"), std::string::npos) << g.Log();
}

} // namespace
