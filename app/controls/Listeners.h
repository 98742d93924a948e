#pragma once
// The invisible controls that tie values of the script to the model and the previews: the edit
// warning, the pan of the current note both ways (0..100 on the panel, 0..127 in the kit), and the
// volume and tempo of the previews. They draw nothing.
#include <cstdint>

#include "audio/Preview.h"
#include "framework/gui/OskControl.h"

// 0..127 to 0..100 and back, rounding (127 <-> 100, 64 <-> 50).
std::int32_t ScalePan127To100(std::int32_t v);
std::int32_t ScalePan100To127(std::int32_t v);
// (10^(volume / 100) - 1) / 9: 0 gives 0, 100 gives 1.
double VolumeToGain(std::int32_t volume);
// Raised by the current tone listener while it writes the pan of a newly current note.
bool& PanSyncFlag();

// Warns once when something is edited while no song is loaded.
class CModifiedListener : public COskControl {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    void Draw(COskDrawContext&) const override {}
    void UpdateFromValue() override;
    const char* TagName() const override;

private:
    bool m_busy = false;
};

// Its first value is the current note: shows that pad's pan in "vs.drumKitEdit.pan".
class CCurrentToneListener : public COskControl {
public:
    void Draw(COskDrawContext&) const override {}
    void UpdateFromValue() override;
    const char* TagName() const override;

private:
    bool m_busy = false;
};

// Its first value is a pan 0..100: sets the current pad's pan, marking the kit edited unless the
// pan only followed a change of the current note.
class CPanControl : public COskControl {
public:
    void Draw(COskDrawContext&) const override {}
    void UpdateFromValue() override;
    const char* TagName() const override;

private:
    bool m_busy = false;
};

// Its first value is the volume in percent; it also watches "vs.common.tempo". Each change of the
// tempo goes to the previewers and, after the first, to the model's listeners (event 7).
class CPlayControl : public COskControl, public CPreview::IListener {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    void Draw(COskDrawContext&) const override {}
    void UpdateFromValue() override;
    const char* TagName() const override;

private:
    bool m_busy = false;
    COskValue* m_tempo = nullptr;
    std::int32_t m_lastTempo = -1;
};
