// The table of bound values against the real framework core, model events and the messages.
#include "DomainFixture.h"

#include "domain/DomainTest.h"
#include "domain/Messages.h"

#include <functional>
#include <memory>

namespace {

using domaintest::DomainFixture;
using domaintest::RecordingListener;

// Every slot, in slot order, must hold the very buffer its slot name finds, and the named
// accessors match their buffers as well.
TEST_F(DomainFixture, EveryValueOfTheTableIsBoundInSlotOrder) {
    CBufferAccessor& values = Values();
    for (std::size_t slot = 0; slot < CBufferAccessor::kSlotCount; ++slot) {
        COskValue* value = values.Value(slot);
        ASSERT_NE(value, nullptr) << CBufferAccessor::SlotName(slot);
        EXPECT_EQ(value, FindBuffer(CBufferAccessor::SlotName(slot))) << slot;
    }
    EXPECT_EQ(values.SongName(), FindBuffer("vs.common.songName"));
    EXPECT_EQ(values.DrumKitNoteNumber(), FindBuffer("vs.drumKitEdit.noteNumber"));
    EXPECT_EQ(values.ToneCopyPanel(), FindBuffer("vs.panel.toneCopy"));
    // The debug section and panel are in the script even though no accessor is checked for them.
    EXPECT_NE(FindBuffer("vs.panel.debugSection"), nullptr);
    EXPECT_NE(FindBuffer("vs.panel.debugPanel"), nullptr);
}

TEST_F(DomainFixture, AMissingValueLeavesOnlyItsSlotEmptyAndBindingAgainResolvesAnew) {
    std::string script = domaintest::ValuesScript();
    const std::string pan = "<value><type>int1x7</type><name>pan</name><range>0,127</range><default>64</default></value>";
    // The find must succeed, because erase at npos would throw out_of_range instead of failing the
    // test clearly.
    ASSERT_NE(script.find(pan), std::string::npos);
    script.erase(script.find(pan), pan.size());
    Build(script);
    CBufferAccessor& values = Values();
    // Only the pan slot is empty; every other slot still resolves.
    EXPECT_EQ(values.DrumKitPan(), nullptr);
    for (std::size_t slot = 0; slot < CBufferAccessor::kSlotCount; ++slot) {
        if (slot != CBufferAccessor::kDrumKitPan) {
            EXPECT_NE(values.Value(slot), nullptr) << CBufferAccessor::SlotName(slot);
        }
    }

    // The same accessor, built again from the full script, now finds pan, so each build looks the
    // buffers up anew.
    Build(domaintest::ValuesScript());
    EXPECT_EQ(values.DrumKitPan(), FindBuffer("vs.drumKitEdit.pan"));
    // With no manager, lookups give null, and reattaching the manager restores them.
    values.AttachManager(nullptr);
    EXPECT_EQ(values.Tempo(), nullptr);
    values.AttachManager(&OskFramework().BufferManager());
    EXPECT_NE(values.Tempo(), nullptr);
}

TEST_F(DomainFixture, ValueChangesClampFitTextsAndReachTheChangeList) {
    COskValue* tempo = Values().Tempo();
    // 9000 is clamped to 2500 and goes onto the change list until it is flushed.
    SetBufferValue(tempo, 9000, nullptr, true, false);
    EXPECT_EQ(tempo->GetInteger(), 2500);
    EXPECT_FALSE(OskFramework().BufferManager().ChangedBuffers().empty());
    FlushBufferChanges();
    EXPECT_TRUE(OskFramework().BufferManager().ChangedBuffers().empty());
    SetBufferValue(tempo, 150, nullptr, true, true);
    // 150 is clamped up to 200, the low end of the range.
    EXPECT_EQ(tempo->GetInteger(), 200);

    COskValue* name = Values().PatternName();
    // The text stops at the embedded NUL and is padded with spaces to 8 characters: "AB" becomes
    // "AB" and six spaces.
    SetBufferText(name, std::string("AB\0CD", 5), 8);
    EXPECT_EQ(name->GetString(), "AB      ");
    // Longer text is cut to the width: "LONGNAME1234" becomes "LONGNAME".
    SetBufferText(name, "LONGNAME1234", 8);
    EXPECT_EQ(name->GetString(), "LONGNAME");
    SetBufferValue(nullptr, 3); // ignored
}

TEST_F(DomainFixture, ListenersHearEveryEventInRegistrationOrderAndTwiceWhenAddedTwice) {
    struct Ordered : IModelEventListener {
        Ordered(std::string name, std::vector<std::string>& calls) : name(std::move(name)), calls(calls) {}
        bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t) override {
            calls.push_back(name + std::to_string(event.kind) + ":" + std::to_string(a));
            return true;
        }
        std::string name;
        std::vector<std::string>& calls;
    };
    std::vector<std::string> calls;
    Ordered a("A", calls), b("B", calls);
    CModel& model = CModel::Instance();
    model.Initialize();
    // Notify returns false when no listener is registered.
    EXPECT_FALSE(model.Notify(3, 1, 2)); // nobody listens
    model.AddListener(&a);
    model.AddListener(&b);
    model.AddListener(&a);
    model.Notify(6, 4, -1);
    // With no arguments given, the recorded value is -1, so "A2:-1".
    model.Notify(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"A6:4", "B6:4", "A6:4", "A2:-1", "B2:-1", "A2:-1"}));
    // Initialize clears the listeners, so the later Notify adds no calls and the count stays at 6.
    model.Initialize(); // empties the list
    model.Notify(2);
    EXPECT_EQ(calls.size(), 6u);
}

// A listener that, when told, runs an action (removing itself or others) and records its name.
struct Acting : IModelEventListener {
    Acting(std::string name, std::vector<std::string>& calls) : name(std::move(name)), calls(calls) {}
    // The name is recorded before the action runs, so a listener that removes itself still shows
    // it was called.
    bool OnModelEvent(const CModelEvent&, std::int32_t, std::int32_t) override {
        calls.push_back(name);
        if (action)
            action();
        return true;
    }
    std::string name;
    std::vector<std::string>& calls;
    std::function<void()> action;
};

TEST_F(DomainFixture, RegistrationsRemoveTheirListenerAndKeepTheOrderOfTheOthers) {
    std::vector<std::string> calls;
    Acting a("A", calls), b("B", calls), c("C", calls);
    CModel& model = CModel::Instance();
    model.Initialize();
    // A registration adds its listener when it is built and removes it when destroyed: resetting
    // first drops A, leaving B then C, and leaving the block drops both.
    auto first = std::make_unique<CModelListenerRegistration>(&a);
    {
        CModelListenerRegistration second(&b);
        CModelListenerRegistration third(&c);
        model.Notify(2);
        first.reset();
        model.Notify(2);
    }
    model.Notify(2); // nobody left
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C", "B", "C"}));
    // Removing a listener that is not registered, or null, leaves the list as it was.
    model.RemoveListener(&a); // not registered: nothing happens
    model.RemoveListener(nullptr);
}

TEST_F(DomainFixture, ListenersRemovedWhileTheModelNotifiesAreSkippedAndNeverCalledAgain) {
    std::vector<std::string> calls;
    Acting a("A", calls), b("B", calls), c("C", calls), d("D", calls);
    CModel& model = CModel::Instance();
    model.Initialize();
    // Registrations on the heap let B's action destroy them while the model is notifying.
    auto rb = std::make_unique<CModelListenerRegistration>(&b);
    auto rc = std::make_unique<CModelListenerRegistration>(&c);
    model.AddListener(&a);
    model.AddListener(&d);
    // B, when told, destroys C's registration (as closing a panel deletes its controls) and its own.
    b.action = [&] {
        rc.reset();
        rb.reset();
        model.Notify(7); // a nested notification sees only the live listeners
    };
    // B is called first and removes C and itself; the nested Notify(7) calls A and D; the outer
    // pass then skips C and calls A and D, which gives B, A, D, A, D.
    model.Notify(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A", "D", "A", "D"}));
    calls.clear();
    model.Notify(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "D"}));
}

// Destroying a registration after its model has been replaced must neither touch the old model nor
// remove B from the new one.
TEST_F(DomainFixture, ARegistrationOutlivingItsModelLeavesTheNextModelAlone) {
    std::vector<std::string> calls;
    Acting a("A", calls);
    auto registration = std::make_unique<CModelListenerRegistration>(&a);
    CModel::ResetInstance(); // the old model, and its list, are gone
    Acting b("B", calls);
    CModel::Instance().AddListener(&b);
    registration.reset(); // must not reach the freed model nor remove B
    CModel::Instance().Notify(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
}

TEST_F(DomainFixture, MessagesComeFromTheLoadedTableInTheCurrentLanguage) {
    CDomain::Instance().LoadMessages();
    const CMessageTable& table = CMessageTable::Instance();
    // Language 0 is English and 1 is Japanese; number 2 is empty because the table holds only the
    // program's own messages.
    EXPECT_EQ(table.MessageOfLanguage(0, 26), "No song has been loaded.");
    EXPECT_EQ(table.MessageOfLanguage(1, 26), "ソングが読み込まれていません。");
    EXPECT_EQ(table.MessageOfLanguage(0, 9), "Manual/QM-530RhythmEditorManualE.pdf");
    EXPECT_TRUE(table.HasAllTranslations());
    EXPECT_EQ(table.MessageOfLanguage(0, 2), ""); // only the program's own messages

    // After switching to Japanese, a shown message appears in Japanese once idle time comes.
    CMessageTable::Instance().SetLanguage(CMessageTable::kJapanese);
    ShowMessage(26);
    EXPECT_EQ(Idle(), "ソングが読み込まれていません。");
}

TEST_F(DomainFixture, AShownMessageWaitsForIdleTimeAndTheFirstOneWins) {
    // Only the first message waiting for idle time is shown; 28 is dropped, so the second Idle
    // returns nothing.
    ShowMessage(22);
    ShowMessage(28);
    EXPECT_EQ(Idle(), Message(22));
    EXPECT_EQ(Idle(), "");
    ShowMessage(99); // no text: an empty box
    EXPECT_EQ(Idle(), "");
    ShowMessage(29);
    EXPECT_EQ(Idle(), Message(29));
}

TEST_F(DomainFixture, QuestionsAnswerAsTheBoxDoesAndStopThePreviewsFirst) {
    struct Case {
        int kind;
        int number;
        int answer;
    };
    const Case cases[] = {{kAskOkCancel, 10, COskTextOut::kAnswerOk},
                          {kAskOkCancel, 10, COskTextOut::kAnswerCancel},
                          {kAskYesNo, 16, COskTextOut::kAnswerYes},
                          {kAskYesNo, 16, COskTextOut::kAnswerNo}};
    for (const Case& c : cases) {
        // Each case starts with the pattern preview playing, so the question has to stop it.
        audio.playing[IPreviewAudio::kPattern] = true;
        ask->answers = {c.answer};
        // The scripted answer comes back, and the question's kind, text and icon are recorded.
        EXPECT_EQ(AskMessage(c.kind, c.number, kIconWarning), c.answer);
        EXPECT_FALSE(audio.playing[IPreviewAudio::kPattern]) << "the preview plays on behind the box";
        EXPECT_EQ(ask->questions.back().type, c.kind);
        EXPECT_EQ(ask->questions.back().text, Message(c.number));
        EXPECT_EQ(ask->questions.back().icon, kIconWarning);
    }
    audio.playing[IPreviewAudio::kArrange] = true;
    // A plain message also stops the arrange preview.
    ShowMessage(18);
    EXPECT_FALSE(audio.playing[IPreviewAudio::kArrange]);
}

} // namespace

namespace {

using domaintest::DomainFixture;

TEST_F(DomainFixture, TheDomainSelfCheckShowsEveryMessageUntilTheFirstCancel) {
    qmtest::TempDir scratch;
    CDomainTest test(scratch.Path().string());
    CSong song(nullptr);
    // Every kit's pads are reset before the round trip.
    for (CDrumKit& kit : song.DrumKits())
        kit.ResetPads();
    // Two OK answers and then Cancel stop the check after the third message, and RunFileRoundTrip
    // still returns true.
    ask->answers = {COskTextOut::kAnswerOk, COskTextOut::kAnswerOk, COskTextOut::kAnswerCancel};
    EXPECT_TRUE(test.RunFileRoundTrip(song));
    EXPECT_EQ(test.ShownMessages(), 3);
    ASSERT_EQ(ask->questions.size(), 3u);
    // Each question shows the Japanese text, a blank line, then the English text.
    EXPECT_EQ(ask->questions[0].text, "実行してもよろしいですか？\n\nOK to execute?");
    EXPECT_EQ(ask->questions[2].text, CMessageTable::Instance().MessageOfLanguage(1, 12) + "\n\n" +
                                          CMessageTable::Instance().MessageOfLanguage(0, 12));
    for (const auto& q : ask->questions) {
        EXPECT_EQ(q.type, kAskOkCancel);
        EXPECT_EQ(q.icon, kIconQuestion);
    }

    ask->questions.clear();
    // On the second run, with no Cancel left, a question is recorded for each built-in message.
    EXPECT_TRUE(test.RunFileRoundTrip(song));
    EXPECT_EQ(ask->questions.size(), CMessageTable::BuiltInMessages().size()) << "all of them when every answer is OK";
}

} // namespace
