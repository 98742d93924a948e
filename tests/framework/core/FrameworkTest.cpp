/*
 * Exercises COskFramework as the owner of the managers and of the text-output slots. The tests
 * cover sink ownership across slots, the destruction order of views and resources, and how script
 * elements are routed to managers. They also cover where CreateManagers stops, the Dump layout,
 * the window-position file, and the by-number message helpers that use the global framework and
 * the message table. Managers and sinks are handed over to the framework, so tests keep raw
 * pointers to watch them afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ScriptFixture.h"
#include "foundation/MessageTable.h"
#include "support/TempDir.h"

namespace {

using qmtest::ScriptFixture;

// A sink that counts how many of its kind are alive.
class CountedOut : public COskTextOut {
public:
    // Shared by every test here; each block expects it back at zero once its framework has
    // released the sinks.
    static int alive;
    CountedOut() { ++alive; }
    ~CountedOut() override { --alive; }
};
int CountedOut::alive = 0;

// A sink held in several slots is deleted only when no slot holds it any more, and then only once.
TEST(Framework, SinksSharedBetweenSlotsAreDeletedOnce) {
    {
        COskFramework framework;
        auto* shared = new CountedOut;
        framework.SetMessageOut(shared);
        framework.SetDumpOut(shared);
        framework.SetMessageOut(new CountedOut); // slot 3 still holds the first one
        // The live sinks are the shared one and the new message sink.
        EXPECT_EQ(CountedOut::alive, 2);
        EXPECT_EQ(framework.DumpOut(), shared);
        // DestroyManagers deletes both sinks and empties every slot.
        framework.DestroyManagers();
        EXPECT_EQ(CountedOut::alive, 0);
        EXPECT_EQ(framework.MessageOut(), nullptr);
        EXPECT_EQ(framework.DumpOut(), nullptr);
    }
    {
        COskFramework framework;
        framework.SetReportOut(new CountedOut);
        framework.SetLogOut(new CountedOut);
        // Giving a slot the sink it already holds must not delete that sink first, or the Write
        // below would use a deleted sink.
        framework.SetLogOut(framework.LogOut()); // the same sink again stays alive
        framework.SetReportOut(framework.ReportOut());
        EXPECT_EQ(CountedOut::alive, 2);
        framework.LogOut()->Write("still usable");
        // A slot that does not exist refuses the sink without leaking it or losing a held one.
        framework.SetTextOut(COskFramework::kSlotCount, new CountedOut);
        framework.SetTextOut(-1, new CountedOut);
        // Both refused sinks were deleted, so the count stays at the two that are held.
        EXPECT_EQ(CountedOut::alive, 2);
        // A refused sink that another slot still holds is not deleted.
        framework.SetTextOut(-1, framework.LogOut());
        EXPECT_EQ(CountedOut::alive, 2);
    }
    EXPECT_EQ(CountedOut::alive, 0); // the destructor releases what is left
}

// Root panels use the resources (bitmaps, tables) while they are torn down: when the framework is
// destroyed without DestroyManagers (a failed start-up), the views must go before the resources.
TEST(Framework, ViewsAreDestroyedBeforeTheResourcesTheyUse) {
    // Its destructor looks up a table through the resource manager, so found is true only if the
    // resources still exist when the views are destroyed.
    class Views : public COskViewManager {
    public:
        Views(COskResourceManager*& resources, bool& found) : m_resources(resources), m_found(found) {}
        ~Views() override { m_found = m_resources->FindIntegerTable("levels") != nullptr; }

    private:
        COskResourceManager*& m_resources;
        bool& m_found;
    };
    COskResourceManager* resources = nullptr;
    bool found = false;
    {
        COskFramework framework;
        framework.SetViewManager(std::make_unique<Views>(resources, found));
        auto levels = std::make_unique<COskIntegerTable>(std::vector<std::int32_t>{0, 10});
        levels->SetName("levels");
        framework.ResourceManager().AddIntegerTable(std::move(levels));
        // Set last, after the table is added, and read only from the Views destructor.
        resources = &framework.ResourceManager();
    }
    EXPECT_TRUE(found);
}

// ReadScript passes each top-level element to the manager that owns that kind of definition, and
// the checks read them back from each manager.
TEST(Framework, ReadScriptHandsElementsToTheirOwners) {
    COskFramework framework;
    std::istringstream in(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><script>"
        "<structType><type>t</type></structType><struct><type>a</type></struct><midiStruct><type>m</type></"
        "midiStruct>"
        "<midiIn><name>in</name></midiIn><midiOut><name>out</name></midiOut><panelType><type>pt</type></"
        "panelType>"
        "<panel><name>main</name></panel><panel><name>sub</name></panel><bitmap><name>b</name></bitmap>"
        "<textWriter><name>w</name></textWriter><stringTable><name>s</name></stringTable>"
        "<numberTable><name>n</name><table>1,2</table></numberTable></script>");
    ASSERT_TRUE(framework.ReadScript(in));
    EXPECT_EQ(framework.BufferManager().StructTypes().size(), 1u);
    EXPECT_EQ(framework.BufferManager().RootStructDefinitions().at(0).type, "a");
    EXPECT_EQ(framework.BufferManager().MidiStructDefinitions().at(0).type, "m");
    EXPECT_EQ(framework.MidiManager().InputDefinitions().size(), 1u);
    EXPECT_EQ(framework.MidiManager().OutputDefinitions().size(), 1u);
    EXPECT_EQ(framework.ViewManager().PanelTypes().at(0).type, "pt");
    ASSERT_EQ(framework.ViewManager().RootPanelDefinitions().size(), 2u);
    // Panel names are kept as attributes, and the panels stay in script order.
    EXPECT_EQ(framework.ViewManager().RootPanelDefinitions()[1].attributes.at(0).value, "sub");
    EXPECT_EQ(framework.ResourceManager().BitmapDefinitions().size(), 1u);
    EXPECT_EQ(framework.ResourceManager().TextWriterDefinitions().size(), 1u);
    EXPECT_EQ(framework.ResourceManager().StringTableDefinitions().size(), 1u);
    EXPECT_EQ(framework.ResourceManager().NumberTableDefinitions().at(0).attributes.at(1).value, "1,2");

    // Definitions read before an unknown tag stay with their owners.
    std::istringstream bad(
        "<struct><type>b</type></struct><panel attr=\"1\"></panel><struct><type>c</type></struct>");
    // The same framework reads a second script: struct b joins a, but c, which comes after the
    // panel element, is not added.
    EXPECT_FALSE(framework.ReadScript(bad));
    EXPECT_EQ(framework.BufferManager().RootStructDefinitions().size(), 2u);
}

// Managers that fail on request, to see where building stops.
struct FailingResources : COskResourceManager {
    bool Create() override { return false; }
};
struct FailingMidi : COskMidiManager {
    bool Create(COskBufferManager&) override { return false; }
};
struct FailingViews : COskViewManager {
    bool created = false;
    // Records that Create was reached, then fails.
    bool Create(COskBufferManager&, COskResourceManager&) override { return created = true, false; }
};

// Managers are created in the order resources, MIDI, views; each failure logs one message and
// stops the build.
TEST(Framework, CreateManagersStopsAtTheFirstFailure) {
    {
        ScriptFixture f;
        f.Framework().SetResourceManager(std::make_unique<FailingResources>());
        EXPECT_FALSE(f.Build(""));
        EXPECT_EQ(f.Log(), "Unable to create resource manager.\n");
    }
    {
        ScriptFixture f;
        f.Framework().SetMidiManager(std::make_unique<FailingMidi>());
        auto views = std::make_unique<FailingViews>();
        FailingViews* viewsSeen = views.get();
        f.Framework().SetViewManager(std::move(views));
        EXPECT_FALSE(f.Build(""));
        EXPECT_EQ(f.Log(), "Unable to create MIDI manager.\n");
        // MIDI failed first, so the view manager's Create was never called.
        EXPECT_FALSE(viewsSeen->created);
    }
    {
        ScriptFixture f;
        f.Framework().SetViewManager(std::make_unique<FailingViews>());
        EXPECT_FALSE(f.Build(""));
        EXPECT_EQ(f.Log(), "Unable to create view manager.\n");
    }
}

// Each manager writes under its own marker in a fixed order, and the one root struct r appears
// with its address.
TEST(Framework, DumpWritesEveryManagerUnderItsMarker) {
    ScriptFixture f;
    ASSERT_TRUE(
        f.Build("<structType><type>r</type><name>r</name><address>01</address><size>00</size></structType>"
                "<struct><type>r</type></struct>"));
    COskTextOutStringStream out;
    f.Framework().Dump(out);
    EXPECT_EQ(out.Text(), "<!-- buffer manager -->\n"
                          "    <!-- root structs -->\n"
                          "        r, address=00000001 00000001, \n"
                          "        <!--child structs-->\n"
                          "    <!-- MIDI structs -->\n"
                          "<!-- MIDI manager -->\n"
                          "<!-- view manager -->\n"
                          "<!-- resource manager -->\n"
                          "    <!-- bitmaps -->\n"
                          "    <!-- to writers -->\n"
                          "    <!-- string tables -->\n"
                          "    <!-- integer tables -->\n");
}

// Root panels as the window-position file sees them.
class FakePanel : public IOskWindowPlacement {
public:
    FakePanel(std::string name, COskPoint position, bool open, COskPoint window = {})
        : m_name(std::move(name)), m_position(position), m_open(open), m_window(window) {}
    const std::string& Name() const override { return m_name; }
    bool IsOpen() const override { return m_open; }
    // Closing copies the window's position into the saved one, which SaveWindowPositions then
    // writes.
    void Deactivate() override { m_open = false, m_position = m_window; }
    COskPoint SavedPosition() const override { return m_position; }
    void SetSavedPosition(const COskPoint& position) override { m_position = position; }

private:
    std::string m_name;
    COskPoint m_position;
    bool m_open;
    COskPoint m_window;
};

class FakeViews : public COskViewManager {
public:
    std::vector<FakePanel> panels;
    // The pointers stay valid only while panels is not resized, and the test fills it before any
    // call.
    std::vector<IOskWindowPlacement*> RootPanels() override {
        std::vector<IOskWindowPlacement*> out;
        for (FakePanel& p : panels)
            out.push_back(&p);
        return out;
    }
};

// The file alternates a name line and an x,y line, and LoadWindowPositions applies each pair to
// the first root panel with that name.
TEST(Framework, WindowPositionsFile) {
    qmtest::TempDir dir;
    COskFramework framework;
    framework.SetUserFolder(dir.Path().string() + "/");
    auto views = std::make_unique<FakeViews>();
    FakeViews& v = *views;
    v.panels = {
        {"main", {1, 2}, false}, {"twin", {0, 0}, false}, {"twin", {0, 0}, false}, {"tool", {5, 5}, false}};
    framework.SetViewManager(std::move(views));

    // With no file, loading leaves every saved position as it was.
    framework.LoadWindowPositions(); // no file: nothing changes
    EXPECT_EQ(v.panels[0].SavedPosition().x, 1);

    // Blanks before the numbers are accepted and an unknown name is skipped. The 300-character
    // line ends reading, so the final main 99,99 never applies.
    qmtest::WriteFile(dir / "WindowPosition.txt",
                      std::string("main\n 12,-40\ntwin\n7,8\ntool\n12;40\nnobody\n3,3\n") +
                          std::string(300, 'x') + "\n1,1\nmain\n99,99\n");
    framework.LoadWindowPositions();
    EXPECT_EQ(v.panels[0].SavedPosition().x, 12);
    EXPECT_EQ(v.panels[0].SavedPosition().y, -40);
    EXPECT_EQ(v.panels[1].SavedPosition().x, 7); // only the first panel of a name
    EXPECT_EQ(v.panels[2].SavedPosition().x, 0);
    EXPECT_EQ(v.panels[3].SavedPosition().x, 5); // 12;40 does not parse
    // The over-long line ended reading: the last pair was not applied.

    qmtest::WriteFile(dir / "WindowPosition.txt", std::string("main\n3,4\ntool\n"));
    // A name without a coordinate line leaves tool unchanged at 5.
    framework.LoadWindowPositions();
    EXPECT_EQ(v.panels[0].SavedPosition().x, 3);
    EXPECT_EQ(v.panels[3].SavedPosition().x, 5);

    // An open panel is closed before saving, so its window position, -20,30, is what gets written.
    v.panels[3] = FakePanel("tool", {5, 5}, true, {-20, 30});
    framework.SaveWindowPositions();
    EXPECT_FALSE(v.panels[3].IsOpen());
    // Every root panel is written in order, including both twins with their own positions.
    EXPECT_EQ(qmtest::ReadText(dir / "WindowPosition.txt"),
              "main\n3,4\ntwin\n7,8\ntwin\n0,0\ntool\n-20,30\n");
}

} // namespace

namespace {

// A message box that records what it shows and answers a fixed code.
class FakeBox : public COskTextOut {
public:
    std::string shown;
    std::vector<std::string> asked;
    // Records type, text and icon, and always answers yes.
    int Ask(int type, const std::string& text, int icon) override {
        asked.push_back(std::to_string(type) + ":" + text + ":" + std::to_string(icon));
        return kAnswerYes;
    }

protected:
    // Brackets each write so that separate writes can be told apart.
    void WriteRaw(const std::string& text) override { shown += "[" + text + "]"; }
};

// Uses the global framework and message table, so the numbers added here are removed and the
// managers destroyed before the test ends.
TEST(Framework, MessagesByNumberGoThroughTheChannels) {
    CMessageTable& table = CMessageTable::Instance();
    table.SetMessage(table.Language(), 901, "first");
    table.SetMessage(table.Language(), 902, "second");
    COskFramework& framework = OskFramework();
    auto* box = new FakeBox;
    framework.SetMessageOut(box);
    framework.SetReportOut(new COskTextOutBuffer);

    ReportMessageById(901);
    ReportMessageById(902);
    FlushReportedMessages();
    FlushReportedMessages();
    // Only the later report reaches the box, and the second flush adds nothing.
    EXPECT_EQ(box->shown, "[second]");
    EXPECT_EQ(AskUserById(2, 901, 0), COskTextOut::kAnswerYes);
    WarnUserById(902);
    // WarnUserById asks with type 0 and icon 1, as the recorded string shows.
    EXPECT_EQ(box->asked, (std::vector<std::string>{"2:first:0", "0:second:1"}));

    // Empties the slots and deletes the box, so box must not be used after this.
    framework.DestroyManagers();
    table.RemoveMessage(table.Language(), 901);
    table.RemoveMessage(table.Language(), 902);
    EXPECT_EQ(AskUserById(1, 901, 0), COskTextOut::kAnswerOk); // no channel installed
    EXPECT_FALSE(OpenProgramFileById(901));                    // no text: nothing to open
}

} // namespace
