// Device lists, the paced sender and the framework's lock.
#include "MidiFixture.h"

#include "framework/midi/OskMidiPort.h"

#include <gtest/gtest.h>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Counts live instances in a caller's int, up in the constructor and down in the destructor, so
// the list's ownership of its devices can be seen from outside.
class CCountingDevice : public COskMidiInDevice {
public:
    CCountingDevice(int key, int& alive) : m_alive(alive) {
        AddKey(key);
        ++m_alive;
    }
    ~CCountingDevice() override { --m_alive; }

private:
    // A reference, so the counter must outlive the device; here it is declared outside the block
    // that holds the list.
    int& m_alive;
};

class CCountingMutex : public COskMutex {
public:
    // Only Lock is counted; Unlock stays the inherited one.
    void Lock() override { ++locks; }
    int locks = 0;
};

} // namespace

TEST(MidiDevices, InputDevicesAreFoundByAnyOfTheirKeysAndOwnedByTheirList) {
    int alive = 0;
    {
        COskMidiInDevices devices;
        COskMidiInDevice* first = devices.Add(std::make_unique<CCountingDevice>(4, alive));
        first->AddKey(9);
        COskMidiInDevice* second = devices.Add(std::make_unique<CCountingDevice>(9, alive));
        // Both devices carry key 9, and Find is expected to give the one added first.
        EXPECT_EQ(devices.Find(9), first);
        EXPECT_EQ(devices.Find(4), first);
        EXPECT_EQ(devices.Find(5), nullptr);
        EXPECT_NE(second, nullptr);
        EXPECT_EQ(alive, 2);
        // Clear destroys the owned devices, so the count drops from 2 to 0.
        devices.Clear();
        EXPECT_EQ(alive, 0);
        // Added after Clear and never removed, so only the list's own destruction at the end of
        // the block brings the count back to 0.
        devices.Add(std::make_unique<CCountingDevice>(1, alive));
    }
    EXPECT_EQ(alive, 0);
}

TEST(MidiDevices, SenderPacesItsDataSets) {
    qmtest::DrivenClock clock;
    // The clock is global; it is set back to null at the end because this one lives on the stack.
    SetOskMidiClock(&clock);
    COskMidiOut out;
    // Must match the model id that qmtest::Dt1 uses by default, or the expected bytes differ.
    out.modelId = {0x00, 0x2A};
    COskMidiRecordingOutDevice device;
    out.AttachDevice(&device);
    COskMidiSender sender(&out);
    EXPECT_TRUE(sender.Send(0x4800, {0x05}));
    EXPECT_TRUE(sender.Send(0x4801, {0x06}));
    EXPECT_EQ(device.Sent(), (std::vector<Bytes>{qmtest::Dt1(0x4800, {5}), qmtest::Dt1(0x4801, {6})}));
    // On the driven clock time passes only through SleepMs, so the 40 ms is exactly the pacing of
    // the two data sets.
    EXPECT_EQ(clock.slept, 40);
    SetOskMidiClock(nullptr);
}

TEST(MidiDevices, MutexIsTheRegisteredOneOrADefaultThatDoesNothing) {
    COskMutex& fallback = COskMutex::Instance();
    fallback.Lock();
    fallback.Unlock();
    CCountingMutex mutex;
    COskMutex::Register(&mutex);
    COskMutex::Instance().Lock();
    EXPECT_EQ(mutex.locks, 1);
    COskMutex::Register(nullptr);
    // After Register(nullptr), Instance is expected to hand back the very same default object,
    // compared by address.
    EXPECT_EQ(&COskMutex::Instance(), &fallback);
}

TEST(MidiDevices, ManagerOwnsPortsAndDevicesUntilCleared) {
    qmtest::MidiFixture f;
    ASSERT_TRUE(f.Build("<midiOut><name>a</name></midiOut><midiOut><name>b</name></midiOut>"
                        "<midiIn><name>i</name><midiOutRef>b</midiOutRef></midiIn>"))
        << f.Log();
    COskMidiOutDevice* device = f.Midi().OutputDevices().Add(std::make_unique<COskMidiRecordingOutDevice>());
    f.Midi().FindOutput("a")->AttachDevice(device);
    // The device is owned by the manager's device list; attaching it to both outputs is what makes
    // OutputsOfDevice return 2.
    f.Midi().FindOutput("b")->AttachDevice(device);
    EXPECT_EQ(f.Midi().OutputsOfDevice(device).size(), 2u);
    // The midiOutRef b makes output b the thru target of input i.
    EXPECT_EQ(f.Midi().Inputs().at(0)->Thru(), f.Midi().FindOutput("b"));
    EXPECT_EQ(COskMidiPortManager::Instance(), &f.Midi());
    bool hasInput = false;
    // No input has a requester, so the result is null, but hasInput still reports that an input
    // exists; after Clear both come back empty.
    EXPECT_EQ(f.Midi().FirstInputRequester(hasInput), nullptr);
    EXPECT_TRUE(hasInput);
    f.Midi().Clear();
    EXPECT_TRUE(f.Midi().Outputs().empty());
    EXPECT_EQ(f.Midi().OutputDevices().Count(), 0u);
    EXPECT_EQ(f.Midi().FirstInputRequester(hasInput), nullptr);
    EXPECT_FALSE(hasInput);
}
