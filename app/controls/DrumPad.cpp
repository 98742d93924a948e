/*
 * Implements the drum pads: UpdateFromValue resolves the pad's note, copies that pad from the
 * preview kit and decides whether it is current. The press, face and release handlers then work
 * only from that copy.
 */
#include "app/controls/DrumPad.h"

#include "app/controls/ControlTags.h"
#include "domain/Domain.h"
#include "domain/PreviewAudio.h"
#include "framework/core/OskExpression.h"
#include "framework/core/OskValue.h"

const char* CDrumPadControl::TagName() const {
    return apptag::kDrumPad;
}

bool CDrumPadControl::IsPlayable() const {
    const CTone* tone = m_hasPad && m_pad.owner ? m_pad.Tone() : nullptr;
    return tone && !tone->waveName.empty();
}

void CDrumPadControl::UpdateFromValue() {
    COskUnlatchButton::UpdateFromValue();
    m_hasPad = false;
    const COskValue* value = Value(0);
    const std::int32_t bound = value ? value->GetInteger() : -1;
    std::int32_t note = 0;
    // Without a press value, the pad's note is the bound value itself, or -1 when nothing is
    // bound.
    const bool ownNote = EvaluateBoundExpression(m_pressValue, note, m_valueRefs);
    if (!ownNote)
        note = bound;
    // Current needs both: a press value of 38 with a bound value of 38 is current, and with no
    // press value the pad is never current.
    m_current = ownNote && value && note == bound;
    m_kit = IPreviewAudio::Installed().DrumKit();
    if (!m_kit)
        return;
    // A kit without a pad for the note leaves m_hasPad false, so IsPlayable is false and a press
    // sounds nothing.
    if (const CDrumPad* pad = m_kit->Pad(note)) {
        m_pad = *pad;
        m_hasPad = true;
    }
}

void CDrumPadControl::OnPress(const COskMouseInfo& info) {
    const std::shared_ptr<bool> alive = m_alive;
    AButton::OnPress(info);
    if (*alive && IsPlayable())
        IPreviewAudio::Installed().TriggerPad(m_pad, 1);
}

const char* CNoteDrumPad::TagName() const {
    return apptag::kNoteDrumPad;
}

std::int32_t CNoteDrumPad::FaceState() const {
    return ShiftedState((IsPlayable() ? 0 : 2) + (m_current ? 4 : 0));
}

void CNoteDrumPad::OnRelease(const COskMouseInfo& info) {
    const std::shared_ptr<bool> alive = m_alive;
    AButton::OnRelease(info);
    if (*alive && IPreviewAudio::Installed().IsPlaying(IPreviewAudio::kArrange))
        CDomain::Instance().StopArrangePreview();
}
