// The MIDI struct: value names, controller pairs, received channel messages and what its values send.
#include "MidiFixture.h"

#include "framework/midi/OskMidiStruct.h"

#include <gtest/gtest.h>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Builds a MIDI struct named midi and an output that refers to it, then attaches a recording
// device so that what the values transmit can be read back.
class MidiStructTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.Build("<midiStruct><type>m</type><name>midi</name></midiStruct>"
                            "<midiOut><name>out</name><midiStructRef>midi</midiStructRef></midiOut>"))
            << f.Log();
        IOskMidiStruct* found = nullptr;
        ASSERT_TRUE(f.Buffers().FindMidiStruct("midi", found));
        // FindMidiStruct gives the interface; the concrete type is needed for Channel and
        // SetSender.
        midi = dynamic_cast<COskMidiStruct*>(found);
        ASSERT_NE(midi, nullptr);
        f.Midi().FindOutput("out")->AttachDevice(&sent);
    }

    // The absolute names of the values reported since the last call.
    std::vector<std::string> Reported() {
        std::vector<std::string> names;
        for (const COskBuffer* buffer : f.Buffers().ChangedBuffers())
            names.push_back(buffer->AbsoluteName());
        // Clearing after reading makes each call report only what changed since the previous one.
        f.Buffers().ClearChanges();
        return names;
    }

    qmtest::MidiFixture f;
    COskMidiStruct* midi = nullptr;
    COskMidiRecordingOutDevice sent;
};

} // namespace

TEST_F(MidiStructTest, FindsValuesByChannelAndName) {
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"midi.ch[9].note", true},    {"midi.ch[3].cc[119]", true},  {"midi.ch[3].cc[120]", false},
        {"midi.ch[0].cc2[31]", true}, {"midi.ch[0].cc2[32]", false}, {"midi.ch[15].received", true},
        {"midi.ch[16].note", false},  {"midi.ch[-1].note", false},   {"midi.ch[3]", false},
        {"midi.ch[3].", false},       {"midi.cc[3]", false},         {"midi.ch[3].note.x", false},
        {"other.ch[3].note", false},
    };
    for (const auto& c : cases) {
        COskValue* value = f.Value(c.name);
        EXPECT_EQ(value != nullptr, c.found) << c.name;
        if (value) {
            EXPECT_EQ(value->AbsoluteName(), c.name);
        }
    }
    COskStruct* found = nullptr;
    EXPECT_TRUE(midi->FindStruct("midi", found));
    EXPECT_EQ(found, midi);
    // FindStruct matches the struct's own name only, not a channel inside it.
    EXPECT_FALSE(midi->FindStruct("midi.ch[0]", found));
}

TEST_F(MidiStructTest, PairsSplitIntoTheirControllers) {
    // cc2 is the 14-bit pair: 300 = 2 × 128 + 44, so controller 1 gets 2 and its partner 33 (1 +
    // 32) gets 44.
    f.Value("midi.ch[2].cc2[1]")->SetInteger(300);
    EXPECT_EQ(f.Value("midi.ch[2].cc[1]")->GetInteger(), 2);
    EXPECT_EQ(f.Value("midi.ch[2].cc[33]")->GetInteger(), 44);
    EXPECT_EQ(f.Value("midi.ch[2].cc2[1]")->GetInteger(), 300);
    ASSERT_TRUE(f.Value("midi.ch[2].cc2[1]")->Transmit());
    // The pair goes out as two control changes, B2 01 02 and B2 21 2C, where 21 hex is 33 and 2C
    // hex is 44.
    EXPECT_EQ(sent.Sent(), (std::vector<Bytes>{{0xB2, 0x01, 0x02}, {0xB2, 0x21, 0x2C}}));
    f.Value("midi.ch[2].received")->SetInteger(1);
    // The received value ignores SetInteger and reads back 0, and transmitting it succeeds without
    // sending anything.
    EXPECT_EQ(f.Value("midi.ch[2].received")->GetInteger(), 0);
    EXPECT_TRUE(f.Value("midi.ch[2].received")->Transmit());
    EXPECT_EQ(sent.Sent().size(), 2u);
}

TEST_F(MidiStructTest, ReceivedChannelMessagesAreWrittenAndReported) {
    const struct {
        const char* what;
        Bytes message;
        bool answer;
        std::vector<std::string> reported;
    } cases[] = {
        {"controller 32 to 63",
         {0xB0, 0x27, 0x05},
         true,
         {"midi.ch[0].cc[39]", "midi.ch[0].cc2[7]", "midi.ch[0].received"}},
        {"controller with a pair resets its partner",
         {0xB0, 0x07, 0x64},
         true,
         {"midi.ch[0].cc[7]", "midi.ch[0].cc[39]", "midi.ch[0].cc2[7]", "midi.ch[0].received"}},
        {"controller without a pair", {0xB5, 0x50, 0x7F}, true, {"midi.ch[5].cc[80]", "midi.ch[5].received"}},
        {"controller 32 to 63 alone",
         {0xB2, 0x27, 0x05},
         true,
         {"midi.ch[2].cc[39]", "midi.ch[2].cc2[7]", "midi.ch[2].received"}},
        {"channel mode message", {0xB1, 0x78, 0x00}, true, {"midi.ch[1].received"}},
        {"note on", {0x99, 0x24, 0x64}, true, {"midi.ch[9].note", "midi.ch[9].received"}},
        {"note off", {0x89, 0x26, 0x28}, true, {"midi.ch[9].note", "midi.ch[9].received"}},
        {"program change", {0xC3, 0x05}, true, {"midi.ch[3].received"}},
        {"system message", {0xF2, 0x01, 0x02}, false, {}},
        {"data byte of 80 hex", {0x99, 0x80, 0x10}, false, {}},
        {"velocity of 80 hex", {0x99, 0x24, 0x90}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.Buffers().ClearChanges();
        EXPECT_EQ(midi->ReceiveShortMessage(COskShortMessage(std::span<const std::uint8_t>(c.message))),
                  c.answer);
        EXPECT_EQ(Reported(), c.reported);
    }
    EXPECT_EQ(f.Value("midi.ch[0].cc[7]")->GetInteger(), 100);
    EXPECT_EQ(f.Value("midi.ch[0].cc[39]")->GetInteger(), 0); // 5 until controller 7 came
    EXPECT_EQ(f.Value("midi.ch[2].cc[39]")->GetInteger(), 5);
    EXPECT_EQ(f.Value("midi.ch[5].cc[80]")->GetInteger(), 127);
    const COskMidiNoteValue& notes = midi->Channel(9).note;
    EXPECT_EQ(notes.Velocity(0x24), 100);
    EXPECT_EQ(notes.Velocity(0x26), -40);
    // The notes are listed in the order they changed.
    EXPECT_EQ(notes.ChangeOrder(), (std::vector<std::uint8_t>{0x24, 0x26}));
    EXPECT_TRUE(sent.Sent().empty()); // received notes are not sent back
}

TEST_F(MidiStructTest, NoteListSendsOnlyWhatChanged) {
    COskValue* note = f.Value("midi.ch[1].note");
    std::vector<std::int32_t> list(128, 0);
    list[36] = 100;
    note->SetList(list);
    ASSERT_TRUE(note->Transmit());
    // The second Transmit finds nothing changed and sends nothing, so only one note on goes out.
    ASSERT_TRUE(note->Transmit());
    EXPECT_EQ(sent.Sent(), (std::vector<Bytes>{{0x91, 0x24, 0x64}}));

    list[36] = -40;
    list[40] = 1;
    note->SetList(list);
    ASSERT_TRUE(note->Transmit());
    // Changes go out in note order: the note off for 36 (81 24 28, velocity 40 from -40) comes
    // before the note on for 40 (91 28 01).
    EXPECT_EQ(sent.Sent().back(), (Bytes{0x91, 0x28, 0x01}));
    EXPECT_EQ(sent.Sent().at(1), (Bytes{0x81, 0x24, 0x28}));

    // A short list leaves the notes beyond it alone; a long one is cut at 128.
    note->SetList({0, 0, 5});
    std::vector<std::int32_t> expected = list;
    expected[2] = 5;
    EXPECT_EQ(note->GetList(), expected);
    note->SetList(std::vector<std::int32_t>(300, 7));
    EXPECT_EQ(note->GetList(), std::vector<std::int32_t>(128, 7));

    // Velocities beyond the range send the largest data byte.
    ASSERT_TRUE(note->Transmit());
    sent.ClearSent();
    std::vector<std::int32_t> extremes = note->GetList();
    extremes[50] = INT32_MIN;
    extremes[51] = INT32_MAX;
    note->SetList(extremes);
    ASSERT_TRUE(note->Transmit());
    // INT32_MIN gives a note off and INT32_MAX a note on for notes 50 and 51 (32 and 33 hex), both
    // with data byte 7F.
    EXPECT_EQ(sent.Sent(), (std::vector<Bytes>{{0x81, 0x32, 0x7F}, {0x91, 0x33, 0x7F}}));

    // Without an output nothing is sent.
    f.Midi().FindOutput("out")->AttachDevice(nullptr);
    // Both the device and the struct's sender are removed before Transmit is expected to fail.
    midi->SetSender(nullptr);
    EXPECT_FALSE(f.Value("midi.ch[0].cc[7]")->Transmit());
    EXPECT_FALSE(note->Transmit());
}

TEST_F(MidiStructTest, ControllerValuesSendAndDump) {
    COskValue* volume = f.Value("midi.ch[4].cc[7]");
    volume->SetInteger(100);
    ASSERT_TRUE(volume->Transmit());
    EXPECT_EQ(sent.Sent(), (std::vector<Bytes>{{0xB4, 0x07, 0x64}}));
    // Transmitting the whole struct, rather than one value, returns false.
    EXPECT_FALSE(midi->Transmit());

    COskTextOutStringStream out;
    midi->Dump(out);
    const std::string text = out.Text();
    EXPECT_EQ(text.rfind("<midiStruct>\n    <name>midi</name>\n    <value>\n        <value>\n", 0), 0u);
    EXPECT_NE(text.find("<ccId>7<ccId>\n            <data>100<data>\n        </value>\n"), std::string::npos);
    // Received markers do not appear in the dump.
    EXPECT_EQ(text.find("received"), std::string::npos);
    const std::string end = "        </value>\n    </value>\n</midiStruct>\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST_F(MidiStructTest, MidiInputRoutesChannelMessagesHere) {
    COskMidiIn probe;
    probe.SetMidiStruct(midi);
    probe.SetBufferManager(&f.Buffers());
    // Only the three bytes of the note on are used: channel 2, note 30 hex, velocity 40 hex.
    probe.Receive({0x92, 0x30, 0x40, 0x99}); // a fourth byte is ignored
    EXPECT_EQ(midi->Channel(2).note.Velocity(0x30), 0x40);
    EXPECT_TRUE(f.Buffers().ChangedBuffers().empty()); // views refreshed, changes cleared
}

TEST(MidiStruct, UnattachedStructFindsNoValue) {
    // A struct whose attachment never ran (or failed part-way) has values without names.
    COskStructDefinition definition{"midi", {}};
    COskMidiStruct midi;
    midi.SetDefinition(&definition);
    COskValue* value = nullptr;
    EXPECT_FALSE(midi.FindValue("midi.ch[0].note", value));
    EXPECT_FALSE(midi.FindValue("midi.ch[15].cc2[31]", value));
    EXPECT_EQ(value, nullptr);
}
