#pragma once
// The framework's cursor service on Qt: cursor kinds map to the program's cursor resources, whose
// images and hot spots the script folder's table "cursors.txt" names (lines "kind resource file hotX
// hotY", '#' starts a comment); a Qt cursor shape stands in for a resource the table or its image lacks.
// The shape goes to the window of the root panel that the owner view belongs to.
#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "framework/gui/OskCursor.h"

class CCursor : public COskCursor {
public:
    static CCursor& Instance();

    // Makes this the framework's cursor service; kind 0 is the system arrow.
    void Install();
    // Adds or replaces the resource of a kind.
    void SetCursorResource(std::int32_t kind, std::int32_t resourceId);

    // An unmapped kind is entered with resource 0 and shows the arrow.
    void SetCursor(std::int32_t kind, COskView* owner) override;
    // No owner, the arrow.
    void ResetCursor() override;
    void SetCursorPosition(const COskPoint& screenPoint) override;
    COskPoint CursorPosition() const override;

    // The resource of a kind, none when unmapped.
    std::optional<std::int32_t> ResourceOf(std::int32_t kind) const;
    // The cursor of a resource id (0: the arrow), read once and kept.
    QCursor CursorForResource(std::int32_t resourceId);
    // The cursor shown last, and the window it went to.
    const QCursor& Current() const { return m_current; }
    QWidget* Target() const { return m_target; }

    // The cursor of a resource from the table and image in `folder` (ending in a separator); none
    // when the table has no such row or the image cannot be read.
    static std::optional<QCursor> LoadCursor(const std::string& folder, std::int32_t resourceId);
    // The Qt shape used for a resource when its file is absent.
    static Qt::CursorShape FallbackShape(std::int32_t resourceId);

private:
    void Show(const QCursor& cursor, QWidget* target);

    std::map<std::int32_t, std::int32_t> m_kinds;
    std::map<std::int32_t, QCursor> m_loaded;
    QCursor m_current;
    QPointer<QWidget> m_target;
};
