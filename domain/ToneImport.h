#pragma once
// A wave file becomes a song tone on a pad: read and mixed down to one channel of 44,100 Hz
// samples, checked against the recorder's limits, written as the tone file "SOUNDnnn.QM0" of a
// free (or the pad's own) tone number, entered into the song's tones, put on the pad and handed
// to the decoded-tone store. Every failure answers false; a failure before the tone file is
// written leaves the card, the song and the pad as they were.
#include "model/DrumKit.h"
#include "model/Song.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// A whole wave file as the sample library reads it: the file's own sample format code, its rate
// and one array of real samples per channel.
struct CToneWave {
    std::uint32_t storedFormat = 0;
    double sampleRate = 0.0;
    std::vector<std::vector<double>> channels;
};

// Reads a WAV (then AIFF) file, open from its first byte, into a wave; false when no format reads it.
using CToneWaveReader = std::function<bool(std::istream& in, CToneWave& wave)>;
// The sample library's reader: the file's samples converted to 64-bit reals. Needs the wave-file
// converter installed at start-up (InstallWaveFileSupport); without it no file reads.
bool ReadToneWave(std::istream& in, CToneWave& wave);
// The reader the import uses; an empty one restores the sample library's.
void SetToneWaveReader(CToneWaveReader reader);

constexpr std::uint64_t kMaxToneFileBytes = 4718592;
constexpr std::int64_t kMinToneSamples = 4410;
constexpr std::uint32_t kStoredFormatInteger8 = 0x80010008;
constexpr std::uint32_t kStoredFormatInteger16 = 0x10010;

// The file's samples mixed to one channel (the mean of the channels), or none. Anything but a
// regular file of at most kMaxToneFileBytes gives none at once, unread.
std::optional<std::vector<double>> LoadToneSamples(const std::string& path);
// The mean of the channels, sample by sample, summed channel by channel; as long as the first.
std::vector<double> MixToMono(const std::vector<std::vector<double>>& channels);
// Refuses fewer than 4,410 samples or a kit that would pass 589,824 samples; cuts to a multiple of 16.
bool FitToneLength(std::vector<double>& samples, const CDrumKit& kit, int note);
// The pad's own song tone when it is one of this song's and no other pad of this song uses it, else
// the first free slot; -1 when none. A kit's pad of another song holds no number of this song.
int ChooseToneNumber(const CDrumPad& pad, const CSong& song, const CDrumKit& kit);
bool ImportToneFile(const std::string& path, int note, CDrumKit& kit, CSong& song);
