/*
 * Tests the view base class through a recording control and a GUI fixture, along with the
 * rectangle and name helpers it uses. Reading attributes takes name, position and size out of a
 * script attribute list and keeps the rest. Create then resolves value references and makes the
 * rectangle absolute against the parent. Tests that publish the fixture's view manager first check
 * focus, capture and cursor ownership, including that each is cleared when a view is destroyed.
 * Each case builds its own fixture, so log text and manager state never carry over between cases.
 */
#include <gtest/gtest.h>

#include <limits>

#include "GuiFixture.h"
#include "RecordingControl.h"
#include "RecordingServices.h"
#include "framework/gui/OskView.h"

namespace {

using qmtest::GuiFixture;
using qmtest::RecordingControl;
using Lines = std::vector<std::string>;

// One row per attribute set: the input, the expected result and log text, and the name. The
// rectangle and the attributes left unread are compared only when reading succeeds.
struct AttributeCase {
    COskScriptAttributes attributes;
    bool ok;
    COskRect rect;
    std::string name;
    std::string log;
    COskScriptAttributes left;
};

TEST(View, ReadsNamePositionAndSizeAndLeavesTheRest) {
    // Size is added to position, so position 10,20 with size 30,5 gives {10, 20, 40, 25}. Hex and
    // leading-zero octal parse: size "010,2" is 8,2, so with position 16,32 the rect is {16, 32,
    // 24, 34}. A space after the comma is accepted but one before it is not. A name read before a
    // bad value stays set ("c", "d"), while one listed after a bad position is never read
    // ("late"). Unknown attributes such as colour stay in the list.
    const AttributeCase cases[] = {
        {{}, true, {}, "", "", {}},
        {{{"name", "a"}, {"position", "10,20"}, {"size", "30,5"}}, true, {10, 20, 40, 25}, "a", "", {}},
        {{{"position", "10, 20"}}, true, {10, 20, 10, 20}, "", "", {}},
        {{{"position", "0x10,0x20"}, {"size", "010,2"}}, true, {16, 32, 24, 34}, "", "", {}},
        {{{"colour", "red"}, {"position", "1,2"}, {"name", "b"}}, true, {1, 2, 1, 2}, "b", "", {{"colour", "red"}}},
        {{{"position", "10 ,20"}, {"name", "late"}}, false, {}, "", "Position is invalid for view. :  : 10 ,20\n", {}},
        {{{"name", "c"}, {"size", "7"}}, false, {}, "c", "Size is invalid for view. : c : 7\n", {}},
        {{{"name", "d"}, {"size", "010,-2"}}, false, {}, "d", "Size is invalid for view. : d : 010,-2\n", {}},
    };
    for (const AttributeCase& c : cases) {
        // A fresh fixture per row keeps each expected log exact, with nothing from earlier rows.
        GuiFixture f;
        f.Views().Publish();
        RecordingControl view;
        // Reading edits its argument, so each row works on a copy of its attributes.
        COskScriptAttributes attributes = c.attributes;
        EXPECT_EQ(view.ReadAttributes(attributes), c.ok) << c.log;
        EXPECT_EQ(f.Log(), c.log);
        EXPECT_EQ(view.Name(), c.name);
        if (c.ok) {
            EXPECT_EQ(view.Rect(), c.rect) << c.name;
            EXPECT_EQ(attributes, c.left);
        }
    }
}

TEST(View, NamePrefixesAndComponents) {
    struct PrefixCase {
        const char* name;
        const char* prefix;
        bool match;
        const char* rest;
    };
    // A prefix matches only a whole leading component, compared case-sensitively: "mainx" and
    // "Main.x" fail, and a trailing dot with nothing after it ("main.") also fails. On a match,
    // rest is the text after the separating dot.
    const PrefixCase prefixes[] = {
        {"main.mixer", "main", true, "mixer"}, {"main", "main", true, ""},    {"mainx", "main", false, ""},
        {"main.", "main", false, ""},          {"Main.x", "main", false, ""}, {"a.b.c", "a", true, "b.c"},
    };
    for (const PrefixCase& c : prefixes) {
        std::string_view rest;
        EXPECT_EQ(MatchNamePrefix(c.name, c.prefix, rest), c.match) << c.name;
        if (c.match) {
            EXPECT_EQ(rest, c.rest);
        }
    }
    struct ComponentCase {
        const char* name;
        int first, count;
        const char* result;
    };
    // ExtractNameComponents takes count components starting at first. A count of -1, or one past
    // the end, takes everything from first on, and a first beyond the last component gives an
    // empty string. The doubled-dot row fixes the result ".b" for component 1.
    const ComponentCase components[] = {
        {"a.b.c", 5, 1, ""},      {"a.b.c", 0, 0, ""},     {"a.b.c", 1, -1, "b.c"}, {"a.b.c", 1, 9, "b.c"},
        {"a.b.c.d", 1, 2, "b.c"}, {"a.b.c", 0, 1, "a"},    {"a.b.c", 2, 1, "c"},    {"a..b.c", 1, 1, ".b"},
        {"", 0, 1, ""},           {"a.b", 3, -1, ""},
    };
    for (const ComponentCase& c : components)
        EXPECT_EQ(ExtractNameComponents(c.name, c.first, c.count), c.result)
            << c.name << " " << c.first << " " << c.count;
}

TEST(View, ValueRefMinusOneIsTheFirstAndOutOfRangeIsEmpty) {
    GuiFixture f;
    ASSERT_TRUE(f.Build("")) << f.Log();
    RecordingControl view;
    // valueRef may repeat; the three references are kept in the order given.
    COskScriptAttributes attributes{{"valueRef", "vs.c.level"}, {"valueRef", "vs.c.sel"}, {"valueRef", "vs.c.open"}};
    ASSERT_TRUE(view.ReadAttributes(attributes));
    // Value references resolve only in Create, and the fixture must already have been built for
    // the names to exist.
    ASSERT_TRUE(view.Create(nullptr)) << f.Log();
    ASSERT_EQ(view.ValueRefs().size(), 3u);
    // Index -1 stands for the first reference, here vs.c.level.
    EXPECT_EQ(view.ValueRef(-1).Name(), "vs.c.level");
    EXPECT_EQ(view.Value(-1), f.Value("vs.c.level"));
    EXPECT_EQ(view.Value(2), f.Value("vs.c.open"));
    // Any other out-of-range index gives no value and an empty reference rather than failing.
    for (int index : {3, 100, -2}) {
        EXPECT_FALSE(view.HasValueRef(index));
        EXPECT_EQ(view.Value(index), nullptr);
        EXPECT_TRUE(view.ValueRef(index).Name().empty());
        EXPECT_EQ(view.ValueRef(index).Value(), nullptr);
    }
}

TEST(View, CreateMakesTheRectangleAbsoluteOrFailsOnAnUnknownValue) {
    GuiFixture f;
    ASSERT_TRUE(f.Build("")) << f.Log();
    RecordingControl parent;
    // The parent's rect is set directly; the child's absolute rect is computed from its top-left.
    parent.SetRect({100, 50, 300, 200});
    RecordingControl view;
    COskScriptAttributes attributes{{"name", "v"}, {"position", "10,20"}, {"size", "30,5"}};
    ASSERT_TRUE(view.ReadAttributes(attributes));
    ASSERT_TRUE(view.Create(&parent));
    // The relative rect {10, 20, 40, 25} is moved by the parent's origin (100, 50), giving {110,
    // 70, 140, 75}.
    EXPECT_EQ(view.Rect(), (COskRect{110, 70, 140, 75}));
    EXPECT_EQ(view.Parent(), &parent);

    RecordingControl broken;
    // A reference to a value that does not exist makes Create fail and leaves the parent unset.
    attributes = {{"name", "w"}, {"valueRef", "vs.nothing"}};
    ASSERT_TRUE(broken.ReadAttributes(attributes));
    EXPECT_FALSE(broken.Create(&parent));
    EXPECT_EQ(broken.Parent(), nullptr);
    // The three messages must appear in this order, from value lookup up to control creation. find
    // is used because the log may hold other lines too.
    EXPECT_NE(f.Log().find("Unable to convert value reference name vs.nothing to value.\n"
                           "Unable to associate view w.\nUnable to create control w.\n"),
              std::string::npos)
        << f.Log();
}

// SetActive returns true only when the state changes, and only then does the recording control log
// an activate or deactivate event.
TEST(View, SetActiveOnlyActsOnAChange) {
    std::vector<std::string> events;
    RecordingControl view(&events);
    view.SetName("v");
    EXPECT_TRUE(view.SetActive(true));
    EXPECT_FALSE(view.SetActive(true));
    EXPECT_TRUE(view.SetActive(false));
    EXPECT_EQ(events, (Lines{"v activate", "v deactivate"}));
}

// The view manager holds one focused view: taking focus removes it from the previous holder and
// hides a shown tip. Clearing focus on a view that lacks it changes nothing. Clearing it on the
// focused view leaves no focused view and hides the tip.
TEST(View, FocusMovesThroughTheViewManagerAndHidesTheTip) {
    GuiFixture f;
    f.Views().Publish();
    auto tip = std::make_unique<qmtest::RecordingTipBar>();
    COskTipBar* tipBar = tip.get();
    f.Framework().SetTipBar(std::move(tip));
    RecordingControl a, b;
    a.SetFocus(true);
    // The tip is shown after a gains focus, so hiding it afterwards can only come from b taking
    // focus.
    tipBar->SetShown(true);
    EXPECT_TRUE(a.HasFocus());
    b.SetFocus(true);
    EXPECT_FALSE(a.HasFocus());
    EXPECT_TRUE(b.HasFocus());
    EXPECT_FALSE(tipBar->IsShown());
    tipBar->SetShown(true);
    a.SetFocus(false);
    EXPECT_TRUE(tipBar->IsShown()) << "a had no focus to lose";
    b.SetFocus(false);
    EXPECT_EQ(f.Views().FocusedView(), nullptr);
    EXPECT_FALSE(tipBar->IsShown());
}

TEST(View, AViewThatGoesLeavesNoFocusCaptureOrCursorOwnerBehind) {
    GuiFixture f;
    f.Views().Publish();
    qmtest::RecordingCursor cursor;
    {
        RecordingControl view;
        view.SetFocus(true);
        view.SetCapture(true);
        cursor.SetCursor(3, &view);
        ASSERT_EQ(f.Views().CapturedView(), &view);
    }
    EXPECT_EQ(f.Views().FocusedView(), nullptr);
    EXPECT_EQ(f.Views().CapturedView(), nullptr);
    EXPECT_EQ(cursor.Owner(), nullptr);
}

// The rect is half-open: (9, 9) is inside, so nothing happens, while (10, 9) lies on the excluded
// right edge and resets the cursor once. While the view holds capture, even a far point such as
// (50, 50) causes no reset.
TEST(View, UpdateCursorResetsOnlyOutsideAnUncapturedView) {
    qmtest::RecordingCursor cursor;
    RecordingControl view;
    view.SetRect({0, 0, 10, 10});
    view.UpdateCursor({9, 9});
    EXPECT_TRUE(cursor.calls.empty());
    view.UpdateCursor({10, 9});
    ASSERT_EQ(cursor.calls.size(), 1u);
    EXPECT_EQ(cursor.calls[0].kind, qmtest::RecordingCursor::Call::Reset);
    view.SetCapture(true);
    view.UpdateCursor({50, 50});
    EXPECT_EQ(cursor.calls.size(), 1u);
}

// Right and bottom edges are excluded. Rects that only touch, like {0,0,10,10} and {10,0,20,10},
// still intersect, giving the zero-width {10, 0, 10, 10}. A gap makes Intersect return false and
// reset its target to an empty rect. Clamp accepts its bounds in either order: Clamp(-3, 10, 0) is
// 0 and Clamp(12, 0, 10) is 10.
TEST(Rect, HalfOpenContainsIntersectAndClamp) {
    const COskRect r = COskRect::FromOriginSize({10, 20}, {30, 5});
    EXPECT_EQ(r, (COskRect{10, 20, 40, 25}));
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({39, 24}));
    EXPECT_FALSE(r.Contains({40, 24})) << "the right edge is outside";
    EXPECT_FALSE(r.Contains({39, 25})) << "the bottom edge is outside";
    EXPECT_EQ(r.Moved({1, -1}), (COskRect{11, 19, 41, 24}));
    EXPECT_EQ(r.Moved({1, -1}).MovedBack({1, -1}), r);
    COskRect out{1, 2, 3, 4};
    EXPECT_TRUE(out.Intersect({0, 0, 10, 10}, {10, 0, 20, 10}));
    EXPECT_EQ(out, (COskRect{10, 0, 10, 10}));
    EXPECT_FALSE(out.Intersect({0, 0, 10, 10}, {11, 0, 20, 10}));
    EXPECT_EQ(out, (COskRect{}));
    EXPECT_EQ(Clamp(5, 10, 0), 5);
    EXPECT_EQ(Clamp(-3, 10, 0), 0);
    EXPECT_EQ(Clamp(12, 0, 10), 10);
}

// Edges are computed in 64 bits: the checked forms refuse what leaves the 32-bit range (or a negative
// size) and leave their target alone; the plain forms hold such an edge at the end of the range.
TEST(Rect, EdgesStayInTheThirtyTwoBitRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        COskPoint origin;
        COskSize size;
        bool fits;
        COskRect plain;
    } const made[] = {
        {{10, 20}, {30, 5}, true, {10, 20, 40, 25}},
        {{kMax, 0}, {0, 0}, true, {kMax, 0, kMax, 0}},
        {{kMax - 10, kMin}, {10, 0}, true, {kMax - 10, kMin, kMax, kMin}},
        {{kMax, 0}, {1, 1}, false, {kMax, 0, kMax, 1}},
        {{2147483600, 0}, {100, 10}, false, {2147483600, 0, kMax, 10}},
        {{0, 0}, {-1, 10}, false, {0, 0, -1, 10}},
        {{kMin, 0}, {10, kMin}, false, {kMin, 0, kMin + 10, kMin}},
    };
    for (const Case& c : made) {
        // The {1, 2, 3, 4} sentinel shows whether a refused call left its target untouched.
        COskRect checked{1, 2, 3, 4};
        EXPECT_EQ(COskRect::FromOriginSize(c.origin, c.size, checked), c.fits) << c.origin.x;
        EXPECT_EQ(checked, (c.fits ? c.plain : COskRect{1, 2, 3, 4})) << c.origin.x;
        EXPECT_EQ(COskRect::FromOriginSize(c.origin, c.size), c.plain) << c.origin.x;
    }

    struct Move {
        COskRect rect;
        COskPoint by;
        bool fits;
        COskRect moved;
    } const moves[] = {
        {{0, 0, 10, 10}, {kMax - 10, kMin}, true, {kMax - 10, kMin, kMax, kMin + 10}},
        {{0, 0, 10, 10}, {kMax - 9, 0}, false, {kMax - 9, 0, kMax, 10}},
        {{-10, 0, 0, 10}, {kMin, 0}, false, {kMin, 0, kMin, 10}},
        {{0, -1, 0, 0}, {0, kMin}, false, {0, kMin, 0, kMin}},
    };
    for (const Move& m : moves) {
        COskRect r = m.rect;
        EXPECT_EQ(r.Offset(m.by), m.fits) << m.by.x << "," << m.by.y;
        EXPECT_EQ(r, m.fits ? m.moved : m.rect) << m.by.x << "," << m.by.y;
        EXPECT_EQ(m.rect.Moved(m.by), m.moved) << m.by.x << "," << m.by.y;
    }
    // MovedBack subtracts: 0 - kMin is 2^31, one past kMax, so all four edges are held at kMax.
    EXPECT_EQ((COskRect{0, 0, 10, 10}).MovedBack({kMin, kMin}), (COskRect{kMax, kMax, kMax, kMax}));
}

TEST(View, DumpWritesNamePositionAndSize) {
    RecordingControl view;
    view.SetName("v");
    // Dump reports size as right - left and bottom - top: {3, 4, 13, 24} gives 10 20.
    view.SetRect({3, 4, 13, 24});
    COskTextOutStringStream out;
    // The qualified calls run the base-class output rather than any override in the recording
    // control.
    view.COskView::Dump(out);
    view.COskView::DumpName(out);
    EXPECT_EQ(out.Text(), "v, position=3 4, size=10 20, v\n");
}

} // namespace
