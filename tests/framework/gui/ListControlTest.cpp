/*
 * Drives the list control against a small script whose struct holds six one-byte values that the
 * list reads and writes: first and last row, current row, the window's top and bottom, and an
 * activate flag. The script also defines six text writers. Each test builds a fresh Fixture, which
 * swaps the timer clock for its own counter, so key repeat and drag scrolling run on Tick() rather
 * than on real time. Tests set values and send key, mouse, wheel and timer events. They then check
 * the written values, the selection and the writer behind each draw record. With last defaulting
 * to 10 and four visible rows, the top ranges over 0 .. 6.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GuiFixture.h"
#include "framework/gui/OskControlFactory.h"
#include "framework/gui/OskListControl.h"

namespace {

using qmtest::DrawRecord;
using qmtest::GuiFixture;

// The list values l.v.first (0), last (10), cur, top, bottom, act (0), all one byte in 0 .. 255; text
// writers w (rows), h (header), c (current), s (selected), ic and is (inactive current and selected).
std::string Script() {
    // last defaults to 10 and the others to 0, so a new list has rows 0 .. 9, with row 0 current
    // and at the top.
    std::string values;
    for (const char* name : {"first", "last", "cur", "top", "bottom", "act"})
        values += std::string("<value><name>") + name + "</name><range>0,255</range><default>" +
                  (std::string(name) == "last" ? "10" : "0") + "</default></value>";
    // lT, named l, holds an lvT named v, and one lT is declared, so the values are reached as
    // l.v.first and so on.
    std::string script = "<structType><type>lvT</type><name>v</name>" + values +
                         "</structType><structType><type>lT</type><name>l</name><address>03 00 00</address>"
                         "<struct><type>lvT</type></struct></structType><struct><type>lT</type></struct>";
    for (const char* writer : {"w", "h", "c", "s", "ic", "is"})
        script += std::string("<textWriter><name>") + writer + "</name></textWriter>";
    return script;
}

// A 200 x 100 list at (10, 20), rows 20 high: 4 visible rows under the header.
COskScriptAttributes ListAttributes() {
    return {{"name", "L"},
            {"position", "10,20"},
            {"size", "200,100"},
            {"textWriterRef", "w"},
            {"headerWriterRef", "h"},
            {"currentWriterRef", "c"},
            {"selectWriterRef", "s"},
            {"inactiveCurrentWriterRef", "ic"},
            {"inactiveSelectWriterRef", "is"},
            {"firstRowValueRef", "l.v.first"},
            {"lastRowValueRef", "l.v.last"},
            {"currentRowValueRef", "l.v.cur"},
            {"firstVisibleRowValueRef", "l.v.top"},
            {"lastVisibleRowValueRef", "l.v.bottom"},
            {"activateValueRef", "l.v.act"},
            {"rowHeight", "20"}};
}

// Replaces the value of the first attribute with that name, or appends one. The list is taken by
// value, so each case starts from an unchanged ListAttributes().
COskScriptAttributes With(COskScriptAttributes attributes, const std::string& name,
                          const std::string& value) {
    for (auto& a : attributes) {
        if (a.name == name) {
            a.value = value;
            return attributes;
        }
    }
    attributes.push_back({name, value});
    return attributes;
}

// Removes every attribute with that name, so reading finds none.
COskScriptAttributes Without(COskScriptAttributes attributes, const std::string& name) {
    std::erase_if(attributes, [&](const auto& a) { return a.name == name; });
    return attributes;
}

struct Fixture : GuiFixture {
    Fixture() {
        EXPECT_TRUE(Build(Script())) << Log();
        // Timers now read the fixture's counter instead of a clock; Tick() advances it.
        COskTimerTable::SetTickSource([this] { return now; });
    }
    ~Fixture() {
        // The list is destroyed while the tick source still exists. The source, which captures
        // this fixture, is then cleared before the fixture ends.
        list.reset();
        COskTimerTable::SetTickSource(nullptr);
    }

    // Reads, creates and fills a list; false when reading or creation fails.
    template <class T = COskProtoListControl>
    bool Make(const COskScriptAttributes& attributes, bool disabled = false) {
        // ReadAttributes removes the attributes it takes, so it works on a copy.
        COskScriptAttributes a = attributes;
        // Only COskListControl takes the selection-disabled flag; any other type is built with its
        // default constructor.
        if constexpr (std::is_same_v<T, COskListControl>)
            list = std::make_unique<COskListControl>(disabled);
        else
            list = std::make_unique<T>();
        if (!list->ReadAttributes(a) || !list->Create(nullptr))
            return false;
        // Reads the values into the control, so rows and position start in step with them.
        list->UpdateFromValue();
        return true;
    }
    std::int32_t Get(const char* name) { return Value(std::string("l.v.") + name)->GetInteger(); }
    void Put(const char* name, std::int32_t v) { Set(std::string("l.v.") + name, v); }

    // kind defaults to a press; tests pass kUp to send a release.
    bool Key(std::int32_t code, std::int32_t modifiers = 0, std::int32_t kind = COskKeyInfo::kDown) {
        COskKeyInfo key;
        key.kind = kind;
        key.code = code;
        key.modifiers = modifiers;
        return list->OnKey(key);
    }
    // The y of the middle of row r of the window.
    std::int32_t RowY(std::int32_t r) { return list->CellRect(r, -1).top + 10; }
    bool Mouse(std::int32_t type, std::int32_t y, std::int32_t modifiers = 0) {
        // x 50 lies inside the list, which spans x 10 .. 210.
        return list->OnMouse(COskMouseInfo(type, 50, y, modifiers));
    }
    std::vector<std::int32_t> Selected() { return {list->Selection().begin(), list->Selection().end()}; }
    // Moves the fake clock, then delivers that time as a timer would.
    void Tick(std::uint32_t ms) {
        now += ms;
        list->OnTimer(now);
    }

    std::unique_ptr<COskListControl> list;
    std::uint32_t now = 5000;
};

TEST(ListControl, ReadingAndCreationFailures) {
    struct Case {
        COskScriptAttributes attributes;
        std::string log;
    } const cases[] = {
        {With(ListAttributes(), "textWriterRef", "x"),
         "Unable to find text writer for list control. : L : x\n"},
        {With(ListAttributes(), "headerWriterRef", "x"),
         "Unable to find header text writer for list control. : L : x\n"},
        {With(ListAttributes(), "currentWriterRef", "x"),
         "Unable to find current text writer for list control. : L : x\n"},
        {With(ListAttributes(), "selectWriterRef", "x"),
         "Unable to find select text writer for list control. : L : x\n"},
        {With(ListAttributes(), "inactiveCurrentWriterRef", "x"),
         "Unable to find inactive current text writer for list control. : L : x\n"},
        {With(ListAttributes(), "inactiveSelectWriterRef", "x"),
         "Unable to find inactive select text writer for list control. : L : x\n"},
        {With(With(ListAttributes(), "columnWidths", "40,60"), "headerTexts", "A,B"),
         "Column width count + 1 must be header string count for list control. : L\n"},
        {With(ListAttributes(), "columnWidths", "100,100"),
         "Sum of column width must be less than control width. : L\n"},
        {With(ListAttributes(), "columnWidths", "150,80"),
         "Sum of column width must be less than control width. : L\n"},
        {Without(ListAttributes(), "selectWriterRef"),
         "There is no text writer reference for list control. : L\n"},
        {With(ListAttributes(), "size", "200,1000000000"),
         "Size is invalid for view. : L : 200,1000000000\n"},
        {With(ListAttributes(), "currentRowValueRef", "l.v.none"),
         "Unable to convert value reference name l.v.none to value.\nUnable to associate view L.\n"
         "Unable to create control L.\nUnable to create list control. : L\n"},
    };
    // Widths need one header more than their count, and their sum must stay below the 200 width,
    // so 100 + 100 already fails. A missing writer reference, an oversized height and an unknown
    // value name are each rejected; the unknown name logs every level it fails through.
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_FALSE(f.Make(c.attributes));
        EXPECT_EQ(f.Log(), c.log);
    }
}

TEST(ListControl, AttributesGiveColumnsRowsAndReferences) {
    struct Case {
        COskScriptAttributes extra;
        std::vector<std::int32_t> widths;
        std::vector<std::string> headers;
        std::int32_t rowHeight;
        std::int32_t visible;
    } const cases[] = {
        {{}, {200}, {}, 20, 4},
        {{{"columnWidths", "40,60"}}, {40, 60, 100}, {}, 20, 4},
        {{{"columnWidths", "40,60"}, {"headerTexts", "No,Name,Size"}},
         {40, 60, 100},
         {"No", "Name", "Size"},
         20,
         4},
        // Reading stops at the first item that is not a number.
        {{{"columnWidths", "40,x,10"}}, {40, 160}, {}, 20, 4},
        {{{"headerTexts", ""}}, {200}, {}, 20, 4},
        {{{"rowHeight", "25"}}, {200}, {}, 25, 3},
        // A bad, zero or negative height keeps 8.
        {{{"rowHeight", "tall"}}, {200}, {}, 8, 11},
        {{{"rowHeight", "0"}}, {200}, {}, 8, 11},
        {{{"rowHeight", "-20"}}, {200}, {}, 8, 11},
        // Shorter than header and one row: no visible row, not a negative count.
        {{{"size", "200,10"}, {"rowHeight", "8"}}, {200}, {}, 8, 0},
    };
    // The last column takes the rest of the width: 200 - 40 - 60 = 100, and with 40,x,10 reading
    // stops at x, leaving 160. Visible rows are (height - rowHeight) / rowHeight, because the
    // header takes one row: (100 - 25) / 25 = 3, (100 - 8) / 8 = 11, (10 - 8) / 8 = 0.
    for (const Case& c : cases) {
        Fixture f;
        COskScriptAttributes a = ListAttributes();
        for (const auto& e : c.extra)
            a = With(a, e.name, e.value);
        // An unknown attribute must be left alone and must log nothing.
        a.push_back({"unknown", "kept"});
        ASSERT_TRUE(f.Make(a)) << f.Log();
        EXPECT_EQ(f.list->ColumnWidths(), c.widths);
        EXPECT_EQ(f.list->HeaderTexts(), c.headers);
        EXPECT_EQ(f.list->RowHeight(), c.rowHeight);
        EXPECT_EQ(f.list->VisibleRowCount(), c.visible);
        EXPECT_EQ(f.Log(), "");
    }
}

TEST(ListControl, ReadingTakesItsAttributesAndAppendsTheRowReferencesInOrder) {
    Fixture f;
    COskScriptAttributes a = ListAttributes();
    a.insert(a.begin(), {"valueRef", "l.v.act"});
    a.push_back({"unknown", "kept"});
    f.list = std::make_unique<COskListControl>();
    ASSERT_TRUE(f.list->ReadAttributes(a));
    // Every list attribute and the plain valueRef were taken out; only the unknown one remains.
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].name, "unknown");
    std::vector<std::string> names;
    for (const auto& r : f.list->ValueRefs())
        names.push_back(r.Name());
    // The plain valueRef keeps first place and the row references follow it, so act appears twice.
    EXPECT_EQ(names, (std::vector<std::string>{"l.v.act", "l.v.first", "l.v.last", "l.v.cur", "l.v.top",
                                               "l.v.bottom", "l.v.act"}));
}

TEST(ListControl, GeometryOfCellsAndRows) {
    Fixture f;
    ASSERT_TRUE(f.Make(With(ListAttributes(), "columnWidths", "40,60"))) << f.Log();
    // The window now starts at row 3; the columns are 40, 60 and the remaining 100.
    f.Put("top", 3);
    EXPECT_EQ(f.list->CellRect(2, 0), (COskRect{10, 20, 50, 40})); // the header row
    EXPECT_EQ(f.list->CellRect(3, 1), (COskRect{50, 40, 110, 60}));
    EXPECT_EQ(f.list->CellRect(6, 2), (COskRect{110, 100, 210, 120}));
    // Column -1 gives the whole row width.
    EXPECT_EQ(f.list->CellRect(4, -1), (COskRect{10, 60, 210, 80}));
    struct Case {
        std::int32_t y, row;
    } const rows[] = {{20, 2},  {39, 2}, {40, 3}, {119, 6}, {120, 7},
                      {140, 8}, {5, 2},  {0, 1},  {-1, 1},  {-20, 0}};
    // RowAtPoint takes top - 1 + (y - 20) / 20 with truncation toward zero. So y 5 gives 3 - 1 + 0
    // = 2, y 0 gives 3 - 1 - 1 = 1, and points below the window keep counting (y 140 is row 8).
    for (const Case& c : rows)
        EXPECT_EQ(f.list->RowAtPoint({30, c.y}), c.row) << c.y;
    // LastVisibleRow is top + 4, one past row 6, the last row shown; RowCount is last - first.
    EXPECT_EQ(f.list->LastVisibleRow(), 7);
    EXPECT_EQ(f.list->RowCount(), 10);
}

TEST(ListControl, PositionIsClampedToTheRowsAndCommitted) {
    struct Case {
        std::int32_t top, current;
        std::int32_t top2, current2, bottom2;
    } const cases[] = {
        {2, 5, 2, 5, 6},
        {8, 9, 6, 9, 10},
        {-5, -3, 0, 0, 4},
        {20, 20, 6, 9, 10},
    };
    // Top is clamped to 0 .. 10 - 4 = 6 and current to 0 .. 9, while bottom is always top + 4: {8,
    // 9} gives top 6 and bottom 10.
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Make(ListAttributes()));
        f.list->SetPosition(c.top, c.current);
        EXPECT_EQ(f.Get("top"), c.top2);
        EXPECT_EQ(f.Get("cur"), c.current2);
        EXPECT_EQ(f.Get("bottom"), c.bottom2);
        // Writing the position leaves no buffer marked as changed.
        EXPECT_TRUE(f.Buffers().ChangedBuffers().empty());
    }
}

TEST(ListControl, DrawsHeaderAndRowsWithTheWriterOfEachState) {
    Fixture f;
    ASSERT_TRUE(
        f.Make(With(With(ListAttributes(), "columnWidths", "40,60,50"), "headerTexts", "No,Name,M,Size")));
    // Rows 0 .. 9, a window set from outside to start at row 8: two empty rows below the list.
    f.Put("top", 8);
    f.Put("cur", 9);
    // Row 8 becomes the only selected row.
    f.list->Select(8, true, true);
    f.list->UpdateFromValue();
    qmtest::FakeDrawInfo everywhere;
    f.list->Draw(everywhere);
    const std::vector<std::string> unfocused = f.draw.Lines();
    // Header cells end 2 columns and 1 row short of their cell, and row cells get a leading space.
    // Rows 10 and 11 lie past the list and are drawn empty with w. Without the focus, the selected
    // row uses is and the current row uses ic.
    std::vector<std::string> expected = {
        "text h (10,20,48,39) \" No\"",   "text h (50,20,108,39) \" Name\"",
        "text h (110,20,158,39) \" M\"",  "text h (160,20,208,39) \" Size\"",
        "text is (10,40,50,60) \" 8\"",   "text is (50,40,110,60) \" Test Item   8\"",
        "text is (110,40,160,60) \" M\"", "text is (160,40,210,60) \" 100\"",
        "text ic (10,60,50,80) \" 9\"",   "text ic (50,60,110,80) \" Test Item   9\"",
        "text ic (110,60,160,80) \" M\"", "text ic (160,60,210,80) \" 100\"",
        "text w (10,80,50,100) \" \"",    "text w (50,80,110,100) \" \"",
        "text w (110,80,160,100) \" \"",  "text w (160,80,210,100) \" \"",
        "text w (10,100,50,120) \" \"",   "text w (50,100,110,120) \" \"",
        "text w (110,100,160,120) \" \"", "text w (160,100,210,120) \" \"",
    };
    EXPECT_EQ(unfocused, expected);

    // With the focus, the same rows switch to s and c.
    f.list->SetFocus(true);
    f.draw.Clear();
    f.list->Draw(everywhere);
    const std::vector<std::string> focused = f.draw.Lines();
    EXPECT_EQ(focused[4], "text s (10,40,50,60) \" 8\"");
    EXPECT_EQ(focused[8], "text c (10,60,50,80) \" 9\"");

    f.draw.Clear();
    // An update area that meets no cell draws nothing.
    qmtest::FakeDrawInfo elsewhere({{300, 300, 310, 310}});
    f.list->Draw(elsewhere);
    EXPECT_TRUE(f.draw.records.empty());
}

TEST(ListControl, DrawsOnlyTheRowsInTheUpdateArea) {
    Fixture f;
    // 1,637 rows under the header; the update area lies inside row 18 and the top of row 19.
    ASSERT_TRUE(f.Make(With(With(ListAttributes(), "size", "200,32767"), "columnWidths", "40"))) << f.Log();
    // (32767 - 20) / 20 = 1637 visible rows.
    ASSERT_EQ(f.list->VisibleRowCount(), 1637);
    // y 401 .. 425 meets only the cells starting at y 400 and 420, so two rows of two columns are
    // drawn instead of all 1637.
    qmtest::FakeDrawInfo small({{60, 401, 70, 425}});
    f.list->Draw(small);
    EXPECT_EQ(f.draw.Lines(),
              (std::vector<std::string>{"text w (10,400,50,420) \" \"", "text w (50,400,210,420) \" \"",
                                        "text w (10,420,50,440) \" \"", "text w (50,420,210,440) \" \""}));
    f.draw.Clear();
    // This area meets only the header, whose cells hold empty text when there are no headerTexts.
    qmtest::FakeDrawInfo header({{0, 0, 20, 21}});
    f.list->Draw(header);
    EXPECT_EQ(f.draw.Lines(),
              (std::vector<std::string>{"text h (10,20,48,39) \"\"", "text h (50,20,208,39) \"\""}));
}

TEST(ListControl, HeaderWithoutTextsIsEmptyAndWindowCutsTheRows) {
    Fixture f;
    ASSERT_TRUE(f.Make<COskListControl>(With(ListAttributes(), "columnWidths", "40")));
    // Rows are set directly here. Row a's third cell has no column and is not drawn, and row c's
    // missing second cell is drawn as a single space.
    f.list->Rows() = {{"a", "b", "extra"}, {"c"}};
    qmtest::FakeDrawInfo everywhere;
    f.list->Draw(everywhere);
    const auto lines = f.draw.Lines();
    // All four visible rows are drawn although only two rows are given; the window, not the row
    // vector, sets the count.
    ASSERT_EQ(lines.size(), 2u + 4u * 2u);
    EXPECT_EQ(lines[0], "text h (10,20,48,39) \"\"");
    EXPECT_EQ(lines[2], "text ic (10,40,50,60) \" a\"");
    EXPECT_EQ(lines[3], "text ic (50,40,210,60) \" b\"");
    EXPECT_EQ(lines[5], "text w (50,60,210,80) \" \"");
}

TEST(ListControl, KeysMoveTheCurrentRowSelectAndScroll) {
    struct Case {
        const char* what;
        std::int32_t top, current;
        std::vector<std::int32_t> selected;
        std::vector<std::pair<std::int32_t, std::int32_t>> keys; // code, modifiers
        std::int32_t top2, current2;
        std::vector<std::int32_t> selected2;
    } const cases[] = {
        {"home", 5, 7, {}, {{kOskKeyHome, 0}}, 0, 0, {0}},
        {"end", 0, 0, {}, {{kOskKeyEnd, 0}}, 6, 9, {9}},
        {"up at the top", 0, 0, {}, {{kOskKeyUp, 0}}, 0, 0, {0}},
        {"up above the window", 3, 3, {}, {{kOskKeyUp, 0}}, 2, 2, {2}},
        {"down at the end", 6, 9, {}, {{kOskKeyDown, 0}}, 6, 9, {9}},
        {"down below the window", 0, 3, {}, {{kOskKeyDown, 0}}, 1, 4, {4}},
        {"page down twice", 0, 0, {}, {{kOskKeyPageDown, 0}, {kOskKeyPageDown, 0}}, 3, 6, {6}},
        {"page down to the end", 4, 7, {}, {{kOskKeyPageDown, 0}}, 6, 9, {9}},
        {"page up to the window top", 4, 6, {}, {{kOskKeyPageUp, 0}}, 4, 4, {4}},
        {"page up from the window top", 4, 4, {}, {{kOskKeyPageUp, 0}}, 1, 1, {1}},
        {"page up near the start", 2, 2, {}, {{kOskKeyPageUp, 0}}, 0, 0, {0}},
        {"shift down extends", 0, 4, {2, 3, 4}, {{kOskKeyDown, kOskShift}}, 2, 5, {2, 3, 4, 5}},
        {"shift up extends", 0, 2, {2, 3, 4}, {{kOskKeyUp, kOskShift}}, 0, 1, {1, 2, 3, 4}},
        {"shift end", 0, 2, {2}, {{kOskKeyEnd, kOskShift}}, 6, 9, {2, 3, 4, 5, 6, 7, 8, 9}},
        {"shift without selection", 0, 2, {}, {{kOskKeyHome, kOskShift}}, 0, 0, {0}},
        // Without a selection Shift and Ctrl step from the current row, not from row -1.
        {"shift down without selection", 0, 2, {}, {{kOskKeyDown, kOskShift}}, 0, 3, {3}},
        {"ctrl up without selection", 0, 2, {}, {{kOskKeyUp, kOskCtrl}}, 0, 1, {1}},
        {"ctrl down", 0, 4, {2, 3, 4}, {{kOskKeyDown, kOskCtrl}}, 2, 5, {5}},
        {"plain down", 0, 4, {2, 3, 4}, {{kOskKeyDown, 0}}, 2, 5, {5}},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Make(ListAttributes()));
        f.list->SetPosition(c.top, c.current);
        // Selecting with exclusive false adds each listed row without clearing the others.
        for (std::int32_t row : c.selected)
            f.list->Select(row, true, false);
        // Page Up first goes to the window's top row and only then a page of three rows: 6 with
        // top 4 gives 4, and 4 gives 1. Page Down from 0 gives 3, then 6. Leaving the window
        // scrolls it just enough. Shift extends the selection to the new row, while plain and Ctrl
        // keys replace it with the new row.
        for (const auto& [code, modifiers] : c.keys)
            EXPECT_TRUE(f.Key(code, modifiers)) << c.what;
        EXPECT_EQ(f.Get("top"), c.top2) << c.what;
        EXPECT_EQ(f.Get("cur"), c.current2) << c.what;
        // Every key keeps bottom at top + 4.
        EXPECT_EQ(f.Get("bottom"), c.top2 + 4) << c.what;
        EXPECT_EQ(f.Selected(), c.selected2) << c.what;
    }
}

TEST(ListControl, OtherKeysAreNotHandled) {
    Fixture f;
    ASSERT_TRUE(f.Make(ListAttributes()));
    EXPECT_FALSE(f.Key(kOskKeyLeft));
    EXPECT_FALSE(f.Key(kOskKeyReturn));
    EXPECT_FALSE(f.Key('A', 0, COskKeyInfo::kUp));
    // The release of a handled key is taken without moving; the release of an unhandled key is
    // not.
    EXPECT_TRUE(f.Key(kOskKeyEnd, 0, COskKeyInfo::kUp));
    EXPECT_EQ(f.Get("cur"), 0);
}

TEST(ListControl, HeldKeyRepeatsAfterTheDelayOnEveryTickUntilReleased) {
    Fixture f;
    ASSERT_TRUE(f.Make(ListAttributes()));
    f.Key(kOskKeyDown);
    EXPECT_EQ(f.Get("cur"), 1);
    // There is no repeat 150 ms after the press. By 200 ms there is one, then one on every 50 ms
    // tick.
    f.Tick(150);
    EXPECT_EQ(f.Get("cur"), 1);
    f.Tick(50);
    EXPECT_EQ(f.Get("cur"), 2);
    f.Tick(50);
    f.Tick(50);
    EXPECT_EQ(f.Get("cur"), 4);
    // Row 4 is past the window 0 .. 3, so top follows to 1.
    EXPECT_EQ(f.Get("top"), 1);
    EXPECT_TRUE(f.Key(kOskKeyDown, 0, COskKeyInfo::kUp));
    f.Tick(500);
    EXPECT_EQ(f.Get("cur"), 4);

    // Losing the focus stops the repeat too.
    f.list->SetFocus(true);
    f.Key(kOskKeyUp);
    f.list->SetFocus(false);
    f.Tick(500);
    // The Up press moved 4 to 3; after the focus went, the ticks add nothing.
    EXPECT_EQ(f.Get("cur"), 3);
}

TEST(ListControl, PressSelectsWithModifiersAndTakesFocusAndCapture) {
    struct Case {
        const char* what;
        std::int32_t current;
        std::vector<std::int32_t> selected;
        std::int32_t row, modifiers;
        std::int32_t current2;
        std::vector<std::int32_t> selected2;
    } const cases[] = {
        {"plain", 0, {0, 1}, 2, 0, 2, {2}},
        {"shift extends down", 1, {1}, 3, kOskShift, 3, {1, 2, 3}},
        {"shift extends up", 3, {2, 3}, 0, kOskShift, 0, {0, 1, 2, 3}},
        {"shift without selection", 1, {}, 3, kOskShift, 3, {3}},
        {"ctrl adds", 0, {0}, 2, kOskCtrl, 2, {0, 2}},
        {"ctrl removes and keeps the current row", 0, {0, 2}, 2, kOskCtrl, 0, {0}},
        {"ctrl on the current row", 2, {1, 2}, 2, kOskCtrl, 2, {1, 2}},
    };
    // A plain press replaces the selection. Shift adds the rows from the current row to the
    // pressed row, or only the pressed row when nothing is selected. Ctrl toggles the pressed row
    // and moves the current row only when it selects: deselecting row 2 leaves current at 0, and
    // Ctrl on the current row changes nothing.
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Make(ListAttributes()));
        f.list->SetPosition(0, c.current);
        for (std::int32_t row : c.selected)
            f.list->Select(row, true, false);
        // Each handled press must also take the focus and capture the pointer.
        EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftDown, f.RowY(c.row), c.modifiers)) << c.what;
        EXPECT_EQ(f.Get("cur"), c.current2) << c.what;
        EXPECT_EQ(f.Selected(), c.selected2) << c.what;
        EXPECT_TRUE(f.list->HasFocus());
        EXPECT_TRUE(f.list->IsCaptured());
        // Shift keeps the anchor while it extends a selection.
        const bool extended = (c.modifiers & kOskShift) && !c.selected.empty();
        EXPECT_EQ(f.list->AnchorRow(), extended ? -1 : c.row) << c.what;
    }
}

TEST(ListControl, PressesOutsideTheRowsAreIgnored) {
    Fixture f;
    ASSERT_TRUE(f.Make(ListAttributes()));
    f.Put("last", 2); // rows 0 and 1 only
    // y 25 is the header, 85 and 110 are rows 2 and 3 past the list's end, 130 lies below the
    // control and 5 lies above it.
    for (std::int32_t y : {25, 85, 110, 130, 5}) {
        EXPECT_FALSE(f.Mouse(COskMouseInfo::kLeftDown, y)) << y;
        EXPECT_FALSE(f.list->IsCaptured());
    }
    // Only a left press on a row is handled; a move or release without a capture is not.
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kLeftDoubleClick, f.RowY(1)));
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kRightDown, f.RowY(1)));
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kMove, f.RowY(1)));
    EXPECT_FALSE(f.Mouse(COskMouseInfo::kLeftUp, f.RowY(1)));
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_FALSE(f.list->HasFocus());
}

TEST(ListControl, DragSelectsASpanAndReleaseEndsIt) {
    Fixture f;
    ASSERT_TRUE(f.Make(ListAttributes()));
    f.Mouse(COskMouseInfo::kLeftDown, f.RowY(1));
    // A drag selects the span from the pressed row to the pointer's row and replaces it on each
    // move, so back at row 0 the span is 0 .. 1.
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kMove, f.RowY(3)));
    EXPECT_EQ(f.Selected(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(f.Get("cur"), 3);
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kMove, f.RowY(0)));
    EXPECT_EQ(f.Selected(), (std::vector<std::int32_t>{0, 1}));
    // The release ends the capture, and the anchor then reads as the release row 2.
    EXPECT_TRUE(f.Mouse(COskMouseInfo::kLeftUp, f.RowY(2)));
    EXPECT_FALSE(f.list->IsCaptured());
    EXPECT_EQ(f.list->AnchorRow(), 2);

    // Ctrl drags give the span the anchor's state; from an unselected anchor the current row stays.
    f.Mouse(COskMouseInfo::kLeftDown, f.RowY(3), kOskCtrl);
    EXPECT_EQ(f.Selected(), (std::vector<std::int32_t>{0, 1, 3}));
    // The span 2 .. 3 takes the state of the anchor row 3, which is selected.
    f.Mouse(COskMouseInfo::kMove, f.RowY(2), kOskCtrl);
    EXPECT_EQ(f.Selected(), (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(f.Get("cur"), 2);
    f.Mouse(COskMouseInfo::kLeftUp, f.RowY(2));
    f.Mouse(COskMouseInfo::kLeftDown, f.RowY(1), kOskCtrl); // deselects 1; current stays 2
    f.Mouse(COskMouseInfo::kMove, f.RowY(0), kOskCtrl);
    EXPECT_EQ(f.Selected(), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(f.Get("cur"), 2);
}

TEST(ListControl, PointerHeldBelowTheListScrollsOnEveryTickFasterFurtherAway) {
    Fixture f;
    ASSERT_TRUE(f.Make(ListAttributes()));
    f.Mouse(COskMouseInfo::kLeftDown, f.RowY(0));
    // Row 4 lies just below the window: the window follows to show it.
    f.Mouse(COskMouseInfo::kMove, 130);
    // (130 - 20) / 20 = 5 names row 0 - 1 + 5 = 4, so top becomes 4 - 3 = 1.
    EXPECT_EQ(f.Get("top"), 1);
    EXPECT_EQ(f.Get("cur"), 4);
    f.Tick(50); // the same point now names row 5
    EXPECT_EQ(f.Get("top"), 2);
    EXPECT_EQ(f.Get("cur"), 5);
    // (170 - 20) / 20 = 7 names row 2 - 1 + 7 = 8, so top jumps straight to 5.
    f.Mouse(COskMouseInfo::kMove, 170); // two rows further
    EXPECT_EQ(f.Get("top"), 5);
    f.Tick(50);
    // The next tick names row 5 - 1 + 7 = 11, which is clamped to row 9 with top 6.
    EXPECT_EQ(f.Get("top"), 6); // clamped at the end
    EXPECT_EQ(f.Get("cur"), 9);
    // Every row passed from the pressed row 0 stays in the span.
    EXPECT_EQ(f.Selected(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Back inside the window: the repeat stops.
    f.Mouse(COskMouseInfo::kMove, f.RowY(7));
    f.Tick(50);
    EXPECT_EQ(f.Get("top"), 6);
    // Over the header: the window moves up, once per tick, until released.
    f.Mouse(COskMouseInfo::kMove, 30);
    EXPECT_EQ(f.Get("top"), 5);
    f.Tick(50);
    EXPECT_EQ(f.Get("top"), 4);
    f.Mouse(COskMouseInfo::kLeftUp, 30);
    f.Tick(50);
    EXPECT_EQ(f.Get("top"), 4);
}

TEST(ListControl, WheelScrollsWholeNotchesWithoutMovingTheCurrentRow) {
    struct Case {
        std::int32_t last, top;
        double delta;
        std::int32_t kind, x;
        std::int32_t top2;
    } const cases[] = {
        {10, 5, 3000, 0, 50, 2},  {10, 1, 3000, 0, 50, 0}, {10, 1, -2999, 0, 50, 3},
        {10, 1, -9000, 0, 50, 6}, {10, 1, 999, 0, 50, 1},  {10, 1, -3000, 1, 50, 1},
        {10, 1, -3000, 0, 5, 1},  {4, 0, -1000, 0, 50, 0}, {10, 1, 1e300, 0, 50, 0},
    };
    // Each 1000 of delta is one row, truncated toward zero, and a positive delta scrolls up. So
    // 3000 from top 5 gives 2, -2999 from 1 gives 3, and 999 does nothing. Top stays within 0 ..
    // last - 4, and 1e300 stops at 0. Kind 1 does not scroll, and x 5 lies outside the control.
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Make(ListAttributes()));
        f.Put("last", c.last);
        f.list->SetPosition(c.top, 3);
        COskWheelInfo wheel(c.x, 60, c.delta);
        wheel.kind = c.kind;
        // The handled result depends only on whether the point is over the control, not on kind.
        EXPECT_EQ(f.list->OnWheel(wheel), c.x == 50);
        EXPECT_EQ(f.Get("top"), c.top2) << c.delta;
        // The current row never moves, even when the window scrolls past it.
        EXPECT_EQ(f.Get("cur"), 3);
    }
}

TEST(ListControl, SelectionDisabledSelectsNothingAndShowsOnlyTheCurrentRow) {
    Fixture f;
    ASSERT_TRUE(f.Make<COskListControl>(ListAttributes(), true));
    f.list->SetFocus(true);
    f.Mouse(COskMouseInfo::kLeftDown, f.RowY(1));
    f.Mouse(COskMouseInfo::kMove, f.RowY(3), kOskShift);
    f.Mouse(COskMouseInfo::kLeftUp, f.RowY(3));
    f.Key(kOskKeyDown, kOskShift);
    // Even an explicit exclusive range select is ignored.
    f.list->SelectRange(0, 10, false, true);
    EXPECT_TRUE(f.Selected().empty());
    // The current row still moves: the press takes row 1, the drag row 3, and Down row 4.
    EXPECT_EQ(f.Get("cur"), 4);
    qmtest::FakeDrawInfo everywhere;
    f.list->Draw(everywhere);
    // The selection writers s and is must never appear.
    for (const DrawRecord& r : f.draw.records)
        EXPECT_TRUE(r.source != "s" && r.source != "is") << qmtest::Print(r);
}

TEST(ListControl, SelectRangeStaysWithinTheRows) {
    Fixture f;
    ASSERT_TRUE(f.Make(ListAttributes()));
    // The end is exclusive and the start clamped, so -5 .. 3 selects 0 .. 2.
    f.list->SelectRange(-5, 3, true, false);
    EXPECT_EQ(f.Selected(), (std::vector<std::int32_t>{0, 1, 2}));
    // SelectSpan accepts its ends in either order; 12 .. 8 adds 8 and 9, the rows of that span
    // that exist.
    f.list->SelectSpan(12, 8, true, false);
    EXPECT_EQ(f.Selected(), (std::vector<std::int32_t>{0, 1, 2, 8, 9}));
    // Exclusive deselecting selects every row first.
    f.list->Select(4, false, true);
    EXPECT_EQ(f.Selected(), (std::vector<std::int32_t>{0, 1, 2, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(f.list->LowestSelected(), 0);
    EXPECT_EQ(f.list->HighestSelected(), 9);
    // An exclusive select leaves only row 6.
    f.list->Select(6, true, true);
    EXPECT_EQ(f.Selected(), (std::vector<std::int32_t>{6}));
}

TEST(ListControl, ActivateValueGivesTheFocusAndReadsBackZero) {
    Fixture f;
    ASSERT_TRUE(f.Make(ListAttributes()));
    COskValue* act = f.Value("l.v.act");
    act->SetInteger(1);
    // Setting act to 1 gives the list the focus, and the control writes it back to 0 without
    // leaving a changed buffer.
    EXPECT_TRUE(f.list->OnBuffersChanged({act}));
    EXPECT_TRUE(f.list->HasFocus());
    EXPECT_EQ(act->GetInteger(), 0);
    EXPECT_TRUE(f.Buffers().ChangedBuffers().empty());

    // Without its own activate value the first reference is never cleared.
    Fixture g;
    ASSERT_TRUE(g.Make(Without(ListAttributes(), "activateValueRef")));
    g.Put("first", 1);
    COskValue* first = g.Value("l.v.first");
    // A change to first alone is still reported handled, but it neither clears first nor gives the
    // focus.
    EXPECT_TRUE(g.list->OnBuffersChanged({first}));
    EXPECT_EQ(first->GetInteger(), 1);
    EXPECT_FALSE(g.list->HasFocus());
}

TEST(ListControl, LosingTheFocusReleasesTheCapture) {
    Fixture f;
    ASSERT_TRUE(f.Make(ListAttributes()));
    f.Mouse(COskMouseInfo::kLeftDown, f.RowY(1));
    ASSERT_TRUE(f.list->IsCaptured());
    // Taking the focus away must also end the capture.
    f.list->SetFocus(false);
    EXPECT_FALSE(f.list->IsCaptured());
    EXPECT_FALSE(f.list->HasFocus());
}

TEST(ListControl, ProtoListFillsTheVisibleRowsWithinTheList) {
    Fixture f;
    ASSERT_TRUE(f.Make(ListAttributes()));
    f.Put("last", 7);
    f.Put("top", 5); // set from outside, past the list's end
    f.list->UpdateFromValue();
    // The window 5 .. 8 meets only rows 5 and 6, since last is 7. Each proto row holds the row
    // number, a text, M and 100.
    ASSERT_EQ(f.list->Rows().size(), 2u);
    EXPECT_EQ(f.list->Rows()[0], (COskListControl::CRow{"5", "Test Item   5", "M", "100"}));
    EXPECT_EQ(f.list->Rows()[1][0], "6");
}

TEST(ListControl, FactoryMakesTheListButNotTheTestList) {
    Fixture f;
    // The factory knows listControl but not protoListControl, although that class reports
    // protoListControl as its tag.
    auto list = COskControlFactory::CreateByTag("listControl");
    ASSERT_TRUE(list);
    EXPECT_STREQ(list->TagName(), "listControl");
    // A list made by the factory allows selection.
    EXPECT_FALSE(dynamic_cast<COskListControl&>(*list).IsSelectionDisabled());
    EXPECT_EQ(COskControlFactory::CreateByTag("protoListControl"), nullptr);
    EXPECT_STREQ(COskProtoListControl().TagName(), "protoListControl");
}

} // namespace
