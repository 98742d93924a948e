#pragma once
// The process-wide framework built from the test script of bound values, with recording stand-ins
// for what the windows provide (message boxes with scripted answers, the report shown at idle
// time, the wait cursor, the candidate-drive menu, the file dialogs), a recording model listener
// and a recording audio output; a fresh model and domain for every test. Cards come from the
// blank-card generator.
#include "domain/BufferAccessor.h"
#include "domain/BufferChanges.h"
#include "domain/DeviceChangeHandler.h"
#include "domain/Domain.h"
#include "domain/Model.h"
#include "domain/PreviewAudio.h"

#include "foundation/MessageTable.h"
#include "foundation/MountTable.h"
#include "framework/core/OskFramework.h"
#include "framework/core/OskWaitCursor.h"
#include "model/DrumKit.h"
#include "support/RecordingPreviewAudio.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace domaintest {

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string ValuesScript() {
    return ReadText(std::filesystem::path(QM_SOURCE_DIR) / "tests/domain/data/values.xml");
}

// The message box: every question is recorded and answered from the script (OK when empty).
class ScriptedAsk : public COskTextOut {
public:
    struct Question {
        int type;
        std::string text;
        int icon;
    };
    int Ask(int type, const std::string& text, int icon) override {
        questions.push_back({type, text, icon});
        if (answers.empty())
            return kAnswerOk;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<Question> questions;
    std::deque<int> answers;
};

// The report channel: keeps the pending report as the shell's buffer does and records each one.
class RecordingReport : public COskTextOutBuffer {
public:
    std::vector<std::string> written;

protected:
    void WriteRaw(const std::string& text) override {
        written.push_back(text);
        COskTextOutBuffer::WriteRaw(text);
    }
};

class RecordingListener : public IModelEventListener {
public:
    using Event = std::tuple<int, int, int>;
    bool OnModelEvent(const CModelEvent& event, std::int32_t a, std::int32_t b) override {
        EXPECT_EQ(event.value, -1);
        events.emplace_back(event.kind, a, b);
        return true;
    }
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (const auto& e : events)
            kinds.push_back(std::get<0>(e));
        return kinds;
    }
    bool Has(int kind) const {
        for (const auto& e : events)
            if (std::get<0>(e) == kind)
                return true;
        return false;
    }
    std::vector<Event> events;
};

class RecordingWaitCursor : public IOskWaitCursorService {
public:
    void BeginWaitCursor() override { ++begun; }
    void EndWaitCursor() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

class ScriptedMenu : public COskPopupMenu {
public:
    explicit ScriptedMenu(int* choice, std::vector<std::string>* shown) : m_choice(choice), m_shown(shown) {}
    std::int32_t Track(const COskPopupMenuItemList& items, std::vector<std::int32_t>& path, const COskPoint*,
                       bool) override {
        m_shown->clear();
        for (const auto& item : items.Items())
            m_shown->push_back(item->Text());
        path.clear();
        if (*m_choice >= 0)
            path.push_back(*m_choice);
        return *m_choice;
    }

private:
    int* m_choice;
    std::vector<std::string>* m_shown;
};

class ScriptedDialogs : public IFileDialogs {
public:
    bool ShowAudioFileDialog(int, std::string& path) override { return Answer(path); }
    bool ShowMidiFileDialog(int, std::string& path) override { return Answer(path); }
    std::string path; // empty: the user cancels
    int shown = 0;

private:
    bool Answer(std::string& out) {
        ++shown;
        out = path;
        return !path.empty();
    }
};

class DomainFixture : public ::testing::Test {
protected:
    // The audio output at 100 frames a tick, looping from tick 7.
    DomainFixture() {
        audio.framesPerTick = 100;
        audio.loops = true;
        audio.tickOffset = 7;
    }

    void SetUp() override { Build(ValuesScript()); }

    void TearDown() override {
        IPreviewAudio::Install(nullptr);
        IFileDialogs::Install(nullptr);
        COskWaitCursor::SetService(nullptr);
        GT::SetDriveFolders({});
        CDomain::Choices() = CDomain::CChoices();
        CDomain::ResetInstance();
        CModel::ResetInstance();
        OskFramework().DestroyManagers();
        OskFramework().SetPopupMenu(nullptr);
    }

    // Rebuilds the framework from the script and gives the test a fresh model and domain.
    void Build(const std::string& script) {
        COskFramework& framework = OskFramework();
        framework.DestroyManagers();
        ask = new ScriptedAsk;
        report = new RecordingReport;
        log = new COskTextOutStringStream;
        framework.SetMessageOut(ask);
        framework.SetReportOut(report);
        framework.SetLogOut(log);
        framework.SetPopupMenu(std::make_unique<ScriptedMenu>(&menuChoice, &menuItems));
        framework.SetScriptFolder(std::filesystem::path(QM_PRESET_WAVE_DATA).parent_path().string() + "/");
        framework.SetUserFolder(user.Path().string() + "/");
        BeforeRead(framework);
        std::istringstream in(script);
        ASSERT_TRUE(framework.ReadScript(in) && framework.CreateManagers()) << log->Text();
        COskWaitCursor::SetService(&cursor);
        IPreviewAudio::Install(&audio);
        IFileDialogs::Install(&dialogs);
        CMessageTable::Instance().SetLanguage(CMessageTable::kEnglish);
        CModel::ResetInstance();
        CDomain::ResetInstance();
        Values().AttachManager(&framework.BufferManager());
        CDomain::Instance().LoadMessages();
    }

    // Installs what the script's resources need (the managers were just destroyed).
    virtual void BeforeRead(COskFramework&) {}

    // The model initialised with the presets and a listener, as the domain's start-up leaves it
    // before connecting.
    CModel& ReadyModel() {
        CModel& model = CModel::Instance();
        model.Initialize();
        EXPECT_TRUE(model.LoadPresets(QM_PRESET_WAVE_DATA));
        model.AddListener(&listener);
        return model;
    }

    // The system's interpreter when there is one: a version manager's shim takes seconds to start.
    static std::string Python() {
        return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    }

    // A card made by the blank-card generator in its own folder, which stands for a drive.
    static std::filesystem::path MakeCard(const qmtest::TempDir& dir, const std::string& options = "") {
        const std::string command = Python() + " '" + QM_SOURCE_DIR + "/tools/make_card.py' " + options + " '" +
                                    dir.Path().string() + "' >/dev/null";
        EXPECT_EQ(qmtest::RunCommand(command), 0) << command;
        return dir.Path() / "MARVEK" / "QM0";
    }

    // A card laid out by the model tests' fixture generator from a JSON description; answers the
    // folder of song 0001.
    static std::filesystem::path MakeJsonCard(const qmtest::TempDir& dir, const std::string& json) {
        qmtest::WriteFile(dir / "card.json", json);
        const std::string command = Python() + " '" + QM_SOURCE_DIR + "/tests/model/card_fixture.py' '" +
                                    (dir / "card.json").string() + "' '" + dir.Path().string() + "'";
        EXPECT_EQ(qmtest::RunCommand(command), 0) << command;
        return dir.Path() / "MARVEK" / "QM0" / "SONG0001.QM0";
    }

    void UseDrives(const std::vector<std::string>& folders) { GT::SetDriveFolders(folders); }
    // The card in the drive folder leaves its reader (its folder renamed to "away") and the device change
    // is sent.
    void RemoveCard(const std::filesystem::path& drive) {
        std::filesystem::rename(drive / "MARVEK", drive / "away");
        CDeviceChangeHandler::Register();
        EXPECT_TRUE(GT::IDeviceChangeHandler::Instance().OnDeviceChange(1, drive.string()));
        GT::IDeviceChangeHandler::Install(nullptr);
    }
    // Every regular file under the folder with its bytes, by its path inside the folder. A file past
    // 16 MiB (a sparse one a test made) stands for its size, its modification time and its first MiB.
    static std::map<std::string, std::string> Files(const std::filesystem::path& root) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            std::string& bytes = files[std::filesystem::relative(entry.path(), root).string()];
            if (entry.file_size() <= (std::uintmax_t{16} << 20)) {
                bytes = ReadText(entry.path());
                continue;
            }
            bytes.assign(std::size_t{1} << 20, '\0');
            std::ifstream(entry.path(), std::ios::binary)
                .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            bytes += " size " + std::to_string(entry.file_size()) + " written " +
                     std::to_string(entry.last_write_time().time_since_epoch().count());
        }
        return files;
    }
    // The paths of the files under the folder that were added, removed or changed since `before`.
    static std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                                 const std::filesystem::path& root) {
        const std::map<std::string, std::string> now = Files(root);
        std::vector<std::string> changed;
        for (const auto& [path, bytes] : before)
            if (!now.count(path) || now.at(path) != bytes)
                changed.push_back(path);
        for (const auto& [path, bytes] : now)
            if (!before.count(path))
                changed.push_back(path);
        return changed;
    }

    // What the shell shows at idle time: the pending report, then emptied.
    std::string Idle() {
        const std::string shown = report->Pending();
        report->FlushTo(nullptr);
        return shown;
    }

    static std::string Message(int number) { return CMessageTable::Instance().Message(number); }

    // Message numbers of the questions asked so far; a question made of messages one a line gives
    // each line's number.
    std::vector<int> AskedNumbers() const {
        std::vector<int> numbers;
        for (const auto& q : ask->questions) {
            if (NumberOf(q.text) != -1) {
                numbers.push_back(NumberOf(q.text));
                continue;
            }
            std::size_t from = 0;
            for (std::size_t end = q.text.find('\n'); from <= q.text.size(); end = q.text.find('\n', from)) {
                numbers.push_back(NumberOf(q.text.substr(from, end - from)));
                if (end == std::string::npos)
                    break;
                from = end + 1;
            }
        }
        return numbers;
    }
    std::vector<int> ReportedNumbers() const {
        std::vector<int> numbers;
        for (const auto& text : report->written)
            numbers.push_back(NumberOf(text));
        return numbers;
    }
    static int NumberOf(const std::string& text) {
        for (const auto& entry : CMessageTable::BuiltInMessages())
            if (text == entry.english)
                return entry.number;
        return -1;
    }

    std::int32_t Int(COskValue* value) const { return value ? value->GetInteger() : -999; }
    std::string Text(COskValue* value) const { return value ? value->GetString() : "<unbound>"; }

    qmtest::TempDir user;
    ScriptedAsk* ask = nullptr;
    RecordingReport* report = nullptr;
    COskTextOutStringStream* log = nullptr;
    RecordingWaitCursor cursor;
    qmtest::RecordingPreviewAudio audio;
    ScriptedDialogs dialogs;
    RecordingListener listener;
    int menuChoice = -1;
    std::vector<std::string> menuItems;
};

} // namespace domaintest
