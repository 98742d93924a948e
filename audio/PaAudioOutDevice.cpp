/*
 * Plays a source iterator through a PortAudio callback stream. Play checks the format, gives the
 * buffer factory the source's attribute and creates a transaction that opens a stream on the index
 * the facade resolves from the device name. Each callback wraps PortAudio's memory in a view of
 * the current bit depth, hands it to WriteOutput, dispatches an event and adds the frames to a
 * counter that all devices share. A mutex serialises the stream's control calls, and m_stopping
 * lets IsFinished tell a deliberate halt from a stream that ended by itself.
 */
#include "audio/PaAudioOutDevice.h"

#include "sample/buffer/ReferentialSampleBuffer.h"

namespace SL {

// Every PortAudio stream shares this counter: each Start sets it to 0 and each callback adds its
// frame count.
std::atomic<std::int64_t> CPaAudioDeviceBase::s_frameCounter{0};

CPaAudioDeviceBase::CPaAudioDeviceBase(std::string name, IAudioDeviceFacade* facade)
    : CAudioDeviceBase(std::move(name), facade, std::make_shared<CReferentialSampleBufferFactory>()) {}

// Keeps only the low 32 bits: a count of 2^32 + 5 reads as 5.
int CPaAudioDeviceBase::DeviceFrameCount() const {
    return static_cast<int>(static_cast<std::uint32_t>(s_frameCounter.load(std::memory_order_relaxed)));
}

std::int64_t CPaAudioDeviceBase::FrameCounter() {
    return s_frameCounter.load(std::memory_order_relaxed);
}

bool CPaAudioDeviceBase::IsPlayableFormat(EBitDepth code) {
    switch (code) {
    case EBitDepth::INTEGER16:
    case EBitDepth::INTEGER24:
    case EBitDepth::INTEGER32:
    case EBitDepth::FLOAT32:
    case EBitDepth::INTEGER8:
        return true;
    default:
        return false;
    }
}

// A negative index or a device that is no longer there leaves m_stream null, so IsOpen is false
// and Play gives up.
CPaAudioDeviceBase::CTransaction::CTransaction(CPaAudioDeviceBase* device, int deviceIndex,
                                               std::shared_ptr<IInputSampleIterator> source)
    : ATransaction(std::move(source)), m_device(device) {
    const CSampleAttribute& attribute = m_source->Attribute();
    const PaDeviceInfo* info = deviceIndex >= 0 ? Pa_GetDeviceInfo(deviceIndex) : nullptr;
    if (!info) // unplugged since the format check: not open
        return;
    PaStreamParameters output{};
    output.device = deviceIndex;
    output.channelCount = attribute.ChannelCount();
    output.sampleFormat = ToPaSampleFormat(static_cast<int>(attribute.BitDepth().Code()));
    output.suggestedLatency = info->defaultLowOutputLatency;
    output.hostApiSpecificStreamInfo = nullptr;
    PaStream* stream = nullptr;
    if (Pa_OpenStream(&stream, nullptr, &output, attribute.SampleRate(), paFramesPerBufferUnspecified, paNoFlag,
                      &CTransaction::Callback, this) != paNoError)
        return;
    // The transformer is made only after the stream opens, and the stream is closed again if that
    // fails; m_stream is set last, so IsOpen is true only when both have succeeded.
    m_transformer = CreateSampleTransformer(attribute.BitDepth());
    if (!m_transformer) {
        Pa_CloseStream(stream);
        return;
    }
    m_stream = stream;
}

// A running stream is aborted before it is closed, with m_stopping raised so that IsFinished does
// not read the abort as a natural end.
CPaAudioDeviceBase::CTransaction::~CTransaction() {
    std::lock_guard<std::mutex> lock(m_control);
    if (m_stream && Pa_IsStreamStopped(m_stream) == 0) {
        m_stopping = true;
        Pa_AbortStream(m_stream);
        m_stopping = false;
    }
    if (m_stream) {
        Pa_CloseStream(m_stream);
        m_stream = nullptr;
    }
}

// If the stream is already active this returns true and leaves the counter alone. Otherwise the
// counter is zeroed before the start so the first callback counts from 0, and m_started is set
// only on success.
bool CPaAudioDeviceBase::CTransaction::Start() {
    std::lock_guard<std::mutex> lock(m_control);
    if (!m_stream)
        return false;
    if (Pa_IsStreamActive(m_stream) == 1)
        return true;
    s_frameCounter.store(0);
    if (Pa_StartStream(m_stream) != paNoError)
        return false;
    m_started = true;
    return true;
}

bool CPaAudioDeviceBase::CTransaction::Stop() {
    return Halt(Pa_StopStream);
}

bool CPaAudioDeviceBase::CTransaction::Abort() {
    return Halt(Pa_AbortStream);
}

// Any nonzero answer from Pa_IsStreamStopped, whether a stopped stream or a negative error, counts
// as stopped and returns true.
bool CPaAudioDeviceBase::CTransaction::Halt(PaError (*halt)(PaStream*)) {
    std::lock_guard<std::mutex> lock(m_control);
    if (!m_stream)
        return false;
    if (Pa_IsStreamStopped(m_stream) != 0)
        return true;
    m_stopping = true;
    const PaError result = halt(m_stream);
    m_stopping = false;
    return result == paNoError;
}

bool CPaAudioDeviceBase::CTransaction::IsActive() const {
    std::lock_guard<std::mutex> lock(m_control);
    return m_stream && Pa_IsStreamActive(m_stream) == 1;
}

bool CPaAudioDeviceBase::CTransaction::IsStopped() const {
    std::lock_guard<std::mutex> lock(m_control);
    return m_stream && Pa_IsStreamStopped(m_stream) == 1;
}

// True only after a started stream has gone inactive outside a halt, as happens after the callback
// returns paComplete.
bool CPaAudioDeviceBase::CTransaction::IsFinished() const {
    return m_started && !m_stopping && !IsActive();
}

double CPaAudioDeviceBase::CTransaction::StreamTime() const {
    return m_stream ? Pa_GetStreamTime(m_stream) : 0.0;
}

const PaStreamInfo* CPaAudioDeviceBase::CTransaction::StreamInfo() const {
    return m_stream ? Pa_GetStreamInfo(m_stream) : nullptr;
}

int CPaAudioDeviceBase::CTransaction::Callback(const void* input, void* output, unsigned long frames,
                                               const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags,
                                               void* userData) {
    // The stream belongs to the transaction, whose destructor ends it first: never dangling.
    return static_cast<CTransaction*>(userData)->Process(input, output, frames);
}

// The view is sized from the attribute that Play gave the factory: 512 frames of 2 channels at 2
// bytes make 2048 bytes. Output is served before input, and kind 1 or 0 is passed on to the
// listeners.
int CPaAudioDeviceBase::CTransaction::Process(const void* input, void* output, unsigned long frames) {
    const CSampleAttribute& attribute = m_device->BufferFactory()->Attribute();
    const std::int64_t bytes = static_cast<std::int64_t>(frames) * attribute.ChannelCount() * attribute.BytesPerSample();
    // A view on the stack over PortAudio's memory: nothing is allocated per buffer.
    auto move = [&](void* memory, int kind) {
        auto* begin = static_cast<std::uint8_t*>(memory);
        DispatchBufferSampleFormat(
            attribute.BitDepth().Code(),
            [&](auto tag) {
                CReferentialSampleBuffer<decltype(tag)::value> view(begin, begin + bytes, attribute.ChannelCount(),
                                                                    attribute.Endianness());
                if (kind == 1)
                    WriteOutput(view);
                else
                    ReadInput(view);
                m_device->Update();
                m_device->DispatchEvent(kind, &view);
                return 0;
            },
            0);
    };
    if (output)
        move(output, 1);
    if (input)
        move(const_cast<void*>(input), 0);
    s_frameCounter.fetch_add(static_cast<std::int64_t>(frames), std::memory_order_relaxed);
    // Returning paComplete lets the stream end by itself once the output is drained, and
    // IsFinished then reports it.
    return output && IsOutputDrained() ? paComplete : paContinue;
}

// Refused while a transaction exists. The factory gets the attribute before the transaction is
// created, because Process sizes its buffers from it. A failed open or start clears the
// transaction again, so IsPlaying stays false.
template <class TBase> bool AAudioOutDevice<TBase>::Play(const std::shared_ptr<IInputSampleIterator>& source) {
    if (!source || this->Transaction())
        return false;
    const CSampleAttribute attribute = source->Attribute();
    if (!CPaAudioDeviceBase::IsPlayableFormat(attribute.BitDepth().Code()) || !IsFormatSupported(attribute))
        return false;
    this->BufferFactory()->SetAttribute(attribute);
    std::shared_ptr<CAudioDeviceBase::ITransaction> transaction = CreateTransaction(source);
    this->SetTransaction(transaction);
    if (transaction && transaction->IsOpen() && transaction->Start())
        return true;
    this->SetTransaction(nullptr);
    return false;
}

template <class TBase> bool AAudioOutDevice<TBase>::Stop() {
    const std::shared_ptr<CAudioDeviceBase::ITransaction> transaction = this->Transaction();
    if (!transaction)
        return true;
    this->Update();
    transaction->Abort();
    // Compared, not blindly cleared: the runner may have dropped it meanwhile.
    this->ClearTransaction(transaction);
    return true;
}

// Play and Stop are defined here; this explicit instantiation pairs with the header's extern
// template.
template class AAudioOutDevice<CPaAudioDeviceBase>;

// Aborts the stream first, because its callback reaches this device through m_device.
CPaAudioOutDevice::~CPaAudioOutDevice() {
    Stop();
}

std::shared_ptr<CAudioDeviceBase::ITransaction>
CPaAudioOutDevice::CreateTransaction(const std::shared_ptr<IInputSampleIterator>& source) {
    // Only a PortAudio facade can give an index; any other facade gives -1, which leaves the
    // transaction closed.
    const auto* facade = dynamic_cast<const CPaAudioDeviceFacade*>(Facade());
    const int index = facade ? facade->OutputDeviceIndex(DeviceName()) : -1;
    return std::make_shared<CPaAudioDeviceBase::CTransaction>(this, index, source);
}

} // namespace SL
