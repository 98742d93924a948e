#pragma once
// "keyboard": a piano keyboard drawn from one bitmap of key shapes. It shows the notes that are on in
// a note-state list value and plays notes with the mouse: releases are written and sent before
// presses. Its size follows the key shapes; every key of its range can be played.
#include <vector>

#include "framework/core/OskStateBitmap.h"
#include "framework/gui/OskControl.h"
#include "framework/gui/OskKeyboardLayout.h"

class COskKeyboardControl : public COskControl {
public:
    COskKeyboardControl();

    bool ReadAttributes(COskScriptAttributes& attributes) override;
    bool Create(COskView* parent) override;
    void Draw(COskDrawContext& info) const override;
    bool OnMouse(const COskMouseInfo& info) override;
    void UpdateFromValue() override;
    const char* TagName() const override;

    // note + (octave - 64) x 12, the octave being the second value.
    std::int32_t NoteIndex(std::int32_t note) const;
    // Makes exactly the listed note indexes (sorted) on: releases committed first, then presses.
    void SetPressedNotes(const std::vector<std::int32_t>& indexes);
    void PressNote(std::int32_t index) { SetPressedNotes({index}); }
    void DrawKey(COskDrawContext& info, std::int32_t note, bool pressed) const;

    const COskKeyboardLayout& Layout() const { return m_layout; }
    const std::vector<std::int32_t>& Notes() const { return m_notes; }

private:
    COskStateBitmap* m_bitmap = nullptr;
    COskKeyboardLayout m_layout;
    std::vector<std::int32_t> m_notes;
};
