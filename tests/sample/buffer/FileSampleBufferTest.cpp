// Wave files as sample buffers and output iterators: file locators, peak levels against numpy,
// the headers of new files (read back by sndfile-info, soxi and sox), and the refused requests that
// must leave an existing file alone.
#include "VectorIterators.h"
#include "WaveFixtures.h"

#include "sample/buffer/FileOutputSampleIterator.h"
#include "sample/buffer/FileSampleBuffer.h"
#include "sample/buffer/FileSampleBufferFactory.h"
#include "sample/buffer/ReferentialSampleBuffer.h"
#include "sample/buffer/SampleTransformer.h"
#include "sample/buffer/WaveFileHeaders.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace buffertest;
using SL::CBitDepth;
using SL::CFileSampleBufferFactory;
using SL::CSampleAttribute;
using SL::CWaveFileFormat;
using SL::EBitDepth;
using Buffer16 = SL::CFileSampleBuffer<EBitDepth::INTEGER16>;

// The two container formats under test; each test later tells them apart by comparing a format
// with kAiff by value.
const CWaveFileFormat kWave(CWaveFileFormat::kWinWave), kAiff(CWaveFileFormat::kAiff);
// 100 stereo frames of 2-byte samples give 100 × 2 × 2 = 400 data bytes, which is the data size
// every expected header below carries.
const CSampleAttribute kStereo16(CBitDepth(EBitDepth::INTEGER16), 44100.0, 2, 100);

// Copies the file's bytes into the Bytes type so they can be compared directly with what Header
// builds.
Bytes FileBytes(const std::filesystem::path& path) {
    const auto bytes = qmtest::ReadFile(path);
    return Bytes(bytes.begin(), bytes.end());
}

// Each sample is i × 301 − 30000, so the values are distinct and fit int16. For 200 samples they
// run from −30000 up to 199 × 301 − 30000 = 29899, so a reordered, dropped or byte-swapped sample
// shows up in the comparison.
std::vector<std::int16_t> Ramp(int count) {
    std::vector<std::int16_t> samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(i * 301 - 30000);
    return samples;
}

// Expected header bytes: the fields of the new file's header in order, each (value, size), written in
// the file's byte order; strings as they stand.
struct Field {
    std::uint64_t value;
    int size;
    // When set, the field is a four-character chunk code copied as is, and value and size are
    // ignored.
    const char* text = nullptr;
};
// A numeric field gives `size` bytes, shifting by 8 × i for little-endian and by 8 × (size − 1 −
// i) for big-endian. For example, {438, 4} gives B6 01 00 00 in little-endian order, and {446, 4}
// gives 00 00 01 BE in big-endian order.
Bytes Header(const std::vector<Field>& fields, bool bigEndian) {
    Bytes bytes;
    for (const Field& f : fields) {
        if (f.text) {
            bytes.insert(bytes.end(), f.text, f.text + 4);
            continue;
        }
        for (int i = 0; i < f.size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(f.value >> (8 * (bigEndian ? f.size - 1 - i : i))));
    }
    return bytes;
}
// Size 4 is only nominal, since Header copies exactly four characters for any text field.
Field Code(const char* text) {
    return Field{0, 4, text};
}

// Writes the same 200-sample ramp as WAV and as AIFF, checks the exact header bytes, then asks
// sndfile-info, soxi and sox to read the files, each only when installed.
TEST(FileSampleBuffer, WritesHundredStereoFramesWithTheExpectedHeaders) {
    qmtest::TempDir dir;
    const auto samples = Ramp(200);
    // WAV: the 46-byte header is 12 + 8 + 18 (fmt with a 2-byte extension size) + 8, and RIFF size
    // 438 = 46 + 400 − 8, byte rate 44100 × 4 = 176400, block align 4. AIFF: the 54-byte header is
    // 12 + 26 (COMM) + 16 (SSND header), FORM size 446 = 54 + 400 − 8, and SSND size 408 = 400
    // data bytes plus the 8-byte offset and block size.
    const std::vector<std::pair<const CWaveFileFormat*, Bytes>> cases = {
        {&kWave, Header({Code("RIFF"),
                         {438, 4},
                         Code("WAVE"),
                         Code("fmt "),
                         {18, 4},
                         {1, 2},
                         {2, 2},
                         {44100, 4},
                         {176400, 4},
                         {4, 2},
                         {16, 2},
                         {0, 2},
                         Code("data"),
                         {400, 4}},
                        false)},
        {&kAiff,
         [] {
             Bytes b = Header(
                 {Code("FORM"), {446, 4}, Code("AIFF"), Code("COMM"), {18, 4}, {2, 2}, {100, 4}, {16, 2}},
                 true);
             // The ten bytes of COMM's 80-bit extended-precision sample rate field, which follows
             // the bits-per-sample field.
             const Bytes rate{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
             b.insert(b.end(), rate.begin(), rate.end());
             const Bytes ssnd = Header({Code("SSND"), {408, 4}, {0, 4}, {0, 4}}, true);
             b.insert(b.end(), ssnd.begin(), ssnd.end());
             return b;
         }()},
    };
    for (const auto& [format, header] : cases) {
        const bool aiff = *format == kAiff;
        const auto path = dir / (aiff ? "out.aiff" : "out.wav");
        {
            // The buffer lives in its own scope so that it is destroyed, and its header written,
            // before the file is read back.
            auto buffer = CFileSampleBufferFactory::CreateOutputBuffer(kStereo16, path.string(), *format);
            ASSERT_NE(buffer, nullptr);
            auto& file = dynamic_cast<Buffer16&>(*buffer);
            // The data starts right after the header, at 54 bytes for AIFF and 46 for WAV.
            EXPECT_EQ(file.BeginOffset(), aiff ? 54 : 46);
            EXPECT_EQ(file.ByteSize(), 400);
            // AIFF data is big-endian (order 0) and WAV data little-endian (order 1), the same
            // codes the endian converter uses.
            EXPECT_EQ(file.Attribute().Endianness(), aiff ? 0 : 1);
            EXPECT_FALSE(file.IsReferential());
            // A file buffer has no memory behind it, so address queries yield null.
            EXPECT_EQ(file.Begin(), nullptr);
            EXPECT_EQ(file.FrameAddress(1), nullptr);

            // The memory buffer points into a copy, leaving `samples` untouched as the expected
            // values; it declares 2 channels and little-endian order over exactly 400 bytes.
            auto copy = samples;
            auto* bytes = reinterpret_cast<std::uint8_t*>(copy.data());
            SL::CReferentialSampleBuffer<EBitDepth::INTEGER16> memory(bytes, bytes + 400, 2, 1);
            // Source and file both hold 400 bytes, so the copy exhausts both at once.
            EXPECT_EQ(SL::CSampleTransformer<EBitDepth::INTEGER16>().BufferToBuffer(memory, file, 1),
                      SL::kBothUsedUp);
            // The header is written when the buffer goes, having not been finalised.
        }
        const Bytes written = FileBytes(path);
        // The file must be exactly header plus data, with no extra padding or trailer.
        ASSERT_EQ(written.size(), header.size() + 400) << path;
        EXPECT_EQ(Bytes(written.begin(), written.begin() + header.size()), header) << path;

        if (qmtest::HaveTool("sndfile-info")) {
            EXPECT_EQ(
                qmtest::RunCommand("sndfile-info '" + path.string() + "' | grep -q 'Frames      : 100'"), 0);
        }
        if (qmtest::HaveTool("soxi")) {
            EXPECT_EQ(qmtest::RunCommand("test \"$(soxi -s '" + path.string() + "')\" = 100"), 0) << path;
            EXPECT_EQ(qmtest::RunCommand("test \"$(soxi -c '" + path.string() + "')\" = 2"), 0) << path;
        }
        if (qmtest::HaveTool("sox")) {
            const auto raw = dir / "out.raw";
            // sox decodes the file into raw signed 16-bit little-endian samples, so the AIFF case
            // also checks that its big-endian data comes back as the same values.
            ASSERT_EQ(qmtest::RunCommand("sox '" + path.string() + "' -t raw -e signed -b 16 -L '" +
                                         raw.string() + "'"),
                      0);
            EXPECT_EQ(ReadValues<std::int16_t>(raw), samples) << path;
        }
    }
}

// A string stream that can be seeked within `size` bytes, as a file can.
std::shared_ptr<std::stringstream> Room(std::size_t size) {
    // The stream starts filled with `size` zero bytes, opened for reading and writing, so the
    // buffer can seek its put pointer to any offset inside that room.
    return std::make_shared<std::stringstream>(std::string(size, '\0'),
                                               std::ios::in | std::ios::out | std::ios::binary);
}

// The finalizer receives the range actually written, while the buffer keeps reporting its declared
// range; Finalize runs the finalizer once, and a failed or input-only buffer does not run it.
TEST(FileSampleBuffer, FinalizeReportsTheWrittenRange) {
    auto stream = Room(1046);
    std::vector<SL::CDataRange> ranges;
    // Records every range the finalizer is given and reports success.
    const auto finalizer = [&](const CSampleAttribute&, const std::shared_ptr<std::ostream>&,
                               const SL::CDataRange& r) {
        ranges.push_back(r);
        return true;
    };
    {
        // The declared data range, 46 to 1046, leaves room for 1000 bytes; the constructor places
        // the put pointer at its start.
        Buffer16 buffer(kWave, kStereo16, stream, {46, 1046}, finalizer);
        EXPECT_EQ(stream->tellp(), 46);
        auto cursor = buffer.OutputBegin();
        // 200 two-byte samples fill 400 bytes, so the written range ends at 46 + 400 = 446 rather
        // than at 1046.
        for (int i = 0; i < 200; ++i, ++cursor)
            *cursor = static_cast<std::int16_t>(i);
        EXPECT_TRUE(buffer.Finalize());
        EXPECT_EQ(buffer.DataRange(), (SL::CDataRange{46, 1046}));
    }
    EXPECT_EQ(ranges, (std::vector<SL::CDataRange>{{46, 446}})); // not again on destruction

    // A failed stream is not finalised at all.
    auto failed = Room(1046);
    // With the stream in a bad state, Finalize fails without calling the finalizer, so only the
    // first range stays recorded.
    Buffer16 broken(kWave, kStereo16, failed, {46, 1046}, finalizer);
    failed->setstate(std::ios::badbit);
    EXPECT_FALSE(broken.Finalize());
    EXPECT_EQ(ranges.size(), 1u);

    // Built on an input-only stream with no finalizer, the buffer has no output stream and cannot
    // be finalised.
    Buffer16 input(kWave, kStereo16, std::make_shared<std::istringstream>(std::string(100, '\0')), {46, 96});
    EXPECT_FALSE(input.Finalize());
    EXPECT_EQ(input.OutputStream(), nullptr);
}

TEST(FileSampleBuffer, LocatorsReadAndWriteAtTheirOwnPositions) {
    std::vector<std::int16_t> samples{1, -2, 3, -4, 5, -6};
    // The stream holds 46 filler bytes, then the six samples' bytes in host order: three stereo
    // frames, 12 bytes.
    auto stream = std::make_shared<std::istringstream>(
        std::string(46, 'h') + std::string(reinterpret_cast<const char*>(samples.data()), 12),
        std::ios::binary);
    const Buffer16 input(kWave, CSampleAttribute(CBitDepth(EBitDepth::INTEGER16), 44100.0, 2, 3), stream,
                         {46, 58});
    // The constructor seeks the get pointer to the start of the data range.
    EXPECT_EQ(stream->tellg(), 46);

    // The end cursor is made last and moves the stream; reads still land where their cursors stand.
    auto begin = input.InputBegin();
    const auto end = input.InputEnd();
    const SL::CChannelSelection right{1};
    // This cursor is never advanced, so it keeps yielding channel 1 of frame 0 (−2), even while
    // `begin` and `end` move the shared stream.
    auto odd = input.InputBegin(&right);
    std::vector<std::int16_t> seen;
    for (; begin != end; ++begin) {
        seen.push_back(*begin);
        seen.push_back(*odd);
    }
    EXPECT_EQ(seen, (std::vector<std::int16_t>{1, -2, -2, -2, 3, -2, -4, -2, 5, -2, -6, -2}));
    // Peaks are absolute values per channel: channel 0 of {1, 3, 5} gives 5, and channel 1 of {−2,
    // −4, −6} gives 6.
    EXPECT_EQ(input.PeakLevels(), (std::vector<double>{5.0, 6.0}));
    // InputAt counts frames, not samples: frame 2 starts with the fifth sample, 5.
    EXPECT_EQ(*input.InputAt(2), 5);

    // Output: a sample set but never stepped past still reaches the file; positions count ahead.
    auto out = Room(58);
    {
        // A mono big-endian (order 0) AIFF of 2 frames over bytes 54 to 58; WriteFormAiffHeader is
        // the finalizer, run when the buffer is destroyed.
        Buffer16 output(kAiff, CSampleAttribute(CBitDepth(EBitDepth::INTEGER16), 44100.0, 1, 2, 0), out,
                        {54, 58}, SL::WriteFormAiffHeader);
        // The locator for frame 1 is made before the one for frame 0, yet each writes at its own
        // offset.
        auto second = output.OutputAt(1);
        auto first = output.OutputBegin();
        *first = 0x1234;
        EXPECT_TRUE(first == output.OutputAt(1)); // between Address and Advance the locator counts as moved
        ++first;
        *second = 0x5678;
        // An output buffer has no input stream.
        EXPECT_FALSE(output.InputStream());
    }
    const std::string bytes = out->str();
    ASSERT_EQ(bytes.size(), 58u);
    // Both samples land in frame order, high byte first, as order 0 demands.
    EXPECT_EQ(bytes.substr(54), std::string("\x12\x34\x56\x78", 4));
    // The finalizer wrote the AIFF header in front of the data when the buffer went.
    EXPECT_EQ(bytes.substr(0, 4), "FORM");
    // Locators of different classes are never at the same location.
    SL::CInputFileSampleLocator<EBitDepth::INTEGER16> reader(stream, 54);
    SL::COutputFileSampleLocator<EBitDepth::INTEGER16> writer(out, 54);
    EXPECT_FALSE(reader.IsSameLocation(writer));
}

TEST(FileSampleBuffer, PeakLevelsEqualNumpys) {
    QM_REQUIRE_WAVE_FIXTURES();
    for (const char* name : {"u8.wav", "s16.wav", "s24.wav", "s32.wav", "f32.wav", "f64.wav", "s16.aiff",
                             "s24.aiff", "s32.aiff", "extensible24.wav"}) {
        const auto path = WaveFixtureDir() / name;
        const auto buffer = CFileSampleBufferFactory::CreateInputBuffer(path.string());
        ASSERT_NE(buffer, nullptr) << name;
        // Each fixture has a companion .peaks file of doubles, and the buffer's per-channel peaks
        // must match it exactly for every sample format and both containers.
        EXPECT_EQ(buffer->PeakLevels(), ReadValues<double>(path.string() + ".peaks")) << name;
    }
    const auto s16 = CFileSampleBufferFactory::CreateInputBuffer((WaveFixtureDir() / "s16.wav").string());
    EXPECT_EQ(dynamic_cast<Buffer16&>(*s16).BeginOffset(), 44); // sox's 16-bit header is 44 bytes
    // The factory gives null for both files instead of a buffer.
    EXPECT_EQ(CFileSampleBufferFactory::CreateInputBuffer((WaveFixtureDir() / "s8.aiff").string()), nullptr);
    EXPECT_EQ(CFileSampleBufferFactory::CreateInputBuffer((WaveFixtureDir() / "nothing.wav").string()),
              nullptr);
}

TEST(FileOutputSampleIterator, WritesInTheFileOrderAndFinalisesWhenDestroyed) {
    qmtest::TempDir dir;
    // Mono, 3 frames, so 6 data bytes.
    const CSampleAttribute mono(CBitDepth(EBitDepth::INTEGER16), 22050.0, 1, 3);
    for (const auto* format : {&kWave, &kAiff}) {
        const bool aiff = *format == kAiff;
        const auto path = dir / (aiff ? "it.aiff" : "it.wav");
        {
            const auto it = std::dynamic_pointer_cast<SL::ITypedOutputSampleIterator<EBitDepth::INTEGER16>>(
                CFileSampleBufferFactory::CreateOutputIterator(mono, path.string(), *format));
            ASSERT_NE(it, nullptr);
            // The iterator reports order 1 for AIFF too, yet the AIFF bytes are stored big-endian,
            // as the check further down shows.
            EXPECT_EQ(it->Attribute().Endianness(), 1);
            // Seeking to 10, past the 3 frames, leaves the position at 0.
            it->Seek(10);
            EXPECT_EQ(it->Position(), 0);
            int written = 0;
            // Writes until the iterator stops being valid, counting how many samples it accepted.
            for (; it->IsValid(); ++written) {
                it->SetValue(static_cast<std::int16_t>(0x1234 + written));
                it->Next();
            }
            EXPECT_EQ(written, 3); // no sample past the declared data
            EXPECT_TRUE(it->IsGood());
        }
        const Bytes bytes = FileBytes(path);
        const std::size_t at = aiff ? 54 : 46;
        // After the iterator is destroyed, the file holds exactly the header and the 3 samples.
        ASSERT_EQ(bytes.size(), at + 6 + 0) << path;
        // The first sample, 0x1234, is stored high byte first in AIFF and low byte first in WAV.
        EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + 2),
                  aiff ? (Bytes{0x12, 0x34}) : (Bytes{0x34, 0x12}));
        // Read back through the streamed reader.
        const auto back = std::dynamic_pointer_cast<SL::ITypedInputSampleIterator<EBitDepth::INTEGER16>>(
            CFileSampleBufferFactory::CreateInputIterator(path.string()));
        ASSERT_NE(back, nullptr);
        // Both formats read back with the four-argument attribute, including its default byte
        // order.
        EXPECT_EQ(back->Attribute(), CSampleAttribute(CBitDepth(EBitDepth::INTEGER16), 22050.0, 1, 3));
        std::vector<std::int16_t> values;
        for (; back->IsValid(); back->Next())
            values.push_back(back->Value());
        EXPECT_EQ(values, (std::vector<std::int16_t>{0x1234, 0x1235, 0x1236}));
    }
}

TEST(FileSampleBufferFactory, RefusedRequestsLeaveAnExistingFileAlone) {
    qmtest::TempDir dir;
    const auto path = dir / "keep.wav";
    const std::string original = "existing contents";
    // Each pairing is refused: an invalid container, sample formats neither container takes, and
    // formats AIFF cannot mark.
    struct Case {
        EBitDepth format;
        CWaveFileFormat fileFormat;
    } const cases[] = {
        {EBitDepth::INTEGER16, CWaveFileFormat(CWaveFileFormat::kInvalid)},
        {EBitDepth::INTEGER8S, kWave},
        {EBitDepth::COMPLEX32, kWave},
        {EBitDepth::NONE, kAiff},
        {EBitDepth::FLOAT32, kAiff}, // AIFF cannot mark floating-point or unsigned samples
        {EBitDepth::FLOAT64, kAiff},
        {EBitDepth::INTEGER8, kAiff},
    };
    for (const Case& c : cases) {
        // The file is rewritten before each case, so any write by a refused request would show in
        // the comparison that follows.
        qmtest::WriteFile(path, original);
        const CSampleAttribute attribute(CBitDepth(c.format), 44100.0, 1, 10);
        EXPECT_EQ(CFileSampleBufferFactory::CreateOutputBuffer(attribute, path.string(), c.fileFormat),
                  nullptr);
        EXPECT_EQ(CFileSampleBufferFactory::CreateOutputIterator(attribute, path.string(), c.fileFormat),
                  nullptr);
        EXPECT_EQ(qmtest::ReadFile(path), std::vector<unsigned char>(original.begin(), original.end()));
    }
    // A path in a missing directory yields null as well.
    EXPECT_EQ(
        CFileSampleBufferFactory::CreateOutputBuffer(kStereo16, (dir / "no/such/dir.wav").string(), kWave),
        nullptr);

    // Sources: byte order of the file, data range, and the open end when there are no frames.
    const auto stream = std::make_shared<std::ostringstream>();
    // The WAV source gets data range 46 to 46 + 400.
    const auto wave = CFileSampleBufferFactory::CreateOutputSourceForRiffWave(kStereo16, stream);
    const auto aiff = CFileSampleBufferFactory::CreateOutputSourceForFormAiff(
        CSampleAttribute(CBitDepth(EBitDepth::INTEGER24), 44100.0, 2, 0, 1), stream);
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(aiff, nullptr);
    EXPECT_EQ(wave->range, (SL::CDataRange{46, 446}));
    EXPECT_EQ(wave->attribute.Endianness(), 1);
    // With no frames the range end is left open at 0x7FFFFFFF, and the AIFF source forces order 0
    // whatever was requested.
    EXPECT_EQ(aiff->range, (SL::CDataRange{54, 0x7FFFFFFF}));
    EXPECT_EQ(aiff->attribute.Endianness(), 0);
    // FLOAT32 is refused for an AIFF source as for an AIFF file.
    EXPECT_EQ(CFileSampleBufferFactory::CreateOutputSourceForFormAiff(
                  CSampleAttribute(CBitDepth(EBitDepth::FLOAT32), 44100.0, 2, 10), stream),
              nullptr);
}

TEST(WaveFileHeaders, FieldsForOtherFormatsAndOddLengths) {
    struct Case {
        EBitDepth format;
        double rate;
        int channels;
        std::int64_t length;
        Bytes fmt; // format tag ... bits per sample of the RIFF WAVE header
        std::uint32_t riffSize;
    } const cases[] = {
        {EBitDepth::FLOAT32, 48000.0, 2, 800,
         Header({{3, 2}, {2, 2}, {48000, 4}, {384000, 4}, {8, 2}, {32, 2}}, false), 838},
        {EBitDepth::INTEGER24, 44100.0, 2, 600,
         Header({{1, 2}, {2, 2}, {44100, 4}, {264600, 4}, {6, 2}, {24, 2}}, false), 638},
        {EBitDepth::INTEGER8, 22050.4, 1, 401,
         Header({{1, 2}, {1, 2}, {22050, 4}, {22050, 4}, {1, 2}, {8, 2}}, false), 440},
    };
    for (const Case& c : cases) {
        auto stream = std::make_shared<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
        *stream << std::string(46 + c.length, 'x');
        // The attribute's frame count is 0; the data length comes from the range passed.
        EXPECT_TRUE(SL::WriteRiffWaveHeader(CSampleAttribute(CBitDepth(c.format), c.rate, c.channels, 0),
                                            stream, {46, 46 + c.length}));
        const std::string bytes = stream->str();
        // Bytes 20 to 36 follow "fmt " and its chunk size.
        EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 36), c.fmt);
        // The RIFF size sits at offset 4 and the data chunk size at offset 42, both little-endian.
        EXPECT_EQ(Get(Bytes(bytes.begin(), bytes.end()), 4, 4, false), c.riffSize);
        EXPECT_EQ(Get(Bytes(bytes.begin(), bytes.end()), 42, 4, false), c.length);
        // For example, 46 + 401 + 1 = 448 bytes for the odd case.
        EXPECT_EQ(bytes.size(), 46 + c.length + c.length % 2);
    }
    // 22050.4 Hz keeps its fraction in AIFF's 80-bit rate.
    auto stream = std::make_shared<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    EXPECT_TRUE(SL::WriteFormAiffHeader(CSampleAttribute(CBitDepth(EBitDepth::INTEGER16), 22050.4, 1, 0),
                                        stream, {54, 54}));
    std::uint8_t rate[10];
    const std::string aiff = stream->str();
    // The rate starts at byte 28: 12 FORM bytes, 8 for COMM's code and size, then 2 + 4 + 2 for
    // channels, frames and bits.
    std::copy(aiff.begin() + 28, aiff.begin() + 38, rate);
    std::uint8_t reversed[10];
    // The header holds the rate most significant byte first, and ExtendedToDouble is given the
    // reversed order.
    std::reverse_copy(rate, rate + 10, reversed);
    EXPECT_EQ(GT::ExtendedToDouble(reversed), 22050.4);

    auto failed = std::make_shared<std::stringstream>();
    failed->setstate(std::ios::failbit);
    // A stream already failed makes the writer report failure.
    EXPECT_FALSE(SL::WriteRiffWaveHeader(kStereo16, failed, {46, 446}));
    // A range ending before it begins is refused, even on a working stream.
    EXPECT_FALSE(SL::WriteRiffWaveHeader(kStereo16, stream, {46, 45}));
}

} // namespace
