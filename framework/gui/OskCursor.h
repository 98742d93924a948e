#pragma once
// The mouse cursor service: sets the cursor shape on behalf of a view. The framework's default does
// nothing; the platform installs the real one. Cursor kinds are small integers the views choose.
#include <cstdint>

#include "framework/core/OskText.h"

class COskView;

class COskCursor {
public:
    COskCursor() = default;
    virtual ~COskCursor();
    COskCursor(const COskCursor&) = delete;
    COskCursor& operator=(const COskCursor&) = delete;

    // The installed service, else the default (created on first use).
    static COskCursor& Instance();
    // Installs a service (none: back to the default); it must outlive its installation.
    static void Install(COskCursor* cursor);

    // The platform sets the shape for the kind and records the owner.
    virtual void SetCursor(std::int32_t kind, COskView* owner);
    // The platform forgets the owner and shows the standard arrow.
    virtual void ResetCursor();
    virtual void SetCursorPosition(const COskPoint& screenPoint);
    virtual COskPoint CursorPosition() const { return {}; }

    // Asks the owner view, with the point in its client coordinates, which cursor to show.
    void OnSetCursor(const COskPoint& screenPoint);

    COskView* Owner() const { return m_owner; }
    void ForgetOwner() { m_owner = nullptr; }

protected:
    void SetOwner(COskView* owner) { m_owner = owner; }

private:
    COskView* m_owner = nullptr;
};
