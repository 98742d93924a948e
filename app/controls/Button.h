#pragma once
// The application's push buttons on the framework's unlatch button: they write expression results
// to their value on press and release, draw face and label in either order, and come rectangular
// (optionally drawn smaller, by halves of the bitmap's cell) or circular (optionally only one half
// reacting). A button whose function deletes it is not touched afterwards.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/gui/OskButton.h"

class AButton : public COskUnlatchButton {
public:
    AButton();
    ~AButton() override;

    // The unlatch button's attributes, then "isFrontLabel", "pressValue" and "releaseValue".
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    void Draw(COskDrawContext& info) const override;
    const char* TagName() const override;
    // The unlatch button's press (the function, for action 0), then the press value is written.
    void OnPress(const COskMouseInfo& info) override;
    // The unlatch button's release, then the release value is written.
    void OnRelease(const COskMouseInfo& info) override;

    virtual void DrawButton(COskDrawContext& info, const COskRect& rect) const;
    // The state's cell at the rectangle's top-left corner.
    virtual void DrawFace(COskDrawContext& info, const COskRect& rect, std::int32_t state) const;
    virtual void DrawLabel(COskDrawContext& info, const COskRect& rect, std::int32_t state) const;

    bool IsFrontLabel() const { return m_frontLabel; }

protected:
    // The state the face is drawn with; the buttons that look disabled or stopped add to it.
    virtual std::int32_t FaceState() const { return m_state; }
    // The state plus the offset, limited to the bitmap's last state.
    std::int32_t ShiftedState(std::int32_t offset) const;
    // Evaluates the expression with the bound values and writes a result to the first value.
    void WriteExpression(const std::string& expression);
    // Cleared by the destructor, so code after a function call can tell whether the button lives.
    std::shared_ptr<bool> m_alive;

    bool m_frontLabel = true;
    std::string m_pressValue;
    std::string m_releaseValue;
    bool m_releasing = false;
};

class CRectButton : public AButton {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // Fails when the button is smaller than "omitSize"; otherwise the button takes that size.
    bool Create(COskView* parent) override;
    const char* TagName() const override;
    void DrawFace(COskDrawContext& info, const COskRect& rect, std::int32_t state) const override;

    COskSize OmitSize() const { return m_omitSize; }

private:
    COskSize m_omitSize;
};

class CCircleButton : public AButton {
public:
    bool ReadAttributes(COskScriptAttributes& attributes) override;
    // Only the circle (or its active half) reacts; outside it the event passes to the views below.
    bool OnMouse(const COskMouseInfo& info) override;
    const char* TagName() const override;
    void DrawFace(COskDrawContext& info, const COskRect& rect, std::int32_t state) const override;
    void DrawLabel(COskDrawContext& info, const COskRect& rect, std::int32_t state) const override;

    bool IsOutsideHalf() const { return m_outsideHalf; }

protected:
    // 0 whole circle, 1 upper half, 2 lower half; other values act as 0.
    std::int32_t m_halfMode = 0;
    bool m_outsideHalf = false;
};
