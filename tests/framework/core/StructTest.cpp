/*
 * Checks the struct tree that ScriptFixture builds from a script. It covers absolute address
 * ranges, receiving incoming bytes into leaf images, refusing malformed or wrapping addresses,
 * cloning, sending through a root's sender, name dumps, handler fan-out, traversal order and MIDI
 * structs made by a replaceable factory. Most tests build kTree: its root address 04 00 00 reads
 * as 0x10000, so leaf a lands at 0x10024 and leaf b at 0x10027. RecordingSender and
 * CountingHandler record what the buffers hand them. The MIDI test changes global state (the
 * factory and g_midiAttaches) and sets both back before it ends.
 */
#include <gtest/gtest.h>

#include "ScriptFixture.h"
#include "framework/core/OskBufferOperation.h"
#include "support/Fuzz.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using qmtest::ScriptFixture;

// Root "r" at 0x10000 with a node "n" at 0x20 holding leaf "a" (at 4, three int1x7 values) and
// leaf "b" (after it, one int2x7 value).
const char* const kTree =
    "<structType><type>a</type><name>a</name><address>04</address>"
    "<value><name>x</name><default>1</default></value><value><name>y</name><default>2</default></value>"
    "<value><name>z</name><default>3</default></value></structType>"
    "<structType><type>b</type><name>b</name><value><type>int2x7</type><name>w</name><default>100</default></"
    "value>"
    "</structType>"
    "<structType><type>n</type><name>n</name><address>20</address><struct><type>a</type></struct>"
    "<struct><type>b</type></struct></structType>"
    "<structType><type>r</type><name>r</name><address>04 00 00</address><size>02 00</size>"
    "<struct><type>n</type></struct></structType>"
    "<struct><type>r</type></struct>";

// One SendDataSet call as RecordingSender saw it: the absolute address and its own copy of the
// bytes.
struct Sent {
    std::int32_t address;
    Bytes bytes;
};

// Sender that keeps every data set in call order, so tests can check both what was sent and in
// which sequence.
class RecordingSender : public IOskDataSetSender {
public:
    std::vector<Sent> sent;
    void SendDataSet(std::int32_t address, const Bytes& bytes) override { sent.push_back({address, bytes}); }
};

// Handler that adds to a counter owned by the test. It adds one per OnBeforeSetInteger call and
// answers the fixed m_answer. It adds the list size per OnValuesChanged call and answers false.
// Every other event falls to the base class.
class CountingHandler : public IOskBufferHandler {
public:
    CountingHandler(int& calls, bool answer) : m_calls(calls), m_answer(answer) {}
    // The comma operator bumps the counter first and then yields m_answer as the return value.
    bool OnBeforeSetInteger(const COskIntegerChanges&) override { return ++m_calls, m_answer; }
    bool OnValuesChanged(const COskValueList& values) override {
        return m_calls += static_cast<int>(values.size()), false;
    }

private:
    // Held by reference, so the counter must outlive the handler that the buffers own.
    int& m_calls;
    bool m_answer;
};

TEST(Struct, AbsoluteRangesAndBaseDump) {
    ScriptFixture f;
    ASSERT_TRUE(f.Build(kTree)) << f.Log();
    COskValue* w = f.Value("r.n.b.w");
    ASSERT_NE(w, nullptr);
    // The address of w is 0x10000 (r), plus 0x20 (n), plus 4 (a), plus the three one-byte values
    // of a, which gives 0x10027. Its int2x7 type spans two bytes, so the range ends at 0x10029.
    EXPECT_EQ(w->AbsoluteAddressRange(), COskAddressRange(0x10027, 0x10029));
    // RootBuffer walks up to the root struct, which is the first and only entry of RootStructs
    // here.
    EXPECT_EQ(w->RootBuffer(), f.Buffers().RootStructs()[0].get());
    COskTextOutStringStream out;
    // Calling the base Dump explicitly writes only the absolute name and the range, with addresses
    // as eight hex digits.
    w->COskBuffer::Dump(out);
    EXPECT_EQ(out.Text(), "r.n.b.w, address=00010027 00010029, ");
}

TEST(Struct, ReceiveCopiesOverlappingBytesAndReportsValues) {
    ScriptFixture f;
    ASSERT_TRUE(f.Build(kTree)) << f.Log();
    int calls = 0;
    f.Buffers().Handlers().Add(std::make_unique<CountingHandler>(calls, false));
    // Receive and ReceiveData belong to COskRootStruct, so the root is cast down, and the test
    // stops if it is of another kind.
    auto* root = dynamic_cast<COskRootStruct*>(f.Buffers().RootStructs()[0].get());
    ASSERT_NE(root, nullptr);

    // 0x10022..0x10026 starts before leaf a (0x10024) and ends inside it: only x and y change.
    ASSERT_TRUE(root->Receive({0x04, 0x00, 0x22}, {0x11, 0x22, 0x33, 0x44}));
    // The message's third and fourth bytes fall on 0x10024 and 0x10025, so x gets 0x33 and y gets
    // 0x44. The first two bytes lie before a, and no value holds them.
    EXPECT_EQ(f.Value("r.n.a.x")->GetInteger(), 0x33);
    EXPECT_EQ(f.Value("r.n.a.y")->GetInteger(), 0x44);
    EXPECT_EQ(f.Value("r.n.a.z")->GetInteger(), 3);
    // CountingHandler adds one per OnBeforeSetInteger call and the list size per OnValuesChanged
    // call, so the total is 2 for the two values that changed.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(root->IsModified());
    std::vector<std::string> changed;
    for (COskBuffer* b : f.Buffers().ChangedBuffers())
        changed.push_back(b->AbsoluteName());
    // Only the values whose bytes the message covered are recorded; z stays out of the list.
    EXPECT_EQ(changed, (std::vector<std::string>{"r.n.a.x", "r.n.a.y"}));

    // Received bytes are stored whole.
    ASSERT_TRUE(root->Receive({0x04, 0x00, 0x27}, {0x01, 0xFF}));
    EXPECT_EQ(f.Value("r.n.b.w")->GetInteger(), 255);

    COskValueList direct;
    // ReceiveData takes an absolute range. A range with no leaf under it, or one outside the root,
    // answers false and adds nothing to the list.
    EXPECT_FALSE(root->ReceiveData({0x10030, 0x10040}, Bytes(16), direct)); // inside r, no leaf there
    EXPECT_FALSE(root->ReceiveData({0, 4}, Bytes(4), direct));              // outside r
    EXPECT_TRUE(direct.empty());
}

TEST(Struct, ReceiveRejectsMalformedAddresses) {
    ScriptFixture f;
    ASSERT_TRUE(f.Build(kTree)) << f.Log();
    auto* root = dynamic_cast<COskRootStruct*>(f.Buffers().RootStructs()[0].get());
    // Snapshot of the whole image of leaf a, used to show that the refused messages wrote nothing.
    const Bytes before = *f.Value("r.n.a.x")->Parent()->Data();
    // Five groups would overflow 32 bits; an empty message has no range.
    EXPECT_FALSE(root->Receive({0x00, 0x04, 0x00, 0x00, 0x24}, {0x55}));
    EXPECT_FALSE(root->Receive({0x04, 0x00, 0x24}, {}));
    EXPECT_EQ(*f.Value("r.n.a.x")->Parent()->Data(), before);
    EXPECT_TRUE(f.Buffers().ChangedBuffers().empty());

    // Whatever arrives, nothing is written outside the images.
    qmtest::RunFuzz(
        {{0x04, 0x00, 0x24, 0x01, 0x02, 0x03, 0x04}, {0x7F, 0x7F, 0x7F, 0x7F, 0x01}},
        [root](const std::uint8_t* data, std::size_t size) {
            // The first fuzz byte picks 0 to 5 address bytes and the rest is the message. Empty,
            // valid and over-long addresses are all tried this way.
            const std::size_t split = size ? data[0] % 6 : 0;
            // Inputs too short to hold the selector byte plus the chosen address bytes are
            // skipped.
            if (split + 1 > size)
                return;
            root->Receive(Bytes(data + 1, data + 1 + split), Bytes(data + 1 + split, data + size));
        },
        3000);
}

// The error starts at leaf l and is logged again at each level on the way up: child struct, root
// struct and finally the buffer manager. Build then fails.
TEST(Struct, AddressesThatWrapAreRejected) {
    // Five 7-bit groups would reach past 32 bits and wrap: such addresses are refused as written.
    const std::string script =
        "<structType><type>l</type><name>l</name><address>07 7F 7F 7F 7F</address><size>10</size>"
        "<value><name>v</name></value></structType>"
        "<structType><type>r</type><name>r</name><size>10</size><struct><type>l</type></struct></structType>"
        "<struct><type>r</type></struct>";
    ScriptFixture f;
    EXPECT_FALSE(f.Build(script));
    EXPECT_EQ(f.Log(),
              "Struct address or size has more than four groups. : l : 07 7F 7F 7F 7F\n"
              "Unable convert struct from element definitions. : l\n"
              "Unable to convert child struct definition : l\n"
              "Unable to convert root struct definition r to root struct.\nUnable to create buffer manager.\n");

    // The same limit holds for a value's own address: 0F 7F 7F 7F 7F is refused with a value-level
    // message, and the child-values line ends with an empty name.
    const std::string negativeValue =
        "<structType><type>l</type><name>l</name><size>04</size>"
        "<value><name>v</name><address>0F 7F 7F 7F 7F</address></value></structType>"
        "<structType><type>r</type><name>r</name><struct><type>l</type></struct></structType>"
        "<struct><type>r</type></struct>";
    ScriptFixture g;
    EXPECT_FALSE(g.Build(negativeValue));
    EXPECT_EQ(g.Log(),
              "Value address or size has more than four groups. : v : 0F 7F 7F 7F 7F\n"
              "Unable to convert child values from element definitions. : \n"
              "Unable to convert child struct definition : l\n"
              "Unable to convert root struct definition r to root struct.\nUnable to create buffer manager.\n");
}

// Each case pairs a node range with whether the build should succeed under a root of size 10, that
// is 16 bytes. Address 00 with size 10 ends exactly on the root's last byte and attaches. Address
// 08 with size 09 ends at 17, past 16, and is refused.
TEST(Struct, NodeRangeEndingOnTheParentsLastByteAttaches) {
    for (const auto& [range, ok] : {std::pair{"<address>00</address><size>10</size>", true},
                                    std::pair{"<address>08</address><size>09</size>", false}}) {
        ScriptFixture f;
        const std::string script =
            "<structType><type>l</type><name>l</name><value><name>v</name></value></structType>"
            "<structType><type>n</type><name>n</name>" +
            std::string(range) +
            "<struct><type>l</type></struct></structType>"
            "<structType><type>r</type><name>r</name><size>10</size><struct><type>n</type></struct></"
            "structType>"
            "<struct><type>r</type></struct>";
        // The range text and the build log are printed on failure, to tell the two cases apart.
        EXPECT_EQ(f.Build(script), ok) << range << f.Log();
    }
}

TEST(Struct, CloneReadsAndWritesItsOwnImage) {
    ScriptFixture f;
    ASSERT_TRUE(f.Build(kTree)) << f.Log();
    COskStruct* leaf = nullptr;
    ASSERT_TRUE(f.Buffers().FindStruct("r.n.a", leaf));
    // Clone gives a separate leaf with an image of its own. Writing its bytes directly shows that
    // its values decode that image, not the original's.
    std::unique_ptr<COskStruct> clone = leaf->Clone();
    *clone->Data() = {9, 8, 7};
    // Before any re-attach the clone's values already decode the clone's bytes.
    EXPECT_EQ(clone->ChildValues()->at(0).GetInteger(), 9);
    EXPECT_EQ(clone->ChildValues()->at(2).GetInteger(), 7);
    // Attaching under the original parent lets SetInteger write through the clone. The original
    // leaf keeps its defaults 1, 2, 3 and y still reads 2.
    ASSERT_TRUE(clone->AttachToParent(leaf->Parent()));
    clone->ChildValues()->at(1).SetInteger(100);
    EXPECT_EQ(*clone->Data(), (Bytes{9, 100, 7}));
    EXPECT_EQ(*leaf->Data(), (Bytes{1, 2, 3}));
    EXPECT_EQ(f.Value("r.n.a.y")->GetInteger(), 2);

    // A deep clone of the root keeps relative addresses and the sender.
    auto* root = dynamic_cast<COskRootStruct*>(f.Buffers().RootStructs()[0].get());
    RecordingSender sender;
    root->SetSender(&sender);
    // Cloning the root copies the whole tree, and attaching with nullptr makes the copy a root
    // again.
    std::unique_ptr<COskStruct> tree = root->Clone();
    ASSERT_TRUE(tree->AttachToParent(nullptr));
    EXPECT_EQ(dynamic_cast<COskRootStruct*>(tree.get())->Sender(), &sender);
    COskValue* w = nullptr;
    ASSERT_TRUE(tree->FindValue("r.n.b.w", w));
    // The copy's w is a different object, yet it has the same absolute range and holds 100, the
    // default of w.
    EXPECT_NE(w, f.Value("r.n.b.w"));
    EXPECT_EQ(w->AbsoluteAddressRange(), COskAddressRange(0x10027, 0x10029));
    EXPECT_EQ(w->GetInteger(), 100);
}

TEST(Struct, TransmitSendsThroughTheRootsSender) {
    ScriptFixture f;
    ASSERT_TRUE(f.Build(kTree)) << f.Log();
    COskValue* w = f.Value("r.n.b.w");
    // When no sender is set on the root, a value's Transmit answers false.
    EXPECT_FALSE(w->Transmit());
    COskStruct* node = nullptr;
    ASSERT_TRUE(f.Buffers().FindStruct("r.n", node));
    EXPECT_TRUE(node->Transmit()); // a node answers true even without a sender

    RecordingSender sender;
    dynamic_cast<COskRootStruct*>(f.Buffers().RootStructs()[0].get())->SetSender(&sender);
    // With a sender, Transmit on w sends its two bytes. TransmitAll then sends each leaf image: a
    // at 0x10024 and b at 0x10027, three calls in all.
    EXPECT_TRUE(w->Transmit());
    f.Buffers().RootStructs()[0]->TransmitAll();
    ASSERT_EQ(sender.sent.size(), 3u);
    EXPECT_EQ(sender.sent[0].address, 0x10027);
    // 100 is below 128, so its two 7-bit groups are 0x00 and 0x64.
    EXPECT_EQ(sender.sent[0].bytes, (Bytes{0x00, 0x64}));
    EXPECT_EQ(sender.sent[1].address, 0x10024);
    EXPECT_EQ(sender.sent[1].bytes, (Bytes{1, 2, 3}));
    EXPECT_EQ(sender.sent[2].address, 0x10027);
}

TEST(Struct, DumpNameListsOnlyTheFirstArrayElement) {
    ScriptFixture f;
    // The X list gives an array of eleven x structs, each taking one listed address.
    ASSERT_TRUE(f.Build(
        "<structType><type>x</type><name>x</name><address>$X</address><value><name>v</name></value>"
        "</structType><structType><type>r</type><name>r</name><struct><type>x</type><X>00</X><X>01</X>"
        "<X>02</X><X>03</X><X>04</X><X>05</X><X>06</X><X>07</X><X>08</X><X>09</X><X>0A</X></struct>"
        "</structType><struct><type>r</type></struct>"))
        << f.Log();
    COskTextOutStringStream out;
    f.Buffers().DumpRootStructNames(out);
    // Element 0 is listed with its children. Each later element shows only its name and a colon
    // line, and each level is indented by four more spaces.
    std::string expected = "    r\n        r.x[0]\n            r.x[0].v\n";
    for (int i = 1; i <= 10; ++i)
        expected += "        r.x[" + std::to_string(i) + "]\n            :\n";
    EXPECT_EQ(out.Text(), expected);
    // Element 10 takes address 0A, which is 10, so its one-byte value spans 10..11.
    EXPECT_EQ(f.Value("r.x[10].v")->AbsoluteAddressRange(), COskAddressRange(10, 11));
}

TEST(Struct, HandlersAllHearEveryEvent) {
    COskBufferHandlers handlers;
    // With no handlers the combined answer is false.
    EXPECT_FALSE(handlers.OnBeforeSetInteger({}));
    int calls = 0;
    handlers.Add(std::make_unique<CountingHandler>(calls, true));
    handlers.Add(std::make_unique<CountingHandler>(calls, false));
    handlers.Add(std::make_unique<CountingHandler>(calls, false));
    // Every handler is asked even after the first answers true, and the combined answer is true if
    // any handler said true; calls counts all three.
    EXPECT_TRUE(handlers.OnBeforeSetInteger({}));
    EXPECT_EQ(calls, 3);
    // CountingHandler does not override OnBeforeSetString, so the base answer comes back from each
    // handler and the total is false.
    EXPECT_FALSE(handlers.OnBeforeSetString({}));
}

TEST(Struct, TraverseVisitsParentsFirstOnTheWayDown) {
    ScriptFixture f;
    ASSERT_TRUE(f.Build(kTree)) << f.Log();
    // Recorder writes + on the way down and - on the way up. PreVisit returns 1 and PostVisit
    // returns the trace length so far.
    struct Recorder : COskBufferOperation::IVisitor {
        std::string trace;
        int PreVisit(COskStruct& s) override { return trace += "+" + s.Name(), 1; }
        int PostVisit(COskStruct& s) override {
            return trace += "-" + s.Name(), static_cast<int>(trace.size());
        }
    } recorder;
    // The answer is expected to equal the final trace length, which is the value returned by the
    // last PostVisit, the root's.
    const int answer = COskBufferOperation::Traverse(*f.Buffers().RootStructs()[0], recorder);
    EXPECT_EQ(recorder.trace, "+r+n+a-a+b-b-n-r");
    EXPECT_EQ(answer, static_cast<int>(recorder.trace.size()));
}

// A stand-in for the MIDI layer's struct: a root struct of kind 3 that can refuse to attach and
// reads its name while it is destroyed.
bool g_midiAttaches = true;
// Name of the last FakeMidiStruct destroyed, written by its destructor.
std::string g_lastDestroyed;

// A root struct that is also an IOskMidiStruct. Kind answers kMidi, and AttachToParent answers
// whatever g_midiAttaches holds at that moment.
class FakeMidiStruct : public COskRootStruct, public IOskMidiStruct {
public:
    ~FakeMidiStruct() override { g_lastDestroyed = Name(); }
    int Kind() const override { return kMidi; }
    bool AttachToParent(COskStruct*) override { return g_midiAttaches; }
};

TEST(Struct, MidiStructsFromTheirFactory) {
    // Every midiStruct element is made by this lambda until the factory is set to nullptr at the
    // end of the test.
    SetMidiStructFactory([]() -> std::unique_ptr<COskStruct> { return std::make_unique<FakeMidiStruct>(); });
    {
        ScriptFixture f;
        ASSERT_TRUE(
            f.Build("<structType><type>r</type><name>r</name></structType><struct><type>r</type></struct>"
                    "<midiStruct><type>ignored</type><name>midi</name><address>01</address></midiStruct>"))
            << f.Log();
        IOskMidiStruct* midi = nullptr;
        EXPECT_TRUE(f.Buffers().FindMidiStruct("midi", midi));
        EXPECT_NE(midi, nullptr);
        IOskRootStruct* root = nullptr;
        EXPECT_FALSE(f.Buffers().FindRootStruct("nothing", root));
        EXPECT_EQ(root, nullptr);
        // A struct of another kind is not handed out as that interface.
        EXPECT_FALSE(f.Buffers().FindMidiStruct("r", midi));
        // midi still held the MIDI struct from the earlier lookup, so this failed lookup must have
        // reset it to null.
        EXPECT_EQ(midi, nullptr);
        EXPECT_TRUE(f.Buffers().FindRootStruct("r", root));
        EXPECT_NE(root, nullptr);
        // Teardown deletes the structs while their definitions still exist.
        f.Buffers().Clear();
        EXPECT_EQ(g_lastDestroyed, "midi");
    }
    // Each case holds a script, what the fake struct answers to AttachToParent, and the full
    // expected log. An unknown tag inside midiStruct fails the build, and so does a struct that
    // refuses to attach.
    struct Case {
        std::string script;
        bool attaches;
        std::string log;
    } const cases[] = {
        {"<midiStruct><name>midi</name><foo>1</foo></midiStruct>", true,
         "Midi midi unknown tags. : foo, \nUnable to create buffer manager.\n"},
        {"<midiStruct><name>midi</name></midiStruct>", false,
         "Unable to create MIDI struct midi.\nUnable to create buffer manager.\n"},
    };
    for (const Case& c : cases) {
        // Set before Build, so structs made during this build give this answer when attached.
        g_midiAttaches = c.attaches;
        ScriptFixture f;
        EXPECT_FALSE(f.Build(c.script));
        EXPECT_EQ(f.Log(), c.log);
    }
    g_midiAttaches = true;
    SetMidiStructFactory(nullptr);
}

} // namespace
