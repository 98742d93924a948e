/*
 * Tests the editor application's idle work, locale setup, delayed calls, message boxes and program
 * file URLs against the framework singleton. The fixture gives the framework a recording tip bar,
 * a MessageSink for messages and a text buffer for reports. Its destructor clears all three, so
 * the shared instance keeps no pointers into a finished test. TestApp skips real window creation
 * and returns a settable title, so TitleCounter can count the caption changes made at idle time.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <string>

#include "QtApp.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskFunctorRegistry.h"
#include "framework/gui/RecordingServices.h"
#include "shell/EditorApp.h"
#include "shell/SplashScreen.h"
#include "shell/TextOutBox.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

class TestApp : public CEditorApp {
public:
    TestApp() : CEditorApp("Editor") {}
    // No real main window is made; tests attach their own through SetMainWindow.
    bool CreateMainWindow() override { return true; }
    void DiscardMainWindow() override {}
    void CloseMainWindow() override {}
    std::string Title() const override { return title; }
    // Tests change this to force a new caption on the next idle call.
    std::string title = "Editor - card";
};

// Counts caption changes of a window.
class TitleCounter : public QWidget {
protected:
    // Counts WindowTitleChange events and still passes every event on to QWidget.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowTitleChange)
            ++changes;
        return QWidget::event(e);
    }

public:
    int changes = 0;
};

class MessageSink : public COskTextOut {
public:
    std::vector<std::string> shown;

protected:
    // Collects each message instead of showing it, so tests can read what would have appeared.
    void WriteRaw(const std::string& text) override { shown.push_back(text); }
};

class EditorAppTest : public ::testing::Test {
protected:
    EditorAppTest() {
        qmtest::QtApp();
        framework.SetTipBar(std::make_unique<qmtest::RecordingTipBar>());
        framework.SetMessageOut(messages = new MessageSink);
        framework.SetReportOut(report = new COskTextOutBuffer);
    }
    // The framework is a process-wide singleton, so its outputs are reset and the next test does
    // not write into this test's objects.
    ~EditorAppTest() override {
        framework.SetTipBar(nullptr);
        framework.SetMessageOut(nullptr);
        framework.SetReportOut(nullptr);
    }
    COskFramework& framework = COskFramework::Instance();
    MessageSink* messages;
    COskTextOutBuffer* report;
    TestApp app;
};

TEST_F(EditorAppTest, IdleSetsTheTitleOnlyWhenItDiffers) {
    TitleCounter window;
    app.SetMainWindow(&window);
    // SetMainWindow may already set a caption, so counting starts after it.
    window.changes = 0;
    // Two idle calls with an unchanged title must change the caption only once.
    app.OnIdle(0);
    app.OnIdle(1);
    EXPECT_EQ(window.windowTitle(), "Editor - card");
    EXPECT_EQ(window.changes, 1);
    app.title = "Editor - other";
    app.OnIdle(2);
    EXPECT_EQ(window.changes, 2);
    // The tip bar is refreshed on every idle call, three so far, whether or not the title changed.
    EXPECT_EQ(dynamic_cast<qmtest::RecordingTipBar*>(framework.TipBar())->updates, 3);
}

TEST_F(EditorAppTest, SeveralReportsGiveOneBoxWithTheLast) {
    // Both reports wait in the buffer. The first idle call shows one box with the last text, and
    // the second finds nothing left to show.
    report->Write("first");
    report->Write("second");
    app.OnIdle(0);
    app.OnIdle(1);
    EXPECT_EQ(messages->shown, (std::vector<std::string>{"second"}));
}

TEST_F(EditorAppTest, QtsOwnTextsSpeakTheLanguageOfTheMessages) {
    // LC_ALL and LC_MESSAGES are unset so that LANG alone picks the language.
    const qmtest::ScopedEnvironment all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    // Looks up Qt's own Cancel text, the one message box buttons show.
    const auto cancelText = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(); };
    {
        const qmtest::ScopedEnvironment lang("LANG", "ja_JP.UTF-8");
        TestApp japanese;
        // InitInstance answers 1 on success and installs the translation that LANG selects.
        ASSERT_EQ(japanese.InitInstance(), 1);
        EXPECT_EQ(cancelText(), "キャンセル") << "the message box buttons";
    }
    EXPECT_EQ(cancelText(), "Cancel") << "the translation leaves with its application";
    // A C locale brings in no Japanese text, so Cancel stays English.
    const qmtest::ScopedEnvironment lang("LANG", "C.UTF-8");
    ASSERT_EQ(app.InitInstance(), 1);
    EXPECT_EQ(cancelText(), "Cancel");
}

TEST_F(EditorAppTest, DelayedCallsRunWhenTheEventLoopGoesIdle) {
    ASSERT_EQ(app.InitInstance(), 1);
    struct Flag : IOskFunctor {
        std::string Invoke(const std::string&) override {
            ++runs;
            return {};
        }
        int runs = 0;
    } flag;
    COskFunctorRegistry& registry = COskFunctorRegistry::Instance();
    ASSERT_TRUE(registry.Register("idleTestFlag", &flag));
    // The call is queued with a delay instead of running now; it must run exactly once once the
    // loop goes idle.
    registry.Call("idleTestFlag", "", 20);
    // A panel window's 50 ms timer is what wakes the loop while the user does nothing.
    QTimer panelTick;
    panelTick.start(50);
    QEventLoop loop;
    // The loop ends after 200 ms, long enough for several 50 ms ticks and the delayed call.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    // Unregistering before the check keeps the registry from holding a pointer to the local flag.
    registry.Unregister("idleTestFlag");
    EXPECT_EQ(flag.runs, 1);
}

TEST_F(EditorAppTest, AMessageBoxNeverSharesTheScreenWithTheSplash) {
    qmtest::TempDir dir;
    const std::string picture = (dir.Path() / "splash.bmp").string();
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));
    CTextOutBox channel;
    // Two ways a box can appear: the application's own message box, and a question asked through
    // CTextOutBox.
    const std::pair<const char*, std::function<void()>> boxes[] = {
        {"the application's box", [this] { app.DoMessageBox("Unable to open script.", CEditorApp::kMbOk); }},
        {"a question", [&channel] { channel.Ask(2, "Save the card?", 0); }},
    };
    for (const auto& [what, show] : boxes) {
        SCOPED_TRACE(what);
        CSplashScreen::Instance().Show(picture, 0);
        ASSERT_NE(CSplashScreen::Instance().Window(), nullptr);
        // Starts true, so the check also fails if the timer never ran.
        bool splashShown = true;
        // A zero timer fires inside the box's modal loop. It records whether the splash is still
        // visible, then presses the first button so show() returns.
        QTimer::singleShot(0, [&splashShown] {
            QWidget* splash = CSplashScreen::Instance().Window();
            splashShown = splash && splash->isVisible();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    box->buttons().front()->click();
        });
        show();
        EXPECT_FALSE(splashShown);
        // Closed before the next case, so each case starts with a fresh splash.
        CSplashScreen::Instance().Close();
    }
}

TEST_F(EditorAppTest, ProgramFilesOpenAsOneLocalFile) {
    // A file name full of shell characters must stay one local path inside the URL.
    const QUrl url = ProgramFileUrl("Manual/a b;$(rm x)'.pdf");
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_TRUE(url.toLocalFile().endsWith("/Manual/a b;$(rm x)'.pdf"));
}

} // namespace
