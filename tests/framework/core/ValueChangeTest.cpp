/*
 * Checks how the fixture's buffers change values. Each set first asks the handlers, which may
 * cancel; then it writes, adds the value to the changed list and announces the change. The
 * ValueChange fixture builds qmtest::kChangeTree under the root vs, installs RecordingViews and a
 * RecordingHandler that logs events as strings, and offers lookups relative to vs. Other tests
 * cover reset to defaults, whole-struct writes and stream reads, refresh and transmission sharing
 * the changed list, and the fade range clipper. The last test covers message monitors, which copy
 * a source's last message as hex into string values.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ChangeFixture.h"
#include "framework/core/OskFadeRangeClipper.h"
#include "framework/core/OskMessageMonitor.h"
#include "framework/core/OskMidiRequester.h"

namespace {

using qmtest::Names;
using qmtest::RecordingHandler;
using qmtest::RecordingViews;
using qmtest::ScriptFixture;
using Events = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

class ValueChange : public ::testing::Test {
protected:
    // m_views and handler_ keep raw pointers taken before ownership moves, so tests can inspect
    // the views and flip the handler's cancel flags later.
    void SetUp() override {
        auto views = std::make_unique<RecordingViews>();
        m_views = views.get();
        f.Framework().SetViewManager(std::move(views));
        ASSERT_TRUE(f.Build(qmtest::kChangeTree)) << f.Log();
        auto handler = std::make_unique<RecordingHandler>(events);
        handler_ = handler.get();
        f.Buffers().Handlers().Add(std::move(handler));
        root = dynamic_cast<COskRootStruct*>(f.Buffers().RootStructs()[0].get());
        ASSERT_NE(root, nullptr);
        // Building alone must not mark the root modified.
        ASSERT_FALSE(root->IsModified());
    }
    COskValue* V(const char* name) { return f.Value(std::string("vs.") + name); }
    COskStruct* S(const char* name) {
        COskStruct* found = nullptr;
        return f.Buffers().FindStruct(std::string("vs.") + name, found) ? found : nullptr;
    }
    Events Changed() { return Names(f.Buffers().ChangedBuffers()); }

    ScriptFixture f;
    RecordingViews* m_views = nullptr;
    RecordingHandler* handler_ = nullptr;
    COskRootStruct* root = nullptr;
    Events events;
};

TEST_F(ValueChange, EachSetAsksWritesRecordsAndAnnouncesInOrder) {
    f.Buffers().SetIntegerValue(V("a.x"), 5);
    f.Buffers().SetStringValue(V("b.s"), "xyz");
    // The two values are asked about in one event and announced in one event.
    f.Buffers().SetIntegerValues({{V("b.w"), 300}, {V("a.y"), 7}});
    f.Buffers().SetValueList(V("a.y"), {1, 2});
    EXPECT_EQ(events, (Events{"beforeInteger vs.a.x=5", "afterSet vs.a.x", "beforeString vs.b.s=xyz",
                              "afterSet vs.b.s", "beforeInteger vs.b.w=300 vs.a.y=7",
                              "afterSet vs.b.w vs.a.y", "beforeLists 1", "afterSet vs.a.y"}));
    EXPECT_EQ(V("a.x")->GetInteger(), 5);
    EXPECT_EQ(V("b.s")->GetString(), "xyz");
    EXPECT_EQ(V("b.w")->GetInteger(), 300);
    // A value set twice appears twice in the changed list; it is not deduplicated.
    EXPECT_EQ(Changed(), (Events{"vs.a.x", "vs.b.s", "vs.b.w", "vs.a.y", "vs.a.y"}));
    EXPECT_TRUE(root->IsModified());
}

TEST_F(ValueChange, CancelledChangesLeaveEverythingAsItWas) {
    handler_->cancelInteger = true;
    // A second handler is still asked after the first objected.
    Events second;
    f.Buffers().Handlers().Add(std::make_unique<RecordingHandler>(second));
    // With cancelInteger set, the integer set, the set by index and the reset to default are all
    // refused. a.lvl is asked about 20 for index 2 but stays at 10.
    f.Buffers().SetIntegerValue(V("a.x"), 9);
    f.Buffers().SetValueByIndex(V("a.lvl"), 2);
    f.Buffers().ResetValueToDefault(V("a.y"));
    EXPECT_EQ(V("a.x")->GetInteger(), 1);
    EXPECT_EQ(V("a.lvl")->GetInteger(), 10);
    EXPECT_EQ(events,
              (Events{"beforeInteger vs.a.x=9", "beforeInteger vs.a.lvl=20", "beforeInteger vs.a.y=2"}));
    // The second handler heard every question even though the first one cancelled.
    EXPECT_EQ(second, events);
    EXPECT_TRUE(Changed().empty());
    EXPECT_FALSE(root->IsModified());

    // Texts are asked by another event and go through.
    f.Buffers().SetStringValue(V("b.s"), "zz ");
    EXPECT_EQ(V("b.s")->GetString(), "zz ");
    EXPECT_EQ(Changed(), (Events{"vs.b.s"}));

    handler_->cancelInteger = false;
    handler_->cancelString = true;
    handler_->cancelLists = true;
    // Clears the changed list so that the refused sets below can be shown to record nothing.
    f.Buffers().ClearChanges();
    f.Buffers().SetStringValue(V("b.s"), "abc");
    f.Buffers().SetValueLists({{V("a.x"), {3}}});
    EXPECT_EQ(V("b.s")->GetString(), "zz ");
    EXPECT_TRUE(Changed().empty());
}

TEST_F(ValueChange, SetValueByIndexUsesTheTableOrTheMinimumAndKeepsOutOfRangeIntegers) {
    f.Buffers().SetValueByIndex(V("a.lvl"), 3);
    f.Buffers().SetValueByIndex(V("a.x"), 7);
    EXPECT_EQ(V("a.lvl")->GetInteger(), 30);
    EXPECT_EQ(V("a.x")->GetInteger(), 7);

    // An integer the table does not hold (from a file, say): refreshing it with its own index
    // (the table's size) keeps it and records it again instead of reading past the table.
    V("a.lvl")->SetInteger(15);
    // 15 is not in the table of a.lvl, so its index is the table's size.
    ASSERT_EQ(V("a.lvl")->GetIndex(), 4);
    events.clear();
    f.Buffers().ClearChanges();
    f.Buffers().SetValueByIndex(V("a.lvl"), V("a.lvl")->GetIndex());
    // A negative index also leaves 15 in place, and the set is still asked, written and recorded.
    f.Buffers().SetValueByIndex(V("a.lvl"), -1);
    EXPECT_EQ(V("a.lvl")->GetInteger(), 15);
    EXPECT_EQ(events, (Events{"beforeInteger vs.a.lvl=15", "afterSet vs.a.lvl", "beforeInteger vs.a.lvl=15",
                              "afterSet vs.a.lvl"}));
    EXPECT_EQ(Changed(), (Events{"vs.a.lvl", "vs.a.lvl"}));
    // The out-of-range index is logged with the value's name and the index.
    EXPECT_NE(f.Log().find("Value index is out of range. : vs.a.lvl : 4\n"), std::string::npos) << f.Log();
}

TEST_F(ValueChange, TransmitRefreshAndClearShareOneList) {
    qmtest::RecordingOutput output;
    root->SetSender(&output);
    f.Buffers().SetIntegerValue(V("a.x"), 5);
    f.Buffers().SetIntegerValue(V("b.w"), 0x81);
    f.Buffers().SetIntegerValue(V("a.x"), 6);

    // RefreshViews hands the whole changed list to the views in one delivery, duplicates included,
    // and answers true because the list was not empty.
    EXPECT_TRUE(f.Buffers().RefreshViews());
    ASSERT_EQ(m_views->deliveries.size(), 1u);
    EXPECT_EQ(m_views->deliveries[0], (Events{"vs.a.x", "vs.b.w", "vs.a.x"}));

    // Refreshing does not empty the list: the same value is sent twice, in order.
    f.Buffers().ExcludeFromTransmission(V("b.w"));
    // With b.w excluded, only the two a.x entries are sent, each carrying the current byte 6 at
    // the address of a, 0.
    EXPECT_TRUE(f.Buffers().TransmitChanges());
    EXPECT_EQ(output.sent, (std::vector<qmtest::SentDataSet>{{0, {6}}, {0, {6}}}));
    // TransmitChanges leaves the list in place as well.
    EXPECT_EQ(Changed().size(), 3u);

    f.Buffers().ClearChanges();
    EXPECT_TRUE(Changed().empty());
    // With an empty list there is nothing to refresh, so the answer is false.
    EXPECT_FALSE(f.Buffers().RefreshViews());
    // The exclusion ends with ClearChanges too.
    output.sent.clear();
    f.Buffers().SetIntegerValue(V("b.w"), 0x81);
    f.Buffers().TransmitChanges();
    // 0x81 is 1<<7 | 1, so it is sent as the groups 0x01 0x01 at the address of b, 3.
    EXPECT_EQ(output.sent, (std::vector<qmtest::SentDataSet>{{3, {0x01, 0x01}}}));
}

TEST_F(ValueChange, ResetsAskForIntegersThenTextsAndAnnounceInTreeOrder) {
    f.Buffers().SetIntegerValues({{V("a.x"), 9}, {V("b.w"), 9}});
    f.Buffers().SetStringValue(V("b.s"), "zzz");
    events.clear();
    f.Buffers().ClearChanges();

    handler_->cancelString = true;
    // Refusing the text part of a reset refuses the whole reset, integers included.
    f.Buffers().ResetStructToDefaults(root);
    EXPECT_EQ(V("a.x")->GetInteger(), 9);
    EXPECT_TRUE(Changed().empty());

    handler_->cancelString = false;
    events.clear();
    f.Buffers().ResetStructToDefaults(root);
    // A struct reset asks about all integers in one event, then all texts in another, and
    // announces every value together in tree order.
    EXPECT_EQ(events, (Events{"beforeInteger vs.a.x=1 vs.a.y=2 vs.a.lvl=10 vs.b.w=100",
                              "beforeString vs.b.s=abc", "afterSet vs.a.x vs.a.y vs.a.lvl vs.b.w vs.b.s"}));
    EXPECT_EQ(V("a.x")->GetInteger(), 1);
    EXPECT_EQ(V("b.w")->GetInteger(), 100);
    EXPECT_EQ(V("b.s")->GetString(), "abc");

    // One value: only the event that fits it.
    events.clear();
    f.Buffers().ResetValueToDefault(V("b.s"));
    f.Buffers().ResetListToDefaults({V("a.y")});
    // ResetListToDefaults asks about both kinds even though the list holds only an integer, so the
    // text question comes with no values.
    EXPECT_EQ(events, (Events{"beforeString vs.b.s=abc", "afterSet vs.b.s", "beforeInteger vs.a.y=2",
                              "beforeString", "afterSet vs.a.y"}));
}

TEST_F(ValueChange, SetStructDataHandsTheNewContentsToTheHandlers) {
    COskStruct* b = S("b");
    ASSERT_NE(b, nullptr);
    const Bytes image{0x02, 0x05, 'x', 'y', 'z'};
    ASSERT_TRUE(f.Buffers().SetStructData(b, image));
    // The new image decodes to w = 2<<7 | 5 = 261 and s = xyz, and the handlers are asked with
    // those values.
    EXPECT_EQ(events,
              (Events{"beforeInteger vs.b.w=261", "beforeString vs.b.s=xyz", "afterSet vs.b.w vs.b.s"}));
    EXPECT_EQ(*b->Data(), image);
    EXPECT_EQ(Changed(), (Events{"vs.b.w", "vs.b.s"}));

    // Cancelled: false, nothing written or recorded.
    f.Buffers().ClearChanges();
    handler_->cancelString = true;
    EXPECT_FALSE(f.Buffers().SetStructData(b, Bytes{0, 1, 'a', 'b', 'c'}));
    EXPECT_EQ(*b->Data(), image);
    EXPECT_TRUE(Changed().empty());

    // Wrong size, or a struct without image: false without any event.
    events.clear();
    // An image whose size differs from the struct's is refused before any handler is asked.
    EXPECT_FALSE(f.Buffers().SetStructData(b, Bytes{1, 2}));
    EXPECT_FALSE(f.Buffers().SetStructData(root, Bytes{}));
    EXPECT_TRUE(events.empty());
}

TEST_F(ValueChange, ReadStructFromTakesLeafImagesInTreeOrder) {
    // Eight bytes fill leaf a (three bytes) and then leaf b (two bytes for w, three for s), in
    // tree order.
    std::istringstream eight(std::string("\x05\x06\x07\x01\x02pqr", 8));
    ASSERT_TRUE(f.Buffers().ReadStructFrom(root, eight));
    EXPECT_EQ(events, (Events{"beforeRead vs.a", "afterRead vs.a.x vs.a.y vs.a.lvl", "beforeRead vs.b",
                              "afterRead vs.b.w vs.b.s"}));
    EXPECT_EQ(V("a.lvl")->GetInteger(), 7);
    EXPECT_EQ(V("b.w")->GetInteger(), (1 << 7) | 2);
    EXPECT_EQ(V("b.s")->GetString(), "pqr");
    EXPECT_TRUE(root->IsModified());

    // Six bytes: the first leaf is read and announced, the second fails part-way.
    events.clear();
    f.Buffers().ClearChanges();
    std::istringstream six(std::string("\x11\x12\x13\x00\x03", 6));
    // Six bytes cover a and only part of b. a is read, recorded and announced; b is asked about,
    // but reading it fails, so nothing of b is announced.
    EXPECT_FALSE(f.Buffers().ReadStructFrom(root, six));
    EXPECT_EQ(events, (Events{"beforeRead vs.a", "afterRead vs.a.x vs.a.y vs.a.lvl", "beforeRead vs.b"}));
    EXPECT_EQ(V("a.x")->GetInteger(), 0x11);
    EXPECT_EQ(Changed(), (Events{"vs.a.x", "vs.a.y", "vs.a.lvl"}));

    // A handler that claims a leaf takes its bytes itself; its values are not announced.
    events.clear();
    handler_->claimRead = true;
    std::istringstream any("");
    // With claimRead the handler takes every leaf, so even empty input succeeds and no afterRead
    // event follows.
    EXPECT_TRUE(f.Buffers().ReadStructFrom(root, any));
    EXPECT_EQ(events, (Events{"beforeRead vs.a", "beforeRead vs.b"}));
}

TEST_F(ValueChange, NotifyValuesChangedRecordsThenTells) {
    // The values are recorded as changed and reported to the handlers in one event, and the root
    // becomes modified.
    f.Buffers().NotifyValuesChanged({V("a.y"), V("b.w")});
    EXPECT_EQ(events, (Events{"changed vs.a.y vs.b.w"}));
    EXPECT_EQ(Changed(), (Events{"vs.a.y", "vs.b.w"}));
    EXPECT_TRUE(root->IsModified());
}

TEST_F(ValueChange, RangeClipperDragsTheOtherEnd) {
    auto clipper = std::make_unique<COskFadeRangeClipper>(f.Buffers());
    COskFadeRangeClipper* c = clipper.get();
    // AddPair links two values as the ends of a range. Setting one end past the other drags the
    // other end along to the same value.
    c->AddPair(V("a.x"), V("a.y"));
    f.Buffers().Handlers().Add(std::move(clipper));
    f.Buffers().SetIntegerValues({{V("a.x"), 10}, {V("a.y"), 20}});
    f.Buffers().ClearChanges();

    f.Buffers().SetIntegerValue(V("a.x"), 25);
    // Moving x to 25, past y at 20, drags y to 25, and the dragged value is recorded as changed
    // too.
    EXPECT_EQ(V("a.y")->GetInteger(), 25);
    EXPECT_EQ(Changed(), (Events{"vs.a.x", "vs.a.y"}));
    f.Buffers().SetIntegerValue(V("a.y"), 5);
    EXPECT_EQ(V("a.x")->GetInteger(), 5);
    // In order: no drag.
    f.Buffers().ClearChanges();
    f.Buffers().SetIntegerValue(V("a.y"), 6);
    EXPECT_EQ(Changed(), (Events{"vs.a.y"}));

    // A pair added after the first event is found too; values outside every pair answer false.
    c->AddPair(V("a.lvl"), V("b.w"));
    f.Buffers().SetIntegerValue(V("a.lvl"), 120);
    EXPECT_EQ(V("b.w")->GetInteger(), 120);
    // OnAfterSet answers whether any value in the list belongs to a pair, including a pair added
    // after the first event.
    EXPECT_FALSE(c->OnAfterSet({V("b.s")}));
    EXPECT_TRUE(c->OnAfterSet({V("b.w")}));
}

// A message source whose last message the test sets directly.
class FixedSource : public IOskMessageSource {
public:
    Bytes message;
    Bytes LastMessage() const override { return message; }
};

TEST(MessageMonitor, ShowsTheLastMessageWhenItFits) {
    ScriptFixture f;
    ASSERT_TRUE(f.Build("<structType><type>m</type><name>m</name>"
                        "<value><type>string</type><name>eight</name><size>08</size></value>"
                        "<value><type>string</type><name>seven</name><size>07</size></value></structType>"
                        "<structType><type>r</type><name>r</name><struct><type>m</type></struct></structType>"
                        "<struct><type>r</type></struct>"))
        << f.Log();
    FixedSource source;
    // Binding fails for a value name that does not exist.
    EXPECT_FALSE(f.Buffers().AddMessageMonitor(&source, "r.m.nine"));
    ASSERT_TRUE(f.Buffers().AddMessageMonitor(&source, "r.m.eight"));
    ASSERT_TRUE(f.Buffers().AddMessageMonitor(&source, "r.m.seven"));
    EXPECT_EQ(f.Buffers().MessageMonitorCount(), 2u);
    COskValue* eight = f.Value("r.m.eight");
    COskValue* seven = f.Value("r.m.seven");
    const std::string sevenBefore = seven->GetString();

    // The hex text of a message is written only if it fits the string's size, and is padded with
    // blanks. FE fits both strings. Three bytes need eight characters, so seven keeps FE. A
    // message that is too long, or empty, leaves both strings as they were.
    struct Case {
        Bytes message;
        std::string eight;
        bool sevenChanged;
    } const cases[] = {
        {{0xFE}, "FE      ", true},
        {{0xF0, 0x12, 0xF7}, "F0 12 F7", false},
        {Bytes(257, 0x01), "F0 12 F7", false},
        {{}, "F0 12 F7", false},
    };
    for (const Case& c : cases) {
        source.message = c.message;
        f.Buffers().ClearChanges();
        f.Buffers().UpdateMessageMonitors();
        EXPECT_EQ(eight->GetString(), c.eight);
        if (!c.sevenChanged) {
            EXPECT_EQ(seven->GetString(), "FE     ");
        }
    }
    EXPECT_NE(seven->GetString(), sevenBefore);

    // The same message again changes nothing; a new one is recorded.
    source.message = {0xF0, 0x12, 0xF7};
    f.Buffers().ClearChanges();
    // TransmitChanges also updates the monitors. An unchanged message records nothing; a new one
    // that fits only eight records only eight.
    f.Buffers().TransmitChanges();
    EXPECT_TRUE(f.Buffers().ChangedBuffers().empty());
    source.message = {0x90, 0x3C, 0x40};
    f.Buffers().TransmitChanges();
    EXPECT_EQ(Names(f.Buffers().ChangedBuffers()), (Events{"r.m.eight"}));

    COskMessageMonitor monitor;
    ASSERT_TRUE(monitor.Bind(&source, "r.m.seven"));
    // A standalone monitor bound to seven gives FE, the last message that fit there, without the
    // padding.
    EXPECT_EQ(monitor.Text(), "FE");
}

} // namespace
