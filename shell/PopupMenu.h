#pragma once
// The framework's popup menu on QMenu: one menu per level of the item tree, commands numbered from
// 1000 in depth-first leaf order (separator leaves counted), "&" shown as itself, the marked path
// carrying a radio bullet at every level. Track answers the chosen leaf index or -1.
#include <QPoint>
#include <memory>
#include <vector>

#include "framework/core/OskServices.h"

class QMenu;

class CPopupMenu : public COskPopupMenu {
public:
    static constexpr int kFirstCommand = 1000;

    std::int32_t Track(const COskPopupMenuItemList& items, std::vector<std::int32_t>& path,
                       const COskPoint* point, bool relative) override;

    // Builds the menu of `items` (with its sub-menus as children) marking `path`; `nextCommand`
    // advances by one per leaf. The caller owns the menu.
    static std::unique_ptr<QMenu> BuildMenu(const COskPopupMenuItemList& items, const std::vector<std::int32_t>& path,
                                            int& nextCommand);
    // Where Track opens the menu: near the cursor (+10, +10) without a point, the cursor plus the
    // point when relative, else the point.
    static QPoint ScreenPoint(const COskPoint* point, bool relative, const QPoint& cursor);
    // The text as a menu shows it literally: every "&" doubled.
    static QString MenuText(const std::string& text);
};
