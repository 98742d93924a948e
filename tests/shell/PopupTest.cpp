/*
 * Drives the shell's popup text edit, the modal popup edit built on it, and popup menus through
 * real Qt events. Run and Track start nested event loops, so each test first queues its user
 * actions on a zero-delay timer. Those actions must end the loop, or the call never returns. The
 * popup edit tests cover what ends an edit, how the box sizes itself and that only one runs at a
 * time. The menu tests build a fixed tree and check command numbers, marks, placement and Track's
 * answer.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "QtApp.h"
#include "framework/core/OskTextWriter.h"
#include "framework/gui/OskView.h"
#include "shell/ModalPopupEdit.h"
#include "shell/PopupMenu.h"
#include "shell/TextWriter.h"
#include "shell/ul/Popup.h"

namespace {

// Runs `step` on the running popup edit once the nested loop is up.
void OnPopupEdit(std::function<void(UL::CPopupEdit&)> step) {
    // With zero delay the step runs only after Run has entered its nested loop and Running() is
    // set; the step must close the popup itself.
    QTimer::singleShot(0, [step] {
        ASSERT_NE(UL::CPopupEdit::Running(), nullptr);
        step(*UL::CPopupEdit::Running());
    });
}

// A window that counts the presses it gets.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    // Any press that reaches the main window shows up here.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(PopupEdit, EnterAndLeftClickOutsideAcceptEscapeAndRightClickCancel) {
    qmtest::QtApp();
    PressCounter main;
    main.setGeometry(0, 0, 400, 300);
    main.show();
    // The window must be exposed so that clicks sent through its window handle are delivered.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    struct Case {
        const char* what;
        std::function<void(UL::CPopupEdit&)> end;
        bool accepted;
    };
    const Case cases[] = {
        {"Enter", [](UL::CPopupEdit& p) { QTest::keyClick(&p, Qt::Key_Return); }, true},
        {"Escape", [](UL::CPopupEdit& p) { QTest::keyClick(&p, Qt::Key_Escape); }, false},
        {"left click outside",
         [](UL::CPopupEdit& p) { QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(-20, 5)); }, true},
        {"right click outside",
         [](UL::CPopupEdit& p) { QTest::mouseClick(&p, Qt::RightButton, {}, QPoint(p.width() + 20, 5)); }, false},
        // Through the window system: the press on the main window goes to the popup and stops there.
        {"left click on the main window",
         [&main](UL::CPopupEdit&) { QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, QPoint(300, 250)); },
         true},
        {"right click on the main window",
         [&main](UL::CPopupEdit&) { QTest::mouseClick(main.windowHandle(), Qt::RightButton, {}, QPoint(300, 250)); },
         false},
    };
    // Every case types End and then 2, so the text is kick2 before the ending action runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UL::CPopupEdit popup;
        popup.SetText("kick");
        OnPopupEdit([&c](UL::CPopupEdit& p) {
            QTest::keyClick(&p, Qt::Key_End);
            QTest::keyClicks(&p, "2");
            c.end(p);
        });
        // Run answers true when the edit is accepted and false when it is cancelled.
        EXPECT_EQ(popup.Run(QRect(20, 30, 80, 20), &main), c.accepted);
        EXPECT_EQ(popup.Text(), "kick2") << "the final text is kept either way";
        EXPECT_FALSE(popup.isVisible());
        EXPECT_EQ(UL::CPopupEdit::Running(), nullptr);
    }
    EXPECT_EQ(main.presses, 0) << "outside presses end the popup and reach no window";
}

TEST(PopupEdit, GrowsToTheRightWithTheTextButNeverBelowItsRectangle) {
    qmtest::QtApp();
    UL::CPopupEdit popup;
    int wide = 0;
    int narrow = 0;
    OnPopupEdit([&](UL::CPopupEdit& p) {
        // Sixty W characters push the box wider than its 70-pixel rectangle, while x stays at 50.
        QTest::keyClicks(&p, QString(60, QLatin1Char('W')));
        wide = p.width();
        EXPECT_EQ(p.x(), 50) << "the left edge stays";
        // Emptying the text shrinks the box back to exactly the rectangle's width, never below it.
        p.clear();
        narrow = p.width();
        QTest::keyClick(&p, Qt::Key_Return);
    });
    EXPECT_TRUE(popup.Run(QRect(50, 60, 70, 10), nullptr));
    EXPECT_GT(wide, 70);
    EXPECT_EQ(narrow, 70);
    EXPECT_GE(popup.height(), QFontMetrics(popup.font()).height() + 4) << "never lower than the text";
}

TEST(PopupEdit, ARowLowerThanTheTextGetsABoxCentredOnIt) {
    qmtest::QtApp();
    // A fixed pixel-sized font makes the expected box height computable as text height plus 4.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    const int textHeight = QFontMetrics(font).height() + 4;
    struct Case {
        QRect row;
        QRect box;
    };
    // A 12-pixel row is lower than the text, so the box takes the text height and moves up by half
    // the difference. For a text height of 16, its top is at 60 - 2 = 58. A 30-pixel row already
    // fits and is used as given.
    const Case cases[] = {
        {QRect(50, 60, 70, 12), QRect(50, 60 - (textHeight - 12) / 2, 70, textHeight)},
        {QRect(50, 60, 70, 30), QRect(50, 60, 70, 30)},
    };
    for (const Case& c : cases) {
        UL::CPopupEdit popup;
        popup.SetFont(&font);
        QRect shown;
        OnPopupEdit([&](UL::CPopupEdit& p) {
            shown = p.geometry();
            QTest::keyClick(&p, Qt::Key_Escape);
        });
        popup.Run(c.row, nullptr);
        EXPECT_EQ(shown, c.box) << c.row.height();
    }
}

TEST(PopupEdit, OnlyOnePopupRunsAtATime) {
    qmtest::QtApp();
    UL::CPopupEdit outer;
    bool innerResult = true;
    OnPopupEdit([&](UL::CPopupEdit& p) {
        UL::CPopupEdit inner;
        // Started while the outer popup runs, this Run must answer false at once; otherwise the
        // step would block and Escape would never reach the outer popup.
        innerResult = inner.Run(QRect(0, 0, 40, 20), nullptr);
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    EXPECT_FALSE(outer.Run(QRect(0, 0, 40, 20), nullptr));
    EXPECT_FALSE(innerResult);
}

// A root view placed at (100, 200) on the screen.
class ScreenView : public COskView {
public:
    COskView* Parent() const override { return nullptr; }
    // A fixed offset lets the test predict screen rectangles: client (10, 20) lands at (110, 220).
    COskPoint ClientToScreen(const COskPoint& p) const override { return {p.x + 100, p.y + 200}; }
    COskPoint ScreenToClient(const COskPoint& p) const override { return {p.x - 100, p.y - 200}; }
    void Draw(COskDrawContext&) const override {}
    void Invalidate(const COskRect*) override {}
    void Redraw(const COskRect*) override {}
};

TEST(ModalPopupEdit, EditsOverTheViewRectangleInTheWritersFontAndHandsBackOnlyAcceptedText) {
    qmtest::QtApp();
    ScreenView view;
    CTextWriter writer;
    COskTextWriterAttributes attributes;
    attributes.faceName = "DejaVu Sans";
    attributes.fontHeight = 23;
    // Create must succeed so that the writer's face and 23-pixel height reach the popup's font.
    ASSERT_TRUE(writer.Create(attributes));
    std::string result = "untouched";
    QRect seen;
    int pixelSize = 0;
    OnPopupEdit([&](UL::CPopupEdit& p) {
        seen = p.CreationRect();
        pixelSize = p.font().pixelSize();
        EXPECT_EQ(p.selectedText(), QStringLiteral("Snare")) << "the whole text starts selected";
        QTest::keyClicks(&p, "Tom");
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    // The view rectangle is left, top, right, bottom in client space, so moved by (100, 200) it
    // becomes x 110, y 220, width 80 and height 25. Cancelling leaves result as it was.
    EXPECT_FALSE(CModalPopupEdit::Instance().Edit(view, {10, 20, 90, 45}, result, "Snare", &writer));
    EXPECT_EQ(result, "untouched");
    EXPECT_EQ(seen, QRect(110, 220, 80, 25));
    EXPECT_EQ(pixelSize, 23);

    OnPopupEdit([](UL::CPopupEdit& p) {
        QTest::keyClicks(&p, "Tom");
        // Keypad Enter accepts like Return. Typing replaced the selected Snare, so result becomes
        // Tom; a null writer is also accepted.
        QTest::keyClick(&p, Qt::Key_Enter);
    });
    EXPECT_TRUE(CModalPopupEdit::Instance().Edit(view, {10, 20, 90, 45}, result, "Snare", nullptr));
    EXPECT_EQ(result, "Tom");
}

// The menu tree of the tests; leaves are numbered in the comments.
std::unique_ptr<COskPopupMenuItemList> MenuTree() {
    // Leaves are numbered depth first, counting separators and leaves under disabled or textless
    // sub-menus, which is why Last is 8.
    auto items = std::make_unique<COskPopupMenuItemList>();
    items->Append("Load & Save");  // 0
    items->Append("");             // 1: separator
    auto& more = items->Append(std::make_unique<COskPopupMenuItem>("More")).EnsureSubItems();
    more.Append("A");  // 2
    auto& deep = more.Append(std::make_unique<COskPopupMenuItem>("Deep")).EnsureSubItems();
    deep.Append("X");  // 3
    deep.Append("Y");  // 4
    // The false argument disables this sub-menu, yet its leaf Z still takes number 5.
    auto off = std::make_unique<COskPopupMenuItem>("Off", std::make_unique<COskPopupMenuItemList>(), false);
    off->SubItems()->Append("Z");  // 5
    items->Append(std::move(off));
    // A sub-menu with empty text shows as a separator, but its leaf still counts.
    auto hidden = std::make_unique<COskPopupMenuItem>("", std::make_unique<COskPopupMenuItemList>());
    hidden->SubItems()->Append("Hidden");  // 6
    items->Append(std::move(hidden));
    auto& disabled = items->Append("Grey");  // 7
    disabled.SetEnabled(false);
    items->Append("Last");  // 8
    return items;
}

// Returns the first action whose text equals `text`, or null when there is none.
QAction* ActionNamed(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

TEST(PopupMenu, BuildsLevelsWithLeafCommandsLiteralAmpersandsAndTheMarkedPath) {
    qmtest::QtApp();
    const auto items = MenuTree();
    // BuildMenu reads and advances this counter, one number per leaf.
    int next = CPopupMenu::kFirstCommand;
    // Path {2, 1, 1} marks More at the top level, Deep inside it and Y inside Deep.
    const std::unique_ptr<QMenu> menu = CPopupMenu::BuildMenu(*items, {2, 1, 1}, next);
    // Nine leaves numbered from kFirstCommand, which is 1000 going by the first action's data,
    // leave next at 1009.
    EXPECT_EQ(next, 1009) << "every leaf, separators included, takes a number";

    const QList<QAction*> top = menu->actions();
    // Seven top actions: Load & Save, the separator, More, Off, the textless separator, Grey and
    // Last.
    ASSERT_EQ(top.size(), 7);
    EXPECT_EQ(top[0]->text(), QStringLiteral("Load && Save")) << "shown as \"Load & Save\", no mnemonic";
    // A leaf's command is kFirstCommand plus its leaf number: Load & Save is 0, Y is 4 and Last is
    // 8.
    EXPECT_EQ(top[0]->data().toInt(), 1000);
    EXPECT_TRUE(top[1]->isSeparator());
    EXPECT_TRUE(top[2]->isChecked()) << "the path's item at the top level";
    EXPECT_FALSE(top[3]->isEnabled()) << "a disabled sub-menu cannot be opened";
    EXPECT_TRUE(top[4]->isSeparator()) << "a sub-menu without text";
    EXPECT_FALSE(top[5]->isEnabled());
    EXPECT_EQ(top[6]->data().toInt(), 1008);

    QMenu* more = top[2]->menu();
    ASSERT_NE(more, nullptr);
    QAction* deepEntry = ActionNamed(*more, QStringLiteral("Deep"));
    ASSERT_NE(deepEntry, nullptr);
    EXPECT_TRUE(deepEntry->isChecked());
    EXPECT_FALSE(ActionNamed(*more, QStringLiteral("A"))->isChecked());
    QAction* y = ActionNamed(*deepEntry->menu(), QStringLiteral("Y"));
    EXPECT_TRUE(y->isChecked());
    EXPECT_NE(y->actionGroup(), nullptr) << "a radio bullet, not a check mark";
    EXPECT_EQ(y->data().toInt(), 1004);

    int again = CPopupMenu::kFirstCommand;
    // An empty path marks nothing.
    const std::unique_ptr<QMenu> unmarked = CPopupMenu::BuildMenu(*items, {}, again);
    for (QAction* action : unmarked->actions())
        EXPECT_FALSE(action->isChecked());
}

TEST(PopupMenu, OpensAtTheCursorOffsetOrTheGivenPoint) {
    const QPoint cursor(300, 400);
    const COskPoint point{-5, 7};
    // Without a point the menu opens at the cursor plus (10, 10). With the flag set, the point is
    // added to the cursor; without it, the point is used as a screen point as given.
    EXPECT_EQ(CPopupMenu::ScreenPoint(nullptr, false, cursor), QPoint(310, 410));
    EXPECT_EQ(CPopupMenu::ScreenPoint(&point, true, cursor), QPoint(295, 407));
    EXPECT_EQ(CPopupMenu::ScreenPoint(&point, false, cursor), QPoint(-5, 7));
}

// Walks the open menus by their captions and chooses the last one; an empty list dismisses.
void ChooseInOpenMenu(QStringList captions) {
    QTimer::singleShot(0, [captions] {
        // The menu open when the timer fires; Track's menu must already be up by then.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        if (captions.isEmpty()) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        for (qsizetype i = 0; i < captions.size(); ++i) {
            QAction* action = ActionNamed(*menu, captions[i]);
            ASSERT_NE(action, nullptr) << captions[i].toStdString();
            // Makes the item current so that the next key acts on it.
            menu->setActiveAction(action);
            if (i + 1 < captions.size()) {
                // Right opens the current item's sub-menu, which then becomes the active popup.
                QTest::keyClick(menu, Qt::Key_Right);
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
            } else {
                // Return on the last caption chooses it and closes the menus.
                QTest::keyClick(menu, Qt::Key_Return);
            }
        }
    });
}

TEST(PopupMenu, TrackAnswersTheChosenLeafAndItsPathOrMinusOneWithThePathKept) {
    qmtest::QtApp();
    const auto items = MenuTree();
    CPopupMenu popup;
    // Starts as {0} and is overwritten with the chosen leaf's path.
    std::vector<std::int32_t> path{0};

    ChooseInOpenMenu({QStringLiteral("More"), QStringLiteral("Deep"), QStringLiteral("Y")});
    // Y is leaf 4, reached through More (2), Deep (1) and Y (1).
    EXPECT_EQ(popup.Track(*items, path, nullptr, false), 4);
    EXPECT_EQ(path, (std::vector<std::int32_t>{2, 1, 1}));

    ChooseInOpenMenu({QStringLiteral("Last")});
    // TrackList takes a single mark index instead of a path.
    EXPECT_EQ(popup.TrackList(*items, 99, nullptr, false), 8) << "a mark past the leaves still shows the menu";

    ChooseInOpenMenu({});
    // Escape answers -1 and leaves the path from the previous choice untouched.
    EXPECT_EQ(popup.Track(*items, path, nullptr, false), -1);
    EXPECT_EQ(path, (std::vector<std::int32_t>{2, 1, 1}));
}

} // namespace
