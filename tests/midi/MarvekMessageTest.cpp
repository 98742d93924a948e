// The address-mapped system-exclusive message: building, parsing, checksum, dump and refusals.
// Expected bytes and checksums are worked out by hand (checksum = (-sum of address and data) & 7F).
#include "midi/MarvekMessage.h"

#include "tests/support/Fuzz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Keeps every string handed to Write, in order, so a dump test can check both the text and that it
// came in a single call.
class CCollectingOut : public ML::ITextOut {
public:
    void Write(const std::string& text) override { writes.push_back(text); }
    std::vector<std::string> writes;
};

// One row of the layout table: the fields fed to the setters, the checksum expected after
// UpdateChecksum, and wire, the bytes that both the built and the parsed message must equal.
struct CLayoutCase {
    const char* name;
    std::uint8_t device;
    Bytes model;
    std::uint8_t command;
    Bytes address;
    Bytes data;
    std::uint8_t checksum; // FF: none
    Bytes wire;
};

// Traced checksums: the first row sums 01+02+03+04+10+20 = 3A, and 80-3A = 46. The fourth row sums
// 7F+01 = 80, which masks to 00, so a zero checksum byte is still stored. The last row has neither
// address nor data and so carries no checksum byte at all.
const CLayoutCase kLayoutCases[] = {
    {"dt1 four-byte address", 0x10, {0x01}, 0x12, {0x01, 0x02, 0x03, 0x04}, {0x10, 0x20}, 0x46,
     {0xF0, 0x7D, 0x10, 0x01, 0x12, 0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x46, 0xF7}},
    {"rq1 size encoded like the address", 0x7F, {0x01}, 0x11, {0x00, 0x00, 0x10, 0x00}, {0x00, 0x00, 0x00, 0x40}, 0x30,
     {0xF0, 0x7D, 0x7F, 0x01, 0x11, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x40, 0x30, 0xF7}},
    {"three-byte model id", 0x7F, {0x00, 0x00, 0x05}, 0x12, {0x20, 0x00}, {0x05}, 0x5B,
     {0xF0, 0x7D, 0x7F, 0x00, 0x00, 0x05, 0x12, 0x20, 0x00, 0x05, 0x5B, 0xF7}},
    {"sum of exactly 80 hex", 0x00, {0x01}, 0x12, {0x7F}, {0x01}, 0x00,
     {0xF0, 0x7D, 0x00, 0x01, 0x12, 0x7F, 0x01, 0x00, 0xF7}},
    {"no address, data only", 0x7F, {0x01}, 0x12, {}, {0x05, 0x06}, 0x75,
     {0xF0, 0x7D, 0x7F, 0x01, 0x12, 0x05, 0x06, 0x75, 0xF7}},
    {"no address and no data", 0x7F, {0x01}, 0x12, {}, {}, 0xFF, {0xF0, 0x7D, 0x7F, 0x01, 0x12, 0xF7}},
};

} // namespace

// A default message is F0, manufacturer 7D, device 7F, model 01, command 12 and F7. The sections
// are device, model, command, address, data and checksum. The three empty ones all sit at offset
// 5, just before F7.
TEST(MarvekMessage, DefaultContentAndSections) {
    ML::CMarvekMessage message;
    EXPECT_EQ(message.Data(), (Bytes{0xF0, 0x7D, 0x7F, 0x01, 0x12, 0xF7}));
    const std::size_t offsets[] = {2, 3, 4, 5, 5, 5};
    const std::size_t lengths[] = {1, 1, 1, 0, 0, 0};
    for (int i = 0; i < ML::kMarvekSectionCount; ++i) {
        EXPECT_EQ(message.SectionAt(i).offset, offsets[i]) << i;
        EXPECT_EQ(message.SectionAt(i).length, lengths[i]) << i;
    }
    // With no checksum section, both the computed and the stored checksum read FF, the same marker
    // the layout table uses for none.
    EXPECT_EQ(message.Checksum(), 0xFF);
    EXPECT_EQ(message.StoredChecksum(), 0xFF);
    EXPECT_EQ(message.BodySize(), 0u);

    // Reset after loading a longer message must restore the default bytes and pull the checksum
    // section back to offset 5.
    message.SetData(kLayoutCases[0].wire);
    message.Reset();
    EXPECT_EQ(message.Data(), (Bytes{0xF0, 0x7D, 0x7F, 0x01, 0x12, 0xF7}));
    EXPECT_EQ(message.SectionAt(ML::kMarvekChecksum).offset, 5u);
}

// Each row is checked both ways: the setters plus UpdateChecksum must produce the wire bytes, and
// Parse of those bytes must give back every field.
TEST(MarvekMessage, BuildsAndParsesTheTableOfLayouts) {
    for (const CLayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        ML::CMarvekMessage built;
        built.SetDeviceId(c.device);
        built.SetModelId(c.model);
        // SetCommandId takes a byte sequence, so the single command byte is wrapped in a
        // one-element array.
        const std::uint8_t command[1] = {c.command};
        built.SetCommandId(command);
        built.SetAddress(c.address);
        built.SetBody(c.data);
        built.UpdateChecksum();
        EXPECT_EQ(built.Data(), c.wire);
        EXPECT_EQ(built.StoredChecksum(), c.checksum);

        ML::CMarvekMessage parsed;
        // Parse is told how many address bytes to expect; with that, the rest up to the checksum
        // becomes the data.
        ASSERT_TRUE(parsed.Parse(c.wire, static_cast<int>(c.address.size())));
        EXPECT_EQ(parsed.Data(), c.wire);
        EXPECT_EQ(parsed.DeviceId(), c.device);
        EXPECT_EQ(parsed.ModelId(), c.model);
        EXPECT_EQ(parsed.CommandId(), Bytes{c.command});
        EXPECT_EQ(parsed.Address(), c.address);
        EXPECT_EQ(parsed.Body(), c.data);
        EXPECT_EQ(parsed.BodySize(), c.data.size());
        EXPECT_EQ(parsed.StoredChecksum(), c.checksum);
        EXPECT_EQ(parsed.Checksum(), c.checksum);
        // The checksum section is one byte long when the wire has one, and empty for the row
        // without address or data.
        EXPECT_EQ(parsed.SectionAt(ML::kMarvekChecksum).length, c.checksum == 0xFF ? 0u : 1u);
    }
}

// Parse accepts a wrong stored checksum; only comparing StoredChecksum with Checksum shows it. The
// data 01 02 03 04 10 20 need 46, while the wire carries 45.
TEST(MarvekMessage, ParseReportsAWrongChecksumOnlyThroughTheComparison) {
    const Bytes wire = {0xF0, 0x7D, 0x10, 0x01, 0x12, 0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x45, 0xF7};
    ML::CMarvekMessage message;
    ASSERT_TRUE(message.Parse(wire, 4));
    EXPECT_EQ(message.StoredChecksum(), 0x45);
    EXPECT_EQ(message.Checksum(), 0x46);
    // UpdateChecksum rewrites byte 11 in place without changing the length.
    message.UpdateChecksum();
    EXPECT_EQ(message.Data()[11], 0x46);
    EXPECT_EQ(message.Data().size(), wire.size());
}

// Growing the model id from one byte to three shifts each later section by two: command 4 to 6,
// address 5 to 7, data 9 to 11 and checksum 11 to 13. The device id before it stays at 2.
TEST(MarvekMessage, ReplacingASectionMovesTheLaterOnes) {
    ML::CMarvekMessage message;
    ASSERT_TRUE(message.Parse(kLayoutCases[0].wire, 4));
    const Bytes model = {0x00, 0x00, 0x05};
    message.SetModelId(model);
    EXPECT_EQ(message.SectionAt(ML::kMarvekDeviceId).offset, 2u);
    EXPECT_EQ(message.SectionAt(ML::kMarvekModelId).length, 3u);
    const std::size_t moved[] = {6, 7, 11, 13};
    for (int i = ML::kMarvekCommandId; i <= ML::kMarvekChecksum; ++i)
        EXPECT_EQ(message.SectionAt(i).offset, moved[i - ML::kMarvekCommandId]) << i;
    EXPECT_EQ(message.Data(),
              (Bytes{0xF0, 0x7D, 0x10, 0x00, 0x00, 0x05, 0x12, 0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x46, 0xF7}));

    // Shrinking moves them back; empty model or command ids are refused by their setters.
    message.SetModelId(Bytes{0x01});
    message.SetModelId(Bytes{});
    message.SetCommandId(Bytes{});
    // Only the one-byte model id took effect, so the bytes equal the original wire again.
    EXPECT_EQ(message.Data(), kLayoutCases[0].wire);
    EXPECT_EQ(message.SectionAt(ML::kMarvekChecksum).offset, 11u);

    // An out-of-range index changes nothing.
    message.SetSection(6, Bytes{0x01});
    message.SetSection(-1, Bytes{0x01});
    EXPECT_EQ(message.Data(), kLayoutCases[0].wire);
    EXPECT_TRUE(message.SectionBytes(6).empty());
}

TEST(MarvekMessage, ByteAccessorsWorkBySection) {
    // Through the base, the device id is section 0 and the body is the data section: the final F7
    // stays in place on the default message.
    ML::CMarvekMessage message;
    // Calls go through the CLongMessage reference, so the section-based overrides are what is
    // exercised.
    ML::CLongMessage& base = message;
    base.SetDeviceId(0x10);
    EXPECT_EQ(base.DeviceId(), 0x10);
    base.SetBody(Bytes{0x01, 0x02});
    EXPECT_EQ(base.Body(), (Bytes{0x01, 0x02}));
    EXPECT_EQ(base.BodySize(), 2u);
    EXPECT_EQ(base.Data(), (Bytes{0xF0, 0x7D, 0x10, 0x01, 0x12, 0x01, 0x02, 0xF7}));
    EXPECT_TRUE(ML::CLongMessage::IsValidData(base.Data()));

    // 80 hex is not a data byte, so the manufacturer id stays 7D; 41 is then accepted.
    base.SetManufacturerId(0x80);
    EXPECT_EQ(message.ManufacturerId(), 0x7D);
    base.SetManufacturerId(0x41);
    EXPECT_EQ(message.ManufacturerId(), 0x41);
}

// Each case starts from the three-byte-model row parsed with two address bytes. A failing Parse
// must leave the data, model id and address as they were.
TEST(MarvekMessage, RefusesMalformedMessagesAndKeepsItsContent) {
    const struct {
        const char* name;
        Bytes wire;
        int addressSize;
    } cases[] = {
        {"shorter than six bytes", {0xF0, 0x7D, 0x7F, 0x01, 0xF7}, 0},
        {"no F0", {0x00, 0x7D, 0x7F, 0x01, 0x12, 0xF7}, 0},
        {"no final F7", {0xF0, 0x7D, 0x7F, 0x01, 0x12, 0x00}, 0},
        {"inner byte of 80 hex", {0xF0, 0x7D, 0x7F, 0x01, 0x12, 0x80, 0x00, 0xF7}, 1},
        {"model id of zeros only", {0xF0, 0x7D, 0x7F, 0x00, 0x00, 0xF7}, 0},
        {"model id without room for a command", {0xF0, 0x7D, 0x7F, 0x00, 0x01, 0xF7}, 0},
        {"command id of zeros only", {0xF0, 0x7D, 0x7F, 0x01, 0x00, 0x00, 0xF7}, 0},
        {"too short for four address bytes", {0xF0, 0x7D, 0x7F, 0x01, 0x12, 0x01, 0x02, 0x03, 0xF7}, 4},
        {"address without a checksum", {0xF0, 0x7D, 0x7F, 0x01, 0x12, 0x01, 0xF7}, 1},
        {"negative address size", {0xF0, 0x7D, 0x7F, 0x01, 0x12, 0x01, 0x02, 0xF7}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ML::CMarvekMessage message;
        ASSERT_TRUE(message.Parse(kLayoutCases[2].wire, 2));
        EXPECT_FALSE(message.Parse(c.wire, c.addressSize));
        EXPECT_EQ(message.Data(), kLayoutCases[2].wire);
        EXPECT_EQ(message.ModelId(), kLayoutCases[2].model);
        EXPECT_EQ(message.Address(), kLayoutCases[2].address);
    }
}

TEST(MarvekMessage, SetDataKeepsTheSectionsInsideTheBytes) {
    // SetData parses with the present address size: a message too short for it is refused instead
    // of leaving sections that point past the end.
    ML::CMarvekMessage message;
    ASSERT_TRUE(message.Parse(kLayoutCases[0].wire, 4));
    ML::CLongMessage& base = message;
    // The parse above set four address bytes; a six-byte message has no room for them, so it is
    // refused and the old content is kept.
    EXPECT_FALSE(base.SetData(Bytes{0xF0, 0x7D, 0x7F, 0x01, 0x12, 0xF7}));
    EXPECT_EQ(message.Data(), kLayoutCases[0].wire);
    // The rq1 row also has four address bytes, so it is accepted and its command and data sections
    // are read from it.
    const Bytes other = {0xF0, 0x7D, 0x7F, 0x01, 0x11, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x40, 0x30, 0xF7};
    ASSERT_TRUE(base.SetData(other));
    EXPECT_EQ(message.CommandId(), Bytes{0x11});
    EXPECT_EQ(message.Body(), (Bytes{0x00, 0x00, 0x00, 0x40}));
}

// Everything before the address goes on the first line, then the column header, then the address
// bytes. A last address byte of 0E puts the first data byte in column E, after 42 spaces (14
// columns of three characters). Data wrap after column F, and the checksum is printed with F7 on
// the final line. With no address, the address line is empty and data start in column 0. Without a
// checksum byte, FF is shown.
TEST(MarvekMessage, DumpAlignsTheDataUnderTheirAddressColumns) {
    const std::string header = "+0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F\n";
    const struct {
        const char* name;
        Bytes wire;
        int addressSize;
        std::string text;
    } cases[] = {
        {"address ending in 0E wraps after column F",
         {0xF0, 0x7D, 0x10, 0x01, 0x12, 0x01, 0x02, 0x03, 0x0E, 0x10, 0x20, 0x30, 0x0C, 0xF7}, 4,
         "F0 7D 10 01 12 \n" + header + "01 02 03 0E \n" + std::string(42, ' ') + "10 20 \n30 \n0C F7\n"},
        {"no address starts in column 0",
         {0xF0, 0x7D, 0x7F, 0x00, 0x05, 0x00, 0x12, 0x05, 0x06, 0x75, 0xF7}, 0,
         "F0 7D 7F 00 05 00 12 \n" + header + "\n05 06 \n75 F7\n"},
        {"no address and no data", {0xF0, 0x7D, 0x7F, 0x01, 0x12, 0xF7}, 0,
         "F0 7D 7F 01 12 \n" + header + "\nFF F7\n"},
        {"data ending on column F",
         {0xF0, 0x7D, 0x7F, 0x01, 0x12, 0x00, 0x0E, 0x01, 0x02, 0x6F, 0xF7}, 2,
         "F0 7D 7F 01 12 \n" + header + "00 0E \n" + std::string(42, ' ') + "01 02 \n6F F7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ML::CMarvekMessage message;
        ASSERT_TRUE(message.Parse(c.wire, c.addressSize));
        CCollectingOut out;
        message.Dump(out);
        // The whole dump must arrive in one Write call.
        ASSERT_EQ(out.writes.size(), 1u);
        EXPECT_EQ(out.writes[0], c.text);
    }
}

// The seeds are the table's wire bytes. Each fuzzed input is parsed with every address size from 0
// to 4, and any accepted result must stay valid data with each section ending before the final F7.
TEST(MarvekMessage, FuzzedParseKeepsSectionsInsideTheBytes) {
    std::vector<Bytes> seeds;
    for (const CLayoutCase& c : kLayoutCases)
        seeds.push_back(c.wire);
    qmtest::RunFuzz(seeds, [](const std::uint8_t* data, std::size_t size) {
        const Bytes wire(data, data + size);
        for (int addressSize = 0; addressSize <= 4; ++addressSize) {
            ML::CMarvekMessage message;
            if (!message.Parse(wire, addressSize))
                continue;
            ASSERT_TRUE(ML::CLongMessage::IsValidData(message.Data()));
            // end is the index of the final F7, so offset plus length at most end keeps every
            // section off it.
            const std::size_t end = message.Data().size() - 1;
            for (int i = 0; i < ML::kMarvekSectionCount; ++i)
                ASSERT_LE(message.SectionAt(i).offset + message.SectionAt(i).length, end) << i;
            // Dumping, changing the device id and recomputing the checksum must work on any
            // accepted message and leave the stored and computed checksums equal.
            CCollectingOut out;
            message.Dump(out);
            message.SetDeviceId(0x05);
            message.UpdateChecksum();
            ASSERT_TRUE(ML::CLongMessage::IsValidData(message.Data()));
            ASSERT_EQ(message.StoredChecksum(), message.Checksum());
        }
    }, 4000);
}
