// The document model: modifiers, queries, confirmations, selections, clearing and resetting.
#include "DomainFixture.h"

#include "domain/Messages.h"

#include <functional>

namespace {

using domaintest::DomainFixture;
using Event = domaintest::RecordingListener::Event;

// Runs a callback after every value change the buffer manager makes.
class AfterSetHandler : public IOskBufferHandler {
public:
    // Keeps the callback; the buffer manager's handler list owns the handler once a test adds it,
    // and the callback runs on each change for the rest of the test.
    explicit AfterSetHandler(std::function<void(const COskBufferList&)> onSet) : m_onSet(std::move(onSet)) {}
    // Hands the callback the whole list of buffers changed by one set, then answers false after
    // every call.
    bool OnAfterSet(const COskBufferList& changed) override {
        m_onSet(changed);
        return false;
    }

private:
    std::function<void(const COskBufferList&)> m_onSet;
};

// Finds the value by identity: the value is cast to the buffer type the list holds, so only the
// very same object matches, never an equal one.
bool Contains(const COskBufferList& list, COskValue* value) {
    return std::find(list.begin(), list.end(), static_cast<COskBuffer*>(value)) != list.end();
}

// Every test starts from the ready model: presets loaded and the recording listener attached, with
// no song unless the test fakes one.
class ModelFixture : public DomainFixture {
protected:
    void SetUp() override {
        DomainFixture::SetUp();
        ReadyModel();
    }
    CModel& Model() { return CModel::Instance(); }

    // Gives the model a song of its own without a card: the presets' patterns, arrangements and
    // kits under a song name.
    void FakeSong(bool writeProtected = false) {
        // The song is rebuilt in place from the presets, then every list is sized to the song
        // bank's full count so that song-bank numbers such as pattern 99 or kit 4 are in range.
        CSong& song = Model().Song();
        song = CSong(&Model().Presets(), Model().Presets());
        song.Patterns().resize(CSong::kPatternCount);
        song.Arranges().resize(CSong::kArrangeCount);
        song.DrumKits().resize(CSong::kDrumKitCount);
        // All tones start as default tones, and the kits are then bound to these tones and the
        // presets so their pads can resolve a tone from either source.
        song.Tones().assign(CSong::kToneCount, CTone());
        song.DrumKits().BindTones(&song.Tones(), &Model().Presets());
        CSong::CInfo info;
        // The folder does not exist, so nothing can be read from or written to a card through this
        // song.
        info.folderPath = "/nonexistent/SONG0001.QM0/";
        info.SetName("FAKE");
        // A protected song makes the pattern write check ask message 14 instead of passing
        // silently.
        info.writeProtected = writeProtected ? 1 : 0;
        song.SetInfo(info);
    }

    // The modifier ends with the function, and that end is what marks the pattern edited and
    // flushes the changed values.
    void EditPattern() {
        CModel::CPatternModifier modifier;
        modifier->Events().push_back({0, 10, 36, 100});
    }
};

TEST_F(ModelFixture, ModifiersMarkOnlyWhenTheyReachTheirEntity) {
    COskValue* patternEdit = Values().PatternIsEdit();
    {
        CModel::CPatternModifier untouched;
    }
    EXPECT_EQ(Int(patternEdit), 0);
    EXPECT_FALSE(Model().EditPattern().IsModified());

    EditPattern();
    EXPECT_EQ(Int(patternEdit), 1);
    EXPECT_TRUE(Model().EditPattern().IsModified());
    EXPECT_TRUE(OskFramework().BufferManager().ChangedBuffers().empty()) << "flushed at the end";

    {
        // Reaching the song raises the three update values but leaves the arrangement and kit edit
        // flags at 0.
        CModel::CSongModifier song;
        song.Song();
    }
    EXPECT_EQ(Int(Values().PatternUpdate()), 1);
    EXPECT_EQ(Int(Values().ArrangeUpdate()), 1);
    EXPECT_EQ(Int(Values().DrumKitUpdate()), 1);
    EXPECT_EQ(Int(Values().ArrangeIsEdit()), 0);
    EXPECT_EQ(Int(Values().DrumKitIsEdit()), 0);

    { CModel::CArrangeModifier arrange; arrange.Arrange(); }
    { CModel::CDrumKitModifier kit; kit.DrumKit(); }
    EXPECT_TRUE(Model().IsArrangeEdited(false));
    EXPECT_TRUE(Model().IsDrumKitEdited());
}

TEST_F(ModelFixture, AModifierOpenedWhileAnArrangementLoadsMarksNothing) {
    // A handler of the tempo value edits the arrangement while the model copies one in.
    bool opened = false;
    bool active = true;
    // SelectArrange writes the tempo value while it copies the arrangement in, so this handler
    // opens a modifier in the middle of that load.
    OskFramework().BufferManager().Handlers().Add(std::make_unique<AfterSetHandler>([&](const COskBufferList& c) {
        if (!Contains(c, Values().Tempo()))
            return;
        CModel::CArrangeModifier modifier;
        modifier->SetKit(1, 1, nullptr);
        opened = true;
        active = modifier.IsActive();
    }));
    ASSERT_TRUE(Model().SelectArrange(0, 3, false, false, false));
    EXPECT_TRUE(opened);
    EXPECT_FALSE(active);
    EXPECT_EQ(Int(Values().ArrangeIsEdit()), 0);
    EXPECT_FALSE(Model().EditArrange().IsModified());
}

TEST_F(ModelFixture, QueriesAnswerNullFalseOrMinusOneAndReportOnlyWhenAsked) {
    // Bank 1 is the song; with no song it answers null, and reports message 26 only when the
    // second argument asks for it.
    EXPECT_EQ(Model().Collection(1, false), nullptr);
    EXPECT_TRUE(report->written.empty());
    EXPECT_EQ(Model().Collection(1, true), nullptr);
    EXPECT_EQ(ReportedNumbers(), std::vector<int>{26});
    EXPECT_EQ(Model().Collection(2, true), nullptr);
    EXPECT_EQ(Model().Collection(0, false), &Model().Presets());

    FakeSong();
    // A song-bank number past the end is brought down to 99 and written back through the
    // reference; -1 finds nothing.
    int number = 150;
    EXPECT_EQ(Model().PatternForSelection(1, number), &Model().Song().Patterns()[99]);
    EXPECT_EQ(number, 99);
    number = -1;
    EXPECT_EQ(Model().PatternForSelection(1, number), nullptr);
    EXPECT_TRUE(Model().HasDrumKit(1, 4));
    EXPECT_FALSE(Model().HasDrumKit(1, 5));
    // The query answers null for preset pattern 327, and the pad pan answers -1 for note 200
    // rather than failing.
    EXPECT_EQ(Model().Pattern(0, 327), nullptr);
    EXPECT_EQ(Model().PadPan(200), -1);
}

TEST_F(ModelFixture, WriteChecksRefuseBlankNamesAndAskForProtectedSongs) {
    // Without a song this reports message 26; Idle empties the pending report, but the recorded
    // list keeps it, so 26 is still first below.
    EXPECT_FALSE(Model().CanWriteSong(true));
    Idle();
    FakeSong(true);
    {
        CModel::CPatternModifier modifier;
        // A name of spaces only counts as blank: refused with message 31 and no question.
        modifier->SetName("        ");
    }
    EXPECT_FALSE(Model().CanWritePattern(true));
    EXPECT_EQ(ReportedNumbers(), (std::vector<int>{26, 31}));
    EXPECT_TRUE(ask->questions.empty());

    {
        CModel::CPatternModifier modifier;
        modifier->SetName("Groove");
    }
    // The song is protected, so each asking check puts question 14: Cancel refuses, OK accepts.
    ask->answers = {COskTextOut::kAnswerCancel, COskTextOut::kAnswerOk};
    EXPECT_FALSE(Model().CanWritePattern(true));
    EXPECT_TRUE(Model().CanWritePattern(true));
    // Without asking, the protected song is allowed and no third question is put.
    EXPECT_TRUE(Model().CanWritePattern(false));
    EXPECT_EQ(AskedNumbers(), (std::vector<int>{14, 14}));
    EXPECT_EQ(ask->questions.front().type, kAskOkCancel);
}

TEST_F(ModelFixture, SongListCheckAndConfirmationKinds) {
    // An empty song list is refused with message 27.
    EXPECT_FALSE(Model().CheckSongList(true));
    EXPECT_EQ(ReportedNumbers(), std::vector<int>{27});
    Model().SongList().push_back(CSong::CInfo{"/x/SONG0001.QM0/", "A", 0});
    EXPECT_TRUE(Model().CheckSongList(true)); // nothing edited: no question
    // With an edited copy, question 13 decides; Cancel keeps the list check from passing.
    EditPattern();
    ask->answers = {COskTextOut::kAnswerCancel};
    EXPECT_FALSE(Model().CheckSongList(true));
    EXPECT_EQ(AskedNumbers(), std::vector<int>{13});

    // A yes/no confirmation passes only on Yes, so the scripted OK that follows refuses it.
    ask->answers = {COskTextOut::kAnswerYes, COskTextOut::kAnswerOk};
    EXPECT_TRUE(Model().Confirm(16, false));
    EXPECT_FALSE(Model().Confirm(16, false)) << "OK is not Yes";
    EXPECT_EQ(ask->questions.back().type, kAskYesNo);
}

TEST_F(ModelFixture, TheConfirmScopeAlwaysEndsInAskMode) {
    {
        // Mode 3 is kRefuseWithoutAsking, as the next check shows.
        CModel::CDisableConfirmScope scope(true, CModel::kRefuseWithoutAsking);
        EXPECT_TRUE(Model().ConfirmationsOff());
        EXPECT_EQ(Model().ConfirmMode(), 3);
        {
            // Closing the inner scope sets the mode back to -1 at once, while the outer flag stays
            // on until the outer scope ends.
            CModel::CDisableConfirmScope inner(true, 7);
        }
        EXPECT_TRUE(Model().ConfirmationsOff()) << "an inner scope keeps the outer flag";
        EXPECT_EQ(Model().ConfirmMode(), -1);
    }
    EXPECT_FALSE(Model().ConfirmationsOff());
    EXPECT_EQ(Model().ConfirmMode(), -1);
}

// Preset pattern 12 is copied into the edit copy, published to the pattern values, announced as
// event kind 3 with bank 0 and number 12, and handed to the preview audio.
TEST_F(ModelFixture, SelectingAPatternCopiesPublishesAndAnnounces) {
    ASSERT_TRUE(Model().SelectPattern(0, 12, true, true));
    const CPattern& preset = Model().Presets().Patterns()[12];
    EXPECT_EQ(Model().EditPattern().Name(), preset.Name());
    EXPECT_EQ(Model().EditPattern().Events(), preset.Events());
    EXPECT_EQ(Int(Values().PatternBank()), 0);
    EXPECT_EQ(Int(Values().PatternNumber()), 12);
    EXPECT_EQ(Int(Values().PatternLength()), preset.MeasureCount());
    EXPECT_EQ(Int(Values().PatternTimeSig()), preset.TimeSignatureCode());
    // The name value holds only the first eight characters of the pattern name.
    EXPECT_EQ(Text(Values().PatternName()), preset.Name().substr(0, 8));
    EXPECT_EQ(listener.events, (std::vector<Event>{{3, 0, 12}}));
    EXPECT_EQ(audio.PatternName(), preset.Name());
    EXPECT_EQ(Model().PatternSelection().number, 12);
}

TEST_F(ModelFixture, ARefusedSelectionKeepsTheEditCopyAndPutsTheValuesBack) {
    ASSERT_TRUE(Model().SelectPattern(0, 5, true, true));
    EditPattern();
    const CPattern edited = Model().EditPattern();
    // The selection control has already moved its values to the requested pattern.
    SetBufferValue(Values().PatternNumber(), 9, nullptr, false, true);
    ask->answers = {COskTextOut::kAnswerCancel};
    listener.events.clear();
    // The edited copy brings question 16; Cancel keeps the copy, puts the number back to 5 and
    // leaves the edit flag set, with no event.
    EXPECT_FALSE(Model().SelectPattern(0, 9, true, true));
    EXPECT_EQ(AskedNumbers(), std::vector<int>{16});
    EXPECT_EQ(ask->questions.back().type, kAskOkCancel);
    EXPECT_EQ(Model().EditPattern().Events(), edited.Events());
    EXPECT_EQ(Int(Values().PatternNumber()), 5);
    EXPECT_EQ(Int(Values().PatternBank()), 0);
    EXPECT_EQ(Int(Values().PatternIsEdit()), 1);
    EXPECT_TRUE(listener.events.empty());

    // Refusal without a question: confirm mode 3 triggers the check even when confirm is false.
    {
        // In refuse mode the selection is refused even though confirm is false, and no further
        // question is put.
        CModel::CDisableConfirmScope scope(false, CModel::kRefuseWithoutAsking);
        EXPECT_FALSE(Model().SelectPattern(0, 9, false, true));
    }
    EXPECT_EQ(ask->questions.size(), 1u);
    // Confirmations off: no check at all.
    {
        // With confirmations off the edited copy is dropped without a check and the edit flag goes
        // to 0.
        CModel::CDisableConfirmScope scope(true, CModel::kAskWhenDue);
        EXPECT_TRUE(Model().SelectPattern(0, 9, true, true));
    }
    EXPECT_EQ(Int(Values().PatternIsEdit()), 0);
}

TEST_F(ModelFixture, ValueHandlersThatSelectAgainAreNoOps) {
    // A selection control calls the model whenever its number value changes.
    int nested = 0;
    int accepted = 0;
    // Each write of the number value calls SelectPattern again with that value, as a selection
    // control would.
    OskFramework().BufferManager().Handlers().Add(std::make_unique<AfterSetHandler>([&](const COskBufferList& c) {
        if (!Contains(c, Values().PatternNumber()))
            return;
        ++nested;
        accepted += Model().SelectPattern(0, Int(Values().PatternNumber()), true, true) ? 1 : 0;
    }));
    ASSERT_TRUE(Model().SelectPattern(0, 3, true, true));
    EditPattern();
    ask->answers = {COskTextOut::kAnswerCancel};
    // The refusal writes the number back, which re-enters the model; those nested calls are
    // accepted no times and add no question.
    EXPECT_FALSE(Model().SelectPattern(0, 4, true, true));
    EXPECT_GT(nested, 0);
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(ask->questions.size(), 1u);
}

TEST_F(ModelFixture, SongSelectionsWithoutASongClearOrFallBackToPresetKitZero) {
    ASSERT_TRUE(Model().SelectPattern(0, 7, false, false));
    listener.events.clear();
    // Bank 1 with no song clears the events but keeps the name, announcing kind 8 and then kind 3,
    // and leaves the copy marked edited.
    EXPECT_TRUE(Model().SelectPattern(1, 0, true, true));
    EXPECT_TRUE(Model().EditPattern().Events().empty());
    EXPECT_EQ(Model().EditPattern().Name(), Model().Presets().Patterns()[7].Name()) << "clearing keeps the name";
    EXPECT_EQ(listener.events, (std::vector<Event>{{8, -1, -1}, {3, -1, -1}}));
    EXPECT_EQ(Int(Values().PatternIsEdit()), 1);

    // A song kit with no song falls back to preset kit 0, announced as kind 5 with 0 and 0.
    ASSERT_TRUE(Model().SelectDrumKit(1, 3, false, false, true));
    EXPECT_EQ(Model().EditDrumKit().Name(), Model().Presets().DrumKits()[0].Name());
    EXPECT_EQ(listener.events.back(), (Event{5, 0, 0}));
}

// Without a song, the song bank clears the edit copy: an edited one goes only when the user agrees.
TEST_F(ModelFixture, SongSelectionsWithoutASongAskBeforeClearingAnEditedCopy) {
    ASSERT_TRUE(Model().SelectPattern(0, 7, false, false));
    ASSERT_TRUE(Model().SelectArrange(0, 2, false, false, false));
    EditPattern();
    { CModel::CArrangeModifier modifier; modifier.Arrange().Steps().front().tempo = 1000; }
    const CPattern pattern = Model().EditPattern();
    const CArrange arrange = Model().EditArrange();

    // Two Cancels refuse both selections and keep both edit copies unchanged.
    ask->answers = {COskTextOut::kAnswerCancel, COskTextOut::kAnswerCancel};
    EXPECT_FALSE(Model().SelectPattern(1, 0, true, true));
    EXPECT_FALSE(Model().SelectArrange(1, 0, true, true, false));
    EXPECT_EQ(ask->questions.size(), 2u);
    EXPECT_EQ(Model().EditPattern().Events(), pattern.Events());
    EXPECT_EQ(Model().EditArrange().Steps(), arrange.Steps());

    // No answers are left, so the scripted box answers OK: both clear, bringing the count of
    // questions to four.
    EXPECT_TRUE(Model().SelectPattern(1, 0, true, true));
    EXPECT_TRUE(Model().SelectArrange(1, 0, true, true, false));
    EXPECT_EQ(ask->questions.size(), 4u);
    EXPECT_TRUE(Model().EditPattern().Events().empty());
}

TEST_F(ModelFixture, ClearingTheArrangementLeavesOneMetronomeStep) {
    ASSERT_TRUE(Model().SelectArrange(0, 2, false, false, false));
    const CArrange before = Model().EditArrange();
    listener.events.clear();
    // Cancel keeps the old steps; the next call gets the default OK and clears.
    ask->answers = {COskTextOut::kAnswerCancel};
    EXPECT_FALSE(Model().ClearArrange(true));
    EXPECT_EQ(Model().EditArrange().Steps(), before.Steps());

    // The cleared arrangement is one step at tick 0, tempo 1200, playing preset pattern 313 for
    // its own measure count, with the name and kit kept; kinds 9 then 4 are announced.
    EXPECT_TRUE(Model().ClearArrange(true));
    const CArrange& cleared = Model().EditArrange();
    ASSERT_EQ(cleared.Steps().size(), 1u);
    const CArrange::CStep& step = cleared.Steps().front();
    EXPECT_EQ(step.start, 0);
    EXPECT_EQ(step.tempo, 1200);
    EXPECT_EQ(step.source, 0);
    EXPECT_EQ(step.number, 313);
    EXPECT_EQ(step.length, Model().Presets().Patterns()[313].MeasureCount());
    EXPECT_EQ(Model().Presets().Patterns()[313].Name(), "Metro4/4");
    EXPECT_EQ(cleared.Name(), before.Name());
    EXPECT_EQ(cleared.KitGroup(), before.KitGroup());
    EXPECT_EQ(cleared.KitNumber(), before.KitNumber());
    EXPECT_EQ(listener.events, (std::vector<Event>{{9, -1, -1}, {4, -1, -1}}));
    EXPECT_EQ(Int(Values().ArrangeIsEdit()), 1);
}

TEST_F(ModelFixture, SelectingAKitClearsTheToneFreePadsAndHandsTheKitToThePreviews) {
    FakeSong();
    CDrumKit& songKit = Model().Song().DrumKits()[2];
    songKit.SetRawName("SongKit3");
    songKit.ResetPads();
    std::vector<CDrumPad> pads = songKit.Pads();
    // Pads on notes 35 and 36, and the unassigned ones (note -1), get preset tone 3; an unassigned
    // pad takes the note of its index plus kLowestNote, so pad 2 gets kLowestNote + 2.
    for (CDrumPad& pad : pads)
        if (pad.note == 35 || pad.note == 36 || pad.note == -1) {
            pad.note = pad.note == -1 ? static_cast<std::int32_t>(&pad - pads.data()) + CDrumKit::kLowestNote : pad.note;
            pad.toneSource = CDrumPad::kPresetSource;
            pad.toneNumber = 3;
        }
    songKit.SetPads(pads);
    ASSERT_NE(songKit.FindPad(35), nullptr);
    ASSERT_EQ(songKit.FindPad(35)->toneNumber, 3);

    // In the edit copy the pad on note 35 loses its tone, both fields kNoTone, while the pad on 36
    // keeps tone 3; the song's own kit is untouched.
    ASSERT_TRUE(Model().SelectDrumKit(1, 2, true, true, true));
    EXPECT_EQ(Model().EditDrumKit().FindPad(35)->toneSource, CDrumPad::kNoTone);
    EXPECT_EQ(Model().EditDrumKit().FindPad(35)->toneNumber, CDrumPad::kNoTone);
    EXPECT_EQ(Model().EditDrumKit().FindPad(36)->toneNumber, 3);
    EXPECT_EQ(songKit.FindPad(35)->toneNumber, 3) << "the song's kit keeps its pad";
    // The edit copy refers to the song's tone list itself, not to a copy of it.
    EXPECT_EQ(Model().EditDrumKit().SongTones(), &Model().Song().Tones());
    EXPECT_EQ(Int(Values().DrumKitBank()), 1);
    EXPECT_EQ(Int(Values().DrumKitNumber()), 2);
    EXPECT_EQ(listener.events.back(), (Event{5, 1, 2}));
    EXPECT_EQ(audio.kitName, "SongKit3");

    // A kit without a name is not selected.
    Model().Song().DrumKits()[4].SetRawName("");
    EXPECT_FALSE(Model().SelectDrumKit(1, 4, false, false, true));
}

TEST_F(ModelFixture, AnArrangementSelectsItsKitWithoutAskingEvenWhenTheKitIsEdited) {
    { CModel::CDrumKitModifier kit; kit.DrumKit(); }
    ASSERT_TRUE(Model().IsDrumKitEdited());
    // Preset arrangement with a kit other than the current one.
    int withKit = -1;
    // Finds the first preset arrangement whose kit number is not 0, so loading it has to change
    // the kit.
    for (int i = 0; i < static_cast<int>(Model().Presets().Arranges().size()); ++i)
        if (Model().Presets().Arranges()[static_cast<std::size_t>(i)].KitNumber() != 0) {
            withKit = i;
            break;
        }
    ASSERT_GE(withKit, 0);
    const CArrange& preset = Model().Presets().Arranges()[static_cast<std::size_t>(withKit)];
    // One OK is scripted; the arrangement's question 16 uses it, and the kit change must not ask
    // again.
    ask->answers = {COskTextOut::kAnswerOk};
    ASSERT_TRUE(Model().SelectArrange(0, withKit, true, true, true));
    EXPECT_EQ(AskedNumbers(), std::vector<int>{16}) << "one question for the arrangement, none for its kit";
    EXPECT_EQ(Int(Values().DrumKitNumber()), preset.KitNumber());
    EXPECT_EQ(Model().EditDrumKit().Name(), Model().Presets().DrumKits()[preset.KitNumber()].Name());
    // The arrangement's kit replaces the edited kit and is no longer marked edited; tempo and name
    // come from the arrangement's first step and name.
    EXPECT_FALSE(Model().IsDrumKitEdited());
    EXPECT_EQ(Int(Values().Tempo()), preset.Steps().front().tempo);
    EXPECT_EQ(Text(Values().ArrangeName()), preset.Name().substr(0, 8));
    EXPECT_EQ(audio.arrangeName, preset.Name());
}

TEST_F(ModelFixture, ResettingPutsTheFirstPresetsBackAndClearsEveryEditedValue) {
    ASSERT_TRUE(Model().SelectPattern(0, 20, false, false));
    EditPattern();
    { CModel::CArrangeModifier a; a.Arrange(); }
    { CModel::CDrumKitModifier k; k.DrumKit(); }
    listener.events.clear();
    // Source 0 loads pattern 0 and arrangement 0 of the presets, drops every edit without asking,
    // and announces kinds 3 and 4.
    Model().ResetSelections(0, true);
    EXPECT_EQ(Model().EditPattern().Name(), Model().Presets().Patterns()[0].Name());
    EXPECT_EQ(Model().EditArrange().Name(), Model().Presets().Arranges()[0].Name());
    EXPECT_FALSE(Model().IsEdited());
    EXPECT_TRUE(ask->questions.empty());
    EXPECT_EQ(listener.Kinds(), (std::vector<int>{3, 4}));
    EXPECT_FALSE(CModel::PatternSelectionResetting());
    // The pad pan query mirrors the edit kit's pad on note 36, or -1 when that pad is absent.
    EXPECT_EQ(Model().PadPan(36), Model().EditDrumKit().FindPad(36) ? Model().EditDrumKit().FindPad(36)->pan : -1);

    // Any other source clears both edit copies.
    Model().ResetSelections(2, false);
    EXPECT_TRUE(Model().EditPattern().Events().empty());
    EXPECT_EQ(Model().EditArrange().Steps().size(), 1u);
    EXPECT_FALSE(Model().IsEdited());
}

TEST_F(ModelFixture, SongDataUseAndPadPan) {
    EXPECT_FALSE(Model().UsesSongData());
    FakeSong();
    ASSERT_TRUE(Model().SelectDrumKit(0, 1, false, false, false));
    // The note number value chooses the pad the pan calls work on.
    SetBufferValue(Values().DrumKitNoteNumber(), 36, nullptr, false, true);
    const CDrumPad* pad = Model().EditDrumKit().FindPad(36);
    ASSERT_NE(pad, nullptr);
    const int before = pad->pan;
    // The new pan always differs from the current one, 10 or 11, so the call reports a change and
    // marks the kit edited.
    EXPECT_TRUE(Model().SetPadPan(before == 10 ? 11 : 10, true));
    EXPECT_TRUE(Model().IsDrumKitEdited());
    // Setting the pan it already has reports no change.
    EXPECT_FALSE(Model().SetPadPan(Model().PadPan(36), false));
    EXPECT_EQ(Model().PadPan(36), before == 10 ? 11 : 10);
    // 500 is brought down to 127, the top of the pan range.
    EXPECT_TRUE(Model().SetPadPan(500, false));
    EXPECT_EQ(Model().PadPan(36), 127);

    {
        // A step whose source is 1 refers to song data, which is what makes the model use song
        // data.
        CModel::CArrangeModifier modifier;
        CArrange::CStep step;
        step.source = 1;
        modifier->Steps().push_back(step);
    }
    EXPECT_TRUE(Model().UsesSongData());
}

} // namespace
