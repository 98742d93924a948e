// Tone files: byte layout, refusal of bad files, saving by replacing the file, and the song's
// tones on a card folder made by the independent card generator.
#include "model/ToneFile.h"

#include "CardFixture.h"

#include "support/Fuzz.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Reads the four bytes at `at` as a little-endian unsigned value. The top byte is widened to 32
// bits before its shift, so a byte of 128 or more cannot overflow int. For example, bytes 0x71,
// 0x02, 0, 0 give 625.
std::uint32_t U32(const std::string& s, std::size_t at) {
    return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
           static_cast<std::uint8_t>(s[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

// Reads two little-endian bytes and narrows the result to int16, so 0x8001 comes out as -32767 and
// 0x7FFF as 32767.
std::int16_t S16(const std::string& s, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8);
}

// An imported tone as tone import makes it: start 0, loop start 0, end n - 1, one shot.
CTone ImportedTone(std::int32_t count, std::int32_t point1) {
    CTone tone;
    // Point 0 sits at position 0 with full level. Point 1's position comes from the caller, so
    // tests can see how the writer stores it. Points 2 and 3 are zero.
    tone.envelope = {{{0, 1.0}, {point1, 1.0}, {0, 0.0}, {0, 0.0}}};
    tone.loopMode = 0;
    tone.start = 0;
    tone.loopStart = 0;
    tone.end = count - 1;
    return tone;
}

// EXPECT_TRUE records a failed write without returning early, so the caller still gets whatever
// bytes reached the stream.
std::string Written(const CTone& tone, const std::vector<double>& samples) {
    std::ostringstream out;
    EXPECT_TRUE(CToneFile().Write(out, tone, samples));
    return out.str();
}

// Returns Read's verdict and fills tone and samples from the bytes as given.
bool ReadsBack(const std::string& bytes, CTone& tone, std::vector<double>& samples) {
    std::istringstream in(bytes);
    return CToneFile().Read(in, tone, samples);
}

TEST(ToneFile, WritesTheCardLayout) {
    std::vector<double> samples(10000, 0.0);
    samples[0] = 1.0;
    samples[1] = -1.0;
    samples[2] = 1.5;
    samples[3] = 0.5;
    const std::string file = Written(ImportedTone(10000, 10007), samples);
    // The file is 84 header bytes plus two bytes per sample: 84 + 2 × 10000 = 20084.
    ASSERT_EQ(file.size(), 20084u);
    // The header opens with a fixed 48-byte text tag that the reader checks, at least in part (see
    // the format tag case below).
    EXPECT_EQ(file.substr(0, 48), std::string("VESK QM0 Format RHY TONE Ver1.00QM-530          "));
    EXPECT_EQ(U32(file, 48), 0u);
    EXPECT_EQ(U32(file, 52), 0u);
    // Envelope point 1 is stored in units of 16: 10007 / 16 = 625 in integer division. The extra 7
    // are lost, which is why it reads back as 10000.
    EXPECT_EQ(U32(file, 56), 625u);
    // Byte 60 carries point 0's level (see LevelsAndLoopModes) and byte 69 the loop mode code, 0
    // for one shot. Byte 70 must stay 0 for the file to be accepted.
    EXPECT_EQ(Bytes(file.begin() + 60, file.begin() + 72), (Bytes{255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Start, loop start and end follow as 32-bit little-endian words at 72, 76 and 80. End is
    // count - 1 = 9999.
    EXPECT_EQ(U32(file, 72), 0u);
    EXPECT_EQ(U32(file, 76), 0u);
    EXPECT_EQ(U32(file, 80), 9999u);
    // Samples scale by 32767 and clamp: 1.0 gives 32767, -1.0 gives -32767 rather than -32768, 1.5
    // clips to 32767, and 0.5 × 32767 = 16383.5 rounds to 16384.
    EXPECT_EQ(S16(file, 84), 32767);
    EXPECT_EQ(S16(file, 86), -32767);
    EXPECT_EQ(S16(file, 88), 32767);
    EXPECT_EQ(S16(file, 90), 16384);

    CTone tone;
    std::vector<double> read;
    ASSERT_TRUE(ReadsBack(file, tone, read));
    // Point 1 reads back as 625 × 16 = 10000, not the 10007 that was written.
    EXPECT_EQ(tone.envelope[1], (CEnvelopePoint{10000, 1.0}));
    EXPECT_EQ(tone.envelope[2], (CEnvelopePoint{0, 0.0}));
    EXPECT_EQ(tone.envelope[3], (CEnvelopePoint{0, 0.0}));
    EXPECT_EQ(tone.end, 9999);
    ASSERT_EQ(read.size(), 10000u);
    EXPECT_DOUBLE_EQ(read[1], -1.0);
    // Reading divides by 32767, so the 0.5 written comes back as 16384 / 32767, just above 0.5.
    EXPECT_DOUBLE_EQ(read[3], 16384 / 32767.0);
}

TEST(ToneFile, LevelsAndLoopModes) {
    struct LevelCase { double level; std::uint8_t byte; };
    // Each level is scaled by 255 and rounded, then clamped to the byte. So 0.5 × 255 = 127.5
    // gives 128, anything above 1 (even 1e9) gives 255, and negatives give 0.
    const LevelCase levels[] = {{1.0, 255}, {0.5, 128}, {0.0, 0}, {1.01, 255}, {-0.2, 0}, {1e9, 255}};
    for (const LevelCase& c : levels) {
        CTone tone = ImportedTone(4400, 0);
        tone.envelope[0].level = c.level;
        EXPECT_EQ(static_cast<std::uint8_t>(Written(tone, std::vector<double>(4400))[60]), c.byte) << c.level;
    }
    struct LoopCase { std::int32_t mode; std::uint8_t code; std::int32_t readBack; };
    // Only modes 0, 1, 3 and 7 have codes (0 to 3). Any other mode, such as 8 or -1, is written as
    // 0xFF and reads back as -1.
    const LoopCase loops[] = {{0, 0, 0}, {1, 1, 1}, {3, 2, 3}, {7, 3, 7}, {8, 0xFF, -1}, {-1, 0xFF, -1}};
    for (const LoopCase& c : loops) {
        CTone tone = ImportedTone(4400, 0);
        tone.loopMode = c.mode;
        const std::string file = Written(tone, std::vector<double>(4400));
        EXPECT_EQ(static_cast<std::uint8_t>(file[69]), c.code) << c.mode;
        CTone read;
        std::vector<double> samples;
        ASSERT_TRUE(ReadsBack(file, read, samples));
        EXPECT_EQ(read.loopMode, c.readBack) << c.mode;
    }
    std::string file = Written(ImportedTone(4400, 0), std::vector<double>(4400));
    // A code byte outside the table does not make the file unreadable; it reads back as mode -1.
    file[69] = 9;
    CTone read;
    std::vector<double> samples;
    ASSERT_TRUE(ReadsBack(file, read, samples));
    EXPECT_EQ(read.loopMode, -1);
    // A level byte reads back as byte / 255, so 128 gives about 0.502, not the 0.5 that produced
    // it.
    file[60] = static_cast<char>(128);
    ASSERT_TRUE(ReadsBack(file, read, samples));
    EXPECT_DOUBLE_EQ(read.envelope[0].level, 128 / 255.0);
}

TEST(ToneFile, RefusesBadFilesWithoutAllocatingForThem) {
    const std::string good = Written(ImportedTone(4400, 0), std::vector<double>(4400, 0.25));
    struct Case { const char* what; std::string bytes; bool accepted; };
    std::vector<Case> cases;
    // Copies the good file, applies one change and records whether Read should accept it. Cases
    // are refused unless stated.
    auto with = [&](const char* what, auto change, bool accepted = false) {
        std::string bytes = good;
        change(bytes);
        cases.push_back({what, bytes, accepted});
    };
    with("unchanged", [](std::string&) {}, true);
    // Byte 5 lies inside the format tag that the reader checks.
    with("format tag", [](std::string& b) { b[5] = 'q'; });
    // Bytes 16 to 47 of the tag are not checked, so any content there is accepted.
    with("any kind and model tag", [](std::string& b) { b.replace(16, 32, 32, 'x'); }, true);
    with("byte 70 not 0", [](std::string& b) { b[70] = 1; });
    // An end of 4398 means 4399 samples. That is one below the 4400 minimum, which the fuzz test
    // also asserts on every accepted file.
    with("4,399 samples", [](std::string& b) { modeltest::PutU32(b, 80, 4398); });
    with("start after end", [](std::string& b) { modeltest::PutU32(b, 72, 5000); modeltest::PutU32(b, 80, 10); });
    // Dropping two bytes removes exactly one 16-bit sample, so the file no longer holds end -
    // start + 1 samples.
    with("one sample missing", [](std::string& b) { b.pop_back(); b.pop_back(); });
    // 83 bytes is one short of the 84-byte header.
    with("header cut", [](std::string& b) { b.resize(83); });
    // The header claims about 2^31 samples that the file does not contain. The reader must refuse
    // from the size alone, before reserving room for that many.
    with("end near 2^31", [](std::string& b) { modeltest::PutU32(b, 80, 0x7FFFFFFE); });
    // End = 0x7FFFFFFF makes the count end - start + 1 exceed the int32 range.
    with("end at 2^31 - 1 from 0", [](std::string& b) { modeltest::PutU32(b, 80, 0x7FFFFFFF); });
    // 0x80000000 read as a signed 32-bit start is negative.
    with("negative start", [](std::string& b) { modeltest::PutU32(b, 72, 0x80000000u); modeltest::PutU32(b, 80, 0x7FFFFFFF); });
    // Trailing bytes after the last sample are ignored, and the sample count stays 4400.
    with("extra bytes after the samples", [](std::string& b) { b += "<dummy/>"; }, true);
    for (const Case& c : cases) {
        CTone tone;
        std::vector<double> samples;
        EXPECT_EQ(ReadsBack(c.bytes, tone, samples), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(samples.size(), 4400u) << c.what;
        }
    }
}

TEST(ToneFile, SampleValues) {
    std::ostringstream out;
    for (double v : {1.0, -1.0, 1.5, -1.5, 0.5})
        ASSERT_TRUE(WriteToneSample(out, v));
    const std::string s = out.str();
    EXPECT_EQ((std::vector<int>{S16(s, 0), S16(s, 2), S16(s, 4), S16(s, 6), S16(s, 8)}),
              (std::vector<int>{32767, -32767, 32767, -32767, 16384}));
    // 0x8000 is -32768, the one 16-bit value below -32767, so it reads as slightly less than -1.
    std::istringstream in(std::string("\x00\x80", 2));
    double value = 0;
    ASSERT_TRUE(ReadToneSample(in, value));
    EXPECT_DOUBLE_EQ(value, -32768 / 32767.0);
    // The stream holds no more bytes, so a second read must fail.
    EXPECT_FALSE(ReadToneSample(in, value));
    // The number is zero-padded to three digits.
    EXPECT_EQ(SoundFileName(7), "SOUND007");
}

TEST(ToneFile, SaveReplacesTheTargetAndLeavesNoTemporaryFile) {
    qmtest::TempDir dir;
    const std::string path = (dir / "SOUND005.QM0").string();
    const CToneFile file;
    ASSERT_TRUE(file.Save(path, ImportedTone(4400, 0), std::vector<double>(4400, 0.5)));
    // Makes the target read-only for everyone before the second save.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The second save must still succeed over the read-only target and must write a file of the
    // new length.
    ASSERT_TRUE(file.Save(path, ImportedTone(5000, 0), std::vector<double>(5000, -0.5)));
    // 84 + 2 × 5000 = 10084 bytes, the size of the second tone, not the first.
    EXPECT_EQ(fs::file_size(path), 84u + 2 * 5000);
    const fs::perms perms = fs::status(path).permissions();
    // The replaced file ends up writable by the owner only, whatever permissions the old file had.
    EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(perms & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
    // Only the target is left in the folder, so no temporary file survives the save.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    CTone tone;
    std::vector<double> samples;
    ASSERT_TRUE(file.Load(path, tone, samples));
    EXPECT_EQ(samples.size(), 5000u);

    // Saving into a folder that does not exist fails instead of creating it.
    EXPECT_FALSE(file.Save((dir / "missing" / "SOUND001.QM0").string(), ImportedTone(4400, 0),
                           std::vector<double>(4400)));
    EXPECT_FALSE(file.Load((dir / "missing.QM0").string(), tone, samples));
}

// Runs the card generator script into a temporary folder and points `song` at that card's song
// folder.
class SongTones : public ::testing::Test {
protected:
    void MakeCard(const std::string& options) {
        // QM_SOURCE_DIR is spliced in as a string literal. Paths are single-quoted for the shell,
        // and the script's standard output is discarded.
        const std::string command = "python3 '" QM_SOURCE_DIR "/tools/make_card.py' '" + dir.Path().string() +
                                    "' " + options + " >/dev/null";
        ASSERT_EQ(qmtest::RunCommand(command), 0) << command;
        // The trailing slash lets ToneFilePath append file names directly.
        song = (dir / "MARVEK/QM0/SONG0001.QM0").string() + "/";
    }
    // For example, n = 3 gives song + "SOUND003.QM0".
    std::string ToneFilePath(int n) const { return song + SoundFileName(n) + ".QM0"; }

    qmtest::TempDir dir;
    std::string song;
};

TEST_F(SongTones, ReadsTheGeneratorsToneFiles) {
    // Only tones 3 and 150 get files, each with 4410 samples.
    MakeCard("--tones 3,150 --tone-samples 4410");
    CTones tones;
    ASSERT_TRUE(ReadSongTones(song, tones));
    // The result has 200 slots indexed by tone number. Slots without a file keep an empty id.
    ASSERT_EQ(tones.size(), 200u);
    int used = 0;
    for (int i = 0; i < 200; ++i)
        used += !tones[static_cast<std::size_t>(i)].id.empty();
    EXPECT_EQ(used, 2);
    for (int n : {3, 150}) {
        const CTone& tone = tones[static_cast<std::size_t>(n)];
        EXPECT_EQ(tone.id, SongToneId(n));
        EXPECT_EQ(tone.waveName, SongWaveName(n));
        EXPECT_EQ(tone.start, 0);
        EXPECT_EQ(tone.end, 4409);
        // The generator's point 1 is stored in units of 16: 4409 / 16 × 16 = 275 × 16 = 4400.
        EXPECT_EQ(tone.envelope[1], (CEnvelopePoint{4409 / 16 * 16, 1.0}));
        const auto samples = tone.Wave();
        ASSERT_TRUE(samples);
        ASSERT_EQ(samples->size(), 4410u);
        const std::vector<unsigned char> raw = qmtest::ReadFile(ToneFilePath(n));
        const std::string bytes(raw.begin(), raw.end());
        // Checks the first, an inner and the last sample against the raw 16-bit values at byte 84
        // + 2i, divided by 32767.
        for (std::size_t i : {std::size_t{0}, std::size_t{17}, std::size_t{4409}})
            EXPECT_DOUBLE_EQ((*samples)[i], S16(bytes, 84 + 2 * i) / 32767.0);
    }
    // Tone 4 had no file, so no wave under its name reached the installed store.
    EXPECT_EQ(IDecodedToneStore::Installed()->FindWave(SongWaveName(4)), nullptr);
    EXPECT_FALSE(ReadSongTones((dir / "no-such-song").string(), tones));
    // A failed read leaves the tone list at 200 entries.
    EXPECT_EQ(tones.size(), 200u);
}

// Only free slots that no pad plays and whose files were readable lose their files.
TEST_F(SongTones, RemovesOnlyFreeUnplayedReadableToneFiles) {
    // Tone files 1 to 5 are all present on the card.
    MakeCard("--tones 1,2 --loose-tones 3,4,5");
    {
        // Cutting two bytes removes tone 4's last sample, so its file can no longer be read.
        std::vector<unsigned char> cut = qmtest::ReadFile(ToneFilePath(4));
        cut.resize(cut.size() - 2);
        qmtest::WriteFile(ToneFilePath(4), cut);
    }
    CTones tones;
    ASSERT_TRUE(ReadSongTones(song, tones));
    // The unreadable file is flagged, and its slot stays empty as if free.
    EXPECT_TRUE(IsUnreadableToneFile(ToneFilePath(4)));
    EXPECT_TRUE(tones[4].id.empty());

    // One kit whose pad 0 plays song tone 2.
    CDrumKits kits(1);
    std::vector<CDrumPad> pads(65);
    pads[0].note = 24;
    pads[0].toneSource = CDrumPad::kSongSource;
    pads[0].toneNumber = 2;
    kits[0].SetPads(pads);
    tones[2] = CTone(); // freed in memory while a pad still plays it
    tones[3] = CTone(); // freed as orphans
    tones[5] = CTone();
    // Deletes files only for empty slots that no pad in the kits plays and whose files were read
    // without error.
    ASSERT_TRUE(RemoveFreeToneFiles(song, tones, &kits));
    EXPECT_TRUE(fs::exists(ToneFilePath(1)));  // in use
    EXPECT_TRUE(fs::exists(ToneFilePath(2)));  // played by a pad
    EXPECT_FALSE(fs::exists(ToneFilePath(3))); // free
    EXPECT_TRUE(fs::exists(ToneFilePath(4)));  // present but unreadable
    EXPECT_FALSE(fs::exists(ToneFilePath(5))); // free
    // A song folder that does not exist makes removal fail.
    EXPECT_FALSE(RemoveFreeToneFiles((dir / "nowhere").string(), tones, &kits));

    // Saving a readable tone over the unreadable file makes it an ordinary file again.
    ASSERT_TRUE(CToneFile().Save(ToneFilePath(4), ImportedTone(4400, 0), std::vector<double>(4400)));
    EXPECT_FALSE(IsUnreadableToneFile(ToneFilePath(4)));
}

TEST(ToneFile, FuzzedFilesAreReadSafely) {
    std::vector<double> samples(4400);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = (static_cast<int>(i % 200) - 100) / 100.0;
    // The second seed has a loop (mode 3, loop start 1200) and a nonzero point 1 of 3000, so
    // looped headers get mutated too.
    CTone looped = ImportedTone(4400, 3000);
    looped.loopMode = 3;
    looped.loopStart = 1200;
    const std::string a = Written(ImportedTone(4400, 0), samples);
    const std::string b = Written(looped, samples);
    qmtest::RunFuzz({Bytes(a.begin(), a.end()), Bytes(b.begin(), b.end())},
                    [](const std::uint8_t* data, std::size_t size) {
                        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
                        CTone tone;
                        std::vector<double> read;
                        // Mutated input may be refused, but whenever it is accepted it must hold
                        // at least 4400 samples and be long enough for them: 84 + 2 per sample.
                        if (CToneFile().Read(in, tone, read)) {
                            ASSERT_GE(read.size(), 4400u);
                            ASSERT_LE(84 + 2 * read.size(), size);
                        }
                    },
                    4000);
}

} // namespace
