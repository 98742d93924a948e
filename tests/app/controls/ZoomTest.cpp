// The zoom bar and zoom button: the zoom value changes as with their bases, and the activate value
// is set once, when the drag or press ends.
#include "AppFixture.h"

#include "app/controls/ControlTags.h"
#include "app/controls/Zoom.h"

namespace {

using apptest::AppFixture;

// Wraps the event kind, view position and modifier flags in one COskMouseInfo and returns whether
// the control says it handled the event.
bool Mouse(COskControl& c, std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t modifiers = 0) {
    return c.OnMouse(COskMouseInfo(type, x, y, modifiers));
}

// A plain drag changes cellWidth at once but sets update to 1 only on release. A Ctrl press
// restores the default width and does not set it.
TEST_F(AppFixture, ZoomBarSignalsTheEndOfADragButNotACtrlReset) {
    auto* bar = Make<CZoomBar>(apptag::kZoomBar, {{"name", "z"}, {"position", "0,100"}, {"size", "240,24"},
                                                  {"bitmapRef", "b1"}, {"direction", "1"},
                                                  {"valueRef", "vs.arrangeEdit.cellWidth"},
                                                  {"activateValueRef", "vs.arrangeEdit.update"}});
    ASSERT_NE(bar, nullptr) << log->Text();
    // The bar must resolve activateValueRef to the very buffer the fixture finds, or every update
    // check below would read a different value than the one the bar writes.
    ASSERT_EQ(bar->ActivateValue(), FindBuffer("vs.arrangeEdit.update"));
    const std::int32_t before = ValueOf("vs.arrangeEdit.cellWidth");
    EXPECT_TRUE(Mouse(*bar, COskMouseInfo::kLeftDown, 200, 110));
    EXPECT_TRUE(Mouse(*bar, COskMouseInfo::kMove, 220, 110));
    EXPECT_NE(ValueOf("vs.arrangeEdit.cellWidth"), before);
    EXPECT_EQ(ValueOf("vs.arrangeEdit.update"), 0); // not while dragging
    EXPECT_TRUE(Mouse(*bar, COskMouseInfo::kLeftUp, 220, 110));
    EXPECT_EQ(ValueOf("vs.arrangeEdit.update"), 1);

    // Cleared first, so that the 0 read after the Ctrl release shows that this press set nothing,
    // rather than a value left over from the drag.
    SetValue("vs.arrangeEdit.update", 0);
    Mouse(*bar, COskMouseInfo::kLeftDown, 100, 110, kOskCtrl);
    // With kOskCtrl the press resets cellWidth to its default of 16 wherever it lands, instead of
    // starting a drag.
    EXPECT_EQ(ValueOf("vs.arrangeEdit.cellWidth"), 16); // the default
    Mouse(*bar, COskMouseInfo::kLeftUp, 100, 110);
    EXPECT_EQ(ValueOf("vs.arrangeEdit.update"), 0);
}

// The button adds its deltaValue on press and signals only on release. ReadAttributes takes the
// keys it knows out of the set and leaves the rest.
TEST_F(AppFixture, ZoomButtonSignalsOnReleaseAndLeavesUnknownAttributes) {
    auto* button = Make<CZoomButton>(apptag::kZoomButton,
                                     {{"name", "zb"}, {"position", "10,10"}, {"bitmapRef", "b2"}, {"deltaValue", "4"},
                                      {"valueRef", "vs.arrangeEdit.cellWidth"}, {"activateValueRef", "vs.arrangeEdit.update"}});
    ASSERT_NE(button, nullptr) << log->Text();
    EXPECT_TRUE(Mouse(*button, COskMouseInfo::kLeftDown, 12, 12));
    // Starting from the default width 16, one press adds deltaValue 4, giving 20.
    EXPECT_EQ(ValueOf("vs.arrangeEdit.cellWidth"), 20);
    EXPECT_EQ(ValueOf("vs.arrangeEdit.update"), 0);
    EXPECT_TRUE(Mouse(*button, COskMouseInfo::kLeftUp, 12, 12));
    EXPECT_EQ(ValueOf("vs.arrangeEdit.update"), 1);

    // Unknown attributes stay for the panel reader; an unresolved activate value means none.
    CZoomButton alone;
    COskScriptAttributes attributes{{"name", "zb"}, {"bitmapRef", "b2"}, {"activateValueRef", "vs.nope"}, {"colour", "red"}};
    // Reading still succeeds when activateValueRef names no buffer; the control is then left with
    // no activate value at all.
    EXPECT_TRUE(alone.ReadAttributes(attributes));
    EXPECT_EQ(alone.ActivateValue(), nullptr);
    // Only the unknown key "colour" is left over; "name", "bitmapRef" and "activateValueRef" are
    // consumed by the read.
    EXPECT_EQ(attributes, (COskScriptAttributes{{"colour", "red"}}));
}

} // namespace
