#pragma once
// The part of an audio device that does not depend on PortAudio: its name, the facade that made
// it, the buffer factory describing the stream, the current transaction (one playback), event
// listeners and a runner thread that drops a finished transaction every 10 ms. The transaction
// field is atomic: the user-interface thread, the runner and the callback may all reach it.
#include "audio/AudioDevice.h"
#include "audio/AudioDeviceFacade.h"
#include "foundation/SafeReferenceSet.h"
#include "foundation/Thread.h"
#include "sample/buffer/ReferentialSampleBufferFactory.h"
#include "sample/buffer/SampleTransformer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace SL {

class CAudioDeviceBase {
public:
    class ITransaction {
    public:
        // Ends the playback (a running stream is aborted and closed).
        virtual ~ITransaction() = default;
        virtual const std::shared_ptr<IInputSampleIterator>& Source() const = 0;
        virtual bool IsOpen() const = 0;
        virtual bool Start() = 0;
        virtual bool Stop() = 0;
        virtual bool Abort() = 0;
        virtual bool IsActive() const = 0;
        virtual bool IsStopped() const = 0;
        // Started once and over: the runner drops such a transaction.
        virtual bool IsFinished() const = 0;
        virtual void WriteOutput(ISampleBuffer& buffer) = 0;
        virtual void ReadInput(ISampleBuffer& buffer) = 0;
        virtual bool IsOutputDrained() const = 0;
        virtual bool IsInputDrained() const = 0;
    };

    // The sample-moving half: samples go from the source into the device's buffers.
    class ATransaction : public ITransaction {
    public:
        explicit ATransaction(std::shared_ptr<IInputSampleIterator> source) : m_source(std::move(source)) {}
        const std::shared_ptr<IInputSampleIterator>& Source() const override { return m_source; }
        // Fills the buffer from the source, completing it with zeros when the source runs out.
        void WriteOutput(ISampleBuffer& buffer) override;
        void ReadInput(ISampleBuffer& buffer) override;
        bool IsOutputDrained() const override { return !m_source->IsValid(); }
        bool IsInputDrained() const override { return !m_source->IsValid(); }

    protected:
        std::shared_ptr<IInputSampleIterator> m_source;
        std::shared_ptr<ISampleTransformer> m_transformer;
    };

    class CRunner : public GT::IRunnable {
    public:
        explicit CRunner(CAudioDeviceBase* device) : m_device(device) {}
        // The thread whose stop request ends the loop; set before the thread starts.
        void SetThread(GT::CThread* thread) { m_thread = thread; }
        void Run() override;

    private:
        CAudioDeviceBase* m_device;
        GT::CThread* m_thread = nullptr;
    };

    // Starts the runner thread.
    CAudioDeviceBase(std::string name, IAudioDeviceFacade* facade, std::shared_ptr<ASampleBufferFactory> factory);
    virtual ~CAudioDeviceBase();
    CAudioDeviceBase(const CAudioDeviceBase&) = delete;
    CAudioDeviceBase& operator=(const CAudioDeviceBase&) = delete;

    // The source position the device has reached; 0 when idle.
    virtual int CurrentPosition();
    // Called after each buffer, before a position is computed and before a stop.
    virtual void Update() = 0;
    // Frames moved since the stream started.
    virtual int DeviceFrameCount() const = 0;

    void AddListener(const std::shared_ptr<IAudioDeviceEventListener>& listener);
    // Tells the listeners about one buffer; builds nothing while there is none. Never blocks: a
    // buffer that meets a listener being added goes untold.
    void DispatchEvent(int kind, ISampleBuffer* buffer);
    void SetLatency(double seconds);
    double SuggestedLatency() const;

    const std::string& DeviceName() const { return m_name; }
    IAudioDeviceFacade* Facade() const { return m_facade; }
    const std::shared_ptr<ASampleBufferFactory>& BufferFactory() const { return m_factory; }

    std::shared_ptr<ITransaction> Transaction() const { return m_transaction.load(); }
    void SetTransaction(std::shared_ptr<ITransaction> transaction) { m_transaction.store(std::move(transaction)); }
    // Empties the field when it still holds this transaction.
    bool ClearTransaction(std::shared_ptr<ITransaction> expected) {
        return m_transaction.compare_exchange_strong(expected, nullptr);
    }

private:
    // Drops the transaction when it is finished; true when it did.
    bool DropFinishedTransaction();

    std::string m_name;
    IAudioDeviceFacade* m_facade;
    std::shared_ptr<ASampleBufferFactory> m_factory;
    std::atomic<std::shared_ptr<ITransaction>> m_transaction;
    std::mutex m_listenerMutex;
    GT::CSafeReferenceSet<IAudioDeviceEventListener> m_listeners;
    std::atomic<bool> m_hasListeners{false};
    std::unique_ptr<CRunner> m_runner;
    std::unique_ptr<GT::CThread> m_thread;
};

} // namespace SL
