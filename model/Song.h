#pragma once
// The song collection: the rhythm data of one song folder on the card (100 patterns, 5
// arrangements, 5 drum kits, 200 tones) and the folder it came from. A write replaces one entity
// and rewrites the file it lives in: the new file image is built in memory from the existing
// file (keeping every byte the writer does not own) and replaces the file in one step; when the
// card has no room or the write fails, the previous entity is put back and the card keeps its
// previous file.
#include "model/Collection.h"
#include "model/SongRef.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CSong : public CQMCollection {
public:
    // One entry of the card's song list.
    struct CInfo {
        std::string folderPath;         // the song folder, ending in "/"
        std::string name;               // 8 characters once set
        std::uint8_t writeProtected = 0;

        // A non-empty text is padded with zero bytes to 8 characters or cut to 8.
        void SetName(std::string_view text);
        bool operator==(const CInfo&) const = default;
    };

    static constexpr int kPatternCount = 100;
    static constexpr int kArrangeCount = 5;
    static constexpr int kDrumKitCount = 5;
    static constexpr int kToneCount = 200;
    static constexpr std::uint64_t kClusterSize = 16384;

    // Free space of the volume that holds a path; false when unknown.
    using CFreeSpaceProbe = std::function<bool(const std::string& path, std::uint64_t& freeBytes)>;

    // Default lists whose kits play the presets' tones and this song's tones; not loaded.
    explicit CSong(CQMCollection* presets);
    // Copies the other collection's lists; its kits then play this song's tones and the presets'.
    CSong(CQMCollection* presets, const CQMCollection& other);
    // A copy's kits play the copy's own tones.
    CSong(const CSong& other);
    CSong& operator=(const CSong& other);

    // The name of the song information; empty while no song is loaded.
    std::string Name() const override { return m_info.name; }
    const CInfo& Info() const { return m_info; }
    // Gives the song a folder identity, with no file known, without reading it (the self-check's
    // fake songs).
    void SetInfo(const CInfo& info);
    // The record that tells this song apart from others, made at each read: null while no song is
    // loaded. Song references of the song's own items, and of edits made while it is loaded, share it.
    CSongRef Identity() const { return m_identity; }
    // The file of the song's folder is taken into the record again, as it is now (after the editor
    // wrote or deleted it outside the song's own writes).
    void Rehash(const std::string& fileName);
    CQMCollection* Presets() const { return m_presets; }

    // Reads the folder named by the info: tone files, kits, patterns, arrangements, each file once,
    // hashing its bytes into a new record of the song. On failure the song counts as not loaded.
    bool Read(const CInfo& info);

    // The song's record follows each file the song writes or deletes.
    bool WritePattern(int slot, const CPattern& pattern);
    // Refuses an arrangement without steps.
    bool WriteArrange(int slot, const CArrange& arrange);
    // The slot keeps its name. The kit file is written first; only then are the tones no pad
    // plays freed and their files deleted, and the result is that of the deletion.
    bool WriteDrumKit(int slot, const CDrumKit& kit);

    bool HasRoomForPatternFile() const;
    bool HasRoomForArrangeFile() const;
    bool HasRoomForDrumKitFile() const;
    bool HasRoomForTone(int toneNumber, std::int64_t sampleCount) const;

    // Frees the song tones no pad plays and, when asked, deletes the tone files of free slots.
    bool FreeOrphanTones(bool deleteFiles);

    // Replaces the free-space figure of the card (for machines and tests without a small volume);
    // an empty probe restores the volume's own figure.
    static void SetFreeSpaceProbe(CFreeSpaceProbe probe);

private:
    void BindOwnTones();
    // The song references of the song's own kits and arrangements belong to this song.
    void BindOwnReferences();
    bool HasRoomForFile(const std::string& fileName, std::int64_t size) const;
    std::string FilePath(const std::string& fileName) const;

    CQMCollection* m_presets = nullptr;
    CInfo m_info;
    std::shared_ptr<CSongIdentity> m_identity;
};

std::string SongPatternFileName(); // "PATTERN.QM0"
std::string SongArrangeFileName(); // "ARRANGE2.QM0"
std::string SongDrumKitFileName(); // "DRUMKIT.QM0"

// The size rounded up to whole clusters of 16,384 bytes (0 stays 0).
std::uint64_t RoundUpToCluster(std::uint64_t size);
// The path with "/" appended unless it is empty or already ends in "/" or a backslash.
void AppendSlash(std::string& out, const std::string& path);
bool OpenForReading(std::ifstream& stream, const std::string& path);
// An existing file for reading and writing, not truncated.
bool OpenForUpdate(std::fstream& stream, const std::string& path);
