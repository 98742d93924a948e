// The wave-file front end: recognition by content in list order, the probe leaving the stream as it
// found it, the diagnostics, and writing that replaces the target only when the write succeeded.
#include "ChunkTestSupport.h"

#include "sample/base/Logger.h"
#include "sample/base/WaveFileIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

using namespace chunktest;
using SL::CBitDepth;
using SL::CWaveFileFormat;

// The wave entity is opaque to the front end: a marker object stands in for it.
struct CMarkerWave {
    // Distinguishes the marker waves, so the converter can report which wave it was handed.
    int id = 0;
};

std::shared_ptr<SL::IWave> NewWave(int id) {
    auto marker = std::make_shared<CMarkerWave>(CMarkerWave{id});
    // Aliasing constructor: the result shares ownership of the marker but points at it
    // reinterpreted as an IWave, which the front end passes through without using.
    return std::shared_ptr<SL::IWave>(marker, reinterpret_cast<SL::IWave*>(marker.get()));
}

int WaveId(const SL::IWave& wave) {
    // Undoes the cast made in NewWave; it is meaningful only for waves made there.
    return reinterpret_cast<const CMarkerWave&>(wave).id;
}

// Records what the front end hands over and answers as told.
class CFakeConverter : public SL::IWaveFileConverter {
public:
    std::shared_ptr<SL::IWave> CreateWaveFromRiffWaveDto(const SL::CRiffWaveDto& dto, const CBitDepth& depth) override {
        // The message "converter failed" is what the read tests expect to find in the log.
        if (throwing)
            throw std::runtime_error("converter failed");
        riffCalls.push_back(ChildCodes(dto));
        lastDepth = depth;
        // Records whether the data chunk was already loaded when conversion began, which separates
        // an io built with true from one built with false.
        if (auto* data = dynamic_cast<SL::CRiffWaveFileChunks::CDataChunk*>(dto.FindChunk(SL::CRiffWaveFileChunks::kData)))
            dataLoaded = data->IsLoaded();
        return wave;
    }
    std::shared_ptr<SL::IWave> CreateWaveFromFormAiffDto(const SL::CFormAiffDto& dto, const CBitDepth& depth) override {
        aiffCalls.push_back(ChildCodes(dto));
        lastDepth = depth;
        return wave;
    }
    std::unique_ptr<SL::CRiffWaveDto> CreateRiffWaveDtoFromWave(const SL::IWave& w, const CBitDepth&) override {
        // std::bad_alloc's what() text is what the write test expects in the log.
        if (throwing)
            throw std::bad_alloc();
        writtenWave = WaveId(w);
        // Without a riffDto factory the answer is null, which the front end treats as a wave that
        // cannot be written in this format.
        return riffDto ? riffDto() : nullptr;
    }
    std::unique_ptr<SL::CFormAiffDto> CreateFormAiffDtoFromWave(const SL::IWave& w, const CBitDepth&) override {
        writtenWave = WaveId(w);
        return nullptr;
    }
    // When false, a read with normalisation requested goes on to call Normalize.
    bool IsValid(const SL::IWave&) override { return valid; }
    void Normalize(SL::IWave& w) override { normalized.push_back(WaveId(w)); }

    // Collects the children's four-character codes in container order, for example fmt , data,
    // smpl.
    static std::vector<std::string> ChildCodes(const SL::CIffContainerChunk& container) {
        std::vector<std::string> codes;
        for (const auto& child : container)
            codes.push_back(child->Code().Text());
        return codes;
    }

    // Every read returns this one wave, whose id is 1.
    std::shared_ptr<SL::IWave> wave = NewWave(1);
    bool valid = true;
    bool throwing = false;
    std::function<std::unique_ptr<SL::CRiffWaveDto>()> riffDto;
    std::vector<std::vector<std::string>> riffCalls, aiffCalls;
    std::vector<int> normalized;
    CBitDepth lastDepth;
    bool dataLoaded = false;
    int writtenWave = 0;
};

class CRecordingPrinter : public SL::CGeneralStringBuffer::IPrinter {
public:
    void Print(const std::string& text) override { printed += text; }
    std::string printed;
};

class WaveFileIo : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp installs the fake and the recording logger; TearDown pops the logger and clears
        // the converter, so that neither outlives this fixture.
        SL::SetWaveFileConverter(converter);
        SL::PushLogger(printer);
    }
    void TearDown() override {
        SL::PopLogger();
        SL::SetWaveFileConverter(nullptr);
    }
    // The copies get names with the wrong extension, so only the file's content can decide its
    // format.
    std::string Copy(const std::string& fixture, const std::string& name) {
        const auto bytes = qmtest::ReadFile(FixtureDir() / fixture);
        qmtest::WriteFile(dir / name, bytes);
        return (dir / name).string();
    }

    qmtest::TempDir dir;
    std::shared_ptr<CFakeConverter> converter = std::make_shared<CFakeConverter>();
    std::shared_ptr<CRecordingPrinter> printer = std::make_shared<CRecordingPrinter>();
    // The depth passed to every read and write; the converter records it to show that it was
    // forwarded.
    const CBitDepth float64{SL::EBitDepth::FLOAT64};
};

TEST_F(WaveFileIo, FilesAreRecognisedByContentInListOrder) {
    const std::string riffNamedAiff = Copy("smpl.wav", "riff.aiff");
    const std::string aiff = Copy("markers.aiff", "sound.wav");
    SL::CWaveFileIo io(true);

    // The RIFF file named .aiff is read as RIFF.
    auto wave = io.ReadWaveFile(riffNamedAiff, true, float64);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(io.LastFormat(), CWaveFileFormat(CWaveFileFormat::kWinWave));
    EXPECT_EQ(io.LastPath(), riffNamedAiff);
    // The converter receives the chunks in file order.
    EXPECT_EQ(converter->riffCalls, (std::vector<std::vector<std::string>>{{"fmt ", "data", "smpl"}}));
    EXPECT_EQ(converter->lastDepth, float64);
    EXPECT_TRUE(converter->dataLoaded);

    // Probed as RIFF first; the probe leaves the stream where it was and the AIFF read succeeds.
    ASSERT_NE(io.ReadWaveFile(aiff, true, float64), nullptr);
    EXPECT_EQ(io.LastFormat(), CWaveFileFormat(CWaveFileFormat::kAiff));
    EXPECT_EQ(converter->aiffCalls.size(), 1u);
    EXPECT_EQ(converter->aiffCalls.at(0).front(), "COMM");

    // With the list narrowed to AIFF, the RIFF file is not recognised. LastFormat goes back to the
    // default, LastPath keeps the previous successful path, and nothing is logged.
    io.SetFileFormats({CWaveFileFormat::kAiff});
    EXPECT_EQ(io.ReadWaveFile(riffNamedAiff, true, float64), nullptr);
    EXPECT_EQ(io.LastFormat(), CWaveFileFormat());
    EXPECT_EQ(io.LastPath(), aiff);
    EXPECT_EQ(printer->printed, "");

    // An io built with false reads the file but hands the data chunk over unloaded.
    SL::CWaveFileIo measuring(false);
    ASSERT_NE(measuring.ReadWaveFile(riffNamedAiff, true, float64), nullptr);
    EXPECT_FALSE(converter->dataLoaded);
}

TEST_F(WaveFileIo, UnreadableFilesGiveNoWave) {
    SL::CWaveFileIo io(true);
    const std::string empty = (dir / "empty.wav").string();
    qmtest::WriteFile(empty, std::string());
    // An empty file is recognised as nothing and logs nothing.
    EXPECT_EQ(io.ReadWaveFile(empty, true, float64), nullptr);
    EXPECT_EQ(io.LastFormat(), CWaveFileFormat());
    EXPECT_EQ(printer->printed, "");

    // The outer header matches RIFF but the 14-byte fmt chunk cannot be read: AIFF is not tried.
    Bytes shortFormat = Fixture("smpl.wav");
    // Overwrites the fmt chunk's 32-bit size field, stored little-endian just after its code, with
    // 14.
    Put32(shortFormat, FindChunkOffset(shortFormat, "fmt ", false) + 4, 14, false);
    const std::string broken = (dir / "broken.wav").string();
    qmtest::WriteFile(broken, std::vector<unsigned char>(shortFormat.begin(), shortFormat.end()));
    EXPECT_EQ(io.ReadWaveFile(broken, true, float64), nullptr);
    EXPECT_EQ(io.LastFormat(), CWaveFileFormat(CWaveFileFormat::kWinWave));
    // The format is set from the header, but LastPath stays empty and the converter is never
    // called.
    EXPECT_EQ(io.LastPath(), "");
    EXPECT_TRUE(converter->riffCalls.empty());
    EXPECT_TRUE(converter->aiffCalls.empty());

    const std::string missing = (dir / "missing.wav").string();
    EXPECT_EQ(io.ReadWaveFile(missing, true, float64), nullptr);
    // Of the cases here, only the missing file logs, as the message followed by the path.
    EXPECT_EQ(printer->printed, "Cannot open the file.: " + missing + "\n");

    // Without a converter a file is still recognised, but gives no wave.
    SL::SetWaveFileConverter(nullptr);
    // Recognition still sets LastFormat, but with no converter there is no wave.
    EXPECT_EQ(io.ReadWaveFile(Copy("smpl.wav", "a.wav"), true, float64), nullptr);
    EXPECT_EQ(io.LastFormat(), CWaveFileFormat(CWaveFileFormat::kWinWave));
}

TEST_F(WaveFileIo, ConverterExceptionsAreLoggedAndAnswerNullOrFalse) {
    const std::string path = Copy("smpl.wav", "a.wav");
    // The file's bytes before the failed write, which must survive it unchanged.
    const auto before = qmtest::ReadFile(path);
    converter->throwing = true;
    SL::CWaveFileIo io(true);
    EXPECT_EQ(io.ReadWaveFile(path, true, float64), nullptr);
    // The log line is the message, the path and the exception's text.
    EXPECT_EQ(printer->printed, "Cannot read the file.: " + path + ": converter failed\n");
    printer->printed.clear();
    EXPECT_FALSE(io.WriteWaveFile(*NewWave(2), path, CWaveFileFormat::kWinWave, float64));
    // A failed write also resets LastFormat.
    EXPECT_EQ(printer->printed, "Cannot write the file.: " + path + ": std::bad_alloc\n");
    EXPECT_EQ(io.LastFormat(), CWaveFileFormat());
    EXPECT_EQ(qmtest::ReadFile(path), before);
}

TEST_F(WaveFileIo, ReadingAStreamAnswersInsteadOfThrowing) {
    const Bytes riff = Fixture("smpl.wav");
    std::istringstream in(std::string(riff.begin(), riff.end()));
    converter->throwing = true;
    SL::CWaveFileIo io(true);
    std::pair<bool, std::shared_ptr<SL::IWave>> result;
    // ReadWaveDto must catch the converter's exception: first is true while second is null, and
    // the log names the stream instead of a path.
    ASSERT_NO_THROW(result = io.ReadWaveDto(CWaveFileFormat::kWinWave, float64, in));
    EXPECT_TRUE(result.first);
    EXPECT_EQ(result.second, nullptr);
    EXPECT_EQ(printer->printed, "Cannot read the stream: converter failed\n");
}

TEST_F(WaveFileIo, InvalidWavesAreNormalisedOnlyWhenAsked) {
    const std::string path = Copy("smpl.wav", "a.wav");
    converter->valid = false;
    SL::CWaveFileIo io(true);
    // Without the flag, an invalid wave is returned as it is, with no Normalize call and no log
    // entry.
    ASSERT_NE(io.ReadWaveFile(path, false, float64), nullptr);
    EXPECT_TRUE(converter->normalized.empty());
    EXPECT_EQ(printer->printed, "");

    ASSERT_NE(io.ReadWaveFile(path, true, float64), nullptr);
    // With the flag, Normalize is called on wave 1 and the path is logged.
    EXPECT_EQ(converter->normalized, std::vector<int>{1});
    EXPECT_EQ(printer->printed, "Invalid parameter has normalized.: " + path + "\n");
}

TEST(WaveFileDto, ProbeLeavesPositionAndStateAsTheyWere) {
    const Bytes riff = Fixture("smpl.wav");
    // The prefix puts the RIFF data at offset 3. Both the matching RIFF probe and the failing AIFF
    // probe must leave the stream good and at position 3.
    std::string text = "xyz" + std::string(riff.begin(), riff.end());
    struct Case {
        bool aiff;
        bool readable;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        std::istringstream in(text);
        in.seekg(3);
        using RiffFactory = SL::CRiffWaveFileChunks::CRiffWaveChunk::CDefaultChunkFactory;
        using AiffFactory = SL::CFormAiffFileChunks::CFormAiffChunk::CDefaultChunkFactory;
        const bool readable = c.aiff ? SL::CFormAiffDto(std::make_shared<AiffFactory>()).IsReadable(in)
                                     : SL::CRiffWaveDto(std::make_shared<RiffFactory>()).IsReadable(in);
        EXPECT_EQ(readable, c.readable);
        EXPECT_TRUE(in.good());
        EXPECT_EQ(static_cast<std::int64_t>(in.tellg()), 3);
    }
    // A stream already at its end keeps its end-of-file state.
    std::istringstream atEnd("RIF");
    char sink[8];
    // Reading 8 bytes from a 3-byte stream sets both eof and fail; the probe must answer false and
    // leave exactly those bits.
    atEnd.read(sink, 8);
    const auto state = atEnd.rdstate();
    EXPECT_FALSE(SL::CRiffWaveDto(std::make_shared<SL::CRiffWaveFileChunks::CRiffWaveChunk::CDefaultChunkFactory>())
                     .IsReadable(atEnd));
    EXPECT_EQ(atEnd.rdstate(), state);
}

// A transfer object whose chunk fails halfway through its body.
class CFailingChunk : public SL::CIffChunk {
public:
    // Chunk code "fail"; its body read fails outright.
    CFailingChunk() : SL::CIffChunk(1, "fail") {}
    bool ReadBody(std::istream&) override { return false; }
    // Writes some bytes before failing, so a partly written file exists at that point.
    bool WriteBody(std::ostream& out) override {
        out << "partial";
        return false;
    }
};

std::unique_ptr<SL::CRiffWaveDto> SmallRiffDto(bool failing) {
    auto dto = std::make_unique<SL::CRiffWaveDto>(
        std::make_shared<SL::CRiffWaveFileChunks::CRiffWaveChunk::CDefaultChunkFactory>());
    auto fmt = std::make_shared<SL::CRiffWaveFileChunks::CFormatChunk>();
    // 16-bit mono PCM at 8000 Hz: blockAlign 2 is one channel of 2 bytes, and 16000 bytes per
    // second is 8000 times 2.
    fmt->formatTag = 1;
    fmt->channels = 1;
    fmt->sampleRate = 8000;
    fmt->averageBytesPerSecond = 16000;
    fmt->blockAlign = 2;
    fmt->bitsPerSample = 16;
    auto data = std::make_shared<SL::CRiffWaveFileChunks::CDataChunk>(true);
    // Twenty zero bytes make 10 frames of 2 bytes, which soxi reports below.
    data->SetBytes(std::make_shared<GT::ByteVector>(20, 0));
    dto->push_back(fmt);
    dto->push_back(data);
    if (failing)
        dto->push_back(std::make_shared<CFailingChunk>());
    return dto;
}

TEST_F(WaveFileIo, FailedWritesLeaveThePreviousFileUntouched) {
    const std::string target = (dir / "keep.wav").string();
    qmtest::WriteFile(target, std::string("previous contents"));
    ::chmod(target.c_str(), 0640);
    auto wave = NewWave(7);
    // Counts directory entries; only the target may remain, so no temporary file is left behind.
    auto folderEntries = [&] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            ++n;
        return n;
    };
    SL::CWaveFileIo io(true);

    struct Case {
        const char* what;
        CWaveFileFormat format;
        std::function<std::unique_ptr<SL::CRiffWaveDto>()> dto;
    };
    // Three failures: a format outside the list, a converter that gives no transfer object, and a
    // chunk that fails while being written. In each case the target keeps its previous contents.
    const Case failures[] = {
        {"format not in the list", CWaveFileFormat::kInvalid, [] { return SmallRiffDto(false); }},
        {"the wave cannot be written in the format", CWaveFileFormat::kWinWave, [] { return nullptr; }},
        {"the write fails halfway", CWaveFileFormat::kWinWave, [] { return SmallRiffDto(true); }},
    };
    for (const Case& c : failures) {
        converter->riffDto = c.dto;
        EXPECT_FALSE(io.WriteWaveFile(*wave, target, c.format, float64)) << c.what;
        const auto kept = qmtest::ReadFile(target);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "previous contents") << c.what;
        EXPECT_EQ(folderEntries(), 1u) << c.what << ": a temporary file was left behind";
        EXPECT_EQ(io.LastFormat(), CWaveFileFormat()) << c.what;
    }

    converter->riffDto = [] { return SmallRiffDto(false); };
    // On success, the converter saw wave 7, LastPath and LastFormat are set, and the target keeps
    // mode 0640.
    ASSERT_TRUE(io.WriteWaveFile(*wave, target, CWaveFileFormat::kWinWave, float64));
    EXPECT_EQ(converter->writtenWave, 7);
    EXPECT_EQ(io.LastPath(), target);
    EXPECT_EQ(io.LastFormat(), CWaveFileFormat(CWaveFileFormat::kWinWave));
    EXPECT_EQ(folderEntries(), 1u);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u); // the replaced file keeps its permissions
    if (qmtest::HaveTool("soxi")) {
        EXPECT_EQ(ToolOutput("soxi -s '" + target + "'"), "10\n");
    }

    // A read-only target makes the write fail for non-root users; the log is cleared afterwards,
    // so the last check sees only its own message.
    if (::geteuid() != 0) { // root may write anything
        ::chmod(target.c_str(), 0440);
        EXPECT_FALSE(io.WriteWaveFile(*wave, target, CWaveFileFormat::kWinWave, float64));
        EXPECT_EQ(folderEntries(), 1u);
        printer->printed.clear();
    }

    const std::string nowhere = (dir / "no-such-folder" / "x.wav").string();
    // With no such folder the output cannot be opened, and the message and path are logged.
    EXPECT_FALSE(io.WriteWaveFile(*wave, nowhere, CWaveFileFormat::kWinWave, float64));
    EXPECT_EQ(printer->printed, "Cannot open the file.: " + nowhere + "\n");
}

} // namespace
