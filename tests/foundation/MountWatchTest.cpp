/*
 * Tests the watcher that compares each new mount table and the state of the drive folders with
 * what it saw before, and reports the volumes that went and the ones that came. A test writes a
 * small mountinfo file with Line, builds a CMountWatch on that file, rewrites it, and then calls
 * Check for the changes or Dispatch to pass them to the installed IDeviceChangeHandler. A Check
 * right after construction is empty, and a second Check repeats nothing, so the watcher keeps the
 * last state it reported.
 */
#include "foundation/MountWatch.h"

#include "foundation/DeviceChangeHandler.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using Changes = std::vector<GT::CDriveChange>;
constexpr int kArrival = GT::IDeviceChangeHandler::kArrival;
constexpr int kRemoval = GT::IDeviceChangeHandler::kRemoval;

// The device 8:1 is a block device and the type is vfat, so every line built here describes a
// volume.
std::string Line(int id, const std::string& folder, const std::string& source) {
    return std::to_string(id) + " 28 8:1 / " + folder + " rw shared:1 - vfat " + source + " rw\n";
}

// Records every change it is told about and answers true.
class CRecorder : public GT::IDeviceChangeHandler {
public:
    bool OnDeviceChange(int kind, const std::string& drive) override {
        seen.push_back({kind, drive});
        return true;
    }
    Changes seen;
};

// Removals are listed before arrivals. B keeps its folder but now has another source device, so it
// appears as a removal and then as an arrival.
TEST(MountWatchTest, ReportsRemovalsThenArrivalsOfVolumes) {
    qmtest::TempDir dir;
    const fs::path table = dir / "mountinfo";
    qmtest::WriteFile(table, Line(1, "/", "/dev/sda1") + Line(2, "/media/u/A", "/dev/sdb1") +
                                 Line(3, "/media/u/B", "/dev/sdc1"));
    GT::CMountWatch watch(table.string(), {});
    EXPECT_TRUE(watch.Check().empty());

    // A removed, C arrives, and B now holds another card.
    qmtest::WriteFile(table, Line(1, "/", "/dev/sda1") + Line(3, "/media/u/B", "/dev/sdd1") +
                                 Line(4, "/media/u/C", "/dev/sde1"));
    EXPECT_EQ(watch.Check(), (Changes{{kRemoval, "/media/u/A"},
                                      {kRemoval, "/media/u/B"},
                                      {kArrival, "/media/u/B"},
                                      {kArrival, "/media/u/C"}}));
    EXPECT_TRUE(watch.Check().empty());

    // An empty table removes every volume, "/" included.
    qmtest::WriteFile(table, std::string());
    EXPECT_EQ(watch.Check(), (Changes{{kRemoval, "/"}, {kRemoval, "/media/u/B"}, {kRemoval, "/media/u/C"}}));
}

// A drive folder arrives when it starts to exist and is removed when it stops existing, with no
// mountinfo line involved.
TEST(MountWatchTest, DriveFoldersComeAndGo) {
    qmtest::TempDir dir;
    const fs::path table = dir / "mountinfo";
    qmtest::WriteFile(table, std::string());
    const std::string card = (dir / "card").string();
    GT::CMountWatch watch(table.string(), {card});
    EXPECT_TRUE(watch.Check().empty());

    fs::create_directories(card);
    EXPECT_EQ(watch.Check(), (Changes{{kArrival, card}}));
    fs::remove(card);
    EXPECT_EQ(watch.Check(), (Changes{{kRemoval, card}}));
}

// The built-in handler answers false. Dispatch returns the number of changes it sent, here one
// removal and one arrival. Installing nullptr puts back a handler other than the recorder, so the
// local recorder is not left installed after the test.
TEST(MountWatchTest, DispatchTellsTheInstalledHandler) {
    EXPECT_FALSE(GT::IDeviceChangeHandler::Instance().OnDeviceChange(kRemoval, "/media/u/A"))
        << "the default handler answers false";

    qmtest::TempDir dir;
    const fs::path table = dir / "mountinfo";
    qmtest::WriteFile(table, Line(2, "/media/u/A", "/dev/sdb1"));
    GT::CMountWatch watch(table.string(), {});
    qmtest::WriteFile(table, Line(3, "/media/u/C", "/dev/sdc1"));

    CRecorder recorder;
    GT::IDeviceChangeHandler::Install(&recorder);
    EXPECT_EQ(&GT::IDeviceChangeHandler::Instance(), &recorder);
    EXPECT_EQ(watch.Dispatch(), 2);
    GT::IDeviceChangeHandler::Install(nullptr);
    EXPECT_EQ(recorder.seen, (Changes{{kRemoval, "/media/u/A"}, {kArrival, "/media/u/C"}}));
    EXPECT_NE(&GT::IDeviceChangeHandler::Instance(), &recorder);
}

// Without arguments the watcher reads the live mount table and has a usable descriptor. Wait(0)
// returns false, and Check finds no change between construction and the call.
TEST(MountWatchTest, WatchesTheLiveMountTable) {
    GT::CMountWatch watch;
    ASSERT_GE(watch.FileDescriptor(), 0);
    EXPECT_FALSE(watch.Wait(0));
    EXPECT_TRUE(watch.Check().empty());
}

} // namespace
