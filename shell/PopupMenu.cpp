/*
 * Shows the framework's popup item tree as a QMenu hierarchy and maps the chosen action back to a
 * leaf index. BuildMenu recurses over the tree, numbering leaves through a shared counter and
 * marking the item on the given path at each level. Track builds the menu, runs it modally at the
 * computed screen point, and turns the chosen action's stored number back into a leaf index.
 */
#include "shell/PopupMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>

// "A&b" becomes "A&&b", so no letter turns into a mnemonic.
QString CPopupMenu::MenuText(const std::string& text) {
    return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// With the cursor at (500, 300) and no point, the menu opens at (510, 310); a relative point (-20,
// 5) gives (480, 305).
QPoint CPopupMenu::ScreenPoint(const COskPoint* point, bool relative, const QPoint& cursor) {
    if (!point)
        return cursor + QPoint(10, 10);
    if (relative)
        return cursor + QPoint(point->x, point->y);
    return {point->x, point->y};
}

std::unique_ptr<QMenu> CPopupMenu::BuildMenu(const COskPopupMenuItemList& items,
                                             const std::vector<std::int32_t>& path, int& nextCommand) {
    auto menu = std::make_unique<QMenu>();
    // The first path entry is the marked index at this level, or -1 when the path is empty; the
    // rest of the path goes only to the sub-menu on the path.
    const std::int32_t mark = path.empty() ? -1 : path.front();
    const std::vector<std::int32_t> rest = path.empty() ? path : std::vector<std::int32_t>(path.begin() + 1, path.end());
    QAction* marked = nullptr;
    for (std::size_t i = 0; i < items.Count(); ++i) {
        const COskPopupMenuItem& item = items[i];
        const bool onPath = static_cast<std::int32_t>(i) == mark;
        QAction* action = nullptr;
        // A sub-menu takes no number itself, but its leaves advance nextCommand in depth-first
        // order.
        if (const COskPopupMenuItemList* sub = item.SubItems()) {
            std::unique_ptr<QMenu> child = BuildMenu(*sub, onPath ? rest : std::vector<std::int32_t>{}, nextCommand);
            if (item.Text().empty()) {
                // The sub-menu's leaves keep their numbers, but it cannot be reached.
                action = menu->addSeparator();
            } else {
                child->setTitle(MenuText(item.Text()));
                QMenu* owned = child.release();
                // The two-argument setParent keeps the menu's popup window flags, which the
                // one-argument form would reset; the parent then deletes the child along with
                // itself.
                owned->setParent(menu.get(), owned->windowFlags());
                action = menu->addMenu(owned);
                action->setEnabled(item.IsEnabled());
            }
        } else if (item.Text().empty()) {
            action = menu->addSeparator();
            // A separator takes a number without an action, which keeps the numbering aligned with
            // leaf indices: A, separator, B get 1000, 1001 (unused) and 1002.
            ++nextCommand;
        } else {
            action = menu->addAction(MenuText(item.Text()));
            action->setData(nextCommand++);
            action->setEnabled(item.IsEnabled());
        }
        if (onPath)
            marked = action;
    }
    // An exclusive action group shows the check on the marked action as a radio bullet; a marked
    // separator gets none.
    if (marked && !marked->isSeparator()) {
        auto* group = new QActionGroup(menu.get());
        group->setExclusive(true);
        marked->setCheckable(true);
        marked->setChecked(true);
        group->addAction(marked);
    }
    return menu;
}

std::int32_t CPopupMenu::Track(const COskPopupMenuItemList& items, std::vector<std::int32_t>& path,
                               const COskPoint* point, bool relative) {
    int nextCommand = kFirstCommand;
    const std::unique_ptr<QMenu> menu = BuildMenu(items, path, nextCommand);
    // The menu runs its own event loop; only the chosen command's number survives it.
    QAction* chosen = menu->exec(ScreenPoint(point, relative, QCursor::pos()));
    bool ok = false;
    const int command = chosen ? chosen->data().toInt(&ok) : 0;
    // No choice (Escape or a click outside) or an action without a number gives -1.
    if (!ok || command < kFirstCommand)
        return -1;
    const std::int32_t leaf = command - kFirstCommand;
    // The leaf index and the caller's path are handed to FindPopupMenuItemPath before the leaf is
    // answered.
    FindPopupMenuItemPath(items, leaf, path);
    return leaf;
}
