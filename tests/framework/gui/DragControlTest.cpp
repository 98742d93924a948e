/*
 * A bare drag control with no key or tip-bar operator is driven through mouse, wheel and key
 * input. The probe subclass records each drag callback with its point and with the capture and
 * focus state seen at that moment. The tests can then check when capture and focus begin and end
 * around a drag. A second test checks that destroying a focused control clears the focused view
 * and hides the tip bar.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "framework/gui/OskDragControl.h"

namespace {

using qmtest::GuiFixture;

// A drag control without operators that records its drag events.
class Probe : public COskDragControl {
public:
    const char* TagName() const override { return "probe"; }
    void Draw(COskDrawContext&) const override {}
    void UpdateFromValue() override { events.push_back("update"); }
    void OnDragBegin(const COskMouseInfo& info) override { Record("begin", info); }
    void OnDragEnd(const COskMouseInfo& info) override { Record("end", info); }
    void OnDrag(const COskMouseInfo& info) override { Record("drag", info); }

    std::vector<std::string> events;

private:
    // Suffixes are added only when true, so "end 50,50 focused" shows that capture was already
    // released when OnDragEnd ran, while focus was still held.
    void Record(const char* what, const COskMouseInfo& info) {
        events.push_back(std::string(what) + " " + std::to_string(info.x) + "," + std::to_string(info.y) +
                         (IsCaptured() ? " captured" : "") + (HasFocus() ? " focused" : ""));
    }
};

TEST(DragControl, WithoutKeyOperatorHoldsTheFocusOnlyWhileDragging) {
    GuiFixture f;
    ASSERT_TRUE(f.Build("")) << f.Log();
    Probe probe;
    // With this position and size, points 15 and 29 fall inside the control and 5 falls outside,
    // which decides the handled flags below.
    COskScriptAttributes attributes{{"name", "p"}, {"position", "10,10"}, {"size", "20,20"}};
    ASSERT_TRUE(probe.ReadAttributes(attributes) && probe.Create(nullptr)) << f.Log();
    EXPECT_EQ(probe.KeyOperator(), nullptr);
    EXPECT_EQ(probe.TipBarOperator(), nullptr);
    // The rows run in order on one control, so state carries over. The move to 50,50 is handled
    // only because the earlier press captured the control, and the right press in mid-drag is
    // ignored.
    struct Step {
        std::int32_t type;
        COskPoint at;
        bool handled;
        const char* event; // none: no drag event
    } const steps[] = {
        {COskMouseInfo::kLeftDown, {5, 5}, false, nullptr}, // outside
        {COskMouseInfo::kMove, {15, 15}, false, nullptr},   // not captured
        {COskMouseInfo::kLeftUp, {15, 15}, false, nullptr},
        {COskMouseInfo::kLeftDown, {15, 15}, true, "begin 15,15 captured focused"},
        {COskMouseInfo::kMove, {50, 50}, true, "drag 50,50 captured focused"}, // captured: anywhere
        {COskMouseInfo::kRightDown, {16, 16}, false, nullptr},
        {COskMouseInfo::kLeftUp, {50, 50}, true, "end 50,50 focused"},
        {COskMouseInfo::kLeftDoubleClick, {29, 29}, true, "begin 29,29 captured focused"},
    };
    for (const Step& s : steps) {
        probe.events.clear();
        EXPECT_EQ(probe.OnMouse(COskMouseInfo(s.type, s.at.x, s.at.y)), s.handled) << s.type;
        EXPECT_EQ(probe.events, s.event ? std::vector<std::string>{s.event} : std::vector<std::string>{})
            << s.type;
    }
    // This release ends the drag begun by the double click. It is handled at 0,0, outside the
    // rectangle, because the control is still captured.
    EXPECT_TRUE(probe.OnMouse(COskMouseInfo(COskMouseInfo::kLeftUp, 0, 0)));
    EXPECT_FALSE(probe.HasFocus()); // dropped after the drag end

    EXPECT_TRUE(probe.OnWheel(COskWheelInfo(15, 15, 1000))); // inside: handled even with nothing to do
    EXPECT_FALSE(probe.OnWheel(COskWheelInfo(0, 0, 1000)));
    // Without a key operator, an arrow key is not handled.
    EXPECT_FALSE(probe.OnKey(COskKeyInfo{COskKeyInfo::kDown, kOskKeyUp, 0}));
    probe.events.clear();
    // Changing the rectangle refreshes the control from its value, which the probe records as
    // "update".
    probe.SetRect({0, 0, 5, 5});
    EXPECT_EQ(probe.events, std::vector<std::string>{"update"});
}

TEST(DragControl, DestroyedWhileFocusedHidesTheTip) {
    GuiFixture f;
    ASSERT_TRUE(f.Build("")) << f.Log();
    auto tip = std::make_unique<qmtest::RecordingTipBar>();
    COskTipBar* tipBar = tip.get();
    f.Framework().SetTipBar(std::move(tip));
    {
        Probe probe;
        // SetFocus makes the probe the fixture's focused view. Leaving the scope then destroys it
        // while it is still focused.
        probe.SetFocus(true);
        tipBar->SetShown(true);
        EXPECT_EQ(f.Views().FocusedView(), &probe);
    }
    EXPECT_EQ(f.Views().FocusedView(), nullptr);
    EXPECT_FALSE(tipBar->IsShown());
}

} // namespace
