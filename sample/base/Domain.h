#pragma once
// The replaceable domain policy: one description per entity kind that every wave, channel, envelope
// and loop consults after its own normalisation and validation. The default domain changes nothing
// and accepts everything. GetDomain is safe to call from any thread, the first call included.
#include <memory>

namespace SL {

class IWave;
class IChannel;
class IEnvelope;
class ILoop;

template <class T> class IEntityDescription {
public:
    virtual ~IEntityDescription() = default;
    // Adjusts an entity after its own repair.
    virtual void Normalize(T* entity) = 0;
    // Vetoes an entity that passed its own checks.
    virtual bool IsValid(const T* entity) = 0;
};

template <class T> class CDefaultDescription : public IEntityDescription<T> {
public:
    void Normalize(T*) override {}
    bool IsValid(const T*) override { return true; }
};

class IDomain {
public:
    virtual ~IDomain() = default;
    virtual IEntityDescription<IWave>& WaveDescription() = 0;
    virtual IEntityDescription<IChannel>& ChannelDescription() = 0;
    virtual IEntityDescription<IEnvelope>& EnvelopeDescription() = 0;
    virtual IEntityDescription<ILoop>& LoopDescription() = 0;
};

class CDefaultDomain : public IDomain {
public:
    IEntityDescription<IWave>& WaveDescription() override;
    IEntityDescription<IChannel>& ChannelDescription() override;
    IEntityDescription<IEnvelope>& EnvelopeDescription() override;
    IEntityDescription<ILoop>& LoopDescription() override;
};

// Installs a domain; a null pointer brings the default domain back at the next GetDomain.
// The previous domain is released once nothing else holds it.
void SetDomain(std::shared_ptr<IDomain> domain);
// The current domain; installs the default domain on the first call.
IDomain* GetDomain();

} // namespace SL
