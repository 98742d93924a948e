/*
 * Covers the functor registry's immediate and delayed calls on a driven tick count, and the buffer
 * functors that send, request or fetch named buffers. It also covers the key handler chain and the
 * nested wait cursor. The registry is one process-wide instance, so the Functors fixture registers
 * its names in SetUp. In TearDown it drains the queue and removes those names before its functors
 * are destroyed. Delayed calls run only from RunDueCalls, and only once the tick count has passed
 * their deadline.
 */
#include <gtest/gtest.h>

#include "ChangeFixture.h"
#include "framework/core/OskBufferFunctor.h"
#include "framework/core/OskFunctorRegistry.h"
#include "framework/core/OskKeyHandlerChain.h"
#include "framework/core/OskMidiRequester.h"
#include "framework/core/OskWaitCursor.h"

namespace {

using Log = std::vector<std::string>;

// Records its calls in a shared log and answers its own name.
class NamedFunctor : public IOskFunctor {
public:
    NamedFunctor(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    // Runs then, if set, after logging, so a test can act from inside a call.
    std::string Invoke(const std::string& argument) override {
        m_log.push_back(m_name + "(" + argument + ")");
        if (then)
            then();
        return m_name;
    }
    std::function<void()> then;

private:
    std::string m_name;
    Log& m_log;
};

// The shared registry with a driven clock; test names are removed and the queue drained afterwards.
class Functors : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry reads now instead of a real clock, so tests move time by assigning it.
        registry.SetTickSource([this] { return now; });
        ASSERT_TRUE(registry.Register("test.a", &a));
        ASSERT_TRUE(registry.Register("test.b", &b));
        ASSERT_TRUE(registry.Register("test.c", &c));
    }
    void TearDown() override {
        // Jumps far enough ahead that every delay a test queued is due, so no queued call reaches
        // a destroyed functor.
        now += 0x10000;
        registry.RunDueCalls();
        for (const char* name : {"test.a", "test.b", "test.c"})
            registry.Unregister(name);
        // Restores the default clock so the lambda capturing this does not outlive the fixture.
        registry.SetTickSource(nullptr);
    }

    COskFunctorRegistry& registry = COskFunctorRegistry::Instance();
    std::uint32_t now = 1000;
    Log log;
    NamedFunctor a{"a", log}, b{"b", log}, c{"c", log};
};

// Delay -1 calls at once and returns the result. An unknown name returns an empty string and is
// not queued, whatever the delay.
TEST_F(Functors, ImmediateAndUnknownCalls) {
    EXPECT_EQ(registry.Call("test.a", "x", -1), "a");
    EXPECT_EQ(registry.Call("test.none", "x", -1), "");
    EXPECT_EQ(registry.Call("test.none", "x", 0), "");
    EXPECT_EQ(registry.QueuedCount(), 0u);
    EXPECT_EQ(log, (Log{"a(x)"}));
    // A name is registered once; the first functor stays.
    EXPECT_FALSE(registry.Register("test.a", &b));
    EXPECT_EQ(registry.Call("test.a", "", -1), "a");
    EXPECT_FALSE(registry.Unregister("test.none"));
}

// A queued call returns an empty string at once. Its deadline is now plus the delay, and it runs
// only once the tick is past it: delay 50 from 1000 runs at 1051, not at 1050.
TEST_F(Functors, DelayedCallsRunInQueueOrderWhenDue) {
    EXPECT_EQ(registry.Call("test.a", "50", 50), "");
    EXPECT_EQ(registry.Call("test.b", "0", 0), "");
    EXPECT_EQ(registry.Call("test.c", "0", 0), "");
    // Nothing runs until the tick count has moved on.
    registry.RunDueCalls();
    EXPECT_TRUE(log.empty());
    now += 1;
    registry.RunDueCalls();
    EXPECT_EQ(log, (Log{"b(0)", "c(0)"}));
    now += 49;
    registry.RunDueCalls();
    EXPECT_EQ(log.size(), 2u);
    now += 1;
    registry.RunDueCalls();
    EXPECT_EQ(log, (Log{"b(0)", "c(0)", "a(50)"}));
    EXPECT_EQ(registry.QueuedCount(), 0u);
}

TEST_F(Functors, DeadlinesAcrossTheWrapOfTheTickCount) {
    // Deadlines just across 0x7FFFFFFF and across 0xFFFFFFFF, queued just before.
    for (std::uint32_t start : {0x7FFFFFF0u, 0xFFFFFFF0u}) {
        log.clear();
        now = start;
        registry.Call("test.a", "", 0x20);
        now = start + 0x10;
        registry.RunDueCalls();
        EXPECT_TRUE(log.empty()) << std::hex << start;
        now = start + 0x21;
        registry.RunDueCalls();
        EXPECT_EQ(log, (Log{"a()"})) << std::hex << start;
    }
    EXPECT_TRUE(COskFunctorRegistry::IsDue(0x7FFFFFFF, 0x80000000));
    EXPECT_FALSE(COskFunctorRegistry::IsDue(0x80000000, 0x7FFFFFFF));
    // Two equal ticks are not due.
    EXPECT_FALSE(COskFunctorRegistry::IsDue(5, 5));
}

// -2 is not the immediate -1, so b is queued with a deadline already past, and the same pass runs
// it; c's 100 ticks keep it queued.
TEST_F(Functors, CallsQueuedWhileDrainingAreExaminedInTheSamePass) {
    a.then = [this] {
        registry.Call("test.b", "late", -2);
        registry.Call("test.c", "later", 100);
    };
    registry.Call("test.a", "", 0);
    now += 1;
    registry.RunDueCalls();
    EXPECT_EQ(log, (Log{"a()", "b(late)"}));
    EXPECT_EQ(registry.QueuedCount(), 1u);
}

// RegisterStandardFunctors clears the map, so the test names are registered again for TearDown to
// remove.
TEST_F(Functors, StandardFunctorsReplaceTheMap) {
    registry.RegisterStandardFunctors();
    EXPECT_EQ(registry.Find("test.a"), nullptr);
    for (const char* name : {"SendDt1", "SendRq1", "RequestRq1Dt1"})
        EXPECT_NE(dynamic_cast<AOskBufferFunctor*>(registry.Find(name)), nullptr) << name;
    ASSERT_TRUE(registry.Register("test.a", &a));
    ASSERT_TRUE(registry.Register("test.b", &b));
    ASSERT_TRUE(registry.Register("test.c", &c));
}

// Records each data request as an address and size pair, beside the recorded sends.
class Output : public qmtest::RecordingOutput, public IOskDataRequestSender {
public:
    std::vector<std::pair<std::int32_t, std::int32_t>> requests;
    void SendDataRequest(std::int32_t address, std::int32_t size) override {
        requests.emplace_back(address, size);
    }
};

// Answers every request with answer and logs whether a whole tree or a single buffer was asked
// for.
class Requester : public IOskMidiRequester {
public:
    Log calls;
    bool answer = true;
    bool Read(std::int32_t, std::int32_t) override { return answer; }
    bool RequestBuffer(COskBuffer& buffer, bool progress) override {
        calls.push_back("buffer " + buffer.AbsoluteName() + (progress ? " progress" : ""));
        return answer;
    }
    bool RequestBufferTree(COskStruct& target, bool progress) override {
        calls.push_back("tree " + target.AbsoluteName() + (progress ? " progress" : ""));
        return answer;
    }
};

class MidiStandIn : public COskMidiManager {
public:
    Requester requester;
    // Returns the same requester for any buffer.
    IOskMidiRequester* FindBufferRequester(const COskBuffer&) override { return &requester; }
};

class WaitCounter : public IOskWaitCursorService {
public:
    int begins = 0, ends = 0;
    void BeginWaitCursor() override { ++begins; }
    void EndWaitCursor() override { ++ends; }
};

// Each buffer functor takes a comma list of names, skips empty items and logs names that match
// nothing. It still returns "1", and each Invoke shows the wait cursor once.
TEST(BufferFunctors, ApplyToEachNamedBuffer) {
    qmtest::ScriptFixture f;
    ASSERT_TRUE(f.Build(qmtest::kChangeTree)) << f.Log();
    auto* root = dynamic_cast<COskRootStruct*>(f.Buffers().RootStructs()[0].get());
    Output output;
    root->SetSender(&output);
    f.Value("vs.b.w")->SetInteger(0x81);
    WaitCounter wait;
    COskWaitCursor::SetService(&wait);

    FOskSendDt1 send;
    EXPECT_EQ(send.Invoke("vs.a, , vs.b.w,vs.nothing"), "1");
    EXPECT_EQ(output.sent, (std::vector<qmtest::SentDataSet>{{0, {1, 2, 10}}, {3, {1, 1}}}));
    EXPECT_NE(f.Log().find("Buffer functor found no buffer. : vs.nothing\n"), std::string::npos) << f.Log();
    EXPECT_EQ(wait.begins, 1);
    EXPECT_EQ(wait.ends, 1);

    FOskSendRq1 request;
    EXPECT_EQ(request.Invoke("vs,vs.b.s"), "1");
    EXPECT_EQ(output.requests, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 8}, {5, 3}}));
    // Without an output that sends requests nothing is sent and nothing fails loudly.
    root->SetSender(nullptr);
    // With no sender, requests are dropped and the functor still returns "1".
    EXPECT_EQ(request.Invoke("vs"), "1");
    EXPECT_EQ(output.requests.size(), 2u);

    auto midi = std::make_unique<MidiStandIn>();
    Requester& requester = midi->requester;
    OskFramework().SetMidiManager(std::move(midi));
    FOskRequestRq1Dt1 fetch;
    // A struct name asks for its whole tree, while a value name asks only for its own buffer.
    EXPECT_EQ(fetch.Invoke("vs.b,vs.a.y"), "1");
    EXPECT_EQ(requester.calls, (Log{"tree vs.b", "buffer vs.a.y"}));
    OskFramework().SetMidiManager(std::make_unique<COskMidiManager>());
    // With a plain MIDI manager installed, fetching a single value fails.
    EXPECT_FALSE(fetch.ApplyToValue(*f.Value("vs.a.y")));
    // Clears the global service so later tests never call a destroyed counter.
    COskWaitCursor::SetService(nullptr);
}

class Handler : public IOskKeyHandler {
public:
    Handler(std::string name, bool answer, Log& log)
        : m_name(std::move(name)), m_answer(answer), m_log(log) {}
    bool HandleKey(const COskKeyInfo& key) override {
        m_log.push_back(m_name + std::to_string(key.code));
        return m_answer;
    }

private:
    std::string m_name;
    bool m_answer;
    Log& m_log;
};

// The chain asks its handlers in order until one returns true. An empty chain returns false, and
// removing a handler twice does nothing more.
TEST(KeyHandlerChain, AsksInOrderUntilOneHandles) {
    COskKeyHandlerChain chain;
    EXPECT_FALSE(chain.HandleKey({COskKeyInfo::kDown, 65, 0}));
    Log log;
    Handler no("no", false, log), yes("yes", true, log), never("never", true, log);
    chain.Add(&no);
    chain.Add(&yes);
    chain.Add(&never);
    EXPECT_TRUE(chain.HandleKey({COskKeyInfo::kDown, 65, 0}));
    EXPECT_EQ(log, (Log{"no65", "yes65"}));
    chain.Remove(&yes);
    chain.Remove(&yes);
    log.clear();
    EXPECT_TRUE(chain.HandleKey({COskKeyInfo::kDown, 66, 0}));
    EXPECT_EQ(log, (Log{"no66", "never66"}));
    EXPECT_EQ(chain.Count(), 2u);
}

// A handler that closes another panel removes (and deletes) that panel's handler while the chain
// is being asked: the removed handler must not be asked any more.
TEST(KeyHandlerChain, AHandlerRemovedWhileAskingIsNotAsked) {
    class Closer : public IOskKeyHandler {
    public:
        Closer(COskKeyHandlerChain& chain, std::unique_ptr<Handler>& victim)
            : m_chain(chain), m_victim(victim) {}
        // Removes and deletes the victim from inside HandleKey, then returns false so the chain
        // keeps asking.
        bool HandleKey(const COskKeyInfo&) override {
            m_chain.Remove(m_victim.get());
            m_victim.reset();
            return false;
        }

    private:
        COskKeyHandlerChain& m_chain;
        std::unique_ptr<Handler>& m_victim;
    };
    COskKeyHandlerChain chain;
    Log log;
    auto victim = std::make_unique<Handler>("victim", true, log);
    Closer closer(chain, victim);
    Handler last("last", true, log);
    chain.Add(&closer);
    chain.Add(victim.get());
    chain.Add(&last);
    EXPECT_TRUE(chain.HandleKey({COskKeyInfo::kDown, 67, 0}));
    // The victim was never asked, and last was asked and handled the key.
    EXPECT_EQ(log, (Log{"last67"}));
}

} // namespace

namespace {

// Only the outermost scope calls the service. Level counts the nesting, begin runs once for the
// first scope, and end runs once when the last scope leaves.
TEST(WaitCursor, NestedScopesShowItOnce) {
    WaitCounter counter;
    COskWaitCursor::SetService(&counter);
    {
        COskWaitCursor outer;
        {
            COskWaitCursor inner(100);
            EXPECT_EQ(COskWaitCursor::Level(), 2);
        }
        EXPECT_EQ(counter.ends, 0);
    }
    EXPECT_EQ(COskWaitCursor::Level(), 0);
    EXPECT_EQ(counter.begins, 1);
    EXPECT_EQ(counter.ends, 1);
    // Clears the global service so later tests never reach this local counter.
    COskWaitCursor::SetService(nullptr);
}

} // namespace
