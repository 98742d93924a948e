// The format-neutral chunk layer: codes, headers, the container walk, size patching on writing, and
// the refusal of declared sizes that the file cannot back.
#include "ChunkTestSupport.h"
#include "support/Fuzz.h"

#include "sample/base/IffContainerChunk.h"
#include "sample/base/IffDataChunk.h"
#include "sample/base/WaveFileIo.h"

#include <fstream>
#include <functional>

namespace {

using namespace chunktest;
using SL::CIffChunk;
using SL::CRiffWaveFileChunks;
using CCode = CIffChunk::CFourCharacterCode;

// Read keeps the code bytes only up to the first zero byte: "ab\0d" holds "ab". Read still
// succeeds in every such case. Write always puts exactly four bytes: a short code is padded with
// spaces ("ab" becomes "ab  "), and a long one is cut ("toolong" becomes "tool").
TEST(ChunkCode, ReadStopsAtZeroByteAndWriteIsAlwaysFourBytes) {
    struct Case {
        std::string in;
        std::string held;
    };
    // The length argument keeps the embedded zero bytes, which a plain literal would stop at.
    for (const Case& c : {Case{std::string("fmt "), "fmt "}, Case{std::string("ab\0d", 4), "ab"},
                          Case{std::string("\0bcd", 4), ""}}) {
        std::istringstream in(c.in);
        CCode code;
        EXPECT_TRUE(code.Read(in));
        EXPECT_EQ(code.Text(), c.held);
    }
    struct WriteCase {
        const char* code;
        const char* written;
    };
    for (const WriteCase& c : {WriteCase{"data", "data"}, WriteCase{"ab", "ab  "}, WriteCase{"", "    "},
                               WriteCase{"toolong", "tool"}}) {
        CCode code(c.code);
        EXPECT_EQ(Written(code), c.written) << c.code;
    }
}

// A chunk whose body is a fixed text, to see the framework's own writing.
class CTextBodyChunk : public CIffChunk {
public:
    CTextBodyChunk(std::int32_t order, const std::string& body) : CIffChunk(order, "TEST"), m_body(body) {}
    // This chunk is only written, so reading consumes nothing and succeeds.
    bool ReadBody(std::istream&) override { return true; }
    // Only the body text is written here. The header with its size comes from the framework around
    // this call.
    bool WriteBody(std::ostream& out) override {
        out << m_body;
        return SL::IsGood(out);
    }

private:
    std::string m_body;
};

// The body "abc" is 3 bytes long, so the header's size field becomes 3 and replaces the stale 999.
// One pad byte follows the odd body, giving 8 + 3 + 1 = 12 bytes. The size field's byte order
// follows the order passed to the chunk.
TEST(ChunkWrite, SizeIsPatchedFromTheBodyAndOddBodiesArePadded) {
    for (const std::int32_t order : {GT::CEndianness::kLittleEndian, GT::CEndianness::kBigEndian}) {
        CTextBodyChunk chunk(order, "abc");
        chunk.Header().SetSize(999); // stale size is replaced
        const std::string little("TEST\x03\0\0\0abc\0", 12);
        const std::string big("TEST\0\0\0\x03" "abc\0", 12);
        EXPECT_EQ(Written(chunk), order == GT::CEndianness::kLittleEndian ? little : big);
        // The stored size excludes the pad byte.
        EXPECT_EQ(chunk.Header().Size(), 3);
        // Position is the offset where the body starts, just after the 8-byte header.
        EXPECT_EQ(chunk.Header().Position(), 8);
    }
}

// The RIFF size 0x1a = 26 is made of 4 bytes for "WAVE", 12 for the first child (8 + 3 + pad 1)
// and 10 for the second (8 + 2, even, so no pad). The null child contributes nothing.
TEST(ChunkWrite, ContainerSizeCountsFormTypeChildrenAndPads) {
    auto riff = NewRiff();
    riff->push_back(std::make_shared<CTextBodyChunk>(1, "abc"));
    riff->push_back(nullptr); // null children are skipped
    riff->push_back(std::make_shared<CTextBodyChunk>(1, "de"));
    const std::string bytes = Written(*riff);
    const std::string expected = std::string("RIFF\x1a\0\0\0WAVE", 12) + std::string("TEST\x03\0\0\0abc\0", 12) +
                                 std::string("TEST\x02\0\0\0de", 10);
    EXPECT_EQ(bytes, expected);
}

// A data chunk with only a skipped length writes its header with size 1000 and moves the put
// position past the body without writing it. 8 + 1000 gives the tellp of 1008.
TEST(ChunkWrite, UnloadedDataLeavesItsBytesInPlace) {
    qmtest::TempDir dir;
    const auto path = dir / "hole.bin";
    {
        std::ofstream out(path, std::ios::binary);
        CRiffWaveFileChunks::CDataChunk data(false);
        data.SetSkippedLength(1000);
        ASSERT_TRUE(data.Write(out));
        EXPECT_EQ(static_cast<std::int64_t>(out.tellp()), 1008);
        EXPECT_EQ(data.Header().Size(), 1000);
        // The 'x' lands at offset 1008, so the file grows to 1009 bytes with the body bytes left
        // as a hole.
        out.put('x'); // a writer filling the data later would extend the file like this
    }
    const auto bytes = qmtest::ReadFile(path);
    ASSERT_EQ(bytes.size(), 1009u);
    // 1000 is 0x3E8, written little-endian after the code.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), std::string("data\xe8\x03\0\0", 8));

    // A string stream cannot seek past its end: the bytes beyond it become zeros, those already
    // there stay.
    for (const std::size_t present : {std::size_t{0}, std::size_t{500}, std::size_t{2000}}) {
        // With 0 bytes present, the string ends at 1008, all body zeros. With 500, the first 500
        // 'p' stay (header overwritten) and bytes 500 to 1007 become zeros. With 2000, the string
        // keeps its 2000 bytes and the body range stays 'p'.
        std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
        out << std::string(present, 'p');
        out.seekp(0);
        CRiffWaveFileChunks::CDataChunk data(false);
        data.SetSkippedLength(1000);
        ASSERT_TRUE(data.Write(out)) << present;
        EXPECT_EQ(static_cast<std::int64_t>(out.tellp()), 1008) << present;
        const std::string written = out.str();
        ASSERT_EQ(written.size(), std::max<std::size_t>(present, 1008)) << present;
        EXPECT_EQ(written.substr(0, 8), std::string("data\xe8\x03\0\0", 8));
        for (std::size_t i = 8; i < 1008; ++i)
            ASSERT_EQ(written[i], i < present ? 'p' : '\0') << present << " " << i;
    }
}

// A chunk with a fixed body read on its own, its declared size below, at and above that body, with
// foreign bytes after: a short declaration fails instead of reading into what follows.
TEST(ChunkRead, FixedBodiesStayInsideTheirDeclaredSize) {
    using Aiff = SL::CFormAiffFileChunks;
    // Each case gives a code, the size of its fixed body, the byte order of its size field, and a
    // factory for a fresh chunk.
    struct Case {
        const char* code;
        std::int32_t fixed;
        bool bigEndian;
        std::function<std::unique_ptr<CIffChunk>()> make;
    };
    const Case cases[] = {
        {"fact", 4, false, [] { return std::make_unique<CRiffWaveFileChunks::CFactChunk>(); }},
        {"smpl", 36, false, [] { return std::make_unique<CRiffWaveFileChunks::CSamplerChunk>(); }},
        {"COMM", 18, true, [] { return std::make_unique<Aiff::CCommonChunk>(); }},
        {"INST", 20, true, [] { return std::make_unique<Aiff::CInstrumentChunk>(); }},
    };
    for (const Case& c : cases) {
        // The declared sizes test just below, at and above the fixed body size.
        for (const std::int32_t declared : {0, c.fixed - 2, c.fixed - 1, c.fixed, c.fixed + 2}) {
            Bytes bytes = ToBytes(c.code);
            // The body is padded with zeros to max(declared, fixed), so a full fixed body is
            // always present. A short declaration must therefore fail on the size check, not on a
            // lack of input.
            bytes.resize(8 + static_cast<std::size_t>(std::max(declared, c.fixed)), 0);
            Put32(bytes, 4, static_cast<std::uint32_t>(declared), c.bigEndian);
            // Bytes that look like a following chunk, so a read past the declared size would find
            // data instead of the end.
            const Bytes foreign = ToBytes("dataXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
            bytes.insert(bytes.end(), foreign.begin(), foreign.end());
            std::istringstream in = InputOf(bytes);
            auto chunk = c.make();
            // The read succeeds exactly when the declared size is at least the fixed body size.
            EXPECT_EQ(chunk->Read(in), declared >= c.fixed) << c.code << " declared " << declared;
        }
    }
}

// What a RIFF read of smpl.wav (fmt, unknown odd chunk, data, smpl) comes to after one patch.
struct WalkCase {
    const char* what;
    std::function<void(Bytes&)> patch;
    // Passed to NewRiff to pick the factory's loaded or unloaded handling of data.
    bool loaded;
    bool readOk;
    // Empty for the cases that are expected to fail, since children are compared only after a
    // successful read.
    std::vector<std::string> children; // codes, in order, when the read succeeds
};

// Dereferences every child, so the container must hold no null entries.
std::vector<std::string> ChildCodes(const SL::CIffContainerChunk& container) {
    std::vector<std::string> codes;
    for (const auto& child : container)
        codes.push_back(child->Code().Text());
    return codes;
}

TEST(ChunkContainer, WalkOfPatchedFiles) {
    // Passed as the bigEndian flag, so every patched size is little-endian, as RIFF is.
    const bool le = false;
    // Each case patches one field of a fresh fixture copy. Offsets come from FindChunkOffset, plus
    // 4 for a size field or 8 plus a body offset for a smpl field. As one example, "4 + 24" lets
    // the container end just after the form type and the following 24 bytes, so only fmt is read.
    const std::vector<WalkCase> cases = {
        {"as made", [](Bytes&) {}, true, true, {"fmt ", "data", "smpl"}},
        {"container larger than the file",
         [&](Bytes& b) { Put32(b, 4, 100000, le); }, true, true, {"fmt ", "data", "smpl"}},
        {"container ends after fmt: later chunks lie outside",
         [&](Bytes& b) { Put32(b, 4, 4 + 24, le); }, true, true, {"fmt "}},
        {"container ends inside data: the chunk that starts inside is read whole",
         [&](Bytes& b) { Put32(b, 4, static_cast<std::uint32_t>(FindChunkOffset(b, "data", le) + 100), le); },
         true, true, {"fmt ", "data"}},
        {"container size of 2 GiB is refused",
         [&](Bytes& b) { Put32(b, 4, 0x80000000u, le); }, true, false, {}},
        {"form type other than WAVE",
         [&](Bytes& b) { b[8] = 'X'; }, true, false, {}},
        {"unknown chunk with size 2^31 or more ends the walk",
         [&](Bytes& b) { Put32(b, FindChunkOffset(b, "zzzz", le) + 4, 0xFFFFFFF0u, le); }, true, true, {"fmt "}},
        {"code with a zero byte is passed over",
         [&](Bytes& b) { b[FindChunkOffset(b, "data", le) + 2] = 0; }, true, true, {"fmt ", "smpl"}},
        {"14-byte fmt reads past its end",
         [&](Bytes& b) { Put32(b, FindChunkOffset(b, "fmt ", le) + 4, 14, le); }, true, false, {}},
        {"17-byte fmt", [&](Bytes& b) { Put32(b, FindChunkOffset(b, "fmt ", le) + 4, 17, le); }, true, false, {}},
        {"loaded data beyond the end of the file",
         [&](Bytes& b) { Put32(b, FindChunkOffset(b, "data", le) + 4, 0x7FFFFFF0u, le); }, true, false, {}},
        {"measured data beyond the end of the file is cut to the file",
         [&](Bytes& b) { Put32(b, FindChunkOffset(b, "data", le) + 4, 0x7FFFFFF0u, le); }, false, true, {"fmt ", "data"}},
        {"smpl loop count 0xFFFFFFFF",
         [&](Bytes& b) { Put32(b, FindChunkOffset(b, "smpl", le) + 8 + 28, 0xFFFFFFFFu, le); }, true, false, {}},
        {"smpl sampler data size beyond its body",
         [&](Bytes& b) { Put32(b, FindChunkOffset(b, "smpl", le) + 8 + 32, 5, le); }, true, false, {}},
        {"file cut inside the smpl chunk",
         [&](Bytes& b) { b.erase(b.end() - 10, b.end()); }, true, false, {}},
        {"file cut inside the smpl header: the walk ends",
         [&](Bytes& b) { b.resize(FindChunkOffset(b, "smpl", le) + 6); }, true, true, {"fmt ", "data"}},
        {"empty container body", [&](Bytes& b) { b.resize(12); Put32(b, 4, 4, le); }, true, true, {}},
    };
    // Only true when the sanitizer hooks are installed. Otherwise the allocation bound below is
    // not checked.
    const bool watch = AllocationWatch::Available();
    for (const WalkCase& c : cases) {
        Bytes bytes = Fixture("smpl.wav");
        c.patch(bytes);
        // Each patched file is read both from a real file and from memory, so both kinds of stream
        // must give the same result.
        for (const bool viaFile : {false, true}) {
            qmtest::TempDir dir;
            qmtest::WriteFile(dir / "f.wav", std::vector<unsigned char>(bytes.begin(), bytes.end()));
            std::ifstream file(dir / "f.wav", std::ios::binary);
            std::istringstream memory = InputOf(bytes);
            std::istream& in = viaFile ? static_cast<std::istream&>(file) : memory;

            auto riff = NewRiff(c.loaded);
            // The watch starts after the file and streams exist, so it sees only the allocations
            // made by Read.
            AllocationWatch allocations;
            const bool ok = riff->Read(in);
            EXPECT_EQ(ok, c.readOk) << c.what << (viaFile ? " (file)" : " (memory)");
            // Children are only compared when the read succeeded and was meant to.
            if (ok && c.readOk) {
                EXPECT_EQ(ChildCodes(*riff), c.children) << c.what;
            }
            if (watch) {
                // 64 KiB bounds any single allocation, so sizes such as 0x7FFFFFF0 read from the
                // file must never be allocated up front.
                EXPECT_LT(allocations.LargestAllocation(), 64u * 1024) << c.what;
            }
        }
    }
}

// Reading twice into one object must give the same three children, not six.
TEST(ChunkContainer, ASecondReadReplacesTheChildren) {
    const Bytes bytes = Fixture("smpl.wav");
    auto riff = NewRiff();
    for (int pass = 0; pass < 2; ++pass) {
        std::istringstream in = InputOf(bytes);
        ASSERT_TRUE(riff->Read(in));
        EXPECT_EQ(ChildCodes(*riff), (std::vector<std::string>{"fmt ", "data", "smpl"})) << pass;
    }
}

// "LIST" made a container of itself: nesting is bounded, so a crafted file cannot exhaust the stack.
class CNestingFactory : public SL::CIffContainerChunk::IChunkFactory,
                        public std::enable_shared_from_this<CNestingFactory> {
public:
    // Each LIST code gets a new container that shares this factory, so nesting recurses for as
    // deep as the bytes go. shared_from_this requires the factory to be owned by a shared_ptr, as
    // it is below.
    std::unique_ptr<CIffChunk> CreateChunk(CCode code) override {
        if (code == CCode("LIST"))
            return std::make_unique<SL::CIffContainerChunk>(GT::CEndianness::kLittleEndian, "LIST", shared_from_this());
        return nullptr;
    }
};

TEST(ChunkContainer, NestingIsBounded) {
    // Builds a chain of bare LIST headers, each declaring exactly the headers after it. With 3
    // levels the sizes are 16, 8 and 0.
    const auto nested = [](std::size_t levels) {
        Bytes bytes;
        for (std::size_t i = 0; i < levels; ++i) {
            const Bytes head = ToBytes("LIST");
            bytes.insert(bytes.end(), head.begin(), head.end());
            bytes.resize(bytes.size() + 4);
            Put32(bytes, bytes.size() - 4, static_cast<std::uint32_t>(8 * (levels - 1 - i)), false);
        }
        return bytes;
    };
    struct Case {
        std::size_t levels;
        bool readOk;
    };
    // Up to 64 levels are read; 65 and 50000 are refused instead of recursing further.
    for (const Case& c : {Case{1, true}, Case{64, true}, Case{65, false}, Case{50000, false}}) {
        std::istringstream in = InputOf(nested(c.levels));
        SL::CIffContainerChunk list(GT::CEndianness::kLittleEndian, "LIST", std::make_shared<CNestingFactory>());
        EXPECT_EQ(list.Read(in), c.readOk) << c.levels;
    }
}

TEST(ChunkContainer, MeasuredDataRecordsOnlyTheBytesPresent) {
    Bytes bytes = Fixture("smpl.wav");
    const std::size_t data = FindChunkOffset(bytes, "data", false);
    // The data header still declares 800 bytes, but only 300 follow, and the smpl chunk is cut
    // away.
    bytes.resize(data + 8 + 300); // 300 of the 800 sample bytes, no smpl
    // false selects the measuring factory, which accepts the short body, where a loaded read
    // fails.
    auto riff = NewRiff(false);
    std::istringstream in = InputOf(bytes);
    ASSERT_TRUE(riff->Read(in));
    auto* chunk = dynamic_cast<CRiffWaveFileChunks::CDataChunk*>(riff->FindChunk(CRiffWaveFileChunks::kData));
    ASSERT_NE(chunk, nullptr);
    // The declared size stays 800, while Length records only the 300 bytes present.
    EXPECT_EQ(chunk->Header().Size(), 800);
    EXPECT_EQ(chunk->Length(), 300);
    EXPECT_EQ(chunk->Header().Position(), static_cast<std::int32_t>(data + 8));
}

// A streamed body is checked as a loaded one, then left in the stream and read from it in pieces.
TEST(ChunkContainer, StreamedDataStaysInTheStreamAndIsReadInPieces) {
    const Bytes bytes = Fixture("smpl.wav");
    const std::size_t data = FindChunkOffset(bytes, "data", false);
    using CRiff = CRiffWaveFileChunks::CRiffWaveChunk;
    // With these factory arguments, the data chunk reports itself as both loaded and streamed, as
    // checked below.
    CRiff riff(std::make_shared<CRiff::CDefaultChunkFactory>(true, true));
    std::istringstream in = InputOf(bytes);
    ASSERT_TRUE(riff.Read(in));
    const auto* chunk = dynamic_cast<CRiffWaveFileChunks::CDataChunk*>(riff.FindChunk(CRiffWaveFileChunks::kData));
    ASSERT_NE(chunk, nullptr);
    EXPECT_TRUE(chunk->IsLoaded());
    EXPECT_TRUE(chunk->IsStreamed());
    // The body is not copied into memory; ReadStreamed fetches it from in, which stays in scope.
    EXPECT_TRUE(chunk->Bytes()->empty());
    EXPECT_EQ(chunk->Length(), 800);
    std::vector<std::uint8_t> piece(800);
    // ReadStreamed takes an offset into the body, a destination and a count.
    ASSERT_TRUE(chunk->ReadStreamed(0, piece.data(), 800));
    EXPECT_TRUE(std::equal(piece.begin(), piece.end(), bytes.begin() + static_cast<std::ptrdiff_t>(data + 8)));
    ASSERT_TRUE(chunk->ReadStreamed(790, piece.data(), 10));
    EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + 10, bytes.begin() + static_cast<std::ptrdiff_t>(data + 8 + 790)));
    // 795 + 10 = 805 runs past the 800-byte body, so the call is refused, as is a negative offset.
    EXPECT_FALSE(chunk->ReadStreamed(795, piece.data(), 10));
    EXPECT_FALSE(chunk->ReadStreamed(-1, piece.data(), 1));

    // A body the file cannot supply is refused, as a loaded one is.
    Bytes cut = bytes;
    // The same cut file that the measuring read accepted must fail here, because the streamed body
    // is checked as a loaded one.
    cut.resize(data + 8 + 300);
    std::istringstream cutIn = InputOf(cut);
    CRiff shortRiff(std::make_shared<CRiff::CDefaultChunkFactory>(true, true));
    EXPECT_FALSE(shortRiff.Read(cutIn));
}

// Every reader of the layer on mutated RIFF and AIFF files: no crash, no leak, no allocation far
// beyond the input's own size.
TEST(ChunkFuzz, ReadersStayInsideTheirInput) {
    std::vector<Bytes> seeds = {Fixture("smpl.wav"), Fixture("markers.aiff"), Fixture("offset.aiff"),
                                Fixture("comment.aiff")};
    const bool watch = AllocationWatch::Available();
    std::size_t worst = 0;
    // The lambda runs for each input the fuzz driver hands it.
    qmtest::RunFuzz(seeds, [&](const std::uint8_t* data, std::size_t size) {
        const Bytes input(data, data + size);
        // A single watch spans all reads of one input, so the largest allocation of any of them is
        // what counts.
        AllocationWatch allocations;
        for (const bool loaded : {true, false}) {
            std::istringstream riffIn = InputOf(input);
            // Results are ignored on purpose: only crashes, leaks and allocation size matter here.
            NewRiff(loaded)->Read(riffIn);
            std::istringstream aiffIn = InputOf(input);
            NewAiff(loaded)->Read(aiffIn);
            // The front end probes both formats on one stream; no converter is installed here.
            std::istringstream fileIn = InputOf(input);
            SL::CWaveFileIo io(loaded);
            for (const SL::CWaveFileFormat format : {SL::CWaveFileFormat::kWinWave, SL::CWaveFileFormat::kAiff})
                io.ReadWaveDto(format, SL::CBitDepth(), fileIn);
        }
        if (watch) {
            const std::size_t largest = allocations.LargestAllocation();
            // The bound grows with the input: a 100-byte input may allocate up to 16 * 100 + 4096
            // = 5696 bytes at once. worst keeps the largest allocation over that bound, so 0 means
            // none exceeded it.
            if (largest > 16 * size + 4096)
                worst = std::max(worst, largest);
        }
    });
    EXPECT_EQ(worst, 0u) << "an allocation outgrew the input";
}

} // namespace
