/*
 * Checks how value definitions encode integers and text into a leaf struct's bytes, clip and index
 * them, and how definitions are parsed from script attributes and type names. Each case builds a
 * fresh OneValue, which installs its own buffer manager as the current one, attaches a root
 * holding one 8-byte leaf, and places the value at the start of that leaf. The case then writes or
 * reads through COskValue and compares the leaf image or the log text. Log messages name the value
 * by its path of definition names, such as "r.l.v".
 */
#include <gtest/gtest.h>

#include "framework/core/OskBufferManager.h"
#include "framework/core/OskTextOut.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One value of a given definition at the start of an 8-byte leaf under a root.
class OneValue {
public:
    // The root and leaf point at definitions owned by this object. The buffer manager is made
    // current before the root is attached, so the leaf's bytes come from it, and the destructor
    // clears that global again.
    explicit OneValue(COskValueDefinition definition) : m_definition(std::move(definition)) {
        m_manager.SetLog(&m_log);
        SetCurrentBufferManager(&m_manager);
        auto leaf = std::make_unique<COskLeafStruct>();
        leaf->SetDefinition(&m_leafDefinition);
        leaf->ChildValues()->emplace_back().SetDefinition(&m_definition);
        m_leaf = leaf.get();
        m_root.SetDefinition(&m_rootDefinition);
        m_root.ChildStructs()->push_back(std::move(leaf));
        // A failed attach is reported together with the buffer manager's log, so a broken setup
        // shows its own message rather than only a wrong byte.
        EXPECT_TRUE(m_root.AttachToParent(nullptr)) << m_log.Text();
    }
    ~OneValue() { SetCurrentBufferManager(nullptr); }

    COskValue& Value() { return m_leaf->ChildValues()->front(); }
    // Returns a copy of the whole 8-byte leaf, so later writes don't change an image already
    // taken.
    Bytes Image() const { return *m_leaf->Data(); }
    // Overwrites only the first bytes.size() bytes of the leaf and leaves the rest as they are.
    // Callers must pass at most the leaf's 8 bytes.
    void SetImage(const Bytes& bytes) { std::copy(bytes.begin(), bytes.end(), m_leaf->Data()->begin()); }
    std::string Log() const { return m_log.Text(); }

private:
    // Declared before m_root, so these definitions are destroyed after the structs that point at
    // them.
    COskValueDefinition m_definition;
    COskStructDefinition m_rootDefinition{"r", {0, 8}};
    COskStructDefinition m_leafDefinition{"l", {0, 8}};
    COskRootStruct m_root;
    COskLeafStruct* m_leaf = nullptr;
    COskBufferManager m_manager;
    COskTextOutStringStream m_log;
};

// The value spans exactly its type's natural size from the leaf start, so bytes past that size
// must stay zero. The default 0..127 range keeps clipping out of the encoding cases.
COskValueDefinition Numeric(std::int32_t type, std::int32_t minimum = 0, std::int32_t maximum = 127) {
    COskValueDefinition d;
    d.name = "v";
    d.type = type;
    d.range = {0, ValueTypeSize(type)};
    d.minimum = minimum;
    d.maximum = maximum;
    return d;
}

// The expected bytes carry seven or four bits per byte, most significant group first. For example,
// 300 in int2x7 is 2×128+44, giving 0x02 0x2C. Bits above the type's width are dropped: 16384
// wraps to 0 in int2x7, and 0x123 reads back 0x23 in int2x4. int1x7 keeps a whole byte, so 200
// stays 0xC8. In int5x7, -1 and INT32_MIN fill all 35 bits and read back with their sign.
TEST(Value, EncodingsWriteAndReadTheirBytes) {
    struct Case {
        std::int32_t type;
        std::int32_t value;
        Bytes bytes;
        std::int32_t readBack;
    } const cases[] = {
        {kOskInt1x7, 200, {0xC8}, 200},
        {kOskInt1x7, 0, {0x00}, 0},
        {kOskInt1x7, -1, {0xFF}, 255},
        {kOskInt1x7, 0x17F, {0x7F}, 127},
        {kOskInt2x7, 300, {0x02, 0x2C}, 300},
        {kOskInt2x7, 16383, {0x7F, 0x7F}, 16383},
        {kOskInt2x7, 16384, {0x00, 0x00}, 0},
        {kOskInt2x7, -1, {0x7F, 0x7F}, 16383},
        {kOskInt3x7, 0x1FFFFF, {0x7F, 0x7F, 0x7F}, 0x1FFFFF},
        {kOskInt3x7, 96000, {0x05, 0x6E, 0x00}, 96000},
        {kOskInt5x7, 2147483647, {0x07, 0x7F, 0x7F, 0x7F, 0x7F}, 2147483647},
        {kOskInt5x7, -1, {0x7F, 0x7F, 0x7F, 0x7F, 0x7F}, -1},
        {kOskInt5x7, INT32_MIN, {0x78, 0x00, 0x00, 0x00, 0x00}, INT32_MIN},
        {kOskInt2x4, 0xFF, {0x0F, 0x0F}, 0xFF},
        {kOskInt2x4, 0x123, {0x02, 0x03}, 0x23},
        {kOskInt3x4, 0xABC, {0x0A, 0x0B, 0x0C}, 0xABC},
        {kOskInt3x4, -1, {0x0F, 0x0F, 0x0F}, 0xFFF},
        {kOskInt4x4, 0x1234, {0x01, 0x02, 0x03, 0x04}, 0x1234},
        {kOskInt4x4, 0xFFFF, {0x0F, 0x0F, 0x0F, 0x0F}, 0xFFFF},
    };
    for (const Case& c : cases) {
        OneValue one(Numeric(c.type));
        one.Value().SetInteger(c.value);
        const Bytes image = one.Image();
        // Only the natural-size prefix is compared here; the all_of check below covers the
        // remaining leaf bytes.
        EXPECT_EQ(Bytes(image.begin(), image.begin() + static_cast<long>(c.bytes.size())), c.bytes)
            << "type " << c.type << " value " << c.value;
        // Nothing beyond the natural size is written.
        EXPECT_TRUE(std::all_of(image.begin() + static_cast<long>(c.bytes.size()), image.end(),
                                [](std::uint8_t b) { return b == 0; }));
        EXPECT_EQ(one.Value().GetInteger(), c.readBack) << "type " << c.type << " value " << c.value;
    }
}

// Reading ORs each whole byte in at its group's shift without masking it to the group width. So
// {0x01, 0xFF} in int2x7 is 0x80|0xFF = 255, and {0x1F, 0x0F} in int2x4 is 0x1F0|0x0F = 0x1FF.
TEST(Value, ReadingTakesBytesWhole) {
    struct Case {
        std::int32_t type;
        Bytes bytes;
        std::int32_t value;
    } const cases[] = {
        {kOskInt1x7, {0xFF}, 255},
        {kOskInt2x7, {0x01, 0xFF}, 255}, // 0x80 or 0xFF
        {kOskInt2x7, {0x80, 0x00}, 0x4000},
        {kOskInt2x4, {0x1F, 0x0F}, 0x1FF},
        {kOskInt4x4, {0x00, 0x00, 0x10, 0x01}, 0x101},
    };
    for (const Case& c : cases) {
        OneValue one(Numeric(c.type));
        one.SetImage(c.bytes);
        EXPECT_EQ(one.Value().GetInteger(), c.value) << "type " << c.type;
    }
}

// Without a table, index i means minimum + i, so index 3 with minimum 10 is 13. ValueCount is
// maximum - minimum + 1 = 11, and clipped setters hold the integer inside [10, 20].
TEST(Value, ClippingAndIndicesWithoutTable) {
    OneValue one(Numeric(kOskInt1x7, 10, 20));
    COskValue& v = one.Value();
    v.SetIntegerClipped(500);
    EXPECT_EQ(v.GetInteger(), 20);
    v.SetIntegerClipped(-5);
    EXPECT_EQ(v.GetInteger(), 10);
    v.SetIndex(3);
    EXPECT_EQ(v.GetInteger(), 13);
    EXPECT_EQ(v.GetIndex(), 3);
    v.SetIndexClipped(50);
    EXPECT_EQ(v.GetInteger(), 20);
    EXPECT_EQ(v.Definition()->ValueCount(), 11);

    // Minimum and maximum are given the wrong way round here. The case pins clipping 500 to the
    // minimum field, 127.
    OneValue swapped(Numeric(kOskInt1x7, 127, 0));
    swapped.Value().SetIntegerClipped(500);
    EXPECT_EQ(swapped.Value().GetInteger(), 127);
}

// With a table, indices address table entries rather than minimum + i. IndexOf(10) finds position
// 1, and ValueAt returns nullopt outside 0..2.
TEST(Value, NumberTableIndicesStayInsideTheTable) {
    COskIntegerTable table({5, 10, 40});
    COskValueDefinition d = Numeric(kOskInt1x7);
    d.table = &table;
    OneValue one(d);
    COskValue& v = one.Value();
    EXPECT_EQ(v.Definition()->ValueCount(), 3);
    EXPECT_EQ(v.Definition()->ValueAt(2), 40);
    EXPECT_EQ(v.Definition()->IndexOf(10), 1);
    v.SetIndex(2);
    EXPECT_EQ(v.GetInteger(), 40);

    // An integer the table does not hold has the table's size as index; using that index (as a
    // refresh does) or any other outside the table leaves the integer as it is and is logged.
    v.SetInteger(7);
    // 7 is not in the table, so its index is the table size, 3, one past the last entry.
    EXPECT_EQ(v.GetIndex(), 3);
    EXPECT_EQ(v.Definition()->ValueAt(3), std::nullopt);
    EXPECT_EQ(v.Definition()->ValueAt(-1), std::nullopt);
    v.SetIndex(v.GetIndex());
    v.SetIndexClipped(-1);
    EXPECT_EQ(v.GetInteger(), 7);
    // Each rejected index adds one log line in the form message, value path, index. Both SetIndex
    // and SetIndexClipped log rather than clip.
    EXPECT_EQ(one.Log(),
              "Value index is out of range. : r.l.v : 3\nValue index is out of range. : r.l.v : -1\n");
}

// A text value of 4 bytes whose range limits each character to 32..127. Its kind is 1, its integer
// reads as 0, and integer writes are ignored.
TEST(Value, TextValues) {
    COskValueDefinition d;
    d.name = "t";
    d.type = kOskString;
    d.range = {0, 4};
    d.minimum = 32;
    d.maximum = 127;
    d.defaultText = "Kit";
    OneValue one(d);
    COskValue& v = one.Value();
    EXPECT_EQ(v.ValueKind(), 1);
    // SetString pads short text to the full size with the range minimum, here a blank.
    v.SetString("AB");
    EXPECT_EQ(v.GetString(), "AB  ");
    v.SetString("a\tb\xC8xyz"); // tab up to the blank, 200 down to 127, cut to the size
    EXPECT_EQ(v.GetString(), "a b\x7F");
    // SetRawString neither clips characters nor pads. It writes at most the value's 4 bytes and
    // leaves later bytes as they were, as "z" over "QRST" gives "zRST".
    v.SetRawString("QRSTUVW");
    EXPECT_EQ(v.GetString(), "QRST");
    EXPECT_EQ(one.Image()[4], 0); // nothing written past the value
    v.SetRawString("z");
    EXPECT_EQ(v.GetString(), "zRST");
    // The default text is padded the same way as SetString, giving "Kit ".
    v.ResetToDefault();
    EXPECT_EQ(v.GetString(), "Kit ");
    v.SetInteger(5); // no effect on text values
    EXPECT_EQ(v.GetInteger(), 0);
    EXPECT_EQ(v.GetString(), "Kit ");

    // Padding uses the range's minimum, whatever it is; a blank below it is raised to it too.
    COskValueDefinition dashes = d;
    // '-' is above the blank, so the blank in "A " is raised to '-' and the padding is '-' too.
    dashes.minimum = '-';
    OneValue padded(dashes);
    padded.Value().SetString("A ");
    EXPECT_EQ(padded.Value().GetString(), "A---");
}

// An empty name parses as type 0, int1x7. Matching is case sensitive: "Int1x7" gives 9, which has
// size 0, as does "string", whose size comes from its definition.
TEST(Value, ParseTypeAndSizes) {
    struct Case {
        const char* text;
        std::int32_t type;
        std::int32_t size;
    } const cases[] = {
        {"", 0, 1},       {"int1x7", 0, 1}, {"int2x7", 1, 2}, {"int3x7", 2, 3}, {"int5x7", 3, 5},
        {"int2x4", 4, 2}, {"int3x4", 5, 3}, {"int4x4", 6, 4}, {"string", 7, 0}, {"Int1x7", 9, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseValueType(c.text), c.type) << c.text;
        EXPECT_EQ(ValueTypeSize(c.type), c.size) << c.text;
    }
}

// Values followed by "S" are signed and shifted up by half the type's span: 64 for int1x7, 128 for
// int2x4, 2048 for int3x4 and 32768 for int4x4. So "-10S" gives 54. Trailing junk after a number
// is ignored, "0x3FFF" is hex and "010" is octal 8. An address "01 00" reads as 1×128+0 = 128, and
// the range ends at start plus size. Text without a range gets 32..127, and cases without a
// default expect 64.
TEST(Value, ReadingValueElements) {
    struct Case {
        const char* type;
        COskScriptAttributes attributes;
        std::int32_t minimum, maximum, defaultValue;
        COskAddressRange range;
    } const cases[] = {
        {"int1x7", {{"range", "-64S,63S"}, {"default", "0S"}}, 0, 127, 64, {7, 8}},
        {"int1x7", {{"default", "-10S"}}, 0, 127, 54, {7, 8}},
        {"int1x7", {{"default", "5Sjunk"}}, 0, 127, 69, {7, 8}},
        {"int1x7", {{"range", " 1S, 2Sjunk"}, {"default", "66"}}, 65, 66, 66, {7, 8}},
        {"int2x4", {{"range", "-128S,127S"}, {"default", "-1S"}}, 0, 255, 127, {7, 9}},
        {"int3x4", {{"range", "-2048S,2047S"}, {"default", "0S"}}, 0, 4095, 2048, {7, 10}},
        {"int4x4", {{"range", "-32768S,32767S"}, {"default", "0S"}}, 0, 65535, 32768, {7, 11}},
        {"int2x7", {{"range", "0,0x3FFF"}, {"default", "010"}}, 0, 16383, 8, {7, 9}},
        {"int5x7", {{"address", "01 00"}, {"size", "05"}}, 0, 127, 64, {128, 133}},
        {"string", {{"size", "04"}, {"range", "0S,127S"}, {"default", "ab"}}, 0, 127, 64, {7, 11}},
        {"string", {}, 32, 127, 64, {7, 7}},
    };
    for (const Case& c : cases) {
        COskBufferManager manager;
        COskValue value;
        COskScriptAttributes attributes = c.attributes;
        attributes.push_back({"name", "v"});
        attributes.push_back({"extra", "left"});
        // 7 is the offset used as the range start when no address attribute is given, so size 4
        // gives {7, 11}.
        ASSERT_TRUE(ReadValueDefinition(manager, value, c.type, attributes, 7)) << c.type;
        // Each recognised attribute is removed from the list; only the unknown "extra" is left for
        // the caller.
        EXPECT_EQ(attributes, (COskScriptAttributes{{"extra", "left"}}));
        const COskValueDefinition& d = *value.Definition();
        EXPECT_EQ(d.name, "v");
        EXPECT_EQ(d.minimum, c.minimum) << c.type;
        EXPECT_EQ(d.maximum, c.maximum) << c.type;
        EXPECT_EQ(d.defaultValue, c.defaultValue) << c.type;
        EXPECT_EQ(d.range, c.range) << c.type;
    }
}

} // namespace
