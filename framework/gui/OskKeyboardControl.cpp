/*
 * Reads a piano keyboard control from script attributes, sizes it to its layout, draws each key of
 * the physical range from the bitmap, and turns mouse presses and drags into writes to a
 * note-state list. The list is Value(0). The octave and velocity references are appended to
 * m_valueRefs in that order and read back as Value(1) and Value(2). Drawing uses the copy of the
 * list that UpdateFromValue takes. Mouse input writes through the buffer manager and commits
 * twice, releases first. NoteIndex maps a layout note to a list index by the octave value.
 */
#include "framework/gui/OskKeyboardControl.h"

#include <algorithm>

#include "framework/core/OskBufferManager.h"
#include "framework/gui/OskControlSupport.h"

// 128 zeros, so Draw shows every key released until the first UpdateFromValue.
COskKeyboardControl::COskKeyboardControl() : m_notes(128, 0) {}

const char* COskKeyboardControl::TagName() const {
    static const std::string tag = "keyboard";
    return tag.c_str();
}

bool COskKeyboardControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    COskKeyboardLayout::CShapeMap shapes;
    std::string octave;
    std::string velocity;
    // Known attributes are erased as they are consumed, so what stays in `attributes` is left for
    // the caller to report. Any other name only advances the iterator.
    for (auto it = attributes.begin(); it != attributes.end();) {
        const std::string& text = it->value;
        if (it->name == "bitmapRef") {
            m_bitmap = OskFindBitmap(text);
            if (!m_bitmap)
                return LogFailure("Unable to find bitmap %s.\n", text.c_str());
        } else if (it->name == "physicalKeyRange") {
            std::int32_t lowest = 0;
            std::int32_t highest = 0;
            if (!OskParseLongPair(text, lowest, highest) || !m_layout.SetPhysicalKeyRange(lowest, highest))
                return LogFailure("Keyboard physicalKeyRange is invalid. : %s\n", text.c_str());
        } else if (it->name == "octaveValueRef") {
            octave = text;
        } else if (it->name == "onVelocityValueRef") {
            velocity = text;
        } else if (const auto* shape = COskKeyboardLayout::FindShapeAttribute(it->name)) {
            COskRect rect;
            if (!OskParseRect(text, rect))
                return LogFailure("Keyboard %s is invalid. : %s\n", it->name.c_str(), text.c_str());
            // One attribute may set several shapes: ivoryKeyDownsideRectangle sets the lower part
            // of shapes 0 to 6 at once.
            for (std::int32_t k = shape->firstShape; k <= shape->lastShape; ++k)
                (shape->lower ? shapes[k].lower : shapes[k].upper) = rect;
        } else {
            ++it;
            continue;
        }
        it = attributes.erase(it);
    }
    // Both are pushed even when empty and in this order, so the octave always sits at index 1 and
    // the velocity at index 2.
    m_valueRefs.emplace_back(octave);
    m_valueRefs.emplace_back(velocity);
    if (!m_bitmap)
        return LogFailure("Keyboard control %s needs bitmap. : %s\n", AbsoluteName().c_str(), m_name.c_str());
    // The shape table and the layout are built after the loop, so physicalKeyRange is already set
    // whatever the attribute order. The fallback shapes for the end keys depend on it.
    return m_layout.BuildShapeTable(shapes) && m_layout.BuildLayout();
}

bool COskKeyboardControl::Create(COskView* parent) {
    if (!COskControl::Create(parent))
        return LogFailure("Unable to create keyboard control.\n");
    m_bitmap->Acquire();
    // The script's right and bottom are replaced, so the control is exactly as large as the
    // keyboard.
    const COskSize size = m_layout.KeyboardSize();
    m_rect.right = m_rect.left + size.cx;
    m_rect.bottom = m_rect.top + size.cy;
    return true;
}

std::int32_t COskKeyboardControl::NoteIndex(std::int32_t note) const {
    // The octave is widened to 64 bits before the multiply. For example, note 60 with octave 65
    // gives index 72, and with octave 64 it stays 60.
    return static_cast<std::int32_t>(note + (std::int64_t{OskValueInteger(Value(1))} - 64) * 12);
}

void COskKeyboardControl::UpdateFromValue() {
    if (const COskValue* value = Value(0))
        m_notes = value->GetList();
}

void COskKeyboardControl::SetPressedNotes(const std::vector<std::int32_t>& indexes) {
    COskValue* list = Value(0);
    COskBufferManager* buffers = Buffers();
    if (!list || !buffers)
        return;
    std::vector<std::int32_t> s = list->GetList();
    const std::int32_t velocity = OskValueInteger(Value(2));
    std::vector<std::size_t> press;
    std::vector<std::size_t> release;
    // Only list entries of notes in the physical range are touched; all others keep their values.
    for (std::int32_t note = m_layout.LowestNote(); note < m_layout.EndNote(); ++note) {
        const std::int32_t i = NoteIndex(note);
        // The list's length comes from the script: an index past it is no note of this list.
        if (i < 0 || i > 127 || static_cast<std::size_t>(i) >= s.size())
            continue;
        // binary_search needs `indexes` sorted ascending. The empty list and the single index that
        // the mouse code passes always are.
        const bool wanted = std::binary_search(indexes.begin(), indexes.end(), i);
        // A value of 1 or more counts as on, so only notes that are off get pressed and only notes
        // that are on get released.
        if (wanted && s[i] < 1)
            press.push_back(i);
        else if (!wanted && s[i] >= 1)
            release.push_back(i);
    }
    // Releases go out in their own commit before presses. For example, with velocity 100, index 60
    // on and 62 wanted, the first commit sets s[60] to -100. The second commit adds s[62] = 100
    // and still carries s[60] = -100.
    for (std::size_t i : release)
        s[i] = -velocity;
    buffers->SetValueList(list, s);
    CommitChanges();
    for (std::size_t i : press)
        s[i] = velocity;
    buffers->SetValueList(list, s);
    CommitChanges();
}

void COskKeyboardControl::DrawKey(COskDrawContext& info, std::int32_t note, bool pressed) const {
    const COskKeyboardLayout::CKeyRects r = m_layout.KeyRects(note, m_rect.TopLeft());
    const COskKeyboardLayout::CKeyRects s = m_layout.SourceRects(note, pressed);
    // The source keeps the shape's position in the bitmap but takes the size of the destination
    // rectangle.
    m_bitmap->DrawPart(info, r.upper.TopLeft(),
                       COskRect::FromOriginSize(s.upper.TopLeft(), {r.upper.Width(), r.upper.Height()}));
    // Only white keys have a lower part.
    if (COskKeyboardLayout::IsWhiteKey(note))
        m_bitmap->DrawPart(info, r.lower.TopLeft(),
                           COskRect::FromOriginSize(s.lower.TopLeft(), {r.lower.Width(), r.lower.Height()}));
}

void COskKeyboardControl::Draw(COskDrawContext& info) const {
    if (!m_bitmap || !info.IntersectsUpdate(m_rect))
        return;
    for (std::int32_t note = m_layout.LowestNote(); note < m_layout.EndNote(); ++note) {
        const std::int32_t i = NoteIndex(note);
        // Uses the same bounds as SetPressedNotes. Any value above zero draws the key pressed.
        const bool pressed =
            i >= 0 && i <= 127 && static_cast<std::size_t>(i) < m_notes.size() && m_notes[i] > 0;
        DrawKey(info, note, pressed);
    }
}

bool COskKeyboardControl::OnMouse(const COskMouseInfo& info) {
    if (COskView::OnMouse(info))
        return true;
    const COskPoint point = info.Position();
    // While captured, the control keeps handling events even outside its rectangle.
    if (!m_captured && !m_rect.Contains(point))
        return false;
    switch (info.type) {
    case COskMouseInfo::kLeftUp:
        if (!m_captured)
            return false;
        SetCapture(false);
        // Releasing the button turns off every note of the range.
        SetPressedNotes({});
        return true;
    case COskMouseInfo::kMove: {
        if (!m_captured)
            return false;
        // HitTest clamps the point into m_rect, so a drag past the edge plays the keys along it.
        // PressNote then releases the previous note before pressing this one.
        const std::int32_t note = m_layout.HitTest(point, m_rect);
        if (!m_layout.IsInRange(note))
            return false;
        PressNote(NoteIndex(note));
        return true;
    }
    case COskMouseInfo::kLeftDown:
    case COskMouseInfo::kLeftDoubleClick: {
        const std::int32_t note = m_layout.HitTest(point, m_rect);
        if (!m_layout.IsInRange(note))
            return false;
        SetCapture(true);
        PressNote(NoteIndex(note));
        return true;
    }
    default:
        return false;
    }
}
