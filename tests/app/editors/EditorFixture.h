/*
 * BuildEditorWith assembles one script from the shared declarations, the extra resources, a main
 * panel holding the test editor, any further controls and the mirror control, builds it, then
 * looks up the root panel, the editor and the mirror before opening the panel. Input helpers feed
 * records through the root panel, and the clock is the member now, read by the timer table through
 * a tick source that the constructor installs and the destructor removes. TestEditor logs each
 * hook call into public vectors that tests read after driving the input.
 */
#pragma once
// A sample item editor in a recording root panel, over a framework with the GUI layer, recording
// draw services, a tip bar and a clock the test drives. The editor's values live in "ed.e": the
// activate value and the four range values of each axis.
#include <memory>
#include <string>

#include "GuiFixture.h"
#include "app/editors/DragSymbol.h"
#include "app/editors/ItemOperators.h"
#include "app/editors/SampleFreeRectsControl.h"
#include "framework/gui/OskTimerTable.h"

namespace qmtest {

// Declares the struct type with its nine values and the instance ed that holds it, plus a
// one-state bitmap "panel" and the text writer "w" that tests may refer to; every value spans 0 to
// 65535 and starts at 0.
inline const char* const kEditorValues =
    "<structType><type>editT</type><name>e</name>"
    "<value><name>act</name><type>int4x4</type><range>0,65535</range><default>0</default></value>"
    "<value><name>vlo</name><type>int4x4</type><range>0,65535</range><default>0</default></value>"
    "<value><name>vhi</name><type>int4x4</type><range>0,65535</range><default>0</default></value>"
    "<value><name>vslo</name><type>int4x4</type><range>0,65535</range><default>0</default></value>"
    "<value><name>vshi</name><type>int4x4</type><range>0,65535</range><default>0</default></value>"
    "<value><name>hlo</name><type>int4x4</type><range>0,65535</range><default>0</default></value>"
    "<value><name>hhi</name><type>int4x4</type><range>0,65535</range><default>0</default></value>"
    "<value><name>hslo</name><type>int4x4</type><range>0,65535</range><default>0</default></value>"
    "<value><name>hshi</name><type>int4x4</type><range>0,65535</range><default>0</default></value>"
    "</structType><structType><type>edT</type><name>ed</name><address>02 00 00</address>"
    "<struct><type>editT</type></struct></structType><struct><type>edT</type></struct>"
    "<bitmap><name>panel</name><stateCount>1</stateCount></bitmap>"
    "<textWriter><name>w</name></textWriter>";

// Binds the editor's four vertical range attributes to the v values; tests add these only when
// they want the vertical axis published.
inline const COskScriptAttributes kVerticalRefs = {{"vCurrentRangeLowerValueRef", "ed.e.vlo"},
                                                   {"vCurrentRangeUpperValueRef", "ed.e.vhi"},
                                                   {"vScrollRangeLowerValueRef", "ed.e.vslo"},
                                                   {"vScrollRangeUpperValueRef", "ed.e.vshi"}};
inline const COskScriptAttributes kHorizontalRefs = {{"hCurrentRangeLowerValueRef", "ed.e.hlo"},
                                                     {"hCurrentRangeUpperValueRef", "ed.e.hhi"},
                                                     {"hScrollRangeLowerValueRef", "ed.e.hslo"},
                                                     {"hScrollRangeUpperValueRef", "ed.e.hshi"}};

// base is taken by value, so the caller's list is untouched, and the extra attributes follow it in
// order.
inline COskScriptAttributes With(COskScriptAttributes base, const COskScriptAttributes& extra) {
    base.insert(base.end(), extra.begin(), extra.end());
    return base;
}

// A sample editor that records what its virtual hooks were told.
class TestEditor : public CSampleFreeRectsControl {
public:
    // The end is logged before the base class runs, so ends stay in the order they were reported.
    void OnOperationEnd(const COperation& operation, bool cancelled) override {
        ends.push_back({operation.kind, cancelled});
        CSampleFreeRectsControl::OnOperationEnd(operation, cancelled);
    }
    // Records the ids and reports success without calling the base class.
    bool DeleteItems(const std::vector<std::int32_t>& ids) override {
        deleted = ids;
        return true;
    }
    // Takes the selection at the moment the menu is asked for, so a test sees how the press
    // changed it.
    void OnItemContextMenu(const COperationInfo& info) override {
        std::vector<std::int32_t> selected;
        Cache()->SelectedIds(selected);
        menus.push_back({info.id, selected});
    }
    // Stores whether mouse info came with the end and whether a drop happened.
    void DdoDragEnd(const COskMouseInfo* info, bool dropped) override { dragEnds.push_back({info != nullptr, dropped}); }
    std::int32_t DragPayload(const COskMouseInfo&) override { return payload; }
    // An empty acceptKind rejects every drop; otherwise only an exact kind match is accepted.
    bool CanDrop(const COskPoint&, const CDragDropOperator::CDragData& data) override {
        return acceptKind.empty() ? false : data.kind == acceptKind;
    }
    bool OnDragOver(const COskPoint&, const CDragDropOperator::CDragData&) override { return true; }
    void OnDrop(const COskPoint& point, const CDragDropOperator::CDragData& data) override {
        drops.push_back({point, data.kind, data.number});
    }
    void SetItemDrag(bool on) { m_enableItemDrag = on; }

    struct End {
        std::int32_t kind;
        bool cancelled;
        bool operator==(const End&) const = default;
    };
    struct Menu {
        std::int32_t id;
        std::vector<std::int32_t> selected;
    };
    struct Drop {
        COskPoint point;
        std::string kind;
        std::int32_t number;
    };
    std::vector<End> ends;
    std::vector<std::int32_t> deleted;
    std::vector<Menu> menus;
    std::vector<std::pair<bool, bool>> dragEnds;
    std::vector<Drop> drops;
    std::int32_t payload = 0;
    std::string acceptKind;
};

// "testEditor" makes a TestEditor; other tags go on to the recording factory's table.
class EditorFactory : public RecordingControlFactory {
public:
    using RecordingControlFactory::RecordingControlFactory;
    // dragSymbol is made here as well, so the symbol tests can place one beside the editor; every
    // other tag falls through.
    std::unique_ptr<COskControl> Create(const COskScriptDefinition& definition) override {
        if (definition.type == "testEditor")
            return std::make_unique<TestEditor>();
        if (definition.type == "dragSymbol")
            return std::make_unique<CDragSymbol>();
        return RecordingControlFactory::Create(definition);
    }
};

// Script tags from attributes: {{"a", "1"}} gives "<a>1</a>".
inline std::string Tags(const COskScriptAttributes& attributes) {
    std::string text;
    for (const auto& a : attributes)
        text += "<" + a.name + ">" + a.value + "</" + a.name + ">";
    return text;
}

class EditorFixture : public GuiFixture {
public:
    // The tick source captures this fixture, which is why the destructor removes it before the
    // members go.
    EditorFixture() { COskTimerTable::SetTickSource([this] { return now; }); }
    // The tip bar and the tick source both point into this fixture, so both are removed first.
    ~EditorFixture() {
        Views().SetTipBar(nullptr);
        COskTimerTable::SetTickSource(nullptr);
    }

    // Root panel "main" (1000 x 1000) holding the editor "ed" at (10, 20), 200 x 100, with the
    // attributes, then `more` controls, then the recording control "mirror" bound to ed.e.hhi; false
    // when the script failed (the log says why).
    bool BuildEditor(const COskScriptAttributes& attributes, const std::string& more = "") {
        return BuildEditorWith("", attributes, more);
    }
    // The same with `resources` (bitmaps, text writers) declared before the panels.
    bool BuildEditorWith(const std::string& resources, const COskScriptAttributes& attributes,
                         const std::string& more) {
        // Resources are placed ahead of the panel type; the mirror comes after more, bound to
        // ed.e.hhi, so its update count shows writes of the horizontal range.
        const std::string script =
            std::string(kEditorValues) + resources +
            "<panelType><type>mainT</type><name>main</name><size>1000,1000</size>"
            "<control><type>testEditor</type><name>ed</name><position>10,20</position><size>200,100</size>" +
            Tags(attributes) + "</control>" + more +
            "<control><type>rec</type><name>mirror</name><position>900,900</position><size>5,5</size>"
            "<valueRef>ed.e.hhi</valueRef></control></panelType><panel><type>mainT</type></panel>";
        // A failed build returns at once, leaving main, editor and mirror as they were.
        if (!Build(script))
            return false;
        Views().SetTipBar(&tipBar);
        main = Root("main");
        editor = Editor("main.ed");
        mirror = Control("main.mirror");
        Views().OpenRootPanel("main");
        // False if any of the three lookups found nothing, such as a control that is not a
        // TestEditor.
        return main && editor && mirror;
    }
    TestEditor* Editor(const std::string& name) {
        COskControl* control = nullptr;
        // Null when no root is known yet, the name is unknown, or the control is of another type.
        return main && main->FindControl(name, control) ? dynamic_cast<TestEditor*>(control) : nullptr;
    }
    std::int32_t Int(const std::string& name) { return Value(name)->GetInteger(); }

    // Records sent through the root panel, as the window sends them.
    bool Mouse(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t mods = 0) {
        // Returns whether the root panel handled the record.
        return main->OnMouse(COskMouseInfo(type, x, y, mods));
    }
    bool Key(std::int32_t code, std::int32_t mods = 0, std::int32_t kind = COskKeyInfo::kDown) {
        return main->OnKey(COskKeyInfo{kind, code, mods});
    }
    bool Wheel(std::int32_t x, std::int32_t y, double delta, std::int32_t kind = 0) {
        COskWheelInfo info(x, y, delta);
        info.kind = kind;
        return main->OnWheel(info);
    }
    // Advances the clock and sends one timer tick.
    void Tick(std::uint32_t ms) {
        // now moves first, so the timer code sees the new time both as the argument and through
        // the tick source.
        now += ms;
        main->OnTimer(now);
    }
    // The ids of the selected items.
    std::vector<std::int32_t> Selected() const {
        std::vector<std::int32_t> ids;
        editor->Cache()->SelectedIds(ids);
        return ids;
    }
    std::int32_t IdAt(std::int32_t index) const { return editor->Cache()->ItemAt(index)->Id(); }
    std::int32_t CurrentId() const {
        const auto* item = editor->Cache()->CurrentItem();
        return item ? item->Id() : 0;
    }

    std::uint32_t now = 100000;
    EditorFactory factory{&events, &draw};
    RecordingTipBar tipBar;
    RecordingCursor cursor;
    RecordingRootPanel* main = nullptr;
    TestEditor* editor = nullptr;
    RecordingControl* mirror = nullptr;
};

} // namespace qmtest
