/*
 * Turns desktop file drags over the main panel into the framework's drag-and-drop records.
 * DroppedFilePaths reduces the data to local paths. The handlers keep the last point and whether
 * the drag is inside, then hand each record to the target view and return its answer.
 */
#include "shell/DropTarget.h"

#include <QMimeData>
#include <QUrl>

#include "foundation/SplitPath.h"
#include "framework/gui/OskView.h"

std::unique_ptr<CDropTarget> CreateDropTarget(const std::string& panelName) {
    if (panelName != "main")
        return nullptr;
    return std::make_unique<CDropTarget>();
}

// The list is cleared first, so a false answer caused by a non-local URL still leaves the paths
// that came before it in the list.
bool DroppedFilePaths(const QMimeData& data, std::vector<std::string>& paths) {
    paths.clear();
    if (!data.hasUrls())
        return false;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            return false;
        paths.push_back(GT::ConvertPathSeparators(url.toLocalFile().toStdString(), true));
    }
    return true;
}

// The drag is marked inside before delegating, so the first dragging record already carries inside
// true.
bool CDropTarget::OnDragEnter(const QMimeData& data, const COskPoint& point, std::int32_t modifiers) {
    m_last = point;
    m_inside = true;
    return OnDragOver(data, point, modifiers);
}

bool CDropTarget::OnDragOver(const QMimeData& data, const COskPoint& point, std::int32_t modifiers) {
    std::vector<std::string> paths;
    // Data without a file list is refused before the last point or the target view is touched.
    if (!DroppedFilePaths(data, paths))
        return false;
    m_last = point;
    if (!m_targetView)
        return false;
    COskDragDropInfo info(COskDragDropInfo::kDragging, point.x, point.y, "file:" + (paths.empty() ? "" : paths[0]));
    info.modifiers = modifiers;
    info.inside = m_inside;
    return m_targetView->OnDragDrop(info);
}

void CDropTarget::OnDragLeave() {
    m_inside = false;
    if (!m_targetView)
        return;
    COskDragDropInfo info(COskDragDropInfo::kDragging, m_last.x, m_last.y);
    info.inside = false;
    m_targetView->OnDragDrop(info);
}

bool CDropTarget::OnDrop(const QMimeData& data, const COskPoint& point) {
    std::vector<std::string> paths;
    if (!DroppedFilePaths(data, paths) || !m_targetView)
        return false;
    m_last = point;
    std::string text = "file:";
    // Two paths "/a" and "/b" give "file:/a////b".
    for (std::size_t i = 0; i < paths.size(); ++i)
        text += (i ? "////" : "") + paths[i];
    COskDragDropInfo info(COskDragDropInfo::kDrop, point.x, point.y, text);
    info.inside = true;
    // A drop ends the drag, so the target no longer counts as inside.
    m_inside = false;
    return m_targetView->OnDragDrop(info);
}
