// The combos through the model and the domain: their item texts for the presets and for a song of
// a card from the blank-card generator, "EDIT" while edited, and the selections they make.
#include "AppFixture.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "app/controls/ComboControl.h"
#include "app/controls/ControlTags.h"
#include "app/controls/SelectCombos.h"
#include "domain/DeviceChangeHandler.h"
#include "framework/core/OskValue.h"

namespace {

using apptest::AppFixture;
namespace fs = std::filesystem;

// valueRef must stay fourth, because the time-signature test drops it by erasing index 3.
COskScriptAttributes ComboAttributes(const std::string& value, COskScriptAttributes more = {}) {
    COskScriptAttributes attributes{{"name", "combo"},     {"position", "0,0"},   {"size", "100,20"},
                                    {"valueRef", value},   {"textWriterRef", "w0"}, {"bitmapRef", "b2"}};
    attributes.insert(attributes.end(), more.begin(), more.end());
    return attributes;
}

// The attributes of the program script's control of that type, with the fixture's text writer and
// picture in place of the script's.
COskScriptAttributes ScriptControl(const std::string& type) {
    std::ifstream in(QM_SOURCE_DIR "/resources/Script/QMX/Script.xml");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    // Takes the first control whose type matches, up to its closing "</control>" tag.
    const std::size_t at = script.find("<type>" + type + "</type>");
    const std::string element = script.substr(at, script.find("</control>", at) - at);
    COskScriptAttributes attributes;
    // Matches only simple child elements holding text. The back-reference makes the closing tag
    // match the opening one.
    const std::regex child("<(\\w+)>([^<]*)</\\1>");
    for (auto it = std::sregex_iterator(element.begin(), element.end(), child); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        // The script's resource names are replaced by the fixture's w0 and b2. The type is dropped
        // because Make is given the tag.
        if (name == "textWriterRef")
            attributes.push_back({name, "w0"});
        else if (name == "bitmapRef")
            attributes.push_back({name, "b2"});
        else if (name != "type")
            attributes.push_back({name, (*it)[2]});
    }
    return attributes;
}

// The captions of the groups a combo's menu shows, without their padding.
std::vector<std::string> Trimmed(std::vector<std::string> texts) {
    // Only the leading spaces are removed.
    for (std::string& t : texts)
        t.erase(0, t.find_first_not_of(' '));
    return texts;
}

// An entity name as a "%s" prints it: up to its first zero byte.
std::string Clean(const std::string& name) {
    // Building the string from c_str() stops at the first zero byte, so zero padding in a
    // fixed-width name is dropped.
    return name.c_str();
}

std::vector<std::string> Items(const CComboControl& combo) {
    return combo.OwnItems().Entries();
}

class ComboFixture : public AppFixture {
protected:
    // Each combo test starts with the model readied.
    void SetUp() override {
        AppFixture::SetUp();
        ReadyModel();
    }
    // Connects to a card of one song with events, two arrangements and the generator's names.
    void ConnectCard() {
        // Options for the blank-card generator: events, and names built from "Groove".
        MakeCard(card, "--events --names Groove");
        UseDrives({card.Path().string()});
        ASSERT_TRUE(CDomain::Instance().Initialize()) << log->Text();
        ASSERT_TRUE(CModel::Instance().IsSongLoaded());
    }
    qmtest::TempDir card;
};

TEST_F(ComboFixture, BankCombosShowEditWhileTheirEntityIsEdited) {
    auto bank = Make<CSelectBankCombo>(apptag::kSelectBankPattern,
                                       ComboAttributes("vs.patternEdit.currentBank",
                                                       {{"isEditValueRef", "vs.patternEdit.isEdit"}}));
    ASSERT_NE(bank, nullptr) << log->Text();
    // The bank items are fixed. With no edit in progress the text shows the current bank, here 0.
    EXPECT_EQ(Items(*bank), (std::vector<std::string>{"PRESET", "SONG"}));
    EXPECT_EQ(bank->Text(), "PRESET");
    // While the isEdit value is non-zero the field reads EDIT, and it returns to the bank's entry
    // once that value is 0 again.
    SetValue("vs.patternEdit.isEdit", 1);
    EXPECT_EQ(bank->Text(), "EDIT");
    SetValue("vs.patternEdit.isEdit", 0);
    EXPECT_EQ(bank->Text(), "PRESET");
    // Without a song the song entry is a separator while the menu shows, and the bank's entry is marked.
    auto menu = std::make_unique<qmtest::RecordingPopupMenu>();
    qmtest::RecordingPopupMenu* shown = menu.get();
    OskFramework().SetPopupMenu(std::move(menu));
    bank->OnPop();
    ASSERT_EQ(shown->calls.size(), 1u);
    // SONG shows as a separator because no song is loaded, and path {0} marks PRESET, the current
    // bank.
    EXPECT_EQ(shown->calls[0].tree, (std::vector<std::string>{"PRESET", "---"}));
    EXPECT_EQ(shown->calls[0].path, (std::vector<std::int32_t>{0}));
    // The item list itself still holds SONG after the menu closes.
    EXPECT_EQ(Items(*bank)[1], "SONG");
}

TEST_F(ComboFixture, BankCombosNeedAResolvableEditValue) {
    struct Case { COskScriptAttributes more; std::string logged; };
    // The cases are a missing edit value, an unresolvable one, and a resolvable one with a bad
    // isDrawText. Each is refused with its own log line.
    const Case cases[] = {
        {{}, "isEditValueRef is invalid for selectBankArrange. : combo : \n"},
        {{{"isEditValueRef", "vs.nope"}}, "isEditValueRef is invalid for selectBankArrange. : combo : vs.nope\n"},
        {{{"isEditValueRef", "vs.arrangeEdit.isEdit"}, {"isDrawText", "x"}},
         "isDrawText is invalid for selectBankArrange. : combo : x\n"},
    };
    for (const Case& c : cases) {
        const std::size_t start = log->Text().size();
        EXPECT_EQ(Make(apptag::kSelectBankArrange, ComboAttributes("vs.arrangeEdit.currentBank", c.more)), nullptr);
        EXPECT_EQ(log->Text().substr(start), c.logged);
    }
}

TEST_F(ComboFixture, PresetCombosListEveryPresetAndSelectOnlyInThePresetBank) {
    auto patterns = Make<CComboControl>(apptag::kSelectPresetPattern, ComboAttributes("vs.patternEdit.currentNumber"));
    auto arranges = Make<CComboControl>(apptag::kSelectPresetArrange, ComboAttributes("vs.arrangeEdit.currentNumber"));
    ASSERT_TRUE(patterns && arranges) << log->Text();
    const CPreset& presets = CModel::Instance().Presets();
    ASSERT_EQ(Items(*patterns).size(), presets.Patterns().size());
    // Numbers count from 1 with a P prefix: index 2 is P003, and patterns use three digits.
    // Arrangements use two digits, 50 of them.
    EXPECT_EQ(Items(*patterns)[2], "P003 : " + Clean(presets.Patterns()[2].Name()));
    EXPECT_EQ(Items(*patterns).back(), "P327 : " + Clean(presets.Patterns().back().Name()));
    ASSERT_EQ(Items(*arranges).size(), 50u);
    EXPECT_EQ(Items(*arranges)[0], "P01 : " + Clean(presets.Arranges()[0].Name()));
    EXPECT_EQ(Items(*arranges)[49], "P50 : " + Clean(presets.Arranges()[49].Name()));

    // menuChoice picks the entry the scripted menu returns.
    menuChoice = 2; // the third item
    patterns->OnPop();
    EXPECT_EQ(ValueOf("vs.patternEdit.currentNumber"), 2);
    EXPECT_EQ(CModel::Instance().EditPattern().Name(), presets.Patterns()[2].Name());
    EXPECT_EQ(patterns->Text(), Items(*patterns)[2]);

    SetValue("vs.patternEdit.currentBank", 1); // the song bank: choosing selects nothing
    const std::string before = CModel::Instance().EditPattern().Name();
    menuChoice = 5;
    patterns->OnPop();
    EXPECT_EQ(CModel::Instance().EditPattern().Name(), before);
}

// An imported or otherwise edited pattern is no preset: the script's preset combo shows "---" for it, and
// the edit alone selects nothing.
TEST_F(ComboFixture, ThePresetPatternNumberShowsDashesWhileThePatternIsEdited) {
    auto patterns = Make<CComboControl>(apptag::kSelectPresetPattern, ScriptControl("selectPresetPattern"));
    ASSERT_TRUE(patterns) << log->Text();
    // Choosing a preset first makes the field show a preset entry before the import.
    menuChoice = 1;
    patterns->OnPop();
    EXPECT_EQ(patterns->Text(), Items(*patterns)[1]);

    // Two kicks a beat apart, made by csvmidi.
    const std::filesystem::path smf = card.Path() / "groove.mid";
    // Format 0 with 96 ticks a quarter. Note 36 on channel 9 sounds at ticks 0 and 96, each for 24
    // ticks, and the track ends at 384.
    qmtest::WriteFile(card.Path() / "groove.csv",
                      "0, 0, Header, 0, 1, 96\n1, 0, Start_track\n1, 0, Note_on_c, 9, 36, 100\n"
                      "1, 24, Note_off_c, 9, 36, 0\n1, 96, Note_on_c, 9, 36, 100\n1, 120, Note_off_c, 9, 36, 0\n"
                      "1, 384, End_track\n0, 0, End_of_file\n");
    // The csvmidi tool must be on the path. The paths are quoted for the shell.
    ASSERT_EQ(qmtest::RunCommand("csvmidi '" + (card.Path() / "groove.csv").string() + "' '" + smf.string() + "'"), 0);
    CModel::Instance().ImportPattern(smf.string());
    // The imported pattern is named after the file's stem, padded with spaces as the expected name
    // shows.
    EXPECT_EQ(CModel::Instance().EditPattern().Name(), "groove  ");
    EXPECT_EQ(patterns->Text(), "---");

    // Choosing a preset again shows its number.
    menuChoice = 2;
    patterns->OnPop();
    EXPECT_EQ(CModel::Instance().EditPattern().Name(), CModel::Instance().Presets().Patterns()[2].Name());
    EXPECT_EQ(patterns->Text(), Items(*patterns)[2]);
}

// So is an edited arrangement: CLEAR leaves the name and the kit but not the steps of the preset.
TEST_F(ComboFixture, ThePresetArrangementNumberShowsDashesWhileTheArrangementIsEdited) {
    auto arranges = Make<CComboControl>(apptag::kSelectPresetArrange, ScriptControl("selectPresetArrange"));
    ASSERT_TRUE(arranges) << log->Text();
    menuChoice = 1;
    arranges->OnPop();
    EXPECT_EQ(arranges->Text(), Items(*arranges)[1]);

    // Clearing with false marks the arrangement edited but keeps number 1, so the field shows
    // dashes instead of entry 1.
    ASSERT_TRUE(CModel::Instance().ClearArrange(false));
    EXPECT_EQ(ValueOf("vs.arrangeEdit.isEdit"), 1);
    EXPECT_EQ(ValueOf("vs.arrangeEdit.currentNumber"), 1);
    EXPECT_EQ(arranges->Text(), "---");

    menuChoice = 2;
    arranges->OnPop();
    EXPECT_EQ(CModel::Instance().EditArrange().Name(), CModel::Instance().Presets().Arranges()[2].Name());
    EXPECT_EQ(arranges->Text(), Items(*arranges)[2]);
}

// The pattern numbers count from 1 (P001, S001), and so do the captions of the groups of the program's
// pattern combos: P031 is under "31...".
TEST_F(ComboFixture, TheScriptsNumberCombosCaptionTheirGroupsByTheFirstNumber) {
    auto presets = Make<CComboControl>(apptag::kSelectPresetPattern, ScriptControl("selectPresetPattern"));
    auto songs = Make<CComboControl>(apptag::kSelectSongPattern, ScriptControl("selectSongPattern"));
    ASSERT_TRUE(presets && songs) << log->Text();
    ConnectCard();
    // A choice of -1 makes the menus select nothing, and menuItems records the group captions they
    // showed.
    menuChoice = -1;
    presets->OnPop();
    // The 327 presets fall into groups of 30: 1, 31, ... 301, eleven groups.
    EXPECT_EQ(Trimmed(menuItems), (std::vector<std::string>{"1...", "31...", "61...", "91...", "121...", "151...",
                                                            "181...", "211...", "241...", "271...", "301..."}));
    songs->OnPop();
    // The song's 100 patterns and the 50 preset arrangements fall into groups of 25.
    EXPECT_EQ(Trimmed(menuItems), (std::vector<std::string>{"1...", "26...", "51...", "76..."}));
    auto arranges = Make<CComboControl>(apptag::kSelectPresetArrange, ScriptControl("selectPresetArrange"));
    ASSERT_TRUE(arranges) << log->Text();
    arranges->OnPop();
    EXPECT_EQ(Trimmed(menuItems), (std::vector<std::string>{"1...", "26..."}));
}

TEST_F(ComboFixture, SongCombosListTheLoadedSongAndNothingWithoutOne) {
    auto patterns = Make<CComboControl>(apptag::kSelectSongPattern, ComboAttributes("vs.patternEdit.currentNumber"));
    auto arranges = Make<CComboControl>(apptag::kSelectSongArrange, ComboAttributes("vs.arrangeEdit.currentNumber"));
    ASSERT_TRUE(patterns && arranges) << log->Text();
    EXPECT_TRUE(Items(*patterns).empty());
    EXPECT_TRUE(Items(*arranges).empty());
    // Registered holds the most recently made song pattern combo.
    EXPECT_EQ(CSelectSongPatternCombo::Registered(), patterns);

    ConnectCard();
    const CSong& song = CModel::Instance().Song();
    ASSERT_EQ(Items(*patterns).size(), song.Patterns().size());
    EXPECT_EQ(Items(*patterns)[0], "S001 : " + Clean(song.Patterns()[0].Name()));
    // Index 99 is S100, so the generated song holds at least 100 patterns.
    EXPECT_EQ(Items(*patterns)[99], "S100 : " + Clean(song.Patterns()[99].Name()));
    ASSERT_EQ(Items(*arranges).size(), song.Arranges().size());
    EXPECT_EQ(Items(*arranges)[0], "S1 : " + Clean(song.Arranges()[0].Name()));
    EXPECT_EQ(Items(*arranges).back(), "S" + std::to_string(song.Arranges().size()) + " : " + Clean(song.Arranges().back().Name()));

    // In the song bank a choice makes that song pattern current.
    SetValue("vs.patternEdit.currentBank", 1);
    menuChoice = 1;
    patterns->OnPop();
    EXPECT_EQ(CModel::Instance().PatternSelection().bank, 1);
    EXPECT_EQ(CModel::Instance().EditPattern().Name(), song.Patterns()[1].Name());

    auto alone = MakeAlone<CComboControl>(apptag::kSelectSongPattern, ComboAttributes("vs.patternEdit.currentNumber"));
    EXPECT_EQ(CSelectSongPatternCombo::Registered(), alone.get()); // the last one made
    alone.reset();
    // Destroying the registered combo clears the registration.
    EXPECT_EQ(CSelectSongPatternCombo::Registered(), nullptr);
}

TEST_F(ComboFixture, DrumKitComboSwitchesItsItemsWithTheKitBank) {
    ConnectCard();
    auto kits = Make<CComboControl>(apptag::kSelectDrumKit, ComboAttributes("vs.drumKitEdit.currentNumber"));
    ASSERT_NE(kits, nullptr) << log->Text();
    CModel& model = CModel::Instance();
    SetValue("vs.drumKitEdit.currentBank", 0);
    ASSERT_EQ(Items(*kits).size(), model.Presets().DrumKits().size());
    EXPECT_EQ(Items(*kits)[0], "P1 : " + Clean(model.Presets().DrumKits()[0].Name()));
    SetValue("vs.drumKitEdit.currentNumber", 1);
    // The field shows the kit's bare name, not its "P2 : " menu entry.
    EXPECT_EQ(kits->Text(), model.Presets().DrumKits()[1].Name());
    SetValue("vs.drumKitEdit.currentBank", 1);
    ASSERT_EQ(Items(*kits).size(), model.Song().DrumKits().size());
    EXPECT_EQ(Items(*kits)[0], "S1 : " + Clean(model.Song().DrumKits()[0].Name()));
}

// A kit edit kept over the card's removal carries on in the song read again on CONNECT: the field
// shows the kit's name, not its menu entry, and is redrawn once the song is back.
TEST_F(ComboFixture, DrumKitComboShowsTheKitNameAfterReconnectingWithKeptEdits) {
    // The card has four songs. Song 2 is chosen and read through the ReadSong function.
    MakeCard(card, "--songs 4 --events");
    UseDrives({card.Path().string()});
    ASSERT_TRUE(CDomain::Instance().Initialize()) << log->Text();
    auto kits = Make<CComboControl>(apptag::kSelectDrumKit, ComboAttributes("vs.drumKitEdit.currentNumber"));
    ASSERT_NE(kits, nullptr) << log->Text();
    CDomain::Choices().song = 2;
    COskFunctorRegistry::Instance().Call("ReadSong", "", -1);
    CModel& model = CModel::Instance();
    // Selects kit 0 of bank 1, the song's first kit.
    ASSERT_TRUE(model.SelectDrumKit(1, 0, false, false, true));
    {
        // The modifier's scope ends the edit. Changing pad 38's tone makes the kit edited.
        CModel::CDrumKitModifier modifier;
        modifier->FindPad(38)->toneNumber = 2;
    }
    const std::string name = model.Song().DrumKits()[0].Name();
    EXPECT_EQ(kits->Text(), name);

    // Renaming the card's folder makes it look removed to the device change handler. The handler
    // is uninstalled afterwards.
    fs::rename(card.Path() / "MARVEK", card.Path() / "away");
    CDeviceChangeHandler::Register();
    EXPECT_TRUE(GT::IDeviceChangeHandler::Instance().OnDeviceChange(1, card.Path().string()));
    GT::IDeviceChangeHandler::Install(nullptr);
    ASSERT_FALSE(model.IsSongLoaded());
    EXPECT_EQ(kits->Text(), name) << "the field drawn while the card is out";

    // The folder is put back and the invalidations cleared, so the check below sees a redraw
    // caused by the reconnect.
    fs::rename(card.Path() / "away", card.Path() / "MARVEK");
    Main()->invalidated.clear();
    CDomain::Instance().ExecuteCommand("Connect");
    ASSERT_TRUE(model.IsSongLoaded());
    EXPECT_EQ(kits->Text(), name);
    EXPECT_NE(std::find(Main()->invalidated.begin(), Main()->invalidated.end(), kits->Rect()), Main()->invalidated.end());
}

TEST_F(ComboFixture, KitListenerMakesTheNamedKitCurrent) {
    // A listener needs only a name. Setting the kit number alone makes that kit current.
    auto listener = Make(apptag::kSelectKitListener, {{"name", "kits"}});
    ASSERT_NE(listener, nullptr) << log->Text();
    SetValue("vs.drumKitEdit.currentNumber", 3);
    EXPECT_EQ(CModel::Instance().DrumKitSelection().number, 3);
    EXPECT_EQ(CModel::Instance().EditDrumKit().Name(), CModel::Instance().Presets().DrumKits()[3].Name());
}

TEST_F(ComboFixture, TimeSignatureComboListsTheTextOfEveryChoice) {
    auto combo = Make<CComboControl>(apptag::kTimeSigCombo, ComboAttributes("vs.patternEdit.timeSig"));
    ASSERT_NE(combo, nullptr) << log->Text();
    // One item for each of the 32 time-signature codes, and the field starts at code 19.
    ASSERT_EQ(Items(*combo).size(), 32u);
    for (std::int32_t code = 0; code < 32; ++code)
        EXPECT_EQ(Items(*combo)[static_cast<std::size_t>(code)], FormatTimeSignature(code)) << code;
    EXPECT_EQ(combo->Text(), FormatTimeSignature(19));
    COskScriptAttributes unbound = ComboAttributes("vs.patternEdit.timeSig");
    // Index 3 is valueRef. Without it the combo is refused.
    unbound.erase(unbound.begin() + 3);
    EXPECT_EQ(Make(apptag::kTimeSigCombo, unbound), nullptr);
}

TEST_F(ComboFixture, ComboWithoutTextDrawsOnlyItsButton) {
    auto combo = Make<CComboControl>(apptag::kCombo, ComboAttributes("vs.common.volume", {{"isDrawText", "0"}}));
    ASSERT_NE(combo, nullptr) << log->Text();
    draw.Clear();
    qmtest::FakeDrawInfo info;
    combo->Draw(info);
    // With isDrawText 0 the combo draws just one bitmap record and no text.
    ASSERT_EQ(draw.records.size(), 1u) << draw.Text();
    EXPECT_EQ(draw.records[0].kind, qmtest::DrawRecord::Bitmap);
}

} // namespace
