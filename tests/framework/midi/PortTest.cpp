// MIDI inputs and outputs built from a script: data sets sent on value changes, received messages
// checked and routed, data requests answered (or not) by an in-memory device, and the manager's
// reading and binding errors.
#include "MidiFixture.h"

#include "framework/core/OskBufferFunctor.h"
#include "framework/core/OskBufferVerification.h"
#include "framework/core/OskMessageMonitor.h"
#include "framework/midi/OskMidiRequester.h"
#include "framework/midi/OskMidiStruct.h"
#include "support/Fuzz.h"

#include <gtest/gtest.h>

#include <algorithm>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Root "kit" at 01 10 00 (4800 hex): leaf "tone" (level, pan, tune: int2x7) and leaf "mix" (vol);
// root "mon" holds the text the message monitor writes.
const char* const kScript =
    "<structType><type>tone</type><name>tone</name>"
    "<value><name>level</name><default>100</default></value><value><name>pan</name><default>64</default></"
    "value>"
    "<value><type>int2x7</type><name>tune</name><range>0,1000</range><default>300</default></value></"
    "structType>"
    "<structType><type>mix</type><name>mix</name><value><name>vol</name><default>90</default></value></"
    "structType>"
    "<structType><type>kit</type><name>kit</name><address>01 10 00</address>"
    "<struct><type>tone</type></struct><struct><type>mix</type></struct></structType>"
    "<structType><type>view</type><name>view</name><value><type>string</type><name>text</name><size>40</size>"
    "</value></structType><structType><type>mon</type><name>mon</name><address>02 00 00</address>"
    "<struct><type>view</type></struct></structType>"
    "<struct><type>kit</type></struct><struct><type>mon</type></struct>"
    "<midiStruct><type>m</type><name>midi</name></midiStruct>"
    "<midiOut><name>out</name><modelID>00 2A</modelID><rootStructRef>kit</rootStructRef>"
    "<midiStructRef>midi</midiStructRef><midiMessageValueRef>mon.view.text</midiMessageValueRef></midiOut>"
    "<midiOut><name>thru</name></midiOut>"
    "<midiIn><name>in</name><modelID>00 2A</modelID><rootStructRef>kit</rootStructRef>"
    "<midiStructRef>midi</midiStructRef><midiOutRef>thru</midiOutRef></midiIn>";

constexpr std::uint8_t kMaker = kOskMarvekManufacturerId;
using qmtest::Dt1;

// Writes which handler the input called into a caller's vector: "rq1" for a data request,
// "identity" for an identity request.
class CRecordingResponder : public IOskMidiRequestResponder {
public:
    explicit CRecordingResponder(std::vector<std::string>& seen) : m_seen(seen) {}
    void OnDataRequest(const COskMarvekMessage&) override { m_seen.push_back("rq1"); }
    void OnIdentityRequest(const COskLongMessage&) override { m_seen.push_back("identity"); }

private:
    std::vector<std::string>& m_seen;
};

// out sends the kit struct's changes and feeds the monitor value; thru gets what the input in
// passes on; each has its own recording device.
class PortTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.Build(kScript)) << f.Log();
        out = f.Midi().FindOutput("out");
        thru = f.Midi().FindOutput("thru");
        ASSERT_TRUE(out && thru);
        in = f.Midi().Inputs().at(0).get();
        out->AttachDevice(&sent);
        thru->AttachDevice(&passed);
    }

    std::int32_t Get(const char* name) { return f.Value(name)->GetInteger(); }

    qmtest::MidiFixture f;
    COskMidiOut* out = nullptr;
    COskMidiOut* thru = nullptr;
    COskMidiIn* in = nullptr;
    COskMidiRecordingOutDevice sent;
    COskMidiRecordingOutDevice passed;
};

} // namespace

TEST_F(PortTest, ChangingAValueSendsTheExactDataSet) {
    f.Buffers().SetIntegerValue(f.Value("kit.tone.pan"), 5);
    // tune is int2x7: 700 = 5 × 128 + 60, sent as two 7-bit data bytes 05 3C.
    f.Buffers().SetIntegerValue(f.Value("kit.tone.tune"), 700);
    ASSERT_TRUE(f.Buffers().TransmitChanges());
    // Address 4801 hex as four 7-bit groups is 00 01 10 01; 0+1+16+1+5 = 23, so the checksum is 69 hex;
    // for 700 (05 3C) at 4802 the sum is 84 and the checksum 2C hex.
    const Bytes pan = {0xF0, kMaker, 0x10, 0x00, 0x2A, 0x12, 0x00, 0x01, 0x10, 0x01, 0x05, 0x69, 0xF7};
    const Bytes tune = {0xF0, kMaker, 0x10, 0x00, 0x2A, 0x12, 0x00, 0x01, 0x10, 0x02, 0x05, 0x3C, 0x2C, 0xF7};
    EXPECT_EQ(sent.Sent(), (std::vector<Bytes>{pan, tune}));
    // LastMessage holds the last data set sent, here the one for tune.
    EXPECT_EQ(out->LastMessage(), tune);
    // The message monitor shows the last message as text.
    EXPECT_EQ(f.Value("mon.view.text")->GetString().substr(0, 41),
              "F0 7D 10 00 2A 12 00 01 10 02 05 3C 2C F7");

    // Without a device the output still remembers what it sent.
    out->AttachDevice(nullptr);
    // RQ1 for 4800 hex and 4 bytes: address 00 01 10 00 and size 00 00 00 04; 1+16+4 = 21 and 128
    // - 21 = 107 = 6B hex.
    out->SendRq1(0x4800, 4);
    EXPECT_EQ(out->LastMessage(), (Bytes{0xF0, kMaker, 0x10, 0x00, 0x2A, 0x11, 0x00, 0x01, 0x10, 0x00, 0x00,
                                         0x00, 0x00, 0x04, 0x6B, 0xF7}));
    // The detached device got nothing more than the two data sets.
    EXPECT_EQ(sent.Sent().size(), 2u);
}

TEST_F(PortTest, ReceivedDataSetsChangeNothingUnlessEveryCheckPasses) {
    // A data set that passes the input's checks goes through to the thru output even when no
    // struct takes it.
    const struct {
        const char* what;
        Bytes bytes;
        bool taken;
        bool passes;
    } cases[] = {
        {"good", Dt1(0x4800, {7}), true, true},
        {"wrong checksum",
         [] {
             Bytes b = Dt1(0x4800, {7});
             // The byte before F7 is the checksum; flipping its low bit makes it wrong.
             b[b.size() - 2] ^= 1;
             return b;
         }(),
         false, false},
        {"other device id", Dt1(0x4800, {7}, 0x11), false, false},
        {"broadcast device id", Dt1(0x4800, {7}, 0x7F), false, false},
        {"other model id", Dt1(0x4800, {7}, 0x10, {0x00, 0x2B}), false, false},
        {"longer model id", Dt1(0x4800, {7}, 0x10, {0x00, 0x00, 0x2A}), false, false},
        {"runs past the struct", Dt1(0x4804, {7, 7}), false, true},
        {"starts before the struct", Dt1(0x47FF, {7, 7}), false, true},
        {"inner byte of 80 hex",
         [] {
             Bytes b = Dt1(0x4800, {7});
             // Index 9 is the last address byte: F0, maker, device id, two model bytes and the
             // command take indexes 0 to 5 and the address 6 to 9.
             b[9] = 0x80;
             return b;
         }(),
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Values are set back before each case so that a taken data set shows up as level 7.
        f.Value("kit.tone.level")->SetInteger(100);
        f.Value("kit.mix.vol")->SetInteger(90);
        passed.ClearSent();
        in->Receive(c.bytes);
        EXPECT_EQ(Get("kit.tone.level"), c.taken ? 7 : 100);
        EXPECT_EQ(Get("kit.mix.vol"), 90);
        // A message that passed the input's checks reaches thru exactly once, whether or not a
        // struct took it.
        EXPECT_EQ(passed.Sent().size(), c.passes ? 1u : 0u);
    }
    // A data set inside the struct that ends on its last byte is taken.
    in->Receive(Dt1(0x4803, {0x11, 0x22}));
    EXPECT_EQ(Get("kit.mix.vol"), 0x22);
    // A received data set leaves no pending change, so nothing is sent back.
    EXPECT_TRUE(f.Buffers().ChangedBuffers().empty());
}

TEST_F(PortTest, RootStructRefusesARangeOutsideItsImage) {
    IOskRootStruct* kit = nullptr;
    ASSERT_TRUE(f.Buffers().FindRootStruct("kit", kit));
    // 4800 hex: 01 10 00 as 7-bit groups; the struct covers 4800 to 4805.
    EXPECT_FALSE(kit->Receive({0x01, 0x10, 0x04}, {1, 2}));
    EXPECT_FALSE(kit->Receive({0x01, 0x0F, 0x7F}, {1, 2}));
    EXPECT_EQ(Get("kit.mix.vol"), 90);
    EXPECT_EQ(Get("kit.tone.level"), 100);
    // Five bytes at the start fill the whole image; the fifth is vol.
    EXPECT_TRUE(kit->Receive({0x01, 0x10, 0x00}, {1, 2, 3, 4, 5}));
    EXPECT_EQ(Get("kit.mix.vol"), 5);
}

TEST_F(PortTest, ReceivedMessagesReachTheirHandlers) {
    std::vector<std::string> responder;
    in->SetResponder(std::make_unique<CRecordingResponder>(responder));
    COskMidiStruct* midi = in->MidiStruct();
    ASSERT_NE(midi, nullptr);
    const struct {
        const char* what;
        Bytes bytes;
        const char* responder;
        bool passes;
    } cases[] = {
        {"note on", {0x90, 0x24, 0x64}, "", true},
        {"note 0 on", {0x90, 0x00, 0x30}, "", true},
        {"note on cut after its note", {0x90, 0x24}, "", false},
        {"status alone", {0x90}, "", false},
        {"program change", {0xC9, 0x05}, "", true},
        {"program change without its number", {0xC9}, "", false},
        {"clock", {0xF8}, "", true},
        {"data request",
         {0xF0, kMaker, 0x10, 0x00, 0x2A, 0x11, 0, 1, 0x10, 0, 0, 0, 0, 4, 0x6B, 0xF7},
         "rq1",
         false},
        {"identity request", {0xF0, 0x7E, 0x10, 0x06, 0x01, 0xF7}, "identity", false},
        {"short universal", {0xF0, 0x7E, 0x00, 0xF7}, "", true},
        {"other maker", {0xF0, 0x43, 0x10, 0x01, 0xF7}, "", false},
        {"one byte F0", {0xF0}, "", false},
        {"empty", {}, "", false},
        {"data bytes only", {0x24, 0x64}, "", false},
        {"universal not system exclusive", {0xF0, 0x7E, 0x06, 0x01}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        responder.clear();
        passed.ClearSent();
        in->Receive(c.bytes);
        // The responder records at most the handler called; an empty vector stands for none.
        EXPECT_EQ(responder.empty() ? "" : responder.front(), std::string(c.responder));
        EXPECT_EQ(passed.Sent(), c.passes ? std::vector<Bytes>{c.bytes} : std::vector<Bytes>{});
    }
    // Cut messages changed no note.
    EXPECT_EQ(midi->Channel(0).note.Velocity(0x24), 0x64);
    EXPECT_EQ(midi->Channel(0).note.Velocity(0x00), 0x30);
}

TEST_F(PortTest, SurvivesMalformedReceivedBytes) {
    std::vector<std::string> responder;
    in->SetResponder(std::make_unique<CRecordingResponder>(responder));
    // The requester gives the fuzzed requests and data sets a path as well, so those code paths
    // are run too.
    in->SetRequester(std::make_unique<COskMidiRequester>(f.Midi().InputDevices(), 5, out));
    const std::vector<Bytes> seeds = {
        Dt1(0x4800, {1, 2, 3, 4, 5}),
        {0xF0, kMaker, 0x10, 0x00, 0x2A, 0x11, 0, 1, 0x10, 0, 0, 0, 0, 4, 0x6B, 0xF7},
        {0xF0, 0x7E, 0x10, 0x06, 0x01, 0xF7},
        {0xF0, 0x7F, 0x10, 0x04, 0x01, 0x00, 0x7F, 0xF7},
        {0xB3, 0x07, 0x64},
        {0x9F, 0x7F, 0x7F},
        {0xF8},
    };
    const std::vector<COskStruct*> leaves = {f.Struct("kit.tone"), f.Struct("kit.mix")};
    ASSERT_TRUE(leaves[0] && leaves[1]);
    // Image sizes are taken before fuzzing so that every run can be checked against them.
    const std::size_t sizes[] = {leaves[0]->Data()->size(), leaves[1]->Data()->size()};
    qmtest::RunFuzz(
        seeds,
        [&](const std::uint8_t* data, std::size_t size) {
            const Bytes bytes(data, data + size);
            passed.ClearSent();
            const bool taken = in->Receive(bytes);
            // Only whole messages are taken; the thru output passes the input unchanged or nothing.
            if (taken) {
                ASSERT_FALSE(bytes.empty());
                // A taken system-exclusive message must end with F7.
                if (bytes[0] == 0xF0) {
                    ASSERT_EQ(bytes.back(), 0xF7);
                } else {
                    // Statuses C0 to DF hex (masked with E0 hex to C0) carry one data byte and
                    // need two bytes in all; the other channel statuses need three.
                    ASSERT_GE(bytes.size(), (bytes[0] & 0xE0) == 0xC0 ? 2u : 3u);
                }
            }
            ASSERT_LE(passed.Sent().size(), 1u);
            if (!passed.Sent().empty()) {
                ASSERT_EQ(passed.Sent().front(), bytes);
            }
            // The images keep their sizes and hold 7-bit bytes only.
            for (std::size_t i = 0; i < leaves.size(); ++i) {
                const std::vector<std::uint8_t>& image = *leaves[i]->Data();
                ASSERT_EQ(image.size(), sizes[i]);
                // Whatever arrives, the images hold 7-bit bytes only.
                ASSERT_TRUE(std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b < 0x80; }));
            }
        },
        5000);
}

TEST_F(PortTest, RequestedDataFillTheBuffers) {
    auto* answers = static_cast<COskMidiScriptedInDevice*>(
        f.Midi().InputDevices().Add(std::make_unique<COskMidiScriptedInDevice>(7)));
    answers->SetTarget(in);
    COskMidiMemoryDevice device(*answers, 0x10, {0x00, 0x2A}, 4);
    out->AttachDevice(&device);
    // Five bytes from 4800 hex: level 1, pan 2, tune 03 10 and vol 22 hex.
    device.Store(0x4800, {1, 2, 3, 0x10, 0x22});
    in->SetRequester(std::make_unique<COskMidiRequester>(f.Midi().InputDevices(), 7, out));

    FOskRequestRq1Dt1 functor;
    // Invoke reports success as "1".
    EXPECT_EQ(functor.Invoke("kit"), "1");
    EXPECT_EQ(device.Requests(), 2u); // one per leaf
    EXPECT_EQ(Get("kit.tone.level"), 1);
    EXPECT_EQ(Get("kit.tone.pan"), 2);
    // tune is two 7-bit bytes: 3 × 128 + 16 = 400.
    EXPECT_EQ(Get("kit.tone.tune"), 3 * 128 + 0x10);
    EXPECT_EQ(Get("kit.mix.vol"), 0x22);
    EXPECT_TRUE(f.asked.empty());
    EXPECT_EQ(in->Requester()->StateCode(), COskMidiRequester::kIdle);

    // A silent device is asked twice, each time waited for 3000 ms, then the user is warned once.
    device.SetSilent(true);
    const std::int64_t start = f.clock.now;
    EXPECT_FALSE(in->Requester()->Request(0x4800, 4));
    // Two more requests, one per attempt, and between 6000 and 6100 ms spent waiting; the
    // requester is idle again afterwards.
    EXPECT_EQ(device.Requests(), 4u);
    EXPECT_GE(f.clock.now - start, 6000);
    EXPECT_LT(f.clock.now - start, 6100);
    ASSERT_EQ(f.asked.size(), 1u);
    EXPECT_FALSE(f.asked.front().empty());
    EXPECT_EQ(in->Requester()->StateCode(), COskMidiRequester::kIdle);

    // An answer for the right address with another length does not complete the request.
    answers->Schedule(Dt1(0x4800, {9}), 5);
    EXPECT_FALSE(in->Requester()->Request(0x4800, 4));
    EXPECT_EQ(Get("kit.tone.level"), 9); // still a valid data set for the struct
    // The request still fails, so the user is warned a second time.
    EXPECT_EQ(f.asked.size(), 2u);
}

TEST_F(PortTest, RequestsNeedAnInputDeviceAndAnOutput) {
    // No input device has been added with key 0 or any other key yet; neither requester sends,
    // warns or sleeps.
    COskMidiRequester noKey(f.Midi().InputDevices(), 0, out);
    EXPECT_FALSE(noKey.Request(0x4800, 4));
    COskMidiRequester noOutput(f.Midi().InputDevices(), 7, nullptr);
    EXPECT_FALSE(noOutput.Request(0x4800, 4));
    EXPECT_TRUE(sent.Sent().empty());
    EXPECT_TRUE(f.asked.empty());
    EXPECT_EQ(f.clock.slept, 0);

    // Identification waits for a universal reply with the request's sub-ID; a reply too short to
    // have one is passed over, and a request too short to name one is refused.
    auto* answers = static_cast<COskMidiScriptedInDevice*>(
        f.Midi().InputDevices().Add(std::make_unique<COskMidiScriptedInDevice>(3)));
    answers->SetTarget(in);
    in->SetRequester(std::make_unique<COskMidiRequester>(f.Midi().InputDevices(), 3, out));
    COskMidiRequester& requester = *in->Requester();
    // A universal reply with sub-ID 06, the same as the identity request's.
    const Bytes reply = {0xF0, 0x7E, 0x10, 0x06, 0x02, 0x41, 0xF7};
    COskLongMessage replyMessage;
    ASSERT_TRUE(replyMessage.SetData(reply));
    // Nothing is being awaited, so the reply is not taken.
    EXPECT_FALSE(requester.HandleUniversalMessage(replyMessage)); // nothing awaited yet

    COskLongMessage identity;
    ASSERT_TRUE(identity.SetData(Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    answers->Schedule({0xF0, 0x7E, 0x10, 0xF7}, 10);
    answers->Schedule({0xF0, 0x7F, 0x10, 0x05, 0x01, 0xF7}, 15); // another sub-ID
    answers->Schedule(reply, 20);
    EXPECT_TRUE(requester.Identify(identity));
    EXPECT_EQ(sent.Sent(), std::vector<Bytes>{identity.Data()});
    // The short reply and the one with another sub-ID are read and passed over before the matching
    // one, so nothing is left scheduled.
    EXPECT_EQ(answers->Pending(), 0u);
    EXPECT_EQ(requester.StateCode(), COskMidiRequester::kIdle);

    COskLongMessage tooShort;
    ASSERT_TRUE(tooShort.SetData(Bytes{0xF0, 0x7E, 0x7F, 0xF7}));
    // F0 7E 7F F7 has no sub-ID to wait for, so nothing is sent.
    EXPECT_FALSE(requester.Identify(tooShort));
    EXPECT_EQ(sent.Sent().size(), 1u);
    EXPECT_TRUE(f.asked.empty());
}

TEST(MidiManager, ReadingAndBindingErrorsAreLogged) {
    const std::string tree =
        "<structType><type>l</type><name>l</name><value><name>v</name></value></structType>"
        "<structType><type>r</type><name>r</name><struct><type>l</type></struct></structType>"
        "<struct><type>r</type></struct>";
    const struct {
        const char* what;
        std::string ports;
        std::string log;
    } cases[] = {
        {"address size 5", "<midiOut><name>o</name><addressSize>5</addressSize></midiOut>",
         "MIDI o addressSize must be 1 through 4.\nUnable to convert element definitions  to MIDI out.\n"},
        {"address size x", "<midiIn><name>i</name><addressSize>x</addressSize></midiIn>",
         "MIDI i addressSize is invalid. : x\nUnable to convert element definitions  to MIDI in.\n"},
        {"unknown tag", "<midiIn><name>i</name><speed>9</speed><colour>1</colour></midiIn>",
         "Midi i unknown tags. : speed, colour, \n"},
        {"two outputs for one struct",
         "<midiOut><name>a</name><rootStructRef>r</rootStructRef></midiOut>"
         "<midiOut><name>b</name><rootStruct>r</rootStruct></midiOut>",
         "Unable to associate root struct r to plural MIDI outputs.\nUnable to create MIDI out b.\n"},
        {"unknown root struct", "<midiIn><name>i</name><rootStructRef>q</rootStructRef></midiIn>",
         "Unable to convert root struct name q to struct.\nUnable to create MIDI in i.\n"},
        {"unknown MIDI struct", "<midiOut><name>o</name><midiStructRef>m</midiStructRef></midiOut>",
         "Unable to convert MIDI struct name m to struct.\nUnable to create MIDI out o.\n"},
        {"unknown thru output", "<midiIn><name>i</name><midiOutRef>z</midiOutRef></midiIn>",
         "Unable to convert MIDI output name z to MIDI output.\nUnable to create MIDI in i.\n"},
        {"unknown monitor value",
         "<midiOut><name>o</name><midiMessageValueRef>r.w</midiMessageValueRef></midiOut>",
         "Unable to create MIDI message value operator r.w.\nUnable to create MIDI out o.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fixture per case, so each log holds only that case's errors, ending with the
        // manager's.
        qmtest::MidiFixture f;
        EXPECT_FALSE(f.Build(tree + c.ports));
        EXPECT_EQ(f.Log(), c.log + "Unable to create MIDI manager.\n");
    }

    qmtest::MidiFixture f;
    // An address size of 0x3 is read as 3, and a model id of 0 2a comes out as 00 2A in the dump.
    ASSERT_TRUE(f.Build(tree + "<midiOut><name>o</name><addressSize>0x3</addressSize><modelID>0 2a</modelID>"
                               "<rootStructRef>r</rootStructRef></midiOut><midiIn><name>i</name></midiIn>"))
        << f.Log();
    EXPECT_EQ(f.Midi().FindOutput("o")->addressSize, 3);
    COskTextOutStringStream dump;
    f.Midi().Dump(dump);
    // The input has no settings of its own, so it shows the defaults: vendor id 125 (7D hex, the
    // maker byte), device id 16, model 01 and address size 4.
    EXPECT_EQ(dump.Text(),
              "    <!-- MIDI inputs -->\n        i, venderId=125, deviceId=16, modelId=01 , addressSize=4\n"
              "    <!-- MIDI outputs -->\n        o, venderId=125, deviceId=16, modelId=00 2A , "
              "addressSize=3\n");
}

TEST_F(PortTest, BufferFunctorsAndVerificationRunAgainstTheDevice) {
    auto* answers = static_cast<COskMidiScriptedInDevice*>(
        f.Midi().InputDevices().Add(std::make_unique<COskMidiScriptedInDevice>(2)));
    answers->SetTarget(in);
    COskMidiMemoryDevice device(*answers, 0x10, {0x00, 0x2A}, 4);
    out->AttachDevice(&device);

    // "SendDt1" stores the struct's bytes in the device, "SendRq1" asks for them.
    FOskSendDt1 sendDt1;
    // The kit's default values are stored in the device: level 100 at 4800 hex and vol 90 at 4804
    // hex.
    EXPECT_EQ(sendDt1.Invoke("kit"), "1");
    EXPECT_EQ(device.At(0x4800), 100);
    EXPECT_EQ(device.At(0x4804), 90);
    FOskSendRq1 sendRq1;
    EXPECT_EQ(sendRq1.Invoke("kit.mix"), "1");
    // RQ1 for kit.mix: address 00 01 10 04 and size 1; 1+16+4+1 = 22 and 128 - 22 = 106 = 6A hex.
    EXPECT_EQ(out->LastMessage(), (Bytes{0xF0, kMaker, 0x10, 0x00, 0x2A, 0x11, 0x00, 0x01, 0x10, 0x04, 0x00,
                                         0x00, 0x00, 0x01, 0x6A, 0xF7}));
    EXPECT_EQ(device.Requests(), 1u);

    // Verification writes each value's minimum, maximum and default and reads the struct back.
    in->SetRequester(std::make_unique<COskMidiRequester>(f.Midi().InputDevices(), 2, out));
    COskTextOutStringStream report, messages;
    // Verification needs the requester, since each write is read back through the device.
    EXPECT_TRUE(VerifyStructTree(*f.Struct("kit"), *in->Requester(), report, messages)) << report.Text();
    EXPECT_EQ(report.Text().find("ERROR"), std::string::npos);

    // A device that takes the data sets but never answers fails it.
    device.SetSilent(true);
    COskTextOutStringStream failed;
    // The data sets are still taken, but no read-back arrives, so the first leaf fails.
    EXPECT_FALSE(VerifyStructTree(*f.Struct("kit"), *in->Requester(), failed, messages));
    EXPECT_NE(failed.Text().find("error: Unable to read struct kit.tone."), std::string::npos);
}

TEST(MidiManager, InputsOfARootAreThoseBoundToItInInputOrder) {
    qmtest::MidiFixture f;
    ASSERT_TRUE(f.Build("<structType><type>leaf</type><name>leaf</name><value><name>v</name></value></structType>"
                        "<structType><type>a</type><name>a</name><address>01 00 00</address>"
                        "<struct><type>leaf</type></struct></structType>"
                        "<structType><type>b</type><name>b</name><address>02 00 00</address>"
                        "<struct><type>leaf</type></struct></structType>"
                        "<structType><type>c</type><name>c</name><address>03 00 00</address></structType>"
                        "<struct><type>a</type></struct><struct><type>b</type></struct>"
                        "<struct><type>c</type></struct>"
                        "<midiOut><name>out</name></midiOut>"
                        "<midiIn><name>first</name><rootStructRef>b</rootStructRef></midiIn>"
                        "<midiIn><name>both</name><rootStructRef>b</rootStructRef>"
                        "<rootStructRef>a</rootStructRef></midiIn>"
                        "<midiIn><name>onlyA</name><rootStructRef>a</rootStructRef></midiIn>"))
        << f.Log();
    // Three inputs in script order: first, both and onlyA.
    const auto& inputs = f.Midi().Inputs();
    ASSERT_EQ(inputs.size(), 3u);
    COskMidiOut* out = f.Midi().FindOutput("out");
    for (const auto& input : inputs)
        input->SetRequester(std::make_unique<COskMidiRequester>(f.Midi().InputDevices(), 1, out));
    const auto names = [](const std::vector<IOskMidiInput*>& found) {
        std::vector<std::string> list;
        for (IOskMidiInput* input : found)
            list.push_back(dynamic_cast<COskMidiIn*>(input)->name);
        return list;
    };
    // A value's roots are found through its root struct: a is bound to both and onlyA, in input
    // order.
    EXPECT_EQ(names(f.Value("a.leaf.v")->MidiInputsOfRoot()), (std::vector<std::string>{"both", "onlyA"}));
    EXPECT_EQ(names(f.Struct("b")->MidiInputsOfRoot()), (std::vector<std::string>{"first", "both"}));
    EXPECT_TRUE(f.Struct("c")->MidiInputsOfRoot().empty());
    // The buffer requester is the first such input's.
    EXPECT_EQ(f.Midi().FindBufferRequester(*f.Value("a.leaf.v")), inputs[1]->Requester());
    EXPECT_EQ(f.Midi().FindBufferRequester(*f.Struct("c")), nullptr);
}
