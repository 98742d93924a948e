// The program's start-up and shutdown on a small script, offscreen: what each layer has installed,
// the splash, the main window with its menu, the failure messages, the single instance, and what
// is written at exit.
#include <QImage>
#include <QMainWindow>
#include <QFontMetrics>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "AppFixture.h"
#include "support/RecordingPreviewAudio.h"
#include "support/ScopedEnvironment.h"
#include "app/App.h"
#include "app/FileDialogs.h"
#include "app/LayerWiring.h"
#include "app/controls/ControlFactory.h"
#include "app/editors/ArrangeCache.h"
#include "app/editors/ArrangeEdit.h"
#include "app/editors/ArrangeGeometry.h"
#include "app/editors/PatternMatrixCache.h"
#include "audio/Player.h"
#include "audio/ToneFileReader.h"
#include "domain/AudioPreview.h"
#include "domain/DeviceChangeHandler.h"
#include "domain/Domain.h"
#include "domain/Model.h"
#include "foundation/InstanceManager.h"
#include "foundation/MessageTable.h"
#include "foundation/MountTable.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskTextOut.h"
#include "framework/gui/OskControlSupport.h"
#include "framework/gui/OskGuiViewManager.h"
#include "framework/midi/OskMidiPortManager.h"
#include "model/DecodedToneStore.h"
#include "model/PreviewStopper.h"
#include "sample/base/WaveFileConverter.h"
#include "shell/Clipboard.h"
#include "shell/Cursor.h"
#include "shell/PanelFactory.h"
#include "shell/PopupMenu.h"
#include "shell/ProgressBar.h"
#include "shell/ResourceFactory.h"
#include "shell/RootPanel.h"
#include "shell/SplashScreen.h"
#include "shell/TextOutBox.h"
#include "shell/TextWriter.h"
#include "shell/TipBar.h"
#include "shell/ul/Popup.h"

// Qt's font and D-Bus libraries keep caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, which makes
// EditScript's search fail.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture fills Background.bmp with this colour, and the first test expects it at a pixel of
// the grabbed central widget.
const QColor kBackground(20, 40, 120);

// The text writers of the program's own script, and their names.
std::string AuthoredTextWriters(std::vector<std::string>& names) {
    // Searches the script in the source tree for each <textWriter> element and appends the whole
    // element, tags included, to the result. The text of the element's first <name> goes to names,
    // so <textWriter><name>x</name>…</textWriter> pushes "x". Each next search starts one
    // character past the last opening tag.
    const std::string script = ReadText(QM_SOURCE_DIR "/resources/Script/QMX/Script.xml");
    std::string writers;
    for (std::size_t at = script.find("<textWriter>"); at != std::string::npos;
         at = script.find("<textWriter>", at + 1)) {
        const std::size_t end = script.find("</textWriter>", at);
        const std::string writer = script.substr(at, end + std::strlen("</textWriter>") - at);
        const std::size_t name = writer.find("<name>") + std::strlen("<name>");
        names.push_back(writer.substr(name, writer.find("</name>") - name));
        writers += writer;
    }
    return writers;
}

// The characters of the text that the font draws neither itself nor through the fonts it falls back on.
QString WithoutGlyph(const QFont& font, const QString& text) {
    // Code points below 0x20, such as a newline, are not checked. Every other one that inFontUcs4
    // rejects is appended once for each time it occurs.
    const QFontMetrics metrics(font);
    QString missing;
    for (const char32_t c : text.toUcs4())
        if (c >= 0x20 && !metrics.inFontUcs4(c))
            missing += QString::fromUcs4(&c, 1);
    return missing;
}

// Replaces the points where the application would wait for a user or touch hardware. Message boxes
// are recorded and answered OK, the audio device dialog is counted and reports success, and the
// audio output is the table in FakeAudioOutput. Tests read the public fields after InitInstance.
class TestApp : public CApp {
public:
    // Counts the boxes raised while the splash window is still visible, so the failure tests can
    // require the splash to be gone before any message appears.
    int DoMessageBox(const std::string& text, unsigned, unsigned) override {
        boxes.push_back(text);
        QWidget* splash = CSplashScreen::Instance().Window();
        boxesBesideTheSplash += splash && splash->isVisible();
        return kIdOk;
    }
    void BringToFront() override {
        ++broughtToFront;
        CApp::BringToFront();
    }

    std::vector<std::string> boxes;
    int boxesBesideTheSplash = 0;
    apptest::FakeAudioOutput output;
    qmtest::RecordingPreviewAudio audio;
    bool splashShown = false;
    int broughtToFront = 0;
    int dialogs = 0;

protected:
    // splashShown is sampled right after the base class installs its services. The recording
    // player is installed after that base call, and its playerStarts then counts the starts the
    // domain makes.
    void InstallServices(COskFramework& framework) override {
        CApp::InstallServices(framework);
        splashShown = CSplashScreen::Instance().Window() && CSplashScreen::Instance().Window()->isVisible();
        IPreviewAudio::Install(&audio);
    }
    // Message boxes of the running program would wait for a user.
    COskTextOut* CreateMessageOut() override { return new COskTextOut; }
    IAudioOutput* AudioOutput() override { return &output; }
    // Counts the call and reports OK without changing the output, so the player restart that
    // OnCommand makes afterwards is what the test checks.
    bool RunAudioDeviceDialog(IAudioOutput&) override {
        ++dialogs;
        return true;
    }
};

class Startup : public ::testing::Test {
protected:
    // Builds a program folder in a temporary directory. It holds the test script copied from the
    // source tree, the preset wave data linked rather than copied, and splash and background
    // bitmaps generated here. InitInstance is left to each test, and the program folder has to be
    // set before it runs.
    Startup() {
        apptest::QtApp();
        GT::SetExecutableVersionString("FileVersion", "1.0.0.0");
        const std::filesystem::path scripts = program / "Script" / "QMX";
        std::filesystem::create_directories(scripts);
        std::filesystem::copy_file(std::filesystem::path(QM_SOURCE_DIR) / "tests/app/data/Script.xml",
                                   scripts / "Script.xml");
        std::filesystem::create_symlink(QM_PRESET_WAVE_DATA, scripts / "qm530wavE.dat");
        QImage splash(60, 40, QImage::Format_RGB32);
        splash.fill(Qt::white);
        splash.save(QString::fromStdString((scripts / "Splash.bmp").string()), "BMP");
        QImage background(320, 120, QImage::Format_RGB32);
        background.fill(kBackground);
        background.save(QString::fromStdString((scripts / "Background.bmp").string()), "BMP");
        app.SetProgramFolder(program.Path().string());
    }
    // ExitInstance runs again even when a test already called it. The singletons, the installed
    // services and the drive list outlive the fixture, so each is reset here. Otherwise the next
    // test would start with this test's domain, model and drives.
    ~Startup() override {
        app.ExitInstance();
        apptest::FlushDeletes();
        COskFramework::Instance().DestroyManagers();
        IPreviewAudio::Install(nullptr);
        IFileDialogs::Install(nullptr);
        GT::SetDriveFolders({});
        CDomain::ResetInstance();
        CModel::ResetInstance();
    }

    // Replaces only the first occurrence of from. When the text is not found, the assertion fails
    // with the text shown and returns before the file is rewritten.
    void EditScript(const std::string& from, const std::string& to) {
        const std::filesystem::path path = program / "Script" / "QMX" / "Script.xml";
        std::string text = ReadText(path);
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        qmtest::WriteFile(path, text);
    }

    // A card from the card generator (blank unless the options ask for more), as the only drive.
    void UseCard(const std::string& options = "") {
        // Runs the card generator from the source tree through the shell, writing into card. The
        // path is in single quotes, but options are passed unquoted, so several flags can come in
        // one string, for example "--songs 1 --events". The generator's output is discarded and a
        // non-zero exit status fails the test. After that, the card folder becomes the only drive.
        const std::string command = "python3 '" QM_SOURCE_DIR "/tools/make_card.py' '" + card.Path().string() +
                                    "' " + options + " >/dev/null";
        ASSERT_EQ(qmtest::RunCommand(command), 0) << command;
        GT::SetDriveFolders({card.Path().string()});
    }

    // qobject_cast gives nullptr both when there is no main window and when the main window is not
    // a QMainWindow.
    QMainWindow* MainWindow() { return qobject_cast<QMainWindow*>(app.MainWindow()); }

    // Members are built in this order, so the private XDG folders exist before app is constructed,
    // and app is destroyed before them.
    apptest::PrivateFolders folders;
    qmtest::TempDir program;
    qmtest::TempDir card;
    TestApp app;
};

TEST_F(Startup, OpensTheMainPanelWithItsMenuAndWritesEverythingAtExit) {
    UseCard();
    // On failure this prints the first message box, or the log when no box was shown.
    ASSERT_EQ(app.InitInstance(), 1) << (app.boxes.empty() ? app.LogText() : app.boxes.front());
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_TRUE(app.splashShown);
    EXPECT_EQ(CSplashScreen::Instance().Window(), nullptr);
    EXPECT_TRUE(app.IsRunning());

    QMainWindow* window = MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The caption follows the domain's title at idle time.
    app.OnIdle(0);
    EXPECT_EQ(window->windowTitle().toStdString(), "QM-530 Rhythm Editor - " + CDomain::Instance().CardFolder());
    EXPECT_TRUE(CDomain::Instance().IsConnected());
    std::vector<std::string> menu;
    for (QAction* popup : window->menuBar()->actions()) {
        menu.push_back(popup->text().toStdString());
        for (QAction* item : popup->menu()->actions())
            menu.push_back("  " + item->text().toStdString());
    }
    EXPECT_EQ(menu, (std::vector<std::string>{"&File", "  E&xit", "&Setup", "  &Set Up Audio Device...", "&Help",
                                              "  QM-530 Rhythm Editor &Manual",
                                              "  &About QM-530 Rhythm Editor..."}));
    // The panel draws its bitmap through the shell's pictures and draw info.
    const QImage shot = window->centralWidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), kBackground);

    // The user folder is the user's alone.
    struct stat info {};
    // The mode is masked with 0777 so that the file type bits are ignored; 0700 means read, write
    // and execute for the owner only.
    ASSERT_EQ(::stat(folders.UserFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The audio settings were restored and the domain started the player once.
    EXPECT_EQ(app.output.log, (std::vector<std::string>{"device default"}));
    EXPECT_EQ(app.output.current, "ALSA");
    EXPECT_EQ(app.audio.playerStarts, 1);
    EXPECT_TRUE(CDomain::Instance().IsInitialized());
    EXPECT_EQ(&GT::IDeviceChangeHandler::Instance(), &CDeviceChangeHandler::Instance());
    // The cursor kinds have the program's resources; 5, 7 and 8 have none.
    for (const auto& [kind, resource] : std::vector<std::pair<int, int>>{{1, 3079}, {2, 1037}, {6, 3087}, {15, 3098}})
        EXPECT_EQ(CCursor::Instance().ResourceOf(kind), resource) << kind;
    EXPECT_FALSE(CCursor::Instance().ResourceOf(7).has_value());

    // A later start asks this instance to come forward.
    const GT::CInstanceManager later(app.AppName());
    EXPECT_FALSE(later.IsFirstInstance());
    // Pumps events in 20 ms slices, at most 50 times, which is about one second, until
    // BringToFront has been called.
    for (int i = 0; i < 50 && app.broughtToFront == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(app.broughtToFront, 1);

    // Moving the window gives exit a position to save. The QPointer becomes null only once the
    // window is deleted, which needs the flush of deferred deletes.
    window->move(70, 90);
    QPointer<QMainWindow> watched = window;
    app.OnCommand(CApp::kCommandExit);
    apptest::FlushDeletes();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_FALSE(app.IsRunning());
    EXPECT_FALSE(CDomain::Instance().IsInitialized());

    // Pref.$$$, WindowPosition.txt with its "main" line, and the version in the profile are all
    // written by exit.
    EXPECT_TRUE(std::filesystem::exists(folders.UserFolder() / "Pref.$$$"));
    EXPECT_NE(ReadText(folders.UserFolder() / "WindowPosition.txt").find("main\n"), std::string::npos);
    const std::string profile = ReadText(folders.Config());
    EXPECT_NE(profile.find("FileVersion=1.0.0.0"), std::string::npos) << profile;
}

TEST_F(Startup, UnderAJapaneseLocaleEveryJapaneseTextHasRealGlyphs) {
    // The menus, the message boxes and every text writer of the program's script draw the Japanese
    // texts through fonts the machine has, or through the fonts those fall back on.
    UseCard();
    // The locale stays in force for the rest of the test and is set before InitInstance, so
    // start-up chooses the Japanese texts.
    const qmtest::ScopedEnvironment japanese("LC_ALL", "ja_JP.UTF-8");
    std::vector<std::string> writerNames;
    // Every text writer from the program's own script is inserted before the first <panelType> of
    // this test's script, so each one can be looked up by name after start-up. Adding or removing
    // a writer in that script breaks the count of 18 until the number is updated.
    EditScript("<panelType>", AuthoredTextWriters(writerNames) + "<panelType>");
    ASSERT_EQ(writerNames.size(), 18u);
    ASSERT_EQ(app.InitInstance(), 1) << (app.boxes.empty() ? app.LogText() : app.boxes.front());
    QMainWindow* window = MainWindow();
    ASSERT_NE(window, nullptr);

    QStringList texts;
    for (QAction* popup : window->menuBar()->actions()) {
        EXPECT_EQ(WithoutGlyph(window->menuBar()->font(), popup->text()), "") << popup->text().toStdString();
        texts.push_back(popup->text());
        for (QAction* item : popup->menu()->actions()) {
            EXPECT_EQ(WithoutGlyph(popup->menu()->font(), item->text()), "") << item->text().toStdString();
            texts.push_back(item->text());
        }
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().toStdString(), "ファイル(&F)");
    // A default QMessageBox supplies the font that message boxes are drawn with.
    const QMessageBox box;
    for (const auto& messages : {CMessageTable::BuiltInMessages(), CMessageTable::FrameworkMessages()})
        for (const CMessageTable::CEntry& entry : messages) {
            const QString text = QString::fromUtf8(entry.japanese);
            EXPECT_EQ(WithoutGlyph(box.font(), text), "") << entry.number;
            texts.push_back(text);
        }
    // Each writer's font is checked against all the collected texts together, menus and messages
    // alike, not only the texts it draws.
    const QString all = texts.join(QString());
    for (const std::string& name : writerNames) {
        const auto* writer = dynamic_cast<CTextWriter*>(OskFindTextWriter(name));
        ASSERT_NE(writer, nullptr) << name;
        EXPECT_EQ(WithoutGlyph(writer->Font(), all), "") << name;
    }
}

TEST_F(Startup, TheDrumGridShowsTheSongsFirstPatternFromTheStart) {
    // The grid registers with the model when the main panel is built, before the domain starts up
    // and reads the song; it must still hear that the pattern was replaced.
    UseCard("--songs 1 --events");
    // The grid control covers the whole panel and is added to the first panel type in the script,
    // because EditScript replaces only the first closing tag.
    EditScript("</panelType>", "<control><type>patternMatrixEdit</type><name>grid</name><position>0,0</position>"
                               "<size>320,120</size></control></panelType>");
    ASSERT_EQ(app.InitInstance(), 1) << (app.boxes.empty() ? app.LogText() : app.boxes.front());
    auto* views = dynamic_cast<COskGuiViewManager*>(&COskFramework::Instance().ViewManager());
    ASSERT_NE(views, nullptr);
    COskControl* control = nullptr;
    // Controls are looked up by their name qualified with the panel, as in "main.grid".
    ASSERT_TRUE(views->FindRootPanel("main")->FindControl("main.grid", control));
    auto* grid = dynamic_cast<CPatternMatrixEdit*>(control);
    ASSERT_NE(grid, nullptr);

    const CPattern& pattern = CModel::Instance().EditPattern();
    // The name is compared with its trailing spaces included.
    ASSERT_EQ(pattern.Name(), "BEAT 8  ");
    ASSERT_FALSE(pattern.Events().empty());
    const auto& cache = grid->GridCache();
    // One item per note, then the current cell.
    ASSERT_EQ(cache.ItemCount(), static_cast<std::int32_t>(pattern.Events().size()) + 1);
    // Each cached rectangle must equal what the grid's geometry computes for the same event, which
    // holds only if the cache was rebuilt after the pattern was replaced. The length is ticks per
    // measure times the number of measures: 4 measures of 96 ticks would give 384.
    for (std::size_t i = 0; i < pattern.Events().size(); ++i)
        EXPECT_EQ(cache.ItemAt(static_cast<std::int32_t>(i))->Rect(),
                  cache.Grid().EventToCellRect(pattern.Events()[i], true))
            << "note " << i;
    EXPECT_EQ(cache.Grid().Length(), pattern.TicksPerMeasure() * pattern.MeasureCount());
}

TEST_F(Startup, InPlaceEditBoxesCoverTheirFields) {
    // The build's own script and artwork, on a card whose song the editor reads at start.
    UseCard("--songs 1 --events");
    // Points the fixture's app at the build directory instead, so that the real script and artwork
    // are used.
    app.SetProgramFolder(QM_BINARY_DIR);
    ASSERT_EQ(app.InitInstance(), 1) << (app.boxes.empty() ? app.LogText() : app.boxes.front());
    auto* views = dynamic_cast<COskGuiViewManager*>(&COskFramework::Instance().ViewManager());
    ASSERT_NE(views, nullptr);
    auto* panel = dynamic_cast<CRootPanel*>(views->FindRootPanel("main"));
    ASSERT_TRUE(panel && panel->DrawingWindow());
    // The main window is shown, put in its place and has laid out its menu bar before the user can click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->DrawingWindow()->window()));
    QCoreApplication::processEvents();
    const auto control = [&](const char* name) {
        COskControl* found = nullptr;
        return panel->FindControl(name, found) ? found : nullptr;
    };
    auto* arrange = dynamic_cast<CArrangeEdit*>(control("main.arrangement"));
    ASSERT_TRUE(control("main.patternName") && control("main.tempo") && arrange);
    ASSERT_GT(arrange->ArrangeCache().ItemCount(), 0);
    const COskRect block = arrange->ArrangeCache().RectToView(arrange->ArrangeCache().ItemAt(0)->Rect());

    struct Case {
        const char* what;
        COskRect field;
        bool doubleClick;
    };
    const Case cases[] = {
        {"pattern name", control("main.patternName")->Rect(), false},
        {"tempo", control("main.tempo")->Rect(), false},
        {"arrangement step's pattern", CArrangeGeometry::RowRect(0, block), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QRect box;
        // The check is queued as a zero-delay timer before the click because it must run while the
        // popup is open, during the click. It records the popup's geometry and closes the popup
        // with Escape.
        QTimer::singleShot(0, [&box] {
            UL::CPopupEdit* popup = UL::CPopupEdit::Running();
            ASSERT_NE(popup, nullptr);
            box = popup->geometry();
            QTest::keyClick(popup, Qt::Key_Escape);
        });
        // Integer midpoint of the field: left 10 and right 31 give 20.
        const QPoint middle((c.field.left + c.field.right) / 2, (c.field.top + c.field.bottom) / 2);
        if (c.doubleClick)
            QTest::mouseDClick(panel->DrawingWindow(), Qt::LeftButton, {}, middle);
        else
            QTest::mouseClick(panel->DrawingWindow(), Qt::LeftButton, {}, middle);
        // Converts the field's top-left corner from panel client coordinates to screen coordinates
        // so it can be compared with the popup's geometry. The width and height are kept
        // unchanged.
        const COskPoint corner = panel->ClientToScreen(c.field.TopLeft());
        const QRect field(corner.x, corner.y, c.field.Width(), c.field.Height());
        // Over the field from its left edge; a box taller than the field is centred on it.
        EXPECT_EQ(box.left(), field.left()) << box.x() << "," << box.y();
        EXPECT_GE(box.width(), field.width());
        EXPECT_LE(box.top(), field.top()) << box.y() << " for a field at " << field.y();
        EXPECT_GE(box.bottom(), field.bottom()) << box.height();
        // A tolerance of one pixel allows for the integer halving when the two centres are
        // computed.
        EXPECT_LE(std::abs(box.center().y() - field.center().y()), 1);
    }
}

TEST_F(Startup, EveryLayerIsWired) {
    COskFramework& framework = COskFramework::Instance();
    // Only the layers are installed here, without InitInstance. Each check casts an installed
    // service to its concrete type, or compares it with a singleton.
    InstallApplicationLayers(framework);
    EXPECT_NE(dynamic_cast<COskMidiPortManager*>(&framework.MidiManager()), nullptr);
    EXPECT_NE(dynamic_cast<COskGuiViewManager*>(&framework.ViewManager()), nullptr);
    EXPECT_EQ(COskPanelFactory::Instance(), &CPanelFactory::Instance());
    EXPECT_EQ(CPanelFactory::Instance().FrameResourceId(), 3072);
    EXPECT_NE(dynamic_cast<CResourceFactory*>(framework.ResourceManager().ResourceFactory()), nullptr);
    EXPECT_NE(dynamic_cast<CTextOutBox*>(framework.MessageOut()), nullptr);
    EXPECT_NE(dynamic_cast<CClipboard*>(framework.DumpOut()), nullptr);
    EXPECT_NE(dynamic_cast<CTipBar*>(framework.TipBar()), nullptr);
    EXPECT_NE(dynamic_cast<CProgressBar*>(framework.ProgressBar()), nullptr);
    EXPECT_NE(dynamic_cast<CPopupMenu*>(framework.PopupMenu()), nullptr);
    EXPECT_EQ(&COskCursor::Instance(), &CCursor::Instance());
    EXPECT_EQ(&COskControlFactory::Instance(), &CControlFactory::Instance());
    for (const char* tag : {"patternMatrixEdit", "arrangeEdit", "dragSymbol", "label"})
        EXPECT_NE(COskControlFactory::CreateByTag(tag), nullptr) << tag;
    EXPECT_NE(SL::WaveFileConverter(), nullptr);
    // The player's log lines reach the framework's log (which owns its sink).
    auto* playerLog = new COskTextOutStringStream;
    framework.SetLogOut(playerLog);
    ASSERT_TRUE(APlayer::LogSink());
    APlayer::LogSink()("deviceName='default' \n");
    EXPECT_EQ(playerLog->Text(), "deviceName='default' \n");
    using Reader = bool (*)(const std::string&, SL::CSampleAttribute&, std::vector<std::int16_t>&);
    // The wave reader is a std::function. target<Reader>() is non-null only when it holds a plain
    // function pointer of exactly this signature, and that pointer is then compared with the
    // address of ReadToneFile.
    const auto reader = CBufferedWaveSamples::WaveFileReader();
    ASSERT_NE(reader.target<Reader>(), nullptr);
    EXPECT_EQ(*reader.target<Reader>(), &ReadToneFile);
    EXPECT_EQ(&IPreviewAudio::Installed(), &CAudioPreview::Instance());
    EXPECT_EQ(IFileDialogs::Installed(), &CFileDialogs::Instance());
    EXPECT_NE(IPreviewStopper::Installed(), nullptr) << "the domain stops the previews";

    // The buffer requester finds the MIDI inputs a script binds to a root struct.
    std::istringstream script("<structType><type>l</type><name>l</name><value><name>v</name></value></structType>"
                              "<structType><type>r</type><name>r</name><address>01 00 00</address>"
                              "<struct><type>l</type></struct></structType><struct><type>r</type></struct>"
                              "<midiIn><name>in</name><rootStructRef>r</rootStructRef></midiIn>");
    // A fresh log replaces the player's log, so the messages from ReadScript and CreateManagers
    // can be printed on failure.
    auto* log = new COskTextOutStringStream;
    framework.SetLogOut(log);
    // In the script, root r contains a struct l whose value v is found as "r.l.v". The input "in"
    // refers to r, so v must list exactly that one input.
    ASSERT_TRUE(framework.ReadScript(script) && framework.CreateManagers()) << log->Text();
    COskValue* value = nullptr;
    ASSERT_TRUE(framework.BufferManager().FindValue("r.l.v", value));
    ASSERT_EQ(value->MidiInputsOfRoot().size(), 1u);
    // The expected pointer is the first input the MIDI manager created, converted to the interface
    // type that the value stores.
    EXPECT_EQ(value->MidiInputsOfRoot().front(), static_cast<IOskMidiInput*>(
                                                      static_cast<COskMidiPortManager&>(framework.MidiManager())
                                                          .Inputs()
                                                          .front()
                                                          .get()));
}

TEST_F(Startup, FailuresEndTheStartWithTheirMessage) {
    struct Case {
        const char* what;
        std::string from, to;
        const char* message;
        const char* logged;
    };
    // Each case damages the script, starts a fresh TestApp and then restores the text. An empty
    // logged text matches at position 0, so those cases check nothing beyond the message.
    const Case cases[] = {
        {"no script", "", "", "Unable to open script.", ""},
        {"an unknown top-level element", "<structType>", "<scriptNotes>x</scriptNotes><structType>",
         "Unable to open script.", "scriptNotes"},
        {"no panel named exactly main", "<name>main</name>", "<name>Main</name>", "Unable to open main panel.\n", ""},
        {"the managers fail", "<textWriterRef>small</textWriterRef>", "<textWriterRef>none</textWriterRef>",
         "Unable to create.\n", "Unable to find text writer for label."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path script = program / "Script" / "QMX" / "Script.xml";
        // Saved before the edit so that each case starts from the unmodified script.
        const std::string original = ReadText(script);
        if (c.from.empty())
            std::filesystem::rename(script, script.string() + ".gone");
        else
            EditScript(c.from, c.to);
        // Each case uses its own TestApp, so the fixture's app is never started here, and its own
        // private folders, so each case starts with empty folders.
        TestApp failing;
        failing.SetProgramFolder(program.Path().string());
        const apptest::PrivateFolders own;
        EXPECT_EQ(failing.InitInstance(), 0);
        ASSERT_EQ(failing.boxes.size(), 1u);
        const std::string& box = failing.boxes.front();
        // The log so far comes first, then the message, in one box.
        EXPECT_EQ(box.substr(box.size() - std::strlen(c.message)), c.message);
        EXPECT_EQ(box.substr(0, box.size() - std::strlen(c.message)), failing.LogText());
        EXPECT_NE(box.find(c.logged), std::string::npos) << box;
        EXPECT_EQ(failing.boxesBesideTheSplash, 0) << "the splash goes before the box comes";
        EXPECT_EQ(failing.ExitCode(), CApp::kExitStartFailed);
        EXPECT_EQ(failing.MainWindow(), nullptr);
        EXPECT_FALSE(failing.IsRunning());
        EXPECT_EQ(failing.ExitInstance(), CApp::kExitStartFailed);
        // Its panels go now, not in the exit handlers after main.
        EXPECT_TRUE(COskFramework::Instance().ViewManager().RootPanels().empty());
        apptest::FlushDeletes();
        if (c.from.empty())
            std::filesystem::rename(script.string() + ".gone", script);
        // Rewriting the saved text undoes the edit so that the next case starts clean.
        qmtest::WriteFile(script, original);
    }
}

TEST_F(Startup, AnInstanceGuardThatCannotBeSetUpEndsTheStartWithAMessage) {
    // No private runtime folder, and a data home that cannot hold the user folder.
    setenv("XDG_RUNTIME_DIR", "relative", 1);
    qmtest::WriteFile(folders.root / "file", std::string("x"));
    setenv("XDG_DATA_HOME", (folders.root / "file").c_str(), 1);
    EXPECT_EQ(app.InitInstance(), 0);
    ASSERT_EQ(app.boxes.size(), 1u);
    // rfind with a start position of 0 looks only at the beginning of the text, so this is a
    // prefix check.
    EXPECT_EQ(app.boxes.front().rfind("Unable to start: ", 0), 0u) << app.boxes.front();
    EXPECT_EQ(app.boxesBesideTheSplash, 0);
    EXPECT_EQ(app.ExitCode(), CApp::kExitStartFailed);
    EXPECT_EQ(app.MainWindow(), nullptr);
}

TEST_F(Startup, ASecondInstanceEndsQuietly) {
    // This test holds the instance guard first, so InitInstance returns 0 like a failed start, but
    // with kExitOk and no message box.
    const GT::CInstanceManager first(app.AppName());
    ASSERT_TRUE(first.IsFirstInstance());
    EXPECT_EQ(app.InitInstance(), 0);
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(app.ExitCode(), CApp::kExitOk);
    EXPECT_EQ(app.MainWindow(), nullptr);
}

TEST_F(Startup, RefusedQuitKeepsTheWindowAndAudioSetUpRestartsThePlayer) {
    // No card is set up in this test.
    ASSERT_EQ(app.InitInstance(), 1) << (app.boxes.empty() ? app.LogText() : app.boxes.front());
    auto* messages = new COskTextOut;
    COskFramework::Instance().SetMessageOut(messages);

    // Without a card, start-up has reported that; the idle loop would show it.
    auto* report = dynamic_cast<COskTextOutBuffer*>(COskFramework::Instance().ReportOut());
    ASSERT_NE(report, nullptr);
    report->FlushTo(nullptr);
    // Status 2 makes the recording player's start fail; the audio settings test shows that any
    // non-zero status is reported.
    app.audio.startStatus = 2;
    app.OnCommand(CApp::kCommandSetUpAudioDevice);
    EXPECT_EQ(app.dialogs, 1);
    EXPECT_EQ(app.audio.playerStarts, 2);
    EXPECT_EQ(report->Pending(), "The audio device cannot be used.");
    report->FlushTo(nullptr);

    // An edited document and a user who cancels the confirmation: nothing closes.
    {
        // Asking a modifier for the pattern, inside a scope so the modifier is gone before the
        // check, marks the model edited, so exit has to ask first.
        CModel::CPatternModifier modifier;
        modifier.Pattern();
    }
    ASSERT_TRUE(CModel::Instance().IsEdited());
    {
        // Refuse answers every question with cancel and replaces the message out set above.
        class Refuse : public COskTextOut {
        public:
            int Ask(int, const std::string&, int) override { return kAnswerCancel; }
        };
        COskFramework::Instance().SetMessageOut(new Refuse);
        QPointer<QWidget> window = app.MainWindow();
        app.OnCommand(CApp::kCommandExit);
        apptest::FlushDeletes();
        EXPECT_FALSE(window.isNull());
        EXPECT_TRUE(app.IsRunning());
        EXPECT_NE(ReadText(folders.Config()).find("FileVersion=1.0.0.0"), std::string::npos)
            << "the version is written before the question";
    }
}

TEST(CommandLine, DrivesAreTakenInOrderAndAnythingElseIsRefused) {
    std::vector<std::string> drives;
    std::string error;
    // A trailing slash is removed, and both "--drive x" and "--drive=x" are accepted, in the order
    // given. Each successful call leaves only its own drives, and a relative path is joined to the
    // current directory.
    ASSERT_TRUE(ParseCommandLine({"--drive", "/media/card/", "--drive=/tmp/b"}, drives, error));
    EXPECT_EQ(drives, (std::vector<std::string>{"/media/card", "/tmp/b"}));
    ASSERT_TRUE(ParseCommandLine({"--drive", "rel"}, drives, error));
    EXPECT_EQ(drives, (std::vector<std::string>{(std::filesystem::current_path() / "rel").string()}));
    // A missing value, an empty value, a bare argument and an unknown option each make the call
    // return false with a non-empty error.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--drive"}, {"--drive="}, {"card"}, {"--drives", "x"}}) {
        EXPECT_FALSE(ParseCommandLine(bad, drives, error)) << bad.front();
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
