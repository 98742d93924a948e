// Root structs saved as a data SMF and loaded back into a fresh tree; the file checked with midicsv.
#include "MidiFixture.h"

#include "framework/midi/OskDataSmf.h"
#include "support/Fuzz.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Root "kit" at 4800 hex with leaves "tone" (level, pan, tune) and "mix" (vol); root "loose" has
// no MIDI output.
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
    "<structType><type>loose</type><name>loose</name><address>03 00 00</address>"
    "<struct><type>mix</type></struct></structType>"
    "<struct><type>kit</type></struct><struct><type>loose</type></struct>"
    "<midiOut><name>out</name><modelID>00 2A</modelID><rootStructRef>kit</rootStructRef></midiOut>"
    "<midiIn><name>in</name><modelID>00 2A</modelID><rootStructRef>kit</rootStructRef></midiIn>";

// Big-endian four bytes, as the track length field of a standard MIDI file needs.
Bytes Bytes4(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// A format-0 file at 96 ticks per quarter note around the given track events.
Bytes Smf(const Bytes& events) {
    // Standard header chunk: length 6, format 0, one track, 96 ticks per quarter note, then the
    // track chunk id.
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    // The track length counts only the events, so callers must already have added the end-of-track
    // event.
    const Bytes length = Bytes4(static_cast<std::uint32_t>(events.size()));
    file.insert(file.end(), length.begin(), length.end());
    file.insert(file.end(), events.begin(), events.end());
    return file;
}

// Delta 0, F0, the length, the bytes after F0.
void AppendSysex(Bytes& events, std::uint8_t delta, const Bytes& message) {
    events.push_back(delta);
    events.push_back(0xF0);
    // The message passed in starts with F0, which is written separately, so the length and the
    // copy both skip it. A single length byte is a valid variable-length quantity only below 128,
    // which covers the short messages built here.
    events.push_back(static_cast<std::uint8_t>(message.size() - 1));
    events.insert(events.end(), message.begin() + 1, message.end());
}

// Runs the writer on the given root names and returns whatever it wrote. ok, when given, receives
// Save's result; the tests expect nothing written on failure.
Bytes Saved(const std::vector<std::string>& names, bool* ok = nullptr) {
    std::ostringstream out;
    COskDataSmfWriter writer;
    const bool saved = writer.Save(out, names);
    if (ok)
        *ok = saved;
    const std::string text = out.str();
    return Bytes(text.begin(), text.end());
}

bool Load(const Bytes& file, const std::string& name) {
    std::istringstream in(std::string(file.begin(), file.end()));
    COskDataSmfReader reader;
    // The name picks the struct whose inputs receive the file's messages.
    return reader.Load(in, name);
}

} // namespace

TEST(DataSmf, DeltaIsTheMessagesTransferTime) {
    const struct {
        std::size_t bytes;
        std::uint32_t ticks;
    } cases[] = {{14, 5}, {20, 6}, {140, 13}, {0, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(COskDataSmfWriter::DeltaAfter(c.bytes), c.ticks) << c.bytes;
}

TEST(DataSmf, SavedStructLoadsIntoAFreshTree) {
    Bytes file;
    // tune is an int2x7 value, so 700 is sent as two 7-bit bytes, 0x05 and 0x3C (5 × 128 + 60).
    const Bytes tone = qmtest::Dt1(0x4800, {5, 6, 0x05, 0x3C});
    const Bytes mix = qmtest::Dt1(0x4804, {33});
    {
        qmtest::MidiFixture f;
        ASSERT_TRUE(f.Build(kScript)) << f.Log();
        COskMidiRecordingOutDevice device;
        // A device is attached before saving so that afterwards the test can check the writer put
        // the same one back and sent it nothing.
        f.Midi().FindOutput("out")->AttachDevice(&device);
        f.Value("kit.tone.level")->SetInteger(5);
        f.Value("kit.tone.pan")->SetInteger(6);
        f.Value("kit.tone.tune")->SetInteger(700);
        f.Value("kit.mix.vol")->SetInteger(33);
        bool ok = false;
        // Saving the root writes one data set per leaf struct, tone and then mix.
        file = Saved({"kit"}, &ok);
        ASSERT_TRUE(ok);
        // The output's own device is back in place and saw nothing.
        EXPECT_EQ(f.Midi().FindOutput("out")->Device(), &device);
        EXPECT_TRUE(device.Sent().empty());
    }
    // Messages of 16 and 13 bytes: the second follows after 5 ticks, the end after 5 more.
    Bytes events;
    AppendSysex(events, 0, tone);
    AppendSysex(events, 5, mix);
    // End-of-track meta event with its own delta of 5.
    events.insert(events.end(), {0x05, 0xFF, 0x2F, 0x00});
    EXPECT_EQ(file, Smf(events));

    // A second fixture starts from defaults (level 100), so the values seen after loading can only
    // have come from the file.
    qmtest::MidiFixture f;
    ASSERT_TRUE(f.Build(kScript)) << f.Log();
    COskMidiRecordingOutDevice device;
    f.Midi().FindOutput("out")->AttachDevice(&device);
    EXPECT_EQ(f.Value("kit.tone.level")->GetInteger(), 100);
    // Loading under "kit.mix" restores the tone values too: every data set in the file is
    // delivered, not only the named leaf's.
    ASSERT_TRUE(Load(file, "kit.mix"));
    EXPECT_EQ(f.Value("kit.tone.level")->GetInteger(), 5);
    EXPECT_EQ(f.Value("kit.tone.pan")->GetInteger(), 6);
    EXPECT_EQ(f.Value("kit.tone.tune")->GetInteger(), 700);
    EXPECT_EQ(f.Value("kit.mix.vol")->GetInteger(), 33);
    // The messages also went to the device of the struct's output.
    EXPECT_EQ(device.Sent(), (std::vector<Bytes>{tone, mix}));
    // A load leaves no changed buffers pending.
    EXPECT_TRUE(f.Buffers().ChangedBuffers().empty());
}

TEST(DataSmf, MidicsvListsTheSystemExclusiveEvents) {
    if (!qmtest::HaveTool("midicsv"))
        GTEST_SKIP() << "midicsv is not installed";
    qmtest::MidiFixture f;
    ASSERT_TRUE(f.Build(kScript)) << f.Log();
    const Bytes file = Saved({"kit"});
    qmtest::TempDir dir;
    qmtest::WriteFile(dir / "kit.mid", file);
    ASSERT_EQ(
        qmtest::RunCommand("midicsv " + (dir / "kit.mid").string() + " > " + (dir / "kit.csv").string()), 0);
    const auto csv = qmtest::ReadFile(dir / "kit.csv");
    // Defaults: level 100, pan 64, tune 300 (02 2C), vol 90.
    auto listed = [](const Bytes& message) {
        std::string text = std::to_string(message.size() - 1);
        for (std::size_t i = 1; i < message.size(); ++i)
            text += ", " + std::to_string(message[i]);
        return text;
    };
    // midicsv prints absolute times, so the deltas 0, 5 and 5 appear as 0, 5 and 10.
    EXPECT_EQ(std::string(csv.begin(), csv.end()),
              "0, 0, Header, 0, 1, 96\n1, 0, Start_track\n1, 0, System_exclusive, " +
                  listed(qmtest::Dt1(0x4800, {100, 64, 0x02, 0x2C})) + "\n1, 5, System_exclusive, " +
                  listed(qmtest::Dt1(0x4804, {90})) + "\n1, 10, End_track\n0, 0, End_of_file\n");
}

TEST(DataSmf, RefusesWhatItCannotSaveOrLoad) {
    qmtest::MidiFixture f;
    ASSERT_TRUE(f.Build(kScript)) << f.Log();
    // Saving fails with nothing written when any name is unknown, and for "loose", which has no
    // MIDI output.
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"kit", "nothing"}, std::vector<std::string>{"loose"}}) {
        bool ok = true;
        EXPECT_TRUE(Saved(names, &ok).empty());
        EXPECT_FALSE(ok);
    }
    // A 7-bit value of 200 makes a message no file can hold: the save fails rather than drop it.
    f.Value("kit.tone.level")->SetInteger(200);
    bool ok = true;
    EXPECT_TRUE(Saved({"kit"}, &ok).empty());
    EXPECT_FALSE(ok);
    // Restored to the default so the loads below start from a known value.
    f.Value("kit.tone.level")->SetInteger(100);

    Bytes events;
    AppendSysex(events, 0, qmtest::Dt1(0x4800, {1}));
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    const Bytes good = Smf(events);
    EXPECT_FALSE(Load(good, "loose")); // no input holds it
    EXPECT_FALSE(Load(good, "nothing"));
    // Cutting two bytes breaks the end-of-track event, and the load fails. The data set before the
    // cut has already been applied.
    EXPECT_FALSE(Load(Bytes(good.begin(), good.end() - 2), "kit"));
    // An empty stream fails to load.
    EXPECT_FALSE(Load({}, "kit"));
    // Messages before the cut were delivered like any the device sends.
    EXPECT_EQ(f.Value("kit.tone.level")->GetInteger(), 1);
    f.Value("kit.tone.level")->SetInteger(100);

    // A file whose every data set is for another device restores nothing: the load fails.
    Bytes other;
    // Dt1's third argument here is 0x11, which the existing comment calls another device.
    AppendSysex(other, 0, qmtest::Dt1(0x4800, {1}, 0x11));
    other.insert(other.end(), {0x00, 0xFF, 0x2F, 0x00});
    EXPECT_FALSE(Load(Smf(other), "kit"));
    EXPECT_EQ(f.Value("kit.tone.level")->GetInteger(), 100);
    // After the failed loads the same fixture still loads a good file.
    EXPECT_TRUE(Load(good, "kit"));
    EXPECT_EQ(f.Value("kit.tone.level")->GetInteger(), 1);
}

TEST(DataSmf, PortsWithoutModelIdRoundTripWithTheDefault) {
    std::string script = kScript;
    // Every modelID element is erased, both the output's and the input's, so both ports use the
    // default model ID.
    for (std::size_t at; (at = script.find("<modelID>00 2A</modelID>")) != std::string::npos;)
        script.erase(at, std::strlen("<modelID>00 2A</modelID>"));
    Bytes file;
    {
        qmtest::MidiFixture f;
        ASSERT_TRUE(f.Build(script)) << f.Log();
        f.Value("kit.mix.vol")->SetInteger(33);
        bool ok = false;
        file = Saved({"kit"}, &ok);
        ASSERT_TRUE(ok);
    }
    const Bytes mix = qmtest::Dt1(0x4804, {33}, 0x10, {kOskMarvekDefaultModelId});
    // The search skips the message's leading F0 because the file stores a length byte between F0
    // and the rest.
    EXPECT_NE(std::search(file.begin(), file.end(), mix.begin() + 1, mix.end()), file.end());
    qmtest::MidiFixture f;
    ASSERT_TRUE(f.Build(script)) << f.Log();
    ASSERT_TRUE(Load(file, "kit"));
    EXPECT_EQ(f.Value("kit.mix.vol")->GetInteger(), 33);
}

TEST(DataSmf, LargeFilesShowProgress) {
    qmtest::MidiFixture f;
    ASSERT_TRUE(f.Build(kScript)) << f.Log();
    for (std::size_t size : {std::size_t{16383}, std::size_t{16384}, std::size_t{20000}}) {
        // A text event pads the file to the size: 22 bytes of heads, 4 of end, 6 before the text.
        const std::size_t text = size - 22 - 4 - 6;
        // The text length as a three-byte variable-length quantity: the first two bytes carry the
        // continuation bit, the last does not.
        Bytes events = {0x00,
                        0xFF,
                        0x01,
                        static_cast<std::uint8_t>(0x80 | text >> 14),
                        static_cast<std::uint8_t>(0x80 | (text >> 7 & 0x7F)),
                        static_cast<std::uint8_t>(text & 0x7F)};
        events.insert(events.end(), text, 'x');
        events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
        const Bytes file = Smf(events);
        ASSERT_EQ(file.size(), size);
        std::istringstream in(std::string(file.begin(), file.end()));
        COskDataSmfReader reader;
        EXPECT_TRUE(reader.Load(in, "kit"));
        // Progress is shown only for files of 16384 bytes or more.
        EXPECT_EQ(reader.ProgressShown(), size >= 16384) << size;
    }
}

TEST(DataSmf, SurvivesMalformedFiles) {
    qmtest::MidiFixture f;
    ASSERT_TRUE(f.Build(kScript)) << f.Log();
    const Bytes seed = Saved({"kit"});
    ASSERT_FALSE(seed.empty());
    const std::vector<COskStruct*> leaves = {f.Struct("kit.tone"), f.Struct("kit.mix")};
    ASSERT_TRUE(leaves[0] && leaves[1]);
    // Leaf image sizes before fuzzing; no input may change them.
    const std::size_t sizes[] = {leaves[0]->Data()->size(), leaves[1]->Data()->size()};
    // Mutations start from a real saved file and run 3000 times against the same fixture.
    qmtest::RunFuzz(
        {seed},
        [&](const std::uint8_t* data, std::size_t size) {
            const bool loaded = Load(Bytes(data, data + size), "kit");
            // A success needs at least a header; whatever was taken kept the images' sizes and 7-bit
            // bytes, and no change is left pending.
            if (loaded) {
                // 14 bytes is the full header chunk, the least a successful load can have read.
                ASSERT_GE(size, 14u);
                ASSERT_EQ(Bytes(data, data + 4), (Bytes{'M', 'T', 'h', 'd'}));
            }
            for (std::size_t i = 0; i < leaves.size(); ++i) {
                const std::vector<std::uint8_t>& image = *leaves[i]->Data();
                ASSERT_EQ(image.size(), sizes[i]);
                // Every byte of each image must stay below 0x80, whatever a malformed file tried
                // to write.
                ASSERT_TRUE(std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b < 0x80; }));
            }
            ASSERT_TRUE(f.Buffers().ChangedBuffers().empty());
        },
        3000);
}
