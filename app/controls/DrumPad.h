#pragma once
// Circular buttons that sound a pad of the kit the previews play: the pad is looked up again on
// every change of the bound values and kept as a copy (with the kit it belongs to), so a press
// plays the pad as it was last shown. Pads without a playable tone look disabled, and the pad whose
// note is the bound value (the current pad) has faces of its own.
#include <memory>

#include "app/controls/Button.h"
#include "model/DrumKit.h"

class CDrumPadControl : public CCircleButton {
public:
    const char* TagName() const override;
    void UpdateFromValue() override;
    // The button's press (which writes the pad's note), then the pad sounds when it can.
    void OnPress(const COskMouseInfo& info) override;

    bool HasPad() const { return m_hasPad; }
    // The press value names this pad's note and the bound value holds it.
    bool IsCurrent() const { return m_current; }
    const CDrumPad& Pad() const { return m_pad; }
    // The snapshot has a tone with wave data.
    bool IsPlayable() const;

protected:
    std::shared_ptr<const CDrumKit> m_kit;
    CDrumPad m_pad;
    bool m_hasPad = false;
    bool m_current = false;
};

class CNoteDrumPad : public CDrumPadControl {
public:
    const char* TagName() const override;
    // The button's release, then a playing arrangement preview stops.
    void OnRelease(const COskMouseInfo& info) override;

protected:
    // Faces: 0 up and 1 struck, 2 added without a playable tone, 4 added for the current pad.
    std::int32_t FaceState() const override;
};
