// The whole-wave readers: files from libsndfile and sox read to the values libsndfile reports, and the
// chunk-level rules (formats, measured data, keys, loops, names) on transfer objects built in memory.
#include "WaveConversionSupport.h"

#include "sample/base/WaveFileIo.h"
#include "sample/convert/WaveDtoConversion.h"

#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace wavetest;
using SL::CBitDepth;
using SL::CLoopMode;
using SL::EBitDepth;
using Riff = SL::CRiffWaveFileChunks;
using Aiff = SL::CFormAiffFileChunks;

// Reinterprets the file's bytes as host-order T values; a trailing partial value is dropped.
template <class T> std::vector<T> ReadValues(const std::filesystem::path& path) {
    const auto bytes = qmtest::ReadFile(path);
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// The true argument selects the loading reader; a depth of NONE keeps the file's own format, and
// any other depth converts to it.
std::shared_ptr<SL::IWave> ReadFile(const std::filesystem::path& path, EBitDepth depth) {
    SL::CWaveFileIo io(true);
    return io.ReadWaveFile(path.string(), false, CBitDepth(depth));
}

TEST(WaveReader, FilesFromLibsndfileAndSoxReadToTheValuesLibsndfileReports) {
    // Skips rather than fails when the fixture script's Python modules or sox are absent.
    if (!PythonHas("soundfile") || !PythonHas("numpy") || !qmtest::HaveTool("sox"))
        GTEST_SKIP() << "needs python3-soundfile, python3-numpy and sox";
    // The file reader needs the real converter; the scope puts back the previous one when the test
    // ends.
    const ConverterScope converter;
    qmtest::TempDir dir;
    // The fixture script writes the files and a manifest, plus a .f64 file of libsndfile's doubles
    // for each file and, for some, a .i32 file of raw codes.
    ASSERT_EQ(qmtest::RunCommand("/usr/bin/python3 '" QM_SOURCE_DIR "/tests/sample/convert/wave_fixtures.py' '" +
                                 dir.Path().string() + "'"),
              0);
    std::ifstream manifest(dir / "manifest.txt");
    std::string name, stored;
    int channels = 0, frames = 0, files = 0;
    double rate = 0;
    // Each manifest line gives the file name, the stored format name, the channel count, the frame
    // count and the sample rate.
    while (manifest >> name >> stored >> channels >> frames >> rate) {
        SCOPED_TRACE(name);
        ++files;
        const auto wave = ReadFile(dir / name, EBitDepth::FLOAT64);
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->StoredBitDepth().ToString(), stored);
        EXPECT_EQ(wave->BitDepth().Code(), EBitDepth::FLOAT64);
        EXPECT_EQ(wave->SampleRate(), rate);
        EXPECT_EQ(wave->Range(), (SL::CLocation{0, frames}));
        ASSERT_EQ(wave->ChannelCollection()->ChannelCount(), channels);
        // Two-channel waves are panned hard left and hard right.
        if (channels == 2) {
            EXPECT_EQ(Channel<EBitDepth::FLOAT64>(*wave, 0)->Pan(), -1.0);
            EXPECT_EQ(Channel<EBitDepth::FLOAT64>(*wave, 1)->Pan(), 1.0);
        }
        const auto expected = ReadValues<double>(dir / (name + ".f64"));
        const auto actual = Interleaved<EBitDepth::FLOAT64>(*wave);
        ASSERT_EQ(actual.size(), expected.size());
        // The comparison is bytewise, so every double must match exactly, including the sign of
        // zero.
        EXPECT_EQ(0, std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(double)));

        // In the file's own format: the stored values, the lowest code raised to minus the full scale.
        const auto own = ReadFile(dir / name, EBitDepth::NONE);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->BitDepth().ToString(), stored);
        // Only files with a .i32 companion get the integer check.
        if (std::filesystem::exists(dir / (name + ".i32"))) {
            const auto raw = ReadValues<std::int32_t>(dir / (name + ".i32"));
            // AIFF 8-bit codes are signed and are shifted by 128 to the unsigned midpoint; for
            // example -128 becomes 0 and is then raised to 1, the lowest unsigned code kept. Other
            // 8-bit raws are raised to 1 as they stand.
            const bool aiff8 = stored == "INTEGER8" && name.ends_with(".aiff");
            // This is the full scale for each stored integer format, used to raise the lowest
            // signed code to its negative, e.g. -32768 to -32767.
            const std::int64_t full = stored == "INTEGER8" ? 127 : stored == "INTEGER16" ? 32767 : stored == "INTEGER24" ? 8388607 : 2147483647;
            std::vector<std::int64_t> want, got;
            for (std::int32_t x : raw) {
                if (stored == "INTEGER8")
                    want.push_back(std::max<std::int64_t>(aiff8 ? x + 128 : x, 1));
                else
                    want.push_back(std::max<std::int64_t>(x, -full));
            }
            // The visit gives the wave's own element type; only integral elements are collected,
            // so a real format would leave got empty.
            VisitSampleFormat(own->BitDepth().Code(), [&](auto tag) {
                for (auto v : Interleaved<decltype(tag)::value>(*own))
                    if constexpr (std::is_integral_v<decltype(v)>)
                        got.push_back(v);
            });
            EXPECT_EQ(got, want);
        }
    }
    // The manifest must list 40 files, so a fixture run that writes fewer fails.
    EXPECT_EQ(files, 40);
}

// ---- RIFF WAVE transfer objects ----


std::unique_ptr<SL::CRiffWaveDto> RiffDto(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits,
                                          const GT::ByteVector* samples, std::uint32_t measured = 0) {
    // The format chunk comes first and the data chunk second; when samples is null, the data chunk
    // holds no bytes and only a measured length.
    auto dto = std::make_unique<SL::CRiffWaveDto>(std::make_shared<Riff::CRiffWaveChunk::CDefaultChunkFactory>(true));
    auto format = std::make_shared<Riff::CFormatChunk>();
    format->formatTag = tag;
    format->channels = channels;
    format->sampleRate = 44100;
    format->bitsPerSample = bits;
    dto->push_back(format);
    // The constructor flag tells whether the chunk holds bytes, matching which of the two setters
    // follows.
    auto data = std::make_shared<Riff::CDataChunk>(samples != nullptr);
    if (samples)
        data->SetBytes(std::make_shared<GT::ByteVector>(*samples));
    else
        data->SetSkippedLength(measured);
    dto->push_back(data);
    return dto;
}

// The dto shares the chunk, so edits made through the returned reference after the push still
// reach the reader.
Riff::CSamplerChunk& AddSampler(SL::CRiffWaveDto& dto) {
    auto sampler = std::make_shared<Riff::CSamplerChunk>();
    dto.push_back(sampler);
    return *sampler;
}

TEST(WaveReader, RiffFormatsAndRequestedFormats) {
    const GT::ByteVector samples{0x00, 0x40, 0x00, 0x80, 0x01, 0x00, 0xFF, 0x7F}; // 2 frames of 2 channels
    // A default CBitDepth keeps the stored format.
    auto wave = SL::CreateWaveFromRiffWaveDto(*RiffDto(1, 2, 16, &samples), CBitDepth());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->BitDepth().Code(), EBitDepth::INTEGER16);
    EXPECT_EQ(wave->StoredBitDepth().Code(), EBitDepth::INTEGER16);
    EXPECT_EQ(wave->SampleRate(), 44100.0);
    // The little-endian pairs give 16384, -32768, 1 and 32767, and the lowest code is raised to
    // -32767.
    EXPECT_EQ(Interleaved<EBitDepth::INTEGER16>(*wave), (std::vector<std::int16_t>{16384, -32767, 1, 32767}));
    // Without a sampler chunk the loop is one-shot from frame 0 to the last frame (1 for two
    // frames), and the root key is 60.
    EXPECT_EQ(wave->Loop()->LoopStart(), 0.0);
    EXPECT_EQ(wave->Loop()->LoopEnd(), 1.0);
    EXPECT_EQ(wave->Loop()->LoopMode().Id(), CLoopMode::kOneShot);
    EXPECT_EQ(wave->KeyRoot(), 60.0);

    // Asking for FLOAT64 converts the values while the stored depth stays INTEGER16.
    wave = SL::CreateWaveFromRiffWaveDto(*RiffDto(1, 2, 16, &samples), CBitDepth(EBitDepth::FLOAT64));
    EXPECT_EQ(wave->BitDepth().Code(), EBitDepth::FLOAT64);
    EXPECT_EQ(wave->StoredBitDepth().Code(), EBitDepth::INTEGER16);
    EXPECT_EQ(Interleaved<EBitDepth::FLOAT64>(*wave)[0], 16384 / 32767.0);
    // The real conversion keeps -32768, so the result is a little below -1.
    EXPECT_EQ(Interleaved<EBitDepth::FLOAT64>(*wave)[1], -32768 / 32767.0);

    struct Case {
        std::uint16_t tag, bits;
        EBitDepth stored; // NONE: refused
    };
    // These cases expect tag 1 at 8, 24 and 32 bits and tag 3 at 32 and 64 bits to be read, while
    // tag 3 at 24 bits, 12-bit PCM, tag 2 and 0xFFFE give no wave when samples are held.
    const Case cases[] = {
        {1, 8, EBitDepth::INTEGER8}, {1, 24, EBitDepth::INTEGER24}, {1, 32, EBitDepth::INTEGER32},
        {3, 32, EBitDepth::FLOAT32}, {3, 64, EBitDepth::FLOAT64},   {3, 24, EBitDepth::NONE},
        {1, 12, EBitDepth::NONE},    {2, 16, EBitDepth::NONE},      {0xFFFE, 16, EBitDepth::NONE},
    };
    // Eight zero bytes hold at least one frame at every size listed.
    const GT::ByteVector eight(8, 0);
    for (const Case& c : cases) {
        wave = SL::CreateWaveFromRiffWaveDto(*RiffDto(c.tag, 1, c.bits, &eight), CBitDepth());
        if (c.stored == EBitDepth::NONE) {
            EXPECT_EQ(wave, nullptr) << c.tag << '/' << c.bits;
            continue;
        }
        ASSERT_NE(wave, nullptr) << c.tag << '/' << c.bits;
        EXPECT_EQ(wave->StoredBitDepth().Code(), c.stored);
    }
    // Without the "fmt " chunk: nothing.
    SL::CRiffWaveDto empty(std::make_shared<Riff::CRiffWaveChunk::CDefaultChunkFactory>(true));
    EXPECT_EQ(SL::CreateWaveFromRiffWaveDto(empty, CBitDepth()), nullptr);
}

TEST(WaveReader, MeasuredRiffDataGivesFrameCountsWithoutSamples) {
    // 1000 measured bytes of 16-bit stereo: 250 frames.
    auto wave = SL::CreateWaveFromRiffWaveDto(*RiffDto(1, 2, 16, nullptr, 1000), CBitDepth());
    EXPECT_EQ(wave->Range(), (SL::CLocation{0, 250}));
    // Channel objects are built even though no samples are held.
    EXPECT_EQ(wave->ChannelCollection()->ChannelCount(), 2);
    // An unknown tag: FLOAT64, stored NONE, the frames of "fact" (0 without it).
    auto dto = RiffDto(2, 1, 4, nullptr, 1000);
    wave = SL::CreateWaveFromRiffWaveDto(*dto, CBitDepth());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->BitDepth().Code(), EBitDepth::FLOAT64);
    EXPECT_EQ(wave->StoredBitDepth().Code(), EBitDepth::NONE);
    EXPECT_EQ(wave->Range().end, 0);
    auto fact = std::make_shared<Riff::CFactChunk>();
    fact->sampleFrames = 777;
    // The fact chunk is pushed onto the same dto after the data chunk, and its count is still
    // taken.
    dto->push_back(fact);
    EXPECT_EQ(SL::CreateWaveFromRiffWaveDto(*dto, CBitDepth())->Range().end, 777);
    // No channels: no frames, and no division by zero.
    wave = SL::CreateWaveFromRiffWaveDto(*RiffDto(1, 0, 16, nullptr, 1000), CBitDepth());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->Range().end, 0);
    EXPECT_EQ(wave->ChannelCollection()->ChannelCount(), 0);
}

TEST(WaveReader, SamplerChunkGivesKeysAndTheFirstLoop) {
    struct Case {
        std::uint32_t type, start, end, fraction, playCount;
        double loopStart, loopEnd;
        CLoopMode::EId mode;
    };
    // Forward loops (type 0) hold the start one frame earlier, while alternate (1) and reverse (2)
    // loops keep it. A play count of 1 gives a one-shot for types 0 and 2, and type 1 is one-shot
    // at a count of 3 while type 0 stays forward at 5. A fraction of 0x80000000 moves the end half
    // a frame on.
    const Case cases[] = {
        {0, 100, 199, 0, 0, 99, 199, CLoopMode::kForward},
        {0, 100, 199, 0, 1, 100, 199, CLoopMode::kOneShot},
        {0, 100, 199, 0, 5, 99, 199, CLoopMode::kForward},
        {1, 100, 199, 0, 0, 100, 199, CLoopMode::kAlternate},
        {1, 100, 199, 0, 3, 100, 199, CLoopMode::kOneShot},
        {2, 100, 199, 0, 1, 100, 199, CLoopMode::kOneShotR},
        {2, 100, 199, 0, 0, 100, 199, CLoopMode::kForwardR},
        {0, 100, 199, 0x80000000u, 0, 99, 199.5, CLoopMode::kForward},
        {0, 0, 50, 0, 0, -1, 50, CLoopMode::kForward}, // a forward loop from frame 0 is held at -1
    };
    const GT::ByteVector samples(400, 0);
    for (const Case& c : cases) {
        auto dto = RiffDto(1, 1, 16, &samples);
        auto& sampler = AddSampler(*dto);
        // The unity note and a half-semitone pitch fraction give every key 61.5.
        sampler.midiUnityNote = 61;
        sampler.midiPitchFraction = 0x80000000u;
        sampler.loops.push_back({0, c.type, c.start, c.end, c.fraction, c.playCount});
        // Only the first loop is used; reading this one would change every expectation.
        sampler.loops.push_back({0, 1, 1, 2, 0, 0}); // ignored
        const auto wave = SL::CreateWaveFromRiffWaveDto(*dto, CBitDepth());
        ASSERT_NE(wave, nullptr);
        const SL::ILoop& loop = *wave->Loop();
        EXPECT_EQ(loop.LoopStart(), c.loopStart) << c.type << ' ' << c.start << ' ' << c.playCount;
        EXPECT_EQ(loop.LoopEnd(), c.loopEnd) << c.type << ' ' << c.playCount;
        EXPECT_EQ(loop.LoopMode().Id(), c.mode) << c.type << ' ' << c.playCount;
        // The play start stays at 0 whatever the loop.
        EXPECT_EQ(loop.PlayStart(), 0.0);
        EXPECT_EQ(wave->KeyLow(), 61.5);
        EXPECT_EQ(wave->KeyRoot(), 61.5);
        EXPECT_EQ(wave->KeyHigh(), 61.5);
    }
    // A sampler chunk without loops sets the keys and keeps the default loop.
    auto dto = RiffDto(1, 1, 16, &samples);
    // The keys come from the unity note alone; 400 bytes of 16-bit mono are 200 frames, so the
    // default loop ends at 199.
    AddSampler(*dto).midiUnityNote = 48;
    const auto wave = SL::CreateWaveFromRiffWaveDto(*dto, CBitDepth());
    EXPECT_EQ(wave->KeyRoot(), 48.0);
    EXPECT_EQ(wave->Loop()->LoopEnd(), 199.0);
}

// ---- AIFF transfer objects ----

std::unique_ptr<SL::CFormAiffDto> AiffDto(std::int16_t channels, std::int16_t bits, const GT::ByteVector* samples,
                                          std::uint32_t measured = 0) {
    // This uses the same layout as RiffDto: a common chunk, then a sound-data chunk holding either
    // bytes or only a measured length.
    auto dto = std::make_unique<SL::CFormAiffDto>(std::make_shared<Aiff::CFormAiffChunk::CDefaultChunkFactory>(true));
    auto common = std::make_shared<Aiff::CCommonChunk>();
    common->channels = channels;
    common->bitsPerSample = bits;
    common->sampleRate = 22050.0;
    dto->push_back(common);
    auto sound = std::make_shared<Aiff::CSoundDataChunk>(samples != nullptr);
    if (samples)
        sound->SetBytes(std::make_shared<GT::ByteVector>(*samples));
    else
        sound->SetSkippedLength(measured);
    dto->push_back(sound);
    return dto;
}

TEST(WaveReader, AiffFormatsNameAndMeasuredData) {
    const GT::ByteVector samples{0x40, 0x00, 0x80, 0x00}; // big-endian 16-bit stereo: 16384, -32768
    auto dto = AiffDto(2, 16, &samples);
    auto name = std::make_shared<Aiff::CTextChunk>(Aiff::kName);
    name->text = "Kick 01";
    dto->push_back(name);
    auto wave = SL::CreateWaveFromFormAiffDto(*dto, CBitDepth());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->BitDepth().Code(), EBitDepth::INTEGER16);
    // The big-endian -32768 is raised to -32767, and the two channels pan hard left and right.
    EXPECT_EQ(Interleaved<EBitDepth::INTEGER16>(*wave), (std::vector<std::int16_t>{16384, -32767}));
    EXPECT_EQ(Channel<EBitDepth::INTEGER16>(*wave, 0)->Pan(), -1.0);
    EXPECT_EQ(Channel<EBitDepth::INTEGER16>(*wave, 1)->Pan(), 1.0);
    EXPECT_EQ(wave->SampleRate(), 22050.0);
    // The name chunk's text becomes the wave's name; without one the name is empty.
    EXPECT_EQ(wave->Name(), "Kick 01");

    // 8-bit AIFF samples are signed; the wave is unsigned 8-bit.
    const GT::ByteVector eight{0x00, 0x7F, 0x80};
    // The signed values 0, 127 and -128 shift by 128 to 128, 255 and 0, and 0 is raised to 1.
    wave = SL::CreateWaveFromFormAiffDto(*AiffDto(1, 8, &eight), CBitDepth());
    EXPECT_EQ(wave->StoredBitDepth().Code(), EBitDepth::INTEGER8);
    EXPECT_EQ(Interleaved<EBitDepth::INTEGER8>(*wave), (std::vector<std::uint8_t>{128, 255, 1}));
    EXPECT_EQ(wave->Name(), "");

    // A 12-bit common chunk, or no common chunk at all, gives no wave.
    EXPECT_EQ(SL::CreateWaveFromFormAiffDto(*AiffDto(1, 12, &eight), CBitDepth()), nullptr);
    SL::CFormAiffDto empty(std::make_shared<Aiff::CFormAiffChunk::CDefaultChunkFactory>(true));
    EXPECT_EQ(SL::CreateWaveFromFormAiffDto(empty, CBitDepth()), nullptr);

    // Measured: frames from the sample bytes; no channels or a negative count give none.
    EXPECT_EQ(SL::CreateWaveFromFormAiffDto(*AiffDto(2, 24, nullptr, 600), CBitDepth())->Range().end, 100);
    // Zero or negative channel counts still give a wave, with no frames.
    for (std::int16_t channels : {0, -2}) {
        wave = SL::CreateWaveFromFormAiffDto(*AiffDto(channels, 16, nullptr, 600), CBitDepth());
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->Range().end, 0);
    }
}

TEST(WaveReader, AiffInstrumentAndMarkersGiveKeysAndLoop) {
    struct Case {
        std::int16_t playMode;
        std::uint32_t begin, end;
        double loopStart, loopEnd;
        CLoopMode::EId mode;
    };
    // The sustain loop names markers by id 1 and 2; listing them out of order with an extra id 3
    // shows they are found by id. Play mode 1 gives a forward loop whose start is one frame
    // earlier, 2 gives alternate, and 3 and 0 give one-shot. The end is taken one frame earlier,
    // so 200 gives 199, and a begin or end of 0 gives -1 rather than wrapping.
    const Case cases[] = {
        {1, 100, 200, 99, 199, CLoopMode::kForward},   {2, 100, 200, 100, 199, CLoopMode::kAlternate},
        {3, 100, 200, 100, 199, CLoopMode::kOneShot},  {0, 100, 200, 100, 199, CLoopMode::kOneShot},
        {1, 0, 200, -1, 199, CLoopMode::kForward}, // signed: no wrap to 4294967295
        {2, 10, 0, 10, -1, CLoopMode::kAlternate},
    };
    const GT::ByteVector samples(1000, 0);
    for (const Case& c : cases) {
        auto dto = AiffDto(1, 16, &samples);
        auto instrument = std::make_shared<Aiff::CInstrumentChunk>();
        // Base note 60 detuned by -25 cents gives keys of 59.75.
        instrument->baseNote = 60;
        instrument->detune = -25;
        instrument->sustainLoopPlayMode = c.playMode;
        instrument->sustainLoopBegin = 1;
        instrument->sustainLoopEnd = 2;
        dto->push_back(instrument);
        auto markers = std::make_shared<Aiff::CMarkerChunk>();
        markers->markers = {{3, 7, 0, ""}, {1, c.begin, 0, ""}, {2, c.end, 0, ""}};
        dto->push_back(markers);
        const auto wave = SL::CreateWaveFromFormAiffDto(*dto, CBitDepth());
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->Loop()->LoopStart(), c.loopStart) << c.playMode << ' ' << c.begin;
        EXPECT_EQ(wave->Loop()->LoopEnd(), c.loopEnd) << c.playMode << ' ' << c.end;
        EXPECT_EQ(wave->Loop()->LoopMode().Id(), c.mode) << c.playMode;
        EXPECT_EQ(wave->KeyRoot(), 59.75);
        EXPECT_EQ(wave->KeyLow(), 59.75);
    }
    // An instrument without markers: the mode, and the default points.
    auto dto = AiffDto(1, 16, &samples);
    auto instrument = std::make_shared<Aiff::CInstrumentChunk>();
    instrument->sustainLoopPlayMode = 1;
    dto->push_back(instrument);
    const auto wave = SL::CreateWaveFromFormAiffDto(*dto, CBitDepth());
    EXPECT_EQ(wave->Loop()->LoopMode().Id(), CLoopMode::kForward);
    EXPECT_EQ(wave->Loop()->LoopStart(), 0.0);
    // 1000 bytes are 500 frames of 16-bit mono, so the default end is 499; the default start is
    // not moved back for the forward mode.
    EXPECT_EQ(wave->Loop()->LoopEnd(), 499.0);
}

// A sound-data chunk whose samples start after a non-zero offset, in a file made byte by byte.
TEST(WaveReader, AiffSoundDataOffsetIsPassedOver) {
    // The file goes through CWaveFileIo, so the converter is installed.
    const ConverterScope converter;
    qmtest::TempDir dir;
    // be16 writes the high byte first, and be32 writes its high half and then its low half.
    auto be16 = [](GT::ByteVector& b, int v) { b.push_back(static_cast<std::uint8_t>(v >> 8)); b.push_back(static_cast<std::uint8_t>(v)); };
    auto be32 = [&](GT::ByteVector& b, std::uint32_t v) { be16(b, static_cast<int>(v >> 16)); be16(b, static_cast<int>(v & 0xFFFF)); };
    GT::ByteVector comm{'C', 'O', 'M', 'M'};
    // COMM is 18 bytes: one channel, two frames, 16 bits and the 10-byte rate.
    be32(comm, 18);
    be16(comm, 1);
    be32(comm, 2);
    be16(comm, 16);
    for (std::uint8_t b : {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}) // 22050 as 80-bit extended
        comm.push_back(b);
    GT::ByteVector ssnd{'S', 'S', 'N', 'D'};
    // SSND's size counts the offset and block-size fields plus eight data bytes; an offset of 4
    // passes over the first four bytes, leaving two 16-bit samples.
    be32(ssnd, 8 + 4 + 4);
    be32(ssnd, 4); // offset
    be32(ssnd, 0);
    for (std::uint8_t b : {0xDE, 0xAD, 0xBE, 0xEF, 0x12, 0x34, 0xFF, 0xFE})
        ssnd.push_back(b);
    GT::ByteVector file{'F', 'O', 'R', 'M'};
    // The FORM size counts the "AIFF" type and both chunks with their headers.
    be32(file, static_cast<std::uint32_t>(4 + comm.size() + ssnd.size()));
    for (char c : std::string("AIFF"))
        file.push_back(static_cast<std::uint8_t>(c));
    file.insert(file.end(), comm.begin(), comm.end());
    file.insert(file.end(), ssnd.begin(), ssnd.end());
    qmtest::WriteFile(dir / "offset.aiff", file);
    // NONE keeps the file's INTEGER16.
    const auto wave = ReadFile(dir / "offset.aiff", EBitDepth::NONE);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(Interleaved<EBitDepth::INTEGER16>(*wave), (std::vector<std::int16_t>{0x1234, -2}));
    EXPECT_EQ(wave->SampleRate(), 22050.0);
}

// ---- files that declare more than they hold ----

void PutLe(GT::ByteVector& bytes, std::uint32_t value, int width) {
    // Appends width bytes, least significant first.
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A RIFF WAVE file of a 16-byte "fmt ", an optional "fact" and a "data" chunk holding `samples`.
GT::ByteVector RiffFile(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits, const GT::ByteVector& samples,
                        const std::uint32_t* factFrames = nullptr) {
    GT::ByteVector body{'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    PutLe(body, 16, 4);
    PutLe(body, tag, 2);
    PutLe(body, channels, 2);
    PutLe(body, 44100, 4);
    // The byte rate and block align follow from the channel count and bit size; 16-bit mono gives
    // 88200 and 2.
    PutLe(body, 44100u * channels * bits / 8, 4);
    PutLe(body, static_cast<std::uint32_t>(channels * bits / 8), 2);
    PutLe(body, bits, 2);
    // When asked for, the fact chunk sits between "fmt " and "data" and holds one 4-byte count.
    if (factFrames) {
        body.insert(body.end(), {'f', 'a', 'c', 't'});
        PutLe(body, 4, 4);
        PutLe(body, *factFrames, 4);
    }
    body.insert(body.end(), {'d', 'a', 't', 'a'});
    PutLe(body, static_cast<std::uint32_t>(samples.size()), 4);
    body.insert(body.end(), samples.begin(), samples.end());
    GT::ByteVector file{'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after itself, the "WAVE" type included.
    PutLe(file, static_cast<std::uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A non-PCM file measured by its "fact" frame count: counts past 2^31 - 1 are cut to it, as data
// lengths are, and the public reader answers rather than throws.
TEST(WaveReader, FactFrameCountsBeyondAChannelAreCut) {
    const ConverterScope converter;
    const struct {
        std::uint32_t fact;
        std::int32_t frames;
    } cases[] = {{777, 777}, {0x7FFFFFFFu, 0x7FFFFFFF}, {0x80000000u, 0x7FFFFFFF}, {0xFFFFFFFFu, 0x7FFFFFFF}};
    for (const auto& c : cases) {
        // Tag 2 with 16 zero data bytes, so the frame count comes from the fact chunk.
        const auto file = RiffFile(2, 1, 4, GT::ByteVector(16, 0), &c.fact);
        std::istringstream in(std::string(file.begin(), file.end()));
        // The reader is built with false, the measuring mode, and reads the transfer object from
        // the in-memory stream.
        SL::CWaveFileIo io(false);
        std::pair<bool, std::shared_ptr<SL::IWave>> result;
        ASSERT_NO_THROW(result = io.ReadWaveDto(SL::CWaveFileFormat(SL::CWaveFileFormat::kWinWave), CBitDepth(), in))
            << c.fact;
        // The first member reports success even when the count is cut.
        EXPECT_TRUE(result.first);
        ASSERT_NE(result.second, nullptr) << c.fact;
        EXPECT_EQ(result.second->Range(), (SL::CLocation{0, c.frames})) << c.fact;
    }
}

// The header alone must not decide how many channel objects are built: counts far beyond any use
// are refused, loaded or measured, in both containers.
TEST(WaveReader, ChannelCountsFarBeyondAnyUseAreRefused) {
    const ConverterScope converter;
    qmtest::TempDir dir;
    // 65535 channels of 16 bits with 4 data bytes make a 48-byte file whose header alone asks for
    // that many channels.
    const auto huge = RiffFile(1, 65535, 16, GT::ByteVector(4, 0));
    ASSERT_EQ(huge.size(), 48u);
    qmtest::WriteFile(dir / "huge.wav", huge);
    // 256 channels of 8 bits with 256 bytes make one frame, and this file is still read.
    qmtest::WriteFile(dir / "many.wav", RiffFile(1, 256, 8, GT::ByteVector(256, 0x80)));
    // Both the loading and the measuring reader must refuse the huge file and accept the
    // 256-channel one.
    for (bool loaded : {true, false}) {
        SL::CWaveFileIo io(loaded);
        EXPECT_EQ(io.ReadWaveFile((dir / "huge.wav").string(), false, CBitDepth()), nullptr) << loaded;
        const auto many = io.ReadWaveFile((dir / "many.wav").string(), false, CBitDepth());
        ASSERT_NE(many, nullptr) << loaded;
        EXPECT_EQ(many->ChannelCollection()->ChannelCount(), 256);
        EXPECT_EQ(many->Range(), (SL::CLocation{0, 1}));
    }
    const GT::ByteVector four(4, 0);
    // 257 channels are refused for RIFF and AIFF, whether held or measured, as are 32767 for AIFF.
    EXPECT_EQ(SL::CreateWaveFromRiffWaveDto(*RiffDto(1, 257, 16, &four), CBitDepth()), nullptr);
    EXPECT_EQ(SL::CreateWaveFromRiffWaveDto(*RiffDto(1, 257, 16, nullptr, 4), CBitDepth()), nullptr);
    EXPECT_EQ(SL::CreateWaveFromFormAiffDto(*AiffDto(32767, 16, &four), CBitDepth()), nullptr);
    EXPECT_EQ(SL::CreateWaveFromFormAiffDto(*AiffDto(257, 16, nullptr, 4), CBitDepth()), nullptr);
}

// A file made by libsndfile with an instrument: its base note and detune are the wave's keys.
TEST(WaveReader, SamplerPitchFractionIsAboveTheUnityNote) {
    const ConverterScope converter;
    qmtest::TempDir dir;
    // Each case gives the base note, the detune in cents and the expected key, which is the note
    // plus cents / 100.
    const std::tuple<int, int, double> cases[] = {{60, 25, 60.25}, {60, 0, 60.0}, {61, 50, 61.5}, {48, 99, 48.99}};
    for (const auto& [note, cents, key] : cases) {
        const std::string path = (dir / "tuned.wav").string();
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        SF_INSTRUMENT instrument{};
        instrument.basenote = static_cast<char>(note);
        instrument.detune = static_cast<char>(cents);
        instrument.velocity_hi = 127;
        instrument.key_hi = 127;
        // SF_TRUE means libsndfile accepted the instrument for the file being written.
        ASSERT_EQ(sf_command(file, SFC_SET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE);
        const short samples[8] = {};
        // Eight silent frames give the file its samples.
        sf_writef_short(file, samples, 8);
        sf_close(file);
        const auto wave = ReadFile(path, EBitDepth::NONE);
        ASSERT_NE(wave, nullptr);
        // EXPECT_NEAR is used because 48.99 is not exact in binary.
        EXPECT_NEAR(wave->KeyRoot(), key, 1e-6) << note << ' ' << cents;
        EXPECT_EQ(wave->KeyLow(), wave->KeyRoot());
    }
}

// Files of many blocks, read from the stream piece by piece, give the samples libsndfile reads and each
// channel's peak over all of them; frames of 6 and 9 bytes do not divide a block evenly.
TEST(WaveReader, LongFilesReadToTheSamplesLibsndfileReads) {
    const ConverterScope converter;
    qmtest::TempDir dir;
    const struct {
        const char* name;
        int format, channels;
    } cases[] = {{"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2},
                 {"s24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 3},
                 {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
                 {"s16s.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
                 {"s16s.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2}};
    // 50001 frames, an odd count, with 1-, 2- and 3-channel files at 16 and 24 bits.
    const sf_count_t frames = 50001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = c.channels;
        info.format = c.format;
        SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(out, nullptr);
        std::vector<int> written(static_cast<std::size_t>(frames * c.channels));
        // A linear congruential sequence seeded with 12345 gives repeatable values; clearing the
        // low 8 bits keeps them exact at 24 bits in libsndfile's left-justified int.
        std::uint32_t x = 12345;
        for (int& v : written) {
            x = x * 1664525u + 1013904223u;
            v = static_cast<int>(x & 0xFFFFFF00u);
        }
        sf_writef_int(out, written.data(), frames);
        sf_close(out);

        // Reading the file back gives the codes libsndfile itself reports, and these are the
        // expected values.
        SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(in, nullptr);
        std::vector<int> theirs(static_cast<std::size_t>(frames * c.channels));
        ASSERT_EQ(sf_readf_int(in, theirs.data(), frames), frames);
        sf_close(in);

        const auto wave = ReadFile(path, EBitDepth::FLOAT64);
        ASSERT_NE(wave, nullptr);
        ASSERT_EQ(wave->Range(), (SL::CLocation{0, static_cast<std::int32_t>(frames)}));
        const auto ours = Interleaved<EBitDepth::FLOAT64>(*wave);
        ASSERT_EQ(ours.size(), theirs.size());
        // Shifting by 16 or 8 brings the left-justified int down to the stored code, and dividing
        // by the full scale gives the expected double; the lowest code is not raised here.
        const double full = (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 ? 32767.0 : 8388607.0;
        const int shift = (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 ? 16 : 8;
        std::size_t mismatches = 0;
        std::vector<double> peaks(static_cast<std::size_t>(c.channels));
        for (std::size_t k = 0; k < ours.size(); ++k) {
            const double value = (theirs[k] >> shift) / full;
            mismatches += ours[k] != value;
            // Interleaved index k belongs to channel k % channels, and each channel's peak is its
            // largest absolute value.
            peaks[k % peaks.size()] = std::max(peaks[k % peaks.size()], std::fabs(value));
        }
        EXPECT_EQ(mismatches, 0u);
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_EQ(Channel<EBitDepth::FLOAT64>(*wave, ch)->PeakLevel(), peaks[ch]) << ch;
    }
}

} // namespace
