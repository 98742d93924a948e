// The invisible listeners and the small edits and statics, through the model, the domain and the
// scripted audio: the pan both ways, the previews' volume and tempo, "---" displays and the edits.
#include "AppFixture.h"

#include <cmath>

#include "app/controls/ControlTags.h"
#include "app/controls/Edits.h"
#include "app/controls/Listeners.h"
#include "app/controls/TempoKnob.h"

namespace {

using apptest::AppFixture;

// Drives the listeners and the small edit and static controls through value changes and checks
// what they push into the model, the domain and the scripted audio. Pan values convert by rounding
// between the kit's 0..127 scale and the panel's 0..100 scale, and the pure conversion and gain
// functions are checked first. ListenerFixture readies the model for the remaining tests. Each of
// those tests creates controls with Make, changes values with SetValue and reads the results back
// through ValueOf, the recorded audio, the listener's events or the log. Controls show a missing
// value as "---", and some refused attributes are logged as "<attribute> is invalid for <tag>. :
// <name> : <value>".
TEST(PanScale, RoundsBetweenTheKitAndThePanelScale) {
    struct Case { std::int32_t kit, panel; };
    // Conversion rounds to the nearest value: 64 * 100 / 127 is 50.4, giving 50; 126 gives 99.2,
    // giving 99; and 1 gives 0.79, which rounds up to 1.
    for (const Case& c : {Case{127, 100}, Case{64, 50}, Case{0, 0}, Case{1, 1}, Case{126, 99}})
        EXPECT_EQ(ScalePan127To100(c.kit), c.panel) << c.kit;
    // 50 * 127 / 100 is 63.5, so a half rounds up, to 64.
    EXPECT_EQ(ScalePan100To127(50), 64);
    EXPECT_EQ(ScalePan100To127(100), 127);
    // Because 127 exceeds 100, distinct panel values stay distinct on the kit scale, so every
    // panel value survives the round trip.
    for (std::int32_t v = 0; v <= 100; ++v)
        EXPECT_EQ(ScalePan127To100(ScalePan100To127(v)), v) << v;
    EXPECT_DOUBLE_EQ(VolumeToGain(0), 0.0);
    EXPECT_DOUBLE_EQ(VolumeToGain(100), 1.0);
    // The midpoint expectation is (10^(v/100) - 1) / 9 at v = 50, a curve that also gives the 0
    // and 1 expected at the ends.
    EXPECT_NEAR(VolumeToGain(50), (std::sqrt(10.0) - 1) / 9, 1e-12);
}

class ListenerFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // ReadyModel runs after the base set-up, so it works on what that set-up has built.
        ReadyModel();
    }
    // A pad of the edit kit: its note and its pan in the kit.
    int PadPanOf(int note) { return CModel::Instance().PadPan(note); }
};

TEST_F(ListenerFixture, PanShownForANewNoteLeavesTheKitUneditedAndPanSetByTheUserMarksIt) {
    auto tone = Make(apptag::kCurrentToneListener, {{"name", "tone"}, {"valueRef", "vs.drumKitEdit.noteNumber"}});
    auto pan = Make(apptag::kPanControl, {{"name", "pan"}, {"valueRef", "vs.drumKitEdit.pan"}});
    ASSERT_TRUE(tone && pan) << log->Text();
    // The kit selected after the controls exist, as start-up does: it starts unedited.
    ASSERT_TRUE(CModel::Instance().SelectDrumKit(0, 0, false, false, true));
    ASSERT_EQ(ValueOf("vs.drumKitEdit.isEdit"), 0);
    const CDrumKit& kit = CModel::Instance().EditDrumKit();
    int note = -1;
    // A pad whose pan is not the centre value 64 makes the round trip visible; pad 12 is the
    // fallback when no such pad exists.
    for (const CDrumPad& p : kit.Pads())
        if (p.note >= 0 && p.pan != 64) {
            note = p.note;
            break;
        }
    if (note < 0)
        note = kit.Pads()[12].note;
    const int kitPan = PadPanOf(note);
    ASSERT_GE(kitPan, 0);

    // Showing a note writes its pan back through the round trip. For example, a kit pan of 30
    // shows as 24 (23.6 rounded) and returns as 30 (30.48 rounded). The kit still counts as
    // unedited, and no pan sync is flagged.
    SetValue("vs.drumKitEdit.noteNumber", note);
    EXPECT_EQ(ValueOf("vs.drumKitEdit.pan"), ScalePan127To100(kitPan));
    EXPECT_EQ(PadPanOf(note), ScalePan100To127(ScalePan127To100(kitPan)));
    EXPECT_EQ(ValueOf("vs.drumKitEdit.isEdit"), 0);
    EXPECT_FALSE(PanSyncFlag());

    // Only a pan set by the user marks the kit as edited: panel 100 becomes 127, and panel 50
    // becomes 64.
    SetValue("vs.drumKitEdit.pan", 100);
    EXPECT_EQ(PadPanOf(note), 127);
    EXPECT_EQ(ValueOf("vs.drumKitEdit.isEdit"), 1);
    SetValue("vs.drumKitEdit.pan", 50);
    EXPECT_EQ(PadPanOf(note), 64);
}

TEST_F(ListenerFixture, PlayControlSetsGainAndTempoAndPostsOneEventPerTempoChange) {
    auto play = Make(apptag::kPlayControl, {{"name", "play"}, {"valueRef", "vs.common.volume"}});
    ASSERT_NE(play, nullptr) << log->Text();
    // Creating the control already sent the current tempo, 1200, to the audio, but it posted no
    // tempo event.
    EXPECT_EQ(audio.tempos, (std::vector<std::int32_t>{1200}));
    EXPECT_FALSE(listener.Has(CModelEvent::kTempoChanged)); // none at the first refresh
    SetValue("vs.common.tempo", 1355);
    SetValue("vs.common.volume", 100); // no tempo change: no event
    SetValue("vs.common.tempo", 900);
    EXPECT_EQ(audio.tempos, (std::vector<std::int32_t>{1200, 1355, 900}));
    std::vector<std::tuple<int, int, int>> tempoEvents;
    for (const auto& e : listener.events)
        if (std::get<0>(e) == CModelEvent::kTempoChanged)
            tempoEvents.push_back(e);
    // Each tempo change posts exactly one event, which carries the new tempo and -1.
    EXPECT_EQ(tempoEvents, (std::vector<std::tuple<int, int, int>>{{7, 1355, -1}, {7, 900, -1}}));
    ASSERT_FALSE(audio.gains.empty());
    // The last volume set, 100, is full gain, 1.0.
    EXPECT_DOUBLE_EQ(audio.gains.back(), 1.0);
}

TEST_F(ListenerFixture, ModifiedListenerWarnsOnceWhenEditingWithoutASong) {
    auto* modified = Make(apptag::kModifiedListener, {{"name", "modified"}});
    ASSERT_NE(modified, nullptr) << log->Text();
    ASSERT_TRUE(CDomain::Instance().Initialize()) << log->Text(); // no card: no song
    ASSERT_FALSE(CModel::Instance().IsSongLoaded());
    // Questions asked during set-up are cleared, so only those raised by the three edit flags
    // below are counted.
    ask->questions.clear();
    SetValue("vs.patternEdit.isEdit", 1);
    SetValue("vs.arrangeEdit.isEdit", 1);
    SetValue("vs.drumKitEdit.isEdit", 1);
    // Setting three edit flags without a song yields a single question, number 17.
    EXPECT_EQ(AskedNumbers(), (std::vector<int>{17}));
}

// Builds the attributes that every edit here needs for the given value path; any extra attributes
// are appended after the common ones.
COskScriptAttributes EditAttributes(const std::string& value, COskScriptAttributes more = {}) {
    COskScriptAttributes attributes{{"name", "edit"}, {"position", "0,0"}, {"size", "60,20"},
                                    {"valueRef", value}, {"textWriterRef", "w0"}};
    attributes.insert(attributes.end(), more.begin(), more.end());
    return attributes;
}

TEST_F(ListenerFixture, DecimalEditListsTheChoicesDivided) {
    BuildWith("<structType><type>leafT</type><name>l</name>"
              "<value><type>int2x7</type><name>v</name><range>0,200</range><default>15</default></value>"
              "</structType><structType><type>dT</type><name>d</name><address>20 00 00</address>"
              "<struct><type>leafT</type></struct></structType><struct><type>dT</type></struct>");
    // The divisor is read as a number, so "0x64" acts as 100, as its "2.00" and "0.15" results
    // show.
    auto tenths = Make<CDecimalEditControl>(apptag::kDecimalEdit, EditAttributes("d.l.v", {{"decimalDivision", "10"}}));
    auto hundredths = Make<CDecimalEditControl>(apptag::kDecimalEdit, EditAttributes("d.l.v", {{"decimalDivision", "0x64"}}));
    auto plain = Make<CDecimalEditControl>(apptag::kDecimalEdit, EditAttributes("d.l.v"));
    ASSERT_TRUE(tenths && hundredths && plain) << log->Text();
    const auto& t = tenths->OwnItems().Entries();
    // The range 0..200 gives 201 choices, each divided by 10: 0 is "0.0", 1 is "0.1" and 200 is
    // "20.0". The default, 15, reads "1.5".
    ASSERT_EQ(t.size(), 201u);
    EXPECT_EQ(t.front(), "0.0");
    EXPECT_EQ(t[1], "0.1");
    EXPECT_EQ(t.back(), "20.0");
    EXPECT_EQ(tenths->Text(), "1.5");
    EXPECT_EQ(hundredths->OwnItems().Entries().back(), "2.00");
    EXPECT_EQ(hundredths->Text(), "0.15");
    // Without decimalDivision, the value is shown undivided.
    EXPECT_EQ(plain->Text(), "15");
}

TEST_F(ListenerFixture, VelocityEditShowsDashesAndOpensNothingWithoutANote) {
    qmtest::RecordingPopupEdit editor;
    auto velocity = Make<CVelocityEdit>(apptag::kVelocityEdit, EditAttributes("vs.patternEdit.velocity"));
    ASSERT_NE(velocity, nullptr) << log->Text();
    // A velocity of -1 means there is no note: it is shown as "---", and popping opens no editor.
    SetValue("vs.patternEdit.velocity", -1);
    EXPECT_EQ(velocity->Text(), "---");
    velocity->OnPop();
    EXPECT_TRUE(editor.calls.empty());
    SetValue("vs.patternEdit.velocity", 90);
    EXPECT_EQ(velocity->Text(), "90");
    velocity->OnPop();
    EXPECT_EQ(editor.calls.size(), 1u);
    // The wheel steps a velocity, but makes none up where there is no note.
    const COskRect r = velocity->Rect();
    // A wheel event at the centre of the control with a delta of 1000 raises the velocity by one,
    // from 90 to 91.
    const COskWheelInfo up((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1000);
    EXPECT_TRUE(velocity->OnWheel(up));
    EXPECT_EQ(ValueOf("vs.patternEdit.velocity"), 91);
    SetValue("vs.patternEdit.velocity", -1);
    // With no note, the wheel leaves the value at -1.
    velocity->OnWheel(up);
    EXPECT_EQ(ValueOf("vs.patternEdit.velocity"), -1);
    EXPECT_EQ(velocity->Text(), "---");
}

TEST_F(ListenerFixture, NameEditDropsTildesAndNumberStaticShowsDashesWhileEdited) {
    qmtest::RecordingPopupEdit editor;
    editor.confirm = true;
    editor.answer = "A~B";
    auto name = Make<CNameEdit>(apptag::kNameEdit, EditAttributes("vs.patternEdit.name"));
    ASSERT_NE(name, nullptr) << log->Text();
    // The confirmed text "A~B" is stored with its tilde removed, so the name buffer begins with
    // "AB".
    name->OnPop();
    EXPECT_EQ(Text(FindBuffer("vs.patternEdit.name")).substr(0, 2), "AB");
    EXPECT_EQ(Text(FindBuffer("vs.patternEdit.name")).find('~'), std::string::npos);

    auto number = Make<CNumberStatic>(apptag::kNumberStatic,
                                      EditAttributes("vs.patternEdit.length", {{"isEditValueRef", "vs.patternEdit.isEdit"}}));
    ASSERT_NE(number, nullptr) << log->Text();
    SetValue("vs.patternEdit.length", 4);
    EXPECT_EQ(number->Text(), "4");
    // While the pattern is being edited, the length is hidden as "---"; it returns once isEdit
    // goes back to 0.
    SetValue("vs.patternEdit.isEdit", 1);
    EXPECT_EQ(number->Text(), "---");
    SetValue("vs.patternEdit.isEdit", 0);
    EXPECT_EQ(number->Text(), "4");
    const std::size_t start = log->Text().size();
    // isEditValueRef is required: without it, creation fails, and the log line names the
    // attribute, the tag and the control, with an empty value.
    EXPECT_EQ(Make(apptag::kNumberStatic, EditAttributes("vs.patternEdit.length")), nullptr);
    EXPECT_EQ(log->Text().substr(start).rfind("isEditValueRef is invalid for numberStatic. : edit : \n", 0), 0u);
}

TEST_F(ListenerFixture, SilkTextDrawsItsTextAndNeedsAKnownWriter) {
    auto silk = Make(apptag::kSilkText, {{"name", "silk"}, {"position", "5,5"}, {"size", "50,10"},
                                          {"text", "TEMPO"}, {"textWriterRef", "w2"}});
    ASSERT_NE(silk, nullptr) << log->Text();
    draw.Clear();
    qmtest::FakeDrawInfo info;
    silk->Draw(info);
    // The text is drawn with writer w2 inside the rectangle running from position 5,5 to 5 + 50, 5
    // + 10.
    EXPECT_EQ(draw.Lines(), (std::vector<std::string>{"text w2 (5,5,55,15) \"TEMPO\""}));
    const std::size_t start = log->Text().size();
    EXPECT_EQ(Make(apptag::kSilkText, {{"name", "silk"}, {"text", "X"}}), nullptr);
    // A missing textWriterRef is refused without a log line, while an unknown one is logged with
    // its value.
    EXPECT_EQ(log->Text().size(), start); // no writer: refused without a word
    EXPECT_EQ(Make(apptag::kSilkText, {{"name", "silk"}, {"textWriterRef", "nope"}}), nullptr);
    EXPECT_EQ(log->Text().substr(start), "textWriterRef is invalid for silkText. : silk : nope\n");
}

TEST_F(ListenerFixture, TempoKnobMovesInStepsOfTenChoices) {
    const COskScriptAttributes attributes{{"name", "k"}, {"bitmapRef", "b6"}, {"valueRef", "vs.common.tempo"},
                                          {"angleRange", "0,360"}};
    auto* tempo = Make<CTempoKnob>(apptag::kTempoKnob, attributes);
    auto* plain = Make<COskKnobControl>("knob", attributes);
    ASSERT_TRUE(tempo && plain) << log->Text();
    for (std::int32_t angle : {-1, 0, 1, 17, 90, 179, 180, 271, 359, 360}) {
        // For every angle, including the out-of-range -1, the tempo knob's index is the plain
        // knob's index rounded down to a multiple of ten.
        const std::int32_t index = tempo->AngleToIndex(angle);
        EXPECT_EQ(index % 10, 0) << angle;
        EXPECT_EQ(index, plain->AngleToIndex(angle) / 10 * 10) << angle;
    }
    EXPECT_EQ(tempo->AngleToIndex(-1), 1000); // the current index: tempo 120.0
}

} // namespace
