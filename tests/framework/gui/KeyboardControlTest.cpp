/*
 * Tests a keyboard control through fakes: a note list that records every list written to it, and
 * fixed integers for octave and velocity, all served by an overridden Value lookup. Attribute sets
 * are built from one table of key shapes plus per-test extras, read against a script holding the
 * 100 x 200 "keys" bitmap, and checked for the failures they log and the size they give. Play
 * tests give the control a rectangle, the fake list and an acquired bitmap, then drive the mouse
 * and read back which entries each write changed. A draw test checks which atlas shape each key
 * takes.
 */
#include <gtest/gtest.h>

#include "GuiFixture.h"
#include "framework/gui/OskKeyboardControl.h"

namespace {

using qmtest::DrawRecord;
using qmtest::GuiFixture;

// A note-state list of a given length that records every list written to it.
class FakeList : public COskValue {
public:
    explicit FakeList(std::size_t length) : list(length, 0) {}
    int ValueKind() const override { return 2; }
    std::vector<std::int32_t> GetList() const override { return list; }
    // Keeps the list and appends a copy to `written`, so Writes can replay every write in order,
    // including writes that change nothing.
    void SetList(const std::vector<std::int32_t>& l) override {
        list = l;
        written.push_back(l);
    }
    std::vector<std::int32_t> list;
    std::vector<std::vector<std::int32_t>> written;
};

class FakeInteger : public COskValue {
public:
    explicit FakeInteger(std::int32_t v) : v(v) {}
    std::int32_t GetInteger() const override { return v; }
    std::int32_t v;
};

// A keyboard whose three values are fakes.
class Keyboard : public COskKeyboardControl {
public:
    // The method is const, so the member fakes are const here and need const_cast to be handed out
    // as writable values.
    COskValue* Value(std::int32_t index) const override {
        // A negative index is treated as 0 and reaches the note list; indexes past 2 give no
        // value.
        switch (index < 0 ? 0 : index) {
        case 0:
            return list;
        case 1:
            return const_cast<FakeInteger*>(&octave);
        case 2:
            return const_cast<FakeInteger*>(&velocity);
        default:
            return nullptr;
        }
    }
    // Null until a play test points it at its fake; the attribute tests leave it unset.
    FakeList* list = nullptr;
    // At 64 note 50 writes entry 50; at 65 note 48 writes entry 60.
    FakeInteger octave{64};
    // A press writes this velocity into the note's entry; a release writes its negative, -100.
    FakeInteger velocity{100};
};

// Upper parts C 8, D 4, E 8, F 8, G 4, A 4, B 8 and black 8 wide, 40 high; lower parts 12 x 20.
COskScriptAttributes Shapes() {
    // Each rectangle is left,top,right,bottom in the atlas; every pressed form sits 100 lower with
    // the same size, which the reader requires.
    return {{"cKeyUpsideRectangle", "0,0,8,40"},
            {"dKeyUpsideRectangle", "8,0,12,40"},
            {"eKeyUpsideRectangle", "12,0,20,40"},
            {"fKeyUpsideRectangle", "20,0,28,40"},
            {"gKeyUpsideRectangle", "28,0,32,40"},
            {"aKeyUpsideRectangle", "32,0,36,40"},
            {"bKeyUpsideRectangle", "36,0,44,40"},
            {"ebonyKeyRectangle", "44,0,52,40"},
            {"ivoryKeyDownsideRectangle", "60,0,72,20"},
            {"cKeyUpsideRectanglePressed", "0,100,8,140"},
            {"dKeyUpsideRectanglePressed", "8,100,12,140"},
            {"eKeyUpsideRectanglePressed", "12,100,20,140"},
            {"fKeyUpsideRectanglePressed", "20,100,28,140"},
            {"gKeyUpsideRectanglePressed", "28,100,32,140"},
            {"aKeyUpsideRectanglePressed", "32,100,36,140"},
            {"bKeyUpsideRectanglePressed", "36,100,44,140"},
            {"ebonyKeyRectanglePressed", "44,100,52,140"},
            {"ivoryKeyDownsideRectanglePressed", "60,100,72,120"}};
}

// Extra entries go after the defaults and the shapes, so a failing case repeats a name with a bad
// value or adds one.
COskScriptAttributes Attributes(COskScriptAttributes extra) {
    COskScriptAttributes all = {{"name", "k"},
                                {"position", "10,20"},
                                {"size", "5,5"},
                                {"bitmapRef", "keys"},
                                {"physicalKeyRange", "48,59"}};
    const COskScriptAttributes shapes = Shapes();
    all.insert(all.end(), shapes.begin(), shapes.end());
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

// The key atlas is 100 x 200 pixels.
struct Fixture : GuiFixture {
    Fixture() {
        // Replaces the picture installed by GuiFixture so each bitmap loads as 100 x 200, tall
        // enough for the pressed shapes at y 100..140.
        qmtest::RecordingPicture::Install({100, 200}, draw, pictureEvents);
        EXPECT_TRUE(Build("<bitmap><name>keys</name></bitmap>")) << Log();
    }
};

// Each case gets a fresh fixture so the log holds only that case's message and can be compared
// whole; the last two cases fail without any message.
TEST(Keyboard, ReadingFailures) {
    struct Case {
        COskScriptAttributes attributes;
        std::string log;
    } const cases[] = {
        {Attributes({{"bitmapRef", "nope"}}), "Unable to find bitmap nope.\n"},
        {Attributes({{"physicalKeyRange", "0,129"}}), "Keyboard physicalKeyRange is invalid. : 0,129\n"},
        {Attributes({{"physicalKeyRange", "12"}}), "Keyboard physicalKeyRange is invalid. : 12\n"},
        {Attributes({{"cKeyUpsideRectangle", "1,2,3"}}),
         "Keyboard cKeyUpsideRectangle is invalid. : 1,2,3\n"},
        {Attributes({{"ivoryKeyDownsideRectanglePressed", "x"}}),
         "Keyboard ivoryKeyDownsideRectanglePressed is invalid. : x\n"},
        {{{"name", "k"}}, "Keyboard control k needs bitmap. : k\n"},
        {Attributes({{"eKeyUpsideRectanglePressed", "12,100,21,140"}}), ""}, // pressed size differs
        {Attributes({{"lowestKeyUpsideRectangle", "0,0,8,40"}}), ""},        // no pressed form
    };
    for (const Case& c : cases) {
        Fixture f;
        Keyboard keyboard;
        COskScriptAttributes attributes = c.attributes;
        EXPECT_FALSE(keyboard.ReadAttributes(attributes)) << c.log;
        EXPECT_EQ(f.Log(), c.log);
    }
}

TEST(Keyboard, SizeFollowsTheShapes) {
    Fixture f;
    Keyboard keyboard;
    COskScriptAttributes attributes =
        Attributes({{"octaveValueRef", "vs.c.level"}, {"onVelocityValueRef", "vs.c.sel"}});
    ASSERT_TRUE(keyboard.ReadAttributes(attributes)) << f.Log();
    // ReadAttributes removes every attribute it knows, including all the shapes, leaving the
    // vector empty.
    EXPECT_TRUE(attributes.empty());
    ASSERT_TRUE(keyboard.Create(nullptr)) << f.Log();
    // Width 84 is seven lower parts of 12 for the single octave 48..59, height 60 the 40-high
    // upper row plus the 20-high lower row, placed at 10,20; the size attribute 5,5 does not
    // count.
    EXPECT_EQ(keyboard.Rect(), (COskRect{10, 20, 94, 80}));
    EXPECT_EQ(keyboard.ValueRefs().size(), 2u); // octave and velocity; no note list given
}

struct PlayFixture : Fixture {
    // The default length 128 gives every note 0..127 its own entry.
    PlayFixture(std::size_t length = 128) : list(length) {
        COskScriptAttributes attributes = Attributes({});
        EXPECT_TRUE(keyboard.ReadAttributes(attributes)) << Log();
        // The rectangle is one octave's 84 x 60 at the origin, so mouse points are keyboard
        // coordinates.
        keyboard.SetRect({0, 0, 84, 60});
        keyboard.list = &list;
        // The keyboard is never created here; the bitmap is acquired directly instead.
        Framework().ResourceManager().Bitmaps().Find("keys")->Acquire();
    }
    bool Mouse(std::int32_t type, std::int32_t x, std::int32_t y) {
        return keyboard.OnMouse(COskMouseInfo(type, x, y));
    }
    // The notes whose entries changed between two written lists, as "+note" or "-note".
    std::vector<std::string> Writes() {
        std::vector<std::string> out;
        // Before the first write this is all zeros at the list's length, so the first write is
        // compared with an all-off list; afterwards it holds the last write.
        before.resize(list.list.size(), 0);
        for (const auto& written : list.written) {
            std::string line;
            for (std::size_t i = 0; i < written.size(); ++i) {
                if (written[i] != before[i]) {
                    // Piece by piece: GCC 12 reports a literal + a temporary as an overlapping copy
                    // (-Wrestrict).
                    line += written[i] > 0 ? '+' : '-';
                    line += std::to_string(i);
                    line += ' ';
                }
            }
            // An unchanged write yields an empty string, which is how a release with nothing held
            // shows.
            out.push_back(line);
            before = written;
        }
        // Clearing makes the next call report only the writes made since.
        list.written.clear();
        return out;
    }
    FakeList list;
    Keyboard keyboard;
    std::vector<std::int32_t> before;
};

TEST(Keyboard, PlaysReleasesBeforePresses) {
    PlayFixture f;
    // y 50 lies in the lower row (40..60), where each white key is 12 wide: 14 / 12 = 1, the
    // second white key D, note 48 + 2 = 50.
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftDown, 14, 50)); // D's lower part
    EXPECT_TRUE(f.keyboard.IsCaptured());
    // Each mouse event writes twice, releases first and presses second; nothing was held, so the
    // first write changes nothing.
    EXPECT_EQ(f.Writes(), (std::vector<std::string>{"", "+50 "}));
    EXPECT_EQ(f.list.list[50], 100);
    // 26 / 12 = 2, the third white key E, note 52.
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kMove, 26, 50)); // on to E
    EXPECT_EQ(f.Writes(), (std::vector<std::string>{"-50 ", "+52 "}));
    // A released entry keeps its velocity, negated.
    EXPECT_EQ(f.list.list[50], -100);
    // The point is clamped into the 84 x 60 rectangle near (83, 5) in the upper row, where B's
    // upper part spans 76..84.
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kMove, 500, 5)); // clamped: the highest key, B
    EXPECT_EQ(f.Writes(), (std::vector<std::string>{"-52 ", "+59 "}));
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftUp, 500, 5));
    EXPECT_FALSE(f.keyboard.IsCaptured());
    // Left-up releases B and then writes the list again with nothing pressed.
    EXPECT_EQ(f.Writes(), (std::vector<std::string>{"-59 ", ""}));
    // Only the left button plays, and a press outside the rectangle is neither taken nor captured.
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kRightDown, 14, 50));
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kLeftDown, 200, 50)); // outside, not captured
}

TEST(Keyboard, OctaveMovesTheIndexes) {
    PlayFixture f;
    // One octave above 64 shifts every note by 12, so C 48 writes entry 60.
    f.keyboard.octave.v = 65;
    f.Mouse(COskMouseInfo::kLeftDown, 2, 50); // C, note 48
    EXPECT_EQ(f.list.list[60], 100);
    // At 80 the shift is 16 octaves, 192: D at 50 maps to 242, past 127, and entry 60 is left at
    // 100.
    f.keyboard.octave.v = 80; // indexes past 127 are neither written nor drawn
    f.Mouse(COskMouseInfo::kMove, 14, 50);
    EXPECT_EQ(f.list.list[60], 100);
    f.Mouse(COskMouseInfo::kLeftUp, 14, 50);
}

TEST(Keyboard, AListShorterThanTheNotesIsNotWrittenPastItsEnd) {
    // A 55-entry list covers entries 0..54, so note 59 has nowhere to go.
    PlayFixture shortList(55);
    shortList.Mouse(COskMouseInfo::kLeftDown, 74, 50); // B, note 59: past the list's end
    // The list keeps its length: nothing is appended for a note past its end.
    EXPECT_EQ(shortList.list.list.size(), 55u);
    shortList.Mouse(COskMouseInfo::kMove, 2, 50);
    EXPECT_EQ(shortList.list.list[48], 100);
    shortList.Mouse(COskMouseInfo::kLeftUp, 2, 50);
}

TEST(Keyboard, DrawsPressedKeysFromThePressedShapes) {
    PlayFixture f;
    // Positive entries draw as pressed; a negative one, a release, draws as up.
    f.list.list[49] = 90;  // C sharp on
    f.list.list[50] = -90; // D released
    // Reads the list back into the key states before drawing.
    f.keyboard.UpdateFromValue();
    qmtest::FakeDrawInfo info;
    f.draw.Clear();
    f.keyboard.Draw(info);
    // 7 white keys with two parts, 5 black keys with one.
    ASSERT_EQ(f.draw.records.size(), 19u);
    // Records follow note order: C's two parts take records 0 and 1, so C sharp is record 2 and
    // D's first record is 3.
    const DrawRecord& cSharp = f.draw.records[2];
    // On screen C sharp's upper part spans 8..16, between C's upper 0..8 and D's upper 16..20.
    EXPECT_EQ(cSharp.rect, (COskRect{8, 0, 16, 40}));
    // The source is the pressed ebony shape at 44,100 because 90 is above 0.
    EXPECT_EQ(cSharp.points[0], (COskPoint{44, 100}));
    const DrawRecord& d = f.draw.records[3];
    // D's source is its unpressed upper shape at 8,0 because -90 is a release.
    EXPECT_EQ(d.points[0], (COskPoint{8, 0}));
}

} // namespace
