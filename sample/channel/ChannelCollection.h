#pragma once
// The untyped list of a wave's channels with the wave format they carry and the factory that makes
// new channels of it, and the null channel (attributes and a location, no samples) that an untyped
// collection makes until a typed view installs the factory of its format.
// Copies share the channels unless a deep copy is asked for. Empty list entries are tolerated:
// the operations that reach channels skip them (IsConsistent reports them).
#include "sample/base/Entity.h"
#include "sample/base/WaveFormat.h"
#include "sample/channel/Channel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace SL {

class CEntityCollection;

using CChannelList = std::vector<std::shared_ptr<IChannel>>;
using CChannelFactory = std::function<std::shared_ptr<IChannel>(CWaveFormat)>;

class IChannelCollection : public CObject, public ILocatable2D {
public:
    // Replaces every channel by count new ones from the factory (none for count <= 0).
    virtual void SetChannelCount(int count) = 0;
    virtual void Normalize() = 0;
    virtual bool IsValid() const = 0;
    // No empty entry, every channel of the collection's wave format and at the first one's location.
    virtual bool IsConsistent() const = 0;
    // Exactly two channels panned -1.0 and 1.0.
    virtual bool IsStereo() const = 0;
    virtual CWaveFormat WaveFormat() const = 0;
};

class CNullChannel final : public CChannelMixin {
public:
    // Default attributes with the wave format, location (0, 0), normalised.
    explicit CNullChannel(CWaveFormat format = CWaveFormat());
    // Copies of both records (envelope cloned) and the location; nothing normalised.
    CNullChannel(const CNullChannel& other);
    CNullChannel& operator=(const CNullChannel& other);
    void Swap(CNullChannel& other) noexcept;

    CNullChannel* Clone() const override { return new CNullChannel(*this); }
    // Another null channel with equal records and an equal location.
    bool IsEqual(const CObject* other) const override;
    bool IsNull() const override { return true; }
    void SetRange(const CLocation& range) override { m_location = range; }
    CLocation Range() const override { return m_location; }

private:
    CLocation m_location;
};

// The untyped collection's own factory: a new null channel of the wave format.
std::shared_ptr<IChannel> CreateNullChannel(CWaveFormat format);

class CChannelCollection : public IChannelCollection {
public:
    // No channels, the wave format, the null-channel factory.
    explicit CChannelCollection(CWaveFormat format = CWaveFormat());
    // The list entry by entry (channels shared), the wave format and the factory; deep: every
    // channel replaced by its clone.
    CChannelCollection(const CChannelCollection& source, bool deep = false);
    // A deep copy of the source.
    CChannelCollection& operator=(const CChannelCollection& source);
    void Swap(CChannelCollection& other) noexcept;

    CChannelCollection* Clone() const override { return new CChannelCollection(*this, true); }
    // Another untyped collection of the same wave format whose channels are pairwise equal.
    bool IsEqual(const CObject* other) const override;
    void SetChannelCount(int count) override;
    void Normalize() override;
    bool IsValid() const override;
    bool IsConsistent() const override;
    bool IsStereo() const override;
    CWaveFormat WaveFormat() const override { return m_waveFormat; }
    // Every channel gets the location; a range no buffer can hold throws std::length_error first.
    void SetRange(const CLocation& range) override;
    // The first channel's location; (0, 0) without channels.
    CLocation Range() const override;

    // Channel i assigns from source channel i, for the channels both collections have.
    void Assign(const CChannelCollection& source, const CEntityCollection& selector);

    // The factory that SetChannelCount calls from now on; the channels are left as they are.
    void SetChannelFactory(CChannelFactory factory) { m_factory = std::move(factory); }
    const CChannelFactory& ChannelFactory() const { return m_factory; }

    int ChannelCount() const { return static_cast<int>(m_channels.size()); }
    const CChannelList& List() const { return m_channels; }
    CChannelList& List() { return m_channels; }

private:
    CChannelList m_channels;
    CWaveFormat m_waveFormat;
    CChannelFactory m_factory;
};

} // namespace SL
