/*
 * Tests COskStateBitmap, which draws one of several equal state cells from a single picture. It
 * covers reading script attributes with their checks and log messages, the cell and mask
 * rectangles chosen for drawing, the file path built from the bitmap folder, and loading tied to a
 * use count. The fixture installs a factory of fake pictures and the folder "/script/" before each
 * test and clears both afterwards, since both are set through free functions outside the fixture.
 * Every fake writes to the fixture's log, so the tests check which loads, clears and draws
 * happened and in what order.
 */
#include <gtest/gtest.h>

#include "framework/core/OskStateBitmap.h"
#include "framework/core/OskTextOut.h"

namespace {

using Log = std::vector<std::string>;

// A picture of a fixed size that records loads and clears; paths containing "missing" fail.
class FakePicture : public IOskPicture {
public:
    // The log is held by reference, so it must outlive the fake; here it is a fixture member.
    FakePicture(COskSize size, Log& log) : m_size(size), m_log(log) {}
    bool Load(const std::string& path) override {
        m_log.push_back("load " + path);
        // Every load is logged, including failing ones.
        return path.find("missing") == std::string::npos;
    }
    void Clear() override { m_log.push_back("clear"); }
    COskSize Size() const override { return m_size; }
    void Draw(COskDrawContext&, const COskPoint& at, const COskRect& s) override {
        m_log.push_back(Format("draw", at, s));
    }
    void DrawMasked(COskDrawContext&, const COskPoint& at, const COskRect& s,
                    const COskPoint& mask) override {
        m_log.push_back(Format("masked", at, s) + " mask " + std::to_string(mask.x) + "," +
                        std::to_string(mask.y));
    }

private:
    // The target point is followed by the source rectangle as left, top, right, bottom.
    static std::string Format(const char* what, const COskPoint& at, const COskRect& s) {
        return std::string(what) + " at " + std::to_string(at.x) + "," + std::to_string(at.y) + " (" +
               std::to_string(s.left) + "," + std::to_string(s.top) + "," + std::to_string(s.right) + "," +
               std::to_string(s.bottom) + ")";
    }
    COskSize m_size;
    Log& m_log;
};

class StateBitmap : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures this and reads size on each call, so changing size affects only
        // pictures made afterwards.
        SetPictureFactory([this] { return std::make_unique<FakePicture>(size, log); });
        SetBitmapFolder("/script/");
    }
    void TearDown() override {
        SetPictureFactory(nullptr);
        SetBitmapFolder("");
    }
    COskSize size{120, 40};
    Log log;
};

// Recognised attributes are removed and unknown ones are kept, as with x=y in the first case. On a
// failure, the failing attribute and the ones after it stay, while earlier ones are already
// applied. Thus mask=1 before a bad direction still leaves the bitmap masked. Repeated attributes
// take the last value, and " 2junk" reads as 2. After a failure the state count is still 1, and
// direction and mask keep their defaults unless set earlier.
TEST_F(StateBitmap, AttributesAreAppliedInOrderAndChecked) {
    struct Case {
        COskScriptAttributes attributes;
        bool ok;
        std::string message;
        COskScriptAttributes left;
        std::int32_t states;
        bool horizontal, masked;
    } const cases[] = {
        {{{"name", "knob"}, {"stateCount", "3"}, {"direction", "1"}, {"mask", "1"}, {"x", "y"}},
         true,
         "",
         {{"x", "y"}},
         3,
         true,
         true},
        {{{"stateCount", "0x10"}, {"stateCount", " 2junk"}, {"name", "a"}, {"name", "b"}},
         true,
         "",
         {},
         2,
         false,
         false},
        {{{"name", "b"}, {"stateCount", "0"}, {"mask", "1"}},
         false,
         "Bitmap b state count must be greater than 0.\n",
         {{"stateCount", "0"}, {"mask", "1"}},
         1,
         false,
         false},
        {{{"name", "b"}, {"stateCount", "-3"}},
         false,
         "Bitmap b state count must be greater than 0.\n",
         {{"stateCount", "-3"}},
         1,
         false,
         false},
        {{{"name", "b"}, {"stateCount", "x"}},
         false,
         "Bitmap b state count is invalid. : x\n",
         {{"stateCount", "x"}},
         1,
         false,
         false},
        {{{"name", "b"}, {"mask", "1"}, {"direction", "-1"}},
         false,
         "Bitmap b direction must be 0 (vertical) or 1 (horizontal).\n",
         {{"direction", "-1"}},
         1,
         false,
         true},
        {{{"name", "b"}, {"direction", "2"}},
         false,
         "Bitmap b direction must be 0 (vertical) or 1 (horizontal).\n",
         {{"direction", "2"}},
         1,
         false,
         false},
        {{{"name", "b"}, {"direction", ""}},
         false,
         "Bitmap b direction is invalid : \n",
         {{"direction", ""}},
         1,
         false,
         false},
        {{{"name", "b"}, {"mask", "2"}},
         false,
         "Bitmap b mask must be 0 (do not use) or 1 (use).\n",
         {{"mask", "2"}},
         1,
         false,
         false},
        {{{"name", "b"}, {"mask", "m"}},
         false,
         "Bitmap b maskColor is invalid. : m\n",
         {{"mask", "m"}},
         1,
         false,
         false},
    };
    // Each case gets its own log stream, given to the bitmap at construction, so the message
    // checked is only that case's.
    for (const Case& c : cases) {
        COskTextOutStringStream out;
        COskStateBitmap bitmap(&out);
        COskScriptAttributes attributes = c.attributes;
        EXPECT_EQ(bitmap.ReadAttributes(attributes), c.ok) << c.message;
        EXPECT_EQ(out.Text(), c.message);
        EXPECT_EQ(attributes, c.left) << c.message;
        EXPECT_EQ(bitmap.StateCount(), c.states) << c.message;
        EXPECT_EQ(bitmap.IsHorizontal(), c.horizontal) << c.message;
        EXPECT_EQ(bitmap.IsMasked(), c.masked) << c.message;
    }
}

// Three horizontal masked states in a 120 by 40 picture give 40-wide cells in the top half, each
// with its mask directly below. State 2 therefore takes columns 80 to 120, rows 0 to 20, with its
// mask at 80,20.
TEST_F(StateBitmap, CellsAndMasks) {
    COskStateBitmap bitmap;
    COskScriptAttributes attributes{{"name", "knob"}, {"stateCount", "3"}, {"direction", "1"}, {"mask", "1"}};
    ASSERT_TRUE(bitmap.ReadAttributes(attributes));
    ASSERT_TRUE(bitmap.Acquire());
    EXPECT_EQ(bitmap.BitmapSize().cx, 120);
    EXPECT_EQ(bitmap.StateSize().cx, 40);
    EXPECT_EQ(bitmap.StateSize().cy, 20);
    // The fake never touches the context.
    alignas(16) unsigned char storage[16] = {};
    COskDrawContext& context = *reinterpret_cast<COskDrawContext*>(storage);
    bitmap.Draw(context, {5, 6}, 2);
    EXPECT_EQ(log.back(), "masked at 5,6 (80,0,120,20) mask 80,20");

    // Vertical, masked: masks in the right half. Vertical, plain: the full width.
    size = {30, 90};
    COskStateBitmap vertical;
    attributes = {{"name", "v"}, {"stateCount", "3"}, {"mask", "1"}};
    ASSERT_TRUE(vertical.ReadAttributes(attributes));
    ASSERT_TRUE(vertical.Acquire());
    vertical.Draw(context, {0, 0}, 1);
    // Vertical and masked in a 30 by 90 picture: cells are 15 wide and 30 high. State 1 takes rows
    // 30 to 60, with its mask to the right at 15,30.
    EXPECT_EQ(log.back(), "masked at 0,0 (0,30,15,60) mask 15,30");
    COskStateBitmap plain;
    attributes = {{"name", "p"}, {"stateCount", "3"}};
    ASSERT_TRUE(plain.ReadAttributes(attributes));
    ASSERT_TRUE(plain.Acquire());
    plain.Draw(context, {1, 1}, 2);
    // Without a mask the cell takes the full width of 30; state 2 takes rows 60 to 90.
    EXPECT_EQ(log.back(), "draw at 1,1 (0,60,30,90)");
}

TEST_F(StateBitmap, LoadedWhileHeldUnderTheFolder) {
    const struct {
        const char* name;
        const char* path;
    } names[] = {
        {"knob", "/script/knob.bmp"}, {"knob.png", "/script/knob.png"}, {"big.knob", "/script/big.knob"}};
    // The path is the folder plus the name; a name with a dot is used as it stands, and one
    // without gets ".bmp".
    for (const auto& n : names) {
        COskStateBitmap bitmap;
        bitmap.SetName(n.name);
        EXPECT_EQ(bitmap.FilePath(), n.path);
    }

    COskStateBitmap bitmap;
    bitmap.SetName("knob");
    // A release at count 0 neither clears nor goes below 0.
    bitmap.Release();
    EXPECT_TRUE(bitmap.Acquire());
    // A second acquire only raises the count; the picture is loaded once.
    EXPECT_TRUE(bitmap.Acquire());
    bitmap.Release();
    EXPECT_TRUE(bitmap.IsLoaded());
    // The picture is cleared only when the count reaches 0 again.
    bitmap.Release();
    EXPECT_FALSE(bitmap.IsLoaded());
    bitmap.Release();
    EXPECT_EQ(bitmap.UseCount(), 0);
    // The whole sequence made exactly one load and one clear.
    EXPECT_EQ(log, (Log{"load /script/knob.bmp", "clear"}));

    COskStateBitmap missing;
    missing.SetName("missing");
    // A failed load leaves the use count at 0.
    EXPECT_FALSE(missing.Acquire());
    EXPECT_EQ(missing.UseCount(), 0);
    // Without a picture service nothing loads.
    SetPictureFactory(nullptr);
    COskStateBitmap none;
    none.SetName("knob");
    // With no factory there is no picture to load into, so acquiring fails.
    EXPECT_FALSE(none.Acquire());
}

} // namespace
