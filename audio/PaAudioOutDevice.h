#pragma once
// The PortAudio output device: it plays one shared source iterator through a PortAudio callback
// stream owned by a transaction. The callback lays a buffer view over PortAudio's memory and lets
// the transaction fill it; it allocates nothing and takes no lock another thread holds for long.
// Only sources whose samples PortAudio and the buffer view size alike are played.
#include "audio/AudioDeviceBase.h"
#include "audio/PaAudioDeviceFacade.h"

#include <portaudio.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace SL {

class CPaAudioDeviceBase : public CAudioDeviceBase {
public:
    // The PortAudio stream of one playback.
    class CTransaction : public ATransaction {
    public:
        // Opens (does not start) an output stream on the PortAudio device index; not open when
        // the device or the stream cannot be had.
        CTransaction(CPaAudioDeviceBase* device, int deviceIndex, std::shared_ptr<IInputSampleIterator> source);
        ~CTransaction() override;

        bool IsOpen() const override { return m_stream != nullptr; }
        bool Start() override;
        bool Stop() override;
        bool Abort() override;
        bool IsActive() const override;
        bool IsStopped() const override;
        bool IsFinished() const override;
        double StreamTime() const;
        const PaStreamInfo* StreamInfo() const;

    private:
        static int Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                            PaStreamCallbackFlags, void* userData);
        int Process(const void* input, void* output, unsigned long frames);
        // Stops or aborts the stream (the halt call given) unless it is stopped already.
        bool Halt(PaError (*halt)(PaStream*));

        CPaAudioDeviceBase* m_device;
        // Serialises the stream's control calls (the user-interface thread stops, the runner
        // ends finished streams); the callback never takes it.
        mutable std::mutex m_control;
        PaStream* m_stream = nullptr;
        std::atomic<bool> m_started{false};
        std::atomic<bool> m_stopping{false};
    };

    CPaAudioDeviceBase(std::string name, IAudioDeviceFacade* facade);

    void Update() override {}
    // The low 32 bits of the frame counter shared by all PortAudio devices.
    int DeviceFrameCount() const override;

    // Frames handed to PortAudio by every stream since the last one started.
    static std::int64_t FrameCounter();

    // The formats a stream can be opened with so that the buffer view and PortAudio agree.
    static bool IsPlayableFormat(EBitDepth code);

private:
    friend class CTransaction;
    static std::atomic<std::int64_t> s_frameCounter;
};

template <class TBase> class AAudioOutDevice : public TBase, public IAudioOutDevice {
public:
    using TBase::TBase;

    std::string Name() const override { return this->DeviceName(); }
    bool IsFormatSupported(const CSampleAttribute& attribute) const override {
        return this->Facade() && this->Facade()->IsOutputFormatSupported(this->DeviceName(), attribute);
    }
    int CurrentPosition() override { return TBase::CurrentPosition(); }
    void AddListener(const std::shared_ptr<IAudioDeviceEventListener>& listener) override {
        TBase::AddListener(listener);
    }
    // False while playing, for a source the device cannot take, or when the stream does not start.
    bool Play(const std::shared_ptr<IInputSampleIterator>& source) override;
    bool IsPlaying() const override { return this->Transaction() != nullptr; }
    // Aborts at once; always true.
    bool Stop() override;

    virtual std::shared_ptr<CAudioDeviceBase::ITransaction>
    CreateTransaction(const std::shared_ptr<IInputSampleIterator>& source) = 0;
};

class CPaAudioOutDevice : public AAudioOutDevice<CPaAudioDeviceBase> {
public:
    CPaAudioOutDevice(std::string name, IAudioDeviceFacade* facade)
        : AAudioOutDevice<CPaAudioDeviceBase>(std::move(name), facade) {}
    ~CPaAudioOutDevice() override;

    std::shared_ptr<CAudioDeviceBase::ITransaction>
    CreateTransaction(const std::shared_ptr<IInputSampleIterator>& source) override;
};

extern template class AAudioOutDevice<CPaAudioDeviceBase>;

} // namespace SL
