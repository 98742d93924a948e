#pragma once
// The window of every root panel but "main": a top-level frame without menu, captioned with the
// panel's name and sized to it, that draws the panel itself. A modal panel's frame has no minimise
// box, cannot be minimised and is transient for its owner, so the window manager keeps it above.
#include "shell/PanelWindowImplementer.h"

class CEditorSubFrame : public CPanelFrameImplementer<CPanelWindowImplementer> {
public:
    explicit CEditorSubFrame(int frameResourceId);
    ~CEditorSubFrame() override;

    // Places the frame at the panel's remembered position, shows it without taking activation on
    // top of the others and binds it to the panel. A modal panel's frame stays above the owner and
    // takes the owner's activation.
    bool Create(COskRootPanel* panel, QWidget* owner = nullptr);
    COskRootPanel* Panel() const override { return ShownPanel(); }
    int FrameResourceId() const { return m_frameResourceId; }

protected:
    void DetachDrawingWindow() override { Detach(); }
    void changeEvent(QEvent* event) override;

private:
    int m_frameResourceId;
    bool m_modal = false;
};
