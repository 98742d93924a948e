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
    m_kit = IPreviewAudio::Installed().DrumKit();
    if (!m_kit)
        return;
    std::int32_t note = 0;
    if (!EvaluateBoundExpression(m_pressValue, note, m_valueRefs)) {
        const COskValue* value = Value(0);
        note = value ? value->GetInteger() : -1;
    }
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
    return IsPlayable() ? m_state : ShiftedState(2);
}

void CNoteDrumPad::OnRelease(const COskMouseInfo& info) {
    const std::shared_ptr<bool> alive = m_alive;
    AButton::OnRelease(info);
    if (*alive && IPreviewAudio::Installed().IsPlaying(IPreviewAudio::kArrange))
        CDomain::Instance().StopArrangePreview();
}
