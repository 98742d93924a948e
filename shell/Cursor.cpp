#include "shell/Cursor.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

#include "framework/core/OskFramework.h"
#include "framework/gui/OskView.h"
#include "shell/RootPanel.h"

namespace {

// What each of the program's cursors stands for, as a Qt shape.
struct Fallback {
    std::int32_t resourceId;
    Qt::CursorShape shape;
};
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
    if (auto* panel = dynamic_cast<CRootPanel*>(view->RootView()))
        return panel->DrawingWindow();
    return nullptr;
}

std::uint16_t Le16(const QByteArray& bytes, int at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

} // namespace

CCursor& CCursor::Instance() {
    static CCursor cursor;
    return cursor;
}

void CCursor::Install() {
    COskCursor::Install(this);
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

std::optional<QCursor> CCursor::LoadCursorFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // The header (reserved 0, type 2, count) and the first entry, whose hot spot follows the four
    // size and colour bytes.
    if (bytes.size() < 22 || Le16(bytes, 0) != 0 || Le16(bytes, 2) != 2 || Le16(bytes, 4) == 0)
        return std::nullopt;
    const int hotX = Le16(bytes, 10);
    const int hotY = Le16(bytes, 12);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "cur");
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(image), std::min(hotX, image.width() - 1), std::min(hotY, image.height() - 1));
}

QCursor CCursor::CursorForResource(std::int32_t resourceId) {
    if (resourceId == 0)
        return QCursor(Qt::ArrowCursor);
    if (const auto found = m_loaded.find(resourceId); found != m_loaded.end())
        return found->second;
    const std::string path = OskFramework().ScriptFolder() + "Cursor" + std::to_string(resourceId) + ".cur";
    const QCursor cursor = LoadCursorFile(path).value_or(QCursor(FallbackShape(resourceId)));
    m_loaded.emplace(resourceId, cursor);
    return cursor;
}

void CCursor::Show(const QCursor& cursor, QWidget* target) {
    if (m_target && m_target != target)
        m_target->unsetCursor();
    m_current = cursor;
    m_target = target;
    if (target)
        target->setCursor(cursor);
}

void CCursor::SetCursor(std::int32_t kind, COskView* owner) {
    SetOwner(owner);
    const auto [entry, added] = m_kinds.try_emplace(kind, 0);
    QWidget* target = WindowOf(owner);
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
