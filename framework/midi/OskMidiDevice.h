#pragma once
// The attachment points for MIDI transport: device base classes and the manager's two device
// lists, the clock the requester waits on, a paced sender and the framework's lock interface.
// No port is opened here; the in-memory devices stand where a platform device would.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class COskMidiIn;
class IOskMidiOut;

// Milliseconds for time-outs and pacing; tests install one they drive.
class IOskMidiClock {
public:
    virtual ~IOskMidiClock() = default;
    virtual std::int64_t NowMs() = 0;
    virtual void SleepMs(int ms) = 0;
};

// The steady clock unless another one is installed (none restores it).
IOskMidiClock& OskMidiClock();
void SetOskMidiClock(IOskMidiClock* clock);

class COskMidiDevice {
public:
    virtual ~COskMidiDevice() = default;
    virtual std::string Name() const { return {}; }
};

class COskMidiOutDevice : public COskMidiDevice {
public:
    virtual void Send(const std::vector<std::uint8_t>& bytes) = 0;
};

// An input device known by one or more integer keys; Poll delivers what has arrived to the ports.
class COskMidiInDevice : public COskMidiDevice {
public:
    virtual void Poll() {}

    const std::vector<int>& Keys() const { return m_keys; }
    void AddKey(int key) { m_keys.push_back(key); }
    bool HasKey(int key) const;

private:
    std::vector<int> m_keys;
};

// Own their devices; a device belongs to its list until Clear or the list's end.
class COskMidiInDevices {
public:
    COskMidiInDevice* Add(std::unique_ptr<COskMidiInDevice> device);
    // The first device whose keys contain the key; none without one.
    COskMidiInDevice* Find(int key) const;
    void Clear() { m_devices.clear(); }
    std::size_t Count() const { return m_devices.size(); }

private:
    std::vector<std::unique_ptr<COskMidiInDevice>> m_devices;
};

class COskMidiOutDevices {
public:
    COskMidiOutDevice* Add(std::unique_ptr<COskMidiOutDevice> device);
    void Clear() { m_devices.clear(); }
    std::size_t Count() const { return m_devices.size(); }
    COskMidiOutDevice* At(std::size_t index) const { return m_devices[index].get(); }

private:
    std::vector<std::unique_ptr<COskMidiOutDevice>> m_devices;
};

// Keeps every message sent to it.
class COskMidiRecordingOutDevice : public COskMidiOutDevice {
public:
    void Send(const std::vector<std::uint8_t>& bytes) override { m_sent.push_back(bytes); }
    const std::vector<std::vector<std::uint8_t>>& Sent() const { return m_sent; }
    void ClearSent() { m_sent.clear(); }

private:
    std::vector<std::vector<std::uint8_t>> m_sent;
};

// Plays scripted messages into a MIDI input: each is delivered by the first Poll at or after its
// time on the MIDI clock.
class COskMidiScriptedInDevice : public COskMidiInDevice {
public:
    explicit COskMidiScriptedInDevice(int key) { AddKey(key); }

    void SetTarget(COskMidiIn* target) { m_target = target; }
    // Due `delayMs` after now.
    void Schedule(std::vector<std::uint8_t> bytes, int delayMs = 0);
    void Poll() override;
    std::size_t Pending() const { return m_queue.size(); }

private:
    struct CScheduled {
        std::int64_t due = 0;
        std::vector<std::uint8_t> bytes;
    };
    COskMidiIn* m_target = nullptr;
    std::deque<CScheduled> m_queue;
};

// A device's parameter memory behind a MIDI output: a data set stores its bytes, a data request is
// answered with a data set of the stored bytes through the scripted input (unless silent).
// Messages of another manufacturer, model or device id are recorded and otherwise ignored.
class COskMidiMemoryDevice : public COskMidiRecordingOutDevice {
public:
    COskMidiMemoryDevice(COskMidiScriptedInDevice& answers, std::uint8_t deviceId,
                         std::vector<std::uint8_t> modelId, int addressSize);

    void Send(const std::vector<std::uint8_t>& bytes) override;

    void SetSilent(bool silent) { m_silent = silent; }
    void SetAnswerDelay(int ms) { m_answerDelay = ms; }
    void Store(std::int32_t address, const std::vector<std::uint8_t>& bytes);
    // Unset bytes read as 0.
    std::uint8_t At(std::int32_t address) const;
    std::size_t Requests() const { return m_requests; }

private:
    COskMidiScriptedInDevice& m_answers;
    std::uint8_t m_deviceId;
    std::vector<std::uint8_t> m_modelId;
    int m_addressSize;
    bool m_silent = false;
    int m_answerDelay = 10;
    std::size_t m_requests = 0;
    std::map<std::int32_t, std::uint8_t> m_memory;
};

// Forwards data sets to an output and leaves the device time to take each one.
class COskMidiSender {
public:
    explicit COskMidiSender(IOskMidiOut* target) : m_target(target) {}
    // SendDt1 on the target, then 20 ms of the MIDI clock; true.
    bool Send(std::int32_t address, const std::vector<std::uint8_t>& data);

private:
    IOskMidiOut* m_target;
};

// The framework's lock for devices that deliver from another thread; the default does not lock.
class COskMutex {
public:
    virtual ~COskMutex() = default;
    virtual void Lock() {}
    virtual void Unlock() {}

    // The registered mutex, else a static one that does nothing.
    static COskMutex& Instance();
    // Not owned; none restores the default.
    static void Register(COskMutex* mutex);
};
