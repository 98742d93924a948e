// The application's buttons: press and release values, face and label drawing, the circular
// halves, and the buttons that talk to the domain and the model (connect, write, play, drum pads).
#include "AppFixture.h"

#include <algorithm>
#include <functional>

#include "app/controls/Button.h"
#include "app/controls/ControlTags.h"
#include "app/controls/DomainButtons.h"
#include "app/controls/DrumPad.h"
#include "framework/core/OskFunctorRegistry.h"

namespace {

using apptest::AppFixture;
using qmtest::DrawRecord;

// The button's rectangle is a 40 x 24 cell at (10, 10).
COskScriptAttributes ButtonAttributes(const std::string& bitmap, COskScriptAttributes more = {}) {
    // The default name, position and bitmap come first, and `more` is appended after them.
    COskScriptAttributes attributes{{"name", "button"}, {"position", "10,10"}, {"bitmapRef", bitmap}};
    attributes.insert(attributes.end(), more.begin(), more.end());
    return attributes;
}

// Sends one mouse event at those client coordinates and returns whether the control took it.
bool Mouse(COskControl& c, std::int32_t type, std::int32_t x, std::int32_t y) {
    return c.OnMouse(COskMouseInfo(type, x, y));
}

// The kinds, states and texts drawn, one short line each: "b3" (bitmap state 3), "t w1 label".
std::vector<std::string> Drawn(const qmtest::DrawLog& log) {
    // Only bitmap and text records are kept, so fills and lines drawn by a control are ignored.
    std::vector<std::string> lines;
    for (const DrawRecord& r : log.records) {
        // std::string first: GCC 12 reports "b" + a temporary as an overlapping copy (-Wrestrict).
        if (r.kind == DrawRecord::Bitmap)
            lines.push_back(std::string("b") + std::to_string(r.state));
        else if (r.kind == DrawRecord::Text)
            lines.push_back("t " + r.source + " " + r.text);
    }
    return lines;
}

// A registrable function whose Invoke runs the test's action and returns an empty string, so a
// test can see when and with what values a button calls its function.
struct Functor : IOskFunctor {
    std::string Invoke(const std::string&) override {
        if (action)
            action();
        return {};
    }
    std::function<void()> action;
};

class ButtonFixture : public AppFixture {
protected:
    // Clears the shared draw log first so only this control's drawing is returned.
    std::vector<std::string> DrawOnce(const COskControl& control) {
        draw.Clear();
        qmtest::FakeDrawInfo info;
        control.Draw(info);
        return Drawn(draw);
    }
};

TEST_F(ButtonFixture, ActionZeroRunsFunctionThenReleaseValueThenPressValue) {
    Functor functor;
    std::vector<std::int32_t> seen;
    // Records the volume at the moment the function runs, before either value expression is
    // applied.
    functor.action = [&] { seen.push_back(ValueOf("vs.common.volume")); };
    COskFunctorRegistry::Instance().Register("Probe", &functor);
    auto button = Make(apptag::kRectButton,
                       ButtonAttributes("b2", {{"valueRef", "vs.common.volume"}, {"function", "Probe"},
                                               {"pressValue", "vs.common.volume,3,+"}, {"releaseValue", "7"}}));
    ASSERT_NE(button, nullptr) << log->Text();
    // Trace: the function sees 20, the release value writes 7, then the press expression
    // "vs.common.volume,3,+" adds 3 to give 10.
    SetValue("vs.common.volume", 20);
    EXPECT_TRUE(Mouse(*button, COskMouseInfo::kLeftDown, 15, 15));
    EXPECT_EQ(seen, (std::vector<std::int32_t>{20}));
    EXPECT_EQ(ValueOf("vs.common.volume"), 10); // released (7), then pressed (7 + 3)
    // The registry holds the address of the local functor, so it is removed before the functor
    // goes out of scope.
    COskFunctorRegistry::Instance().Unregister("Probe");
}

TEST_F(ButtonFixture, ExpressionsThatDoNotEvaluateRefuseTheButton) {
    // Remembering the log length lets only the lines from these two makes be compared.
    const std::size_t start = log->Text().size();
    EXPECT_EQ(Make(apptag::kCircleButton, ButtonAttributes("b2", {{"pressValue", "vs.nope,1,+"}})), nullptr);
    // The word "upper" is refused for halfMode, while the numeric "1" is accepted in a later test.
    EXPECT_EQ(Make(apptag::kCircleButton, ButtonAttributes("b2", {{"halfMode", "upper"}})), nullptr);
    EXPECT_EQ(log->Text().substr(start), "pressValue is invalid for circleButton. : button : vs.nope,1,+\n"
                                         "halfMode is invalid for circleButton. : button : upper\n");
}

TEST_F(ButtonFixture, FaceAndLabelOrderAndTheWriterOfEachState) {
    // The front button gets two writers and draws its label after the face. The back one has
    // isFrontLabel 0, so its label is drawn before the face.
    auto front = Make<CRectButton>(apptag::kRectButton,
                                   ButtonAttributes("b4", {{"textWriterRef", "w0"}, {"textWriterRef", "w1"}, {"label", "GO"}}));
    auto back = Make<CRectButton>(apptag::kRectButton,
                                  ButtonAttributes("b4", {{"textWriterRef", "w0"}, {"label", "GO"}, {"isFrontLabel", "0"}}));
    ASSERT_TRUE(front && back) << log->Text();
    EXPECT_EQ(DrawOnce(*back), (std::vector<std::string>{"t w0 GO", "b0"}));
    // Two writers over four states: states 0 and 1 the first, 2 and 3 the second.
    const char* writers[] = {"w0", "w0", "w1", "w1"};
    for (std::int32_t state = 0; state < 4; ++state) {
        front->SetState(state);
        EXPECT_EQ(DrawOnce(*front), (std::vector<std::string>{std::string("b") + std::to_string(state),
                                                               std::string("t ") + writers[state] + " GO"}));
    }
}

TEST_F(ButtonFixture, OmitSizeDrawsTheCellByHalvesAndMayNotExceedTheCell) {
    // b2 has two 40 x 12 cells, and omitSize 11,6 shrinks the button's rectangle to 11 x 6 at (10,
    // 10).
    auto small = Make<CRectButton>(apptag::kRectButton, ButtonAttributes("b2", {{"omitSize", "11,6"}}));
    ASSERT_NE(small, nullptr) << log->Text();
    EXPECT_EQ(small->Rect(), (COskRect{10, 10, 21, 16}));
    draw.Clear();
    qmtest::FakeDrawInfo info;
    small->DrawFace(info, small->Rect(), 1);
    // The odd width puts the extra column on the right: 5 + 6 columns, 3 + 3 rows, from the
    // corners of state 1's 40 x 12 cell (rows 12 to 23).
    std::vector<std::string> parts;
    // Each part is the destination's corner and size and the source corner in the bitmap.
    for (const DrawRecord& r : draw.records)
        parts.push_back(std::to_string(r.rect.left) + "," + std::to_string(r.rect.top) + " " +
                        std::to_string(r.rect.Width()) + "x" + std::to_string(r.rect.Height()) + " from " +
                        std::to_string(r.points[0].x) + "," + std::to_string(r.points[0].y));
    EXPECT_EQ(parts, (std::vector<std::string>{"10,10 5x3 from 0,12", "15,10 6x3 from 34,12",
                                               "10,13 5x3 from 0,21", "15,13 6x3 from 34,21"}));
    const std::size_t start = log->Text().size();
    // A width of 41 is wider than the 40-pixel cell, so the button is refused. rfind at position 0
    // checks that the new log text starts with that message.
    EXPECT_EQ(Make(apptag::kRectButton, ButtonAttributes("b2", {{"omitSize", "41,6"}})), nullptr);
    EXPECT_EQ(log->Text().substr(start).rfind("less than 'omitSize'. : rectButton : main.button\n", 0), 0u) << log->Text();
}

TEST_F(ButtonFixture, UpperHalfCircleIgnoresPressesBelowAndShowsReleasedWhenDraggedOut) {
    // halfMode 1 keeps only the upper half, and action 1 acts on both press and release. The
    // release writes 5 to the volume.
    auto circle = Make<CCircleButton>(apptag::kCircleButton, ButtonAttributes("b2", {{"halfMode", "1"}, {"action", "1"}, {"valueRef", "vs.common.volume"}, {"releaseValue", "5"}}));
    ASSERT_NE(circle, nullptr) << log->Text();
    // The 40 x 12 cell at (10, 10): centre (30, 16), radius 6.
    EXPECT_FALSE(Mouse(*circle, COskMouseInfo::kLeftDown, 30, 20)); // lower half: passes through
    EXPECT_FALSE(Mouse(*circle, COskMouseInfo::kLeftDown, 11, 11)); // corner: outside the circle
    // (30, 12) is 4 above the centre, within the radius and in the upper half.
    EXPECT_TRUE(Mouse(*circle, COskMouseInfo::kLeftDown, 30, 12));
    EXPECT_EQ(circle->State(), 1);
    // The captured drag is still taken in the lower half, but the button marks itself as outside.
    EXPECT_TRUE(Mouse(*circle, COskMouseInfo::kMove, 30, 20));
    EXPECT_TRUE(circle->IsOutsideHalf());
    EXPECT_EQ(DrawOnce(*circle), (std::vector<std::string>{"b0"})); // the released face
    EXPECT_TRUE(Mouse(*circle, COskMouseInfo::kLeftUp, 30, 20)); // still inside the rectangle
    EXPECT_FALSE(circle->IsOutsideHalf());
    // Because the release fell inside the rectangle, releaseValue 5 was written.
    EXPECT_EQ(ValueOf("vs.common.volume"), 5);
}

class DomainButtonFixture : public ButtonFixture {
protected:
    // The model is readied after the base set-up so every domain test starts with it.
    void SetUp() override {
        ButtonFixture::SetUp();
        ReadyModel();
    }
    void ConnectCard() {
        // A card with no generator options, made the only drive the domain looks at.
        MakeCard(card, "");
        UseDrives({card.Path().string()});
        ASSERT_TRUE(CDomain::Instance().Initialize()) << log->Text();
        ASSERT_TRUE(CDomain::Instance().IsConnected());
    }
    qmtest::TempDir card;
};

TEST_F(DomainButtonFixture, WriteButtonIsDisabledWhileNotConnectedAndWhileItsConditionFails) {
    // b6 has six states, and the disabled write button draws state 4. The guarded copy is enabled
    // only while the volume equals 1000.
    auto write = Make<CWriteButton>(apptag::kWriteButton, ButtonAttributes("b6", {{"function", "ReadSongPanel"}}));
    auto guarded = Make<CWriteButton>(
        apptag::kWriteButton,
        ButtonAttributes("b6", {{"function", "ReadSongPanel"}, {"enableCondition", "vs.common.volume,1000,=="}}));
    ASSERT_TRUE(write && guarded) << log->Text();
    EXPECT_FALSE(write->IsEnabled());
    EXPECT_EQ(DrawOnce(*write), (std::vector<std::string>{"b4"}));
    // A disabled button does not take the press, and the song panel value stays 0.
    EXPECT_FALSE(Mouse(*write, COskMouseInfo::kLeftDown, 15, 12));
    EXPECT_EQ(ValueOf("vs.panel.readSong"), 0);

    ConnectCard();
    EXPECT_TRUE(write->IsEnabled());
    EXPECT_EQ(DrawOnce(*write), (std::vector<std::string>{"b0"}));
    // Its condition yields 0: shown disabled, and pressing it does nothing either.
    EXPECT_FALSE(guarded->IsEnabled());
    EXPECT_FALSE(Mouse(*guarded, COskMouseInfo::kLeftDown, 15, 12));
    EXPECT_EQ(ValueOf("vs.panel.readSong"), 0);
    // The enabled one (action 0: it releases itself at once) opens the song panel.
    EXPECT_TRUE(Mouse(*write, COskMouseInfo::kLeftDown, 15, 12));
    EXPECT_EQ(ValueOf("vs.panel.readSong"), 1);
}

TEST_F(DomainButtonFixture, ConnectButtonLabelFollowsTheConnectionAndDestroyedButtonsHearNothing) {
    // The two made alone live outside the panel and hear only model events. The connect button's
    // text writer shows its label.
    auto connect = MakeAlone<CConnectButton>(apptag::kConnectButton, ButtonAttributes("b2", {{"textWriterRef", "w0"}}));
    auto write = MakeAlone<CWriteButton>(apptag::kWriteButton, ButtonAttributes("b6"));
    auto shown = Make<CConnectButton>(apptag::kConnectButton, ButtonAttributes("b2"));
    ASSERT_TRUE(connect && write && shown) << log->Text();
    EXPECT_EQ(DrawOnce(*connect), (std::vector<std::string>{"b0", "t w0 CONNECT"}));
    // Clearing the recorded invalidations makes sure the rectangle found later comes from the
    // connection event.
    Main()->invalidated.clear();
    ConnectCard();
    EXPECT_EQ(DrawOnce(*connect), (std::vector<std::string>{"b0", "t w0 DISCONNECT"}));
    // The connection event alone redraws the button in the panel.
    EXPECT_NE(std::find(Main()->invalidated.begin(), Main()->invalidated.end(), shown->Rect()), Main()->invalidated.end());
    // Gone before the model stops notifying: the next connection event must not reach them.
    connect.reset();
    write.reset();
    CModel::Instance().Notify(CModelEvent::kConnection);
    CDomain::Instance().Disconnect(false, false);
    EXPECT_FALSE(CDomain::Instance().IsConnected());
}

TEST_F(DomainButtonFixture, PlayButtonsRunThePreviewsAndStopButtonsShowTheStopFaces) {
    auto play = Make<CPlayButton>(apptag::kPlayButton, ButtonAttributes("b4", {{"function", "PlayPattern"}}));
    // A StopPattern function makes a stop button, whose faces start at b2: state 0 draws b2 and
    // state 1 draws b3.
    auto stop = Make<CPlayButton>(apptag::kPlayButton, ButtonAttributes("b4", {{"function", "StopPattern"}, {"action", "1"}}));
    ASSERT_TRUE(play && stop) << log->Text();
    EXPECT_FALSE(play->IsStop());
    EXPECT_TRUE(stop->IsStop());
    EXPECT_EQ(DrawOnce(*stop), (std::vector<std::string>{"b2"}));
    stop->SetState(1);
    EXPECT_EQ(DrawOnce(*stop), (std::vector<std::string>{"b3"}));
    stop->SetState(0);
    // Action 0: the press runs the command.
    EXPECT_TRUE(Mouse(*play, COskMouseInfo::kLeftDown, 15, 12));
    EXPECT_TRUE(audio.playing[IPreviewAudio::kPattern]);
    // On release: only a release inside the button counts.
    EXPECT_TRUE(Mouse(*stop, COskMouseInfo::kLeftDown, 15, 12));
    // x = 60 is past the rectangle's right edge at 50, so this release does not stop the pattern.
    EXPECT_TRUE(Mouse(*stop, COskMouseInfo::kLeftUp, 60, 12));
    EXPECT_TRUE(audio.playing[IPreviewAudio::kPattern]);
    EXPECT_TRUE(Mouse(*stop, COskMouseInfo::kLeftDown, 15, 12));
    EXPECT_TRUE(Mouse(*stop, COskMouseInfo::kLeftUp, 15, 12));
    EXPECT_FALSE(audio.playing[IPreviewAudio::kPattern]);
    // Stopping through the button does not leave the domain's stop flag set.
    EXPECT_FALSE(CDomain::StopPressed());
}

TEST_F(DomainButtonFixture, DrumPadsSoundThePadOfThePreviewKitAndLookDisabledWithoutATone) {
    CModel& model = CModel::Instance();
    const CDrumKit& preset = model.Presets().DrumKits()[0];
    audio.kit = std::make_shared<const CDrumKit>(preset);
    int playable = -1, silent = -1;
    // Looks for the first pad with a note and a tone that has a wave name, and the first pad with
    // a note but no tone.
    for (const CDrumPad& pad : preset.Pads()) {
        const CTone* tone = pad.note >= 0 ? pad.Tone() : nullptr;
        if (tone && !tone->waveName.empty() && playable < 0)
            playable = pad.note;
        if (pad.note >= 0 && !tone && silent < 0)
            silent = pad.note;
    }
    ASSERT_GE(playable, 0);
    auto pad = Make<CNoteDrumPad>(apptag::kNoteDrumPad,
                                  ButtonAttributes("b4", {{"valueRef", "vs.drumKitEdit.noteNumber"},
                                                          {"pressValue", std::to_string(playable)}}));
    ASSERT_NE(pad, nullptr) << log->Text();
    EXPECT_TRUE(pad->HasPad());
    EXPECT_EQ(DrawOnce(*pad), (std::vector<std::string>{"b0"}));
    EXPECT_TRUE(Mouse(*pad, COskMouseInfo::kLeftDown, 30, 13));
    EXPECT_EQ(ValueOf("vs.drumKitEdit.noteNumber"), playable);
    // Exactly one trigger is recorded, for the playable pad's note.
    EXPECT_EQ(audio.triggered, (std::vector<int>{playable * 10 + 1}));
    // A kit without a toneless pad skips this half.
    if (silent >= 0) {
        auto mute = Make<CNoteDrumPad>(apptag::kNoteDrumPad,
                                       ButtonAttributes("b4", {{"valueRef", "vs.drumKitEdit.noteNumber"},
                                                               {"pressValue", std::to_string(silent)}}));
        ASSERT_NE(mute, nullptr);
        // A pad without a tone draws b2, the disabled face, and its press triggers no sound.
        EXPECT_EQ(DrawOnce(*mute), (std::vector<std::string>{"b2"}));
        EXPECT_TRUE(Mouse(*mute, COskMouseInfo::kLeftDown, 30, 13));
        EXPECT_EQ(ValueOf("vs.drumKitEdit.noteNumber"), silent); // the value is written all the same
        EXPECT_EQ(audio.triggered.size(), 1u);
    }
}

TEST_F(DomainButtonFixture, DrumPadFacesTellTheCurrentPadAndThePadsWithoutATone) {
    const int kick = 36, snare = 38;
    CDrumKit kit = CModel::Instance().Presets().DrumKits()[0];
    // The snare's tone is cleared in a copy of the first preset kit, and the fake audio then uses
    // that copy.
    ASSERT_TRUE(kit.ClearPadTone(snare));
    audio.kit = std::make_shared<const CDrumKit>(kit);
    auto pad = [&](int note) {
        return Make<CNoteDrumPad>(apptag::kNoteDrumPad,
                                  ButtonAttributes("b8", {{"valueRef", "vs.drumKitEdit.noteNumber"},
                                                          {"pressValue", std::to_string(note)}}));
    };
    CNoteDrumPad* toned = pad(kick);
    CNoteDrumPad* toneless = pad(snare);
    ASSERT_TRUE(toned && toneless) << log->Text();
    ASSERT_TRUE(toned->IsPlayable());
    ASSERT_FALSE(toneless->IsPlayable());

    // The current note, the pads' faces then; struck pads show the face after each.
    struct Case {
        int current;
        const char* toned;
        const char* toneless;
    };
    // Each row gives the current note, then the faces of the toned and toneless pads. The current
    // pad draws state 4 (toned) or 6 (toneless), other pads draw 0 or 2, and note 40 is neither
    // pad.
    const Case cases[] = {{kick, "b4", "b2"}, {snare, "b0", "b6"}, {40, "b0", "b2"}};
    for (const Case& c : cases) {
        SetValue("vs.drumKitEdit.noteNumber", c.current);
        EXPECT_EQ(DrawOnce(*toned), (std::vector<std::string>{c.toned})) << c.current;
        EXPECT_EQ(DrawOnce(*toneless), (std::vector<std::string>{c.toneless})) << c.current;
    }
    SetValue("vs.drumKitEdit.noteNumber", kick);
    // A pressed current toned pad adds its state to 4: b5.
    toned->SetState(1);
    EXPECT_EQ(DrawOnce(*toned), (std::vector<std::string>{"b5"}));
}

} // namespace
