// Streamed reading of wave files: the input sources, the iterators they make, and the values they
// deliver compared with python's soundfile on the same sox-made files.
#include "WaveFixtures.h"

#include "sample/buffer/FileDataSource.h"
#include "sample/buffer/FileInputSampleIterator.h"
#include "sample/buffer/FileSampleBufferFactory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace buffertest;
using SL::CBitDepth;
using SL::CFileSampleBufferFactory;
using SL::EBitDepth;

template <EBitDepth N>
std::shared_ptr<SL::CFileInputSampleIterator<N>> Typed(std::shared_ptr<SL::IInputSampleIterator> it) {
    // Null when the iterator was made for another format.
    return std::dynamic_pointer_cast<SL::CFileInputSampleIterator<N>>(it);
}

// Every sample the iterator delivers, scaled as soundfile scales integers to 32 bits (unsigned
// 8-bit taken about its midpoint 128), or as doubles.
template <EBitDepth N, class R> std::vector<R> Drain(SL::IInputSampleIterator& untyped) {
    // The reference cast throws std::bad_cast on a mismatched format, which fails the calling
    // test.
    auto& it = dynamic_cast<SL::ITypedInputSampleIterator<N>&>(untyped);
    std::vector<R> values;
    for (; it.IsValid(); it.Next()) {
        const auto v = it.Value();
        // Worked values: 8-bit 255 becomes (255-128)·2^24 = 2130706432, and 16-bit 1 becomes
        // 65536. 24-bit values are shifted by 8; 32-bit and floating values pass through.
        if constexpr (N == EBitDepth::INTEGER8)
            values.push_back(static_cast<R>((static_cast<std::int32_t>(v) - 128) * (1 << 24)));
        else if constexpr (N == EBitDepth::INTEGER16)
            values.push_back(static_cast<R>(static_cast<std::int32_t>(v) * (1 << 16)));
        else if constexpr (N == EBitDepth::INTEGER24)
            values.push_back(static_cast<R>(v * (1 << 8)));
        else
            values.push_back(static_cast<R>(v));
    }
    return values;
}

TEST(FileInputSampleIterator, SoxFilesReadAsSoundfileReadsThem) {
    QM_REQUIRE_WAVE_FIXTURES();
    struct Case {
        const char* file;
        EBitDepth format;
        // The source's attribute reports 1 for the RIFF files and 0 for the AIFF ones, while the
        // iterator's attribute below always reports 1.
        int byteOrder;
    } const cases[] = {
        {"u8.wav", EBitDepth::INTEGER8, 1},    {"s16.wav", EBitDepth::INTEGER16, 1},
        {"s24.wav", EBitDepth::INTEGER24, 1},  {"s32.wav", EBitDepth::INTEGER32, 1},
        {"f32.wav", EBitDepth::FLOAT32, 1},    {"f64.wav", EBitDepth::FLOAT64, 1},
        {"s16.aiff", EBitDepth::INTEGER16, 0}, {"s24.aiff", EBitDepth::INTEGER24, 0},
        {"s32.aiff", EBitDepth::INTEGER32, 0}, {"extensible24.wav", EBitDepth::INTEGER24, 1},
    };
    for (const Case& c : cases) {
        const auto path = WaveFixtureDir() / c.file;
        const auto reference = path.string() + ".ref";
        const bool isFloat = c.format == EBitDepth::FLOAT32 || c.format == EBitDepth::FLOAT64;
        // Each reference frame holds two channels of int32 (8 bytes) or of double (16 bytes); an
        // 800-byte integer reference thus means 100 frames.
        const auto frames =
            static_cast<std::int32_t>(std::filesystem::file_size(reference) / (isFloat ? 16 : 8));
        const auto source =
            CFileSampleBufferFactory::CreateInputSource(SL::CFileDataSource(path, false).OpenInput());
        ASSERT_NE(source, nullptr) << c.file;
        EXPECT_EQ(source->attribute,
                  SL::CSampleAttribute(CBitDepth(c.format), 44100.0, 2, frames, c.byteOrder))
            << c.file;

        const auto it = CFileSampleBufferFactory::CreateInputIterator(path.string());
        ASSERT_NE(it, nullptr) << c.file;
        EXPECT_EQ(it->Attribute(), SL::CSampleAttribute(CBitDepth(c.format), 44100.0, 2, frames, 1))
            << c.file;
        if (isFloat) {
            const auto expected = ReadValues<double>(reference);
            const auto got = c.format == EBitDepth::FLOAT32 ? Drain<EBitDepth::FLOAT32, double>(*it)
                                                            : Drain<EBitDepth::FLOAT64, double>(*it);
            EXPECT_EQ(got, expected) << c.file;
        } else {
            const auto expected = ReadValues<std::int32_t>(reference);
            std::vector<std::int32_t> got;
            switch (c.format) {
            case EBitDepth::INTEGER8:
                got = Drain<EBitDepth::INTEGER8, std::int32_t>(*it);
                break;
            case EBitDepth::INTEGER16:
                got = Drain<EBitDepth::INTEGER16, std::int32_t>(*it);
                break;
            case EBitDepth::INTEGER24:
                got = Drain<EBitDepth::INTEGER24, std::int32_t>(*it);
                break;
            default:
                got = Drain<EBitDepth::INTEGER32, std::int32_t>(*it);
                break;
            }
            // Two channels give two values per frame.
            EXPECT_EQ(got.size(), 2u * frames) << c.file;
            EXPECT_EQ(got, expected) << c.file;
        }
        // A complete file drained to its end leaves the iterator good.
        EXPECT_TRUE(it->IsGood()) << c.file;
    }
}

TEST(FileInputSampleIterator, RefusedFormsGiveNoIterator) {
    QM_REQUIRE_WAVE_FIXTURES();
    qmtest::TempDir dir;
    auto twelveBit = RiffWave16(1, {1, 2});
    // Sets the bits-per-sample field at offset 34 to 12.
    Put(twelveBit, 34, 12, 2, false);
    auto adpcm = RiffWave16(1, {1, 2});
    // Sets the format tag at offset 20 to 2 instead of 1.
    Put(adpcm, 20, 2, 2, false);
    // Extensible, with a sub-format that is neither PCM nor IEEE float.
    const auto extensible = qmtest::ReadFile(WaveFixtureDir() / "extensible24.wav");
    Bytes otherSubFormat(extensible.begin(), extensible.end());
    // The fixture's format tag is 0xFFFE, and the first two bytes of its sub-format at 44 read 1;
    // writing 2 there makes it neither PCM nor float.
    ASSERT_EQ(Get(otherSubFormat, 20, 2, false), 0xFFFEu);
    ASSERT_EQ(Get(otherSubFormat, 44, 2, false), 1u);
    Put(otherSubFormat, 44, 2, 2, false);
    qmtest::WriteFile(dir / "12bit.wav", twelveBit);
    qmtest::WriteFile(dir / "adpcm.wav", adpcm);
    qmtest::WriteFile(dir / "adpcm-extensible.wav", otherSubFormat);
    qmtest::WriteFile(dir / "text.wav", std::string("not a wave file at all"));

    // AIFF-C, 8-bit AIFF, 12-bit, format-tag-2 and extensible-2 RIFF, plain text and a missing
    // file all give a null iterator.
    for (const auto& path :
         {dir / "adpcm-extensible.wav", WaveFixtureDir() / "s16.aifc", WaveFixtureDir() / "s8.aiff",
          dir / "12bit.wav", dir / "adpcm.wav", dir / "text.wav", dir / "missing.wav"})
        EXPECT_EQ(CFileSampleBufferFactory::CreateInputIterator(path.string()), nullptr) << path;
}

TEST(FileInputSampleIterator, PositionSeekAndRewindAtTheEndOfTheFile) {
    qmtest::TempDir dir;
    // Data last in the file, and data followed by another chunk.
    qmtest::WriteFile(dir / "last.wav", RiffWave16(2, {10, 11, 20, 21}));
    // Eight data bytes at 44..52, followed by a LIST chunk; the data range must still end at 52.
    qmtest::WriteFile(dir / "inner.wav",
                      RiffWave16(2, {10, 11, 20, 21}, {'L', 'I', 'S', 'T', 2, 0, 0, 0, 7, 7}));
    for (const char* name : {"last.wav", "inner.wav"}) {
        const auto it =
            Typed<EBitDepth::INTEGER16>(CFileSampleBufferFactory::CreateInputIterator((dir / name).string()));
        ASSERT_NE(it, nullptr) << name;
        EXPECT_EQ(it->DataRange(), (SL::CDataRange{44, 52}));
        std::vector<std::int16_t> values;
        std::vector<std::int32_t> positions;
        // Position counts frames, so two stereo frames give positions 0, 0, 1, 1, and Offset(0)
        // equals Position.
        for (; it->IsValid(); it->Next()) {
            values.push_back(it->Value());
            positions.push_back(it->Position());
            EXPECT_EQ(it->Offset(0), it->Position());
        }
        EXPECT_EQ(values, (std::vector<std::int16_t>{10, 11, 20, 21}));
        EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 0, 1, 1}));
        EXPECT_TRUE(it->IsGood());

        it->Seek(0); // rewinds also after the end of the file was reached
        ASSERT_TRUE(it->IsValid()) << name;
        EXPECT_EQ(it->Value(), 10);
        it->Seek(1);
        EXPECT_EQ(it->Value(), 20);
        EXPECT_EQ(it->Position(), 1);
        // From frame 1, Offset(2) is 3, two frames further on.
        EXPECT_EQ(it->Offset(2), 3);
        it->Seek(2);
        // Frame 2 is the frame count, past the last frame.
        EXPECT_FALSE(it->IsValid());
    }
}

TEST(FileInputSampleIterator, TruncatedDataDeliversNoMadeUpSample) {
    // Seven data bytes where sixteen are declared: three whole samples, then nothing.
    auto bytes = RiffWave16(1, {1, 2, 3, 0x7777, 5, 6, 7, 8});
    // The 44-byte header plus 7 data bytes.
    bytes.resize(44 + 7);
    auto stream =
        std::make_shared<std::istringstream>(std::string(bytes.begin(), bytes.end()), std::ios::binary);

    const auto source = CFileSampleBufferFactory::CreateInputSourceFromRiffWave(stream);
    ASSERT_NE(source, nullptr);
    // Seven bytes hold three whole 16-bit mono samples, and the odd byte is dropped.
    EXPECT_EQ(source->range, (SL::CDataRange{44, 51})); // cut to the bytes present
    EXPECT_EQ(source->attribute.FrameCount(), 3);

    // An iterator told the declared range runs into the end of the stream.
    SL::CFileInputSampleIterator<EBitDepth::INTEGER16> it(source->attribute, stream, {44, 60});
    std::vector<std::int16_t> values;
    for (; it.IsValid(); it.Next())
        values.push_back(it.Value());
    EXPECT_EQ(values, (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_FALSE(it.IsGood());
    it.Seek(1);
    EXPECT_TRUE(it.IsValid());
    EXPECT_EQ(it.Value(), 2);
}

TEST(FileInputSampleIterator, IteratorsSharingAStreamReadTheirOwnSamples) {
    std::vector<std::int16_t> samples(20000); // more than one read-ahead block
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i * 3);
    const auto bytes = RiffWave16(1, samples);
    auto stream =
        std::make_shared<std::istringstream>(std::string(bytes.begin(), bytes.end()), std::ios::binary);
    const auto source = CFileSampleBufferFactory::CreateInputSource(stream);
    ASSERT_NE(source, nullptr);
    const auto a =
        Typed<EBitDepth::INTEGER16>(CFileSampleBufferFactory::CreateInputIteratorFromSource(*source));
    const auto b =
        Typed<EBitDepth::INTEGER16>(CFileSampleBufferFactory::CreateInputIteratorFromSource(*source));
    // a starts at 0 and b at 15000, stepped in turn on one shared stream; each must deliver its
    // own samples, and b ends after exactly 5000 steps.
    b->Seek(15000);
    for (std::size_t i = 0; i < 5000; ++i) {
        ASSERT_TRUE(a->IsValid() && b->IsValid());
        ASSERT_EQ(a->Value(), samples[i]);
        ASSERT_EQ(b->Value(), samples[15000 + i]);
        a->Next();
        b->Next();
    }
    EXPECT_FALSE(b->IsValid());
}

TEST(FileInputSampleIterator, AiffSoundDataOffsetIsApplied) {
    QM_REQUIRE_WAVE_FIXTURES();
    auto bytes = qmtest::ReadFile(WaveFixtureDir() / "s16.aiff");
    Bytes aiff(bytes.begin(), bytes.end());
    // Walks the chunks from offset 12: each takes 8 header bytes plus its big-endian size rounded
    // up to even.
    std::size_t ssnd = 12;
    while (std::string(aiff.begin() + ssnd, aiff.begin() + ssnd + 4) != "SSND")
        ssnd += 8 + ((Get(aiff, ssnd + 4, 4, true) + 1) & ~1u);
    // Four bytes before the first sample, declared by the offset field.
    aiff.insert(aiff.begin() + ssnd + 16, {0xDE, 0xAD, 0xBE, 0xEF});
    Put(aiff, ssnd + 8, 4, 4, true);
    Put(aiff, ssnd + 4, Get(aiff, ssnd + 4, 4, true) + 4, 4, true);
    Put(aiff, 4, Get(aiff, 4, 4, true) + 4, 4, true);
    qmtest::TempDir dir;
    qmtest::WriteFile(dir / "offset.aiff", aiff);

    const auto it = CFileSampleBufferFactory::CreateInputIterator((dir / "offset.aiff").string());
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->Attribute().FrameCount(),
              std::filesystem::file_size(WaveFixtureDir() / "s16.aiff.ref") / 8);
    EXPECT_EQ((Drain<EBitDepth::INTEGER16, std::int32_t>(*it)),
              ReadValues<std::int32_t>(WaveFixtureDir() / "s16.aiff.ref"));

    // Cut two bytes after the fields: the offset points past the samples there are.
    aiff.resize(ssnd + 16 + 2);
    qmtest::WriteFile(dir / "cut.aiff", aiff);
    EXPECT_EQ(CFileSampleBufferFactory::CreateInputIterator((dir / "cut.aiff").string()), nullptr);
}

TEST(FileDataSource, OpensStreams) {
    qmtest::TempDir dir;
    const std::string path = (dir / "file.bin").string();
    // A missing file gives no input stream, and with the flag true no output either. With the flag
    // false, opening output creates the file.
    EXPECT_EQ(SL::CFileDataSource(path, false).OpenInput(), nullptr);
    EXPECT_EQ(SL::CFileDataSource(path, true).OpenOutput(), nullptr);
    EXPECT_NE(SL::CFileDataSource(path, false).OpenOutput(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(path));
    qmtest::WriteFile(path, std::string("abcdef"));
    {
        auto out = SL::CFileDataSource(path, true).OpenOutput();
        ASSERT_NE(out, nullptr);
        // With the flag true, output updates in place: 'X' replaces 'c' and the rest is kept.
        out->seekp(2);
        out->put('X');
    }
    EXPECT_EQ(qmtest::ReadFile(path), (std::vector<unsigned char>{'a', 'b', 'X', 'd', 'e', 'f'}));

    auto first = SL::CFileDataSource(path, false).OpenInput(),
         second = SL::CFileDataSource(path, false).OpenInput();
    first->get();
    // Each OpenInput gives its own stream, so reading from the first does not move the second.
    EXPECT_EQ(second->get(), 'a');
    // Sources with the same path but a different flag compare unequal.
    EXPECT_FALSE(SL::CFileDataSource(path, false) == SL::CFileDataSource(path, true));
    EXPECT_TRUE(SL::CFileDataSource(path, true) == SL::CFileDataSource(path, true));
}

} // namespace
