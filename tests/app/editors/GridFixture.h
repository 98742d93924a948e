/*
 * Builds a gtest fixture that reads a script made of the shared value declarations plus one editor
 * control inside a root panel, creates the framework's managers and finds that editor by name. The
 * constructor swaps recording replacements into the process-wide framework before any script is
 * read: log, report channel, message box, resource factory, pictures, tick source, preview audio
 * and popup menu. The destructor detaches them again. Tests drive the panel through Mouse, Key,
 * Wheel and Tick, change values through Set, and read results back from the value buffers and the
 * recorders. BuildEditor must succeed first, because every input helper goes through main.
 */
#pragma once
// The two application editors in a recording root panel, over a framework with the GUI layer,
// recording draw services, a tip bar, a clock the test drives, a fresh document model, a preview
// stand-in whose play position the test sets, a report channel that records every message and a
// message box that records every question.
// The values the editors bind by name live in "vs" as the program's script declares them.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingControl.h"
#include "RecordingPicture.h"
#include "RecordingServices.h"
#include "app/controls/ControlTags.h"
#include "app/controls/SelectCombos.h"
#include "app/editors/ArrangeCache.h"
#include "app/editors/PatternMatrixCache.h"
#include "domain/BufferAccessor.h"
#include "domain/Model.h"
#include "foundation/MessageTable.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskPopupMenuItem.h"
#include "framework/core/OskServices.h"
#include "framework/core/OskValue.h"
#include "framework/gui/OskGuiViewManager.h"
#include "framework/gui/OskPopupEdit.h"
#include "framework/gui/OskTimerTable.h"
#include "support/RecordingPreviewAudio.h"

namespace qmtest {

// Every attribute ending in ValueRef names one of these values by its full path, such as
// "vs.patternEdit.ticks". The bitmaps and text writers are the ones the attribute strings call
// note, mask, step, w and wc. The patternEdit and arrangeEdit structs both declare isEdit, act and
// the h* range values, so the two editors bind disjoint copies.
inline const char* const kGridValues =
    "<structType><type>patternEditT</type><name>patternEdit</name>"
    "<value><type>int1x7</type><name>currentBank</name><range>0,1</range><default>0</default></value>"
    "<value><type>int2x7</type><name>currentNumber</name><range>0,326</range><default>0</default></value>"
    "<value><type>int1x7</type><name>isEdit</name><range>0,1</range><default>0</default></value>"
    "<value><type>string</type><name>name</name><size>08</size><range>32,127</range><default>Pattern </default></value>"
    "<value><type>int2x7</type><name>length</name><range>1,999</range><default>1</default></value>"
    "<value><type>int1x7</type><name>timeSig</name><range>0,31</range><default>19</default></value>"
    "<value><type>int5x7</type><name>velocity</name><range>-1,127</range><default>100</default></value>"
    "<value><type>int2x7</type><name>visibleMeasure</name><range>1,999</range><default>1</default></value>"
    "<value><type>int2x7</type><name>ticks</name><range>0,384</range><default>24</default></value>"
    "<value><type>int2x7</type><name>cellWidth</name><range>0,200</range><default>20</default></value>"
    "<value><type>int2x7</type><name>cellHeight</name><range>0,200</range><default>18</default></value>"
    "<value><type>int4x4</type><name>act</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>vlo</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>vhi</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>vslo</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>vshi</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>hlo</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>hhi</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>hslo</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>hshi</name><range>0,65535</range><default>0</default></value>"
    "</structType>"
    "<structType><type>arrangeEditT</type><name>arrangeEdit</name>"
    "<value><type>int1x7</type><name>isEdit</name><range>0,1</range><default>0</default></value>"
    "<value><type>string</type><name>name</name><size>08</size><range>32,127</range><default>Arrange </default></value>"
    "<value><type>int2x7</type><name>cellWidth</name><range>0,200</range><default>50</default></value>"
    "<value><type>int4x4</type><name>act</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>hlo</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>hhi</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>hslo</name><range>0,65535</range><default>0</default></value>"
    "<value><type>int4x4</type><name>hshi</name><range>0,65535</range><default>0</default></value>"
    "</structType>"
    "<structType><type>commonT</type><name>common</name>"
    "<value><type>int2x7</type><name>tempo</name><range>200,2500</range><default>1200</default></value>"
    "</structType>"
    "<structType><type>drumKitEditT</type><name>drumKitEdit</name>"
    "<value><type>int1x7</type><name>currentBank</name><range>0,1</range><default>0</default></value>"
    "<value><type>int1x7</type><name>currentNumber</name><range>0,8</range><default>0</default></value>"
    "<value><type>int1x7</type><name>isEdit</name><range>0,1</range><default>0</default></value>"
    "</structType>"
    "<structType><type>rootT</type><name>vs</name><address>10 00 00</address>"
    "<struct><type>commonT</type></struct><struct><type>patternEditT</type></struct>"
    "<struct><type>arrangeEditT</type></struct><struct><type>drumKitEditT</type></struct>"
    "</structType><struct><type>rootT</type></struct>"
    "<bitmap><name>note</name><stateCount>9</stateCount></bitmap>"
    "<bitmap><name>mask</name><stateCount>1</stateCount></bitmap>"
    "<bitmap><name>step</name><stateCount>3</stateCount></bitmap>"
    "<textWriter><name>w</name></textWriter>"
    "<textWriter><name>wc</name></textWriter>";

// The drum grid's script attributes: both axes bound, 20 x 18 cells, 24 ticks per column.
inline const char* const kGridAttributes =
    "<activateValueRef>vs.patternEdit.act</activateValueRef>"
    "<vCurrentRangeLowerValueRef>vs.patternEdit.vlo</vCurrentRangeLowerValueRef>"
    "<vCurrentRangeUpperValueRef>vs.patternEdit.vhi</vCurrentRangeUpperValueRef>"
    "<vScrollRangeLowerValueRef>vs.patternEdit.vslo</vScrollRangeLowerValueRef>"
    "<vScrollRangeUpperValueRef>vs.patternEdit.vshi</vScrollRangeUpperValueRef>"
    "<hCurrentRangeLowerValueRef>vs.patternEdit.hlo</hCurrentRangeLowerValueRef>"
    "<hCurrentRangeUpperValueRef>vs.patternEdit.hhi</hCurrentRangeUpperValueRef>"
    "<hScrollRangeLowerValueRef>vs.patternEdit.hslo</hScrollRangeLowerValueRef>"
    "<hScrollRangeUpperValueRef>vs.patternEdit.hshi</hScrollRangeUpperValueRef>"
    "<embankmentLeft>60</embankmentLeft><embankmentTop>20</embankmentTop>"
    "<textWriterRef>w</textWriterRef><noteItemPictureRef>note</noteItemPictureRef>"
    "<maskCurrentPictureRef>mask</maskCurrentPictureRef>"
    "<tickResolutionValueRef>vs.patternEdit.ticks</tickResolutionValueRef>"
    "<cellWidthValueRef>vs.patternEdit.cellWidth</cellWidthValueRef>"
    "<cellHeightValueRef>vs.patternEdit.cellHeight</cellHeightValueRef>"
    "<useTipBar>0</useTipBar>";

// The arrangement editor's: only the horizontal axis, borders of 60 and 50 pixels.
inline const char* const kArrangeAttributes =
    "<activateValueRef>vs.arrangeEdit.act</activateValueRef>"
    "<hCurrentRangeLowerValueRef>vs.arrangeEdit.hlo</hCurrentRangeLowerValueRef>"
    "<hCurrentRangeUpperValueRef>vs.arrangeEdit.hhi</hCurrentRangeUpperValueRef>"
    "<hScrollRangeLowerValueRef>vs.arrangeEdit.hslo</hScrollRangeLowerValueRef>"
    "<hScrollRangeUpperValueRef>vs.arrangeEdit.hshi</hScrollRangeUpperValueRef>"
    "<embankmentLeft>60</embankmentLeft><embankmentRight>50</embankmentRight><embankmentTop>20</embankmentTop>"
    "<textWriterRef>w</textWriterRef><itemPictureRef>step</itemPictureRef>"
    "<cellWidthValueRef>vs.arrangeEdit.cellWidth</cellWidthValueRef>";

// Every message written to the report channel, in order.
class RecordingMessages : public COskTextOut {
public:
    // Appended by WriteRaw in call order; Shown maps these texts back to message numbers.
    std::vector<std::string> texts;

protected:
    // Nothing reaches a base stream: each raw write only becomes one entry here.
    void WriteRaw(const std::string& text) override { texts.push_back(text); }
};

// The message box: records every question and answers OK, the default button.
class RecordingQuestions : public COskTextOut {
public:
    // One entry per Ask call, in call order, read by Asked.
    std::vector<std::string> texts;

    // The button and default arguments are ignored, so code that asks always continues down its
    // confirmed path.
    int Ask(int, const std::string& text, int) override {
        texts.push_back(text);
        return kAnswerOk;
    }
};

// The in-place editor: answers from the script, and runs `during` inside its loop.
class ScriptedPopupEdit : public COskPopupEdit {
public:
    // The instance is installed for its whole lifetime, and the destructor installs nullptr so no
    // freed editor stays registered.
    ScriptedPopupEdit() { Install(this); }
    ~ScriptedPopupEdit() override { Install(nullptr); }
    // The rect and initial text are recorded before `during` runs and before `confirm` is checked,
    // so even a cancelled edit leaves a record. When `confirm` is false, `result` is left
    // untouched.
    bool Edit(COskView&, const COskRect& rect, std::string& result, const std::string& initial,
              COskTextWriter*) override {
        rects.push_back(rect);
        initials.push_back(initial);
        if (during)
            during();
        if (!confirm)
            return false;
        result = answer;
        return true;
    }
    std::vector<COskRect> rects;
    std::vector<std::string> initials;
    // Runs while the edit is still open, letting a test change the model under it.
    std::function<void()> during;
    bool confirm = true;
    std::string answer;
};

// The popup menu: records the entries (text, enabled), runs `during` inside its loop and answers
// `choice`.
class ScriptedMenu : public COskPopupMenu {
public:
    // The entries are copied before `during` runs, so `shown` holds what the menu offered when it
    // opened, even if `during` replaces the pattern. The returned `choice` is an entry index; the
    // default -1 matches no index.
    std::int32_t Track(const COskPopupMenuItemList& items, std::vector<std::int32_t>&, const COskPoint*,
                       bool) override {
        std::vector<std::pair<std::string, bool>> entries;
        for (std::size_t i = 0; i < items.Count(); ++i)
            entries.emplace_back(items[i].Text(), items[i].IsEnabled());
        shown.push_back(entries);
        if (during)
            during();
        return choice;
    }
    std::vector<std::vector<std::pair<std::string, bool>>> shown;
    std::function<void()> during;
    std::int32_t choice = -1;
};

// Creates the two editors and the kit listener from their script type names; any other type falls
// through to the recording factory.
class GridFactory : public RecordingControlFactory {
public:
    using RecordingControlFactory::RecordingControlFactory;
    std::unique_ptr<COskControl> Create(const COskScriptDefinition& definition) override {
        if (definition.type == "patternMatrixEdit")
            return std::make_unique<CPatternMatrixEdit>();
        if (definition.type == "arrangeEdit")
            return std::make_unique<CArrangeEdit>();
        if (definition.type == apptag::kSelectKitListener)
            return std::make_unique<CSelectKitListener>();
        return RecordingControlFactory::Create(definition);
    }
};

class GridFixture : public ::testing::Test {
protected:
    GridFixture() {
        // The framework is process-wide, so managers an earlier test left behind are destroyed
        // before anything is installed.
        framework.DestroyManagers();
        // The fixture keeps raw pointers to the log, report and message recorders it hands over,
        // so that Log, Shown and Asked can read them later.
        m_log = new COskTextOutStringStream;
        framework.SetLogOut(m_log);
        messages = new RecordingMessages;
        framework.SetReportOut(messages);
        questions = new RecordingQuestions;
        framework.SetMessageOut(questions);
        InstallOskGuiLayer(framework);
        framework.ResourceManager().SetResourceFactory(std::make_unique<RecordingResourceFactory>(draw));
        // Pictures default to 40 x 20; a test can install another size before calling BuildEditor.
        RecordingPicture::Install({40, 20}, draw, pictureEvents);
        SetBitmapFolder("/bmp/");
        // The timer table reads `now`, so only Tick moves the time the editors see.
        COskTimerTable::SetTickSource([this] { return now; });
        // The built-in table in English is what NumbersOf matches the recorded texts against.
        CMessageTable::Instance().LoadBuiltInMessages();
        CMessageTable::Instance().SetLanguage(CMessageTable::kEnglish);
        // Each test starts on a fresh document model, and the destructor resets it again.
        CModel::ResetInstance();
        IPreviewAudio::Install(&audio);
        // The framework gets ownership, while `menu` keeps a raw pointer that stays valid until
        // the destructor installs nullptr.
        auto owned = std::make_unique<ScriptedMenu>();
        menu = owned.get();
        framework.SetPopupMenu(std::move(owned));
    }
    ~GridFixture() override {
        // Managers, and with them the controls, go first while the services are still installed.
        // Then each replacement is detached.
        framework.DestroyManagers();
        // The buffer manager it pointed at was just destroyed.
        CBufferAccessor::Instance().AttachManager(nullptr);
        framework.SetReportOut(nullptr);
        framework.SetMessageOut(nullptr);
        framework.SetPopupMenu(nullptr);
        framework.SetLogOut(nullptr);
        framework.ResourceManager().SetResourceFactory(nullptr);
        IPreviewAudio::Install(nullptr);
        COskTimerTable::SetTickSource(nullptr);
        RecordingPicture::Uninstall();
        SetBitmapFolder("");
        CModel::ResetInstance();
    }

    // Root panel "main" (1000 x 1000) holding the editor "ed" at (10, 20), `size`, of the tag with
    // the attributes, then `more` controls; false when the script failed (the log says why).
    bool BuildEditor(const std::string& tag, const std::string& attributes, COskSize size = {300, 260},
                     const std::string& more = "") {
        // With tag "patternMatrixEdit" and the default size, the control reads
        // "<type>patternMatrixEdit</type>…<size>300,260</size>" followed by the attributes.
        const std::string editor =
            "<control><type>" + tag + "</type><name>ed</name><position>10,20</position><size>" +
            std::to_string(size.cx) + "," + std::to_string(size.cy) + "</size>" + attributes + "</control>";
        // The value declarations come before the panel type that refers to them, and the panel
        // instance is declared last.
        const std::string script = std::string(kGridValues) +
                                   "<panelType><type>mainT</type><name>main</name><size>1000,1000</size>" +
                                   editor + more + "</panelType><panel><type>mainT</type></panel>";
        std::istringstream in(script);
        // Either failure returns false with the reason in Log(); nothing below runs.
        if (!framework.ReadScript(in) || !framework.CreateManagers())
            return false;
        // This is attached only once the managers exist, so the domain's helpers can reach the
        // values.
        CBufferAccessor::Instance().AttachManager(&framework.BufferManager());
        Views().SetTipBar(&tipBar);
        // The cast assumes the panel factory builds RecordingRootPanel; a missing panel leaves
        // `main` null and fails the check below.
        main = static_cast<RecordingRootPanel*>(Views().FindRootPanel("main"));
        Views().OpenRootPanel("main");
        COskControl* control = nullptr;
        if (!main || !main->FindControl("main.ed", control))
            return false;
        // At most one of the two casts is non-null, so a control of another type makes BuildEditor
        // return false.
        grid = dynamic_cast<CPatternMatrixEdit*>(control);
        arrange = dynamic_cast<CArrangeEdit*>(control);
        return grid || arrange;
    }

    // The cast holds because InstallOskGuiLayer set up the GUI view manager.
    COskGuiViewManager& Views() { return static_cast<COskGuiViewManager&>(framework.ViewManager()); }
    COskBufferManager& Buffers() { return framework.BufferManager(); }
    // Returns nullptr for an unknown name; Int and Set do not check, so their names must exist.
    COskValue* Value(const std::string& name) {
        COskValue* value = nullptr;
        return Buffers().FindValue(name, value) ? value : nullptr;
    }
    std::int32_t Int(const std::string& name) { return Value(name)->GetInteger(); }
    // Sets and commits like a control.
    void Set(const std::string& name, std::int32_t integer) {
        Buffers().SetIntegerValue(Value(name), integer);
        Buffers().TransmitChanges();
        Buffers().RefreshViews();
        Buffers().ClearChanges();
    }
    std::string Log() const { return m_log->Text(); }

    // Returns whether the root panel handled the event.
    bool Mouse(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t mods = 0) {
        return main->OnMouse(COskMouseInfo(type, x, y, mods));
    }
    // Only the button-up result is returned; the down result is dropped.
    bool Click(std::int32_t x, std::int32_t y, std::int32_t mods = 0) {
        Mouse(COskMouseInfo::kLeftDown, x, y, mods);
        return Mouse(COskMouseInfo::kLeftUp, x, y, mods);
    }
    // The up event is always sent so the panel sees a complete press, but only the down event's
    // result is returned.
    bool Key(std::int32_t code, std::int32_t mods = 0) {
        const bool handled = main->OnKey(COskKeyInfo{COskKeyInfo::kDown, code, mods});
        main->OnKey(COskKeyInfo{COskKeyInfo::kUp, code, mods});
        return handled;
    }
    bool Wheel(std::int32_t x, std::int32_t y, double delta, std::int32_t mods = 0) {
        return main->OnWheel(COskWheelInfo(x, y, delta, mods));
    }
    // Time advances before the timers run. From the start value, Tick(50) calls OnTimer(100050).
    void Tick(std::uint32_t ms) {
        now += ms;
        main->OnTimer(now);
    }
    // Message numbers shown, and asked, so far.
    std::vector<int> Shown() const { return NumbersOf(messages->texts); }
    std::vector<int> Asked() const { return NumbersOf(questions->texts); }
    // Each text is matched exactly against every built-in English entry. A text with no match adds
    // nothing, and a text shared by several entries adds each of their numbers.
    static std::vector<int> NumbersOf(const std::vector<std::string>& texts) {
        std::vector<int> numbers;
        for (const std::string& text : texts)
            for (const auto& entry : CMessageTable::BuiltInMessages())
                if (text == entry.english)
                    numbers.push_back(entry.number);
        return numbers;
    }

    // The process-wide framework: the domain's helpers reach the values through it.
    COskFramework& framework = OskFramework();
    DrawLog draw;
    std::vector<std::string> events;
    std::vector<std::string> pictureEvents;
    RecordingPanelFactory panels;
    // Members are built in declaration order, so `events` and `draw` already exist when the
    // factory takes their addresses.
    GridFactory factory{&events, &draw};
    RecordingTipBar tipBar;
    RecordingCursor cursor;
    qmtest::RecordingPreviewAudio audio;
    RecordingMessages* messages = nullptr;
    RecordingQuestions* questions = nullptr;
    ScriptedMenu* menu = nullptr;
    // Starts well above zero; only Tick changes it.
    std::uint32_t now = 100000;
    // Set by BuildEditor; null until it finds the root panel.
    RecordingRootPanel* main = nullptr;
    // Exactly one of `grid` and `arrange` is non-null after a successful BuildEditor.
    CPatternMatrixEdit* grid = nullptr;
    CArrangeEdit* arrange = nullptr;

private:
    COskTextOutStringStream* m_log;
};

} // namespace qmtest
