// Tone import: WAV and AIFF files made by sox, read through the sample library and checked against
// libsndfile's integer samples, become a song tone on a pad of the edit kit, or are refused with
// message 20.
#include "DomainFixture.h"

#include "domain/ToneImport.h"

#include "model/CardFixture.h"

#include "model/DecodedToneStore.h"
#include "model/SongIdentity.h"
#include "model/WaveFileSupport.h"
#include "sample/base/WaveFileConverter.h"

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using domaintest::DomainFixture;

// A file's integer samples as libsndfile decodes them, one vector per channel (unsigned 8-bit
// samples centred on 0), and its positive full scale; false when libsndfile cannot read it.
bool ReadRawWithSndfile(const std::string& path, std::vector<std::vector<double>>& channels, double& fullScale) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return false;
    // Full scale follows the subformat: 32767 for 16-bit PCM and 127 for anything else, which
    // covers the 8-bit files these tests make.
    fullScale = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 ? 32767.0 : 127.0;
    // Normalisation is off, so the doubles hold the integer values themselves: a 16-bit sample of
    // 16384 reads as 16384.0, not 0.5.
    sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
    // A single buffer for all frames, with the channels interleaved.
    std::vector<double> interleaved(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_double(file, interleaved.data(), info.frames);
    sf_close(file);
    // Each channel is sized to the frames actually read, so a short read gives shorter channels.
    channels.assign(static_cast<std::size_t>(info.channels), std::vector<double>(static_cast<std::size_t>(read)));
    for (sf_count_t i = 0; i < read; ++i)
        for (int c = 0; c < info.channels; ++c)
            channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                interleaved[static_cast<std::size_t>(i * info.channels + c)];
    // True only when every frame was read.
    return read == info.frames;
}

// Replaces the 80-bit extended sample rate of an AIFF file's COMM chunk.
void PatchAiffRate(const std::string& path, double rate) {
    std::string bytes = modeltest::Bytes(path);
    // The first "COMM" tag found. The rate starts 16 bytes after it: the 4-byte tag, a 4-byte
    // size, 2 bytes of channels, 4 of frames and 2 of sample size.
    const std::size_t comm = bytes.find("COMM");
    ASSERT_NE(comm, std::string::npos);
    unsigned char extended[10] = {};
    // A NaN: the exponent bits all ones and a non-zero mantissa.
    if (std::isnan(rate)) {
        std::memset(extended, 0xFF, sizeof extended);
        extended[0] = 0x7F;
    } else {
        int exponent = 0;
        // frexp gives a fraction in [0.5, 1). 44100 is about 0.6729 × 2^16, so the exponent is 16
        // and the biased value is 16 − 1 + 16383 = 16398. The fraction × 2^64 puts the explicit
        // integer bit at the top of the mantissa.
        const double fraction = std::frexp(rate, &exponent);
        const auto biased = static_cast<std::uint16_t>(exponent - 1 + 16383);
        auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
        extended[0] = static_cast<unsigned char>(biased >> 8);
        extended[1] = static_cast<unsigned char>(biased);
        // The mantissa is written big-endian into bytes 2 to 9, with its lowest byte last.
        for (int i = 9; i >= 2; --i, mantissa >>= 8)
            extended[i] = static_cast<unsigned char>(mantissa);
    }
    // The 10 rate bytes are overwritten in place, so the file's length and the other chunks stay
    // as they were.
    bytes.replace(comm + 16, 10, reinterpret_cast<const char*>(extended), 10);
    qmtest::WriteFile(path, bytes);
}

// Reads four bytes little-endian: the bytes 0x10 0 0 0 give 16.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

class ToneImportFixture : public DomainFixture {
protected:
    void SetUp() override {
        DomainFixture::SetUp();
        // Every test here needs sox to make its files.
        if (!qmtest::HaveTool("sox"))
            GTEST_SKIP() << "sox is not installed";
        InstallWaveFileSupport();
        ReadyModel();
    }
    // Clears the tone reader, converter and wave-file reader, so the next test starts without
    // them.
    void TearDown() override {
        SetToneWaveReader(nullptr);
        SL::SetWaveFileConverter(nullptr);
        CBufferedWaveSamples::SetWaveFileReader({});
        DomainFixture::TearDown();
    }

    CModel& Model() { return CModel::Instance(); }

    // sox makes a tone: the options before the file name, then the synth length.
    std::string Sox(const std::string& name, const std::string& options, const std::string& length,
                    const std::string& voices = "sine 440") {
        const fs::path path = files / name;
        // The generator runs at the output rate, so that lengths in samples count output samples.
        const std::size_t rate = options.find("-r ");
        const std::string input = rate == std::string::npos ? "" : options.substr(rate, options.find(' ', rate + 3) - rate);
        const std::string command =
            "sox -D " + input + " -n " + options + " '" + path.string() + "' synth " + length + " " + voices;
        EXPECT_EQ(qmtest::RunCommand(command), 0) << command;
        return path.string();
    }

    // Connects to a card whose kit 0 plays the given tones on notes 60, 61, ... and selects that
    // kit into the edit kit, with `note` as the current pad.
    fs::path ConnectWithTones(const std::string& options, int note) {
        // The card is laid out by the generator with the given options, then connected. Kit 0 of
        // group 1 becomes the edit kit.
        const fs::path song = MakeCard(card, options) / "SONG0001.QM0";
        UseDrives({card.Path().string()});
        EXPECT_TRUE(CDomain::Instance().Connect(true));
        EXPECT_TRUE(Model().SelectDrumKit(1, 0, false, false, true));
        SetBufferValue(Values().DrumKitNoteNumber(), note, nullptr, false, true);
        return song;
    }

    // The mean of the channels of libsndfile's integer samples, each over its full scale.
    static std::vector<double> Mixed(const std::string& path) {
        std::vector<std::vector<double>> channels;
        double fullScale = 0.0;
        EXPECT_TRUE(ReadRawWithSndfile(path, channels, fullScale)) << path;
        // The length comes from the first channel. Each output sample is the channel average of
        // value over full scale: a stereo 16-bit pair of 32767 and 0 gives 0.5.
        std::vector<double> mixed(channels.front().size(), 0.0);
        for (const auto& channel : channels)
            for (std::size_t i = 0; i < mixed.size(); ++i)
                mixed[i] += channel[i] / fullScale / static_cast<double>(channels.size());
        return mixed;
    }

    qmtest::TempDir files;
    qmtest::TempDir card;
    // Counts calls to the wrapped tone reader in the limits test.
    int reads = 0;
};

TEST_F(ToneImportFixture, FilesOfTheAcceptedFormsBecomeATone) {
    struct Case {
        const char* name;
        const char* options;
        const char* length;
        std::size_t samples;
    };
    // The last column is the length after FitToneLength cuts to a multiple of 16: 44100 → 44096,
    // 22050 → 22048, 4410 → 4400, 5000 → 4992.
    const Case cases[] = {
        {"mono16.wav", "-r 44100 -c 1 -b 16", "1", 44096},
        {"stereo16.wav", "-r 44100 -c 2 -b 16", "1", 44096},
        {"mono8.wav", "-r 44100 -c 1 -b 8", "0.5", 22048},
        {"stereo8.wav", "-r 44100 -c 2 -b 8", "0.5", 22048},
        // AIFF keeps 8-bit samples signed; the sample library reads them as 8-bit integers all the same.
        {"mono8.aiff", "-r 44100 -c 1 -b 8", "0.5", 22048},
        {"stereo16.aiff", "-r 44100 -c 2 -b 16", "4410s", 4400},
        {"mono16.aif", "-r 44100 -c 1 -b 16", "5000s", 4992},
    };
    for (const Case& c : cases) {
        std::vector<double> samples;
        const std::string path = Sox(c.name, c.options, c.length, "sine 440 sine 660");
        auto loaded = LoadToneSamples(path);
        ASSERT_TRUE(loaded) << c.name;
        // Every sample is exactly the stored value over 32767 (16 bits) or 127 (8 bits), averaged.
        std::vector<double> mixed = Mixed(path);
        ASSERT_EQ(loaded->size(), mixed.size()) << c.name;
        for (std::size_t i = 0; i < mixed.size(); ++i)
            ASSERT_EQ((*loaded)[i], mixed[i]) << c.name << " sample " << i;
        // An empty kit, so no other tone shares the memory the fit counts.
        CDrumKit empty;
        ASSERT_TRUE(FitToneLength(*loaded, empty, 36)) << c.name;
        EXPECT_EQ(loaded->size(), c.samples) << c.name;
    }
}

TEST_F(ToneImportFixture, FilesOutsideTheLimitsAreRefused) {
    struct Case {
        const char* name;
        const char* options;
        const char* length;
        bool readsFile;
    };
    // 48 kHz, 24 bits and four channels are read, then refused. 4409 samples is one short of the
    // 4410 accepted above. 589,825 is one over the kit memory of 589,824. The huge file is refused
    // before the tone reader is ever called.
    const Case cases[] = {
        {"rate48k.wav", "-r 48000 -c 1 -b 16", "1", true},
        {"deep24.wav", "-r 44100 -c 1 -b 24", "1", true},
        {"four.wav", "-r 44100 -c 4 -b 16", "0.2", true},
        {"short.wav", "-r 44100 -c 1 -b 16", "4409s", true},
        {"long.wav", "-r 44100 -c 1 -b 16", "589825s", true},
        {"huge.wav", "-r 44100 -c 1 -b 16", "2400000s", false},
    };
    // The wrapper counts reads and passes each one to ReadToneWave; TearDown removes it.
    SetToneWaveReader([this](std::istream& in, CToneWave& wave) {
        ++reads;
        return ReadToneWave(in, wave);
    });
    for (const Case& c : cases) {
        const std::string path = Sox(c.name, c.options, c.length);
        reads = 0;
        auto loaded = LoadToneSamples(path);
        CDrumKit empty;
        // Either the load or the fit may be the step that refuses; each row only needs one of them
        // to.
        EXPECT_FALSE(loaded && FitToneLength(*loaded, empty, 36)) << c.name;
        EXPECT_EQ(reads > 0, c.readsFile) << c.name;
    }
    // A missing file gives an empty result.
    EXPECT_FALSE(LoadToneSamples((files / "missing.wav").string()));
}

TEST_F(ToneImportFixture, TheRateIsRoundedToTheNearestHertz) {
    const std::string path = Sox("any.aiff", "-r 44100 -c 1 -b 16", "0.2");
    // Accepted only when the rate rounds to 44100. 44100.4 and 44099.5 do; 44100.6 rounds to 44101
    // and 44099.4 to 44099, so both are refused. NaN is refused as well.
    for (const auto& [rate, accepted] : std::vector<std::pair<double, bool>>{
             {44100.4, true}, {44099.5, true}, {44100.6, false}, {44099.4, false}, {std::nan(""), false}}) {
        PatchAiffRate(path, rate);
        EXPECT_EQ(LoadToneSamples(path).has_value(), accepted) << rate;
    }
}

TEST_F(ToneImportFixture, AnImportWritesTheToneFileAndPutsTheToneOnThePad) {
    // The card's kit 0 plays tone 3, and note 46 is the current pad.
    const fs::path song = ConnectWithTones("--tones 3", 46);
    const std::string wav = Sox("hat.wav", "-r 44100 -c 2 -b 16", "0.2", "sine 3000 sine 5000");
    listener.events.clear();
    Model().ImportTone(wav);
    EXPECT_TRUE(report->written.empty());

    // Tone 3 belongs to kit 0's pad for note 60; the first free number is 0.
    const CDrumPad* pad = Model().EditDrumKit().FindPad(46);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->toneSource, CDrumPad::kSongSource);
    EXPECT_EQ(pad->toneNumber, 0);
    // The pad name ends in the note number in three digits.
    EXPECT_EQ(pad->name, "songVoice.046");
    EXPECT_EQ(pad->choke, 1);
    EXPECT_EQ(pad->pan, 64);
    EXPECT_DOUBLE_EQ(pad->level, 1.0);
    EXPECT_DOUBLE_EQ(pad->gain, 32767.0);
    const CTone& tone = Model().Song().Tones()[0];
    EXPECT_EQ(tone.id, "songTone.000");
    EXPECT_EQ(tone.waveName, "songWave.000");
    // 0.2 s at 44100 Hz is 8820 samples, cut to 8816. The end is the last index, 8815.
    EXPECT_EQ(tone.end, 8815);

    // The file: header, envelope, loop and range fields, then the samples as 16-bit values.
    std::vector<double> mixed = Mixed(wav);
    // Only the first 8816 mixed samples survive the cut.
    mixed.resize(8816);
    const std::string bytes = modeltest::Bytes(song / "SOUND000.QM0");
    // An 84-byte header, then two bytes per sample.
    ASSERT_EQ(bytes.size(), 84u + 2 * 8816);
    EXPECT_EQ(bytes.substr(0, 48), std::string("VESK QM0 Format RHY TONE Ver1.00QM-530          "));
    EXPECT_EQ(U32(bytes, 48), 0u);
    // The field at offset 56 holds the sample count over 16: 551.
    EXPECT_EQ(U32(bytes, 56), 8816u / 16);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[60]), 255);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[61]), 255);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[69]), 0);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[70]), 0);
    EXPECT_EQ(U32(bytes, 72), 0u);
    EXPECT_EQ(U32(bytes, 76), 0u);
    EXPECT_EQ(U32(bytes, 80), 8815u);
    // Each sample is 16-bit little-endian and must be within 1 of the mixed value × 32767,
    // rounded.
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        const auto expected = static_cast<std::int16_t>(std::lround(mixed[i] * 32767.0));
        const auto actual = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[84 + 2 * i]) |
                                                      static_cast<std::uint8_t>(bytes[85 + 2 * i]) << 8);
        ASSERT_NEAR(actual, expected, 1) << "sample " << i;
    }

    // The decoded store holds the new wave under its wave name, at full length.
    const auto wave = IDecodedToneStore::Installed()->FindWave("songWave.000");
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->size(), 8816u);
    // The pad's old voice was removed from the audio side exactly once.
    EXPECT_EQ(audio.removedVoices, std::vector<std::string>{"songVoice.046"});
    EXPECT_EQ(listener.events.front(), (domaintest::RecordingListener::Event{5, -1, -1}));
    EXPECT_TRUE(Model().IsDrumKitEdited());
}

TEST_F(ToneImportFixture, APadThatAloneUsesItsToneKeepsItsNumber) {
    const fs::path song = ConnectWithTones("--tones 3,4", 60);
    // Once the song's kit no longer plays tone 3, only the edit kit's pad does.
    Model().Song().DrumKits()[0].ClearPadTone(60);
    const auto before = fs::file_size(song / "SOUND003.QM0");
    Model().ImportTone(Sox("kick.wav", "-r 44100 -c 1 -b 16", "0.5"));
    EXPECT_TRUE(report->written.empty());
    EXPECT_EQ(Model().EditDrumKit().FindPad(60)->toneNumber, 3);
    EXPECT_NE(fs::file_size(song / "SOUND003.QM0"), before);
    EXPECT_EQ(Model().EditDrumKit().FindPad(60)->choke, 0);
    // 0.5 s is 22050 samples, cut to 22048, so the end is 22047.
    EXPECT_EQ(Model().Song().Tones()[3].end, 22047);
}

TEST_F(ToneImportFixture, AnotherPadKeepsThePadsNumberOnlyWhenItIsThisSongs) {
    const fs::path song = ConnectWithTones("--tones 3,4", 60);
    Model().Song().DrumKits()[0].ClearPadTone(60);
    // Pad 62 of the edit kit plays a tone 3 as well.
    const auto pad62PlaysTone3Of = [&](CSongRef owner) {
        CModel::CDrumKitModifier modifier;
        CDrumPad* pad = modifier->FindPad(62);
        pad->toneSource = CDrumPad::kSongSource;
        pad->toneNumber = 3;
        pad->song = std::move(owner);
    };
    // A default identity stands for no loaded song, so pad 62's tone 3 is not this song's and pad
    // 60 keeps number 3.
    pad62PlaysTone3Of(std::make_shared<CSongIdentity>());
    Model().ImportTone(Sox("kick.wav", "-r 44100 -c 1 -b 16", "0.5"));
    EXPECT_EQ(Model().EditDrumKit().FindPad(60)->toneNumber, 3) << "another song's tone 3 is not this song's";

    // Now pad 62 plays this song's tone 3, so the import takes the first free number, 0, and
    // leaves SOUND003 byte for byte as it was.
    pad62PlaysTone3Of(Model().LoadedSong());
    const std::string tone3 = modeltest::Bytes(song / "SOUND003.QM0");
    Model().ImportTone(Sox("snare.wav", "-r 44100 -c 1 -b 16", "0.2"));
    EXPECT_TRUE(report->written.empty());
    EXPECT_EQ(Model().EditDrumKit().FindPad(60)->toneNumber, 0);
    EXPECT_EQ(modeltest::Bytes(song / "SOUND003.QM0"), tone3) << "pad 62 still plays it";
}

TEST_F(ToneImportFixture, SlotsThatHoldTheUsersDataAreNotFree) {
    // Tone slot 0 has no tone after reading, but something the user may need stands at its file's
    // name (an unreadable file, a folder, a link to nowhere), or a kit's pad still names it: an
    // import must not take it.
    enum class AtSlot0 { kUnreadableFile, kFolder, kDanglingLink, kNothing };
    struct Case {
        const char* options;
        AtSlot0 stands;
        const char* what;
    };
    // Each case lays out its own card and then puts its own entry at slot 0's file name.
    for (const Case c :
         {Case{"--loose-tones 0", AtSlot0::kUnreadableFile, "an unreadable file"},
          Case{"", AtSlot0::kFolder, "a folder"}, Case{"", AtSlot0::kDanglingLink, "a dangling link"},
          Case{"--tones 0", AtSlot0::kNothing, "nothing, a pad naming it"}}) {
        SCOPED_TRACE(c.what);
        qmtest::TempDir cardDir;
        const fs::path song = MakeCard(cardDir, c.options) / "SONG0001.QM0";
        const fs::path slot0 = song / "SOUND000.QM0";
        switch (c.stands) {
        case AtSlot0::kUnreadableFile:
            qmtest::WriteFile(slot0, std::string(100, 'x'));
            break;
        case AtSlot0::kFolder:
            fs::create_directory(slot0);
            break;
        case AtSlot0::kDanglingLink:
            fs::create_symlink("nowhere", slot0);
            break;
        case AtSlot0::kNothing:
            fs::remove(slot0);
            break;
        }
        UseDrives({cardDir.Path().string()});
        // A fresh domain instance, so each case connects to its own card.
        CDomain::ResetInstance();
        ASSERT_TRUE(CDomain::Instance().Connect(true));
        // In every case tone 0 reads as empty, yet the import must still leave its slot alone.
        ASSERT_TRUE(Model().Song().Tones()[0].id.empty());
        ASSERT_TRUE(Model().SelectDrumKit(1, 0, false, false, true));
        SetBufferValue(Values().DrumKitNoteNumber(), 38, nullptr, false, true);
        report->written.clear();
        Model().ImportTone(Sox("snare.wav", "-r 44100 -c 1 -b 16", "0.2"));
        EXPECT_EQ(ReportedNumbers(), std::vector<int>{});
        // The import skips slot 0 and takes slot 1, reports nothing, and leaves slot 0's entry
        // exactly as it was.
        EXPECT_EQ(Model().EditDrumKit().FindPad(38)->toneNumber, 1);
        switch (c.stands) {
        case AtSlot0::kUnreadableFile:
            EXPECT_EQ(modeltest::Bytes(slot0), std::string(100, 'x'));
            break;
        case AtSlot0::kFolder:
            // symlink_status looks at the entry itself, so a link is not followed to its target.
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(slot0)));
            break;
        case AtSlot0::kDanglingLink:
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(slot0)));
            break;
        case AtSlot0::kNothing:
            EXPECT_FALSE(fs::exists(fs::symlink_status(slot0)));
            break;
        }
    }
}

// A tone load counts the kit's memory as the recorder does: the file's samples, before the cut to a
// multiple of 16, and the distinct tones of the kit's other pads stay within 589,824 samples. Past
// that the load is refused with message 20 and nothing changes.
TEST_F(ToneImportFixture, TheKitsOtherTonesShareItsMemory) {
    constexpr std::size_t kMemory = 589824;
    // Kit 0's pads 36 and 38 play tones of 200,000 and 100,000 samples. Kit 1 is full: pad 36's
    // 489,824 and pad 38's 100,000. Kit 2's pads 45 and 47 share a tone of 50,000 beside pad 36's
    // 200,000.
    static qmtest::TempDir made;
    if (!fs::exists(made / "MARVEK"))
        MakeJsonCard(made, R"({"songs": [{"id": "0001", "name": "FULL",
            "tones": {"0": 200000, "1": 100000, "2": 50000, "3": 489824},
            "drumkit": {"kits": [
                {"slot": 0, "pads": {"36": [1, 0, 0, 64, 255], "38": [1, 1, 0, 64, 255]}},
                {"slot": 1, "pads": {"36": [1, 3, 0, 64, 255], "38": [1, 1, 0, 64, 255]}},
                {"slot": 2, "pads": {"36": [1, 0, 0, 64, 255], "45": [1, 2, 0, 64, 255],
                                     "47": [1, 2, 0, 64, 255]}}]}}]})");
    struct Row {
        const char* what;
        int kit, note;
        std::size_t samples;
        bool accepted;
    };
    // Kit 0 uses 300,000, so 289,824 fills it exactly and one sample more is refused. Kit 1: pad
    // 36's 489,824 is replaced by an equal one, giving 489,824 + 100,000 = 589,824. Kit 2: 200,000
    // plus the shared 50,000 counted once is 250,000, leaving room for 339,824.
    const Row rows[] = {
        {"a tone that brings the kit to its memory", 0, 41, kMemory - 300000, true},
        {"a tone one sample longer", 0, 41, kMemory - 300000 + 1, false},
        {"a pad's tone replaced by one as long, on a full kit", 1, 36, 489824, true},
        {"a tone that fills the kit beside a tone two pads share", 2, 41, kMemory - 250000, true},
    };
    // Snapshots every tone's id, wave name and end, so a refusal can be shown to change none of
    // them.
    const auto tones = [this] {
        std::vector<std::string> named;
        for (const CTone& tone : Model().Song().Tones())
            named.push_back(tone.id + " " + tone.waveName + " " + std::to_string(tone.end));
        return named;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Rebuilds the values and the model for each row, so no row sees state left by the one
        // before.
        Build(domaintest::ValuesScript());
        ReadyModel();
        qmtest::TempDir drive;
        fs::copy(made / "MARVEK", drive / "MARVEK", fs::copy_options::recursive);
        UseDrives({drive.Path().string()});
        ASSERT_TRUE(CDomain::Instance().Connect(true));
        ASSERT_TRUE(Model().SelectDrumKit(1, row.kit, false, false, true));
        SetBufferValue(Values().DrumKitNoteNumber(), row.note, nullptr, false, true);
        const std::string wav = Sox(std::to_string(row.samples) + ".wav", "-r 44100 -c 1 -b 16",
                                    std::to_string(row.samples) + "s");
        const auto before = Files(drive.Path());
        const auto tonesBefore = tones();
        const CDrumPad padBefore = *Model().EditDrumKit().FindPad(row.note);
        // The ToneLoad command takes its file from this dialog path.
        dialogs.path = wav;
        CDomain::Instance().ExecuteCommand("ToneLoad");

        const CDrumPad& pad = *Model().EditDrumKit().FindPad(row.note);
        if (row.accepted) {
            // Tones 0 to 3 are taken, and the song's kit 1 plays its pad 36's tone as well.
            const std::string written = "MARVEK/QM0/SONG0001.QM0/SOUND004.QM0";
            EXPECT_EQ(ReportedNumbers(), std::vector<int>{});
            EXPECT_EQ(ChangedFiles(before, drive.Path()), std::vector<std::string>{written});
            // Every row's length is a multiple of 16, so nothing is cut and the file holds all the
            // samples after its 84-byte header.
            EXPECT_EQ(fs::file_size(drive / written), 84 + 2 * row.samples);
            EXPECT_EQ(pad.toneSource, CDrumPad::kSongSource);
            EXPECT_EQ(pad.toneNumber, 4);
            EXPECT_EQ(Model().Song().Tones()[4].end, static_cast<std::int32_t>(row.samples - 1));
        } else {
            EXPECT_EQ(ReportedNumbers(), std::vector<int>{20});
            EXPECT_EQ(ChangedFiles(before, drive.Path()), std::vector<std::string>{});
            EXPECT_EQ(tones(), tonesBefore);
            EXPECT_EQ(pad.toneSource, padBefore.toneSource);
            EXPECT_EQ(pad.toneNumber, padBefore.toneNumber);
            EXPECT_EQ(pad.name, padBefore.name);
            EXPECT_FALSE(Model().IsDrumKitEdited());
        }
        // Clears the drive folders before the next row's temporary drive.
        GT::SetDriveFolders({});
    }
}

TEST_F(ToneImportFixture, FailuresShowMessage20AndRestoreTheEditedState) {
    ConnectWithTones("", 38);
    // Every slot in use, and a pad that plays no song tone of its own.
    for (int i = 0; i < CSong::kToneCount; ++i)
        Model().Song().Tones()[static_cast<std::size_t>(i)].id = SongToneId(i);
    const std::string wav = Sox("ok.wav", "-r 44100 -c 1 -b 16", "0.2");
    const CDrumPad before = *Model().EditDrumKit().FindPad(38);
    ASSERT_NE(before.toneSource, CDrumPad::kSongSource);
    listener.events.clear();
    Model().ImportTone(wav);
    EXPECT_EQ(ReportedNumbers(), std::vector<int>{20});
    EXPECT_FALSE(Model().IsDrumKitEdited());
    EXPECT_EQ(Model().EditDrumKit().FindPad(38)->toneSource, before.toneSource);
    EXPECT_EQ(Model().EditDrumKit().FindPad(38)->toneNumber, before.toneNumber);
    // Even a failed import ends with event kind 5 and both arguments −1.
    EXPECT_EQ(listener.events.back(), (domaintest::RecordingListener::Event{5, -1, -1}));

    Idle();
    { CModel::CDrumKitModifier kit; kit.DrumKit(); }
    // Slot 9 is freed, so this failure comes from the 48 kHz file and not from a full song; no
    // SOUND009 may be written.
    Model().Song().Tones()[9].id.clear();
    Model().ImportTone(Sox("bad.wav", "-r 48000 -c 1 -b 16", "0.2"));
    EXPECT_EQ(ReportedNumbers().back(), 20);
    EXPECT_TRUE(Model().IsDrumKitEdited()) << "an edited kit stays edited";
    EXPECT_FALSE(fs::exists(card.Path() / "MARVEK/QM0/SONG0001.QM0/SOUND009.QM0"));
}

} // namespace
