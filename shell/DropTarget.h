#pragma once
// Files dragged from the desktop onto the main window, offered to its root panel as drag-and-drop
// records whose text is "file:" and the full local paths joined by "////" (the first path only while
// dragging). The panel's answer decides the drop effect; data without a file list reaches nobody.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskText.h"

class COskView;
class QMimeData;

class CDropTarget {
public:
    void SetTargetView(COskView* view) { m_targetView = view; }
    COskView* TargetView() const { return m_targetView; }
    bool IsInside() const { return m_inside; }

    // Each answers whether copying is welcome here.
    bool OnDragEnter(const QMimeData& data, const COskPoint& point, std::int32_t modifiers);
    bool OnDragOver(const QMimeData& data, const COskPoint& point, std::int32_t modifiers);
    // A dragging record at the last point, outside, without data.
    void OnDragLeave();
    // All paths in one dropping record; false without a file list or a target view.
    bool OnDrop(const QMimeData& data, const COskPoint& point);

private:
    COskView* m_targetView = nullptr;
    bool m_inside = false;
    COskPoint m_last;
};

// A target for the panel "main"; none for any other panel.
std::unique_ptr<CDropTarget> CreateDropTarget(const std::string& panelName);
// The local paths of the data's file list in forward-slash form; false when it holds no file list
// (no URLs, or a URL that is not a local file).
bool DroppedFilePaths(const QMimeData& data, std::vector<std::string>& paths);
