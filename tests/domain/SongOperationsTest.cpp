// Reading the song from a generated card, writing patterns, arrangements and kits back (the bytes
// compared with the generator's file for the edited song), SMF import.
#include "DomainFixture.h"

#include "model/CardFixture.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using domaintest::DomainFixture;
using Event = domaintest::RecordingListener::Event;

// One song as the card fixture describes it; `extra` adds records to the pattern, arrangement and
// kit descriptions (each a JSON list tail beginning with a comma, or empty).
std::string CardJson(const std::string& extraPatterns = "", const std::string& extraArranges = "",
                     const std::string& kitSlot2Pads = R"({"36": [0, 3, 0, 64, 255]})", int protect = 0) {
    // The protect flag is spliced into the song record, and each extra tail goes just before its
    // list's closing bracket. Kit slot 2's pads are a parameter so a test can describe a pad as it
    // should look after an edit. By default the song has patterns in slots 0 and 1, one
    // arrangement in slot 0 and five kits.
    return std::string(R"({"current": "0001", "songs": [{"id": "0001", "name": "FIRST", "protect": )") +
           std::to_string(protect) + R"(,
  "pattern": {"patterns": [
    {"slot": 0, "name": "Intro", "code": 19, "measures": 2, "events": [[0, 48, 36, 100], [96, 48, 38, 90]]},
    {"slot": 1, "name": "Verse", "code": 19, "measures": 1, "events": [[0, 24, 42, 80]]})" +
           extraPatterns + R"(]},
  "arrange": {"arranges": [
    {"slot": 0, "name": "Arr1", "kitGroup": 1, "kitNumber": 0, "steps": [[0, 1200, 1, 0], [2, 1000, 1, 1]]})" +
           extraArranges + R"(]},
  "drumkit": {"kits": [
    {"slot": 0, "name": "SONG KIT 1", "pads": {"36": [0, 3, 0, 64, 255]}},
    {"slot": 1, "name": "SONG KIT 2"},
    {"slot": 2, "name": "SONG KIT 3", "pads": )" +
           kitSlot2Pads + R"(},
    {"slot": 3, "name": "SONG KIT 4"},
    {"slot": 4, "name": "SONG KIT 5"}]}}]})";
}

// SetUp readies the model but connects nothing. Each test calls Connect with a description, and
// Expected rebuilds the generator's files so written bytes can be compared against them.
class SongFixture : public DomainFixture {
protected:
    void SetUp() override {
        DomainFixture::SetUp();
        ReadyModel();
    }
    CModel& Model() { return CModel::Instance(); }

    // Starts the domain up on a card laid out from the description.
    fs::path Connect(const std::string& json) {
        // The song folder is kept so tests can read the card's files after a write, or delete the
        // folder.
        songFolder = MakeJsonCard(card, json);
        UseDrives({card.Path().string()});
        // Both the initialization and the resulting connection must succeed, or every later check
        // in the test would be reading a model with no song.
        EXPECT_TRUE(CDomain::Instance().Initialize());
        EXPECT_TRUE(CDomain::Instance().IsConnected());
        return songFolder;
    }

    // The file the generator makes for the described song.
    std::string Expected(const std::string& json, const std::string& file) {
        // The reference card lives in its own temporary folder, so generating it never touches the
        // card under test.
        qmtest::TempDir expected;
        return modeltest::Bytes(MakeJsonCard(expected, json) / file);
    }

    qmtest::TempDir card;
    fs::path songFolder;
};

TEST_F(SongFixture, ConnectingReadsTheCurrentSongAndAnnouncesIt) {
    Connect(CardJson());
    EXPECT_TRUE(Model().IsSongLoaded());
    EXPECT_EQ(Model().LastReadSong(), 0);
    // The name reads back blank-padded to eight characters: "FIRST" followed by three spaces.
    EXPECT_EQ(Text(Values().SongName()), "FIRST   ");
    EXPECT_EQ(Model().Song().Patterns()[0].Events().size(), 2u);
    // The card's "SONG KIT 3" reads back as "SongKit3", so kit names are not kept byte for byte.
    EXPECT_EQ(Model().Song().DrumKits()[2].Name(), "SongKit3");
    EXPECT_EQ(Int(Values().PatternUpdate()), 1);
    const std::vector<int> kinds = listener.Kinds();
    ASSERT_GE(kinds.size(), 2u);
    // Connecting announces event kind 2 first and then kind 6, in that order.
    EXPECT_EQ(kinds[0], 2);
    EXPECT_EQ(kinds[1], 6);
    // The quiet connection resets the edit copies to the song's first entities.
    EXPECT_EQ(Model().PatternSelection().bank, 1);
    EXPECT_EQ(Model().EditPattern().Events(), Model().Song().Patterns()[0].Events());
    EXPECT_EQ(Model().EditArrange().Name(), Model().Song().Arranges()[0].Name());
    EXPECT_EQ(Model().EditDrumKit().Name(), "SongKit1");
    EXPECT_EQ(CDomain::Instance().Title(), "QM-530 Rhythm Editor - " + card.Path().string() + "/MARVEK/QM0/");
    EXPECT_TRUE(report->written.empty());

    // A path that differs only in letter case names no song of the list.
    std::string upper = Model().SongList()[0].folderPath;
    // Only the folder part changes case; 8 is the length of "SONG0001".
    upper.replace(upper.find("SONG0001"), 8, "song0001");
    EXPECT_FALSE(Model().ReadSongByPath(upper, true, false, false));
}

TEST_F(SongFixture, AWrittenPatternReachesTheCardAsTheGeneratorLaysItOut) {
    Connect(CardJson());
    {
        // The block ends the modifier's life before the write. The edit pattern still holds
        // pattern 0's two events after connecting, so the new event becomes the third.
        CModel::CPatternModifier modifier;
        modifier->SetName("NEWPATT");
        modifier->Events().push_back({192, 12, 46, 64});
    }
    // Clearing here leaves only the events raised by the write, so back() is the write's own
    // event.
    listener.events.clear();
    Model().WritePattern(5);
    EXPECT_TRUE(report->written.empty()) << report->written.front();
    const std::string extra =
        R"(, {"slot": 5, "name": "NEWPATT", "code": 19, "measures": 2, "events": [[0, 48, 36, 100], [96, 48, 38, 90], [192, 12, 46, 64]]})";
    // The comparison is against a whole card generated with slot 5 added, so every byte of the
    // file must match, not only the new record.
    EXPECT_TRUE(modeltest::SameBytes(modeltest::Bytes(songFolder / "PATTERN.QM0"),
                                     Expected(CardJson(extra), "PATTERN.QM0")));
    EXPECT_EQ(Model().LastWrittenPattern(), 5);
    EXPECT_FALSE(Model().IsPatternEdited());
    EXPECT_EQ(Int(Values().PatternBank()), 1);
    EXPECT_EQ(Int(Values().PatternNumber()), 5);
    // The write ends with event kind 10 carrying slot 5.
    EXPECT_EQ(listener.events.back(), (Event{10, 5, -1}));
    EXPECT_TRUE(ask->questions.empty());
}

TEST_F(SongFixture, PatternWritesAreRefusedAtFiveThousandAndOneSlotsAndWithoutAName) {
    Connect(CardJson());
    const std::string before = modeltest::Bytes(songFolder / "PATTERN.QM0");
    // The song's other patterns use 4,990 slots: 3 for pattern 0, 4,987 for pattern 1.
    Model().Song().Patterns()[1].Events().assign(4986, CPattern::CEvent{0, 10, 36, 100});
    auto editWith = [&](std::size_t events) {
        CModel::CPatternModifier modifier;
        modifier->SetName("Fill");
        modifier->Events().assign(events, CPattern::CEvent{0, 10, 38, 90});
    };
    // The refusal reports message 34 and leaves the file byte for byte as before.
    editWith(10); // 10 + 1 + 4,990 = 5,001
    Model().WritePattern(5);
    EXPECT_EQ(ReportedNumbers(), std::vector<int>{34});
    EXPECT_EQ(modeltest::Bytes(songFolder / "PATTERN.QM0"), before);
    Idle();

    // Writing over the slot of the big pattern leaves it out of the count.
    Model().WritePattern(1);
    EXPECT_EQ(ReportedNumbers(), std::vector<int>{34});
    EXPECT_EQ(Model().LastWrittenPattern(), 1);
    // The write to slot 1 replaced the big pattern, so it is rebuilt for the next step.
    Model().Song().Patterns()[1].Events().assign(4986, CPattern::CEvent{0, 10, 36, 100});

    // 9 + 1 + 4,990 = 5,000, exactly the limit, so this write goes through.
    editWith(9);
    Model().WritePattern(5);
    EXPECT_EQ(Model().LastWrittenPattern(), 5);

    {
        CModel::CPatternModifier modifier;
        modifier->SetRawName("");
        // An empty raw name is refused with message 31, even with no events at all.
        modifier->Events().clear(); // no events: no end marker either
    }
    Idle();
    Model().WritePattern(6);
    EXPECT_EQ(ReportedNumbers().back(), 31);
    {
        CModel::CPatternModifier modifier;
        // Eight blanks count as a name, so the same write to slot 6 now succeeds.
        modifier->SetRawName("        "); // blanks are a name here
    }
    Idle();
    Model().WritePattern(6);
    EXPECT_EQ(Model().LastWrittenPattern(), 6);
}

TEST_F(SongFixture, AnArrangementAndAKitAreWrittenAndTheOtherKitsKeepTheirNames) {
    Connect(CardJson());
    // Arrangement 0 is selected and renamed. Writing it to slot 3 must give the generator's file
    // with a copy of arrangement 0 named Arr4 at slot 3.
    ASSERT_TRUE(Model().SelectArrange(1, 0, false, false, true));
    {
        CModel::CArrangeModifier modifier;
        modifier->SetRawName("Arr4");
    }
    Model().WriteArrange(3);
    const std::string arrange =
        R"(, {"slot": 3, "name": "Arr4", "kitGroup": 1, "kitNumber": 0, "steps": [[0, 1200, 1, 0], [2, 1000, 1, 1]]})";
    EXPECT_TRUE(modeltest::SameBytes(modeltest::Bytes(songFolder / "ARRANGE2.QM0"),
                                     Expected(CardJson("", arrange), "ARRANGE2.QM0")));
    EXPECT_EQ(Model().LastWrittenArrange(), 3);
    EXPECT_FALSE(Model().IsArrangeEdited(false));

    ASSERT_TRUE(Model().SelectDrumKit(1, 0, false, false, true));
    // Note 36 becomes the current pad, so SetPadPan acts on pad 36. Pan 20 replaces the 64 in the
    // fourth field of that pad's description.
    SetBufferValue(Values().DrumKitNoteNumber(), 36, nullptr, false, true);
    ASSERT_TRUE(Model().SetPadPan(20, true));
    Model().WriteDrumKit(2);
    EXPECT_TRUE(report->written.empty()) << report->written.front();
    EXPECT_TRUE(modeltest::SameBytes(modeltest::Bytes(songFolder / "DRUMKIT.QM0"),
                                     Expected(CardJson("", "", R"({"36": [0, 3, 0, 20, 255]})"), "DRUMKIT.QM0")));
    // All five kits still read SongKit1 to SongKit5, so writing one kit renamed none of the
    // others.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Model().Song().DrumKits()[static_cast<std::size_t>(i)].Name(), "SongKit" + std::to_string(i + 1));
    EXPECT_EQ(Model().LastWrittenDrumKit(), 2);
    EXPECT_EQ(Int(Values().DrumKitNumber()), 2);
    EXPECT_FALSE(Model().IsDrumKitEdited());
}

TEST_F(SongFixture, AWriteProtectedSongIsConfirmedTwice) {
    // protect 1 in the description makes the song write protected.
    Connect(CardJson("", "", R"({"36": [0, 3, 0, 64, 255]})", 1));
    ASSERT_TRUE(Model().Song().Info().writeProtected);
    {
        CModel::CPatternModifier modifier;
        modifier->SetName("Prot");
    }
    CDomain& domain = CDomain::Instance();
    // Opening the panel asks question 14 and sets the panel value to 1.
    domain.ExecuteCommand("WritePatternPanel");
    EXPECT_EQ(AskedNumbers(), std::vector<int>{14});
    EXPECT_EQ(Int(Values().WritePatternPanel()), 1);
    // Slot 7 is chosen and the second confirmation, question 15, is cancelled: the panel closes
    // and nothing is written.
    CDomain::Choices().patternSlot = 7;
    ask->answers = {COskTextOut::kAnswerCancel};
    COskFunctorRegistry::Instance().Call("WritePattern", "", -1);
    EXPECT_EQ(AskedNumbers(), (std::vector<int>{14, 15}));
    EXPECT_EQ(Int(Values().WritePatternPanel()), 0);
    EXPECT_EQ(Model().LastWrittenPattern(), -1);

    // No canned answer is left, so the next call asks question 15 again and this time the write
    // reaches slot 7.
    COskFunctorRegistry::Instance().Call("WritePattern", "", -1);
    EXPECT_EQ(AskedNumbers(), (std::vector<int>{14, 15, 15}));
    EXPECT_EQ(Model().LastWrittenPattern(), 7);
    EXPECT_EQ(Model().Song().Patterns()[7].Name().substr(0, 4), "Prot");
}

TEST_F(SongFixture, AFailedWriteShowsMessage23AndKeepsTheSong) {
    Connect(CardJson());
    {
        CModel::CPatternModifier modifier;
        modifier->SetName("Lost");
    }
    const std::string before = Model().Song().Patterns()[4].Name();
    // With the song folder gone, the write must fail with message 23. Pattern 4 keeps its old name
    // and the edit stays flagged as edited.
    fs::remove_all(songFolder);
    Model().WritePattern(4);
    EXPECT_EQ(ReportedNumbers(), std::vector<int>{23});
    EXPECT_EQ(Model().Song().Patterns()[4].Name(), before);
    EXPECT_TRUE(Model().IsPatternEdited());
}

// Imports read files from the fixture's temporary folder, and no card is connected first.
class SmfImport : public SongFixture {
protected:
    // A format 0 file with a kick on every beat of one 4/4 measure, made by csvmidi.
    fs::path MakeSmf(const std::string& name) {
        const fs::path path = card / name;
        // Format 0, one track, 96 ticks per beat. Each beat has a note 36 on channel 9 at velocity
        // 100, released 24 ticks later. The track ends at 384 ticks, one 4/4 measure.
        std::string csv = "0, 0, Header, 0, 1, 96\n1, 0, Start_track\n1, 0, Time_signature, 4, 2, 24, 8\n";
        for (int beat = 0; beat < 4; ++beat)
            csv += "1, " + std::to_string(96 * beat) + ", Note_on_c, 9, 36, 100\n1, " + std::to_string(96 * beat + 24) +
                   ", Note_off_c, 9, 36, 0\n";
        csv += "1, 384, End_track\n0, 0, End_of_file\n";
        qmtest::WriteFile(card / "beat.csv", csv);
        // csvmidi must be on the path; exit code 0 means the file was made.
        EXPECT_EQ(qmtest::RunCommand("csvmidi '" + (card / "beat.csv").string() + "' '" + path.string() + "'"), 0);
        return path;
    }
};

TEST_F(SmfImport, AnImportedFileBecomesTheEditPatternNamedAfterTheFile) {
    const fs::path smf = MakeSmf("Kick Beat.mid");
    listener.events.clear();
    Model().ImportPattern(smf.string());
    EXPECT_TRUE(report->written.empty());
    const CPattern& pattern = Model().EditPattern();
    ASSERT_EQ(pattern.Events().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pattern.Events()[i].tick, 96 * i);
        EXPECT_EQ(pattern.Events()[i].note, 36);
        EXPECT_EQ(pattern.Events()[i].velocity, 100);
    }
    // The name is the file's stem cut to eight characters: "Kick Beat" becomes "Kick Bea".
    EXPECT_EQ(pattern.Name(), "Kick Bea");
    EXPECT_EQ(pattern.MeasureCount(), 1);
    // The import raises exactly one event: kind 3 with argument 2.
    EXPECT_EQ(listener.events, (std::vector<Event>{{3, 2, -1}}));
    EXPECT_TRUE(Model().IsPatternEdited());
    EXPECT_TRUE(pattern.IsModified());
    // The busy cursor was begun at least once, and each begin was matched by an end.
    EXPECT_GT(cursor.begun, 0);
    EXPECT_EQ(cursor.begun, cursor.ended);
}

TEST_F(SmfImport, AFailedImportShowsMessage19AndRestoresThePattern) {
    // Pattern 40 is selected and given an extra event, so the edit pattern is modified before the
    // imports fail.
    ASSERT_TRUE(Model().SelectPattern(0, 40, false, false));
    {
        CModel::CPatternModifier modifier;
        modifier->Events().push_back({5, 5, 40, 5});
    }
    const CPattern before = Model().EditPattern();
    // A listener of event 3 clears the edited value, as the pattern grid does.
    struct Grid : IModelEventListener {
        bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t) override {
            if (event.kind == 3 && a >= 0)
                SetBufferValue(Values().PatternIsEdit(), 0, nullptr, false, true);
            return true;
        }
    } grid;
    Model().AddListener(&grid);

    // 18 bytes: a complete header chunk followed by a bare MTrk tag with no length or data. The
    // explicit length keeps the embedded zero bytes.
    qmtest::WriteFile(card / "broken.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk", 18));
    // A missing file and a broken file must each report message 19 and leave the events, name,
    // modified flag and edited state as they were.
    for (const std::string& path : {(card / "missing.mid").string(), (card / "broken.mid").string()}) {
        Idle();
        Model().ImportPattern(path);
        EXPECT_EQ(ReportedNumbers().back(), 19) << path;
        EXPECT_EQ(Model().EditPattern().Events(), before.Events());
        EXPECT_EQ(Model().EditPattern().Name(), before.Name());
        EXPECT_TRUE(Model().EditPattern().IsModified());
        EXPECT_TRUE(Model().IsPatternEdited()) << path;
    }
}

} // namespace
