// The domain controller on generated cards: start-up, connecting with zero, one and two candidate
// drives, disconnecting, drive removal, commands and functors, the preferences file.
#include "DomainFixture.h"

#include "domain/DeviceChangeHandler.h"
#include "domain/Messages.h"
#include "domain/ToneImport.h"

#include "model/CardFixture.h"
#include "model/DecodedToneStore.h"

#include <filesystem>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;
using domaintest::DomainFixture;

// Fixture for the controller tests, built on DomainFixture. It adds the model and domain
// singletons, card paths, tone load and copy through the real commands and functors, one shared
// set of edits and its check, and byte offsets into card files. cardA and cardB are empty
// temporary folders until a test passes them to MakeCard.
class ControllerFixture : public DomainFixture {
protected:
    // The singletons are fetched again on every call, so a call made after CDomain::ResetInstance
    // reaches whatever Instance then returns.
    CModel& Model() { return CModel::Instance(); }
    CDomain& Domain() { return CDomain::Instance(); }
    // The preferences file lives in the fixture's user folder. Tests write it before Initialize
    // reads it, or read it back after Terminate has written it.
    fs::path Prefs() const { return user.Path() / "Pref.$$$"; }
    // Compared verbatim with Domain().CardFolder(), so it uses forward slashes and keeps the
    // trailing slash.
    std::string CardFolderOf(const qmtest::TempDir& dir) const { return dir.Path().string() + "/MARVEK/QM0/"; }
    // The connect menu lists drives by this last path component (see the two-card case), not by
    // the full path.
    std::string Name(const qmtest::TempDir& dir) const { return dir.Path().filename().string(); }

    // The card leaves its reader (its folder renamed away) and the device change is sent.
    void RemoveCard(const qmtest::TempDir& dir) { DomainFixture::RemoveCard(dir.Path()); }

    // The card taken out by RemoveCard is back in its reader.
    static void PutBack(const qmtest::TempDir& dir) { fs::rename(dir.Path() / "away", dir.Path() / "MARVEK"); }

    // TONE LOAD onto the pad of the note (the reader stands in for the file's decoding).
    void LoadTone(int note) {
        // The note number buffer is set first so that ToneLoad targets that pad.
        SetBufferValue(Values().DrumKitNoteNumber(), note, nullptr, false, true);
        // The stub reader ignores the stream and returns one channel of 8820 samples of 0.25 at
        // 44100 Hz, which is 8820 / 44100 = 0.2 s of sound.
        SetToneWaveReader([](std::istream&, CToneWave& wave) {
            wave = {kStoredFormatInteger16, 44100.0, {std::vector<double>(8820, 0.25)}};
            return true;
        });
        // dialogs.path is the path the fixture's file dialog returns. The file only has to exist:
        // its 64 bytes are never decoded, because the stub reader ignores them.
        dialogs.path = (user.Path() / "tom.wav").string();
        qmtest::WriteFile(dialogs.path, std::string(64, 'w'));
        Domain().ExecuteCommand("ToneLoad");
        // The stub is cleared so that later loads in the same test do not reuse it.
        SetToneWaveReader(nullptr);
    }

    // TONE COPY onto the pad of the note from the loaded song's kit.
    void CopyTone(int note, int kit) {
        SetBufferValue(Values().DrumKitNoteNumber(), note, nullptr, false, true);
        // The ToneCopy functor takes its source from Choices().sourceKit, so this pointer into the
        // loaded song's kits must be set before the call. The index is cast to std::size_t for
        // operator[].
        CDomain::Choices().sourceKit = &Model().Song().DrumKits()[static_cast<std::size_t>(kit)];
        // Functors are called with an empty argument and -1 throughout this file.
        COskFunctorRegistry::Instance().Call("ToneCopy", "", -1);
    }

    // The pattern of the arrangement step starting at the measure is chosen again, as typed.
    void SetStepPattern(int start, const std::string& text) {
        // The modifier lives until the helper returns. A failing ASSERT in this void helper
        // returns only from the helper, and the calling test carries on.
        CModel::CArrangeModifier modifier;
        // SetStepPattern returns null when the typed text is refused. The text is streamed into
        // the failure message.
        ASSERT_NE(modifier->SetStepPattern(start, text, Model().LoadedSong()), nullptr) << text;
    }

    // Song 3 of the card is read; a tone is loaded onto pad 41 of SongKit1 (it becomes a song tone)
    // and a note is inserted into the song's first pattern.
    void UsualEdits(const qmtest::TempDir& card) {
        // With the card as the only drive, Initialize connects to it and reads its current song.
        UseDrives({card.Path().string()});
        ASSERT_TRUE(Domain().Initialize());
        // Choices().song is zero-based: 2 picks the third song, which the name check confirms as
        // "Song3".
        CDomain::Choices().song = 2;
        COskFunctorRegistry::Instance().Call("ReadSong", "", -1);
        ASSERT_EQ(Model().Song().Name().substr(0, 5), "Song3");
        ASSERT_TRUE(Model().SelectDrumKit(1, 0, false, false, true));
        LoadTone(41);
        // A pad that has just been loaded plays a song tone. HoldsUsualEdits relies on this later.
        ASSERT_EQ(Model().EditDrumKit().FindPad(41)->toneSource, CDrumPad::kSongSource);
        int error = 0;
        CModel::CPatternModifier modifier;
        // The edit pattern now holds kUsualNote. Together with pad 41's song tone, these are the
        // "usual edits".
        ASSERT_TRUE(modifier->InsertEvent(kUsualNote, error));
    }

    // True when the editor still holds the usual edits: the note and the song tone on pad 41.
    bool HoldsUsualEdits() {
        // Both parts must survive for true: kUsualNote somewhere in the edit pattern's events, and
        // pad 41 still playing a song tone.
        const auto& events = Model().EditPattern().Events();
        const CDrumPad* pad = Model().EditDrumKit().FindPad(41);
        // The pad pointer is tested before it is dereferenced, so a kit without pad 41 gives false
        // rather than a crash.
        return std::find(events.begin(), events.end(), kUsualNote) != events.end() && pad &&
               pad->toneSource == CDrumPad::kSongSource;
    }

    // Byte offsets of a pad record in a kit file and of a step record in an arrangement file.
    static std::size_t PadOffset(int kit, int note) { return 52 + 5 * 16 + (65 * kit + note - 24) * 8; }
    // StepOffset worked examples: StepOffset(1, 0) = 64 + 80 + (50 + 0) * 12 = 744, and
    // StepOffset(1, 4) = 144 + 54 * 12 = 792.
    static std::size_t StepOffset(int arrange, int step) { return 64 + 5 * 16 + (50 * arrange + step) * 12; }

    // Found in the pattern with std::find, so CEvent is compared by value. One test builds the
    // same four values separately as a local.
    static constexpr CPattern::CEvent kUsualNote{200, 10, 38, 90};

    // Each test gets fresh folders. The kept-edits table test makes its own pair per case instead.
    qmtest::TempDir cardA;
    qmtest::TempDir cardB;
};

// Without a drive, start-up still succeeds. It reports message 29 once, stays disconnected, takes
// two values from the preferences file, and puts the preset bank 0 in the editor.
TEST_F(ControllerFixture, StartUpWithoutACardShowsMessage29AndResetsToThePresets) {
    // Written before ReadyModel and Initialize, so that Initialize reads it. The empty songPath
    // and the closing "--" line have the layout that Terminate writes.
    qmtest::WriteFile(Prefs(), std::string("<volume>90</volume>\n<arrangeItemCellWidth>20</arrangeItemCellWidth>\n"
                                           "<songPath></songPath>\n--\n"));
    ReadyModel();
    ASSERT_TRUE(Domain().Initialize());
    EXPECT_EQ(ReportedNumbers(), std::vector<int>{29});
    EXPECT_FALSE(Domain().IsConnected());
    EXPECT_EQ(Domain().Title(), "QM-530 Rhythm Editor");
    EXPECT_TRUE(Domain().IsInitialized());
    EXPECT_EQ(Int(Values().Volume()), 90);
    EXPECT_EQ(Int(Values().ArrangeCellWidth()), 20);
    // With no song, the song name value reads as eight spaces.
    EXPECT_EQ(Text(Values().SongName()), "        ");
    EXPECT_EQ(Int(FindBuffer("vs.panel.debugSection")), 0);
    EXPECT_EQ(Int(FindBuffer("vs.panel.debugPanel")), 0);
    EXPECT_EQ(Model().PatternSelection().bank, 0);
    EXPECT_EQ(Model().EditPattern().Name(), Model().Presets().Patterns()[0].Name());
    // The newest listener event is {1, -1, -1}.
    EXPECT_EQ(listener.events.back(), (domaintest::RecordingListener::Event{1, -1, -1}));
    // Every functor the file calls is registered by Initialize even when no card is connected.
    for (const char* functor : {"ReadSong", "WriteDrumKit", "ToneCopy", "WritePattern", "ExportPattern",
                                "WriteArrange", "ExportArrange"})
        EXPECT_NE(COskFunctorRegistry::Instance().Find(functor), nullptr) << functor;
}

TEST_F(ControllerFixture, StartUpStopsWithoutPresetDataAndReportsAnUnusableAudioDevice) {
    // A script folder without preset data makes Initialize fail before any functor is registered,
    // as the null Find shows.
    OskFramework().SetScriptFolder(user.Path().string() + "/");
    ReadyModel();
    EXPECT_FALSE(Domain().Initialize());
    EXPECT_EQ(COskFunctorRegistry::Instance().Find("ReadSong"), nullptr);

    // The script folder is set back to the folder of the real preset data so that the second start
    // can succeed.
    OskFramework().SetScriptFolder(fs::path(QM_PRESET_WAVE_DATA).parent_path().string());
    MakeCard(cardA);
    UseDrives({cardA.Path().string()});
    // A player start status of 3 is reported as message 36. Initialize still returns true and
    // connects to the card, so the connection is not blocked by the audio device.
    audio.startStatus = 3;
    ASSERT_TRUE(Domain().Initialize());
    EXPECT_TRUE(Domain().IsConnected());
    EXPECT_EQ(ReportedNumbers(), std::vector<int>{36});
    EXPECT_EQ(Model().PatternSelection().bank, 1) << "the connection read a song";

    // Every failed start of the player is reported, not only a refused format.
    for (int status : {0, 1, 2}) {
        SCOPED_TRACE(status);
        // Reports, pending text and the domain instance are cleared, so that each status is judged
        // on its own Initialize.
        report->written.clear();
        Idle();
        CDomain::ResetInstance();
        audio.startStatus = status;
        ASSERT_TRUE(Domain().Initialize());
        // Status 0 reports nothing; statuses 1 and 2 report 36, like status 3.
        EXPECT_EQ(ReportedNumbers(), status == 0 ? std::vector<int>{} : std::vector<int>{36});
    }
}

TEST_F(ControllerFixture, ConnectingWithZeroOneAndTwoCandidateDrives) {
    ReadyModel();
    // None.
    EXPECT_FALSE(Domain().Connect(true));
    // With no drive, both automatic and manual connection fail. Message 29 is reported only once
    // across the two calls.
    EXPECT_FALSE(Domain().Connect(false));
    EXPECT_EQ(ReportedNumbers(), std::vector<int>{29});
    Idle();
    // After the first Idle has taken the pending text, the second has nothing left to show.
    EXPECT_EQ(Idle(), "");

    MakeCard(cardA, "--names ALPHA");
    MakeCard(cardB, "--names BRAVO");
    UseDrives({cardA.Path().string(), cardB.Path().string()});
    // An automatic connection with two candidate cards shows no menu and gives message 30.
    EXPECT_FALSE(Domain().Connect(true));
    EXPECT_EQ(Idle(), Message(30));
    EXPECT_TRUE(menuItems.empty());

    // A menu choice of -1 leaves the menu without a pick, so the manual connection fails with
    // message 28.
    menuChoice = -1;
    EXPECT_FALSE(Domain().Connect(false));
    EXPECT_EQ(menuItems, (std::vector<std::string>{Name(cardA), Name(cardB)}));
    EXPECT_EQ(Idle(), Message(28));
    EXPECT_FALSE(Domain().IsConnected());

    // Menu choices are zero-based: 1 picks the second item, cardB, whose song names start with
    // BRAVO.
    menuChoice = 1;
    listener.events.clear();
    EXPECT_TRUE(Domain().Connect(false));
    EXPECT_EQ(Domain().CardFolder(), CardFolderOf(cardB));
    EXPECT_EQ(Model().Song().Name().substr(0, 5), "BRAVO");
    // The first event after a successful connection has kind 2.
    EXPECT_EQ(listener.Kinds().front(), 2);
    EXPECT_EQ(Idle(), "");

    // One.
    CDomain::ResetInstance();
    // After the domain is reset, a single candidate drive connects automatically without a menu.
    UseDrives({cardA.Path().string()});
    EXPECT_TRUE(CDomain::Instance().Connect(true));
    EXPECT_EQ(CDomain::Instance().CardFolder(), CardFolderOf(cardA));
}

TEST_F(ControllerFixture, AManualConnectionKeepsTheEditCopiesAndACardWithoutSongsDisconnects) {
    ReadyModel();
    // Pattern 33 of bank 0 is edited before any card is in, to check that a manual connection
    // keeps it.
    ASSERT_TRUE(Model().SelectPattern(0, 33, false, false));
    {
        CModel::CPatternModifier modifier;
        modifier->Events().push_back({0, 1, 36, 1});
    }
    MakeCard(cardA, "--events");
    UseDrives({cardA.Path().string()});
    // The manual connection reads a song but keeps the edited pattern's number and edited flag,
    // and asks no question.
    EXPECT_TRUE(Domain().Connect(false));
    EXPECT_TRUE(Model().IsSongLoaded());
    EXPECT_EQ(Model().PatternSelection().number, 33);
    EXPECT_TRUE(Model().IsPatternEdited());
    EXPECT_TRUE(ask->questions.empty());

    Domain().Disconnect(false, false);
    // The drive list is cleared before cardB, which has no songs, is offered as the only drive.
    GT::SetDriveFolders({});
    MakeCard(cardB, "--songs 0");
    UseDrives({cardB.Path().string()});
    listener.events.clear();
    // A card with no songs connects and then disconnects at once. Connect returns false, 28 is the
    // last report, and the last listener event again has kind 2.
    EXPECT_FALSE(Domain().Connect(false));
    EXPECT_FALSE(Domain().IsConnected());
    EXPECT_EQ(ReportedNumbers().back(), 28);
    EXPECT_EQ(listener.Kinds().back(), 2) << "connected, then disconnected again";
}

TEST_F(ControllerFixture, TheConnectCommandAsksBeforeDisconnectingAndPurgesTheCardsFreeTones) {
    ReadyModel();
    // Tones 3 and 4 are played by a pad; loose tone 5 is a free file in song 1's folder.
    const fs::path card = MakeCard(cardA, "--tones 3,4 --loose-tones 5");
    const fs::path song = card / "SONG0001.QM0";
    // A file a pad plays but the editor cannot read is the user's sample all the same.
    qmtest::WriteFile(song / "SOUND004.QM0", std::string(90, 'x'));
    UseDrives({cardA.Path().string()});
    ASSERT_TRUE(Domain().Connect(true));
    ASSERT_TRUE(fs::exists(song / "SOUND005.QM0"));

    // The answer list holds one Cancel, so the first Connect command asks question 10 and stays
    // connected.
    ask->answers = {COskTextOut::kAnswerCancel};
    Domain().ExecuteCommand("Connect");
    EXPECT_EQ(AskedNumbers(), std::vector<int>{10});
    EXPECT_TRUE(Domain().IsConnected());

    { CModel::CDrumKitModifier kit; kit.DrumKit(); }
    ask->answers = {COskTextOut::kAnswerOk};
    listener.events.clear();
    Domain().ExecuteCommand("Connect");
    EXPECT_EQ(AskedNumbers(), (std::vector<int>{10, 11}));
    EXPECT_FALSE(Domain().IsConnected());
    EXPECT_FALSE(Model().IsSongLoaded());
    EXPECT_FALSE(Model().IsEdited());
    EXPECT_EQ(listener.Kinds().back(), 2);
    // A disconnect chosen by the user deletes free tone files, but keeps files a pad plays, even
    // the unreadable SOUND004, byte for byte.
    EXPECT_FALSE(fs::exists(song / "SOUND005.QM0")) << "a user's disconnect deletes the free tone files";
    EXPECT_TRUE(fs::exists(song / "SOUND003.QM0")) << "a tone a kit plays stays";
    EXPECT_EQ(modeltest::Bytes(song / "SOUND004.QM0"), std::string(90, 'x'));
    EXPECT_EQ(Domain().Title(), "QM-530 Rhythm Editor");
}

TEST_F(ControllerFixture, RemovingTheCardDisconnectsWithoutAQuestionAndDeletesNothing) {
    ReadyModel();
    const fs::path song = MakeCard(cardA, "--tones 3 --loose-tones 5") / "SONG0001.QM0";
    UseDrives({cardA.Path().string()});
    ASSERT_TRUE(Domain().Connect(true));
    // The handler must be registered before OnDeviceChange is sent to it. It is uninstalled at the
    // end of the test.
    CDeviceChangeHandler::Register();

    cursor.begun = cursor.ended = 0;
    // A change of kind 0 is not handled. A kind 1 change for a folder other than the connected
    // card's is handled but leaves the connection in place.
    EXPECT_FALSE(GT::IDeviceChangeHandler::Instance().OnDeviceChange(0, cardA.Path().string()));
    EXPECT_TRUE(GT::IDeviceChangeHandler::Instance().OnDeviceChange(1, cardB.Path().string()));
    EXPECT_TRUE(Domain().IsConnected());
    // Handling a change starts the busy cursor at least once. After the disconnect, the count of
    // starts must equal the count of ends.
    EXPECT_GT(cursor.begun, 0);

    listener.events.clear();
    // A kind 1 change on the connected card's folder disconnects without a question, because
    // nothing was edited.
    EXPECT_TRUE(GT::IDeviceChangeHandler::Instance().OnDeviceChange(1, cardA.Path().string()));
    EXPECT_FALSE(Domain().IsConnected());
    EXPECT_FALSE(Model().IsSongLoaded());
    EXPECT_TRUE(ask->questions.empty()) << "nothing was edited, so nothing is said";
    EXPECT_EQ(Model().PatternSelection().bank, 0) << "the presets are current again";
    EXPECT_EQ(listener.Kinds().back(), 2);
    EXPECT_EQ(cursor.begun, cursor.ended);
    // The path may already hold another card with the same label: nothing is deleted there.
    EXPECT_TRUE(fs::exists(song / "SOUND005.QM0"));
    // The installed handler is cleared so that later tests do not receive device changes through
    // it.
    GT::IDeviceChangeHandler::Install(nullptr);
}

TEST_F(ControllerFixture, UnsavedEditsOutliveTheRemovalOfTheCardAndAreWrittenToTheNextOne) {
    ReadyModel();
    MakeCard(cardA, "--events");
    UseDrives({cardA.Path().string()});
    ASSERT_TRUE(Domain().Initialize());
    ASSERT_TRUE(Model().IsSongLoaded());
    // The same four values as kUsualNote, built as a local.
    const CPattern::CEvent note{200, 10, 38, 90};
    int error = 0;
    {
        CModel::CPatternModifier modifier;
        ASSERT_TRUE(modifier->InsertEvent(note, error));
    }
    {
        CModel::CArrangeModifier modifier;
        modifier->SetRawName("KEPT");
    }
    {
        CModel::CDrumKitModifier modifier;
        modifier->SetRawName("MYKIT");
    }
    // The edit pattern and its selection are copied now, so that they can be compared after the
    // removal.
    const CPattern edited = Model().EditPattern();
    const CModel::CSelection selection = Model().PatternSelection();

    // The card folder goes, as when the card is pulled out of its reader.
    fs::remove_all(cardA.Path() / "MARVEK");
    CDeviceChangeHandler::Register();
    listener.events.clear();
    EXPECT_TRUE(GT::IDeviceChangeHandler::Instance().OnDeviceChange(1, cardA.Path().string()));
    GT::IDeviceChangeHandler::Install(nullptr);
    EXPECT_FALSE(Domain().IsConnected());
    EXPECT_FALSE(Model().IsSongLoaded());
    EXPECT_EQ(listener.Kinds().back(), 2);
    // Only question 40 is asked, as a plain OK box. It comes before the edits are checked.
    ASSERT_EQ(AskedNumbers(), std::vector<int>{40}) << "told before anything else happens";
    EXPECT_EQ(ask->questions[0].type, kAskOk);
    EXPECT_EQ(Model().EditPattern().Events(), edited.Events());
    EXPECT_EQ(Model().EditArrange().Name(), "KEPT");
    EXPECT_EQ(Model().EditDrumKit().Name(), "MYKIT");
    EXPECT_TRUE(Model().IsPatternEdited());
    EXPECT_TRUE(Model().IsArrangeEdited(false));
    // The selection and all three edited items stay in the editor although no song is loaded.
    EXPECT_EQ(Model().PatternSelection().bank, selection.bank);
    EXPECT_EQ(Model().PatternSelection().number, selection.number);

    // Writing is refused until a card is connected; more edits bring no further notice.
    Domain().ExecuteCommand("WritePatternPanel");
    // Without a song, opening the write panel reports 26 and leaves the panel value at 0.
    EXPECT_EQ(ReportedNumbers(), std::vector<int>{26});
    EXPECT_EQ(Int(Values().WritePatternPanel()), 0);
    {
        CModel::CPatternModifier modifier;
        modifier->SetName("AFTER");
    }
    // The notice was already given by the removal, so a later warning asks nothing more and the
    // question count stays 1.
    Domain().WarnIfEditingWithoutSong();
    EXPECT_EQ(ask->questions.size(), 1u);

    // The card back in its reader: a manual connection keeps the edits, and they are written.
    MakeCard(cardA, "--events");
    Domain().ExecuteCommand("Connect");
    ASSERT_TRUE(Domain().IsConnected());
    ASSERT_TRUE(Model().IsSongLoaded());
    EXPECT_TRUE(Model().IsPatternEdited());
    // Writing to slot 7 keeps the events copied before the removal and the name "AFTER" set later,
    // then clears the pattern's edited flag.
    CDomain::Choices().patternSlot = 7;
    COskFunctorRegistry::Instance().Call("WritePattern", "", -1);
    ASSERT_NE(Model().Song().Pattern(7), nullptr);
    EXPECT_EQ(Model().Song().Pattern(7)->Events(), edited.Events());
    EXPECT_EQ(Model().Song().Pattern(7)->Name().substr(0, 5), "AFTER");
    EXPECT_FALSE(Model().IsPatternEdited());
}

TEST_F(ControllerFixture, EditsKeptFromAnotherSongOfTheCardAreWrittenBackIntoThatSong) {
    ReadyModel();
    MakeCard(cardA, "--songs 4 --events");
    UsualEdits(cardA);
    // Pad 41 is copied now to find its tone number after the card has been reconnected.
    const CDrumPad loaded = *Model().EditDrumKit().FindPad(41);
    // Snapshot of every file on the card, to show which files the writes change.
    const auto before = Files(cardA.Path());

    RemoveCard(cardA);
    PutBack(cardA);
    Domain().ExecuteCommand("Connect");
    ASSERT_TRUE(Domain().IsConnected());
    // Only the 40 from the removal has been asked: song 3 of the same card is found again without
    // a further question.
    EXPECT_EQ(AskedNumbers(), std::vector<int>{40}) << "the edits' song is on the card: nothing more to say";
    EXPECT_EQ(Model().Song().Name().substr(0, 5), "Song3");
    ASSERT_NE(Model().Song().Tone(loaded.toneNumber), nullptr);
    // The reconnected song knows the loaded tone again: its entry exists and has a non-empty id.
    EXPECT_FALSE(Model().Song().Tone(loaded.toneNumber)->id.empty()) << "the loaded tone is the song's again";
    EXPECT_EQ(Int(Values().ArrangeIsEdit()), 0) << "song 3's arrangement is still the one selected";

    CDomain::Choices().patternSlot = 7;
    COskFunctorRegistry::Instance().Call("WritePattern", "", -1);
    CDomain::Choices().drumKitSlot = 1;
    COskFunctorRegistry::Instance().Call("WriteDrumKit", "", -1);
    // The report list is expected to be empty. On failure, its first entry is printed.
    EXPECT_TRUE(report->written.empty()) << report->written.front();

    // Song 3's pattern and kit files took the writes; every other file kept its bytes.
    const std::string song3 = "MARVEK/QM0/SONG0003.QM0/";
    EXPECT_EQ(ChangedFiles(before, cardA.Path()),
              (std::vector<std::string>{song3 + "DRUMKIT.QM0", song3 + "PATTERN.QM0"}));
    // Pattern record 7's name, and pad 41 of kit 1 on the loaded song tone.
    const auto after = Files(cardA.Path());
    // Pattern record 7 starts at 64 + 7 * 28 = 260, and its first six bytes must read "BEAT 8".
    EXPECT_EQ(after.at(song3 + "PATTERN.QM0").substr(64 + 7 * 28, 6), "BEAT 8");
    // The same arithmetic as PadOffset(1, 41): 52 + 80 + (65 + 17) * 8 = 788.
    const std::size_t pad = 52 + 5 * 16 + (65 + 41 - 24) * 8;
    EXPECT_EQ(static_cast<int>(after.at(song3 + "DRUMKIT.QM0")[pad]), 1);
    EXPECT_EQ(static_cast<int>(after.at(song3 + "DRUMKIT.QM0")[pad + 1]),
              static_cast<int>(loaded.toneNumber));
}

TEST_F(ControllerFixture, EditsKeptForAnotherCardWriteNoSongTonesOrPatternsThatCardLacks) {
    ReadyModel();
    MakeCard(cardA, "--events --tones 1,2,3");
    // Card B has a song folder of the same number as A's song, but another song in it.
    MakeCard(cardB, "--ids 0002,0001 --names BRAVO,CHARLIE");
    UseDrives({cardA.Path().string()});
    ASSERT_TRUE(Domain().Initialize());
    // The first arrangement plays song patterns 1 and 2 with SongKit1, whose notes 60-62 play
    // song tones 1-3; pad 38 gets song tone 2 as well.
    ASSERT_EQ(Int(Values().DrumKitBank()), 1);
    int error = 0;
    {
        CModel::CPatternModifier modifier;
        ASSERT_TRUE(modifier->InsertEvent({200, 10, 38, 90}, error));
    }
    {
        CModel::CDrumKitModifier modifier;
        CDrumPad* pad = modifier->FindPad(38);
        pad->toneSource = CDrumPad::kSongSource;
        pad->toneNumber = 2;
    }
    // The arrangement is copied to show that the refused writes leave its steps as they were.
    const CArrange arrange = Model().EditArrange();

    RemoveCard(cardA);
    UseDrives({cardB.Path().string()});
    Domain().ExecuteCommand("Connect");
    ASSERT_TRUE(Domain().IsConnected());
    // The removal asks 40, and connecting to the other card asks 46 and then 41.
    EXPECT_EQ(AskedNumbers(), (std::vector<int>{40, 46, 41}));
    // The arrangement in the editor is shown as an edit copy, because card B's song has no such
    // item.
    EXPECT_EQ(Int(Values().ArrangeIsEdit()), 1) << "card A's arrangement is no item of this song";

    CDomain::Choices().patternSlot = 7;
    COskFunctorRegistry::Instance().Call("WritePattern", "", -1);
    // The pattern write succeeds on card B: it reports nothing and refers to nothing of its song.
    EXPECT_TRUE(report->written.empty()) << "a pattern names nothing of its song";
    const auto written = Files(cardB.Path());

    // Refused at the panel and at the write, naming the pads and the steps' measures.
    struct Case {
        const char* panel;
        const char* functor;
        int message;
        const char* missing;
    };
    const Case cases[] = {
        {"WriteDrumKitPanel", "WriteDrumKit", 42, " 38, 60, 61, 62"},
        {"WriteArrangePanel", "WriteArrange", 43, " 1, 3, 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.functor);
        Idle();
        Domain().ExecuteCommand(c.panel);
        // The panel refuses first, with the message number followed by the missing pads or step
        // measures.
        EXPECT_EQ(Idle(), Message(c.message) + c.missing);
        // Adding both panel values checks in one line that neither panel opened.
        EXPECT_EQ(Int(Values().WriteDrumKitPanel()) + Int(Values().WriteArrangePanel()), 0);
        // The chained assignment sets both slots to 1, so each functor gets a valid slot and still
        // refuses with the same text.
        CDomain::Choices().drumKitSlot = CDomain::Choices().arrangeSlot = 1;
        COskFunctorRegistry::Instance().Call(c.functor, "", -1);
        EXPECT_EQ(Idle(), Message(c.message) + c.missing);
    }
    // Neither refusal changed any file on card B since the pattern write.
    EXPECT_EQ(ChangedFiles(written, cardB.Path()), std::vector<std::string>{});
    // The edits stay in the editor, their song patterns card A's song's.
    EXPECT_EQ(Model().EditArrange().Steps(), arrange.Steps());
    EXPECT_EQ(Model().EditDrumKit().FindPad(38)->toneNumber, 2);
}

// Kept edits on CONNECT and WRITE, one row per way a write could lose them, put them into another
// song, give a pad another sound, or refuse what the card itself held. Each scene ends connected,
// having taken the snapshot that the files of both cards are compared with; then the kit is
// written to slot 3, the arrangement to slot 2 and the pattern to slot 8.
TEST_F(ControllerFixture, KeptEditsGoOnlyIntoTheirSongAndTheSongsOwnItemsAreWrittenAsTheCardHeldThem) {
    using FileBytes = std::map<std::string, std::string>;
    // An expected byte run: 'A' or 'B' picks the card, and file is relative to MARVEK/QM0. The
    // text at offset must equal bytes.
    struct Byte {
        char card;
        const char* file;
        std::size_t offset;
        std::string bytes;
    };
    // One scene and its expected outcome. changedA and changedB list the files that differ from
    // the snapshot the scene took last. written lists exact byte runs after the three writes.
    struct Case {
        const char* item;
        std::function<void(const qmtest::TempDir& a, const qmtest::TempDir& b)> scene;
        std::vector<int> asked;
        const char* song;  // the song read by the last CONNECT
        bool usualEdits;   // the usual edits are still in the editor
        std::string kitShown, arrangeShown; // what the writes show, empty when written
        std::vector<std::string> changedA, changedB;
        std::vector<Byte> written;
    };
    FileBytes beforeA, beforeB;
    // The snapshot the three writes are compared with. A scene takes it once more just before its
    // last CONNECT, or itself if it never connects.
    const auto snapshot = [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
        beforeA = Files(a.Path());
        beforeB = Files(b.Path());
    };
    // The snapshot is taken before CONNECT, so any file CONNECT writes also counts as changed.
    const auto connect = [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
        snapshot(a, b);
        Domain().ExecuteCommand("Connect");
    };
    // Card A leaves its reader and card B becomes the only drive; nothing is connected yet.
    const auto takeOutForB = [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
        RemoveCard(a);
        UseDrives({b.Path().string()});
    };
    // Card A's arrangement files of the songs are cut while it is out: CONNECT reads no song and the edits
    // wait; with the files whole again, CONNECT reads song 3.
    const auto editsWait = [&](std::string options, std::vector<std::string> songs) {
        // options and songs are captured by value, because the parameters of editsWait end when it
        // returns. The by-reference captures are locals of the test that outlive the loop.
        return [&, options, songs](const qmtest::TempDir& a, const qmtest::TempDir& b) {
            MakeCard(a, "--songs 4 --events " + options);
            UsualEdits(a);
            RemoveCard(a);
            // Song 1's arrangement file is read while the card is out, before any file is cut.
            const std::string bytes = modeltest::Bytes(a.Path() / "away/QM0/SONG0001.QM0/ARRANGE2.QM0");
            for (const std::string& song : songs)
                fs::resize_file(a.Path() / "away/QM0" / song / "ARRANGE2.QM0", 100);
            PutBack(a);
            Domain().ExecuteCommand("Connect");
            EXPECT_FALSE(Domain().IsConnected());
            EXPECT_TRUE(HoldsUsualEdits());
            for (const std::string& song : songs)
                qmtest::WriteFile(a.Path() / "MARVEK/QM0" / song / "ARRANGE2.QM0", bytes);
            connect(a, b);
        };
    };
    // Card B has a loose tone 3, cut to `cutTo` bytes unless 0; pad 41 of the kept edits plays card A's tone 3
    // when a tone is loaded onto it with B in.
    const auto copies = [&](std::uintmax_t cutTo) {
        // A cutTo of 0 leaves card B's loose tone 3 whole; any other value truncates it.
        return [&, cutTo](const qmtest::TempDir& a, const qmtest::TempDir& b) {
            MakeCard(a, "--songs 4 --events --tones 0,1,2");
            MakeCard(b, "--songs 1 --names OTHER --tones 0,1,2 --loose-tones 3");
            if (cutTo)
                fs::resize_file(b.Path() / "MARVEK/QM0/SONG0001.QM0/SOUND003.QM0", cutTo);
            UsualEdits(a);
            takeOutForB(a, b);
            connect(a, b);
            // The tone is loaded after connecting to B, so its file goes into B's song.
            LoadTone(41);
        };
    };
    // Card B's current song has the kept song's folder and name but other patterns; with `sameTone` it also
    // holds the tone file loaded onto pad 41, byte for byte.
    const auto namesake = [&](bool sameTone) {
        // Card B's current song is 0003 and has events only in patterns 1, 2 and 4.
        return [&, sameTone](const qmtest::TempDir& a, const qmtest::TempDir& b) {
            MakeCard(a, "--songs 4 --events");
            MakeCard(b, "--songs 4 --events --events-in 1,2,4 --current 0003");
            UsualEdits(a);
            if (sameTone)
                fs::copy_file(a.Path() / "MARVEK/QM0/SONG0003.QM0/SOUND000.QM0",
                              b.Path() / "MARVEK/QM0/SONG0003.QM0/SOUND000.QM0");
            takeOutForB(a, b);
            connect(a, b);
        };
    };
    const std::string song1 = "MARVEK/QM0/SONG0001.QM0/", song3 = "MARVEK/QM0/SONG0003.QM0/";
    // Pad 41 of the usual edits is missing from other songs. The arrangement names steps at
    // measures 1, 3 and 4.
    const std::string kitRefused = Message(42) + " 41", arrangeRefused = Message(43) + " 1, 3, 4";
    const Case cases[] = {
        {"1: the kept song cannot be read; the card's current song is",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             MakeCard(a, "--songs 4 --events");
             UsualEdits(a);
             RemoveCard(a);
             // Only song 3's arrangement is cut, so CONNECT falls back to the card's current song,
             // Song1.
             fs::resize_file(a.Path() / "away/QM0/SONG0003.QM0/ARRANGE2.QM0", 100);
             PutBack(a);
             connect(a, b);
         },
         {40, 48, 41}, "Song1", true, kitRefused, arrangeRefused, {song1 + "PATTERN.QM0"}, {}, {}},
        {"1: the kept song is the current song and cannot be read; the edits wait for it",
         editsWait("--current 0003", {"SONG0003.QM0"}), {40, 48, 49}, "Song3", true, "", "",
         {song3 + "ARRANGE2.QM0", song3 + "DRUMKIT.QM0", song3 + "PATTERN.QM0"}, {},
         {{'A', "SONG0003.QM0/DRUMKIT.QM0", PadOffset(2, 41) , std::string("\x01\x00", 2)}}},
        {"1: neither the kept song nor the current song can be read; the edits wait",
         editsWait("", {"SONG0001.QM0", "SONG0003.QM0"}), {40, 48, 44}, "Song3", true, "", "",
         {song3 + "ARRANGE2.QM0", song3 + "DRUMKIT.QM0", song3 + "PATTERN.QM0"}, {},
         {{'A', "SONG0003.QM0/DRUMKIT.QM0", PadOffset(2, 41) , std::string("\x01\x00", 2)}}},
        {"2: an empty pattern slot and a tone without a file, as the song holds them",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             // Song 1 has pad 38 of kit 1 on tone 5 with no file, and a step on pattern 8, which
             // is an empty slot.
             MakeCard(a, "--events --pad-tones 1:38:5 --step-pattern 8");
             UseDrives({a.Path().string()});
             ASSERT_TRUE(Domain().Initialize());
             // The snapshot is taken after the start-up connection, so only the writes count as
             // changes.
             snapshot(a, b);
             {
                 CModel::CArrangeModifier arrange;
                 arrange->SetStepTempo(0, 1000);
             }
             // The kit is selected again so that the write takes the song's own kit as the card
             // held it, not an edit copy.
             ASSERT_TRUE(Model().SelectDrumKit(1, 1, false, false, true));
         },
         {}, "Song1", false, "", "",
         {song1 + "ARRANGE2.QM0", song1 + "DRUMKIT.QM0", song1 + "PATTERN.QM0"}, {},
         {{'A', "SONG0001.QM0/DRUMKIT.QM0", PadOffset(2, 38), "\x01\x05"},
          {'A', "SONG0001.QM0/ARRANGE2.QM0", StepOffset(1, 0), std::string("\x00\x00\xe8\x03", 4)},
          {'A', "SONG0001.QM0/ARRANGE2.QM0", StepOffset(1, 4) + 5, std::string("\x01\x08\x00", 3)}}},
        {"3: another card's song with a tone of the same number",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             MakeCard(a, "--songs 4 --events");
             // Card B's only song has tone 0 under the same number as the usual edits' song tone,
             // so the kit is refused.
             MakeCard(b, "--songs 1 --names OTHER --tones 0");
             UsualEdits(a);
             takeOutForB(a, b);
             connect(a, b);
         },
         {40, 46, 41}, "OTHER", true, kitRefused, arrangeRefused, {}, {song1 + "PATTERN.QM0"}, {}},
        {"3: the pad's tone and the arrangement set again in this song",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             MakeCard(a, "--songs 4 --events");
             MakeCard(b, "--songs 1 --names OTHER --tones 0 --events");
             UsualEdits(a);
             takeOutForB(a, b);
             connect(a, b);
             // Loading the tone onto pad 41 and selecting the arrangement again in this song makes
             // both writes acceptable. The tone goes to B's SOUND001.
             LoadTone(41);
             ASSERT_TRUE(Model().SelectArrange(1, 0, false, false, false));
         },
         {40, 46, 41}, "OTHER", true, "", "", {},
         {song1 + "ARRANGE2.QM0", song1 + "DRUMKIT.QM0", song1 + "PATTERN.QM0", song1 + "SOUND001.QM0"},
         {{'B', "SONG0001.QM0/DRUMKIT.QM0", PadOffset(2, 41), "\x01\x01"}}},
        {"4: another card's song of the same folder and name",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             MakeCard(a, "--songs 4 --events");
             // Card B's song 1 has the same folder and name as card A's but is another card's
             // song, so the asked numbers include 47 instead of 46.
             MakeCard(b, "--songs 4 --events --tones 0");
             UsualEdits(a);
             takeOutForB(a, b);
             connect(a, b);
         },
         {40, 47, 41}, "Song1", true, kitRefused, arrangeRefused, {}, {song1 + "PATTERN.QM0"}, {}},
        {"namesake: the other card's current song of the same folder and name holds the loaded tone",
         namesake(true), {40, 47, 41}, "Song3", true, "", arrangeRefused, {},
         {song3 + "DRUMKIT.QM0", song3 + "PATTERN.QM0"},
         {{'B', "SONG0003.QM0/DRUMKIT.QM0", PadOffset(2, 41), std::string("\x01\x00", 2)}}},
        {"namesake: the other card's current song of the same folder and name lacks the loaded tone",
         namesake(false), {40, 47, 41}, "Song3", true, kitRefused, arrangeRefused, {},
         {song3 + "PATTERN.QM0"}, {}},
        {"5: the kept song's card back after another card",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             MakeCard(a, "--songs 4 --events");
             MakeCard(b);
             UsualEdits(a);
             takeOutForB(a, b);
             // Connecting to B in between asks 46 and 41. Connecting back to A asks 40 once more.
             Domain().ExecuteCommand("Connect");
             ASSERT_TRUE(Domain().IsConnected());
             RemoveCard(b);
             PutBack(a);
             UseDrives({a.Path().string()});
             connect(a, b);
         },
         {40, 46, 41, 40}, "Song3", true, "", "",
         {song3 + "ARRANGE2.QM0", song3 + "DRUMKIT.QM0", song3 + "PATTERN.QM0"}, {},
         {{'A', "SONG0003.QM0/DRUMKIT.QM0", PadOffset(2, 41), std::string("\x01\x00", 2)}}},
        {"nested: a tone copied and a step set on another card stay that card's when the kept song is back",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             MakeCard(a, "--songs 4 --events --tones 0,1,2");
             MakeCard(b, "--songs 1 --names OTHER --tones 0,1,2 --pad-tones 0:43:2 --tone-samples 9000");
             UsualEdits(a);
             takeOutForB(a, b);
             Domain().ExecuteCommand("Connect");
             // Copying from B's kit 0 and writing pattern 8 (slot 7) on B make pad 43 and the
             // first step belong to card B's song.
             CopyTone(43, 0);
             CDomain::Choices().patternSlot = 7;
             COskFunctorRegistry::Instance().Call("WritePattern", "", -1);
             // The first step is set to a pattern of card B's song, so back on card A only measure
             // 1 is refused.
             SetStepPattern(0, "S8");
             RemoveCard(b);
             PutBack(a);
             UseDrives({a.Path().string()});
             connect(a, b);
         },
         {40, 46, 41, 40}, "Song3", true, Message(42) + " 43", Message(43) + " 1", {song3 + "PATTERN.QM0"}, {}, {}},
        {"nestedback: a tone copied on another card is that card's song's again when that card is back",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             MakeCard(a, "--songs 4 --events --tones 0,1,2");
             MakeCard(b, "--songs 1 --names OTHER --tones 0,1,2 --pad-tones 0:43:2 --tone-samples 9000");
             UsualEdits(a);
             takeOutForB(a, b);
             Domain().ExecuteCommand("Connect");
             // The copy onto pad 43 is made while B is connected. A is then read again before B
             // comes back as the final card.
             CopyTone(43, 0);
             RemoveCard(b);
             PutBack(a);
             UseDrives({a.Path().string()});
             Domain().ExecuteCommand("Connect");
             ASSERT_EQ(Model().Song().Name().substr(0, 5), "Song3");
             RemoveCard(a);
             PutBack(b);
             UseDrives({b.Path().string()});
             connect(a, b);
         },
         {40, 46, 41, 40, 40, 46, 41}, "OTHER", true, Message(42) + " 41, 60, 61, 62", arrangeRefused, {},
         {song1 + "PATTERN.QM0"}, {}},
        {"nestedload: a tone loaded on another card stays that card's when the kept song is back",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             MakeCard(a, "--songs 4 --events --tones 0,1,2");
             MakeCard(b, "--songs 1 --names OTHER --tones 0,1,2 --pad-tones 0:43:2 --tone-samples 9000");
             UsualEdits(a);
             takeOutForB(a, b);
             Domain().ExecuteCommand("Connect");
             LoadTone(43);
             // Pad 41's tone 3 is card A's: card B's tone 3 is free.
             ASSERT_EQ(Model().EditDrumKit().FindPad(43)->toneNumber, 3);
             RemoveCard(b);
             PutBack(a);
             UseDrives({a.Path().string()});
             connect(a, b);
         },
         {40, 46, 41, 40}, "Song3", true, Message(42) + " 43", "", {song3 + "ARRANGE2.QM0", song3 + "PATTERN.QM0"}, {},
         {}},
        {"copies: a tone loaded onto another song's pad takes a free number, not an unreadable loose tone's",
         copies(120), {40, 46, 41}, "OTHER", true, Message(42) + " 60, 61, 62", arrangeRefused, {},
         {song1 + "PATTERN.QM0", song1 + "SOUND004.QM0"}, {}},
        {"copies: a tone loaded onto another song's pad takes a free number, not a readable loose tone's",
         copies(0), {40, 46, 41}, "OTHER", true, Message(42) + " 60, 61, 62", arrangeRefused, {},
         {song1 + "PATTERN.QM0", song1 + "SOUND004.QM0"}, {}},
        {"othernumber: a tone loaded onto another song's pad takes the only free number, named by a kept pad",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             MakeCard(a, "--songs 4 --events --tones 0,1,2 --loose-tones 199 --pad-tones 0:45:199");
             std::string loose = "0";
             // The loop builds "0,1,...,198", which is 199 loose tones. Among 0 to 199, that
             // leaves only 199 free in card B's song, so the load writes SOUND199.
             for (int number = 1; number < 199; ++number) {
                 // Piece by piece: GCC 12 reports "," + a temporary as an overlapping copy (-Wrestrict).
                 loose += ',';
                 loose += std::to_string(number);
             }
             MakeCard(b, "--songs 1 --names OTHER --tone-samples 4400 --loose-tones " + loose);
             UsualEdits(a);
             takeOutForB(a, b);
             connect(a, b);
             LoadTone(41);
         },
         {40, 46, 41}, "OTHER", true, Message(42) + " 45, 60, 61, 62", arrangeRefused, {},
         {song1 + "PATTERN.QM0", song1 + "SOUND199.QM0"}, {}},
        {"arrangekit: the arrangement's song kit is another song's until chosen again",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             MakeCard(a, "--songs 4 --events --tones 0,1,2");
             MakeCard(b, "--songs 1 --names OTHER --events --pad-tones 0:38:0 --tones 0");
             UsualEdits(a);
             takeOutForB(a, b);
             connect(a, b);
             // The steps are copied because each SetStepPattern modifies the arrangement that is
             // being walked.
             const CArrange::CMap steps = Model().EditArrange().Steps();
             for (const CArrange::CStep& step : steps)
                 if (step.source != 0)
                     SetStepPattern(step.start, FormatPatternReference(step.source, step.number));
         },
         {40, 46, 41}, "OTHER", true, Message(42) + " 41, 60, 61, 62", Message(45), {}, {song1 + "PATTERN.QM0"}, {}},
        {"rehash: the kept song's pattern file as the editor last wrote it",
         [&](const qmtest::TempDir& a, const qmtest::TempDir& b) {
             MakeCard(a, "--songs 4 --events --tones 0,1,2");
             UsualEdits(a);
             CDomain::Choices().patternSlot = 5;
             // Writing slot 5 before the removal makes the pattern file on the card the one the
             // editor last wrote.
             COskFunctorRegistry::Instance().Call("WritePattern", "", -1);
             RemoveCard(a);
             PutBack(a);
             connect(a, b);
         },
         {40}, "Song3", true, "", "", {song3 + "ARRANGE2.QM0", song3 + "DRUMKIT.QM0", song3 + "PATTERN.QM0"}, {},
         {{'A', "SONG0003.QM0/DRUMKIT.QM0", PadOffset(2, 41), std::string("\x01\x03", 2)}}},
    };
    // Idle clears pending text before the panel opens. The slot is set through the reference
    // between the panel and the functor. The functor must show the same text as the panel: either
    // the same refusal or nothing.
    const auto write = [&](const char* panel, const char* functor, int slot, int& choice) {
        Idle();
        Domain().ExecuteCommand(panel);
        const std::string atPanel = Idle();
        choice = slot;
        COskFunctorRegistry::Instance().Call(functor, "", -1);
        const std::string atWrite = Idle();
        EXPECT_EQ(atPanel, atWrite) << functor;
        return atWrite;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The values script is built and the model readied again for each case, so that no state
        // passes from one case to the next.
        Build(domaintest::ValuesScript());
        ReadyModel();
        qmtest::TempDir a, b;
        c.scene(a, b);
        EXPECT_EQ(AskedNumbers(), c.asked);
        EXPECT_EQ(Idle(), "") << "no box besides";
        EXPECT_TRUE(Domain().IsConnected());
        // Only the first strlen(song) characters of the song name are compared.
        EXPECT_EQ(Model().Song().Name().substr(0, std::string(c.song).size()), c.song);
        EXPECT_EQ(HoldsUsualEdits(), c.usualEdits);

        CDomain::CChoices& choices = CDomain::Choices();
        // The slots 2, 1 and 7 are one below the kit, arrangement and pattern slots named above
        // the test.
        EXPECT_EQ(write("WriteDrumKitPanel", "WriteDrumKit", 2, choices.drumKitSlot), c.kitShown);
        EXPECT_EQ(write("WriteArrangePanel", "WriteArrange", 1, choices.arrangeSlot), c.arrangeShown);
        EXPECT_EQ(write("WritePatternPanel", "WritePattern", 7, choices.patternSlot), "");
        EXPECT_EQ(ChangedFiles(beforeA, a.Path()), c.changedA);
        EXPECT_EQ(ChangedFiles(beforeB, b.Path()), c.changedB);
        for (const Byte& byte : c.written) {
            // Files are read again for each run so that each expectation sees the current card.
            const FileBytes now = Files((byte.card == 'A' ? a : b).Path() / "MARVEK/QM0");
            EXPECT_EQ(now.at(byte.file).substr(byte.offset, byte.bytes.size()), byte.bytes) << byte.file;
        }
        // The drives and all chosen slots are reset so that the next case starts with none of
        // them.
        GT::SetDriveFolders({});
        CDomain::Choices() = CDomain::CChoices();
    }
}

TEST_F(ControllerFixture, PanelCommandsCheckFirstAndPresetTheChosenEntries) {
    ReadyModel();
    // With no card, the read panel reports 28 and stays closed.
    Domain().ExecuteCommand("ReadSongPanel");
    EXPECT_EQ(ReportedNumbers(), std::vector<int>{28});
    EXPECT_EQ(Int(Values().ReadSongPanel()), 0);
    Idle();

    MakeCard(cardA, "--songs 2");
    UseDrives({cardA.Path().string()});
    ASSERT_TRUE(Domain().Initialize());
    ASSERT_TRUE(Domain().IsConnected());
    Domain().ExecuteCommand("ReadSongPanel");
    EXPECT_EQ(Int(Values().ReadSongPanel()), 1);
    // Opening the panel presets the chosen song to 0.
    EXPECT_EQ(CDomain::Choices().song, 0);

    CDomain::Choices().song = 1;
    // The functor's argument is not used: the song comes from Choices().song.
    COskFunctorRegistry::Instance().Call("ReadSong", "ignored", -1);
    EXPECT_EQ(Int(Values().ReadSongPanel()), 0);
    EXPECT_EQ(Model().LastReadSong(), 1);
    EXPECT_EQ(Model().Song().Name().substr(0, 5), "Song2");

    Domain().ExecuteCommand("WriteDrumKitPanel");
    EXPECT_EQ(Int(Values().WriteDrumKitPanel()), 1);
    // The write kit panel presets its slot to -1.
    EXPECT_EQ(CDomain::Choices().drumKitSlot, -1);
    Domain().ExecuteCommand("ToneCopyPanel");
    EXPECT_EQ(Int(Values().ToneCopyPanel()), 1);
    audio.playing[IPreviewAudio::kPattern] = true;
    // ToneToNoAssign closes the tone copy panel but leaves the pattern preview running. An unknown
    // command changes nothing.
    Domain().ExecuteCommand("ToneToNoAssign");
    EXPECT_EQ(Int(Values().ToneCopyPanel()), 0);
    EXPECT_TRUE(audio.playing[IPreviewAudio::kPattern]) << "no-assign leaves the preview playing";
    Domain().ExecuteCommand("NoSuchCommand");
    EXPECT_TRUE(audio.playing[IPreviewAudio::kPattern]);
    Domain().ExecuteCommand("ToneCopyPanel");
    // Opening the tone copy panel stops the preview.
    EXPECT_FALSE(audio.playing[IPreviewAudio::kPattern]);

    // A chosen song that cannot be read any more disconnects.
    fs::remove(cardA.Path() / "MARVEK/QM0/SONG0001.QM0/DRUMKIT.QM0");
    Idle();
    CDomain::Choices().song = 0;
    COskFunctorRegistry::Instance().Call("ReadSong", "", -1);
    EXPECT_EQ(ReportedNumbers().back(), 22);
    EXPECT_FALSE(Domain().IsConnected());
}

TEST_F(ControllerFixture, EveryWriteFunctorStopsAPlayingPreviewFirst) {
    ReadyModel();
    MakeCard(cardA, "--events");
    UseDrives({cardA.Path().string()});
    ASSERT_TRUE(Domain().Initialize());
    ASSERT_TRUE(Model().IsSongLoaded());
    // All three slots are set to 1 so that each write functor has a target.
    CDomain::Choices().patternSlot = CDomain::Choices().arrangeSlot = CDomain::Choices().drumKitSlot = 1;
    for (const char* functor : {"WritePattern", "WriteArrange", "WriteDrumKit", "ToneCopy"}) {
        for (int previewer : {IPreviewAudio::kPattern, IPreviewAudio::kArrange}) {
            SCOPED_TRACE(std::string(functor) + (previewer == IPreviewAudio::kPattern ? " pattern" : " arrange"));
            if (previewer == IPreviewAudio::kPattern)
                Domain().PlayPattern(false);
            else
                Domain().PlayArrange(false);
            ASSERT_TRUE(audio.playing[previewer]);
            audio.log.clear();
            COskFunctorRegistry::Instance().Call(functor, "", -1);
            EXPECT_EQ(Idle(), "") << "no message stopped it";
            EXPECT_FALSE(audio.playing[previewer]);
            ASSERT_FALSE(audio.log.empty());
            // The first audio call the functor makes is the stop of the playing preview, and no
            // message is shown.
            EXPECT_EQ(audio.log.front(), previewer == IPreviewAudio::kPattern ? "stop pattern" : "stop arrange");
        }
    }
    EXPECT_TRUE(ask->questions.empty());
}

TEST_F(ControllerFixture, ClearCommandsAskFirst) {
    ReadyModel();
    ASSERT_TRUE(Model().SelectArrange(0, 1, false, false, false));
    // The tempo is moved off its cleared value, 1200, so the clear can be seen.
    SetBufferValue(Values().Tempo(), 900, nullptr, false, true);
    ask->answers = {COskTextOut::kAnswerCancel};
    // The single Cancel answers the first question. The second ClearArrange, also asked 10, goes
    // ahead and marks the arrangement edited.
    Domain().ExecuteCommand("ClearArrange");
    EXPECT_EQ(Int(Values().Tempo()), 900);
    EXPECT_FALSE(Model().IsArrangeEdited(false));
    Domain().ExecuteCommand("ClearArrange");
    EXPECT_EQ(Int(Values().Tempo()), 1200);
    EXPECT_TRUE(Model().IsArrangeEdited(false));
    EXPECT_EQ(AskedNumbers(), (std::vector<int>{10, 10}));

    ask->answers = {COskTextOut::kAnswerCancel};
    Domain().ExecuteCommand("ClearPattern");
    EXPECT_FALSE(Model().IsPatternEdited());
    Domain().ExecuteCommand("ClearPattern");
    EXPECT_TRUE(Model().IsPatternEdited());
    // Two clear questions for the arrangement and two for the pattern make four; nothing else is
    // asked.
    EXPECT_EQ(ask->questions.size(), 4u) << "the model asks nothing more";

    // An empty dialog path means the import dialog returns no file.
    dialogs.path.clear();
    Domain().ExecuteCommand("ImportPattern");
    Domain().ExecuteCommand("ToneLoad");
    // ImportPattern shows the dialog once; ToneLoad without a song reports 26 instead of showing
    // one.
    EXPECT_EQ(dialogs.shown, 1) << "no tone load without a song";
    EXPECT_EQ(ReportedNumbers().back(), 26);
}

TEST_F(ControllerFixture, QuittingAndTheNoticeAboutEditingWithoutASong) {
    ReadyModel();
    ASSERT_TRUE(Domain().Initialize());
    Idle();
    // Without edits, quitting asks nothing and the notice is not given.
    EXPECT_TRUE(Domain().ConfirmQuit());
    Domain().WarnIfEditingWithoutSong();
    EXPECT_TRUE(ask->questions.empty());

    { CModel::CPatternModifier modifier; modifier.Pattern(); }
    Domain().WarnIfEditingWithoutSong();
    Domain().WarnIfEditingWithoutSong();
    // Two warnings give one notice, 17, as an OK box with a warning icon.
    ASSERT_EQ(AskedNumbers(), std::vector<int>{17});
    EXPECT_EQ(ask->questions[0].type, kAskOk);
    EXPECT_EQ(ask->questions[0].icon, kIconWarning);

    ask->answers = {COskTextOut::kAnswerCancel, COskTextOut::kAnswerOk};
    // ConfirmQuit asks 12 each time: Cancel refuses the quit and OK allows it.
    EXPECT_FALSE(Domain().ConfirmQuit());
    EXPECT_TRUE(Domain().ConfirmQuit());
    EXPECT_EQ(AskedNumbers(), (std::vector<int>{17, 12, 12}));

    Domain().Disconnect(false, false); // re-arms the notice
    { CModel::CPatternModifier modifier; modifier.Pattern(); }
    Domain().WarnIfEditingWithoutSong();
    EXPECT_EQ(AskedNumbers().back(), 17);
}

TEST_F(ControllerFixture, PreferencesAreWrittenAtExitAndReadBack) {
    qmtest::TempDir spaced;
    // The space in "my card" checks that the drive path is quoted in the shell command and written
    // to the preferences unchanged.
    fs::create_directories(spaced.Path() / "my card");
    const std::string drive = (spaced.Path() / "my card").string();
    // Single quotes keep the path one argument. The script's output goes to /dev/null, so this
    // needs a POSIX shell.
    qmtest::RunCommand(Python() + " '" + QM_SOURCE_DIR + "/tools/make_card.py' '" + drive + "' >/dev/null");
    UseDrives({drive});
    ReadyModel();
    ASSERT_TRUE(Domain().Initialize());
    ASSERT_TRUE(Domain().IsConnected());
    SetBufferValue(Values().Volume(), 77, nullptr, false, true);
    SetBufferValue(Values().ArrangeCellWidth(), 33, nullptr, false, true);
    // Terminate stops the player once, empties the buffered wave samples, unbinds the values and
    // writes the preferences.
    Domain().Terminate();
    EXPECT_FALSE(Domain().IsInitialized());
    EXPECT_EQ(audio.playerStops, 1);
    EXPECT_EQ(CBufferedWaveSamples::Instance().Size(), 0u);
    EXPECT_EQ(Values().PatternIsEdit(), nullptr) << "the values are unbound with the managers about to go";
    const std::string songPath = drive + "/MARVEK/QM0/SONG0001.QM0/";
    // The file holds the two values and the connected song's folder path, then the "--" line.
    EXPECT_EQ(domaintest::ReadText(Prefs()), "<volume>77</volume>\n<arrangeItemCellWidth>33</arrangeItemCellWidth>\n"
                                             "<songPath>" + songPath + "</songPath>\n--\n");

    // The values are bound again before LoadPreferences, because Terminate unbound them.
    Values().AttachManager(&OskFramework().BufferManager()); // as the next start binds them
    SetBufferValue(Values().Volume(), 1, nullptr, false, true);
    SetBufferValue(Values().ArrangeCellWidth(), 5, nullptr, false, true);
    EXPECT_TRUE(Domain().LoadPreferences());
    EXPECT_EQ(Int(Values().Volume()), 77);
    EXPECT_EQ(Int(Values().ArrangeCellWidth()), 33);
    // The song path is read back exactly as written, including the space and the trailing slash.
    EXPECT_EQ(Domain().PreferredSongPath(), songPath);
}

TEST_F(ControllerFixture, HandEditedPreferencesAreClampedOrIgnored) {
    struct Case {
        const char* file;
        int volume;
        int cellWidth;
    };
    // Out-of-range values are clamped: volume 500 becomes 127 and -40 becomes 0; width 1 becomes 4
    // and 9999 becomes 64. A non-numeric volume, a swapped order or an empty file leaves the
    // default 100 or 16.
    const Case cases[] = {
        {"<volume>500</volume>\n<arrangeItemCellWidth>1</arrangeItemCellWidth>\n<songPath>x</songPath>\n--\n", 127, 4},
        {"<volume>-40</volume>\n<arrangeItemCellWidth>9999</arrangeItemCellWidth>\n", 0, 64},
        {"<volume>abc</volume>\n<arrangeItemCellWidth>12</arrangeItemCellWidth>\n", 100, 12},
        // Lines are taken by position: the first line gives the volume whatever its tags say.
        {"<arrangeItemCellWidth>30</arrangeItemCellWidth>\n<volume>50</volume>\n", 100, 16},
        {"50\n20\n", 50, 20},
        {"", 100, 16},
    };
    for (const Case& c : cases) {
        Build(domaintest::ValuesScript());
        // Called before the file exists; the result is ignored, and a write of the file happens
        // next.
        CDomain::Instance().LoadPreferences(); // no path yet: nothing read
        qmtest::WriteFile(Prefs(), std::string(c.file));
        ReadyModel();
        // Initialize reads the file just written and sets the values the case expects.
        ASSERT_TRUE(CDomain::Instance().Initialize());
        EXPECT_EQ(Int(Values().Volume()), c.volume) << c.file;
        EXPECT_EQ(Int(Values().ArrangeCellWidth()), c.cellWidth) << c.file;
    }
}

} // namespace
