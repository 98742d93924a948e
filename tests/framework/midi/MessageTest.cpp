// The framework's short, long and address-mapped messages: layout, checksum, parsing and dumps.
#include "framework/core/OskTextOut.h"
#include "framework/midi/OskLongMessage.h"
#include "framework/midi/OskMarvekMessage.h"
#include "framework/midi/OskShortMessage.h"
#include "framework/midi/OskTextOutAdapter.h"
#include "midi/ShortMessage.h"

#include <gtest/gtest.h>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Counts the writes, so a dump can be checked to arrive in one piece.
class CCountingOut : public COskTextOutStringStream {
public:
    // Every call is counted, so a dump that arrives as one string leaves writes at 1.
    void Write(std::string_view text) override {
        ++writes;
        COskTextOutStringStream::Write(text);
    }
    int writes = 0;
};

// Builds a data set with device id 10 hex and the default model id, unlike qmtest::Dt1, which
// writes the model 00 2A; the checksum is recomputed last because it covers the address and data
// sections.
Bytes Dt1(const Bytes& address, const Bytes& data) {
    COskMarvekMessage message;
    message.SetDeviceId(0x10);
    message.SetSection(COskMarvekMessage::kAddress, address);
    message.SetSection(COskMarvekMessage::kData, data);
    message.UpdateChecksum();
    return message.Data();
}

} // namespace

TEST(OskShortMessage, PacksIntoOneWordAndSplitsTheStatus) {
    const COskShortMessage message(0x93, 0x24, 0x64);
    // Status in the low byte, then data 1, then data 2: 93, 24, 64 hex pack to 642493 hex.
    EXPECT_EQ(message.Word(), 0x642493u);
    // Kind is the status's high nibble and Channel its low nibble: 93 hex gives 90 hex and 3.
    EXPECT_EQ(message.Kind(), 0x90);
    EXPECT_EQ(message.Channel(), 3);
    EXPECT_EQ(message.Bytes(), (Bytes{0x93, 0x24, 0x64}));
    // Kind C0 with channel 5 makes status C5; a program change carries one data byte, so the third
    // value, 9, is dropped.
    EXPECT_EQ(COskShortMessage(0xC0, 5, 7, 9).Bytes(), (Bytes{0xC5, 0x07}));
    EXPECT_EQ(COskShortMessage(0xFE).Bytes(), (Bytes{0xFE}));
    // A system status has no channel, reported as -1.
    EXPECT_EQ(COskShortMessage(0xFE).Channel(), -1);
    // 40 hex is below 80 hex, so it is no status byte and no bytes come out.
    EXPECT_TRUE(COskShortMessage(0x40).Bytes().empty());
    const Bytes two = {0xC0, 0x05};
    // With only two bytes given, Data2 stays 0.
    EXPECT_EQ(COskShortMessage(std::span<const std::uint8_t>(two)).Data2(), 0);

    CCountingOut out;
    message.Dump(out);
    EXPECT_EQ(out.Text(), "93 24 64 \n");
    EXPECT_EQ(out.writes, 1);
}

// Valid data starts with F0, ends with F7, has at least one byte between them and only 7-bit inner
// bytes; refused data leaves the default F0 00 F7.
TEST(OskLongMessage, AcceptsOnlyValidSystemExclusiveData) {
    const struct {
        Bytes bytes;
        bool valid;
    } cases[] = {
        {{0xF0, 0x7D, 0x01, 0xF7}, true},  {{0xF0, 0xF7}, false},
        {{0xF0, 0x01, 0x02}, false},       {{0x00, 0x01, 0xF7}, false},
        {{0xF0, 0x01, 0x80, 0xF7}, false},
    };
    for (const auto& c : cases) {
        COskLongMessage message;
        EXPECT_EQ(message.SetData(c.bytes), c.valid);
        EXPECT_EQ(message.Data(), c.valid ? c.bytes : (Bytes{0xF0, 0x00, 0xF7}));
    }
    COskLongMessage message;
    const Bytes body = {0x10, 0x20};
    message.SetBody(body);
    // The body lands after F0 00 and before the closing F7.
    EXPECT_EQ(message.Data(), (Bytes{0xF0, 0x00, 0x10, 0x20, 0xF7}));
}

TEST(OskLongMessage, DumpsSixteenBytesALine) {
    COskLongMessage message;
    Bytes body(15, 0x01);
    // F0 00, 15 body bytes and F7 make 18: sixteen on the first line, the last two on the second,
    // after the kOskDumpColumns header.
    message.SetBody(body); // 18 bytes in all
    CCountingOut out;
    message.Dump(out);
    EXPECT_EQ(out.writes, 1);
    EXPECT_EQ(out.Text(), std::string(kOskDumpColumns) +
                              "F0 00 01 01 01 01 01 01 01 01 01 01 01 01 01 01 \n" + "01 F7 \n");
}

TEST(OskMarvekMessage, DefaultContentAndSections) {
    COskMarvekMessage message;
    EXPECT_EQ(message.Data(),
              (Bytes{0xF0, kOskMarvekManufacturerId, 0x7F, kOskMarvekDefaultModelId, 0x12, 0xF7}));
    // With no address and no data both the stored and the computed checksum are FF.
    EXPECT_EQ(message.StoredChecksum(), 0xFF);
    EXPECT_EQ(message.Checksum(), 0xFF);

    // A longer model id moves every later section.
    const Bytes model = {0x00, 0x00, 0x05};
    message.SetSection(COskMarvekMessage::kModelId, model);
    for (int section = COskMarvekMessage::kCommandId; section < COskMarvekMessage::kSectionCount; ++section)
        EXPECT_EQ(message.SectionAt(section).offset, section == COskMarvekMessage::kCommandId ? 6u : 7u);
    EXPECT_EQ(message.CommandId(), (Bytes{0x12}));
    EXPECT_EQ(message.Data(), (Bytes{0xF0, kOskMarvekManufacturerId, 0x7F, 0x00, 0x00, 0x05, 0x12, 0xF7}));
}

TEST(OskMarvekMessage, ChecksumBringsTheSumToAMultipleOf128) {
    const Bytes bytes = Dt1({0x01, 0x02, 0x03, 0x04}, {0x10, 0x20});
    // 1+2+3+4+16+32 = 58, and 128 - 58 = 70 = 46 hex.
    EXPECT_EQ(bytes, (Bytes{0xF0, kOskMarvekManufacturerId, 0x10, kOskMarvekDefaultModelId, 0x12, 0x01, 0x02,
                            0x03, 0x04, 0x10, 0x20, 0x46, 0xF7}));
    // Sums of 0 and of exact multiples of 128 give 0, not 128.
    EXPECT_EQ(Dt1({0x00}, {0x00}).at(7), 0x00);
    // 7F + 01 = 128, a multiple of 128, so the checksum is 0.
    EXPECT_EQ(Dt1({0x7F}, {0x01}).at(7), 0x00);
    // 4 × 7F = 508, and 508 mod 128 = 124, so the checksum is 128 - 124 = 4; with one model byte
    // it sits at index 9.
    EXPECT_EQ(Dt1({0x7F}, {0x7F, 0x7F, 0x7F}).at(9), 0x04);
}

TEST(OskMarvekMessage, ParsesReceivedMessages) {
    const std::uint8_t m = kOskMarvekManufacturerId;
    const struct {
        const char* what;
        Bytes bytes;
        int addressSize;
        bool parses;
        Bytes model, address, data;
        std::uint8_t checksum;
    } cases[] = {
        {"DT1",
         {0xF0, m, 0x10, 0x01, 0x12, 0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x46, 0xF7},
         4,
         true,
         {0x01},
         {0x01, 0x02, 0x03, 0x04},
         {0x10, 0x20},
         0x46},
        {"three-byte model id",
         {0xF0, m, 0x10, 0x00, 0x00, 0x05, 0x12, 0x01, 0x02, 0x7D, 0xF7},
         1,
         true,
         {0x00, 0x00, 0x05},
         {0x01},
         {0x02},
         0x7D},
        {"RQ1",
         {0xF0, m, 0x10, 0x01, 0x11, 0x01, 0x00, 0x00, 0x10, 0x6F, 0xF7},
         2,
         true,
         {0x01},
         {0x01, 0x00},
         {0x00, 0x10},
         0x6F},
        {"no address, no data", {0xF0, m, 0x10, 0x01, 0x12, 0xF7}, 0, true, {0x01}, {}, {}, 0xFF},
        {"too short for four address bytes",
         {0xF0, m, 0x10, 0x01, 0x12, 0x01, 0x02, 0x03, 0xF7},
         4,
         false,
         {},
         {},
         {},
         0},
        {"data length negative", {0xF0, m, 0x10, 0x01, 0x12, 0x01, 0x02, 0xF7}, 2, false, {}, {}, {}, 0},
        {"model id runs to the end", {0xF0, m, 0x10, 0x00, 0x00, 0xF7}, 1, false, {}, {}, {}, 0},
        {"shorter than six bytes", {0xF0, m, 0x10, 0x12, 0xF7}, 0, false, {}, {}, {}, 0},
        {"not system exclusive",
         {0xF0, m, 0x10, 0x01, 0x12, 0x01, 0x80, 0x00, 0xF7},
         1,
         false,
         {},
         {},
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COskMarvekMessage message;
        const Bytes before = message.Data();
        // ASSERT stops the loop at the first case that parses the wrong way, before its fields are
        // read.
        ASSERT_EQ(message.Parse(c.bytes, c.addressSize), c.parses);
        if (!c.parses) {
            // A refused parse leaves the message exactly as it was.
            EXPECT_EQ(message.Data(), before);
            continue;
        }
        EXPECT_EQ(message.DeviceId(), 0x10);
        EXPECT_EQ(message.ModelId(), c.model);
        EXPECT_EQ(message.Address(), c.address);
        EXPECT_EQ(message.Body(), c.data);
        EXPECT_EQ(message.StoredChecksum(), c.checksum);
        EXPECT_EQ(message.Checksum(), c.checksum);
    }
}

// The data start in the dump column equal to the last address byte; 0E hex is column 14, so 14
// blanks of three characters come first, 01 and 02 fill columns 0E and 0F and 03 wraps to the next
// line.
TEST(OskMarvekMessage, DumpAlignsDataUnderTheAddressColumn) {
    const struct {
        const char* what;
        Bytes address;
        Bytes data;
        std::string lines;
    } cases[] = {
        {"starts at column 0E",
         {0x00, 0x0E},
         {0x01, 0x02, 0x03},
         "00 0E \n" + std::string(14 * 3, ' ') + "01 02 \n03 \n"},
        {"ends on a full line",
         {0x00, 0x0C},
         {0x01, 0x02, 0x03, 0x04},
         "00 0C \n" + std::string(12 * 3, ' ') + "01 02 03 04 \n"},
        {"no address", {}, {0x05}, "\n05 \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        COskMarvekMessage message;
        message.SetSection(COskMarvekMessage::kAddress, c.address);
        message.SetSection(COskMarvekMessage::kData, c.data);
        CCountingOut out;
        message.Dump(out);
        EXPECT_EQ(out.writes, 1);
        EXPECT_EQ(out.Text(), kOskDumpColumns + c.lines);
    }
}

TEST(OskTextOutAdapter, LibraryDumpsReachTheFrameworkOutputIndented) {
    COskTextOutStringStream out;
    out.Indent(4);
    // The adapter forwards the library's dump into the framework output, which adds its indent of
    // four spaces.
    COskTextOutAdapter adapter(out);
    ML::CShortMessage(0x93, 0x24, 0x64).Dump(adapter);
    EXPECT_EQ(out.Text(), "    93 24 64 \n");
}

TEST(OskMarvekMessage, ReplacedBytesKeepTheSectionsInside) {
    COskMarvekMessage message;
    const Bytes address = {0x00, 0x01, 0x10, 0x00};
    message.SetSection(COskMarvekMessage::kAddress, address);
    const Bytes before = message.Data();
    // Valid system-exclusive data too short for the sections is refused.
    EXPECT_FALSE(message.SetData(Bytes{0xF0, 0x00, 0xF7}));
    EXPECT_EQ(message.Data(), before);
    EXPECT_EQ(message.Address(), address);

    const Bytes dt1 = Dt1({0x01, 0x02, 0x03, 0x04}, {0x10, 0x20});
    // With the address section four bytes long, the DT1 splits into four address bytes, two data
    // bytes and the checksum 46 hex.
    ASSERT_TRUE(message.SetData(dt1));
    EXPECT_EQ(message.Data(), dt1);
    EXPECT_EQ(message.Address(), (Bytes{0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(message.Body(), (Bytes{0x10, 0x20}));
    EXPECT_EQ(message.StoredChecksum(), 0x46);
}
