/*
 * Builds CRootPanel windows from kScript through qmtest::GuiFixture and checks how panel state
 * maps onto Qt frames. The checks cover sizes and positions, modal disabling, closing through the
 * close value and message-box and cursor owners. They also cover routing of mouse, key, paint and
 * drop events, a progress dialog over a modal panel, and in-place edits. Panels open and close
 * when the integers named in their openCondition are written. Set follows each write with
 * FlushDeletes, so frames closed by deferred deletion are gone before the test looks. Every test
 * starts with Build, which registers the factory, builds the script and opens main and tool.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <limits>

#include "QtApp.h"
#include "framework/gui/GuiFixture.h"
#include "shell/EditorApp.h"
#include "shell/EditorMainFrame.h"
#include "shell/EditorSubFrame.h"
#include "shell/Cursor.h"
#include "shell/ModalPopupEdit.h"
#include "shell/ProgressBar.h"
#include "shell/ul/Popup.h"
#include "shell/ModalWindowDisabler.h"
#include "shell/PanelFactory.h"
#include "shell/RootPanel.h"

namespace {

using qmtest::RecordingControl;

// "main" (open while vs.c.open, closes by writing 0 there) with the control "b"; "tool", an ordinary
// panel open while vs.c.level; the modal "dlg" open while vs.c.sel and the modal "dlg2" open while
// vs.c.other, each closing by writing 0 into its value.
const char* const kScript =
    "<panelType><type>mainT</type><name>main</name><size>200,100</size><windowPosition>30,40</windowPosition>"
    "<openCondition>vs.c.open</openCondition><closeValueRef>vs.c.open</closeValueRef><closeValue>0</closeValue>"
    "<control><type>rec</type><name>b</name><position>10,10</position><size>20,20</size></control></panelType>"
    "<panelType><type>toolT</type><name>tool</name><size>90,60</size><windowPosition>400,50</windowPosition>"
    "<openCondition>vs.c.level</openCondition></panelType>"
    "<panelType><type>dlgT</type><name>dlg</name><size>120,80</size><windowPosition>300,200</windowPosition>"
    "<openCondition>vs.c.sel</openCondition><closeValueRef>vs.c.sel</closeValueRef><closeValue>0</closeValue>"
    "<modal>1</modal>"
    "<control><type>rec</type><name>ok</name><position>0,0</position><size>10,10</size></control></panelType>"
    "<panelType><type>dlg2T</type><name>dlg2</name><size>50,50</size><openCondition>vs.c.other</openCondition>"
    "<closeValueRef>vs.c.other</closeValueRef><closeValue>0</closeValue><modal>1</modal></panelType>"
    "<panel><type>mainT</type></panel><panel><type>toolT</type></panel>"
    "<panel><type>dlgT</type></panel><panel><type>dlg2T</type></panel>";

// A root panel whose frame cannot be made.
class CFailingRootPanel : public CRootPanel {
protected:
    // Reporting failure here gives a panel whose window can never be made, so the opening path has
    // to cope without a frame.
    bool CreateFrame() override { return false; }
};

class FailingFactory : public COskPanelFactory {
public:
    // Counts every root panel it makes, and only the one whose 1-based count equals failAt gets a
    // failing frame. Because the count starts at 1, a failAt of 0 makes no panel fail.
    std::unique_ptr<COskRootPanel> CreateRootPanel() override {
        if (++made == failAt)
            return std::make_unique<CFailingRootPanel>();
        return std::make_unique<CRootPanel>();
    }
    int made = 0;
    int failAt = 0;
};

// An application object: the main frame becomes its main window, and it chooses the owners.
struct PanelsApp : CEditorApp {
    PanelsApp() : CEditorApp("Editor") {}
    // The window hooks do nothing, so holding this application object creates, discards or closes
    // no window of its own; the main frame registers itself as the main window.
    bool CreateMainWindow() override { return true; }
    void DiscardMainWindow() override {}
    void CloseMainWindow() override {}
};

class ShellPanels : public ::testing::Test {
protected:
    // Makes sure the single QApplication exists before any panel frame is opened.
    ShellPanels() { qmtest::QtApp(); }
    // Destroys windows whose deletion was deferred during the test before the next test starts.
    ~ShellPanels() override { qmtest::FlushDeletes(); }

    // The factory is registered before the script is built because the script's panels are made
    // through the registered factory. FailingFactory depends on this order. Events recorded while
    // main and tool opened are cleared so each test sees only its own.
    void Build(COskPanelFactory* factory = &CPanelFactory::Instance()) {
        COskPanelFactory::Register(factory);
        ASSERT_TRUE(f.Build(kScript)) << f.Log();
        ASSERT_TRUE(f.Views().OpenRootPanel("main"));
        ASSERT_TRUE(f.Views().OpenRootPanel("tool"));
        ASSERT_NE(MainFrame(), nullptr);
        f.events.clear();
    }
    // Returns null for an unknown name or a panel that is not a CRootPanel, and Frame and
    // MainFrame pass that null on.
    CRootPanel* Panel(const std::string& name) { return dynamic_cast<CRootPanel*>(f.Views().FindRootPanel(name)); }
    QWidget* Frame(const std::string& name) { return Panel(name) ? Panel(name)->FrameWindow() : nullptr; }
    CEditorMainFrame* MainFrame() { return dynamic_cast<CEditorMainFrame*>(Frame("main")); }
    // A panel closed by the write goes away through deferred deletion, so the flush is needed for
    // Frame to report the window gone.
    void Set(const char* name, int value) {
        f.Set(name, value);
        qmtest::FlushDeletes();
    }
    std::int32_t Get(const char* name) { return f.Value(name)->GetInteger(); }
    // The recorded events without the 50 ms timer ticks.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        // Keeps the recorded order and drops every entry containing " timer".
        for (const std::string& e : f.events)
            if (e.find(" timer") == std::string::npos)
                events.push_back(e);
        return events;
    }

    qmtest::GuiFixture f;
};

// The view takes the panel's 200x100 size and the frame's corner the script's 30,40. The ordinary
// panel tool gets its name as the title and a minimize button.
TEST_F(ShellPanels, MainWindowHasThePanelSizeAndPosition) {
    Build();
    CEditorMainFrame* frame = MainFrame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->View()->size(), QSize(200, 100));
    EXPECT_EQ(Panel("main")->DrawingWindow(), frame->View());
    EXPECT_EQ(frame->geometry().topLeft(), QPoint(30, 40));
    EXPECT_NE(frame->statusBar(), nullptr);
    // Fixed size: the frame cannot be made larger than the panel plus its bars.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());

    QWidget* tool = Frame("tool");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->size(), QSize(90, 60));
    EXPECT_EQ(tool->windowTitle(), "tool");
    EXPECT_TRUE(tool->windowFlags() & Qt::WindowMinimizeButtonHint);
}

// Each modal panel disables every other window, including an earlier modal one. Closing a modal
// panel restores only what that panel disabled. Closing dlg2 re-enables dlg but leaves main off.
// Closing dlg re-enables main and tool, leaves the window disabled beforehand as it was, and
// returns the depth to 0.
TEST_F(ShellPanels, ModalPanelBlocksTheOthersAndClosingRestoresThem) {
    Build();
    QWidget* main = Frame("main");
    QWidget* tool = Frame("tool");
    QWidget unrelated; // a window disabled before the panel opened stays disabled
    unrelated.setEnabled(false);

    Set("vs.c.sel", 1);
    QWidget* dlg = Frame("dlg");
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isEnabled());
    // Modal frames get no minimize button, unlike tool.
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(main->isEnabled());
    EXPECT_FALSE(tool->isEnabled());

    // A second modal panel disables the first one as well; closing it gives back exactly that.
    Set("vs.c.other", 1);
    EXPECT_FALSE(dlg->isEnabled());
    EXPECT_TRUE(Frame("dlg2")->isEnabled());
    Set("vs.c.other", 0);
    EXPECT_EQ(Frame("dlg2"), nullptr);
    EXPECT_TRUE(dlg->isEnabled());
    EXPECT_FALSE(main->isEnabled());

    Set("vs.c.sel", 0);
    EXPECT_EQ(Frame("dlg"), nullptr);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(tool->isEnabled());
    EXPECT_FALSE(unrelated.isEnabled());
    EXPECT_EQ(CModalWindowDisabler::Instance().Depth(), 0u);
}

// The window refuses the close itself: close() returns false and the panel writes its close value
// 0. The open condition then turns false, which destroys the window once deferred deletions run,
// as the null QPointer shows. The main frame does the same through vs.c.open.
TEST_F(ShellPanels, CloseBoxWritesTheCloseValueAndTheConditionClosesTheWindow) {
    Build();
    Set("vs.c.sel", 1);
    QPointer<QWidget> dlg = Frame("dlg");
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(dlg->close()) << "the window itself refuses to close";
    qmtest::FlushDeletes();
    EXPECT_EQ(Get("vs.c.sel"), 0);
    EXPECT_FALSE(Panel("dlg")->IsActive());
    EXPECT_FALSE(dlg) << "the panel's closing destroyed the window";
    EXPECT_TRUE(Frame("main")->isEnabled());

    QPointer<QWidget> main = Frame("main");
    main->close();
    qmtest::FlushDeletes();
    EXPECT_EQ(Get("vs.c.open"), 0);
    EXPECT_FALSE(main);
}

// The message-box owner follows the active panel. With none active it is the main frame, with dlg
// active it is dlg's frame, and when dlg closes it falls back to the main frame.
TEST_F(ShellPanels, MessageBoxesBelongToTheActivePanelsWindow) {
    PanelsApp app;
    Build();
    EXPECT_EQ(app.MainWindow(), MainFrame()) << "the main frame made itself the main window";
    f.Views().OnRootPanelActivate(nullptr, false);
    EXPECT_EQ(app.MessageBoxOwner(), MainFrame());
    Set("vs.c.sel", 1);
    f.Views().OnRootPanelActivate(Panel("dlg"), true);
    EXPECT_EQ(app.MessageBoxOwner(), Frame("dlg"));
    Set("vs.c.sel", 0);
    EXPECT_EQ(app.MessageBoxOwner(), MainFrame()) << "the closed panel is forgotten";
}

// A modal frame's transient parent is the active panel's window: main for dlg, and dlg for dlg2
// once dlg is active. Tool has no transient parent. Activating the disabled main frame passes
// activation on to dlg2, the latest modal panel.
TEST_F(ShellPanels, AModalPanelStaysAboveItsOwnerAndTakesTheOwnersActivation) {
    PanelsApp app;
    Build();
    const auto transientParent = [](QWidget* frame) {
        return frame && frame->windowHandle() ? frame->windowHandle()->transientParent() : nullptr;
    };
    f.Views().OnRootPanelActivate(nullptr, false);
    Set("vs.c.sel", 1);
    QWidget* dlg = Frame("dlg");
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(transientParent(dlg), MainFrame()->windowHandle());
    EXPECT_EQ(transientParent(Frame("tool")), nullptr) << "an ordinary panel floats freely";
    // A modal panel opened from a modal panel stays above that one.
    f.Views().OnRootPanelActivate(Panel("dlg"), true);
    Set("vs.c.other", 1);
    QWidget* dlg2 = Frame("dlg2");
    ASSERT_NE(dlg2, nullptr);
    EXPECT_EQ(transientParent(dlg2), dlg->windowHandle());

    // The disabled main window, activated by a click, hands the activation down to the enabled panel.
    MainFrame()->activateWindow();
    // On an X server the activations arrive as events some time later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dlg2; }, 2000))
        << "waited 2 s for the activated main window to hand the activation to the second modal panel";
    // Closing both modal panels gives the other frames back their enabled state before the fixture
    // ends.
    Set("vs.c.other", 0);
    Set("vs.c.sel", 0);
}

// The remembered position is the client's corner, where the frame comes back.
TEST_F(ShellPanels, RememberedPositionsSurviveCloseAndReopen) {
    Build();
    Set("vs.c.sel", 1);
    // The frame is moved by hand. On close the panel stores the frame's top-left corner, and
    // reopening places the frame back at that corner.
    Frame("dlg")->move(321, 123);
    const QPoint client = Frame("dlg")->geometry().topLeft();
    Set("vs.c.sel", 0);
    EXPECT_EQ(Panel("dlg")->WindowPosition(), (COskPoint{client.x(), client.y()}));
    Set("vs.c.sel", 1);
    EXPECT_EQ(Frame("dlg")->geometry().topLeft(), client);
    Set("vs.c.sel", 0);
}

// Each far-off remembered position, above-left, below-right or just above the top, opens the frame
// wholly inside the primary screen's available area. The open helper sets the position, opens dlg,
// reads its frame geometry and closes it again, so each call starts closed.
TEST_F(ShellPanels, APositionOffTheScreenOpensTheFrameOnIt) {
    Build();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const auto open = [&](COskPoint place) {
        Panel("dlg")->SetWindowPosition(place);
        Set("vs.c.sel", 1);
        qmtest::FlushDeletes();
        const QRect frame = Frame("dlg")->frameGeometry();
        Set("vs.c.sel", 0);
        return frame;
    };
    for (const COskPoint far : {COskPoint{-3000, -2000}, COskPoint{5000, 4000}, COskPoint{40, -10}}) {
        const QRect frame = open(far);
        EXPECT_TRUE(available.contains(frame))
            << far.x << "," << far.y << " opened at " << frame.x() << "," << frame.y() << " in "
            << available.width() << "x" << available.height();
    }
    // The integer limits open where a far-off place on the same side does.
    const int least = std::numeric_limits<int>::min();
    const int largest = std::numeric_limits<int>::max();
    EXPECT_EQ(open({least, least}), open({-3000, -2000}));
    EXPECT_EQ(open({largest, largest}), open({5000, 4000}));
}

// Adding 10 to the right edge of tool's rect turns its 90x60 frame into 100x60 without moving it.
// Adding 7 to main's bottom grows the view's height by 7.
TEST_F(ShellPanels, WideningThePanelWidensTheFrameInPlace) {
    Build();
    CRootPanel* tool = Panel("tool");
    QWidget* frame = tool->FrameWindow();
    const QPoint before = frame->pos();
    COskRect r = tool->Rect();
    r.right += 10;
    tool->SetRect(r);
    EXPECT_EQ(frame->size(), QSize(100, 60));
    EXPECT_EQ(frame->pos(), before);

    CRootPanel* main = Panel("main");
    const QSize mainBefore = MainFrame()->View()->size();
    r = main->Rect();
    r.bottom += 7;
    main->SetRect(r);
    EXPECT_EQ(MainFrame()->View()->size(), mainBefore + QSize(0, 7));
}

// Panels are made in script order (main, tool, dlg, dlg2), so a failAt of 3 fails only dlg's
// frame. The panel then stays inactive and no window is left disabled.
TEST_F(ShellPanels, FailedModalFrameLeavesNothingDisabled) {
    FailingFactory factory;
    factory.failAt = 3; // dlg
    Build(&factory);
    Set("vs.c.sel", 1);
    EXPECT_EQ(Frame("dlg"), nullptr);
    EXPECT_FALSE(Panel("dlg")->IsActive());
    EXPECT_TRUE(Frame("main")->isEnabled());
    EXPECT_TRUE(Frame("tool")->isEnabled());
    EXPECT_EQ(CModalWindowDisabler::Instance().Depth(), 0u);
    // The managers are destroyed and the registration cleared while the local factory still
    // exists, so nothing refers to it after the test.
    f.Framework().DestroyManagers();
    COskPanelFactory::Register(nullptr);
}

// A shift-left click and a right click at 15,15, inside the control at 10,10 sized 20x20, arrive
// as three mouse records for it. Key auto-repeats are dropped, so a held key gives one record on
// press and one on release. Losing the focus with a key still down sends that key's release.
TEST_F(ShellPanels, WindowEventsReachThePanelsControls) {
    Build();
    QWidget* view = MainFrame()->View();
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(15, 15));
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(15, 15));
    EXPECT_EQ(Events(), (std::vector<std::string>{"b mouse 0", "b mouse 1", "b mouse 4"}));

    // A held key: the repeats are dropped, so one down and one up reach the panel.
    RecordingControl* b = f.Control("main.b");
    ASSERT_NE(b, nullptr);
    b->SetFocus(true);
    f.events.clear();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // The last constructor argument marks these events as auto-repeats.
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    for (QKeyEvent* e : {&down, &repeatUp, &repeatDown, &repeatUp, &up})
        QCoreApplication::sendEvent(view, e);
    EXPECT_EQ(Events(), (std::vector<std::string>{"b key 260", "b key 260"}));

    // A key still down when the window loses the focus is released for the framework.
    f.events.clear();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &space);
    // No release follows the press, so the second record can only come from the focus loss.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(view, &out);
    EXPECT_EQ(Events(), (std::vector<std::string>{"b key 271", "b key 271"}));
}

// Grabbing the view makes it paint, and the drawing records must include the main panel's control.
// The closed dlg's Invalidate and Redraw are called after it closes, when its frame is already
// gone.
TEST_F(ShellPanels, PaintDrawsThePanelThroughTheUpdateRectangles) {
    Build();
    CEditorMainView* view = MainFrame()->View();
    f.draw.records.clear();
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(200, 100));
    bool drewB = false;
    for (const auto& record : f.draw.records)
        drewB = drewB || record.view == "b";
    EXPECT_TRUE(drewB);
    // Closed panels paint and invalidate nothing.
    Set("vs.c.sel", 1);
    Set("vs.c.sel", 0);
    Panel("dlg")->Invalidate();
    Panel("dlg")->Redraw();
}

// Only the main view has a drop target. A drag of file URLs at the control's spot is accepted as a
// copy and gives the control one record on enter and one on drop. Plain text is refused and
// reaches nothing.
TEST_F(ShellPanels, FilesDroppedOnTheMainWindowArriveAsOneRecord) {
    Build();
    CEditorMainView* view = MainFrame()->View();
    ASSERT_NE(view->DropTarget(), nullptr);
    EXPECT_EQ(dynamic_cast<CPanelWindowImplementer*>(Frame("tool"))->DropTarget(), nullptr);
    RecordingControl* b = f.Control("main.b");
    b->handleDrag = true;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/x/1.wav"), QUrl::fromLocalFile("/x/two words.wav")});
    QDragEnterEvent enter(QPoint(15, 15), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(15, 15), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Events(), (std::vector<std::string>{"b drag", "b drag"}));
    // Text without a file list reaches no control.
    f.events.clear();
    QMimeData text;
    text.setText("hello");
    QDragEnterEvent textEnter(QPoint(15, 15), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
    EXPECT_TRUE(Events().empty());
}

// A progress dialog over the active modal panel also disables that panel and raises the disabler's
// depth from 1 to 2. The dialog is centred within 2 pixels of dlg's frame. Its End drops the depth
// back to 1, so dlg is enabled again but main stays blocked until dlg closes.
TEST_F(ShellPanels, ProgressOverAModalPanelDisablesItTooAndLeavesTheModalLevelAsItWas) {
    Build();
    Set("vs.c.sel", 1);
    QWidget* dlg = Frame("dlg");
    ASSERT_NE(dlg, nullptr);
    f.Views().SetActiveRootPanel(Panel("dlg"));
    CProgressBar progress(3076, 4101, 4104);
    progress.SetLingerTime(0);
    progress.Begin(10, "Writing the card", false);
    EXPECT_FALSE(dlg->isEnabled());
    EXPECT_FALSE(Frame("main")->isEnabled());
    EXPECT_FALSE(Frame("tool")->isEnabled());
    EXPECT_TRUE(progress.Dialog()->isEnabled());
    EXPECT_LE((progress.Dialog()->frameGeometry().center() - dlg->frameGeometry().center()).manhattanLength(), 2)
        << "centred on the active panel's window";
    EXPECT_EQ(CModalWindowDisabler::Instance().Depth(), 2u);
    progress.End();
    EXPECT_TRUE(dlg->isEnabled());
    EXPECT_FALSE(Frame("main")->isEnabled()) << "the modal panel still blocks the others";
    EXPECT_EQ(CModalWindowDisabler::Instance().Depth(), 1u);
    Set("vs.c.sel", 0);
    EXPECT_TRUE(Frame("main")->isEnabled());
    EXPECT_TRUE(Frame("tool")->isEnabled());
}

// Kind 1 is mapped to resource 3079. Setting that kind for the main panel's control puts the
// horizontal-resize shape on the panel's drawing window. ResetCursor clears the owner and restores
// the arrow. Installing null at the end leaves no cursor service behind for later tests.
TEST_F(ShellPanels, CursorShapesGoToTheWindowOfTheOwnersPanel) {
    Build();
    CCursor& cursor = CCursor::Instance();
    cursor.Install();
    cursor.SetCursorResource(1, 3079);
    RecordingControl* b = f.Control("main.b");
    ASSERT_NE(b, nullptr);
    cursor.SetCursor(1, b);
    QWidget* view = Panel("main")->DrawingWindow();
    EXPECT_EQ(cursor.Owner(), b);
    EXPECT_EQ(cursor.Target(), view);
    EXPECT_EQ(view->cursor().shape(), Qt::SizeHorCursor);
    cursor.ResetCursor();
    EXPECT_EQ(cursor.Owner(), nullptr);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    COskCursor::Install(nullptr);
}

TEST_F(ShellPanels, InPlaceEditOpensOverTheViewRectangleOnTheScreen) {
    Build();
    QRect opened;
    // Edit blocks until the popup is answered, so this zero-delay timer acts from inside it. It
    // records the popup's creation rectangle, types Clap and presses Return.
    QTimer::singleShot(0, [&opened] {
        UL::CPopupEdit* popup = UL::CPopupEdit::Running();
        ASSERT_NE(popup, nullptr);
        opened = popup->CreationRect();
        QTest::keyClicks(popup, "Clap");
        QTest::keyClick(popup, Qt::Key_Return);
    });
    std::string result;
    EXPECT_TRUE(CModalPopupEdit::Instance().Edit(*Panel("main"), {10, 12, 70, 30}, result, "", nullptr));
    EXPECT_EQ(result, "Clap");
    // The view rectangle 10,12 to 70,30 becomes a 60x18 screen rectangle whose corner is the view
    // point 10,12 mapped to global coordinates.
    EXPECT_EQ(opened, QRect(Panel("main")->DrawingWindow()->mapToGlobal(QPoint(10, 12)), QSize(60, 18)));
}

} // namespace
