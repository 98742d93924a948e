/*
 * Implements the wave's attribute record AWave (copying with cloned loop and envelope, repair,
 * validation, comparison, splitting and joining text lines), IWave::Assign, which copies the
 * attribute groups and parts a selector names from another wave, and the CWave<N> class template.
 * CWave<N> keeps one AWave and one typed channel collection behind shared pointers and forwards
 * its accessors to them. CWave<N>'s Normalize and IsValid run the record first, then the channels,
 * then the domain's wave description. A factory picks the CWave instantiation for a sample format,
 * and the six instantiations named by SL_WAVE_FORMATS are compiled here.
 */
#include "sample/channel/Wave.h"

#include "sample/base/Domain.h"
#include "sample/base/EntityCollection.h"

#include <cassert>

namespace SL {

// Extra bits are appended in a fixed order after the common text: a mask holding both 0x10 and
// 0x20 gives the common text followed by "(HorizontalSelection)(VerticalSelection)".
std::string WaveChangesToString(std::int32_t mask) {
    std::string text = EntityChangesToString(mask);
    if (mask & kChangeHorizontalSelection)
        text += "(HorizontalSelection)";
    if (mask & kChangeVerticalSelection)
        text += "(VerticalSelection)";
    return text;
}

// The record creates its own loop and envelope, so the rule that both pointers are non-null holds
// from the start.
AWave::AWave() : loop(std::make_shared<CLoop>()), envelope(std::make_shared<CEnvelope>(CWaveFormat())) {}

// The loop and envelope are cloned, so two records never share them. The source's loop and
// envelope must be non-null.
AWave::AWave(const AWave& other)
    : waveFormat(other.waveFormat), sampleRate(other.sampleRate), storedBitDepth(other.storedBitDepth),
      keyLow(other.keyLow), keyRoot(other.keyRoot), keyHigh(other.keyHigh), tempo1(other.tempo1),
      tempo2(other.tempo2), tempo3(other.tempo3), integerPair(other.integerPair), count(other.count),
      textLines(other.textLines), comment(other.comment), horizontalSelection(other.horizontalSelection),
      verticalSelection(other.verticalSelection), loop(other.loop->Clone()), envelope(other.envelope->Clone()) {}

// Copy-and-swap: the full copy, clones included, is built before anything is touched, so a
// throwing clone leaves *this unchanged.
AWave& AWave::operator=(const AWave& other) {
    if (this != &other) {
        AWave copy(other);
        swap(copy);
    }
    return *this;
}

// Exchanges pointers without cloning. Every field must appear here, in the copy constructor and in
// IsEqual, or copies and assignments silently drop it.
void AWave::swap(AWave& other) noexcept {
    std::swap(waveFormat, other.waveFormat);
    std::swap(sampleRate, other.sampleRate);
    std::swap(storedBitDepth, other.storedBitDepth);
    std::swap(keyLow, other.keyLow);
    std::swap(keyRoot, other.keyRoot);
    std::swap(keyHigh, other.keyHigh);
    std::swap(tempo1, other.tempo1);
    std::swap(tempo2, other.tempo2);
    std::swap(tempo3, other.tempo3);
    std::swap(integerPair, other.integerPair);
    std::swap(count, other.count);
    textLines.swap(other.textLines);
    comment.swap(other.comment);
    std::swap(horizontalSelection, other.horizontalSelection);
    std::swap(verticalSelection, other.verticalSelection);
    loop.swap(other.loop);
    envelope.swap(other.envelope);
}

// The negated test also catches NaN. For example, a keyRoot of -3 or NaN becomes 0, a value of 0
// stays 0, and 44100 is kept.
void AWave::Normalize() {
    for (double* value : {&sampleRate, &keyLow, &keyRoot, &keyHigh, &tempo1, &tempo2, &tempo3})
        if (!(*value > 0.0))
            *value = 0.0;
    if (count < 0)
        count = 0;
    loop->Normalize();
    envelope->Normalize();
}

// Zero passes but negatives and NaN fail, so a record that has just been through Normalize passes
// these checks.
bool AWave::IsValid() const {
    for (double value : {sampleRate, keyLow, keyRoot, keyHigh, tempo1, tempo2, tempo3})
        if (!(value >= 0.0))
            return false;
    return count >= 0 && loop->IsValid() && envelope->IsValid();
}

// Doubles are compared with ==, so a NaN field makes a record unequal even to itself. The loop and
// envelope are compared by content, not by pointer.
bool AWave::IsEqual(const AWave& other) const {
    return waveFormat == other.waveFormat && sampleRate == other.sampleRate &&
           storedBitDepth == other.storedBitDepth && keyLow == other.keyLow && keyRoot == other.keyRoot &&
           keyHigh == other.keyHigh && tempo1 == other.tempo1 && tempo2 == other.tempo2 && tempo3 == other.tempo3 &&
           integerPair == other.integerPair && count == other.count && textLines == other.textLines &&
           comment == other.comment && horizontalSelection == other.horizontalSelection &&
           verticalSelection == other.verticalSelection && envelope->IsEqual(other.envelope.get()) &&
           loop->IsEqual(other.loop.get());
}

// Examples: "a\nb" gives {"a","b"}, "a\n" gives {"a"}, "a\n\nb" gives {"a","","b"}, and "" gives
// an empty list.
void AWave::SetTextLines(const std::string& text) {
    textLines.clear();
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find('\n', start)) != std::string::npos; start = feed + 1)
        textLines.push_back(text.substr(start, feed - start));
    if (start < text.size())
        textLines.push_back(text.substr(start));
}

// {"a","b"} gives "a\nb\n", so SetTextLines(TextLines()) reproduces the list, while a text without
// a final feed comes back with one.
std::string AWave::TextLines() const {
    std::string text;
    for (const auto& line : textLines)
        text += line + '\n';
    return text;
}

namespace {

// The selector handed on to a part of the wave: the restriction to the path, lifted to the part's
// kind, or a fresh selector of the whole part when the restriction holds only the root.
CEntityCollection PartSelector(const CEntityCollection& asked, const CEntityCollection& path, std::int32_t kind,
                               CEntityCollection& (CEntityCollection::*select)(std::int32_t), std::int32_t id) {
    CEntityCollection part = CEntityCollection::Restrict(asked, path);
    if (part.IsRootOnly()) {
        CEntityCollection fresh;
        (fresh.*select)(id);
        return fresh;
    }
    part.LiftKind(kind);
    return part;
}

// The path is the wave root (id -1, mask 0) followed by one part. Callers use id -1 for the
// channels and 0 for the envelope and the loop.
CEntityCollection WavePath(std::int32_t kind, std::int32_t id) {
    CEntityCollection path;
    path.Append(kKindWave, -1, 0);
    path.Append(kind, id, 0);
    return path;
}

} // namespace

// The selector is first narrowed to this wave's root, and AllEntities() counts as the whole wave.
// If nothing below the root remains, nothing is copied. Otherwise three attribute groups are
// tested by mask, then the channels, the envelope and the loop.
void IWave::Assign(const IWave& source, const CEntityCollection& selector) {
    CEntityCollection mine;
    mine.Append(kKindWave, -1, 0);
    const CEntityCollection asked =
        selector.IsEqual(AllEntities()) ? mine : CEntityCollection::Restrict(selector, mine);
    if (asked.IsRootOnly())
        return;

    CEntityCollection attributes;
    // The mask is every bit except the two selection bits, so a selector naming only a selection
    // does not drag all the other attributes along.
    attributes.Append(kKindWave, -1, ~(kChangeHorizontalSelection | kChangeVerticalSelection));
    if (asked.Matches(attributes)) {
        AssignEntityAttributes(source);
        SetSampleRate(source.SampleRate());
        SetStoredBitDepth(source.StoredBitDepth());
        SetKeyLow(source.KeyLow());
        SetKeyRoot(source.KeyRoot());
        SetKeyHigh(source.KeyHigh());
        SetTempo1(source.Tempo1());
        SetTempo2(source.Tempo2());
        SetTempo3(source.Tempo3());
        SetIntegerPair(source.IntegerPair());
        SetCount(source.Count());
        SetTextLines(source.TextLines());
        SetComment(source.Comment());
    }
    CEntityCollection horizontal;
    horizontal.Append(kKindWave, -1, kChangeHorizontalSelection);
    if (asked.Matches(horizontal))
        SetHorizontalSelection(source.HorizontalSelection());
    CEntityCollection vertical;
    vertical.Append(kKindWave, -1, kChangeVerticalSelection);
    if (asked.Matches(vertical))
        SetVerticalSelection(source.VerticalSelection());

    const CEntityCollection channels = WavePath(kKindChannel, -1);
    // The channels are copied only when both waves have a collection; a null on either side skips
    // them silently. The envelope and loop need no such check because the constructors and setters
    // keep them non-null.
    if (asked.Matches(channels) && ChannelsPointer() && source.ChannelsPointer())
        ChannelsPointer()->Assign(*source.ChannelsPointer(),
                                  PartSelector(asked, channels, kKindChannel, &CEntityCollection::Select, -1));
    const CEntityCollection envelope = WavePath(kKindEnvelope, 0);
    if (asked.Matches(envelope))
        EnvelopePointer()->Assign(source.EnvelopePointer(),
                                  PartSelector(asked, envelope, kKindEnvelope, &CEntityCollection::SelectEnvelope, 0));
    const CEntityCollection loop = WavePath(kKindLoop, 0);
    if (asked.Matches(loop))
        LoopPointer()->Assign(source.LoopPointer(),
                              PartSelector(asked, loop, kKindLoop, &CEntityCollection::SelectLoop, 0));
}

// Normalize runs here, so the domain's wave description is consulted during construction.
template <EBitDepth N>
CWave<N>::CWave(CWaveFormat format)
    : m_wave(std::make_shared<AWave>()), m_channels(std::make_shared<Channels>(format)) {
    m_wave->waveFormat = format;
    m_wave->storedBitDepth = CBitDepth(N);
    Normalize();
}

// The record is always copied with clones; deepChannels only chooses how the channel collection is
// copied. Clone passes true.
template <EBitDepth N>
CWave<N>::CWave(const CWave& other, bool deepChannels)
    : CEntityMixin<IWave>(other), m_wave(std::make_shared<AWave>(*other.m_wave)),
      m_channels(std::make_shared<Channels>(*other.m_channels, deepChannels)) {}

template <EBitDepth N> bool CWave<N>::IsEqual(const CObject* other) const {
    // Casting to the same CWave<N> means waves of different sample formats never compare equal,
    // even with identical values.
    const auto* wave = dynamic_cast<const CWave*>(other);
    return wave && EntityRecord().IsEqual(wave->EntityRecord()) && m_wave->IsEqual(*wave->m_wave) &&
           m_channels->IsEqual(*wave->m_channels);
}

// The domain's description runs last, so it sees the record and channels already repaired.
template <EBitDepth N> void CWave<N>::Normalize() {
    m_wave->Normalize();
    m_channels->Normalize();
    GetDomain()->WaveDescription().Normalize(this);
}

template <EBitDepth N> bool CWave<N>::IsValid() const {
    return m_wave->IsValid() && m_channels->IsValid() && GetDomain()->WaveDescription().IsValid(this);
}

template <EBitDepth N> bool CWave<N>::SetLoop(std::shared_ptr<ILoop> loop) {
    // The assert stops debug builds; the check below still refuses a null pointer in release
    // builds. The loop is shared, not cloned, so the caller's pointer and the wave see the same
    // object.
    assert(loop && "a wave always holds a loop");
    if (!loop)
        return false;
    m_wave->loop = std::move(loop);
    return true;
}

template <EBitDepth N> bool CWave<N>::SetEnvelope(std::shared_ptr<IEnvelope> envelope) {
    assert(envelope && "a wave always holds an envelope");
    if (!envelope)
        return false;
    m_wave->envelope = std::move(envelope);
    return true;
}

template <EBitDepth N> bool CWave<N>::SetChannels(std::shared_ptr<CChannelCollection> channels) {
    // Only CChannel<N> or null channels may enter, so the typed view stays valid. The collection
    // is replaced inside the existing m_channels object, so references from TypedChannels() remain
    // usable.
    if (!channels || !Channels::HoldsOnlyOwnClasses(*channels))
        return false;
    m_channels->SetChannelCollection(std::move(channels));
    return true;
}

std::unique_ptr<IWave> CreateWaveForBitDepth(const CWaveFormat& format, const CBitDepth& bitDepth) {
    // The macro expands to one case per format in SL_WAVE_FORMATS; any other code, including NONE,
    // falls through to FLOAT64.
    switch (bitDepth.Code()) {
#define SL_WAVE_CASE_(name)                                                                                  \
    case EBitDepth::name:                                                                                    \
        return std::make_unique<CWave<EBitDepth::name>>(format);
        SL_WAVE_FORMATS(SL_WAVE_CASE_)
#undef SL_WAVE_CASE_
    default:
        return std::make_unique<CWave<EBitDepth::FLOAT64>>(format);
    }
}

// These explicit instantiations match the extern template declarations in the header, so the
// member definitions in this file are compiled once.
#define SL_INSTANTIATE_WAVE_(name) template class CWave<EBitDepth::name>;
SL_WAVE_FORMATS(SL_INSTANTIATE_WAVE_)
#undef SL_INSTANTIATE_WAVE_

} // namespace SL
