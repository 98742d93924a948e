// AIFF chunk classes against files made by sox and by a byte-level Python script, with sndfile-info
// and soxi as the reference readers of both those files and the ones we write.
#include "ChunkTestSupport.h"

#include <fstream>

namespace {

using namespace chunktest;
using SL::CFormAiffFileChunks;
using Aiff = CFormAiffFileChunks;

// Looks up a child by four-character code. The result is null if the child is missing or of
// another type.
template <class T>
T* Find(const SL::CIffContainerChunk& container, const SL::CIffChunk::CFourCharacterCode& code) {
    return dynamic_cast<T*>(container.FindChunk(code));
}

bool HaveSndfileTools() {
    return qmtest::HaveTool("sndfile-info") && qmtest::HaveTool("sox") && qmtest::HaveTool("soxi");
}

// `loaded` is passed to NewAiff. A failed Read is recorded, but the tree is still returned for
// inspection.
std::unique_ptr<Aiff::CFormAiffChunk> ReadAiffFile(const std::filesystem::path& path, bool loaded = true) {
    std::ifstream in(path, std::ios::binary);
    auto aiff = NewAiff(loaded);
    EXPECT_TRUE(aiff->Read(in)) << path;
    return aiff;
}

// Uses default stream formatting, so a rate of 22050.0 becomes "22050" for the comparison with the
// tools' text.
std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Our fields against sndfile-info's report of the same file.
void ExpectMatchesSndfileInfo(const Aiff::CFormAiffChunk& aiff, const std::filesystem::path& path) {
    const std::string report = ToolOutput("sndfile-info '" + path.string() + "'");
    auto* comm = Find<Aiff::CCommonChunk>(aiff, Aiff::kCommon);
    auto* ssnd = Find<Aiff::CSoundDataChunk>(aiff, Aiff::kSoundData);
    ASSERT_TRUE(comm && ssnd) << report;
    // `.at(0)` throws if the report lacks the label, which fails the test.
    EXPECT_EQ(ReportValues(report, "Sample Rate").at(0), Number(comm->sampleRate)) << report;
    EXPECT_EQ(ReportValues(report, "Frames").at(0), std::to_string(comm->sampleFrames));
    EXPECT_EQ(ReportValues(report, "Channels").at(0), std::to_string(comm->channels));
    EXPECT_EQ(ReportValues(report, "Sample Size").at(0), std::to_string(comm->bitsPerSample));
    EXPECT_EQ(ReportValues(report, "SSND").at(0), std::to_string(ssnd->Header().Size()));
    // Every file checked here has a zero SSND offset.
    EXPECT_EQ(ReportValues(report, "Offset").at(0), "0");

    const auto ids = ReportValues(report, "Mark ID");
    const auto positions = ReportValues(report, "Position");
    const auto names = ReportValues(report, "Name");
    auto* mark = Find<Aiff::CMarkerChunk>(aiff, Aiff::kMarker);
    // A missing MARK chunk means the report must list no markers.
    const std::size_t count = mark ? mark->markers.size() : 0;
    ASSERT_EQ(ids.size(), count) << report;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& m = mark->markers[i];
        EXPECT_EQ(ids[i], std::to_string(m.id));
        EXPECT_EQ(positions[i], std::to_string(m.position));
        EXPECT_EQ(names.at(i), m.name);
        // The stored length field must agree with the name actually read.
        EXPECT_EQ(m.nameLength, m.name.size());
    }

    if (auto* inst = Find<Aiff::CInstrumentChunk>(aiff, Aiff::kInstrument)) {
        EXPECT_EQ(ReportValues(report, "Base Note").at(0), std::to_string(inst->baseNote));
        // Detune is signed but compared as its unsigned byte: -5 becomes 251.
        EXPECT_EQ(ReportValues(report, "Detune").at(0), std::to_string(static_cast<std::uint8_t>(inst->detune)));
        EXPECT_EQ(ReportValues(report, "begin").at(0), std::to_string(inst->sustainLoopBegin));
        EXPECT_EQ(ReportValues(report, "end").at(0), std::to_string(inst->sustainLoopEnd));
    }
    // Comments are compared only when a COMT chunk exists.
    if (auto* comt = Find<Aiff::CCommentsChunk>(aiff, Aiff::kComments)) {
        const auto texts = ReportValues(report, "string");
        ASSERT_EQ(texts.size(), comt->comments.size()) << report;
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], comt->comments[i].text);
    }
}

TEST(AiffChunks, ScriptMadeFileReadsAsSndfileInfoDescribesIt) {
    if (!HaveSndfileTools())
        GTEST_SKIP() << "sndfile-info, sox or soxi missing";
    const auto path = FixtureDir() / "markers.aiff";
    auto aiff = ReadAiffFile(path);
    ExpectMatchesSndfileInfo(*aiff, path);

    std::vector<std::string> codes;
    // Children are visited in file order, which the next check relies on.
    for (const auto& child : *aiff)
        codes.push_back(child->Code().Text());
    EXPECT_EQ(codes, (std::vector<std::string>{"COMM", "MARK", "INST", "COMT", "ANNO", "NAME", "SSND"}));
    auto* mark = Find<Aiff::CMarkerChunk>(*aiff, Aiff::kMarker);
    auto* inst = Find<Aiff::CInstrumentChunk>(*aiff, Aiff::kInstrument);
    auto* anno = Find<Aiff::CTextChunk>(*aiff, Aiff::kAnnotation);
    auto* name = Find<Aiff::CTextChunk>(*aiff, Aiff::kName);
    auto* ssnd = Find<Aiff::CSoundDataChunk>(*aiff, Aiff::kSoundData);
    ASSERT_TRUE(mark && inst && anno && name && ssnd);
    EXPECT_EQ(mark->count, 2);
    EXPECT_EQ(inst->detune, -5);
    EXPECT_EQ(inst->sustainLoopPlayMode, 1);
    EXPECT_EQ(anno->text, "a note."); // 7 bytes; the pad byte is the container's
    EXPECT_EQ(name->text, "Kick");
    // 400 sample bytes, the figure the malformed-chunk cases below patch around.
    ASSERT_EQ(ssnd->Bytes()->size(), 400u);
    EXPECT_EQ((*ssnd->Bytes())[0], 0xD8); // -10000 big-endian
    EXPECT_EQ((*ssnd->Bytes())[1], 0xF0);
}

TEST(AiffChunks, CommentTextOfOddLengthIsFollowedByAPadByte) {
    auto aiff = ReadAiffFile(FixtureDir() / "comment.aiff");
    auto* comt = Find<Aiff::CCommentsChunk>(*aiff, Aiff::kComments);
    ASSERT_NE(comt, nullptr);
    ASSERT_EQ(comt->comments.size(), 2u);
    EXPECT_EQ(comt->comments[0].text, "hello");
    // The second comment follows the odd-length "hello" plus its pad byte, so these fields read
    // correctly only if the pad is skipped.
    EXPECT_EQ(comt->comments[1].timeStamp, 8u);
    EXPECT_EQ(comt->comments[1].markerId, -2);
    EXPECT_EQ(comt->comments[1].text, "odd");
}

TEST(AiffChunks, SoundDataOffsetIsApplied) {
    for (const bool loaded : {true, false}) {
        auto aiff = ReadAiffFile(FixtureDir() / "offset.aiff", loaded);
        auto* ssnd = Find<Aiff::CSoundDataChunk>(*aiff, Aiff::kSoundData);
        ASSERT_NE(ssnd, nullptr);
        // The SSND offset (4) is excluded from the six sample bytes in both modes.
        EXPECT_EQ(ssnd->SampleByteCount(), 6);
        // When loaded, the offset bytes are dropped and offset reads 0. Otherwise the file's
        // offset of 4 is kept.
        if (loaded) {
            EXPECT_EQ(*ssnd->Bytes(), (Bytes{1, 2, 3, 4, 5, 6}));
            EXPECT_EQ(ssnd->offset, 0u);
        } else {
            EXPECT_EQ(ssnd->offset, 4u);
        }
        // Either way the position names the first sample byte of the file.
        const Bytes file = Fixture("offset.aiff");
        ASSERT_LT(static_cast<std::size_t>(ssnd->SampleDataPosition()), file.size()) << loaded;
        EXPECT_EQ(file[ssnd->SampleDataPosition()], 1) << loaded;
    }
}

TEST(AiffChunks, MarkerNamesStayInsideTheirChunkWhenReadAlone) {
    // MARK with one marker (id 1, position 0) named by `length` and "abcde", then foreign bytes.
    const auto read = [](std::uint8_t length) {
        Bytes bytes = ToBytes("MARK");
        // Size 14 = 2 (count) + 2 (id) + 4 (position) + 1 (length) + 5 name bytes. A length of 5
        // fills the body exactly, with no pad since 1 + 5 is even.
        const Bytes sizeAndBody = {0, 0, 0, 14, 0, 1, 0, 1, 0, 0, 0, 0, length, 'a', 'b', 'c', 'd', 'e'};
        // Bytes follow the chunk, so reading past its body would still find data. Refusal must
        // come from the chunk's own size.
        const Bytes foreign = ToBytes("SSNDXXXXXXXX");
        bytes.insert(bytes.end(), sizeAndBody.begin(), sizeAndBody.end());
        bytes.insert(bytes.end(), foreign.begin(), foreign.end());
        std::istringstream in = InputOf(bytes);
        Aiff::CMarkerChunk mark;
        const bool ok = mark.Read(in);
        return std::make_pair(ok, ok ? mark.markers.at(0).name : std::string());
    };
    EXPECT_EQ(read(5), std::make_pair(true, std::string("abcde")));
    EXPECT_FALSE(read(9).first) << "a name running past the body";
    EXPECT_FALSE(read(6).first) << "an even name whose pad byte lies past the body";
}

// What an AIFF read of markers.aiff comes to after one patch.
TEST(AiffChunks, MalformedChunksAreRefusedWithoutLargeAllocations) {
    // AIFF fields are big-endian.
    const bool be = true;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> patch;
        bool readOk;
    };
    const std::vector<Case> cases = {
        {"as made", [](Bytes&) {}, true},
        {"form type AIFC", [](Bytes& b) { b[11] = 'C'; }, false},
        {"SSND shorter than its offset and block size",
         [&](Bytes& b) { Put32(b, FindChunkOffset(b, "SSND", be) + 4, 6, be); }, false},
        {"SSND offset beyond its data",
         [&](Bytes& b) { Put32(b, FindChunkOffset(b, "SSND", be) + 8, 401, be); }, false},
        {"SSND offset taking all the data", [&](Bytes& b) { Put32(b, FindChunkOffset(b, "SSND", be) + 8, 400, be); }, true},
        {"SSND size beyond the file", [&](Bytes& b) { Put32(b, FindChunkOffset(b, "SSND", be) + 4, 0x7FFFFFF0, be); }, false},
        {"marker count beyond the chunk", [&](Bytes& b) { Put16(b, FindChunkOffset(b, "MARK", be) + 8, 0xFFFF, be); }, false},
        {"marker chunk cut short", [&](Bytes& b) { Put32(b, FindChunkOffset(b, "MARK", be) + 4, 12, be); }, false},
        {"comment count beyond the chunk", [&](Bytes& b) { Put16(b, FindChunkOffset(b, "COMT", be) + 8, 0xFFFF, be); }, false},
        {"comment text beyond the chunk", [&](Bytes& b) { Put16(b, FindChunkOffset(b, "COMT", be) + 8 + 2 + 6, 0xFFFF, be); }, false},
        {"annotation size beyond the file", [&](Bytes& b) { Put32(b, FindChunkOffset(b, "ANNO", be) + 4, 0x7FFFFFFE, be); }, false},
        {"COMM cut to 10 bytes", [&](Bytes& b) { Put32(b, FindChunkOffset(b, "COMM", be) + 4, 10, be); }, false},
    };
    // Allocation sizes are checked only where the watch is available.
    const bool watch = AllocationWatch::Available();
    for (const Case& c : cases) {
        Bytes bytes = Fixture("markers.aiff");
        c.patch(bytes);
        // Each patched copy goes to a real file, so the read goes through an ifstream as in use.
        qmtest::TempDir dir;
        qmtest::WriteFile(dir / "f.aiff", std::vector<unsigned char>(bytes.begin(), bytes.end()));
        std::ifstream in(dir / "f.aiff", std::ios::binary);
        auto aiff = NewAiff();
        AllocationWatch allocations;
        EXPECT_EQ(aiff->Read(in), c.readOk) << c.what;
        if (watch) {
            // No case, accepted or refused, may make a single allocation of 64 KiB or more, so
            // sizes taken from the file must be checked before allocating.
            EXPECT_LT(allocations.LargestAllocation(), 64u * 1024) << c.what;
        }
    }
}

TEST(AiffChunks, SoxFilesReadAsSoxDescribesThem) {
    if (!HaveSndfileTools())
        GTEST_SKIP() << "sndfile-info, sox or soxi missing";
    // 16-bit stereo, 8-bit mono and 24-bit mono files.
    for (const char* options : {"-r 44100 -c 2 -b 16", "-r 11025 -c 1 -b 8", "-r 96000 -c 1 -b 24"}) {
        qmtest::TempDir dir;
        const auto path = dir / "sox.aiff";
        ASSERT_EQ(qmtest::RunCommand("sox -n " + std::string(options) + " '" + path.string() +
                                     "' synth 0.01 sine 440 2>/dev/null"), 0) << options;
        auto aiff = ReadAiffFile(path);
        ExpectMatchesSndfileInfo(*aiff, path);
        auto* comm = Find<Aiff::CCommonChunk>(*aiff, Aiff::kCommon);
        auto* ssnd = Find<Aiff::CSoundDataChunk>(*aiff, Aiff::kSoundData);
        ASSERT_TRUE(comm && ssnd);
        EXPECT_EQ(ToolOutput("soxi -r '" + path.string() + "'"), Number(comm->sampleRate) + "\n");
        // The byte count is frames × channels × bytes per sample, for example 441 frames × 2 × 2 =
        // 1764 for 0.01 s at 44100 Hz.
        EXPECT_EQ(ssnd->SampleByteCount(), std::int64_t{comm->sampleFrames} * comm->channels * (comm->bitsPerSample / 8));
    }
}

// A tree built by hand and written by our classes; sndfile-info and soxi must read back the same.
TEST(AiffChunks, WrittenFilesAreReadBackBySndfileAndSox) {
    if (!HaveSndfileTools())
        GTEST_SKIP() << "sndfile-info, sox or soxi missing";
    auto aiff = NewAiff();
    auto comm = std::make_shared<Aiff::CCommonChunk>();
    comm->channels = 1;
    comm->sampleFrames = 500;
    comm->bitsPerSample = 16;
    comm->sampleRate = 22050.0;
    auto mark = std::make_shared<Aiff::CMarkerChunk>();
    // The third name, at 300 characters, cannot fit a one-byte length.
    mark->markers = {{1, 0, 0, "beg"}, {2, 100, 0, "loop"}, {3, 200, 0, std::string(300, 'n')}};
    auto inst = std::make_shared<Aiff::CInstrumentChunk>();
    inst->baseNote = 60;
    inst->highNote = 127;
    inst->lowVelocity = 1;
    inst->highVelocity = 127;
    inst->sustainLoopPlayMode = 1;
    inst->sustainLoopBegin = 2;
    inst->sustainLoopEnd = 3;
    auto comt = std::make_shared<Aiff::CCommentsChunk>();
    // The first text is odd-length and needs a pad byte. The second, at 70000 characters, exceeds
    // a 16-bit length.
    comt->comments = {{5, 1, 0, "odd"}, {6, 2, 0, std::string(70000, 'c')}};
    auto anno = std::make_shared<Aiff::CTextChunk>(Aiff::kAnnotation);
    anno->text = "seven!!";
    auto midi = std::make_shared<Aiff::CMidiDataChunk>();
    auto ssnd = std::make_shared<Aiff::CSoundDataChunk>(true);
    // 1000 bytes = 500 frames × 1 channel × 2 bytes.
    ssnd->SetBytes(std::make_shared<GT::ByteVector>(1000, 0x22));
    for (const std::shared_ptr<SL::CIffChunk>& chunk : std::vector<std::shared_ptr<SL::CIffChunk>>{comm, mark, inst, comt, anno, midi, ssnd})
        aiff->push_back(chunk);

    qmtest::TempDir dir;
    const auto path = dir / "ours.aiff";
    {
        std::ofstream out(path, std::ios::binary);
        ASSERT_TRUE(aiff->Write(out));
    }
    // Lengths that their fields cannot express are cut, keeping the file consistent.
    EXPECT_EQ(mark->markers[2].nameLength, 255);
    EXPECT_EQ(comt->comments[1].textLength, 65535);

    auto back = ReadAiffFile(path);
    auto* markBack = Find<Aiff::CMarkerChunk>(*back, Aiff::kMarker);
    auto* comtBack = Find<Aiff::CCommentsChunk>(*back, Aiff::kComments);
    auto* midiBack = Find<Aiff::CMidiDataChunk>(*back, Aiff::kMidiData);
    ASSERT_TRUE(markBack && comtBack && midiBack);
    // Only the first 255 characters were written.
    EXPECT_EQ(markBack->markers[2].name, std::string(255, 'n'));
    EXPECT_EQ(comtBack->comments[1].text, std::string(65535, 'c'));
    // The empty MIDI chunk is written with a zero size.
    EXPECT_EQ(midiBack->Header().Size(), 0);

    // libsndfile does not skip the pad byte after an odd comment text: compare it on a tree without
    // comments.
    back->erase(std::remove_if(back->begin(), back->end(),
                               [](const auto& chunk) { return chunk->Code() == Aiff::kComments; }),
                back->end());
    const auto plain = dir / "plain.aiff";
    {
        std::ofstream out(plain, std::ios::binary);
        ASSERT_TRUE(back->Write(out));
    }
    auto plainBack = ReadAiffFile(plain);
    ExpectMatchesSndfileInfo(*plainBack, plain);
    EXPECT_EQ(ToolOutput("soxi -r '" + plain.string() + "'"), "22050\n");
    EXPECT_EQ(ToolOutput("soxi -c '" + plain.string() + "'"), "1\n");
    EXPECT_EQ(ToolOutput("soxi -s '" + plain.string() + "'"), "500\n");
    const std::string instrument = ToolOutput("sndfile-info --instrument '" + plain.string() + "'");
    // The sustain loop's begin and end marker ids, 2 and 3, appear as those markers' positions,
    // 100 and 200.
    EXPECT_EQ(ReportLineNumbers(instrument, "Mode :"), (std::vector<std::vector<std::uint64_t>>{{0, 100, 200, 0}}))
        << instrument;
}

} // namespace
