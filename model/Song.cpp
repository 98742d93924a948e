/*
 * Loads a song folder's pattern, arrangement, drum-kit and tone files into the collection and
 * writes single entities back. A write puts the entity into its slot, checks that the card has
 * room, rebuilds the file image in memory from the existing file through an in-place writer and
 * replaces the file, and restores the slot on any failure. A shared identity record keeps a hash
 * for each file the song read or wrote. Kits are rebound to this object's own tone list after each
 * construction, copy, assignment, read and kit restore. A process-wide free-space probe can
 * replace the volume's own figure.
 */
#include "model/Song.h"

#include "model/ArrangeFile.h"
#include "model/CardFileInput.h"
#include "model/DrumKitFile.h"
#include "model/PatternFile.h"
#include "model/PreviewStopper.h"
#include "model/QmFile.h"
#include "model/SongIdentity.h"
#include "model/ToneFile.h"

#include "foundation/AtomicFile.h"
#include "foundation/FileOperation.h"
#include "foundation/MountTable.h"

#include <mutex>
#include <sstream>

namespace {

std::mutex& ProbeMutex() {
    static std::mutex mutex;
    return mutex;
}

CSong::CFreeSpaceProbe& Probe() {
    static CSong::CFreeSpaceProbe probe;
    return probe;
}

bool FreeSpace(const std::string& path, std::uint64_t& freeBytes) {
    // The probe is copied under the lock and called outside it, so a probe replaced meanwhile is
    // never called half-set.
    CSong::CFreeSpaceProbe probe;
    {
        std::lock_guard<std::mutex> lock(ProbeMutex());
        probe = Probe();
    }
    if (probe)
        return probe(path, freeBytes);
    // Without a probe the volume is asked; the total it gives is not used.
    std::uint64_t total = 0;
    return GT::GetDiskSpace(path, total, freeBytes);
}

// Rewrites an existing card file through an in-place writer: the file is made writable, the
// writer works on a memory copy of it, and the new image replaces the file in one step, so a
// failed write leaves the previous file whole. The image written goes to `written`.
template <typename Writer>
bool RewriteFile(const std::string& path, std::string& written, Writer&& writer) {
    std::string original;
    // The file must already exist and be readable, so a song file that is not there makes every
    // write fail.
    if (!ReadCardFile(path, original) || !GT::MakeWritableForAll(path))
        return false;
    // Opened for input and output on the original bytes, so writers overwrite only the fields they
    // own and skipped bytes keep their old values.
    std::stringstream image(std::move(original), std::ios::in | std::ios::out | std::ios::binary);
    if (!writer(image))
        return false;
    written = std::move(image).str();
    return GT::ReplaceFileContents(path, written);
}

std::istringstream InputOf(std::string&& bytes) {
    return std::istringstream(std::move(bytes), std::ios::in | std::ios::binary);
}

// A slot of the list that its file holds: the files hold only the first count entities, so a
// longer list's later entries could never be written.
bool IsWrittenSlot(int slot, std::size_t listSize, int count) {
    // e.g. slot 100 is refused with a count of 100, and slot 3 of a two-entry list is refused
    // although 3 is below the count.
    return slot >= 0 && slot < count && static_cast<std::size_t>(slot) < listSize;
}

// Puts the entity into its slot and rewrites the list's file; on any failure the slot gets its
// previous entity back.
template <typename List, typename Entity, typename Writer>
bool ReplaceAndRewrite(List& list, int slot, const Entity& entity, bool hasRoom, const std::string& path,
                       Writer&& write, std::string& written) {
    Entity& target = list[static_cast<std::size_t>(slot)];
    // A copy, since the next line overwrites the slot.
    Entity kept = target;
    target = entity;
    // Lack of room skips the rewrite; the writer gets the whole list, so the file is rebuilt from
    // every slot, the new entity included.
    if (hasRoom && RewriteFile(path, written, [&](std::iostream& s) { return write(s, list); }))
        return true;
    // Restored after lack of room or a failed rewrite alike, so the list matches the file still on
    // the card.
    list[static_cast<std::size_t>(slot)] = std::move(kept);
    return false;
}

} // namespace

void CSong::CInfo::SetName(std::string_view text) {
    // e.g. "ABC" becomes "ABC" plus five zero bytes and "ABCDEFGHIJ" becomes "ABCDEFGH"; an empty
    // text leaves the name empty.
    name.assign(text.substr(0, std::min<std::size_t>(text.size(), 8)));
    if (!name.empty())
        name.resize(8, '\0');
}

CSong::CSong(CQMCollection* presets) : m_presets(presets) {
    Patterns().assign(kPatternCount, CPattern());
    Arranges().assign(kArrangeCount, CArrange());
    Tones().assign(kToneCount, CTone());
    DrumKits().assign(kDrumKitCount, CDrumKit());
    // Runs after the lists are filled, so the kits point at this object's tone list.
    BindOwnTones();
}

CSong::CSong(CQMCollection* presets, const CQMCollection& other) : CQMCollection(other), m_presets(presets) {
    BindOwnTones();
}

CSong::CSong(const CSong& other)
    : CQMCollection(other), m_presets(other.m_presets), m_info(other.m_info), m_identity(other.m_identity) {
    // The copied kits still point at the other song's tones until rebound here.
    BindOwnTones();
}

CSong& CSong::operator=(const CSong& other) {
    if (this != &other) {
        CQMCollection::operator=(other);
        m_presets = other.m_presets;
        m_info = other.m_info;
        m_identity = other.m_identity;
        BindOwnTones();
    }
    return *this;
}

void CSong::BindOwnTones() {
    // Kits find song tones through this object's own list and preset tones through m_presets.
    DrumKits().BindTones(&Tones(), m_presets);
}

std::string CSong::FilePath(const std::string& fileName) const {
    std::string folder;
    // An empty folder gives the bare file name.
    AppendSlash(folder, m_info.folderPath);
    return folder + fileName;
}

void CSong::SetInfo(const CInfo& info) {
    m_info = info;
    // A new record with no hashes, so references holding the previous record no longer share this
    // song's.
    m_identity = std::make_shared<CSongIdentity>(info);
}

void CSong::Rehash(const std::string& fileName) {
    if (m_identity)
        m_identity->Update(fileName);
}

void CSong::BindOwnReferences() {
    // Pads playing song tones and steps with a non-zero source get this song's record, and other
    // steps get none; after a failed read the record is null, so these references are cleared.
    const CSongRef song = m_identity;
    for (CDrumKit& kit : DrumKits())
        for (const CDrumPad& pad : kit.Pads())
            if (pad.toneSource == CDrumPad::kSongSource)
                kit.FindPad(pad.note)->song = song;
    for (CArrange& arrange : Arranges()) {
        for (CArrange::CStep& step : arrange.Steps())
            step.song = step.source != 0 ? song : nullptr;
        // Sets the kit again with its own group and number so its reference becomes this song's
        // record.
        arrange.SetKit(arrange.KitGroup(), arrange.KitNumber(), song);
    }
}

bool CSong::Read(const CInfo& info) {
    // Refused before any data of the song changes.
    if (info.folderPath.empty())
        return false;
    std::string folder;
    AppendSlash(folder, info.folderPath);
    std::string patternBytes, arrangeBytes, kitBytes;
    // All three files are read into memory before any list changes, so a missing file leaves the
    // song as it was.
    if (!ReadCardFile(folder + SongPatternFileName(), patternBytes) ||
        !ReadCardFile(folder + SongArrangeFileName(), arrangeBytes) ||
        !ReadCardFile(folder + SongDrumKitFileName(), kitBytes))
        return false;
    auto identity = std::make_shared<CSongIdentity>(info);
    // Hashes come from the raw bytes before the streams consume them; the arrangement file is not
    // hashed here.
    identity->Hash(SongPatternFileName(), patternBytes);
    identity->Hash(SongDrumKitFileName(), kitBytes);
    std::istringstream patternIn = InputOf(std::move(patternBytes));
    std::istringstream arrangeIn = InputOf(std::move(arrangeBytes));
    std::istringstream kitIn = InputOf(std::move(kitBytes));
    // Previews stop before the tones and kits they may play are replaced.
    StopPreviews();
    const bool tonesRead = ReadSongTones(folder, Tones(), identity.get());
    const bool kitsRead = ReadDrumKitFile(kitIn, DrumKits());
    // Kits are rebound only when the tones were read.
    if (tonesRead)
        BindOwnTones();
    bool ok = tonesRead && kitsRead;
    // The pattern and arrangement files are read even after an earlier failure, so each list takes
    // what its own file gave; ok records any failure.
    ok = ReadPatternFile(patternIn, Patterns()) && ok;
    const bool arrangesRead = ReadArrangeFile(arrangeIn, Arranges());
    if (arrangesRead)
        for (CArrange& arrange : Arranges())
            arrange.TrimEndSteps();
    ok = ok && arrangesRead;
    // On failure the info and record are cleared, while the lists keep what the partial reads left
    // in them.
    m_info = ok ? info : CInfo();
    m_identity = ok ? std::move(identity) : nullptr;
    BindOwnReferences();
    return ok;
}

bool CSong::WritePattern(int slot, const CPattern& pattern) {
    // Refused without a name, outside the written slots, or without a folder.
    if (pattern.Name().empty() || !IsWrittenSlot(slot, Patterns().size(), kPatternCount) ||
        m_info.folderPath.empty())
        return false;
    std::string written;
    if (!ReplaceAndRewrite(Patterns(), slot, pattern, HasRoomForPatternFile(),
                           FilePath(SongPatternFileName()), WritePatternFile, written))
        return false;
    // The hash is taken of the exact image written, so the record matches the file without reading
    // it again.
    if (m_identity)
        m_identity->Hash(SongPatternFileName(), written);
    return true;
}

bool CSong::WriteArrange(int slot, const CArrange& arrange) {
    // The arrangement file is not hashed after a write, as in Read.
    if (arrange.Name().empty() || arrange.Steps().empty() || !IsWrittenSlot(slot, Arranges().size(), kArrangeCount) ||
        m_info.folderPath.empty())
        return false;
    std::string written;
    return ReplaceAndRewrite(Arranges(), slot, arrange, HasRoomForArrangeFile(),
                             FilePath(SongArrangeFileName()), WriteArrangeFile, written);
}

bool CSong::WriteDrumKit(int slot, const CDrumKit& kit) {
    if (kit.Name().empty() || !IsWrittenSlot(slot, DrumKits().size(), kDrumKitCount) ||
        m_info.folderPath.empty())
        return false;
    StopPreviews();
    // Whole copies are taken first because a kit may bring a complete tone list; restore puts both
    // back and rebinds the kits.
    const CDrumKits keptKits = DrumKits();
    const CTones keptTones = Tones();
    const auto restore = [&]() {
        Tones() = keptTones;
        DrumKits() = keptKits;
        BindOwnTones();
        return false;
    };
    CDrumKit& target = DrumKits()[static_cast<std::size_t>(slot)];
    const std::string oldName = target.Name();
    target = kit;
    target.SetRawName(oldName); // kits keep the names the card gave them
    // Refused after the slot changed, so restore puts the old kit back.
    if (!kit.SongTones())
        return restore();
    // A kit bound to another tone list brings that whole list into this song, replacing every
    // tone, and is pointed at this song's list.
    if (kit.SongTones() != &Tones()) {
        Tones() = *kit.SongTones();
        target.SetSongTones(&Tones());
    }
    const std::string path = FilePath(SongDrumKitFileName());
    std::string written;
    // Lack of room and a failed rewrite both restore kits and tones.
    if (!HasRoomForDrumKitFile() ||
        !RewriteFile(path, written, [this](std::iostream& s) { return WriteDrumKitFile(s, DrumKits()); }))
        return restore();
    if (m_identity)
        m_identity->Hash(SongDrumKitFileName(), written);
    // Orphans are freed only once the kit file is on the card; a failed deletion returns false
    // even though the kit file was written.
    DrumKits().FreeOrphanTones();
    return RemoveFreeToneFiles(m_info.folderPath, Tones(), &DrumKits(), m_identity.get());
}

bool CSong::HasRoomForFile(const std::string& fileName, std::int64_t size) const {
    const std::string path = FilePath(fileName);
    // An existing file is rewritten in its own space, so no free space is asked for.
    if (GT::FileExists(path))
        return true;
    std::uint64_t freeBytes = 0;
    // e.g. a 20,000-byte file needs 32,768 free bytes.
    return FreeSpace(m_info.folderPath, freeBytes) && freeBytes >= RoundUpToCluster(static_cast<std::uint64_t>(size));
}

bool CSong::HasRoomForPatternFile() const {
    return HasRoomForFile(SongPatternFileName(), CPatternFile::kFileSize);
}

bool CSong::HasRoomForArrangeFile() const {
    return HasRoomForFile(SongArrangeFileName(), CArrangeFile::kFileSize);
}

bool CSong::HasRoomForDrumKitFile() const {
    return HasRoomForFile(SongDrumKitFileName(), CDrumKitFile::kFileSize);
}

bool CSong::HasRoomForTone(int toneNumber, std::int64_t sampleCount) const {
    if (sampleCount < 0)
        return false;
    const std::string path = FilePath(ToneFileName(toneNumber));
    std::uint64_t existing = 0;
    // A failed size query counts as no existing space.
    if (GT::FileExists(path) && !GT::QueryFileSizeOnDisk(path, existing))
        existing = 0;
    const std::uint64_t needed = RoundUpToCluster(static_cast<std::uint64_t>(ToneFileSize(sampleCount)));
    // e.g. an existing 32,768 bytes on disk and 49,152 needed leave 16,384 to find free.
    if (needed <= existing)
        return true;
    std::uint64_t freeBytes = 0;
    return FreeSpace(m_info.folderPath, freeBytes) && freeBytes >= needed - existing;
}

bool CSong::FreeOrphanTones(bool deleteFiles) {
    // No folder gives false before anything changes.
    if (m_info.folderPath.empty())
        return false;
    DrumKits().FreeOrphanTones();
    // Without deleteFiles the result is true once the tones are freed.
    return !deleteFiles || RemoveFreeToneFiles(m_info.folderPath, Tones(), &DrumKits(), m_identity.get());
}

void CSong::SetFreeSpaceProbe(CFreeSpaceProbe probe) {
    std::lock_guard<std::mutex> lock(ProbeMutex());
    Probe() = std::move(probe);
}

std::string SongPatternFileName() {
    return "PATTERN.QM0";
}

std::string SongArrangeFileName() {
    return "ARRANGE2.QM0";
}

std::string SongDrumKitFileName() {
    return "DRUMKIT.QM0";
}

std::uint64_t RoundUpToCluster(std::uint64_t size) {
    // e.g. 1 gives 16,384, 16,384 stays 16,384 and 16,385 gives 32,768.
    return (size + CSong::kClusterSize - 1) / CSong::kClusterSize * CSong::kClusterSize;
}

void AppendSlash(std::string& out, const std::string& path) {
    out = path;
    if (!out.empty() && out.back() != '/' && out.back() != '\\')
        out.push_back('/');
}

bool OpenForReading(std::ifstream& stream, const std::string& path) {
    stream.open(path, std::ios::in | std::ios::binary);
    return stream.is_open();
}

bool OpenForUpdate(std::fstream& stream, const std::string& path) {
    // A missing path is refused before opening.
    if (!GT::FileExists(path))
        return false;
    stream.open(path, std::ios::in | std::ios::out | std::ios::binary);
    return stream.is_open();
}
