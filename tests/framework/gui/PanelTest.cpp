/*
 * Tests panel trees built from a script: one root panel "main" with a background bitmap, a child
 * panel "mixer" holding control "level", and two direct controls. The Panels fixture builds the
 * script, opens the root and clears the recorded events, so each test sees only what it causes.
 * The tests cover absolute rectangles, dotted-name lookup, drawing order and clipping, and the
 * order in which mouse, wheel, timer, key and drag input is offered. They also cover capture,
 * opening and closing through condition values, refresh on value changes, and moving panels.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"

namespace {

using qmtest::DrawLog;
using qmtest::FakeDrawInfo;
using qmtest::GuiFixture;
using qmtest::RecordingControl;
using Lines = std::vector<std::string>;

// Root panel "main" (open while vs.c.open) with a background bitmap, the node panel "mixer" (open
// while vs.c.sel, placed through the macro x) holding control "level", then controls "b" and "c".
const char* const kScript =
    "<bitmap><name>back</name><stateCount>2</stateCount></bitmap>"
    "<panelType><type>leafPanel</type><name>mixer</name><position>$x,10</position><size>50,50</size>"
    "<openCondition>vs.c.sel</openCondition>"
    "<control><type>rec</type><name>level</name><position>1,1</position><size>5,5</size>"
    "<valueRef>vs.c.level</valueRef></control></panelType>"
    "<panelType><type>mainType</type><name>main</name><size>200,100</size><bitmapRef>back</bitmapRef>"
    "<openCondition>vs.c.open</openCondition>$MORE"
    "<panel><type>leafPanel</type><x>40</x></panel>"
    "<control><type>rec</type><name>b</name><position>0,0</position><size>10,10</size></control>"
    "<control><type>rec</type><name>c</name><position>5,5</position><size>10,10</size></control>"
    "</panelType>"
    "<panel><type>mainType</type></panel>";

// Substitutes the given XML for the 5-character "$MORE" placeholder inside main's panel type. An
// empty argument simply removes the placeholder. The placeholder is always present in kScript, so
// find cannot miss.
std::string Script(const std::string& more = "") {
    std::string script = kScript;
    script.replace(script.find("$MORE"), 5, more);
    return script;
}

class Panels : public ::testing::Test {
protected:
    // A failed ASSERT here only leaves this helper, so callers check nothing else that would stop
    // them. Clearing the events afterwards hides the build and open noise from each test.
    void Build(const std::string& more = "") {
        ASSERT_TRUE(f.Build(Script(more))) << f.Log();
        main = f.Root("main");
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(f.Views().OpenRootPanel("main"));
        ASSERT_TRUE(main->IsActive());
        f.events.clear();
    }
    // Looks the mixer up by its full dotted name and yields nullptr when it is not found.
    COskPanel* Mixer() {
        COskPanel* panel = nullptr;
        return main->FindPanel("main.mixer", panel) ? panel : nullptr;
    }
    RecordingControl* C(const char* name) { return f.Control(std::string("main.") + name); }

    GuiFixture f;
    qmtest::RecordingRootPanel* main = nullptr;
};

// Child positions are relative to the parent. The mixer at 40,10 with size 50,50 spans 40..90 by
// 10..60, and level at 1,1 inside it spans 41..46 by 11..16. Lookup needs the full path, so
// "main.level" fails because level belongs to the mixer.
TEST_F(Panels, BuildGivesAbsoluteRectanglesAndDottedNames) {
    Build();
    ASSERT_NE(Mixer(), nullptr);
    EXPECT_EQ(Mixer()->Rect(), (COskRect{40, 10, 90, 60}));
    RecordingControl* level = C("mixer.level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Rect(), (COskRect{41, 11, 46, 16}));
    EXPECT_EQ(level->AbsoluteName(), "main.mixer.level");
    EXPECT_EQ(level->RootView(), main);
    COskControl* found = nullptr;
    EXPECT_FALSE(main->FindControl("mainx.level", found));
    EXPECT_FALSE(main->FindControl("main.level", found));
    EXPECT_TRUE(main->FindControl("main.c", found));
    EXPECT_EQ(found, C("c"));
    COskPanel* panel = nullptr;
    EXPECT_TRUE(main->FindPanel("main", panel));
    EXPECT_EQ(panel, main);
}

// The bitmap comes first, then child panels, then the root's own controls. With the dirty area
// 0..3 only b (0..10) is drawn, not c (5..15). The bitmap is still drawn there, but an area wholly
// outside the root draws nothing at all.
TEST_F(Panels, DrawsBitmapThenChildPanelsThenControlsOnlyWhereUpdated) {
    Build();
    f.Set("vs.c.sel", 1);
    ASSERT_TRUE(Mixer()->IsActive());
    FakeDrawInfo all;
    main->Draw(all);
    EXPECT_EQ(f.draw.Lines(), (Lines{"bitmap /bmp/back.bmp at 0,0 state 0", "fill [level] (41,11,46,16) rgb 0,0,0",
                                     "fill [b] (0,0,10,10) rgb 0,0,0", "fill [c] (5,5,15,15) rgb 0,0,0"}));
    f.draw.Clear();
    FakeDrawInfo corner({{0, 0, 3, 3}});
    main->Draw(corner);
    EXPECT_EQ(f.draw.Lines(), (Lines{"bitmap /bmp/back.bmp at 0,0 state 0", "fill [b] (0,0,10,10) rgb 0,0,0"}));
    f.draw.Clear();
    FakeDrawInfo outside({{300, 300, 310, 310}});
    main->Draw(outside);
    EXPECT_TRUE(f.draw.records.empty());
}

// Each pass builds its own fixture because the option is part of the script. The point 42,12 lies
// inside the mixer and inside level. Every root control is still asked whatever its own rectangle,
// last created first, and the mixer's controls come after them. Setting reverseHandleMouse flips
// the whole order.
TEST_F(Panels, MouseGoesToControlsLastFirstThenPanelsUnlessReversed) {
    for (const char* reversed : {"", "<reverseHandleMouse>1</reverseHandleMouse>"}) {
        GuiFixture g;
        ASSERT_TRUE(g.Build(Script(reversed))) << g.Log();
        g.Views().OpenRootPanel("main");
        g.Set("vs.c.sel", 1);
        g.events.clear();
        EXPECT_FALSE(g.Root("main")->OnMouse({COskMouseInfo::kLeftDown, 42, 12}));
        if (*reversed)
            EXPECT_EQ(g.events, (Lines{"level mouse 0", "b mouse 0", "c mouse 0"}));
        else
            EXPECT_EQ(g.events, (Lines{"c mouse 0", "b mouse 0", "level mouse 0"}));
    }
}

// Once b returns true, level is never asked. Timers are not hit-tested: level is asked before b
// and the chain stops at b, so c is not reached. The move at 200,50 and the drag at 250,10 lie at
// or beyond main's width of 200, and no view is asked.
TEST_F(Panels, InputStopsAtTheFirstTakerAndMissesAnUncapturedPanel) {
    Build();
    f.Set("vs.c.sel", 1);
    f.events.clear();
    C("b")->handleMouse = true;
    EXPECT_TRUE(main->OnMouse({COskMouseInfo::kLeftDown, 42, 12}));
    EXPECT_EQ(f.events, (Lines{"c mouse 0", "b mouse 0"}));
    f.events.clear();
    // Outside the mixer only the root's controls are asked; outside the root nobody.
    EXPECT_FALSE(main->OnWheel({150, 90, 1000}));
    EXPECT_EQ(f.events, (Lines{"b wheel", "c wheel"}));
    f.events.clear();
    EXPECT_FALSE(main->OnMouse({COskMouseInfo::kMove, 200, 50}));
    COskDragDropInfo drag(COskDragDropInfo::kDragging, 250, 10);
    EXPECT_FALSE(main->OnDragDrop(drag));
    EXPECT_TRUE(f.events.empty());
    C("b")->handleTimer = true;
    EXPECT_TRUE(main->OnTimer(1));
    EXPECT_EQ(f.events, (Lines{"level timer", "b timer"}));
}

// Capturing level reports one capture for the root and marks every panel on its chain. A move far
// outside every rectangle then still reaches all three controls. Releasing the capture clears both
// the captured view and the marks.
TEST_F(Panels, CaptureMarksTheChainAndLetsRecordsPassAnywhere) {
    Build();
    f.Set("vs.c.sel", 1);
    f.panels.events.clear();
    f.events.clear();
    RecordingControl* level = C("mixer.level");
    level->SetCapture(true);
    EXPECT_EQ(f.panels.events, (Lines{"capture main"}));
    EXPECT_TRUE(Mixer()->IsCaptured());
    EXPECT_TRUE(main->IsCaptured());
    EXPECT_EQ(f.Views().CapturedView(), level);
    EXPECT_FALSE(main->OnMouse({COskMouseInfo::kMove, 900, 900}));
    EXPECT_EQ(f.events, (Lines{"c mouse 3", "b mouse 3", "level mouse 3"}));
    level->SetCapture(false);
    EXPECT_EQ(f.Views().CapturedView(), nullptr);
    EXPECT_FALSE(main->IsCaptured());
}

// The mixer needs both its own condition and an open parent. The picture log shows the background
// bitmap loaded on open, cleared on close and loaded again on reopen.
TEST_F(Panels, NodePanelsFollowTheirConditionAndTheirParent) {
    Build();
    EXPECT_FALSE(Mixer()->IsActive());
    EXPECT_FALSE(C("mixer.level")->IsActive());
    EXPECT_TRUE(C("b")->IsActive());
    f.Set("vs.c.sel", 1);
    EXPECT_TRUE(Mixer()->IsActive());
    EXPECT_TRUE(C("mixer.level")->IsActive());
    // Closing the root closes the mixer though its own condition holds; reopening reopens it.
    f.Set("vs.c.open", 0);
    EXPECT_FALSE(main->IsActive());
    EXPECT_FALSE(Mixer()->IsActive());
    EXPECT_FALSE(C("mixer.level")->IsActive());
    f.Set("vs.c.open", 1);
    EXPECT_TRUE(Mixer()->IsActive());
    EXPECT_TRUE(C("mixer.level")->IsActive());
    EXPECT_EQ(f.pictureEvents, (Lines{"load /bmp/back.bmp", "clear /bmp/back.bmp", "load /bmp/back.bmp"}));
}

// Only the control that refers to the value is updated, and only its own rectangle is invalidated.
TEST_F(Panels, AChangedValueRefreshesOnlyTheViewsShowingIt) {
    Build();
    f.Set("vs.c.sel", 1);
    f.events.clear();
    main->invalidated.clear();
    f.Set("vs.c.level", 9);
    EXPECT_EQ(f.events, (Lines{"level update"}));
    EXPECT_EQ(main->invalidated, (std::vector<COskRect>{{41, 11, 46, 16}}));
}

// The reference's subscript is vs.c.sel, so a change of vs.c.sel counts as relevant and
// re-resolves slot[0] to slot[1]. Afterwards slot[0] no longer matters and returns false, as does
// an empty change list. The second write goes straight to the buffers, and the change is delivered
// by hand.
TEST_F(Panels, ASubscriptValueReResolvesTheReference) {
    Build();
    RecordingControl view;
    COskScriptAttributes attributes{{"valueRef", "vs.slot[vs.c.sel].v"}};
    ASSERT_TRUE(view.ReadAttributes(attributes));
    ASSERT_TRUE(view.Create(main)) << f.Log();
    EXPECT_EQ(view.Value(0), f.Value("vs.slot[0].v"));
    EXPECT_TRUE(view.OnBuffersChanged({f.Value("vs.c.sel")}));
    EXPECT_EQ(view.updates, 1);
    f.Buffers().SetIntegerValue(f.Value("vs.c.sel"), 1);
    EXPECT_TRUE(view.OnBuffersChanged({f.Value("vs.c.sel")}));
    EXPECT_EQ(view.Value(0), f.Value("vs.slot[1].v"));
    EXPECT_FALSE(view.OnBuffersChanged({f.Value("vs.slot[0].v")}));
    EXPECT_FALSE(view.OnBuffersChanged({}));
}

// Without a close value, Close writes 0 into the open condition, which deactivates the root. With
// closeValueRef, the value 3 goes to vs.c.other instead. The index becomes 1, "0x10" is read as
// 16, and a modal of 2 counts as modal.
TEST_F(Panels, CloseWritesTheCloseValue) {
    Build();
    f.panels.events.clear();
    main->Close();
    EXPECT_EQ(f.Value("vs.c.open")->GetInteger(), 0);
    EXPECT_FALSE(main->IsActive());
    EXPECT_EQ(f.panels.events, (Lines{"close main"}));
    EXPECT_EQ(main->CloseValueIndex(), 0);

    GuiFixture g;
    ASSERT_TRUE(g.Build(Script("<closeValueRef>vs.c.other</closeValueRef><closeValue>3</closeValue>"
                               "<windowPosition>0x10,-5</windowPosition><modal>2</modal>")))
        << g.Log();
    auto* root = g.Root("main");
    g.Views().OpenRootPanel("main");
    EXPECT_EQ(root->CloseValueIndex(), 1);
    EXPECT_TRUE(root->IsModal());
    EXPECT_EQ(root->WindowPosition(), (COskPoint{16, -5}));
    root->Close();
    EXPECT_EQ(g.Value("vs.c.other")->GetInteger(), 3);
    EXPECT_TRUE(root->IsActive()) << "the condition still holds";
}

// With neither an open condition nor a close value, the index is -1 and Close only deactivates the
// panel.
TEST_F(Panels, ARootPanelWithoutValuesClosesByDeactivating) {
    ASSERT_TRUE(f.Build("<panelType><type>t</type><name>plain</name></panelType><panel><type>t</type></panel>"))
        << f.Log();
    auto* root = f.Root("plain");
    EXPECT_EQ(root->CloseValueIndex(), -1);
    f.Views().OpenRootPanel("plain");
    EXPECT_TRUE(root->IsActive());
    root->Close();
    EXPECT_FALSE(root->IsActive());
}

// Any integer, decimal or hex, is accepted, and a nonzero one reverses the order. Text that is not
// a number fails the build with a logged message; the expected value -1 marks that case.
TEST_F(Panels, ReverseHandleMouseValues) {
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"0x1", 1}, {"7", 1}, {"0", 0}, {"yes", -1}};
    for (const auto& [text, expected] : cases) {
        GuiFixture g;
        const bool built = g.Build(Script(std::string("<reverseHandleMouse>") + text + "</reverseHandleMouse>"));
        EXPECT_EQ(built, expected >= 0) << text;
        if (expected >= 0)
            EXPECT_EQ(g.Root("main")->IsMouseOrderReversed(), expected == 1);
        else
            EXPECT_NE(g.Log().find("Panel main reverseHandleMouse is invalid. : yes\n"), std::string::npos) << g.Log();
    }
}

// Moving a panel moves every descendant by the same offset and keeps each child's size. The mixer
// moving from 40,10 to 50,30 takes level from 41,11 to 51,31. Moving main by 10,10 then shifts the
// mixer, level and c again.
TEST_F(Panels, SetRectMovesEveryChildByTheOffset) {
    Build();
    Mixer()->SetRect({50, 30, 120, 90});
    EXPECT_EQ(C("mixer.level")->Rect(), (COskRect{51, 31, 56, 36}));
    main->SetRect({10, 10, 210, 110});
    EXPECT_EQ(Mixer()->Rect(), (COskRect{60, 40, 130, 100}));
    EXPECT_EQ(C("mixer.level")->Rect(), (COskRect{61, 41, 66, 46}));
    EXPECT_EQ(C("c")->Rect(), (COskRect{15, 15, 25, 25}));
}

// The handler chain is asked before the focused view, and a taker there stops the key before c, so
// c logs only its first key. Moving focus to main takes it from c, and nothing handles the key
// then.
TEST_F(Panels, KeysGoToTheHandlerChainThenTheFocusedView) {
    Build();
    struct Taker : IOskKeyHandler {
        bool take = false;
        bool HandleKey(const COskKeyInfo&) override { return take; }
    } taker;
    COskKeyHandlerChain::Instance().Add(&taker);
    EXPECT_FALSE(main->OnKey({COskKeyInfo::kDown, kOskKeyUp, 0}));
    C("c")->SetFocus(true);
    C("c")->handleKey = true;
    EXPECT_TRUE(main->OnKey({COskKeyInfo::kDown, kOskKeyUp, 0}));
    taker.take = true;
    EXPECT_TRUE(main->OnKey({COskKeyInfo::kDown, kOskKeyDown, 0}));
    EXPECT_EQ(f.events, (Lines{"c key 257"}));
    COskKeyHandlerChain::Instance().Remove(&taker);
    main->SetFocus(true);
    EXPECT_FALSE(main->OnKey({COskKeyInfo::kDown, kOskKeyUp, 0}));
}

// Each view is on its own line under its full name, indented four spaces per level starting at
// four.
TEST_F(Panels, DumpListsEveryView) {
    Build();
    COskTextOutStringStream out;
    f.Views().DumpNames(out);
    EXPECT_EQ(out.Text(), "    main\n        main.mixer\n            main.mixer.level\n        main.b\n        main.c\n");
}

} // namespace
