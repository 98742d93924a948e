#pragma once
// One channel of a wave: a locatable buffer of samples of one sample format together with the
// entity attributes and the channel attributes (wave format, level, pan, peak level, envelope).
// A channel always holds an envelope: an empty envelope pointer is refused and the old one kept.
#include "sample/base/Entity.h"
#include "sample/base/Envelope.h"
#include "sample/base/Nullable.h"
#include "sample/base/SampleFormat.h"
#include "sample/base/WaveFormat.h"
#include "sample/channel/LocatableBuffer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace SL {

class CEntityCollection;

// Channel change bits besides the common ones; also the selector flags Assign tests.
enum EChannelChange : std::int32_t {
    kChangeSample = 0x10,
    kChangeLocation = 0x20,
    kChangeLevel = 0x40,
    kChangePan = 0x80,
    kChangePeakLevel = 0x100,
};

// The common change text followed by "(Sample)(Location)(Level)(Pan)(PeakLevel)" for the bits set.
std::string ChannelChangesToString(std::int32_t mask);

// The channel's own attributes. Copies clone the envelope: two records never share one.
class AChannel {
public:
    AChannel();
    AChannel(const AChannel& other);
    AChannel& operator=(const AChannel& other);
    void swap(AChannel& other) noexcept;

    // Same wave format (skipped for the record itself), level, pan and peak level equal as
    // doubles, envelopes equal.
    bool IsEqual(const AChannel& other) const;
    // -1 <= pan <= 1 (NaN fails) and a valid envelope.
    bool IsValid() const;
    // Pan below -1 becomes -1, any other pan not <= 1 (NaN too) becomes 1; then the envelope's repair.
    void Normalize();
    bool HasEnvelope() const { return envelope != nullptr; }

    CWaveFormat waveFormat;
    double level = 1.0;
    double pan = 0.0;
    double peakLevel = 1.0;
    std::shared_ptr<IEnvelope> envelope;
};

class IChannel : public IEntity, public virtual ILocatable2D, public GT::INullable {
public:
    IChannel* Clone() const override = 0;
    // Copies from the source what the selector names: entity attributes with level, pan and peak
    // level; the location; the envelope's own selection. Never samples (typed channels add them).
    virtual void Assign(const IChannel& source, const CEntityCollection& selector);
    virtual CWaveFormat WaveFormat() const = 0;
    virtual void SetLevel(double level) = 0;
    virtual double Level() const = 0;
    virtual void SetPan(double pan) = 0;
    virtual double Pan() const = 0;
    virtual void SetPeakLevel(double peakLevel) = 0;
    virtual double PeakLevel() const = 0;
    // Shares the given envelope; an empty pointer is refused (false) and the current one kept.
    virtual bool SetEnvelope(std::shared_ptr<IEnvelope> envelope) = 0;
    virtual std::shared_ptr<IEnvelope> Envelope() const = 0;
    virtual const IEnvelope* RawEnvelope() const = 0;
    virtual IEnvelope* RawEnvelope() = 0;
    const IEnvelope* EnvelopePointer() const { return RawEnvelope(); }
    IEnvelope* EnvelopePointer() { return RawEnvelope(); }
};

// The attribute half of every channel class: the two records and the operations on them.
class CChannelMixin : public CEntityMixin<IChannel> {
public:
    CWaveFormat WaveFormat() const override { return m_channel->waveFormat; }
    void SetLevel(double level) override { m_channel->level = level; }
    double Level() const override { return m_channel->level; }
    void SetPan(double pan) override { m_channel->pan = pan; }
    double Pan() const override { return m_channel->pan; }
    void SetPeakLevel(double peakLevel) override { m_channel->peakLevel = peakLevel; }
    double PeakLevel() const override { return m_channel->peakLevel; }
    bool SetEnvelope(std::shared_ptr<IEnvelope> envelope) override;
    std::shared_ptr<IEnvelope> Envelope() const override { return m_channel->envelope; }
    const IEnvelope* RawEnvelope() const override { return m_channel->envelope.get(); }
    IEnvelope* RawEnvelope() override { return m_channel->envelope.get(); }
    bool HasEnvelope() const { return m_channel->HasEnvelope(); }

    // The record's repair, then the domain's channel description.
    void Normalize() override;
    // The record's test, then the domain's channel description.
    bool IsValid() const override;

protected:
    // Default records with the given wave format; the record is normalised. The most derived
    // class hands itself to the domain once it is whole (NormalizeInDomain).
    explicit CChannelMixin(CWaveFormat format);
    CChannelMixin(const CChannelMixin& other);
    CChannelMixin& operator=(const CChannelMixin&) = delete;

    void NormalizeInDomain();
    bool RecordsEqual(const CChannelMixin& other) const;
    void SwapRecords(CChannelMixin& other) noexcept;

private:
    std::shared_ptr<AChannel> m_channel;
};

template <EBitDepth N>
class CChannel final : public CLocatableBuffer<typename CSampleFormatTraits<N>::Element>, public CChannelMixin {
public:
    using Element = typename CSampleFormatTraits<N>::Element;
    using Buffer = CLocatableBuffer<Element>;
    static constexpr EBitDepth kFormat = N;

    // Empty at (0, 0), default attributes with the wave format, normalised.
    explicit CChannel(CWaveFormat format = CWaveFormat());
    // Copies of both records (envelope cloned) and the origin; the samples only when asked.
    CChannel(const CChannel& source, bool copySamples);
    CChannel(const CChannel& source) : CChannel(source, true) {}
    CChannel& operator=(const CChannel&) = delete;

    CChannel* Clone() const override { return new CChannel(*this, true); }
    // Same class and format, equal records, equal samples and origin.
    bool IsEqual(const CObject* other) const override;
    bool IsEqualChannel(const CChannel& other) const;
    // The interface's copy, then the samples of the overlap of the two ranges when the selector
    // names them (and the source is a channel of the same format).
    void Assign(const IChannel& source, const CEntityCollection& selector) override;
    bool IsNull() const override { return false; }
};

// The channel factory of format N: a new CChannel<N> for the wave format.
template <EBitDepth N> std::shared_ptr<IChannel> CreateChannel(CWaveFormat format) {
    return std::make_shared<CChannel<N>>(format);
}

SL_EXTERN_SAMPLE_FORMAT_TEMPLATES(CChannel)

} // namespace SL
