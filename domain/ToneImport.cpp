/*
 * Turns a wave file into a song tone on a pad. LoadToneSamples reads the file through the
 * replaceable reader, which is kept in a mutex-guarded global, and accepts only
 * kStoredFormatInteger8 or kStoredFormatInteger16 waves at 44,100 Hz with one or two equal-length
 * channels, mixed to mono. FitToneLength checks the length against the kit's limit. ImportToneFile
 * picks a number through ChooseToneNumber and runs every check before saving the tone file; only
 * after the save does it update the song's record, the pad and the decoded-tone store.
 */
#include "domain/ToneImport.h"

#include "model/DecodedToneStore.h"
#include "model/QmFile.h"
#include "model/ToneFile.h"

#include "foundation/FileOperation.h"
#include "foundation/InputFile.h"
#include "sample/base/WaveFileIo.h"
#include "sample/channel/Wave.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

std::mutex g_readerMutex;
CToneWaveReader g_reader;

// Copies the function under the lock so it runs unlocked; an empty reader falls back to
// ReadToneWave.
CToneWaveReader Reader() {
    std::lock_guard lock(g_readerMutex);
    return g_reader ? g_reader : CToneWaveReader(ReadToneWave);
}

bool UsesSongTone(const CDrumPad& pad, int number) {
    return pad.toneSource == CDrumPad::kSongSource && pad.toneNumber == number;
}

// True when a pad other than `self` of the song's kits, or a pad of the kit that is the song's own,
// plays song tone `number`. A kit's pad of another song names nothing of this song.
bool IsToneUsedElsewhere(const CDrumPad* self, int number, const CSong& song, const CDrumKit& kit) {
    for (const CDrumKit& songKit : song.DrumKits())
        for (const CDrumPad& pad : songKit.Pads())
            if (&pad != self && UsesSongTone(pad, number))
                return true;
    // In the outside kit, only pads carrying this song's identity count; passing null as self
    // makes every pad count.
    for (const CDrumPad& pad : kit.Pads())
        if (&pad != self && pad.song == song.Identity() && UsesSongTone(pad, number))
            return true;
    return false;
}

std::string ToneFilePath(const CSong& song, int number) {
    std::string path;
    AppendSlash(path, song.Info().folderPath);
    return path + ToneFileName(number);
}

} // namespace

bool ReadToneWave(std::istream& in, CToneWave& wave) {
    SL::CWaveFileIo io(true);
    // Only WAV and AIFF are tried, and samples are converted to 64-bit reals.
    io.SetFileFormats({SL::CWaveFileFormat::kWinWave, SL::CWaveFileFormat::kAiff});
    const auto read = io.ReadWaveStream(in, true, SL::CBitDepth(SL::EBitDepth::FLOAT64));
    if (!read)
        return false;
    std::vector<std::vector<double>> channels;
    for (const auto& entry : read->ChannelCollection()->List()) {
        // A channel without samples (a null channel) gives no tone.
        const auto* channel = dynamic_cast<const SL::CChannel<SL::EBitDepth::FLOAT64>*>(entry.get());
        // A single channel of any other type fails the whole read.
        if (!channel)
            return false;
        channels.emplace_back(channel->Elements().begin(), channel->Elements().end());
    }
    // The file's stored bit-depth code, later compared with the two accepted formats.
    wave.storedFormat = static_cast<std::uint32_t>(SL::CodeOf(read->StoredBitDepth().Code()));
    wave.sampleRate = read->SampleRate();
    wave.channels = std::move(channels);
    return true;
}

void SetToneWaveReader(CToneWaveReader reader) {
    std::lock_guard lock(g_readerMutex);
    g_reader = std::move(reader);
}

std::optional<std::vector<double>> LoadToneSamples(const std::string& path) {
    GT::CInputFile file(path, kMaxToneFileBytes);
    CToneWave wave;
    if (!file.IsOpen() || !Reader()(file.Stream(), wave))
        return std::nullopt;
    if (wave.storedFormat != kStoredFormatInteger8 && wave.storedFormat != kStoredFormatInteger16)
        return std::nullopt;
    // Non-finite rates are refused before rounding; 44099.6 rounds to 44100 and passes, while
    // 44098 does not.
    if (!std::isfinite(wave.sampleRate) || std::lround(wave.sampleRate) != 44100)
        return std::nullopt;
    const std::size_t channelCount = wave.channels.size();
    if (channelCount != 1 && channelCount != 2)
        return std::nullopt;
    // Every channel must be as long as the first.
    for (const auto& channel : wave.channels)
        if (channel.size() != wave.channels.front().size())
            return std::nullopt;
    return MixToMono(wave.channels);
}

std::vector<double> MixToMono(const std::vector<std::vector<double>>& channels) {
    if (channels.empty())
        return {};
    // Each channel is divided by the count before summing: {1,3} and {3,5} give {0.5,1.5}, then
    // {2,4}.
    const double count = static_cast<double>(channels.size());
    std::vector<double> samples(channels.front());
    for (double& sample : samples)
        sample /= count;
    for (std::size_t c = 1; c < channels.size(); ++c) {
        // A shorter later channel adds only over its own length; samples past the first channel's
        // end are dropped.
        const std::size_t length = std::min(samples.size(), channels[c].size());
        for (std::size_t i = 0; i < length; ++i)
            samples[i] += channels[c][i] / count;
    }
    return samples;
}

bool FitToneLength(std::vector<double>& samples, const CDrumKit& kit, int note) {
    const auto count = static_cast<std::int64_t>(samples.size());
    // Both limits use the length before trimming, so 4417 samples pass and become 4416.
    if (count < kMinToneSamples || count + kit.TotalToneLength(note) > CDrumKit::kMaxToneSamples)
        return false;
    samples.resize(samples.size() / 16 * 16);
    return true;
}

int ChooseToneNumber(const CDrumPad& pad, const CSong& song, const CDrumKit& kit) {
    // Another song's tone number names nothing of this song: such a pad gets a free number.
    const int own = pad.toneNumber;
    // pad.song must be non-null and equal to this song's identity for the pad's own number to be
    // kept.
    const bool ownsTone = pad.toneSource == CDrumPad::kSongSource && pad.song && pad.song == song.Identity();
    if (ownsTone && own < CSong::kToneCount && !IsToneUsedElsewhere(&pad, own, song, kit))
        return own;
    const CTones& tones = song.Tones();
    // Bounded by both the song's tone table and kToneCount.
    for (int number = 0; number < static_cast<int>(tones.size()) && number < CSong::kToneCount; ++number) {
        // A slot whose file is on the card but could not be read, or that a pad still names, is
        // not free: taking it would overwrite the user's sample or change what that pad plays.
        if (!tones[static_cast<std::size_t>(number)].id.empty() ||
            IsUnreadableToneFile(ToneFilePath(song, number)) || IsToneUsedElsewhere(nullptr, number, song, kit))
            continue;
        return number;
    }
    return -1;
}

bool ImportToneFile(const std::string& path, int note, CDrumKit& kit, CSong& song) {
    CDrumPad* pad = kit.FindPad(note);
    if (!pad)
        return false;
    auto samples = LoadToneSamples(path);
    if (!samples || !FitToneLength(*samples, kit, note))
        return false;
    const int number = ChooseToneNumber(*pad, song, kit);
    const auto count = static_cast<std::int64_t>(samples->size());
    // Every check that can fail comes before the save, so a failure here changes nothing; a number
    // past the tone table also fails.
    if (number < 0 || number >= static_cast<int>(song.Tones().size()) ||
        !GT::DirectoryExists(song.Info().folderPath) || !song.HasRoomForTone(number, count))
        return false;

    CTone tone;
    tone.id = SongToneId(number);
    tone.waveName = SongWaveName(number);
    tone.loopMode = 0;
    tone.loopStart = 0;
    tone.start = 0;
    // Index of the last sample: 4416 samples give end 4415.
    tone.end = static_cast<std::int32_t>(count - 1);
    tone.envelope = {CEnvelopePoint{0, 1.0}, CEnvelopePoint{static_cast<std::int32_t>(count), 1.0},
                     CEnvelopePoint{0, 0.0}, CEnvelopePoint{0, 0.0}};
    if (!CToneFile().Save(ToneFilePath(song, number), tone, *samples))
        return false;
    // The song is told to rehash the file just written.
    song.Rehash(ToneFileName(number));

    pad->toneSource = CDrumPad::kSongSource;
    pad->toneNumber = static_cast<std::uint8_t>(number);
    pad->song = song.Identity();
    pad->name = SongVoiceName(note);
    pad->gain = 32767.0;
    pad->pan = 64;
    pad->level = 1.0;
    // Choke 1 for notes 42 and 46, and 0 for every other note.
    pad->choke = (note == 42 || note == 46) ? 1 : 0;

    IDecodedToneStore* store = IDecodedToneStore::Installed();
    CTone& record = song.Tones()[static_cast<std::size_t>(number)];
    // The old wave is removed by its name before the record is replaced.
    if (!record.waveName.empty())
        store->RemoveWave(record.waveName);
    record = tone;
    // The samples are moved into a shared, read-only buffer.
    store->AddWave(tone.waveName, std::make_shared<const std::vector<double>>(std::move(*samples)));
    return true;
}
