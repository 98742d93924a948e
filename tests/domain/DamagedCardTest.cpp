// Cards whose directory holds something other than a plain file where a card file belongs: a
// folder, a named pipe, or a file past the most bytes its kind's reader takes. Each reads as that
// file cut short, at once: the same boxes and reports, no stop, no hang, no file changed. A file
// as large as its reader takes, and an information file of any length, reads as it should.
// Writes and imports refuse such paths with their own failure messages.
#include "DomainFixture.h"

#include "domain/ToneImport.h"

#include "support/PipeWatch.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using domaintest::DomainFixture;
using qmtest::PipeWatch;

// What a card file can be instead of itself.
enum class Shape { kCut, kFolder, kPipe, kPastLimit, kAtLimit, kGrown };

// The limit of the information files, which are read at any length.
constexpr std::uintmax_t kAnyLength = 0;

const char* NameOf(Shape shape, std::uintmax_t limit = 1) {
    switch (shape) {
    case Shape::kCut:
        return "cut to 10 bytes";
    case Shape::kFolder:
        return "a folder";
    case Shape::kPipe:
        return "a named pipe";
    case Shape::kPastLimit:
        return limit == kAnyLength ? "grown by 3 GiB" : "a byte past its kind's limit";
    case Shape::kAtLimit:
        return "padded to its kind's limit";
    case Shape::kGrown:
        return "grown to the most records its reader takes";
    }
    return "";
}

// The file at the path becomes the shape; `limit` is the most bytes its kind's reader takes. A file
// of any length goes 3 GiB past its last byte. A grown file is the one of that name in `grown`.
void Damage(const fs::path& path, Shape shape, std::uintmax_t limit, const fs::path& grown = {}) {
    switch (shape) {
    case Shape::kCut:
        fs::resize_file(path, 10);
        break;
    case Shape::kFolder:
        fs::remove(path);
        fs::create_directory(path);
        qmtest::WriteFile(path / "inside", std::string("x"));
        break;
    case Shape::kPipe:
        fs::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
        break;
    case Shape::kPastLimit:
        fs::resize_file(path,
                        limit == kAnyLength ? fs::file_size(path) + (std::uintmax_t{3} << 30) : limit + 1);
        break;
    case Shape::kAtLimit:
        fs::resize_file(path, limit);
        break;
    case Shape::kGrown:
        fs::copy_file(grown / path.filename(), path, fs::copy_options::overwrite_existing);
        break;
    }
}

class DamagedCardFixture : public DomainFixture {
protected:
    CModel& Model() { return CModel::Instance(); }
    CDomain& Domain() { return CDomain::Instance(); }

    // What the user sees of a scene: the boxes, the report, the song read, the songs the card lists and
    // whether tone 1 (kit 1's note 61 and pad 38) plays.
    struct Outcome {
        std::vector<int> asked;
        std::string shown;
        bool connected = false;
        std::string song;
        std::size_t songs = 0;
        bool tone1 = false;
        bool operator==(const Outcome&) const = default;
        friend void PrintTo(const Outcome& o, std::ostream* out) {
            *out << "asked {";
            for (int n : o.asked)
                *out << n << ' ';
            *out << "} shown \"" << o.shown << "\" connected " << o.connected << " song \"" << o.song << "\" of "
                 << o.songs << ", tone 1 " << o.tone1;
        }
    };
    Outcome Seen() {
        const CTone* tone = Model().Song().Tone(1);
        return {AskedNumbers(), Idle(), Domain().IsConnected(), Model().Song().Name().substr(0, 5),
                Model().SongList().size(), tone && !tone->id.empty()};
    }

    void Fresh() {
        Build(domaintest::ValuesScript());
        ReadyModel();
    }

    // A copy of the one card every scene starts from; its disk information file names song 1, or the
    // song asked for.
    fs::path CopyCard(const qmtest::TempDir& into, int current = 1) {
        static qmtest::TempDir made;
        if (!fs::exists(made.Path() / "MARVEK"))
            MakeCard(made, "--songs 2 --events --tones 0,1 --pad-tones 0:38:1");
        fs::copy(made.Path() / "MARVEK", into.Path() / "MARVEK", fs::copy_options::recursive);
        const fs::path card = into.Path() / "MARVEK/QM0";
        if (current != 1) {
            std::string diskInfo = domaintest::ReadText(card / "DISKINF2.QM0");
            diskInfo.replace(48, 4, "000" + std::to_string(current));
            qmtest::WriteFile(card / "DISKINF2.QM0", diskInfo);
        }
        return card;
    }

    // The song folder of a card laid out apart from the editor's writers, whose pattern, arrangement
    // and kit files hold the most records the readers take: 1,000 patterns and 50,000 event slots
    // (428,064 bytes), 50 arrangements of 500 steps (300,864 bytes), 255 kits of the notes 0 to 255
    // (526,372 bytes). Pattern and arrangement 3 are "GROWN", pattern 3's events lie from slot 45,000
    // on, kit 3's pad 38 is panned to 100; records past what the song holds are "PAST".
    fs::path GrownFiles() {
        static qmtest::TempDir made;
        static const fs::path grown = [&] {
            const fs::path song = MakeJsonCard(made, R"({"songs": [{"id": "0001",
            "pattern": {"records": 1000, "slots": 50000, "patterns": [
                {"slot": 0, "name": "FIRST", "events": [[0, 48, 36, 100]]},
                {"slot": 3, "name": "GROWN", "at": 45000, "events": [[0, 48, 36, 100], [192, 48, 38, 90]]},
                {"slot": 999, "name": "PAST", "events": [[0, 48, 42, 80]]}]},
            "arrange": {"count": 50, "steps": 500, "arranges": [
                {"slot": 0, "name": "FIRST", "steps": [[0, 1200, 0, 5]]},
                {"slot": 3, "name": "GROWN", "kitGroup": 1, "kitNumber": 3, "steps": [[0, 1200, 0, 5]]},
                {"slot": 49, "name": "PAST", "steps": [[0, 900, 0, 1]]}]},
            "drumkit": {"count": 255, "low": 0, "high": 255, "kits": [
                {"slot": 3, "name": "GROWN", "pads": {"38": [1, 1, 0, 100, 255]}},
                {"slot": 254, "name": "PAST"}]}}]})");
            fs::create_directory(made / "grown");
            for (const char* file : {"PATTERN.QM0", "ARRANGE2.QM0", "DRUMKIT.QM0"})
                fs::copy_file(song / file, made / "grown" / file);
            return made / "grown";
        }();
        return grown;
    }

    // The song read from grown files holds what the recorder's song holds, and entity 3 of each
    // kind, edited and written into those files, reads back.
    void ExpectGrownFilesReadAndWriteBack(const fs::path& grownFile) {
        const std::string name = grownFile.filename().string();
        ASSERT_TRUE(Model().IsSongLoaded());
        const CSong& song = Model().Song();
        ASSERT_EQ(song.Patterns().size(), 100u);
        ASSERT_EQ(song.Arranges().size(), 5u);
        ASSERT_EQ(song.DrumKits().size(), 5u);
        EXPECT_EQ(song.Patterns()[3].Name().substr(0, 5) == "GROWN", name == "PATTERN.QM0");
        const std::vector<CPattern::CEvent> pastTheSlotCount{{0, 48, 36, 100}, {192, 48, 38, 90}};
        if (name == "PATTERN.QM0") {
            EXPECT_EQ(song.Patterns()[3].Events(), pastTheSlotCount)
                << "events past the recorder's 5,000 slots";
        }
        EXPECT_EQ(song.Arranges()[3].Name().substr(0, 5) == "GROWN", name == "ARRANGE2.QM0");
        EXPECT_EQ(song.DrumKits()[3].FindPad(38)->pan == 100, name == "DRUMKIT.QM0")
            << "note 38's pad, in file order";

        int error = 0;
        ASSERT_TRUE(Model().SelectPattern(1, 3, false, false));
        {
            CModel::CPatternModifier pattern;
            ASSERT_TRUE(pattern->InsertEvent({96, 24, 42, 70}, error));
        }
        const auto events = Model().EditPattern().Events();
        ASSERT_TRUE(Model().SelectDrumKit(1, 3, false, false, true));
        {
            CModel::CDrumKitModifier kit;
            kit->FindPad(40)->pan = 20;
        }
        ASSERT_TRUE(Model().SelectArrange(1, 0, false, false, false));
        {
            CModel::CArrangeModifier arrange;
            ASSERT_NE(arrange->SetStepTempo(0, 1000), nullptr);
        }
        CDomain::Choices().patternSlot = CDomain::Choices().drumKitSlot = CDomain::Choices().arrangeSlot = 3;
        for (const char* write : {"WritePattern", "WriteDrumKit", "WriteArrange"})
            COskFunctorRegistry::Instance().Call(write, "", -1);
        EXPECT_EQ(Idle(), "");
        COskFunctorRegistry::Instance().Call("ReadSong", "", -1);
        EXPECT_EQ(Idle(), "");
        ASSERT_EQ(Model().Song().Patterns().size(), 100u);
        EXPECT_EQ(Model().Song().Patterns()[3].Events(), events);
        EXPECT_EQ(Model().Song().DrumKits()[3].FindPad(40)->pan, 20);
        ASSERT_FALSE(Model().Song().Arranges()[3].Steps().empty());
        EXPECT_EQ(Model().Song().Arranges()[3].Steps().front().tempo, 1000);
    }
};

// Each operation that reads the card, on each card file in each shape: the file cut to 10 bytes
// shows what the program does with an unreadable file of that kind, and a folder, a pipe or a file
// past its kind's limit must do the same. A file padded to its limit, one grown to the most records
// its reader takes, and an information file of any length read as the untouched card does.
TEST_F(DamagedCardFixture, AnythingButAPlainFileOfItsSizeReadsAsAnUnreadableFileOfItsKind) {
    const Outcome songRead{{}, "", true, "Song1", 2, true};
    const Outcome notRead{{}, Message(22), false, "", 2, false};
    // The most bytes a file of the kind is read within, rounded up to 16,384-byte clusters: the
    // pattern and arrangement files grown (see GrownFiles), 255 kits of 256 notes, the header and
    // longest tone (589,824 samples) of a tone file.
    struct Row {
        const char* file; // inside the card folder
        std::uintmax_t limit;
        Outcome atStart, atReadSong, withKeptEdits;
        int current = 1; // the song the disk information file names
    };
    const Outcome toneUnread{{}, "", true, "Song1", 2, false};
    const Row rows[] = {
        {"SONG0001.QM0/PATTERN.QM0", 442368, notRead, notRead, {{40, 47, 44}, "", false, "", 2, false}},
        {"SONG0001.QM0/DRUMKIT.QM0", 540672, notRead, notRead, {{40, 47, 44}, "", false, "", 2, false}},
        {"SONG0001.QM0/ARRANGE2.QM0", 311296, notRead, notRead, {{40, 48, 49}, "", false, "", 2, false}},
        {"SONG0001.QM0/SOUND001.QM0", 1196032, toneUnread, toneUnread, {{40, 47, 41}, "", true, "Song1", 2, false}},
        // The current song's folder is left out of the card's list, and the next song is current.
        {"SONG0001.QM0/SONGINF2.QM0", kAnyLength, {{}, "", true, "Song2", 1, true}, songRead,
         {{40, 46, 41}, "", true, "Song2", 1, true}},
        {"SONG0002.QM0/SONGINF2.QM0", kAnyLength, {{}, "", true, "Song1", 1, true}, songRead,
         {{40}, "", true, "Song1", 1, true}},
        // The first song is current instead of the second; kept edits go to their own song.
        {"DISKINF2.QM0", kAnyLength, songRead, songRead, {{40}, "", true, "Song2", 2, true}, 2},
    };
    struct Operation {
        const char* name;
        Outcome Row::*expected;
        // What the operation shows of the card as it was made, whose current song is song 1; with
        // `current`, the song shown is the current one.
        Outcome untouched;
        bool current;
        // Damages the file at the point where the operation's read of the card comes next, then reads.
        std::function<void(const fs::path& drive, const std::function<void()>& damage)> run;
    };
    const Operation operations[] = {
        {"CONNECT at start-up", &Row::atStart, songRead, true,
         [&](const fs::path& drive, const std::function<void()>& damage) {
             damage();
             UseDrives({drive.string()});
             Domain().Initialize();
         }},
        {"READ SONG", &Row::atReadSong, songRead, false,
         [&](const fs::path& drive, const std::function<void()>& damage) {
             UseDrives({drive.string()});
             ASSERT_TRUE(Domain().Initialize());
             Idle();
             damage();
             CDomain::Choices().song = 0;
             COskFunctorRegistry::Instance().Call("ReadSong", "", -1);
         }},
        {"CONNECT with kept edits", &Row::withKeptEdits, {{40}, "", true, "Song1", 2, true}, true,
         [&](const fs::path& drive, const std::function<void()>& damage) {
             UseDrives({drive.string()});
             ASSERT_TRUE(Domain().Initialize());
             ASSERT_TRUE(Model().SelectDrumKit(1, 0, false, false, true));
             {
                 CModel::CDrumKitModifier kit;
                 kit->FindPad(38)->level = 0.5;
             }
             int error = 0;
             {
                 CModel::CPatternModifier pattern;
                 ASSERT_TRUE(pattern->InsertEvent({200, 10, 38, 90}, error));
             }
             RemoveCard(drive);
             fs::rename(drive / "away", drive / "MARVEK");
             damage();
             Domain().ExecuteCommand("Connect");
         }},
    };
    for (const Operation& operation : operations) {
        for (const Row& row : rows) {
            const fs::path grown = GrownFiles() / fs::path(row.file).filename();
            for (Shape shape : {Shape::kCut, Shape::kFolder, Shape::kPipe, Shape::kPastLimit, Shape::kAtLimit,
                                Shape::kGrown}) {
                // A padded or grown file has other bytes than the file the kept edits know.
                const bool kept = operation.expected == &Row::withKeptEdits;
                if ((shape == Shape::kAtLimit || shape == Shape::kGrown) && kept)
                    continue;
                if ((shape == Shape::kAtLimit && row.limit == kAnyLength) ||
                    (shape == Shape::kGrown && !fs::exists(grown)))
                    continue;
                SCOPED_TRACE(std::string(operation.name) + ": " + row.file + " " + NameOf(shape, row.limit));
                Fresh();
                qmtest::TempDir drive;
                const fs::path damaged = CopyCard(drive, row.current) / row.file;
                std::map<std::string, std::string> before;
                const auto damage = [&] {
                    Damage(damaged, shape, row.limit, GrownFiles());
                    before = Files(drive.Path());
                };
                {
                    PipeWatch watch({damaged}, std::chrono::seconds(5));
                    operation.run(drive.Path(), damage);
                    EXPECT_FALSE(watch.Released()) << "waited on the pipe for a writer";
                }
                const bool reads = shape == Shape::kAtLimit || shape == Shape::kGrown ||
                                   (shape == Shape::kPastLimit && row.limit == kAnyLength);
                Outcome untouched = operation.untouched;
                if (operation.current)
                    untouched.song = "Song" + std::to_string(row.current);
                EXPECT_EQ(Seen(), reads ? untouched : row.*operation.expected);
                EXPECT_EQ(ChangedFiles(before, drive.Path()), std::vector<std::string>{});
                // Whatever stands in the file's place is still there.
                EXPECT_TRUE(fs::exists(fs::symlink_status(damaged)));
                if (shape == Shape::kGrown && operation.expected == &Row::atReadSong)
                    ExpectGrownFilesReadAndWriteBack(damaged);
                GT::SetDriveFolders({});
                CDomain::Choices() = CDomain::CChoices();
            }
        }
    }
}

// After the song was read, a folder or a pipe takes the place of the file a write replaces, or the
// file grows past its kind's limit: the write is refused with its failure message at once, and the
// card keeps every file as it was.
TEST_F(DamagedCardFixture, WritesRefuseAnythingButAPlainFileOfItsSize) {
    struct Case {
        const char* command;
        const char* file; // inside the card folder
        std::uintmax_t limit;
        int message;
    };
    const Case cases[] = {
        {"WritePattern", "SONG0001.QM0/PATTERN.QM0", 442368, 23},
        {"WriteArrange", "SONG0001.QM0/ARRANGE2.QM0", 311296, 23},
        {"WriteDrumKit", "SONG0001.QM0/DRUMKIT.QM0", 540672, 23},
        // The first free tone number, missing when the song was read.
        {"ToneLoad", "SONG0001.QM0/SOUND002.QM0", 1196032, 20},
    };
    for (const Case& c : cases) {
        for (Shape shape : {Shape::kFolder, Shape::kPipe, Shape::kPastLimit}) {
            const bool missing = std::string(c.command) == "ToneLoad";
            if (missing && shape == Shape::kPastLimit)
                continue; // a file that was not there is the tone load's to write
            SCOPED_TRACE(std::string(c.command) + " over " + NameOf(shape));
            Fresh();
            qmtest::TempDir drive;
            const fs::path card = CopyCard(drive);
            UseDrives({drive.Path().string()});
            ASSERT_TRUE(Domain().Initialize());
            ASSERT_TRUE(Model().SelectDrumKit(1, 0, false, false, true));
            {
                CModel::CDrumKitModifier kit;
                kit->FindPad(38)->level = 0.5;
            }
            Idle();
            if (missing)
                qmtest::WriteFile(card / c.file, std::string());
            Damage(card / c.file, shape, c.limit);
            const auto before = Files(drive.Path());
            {
                PipeWatch watch({card / c.file}, std::chrono::seconds(5));
                CDomain::Choices().patternSlot = CDomain::Choices().arrangeSlot = CDomain::Choices().drumKitSlot = 1;
                if (missing) {
                    SetBufferValue(Values().DrumKitNoteNumber(), 41, nullptr, false, true);
                    SetToneWaveReader([](std::istream&, CToneWave& wave) {
                        wave = {kStoredFormatInteger16, 44100.0, {std::vector<double>(8820, 0.25)}};
                        return true;
                    });
                    dialogs.path = (user.Path() / "tom.wav").string();
                    qmtest::WriteFile(dialogs.path, std::string(64, 'w'));
                    Domain().ExecuteCommand(c.command);
                    SetToneWaveReader(nullptr);
                } else {
                    COskFunctorRegistry::Instance().Call(c.command, "", -1);
                }
                EXPECT_FALSE(watch.Released()) << "waited on the pipe for a reader";
            }
            EXPECT_EQ(ReportedNumbers(), std::vector<int>{c.message});
            EXPECT_EQ(ChangedFiles(before, drive.Path()), std::vector<std::string>{});
            EXPECT_TRUE(fs::exists(fs::symlink_status(card / c.file)));
            GT::SetDriveFolders({});
            CDomain::Choices() = CDomain::CChoices();
        }
    }
}

// A kit write deletes the tone files no pad plays; what stands in a free tone slot instead of a tone
// file stays, whether the song's read found it there or it came since (a file that came since is a
// tone the song read, and goes as any tone no pad plays).
TEST_F(DamagedCardFixture, AKitWriteLeavesWhatStandsInAFreeToneSlot) {
    for (bool sinceTheRead : {false, true}) {
        for (Shape shape : {Shape::kCut, Shape::kFolder, Shape::kPipe, Shape::kPastLimit}) {
            if (sinceTheRead && (shape == Shape::kCut || shape == Shape::kPastLimit))
                continue;
            SCOPED_TRACE(std::string(NameOf(shape)) + (sinceTheRead ? " since the read" : " at the read"));
            Fresh();
            qmtest::TempDir drive;
            const fs::path song = CopyCard(drive) / "SONG0001.QM0";
            const fs::path stray = song / "SOUND005.QM0";
            fs::copy_file(song / "SOUND001.QM0", stray);
            if (!sinceTheRead)
                Damage(stray, shape, 1196032);
            UseDrives({drive.Path().string()});
            {
                PipeWatch watch({stray}, std::chrono::seconds(5));
                ASSERT_TRUE(Domain().Initialize());
                ASSERT_TRUE(Model().SelectDrumKit(1, 0, false, false, true));
                {
                    CModel::CDrumKitModifier kit;
                    kit->FindPad(38)->level = 0.5;
                }
                if (sinceTheRead)
                    Damage(stray, shape, 1196032);
                const auto before = Files(drive.Path());
                CDomain::Choices().drumKitSlot = 0;
                COskFunctorRegistry::Instance().Call("WriteDrumKit", "", -1);
                EXPECT_FALSE(watch.Released()) << "waited on the pipe for a writer";
                EXPECT_EQ(Idle(), "");
                EXPECT_EQ(ChangedFiles(before, drive.Path()),
                          std::vector<std::string>{"MARVEK/QM0/SONG0001.QM0/DRUMKIT.QM0"});
            }
            EXPECT_TRUE(fs::exists(fs::symlink_status(stray)));
            GT::SetDriveFolders({});
            CDomain::Choices() = CDomain::CChoices();
        }
    }
}

// The file dialogs can name anything: a pipe, a folder or a device reads as a file that cannot be
// imported, at once.
TEST_F(DamagedCardFixture, ImportsRefuseAnythingButAPlainFileAtOnce) {
    qmtest::TempDir place;
    const fs::path pipe = place / "beat.mid", folder = place / "kick.wav";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    fs::create_directory(folder);
    const struct {
        const char* command;
        int message;
    } imports[] = {{"ImportPattern", 19}, {"ToneLoad", 20}};
    for (const auto& import : imports) {
        for (const fs::path& path : {pipe, folder, fs::path("/dev/zero")}) {
            SCOPED_TRACE(std::string(import.command) + " of " + path.string());
            Fresh();
            qmtest::TempDir drive;
            CopyCard(drive);
            UseDrives({drive.Path().string()});
            ASSERT_TRUE(Domain().Initialize());
            Idle();
            const auto before = Files(drive.Path());
            dialogs.path = path.string();
            {
                PipeWatch watch({pipe}, std::chrono::seconds(5));
                Domain().ExecuteCommand(import.command);
                EXPECT_FALSE(watch.Released()) << "waited on the pipe for a writer";
            }
            EXPECT_EQ(ReportedNumbers(), std::vector<int>{import.message});
            EXPECT_EQ(ChangedFiles(before, drive.Path()), std::vector<std::string>{});
            GT::SetDriveFolders({});
        }
    }
}

} // namespace
