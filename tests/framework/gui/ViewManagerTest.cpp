/*
 * Tests the GUI view manager: building root panels, child panels and controls from script, and
 * logging why each failure happened. It also covers macros passed down nested panel types, range
 * checks on view rectangles, opening root panels by condition, delivering long change lists in
 * chunks with progress, and the focus, capture and activation bookkeeping. Window placement by
 * root panel name is covered last. Each test builds a fresh GuiFixture and checks the log, root
 * panels found by name, and controls found by dotted path.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "foundation/MessageTable.h"
#include "framework/core/OskValue.h"

namespace {

using qmtest::GuiFixture;
using qmtest::RecordingControl;
using Lines = std::vector<std::string>;

// `what` only labels a failing case in the output, and `log` must appear somewhere in the fixture
// log, not necessarily as the whole of it.
struct BadScript {
    const char* what;
    std::string script;
    std::string log;
};

// Each failure logs a chain of messages from the innermost cause outward. An unknown value, for
// example, is followed by association, control, child control and root panel messages. Only the
// log is checked here; the build result is not.
TEST(ViewManager, EveryBuildFailureSaysWhy) {
    // This panel type uses $x for its position, and no case that includes it defines x, so its
    // macros cannot be resolved.
    const std::string leaf = "<panelType><type>leaf</type><name>n</name><position>$x,10</position></panelType>";
    const BadScript cases[] = {
        {"no panel type", "<panel><type>nothing</type></panel>",
         "Unable to find panel definition nothing.\n"
         "Unable to convert root panel definition nothing to root panel.\nUnable to create view manager.\n"},
        {"unresolved macro", "<panelType><type>t</type><name>m</name><position>$x,10</position></panelType>"
                             "<panel><type>t</type></panel>",
         "Unable to resolve macros t.\nUnable to convert root panel definition t to root panel.\n"},
        {"unknown panel tag", "<panelType><type>t</type><name>m</name><colour>red</colour></panelType>"
                              "<panel><type>t</type></panel>",
         "Panel m unknown tags. : colour, \nUnable to convert root panel definition t to root panel.\n"},
        {"bad panel attribute", "<panelType><type>t</type><name>m</name><size>1</size></panelType>"
                                "<panel><type>t</type></panel>",
         "Size is invalid for view. : m : 1\nUnable to convert panel from element definitions t.\n"},
        {"no child panel type", "<panelType><type>t</type><name>m</name><panel><type>gone</type></panel></panelType>"
                                "<panel><type>t</type></panel>",
         "Unable to find child panel type definition gone.\n"},
        {"child panel fails", leaf + "<panelType><type>t</type><name>m</name><panel><type>leaf</type></panel>"
                                     "</panelType><panel><type>t</type></panel>",
         "Unable to resolve macros leaf.\nUnable to convert child panel definition leaf to child panel.\n"},
        {"unknown control", "<panelType><type>t</type><name>m</name><control><type>Slider</type></control>"
                            "</panelType><panel><type>t</type></panel>",
         "Unable to create child control Slider.\n"},
        {"bad control attribute", "<panelType><type>t</type><name>m</name><control><type>rec</type>"
                                  "<position>x</position></control></panelType><panel><type>t</type></panel>",
         "Position is invalid for view. :  : x\nUnable to convert child control from element definitions rec.\n"},
        {"unknown control tag", "<panelType><type>t</type><name>m</name><control><type>rec</type><name>k</name>"
                                "<a>1</a><b>2</b></control></panelType><panel><type>t</type></panel>",
         "Control k unknown tags. : a, b, \n"},
        {"unresolved control macro", "<panelType><type>t</type><name>m</name><control><type>rec</type>"
                                     "<name>$q</name></control></panelType><panel><type>t</type></panel>",
         "Unable to resolve macros t.\n"},
        {"unknown value", "<panelType><type>t</type><name>m</name><control><type>rec</type><name>k</name>"
                          "<valueRef>vs.nope</valueRef></control></panelType><panel><type>t</type></panel>",
         "Unable to convert value reference name vs.nope to value.\nUnable to associate view k.\n"
         "Unable to create control k.\nUnable to create child control k.\nUnable to create root panel m.\n"},
        {"bad open condition", "<panelType><type>t</type><name>m</name><openCondition>vs.c.nope</openCondition>"
                               "</panelType><panel><type>t</type></panel>",
         "Unable to interpret open condition for panel. : m : vs.c.nope\n"},
        {"missing bitmap", "<panelType><type>t</type><name>m</name><bitmapRef>none</bitmapRef></panelType>"
                           "<panel><type>t</type></panel>",
         "Unable to find bitmap for panel. : m : none\n"},
        {"bad window position", "<panelType><type>t</type><name>m</name><windowPosition>3</windowPosition>"
                                "</panelType><panel><type>t</type></panel>",
         "Window position is invalid for root panel. : m : 3\n"},
        {"bad close value", "<panelType><type>t</type><name>m</name><closeValue>z</closeValue></panelType>"
                            "<panel><type>t</type></panel>",
         "Close value is invalid for root panel. : m : z\n"},
        {"bad modal", "<panelType><type>t</type><name>m</name><modal>-</modal></panelType><panel><type>t</type></panel>",
         "Modal is invalid for root panel. : m : -\n"},
        {"missing closing tag", "<panelType><type>t</type><name>m</name></panelType><panel><type>t</type>",
         "Element panel has no closing tag.\n"},
        {"panel type holding itself",
         "<panelType><type>t</type><name>m</name><panel><type>t</type></panel></panelType>"
         "<panel><type>t</type></panel>",
         "Panel type t contains itself.\nUnable to convert child panel definition t to child panel.\n"
         "Unable to convert root panel definition t to root panel.\nUnable to create view manager.\n"},
        {"panel types holding each other",
         "<panelType><type>a</type><name>m</name><panel><type>b</type></panel></panelType>"
         "<panelType><type>b</type><name>n</name><panel><type>a</type></panel></panelType>"
         "<panel><type>a</type></panel>",
         "Panel type a contains itself.\nUnable to convert child panel definition a to child panel.\n"
         "Unable to convert child panel definition b to child panel.\n"},
        {"test list",
         "<panelType><type>t</type><name>m</name><control><type>protoListControl</type></control>"
         "</panelType><panel><type>t</type></panel>",
         "Unable to create child control protoListControl.\n"},
    };
    // A fresh fixture per case keeps each script's messages apart.
    for (const BadScript& c : cases) {
        GuiFixture f;
        f.Build(c.script);
        EXPECT_NE(f.Log().find(c.log), std::string::npos) << c.what << "\n" << f.Log();
    }
}

// "leaf" appears both under "mid" and directly under "t". This is accepted because neither type
// contains the other, and it is reported with no message at all. The $k values 1 and 2 give the
// two instances different names.
TEST(ViewManager, APanelTypeMayAppearTwiceWhenNeitherHoldsTheOther) {
    GuiFixture f;
    ASSERT_TRUE(f.Build("<panelType><type>leaf</type><name>n$k</name></panelType>"
                        "<panelType><type>mid</type><name>i</name><panel><type>leaf</type><k>1</k></panel>"
                        "</panelType><panelType><type>t</type><name>m</name><panel><type>mid</type></panel>"
                        "<panel><type>leaf</type><k>2</k></panel></panelType><panel><type>t</type></panel>"))
        << f.Log();
    EXPECT_EQ(f.Log(), "");
}

// Rectangles are checked in 64 bits: a view must lie inside the 32-bit range, with a size no screen
// exceeds; a refusal names the view and the text, and the build stops without undefined behaviour.
TEST(ViewManager, ViewRectanglesStayInRange) {
    // These are the writer and row-value attributes a list control needs, enough for it to build
    // successfully, as the first list case shows. Each writer reference names the text writer "w"
    // that the build loop adds before every script.
    const std::string list =
        "<textWriterRef>w</textWriterRef><headerWriterRef>w</headerWriterRef><currentWriterRef>w</"
        "currentWriterRef>"
        "<selectWriterRef>w</selectWriterRef><inactiveCurrentWriterRef>w</inactiveCurrentWriterRef>"
        "<inactiveSelectWriterRef>w</inactiveSelectWriterRef><firstRowValueRef>vs.c.sel</firstRowValueRef>"
        "<lastRowValueRef>vs.c.level</lastRowValueRef><currentRowValueRef>vs.c.sel</currentRowValueRef>"
        "<firstVisibleRowValueRef>vs.c.sel</firstVisibleRowValueRef>"
        "<lastVisibleRowValueRef>vs.c.other</lastVisibleRowValueRef><activateValueRef>vs.c.other</"
        "activateValueRef>";
    // Six value references, given to the "lfo" control so that its size check is what decides the
    // case.
    const std::string lfo =
        "<valueRef>vs.c.sel</valueRef><valueRef>vs.c.sel</valueRef><valueRef>vs.c.sel</valueRef>"
        "<valueRef>vs.c.sel</valueRef><valueRef>vs.c.sel</valueRef><valueRef>vs.c.sel</valueRef>";
    // Builds one control element named "k" with the given position and size, plus any extra
    // elements.
    const auto control = [](const char* type, const char* position, const char* size,
                            const std::string& more = "") {
        return std::string("<control><type>") + type + "</type><name>k</name><position>" + position +
               "</position><size>" + size + "</size>" + more + "</control>";
    };
    // Wraps a body in panel type "t" named "m" and instantiates it as a root panel.
    const auto root = [](const std::string& body) {
        return "<panelType><type>t</type><name>m</name>" + body + "</panelType><panel><type>t</type></panel>";
    };
    // Root panel m holding a node panel n at `position`, which holds a control at `inner`.
    const auto nested = [&](const char* position, const char* inner) {
        return std::string("<panelType><type>leaf</type><name>n</name><position>") + position +
               "</position>" + control("rec", inner, "1,1") + "</panelType>" +
               root("<panel><type>leaf</type></panel>");
    };
    // A view's right edge is position plus size and must not pass 2147483647, and a size component
    // may not exceed 32767. "last pixel" reaches exactly 2147450880 + 32767 = 2147483647, and y =
    // -2147483648 is allowed. 0x7fffffff + 1 and 2147483600 + 100 both pass the limit. A control
    // inside a panel is checked at its absolute place: 2147483000 + 1000 = 2147484000 is too far
    // right, and -2147483000 - 1000 is below -2147483648. The message names the full path m.n.k
    // but quotes only the control's own text.
    struct Case {
        const char* what;
        std::string script;
        std::string log; // empty: the build succeeds
    } const cases[] = {
        {"largest size", root(control("rec", "0,0", "32767,32767")), ""},
        {"last pixel", root(control("rec", "2147450880,-2147483648", "32767,1")), ""},
        {"list as large as a screen", root(control("listControl", "0,0", "32767,32767", list)), ""},
        {"at the limit", root(control("rec", "0x7fffffff,0", "1,1")),
         "Position is invalid for view. : k : 0x7fffffff,0\n"},
        {"right edge past the limit", root(control("rec", "2147483600,0", "100,10")),
         "Position is invalid for view. : k : 2147483600,0\n"},
        {"bottom edge past the limit", root(control("rec", "0,2147483647", "1,1")),
         "Position is invalid for view. : k : 0,2147483647\n"},
        {"negative width", root(control("rec", "0,0", "-1,10")), "Size is invalid for view. : k : -1,10\n"},
        {"negative height", root(control("rec", "0,0", "10,-2147483648")),
         "Size is invalid for view. : k : 10,-2147483648\n"},
        {"wider than a screen", root(control("rec", "0,0", "32768,1")),
         "Size is invalid for view. : k : 32768,1\n"},
        {"LFO wider than a screen", root(control("lfo", "0,0", "20000000,50", lfo)),
         "Size is invalid for view. : k : 20000000,50\n"},
        {"list taller than a screen", root(control("listControl", "0,0", "200,1000000000", list)),
         "Size is invalid for view. : k : 200,1000000000\n"},
        {"panel taller than a screen", root("<size>10,40000</size>"),
         "Size is invalid for view. : m : 10,40000\n"},
        {"moved past the limit by its panel", nested("2147483000,0", "1000,0"),
         "Position is invalid for view. : m.n.k : 1000,0\nUnable to create control k.\n"
         "Unable to create child control k.\nUnable to create child panel n.\n"},
        {"moved below the limit by its panel", nested("0,-2147483000", "0,-1000"),
         "Position is invalid for view. : m.n.k : 0,-1000\n"},
    };
    // A build must succeed exactly when the case expects no message.
    for (const Case& c : cases) {
        GuiFixture f;
        const bool built = f.Build("<textWriter><name>w</name></textWriter>" + c.script);
        EXPECT_EQ(built, c.log.empty()) << c.what << "\n" << f.Log();
        if (!c.log.empty()) {
            EXPECT_NE(f.Log().find(c.log), std::string::npos) << c.what << "\n" << f.Log();
        }
    }
}

// Macro values are resolved in the parent's scope before being passed one level down. Root "t"
// gets wx = 40 and wy = 7, giving window position (40, 7). The first leaf receives x = $wx = 40,
// so panel n1 sits at (40, 10) and r1 at (40, 40) inside it, which is (80, 50). The second leaf,
// with x = 5, puts r2 at (5 + 5, 10 + 5) = (10, 15). After a build the panel types and root panel
// definitions are released.
TEST(ViewManager, MacrosPassDownLevelByLevel) {
    GuiFixture f;
    ASSERT_TRUE(f.Build("<panelType><type>leaf</type><name>n$k</name><position>$x,10</position>"
                        "<control><type>rec</type><name>r$k</name><position>$x,$x</position></control></panelType>"
                        "<panelType><type>t</type><name>m</name><windowPosition>$wx,$wy</windowPosition>"
                        "<panel><type>leaf</type><x>$wx</x><k>1</k></panel>"
                        "<panel><type>leaf</type><x>5</x><k>2</k></panel></panelType>"
                        "<panel><type>t</type><wx>40</wx><wy>7</wy></panel>"))
        << f.Log();
    auto* root = f.Root("m");
    EXPECT_EQ(root->WindowPosition(), (COskPoint{40, 7}));
    RecordingControl* r1 = f.Control("m.n1.r1");
    RecordingControl* r2 = f.Control("m.n2.r2");
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->Rect().TopLeft(), (COskPoint{80, 50}));
    EXPECT_EQ(r2->Rect().TopLeft(), (COskPoint{10, 15}));
    EXPECT_TRUE(f.Views().PanelTypes().empty());
    EXPECT_TRUE(f.Views().RootPanelDefinitions().empty());
}

TEST(ViewManager, OpenRootPanelFollowsTheCondition) {
    GuiFixture f;
    ASSERT_TRUE(f.Build("<panelType><type>t</type><name>m</name><openCondition>vs.c.other</openCondition>"
                        "</panelType><panel><type>t</type></panel>"))
        << f.Log();
    // Root panel names are matched case-sensitively, so "M" does not open "m".
    EXPECT_FALSE(f.Views().OpenRootPanel("M"));
    // Opening succeeds, but the panel stays inactive while the condition is unmet. Setting
    // vs.c.other to 2 activates it without another call to OpenRootPanel.
    EXPECT_TRUE(f.Views().OpenRootPanel("m"));
    EXPECT_FALSE(f.Root("m")->IsActive());
    f.Set("vs.c.other", 2);
    EXPECT_TRUE(f.Root("m")->IsActive());
}

// Built-in messages in English are loaded so that the progress text resolves to "Updating the
// display...".
TEST(ViewManager, LongChangeListsGoInChunksWithProgress) {
    GuiFixture f;
    ASSERT_TRUE(f.Build("<panelType><type>t</type><name>a</name></panelType>"
                        "<panelType><type>u</type><name>b</name></panelType>"
                        "<panel><type>t</type></panel><panel><type>u</type></panel>"))
        << f.Log();
    CMessageTable::Instance().LoadBuiltInMessages();
    CMessageTable::Instance().SetLanguage(CMessageTable::kEnglish);
    auto* bar = new qmtest::RecordingProgressBar;
    f.Framework().SetProgressBar(bar);
    // The 20000 changes are split into chunks of 8192: 8192 + 8192 + 3616 = 20000. Every open root
    // panel receives the same chunks, and the progress bar is begun with 3 steps, then given one
    // position and text per chunk before it ends.
    const COskBufferList many(20000, f.Value("vs.c.level"));
    EXPECT_TRUE(f.Views().OnBuffersChanged(many)) << "both panels open at the first change";
    for (const char* name : {"a", "b"})
        EXPECT_EQ(f.Root(name)->batches, (std::vector<std::size_t>{8192, 8192, 3616})) << name;
    EXPECT_EQ(bar->calls, (Lines{"begin 3 Updating the display... 0", "position 1", "text Updating the display...",
                                 "position 2", "text Updating the display...", "position 3",
                                 "text Updating the display...", "end"}));
    bar->calls.clear();
    f.Root("a")->batches.clear();
    // A list of exactly 8192 fits in one chunk, so no progress bar is shown. This later call and
    // the empty list both return false.
    EXPECT_FALSE(f.Views().OnBuffersChanged(COskBufferList(8192, f.Value("vs.c.level"))));
    EXPECT_EQ(f.Root("a")->batches, (std::vector<std::size_t>{8192}));
    EXPECT_TRUE(bar->calls.empty());
    EXPECT_FALSE(f.Views().OnBuffersChanged({}));
}

// Deactivating a window other than the active one still clears the focus but leaves the active
// root panel alone. Only deactivating the active panel itself clears ActiveRootPanel().
TEST(ViewManager, DeactivatingAnyWindowTakesTheFocus) {
    GuiFixture f;
    ASSERT_TRUE(f.Build("<panelType><type>t</type><name>a</name><control><type>rec</type><name>k</name></control>"
                        "</panelType><panelType><type>u</type><name>b</name></panelType>"
                        "<panel><type>t</type></panel><panel><type>u</type></panel>"))
        << f.Log();
    COskGuiViewManager& views = f.Views();
    views.OnRootPanelActivate(f.Root("a"), true);
    EXPECT_EQ(views.ActiveRootPanel(), f.Root("a"));
    f.Control("a.k")->SetFocus(true);
    views.OnRootPanelActivate(f.Root("b"), false);
    EXPECT_EQ(views.ActiveRootPanel(), f.Root("a"));
    EXPECT_EQ(views.FocusedView(), nullptr);
    f.Control("a.k")->SetFocus(true);
    views.KillFocus();
    EXPECT_EQ(views.FocusedView(), nullptr);
    views.OnRootPanelActivate(f.Root("a"), false);
    EXPECT_EQ(views.ActiveRootPanel(), nullptr);
}

// Clear releases a held capture, which the recorder logs as "release a". It then forgets the
// captured view, the focused view, the active panel and every panel.
TEST(ViewManager, ClearGivesTheCaptureBackAndForgetsEveryView) {
    GuiFixture f;
    ASSERT_TRUE(f.Build("<panelType><type>t</type><name>a</name><control><type>rec</type><name>k</name></control>"
                        "</panelType><panel><type>t</type></panel>"))
        << f.Log();
    COskGuiViewManager& views = f.Views();
    f.Control("a.k")->SetCapture(true);
    f.Control("a.k")->SetFocus(true);
    views.OnRootPanelActivate(f.Root("a"), true);
    // The earlier events are cleared so that only what Clear causes is compared.
    f.panels.events.clear();
    views.Clear();
    EXPECT_EQ(f.panels.events, (Lines{"release a"}));
    EXPECT_EQ(views.CapturedView(), nullptr);
    EXPECT_EQ(views.FocusedView(), nullptr);
    EXPECT_EQ(views.ActiveRootPanel(), nullptr);
    EXPECT_TRUE(views.Panels().empty());
}

// RootPanels() returns one placement per root panel, keyed by its name and starting at the
// scripted window position. Through a placement, callers can see whether the panel is open,
// deactivate it and move it. A saved position may be negative, and setting it moves the root
// panel's window position at once.
TEST(ViewManager, WindowPositionsAreSavedByRootPanelName) {
    GuiFixture f;
    ASSERT_TRUE(f.Build("<panelType><type>t</type><name>a</name><windowPosition>5,6</windowPosition></panelType>"
                        "<panel><type>t</type></panel>"))
        << f.Log();
    std::vector<IOskWindowPlacement*> placements = f.Views().RootPanels();
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_EQ(placements[0]->Name(), "a");
    EXPECT_EQ(placements[0]->SavedPosition(), (COskPoint{5, 6}));
    f.Views().OpenRootPanel("a");
    EXPECT_TRUE(placements[0]->IsOpen());
    placements[0]->Deactivate();
    EXPECT_FALSE(f.Root("a")->IsActive());
    placements[0]->SetSavedPosition({-3, 4});
    EXPECT_EQ(f.Root("a")->WindowPosition(), (COskPoint{-3, 4}));
}

} // namespace
