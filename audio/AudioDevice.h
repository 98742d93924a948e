#pragma once
// The audio device interfaces of the sample library: a device has a name, checks formats, reports
// the source position it has reached and tells listeners about every buffer; an output device
// plays one shared source iterator at a time.
#include "foundation/Event.h"
#include "sample/base/SampleAttribute.h"
#include "sample/buffer/SampleBuffer.h"
#include "sample/buffer/SampleIterator.h"

#include <memory>
#include <string>

namespace SL {

class IAudioDeviceEventListener {
public:
    virtual ~IAudioDeviceEventListener() = default;
    virtual void OnAudioDeviceEvent(const GT::CEvent& event) = 0;
};

// One buffer moved: kind 0 an input buffer was read, 1 an output buffer was filled. The buffer
// is valid only while the event is dispatched; the source is the device (IAudioDevice*).
class CAudioDeviceEvent : public GT::CEvent {
public:
    CAudioDeviceEvent(const void* device, int kind, ISampleBuffer* buffer)
        : GT::CEvent(std::any(device)), m_kind(kind), m_buffer(buffer) {}
    int Kind() const { return m_kind; }
    ISampleBuffer* Buffer() const { return m_buffer; }

private:
    int m_kind;
    ISampleBuffer* m_buffer;
};

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    virtual std::string Name() const = 0;
    virtual bool IsFormatSupported(const CSampleAttribute& attribute) const = 0;
    virtual int CurrentPosition() = 0;
    virtual void AddListener(const std::shared_ptr<IAudioDeviceEventListener>& listener) = 0;
};

class IAudioOutDevice : public IAudioDevice {
public:
    virtual bool Play(const std::shared_ptr<IInputSampleIterator>& source) = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool Stop() = 0;
};

} // namespace SL
