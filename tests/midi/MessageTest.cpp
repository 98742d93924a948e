// Short and long messages, meta event records and the SMF chunk records.
#include "midi/LongMessage.h"
#include "midi/MetaEvent.h"
#include "midi/ShortMessage.h"
#include "midi/SmfHeader.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Records each Write call, so tests can see that a dump arrives as exactly one string.
class CCollectingOut : public ML::ITextOut {
public:
    void Write(const std::string& text) override { writes.push_back(text); }
    std::vector<std::string> writes;
};

} // namespace

// Statuses below F0 split into a high-nibble kind and a low-nibble channel. System statuses keep
// the whole byte as kind, with channel -1. The length is how many of the three constructor bytes
// Bytes() returns: 3 for 8x, 9x, Ax, Bx, Ex and F2; 2 for Cx, Dx, F1 and F3; 1 for the other Fx;
// and 0 for 45, which still splits into 40 and 5.
TEST(ShortMessage, SplitsTheStatusAndKnowsItsWireLength) {
    const struct {
        std::uint8_t status;
        std::uint8_t kind;
        int channel;
        std::size_t length;
    } cases[] = {
        {0x93, 0x90, 3, 3}, {0x80, 0x80, 0, 3}, {0xAF, 0xA0, 15, 3}, {0xB1, 0xB0, 1, 3}, {0xE2, 0xE0, 2, 3},
        {0xC5, 0xC0, 5, 2}, {0xD0, 0xD0, 0, 2}, {0xF2, 0xF2, -1, 3}, {0xF1, 0xF1, -1, 2}, {0xF3, 0xF3, -1, 2},
        {0xF0, 0xF0, -1, 1}, {0xF6, 0xF6, -1, 1}, {0xFE, 0xFE, -1, 1}, {0xFF, 0xFF, -1, 1}, {0x45, 0x40, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        const ML::CShortMessage message(c.status, 0x11, 0x22);
        EXPECT_EQ(message.Kind(), c.kind);
        EXPECT_EQ(message.Channel(), c.channel);
        const Bytes all = {c.status, 0x11, 0x22};
        EXPECT_EQ(message.Bytes(), Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.length)));
    }
}

TEST(ShortMessage, IsBuiltFromKindAndChannelOrFromBytes) {
    // Kind 90 on channel 9 combines into status 99; Get splits it back into the same four values.
    const ML::CShortMessage fromKind(0x90, 9, 36, 100);
    EXPECT_EQ(fromKind.Status(), 0x99);
    std::uint8_t kind = 0, d1 = 0, d2 = 0;
    int channel = 0;
    fromKind.Get(kind, channel, d1, d2);
    EXPECT_EQ(kind, 0x90);
    EXPECT_EQ(channel, 9);
    EXPECT_EQ(d1, 36);
    EXPECT_EQ(d2, 100);

    const Bytes two = {0xC0, 0x05};
    // A two-byte span leaves Data2 at 0. An empty span gives status 0 and no wire bytes.
    const ML::CShortMessage fromTwo{std::span<const std::uint8_t>(two)};
    EXPECT_EQ(fromTwo.Data1(), 0x05);
    EXPECT_EQ(fromTwo.Data2(), 0);
    const ML::CShortMessage fromNone{std::span<const std::uint8_t>()};
    EXPECT_EQ(fromNone.Status(), 0);
    EXPECT_TRUE(fromNone.Bytes().empty());
}

TEST(ShortMessage, DumpsItsWireBytesInOneWrite) {
    CCollectingOut out;
    // Each byte is written as two hex digits and a space, and each message ends its single write
    // with a newline.
    ML::CShortMessage(0x99, 0x24, 0x64).Dump(out);
    ML::CShortMessage(0xC5, 0x0A).Dump(out);
    EXPECT_EQ(out.writes, (std::vector<std::string>{"99 24 64 \n", "C5 0A \n"}));
}

TEST(Message, StatusPredicateAndPolymorphicDestruction) {
    static_assert(std::has_virtual_destructor_v<ML::CMessage>);
    // All 256 values are checked: false for F1 to F6 and F8 to FF, true for every other value, F0,
    // F7 and data bytes below 80 included.
    for (int status = 0; status < 256; ++status) {
        const bool expected = !((status >= 0xF1 && status <= 0xF6) || status >= 0xF8);
        EXPECT_EQ(ML::IsMessageStatus(static_cast<std::uint8_t>(status)), expected) << status;
    }
    // Deleting through the base runs the derived destructor (checked by the sanitizers).
    std::unique_ptr<ML::CMessage> message = std::make_unique<ML::CLongMessage>();
    message.reset();
}

// Valid data is at least F0, one byte and F7, with every inner byte below 80. An inner F0 or F7, a
// missing start or end, and the empty vector are all refused.
TEST(LongMessage, AcceptsOnlyValidSystemExclusiveData) {
    const struct {
        Bytes bytes;
        bool valid;
    } cases[] = {
        {{0xF0, 0x7D, 0x01, 0xF7}, true}, {{0xF0, 0x00, 0xF7}, true}, {{0xF0, 0xF7}, false},
        {{0xF0, 0x01, 0x02}, false},      {{0x00, 0x01, 0xF7}, false}, {{0xF0, 0x01, 0x80, 0xF7}, false},
        {{}, false},                      {{0xF0, 0xF0, 0xF7}, false}, {{0xF0, 0x01, 0xF7, 0xF7}, false},
    };
    for (const auto& c : cases) {
        ML::CLongMessage message;
        // The body 33 gives a known prior content, so a refusal can be seen to keep the bytes
        // unchanged.
        message.SetBody(Bytes{0x33});
        const Bytes before = message.Data();
        EXPECT_EQ(message.SetData(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(message.Data(), c.valid ? c.bytes : before);
    }
}

TEST(LongMessage, BodyAndManufacturerId) {
    ML::CLongMessage message;
    // A default long message is F0, manufacturer 00 and F7; the body is whatever lies between the
    // manufacturer id and F7.
    EXPECT_EQ(message.Data(), (Bytes{0xF0, 0x00, 0xF7}));
    EXPECT_EQ(message.BodySize(), 0u);
    EXPECT_TRUE(message.Body().empty());
    message.SetBody(Bytes{0x10, 0x20});
    EXPECT_EQ(message.Data(), (Bytes{0xF0, 0x00, 0x10, 0x20, 0xF7}));
    EXPECT_EQ(message.Body(), (Bytes{0x10, 0x20}));
    EXPECT_EQ(message.BodySize(), 2u);
    // 80 hex is refused as a manufacturer id, so 41 stays and survives the later SetBody.
    message.SetManufacturerId(0x41);
    message.SetManufacturerId(0x80);
    EXPECT_EQ(message.ManufacturerId(), 0x41);
    message.SetBody(Bytes{0x01});
    EXPECT_EQ(message.Data(), (Bytes{0xF0, 0x41, 0x01, 0xF7}));
    // Reset drops both the body and the manufacturer id, back to the three default bytes.
    message.Reset();
    EXPECT_EQ(message.Data(), (Bytes{0xF0, 0x00, 0xF7}));
}

TEST(LongMessage, ByteAccessorsStayInsideTheBody) {
    // Byte n is reachable only while it lies between byte 1 and the final F7.
    const struct {
        Bytes body;
        Bytes afterSetting;  // device id 0x11, byte 3 0x33, byte 4 0x44
        std::uint8_t deviceId, byte3, byte4;
    } cases[] = {
        {{}, {0xF0, 0x00, 0xF7}, 0, 0, 0},
        {{0x01}, {0xF0, 0x00, 0x11, 0xF7}, 0x01, 0, 0},
        {{0x01, 0x02}, {0xF0, 0x00, 0x11, 0x33, 0xF7}, 0x01, 0x02, 0},
        {{0x01, 0x02, 0x03}, {0xF0, 0x00, 0x11, 0x33, 0x44, 0xF7}, 0x01, 0x02, 0x03},
    };
    for (const auto& c : cases) {
        ML::CLongMessage message;
        message.SetBody(c.body);
        // Reads past the body give 0, and writes past it change nothing, so the data stay valid
        // and keep their length.
        EXPECT_EQ(message.DeviceId(), c.deviceId);
        EXPECT_EQ(message.Byte3(), c.byte3);
        EXPECT_EQ(message.Byte4(), c.byte4);
        message.SetDeviceId(0x11);
        message.SetByte3(0x33);
        message.SetByte4(0x44);
        EXPECT_EQ(message.Data(), c.afterSetting);
        EXPECT_TRUE(ML::CLongMessage::IsValidData(message.Data()));
    }
}

// F0 goes on its own line above the column header. The following bytes fill rows up to column F,
// counting F0 as column 0, so the first row holds the id and 14 body bytes and body byte 0E starts
// a new row. F7 ends on its own line.
TEST(LongMessage, DumpsSixteenBytesALine) {
    ML::CLongMessage message;
    Bytes body;
    for (std::uint8_t i = 0; i < 15; ++i)
        body.push_back(i);
    message.SetBody(body);  // 18 bytes: F0, id, 15 body bytes, F7
    CCollectingOut out;
    message.Dump(out);
    ASSERT_EQ(out.writes.size(), 1u);
    EXPECT_EQ(out.writes[0], "F0\n"
                             "+0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F\n"
                             "00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D \n"
                             "0E \n"
                             "F7\n");
    message.Reset();
    out.writes.clear();
    // After Reset, only the manufacturer id 00 lies between F0 and F7.
    message.Dump(out);
    EXPECT_EQ(out.writes[0], "F0\n+0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F\n00 \nF7\n");
}

// Type reads -1 until SetType is called. Each setter replaces the whole data with its own width,
// and each getter reads a fixed width from the start.
TEST(MetaEvent, SettersSizeTheDataAndGettersPadShortData) {
    ML::CMetaEvent event;
    EXPECT_EQ(event.Type(), -1);
    event.SetType(0x58);
    event.SetTimeSignature({6, 3, 24, 8});
    EXPECT_EQ(event.Data(), (Bytes{6, 3, 24, 8}));
    EXPECT_EQ(event.Type(), 0x58);
    event.SetTempo(500000);
    // 500000 is 07A120, stored big-endian in three bytes.
    EXPECT_EQ(event.Data(), (Bytes{0x07, 0xA1, 0x20}));
    EXPECT_EQ(event.Tempo(), 500000u);
    event.SetSequenceNumber(0x1234);
    EXPECT_EQ(event.SequenceNumber(), 0x1234);
    event.SetMarker("Verse");
    EXPECT_EQ(event.Marker(), "Verse");
    // Marker and TrackName both read the data as text, so the marker set above reads back through
    // either.
    EXPECT_EQ(event.TrackName(), "Verse");
    event.SetKeySignature({0xFE, 1});
    EXPECT_EQ(event.KeySignature(), (std::array<std::uint8_t, 2>{0xFE, 1}));
    event.SetSmpteOffset({1, 2, 3, 4, 5});
    EXPECT_EQ(event.SmpteOffset(), (std::array<std::uint8_t, 5>{1, 2, 3, 4, 5}));
    event.SetByte(9);
    EXPECT_EQ(event.Data(), Bytes{9});

    // Data shorter than a getter's width read as zeros beyond the end.
    event.SetData({7});
    EXPECT_EQ(event.TimeSignature(), (std::array<std::uint8_t, 4>{7, 0, 0, 0}));
    EXPECT_EQ(event.SmpteOffset(), (std::array<std::uint8_t, 5>{7, 0, 0, 0, 0}));
    // Tempo reads three bytes, 07 00 00, and SequenceNumber reads two, 07 00.
    EXPECT_EQ(event.Tempo(), 0x070000u);
    EXPECT_EQ(event.SequenceNumber(), 0x0700);
    event.SetData({});
    EXPECT_EQ(event.Byte(), 0);
    EXPECT_EQ(event.KeySignature(), (std::array<std::uint8_t, 2>{0, 0}));
    EXPECT_EQ(event.Tempo(), 0u);
}

TEST(SmfHeader, FieldsDefaultsAndCopies) {
    ML::CSmfHeader header;
    // Default header: MThd, length 6, format 0, no tracks and division 96 (60 hex), all
    // big-endian.
    EXPECT_EQ(header.ToBytes(), (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 0, 0, 96}));
    EXPECT_TRUE(header.HasMagic());
    EXPECT_TRUE(header.HasValidLength());
    header.SetFormat(1);
    // A negative track count is stored as the 16-bit two's complement FF FE and read back signed;
    // 480 becomes 01 E0.
    header.SetTrackCount(-2);
    header.SetDivision(480);
    EXPECT_EQ(header.ToBytes(), (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0xFF, 0xFE, 0x01, 0xE0}));
    EXPECT_EQ(header.TrackCount(), -2);
    EXPECT_FALSE(header.IsSmpte());
    // The SMPTE setters fill the division field, whose low byte holds the 40 ticks per frame (28
    // hex), and IsSmpte turns true.
    header.SetSmpteFormat(25);
    header.SetTicksPerFrame(40);
    EXPECT_TRUE(header.IsSmpte());
    EXPECT_EQ(header.SmpteFormat(), 25);
    EXPECT_EQ(header.TicksPerFrame(), 40);
    EXPECT_EQ(header.Division(), static_cast<std::int16_t>(0x9928));

    ML::CSmfHeader copy;
    // Thirteen bytes are one short of a header, so FromBytes fails and the defaults stay. A longer
    // input is read from its first fourteen bytes, and the extra byte is ignored.
    EXPECT_FALSE(copy.FromBytes(Bytes(13, 0)));
    EXPECT_EQ(copy.Division(), 96);
    Bytes longer = header.ToBytes();
    longer.push_back(0x55);
    EXPECT_TRUE(copy.FromBytes(longer));
    EXPECT_EQ(copy.ToBytes(), header.ToBytes());
    // A wrong magic and a length of 7 are still read in; HasMagic and HasValidLength are what
    // report them.
    copy.FromBytes(Bytes{'M', 'T', 'h', 'x', 0, 0, 0, 7, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(copy.HasMagic());
    EXPECT_FALSE(copy.HasValidLength());

    ML::CSmfTrackHeader track;
    // A track header is MTrk followed by a 32-bit big-endian length. Two bytes are too few, and
    // the length set before is kept.
    EXPECT_EQ(track.ToBytes(), (Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 0}));
    track.SetLength(0x01020304);
    EXPECT_EQ(track.ToBytes(), (Bytes{'M', 'T', 'r', 'k', 1, 2, 3, 4}));
    EXPECT_FALSE(track.FromBytes(Bytes{'M', 'T'}));
    EXPECT_EQ(track.Length(), 0x01020304u);
}

TEST(SmfHeader, BigEndianHelpers) {
    const Bytes bytes = {0x12, 0x34, 0x56, 0x78};
    // ReadBigEndian folds the first n bytes, most significant first; n of 0 gives 0.
    EXPECT_EQ(ML::ReadBigEndian(bytes.data(), 4), 0x12345678u);
    EXPECT_EQ(ML::ReadBigEndian(bytes.data(), 2), 0x1234u);
    EXPECT_EQ(ML::ReadBigEndian(bytes.data(), 0), 0u);
    std::uint8_t out[6] = {};
    // WriteBigEndian writes the low n bytes of the value and returns n. Asked for six bytes of a
    // 32-bit value, it pads two leading zeros.
    EXPECT_EQ(ML::WriteBigEndian(0xA1B2C3D4, out, 3), 3u);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(ML::WriteBigEndian(0xA1B2C3D4, out, 6), 6u);
    EXPECT_EQ(Bytes(out, out + 6), (Bytes{0, 0, 0xA1, 0xB2, 0xC3, 0xD4}));
}
