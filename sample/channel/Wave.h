#pragma once
// The sample library's in-memory sound: channels of one sample format N with the attributes a
// sound file carries (rate, stored format, keys, tempi, texts, selections, a loop and an envelope).
// The loop and the envelope are always present: empty pointers are refused. Installed channel
// collections must hold only CChannel<N> and null channels, so typed access stays sound.
#include "sample/base/BitDepth.h"
#include "sample/base/Entity.h"
#include "sample/base/Envelope.h"
#include "sample/base/Loop.h"
#include "sample/base/WaveFormat.h"
#include "sample/channel/ChannelCollection.h"
#include "sample/channel/TypedChannelCollection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SL {

class CEntityCollection;

// Wave change bits besides the common ones.
enum EWaveChange : std::int32_t {
    kChangeHorizontalSelection = 0x10,
    kChangeVerticalSelection = 0x20,
};

// The common change text followed by "(HorizontalSelection)" and "(VerticalSelection)".
std::string WaveChangesToString(std::int32_t mask);

// The wave's own attributes. Copies clone the loop and the envelope.
class AWave {
public:
    using CIntegerPair = std::pair<std::int32_t, std::int32_t>;
    using CRealPair = std::pair<double, double>;

    AWave();
    AWave(const AWave& other);
    AWave& operator=(const AWave& other);
    void swap(AWave& other) noexcept;

    // Rate, keys and tempi each > 0 or become 0 (NaN too), a negative count becomes 0; then the
    // loop's and the envelope's repair.
    void Normalize();
    // Rate, keys and tempi >= 0, count >= 0, valid loop and envelope.
    bool IsValid() const;
    bool IsEqual(const AWave& other) const;
    // Cuts the text at each line feed; a non-empty piece after the last one is one more line.
    void SetTextLines(const std::string& text);
    // Every line followed by a line feed.
    std::string TextLines() const;

    CWaveFormat waveFormat;
    double sampleRate = 32000.0;
    CBitDepth storedBitDepth;
    double keyLow = 60.0;
    double keyRoot = 60.0;
    double keyHigh = 60.0;
    double tempo1 = 120.0;
    double tempo2 = 120.0;
    double tempo3 = 120.0;
    CIntegerPair integerPair{0, 0};
    std::int32_t count = 0;
    std::vector<std::string> textLines;
    std::string comment;
    CRealPair horizontalSelection{0.0, 0.0};
    CRealPair verticalSelection{0.0, 0.0};
    std::shared_ptr<ILoop> loop;
    std::shared_ptr<IEnvelope> envelope;
};

class IWave : public IEntity, public ILocatable2D {
public:
    using CIntegerPair = AWave::CIntegerPair;
    using CRealPair = AWave::CRealPair;

    IWave* Clone() const override = 0;
    virtual CBitDepth BitDepth() const = 0;
    virtual CWaveFormat WaveFormat() const = 0;
    virtual void SetSampleRate(double rate) = 0;
    virtual double SampleRate() const = 0;
    virtual void SetStoredBitDepth(const CBitDepth& bitDepth) = 0;
    virtual CBitDepth StoredBitDepth() const = 0;
    virtual void SetKeyLow(double key) = 0;
    virtual void SetKeyRoot(double key) = 0;
    virtual void SetKeyHigh(double key) = 0;
    virtual double KeyLow() const = 0;
    virtual double KeyRoot() const = 0;
    virtual double KeyHigh() const = 0;
    virtual void SetTempo1(double tempo) = 0;
    virtual void SetTempo2(double tempo) = 0;
    virtual void SetTempo3(double tempo) = 0;
    virtual double Tempo1() const = 0;
    virtual double Tempo2() const = 0;
    virtual double Tempo3() const = 0;
    virtual void SetIntegerPair(const CIntegerPair& pair) = 0;
    virtual CIntegerPair IntegerPair() const = 0;
    virtual void SetCount(std::int32_t count) = 0;
    virtual std::int32_t Count() const = 0;
    virtual void SetTextLines(const std::string& text) = 0;
    virtual std::string TextLines() const = 0;
    virtual std::vector<std::string>& TextLineList() = 0;
    virtual void SetComment(const std::string& comment) = 0;
    virtual const std::string& Comment() const = 0;
    virtual void SetHorizontalSelection(const CRealPair& selection) = 0;
    virtual CRealPair HorizontalSelection() const = 0;
    virtual void SetVerticalSelection(const CRealPair& selection) = 0;
    virtual CRealPair VerticalSelection() const = 0;
    // Shares the given loop; an empty pointer is refused (false) and the current loop kept.
    virtual bool SetLoop(std::shared_ptr<ILoop> loop) = 0;
    virtual std::shared_ptr<ILoop> Loop() const = 0;
    virtual const ILoop* LoopPointer() const = 0;
    virtual ILoop* LoopPointer() = 0;
    // Shares the given envelope; an empty pointer is refused (false) and the current one kept.
    virtual bool SetEnvelope(std::shared_ptr<IEnvelope> envelope) = 0;
    virtual std::shared_ptr<IEnvelope> Envelope() const = 0;
    virtual const IEnvelope* EnvelopePointer() const = 0;
    virtual IEnvelope* EnvelopePointer() = 0;
    // Installs the collection as the wave's channels. Refused (false, the channels kept) for an
    // empty pointer or a collection holding a channel that is neither a CChannel of the wave's
    // format nor a null channel; a collection of another wave format is accepted.
    virtual bool SetChannels(std::shared_ptr<CChannelCollection> channels) = 0;
    virtual std::shared_ptr<CChannelCollection> ChannelCollection() const = 0;
    virtual const CChannelCollection* ChannelsPointer() const = 0;
    virtual CChannelCollection* ChannelsPointer() = 0;

    // Copies from the source the attribute groups, channels, envelope and loop the selector names.
    void Assign(const IWave& source, const CEntityCollection& selector);
};

template <EBitDepth N> class CWave final : public CEntityMixin<IWave> {
public:
    using Channels = CTypedChannelCollection<N>;

    // No channels; default attributes with the wave format and stored format N; normalised.
    explicit CWave(CWaveFormat format = CWaveFormat());
    // A copy of the entity and wave records (loop and envelope cloned) and of the channels,
    // deep or shallow; nothing normalised.
    CWave(const CWave& other, bool deepChannels);
    CWave& operator=(const CWave&) = delete;

    CWave* Clone() const override { return new CWave(*this, true); }
    // Another CWave<N> with equal entity and wave records and equal channels.
    bool IsEqual(const CObject* other) const override;
    void Normalize() override;
    bool IsValid() const override;

    CBitDepth BitDepth() const override { return CBitDepth(N); }
    CWaveFormat WaveFormat() const override { return m_wave->waveFormat; }
    void SetSampleRate(double rate) override { m_wave->sampleRate = rate; }
    double SampleRate() const override { return m_wave->sampleRate; }
    void SetStoredBitDepth(const CBitDepth& bitDepth) override { m_wave->storedBitDepth = bitDepth; }
    CBitDepth StoredBitDepth() const override { return m_wave->storedBitDepth; }
    void SetKeyLow(double key) override { m_wave->keyLow = key; }
    void SetKeyRoot(double key) override { m_wave->keyRoot = key; }
    void SetKeyHigh(double key) override { m_wave->keyHigh = key; }
    double KeyLow() const override { return m_wave->keyLow; }
    double KeyRoot() const override { return m_wave->keyRoot; }
    double KeyHigh() const override { return m_wave->keyHigh; }
    void SetTempo1(double tempo) override { m_wave->tempo1 = tempo; }
    void SetTempo2(double tempo) override { m_wave->tempo2 = tempo; }
    void SetTempo3(double tempo) override { m_wave->tempo3 = tempo; }
    double Tempo1() const override { return m_wave->tempo1; }
    double Tempo2() const override { return m_wave->tempo2; }
    double Tempo3() const override { return m_wave->tempo3; }
    void SetIntegerPair(const CIntegerPair& pair) override { m_wave->integerPair = pair; }
    CIntegerPair IntegerPair() const override { return m_wave->integerPair; }
    void SetCount(std::int32_t count) override { m_wave->count = count; }
    std::int32_t Count() const override { return m_wave->count; }
    void SetTextLines(const std::string& text) override { m_wave->SetTextLines(text); }
    std::string TextLines() const override { return m_wave->TextLines(); }
    std::vector<std::string>& TextLineList() override { return m_wave->textLines; }
    void SetComment(const std::string& comment) override { m_wave->comment = comment; }
    const std::string& Comment() const override { return m_wave->comment; }
    void SetHorizontalSelection(const CRealPair& selection) override { m_wave->horizontalSelection = selection; }
    CRealPair HorizontalSelection() const override { return m_wave->horizontalSelection; }
    void SetVerticalSelection(const CRealPair& selection) override { m_wave->verticalSelection = selection; }
    CRealPair VerticalSelection() const override { return m_wave->verticalSelection; }
    bool SetLoop(std::shared_ptr<ILoop> loop) override;
    std::shared_ptr<ILoop> Loop() const override { return m_wave->loop; }
    const ILoop* LoopPointer() const override { return m_wave->loop.get(); }
    ILoop* LoopPointer() override { return m_wave->loop.get(); }
    bool SetEnvelope(std::shared_ptr<IEnvelope> envelope) override;
    std::shared_ptr<IEnvelope> Envelope() const override { return m_wave->envelope; }
    const IEnvelope* EnvelopePointer() const override { return m_wave->envelope.get(); }
    IEnvelope* EnvelopePointer() override { return m_wave->envelope.get(); }
    bool SetChannels(std::shared_ptr<CChannelCollection> channels) override;
    std::shared_ptr<CChannelCollection> ChannelCollection() const override { return m_channels->ChannelCollection(); }
    const CChannelCollection* ChannelsPointer() const override { return m_channels->ChannelCollection().get(); }
    CChannelCollection* ChannelsPointer() override { return m_channels->ChannelCollection().get(); }

    // Every channel gets the range; the first channel's range, (0, 0) without channels.
    void SetRange(const CLocation& range) override { m_channels->SetRange(range); }
    CLocation Range() const override { return m_channels->Range(); }

    // The typed view of the channels.
    const Channels& TypedChannels() const { return *m_channels; }
    Channels& TypedChannels() { return *m_channels; }

private:
    std::shared_ptr<AWave> m_wave;
    std::shared_ptr<Channels> m_channels;
};

// A new wave of the class for the sample format: INTEGER8, INTEGER16, INTEGER24, INTEGER32 and
// FLOAT32 have their own; every other format (INTEGER8S, FLOAT64, complex, point, NONE) is FLOAT64.
std::unique_ptr<IWave> CreateWaveForBitDepth(const CWaveFormat& format, const CBitDepth& bitDepth);

// The six wave classes.
#define SL_WAVE_FORMATS(X) X(INTEGER8) X(INTEGER16) X(INTEGER24) X(INTEGER32) X(FLOAT32) X(FLOAT64)
#define SL_EXTERN_WAVE_(name) extern template class CWave<EBitDepth::name>;
SL_WAVE_FORMATS(SL_EXTERN_WAVE_)
#undef SL_EXTERN_WAVE_

} // namespace SL
