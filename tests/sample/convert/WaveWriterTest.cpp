// The whole-wave writers: the chunk fields made for a wave, the refusals, and written files as
// sndfile-info, soxi, Python's wave and aifc modules and libsndfile (samples and instrument loops) see them.
#include "WaveConversionSupport.h"

#include "sample/base/WaveFileIo.h"
#include "sample/convert/SampleFormatDispatch.h"
#include "sample/convert/WaveDtoConversion.h"

#include <sndfile.h>

#include <cmath>

namespace {

using namespace wavetest;
using SL::CBitDepth;
using SL::CLoopMode;
using SL::EBitDepth;
using Riff = SL::CRiffWaveFileChunks;
using Aiff = SL::CFormAiffFileChunks;

// A wave of format N with `channels` channels of `frames` samples, sample k of channel c = f(c, k).
template <EBitDepth N, class F>
std::shared_ptr<SL::IWave> MakeWave(int channels, int frames, double rate, F value, EBitDepth stored = N) {
    // Each channel is made through the CreateChannel<N> factory, which is set before the channel
    // count so the channels created are CChannel<N>, as the reference dynamic_cast below needs;
    // the range {0, frames} is the span the inner loop fills by index.
    auto wave = SL::CreateWaveForBitDepth(SL::CWaveFormat::kWave, N);
    auto collection = std::make_shared<SL::CChannelCollection>(SL::CWaveFormat::kWave);
    collection->SetChannelFactory(&SL::CreateChannel<N>);
    collection->SetChannelCount(channels);
    collection->SetRange({0, frames});
    for (int c = 0; c < channels; ++c) {
        auto& channel = dynamic_cast<SL::CChannel<N>&>(*collection->List()[c]);
        for (int k = 0; k < frames; ++k)
            channel.Elements()[k] = value(c, k);
    }
    wave->SetChannels(collection);
    wave->SetSampleRate(rate);
    // The stored depth defaults to N; a test can still change it afterwards with
    // SetStoredBitDepth, as the refusal test does.
    wave->SetStoredBitDepth(stored);
    // Every wave starts as a one-shot whose play start and loop start are 0 and whose loop end is
    // the last frame, so 1000 frames give a loop end of 999.
    auto& loop = *wave->Loop();
    loop.SetPlayStart(0.0);
    loop.SetLoopStart(0.0);
    loop.SetLoopEnd(frames - 1.0);
    loop.SetLoopMode(CLoopMode::kOneShot);
    return wave;
}

// Looks up a child chunk by its four-character code and casts it to the chunk type the test
// expects; a failed lookup is reported with the code's text.
template <class T> const T& Find(const SL::CIffContainerChunk& dto, const SL::CIffChunk::CFourCharacterCode& code) {
    const auto* chunk = dynamic_cast<const T*>(dto.FindChunk(code));
    EXPECT_NE(chunk, nullptr) << code.Text();
    return *chunk;
}

// Collects the children's codes in container order, so a test can check both which chunks are
// written and their order.
std::vector<std::string> ChildCodes(const SL::CIffContainerChunk& dto) {
    std::vector<std::string> codes;
    for (const auto& chunk : dto)
        codes.push_back(chunk->Code().Text());
    return codes;
}

TEST(WaveWriter, RiffChunksOfASixteenBitStereoWave) {
    // Channel 0 holds k and channel 1 holds -k, so the two channels differ.
    const auto wave = MakeWave<EBitDepth::INTEGER16>(2, 1000, 44100.0, [](int c, int k) { return std::int16_t(c ? -k : k); });
    const auto dto = SL::CreateRiffWaveDtoFromWave(*wave, CBitDepth());
    ASSERT_NE(dto, nullptr);
    EXPECT_EQ(ChildCodes(*dto), (std::vector<std::string>{"fmt ", "fact", "data", "smpl"}));
    const auto& format = Find<Riff::CFormatChunk>(*dto, Riff::kFormat);
    // Tag 1 is integer PCM; a frame is 2 channels of 2 bytes, so block align is 4, and 44100
    // frames a second give 176400 bytes a second.
    EXPECT_EQ(std::vector<std::uint32_t>({format.formatTag, format.channels, format.sampleRate, format.averageBytesPerSecond,
                                          format.blockAlign, format.bitsPerSample, format.extraFormatBytes}),
              std::vector<std::uint32_t>({1, 2, 44100, 44100 * 4, 4, 16, 0}));
    EXPECT_EQ(Find<Riff::CFactChunk>(*dto, Riff::kFact).sampleFrames, 1000u);
    // 1000 frames of 4 bytes give 4000 bytes of data.
    EXPECT_EQ(Find<Riff::CDataChunk>(*dto, Riff::kData).Bytes()->size(), 4000u);
    const auto& sampler = Find<Riff::CSamplerChunk>(*dto, Riff::kSampler);
    // The sample period is in nanoseconds: 1e9 / 44100 is 22675.7, and the fraction is dropped
    // rather than rounded.
    EXPECT_EQ(sampler.samplePeriod, 22675u);
    EXPECT_EQ(sampler.midiUnityNote, 60u);
    EXPECT_EQ(sampler.midiPitchFraction, 0u);
    ASSERT_EQ(sampler.loops.size(), 1u);
    const auto& loop = sampler.loops[0];
    // The default one-shot loop is written as type 0 from 0 to 999 with play count 1; the looped
    // modes in the next test get play count 0.
    EXPECT_EQ(std::vector<std::uint32_t>({loop.cuePointId, loop.type, loop.start, loop.end, loop.fraction, loop.playCount}),
              std::vector<std::uint32_t>({0, 0, 0, 999, 0, 1}));
}

TEST(WaveWriter, RiffSamplerFieldsFromKeyAndLoop) {
    // The first five fields are what the wave holds; the rest are the loop and sampler fields
    // expected back.
    struct Case {
        CLoopMode::EId mode;
        double start, end, transpose, root;
        std::uint32_t type, loopStart, loopEnd, fraction, playCount, unity, pitchFraction;
    };
    // Traced cases: root 59.75 gives unity note 59 and pitch fraction 0.75 × 2^32 = 3221225472; a
    // forward loop held at 99..199 is written from 100 to 199; a transpose of 12 turns that end
    // into 149; an end of 199.5 is written as 199 with fraction 0.5 × 2^32; the two reverse modes
    // get type 2 and alternate type 1, while alternate-minus and alternate-reverse get type 0 with
    // play count 1.
    const Case cases[] = {
        {CLoopMode::kOneShot, 0, 999, 0, 59.75, 0, 0, 999, 0, 1, 59, 3221225472u},
        {CLoopMode::kForward, 99, 199, 0, 60, 0, 100, 199, 0, 0, 60, 0},
        {CLoopMode::kForward, 99, 199, 12, 60, 0, 100, 149, 0, 0, 60, 0},
        {CLoopMode::kForward, 99, 199.5, 0, 60, 0, 100, 199, 2147483648u, 0, 60, 0},
        {CLoopMode::kForward, -1, 50, 0, 60, 0, 0, 50, 0, 0, 60, 0}, // held at -1: written from frame 0
        {CLoopMode::kAlternate, 10, 20, 0, 60, 1, 10, 20, 0, 0, 60, 0},
        {CLoopMode::kOneShotR, 10, 20, 0, 60, 2, 10, 20, 0, 1, 60, 0},
        {CLoopMode::kForwardR, 10, 20, 0, 60, 2, 10, 20, 0, 0, 60, 0},
        {CLoopMode::kAlternateMinus, 10, 20, 0, 60, 0, 10, 20, 0, 1, 60, 0},
        {CLoopMode::kAlternateR, -5, 20, 0, 60, 0, 0, 20, 0, 1, 60, 0},
    };
    for (const Case& c : cases) {
        // The samples are all zero because only the sampler chunk is checked; each case starts
        // from a fresh wave.
        auto wave = MakeWave<EBitDepth::INTEGER16>(1, 1000, 44100.0, [](int, int) { return std::int16_t(0); });
        wave->SetKeyRoot(c.root);
        auto& loop = *wave->Loop();
        loop.SetLoopMode(c.mode);
        loop.SetLoopStart(c.start);
        loop.SetLoopEnd(c.end);
        loop.SetLoopTranspose(c.transpose);
        const auto dto = SL::CreateRiffWaveDtoFromWave(*wave, CBitDepth());
        const auto& sampler = Find<Riff::CSamplerChunk>(*dto, Riff::kSampler);
        const auto& l = sampler.loops.at(0);
        // The streamed mode, start and end name the failing case.
        EXPECT_EQ(std::vector<std::uint32_t>({l.type, l.start, l.end, l.fraction, l.playCount, sampler.midiUnityNote,
                                              sampler.midiPitchFraction}),
                  std::vector<std::uint32_t>({c.type, c.loopStart, c.loopEnd, c.fraction, c.playCount, c.unity, c.pitchFraction}))
            << c.mode << ' ' << c.start << ' ' << c.end;
    }
}

TEST(WaveWriter, WavesWithoutChannelsAreNotWritten) {
    const ConverterScope converter;
    qmtest::TempDir dir;
    // A wave with no channels but 10 frames: both chunk builders return null for it, and the file
    // writer returns false for WAV and AIFF alike without leaving a file at the path.
    const auto wave = MakeWave<EBitDepth::INTEGER16>(0, 10, 44100.0, [](int, int) { return std::int16_t(0); });
    EXPECT_EQ(SL::CreateRiffWaveDtoFromWave(*wave, CBitDepth()), nullptr);
    EXPECT_EQ(SL::CreateFormAiffDtoFromWave(*wave, CBitDepth()), nullptr);
    SL::CWaveFileIo io(true);
    for (const auto format : {SL::CWaveFileFormat::kWinWave, SL::CWaveFileFormat::kAiff}) {
        const auto path = dir / "none";
        EXPECT_FALSE(io.WriteWaveFile(*wave, path.string(), SL::CWaveFileFormat(format), CBitDepth()));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST(WaveWriter, RiffFormatsAskedForAndRefused) {
    auto wave = MakeWave<EBitDepth::INTEGER16>(2, 10, 44100.0, [](int, int k) { return std::int16_t(k); });
    // Tag 3 is IEEE float; two 4-byte channels make a block of 8.
    auto dto = SL::CreateRiffWaveDtoFromWave(*wave, CBitDepth(EBitDepth::FLOAT32));
    const auto& format = Find<Riff::CFormatChunk>(*dto, Riff::kFormat);
    EXPECT_EQ(format.formatTag, 3);
    EXPECT_EQ(format.bitsPerSample, 32);
    EXPECT_EQ(format.blockAlign, 8);
    // 8-bit RIFF data are unsigned whatever 8-bit format is asked for.
    dto = SL::CreateRiffWaveDtoFromWave(*wave, CBitDepth(EBitDepth::INTEGER8S));
    ASSERT_NE(dto, nullptr);
    // The first frame holds 0, which the unsigned form writes as 0x80.
    EXPECT_EQ((*Find<Riff::CDataChunk>(*dto, Riff::kData).Bytes())[0], 0x80);
    // Complex and point data have no RIFF form; nor do waves stored as such or of another content kind.
    EXPECT_EQ(SL::CreateRiffWaveDtoFromWave(*wave, CBitDepth(EBitDepth::COMPLEX32)), nullptr);
    EXPECT_EQ(SL::CreateRiffWaveDtoFromWave(*wave, CBitDepth(EBitDepth::POINT64)), nullptr);
    wave->SetStoredBitDepth(CBitDepth(EBitDepth::COMPLEX64));
    // With the default CBitDepth() the stored depth decides, so a wave stored as COMPLEX64 is
    // refused even though its channels hold 16-bit integers.
    EXPECT_EQ(SL::CreateRiffWaveDtoFromWave(*wave, CBitDepth()), nullptr);
    // A rate that is not positive gives a sample period of 0.
    for (double rate : {0.0, -44100.0, std::nan("")}) {
        auto silent = MakeWave<EBitDepth::INTEGER16>(1, 1, rate, [](int, int) { return std::int16_t(0); });
        const auto dto = SL::CreateRiffWaveDtoFromWave(*silent, CBitDepth());
        EXPECT_EQ(Find<Riff::CSamplerChunk>(*dto, Riff::kSampler).samplePeriod, 0u);
    }
}

TEST(WaveWriter, RoundToULong) {
    // Traced: halves round up (2.5 gives 3), negatives and NaN give 0, and values past the 32-bit
    // range are clamped to 4294967295.
    const std::pair<double, std::uint32_t> cases[] = {{2.5, 3},          {-0.5, 0},         {4294967296.0, 4294967295u},
                                                      {4294967294.4, 4294967294u}, {-3.7, 0}, {std::nan(""), 0}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SL::RoundToULong(value), expected) << value;
}

TEST(WaveWriter, AiffChunksOfASixteenBitMonoWave) {
    // One channel holding k, with a forward loop held at 99..199.
    auto wave = MakeWave<EBitDepth::INTEGER16>(1, 500, 22050.0, [](int, int k) { return std::int16_t(k); });
    auto& loop = *wave->Loop();
    loop.SetLoopMode(CLoopMode::kForward);
    loop.SetLoopStart(99);
    loop.SetLoopEnd(199);
    const auto dto = SL::CreateFormAiffDtoFromWave(*wave, CBitDepth());
    ASSERT_NE(dto, nullptr);
    // AIFF gets no "fact" or "smpl" chunk; the loop goes into MARK and INST, and a NAME chunk
    // follows.
    EXPECT_EQ(ChildCodes(*dto), (std::vector<std::string>{"COMM", "SSND", "MARK", "INST", "NAME"}));
    const auto& common = Find<Aiff::CCommonChunk>(*dto, Aiff::kCommon);
    EXPECT_EQ(common.channels, 1);
    EXPECT_EQ(common.sampleFrames, 500u);
    EXPECT_EQ(common.bitsPerSample, 16);
    EXPECT_EQ(common.sampleRate, 22050.0);
    const auto& sound = Find<Aiff::CSoundDataChunk>(*dto, Aiff::kSoundData);
    EXPECT_EQ(sound.offset, 0u);
    // 500 frames of 2 bytes; sample 1 is 0x0001, so in big-endian order its low byte 1 lands at
    // byte 3.
    EXPECT_EQ(sound.Bytes()->size(), 1000u);
    EXPECT_EQ((*sound.Bytes())[3], 1); // big-endian
    // The three markers are the play start at 0 and the loop held at 99..199, written at 100 and
    // 200.
    const auto& markers = Find<Aiff::CMarkerChunk>(*dto, Aiff::kMarker);
    ASSERT_EQ(markers.markers.size(), 3u);
    EXPECT_EQ(markers.markers[0].position, 0u);
    EXPECT_EQ(markers.markers[1].position, 100u);
    EXPECT_EQ(markers.markers[2].position, 200u);
    EXPECT_EQ(markers.markers[1].name, "loop start position");
    // Expected: base note 60 with no detune, note and velocity ranges from 1 to 127, sustain play
    // mode 1 (forward) between markers 2 and 3, which are marker ids rather than frames, and no
    // release loop.
    const auto& i = Find<Aiff::CInstrumentChunk>(*dto, Aiff::kInstrument);
    EXPECT_EQ(std::vector<int>({i.baseNote, i.detune, i.lowNote, i.highNote, i.lowVelocity, i.highVelocity, i.gain,
                                i.sustainLoopPlayMode, i.sustainLoopBegin, i.sustainLoopEnd, i.releaseLoopPlayMode,
                                i.releaseLoopBegin, i.releaseLoopEnd}),
              std::vector<int>({60, 0, 1, 127, 1, 127, 0, 1, 2, 3, 0, 0, 0}));
    // The marker chunk's body: 2 + (6 + 20) + (6 + 20) + (6 + 18) bytes.
    std::stringstream body;
    // WriteBody is not const, while Find hands back a const reference.
    const_cast<Aiff::CMarkerChunk&>(markers).WriteBody(body);
    EXPECT_EQ(body.str().size(), 78u);
}

TEST(WaveWriter, AiffKeysModesAndFormats) {
    // AIFF rounds the root to the nearest note and puts the rest in cents: 59.75 gives 60 and -25,
    // 60.4 gives 60 and +40, and 200 is clamped to 127 with no detune; the RIFF writer instead
    // floors 59.75 to 59.
    const std::tuple<double, int, int> keys[] = {{59.75, 60, -25}, {200.0, 127, 0}, {60.4, 60, 40}};
    for (const auto& [root, base, detune] : keys) {
        auto wave = MakeWave<EBitDepth::INTEGER16>(1, 4, 22050.0, [](int, int) { return std::int16_t(0); });
        wave->SetKeyRoot(root);
        const auto dto = SL::CreateFormAiffDtoFromWave(*wave, CBitDepth());
        const auto& i = Find<Aiff::CInstrumentChunk>(*dto, Aiff::kInstrument);
        EXPECT_EQ(i.baseNote, base) << root;
        EXPECT_EQ(i.detune, detune) << root;
    }
    auto wave = MakeWave<EBitDepth::INTEGER16>(1, 4, 22050.0, [](int, int) { return std::int16_t(0); });
    // Alternate-minus is written as play mode 0, the AIFF no-loop mode.
    wave->Loop()->SetLoopMode(CLoopMode::kAlternateMinus);
    const auto alternate = SL::CreateFormAiffDtoFromWave(*wave, CBitDepth());
    EXPECT_EQ(Find<Aiff::CInstrumentChunk>(*alternate, Aiff::kInstrument).sustainLoopPlayMode, 0);

    // 8-bit data are written signed: the unsigned zero level 128 becomes 0.
    const auto eight = MakeWave<EBitDepth::INTEGER8>(1, 2, 22050.0, [](int, int k) { return std::uint8_t(k ? 255 : 128); });
    const auto dto = SL::CreateFormAiffDtoFromWave(*eight, CBitDepth());
    EXPECT_EQ(Find<Aiff::CCommonChunk>(*dto, Aiff::kCommon).bitsPerSample, 8);
    // Sample 0 holds 128 and becomes 0x00; sample 1 holds 255 and becomes 0x7F.
    EXPECT_EQ(*Find<Aiff::CSoundDataChunk>(*dto, Aiff::kSoundData).Bytes(), (GT::ByteVector{0x00, 0x7F}));
    // Only integer formats: neither a float wave nor a float format asked for.
    EXPECT_EQ(SL::CreateFormAiffDtoFromWave(*wave, CBitDepth(EBitDepth::FLOAT32)), nullptr);
    const auto floats = MakeWave<EBitDepth::FLOAT32>(1, 2, 22050.0, [](int, int) { return 0.0f; });
    EXPECT_EQ(SL::CreateFormAiffDtoFromWave(*floats, CBitDepth(EBitDepth::INTEGER16)), nullptr);
}

// ---- written files as other programs read them ----

struct CLibsndfileView {
    // sf_open in read mode gets this zeroed info and fills in frames, channels and rate.
    SF_INFO info{};
    std::vector<int> samples; // left-justified 32-bit, as libsndfile reads integers
    bool hasInstrument = false;
    // Filled only when hasInstrument is true.
    SF_INSTRUMENT instrument{};
};

// Opens a file with libsndfile, reads every frame as interleaved ints and asks for the instrument
// block; if the file cannot be opened, the view comes back with zero frames and channels, so the
// caller's frame check fails.
CLibsndfileView ReadWithLibsndfile(const std::string& path) {
    CLibsndfileView view;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &view.info);
    if (!file)
        return view;
    view.samples.resize(static_cast<std::size_t>(view.info.frames * view.info.channels));
    sf_readf_int(file, view.samples.data(), view.info.frames);
    view.hasInstrument = sf_command(file, SFC_GET_INSTRUMENT, &view.instrument, sizeof view.instrument) == SF_TRUE;
    sf_close(file);
    return view;
}

TEST(WaveWriter, WrittenFilesAreReadByOtherProgramsAsWritten) {
    const ConverterScope converter;
    qmtest::TempDir dir;
    // Channel 0 holds k*97 mod 32768 and channel 1 its negation, so samples change from frame to
    // frame and the channels differ in sign.
    const auto wave = MakeWave<EBitDepth::INTEGER16>(2, 300, 44100.0, [](int c, int k) {
        return std::int16_t((c ? -1 : 1) * (k * 97 % 32768));
    });
    auto& loop = *wave->Loop();
    loop.SetLoopMode(CLoopMode::kForward);
    loop.SetLoopStart(99);
    loop.SetLoopEnd(199);
    wave->SetName("snare");
    SL::CWaveFileIo io(true);
    struct Target {
        const char* name;
        SL::CWaveFileFormat format;
        EBitDepth depth; // asked for
        EBitDepth stored; // in the file
    };
    // NONE keeps the stored 16 bits; an 8-bit AIFF is stored signed while an 8-bit WAV is stored
    // unsigned.
    const Target targets[] = {{"w16.wav", SL::CWaveFileFormat::kWinWave, EBitDepth::NONE, EBitDepth::INTEGER16},
                              {"w24.wav", SL::CWaveFileFormat::kWinWave, EBitDepth::INTEGER24, EBitDepth::INTEGER24},
                              {"w8.wav", SL::CWaveFileFormat::kWinWave, EBitDepth::INTEGER8, EBitDepth::INTEGER8},
                              {"wf.wav", SL::CWaveFileFormat::kWinWave, EBitDepth::FLOAT32, EBitDepth::FLOAT32},
                              {"a16.aiff", SL::CWaveFileFormat::kAiff, EBitDepth::NONE, EBitDepth::INTEGER16},
                              {"a8.aiff", SL::CWaveFileFormat::kAiff, EBitDepth::INTEGER8, EBitDepth::INTEGER8S},
                              {"a32.aiff", SL::CWaveFileFormat::kAiff, EBitDepth::INTEGER32, EBitDepth::INTEGER32}};
    // The Python checks run only when both modules import.
    const bool python = PythonHas("wave") && PythonHas("aifc");
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        const std::string path = (dir / t.name).string();
        ASSERT_TRUE(io.WriteWaveFile(*wave, path, SL::CWaveFileFormat(t.format), CBitDepth(t.depth)));
        const auto view = ReadWithLibsndfile(path);
        ASSERT_EQ(view.info.frames, 300);
        ASSERT_EQ(view.info.channels, 2);
        EXPECT_EQ(view.info.samplerate, 44100);
        // Integer samples through libsndfile (left-justified; 8-bit WAV centred on 0) against our own
        // conversion of each wave sample.
        const int bits = static_cast<int>(static_cast<std::uint32_t>(t.stored) & 0xFFFF);
        if (t.stored != EBitDepth::FLOAT32) {
            // Our own 16-bit-to-stored conversion gives the bytes each file should hold: 600
            // interleaved samples for 300 frames of 2 channels.
            const auto expected = SL::InterleaveChannelsByBitDepth(*wave->ChannelCollection(), CBitDepth(EBitDepth::INTEGER16),
                                                                  {0, 300}, CBitDepth(t.stored), 1);
            const int width = bits / 8;
            std::vector<std::int64_t> ours, theirs;
            for (int k = 0; k < 600; ++k) {
                std::int64_t x = 0;
                SL::VisitSampleFormat(t.stored, [&](auto tag) {
                    constexpr EBitDepth N = decltype(tag)::value;
                    // Only integer element types are decoded; the float target skips this block.
                    if constexpr (std::is_integral_v<SL::SampleElement<N>>)
                        x = SL::CSampleCodec<N>::Read(expected->data() + k * width, false, false);
                });
                // Unsigned 8-bit WAV samples are shifted down by 128 to match libsndfile, and
                // libsndfile's left-justified ints are shifted right by 32 - bits: a 16-bit sample
                // 97 comes back as 97 << 16 and is shifted by 16.
                ours.push_back(t.stored == EBitDepth::INTEGER8 ? x - 128 : x);
                theirs.push_back(view.samples[k] >> (32 - bits));
            }
            EXPECT_EQ(ours, theirs);
        }
        // Loops through libsndfile's instrument API.
        ASSERT_TRUE(view.hasInstrument);
        ASSERT_GE(view.instrument.loop_count, 1);
        EXPECT_EQ(view.instrument.loops[0].mode, SF_LOOP_FORWARD);
        EXPECT_EQ(view.instrument.loops[0].start, 100u);
        EXPECT_EQ(view.instrument.loops[0].end, 200u); // one past the last looped frame, in both forms

        // grep -q exits 1 when no line of sndfile-info's report matches "error", so 1 means the
        // report names no error.
        EXPECT_EQ(qmtest::RunCommand("sndfile-info '" + path + "' | grep -q -i error"), 1);
        // soxi must read the file's header and exit 0.
        EXPECT_EQ(qmtest::RunCommand("soxi '" + path + "' >/dev/null 2>&1"), 0);
        if (python) {
            // The sample width must be bits / 8 bytes, the width stored in the file.
            const std::string module = t.format == SL::CWaveFileFormat(SL::CWaveFileFormat::kAiff) ? "aifc" : "wave";
            if (t.stored != EBitDepth::FLOAT32) { // Python's wave module reads integer PCM only
                EXPECT_EQ(qmtest::RunCommand("/usr/bin/python3 -W ignore -c \"import " + module + "; f = " + module +
                                             ".open('" + path + "'); assert f.getnframes() == 300 and f.getnchannels() == 2 and f.getsampwidth() == " +
                                             std::to_string(bits / 8) + "\""),
                          0);
            }
        }
        // And our own reader gives the loop back as it was held.
        const auto back = io.ReadWaveFile(path, false, CBitDepth(EBitDepth::FLOAT64));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Loop()->LoopStart(), 99.0);
        EXPECT_EQ(back->Loop()->LoopEnd(), 199.0);
        EXPECT_EQ(back->Loop()->LoopMode().Id(), CLoopMode::kForward);
    }
    // A float file read back as floats through libsndfile gives the values we wrote.
    SF_INFO info{};
    SNDFILE* file = sf_open((dir / "wf.wav").string().c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> floats(600);
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    sf_readf_float(file, floats.data(), 300);
    sf_close(file);
    const auto* left = Channel<EBitDepth::INTEGER16>(*wave, 0);
    for (int k = 0; k < 300; ++k)
        ASSERT_EQ(floats[2 * k], static_cast<float>(left->Elements()[k] / 32767.0)) << k;
}

// The "smpl" pitch fraction is the part of a semitone above the unity note, as libsndfile reads it.
TEST(WaveWriter, KeyRootIsReadByLibsndfileAsUnityNoteAndDetune) {
    const ConverterScope converter;
    qmtest::TempDir dir;
    // RIFF floors the root and gives the rest as cents above it: 59.75 is note 59 with 75 cents,
    // where the AIFF writer gives 60 and -25.
    const std::tuple<double, int, int> cases[] = {{61.25, 61, 25}, {60.0, 60, 0}, {59.75, 59, 75}, {72.5, 72, 50}};
    SL::CWaveFileIo io(true);
    for (const auto& [root, note, cents] : cases) {
        auto wave = MakeWave<EBitDepth::INTEGER16>(1, 100, 44100.0, [](int, int) { return std::int16_t(0); });
        wave->SetKeyRoot(root);
        // Every case writes over the same path.
        const std::string path = (dir / "key.wav").string();
        ASSERT_TRUE(io.WriteWaveFile(*wave, path, SL::CWaveFileFormat(SL::CWaveFileFormat::kWinWave), CBitDepth()));
        const auto view = ReadWithLibsndfile(path);
        ASSERT_TRUE(view.hasInstrument) << root;
        EXPECT_EQ(view.instrument.basenote, note) << root;
        EXPECT_EQ(view.instrument.detune, cents) << root;
    }
}

} // namespace
