/*
 * Implements the null channel and the untyped channel collection. The collection builds new
 * channels through its factory, which starts as CreateNullChannel and may be replaced. Copies
 * share channel objects unless deep, in which case each entry is cloned. Most operations skip
 * empty list entries, while IsEqual requires them at the same positions and IsConsistent rejects
 * them.
 */
#include "sample/channel/ChannelCollection.h"

#include "sample/base/EntityCollection.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace SL {

CNullChannel::CNullChannel(CWaveFormat format) : ILocatable2D(), CChannelMixin(format) {
    // Runs after the mixin is whole, so the domain's description sees the complete null channel.
    NormalizeInDomain();
}

CNullChannel::CNullChannel(const CNullChannel& other)
    : ILocatable2D(), CChannelMixin(other), m_location(other.m_location) {}

// The copy is built before any member changes, so a throwing clone leaves this channel as it was.
CNullChannel& CNullChannel::operator=(const CNullChannel& other) {
    if (this != &other) {
        CNullChannel copy(other);
        Swap(copy);
    }
    return *this;
}

void CNullChannel::Swap(CNullChannel& other) noexcept {
    SwapRecords(other);
    std::swap(m_location, other.m_location);
}

bool CNullChannel::IsEqual(const CObject* other) const {
    const auto* channel = dynamic_cast<const CNullChannel*>(other);
    // For the object itself, the location test is skipped.
    return channel && RecordsEqual(*channel) && (channel == this || m_location == channel->m_location);
}

std::shared_ptr<IChannel> CreateNullChannel(CWaveFormat format) {
    return std::make_shared<CNullChannel>(format);
}

CChannelCollection::CChannelCollection(CWaveFormat format) : m_waveFormat(format), m_factory(CreateNullChannel) {}

CChannelCollection::CChannelCollection(const CChannelCollection& source, bool deep)
    : IChannelCollection(), m_channels(source.m_channels), m_waveFormat(source.m_waveFormat),
      m_factory(source.m_factory) {
    // A shallow copy leaves both collections pointing at the same channel objects.
    if (!deep)
        return;
    for (auto& channel : m_channels)
        if (channel)
            channel.reset(channel->Clone());
}

CChannelCollection& CChannelCollection::operator=(const CChannelCollection& source) {
    if (this != &source) {
        CChannelCollection copy(source, true);
        Swap(copy);
    }
    return *this;
}

void CChannelCollection::Swap(CChannelCollection& other) noexcept {
    m_channels.swap(other.m_channels);
    std::swap(m_waveFormat, other.m_waveFormat);
    m_factory.swap(other.m_factory);
}

bool CChannelCollection::IsEqual(const CObject* other) const {
    const auto* collection = dynamic_cast<const CChannelCollection*>(other);
    if (!collection)
        return false;
    // For the collection itself, the wave format test is skipped; the channels are still compared.
    if (collection != this && !(m_waveFormat == collection->m_waveFormat))
        return false;
    if (m_channels.size() != collection->m_channels.size())
        return false;
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        const auto& mine = m_channels[i];
        const auto& theirs = collection->m_channels[i];
        // An empty entry matches only an empty entry at the same index.
        if (!mine || !theirs) {
            if (mine || theirs)
                return false;
            continue;
        }
        if (!mine->IsEqual(theirs.get()))
            return false;
    }
    return true;
}

void CChannelCollection::SetChannelCount(int count) {
    // The old channels are dropped first, so a count <= 0 leaves the list empty.
    m_channels.clear();
    for (int i = 0; i < count; ++i)
        m_channels.push_back(m_factory(m_waveFormat));
}

void CChannelCollection::Normalize() {
    for (const auto& channel : m_channels)
        if (channel)
            channel->Normalize();
}

bool CChannelCollection::IsValid() const {
    return std::all_of(m_channels.begin(), m_channels.end(),
                       [](const auto& channel) { return !channel || channel->IsValid(); });
}

bool CChannelCollection::IsConsistent() const {
    for (const auto& channel : m_channels) {
        // The first pass checks front() itself, so front() is never read while empty. An empty
        // list is consistent.
        if (!channel)
            return false;
        if (!(channel->WaveFormat() == m_waveFormat) || !(channel->Range() == m_channels.front()->Range()))
            return false;
    }
    return true;
}

bool CChannelCollection::IsStereo() const {
    // The pans must be exactly -1.0 and 1.0, the values Normalize clamps to.
    return m_channels.size() == 2 && m_channels[0] && m_channels[1] && m_channels[0]->Pan() == -1.0 &&
           m_channels[1]->Pan() == 1.0;
}

void CChannelCollection::SetRange(const CLocation& range) {
    // Refused before any channel changes, so that a bad range leaves the channels alike.
    const std::int64_t length = RangeLength(range);
    if (length < 0 || length > CLocatableBuffer<char>::kMaxElements)
        throw std::length_error("SL::CChannelCollection: range length out of bounds");
    for (const auto& channel : m_channels)
        if (channel)
            channel->SetRange(range);
}

CLocation CChannelCollection::Range() const {
    // An empty first entry also gives (0, 0), whatever the other channels hold.
    if (m_channels.empty() || !m_channels.front())
        return {};
    return m_channels.front()->Range();
}

void CChannelCollection::Assign(const CChannelCollection& source, const CEntityCollection& selector) {
    // Channels past the shorter list are left unchanged, and pairs with an empty entry are
    // skipped.
    const std::size_t count = std::min(m_channels.size(), source.m_channels.size());
    for (std::size_t i = 0; i < count; ++i)
        if (m_channels[i] && source.m_channels[i])
            m_channels[i]->Assign(*source.m_channels[i], selector);
}

} // namespace SL
