#pragma once
// Platform services that the application hands to the framework root object, which owns them:
// the progress display, the tip display, the popup menu and the factory of text writers and graph
// drawers. The framework reaches the platform only through these; the shell implements them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OskPopupMenuItem.h"
#include "framework/core/OskText.h"

class COskGraphDrawer;
class COskTextWriter;

// A counted progress display. The base keeps the position and text it is given; the platform
// shows them between Begin and End.
class COskProgressBar {
public:
    virtual ~COskProgressBar() = default;
    virtual void Begin(std::int32_t range, const std::string& text, bool cancellable) = 0;
    virtual void End() = 0;
    virtual void SetPosition(std::int32_t position) { m_position = position; }
    virtual void SetText(const std::string& text) { m_text = text; }
    virtual bool IsCancelled() { return false; }
    // The base keeps its range.
    virtual void SetRange(std::int32_t) {}

    std::int32_t Range() const { return m_range; }
    std::int32_t Position() const { return m_position; }
    const std::string& Text() const { return m_text; }
    bool IsCancellable() const { return m_cancellable; }

protected:
    std::int32_t m_range = 100;
    std::int32_t m_position = 0;
    std::string m_text;
    bool m_cancellable = false;
};

// The floating tip display: lines of text at a screen position. Controls set the texts and the
// shown flag; the platform places and shows the window when Update runs on idle.
class COskTipBar {
public:
    virtual ~COskTipBar() = default;
    // Places the platform window after a change (called on idle).
    virtual void Update() = 0;

    void SetTips(const std::vector<std::string>& texts, const COskPoint& position) {
        m_texts = texts;
        m_position = position;
        m_updatePending = true;
    }
    void SetTipPosition(const COskPoint& position) {
        m_position = position;
        m_updatePending = true;
    }
    void SetTipText(const std::string& text) { SetTipTexts({text}); }
    void SetTipTexts(const std::vector<std::string>& texts) {
        m_texts = texts;
        m_updatePending = true;
    }
    // Clearing it hides the display at the next update.
    void SetShown(bool shown) {
        m_shown = shown;
        m_updatePending = true;
    }

    const std::vector<std::string>& Texts() const { return m_texts; }
    COskPoint Position() const { return {m_position.x + m_offset.x, m_position.y + m_offset.y}; }
    bool IsShown() const { return m_shown; }
    bool IsUpdatePending() const { return m_updatePending; }
    void ClearUpdatePending() { m_updatePending = false; }
    // Margins around the texts: left, top, right, bottom.
    const COskRect& Margins() const { return m_margins; }

private:
    std::vector<std::string> m_texts;
    COskPoint m_position;
    COskPoint m_offset;
    COskRect m_margins{2, 2, 2, 2};
    bool m_shown = false;
    bool m_updatePending = false;
};

// The platform's popup menu over a menu tree (see OskPopupMenuItem.h). Commands count leaves
// depth-first; the answer is the chosen leaf's index, or -1 when the menu was dismissed.
class COskPopupMenu {
public:
    virtual ~COskPopupMenu() = default;
    // `path` names the item to mark on entry (empty: none) and the chosen leaf on return. Without
    // a point the menu opens near the mouse cursor; with `relative` the point is an offset from
    // the cursor, else a screen position.
    virtual std::int32_t Track(const COskPopupMenuItemList& items, std::vector<std::int32_t>& path,
                               const COskPoint* point, bool relative) = 0;
    // Track with the path of leaf `current` (-1 or past the leaves: nothing marked).
    virtual std::int32_t TrackList(const COskPopupMenuItemList& items, std::int32_t current,
                                   const COskPoint* point, bool relative) {
        std::vector<std::int32_t> path;
        if (current >= 0)
            FindPopupMenuItemPath(items, current, path);
        return Track(items, path, point, relative);
    }
};

// Makes text writers and graph drawers for the resource manager and the controls; owned by the
// resource manager once handed over.
class IOskResourceFactory {
public:
    virtual ~IOskResourceFactory() = default;
    // None when the platform cannot make one.
    virtual std::unique_ptr<COskTextWriter> CreateTextWriter() = 0;
    virtual std::unique_ptr<COskGraphDrawer> CreateGraphDrawer() = 0;
};
