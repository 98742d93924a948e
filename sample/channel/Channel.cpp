/*
 * Holds the channel's attribute record and channel classes: the AChannel record (wave format,
 * level, pan, peak level, envelope), the interface-level selective Assign, the CChannelMixin that
 * keeps the record behind a shared pointer and consults the domain's channel description, and the
 * typed CChannel<N> that joins the mixin to a sample buffer. Typed channels run the interface
 * Assign first and then copy samples over the overlap of both ranges. Domain normalisation runs
 * only in the most derived constructor, after every base is built.
 */
#include "sample/channel/Channel.h"

#include "sample/base/Domain.h"
#include "sample/base/EntityCollection.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace SL {

// The common entity text comes first, then one name per set bit in ascending bit order; e.g.
// kChangeLevel | kChangePan (0xC0) appends "(Level)(Pan)".
std::string ChannelChangesToString(std::int32_t mask) {
    static const std::pair<std::int32_t, const char*> kTexts[] = {{kChangeSample, "(Sample)"},
                                                                  {kChangeLocation, "(Location)"},
                                                                  {kChangeLevel, "(Level)"},
                                                                  {kChangePan, "(Pan)"},
                                                                  {kChangePeakLevel, "(PeakLevel)"}};
    std::string text = EntityChangesToString(mask);
    for (const auto& [bit, name] : kTexts)
        if (mask & bit)
            text += name;
    return text;
}

AChannel::AChannel() : envelope(std::make_shared<CEnvelope>(CWaveFormat())) {}

// Cloning the envelope, rather than sharing the pointer, keeps an edit to one copy's envelope from
// showing in the other.
AChannel::AChannel(const AChannel& other)
    : waveFormat(other.waveFormat), level(other.level), pan(other.pan), peakLevel(other.peakLevel),
      envelope(other.envelope ? std::shared_ptr<IEnvelope>(other.envelope->Clone()) : nullptr) {}

// The copy is built before any member changes, so a throwing envelope clone leaves this record
// untouched.
AChannel& AChannel::operator=(const AChannel& other) {
    if (this != &other) {
        AChannel copy(other);
        swap(copy);
    }
    return *this;
}

void AChannel::swap(AChannel& other) noexcept {
    std::swap(waveFormat, other.waveFormat);
    std::swap(level, other.level);
    std::swap(pan, other.pan);
    std::swap(peakLevel, other.peakLevel);
    envelope.swap(other.envelope);
}

// The values are compared with ==, so a NaN level, pan or peak level never matches. Two empty
// envelopes are equal, and one empty envelope is not.
bool AChannel::IsEqual(const AChannel& other) const {
    if (this != &other && !(waveFormat == other.waveFormat))
        return false;
    if (!(level == other.level && pan == other.pan && peakLevel == other.peakLevel))
        return false;
    if (!envelope || !other.envelope)
        return envelope == other.envelope;
    return envelope->IsEqual(other.envelope.get());
}

bool AChannel::IsValid() const {
    return pan >= -1.0 && pan <= 1.0 && envelope && envelope->IsValid();
}

// A NaN pan fails both tests the other way round: it is not below -1 and not <= 1, so it becomes
// 1.
void AChannel::Normalize() {
    if (pan < -1.0)
        pan = -1.0;
    else if (!(pan <= 1.0))
        pan = 1.0;
    if (envelope)
        envelope->Normalize();
}

// Returns with nothing copied unless the selection, restricted to this channel, has more than one
// entry. Each later block tests its own slice of that selection independently, so attributes,
// location and envelope can be copied in any combination.
void IChannel::Assign(const IChannel& source, const CEntityCollection& selector) {
    CEntityCollection mine;
    mine.Append(kKindChannel, -1, 0);
    const CEntityCollection asked =
        selector.IsEqual(AllEntities()) ? mine : CEntityCollection::Restrict(selector, mine);
    if (asked.Size() <= 1)
        return;

    CEntityCollection attributes;
    // Every flag except sample and location stands for the attribute set, so sample and location
    // requests alone do not copy level, pan or peak level.
    attributes.Append(kKindChannel, -1, ~(kChangeSample | kChangeLocation));
    if (asked.Matches(attributes)) {
        AssignEntityAttributes(source);
        SetLevel(source.Level());
        SetPan(source.Pan());
        SetPeakLevel(source.PeakLevel());
    }
    CEntityCollection location;
    location.Append(kKindChannel, -1, kChangeLocation);
    if (asked.Matches(location))
        SetRange(source.Range());

    CEntityCollection envelopePath;
    envelopePath.Append(kKindChannel, -1, 0);
    envelopePath.Append(kKindEnvelope, 0, 0);
    if (asked.Matches(envelopePath) && RawEnvelope() && source.RawEnvelope()) {
        CEntityCollection forEnvelope = CEntityCollection::Restrict(asked, envelopePath);
        // A selection that holds only the envelope path passes an empty selector on to the
        // envelope. Otherwise the entries are lifted to envelope kind, so the envelope sees its
        // own selection.
        if (forEnvelope.Size() == 1) {
            RawEnvelope()->Assign(source.RawEnvelope(), CEntityCollection());
        } else {
            forEnvelope.LiftKind(kKindEnvelope);
            RawEnvelope()->Assign(source.RawEnvelope(), forEnvelope);
        }
    }
}

CChannelMixin::CChannelMixin(CWaveFormat format) : m_channel(std::make_shared<AChannel>()) {
    m_channel->waveFormat = format;
    // Only the record is repaired here; the domain step waits for the most derived class.
    m_channel->Normalize();
}

CChannelMixin::CChannelMixin(const CChannelMixin& other)
    : ILocatable2D(), CEntityMixin<IChannel>(other), m_channel(std::make_shared<AChannel>(*other.m_channel)) {}

bool CChannelMixin::SetEnvelope(std::shared_ptr<IEnvelope> envelope) {
    // In builds without assertions, an empty pointer is refused with false and the old envelope is
    // kept.
    assert(envelope && "a channel always holds an envelope");
    if (!envelope)
        return false;
    m_channel->envelope = std::move(envelope);
    return true;
}

void CChannelMixin::Normalize() {
    m_channel->Normalize();
    NormalizeInDomain();
}

bool CChannelMixin::IsValid() const {
    return m_channel->IsValid() && GetDomain()->ChannelDescription().IsValid(this);
}

void CChannelMixin::NormalizeInDomain() {
    GetDomain()->ChannelDescription().Normalize(this);
}

bool CChannelMixin::RecordsEqual(const CChannelMixin& other) const {
    return EntityRecord().IsEqual(other.EntityRecord()) && m_channel->IsEqual(*other.m_channel);
}

// Only the record pointers are exchanged, so the swap is constant-time and cannot throw.
void CChannelMixin::SwapRecords(CChannelMixin& other) noexcept {
    SwapEntityRecord(other);
    m_channel.swap(other.m_channel);
}

template <EBitDepth N> CChannel<N>::CChannel(CWaveFormat format) : ILocatable2D(), Buffer(), CChannelMixin(format) {
    // Runs here, once both the buffer and the mixin are built, so the domain's description sees a
    // whole channel.
    NormalizeInDomain();
}

template <EBitDepth N>
CChannel<N>::CChannel(const CChannel& source, bool copySamples)
    : ILocatable2D(), Buffer(source, copySamples), CChannelMixin(source) {}

template <EBitDepth N> bool CChannel<N>::IsEqual(const CObject* other) const {
    // The cast is to this exact format, so a channel of another format or a null channel is never
    // equal.
    const auto* channel = dynamic_cast<const CChannel*>(other);
    return channel && IsEqualChannel(*channel);
}

template <EBitDepth N> bool CChannel<N>::IsEqualChannel(const CChannel& other) const {
    return RecordsEqual(other) && Buffer::IsEqualBuffer(other);
}

template <EBitDepth N> void CChannel<N>::Assign(const IChannel& source, const CEntityCollection& selector) {
    IChannel::Assign(source, selector);
    const auto* channel = dynamic_cast<const CChannel*>(&source);
    // A source of another format, or this channel itself, adds nothing beyond the interface copy.
    if (!channel || channel == this)
        return;
    // The all-entities selector always includes samples; any other selector must carry
    // kChangeSample.
    if (!selector.IsEqual(AllEntities())) {
        CEntityCollection samples;
        samples.Append(kKindChannel, -1, 0);
        samples.SetFlags(kChangeSample);
        if (!selector.Matches(samples))
            return;
    }
    // Only the shared span is copied, e.g. ranges (0, 100) and (50, 150) give (50, 100). Source
    // samples at locations 50 up to 100 land at the same locations here, and the rest of this
    // buffer is unchanged.
    const CLocation overlap = IntersectRanges(Range(), channel->Range());
    if (overlap.begin >= overlap.end)
        return;
    std::copy(channel->At(overlap.begin), channel->At(overlap.end), this->At(overlap.begin));
}

// Explicit instantiations for every sample format, matching the header's extern declarations.
SL_INSTANTIATE_SAMPLE_FORMAT_TEMPLATES(CChannel)

} // namespace SL
