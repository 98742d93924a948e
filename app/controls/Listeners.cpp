/*
 * Implements the listener controls, which draw nothing and act only in UpdateFromValue. Each one
 * guards that method with an m_busy flag held by a CFlagScope, so a change it causes that comes
 * back into the same control is ignored. Pan moves both ways: the current tone listener writes the
 * note's kit pan into the panel value with PanSyncFlag raised, and the pan control writes a panel
 * pan back into the kit.
 */
#include "app/controls/Listeners.h"

#include <cmath>

#include "app/controls/AppControlSupport.h"
#include "app/controls/ControlTags.h"
#include "domain/BufferAccessor.h"
#include "domain/BufferChanges.h"
#include "domain/Domain.h"
#include "domain/Model.h"
#include "domain/PreviewAudio.h"
#include "foundation/FlagScope.h"
#include "framework/core/OskValue.h"

std::int32_t ScalePan127To100(std::int32_t v) {
    // The remainder adds one when at least 64 of 127 is left over: v = 1 gives 0 + 100 / 64 = 1,
    // and v = 64 gives 50 + 50 / 64 = 50.
    return v * 100 / 127 + (v * 100 % 127) / 64;
}

std::int32_t ScalePan100To127(std::int32_t v) {
    // Here the cut-off is half of 100: v = 50 gives 63 + 50 / 50 = 64.
    return v * 127 / 100 + (v * 127 % 100) / 50;
}

double VolumeToGain(std::int32_t volume) {
    // Volume 50 gives (3.162 - 1) / 9, about 0.24.
    return (std::pow(10.0, volume / 100.0) - 1.0) / 9.0;
}

bool& PanSyncFlag() {
    static bool flag = false;
    return flag;
}

// ---- CModifiedListener ----

const char* CModifiedListener::TagName() const {
    return apptag::kModifiedListener;
}

bool CModifiedListener::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    for (std::size_t slot : {CBufferAccessor::kPatternIsEdit, CBufferAccessor::kArrangeIsEdit, CBufferAccessor::kDrumKitIsEdit})
        WatchValue(*this, CBufferAccessor::SlotName(slot));
    return true;
}

void CModifiedListener::UpdateFromValue() {
    if (m_busy)
        return;
    U::CFlagScope busy(m_busy, true);
    CDomain::Instance().WarnIfEditingWithoutSong();
}

// ---- CCurrentToneListener ----

const char* CCurrentToneListener::TagName() const {
    return apptag::kCurrentToneListener;
}

void CCurrentToneListener::UpdateFromValue() {
    if (m_busy)
        return;
    U::CFlagScope busy(m_busy, true);
    COskValue* panValue = ResolveBuffer(Values().DrumKitPan(), CBufferAccessor::SlotName(CBufferAccessor::kDrumKitPan));
    const COskValue* note = Value(0);
    if (!panValue || !note)
        return;
    const int pan = CModel::Instance().PadPan(note->GetInteger());
    // A negative pan means the model has no pan for that note, and the panel value is left as it
    // is.
    if (pan < 0)
        return;
    // The flush happens inside this scope, so a pan control updated by it sees the flag and passes
    // false to SetPadPan.
    U::CFlagScope sync(PanSyncFlag(), true);
    SetBufferValue(panValue, ScalePan127To100(pan), nullptr, false, false);
    FlushBufferChanges();
}

// ---- CPanControl ----

const char* CPanControl::TagName() const {
    return apptag::kPanControl;
}

void CPanControl::UpdateFromValue() {
    if (m_busy)
        return;
    U::CFlagScope busy(m_busy, true);
    const COskValue* value = Value(0);
    if (!value)
        return;
    // Only a pan that actually changed stops a playing arrangement preview.
    const bool changed = CModel::Instance().SetPadPan(ScalePan100To127(value->GetInteger()), !PanSyncFlag());
    if (changed && IPreviewAudio::Installed().IsPlaying(IPreviewAudio::kArrange))
        CDomain::Instance().StopArrangePreview();
}

// ---- CPlayControl ----

const char* CPlayControl::TagName() const {
    return apptag::kPlayControl;
}

bool CPlayControl::ReadAttributes(COskScriptAttributes& attributes) {
    if (!COskControl::ReadAttributes(attributes))
        return false;
    m_tempo = WatchValue(*this, CBufferAccessor::SlotName(CBufferAccessor::kTempo));
    return true;
}

void CPlayControl::UpdateFromValue() {
    CModel& model = CModel::Instance();
    if (m_busy || model.IsClosingSong())
        return;
    U::CFlagScope busy(m_busy, true);
    IPreviewAudio& audio = IPreviewAudio::Installed();
    if (const COskValue* volume = Value(0))
        audio.SetMasterGain(VolumeToGain(volume->GetInteger()));
    if (!m_tempo)
        return;
    const std::int32_t tempo = m_tempo->GetInteger();
    if (tempo == m_lastTempo)
        return;
    audio.SetTempo(tempo);
    // The -1 start value marks the first tempo: that tempo reaches the previews, but no model
    // event is sent for it.
    const bool first = m_lastTempo == -1;
    m_lastTempo = tempo;
    if (!first)
        model.Notify(CModelEvent::kTempoChanged, tempo, -1);
}
