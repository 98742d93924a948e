/*
 * Tests the Qt shell services. These are the resource factory's concrete types, CTextOutBox's
 * mapping of box types to buttons, icons and answers, and its real dialogs and their owner window.
 * The file also covers InstallShellServices, the clipboard, CCursor's kind-to-resource table and
 * cursor-file loading, CTipBar's layout and drawing, and the window utilities. Blocking message
 * boxes are answered by zero-delay single-shot timers armed just before the call. These fire
 * inside the box's own event loop and click a button.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "shell/GraphDrawer.h"
#include "shell/QtApp.h"
#include "shell/ResourceFactory.h"
#include "shell/TextOutBox.h"
#include "shell/TextWriter.h"

namespace {

TEST(ShellServices, FactoryMakesQtWritersAndDrawers) {
    CResourceFactory factory;
    EXPECT_NE(dynamic_cast<CTextWriter*>(factory.CreateTextWriter().get()), nullptr);
    EXPECT_NE(dynamic_cast<CGraphDrawer*>(factory.CreateGraphDrawer().get()), nullptr);
}

// Type 0 gives Ok, 1 Ok and Cancel, 2 Yes and No, and 3 adds Cancel to those. The answers are Ok
// 0, Cancel 1, Yes 2 and No 3. A box closed without a button, given as 0, counts as Cancel.
TEST(ShellServices, MessageBoxTypesIconsAndAnswers) {
    EXPECT_EQ(CTextOutBox::ButtonsFor(0), QMessageBox::Ok);
    EXPECT_EQ(CTextOutBox::ButtonsFor(1), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(CTextOutBox::ButtonsFor(2), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(CTextOutBox::ButtonsFor(3), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(CTextOutBox::IconFor(0), QMessageBox::Question);
    EXPECT_EQ(CTextOutBox::IconFor(2), QMessageBox::Critical);
    EXPECT_EQ(CTextOutBox::IconFor(1), QMessageBox::Warning);
    EXPECT_EQ(CTextOutBox::AnswerFor(QMessageBox::Ok), 0);
    EXPECT_EQ(CTextOutBox::AnswerFor(QMessageBox::Yes), 2);
    EXPECT_EQ(CTextOutBox::AnswerFor(QMessageBox::No), 3);
    EXPECT_EQ(CTextOutBox::AnswerFor(QMessageBox::Cancel), 1);
    EXPECT_EQ(CTextOutBox::AnswerFor(0), 1) << "closed without a button";
}

TEST(ShellServices, AskAnswersTheButtonPressed) {
    qmtest::QtApp();
    CTextOutBox box;
    // Presses the given button of the box once it is up.
    auto press = [](QMessageBox::StandardButton button) {
        // The visibility check skips message boxes that exist but are not shown, so only the open
        // box is clicked.
        QTimer::singleShot(0, [button] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* mb = qobject_cast<QMessageBox*>(w); mb && mb->isVisible())
                    mb->button(button)->click();
        });
    };
    press(QMessageBox::No);
    // Ask returns the code of the pressed button, so No gives 3 and Cancel gives 1.
    EXPECT_EQ(box.Ask(2, "Save the card?", 0), 3);
    press(QMessageBox::Cancel);
    EXPECT_EQ(box.Ask(1, "Overwrite?", 1), 1);
    press(QMessageBox::Ok);
    // Write shows a box too, which the timer armed with Ok closes.
    box.Write("Card written");
}

} // namespace

#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "framework/core/OskFramework.h"
#include "framework/core/OskWaitCursor.h"
#include "shell/Clipboard.h"
#include "shell/Cursor.h"
#include "shell/EditorApp.h"
#include "shell/ModalPopupEdit.h"
#include "shell/PopupMenu.h"
#include "shell/ProgressBar.h"
#include "shell/ShellServices.h"
#include "shell/TipBar.h"
#include "shell/WaitCursor.h"
#include "shell/ul/WindowUtilities.h"

namespace {

// After InstallShellServices each framework slot holds the shell's own class, and the popup-edit
// and cursor instances resolve to the shell ones. A COskWaitCursor puts the wait shape as override
// cursor only for its scope.
TEST(ShellServices, InstallHandsEveryServiceToTheFramework) {
    qmtest::QtApp();
    COskFramework framework;
    InstallShellServices(framework);
    EXPECT_NE(dynamic_cast<CTextOutBox*>(framework.MessageOut()), nullptr);
    EXPECT_NE(dynamic_cast<CClipboard*>(framework.DumpOut()), nullptr);
    EXPECT_NE(dynamic_cast<CTipBar*>(framework.TipBar()), nullptr);
    EXPECT_NE(dynamic_cast<CProgressBar*>(framework.ProgressBar()), nullptr);
    EXPECT_NE(dynamic_cast<CPopupMenu*>(framework.PopupMenu()), nullptr);
    EXPECT_NE(dynamic_cast<CResourceFactory*>(framework.ResourceManager().ResourceFactory()), nullptr);
    EXPECT_EQ(&COskPopupEdit::Instance(), &CModalPopupEdit::Instance());
    EXPECT_EQ(&COskCursor::Instance(), &CCursor::Instance());
    {
        COskWaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Clearing the wait-cursor service keeps later tests from using it.
    COskWaitCursor::SetService(nullptr);
}

// With the application's main window set to a shown widget, Ask and Write both parent their box to
// it. The timer records each box's parent, then clicks Yes where the box has one and Ok otherwise.
TEST(ShellServices, MessageBoxesBelongToTheApplicationsOwnerWindow) {
    qmtest::QtApp();
    struct App : CEditorApp {
        App() : CEditorApp("Editor") {}
        bool CreateMainWindow() override { return true; }
        void DiscardMainWindow() override {}
        void CloseMainWindow() override {}
    } app;
    QWidget main;
    main.show();
    app.SetMainWindow(&main);
    std::vector<QWidget*> parents;
    auto closeBox = [&parents] {
        QTimer::singleShot(0, [&parents] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            parents.push_back(box->parentWidget());
            box->button(box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)->click();
        });
    };
    CTextOutBox box;
    closeBox();
    EXPECT_EQ(box.Ask(2, "Leave?", 0), 2);
    closeBox();
    box.Write("Written");
    EXPECT_EQ(parents, (std::vector<QWidget*>{&main, &main}));
}

// Printf formats like printf and, like Write, replaces the clipboard text, so only "second 2"
// remains.
TEST(ShellServices, EachClipboardWriteReplacesTheText) {
    qmtest::QtApp();
    CClipboard clipboard;
    clipboard.Write("first");
    clipboard.Printf("second %d", 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("second 2"));
}

// Kind 7 has no resource: ResourceOf first reports none, SetCursor shows the arrow, and afterwards
// 0 is recorded for it. Kind 15, mapped to 3098, has no cursor file in the script folder, so the
// shape fallback is shown.
TEST(Cursor, UnmappedKindsShowTheArrowAndAreEnteredMissingFilesFallBackToShapes) {
    qmtest::QtApp();
    CCursor& cursor = CCursor::Instance();
    cursor.Install();
    cursor.SetCursorResource(15, 3098);
    EXPECT_FALSE(cursor.ResourceOf(7).has_value());
    cursor.SetCursor(7, nullptr);
    EXPECT_EQ(cursor.Current().shape(), Qt::ArrowCursor);
    EXPECT_EQ(cursor.ResourceOf(7), 0);
    cursor.SetCursor(15, nullptr);
    EXPECT_EQ(cursor.Current().shape(), Qt::ForbiddenCursor) << "no file in the script folder";
    cursor.ResetCursor();
    EXPECT_EQ(cursor.Owner(), nullptr);
    EXPECT_EQ(cursor.Current().shape(), Qt::ArrowCursor);
}

TEST(Cursor, ReadsImageAndHotSpotThroughTheCursorTable) {
    qmtest::QtApp();
    const std::string folder = QM_BINARY_DIR "/tests/shell/cursors/";
    // The Python script writes the cursor table and images into the build folder first, so the
    // test needs /usr/bin/python3.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" QM_SOURCE_DIR "/tests/shell/make_cursor.py' '" + folder + "'").c_str()), 0);
    // LoadCursor finds the row, takes its hot spot and 32x32 image, and yields nothing for a row
    // without an image, a missing row or a folder without a table.
    const std::optional<QCursor> cursor = CCursor::LoadCursor(folder, 3098);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->hotSpot(), QPoint(5, 7));
    const QImage image = cursor->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixel(10, 10), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_FALSE(CCursor::LoadCursor(folder, 3097).has_value()) << "the image is missing";
    EXPECT_FALSE(CCursor::LoadCursor(folder, 3079).has_value()) << "no row";
    EXPECT_FALSE(CCursor::LoadCursor(folder + "none/", 3098).has_value()) << "no table";
}

// The tip window sits at the tip position and is the text extent plus 2 pixels on every side. Each
// line starts one font height below the last, from 2. A click on it does not make it the active
// window.
TEST(TipBar, PlacesItsLinesAtTheTipPositionAndFollowsTheShownFlag) {
    qmtest::QtApp();
    CTipBar tip;
    tip.SetTips({"Kick", "Velocity 100", "Gate 24"}, {120, 80});
    tip.SetShown(true);
    tip.Update();
    QWidget* window = tip.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    const QSize extent = tip.TextExtent();
    EXPECT_EQ(window->geometry(), QRect(120, 80, extent.width() + 4, extent.height() + 4));
    const int h = QFontMetrics(window->font()).height();
    EXPECT_EQ(extent.height(), 3 * h);
    EXPECT_EQ(tip.LineTop(0), 2);
    EXPECT_EQ(tip.LineTop(1), 2 + h);
    EXPECT_EQ(tip.LineTop(2), 2 + 2 * h);
    EXPECT_FALSE(tip.IsUpdatePending());

    QWidget main;
    main.show();
    main.activateWindow();
    QTest::mouseClick(window, Qt::LeftButton);
    EXPECT_NE(QApplication::activeWindow(), window) << "a click neither activates the tip nor reaches it";

    tip.SetShown(false);
    tip.Update();
    EXPECT_FALSE(window->isVisible());
}

// The rightmost column of each line that holds ink (-1 for none), inside the tip's border.
std::vector<int> InkRightEdges(CTipBar& tip) {
    const QImage image = tip.Window()->grab().toImage();
    // The pixel at 1,1, just inside the border, is taken as background, and any other colour
    // counts as ink.
    const QRgb background = image.pixel(1, 1);
    const int h = QFontMetrics(tip.Window()->font()).height();
    std::vector<int> edges;
    for (int line = 0; line < static_cast<int>(tip.Texts().size()); ++line) {
        int right = -1;
        // Rows stop at the line's height or one row above the bottom edge, whichever comes first,
        // and columns skip the border on both sides, so the border is never scanned.
        for (int y = tip.LineTop(line); y < std::min(tip.LineTop(line) + h, image.height() - 1); ++y)
            for (int x = 1; x < image.width() - 1; ++x)
                if (image.pixel(x, y) != background)
                    right = std::max(right, x);
        edges.push_back(right);
    }
    return edges;
}

TEST(TipBar, PaddedLabelsHaveTheirColonsInOneColumn) {
    qmtest::QtApp();
    CTipBar tip;
    tip.SetTips({"[3] measure 5 - 8", "pattern :", "tempo   :", "time sig:"}, {120, 80});
    tip.SetShown(true);
    tip.Update();
    ASSERT_NE(tip.Window(), nullptr);
    const std::vector<int> colons = InkRightEdges(tip);
    EXPECT_GT(colons[1], 0);
    EXPECT_EQ(colons[2], colons[1]) << "tempo";
    EXPECT_EQ(colons[3], colons[1]) << "time sig";

    // The window holds the lines as they are drawn.
    tip.SetTipTexts({"[3] measure 5 - 8", "pattern : P004", "tempo   : 120.0", "time sig: 4/4", "--", "A:B"});
    tip.Update();
    const int width = tip.Window()->width();
    for (const int right : InkRightEdges(tip))
        EXPECT_LT(right, width - 2);
}

// ListProcessWindows lists top-level windows, whether hidden or disabled, and appends to the
// vector it is given, so a second call doubles its length. SetDlgItemTextString finds the child
// whose object name is the id as decimal text; id 1 names no child.
TEST(WindowUtilities, ListingsAppendEveryTopLevelWindowTextsGoByControlId) {
    qmtest::QtApp();
    QWidget hidden;
    QWidget disabled;
    disabled.setEnabled(false);
    disabled.show();
    std::vector<QWidget*> windows;
    EXPECT_TRUE(UL::ListProcessWindows(windows));
    const std::size_t once = windows.size();
    EXPECT_NE(std::find(windows.begin(), windows.end(), &hidden), windows.end());
    EXPECT_NE(std::find(windows.begin(), windows.end(), &disabled), windows.end());
    EXPECT_TRUE(UL::ListProcessWindows(windows));
    EXPECT_EQ(windows.size(), 2 * once) << "the list is not cleared";

    auto* label = new QLabel(&hidden);
    label->setObjectName(QStringLiteral("32825"));
    UL::SetDlgItemTextString(&hidden, 32825, "Rhythm Editor");
    UL::SetDlgItemTextString(&hidden, 1, "no such control");
    EXPECT_EQ(UL::GetWindowTextString(label), "Rhythm Editor");
    UL::SetWindowTextString(&hidden, "About");
    EXPECT_EQ(hidden.windowTitle(), QStringLiteral("About"));
}

} // namespace
