/*
 * Tests parsing of mountinfo text in the kernel's format into mounts, and how volumes, drives,
 * free space and eject are derived from it. kMountInfo is one fixed sample shared by the parsing,
 * drive-listing and fuzzing tests. The free-space test measures a separate file system and
 * compares the result with df. The drive-folder tests set the shared list with SetDriveFolders and
 * then clear it with an empty list, so later tests start with no drive folders.
 */
#include "foundation/MountTable.h"

#include "support/Fuzz.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Lines in the kernel's format: id, parent, device, root, mount folder, options, optional fields, "-",
// type, source, super options.
const char* const kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,mode=755\n"
    "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 28 8:2 / /boot/efi rw,relatime shared:5 - vfat /dev/sda2 rw\n"
    "31 28 8:3 / /home rw,relatime shared:6 master:2 - ext4 /dev/sda3 rw\n"
    "40 28 7:0 / /snap/core/1 ro,relatime - squashfs /dev/loop0 ro\n"
    "41 28 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n"
    "50 41 8:17 / /media/u/MY\\040CARD rw,nosuid shared:9 - vfat /dev/sdb1 rw,uid=1000\n"
    "51 28 8:33 / /run/media/u/QM530 rw,nosuid - vfat /dev/sdc1 rw\n"
    "52 28 8:3 /u/share /srv/share rw - ext4 /dev/sda3 rw\n" // a bind mount of a sub-folder
    "53 28 8:49 / /mnt/over rw - ext4 /dev/sdd1 rw\n"
    "54 53 0:50 / /mnt/over rw - tmpfs tmpfs rw\n" // hides the volume below it
    "55 28 0:51 / /net rw - nfs server:/export rw\n"
    "malformed line without separator\n"
    "56 28 8:65 / /mnt/short\n";

// The sample has 15 lines and only 13 are kept: the line without the "-" separator and the line
// that stops after the mount folder are dropped. The expected volumes leave out the virtual and
// network file systems, /boot/efi, the snap mount, the bind mount of a sub-folder and the volume
// hidden under /mnt/over. The mount folder "\040" is decoded to a space.
TEST(MountTableTest, VolumesAreWholeBlockDevicesOutsideSystemFolders) {
    const GT::CMountTable table = GT::CMountTable::Parse(kMountInfo);
    EXPECT_EQ(table.Mounts().size(), 13u);
    std::vector<std::string> folders;
    for (const GT::CMount& volume : table.Volumes())
        folders.push_back(volume.mountPoint);
    EXPECT_EQ(folders, (std::vector<std::string>{"/", "/home", "/media/u/MY CARD", "/run/media/u/QM530"}));

    const GT::CMount* card = table.VolumeOf("/media/u/MY CARD/MARVEK/QM0");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->source, "/dev/sdb1");
    EXPECT_EQ(card->fsType, "vfat");
    // "/media/u/MY CARDS" starts with the card's folder, but the next character is not '/', so the
    // deepest volume that holds it is "/".
    EXPECT_EQ(table.VolumeOf("/media/u/MY CARDS")->mountPoint, "/") << "a longer folder name is not inside";
    EXPECT_EQ(table.VolumeOf("/home/u")->mountPoint, "/home");
    EXPECT_EQ(GT::CMountTable::Parse("").VolumeOf("/x"), nullptr);
}

// Volumes come first, named by their last folder ("/" keeps "/"). After them come the drive
// folders that exist. "card/" and "card" become a single entry without the slash. The missing
// folder is dropped, and "/home" is not listed again after its volume.
TEST(MountTableTest, DrivesAreVolumesThenExistingDriveFolders) {
    qmtest::TempDir dir;
    fs::create_directories(dir / "Demo Card");
    const std::string card = (dir / "Demo Card").string();
    const GT::DriveList drives = GT::DrivesOf(GT::CMountTable::Parse(kMountInfo),
                                              {card + "/", (dir / "missing").string(), card, "/home"});
    const GT::DriveList expected = {{"/", "/"},
                                    {"/home", "home"},
                                    {"/media/u/MY CARD", "MY CARD"},
                                    {"/run/media/u/QM530", "QM530"},
                                    {card, "Demo Card"}};
    EXPECT_EQ(drives, expected);
}

TEST(MountTableTest, ListsTheDriveFoldersOfThisRun) {
    qmtest::TempDir dir;
    // The trailing '/' is removed when the list is stored.
    GT::SetDriveFolders({dir.Path().string() + "/"});
    EXPECT_EQ(GT::DriveFolders(), std::vector<std::string>{dir.Path().string()});
    const GT::DriveList drives = GT::ListDrivesWithDisplayNames();
    // The list is cleared before the assertions, so a failed assertion cannot leave it set for
    // later tests.
    GT::SetDriveFolders({});
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.back(), std::make_pair(dir.Path().string(), dir.Path().filename().string()));
}

// The size and the space available, as df reports them for the folder.
bool DfOf(const std::string& folder, std::uint64_t& size, std::uint64_t& avail) {
    qmtest::TempDir out;
    if (qmtest::RunCommand("df -B1 --output=size,avail '" + folder + "' > '" + (out / "df").string() + "'") !=
        0)
        return false;
    const auto bytes = qmtest::ReadFile(out / "df");
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    std::string header1, header2;
    return static_cast<bool>(text >> header1 >> header2 >> size >> avail);
}

// Measured on a file system other than the one of the temporary folder and the root (a tmpfs), so that
// measuring the wrong volume cannot pass.
TEST(MountTableTest, FreeSpaceMatchesDfAtTheDeepestExistingFolder) {
    if (!qmtest::HaveTool("df"))
        GTEST_SKIP() << "df missing";
    // A failed stat gives dev_t(-1), so a path that cannot be read does not share a device with a
    // real folder.
    const auto device = [](const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_dev : dev_t(-1);
    };
    const fs::path other = "/dev/shm";
    // /dev/shm must exist, be writable, and sit on a device different from both the root and the
    // temporary folder.
    if (!fs::is_directory(other) || ::access(other.c_str(), W_OK) != 0 || device(other) == device("/") ||
        device(other) == device(fs::temp_directory_path()))
        GTEST_SKIP() << "no writable /dev/shm on a file system of its own";
    qmtest::TempDir dir(other);
    fs::create_directories(dir / "card");
    std::uint64_t dfSize = 0, dfAvail = 0;
    ASSERT_TRUE(DfOf((dir / "card").string(), dfSize, dfAvail));

    // Deeper folders that do not exist yet are measured at the card folder.
    for (const std::string& path : {(dir / "card").string(), (dir / "card/MARVEK/QM0/SONG0001.QM0/").string(),
                                    (dir / "card").string() + "\\MARVEK\\QM0"}) {
        std::uint64_t total = 0, free = 0;
        ASSERT_TRUE(GT::GetDiskSpace(path, total, free)) << path;
        EXPECT_EQ(total, dfSize) << path;
        // Other programs write to this volume meanwhile: allow a little drift of the free space.
        const std::uint64_t drift = free > dfAvail ? free - dfAvail : dfAvail - free;
        // 512ull << 20 is 512 MiB of allowed drift.
        EXPECT_LT(drift, 512ull << 20) << path;
        EXPECT_LE(free, total);
    }

    // A failed call must leave total at 1 and free at 2, which shows it does not write its outputs
    // on failure.
    std::uint64_t total = 1, free = 2;
    EXPECT_FALSE(GT::GetDiskSpace("", total, free));
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(free, 2u);
}

// Ejecting a drive folder, or a folder inside it, reports success without removing anything.
// "cardx" only shares a prefix with the drive folder. The other temporary folder is neither a
// drive folder nor on a removable device, so it and "" must fail.
TEST(MountTableTest, EjectOfADriveFolderHasNothingToDo) {
    qmtest::TempDir dir;
    fs::create_directories(dir / "card/MARVEK/QM0");
    qmtest::TempDir other;
    GT::SetDriveFolders({(dir / "card").string()});
    EXPECT_TRUE(GT::EjectRemovableDrive((dir / "card").string()));
    EXPECT_TRUE(GT::EjectRemovableDrive((dir / "card/MARVEK/QM0/").string()));
    EXPECT_TRUE(fs::is_directory(dir / "card/MARVEK/QM0")) << "the folder itself is left alone";
    // Not a drive folder, and not on a removable device.
    EXPECT_FALSE(GT::EjectRemovableDrive((dir / "cardx").string()));
    EXPECT_FALSE(GT::EjectRemovableDrive(other.Path().string()));
    EXPECT_FALSE(GT::EjectRemovableDrive(""));
    GT::SetDriveFolders({});
}

// Each generated input is parsed and then queried with VolumeOf. The body has no expectations, so
// only a crash can fail it.
TEST(MountTableTest, ArbitraryMountTablesParseSafely) {
    const std::string seed = kMountInfo;
    qmtest::RunFuzz(
        {std::vector<std::uint8_t>(seed.begin(), seed.end())},
        [](const std::uint8_t* data, std::size_t size) {
            const GT::CMountTable table =
                GT::CMountTable::Parse(std::string(reinterpret_cast<const char*>(data), size));
            table.VolumeOf("/media/u/MY CARD/x");
        },
        3000);
}

} // namespace
