/*
 * Implements the device part shared by all devices. The constructor sets a latency of 0.4 seconds
 * and starts a runner thread, which every 10 ms drops the transaction once it reports finished.
 * CurrentPosition maps the frames the device has moved into a position in the source. Buffer
 * events reach listeners without ever blocking the audio side. SuggestedLatency turns the
 * factory's frame counts into seconds.
 */
#include "audio/AudioDeviceBase.h"

#include <algorithm>

namespace SL {

void CAudioDeviceBase::ATransaction::WriteOutput(ISampleBuffer& buffer) {
    // Without a transformer, the buffer is left exactly as it came in.
    if (m_transformer)
        m_transformer->IteratorToBuffer(*m_source, buffer, kTailZeroFill);
}

void CAudioDeviceBase::ATransaction::ReadInput(ISampleBuffer& buffer) {
    // Input sources are output iterators in disguise; this system records nothing.
    (void)buffer;
}

void CAudioDeviceBase::CRunner::Run() {
    while (!m_thread->IsStopRequested()) {
        // A finished playback is therefore released at most about 10 ms after it ends.
        m_device->DropFinishedTransaction();
        GT::SleepMilliseconds(10);
    }
}

CAudioDeviceBase::CAudioDeviceBase(std::string name, IAudioDeviceFacade* facade,
                                   std::shared_ptr<ASampleBufferFactory> factory)
    : m_name(std::move(name)), m_facade(facade), m_factory(std::move(factory)) {
    m_factory->SetLatency(0.4);
    m_runner = std::make_unique<CRunner>(this);
    m_thread = GT::CThread::Create(m_runner.get());
    // The thread is set before Start, so the loop can check for a stop request from its very first
    // pass.
    m_runner->SetThread(m_thread.get());
    m_thread->Start();
}

CAudioDeviceBase::~CAudioDeviceBase() {
    m_thread->RequestStop();
    m_thread.reset(); // waits for the runner
    // The runner is freed only after its thread has ended, because the loop keeps using it until
    // then.
    m_runner.reset();
    {
        std::lock_guard<std::mutex> lock(m_listenerMutex);
        m_listeners.Clear();
    }
    m_transaction.store(nullptr);
}

bool CAudioDeviceBase::DropFinishedTransaction() {
    std::shared_ptr<ITransaction> transaction = m_transaction.load();
    if (!transaction || !transaction->IsFinished())
        return false;
    // Only this transaction goes: one that play set meanwhile stays.
    return m_transaction.compare_exchange_strong(transaction, nullptr);
}

int CAudioDeviceBase::CurrentPosition() {
    const std::shared_ptr<ITransaction> transaction = m_transaction.load();
    if (!transaction)
        return 0;
    // Update runs first so that DeviceFrameCount is current; the source then translates that
    // device frame count into its own index.
    Update();
    return transaction->Source()->TranslateIndex(DeviceFrameCount());
}

void CAudioDeviceBase::AddListener(const std::shared_ptr<IAudioDeviceEventListener>& listener) {
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    m_listeners.Add(listener, 0);
    // This flag lets DispatchEvent skip the mutex entirely while nobody listens.
    m_hasListeners = !m_listeners.IsEmpty();
}

void CAudioDeviceBase::DispatchEvent(int kind, ISampleBuffer* buffer) {
    if (!m_hasListeners.load(std::memory_order_relaxed))
        return;
    std::unique_lock<std::mutex> lock(m_listenerMutex, std::try_to_lock);
    if (!lock.owns_lock() || m_listeners.IsEmpty())
        return;
    const CAudioDeviceEvent event(this, kind, buffer);
    m_listeners.ForEach([&](const std::shared_ptr<IAudioDeviceEventListener>& listener) {
        listener->OnAudioDeviceEvent(event);
    });
}

void CAudioDeviceBase::SetLatency(double seconds) {
    m_factory->SetLatency(seconds);
}

double CAudioDeviceBase::SuggestedLatency() const {
    const double rate = m_factory->Attribute().SampleRate();
    // A sample rate of 0 gives 0 seconds instead of a division by zero.
    auto frames = [&](std::int32_t count) { return rate == 0.0 ? 0.0 : count / rate; };
    // For example, at 48000 Hz with buffer 1024 and maximum 4096: with no latency set the result
    // is 4096/48000 ≈ 0.085 s; with 0.4 set it is max(0.4, 0.021) = 0.4 s.
    if (!m_factory->IsLatencySet())
        return frames(std::max(m_factory->BufferFrameCount(), m_factory->MaximumFrameCount()));
    return std::max(m_factory->Latency(), frames(m_factory->BufferFrameCount()));
}

} // namespace SL
