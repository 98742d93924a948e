// RIFF WAVE chunk classes against files made by sox and by a byte-level Python script, with
// sndfile-info and soxi as the reference readers of both those files and the ones we write.
#include "ChunkTestSupport.h"

#include <fstream>

namespace {

using namespace chunktest;
using SL::CRiffWaveFileChunks;

// FindChunk looks up the code and dynamic_cast checks the class, so null means the chunk is absent
// or of another class.
template <class T>
T* Find(const SL::CIffContainerChunk& container, const SL::CIffChunk::CFourCharacterCode& code) {
    return dynamic_cast<T*>(container.FindChunk(code));
}

// Every test here skips unless all three tools are found.
bool HaveSndfileTools() {
    return qmtest::HaveTool("sndfile-info") && qmtest::HaveTool("sox") && qmtest::HaveTool("soxi");
}

// EXPECT rather than ASSERT lets a failed read still hand back the tree, so the caller's own
// checks report what was parsed.
std::unique_ptr<CRiffWaveFileChunks::CRiffWaveChunk> ReadRiffFile(const std::filesystem::path& path, bool loaded = true) {
    std::ifstream in(path, std::ios::binary);
    auto riff = NewRiff(loaded);
    EXPECT_TRUE(riff->Read(in)) << path;
    return riff;
}

// Our fields against sndfile-info's report of the same file.
void ExpectMatchesSndfileInfo(const CRiffWaveFileChunks::CRiffWaveChunk& riff, const std::filesystem::path& path) {
    // The path is single-quoted for the shell command that runs the tool.
    const std::string report = ToolOutput("sndfile-info '" + path.string() + "'");
    auto* fmt = Find<CRiffWaveFileChunks::CFormatChunk>(riff, CRiffWaveFileChunks::kFormat);
    auto* data = Find<CRiffWaveFileChunks::CDataChunk>(riff, CRiffWaveFileChunks::kData);
    ASSERT_TRUE(fmt && data) << report;
    // Each report label's first value is compared as decimal text with the matching field.
    EXPECT_EQ(ReportValues(report, "Channels").at(0), std::to_string(fmt->channels)) << report;
    EXPECT_EQ(ReportValues(report, "Sample Rate").at(0), std::to_string(fmt->sampleRate));
    EXPECT_EQ(ReportValues(report, "Bit Width").at(0), std::to_string(fmt->bitsPerSample));
    EXPECT_EQ(ReportValues(report, "fmt").at(0), std::to_string(fmt->Header().Size()));
    EXPECT_EQ(ReportValues(report, "data").at(0), std::to_string(data->Header().Size()));
    // Length equal to the header size shows the whole data payload was read.
    EXPECT_EQ(data->Length(), data->Header().Size());
    auto* fact = Find<CRiffWaveFileChunks::CFactChunk>(riff, CRiffWaveFileChunks::kFact);
    const auto factFrames = ReportValues(report, "frames");
    // The report must give one frame count when we found a fact chunk and none otherwise.
    ASSERT_EQ(factFrames.size(), fact ? 1u : 0u) << report;
    if (fact) {
        EXPECT_EQ(factFrames[0], std::to_string(fact->sampleFrames));
    }

    auto* smpl = Find<CRiffWaveFileChunks::CSamplerChunk>(riff, CRiffWaveFileChunks::kSampler);
    // ReportLineNumbers yields the numbers on each Cue ID line, one list per loop. Each list is
    // compared in order with cue id, type, start, end, fraction and play count.
    const auto loops = ReportLineNumbers(report, "Cue ID");
    // With no sampler chunk, the report must list no loops either.
    if (!smpl) {
        EXPECT_TRUE(loops.empty());
        return;
    }
    EXPECT_EQ(ReportValues(report, "Midi Note").at(0), std::to_string(smpl->midiUnityNote));
    EXPECT_EQ(ReportValues(report, "Loop Count").at(0), std::to_string(smpl->loops.size()));
    EXPECT_EQ(ReportValues(report, "Sampler Data").at(0), std::to_string(smpl->samplerData.size()));
    ASSERT_EQ(loops.size(), smpl->loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const auto& l = smpl->loops[i];
        EXPECT_EQ(loops[i], (std::vector<std::uint64_t>{l.cuePointId, l.type, l.start, l.end, l.fraction, l.playCount}))
            << "loop " << i;
    }
}

TEST(RiffChunks, ScriptMadeSamplerFileReadsAsSndfileInfoDescribesIt) {
    if (!HaveSndfileTools())
        GTEST_SKIP() << "sndfile-info, sox or soxi missing";
    const auto path = FixtureDir() / "smpl.wav";
    auto riff = ReadRiffFile(path);
    ExpectMatchesSndfileInfo(*riff, path);

    auto* fmt = Find<CRiffWaveFileChunks::CFormatChunk>(*riff, CRiffWaveFileChunks::kFormat);
    auto* smpl = Find<CRiffWaveFileChunks::CSamplerChunk>(*riff, CRiffWaveFileChunks::kSampler);
    ASSERT_TRUE(fmt && smpl);
    EXPECT_EQ(fmt->extraFormatBytes, 0); // a 16-byte fmt has none
    // The pitch fraction must come back as an unsigned 32-bit value with only its top bit set.
    EXPECT_EQ(smpl->midiPitchFraction, 0x80000000u);
    EXPECT_EQ(smpl->samplerData, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(riff->size(), 3u); // the unknown odd-sized chunk is passed over with its pad byte
}

TEST(RiffChunks, SoxFilesReadAsSoxDescribesThem) {
    if (!HaveSndfileTools())
        GTEST_SKIP() << "sndfile-info, sox or soxi missing";
    struct Case {
        const char* options; // sox output options
        std::uint16_t tag;
    };
    // Tags 1, 3 and 0xFFFE are the WAVE format tags for PCM, IEEE float and extensible.
    const Case cases[] = {
        {"-t wavpcm -r 44100 -c 2 -b 16", 1},
        {"-t wavpcm -r 8000 -c 1 -b 8", 1},
        {"-r 48000 -c 3 -b 24", 0xFFFE},          // default form: extensible format chunk
        {"-r 22050 -c 1 -e floating-point -b 32", 3},
    };
    for (const Case& c : cases) {
        qmtest::TempDir dir;
        const auto path = dir / "sox.wav";
        ASSERT_EQ(qmtest::RunCommand("sox -n " + std::string(c.options) + " '" + path.string() +
                                     "' synth 0.01 sine 440 2>/dev/null"), 0) << c.options;
        // Both loaded and unloaded data chunks must parse to the same fields.
        for (const bool loaded : {true, false}) {
            auto riff = ReadRiffFile(path, loaded);
            ExpectMatchesSndfileInfo(*riff, path);
            auto* fmt = Find<CRiffWaveFileChunks::CFormatChunk>(*riff, CRiffWaveFileChunks::kFormat);
            auto* data = Find<CRiffWaveFileChunks::CDataChunk>(*riff, CRiffWaveFileChunks::kData);
            ASSERT_TRUE(fmt && data) << c.options;
            EXPECT_EQ(fmt->formatTag, c.tag) << c.options;
            const std::string frames = ToolOutput("soxi -s '" + path.string() + "'");
            // Frames are data bytes divided by blockAlign; soxi -s prints the same count with a
            // newline.
            EXPECT_EQ(std::to_string(data->Length() / fmt->blockAlign) + "\n", frames) << c.options;
        }
    }
}

// A tree built by hand and written by our classes; sndfile-info and soxi must read back the same.
TEST(RiffChunks, WrittenFilesAreReadBackBySndfileAndSox) {
    if (!HaveSndfileTools())
        GTEST_SKIP() << "sndfile-info, sox or soxi missing";
    qmtest::TempDir dir;
    auto riff = NewRiff();
    auto fmt = std::make_shared<CRiffWaveFileChunks::CFormatChunk>();
    fmt->formatTag = 1;
    fmt->channels = 2;
    fmt->sampleRate = 32000;
    // Two 16-bit channels make a 4-byte block, so the byte rate is 32000 * 4.
    fmt->averageBytesPerSecond = 32000 * 4;
    fmt->blockAlign = 4;
    fmt->bitsPerSample = 16;
    auto smpl = std::make_shared<CRiffWaveFileChunks::CSamplerChunk>();
    smpl->midiUnityNote = 60;
    smpl->loopCount = 99; // stale counts are replaced by the vectors' sizes
    smpl->loops = {{0, 0, 10, 99, 0, 0}, {1, 1, 5, 20, 0, 2}};
    smpl->samplerData = {1, 2, 3}; // odd: written with a zero byte that the size counts
    auto data = std::make_shared<CRiffWaveFileChunks::CDataChunk>(true);
    // 400 bytes at 4 per frame give the 100 frames soxi must report.
    data->SetBytes(std::make_shared<GT::ByteVector>(100 * 4, 0x11));
    riff->push_back(fmt);
    riff->push_back(smpl);
    riff->push_back(data);

    const auto path = dir / "ours.wav";
    {
        std::ofstream out(path, std::ios::binary);
        ASSERT_TRUE(riff->Write(out));
    }
    // Writing gives fmt an 18-byte size: the 16 standard bytes plus the extra-bytes count field,
    // which holds 0.
    EXPECT_EQ(fmt->Header().Size(), 18);
    // Write replaced the stale count of 99 with the two loops actually present.
    EXPECT_EQ(smpl->loopCount, 2u);
    auto back = ReadRiffFile(path);
    ExpectMatchesSndfileInfo(*back, path);
    auto* smplBack = Find<CRiffWaveFileChunks::CSamplerChunk>(*back, CRiffWaveFileChunks::kSampler);
    ASSERT_NE(smplBack, nullptr);
    // The pad byte written after the odd sampler data comes back as part of that data.
    EXPECT_EQ(smplBack->samplerData, (std::vector<std::uint8_t>{1, 2, 3, 0}));
    EXPECT_EQ(ToolOutput("soxi -r '" + path.string() + "'"), "32000\n");
    EXPECT_EQ(ToolOutput("soxi -c '" + path.string() + "'"), "2\n");
    EXPECT_EQ(ToolOutput("soxi -s '" + path.string() + "'"), "100\n");

    // The script-made file read and written again: the 16-byte fmt comes out as 18 bytes and the
    // loops survive.
    auto script = ReadRiffFile(FixtureDir() / "smpl.wav");
    const auto again = dir / "again.wav";
    {
        std::ofstream out(again, std::ios::binary);
        ASSERT_TRUE(script->Write(out));
    }
    auto reread = ReadRiffFile(again);
    ExpectMatchesSndfileInfo(*reread, again);
    auto* fmtAgain = Find<CRiffWaveFileChunks::CFormatChunk>(*reread, CRiffWaveFileChunks::kFormat);
    ASSERT_NE(fmtAgain, nullptr);
    EXPECT_EQ(fmtAgain->Header().Size(), 18);
    EXPECT_EQ(fmtAgain->extraFormatBytes, 0);
}

} // namespace
