#pragma once
// A song tone's card file "SOUNDnnn.QM0": an 84-byte header with the tone's envelope, loop and
// sample range, then its samples as signed 16-bit mono values at 44,100 Hz, at least 4,400 of them.
// Reading checks the sample count against the bytes the file holds before anything is allocated.
// Saving writes a temporary file beside the target and renames it over the target, so a failed
// save leaves the previous file as it was.
#include "model/DrumKit.h"
#include "model/QmFile.h"
#include "model/SongRef.h"
#include "model/Tone.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CToneFile : public AQmFile {
public:
    static constexpr std::int64_t kMinSamples = 4400;
    static constexpr std::int64_t kHeaderSize = 84;

    std::string_view KindTag() const override; // "RHY TONE Ver1.00"

    // Fills the tone's envelope, loop mode, loop start, start and end (wave name emptied) and the
    // samples. False for a wrong format tag, byte 70 not 0, fewer than 4,400 samples or a file
    // shorter than its samples; the tone may then hold part of the file.
    bool Read(std::istream& in, CTone& tone, std::vector<double>& samples) const;
    // Writes the whole file: header, tags, the tone's fields and every sample.
    bool Write(std::ostream& out, const CTone& tone, const std::vector<double>& samples) const;

    bool Load(const std::string& path, CTone& tone, std::vector<double>& samples) const;
    // Replaces the file at the path (clearing its read-only flag first) or creates it; refuses when
    // anything but a regular file is at the path.
    bool Save(const std::string& path, const CTone& tone, const std::vector<double>& samples) const;
};

// One sample: a signed 16-bit little-endian value over 32,767.0.
bool ReadToneSample(std::istream& in, double& value);
// RoundToShort(value × 32,767.0), low byte first.
bool WriteToneSample(std::ostream& out, double value);

// "SOUND%03d" of the tone number (the card's extension is added by the caller).
std::string SoundFileName(int number);
// "SOUNDnnn.QM0": the tone file of the number in a song folder.
std::string ToneFileName(int number);

// The file's loop-mode code and the sample library's loop-mode id: 0-0, 1-1, 2-3, 3-7; anything
// else gives -1 (written as 0xFF).
std::int32_t LoopModeFromToneCode(std::uint32_t code);
std::int32_t ToneCodeFromLoopMode(std::int32_t loopMode);

// Reads the song folder's tone files 0 to 199 into 200 new tones: a readable file gives tone i
// the id "songTone.nnn" and its samples enter the decoded-tone store as the wave "songWave.nnn";
// a missing or unreadable one leaves a free slot. The song waves of the previous read leave the
// store first.
// Whatever is at a tone file's name and cannot be read (a folder or a pipe too) is remembered, so
// that it is never deleted as free.
// False, changing nothing, when the folder does not exist. Stops the previews first.
// Each file is read once; with a record, its bytes are hashed into it.
bool ReadSongTones(const std::string& songFolder, CTones& tones, CSongIdentity* identity = nullptr);

// Deletes the tone files (regular files only) of the free slots (empty id) that no pad of the kits
// plays and that were not present-but-unreadable when the song was read. Stops at the first file it cannot delete.
// With a record, each deleted file leaves it.
bool RemoveFreeToneFiles(const std::string& songFolder, const CTones& tones, const CDrumKits* kits,
                         CSongIdentity* identity = nullptr);

// True when ReadSongTones found that tone file present but unreadable.
bool IsUnreadableToneFile(const std::string& path);
