#include "foundation/Thread.h"

#include <chrono>
#include <system_error>

namespace GT {

void AThread::Run() {
    if (m_runnable)
        m_runnable->Run();
}

std::unique_ptr<CThread> CThread::Create(IRunnable* runnable) {
    return std::make_unique<CThread>(runnable);
}

CThread::~CThread() {
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach(); // destroyed by its own body: nothing to wait for
    else
        m_thread.join();
}

std::int32_t CThread::Start() {
    if (m_thread.joinable())
        return -1;
    // Set before the body can run, so a short body cannot finish before the flag goes up.
    m_running.store(true);
    try {
        m_thread = std::thread(&CThread::Body, this);
    } catch (const std::system_error&) {
        m_running.store(false);
        return -1;
    }
    m_id.store(m_thread.get_id());
    return 1;
}

bool CThread::IsCurrentThread() const {
    const std::thread::id id = m_id.load();
    return id != std::thread::id() && id == std::this_thread::get_id();
}

void CThread::Body() {
    m_id.store(std::this_thread::get_id());
    Run();
    m_running.store(false);
}

void SleepMilliseconds(std::int32_t milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace GT
