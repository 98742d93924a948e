#include "sample/base/Domain.h"

#include <atomic>
#include <mutex>

namespace SL {

IEntityDescription<IWave>& CDefaultDomain::WaveDescription() {
    static CDefaultDescription<IWave> description;
    return description;
}

IEntityDescription<IChannel>& CDefaultDomain::ChannelDescription() {
    static CDefaultDescription<IChannel> description;
    return description;
}

IEntityDescription<IEnvelope>& CDefaultDomain::EnvelopeDescription() {
    static CDefaultDescription<IEnvelope> description;
    return description;
}

IEntityDescription<ILoop>& CDefaultDomain::LoopDescription() {
    static CDefaultDescription<ILoop> description;
    return description;
}

namespace {

// The owner of the current domain and the pointer readers load without a lock. Replacing the
// domain takes the mutex; reading it does not once a domain is installed.
struct CDomainHolder {
    std::mutex mutex;
    std::shared_ptr<IDomain> owner;
    std::atomic<IDomain*> current{nullptr};
};

CDomainHolder& Holder() {
    static CDomainHolder holder;
    return holder;
}

} // namespace

void SetDomain(std::shared_ptr<IDomain> domain) {
    CDomainHolder& holder = Holder();
    std::lock_guard<std::mutex> lock(holder.mutex);
    holder.current.store(domain.get(), std::memory_order_release);
    holder.owner = std::move(domain);
}

IDomain* GetDomain() {
    CDomainHolder& holder = Holder();
    if (IDomain* domain = holder.current.load(std::memory_order_acquire))
        return domain;
    std::lock_guard<std::mutex> lock(holder.mutex);
    if (!holder.current.load(std::memory_order_relaxed)) {
        holder.owner = std::make_shared<CDefaultDomain>();
        holder.current.store(holder.owner.get(), std::memory_order_release);
    }
    return holder.current.load(std::memory_order_relaxed);
}

} // namespace SL
