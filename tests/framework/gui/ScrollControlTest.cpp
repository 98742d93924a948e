/*
 * Tests the scroll bar control and the scroll button. The control steers four integer values: the
 * shown part cl..cu and the whole range sl..su. It sets op to 1 when an operation ends. The
 * Fixture builds a script holding those values and two bitmaps, installs a recording picture of 16
 * x 40 that gives 16 x 20 cells, and replaces the timer's clock with its own counter `now`. Make
 * reads, creates and refreshes a control. Put writes a value and refreshes the control. Tick
 * advances the clock and delivers OnTimer, which lets the tests step the repeat timing exactly.
 * After a mouse event that changes values, the tests call UpdateFromValue so the control's knob
 * follows the new numbers before the next check.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GuiFixture.h"
#include "framework/gui/OskControlFactory.h"
#include "framework/gui/OskListControl.h"
#include "framework/gui/OskScrollControl.h"

namespace {

using qmtest::DrawRecord;
using qmtest::GuiFixture;

// s.v.cl (10), cu (30), sl (0), su (100) in 0 .. 255 (one byte each), s.v.op 0 .. 1 (0), s.v.name a string;
// bitmaps "knob" (two 16 x 20 cells stacked) and "missingKnob" (fails to load).
std::string Script() {
    // Each of cl, cu, sl and su has range 0..255 and its own default, so the bar starts showing
    // 10..30 of 0..100.
    std::string values;
    for (auto [name, initial] : {std::pair{"cl", 10}, {"cu", 30}, {"sl", 0}, {"su", 100}})
        values += std::string("<value><name>") + name + "</name><range>0,255</range><default>" +
                  std::to_string(initial) + "</default></value>";
    values += "<value><name>op</name><range>0,1</range><default>0</default></value>"
              "<value><name>name</name><type>string</type><size>04</size><default>abcd</default></value>";
    return "<structType><type>svT</type><name>v</name>" + values +
           "</structType><structType><type>sT</type><name>s</name><address>04 00 00</address>"
           "<struct><type>svT</type></struct></structType><struct><type>sT</type></struct>"
           "<bitmap><name>knob</name><stateCount>2</stateCount></bitmap>"
           "<bitmap><name>missingKnob</name><stateCount>2</stateCount></bitmap>";
}

// The five references a bar needs, in the order ValueRefs reports them.
COskScriptAttributes References() {
    return {{"currentRangeLowerValueRef", "s.v.cl"},
            {"currentRangeUpperValueRef", "s.v.cu"},
            {"scrollRangeLowerValueRef", "s.v.sl"},
            {"scrollRangeUpperValueRef", "s.v.su"},
            {"operatedValueRef", "s.v.op"}};
}

// A vertical bar 16 x 200 at (0, 0).
COskScriptAttributes ScrollAttributes(COskScriptAttributes extra = {}) {
    // The knob colour 300 is above one byte and is kept as given, as the drawing test shows.
    COskScriptAttributes a = {
        {"name", "S"}, {"position", "0,0"}, {"size", "16,200"}, {"knobColor", "100,200,300"}};
    for (const auto& r : References())
        a.push_back(r);
    // An extra attribute replaces any default of the same name, so a case changes exactly one
    // attribute. A new name is simply appended.
    for (const auto& e : extra) {
        std::erase_if(a, [&](const auto& x) { return x.name == e.name; });
        a.push_back(e);
    }
    return a;
}

struct Fixture : GuiFixture {
    Fixture() {
        // The picture is installed before Build so the bitmaps defined in the script get its 16 x
        // 40 size. The clock starts at 5000 rather than 0.
        qmtest::RecordingPicture::Install({16, 40}, draw, pictureEvents);
        EXPECT_TRUE(Build(Script())) << Log();
        COskTimerTable::SetTickSource([this] { return now; });
    }
    // The control is destroyed while the tick source still refers to this fixture, and only then
    // is the source cleared.
    ~Fixture() {
        control.reset();
        COskTimerTable::SetTickSource(nullptr);
    }

    // Returns nullptr and keeps any previous control when reading or creating fails. On success it
    // refreshes from the values so the knob matches them before the test acts.
    template <class T = COskScrollControl> T* Make(COskScriptAttributes attributes) {
        auto made = std::make_unique<T>();
        if (!made->ReadAttributes(attributes) || !made->Create(nullptr))
            return nullptr;
        made->UpdateFromValue();
        control = std::move(made);
        return static_cast<T*>(control.get());
    }
    COskScrollControl* Scroll() { return static_cast<COskScrollControl*>(control.get()); }
    std::int32_t Get(const char* name) { return Value(std::string("s.v.") + name)->GetInteger(); }
    // Writing the value alone does not move the knob in these tests. The explicit refresh makes
    // KnobRect and later steps see it.
    void Put(const char* name, std::int32_t v) {
        Set(std::string("s.v.") + name, v);
        control->UpdateFromValue();
    }
    bool Mouse(std::int32_t type, std::int32_t x, std::int32_t y) {
        return control->OnMouse(COskMouseInfo(type, x, y));
    }
    // The clock only moves here, so repeats happen exactly at the milliseconds the tests add up.
    void Tick(std::uint32_t ms) {
        now += ms;
        control->OnTimer(now);
    }
    std::pair<std::int32_t, std::int32_t> Shown() { return {Get("cl"), Get("cu")}; }

    std::unique_ptr<COskControl> control;
    std::uint32_t now = 5000;
};

using Shown = std::pair<std::int32_t, std::int32_t>;

// Each attribute problem is refused with its exact log text. A missing value reference logs the
// whole chain of creation steps, innermost first.
TEST(ScrollControl, ReadingAndCreationFailures) {
    struct Case {
        COskScriptAttributes attributes;
        std::string log;
    } const cases[] = {
        {ScrollAttributes({{"direction", "x"}}), "Direction is invalid for scroll. : S : x\n"},
        {ScrollAttributes({{"direction", "2"}}), "Direction must be 0 or 1 for scroll. : S : 2\n"},
        {ScrollAttributes({{"knobColor", "1,2"}}), "Knob color 1,2 is invalid for scroll. : S\n"},
        {ScrollAttributes({{"bitmapRef", "nope"}}), "Knob bitmap nope is invalid for scroll. : S\n"},
        // References given both ways: refused without a message.
        {ScrollAttributes({{"valueRef", "s.v.cl"}}), ""},
        {ScrollAttributes({{"currentRangeLowerValueRef", "s.v.name"}}),
         "Referred value must be integer for scroll. : S\n"},
        {ScrollAttributes({{"operatedValueRef", "s.v.none"}}),
         "Unable to convert value reference name s.v.none to value.\nUnable to associate view S.\n"
         "Unable to create control S.\nUnable to create drag control. : S\nUnable to create scroll. : S\n"},
        {ScrollAttributes({{"bitmapRef", "missingKnob"}}), "Unable to create bitmap for scroll. : S\n"},
    };
    // A fresh Fixture per case keeps each log to that case's messages alone.
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_EQ(f.Make(c.attributes), nullptr) << c.log;
        EXPECT_EQ(f.Log(), c.log);
    }
}

// References come back in the fixed order cl, cu, sl, su, op, whatever their order in the
// attributes. Absent ones have empty names. The knob bitmap is already resolved after reading, and
// only the unknown attribute is left behind.
TEST(ScrollControl, ReadingTakesItsAttributesAndOrdersTheReferences) {
    Fixture f;
    COskScriptAttributes a = {{"name", "S"},         {"operatedValueRef", "s.v.op"},
                              {"direction", "1"},    {"scrollRangeUpperValueRef", "s.v.su"},
                              {"bitmapRef", "knob"}, {"currentRangeLowerValueRef", "s.v.cl"},
                              {"unknown", "kept"}};
    COskScrollControl scroll;
    ASSERT_TRUE(scroll.ReadAttributes(a)) << f.Log();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].name, "unknown");
    std::vector<std::string> names;
    for (const auto& r : scroll.ValueRefs())
        names.push_back(r.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"s.v.cl", "", "", "s.v.su", "s.v.op"}));
    EXPECT_TRUE(scroll.IsHorizontal());
    ASSERT_NE(scroll.KnobDrawer().Bitmap(), nullptr);
}

// With a 200-pixel track showing 10..30 of 0..100, the knob is 200 x 20 / 100 = 40 long. Its top
// is 10 x (200 - 40) / (100 - 20) = 20, giving 20..60. Length is at least 10 pixels: 1 of 200
// gives 10, with top 100 x 190 / 199 rounded to 95. An empty, whole or reversed shown part, or a
// track under 10 pixels, makes the knob fill the track. The cross axis always takes the full
// width, 15 here.
TEST(ScrollControl, KnobShowsTheShownPartOfTheRange) {
    struct Case {
        const char* what;
        std::int32_t cl, cu, sl, su;
        const char* size;
        bool horizontal;
        COskRect knob;
    } const cases[] = {
        {"example", 10, 30, 0, 100, "16,200", false, {0, 20, 16, 60}},
        {"at the end", 80, 100, 0, 100, "16,200", false, {0, 160, 16, 200}},
        {"horizontal", 10, 30, 0, 100, "200,16", true, {20, 0, 60, 16}},
        {"never under 10 pixels", 100, 101, 0, 200, "16,200", false, {0, 95, 16, 105}},
        {"empty shown part", 30, 30, 0, 100, "16,200", false, {0, 0, 16, 200}},
        {"whole range shown", 0, 100, 0, 100, "16,200", false, {0, 0, 16, 200}},
        // The knob fills a track shorter than 10 pixels: nothing to divide by.
        {"short track", 10, 20, 0, 100, "16,8", false, {0, 0, 16, 8}},
        // An empty whole range with a reversed shown part.
        {"inconsistent", 30, 10, 0, 0, "16,200", false, {0, 0, 16, 200}},
        {"centred across", 10, 30, 0, 100, "15,200", false, {0, 20, 15, 60}},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Every Put refreshes the control, so only the final four values decide the knob checked
        // below.
        ASSERT_TRUE(f.Make(ScrollAttributes({{"size", c.size}, {"direction", c.horizontal ? "1" : "0"}})));
        f.Put("su", c.su);
        f.Put("sl", c.sl);
        f.Put("cu", c.cu);
        f.Put("cl", c.cl);
        EXPECT_EQ(f.Scroll()->KnobRect(), c.knob) << c.what;
    }
}

// The press at y 30 is 10 below the knob's top, and the drag keeps that offset. At y 110 the knob
// top is 100, so cl = 100 x 80 / 160 = 50. At y 111 the result is 50.5, which rounds to 51.
// Positions past either end clamp to 80 and 0, and cu stays 20 above cl throughout. The pointer at
// x 40 is outside the bar, yet it still drags while the mouse is captured.
TEST(ScrollControl, DraggingTheKnobMovesTheShownPartKeepingItsLength) {
    Fixture f;
    ASSERT_TRUE(f.Make(ScrollAttributes()));
    // Grab the knob (20 .. 60) 10 pixels below its top.
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftDown, 5, 30));
    EXPECT_EQ(f.Shown(), Shown(10, 30));
    EXPECT_EQ(f.Scroll()->PagingDirection(), 0);
    struct Step {
        std::int32_t y;
        Shown shown;
    } const steps[] = {{110, {50, 70}}, {111, {51, 71}}, {500, {80, 100}}, {-100, {0, 20}}, {30, {10, 30}}};
    for (const Step& s : steps) {
        EXPECT_TRUE(f.Mouse(COskMouseInfo::kMove, 40, s.y));
        f.control->UpdateFromValue();
        EXPECT_EQ(f.Shown(), s.shown) << s.y;
    }
    // op stays 0 during the drag and becomes 1 only on release, which also ends the capture.
    EXPECT_EQ(f.Get("op"), 0);
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftUp, 40, 30));
    EXPECT_EQ(f.Get("op"), 1);
    EXPECT_FALSE(f.control->IsCaptured());
}

// A press on the track moves cl by the shown length minus one, 19 here, toward the pointer. The
// step repeats 200 ms later and then every 50 ms. The knob never passes the value whose knob would
// be centred on the pointer: (y - 20) x 80 / 160, so y 120 stops at 50 and y 180 at 80. Pressing
// at y 10 above a knob at 40..60 pages up to 0.
TEST(ScrollControl, PressingTheTrackPagesWithRepeatUntilTheKnobReachesThePointer) {
    struct Case {
        const char* what;
        std::int32_t y;
        std::vector<std::int32_t> positions; // after the press, then after each repeat
    } const cases[] = {
        {"far below", 180, {29, 48, 67, 80, 80}},
        {"stops under the pointer", 120, {29, 48, 50, 50}},
        {"above", 10, {21, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Make(ScrollAttributes()));
        f.Put("cl", 40);
        f.Put("cu", 60);
        // Presses below y 100 need the knob at 10..30 so they land below it. The press at y 10
        // uses 40..60 so it lands above it.
        if (c.y > 100) {
            f.Put("cl", 10);
            f.Put("cu", 30);
        }
        f.Mouse(COskMouseInfo::kLeftDown, 5, c.y);
        f.control->UpdateFromValue();
        std::vector<std::int32_t> seen = {f.Get("cl")};
        // At 150 ms nothing has moved yet. The next 50 ms reaches the first repeat at 200 ms, and
        // later ticks of 50 give one step each.
        f.Tick(150); // the first repeat comes after 200 ms
        EXPECT_EQ(f.Get("cl"), seen[0]) << c.what;
        f.Tick(50);
        for (std::size_t i = 1; i < c.positions.size(); ++i) {
            f.control->UpdateFromValue();
            seen.push_back(f.Get("cl"));
            f.Tick(50);
        }
        EXPECT_EQ(seen, c.positions) << c.what;
        EXPECT_EQ(f.Get("cu") - f.Get("cl"), 20) << c.what;
        // Once the knob has reached the pointer or the range end, paging has stopped.
        EXPECT_EQ(f.Scroll()->PagingDirection(), 0) << c.what;
    }
}

// The press at y 120 pages once from 10 to 29. The move to y 180 only moves the stop to value 80,
// so the repeats reach 48 and then 67. The move to y 100 sets the stop at (100 - 20) x 80 / 160 =
// 40, above the knob. The next step brings cl back to 40 and the one after ends paging. After
// that, moves drag the knob.
TEST(ScrollControl, PointerMovesDuringPagingMoveTheStopAndDragAfterwards) {
    Fixture f;
    ASSERT_TRUE(f.Make(ScrollAttributes()));
    f.Mouse(COskMouseInfo::kLeftDown, 5, 120); // pages down by 19 to 29
    f.control->UpdateFromValue();
    f.Mouse(COskMouseInfo::kMove, 5, 180); // the knob does not follow the pointer
    EXPECT_EQ(f.Get("cl"), 29);
    f.Tick(200);
    f.control->UpdateFromValue();
    f.Tick(50);
    f.control->UpdateFromValue();
    EXPECT_EQ(f.Get("cl"), 67); // past where the first pointer would have stopped it
    // The stop point moves above the knob: the next step takes the knob back under the pointer,
    // the one after it ends paging.
    f.Mouse(COskMouseInfo::kMove, 5, 100);
    f.Tick(50);
    EXPECT_EQ(f.Get("cl"), 40);
    f.control->UpdateFromValue();
    f.Tick(50);
    EXPECT_EQ(f.Get("cl"), 40);
    EXPECT_EQ(f.Scroll()->PagingDirection(), 0);
    f.Tick(50);
    // Now the pointer drags the knob, centred under it along the track.
    f.Mouse(COskMouseInfo::kMove, 5, 101);
    EXPECT_EQ(f.Get("cl"), 41); // (101 - 20) x 80 / 160 rounded
    f.Mouse(COskMouseInfo::kLeftUp, 5, 101);
    EXPECT_EQ(f.Get("op"), 1);
    // After release no repeat is pending, so 500 ms later cl still has the value the test wrote.
    f.Put("cl", 10);
    f.Tick(500);
    EXPECT_EQ(f.Get("cl"), 10);
}

// One notch is 1000 of delta, and only whole notches count, so 999 does nothing. A positive delta
// moves cl toward the range start: 1000 moves 10 to 9, and -3000 moves it to 13. Results clamp so
// the shown part stays inside 0..100: 1 - 5 gives 0, and 78 + 5 is held at 80. An empty or whole
// shown part does not move. Kind 1 moves nothing. The huge delta 1e300 clamps to 0.
TEST(ScrollControl, WheelMovesByWholeNotchesTowardTheStartWhenTurnedAway) {
    struct Case {
        std::int32_t cl, cu;
        double delta;
        std::int32_t kind;
        std::int32_t x;
        std::int32_t cl2;
    } const cases[] = {
        {10, 30, 1000, 0, 5, 9},  {10, 30, -3000, 0, 5, 13}, {10, 30, 999, 0, 5, 10},
        {10, 30, 1000, 1, 5, 10}, {1, 21, 5000, 0, 5, 0},    {78, 98, -5000, 0, 5, 80},
        {30, 30, 1000, 0, 5, 30}, {0, 100, -1000, 0, 5, 0},  {10, 30, 1000, 0, 20, 10},
        {10, 30, 1e300, 0, 5, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Make(ScrollAttributes()));
        f.Put("cu", c.cu);
        f.Put("cl", c.cl);
        COskWheelInfo wheel(c.x, 50, c.delta);
        wheel.kind = c.kind;
        // The wheel is taken only when x lies inside the bar's 16-pixel width. At x 20 it is
        // refused and nothing moves.
        EXPECT_EQ(f.control->OnWheel(wheel), c.x < 16);
        EXPECT_EQ(f.Get("cl"), c.cl2) << c.delta;
        EXPECT_EQ(f.Get("cu") - f.Get("cl"), c.cu - c.cl) << c.delta;
    }
}

// Without a bitmap the knob is one fill of its rectangle in the knob colour. A draw area that
// misses the knob at 20..60 records nothing.
TEST(ScrollControl, DrawsTheKnobFilledOrFromTheBitmapCell) {
    Fixture f;
    ASSERT_TRUE(f.Make(ScrollAttributes()));
    qmtest::FakeDrawInfo everywhere;
    f.control->Draw(everywhere);
    EXPECT_EQ(f.draw.Lines(), (std::vector<std::string>{"fill (0,20,16,60) rgb 100,200,300"}));
    f.draw.Clear();
    qmtest::FakeDrawInfo elsewhere({{0, 100, 16, 120}});
    f.control->Draw(elsewhere);
    EXPECT_TRUE(f.draw.records.empty());

    // Knob lengths within twice the cell keep the cell's corners; longer ones repeat its middle row.
    // Every source lies in cell 0 (16 x 20), and the pieces cover the knob exactly once.
    for (auto [cu, pieces] : {std::pair{30, 4}, {20, 4}, {90, 0}, {100, 0}}) {
        Fixture g;
        ASSERT_TRUE(g.Make(ScrollAttributes({{"bitmapRef", "knob"}})));
        g.Put("cu", cu);
        g.Put("cl", 10);
        const COskRect knob = g.Scroll()->KnobRect();
        g.draw.Clear();
        g.control->Draw(everywhere);
        if (pieces) {
            EXPECT_EQ(g.draw.records.size(), static_cast<std::size_t>(pieces)) << cu;
        }
        std::int64_t area = 0;
        for (const DrawRecord& r : g.draw.records) {
            ASSERT_EQ(r.kind, DrawRecord::Bitmap);
            // Pieces are drawn unscaled, so each source rectangle is the record's source point
            // with the piece's own size.
            const COskRect source = COskRect::FromOriginSize(r.points[0], {r.rect.Width(), r.rect.Height()});
            EXPECT_TRUE(source.left >= 0 && source.top >= 0 && source.right <= 16 && source.bottom <= 20)
                << cu << " " << qmtest::Print(r);
            EXPECT_TRUE(r.rect.left >= knob.left && r.rect.top >= knob.top && r.rect.right <= knob.right &&
                        r.rect.bottom <= knob.bottom)
                << cu << " " << qmtest::Print(r);
            area += std::int64_t{r.rect.Width()} * r.rect.Height();
        }
        // Every piece lies inside the knob, so a total area equal to the knob's shows the pieces
        // do not overlap or leave gaps.
        EXPECT_EQ(area, std::int64_t{knob.Width()} * knob.Height()) << cu;
    }
}

// A 16 x 40 knob is twice the cell height. Each 8-pixel half-column is filled by two full-height
// copies of the matching half of cell 0: the top copy at y 20 and the lower one at y 40, both read
// from source row 0.
TEST(ScrollControl, CornersOfTheCellStayAtTheKnobsCorners) {
    Fixture f;
    ASSERT_TRUE(f.Make(ScrollAttributes({{"bitmapRef", "knob"}})));
    qmtest::FakeDrawInfo everywhere;
    f.control->Draw(everywhere); // knob (0,20)-(16,60): 16 x 40, twice the cell's height
    std::vector<std::string> lines;
    for (const DrawRecord& r : f.draw.records)
        lines.push_back("at " + std::to_string(r.rect.left) + "," + std::to_string(r.rect.top) + " size " +
                        std::to_string(r.rect.Width()) + "," + std::to_string(r.rect.Height()) + " from " +
                        std::to_string(r.points[0].x) + "," + std::to_string(r.points[0].y));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "at 0,20 size 8,20 from 0,0",
                         "at 8,20 size 8,20 from 8,0",
                         "at 0,40 size 8,20 from 0,0",
                         "at 8,40 size 8,20 from 8,0",
                     }));
}

// Each press, and each repeat at 200 ms and then every 50 ms, adds deltaValue to cl, keeping the
// shown length and clamping. With 30, cl goes 40, 70, then 80, the largest start that still ends
// at 100. An empty shown part jumps to the range start 0 and stays there. op becomes 1 on release,
// and no step follows it.
TEST(ScrollButton, StepsTheShownPartWithRepeatAndMarksTheEndOfTheOperation) {
    struct Case {
        const char* delta;
        std::int32_t cl, cu;
        std::vector<std::int32_t> positions; // after the press, then after each repeat
    } const cases[] = {
        {"5", 10, 30, {15, 20, 25}},
        {"-4", 10, 30, {6, 2, 0}},
        {"30", 10, 30, {40, 70, 80}},
        // Nothing to scroll: the shown part goes to the range's start.
        {"1", 30, 30, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Fixture f;
        COskScriptAttributes a = {{"name", "B"}, {"bitmapRef", "knob"}, {"deltaValue", c.delta}};
        for (const auto& r : References())
            a.push_back(r);
        ASSERT_TRUE(f.Make<COskScrollButton>(a)) << f.Log();
        f.Put("cu", c.cu);
        f.Put("cl", c.cl);
        EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftDown, 5, 5));
        std::vector<std::int32_t> seen = {f.Get("cl")};
        f.Tick(199);
        EXPECT_EQ(f.Get("cl"), seen[0]);
        f.Tick(1);
        seen.push_back(f.Get("cl"));
        f.Tick(50);
        seen.push_back(f.Get("cl"));
        EXPECT_EQ(seen, c.positions) << c.delta;
        EXPECT_EQ(f.Get("cu") - f.Get("cl"), c.cu - c.cl);
        EXPECT_EQ(f.Get("op"), 0);
        EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftUp, 5, 5));
        EXPECT_EQ(f.Get("op"), 1);
        f.Tick(500);
        EXPECT_EQ(f.Get("cl"), seen.back());
    }
}

// Giving valueRef together with the range references is refused with no message. A non-numeric
// deltaValue is logged with the button's own text.
TEST(ScrollButton, ReadingRefusesAValueRefAndKeepsTheButtonMessages) {
    Fixture f;
    COskScriptAttributes a = {{"name", "B"}, {"bitmapRef", "knob"}, {"valueRef", "s.v.cl"}};
    for (const auto& r : References())
        a.push_back(r);
    EXPECT_EQ(f.Make<COskScrollButton>(a), nullptr);
    EXPECT_EQ(f.Log(), "");
    a = {{"name", "B"}, {"bitmapRef", "knob"}, {"deltaValue", "up"}};
    EXPECT_EQ(f.Make<COskScrollButton>(a), nullptr);
    EXPECT_EQ(f.Log(), "Increment button delta value is invalid. : B : up\n");
}

TEST(ScrollControl, FactoryMakesBothTags) {
    Fixture f;
    auto scroll = COskControlFactory::CreateByTag("scroll");
    auto button = COskControlFactory::CreateByTag("scrollButton");
    ASSERT_TRUE(scroll && button);
    EXPECT_STREQ(scroll->TagName(), "scroll");
    EXPECT_STREQ(button->TagName(), "scrollButton");
    EXPECT_NE(dynamic_cast<COskScrollButton*>(button.get()), nullptr);
}

} // namespace

namespace {

// A panel with a test list over rows 0 .. 19 and a scroll bar over the list's window.
std::string PanelScript() {
    // The values give a list over rows 0..20 showing rows 0..4. The list is 200 x 100 with
    // 20-pixel rows. The bar beside it uses top..bottom as its shown part and first..last as its
    // whole range, so both controls drive the same values.
    std::string values;
    for (auto [name, initial] :
         {std::pair{"first", 0}, {"last", 20}, {"cur", 0}, {"top", 0}, {"bottom", 4}, {"act", 0}, {"op", 0}})
        values += std::string("<value><name>") + name + "</name><range>0,255</range><default>" +
                  std::to_string(initial) + "</default></value>";
    std::string script = "<structType><type>pvT</type><name>v</name>" + values +
                         "</structType><structType><type>pT</type><name>p</name><address>05 00 00</address>"
                         "<struct><type>pvT</type></struct></structType><struct><type>pT</type></struct>";
    for (const char* writer : {"w", "h", "c", "s", "ic", "is"})
        script += std::string("<textWriter><name>") + writer + "</name></textWriter>";
    return script +
           "<panelType><type>mainType</type><name>main</name><size>300,200</size>"
           "<openCondition>vs.c.open</openCondition>"
           "<control><type>testList</type><name>list</name><position>0,0</position><size>200,100</"
           "size>"
           "<textWriterRef>w</textWriterRef><headerWriterRef>h</headerWriterRef><currentWriterRef>c</"
           "currentWriterRef>"
           "<selectWriterRef>s</selectWriterRef><inactiveCurrentWriterRef>ic</inactiveCurrentWriterRef>"
           "<inactiveSelectWriterRef>is</inactiveSelectWriterRef><rowHeight>20</rowHeight>"
           "<firstRowValueRef>p.v.first</firstRowValueRef><lastRowValueRef>p.v.last</lastRowValueRef>"
           "<currentRowValueRef>p.v.cur</currentRowValueRef><firstVisibleRowValueRef>p.v.top</"
           "firstVisibleRowValueRef>"
           "<lastVisibleRowValueRef>p.v.bottom</lastVisibleRowValueRef><activateValueRef>p.v.act</"
           "activateValueRef>"
           "</control>"
           "<control><type>scroll</type><name>bar</name><position>200,0</position><size>16,100</size>"
           "<currentRangeLowerValueRef>p.v.top</currentRangeLowerValueRef>"
           "<currentRangeUpperValueRef>p.v.bottom</currentRangeUpperValueRef>"
           "<scrollRangeLowerValueRef>p.v.first</scrollRangeLowerValueRef>"
           "<scrollRangeUpperValueRef>p.v.last</scrollRangeUpperValueRef>"
           "<operatedValueRef>p.v.op</operatedValueRef></control>"
           "</panelType><panel><type>mainType</type></panel>";
}

TEST(ScrollControl, FollowsAndSteersAListInAPanel) {
    GuiFixture f;
    ASSERT_TRUE(f.Build(PanelScript())) << f.Log();
    ASSERT_TRUE(f.Views().OpenRootPanel("main")) << f.Log();
    COskControl* found = nullptr;
    ASSERT_TRUE(f.Root("main")->FindControl("main.list", found));
    auto* list = dynamic_cast<COskProtoListControl*>(found);
    ASSERT_TRUE(f.Root("main")->FindControl("main.bar", found));
    auto* bar = dynamic_cast<COskScrollControl*>(found);
    ASSERT_TRUE(list && bar);
    EXPECT_EQ(f.Log(), "");
    // The first knob is 100 x 4 / 20 = 20 long at top 0.
    EXPECT_EQ(bar->KnobRect(), (COskRect{200, 0, 216, 20}));

    // The wheel over the list moves the window; the bar follows through the value refresh.
    EXPECT_TRUE(list->OnWheel(COskWheelInfo(50, 50, -8000)));
    EXPECT_EQ(f.Value("p.v.top")->GetInteger(), 8);
    EXPECT_EQ(bar->KnobRect(), (COskRect{200, 40, 216, 60}));
    ASSERT_FALSE(list->Rows().empty());
    EXPECT_EQ(list->Rows()[0][0], "8");

    // Dragging the bar's knob to the end moves the list's window and refills its rows.
    EXPECT_TRUE(bar->OnMouse(COskMouseInfo(COskMouseInfo::kLeftDown, 205, 45)));
    EXPECT_TRUE(bar->OnMouse(COskMouseInfo(COskMouseInfo::kMove, 205, 300)));
    EXPECT_TRUE(bar->OnMouse(COskMouseInfo(COskMouseInfo::kLeftUp, 205, 300)));
    EXPECT_EQ(f.Value("p.v.top")->GetInteger(), 16);
    EXPECT_EQ(f.Value("p.v.bottom")->GetInteger(), 20);
    EXPECT_EQ(f.Value("p.v.op")->GetInteger(), 1);
    EXPECT_EQ(list->Rows()[0][0], "16");

    // The application sends the focus to the list through its activate value.
    f.Set("p.v.act", 1);
    EXPECT_TRUE(list->HasFocus());
    EXPECT_EQ(f.Value("p.v.act")->GetInteger(), 0);
}

} // namespace
