// The requester waiting for answers that a device delivers from a thread of its own, as a platform
// MIDI driver does: the driver thread queues what arrives, and the waiting thread's poll hands it on.
#include "framework/midi/MidiFixture.h"

#include "framework/midi/OskMidiPort.h"
#include "framework/midi/OskMidiRequester.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

const char* const kScript =
    "<structType><type>tone</type><name>tone</name>"
    "<value><name>level</name><default>100</default></value><value><name>pan</name><default>64</default>"
    "</value><value><type>int2x7</type><name>tune</name><range>0,1000</range><default>300</default></value>"
    "</structType>"
    "<structType><type>kit</type><name>kit</name><address>01 10 00</address>"
    "<struct><type>tone</type></struct></structType>"
    "<struct><type>kit</type></struct>"
    "<midiOut><name>out</name><modelID>00 2A</modelID><rootStructRef>kit</rootStructRef></midiOut>"
    "<midiIn><name>in</name><modelID>00 2A</modelID><rootStructRef>kit</rootStructRef></midiIn>";

// Messages arrive on the driver's thread; Poll delivers them on the thread that polls.
class CThreadedInDevice : public COskMidiInDevice {
public:
    explicit CThreadedInDevice(int key) { AddKey(key); }
    void SetTarget(COskMidiIn* target) { m_target = target; }
    void Arrive(Bytes bytes) {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(bytes));
    }
    void Poll() override {
        std::deque<Bytes> arrived;
        {
            std::lock_guard lock(m_mutex);
            arrived.swap(m_queue);
        }
        for (const Bytes& bytes : arrived)
            m_target->Receive(bytes);
    }

private:
    COskMidiIn* m_target = nullptr;
    std::mutex m_mutex;
    std::deque<Bytes> m_queue;
};

// Answers every data request from a thread of its own a few milliseconds later.
class CAnsweringOutDevice : public COskMidiOutDevice {
public:
    CAnsweringOutDevice(CThreadedInDevice& input, Bytes answer) : m_input(input), m_answer(std::move(answer)) {}
    ~CAnsweringOutDevice() override {
        for (std::thread& thread : m_threads)
            thread.join();
    }
    void Send(const Bytes& bytes) override {
        if (bytes.size() > 5 && bytes[5] == kOskCommandRq1)
            m_threads.emplace_back([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                m_input.Arrive(m_answer);
            });
    }

private:
    CThreadedInDevice& m_input;
    Bytes m_answer;
    std::vector<std::thread> m_threads;
};

} // namespace

TEST(RequesterThreads, AnswersFromTheDriverThreadReachTheWaitingRequester) {
    qmtest::MidiFixture f;
    ASSERT_TRUE(f.Build(kScript)) << f.Log();
    SetOskMidiClock(nullptr); // real time: the answer comes from another thread
    COskMidiIn* in = f.Midi().Inputs().at(0).get();
    COskMidiOut* out = f.Midi().FindOutput("out");
    ASSERT_NE(out, nullptr);
    auto* input =
        static_cast<CThreadedInDevice*>(f.Midi().InputDevices().Add(std::make_unique<CThreadedInDevice>(7)));
    input->SetTarget(in);
    in->SetRequester(std::make_unique<COskMidiRequester>(f.Midi().InputDevices(), 7, out));
    {
        CAnsweringOutDevice device(*input, qmtest::Dt1(0x4800, {1, 2, 3, 4}));
        out->AttachDevice(&device);
        for (int round = 0; round < 5; ++round)
            EXPECT_TRUE(in->Requester()->Request(0x4800, 4)) << round;
        out->AttachDevice(nullptr);
    }
    EXPECT_EQ(f.Value("kit.tone.level")->GetInteger(), 1);
    EXPECT_EQ(f.Value("kit.tone.pan")->GetInteger(), 2);
    EXPECT_EQ(f.Value("kit.tone.tune")->GetInteger(), 3 * 128 + 4);
    EXPECT_TRUE(f.asked.empty());
}
