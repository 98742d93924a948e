/*
 * Checks the 16-bit wave and its helpers through their public calls. It covers the defaults of a
 * new wave, how IsValid rejects bad attributes and Normalize repairs them, and how text is split
 * into lines. It also covers the bit-depth factory, the rules for loop, envelope and channel
 * collections, deep cloning and equality, and Assign limited by entity selectors. The typed suite
 * repeats the clone checks for the six integer and float depths.
 */
#include "sample/channel/Wave.h"

#include "sample/base/EntityCollection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using SL::CLocation;
using SL::CWaveFormat;
using SL::EBitDepth;
using Wave16 = SL::CWave<EBitDepth::INTEGER16>;

// A freshly made wave starts inactive with empty texts, a rate of 32000, keys of 60 and tempos of
// 120. Its loop and envelope objects already exist, and its channel collection holds no channels,
// yet the wave counts as valid.
TEST(Wave, NewWaveDefaults) {
    const Wave16 wave(CWaveFormat::kWave);
    EXPECT_FALSE(wave.IsActive());
    EXPECT_EQ(wave.Name(), "");
    EXPECT_EQ(wave.Caption(), "");
    EXPECT_EQ(wave.Text(), "");
    EXPECT_EQ(wave.Comment(), "");
    EXPECT_EQ(wave.TextLines(), "");
    EXPECT_EQ(wave.WaveFormat(), CWaveFormat(CWaveFormat::kWave));
    EXPECT_EQ(wave.BitDepth(), SL::CBitDepth(EBitDepth::INTEGER16));
    EXPECT_EQ(wave.StoredBitDepth(), SL::CBitDepth(EBitDepth::INTEGER16));
    EXPECT_EQ(wave.SampleRate(), 32000.0);
    for (double key : {wave.KeyLow(), wave.KeyRoot(), wave.KeyHigh()})
        EXPECT_EQ(key, 60.0);
    for (double tempo : {wave.Tempo1(), wave.Tempo2(), wave.Tempo3()})
        EXPECT_EQ(tempo, 120.0);
    EXPECT_EQ(wave.IntegerPair(), (Wave16::CIntegerPair{0, 0}));
    EXPECT_EQ(wave.Count(), 0);
    EXPECT_EQ(wave.HorizontalSelection(), (Wave16::CRealPair{0.0, 0.0}));
    EXPECT_EQ(wave.VerticalSelection(), (Wave16::CRealPair{0.0, 0.0}));
    ASSERT_NE(wave.LoopPointer(), nullptr);
    ASSERT_NE(wave.EnvelopePointer(), nullptr);
    // The envelope holds a default-constructed format, not the wave's own kWave.
    EXPECT_EQ(wave.EnvelopePointer()->WaveFormat(), CWaveFormat());
    EXPECT_EQ(wave.ChannelsPointer()->ChannelCount(), 0);
    EXPECT_EQ(wave.Range(), (CLocation{0, 0}));
    EXPECT_TRUE(wave.IsValid());
}

// Each case sets one attribute out of range: a negative rate, a NaN key, a negative tempo or a
// negative count. IsValid must refuse the wave, and Normalize must reset that attribute to zero,
// after which the wave is valid again.
TEST(Wave, ValidityAndRepair) {
    const double nan = std::nan("");
    const struct { const char* what; void (*set)(Wave16&); bool (*repaired)(const Wave16&); } cases[] = {
        {"rate", [](Wave16& w) { w.SetSampleRate(-1.0); }, [](const Wave16& w) { return w.SampleRate() == 0.0; }},
        {"key", [](Wave16& w) { w.SetKeyRoot(std::nan("")); }, [](const Wave16& w) { return w.KeyRoot() == 0.0; }},
        {"tempo", [](Wave16& w) { w.SetTempo3(-5.0); }, [](const Wave16& w) { return w.Tempo3() == 0.0; }},
        {"count", [](Wave16& w) { w.SetCount(-5); }, [](const Wave16& w) { return w.Count() == 0; }},
    };
    for (const auto& c : cases) {
        Wave16 wave(CWaveFormat::kWave);
        c.set(wave);
        EXPECT_FALSE(wave.IsValid()) << c.what;
        wave.Normalize();
        EXPECT_TRUE(c.repaired(wave)) << c.what;
        EXPECT_TRUE(wave.IsValid()) << c.what;
    }
    // An integer pair of {-1, -1} and a low key of 0 are within range, so Normalize leaves the
    // pair as it is.
    Wave16 wave(CWaveFormat::kWave);
    wave.SetIntegerPair({-1, -1});
    wave.SetKeyLow(0.0);
    EXPECT_TRUE(wave.IsValid());
    wave.Normalize();
    EXPECT_EQ(wave.IntegerPair(), (Wave16::CIntegerPair{-1, -1}));

    // One channel with a NaN pan makes the whole wave invalid. Normalize then sets the pan to 1.0
    // rather than to the zero used for the wave's own attributes.
    wave.TypedChannels().SetChannelCount(1);
    wave.TypedChannels()[0]->SetPan(nan);
    EXPECT_FALSE(wave.IsValid()) << "the channels count";
    wave.Normalize();
    EXPECT_EQ(wave.TypedChannels()[0]->Pan(), 1.0);
}

TEST(Wave, TextLinesAndChangeTexts) {
    // Text is split on '\n' only. A trailing newline adds no empty line, so "a\n\nb\n" gives {"a",
    // "", "b"}, and a '\r' stays in its line. The joined form ends every line with '\n', while
    // empty text gives no lines and an empty string.
    const struct { const char* text; std::vector<std::string> lines; const char* joined; } cases[] = {
        {"a\nb", {"a", "b"}, "a\nb\n"},
        {"a\n\nb\n", {"a", "", "b"}, "a\n\nb\n"},
        {"", {}, ""},
        {"\n", {""}, "\n"},
        {"x\r\ny", {"x\r", "y"}, "x\r\ny\n"},
    };
    Wave16 wave;
    for (const auto& c : cases) {
        wave.SetTextLines(c.text);
        EXPECT_EQ(wave.TextLineList(), c.lines) << c.text;
        EXPECT_EQ(wave.TextLines(), c.joined);
    }
    // Bits are listed from low to high: 0x11 is 0x01 plus 0x10, which gives (Activity) then
    // (HorizontalSelection). A mask made only of bits with no name, such as 0x40, gives an empty
    // string.
    EXPECT_EQ(SL::WaveChangesToString(0x30), "(HorizontalSelection)(VerticalSelection)");
    EXPECT_EQ(SL::WaveChangesToString(0x40), "");
    EXPECT_EQ(SL::WaveChangesToString(0x11), "(Activity)(HorizontalSelection)");
}

TEST(Wave, CreateForBitDepth) {
    // The six integer and float depths produce a wave of the same depth. INTEGER8S, NONE, the
    // complex depths and POINT64 fall back to FLOAT64, and the stored depth always matches the
    // made depth.
    const struct { EBitDepth requested, made; } cases[] = {
        {EBitDepth::INTEGER8, EBitDepth::INTEGER8},   {EBitDepth::INTEGER16, EBitDepth::INTEGER16},
        {EBitDepth::INTEGER24, EBitDepth::INTEGER24}, {EBitDepth::INTEGER32, EBitDepth::INTEGER32},
        {EBitDepth::FLOAT32, EBitDepth::FLOAT32},     {EBitDepth::FLOAT64, EBitDepth::FLOAT64},
        {EBitDepth::INTEGER8S, EBitDepth::FLOAT64},   {EBitDepth::NONE, EBitDepth::FLOAT64},
        {EBitDepth::COMPLEX32, EBitDepth::FLOAT64},   {EBitDepth::COMPLEX64, EBitDepth::FLOAT64},
        {EBitDepth::POINT64, EBitDepth::FLOAT64},
    };
    for (const auto& c : cases) {
        const auto wave = SL::CreateWaveForBitDepth(CWaveFormat::kWave, SL::CBitDepth(c.requested));
        EXPECT_EQ(wave->BitDepth(), SL::CBitDepth(c.made)) << SL::CBitDepth(c.requested).ShortName();
        EXPECT_EQ(wave->StoredBitDepth(), SL::CBitDepth(c.made));
        EXPECT_EQ(wave->WaveFormat(), CWaveFormat(CWaveFormat::kWave));
    }
}

// The wave shares the loop and envelope it is given, so a change made through the caller's pointer
// shows through the wave.
TEST(Wave, LoopAndEnvelopeAreAlwaysPresent) {
    Wave16 wave(CWaveFormat::kWave);
    auto loop = std::make_shared<SL::CLoop>();
    EXPECT_TRUE(wave.SetLoop(loop));
    loop->SetLoopEnd(99.0);
    EXPECT_EQ(wave.Loop()->LoopEnd(), 99.0) << "the wave shares the loop";
    auto envelope = std::make_shared<SL::CEnvelope>();
    EXPECT_TRUE(wave.SetEnvelope(envelope));
    EXPECT_EQ(wave.EnvelopePointer(), envelope.get());

    // A null loop or envelope is refused and returns false; in debug builds it also asserts with
    // that word in the message. The objects set before stay in place, and the wave stays valid and
    // clonable.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(wave.SetLoop(nullptr)), "loop");
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(wave.SetEnvelope(nullptr)), "envelope");
    EXPECT_EQ(wave.LoopPointer(), loop.get());
    EXPECT_EQ(wave.EnvelopePointer(), envelope.get());
    wave.Normalize();
    EXPECT_TRUE(wave.IsValid());
    std::unique_ptr<Wave16> clone(wave.Clone());
    EXPECT_TRUE(clone->IsEqual(&wave));
}

// SetChannels checks the element type of the channels, not the collection's wave format. An
// FFT-format collection of INTEGER16 channels is taken as it is, while the wave keeps kWave, and
// SetRange then resizes every channel to 8 samples.
TEST(Wave, ChannelsMustBeOfTheWaveClass) {
    Wave16 wave(CWaveFormat::kWave);
    const auto own = wave.ChannelCollection();

    auto otherFormat = std::make_shared<SL::CChannelCollection>(CWaveFormat::kFft);
    otherFormat->SetChannelFactory(SL::CreateChannel<EBitDepth::INTEGER16>);
    otherFormat->SetChannelCount(2);
    EXPECT_TRUE(wave.SetChannels(otherFormat)) << "another wave format is accepted";
    EXPECT_EQ(wave.WaveFormat(), CWaveFormat(CWaveFormat::kWave));
    EXPECT_EQ(wave.ChannelCollection(), otherFormat);
    wave.SetRange({0, 8});
    EXPECT_EQ(wave.TypedChannels()[1]->Size(), 8);
    EXPECT_EQ(wave.Range(), (CLocation{0, 8}));

    // A collection with no factory holds null entries; it is accepted, and those entries come back
    // as null typed channels.
    auto nulls = std::make_shared<SL::CChannelCollection>(CWaveFormat::kWave);
    nulls->SetChannelCount(2);
    EXPECT_TRUE(wave.SetChannels(nulls)) << "null channels (a reader without data) are accepted";
    EXPECT_EQ(wave.TypedChannels()[0], nullptr) << "and never read as typed channels";

    // A collection of FLOAT64 channels and a null collection are both refused, and the collection
    // set before them stays.
    auto foreign = std::make_shared<SL::CChannelCollection>(CWaveFormat::kWave);
    foreign->SetChannelFactory(SL::CreateChannel<EBitDepth::FLOAT64>);
    foreign->SetChannelCount(2);
    EXPECT_FALSE(wave.SetChannels(foreign));
    EXPECT_FALSE(wave.SetChannels(nullptr));
    EXPECT_EQ(wave.ChannelCollection(), nulls) << "refused collections leave the channels";
    EXPECT_NE(own, nulls);
}

// Each tag carries a bit depth as value, so the test body below runs once for each of the six
// depths.
template <class Tag> class TypedWave : public ::testing::Test {};
using WaveFormats = ::testing::Types<
    SL::SampleFormatTag<EBitDepth::INTEGER8>, SL::SampleFormatTag<EBitDepth::INTEGER16>,
    SL::SampleFormatTag<EBitDepth::INTEGER24>, SL::SampleFormatTag<EBitDepth::INTEGER32>,
    SL::SampleFormatTag<EBitDepth::FLOAT32>, SL::SampleFormatTag<EBitDepth::FLOAT64>>;
TYPED_TEST_SUITE(TypedWave, WaveFormats);

// A clone is equal to its source but owns separate loop, envelope and channel objects. Changing a
// sample, the loop end or the curve type on the clone breaks equality and leaves the source as it
// was.
TYPED_TEST(TypedWave, ClonesAreEqualAndIndependent) {
    constexpr EBitDepth N = TypeParam::value;
    using Wave = SL::CWave<N>;
    Wave source(CWaveFormat::kWave);
    source.SetName("kick");
    source.SetTextLines("one\ntwo");
    source.SetHorizontalSelection({1.0, 2.0});
    source.LoopPointer()->SetLoopEnd(10.0);
    source.TypedChannels().SetChannelCount(2);
    source.SetRange({0, 4});
    source.TypedChannels()[1]->Data()[3] = 5;

    std::unique_ptr<Wave> clone(source.Clone());
    EXPECT_TRUE(clone->IsEqual(&source));
    EXPECT_NE(clone->LoopPointer(), source.LoopPointer());
    EXPECT_NE(clone->EnvelopePointer(), source.EnvelopePointer());
    EXPECT_NE(clone->ChannelsPointer(), source.ChannelsPointer());

    clone->TypedChannels()[1]->Data()[3] = 6;
    EXPECT_FALSE(clone->IsEqual(&source));
    EXPECT_EQ(source.TypedChannels()[1]->Data()[3], 5);
    clone.reset(source.Clone());
    clone->LoopPointer()->SetLoopEnd(11.0);
    EXPECT_FALSE(clone->IsEqual(&source));
    EXPECT_EQ(source.LoopPointer()->LoopEnd(), 10.0);
    clone.reset(source.Clone());
    clone->EnvelopePointer()->SetCurveType(SL::IEnvelope::CCurveType::kSpline);
    EXPECT_FALSE(clone->IsEqual(&source));
    clone.reset(source.Clone());
    // Equality compares attributes with ==, so a NaN tempo makes a wave unequal even to itself.
    clone->SetTempo2(std::nan(""));
    EXPECT_FALSE(clone->IsEqual(clone.get())) << "a NaN attribute is never equal";

    // The other depth is always different from N, so the two waves below differ only in sample
    // format.
    constexpr EBitDepth kOther = N == EBitDepth::FLOAT64 ? EBitDepth::FLOAT32 : EBitDepth::FLOAT64;
    const SL::CWave<kOther> other(CWaveFormat::kWave);
    const Wave same(CWaveFormat::kWave);
    EXPECT_FALSE(same.IsEqual(&other)) << "waves of different formats are never equal";
    EXPECT_FALSE(same.IsEqual(nullptr));
    std::unique_ptr<Wave> sameClone(same.Clone());
    EXPECT_TRUE(sameClone->IsEqual(&same));
}

// Assign copies only what the entity collection selects; anything not selected keeps the target's
// defaults.
TEST(Wave, AssignUnderSelectors) {
    Wave16 source(CWaveFormat::kWave);
    source.SetName("snare");
    source.SetSampleRate(44100.0);
    source.SetKeyRoot(62.5);
    source.SetComment("c");
    source.SetTextLines("l1\nl2\n");
    source.SetHorizontalSelection({1.0, 2.0});
    source.SetVerticalSelection({3.0, 4.0});
    source.LoopPointer()->SetLoopEnd(20.0);
    source.EnvelopePointer()->SetCurveType(SL::IEnvelope::CCurveType::kLogarithmic);
    source.TypedChannels().SetChannelCount(2);
    source.SetRange({0, 3});
    source.TypedChannels()[0]->Data()[2] = 7;
    source.TypedChannels()[1]->SetLevel(0.5);

    Wave16 everything(CWaveFormat::kWave);
    everything.TypedChannels().SetChannelCount(2);
    everything.Assign(source, SL::AllEntities());
    EXPECT_TRUE(everything.IsEqual(&source));

    SL::CEntityCollection horizontal;
    // Selecting only the horizontal selection copies it alone, leaving the vertical selection, the
    // name and the loop end at their defaults.
    horizontal.Append(SL::kKindWave, -1, SL::kChangeHorizontalSelection);
    Wave16 selection(CWaveFormat::kWave);
    selection.Assign(source, horizontal);
    EXPECT_EQ(selection.HorizontalSelection(), (Wave16::CRealPair{1.0, 2.0}));
    EXPECT_EQ(selection.VerticalSelection(), (Wave16::CRealPair{0.0, 0.0}));
    EXPECT_EQ(selection.Name(), "");
    EXPECT_EQ(selection.LoopPointer()->LoopEnd(), 0.0);

    SL::CEntityCollection names;
    // The name flag brings along the rate and the text lines as well, but not the selections.
    names.Append(SL::kKindWave, -1, SL::kChangeName);
    Wave16 attributes(CWaveFormat::kWave);
    attributes.Assign(source, names);
    EXPECT_EQ(attributes.Name(), "snare");
    EXPECT_EQ(attributes.SampleRate(), 44100.0);
    EXPECT_EQ(attributes.TextLineList(), (std::vector<std::string>{"l1", "l2"}));
    EXPECT_EQ(attributes.HorizontalSelection(), (Wave16::CRealPair{0.0, 0.0}));

    SL::CEntityCollection channelLevels;
    // A wave entry with mask 0 copies no wave attributes. The channel entry copies levels into the
    // target's three channels, so channel 1 gets 0.5, but no samples.
    channelLevels.Append(SL::kKindWave, -1, 0);
    channelLevels.Append(SL::kKindChannel, -1, SL::kChangeLevel);
    Wave16 channels(CWaveFormat::kWave);
    channels.TypedChannels().SetChannelCount(3);
    channels.Assign(source, channelLevels);
    EXPECT_EQ(channels.TypedChannels()[1]->Level(), 0.5);
    EXPECT_EQ(channels.TypedChannels()[0]->Size(), 0) << "levels, not samples";
    EXPECT_EQ(channels.Name(), "");
}

} // namespace
