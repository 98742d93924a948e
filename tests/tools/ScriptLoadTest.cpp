// The authored script as the program reads it: the framework's reader, its buffer and resource
// managers and its view manager build every value, resource and panel with the real pictures from the
// build's script folder, and the log stays empty. Controls the framework's table does not create are
// stood in for by a checking control that knows each application tag's attributes, resolves their
// references the way the real control does and reports what it does not know.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/OskExpression.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskText.h"
#include "framework/core/OskTextOut.h"
#include "framework/gui/OskControlFactory.h"
#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskGuiViewManager.h"
#include "framework/gui/RecordingServices.h"
#include "shell/ul/Picture.h"

namespace {

// How a checking control reads one attribute.
enum class Kind { Value, Bitmap, Writer, StringTable, Expression, Number, Pair, Color, Text };

using CRules = std::map<std::string, Kind>;

// Joins rule sets into one. insert keeps an existing key, so when two parts name the same
// attribute, the earlier part's kind wins.
CRules Merge(std::initializer_list<CRules> parts) {
    CRules all;
    for (const CRules& part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

// Attributes shared by every button-like tag; the tag rules add omitSize, halfMode or deltaValue
// to it.
const CRules kButton = {{"bitmapRef", Kind::Bitmap},     {"textWriterRef", Kind::Writer},
                        {"label", Kind::Text},           {"flatLabel", Kind::Number},
                        {"enableCondition", Kind::Expression}, {"feedback", Kind::Number},
                        {"function", Kind::Text},        {"arguments", Kind::Text},
                        {"action", Kind::Number},        {"isFrontLabel", Kind::Number},
                        {"pressValue", Kind::Expression}, {"releaseValue", Kind::Expression}};
// Attributes of the pop-up value editors; kCombo and the edit tags extend it.
const CRules kPop = {{"textPosition", Kind::Pair},  {"textSize", Kind::Pair},
                     {"buttonPosition", Kind::Pair}, {"textWriterRef", Kind::Writer},
                     {"bitmapRef", Kind::Bitmap},   {"stringTableRef", Kind::StringTable},
                     {"offsetValue", Kind::Number}, {"useWheel", Kind::Number}};
// kPop plus the attributes that only the combo-like tags read.
const CRules kCombo = Merge({kPop,
                             {{"divisionItemOffset", Kind::Number},
                              {"divisionStringTableRef", Kind::StringTable},
                              {"delimiter", Kind::Text},
                              {"isDrawText", Kind::Number}}});
// The tip bar attributes that knobs, sliders and zoom bars add.
const CRules kTipBar = {{"useTipBar", Kind::Number}, {"offsetValue", Kind::Number},
                        {"stringTableRef", Kind::StringTable}};
// The value references that a scroll bar and a scroll button both follow.
const CRules kScrollRefs = {{"currentRangeLowerValueRef", Kind::Value}, {"currentRangeUpperValueRef", Kind::Value},
                            {"scrollRangeLowerValueRef", Kind::Value},  {"scrollRangeUpperValueRef", Kind::Value},
                            {"operatedValueRef", Kind::Value}};
// Shared by the pattern and arrangement editors: one set of range references for each direction,
// the embankment sizes, margins and colours.
const CRules kItemEditor = {
    {"activateValueRef", Kind::Value},          {"vCurrentRangeLowerValueRef", Kind::Value},
    {"vCurrentRangeUpperValueRef", Kind::Value}, {"vScrollRangeLowerValueRef", Kind::Value},
    {"vScrollRangeUpperValueRef", Kind::Value}, {"hCurrentRangeLowerValueRef", Kind::Value},
    {"hCurrentRangeUpperValueRef", Kind::Value}, {"hScrollRangeLowerValueRef", Kind::Value},
    {"hScrollRangeUpperValueRef", Kind::Value}, {"textWriterRef", Kind::Writer},
    {"panelPictureRef", Kind::Bitmap},          {"embankmentLeft", Kind::Number},
    {"embankmentTop", Kind::Number},            {"embankmentRight", Kind::Number},
    {"embankmentBottom", Kind::Number},         {"embankmentBackColor", Kind::Color},
    {"contentsMarginRight", Kind::Number},      {"contentsMarginBottom", Kind::Number},
    {"listBackColor", Kind::Color},             {"itemBackColor", Kind::Color},
    {"itemSelectColor", Kind::Color},           {"itemCurrentColor", Kind::Color},
    {"dragAroundColor", Kind::Color},           {"enableAroundSelect", Kind::Number},
    {"enableMultiSelect", Kind::Number},        {"enableItemDrag", Kind::Number},
    {"enableItemDrop", Kind::Number},           {"useTipBar", Kind::Number}};
const CRules kList = {{"textWriterRef", Kind::Writer},         {"headerWriterRef", Kind::Writer},
                      {"currentWriterRef", Kind::Writer},      {"selectWriterRef", Kind::Writer},
                      {"inactiveCurrentWriterRef", Kind::Writer}, {"inactiveSelectWriterRef", Kind::Writer},
                      {"firstRowValueRef", Kind::Value},       {"lastRowValueRef", Kind::Value},
                      {"currentRowValueRef", Kind::Value},     {"firstVisibleRowValueRef", Kind::Value},
                      {"lastVisibleRowValueRef", Kind::Value}, {"activateValueRef", Kind::Value},
                      {"headerTexts", Kind::Text},             {"columnWidths", Kind::Text},
                      {"rowHeight", Kind::Number}};
// For tags that read no attributes of their own; any attribute the script gives them is left
// unclaimed.
const CRules kNone = {};

// The attributes of every control that the framework's table may not create yet.
const std::map<std::string, CRules>& TagRules() {
    // Built once, on the first call, and kept for the program's life, so the CRules references
    // that checking controls hold stay valid. Keys are script tag names; a tag missing from both
    // this table and the framework's table gets no control.
    static const std::map<std::string, CRules> rules = {
        {"patternMatrixEdit", Merge({kItemEditor,
                                     {{"noteItemPictureRef", Kind::Bitmap},
                                      {"maskCurrentPictureRef", Kind::Bitmap},
                                      {"tickResolutionValueRef", Kind::Value},
                                      {"cellWidthValueRef", Kind::Value},
                                      {"cellHeightValueRef", Kind::Value},
                                      {"currentWriterRef", Kind::Writer}}})},
        {"arrangeEdit", Merge({kItemEditor, {{"cellWidthValueRef", Kind::Value}, {"itemPictureRef", Kind::Bitmap}}})},
        {"rectButton", Merge({kButton, {{"omitSize", Kind::Pair}}})},
        {"commandButton", Merge({kButton, {{"omitSize", Kind::Pair}}})},
        {"connectButton", Merge({kButton, {{"omitSize", Kind::Pair}}})},
        {"writeButton", Merge({kButton, {{"omitSize", Kind::Pair}}})},
        {"playButton", Merge({kButton, {{"omitSize", Kind::Pair}}})},
        {"circleButton", Merge({kButton, {{"halfMode", Kind::Number}}})},
        {"noteDrumPad", Merge({kButton, {{"halfMode", Kind::Number}}})},
        {"zoomButton", Merge({kButton, {{"deltaValue", Kind::Number}, {"activateValueRef", Kind::Value}}})},
        {"combo", kCombo},
        {"currentKitTone", kCombo},
        {"timeSigCombo", kCombo},
        {"selectBankPattern", Merge({kCombo, {{"isEditValueRef", Kind::Value}}})},
        {"selectBankArrange", Merge({kCombo, {{"isEditValueRef", Kind::Value}}})},
        {"selectBankDrumKit", Merge({kCombo, {{"isEditValueRef", Kind::Value}}})},
        {"selectPresetPattern", Merge({kCombo, {{"isEditValueRef", Kind::Value}}})},
        {"selectPresetArrange", Merge({kCombo, {{"isEditValueRef", Kind::Value}}})},
        {"selectSongPattern", kCombo},
        {"selectSongArrange", kCombo},
        {"selectDrumKit", kCombo},
        {"nameEdit", kPop},
        {"voiceMonitor", kPop},
        {"decimalEdit", Merge({kPop, {{"decimalDivision", Kind::Number}}})},
        {"velocityEdit", Merge({kPop, {{"decimalDivision", Kind::Number}}})},
        {"numberStatic",
         {{"textWriterRef", Kind::Writer}, {"offsetValue", Kind::Number}, {"stringTableRef", Kind::StringTable},
          {"unit", Kind::Text}, {"isEditValueRef", Kind::Value}}},
        {"silkText", {{"text", Kind::Text}, {"textWriterRef", Kind::Writer}}},
        {"tempoKnob", Merge({kTipBar, {{"bitmapRef", Kind::Bitmap}, {"angleRange", Kind::Pair}}})},
        {"knob", Merge({kTipBar, {{"bitmapRef", Kind::Bitmap}, {"angleRange", Kind::Pair}}})},
        {"zoomBar", Merge({kTipBar,
                           {{"bitmapRef", Kind::Bitmap}, {"direction", Kind::Number}, {"resolution", Kind::Number},
                            {"activateValueRef", Kind::Value}}})},
        {"slider", Merge({kTipBar,
                          {{"bitmapRef", Kind::Bitmap}, {"direction", Kind::Number}, {"resolution", Kind::Number}}})},
        {"scroll", Merge({kScrollRefs,
                          {{"direction", Kind::Number}, {"knobColor", Kind::Color}, {"bitmapRef", Kind::Bitmap}}})},
        {"scrollButton", Merge({kButton, kScrollRefs, {{"deltaValue", Kind::Number}}})},
        {"listControl", kList},
        {"songNameList", kList},
        {"patternNameList", kList},
        {"arrangeNameList", kList},
        {"drumKitNameList", kList},
        {"selectToneCopyList", kList},
        {"dragSymbol", {{"bitmapRef", Kind::Bitmap}}},
        {"playControl", kNone},
        {"panControl", kNone},
        {"currentToneListener", kNone},
        {"modifiedListener", kNone},
        {"selectKitListener", kNone},
    };
    return rules;
}

// Reads its tag's attributes, resolves what they name and loads every picture it names once.
class CCheckingControl : public COskControl {
public:
    // Its only caller passes an entry of the static table from TagRules, which outlives the
    // control.
    CCheckingControl(std::string tag, const CRules& rules) : m_tag(std::move(tag)), m_rules(rules) {}

    const char* TagName() const override { return m_tag.c_str(); }
    void Draw(COskDrawContext&) const override {}

    // The base class reads its own attributes first; this then claims each attribute that its tag
    // has a rule for.
    bool ReadAttributes(COskScriptAttributes& attributes) override {
        if (!COskControl::ReadAttributes(attributes))
            return false;
        std::map<std::string, std::int32_t> numbers;
        // A claimed attribute is checked and then erased, and the iterator erase returns moves the
        // loop on. An attribute with no rule is stepped over and stays in the list; the pressColor
        // case of AnUnknownAttributeOrReferenceIsReported expects such a leftover to fail the load
        // with "unknown tags" in the log.
        for (auto it = attributes.begin(); it != attributes.end();) {
            const auto rule = m_rules.find(it->name);
            if (rule == m_rules.end()) {
                ++it;
                continue;
            }
            // The first attribute that fails its check stops reading, with a log line naming the
            // attribute, the tag, the control's path and the text.
            if (!Check(rule->second, it->value))
                return LogFailure("%s is invalid for %s. : %s : %s\n", it->name.c_str(), m_tag.c_str(),
                                  AbsoluteName().c_str(), it->value.c_str());
            // Keeps the numbers by attribute name for the width rule below.
            std::int32_t number = 0;
            if (rule->second == Kind::Number && OskParseLong(it->value, number))
                numbers[it->name] = number;
            it = attributes.erase(it);
        }
        // arrangeEdit needs both embankments to be at least 50. numbers[] reads 0 for one the
        // script leaves out, so a missing one fails too; 50 passes and 49 fails, as the
        // embankmentRight case checks.
        if (m_tag == "arrangeEdit" && (numbers["embankmentLeft"] < 50 || numbers["embankmentRight"] < 50))
            return LogFailure("The width of a 'embankmentLeft' or 'embankmentRight' is inadequate! for %s. : %s \n",
                              m_tag.c_str(), AbsoluteName().c_str());
        return true;
    }

    // The pictures are gathered while attributes are read, so this only works after
    // ReadAttributes. Each is acquired and at once released: the acquire shows that the picture
    // loads from the bitmap folder, and APictureMissingFromTheFolderIsReported relies on the
    // failure message here.
    bool Create(COskView* parent) override {
        if (!COskControl::Create(parent))
            return false;
        for (COskStateBitmap* bitmap : m_bitmaps) {
            if (!bitmap->Acquire())
                return LogFailure("Unable to create bitmap for %s. : %s\n", m_tag.c_str(), AbsoluteName().c_str());
            bitmap->Release();
        }
        return true;
    }

private:
    // Answers whether the text is valid for the kind; for a bitmap it also records the picture
    // found, for Create.
    bool Check(Kind kind, const std::string& text) {
        COskValue* value = nullptr;
        std::int32_t a = 0, b = 0;
        COskColor color;
        switch (kind) {
        case Kind::Value:
            // A value name counts only when a buffer manager exists and knows the name.
            return Buffers() && Buffers()->FindValue(text, value);
        case Kind::Bitmap:
            if (COskStateBitmap* bitmap = OskFindBitmap(text)) {
                m_bitmaps.push_back(bitmap);
                return true;
            }
            return false;
        case Kind::Writer:
            return OskFindTextWriter(text) != nullptr;
        case Kind::StringTable:
            return OskFindStringTable(text) != nullptr;
        // An expression must split into at least one item. An item that starts with a letter must
        // name a value, while other items, such as "36", pass as literals.
        case Kind::Expression: {
            std::vector<std::string> items;
            if (!SplitExpressionList(text, items) || items.empty())
                return false;
            for (const std::string& item : items)
                if (std::isalpha(static_cast<unsigned char>(item[0])) && !(Buffers() && Buffers()->FindValue(item, value)))
                    return false;
            return true;
        }
        case Kind::Number:
            return OskParseLong(text, a);
        case Kind::Pair:
            return OskParseLongPair(text, a, b);
        case Kind::Color:
            return OskParseColor(text, color);
        // Free text is accepted as given.
        case Kind::Text:
            return true;
        }
        return false;
    }

    std::string m_tag;
    const CRules& m_rules;
    std::vector<COskStateBitmap*> m_bitmaps;
};

// The framework's table first; a checking control for the tags it does not create.
class CCheckingFactory : public COskControlFactory {
public:
    // A tag the framework's own table knows gets the real control, so a checking control covers
    // only the rest; a tag that neither knows gets null.
    std::unique_ptr<COskControl> Create(const COskScriptDefinition& definition) override {
        if (auto control = COskControlFactory::Create(definition))
            return control;
        const auto rules = TagRules().find(definition.type);
        if (rules == TagRules().end())
            return nullptr;
        checked.insert(definition.type);
        return std::make_unique<CCheckingControl>(definition.type, rules->second);
    }
    // Each tag stood in for by a checking control, at least once.
    std::set<std::string> checked;
};

// Reads the whole script file from the build's script folder. A file that cannot be opened gives
// an empty string, which CLoadedScript treats as not built.
std::string ScriptText() {
    std::ifstream in(QM_SCRIPT_DIR "/Script.xml");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A framework of its own with the GUI's view manager, recording text writers and root panels, the
// shell's pictures over the build's script folder and a log in memory.
class CLoadedScript {
public:
    // The steps run in order: the in-memory log is set before anything can write to it, and the
    // GUI layer, the factories and the bitmap folder are in place before the script is read.
    // CreateManagers runs only if ReadScript succeeded, and an empty script is marked not built
    // without being read.
    explicit CLoadedScript(const std::string& script, const std::string& bitmapFolder = QM_SCRIPT_DIR "/")
        : m_log(new COskTextOutStringStream) {
        m_framework.SetLogOut(m_log);
        InstallOskGuiLayer(m_framework);
        m_framework.ResourceManager().SetResourceFactory(std::make_unique<qmtest::RecordingResourceFactory>(m_draw));
        UL::InstallPictureFactory();
        SetBitmapFolder(bitmapFolder);
        std::istringstream in(script);
        built = !script.empty() && m_framework.ReadScript(in) && m_framework.CreateManagers();
    }
    // The managers are destroyed while the framework still exists; the bitmap folder is then
    // cleared, so a later loader starts without this one's folder.
    ~CLoadedScript() {
        m_framework.DestroyManagers();
        SetBitmapFolder("");
    }

    std::string Log() const { return m_log->Text(); }
    // Null when the script defines no value of that name.
    COskValue* Value(const std::string& name) {
        COskValue* value = nullptr;
        return m_framework.BufferManager().FindValue(name, value) ? value : nullptr;
    }
    // The cast relies on the view manager being a COskGuiViewManager; nothing here checks it.
    COskGuiViewManager& Views() { return static_cast<COskGuiViewManager&>(m_framework.ViewManager()); }

    bool built = false;

private:
    // Declared before m_framework, so these are destroyed after it. m_draw is handed to the
    // resource factory in the constructor.
    qmtest::DrawLog m_draw;
    qmtest::RecordingPanelFactory m_panels;
    CCheckingFactory m_controls;
    COskFramework m_framework;
    COskTextOutStringStream* m_log;
};

// The log must stay empty both after building and after opening main; then each named root panel
// must exist.
TEST(ScriptLoad, BuildsEveryValueResourceAndPanelWithoutALogLine) {
    CLoadedScript script(ScriptText());
    ASSERT_TRUE(script.built) << script.Log();
    EXPECT_EQ(script.Log(), "");
    ASSERT_TRUE(script.Views().OpenRootPanel("main"));
    EXPECT_EQ(script.Log(), "");
    for (const char* panel : {"main", "Read Song", "Write Pattern", "Write Arrangement", "Write Drum Kit", "Tone Copy"})
        EXPECT_NE(script.Views().FindRootPanel(panel), nullptr) << panel;
}

TEST(ScriptLoad, ValuesKeepWhatTheApplicationWritesIntoThem) {
    CLoadedScript script(ScriptText());
    ASSERT_TRUE(script.built) << script.Log();
    // No note under the current cell: -1 reads back although the range starts at 1.
    COskValue* velocity = script.Value("vs.patternEdit.velocity");
    ASSERT_NE(velocity, nullptr);
    velocity->SetInteger(-1);
    EXPECT_EQ(velocity->GetInteger(), -1);
    EXPECT_EQ(velocity->Definition()->minimum, 1);
    // The tempo holds its whole range; the pattern's time signature offers every code.
    COskValue* tempo = script.Value("vs.common.tempo");
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->GetInteger(), 1200);
    tempo->SetInteger(2500);
    EXPECT_EQ(tempo->GetInteger(), 2500);
    COskValue* timeSig = script.Value("vs.patternEdit.timeSig");
    ASSERT_NE(timeSig, nullptr);
    // 32 entries, one for each code from 0 to 31; the default 19 is the code the preset style
    // patterns use.
    EXPECT_EQ(timeSig->Definition()->ValueCount(), 32);
    EXPECT_EQ(timeSig->GetInteger(), 19);
    // Scroll ranges reach the widest drum grid: 999 measures of 32 columns of 32 pixels, in 5 pixels.
    COskValue* upper = script.Value("vs.patternView.hScrollUpper");
    ASSERT_NE(upper, nullptr);
    // 999*32*32/5 = 1022976/5, which integer division brings to 204595.
    upper->SetInteger(999 * 32 * 32 / 5);
    EXPECT_EQ(upper->GetInteger(), 999 * 32 * 32 / 5);
}

TEST(ScriptLoad, AnUnknownAttributeOrReferenceIsReported) {
    // The checking controls are only worth their word if they refuse what the real ones refuse.
    const struct {
        const char* from;
        const char* to;
        const char* log;
    } cases[] = {
        {"<isEditValueRef>vs.patternEdit.isEdit</isEditValueRef>",
         "<isEditValueRef>vs.patternEdit.isEdited</isEditValueRef>", "isEditValueRef is invalid"},
        {"<itemPictureRef>stepItem</itemPictureRef>", "<itemPictureRef>stepItems</itemPictureRef>",
         "itemPictureRef is invalid"},
        {"<embankmentRight>50</embankmentRight>", "<embankmentRight>49</embankmentRight>", "inadequate"},
        {"<pressValue>36</pressValue>", "<pressValue>36</pressValue><pressColor>1</pressColor>", "unknown tags"},
        // A control of the framework's own table, and a picture file that is not there.
        {"<valueRef>vs.common.songName</valueRef><textWriterRef>lcd</textWriterRef>",
         "<valueRef>vs.common.songName</valueRef><textWriterRef>lcdx</textWriterRef>", "Unable to find text writer lcdx"},
    };
    for (const auto& c : cases) {
        std::string text = ScriptText();
        const std::size_t at = text.find(c.from);
        // A case whose from text is not in the script stops the test, so no case can pass without
        // changing anything.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        CLoadedScript script(text);
        // Renamed value and picture references fail Check, 49 fails the width rule, and pressColor
        // is left unclaimed. lcdx fails in a control from the framework's own table, not in a
        // checking one.
        EXPECT_FALSE(script.built) << c.to;
        EXPECT_NE(script.Log().find(c.log), std::string::npos) << script.Log();
    }
}

// A folder that holds none of the pictures must fail the load; the acquire failure in
// CCheckingControl::Create logs a message that starts with "Unable to create".
TEST(ScriptLoad, APictureMissingFromTheFolderIsReported) {
    CLoadedScript script(ScriptText(), "/nonexistent/");
    EXPECT_FALSE(script.built);
    EXPECT_NE(script.Log().find("Unable to create"), std::string::npos) << script.Log();
}

} // namespace
