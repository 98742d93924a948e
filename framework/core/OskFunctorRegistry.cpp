/*
 * Keeps a name-to-functor map that Call looks up, running the functor at once or queueing it with
 * a deadline. RunDueCalls, called repeatedly, runs and removes the due entries. Both Call and
 * RunDueCalls read the clock through Now, which uses the installed tick source or the default
 * timer.
 */
#include "framework/core/OskFunctorRegistry.h"

#include "foundation/TickTimerMap.h"
#include "framework/core/OskBufferFunctor.h"

COskFunctorRegistry& COskFunctorRegistry::Instance() {
    static COskFunctorRegistry registry;
    return registry;
}

bool COskFunctorRegistry::Register(const std::string& name, IOskFunctor* functor) {
    return m_functors.emplace(name, functor).second;
}

bool COskFunctorRegistry::Unregister(const std::string& name) {
    return m_functors.erase(name) > 0;
}

void COskFunctorRegistry::RegisterStandardFunctors() {
    // These are function-local statics, so the registered pointers stay valid for the rest of the
    // program.
    static FOskRequestRq1Dt1 requestRq1Dt1;
    static FOskSendDt1 sendDt1;
    static FOskSendRq1 sendRq1;
    m_functors.clear();
    Register("RequestRq1Dt1", &requestRq1Dt1);
    Register("SendDt1", &sendDt1);
    Register("SendRq1", &sendRq1);
}

IOskFunctor* COskFunctorRegistry::Find(const std::string& name) const {
    const auto it = m_functors.find(name);
    return it == m_functors.end() ? nullptr : it->second;
}

std::string COskFunctorRegistry::Call(const std::string& name, const std::string& argument,
                                      std::int32_t delay) {
    IOskFunctor* functor = Find(name);
    if (!functor)
        return {};
    if (delay == -1)
        return functor->Invoke(argument);
    // A delay of 0 gives deadline == now, which IsDue does not yet count as due. The call
    // therefore runs on a later RunDueCalls, once the tick has moved on.
    m_queue.push_back({Now() + static_cast<std::uint32_t>(delay), functor, argument});
    return {};
}

void COskFunctorRegistry::RunDueCalls() {
    // By position: a functor run here may append to the queue and move its storage.
    std::size_t i = 0;
    while (i < m_queue.size()) {
        if (!IsDue(m_queue[i].deadline, Now())) {
            ++i;
            continue;
        }
        // The call is moved out and erased before it runs, and i is not advanced, so the next
        // entry slides into position i.
        COskDelayedCall call = std::move(m_queue[i]);
        m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(i));
        call.functor->Invoke(call.argument);
    }
}

void COskFunctorRegistry::SetTickSource(TickSource source) {
    m_tickSource = std::move(source);
}

std::uint32_t COskFunctorRegistry::Now() const {
    return m_tickSource ? m_tickSource() : GT::CTickTimerMap::Now();
}
