#pragma once
// The player: the one object through which the editor makes sound. It owns the audio device
// facade and the current output device, plays one 16-bit source at a time and reports the play
// position in frames from an origin that callers reset. CPlayer adds the drum synthesizer that
// every preview plays through and Start, which plays it endlessly; CPlayerWin picks the initial
// device. The origin and the synthesizer's sample counter may be reset from the audio thread.
#include "audio/AudioDevice.h"
#include "audio/AudioDeviceFacade.h"
#include "audio/Preview.h"
#include "audio/SharedSlot.h"
#include "audio/SynthesizeGenerator.h"
#include "sample/buffer/SampleIterator.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class APlayer : public IPreviewClock {
public:
    using CSource = SL::ITypedInputSampleIterator<SL::EBitDepth::INTEGER16>;

    // Follows the player's state: 0 playing started, 1 stopped. Registers itself for its lifetime.
    class IListener {
    public:
        IListener();
        virtual ~IListener();
        IListener(const IListener&) = delete;
        IListener& operator=(const IListener&) = delete;
        virtual void OnPlayerStateChanged(int state);
    };

    // Where the player's log lines go (each ends with a newline); none until the program sets one.
    // Set it before the first player is made.
    using CLogSink = std::function<void(const std::string& line)>;
    static void SetLogSink(CLogSink sink);
    static const CLogSink& LogSink();

    // The single player (a CPlayerWin); the first call starts PortAudio and may throw
    // SL::CPaAudioDeviceFacade::CError.
    static APlayer& Instance();

    explicit APlayer(std::shared_ptr<SL::IAudioDeviceFacade> facade);
    ~APlayer() override;
    APlayer(const APlayer&) = delete;
    APlayer& operator=(const APlayer&) = delete;

    // Stops what plays, then plays the source (a one-channel source on both channels) from frame 0.
    virtual bool Play(std::shared_ptr<CSource> source);
    // Immediate; the position returns to 0.
    virtual bool Stop();
    virtual bool IsPlaying() const;
    int ResetPosition() override;
    // Frames since the origin: d - o, or d - o + 2^31 - 1 when the device is behind the origin.
    int Position() override;
    virtual int ShiftPosition(int frames);
    virtual int ScalePosition(double ratio);

    void SetFacade(std::shared_ptr<SL::IAudioDeviceFacade> facade);
    // Another name stops playback and makes a new device; the same name changes nothing.
    void SelectDevice(const std::string& name);
    void SelectDefaultDevice();
    bool IsFormatSupported(const CSource& source) const;
    static std::shared_ptr<CSource> MakeStereoSource(std::shared_ptr<CSource> source);

    const std::shared_ptr<SL::IAudioDeviceFacade>& Facade() const { return m_facade; }
    std::shared_ptr<SL::IAudioOutDevice> Device() const { return m_device.Load(); }
    bool HasDevice() const { return m_facade && Device(); }
    const std::string& DeviceName() const { return m_deviceName; }
    void SetLatency(double seconds);
    double Latency() const { return m_latency; }

protected:
    void NotifyListeners(int state);
    void SetOrigin(std::int32_t origin) { m_origin.store(static_cast<std::uint32_t>(origin)); }
    std::int32_t Origin() const { return static_cast<std::int32_t>(m_origin.load()); }

private:
    double m_latency = 0.2;
    std::atomic<std::uint32_t> m_origin{0};
    std::string m_deviceName;
    CSource* m_currentSource = nullptr;
    std::shared_ptr<SL::IAudioDeviceFacade> m_facade;
    CSharedSlot<SL::IAudioOutDevice> m_device;
};

class CPlayer : public APlayer {
public:
    enum EStartResult { kPlaying = 0, kStreamRefused = 1, kNoSource = 2, kFormatRefused = 3 };

    // 16 frames a block, 16-bit stereo at 44,100 Hz; before each block it lets the preview
    // scheduler start the voices that fall into it.
    class CGenerator : public CSynthesizeGenerator {
    public:
        CGenerator();
        void SetPreview(CPreview* preview) { m_preview.store(preview); }

    protected:
        void OnBlockStart(std::int64_t startFrame, int frames, int channels) override;

    private:
        std::atomic<CPreview*> m_preview{nullptr};
    };

    explicit CPlayer(std::shared_ptr<SL::IAudioDeviceFacade> facade);
    ~CPlayer() override;

    // Removes every voice and plays the synthesizer; the result code tells why it did not.
    bool Start(int* result);
    int ResetPosition() override;
    int ShiftPosition(int frames) override;
    int ScalePosition(double ratio) override;

    CGenerator& Generator() { return m_generator; }

private:
    CGenerator m_generator;
};

// The player with the initial device chosen: the default output device of the ALSA host API when
// PortAudio has it, else of PortAudio's default host API.
class CPlayerWin : public CPlayer {
public:
    explicit CPlayerWin(std::shared_ptr<SL::IAudioDeviceFacade> facade);

private:
    std::string PreferredOutputDeviceName();
};
