/*
 * Resolves a cursor kind to a resource id through m_kinds, then the id to a Qt cursor through the
 * m_loaded cache, and shows it on a widget. Loading reads the script folder's table line by line
 * and builds a cursor from the named image; when any step misses, a fixed shape stands in. Show
 * remembers the last cursor and its widget, so the next call can clear the old widget first.
 * m_target is a QPointer, so it becomes null when its widget is destroyed.
 */
#include "shell/Cursor.h"

#include <QPixmap>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "framework/core/OskFramework.h"
#include "framework/gui/OskView.h"
#include "shell/RootPanel.h"

namespace {

// What each of the program's cursors stands for, as a Qt shape.
struct Fallback {
    std::int32_t resourceId;
    Qt::CursorShape shape;
};
// Resource ids without a row here fall back to the arrow.
constexpr Fallback kFallbacks[] = {
    {3079, Qt::SizeHorCursor},   // resizing an edge sideways
    {3101, Qt::OpenHandCursor},  // over something that can be dragged
    {3102, Qt::ClosedHandCursor}, // dragging inside a control
    {3089, Qt::SizeVerCursor},   // changing a value up and down
    {3096, Qt::ClosedHandCursor}, // dragging out of the source
    {3097, Qt::DragMoveCursor},  // a drop would be taken
    {3098, Qt::ForbiddenCursor}, // a drop would be refused
};

QWidget* WindowOf(COskView* view) {
    if (!view)
        return nullptr;
    // Only a root panel supplies a drawing window; a view under any other root yields none.
    if (auto* panel = dynamic_cast<CRootPanel*>(view->RootView()))
        return panel->DrawingWindow();
    return nullptr;
}

} // namespace

CCursor& CCursor::Instance() {
    static CCursor cursor;
    return cursor;
}

void CCursor::Install() {
    COskCursor::Install(this);
    // Kind 0 maps to resource 0, which CursorForResource turns into the arrow without reading the
    // table.
    m_kinds[0] = 0;
}

void CCursor::SetCursorResource(std::int32_t kind, std::int32_t resourceId) { m_kinds[kind] = resourceId; }

std::optional<std::int32_t> CCursor::ResourceOf(std::int32_t kind) const {
    const auto found = m_kinds.find(kind);
    if (found == m_kinds.end())
        return std::nullopt;
    return found->second;
}

Qt::CursorShape CCursor::FallbackShape(std::int32_t resourceId) {
    for (const Fallback& row : kFallbacks)
        if (row.resourceId == resourceId)
            return row.shape;
    return Qt::ArrowCursor;
}

std::optional<QCursor> CCursor::LoadCursor(const std::string& folder, std::int32_t resourceId) {
    if (folder.empty())
        return std::nullopt;
    std::ifstream table(folder + "cursors.txt");
    std::string line;
    // The first row with the resource decides, and later rows are not read; a table that cannot be
    // opened yields no lines, so the result is none.
    while (std::getline(table, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        std::istringstream row(line);
        std::int32_t kind = 0;
        std::int32_t resource = 0;
        std::string file;
        int hotX = 0;
        int hotY = 0;
        if (!(row >> kind >> resource >> file >> hotX >> hotY) || resource != resourceId)
            continue;
        const QPixmap image(QString::fromStdString(folder + file));
        if (image.isNull())
            return std::nullopt;
        // Hot spots are clamped into the image, so hotX 40 on a 32-pixel-wide image becomes 31.
        return QCursor(image, std::clamp(hotX, 0, image.width() - 1), std::clamp(hotY, 0, image.height() - 1));
    }
    return std::nullopt;
}

QCursor CCursor::CursorForResource(std::int32_t resourceId) {
    if (resourceId == 0)
        return QCursor(Qt::ArrowCursor);
    if (const auto found = m_loaded.find(resourceId); found != m_loaded.end())
        return found->second;
    const QCursor cursor =
        LoadCursor(OskFramework().ScriptFolder(), resourceId).value_or(QCursor(FallbackShape(resourceId)));
    m_loaded.emplace(resourceId, cursor);
    return cursor;
}

void CCursor::Show(const QCursor& cursor, QWidget* target) {
    // The old window's cursor is cleared only when the target changes.
    if (m_target && m_target != target)
        m_target->unsetCursor();
    m_current = cursor;
    m_target = target;
    if (target)
        target->setCursor(cursor);
}

void CCursor::SetCursor(std::int32_t kind, COskView* owner) {
    SetOwner(owner);
    // try_emplace leaves an existing mapping alone and enters an unknown kind with resource 0.
    const auto [entry, added] = m_kinds.try_emplace(kind, 0);
    QWidget* target = WindowOf(owner);
    // Without an owner window, the cursor goes to the widget grabbing the mouse, and failing that
    // to the last target.
    if (!target)
        target = QWidget::mouseGrabber();
    if (!target)
        target = m_target;
    Show(CursorForResource(entry->second), target);
}

void CCursor::ResetCursor() {
    ForgetOwner();
    Show(QCursor(Qt::ArrowCursor), m_target);
}

void CCursor::SetCursorPosition(const COskPoint& screenPoint) { QCursor::setPos(screenPoint.x, screenPoint.y); }

COskPoint CCursor::CursorPosition() const {
    const QPoint position = QCursor::pos();
    return {position.x(), position.y()};
}
