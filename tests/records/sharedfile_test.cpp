// Sharing modes between handles and between processes, dispositions, and
// the mounts whose locks cannot be trusted.
#include "platform/sharedfile.h"
#include "share_helper.h"
#include "support/test_env.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

namespace {

// Checks that shared_open provides Windows-style access and share modes on top of file locks. It
// tests them between handles in one process and against a helper process from share_helper. Each
// mode pair is compared with kExpected, and shared_modes_compatible must agree. The locks sit on
// marker bytes at offset 2^62, the first of them a guard that an open must be able to take.
// Further tests cover dispositions and their errors, deletion, read-only files, handle I/O,
// zero-filled creation and moves. The LockReach tests feed mountinfo text to
// lock_reach_from_mountinfo to find mounts whose locks hold only on this machine.
struct Modes {
    unsigned access;
    unsigned share;
    const char* name;
};

// The nine combinations of three accesses and three share settings; share-write alone appears only
// in the marker-byte test.
const std::array<Modes, 9> kAllModes = {{
    {FILE_ACCESS_READ, FILE_SHARE_NONE, "R/none"},
    {FILE_ACCESS_READ, FILE_SHARE_READ, "R/R"},
    {FILE_ACCESS_READ, FILE_SHARE_READ_WRITE, "R/RW"},
    {FILE_ACCESS_WRITE, FILE_SHARE_NONE, "W/none"},
    {FILE_ACCESS_WRITE, FILE_SHARE_READ, "W/R"},
    {FILE_ACCESS_WRITE, FILE_SHARE_READ_WRITE, "W/RW"},
    {FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE, "RW/none"},
    {FILE_ACCESS_READ_WRITE, FILE_SHARE_READ, "RW/R"},
    {FILE_ACCESS_READ_WRITE, FILE_SHARE_READ_WRITE, "RW/RW"},
}};

// Rows: the holder; columns: the newcomer (in kAllModes order). Written out
// by hand from the rule, not computed by the code under test.
const char* const kExpected[9] = {
    "---------",  // R/none
    "-xx------",  // R/R
    "-xx-xx-xx",  // R/RW
    "---------",  // W/none
    "--x------",  // W/R
    "--x--x--x",  // W/RW
    "---------",  // RW/none
    "--x------",  // RW/R
    "--x--x--x",  // RW/RW
};

class SharedFileTest : public ::testing::Test {
protected:
    // reset_shared_file_state runs first because later tests change g_shared_files fields and
    // never set them back.
    void SetUp() override {
        reset_shared_file_state();
        path = env.datadir() + "/FILE.DAT";
        // Ten known bytes let later tests see whether a file was truncated or rewritten.
        ASSERT_TRUE(write_file(path, "0123456789"));
    }
    SharedFile open_existing(const Modes& m, SharedError* error = nullptr) {
        return shared_open(path, m.access, m.share, Disposition::OpenExisting, error);
    }
    TestEnv env;
    std::string path;
};

TEST_F(SharedFileTest, EveryPairOfModesInOneProcessFollowsTheRule) {
    for (int h = 0; h < 9; ++h) {
        SharedFile holder = open_existing(kAllModes[h]);
        ASSERT_TRUE(holder) << kAllModes[h].name;
        for (int n = 0; n < 9; ++n) {
            SharedError error = SharedError::None;
            SharedFile newcomer = open_existing(kAllModes[n], &error);
            // A newcomer is admitted only if the holder's share allows the newcomer's access and
            // the newcomer's share allows the holder's access. For example, holder W/R admits only
            // R/RW, since that newcomer reads and also shares writing.
            bool expected = kExpected[h][n] == 'x';
            EXPECT_EQ(static_cast<bool>(newcomer), expected)
                << "holder " << kAllModes[h].name << ", newcomer " << kAllModes[n].name;
            if (!expected) {
                // A refusal caused by modes must be reported as a sharing violation, not as
                // another error.
                EXPECT_EQ(error, SharedError::SharingViolation);
            }
            EXPECT_EQ(shared_modes_compatible(kAllModes[h].access, kAllModes[h].share,
                                              kAllModes[n].access, kAllModes[n].share),
                      expected);
        }
    }
}

TEST_F(SharedFileTest, EveryPairOfModesBetweenTwoProcessesFollowsTheRule) {
    for (int h = 0; h < 9; ++h) {
        bool opened = false;
        // The same table must hold when the holder lives in another process, which learns of our
        // modes only through the locks.
        Helper holder = start_holder(path, kAllModes[h].access, kAllModes[h].share,
                                     static_cast<int>(Disposition::OpenExisting), &opened);
        ASSERT_TRUE(opened) << kAllModes[h].name;
        for (int n = 0; n < 9; ++n) {
            SharedFile newcomer = open_existing(kAllModes[n]);
            EXPECT_EQ(static_cast<bool>(newcomer), kExpected[h][n] == 'x')
                << "holder " << kAllModes[h].name << ", newcomer " << kAllModes[n].name;
        }
        finish_helper(&holder);
        // Once the holder is gone, anything goes.
        EXPECT_TRUE(open_existing(kAllModes[0]));
    }
}

TEST_F(SharedFileTest, OtherProcessIsRefusedWhileWeHoldAndAdmittedAfter) {
    // We hold read-write and share only reading. A writer is refused, a reader that shares
    // read-write is admitted, and after our close the writer gets in.
    SharedFile mine = open_existing({FILE_ACCESS_READ_WRITE, FILE_SHARE_READ, "RW/R"});
    ASSERT_TRUE(mine);
    bool opened = true;
    Helper writer = start_holder(path, FILE_ACCESS_WRITE, FILE_SHARE_READ_WRITE,
                                 static_cast<int>(Disposition::OpenExisting), &opened);
    EXPECT_FALSE(opened);
    finish_helper(&writer);
    Helper reader = start_holder(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE,
                                 static_cast<int>(Disposition::OpenExisting), &opened);
    EXPECT_TRUE(opened);
    finish_helper(&reader);
    mine.close();
    writer = start_holder(path, FILE_ACCESS_WRITE, FILE_SHARE_READ_WRITE,
                          static_cast<int>(Disposition::OpenExisting), &opened);
    EXPECT_TRUE(opened);
    finish_helper(&writer);
}

TEST_F(SharedFileTest, FileCreatedWithoutSharingIsLockedFromItsFirstMoment) {
    std::string fresh = env.datadir() + "/NEW.DAT";
    // The locks must be in place before any other process can open the new name, so even a reader
    // that shares everything is refused.
    SharedFile created =
        shared_open(fresh, FILE_ACCESS_WRITE, FILE_SHARE_NONE, Disposition::CreateNew);
    ASSERT_TRUE(created);
    bool opened = true;
    Helper other = start_holder(fresh, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE,
                                static_cast<int>(Disposition::OpenExisting), &opened);
    EXPECT_FALSE(opened);
    finish_helper(&other);
    // A second creator, in another process, finds the name taken.
    other = start_holder(fresh, FILE_ACCESS_WRITE, FILE_SHARE_NONE,
                         static_cast<int>(Disposition::CreateNew), &opened);
    EXPECT_FALSE(opened);
    finish_helper(&other);
}

// Another program sees our modes only through these bytes, so they are
// pinned here: a raw descriptor looks at each one.
TEST_F(SharedFileTest, ModesAreLocksOnMarkerBytesAtTwoToTheSixtySecond) {
    const off_t base = off_t(1) << 62;
    // F_OFD_GETLK with a write lock reports any lock held by another open file description, and
    // raw is a separate description from the SharedFile's even within this process.
    auto locked = [&](int fd, off_t offset) {
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = offset;
        fl.l_len = 1;
        EXPECT_EQ(fcntl(fd, F_OFD_GETLK, &fl), 0);
        return fl.l_type != F_UNLCK;
    };
    int raw = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(raw, 0);
    const struct {
        Modes modes;
        const char* held;  // guard, HasRead, HasWrite, DenyWrite, DenyRead, reserved
    } cases[] = {
        {{FILE_ACCESS_READ, FILE_SHARE_READ, "R/R"}, "-x-x--"},
        {{FILE_ACCESS_WRITE, FILE_SHARE_READ_WRITE, "W/RW"}, "--x---"},
        {{FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE, "RW/none"}, "-xxxx-"},
        {{FILE_ACCESS_READ, FILE_SHARE_WRITE, "R/W"}, "-x--x-"},
    };
    // Example: RW/none has both accesses and denies both, so bytes 1 to 4 are held. R/W reads and,
    // sharing only writing, denies reading, so bytes 1 and 4 are held. The guard byte 0 is never
    // left held once open returns.
    for (const auto& c : cases) {
        SharedFile file = open_existing(c.modes);
        ASSERT_TRUE(file) << c.modes.name;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(locked(raw, base + i), c.held[i] == 'x') << c.modes.name << " byte " << i;
        file.close();
        // Closing must release every marker, checked over sixteen bytes rather than only the six
        // named.
        for (int i = 0; i < 16; ++i) EXPECT_FALSE(locked(raw, base + i));
    }
    ::close(raw);
}

TEST_F(SharedFileTest, GuardHeldTooLongIsBusyNotAViolation) {
    // A short timeout keeps the test quick while raw holds the guard at 2^62.
    g_shared_files.guard_timeout_ms = 20;
    int raw = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(1) << 62;
    fl.l_len = 1;
    ASSERT_EQ(fcntl(raw, F_OFD_SETLK, &fl), 0);
    // Both the least and the most permissive mode wait on the guard and then give up as Busy.
    // Unlike a sharing violation, Busy counts as transient.
    for (const Modes& m : {kAllModes[0], kAllModes[8]}) {
        SharedError error = SharedError::None;
        EXPECT_FALSE(open_existing(m, &error));
        EXPECT_EQ(error, SharedError::Busy) << m.name;
        EXPECT_TRUE(shared_error_is_transient(error));
    }
    ::close(raw);
    // Closing raw drops its lock, and the open succeeds.
    EXPECT_TRUE(open_existing(kAllModes[0]));
}

TEST_F(SharedFileTest, CreationThroughATemporaryNameBehavesTheSame) {
    // Creation goes through a temporary name and must keep the same locks, the Exists error and
    // the content as a direct create.
    g_shared_files.force_temp_name_create = true;
    std::string fresh = env.datadir() + "/NEW.DAT";
    SharedFile created =
        shared_open(fresh, FILE_ACCESS_WRITE, FILE_SHARE_READ, Disposition::CreateNew);
    ASSERT_TRUE(created);
    EXPECT_TRUE(created.write("abc", 3));
    EXPECT_FALSE(shared_open(fresh, FILE_ACCESS_WRITE, FILE_SHARE_READ_WRITE,
                             Disposition::OpenExisting));
    SharedError error = SharedError::None;
    EXPECT_FALSE(shared_open(fresh, FILE_ACCESS_WRITE, FILE_SHARE_READ, Disposition::CreateNew,
                             &error));
    EXPECT_EQ(error, SharedError::Exists);
    created.close();
    EXPECT_EQ(read_file(fresh), "abc");
    // No temporary name is left behind.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(env.datadir())) {
        (void)entry;
        ++entries;
    }
    // Only FILE.DAT and NEW.DAT remain.
    EXPECT_EQ(entries, 2);
}

TEST_F(SharedFileTest, Dispositions) {
    SharedError error = SharedError::None;
    // CreateNew on the existing file fails with Exists.
    EXPECT_FALSE(shared_open(path, FILE_ACCESS_WRITE, FILE_SHARE_READ, Disposition::CreateNew,
                             &error));
    EXPECT_EQ(error, SharedError::Exists);

    std::string missing = env.datadir() + "/MISSING.DAT";
    EXPECT_FALSE(shared_open(missing, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE,
                             Disposition::OpenExisting, &error));
    EXPECT_EQ(error, SharedError::NotFound);
    // OpenAlways creates a missing file.
    EXPECT_TRUE(shared_open(missing, FILE_ACCESS_WRITE, FILE_SHARE_READ, Disposition::OpenAlways));
    EXPECT_TRUE(shared_file_exists(missing));

    // A missing parent folder reports NotFound.
    EXPECT_FALSE(shared_open(env.datadir() + "/no/such/dir/F.DAT", FILE_ACCESS_WRITE,
                             FILE_SHARE_READ, Disposition::CreateNew, &error));
    EXPECT_EQ(error, SharedError::NotFound);
    // A directory, access 0, and CreateAlways with read-only access all report Invalid.
    EXPECT_FALSE(shared_open(env.datadir(), FILE_ACCESS_READ, FILE_SHARE_READ_WRITE,
                             Disposition::OpenExisting, &error));
    EXPECT_EQ(error, SharedError::Invalid);
    EXPECT_FALSE(shared_open(path, 0, FILE_SHARE_READ, Disposition::OpenExisting, &error));
    EXPECT_EQ(error, SharedError::Invalid);
    EXPECT_FALSE(shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ, Disposition::CreateAlways,
                             &error));
    EXPECT_EQ(error, SharedError::Invalid);
}

TEST_F(SharedFileTest, CreateAlwaysNeverTruncatesAFileItMayNotOpen) {
    SharedFile holder = open_existing({FILE_ACCESS_READ, FILE_SHARE_READ, "R/R"});
    SharedError error = SharedError::None;
    // The sharing check must come before truncation, so the refused CreateAlways leaves the ten
    // bytes in place.
    EXPECT_FALSE(shared_open(path, FILE_ACCESS_WRITE, FILE_SHARE_READ, Disposition::CreateAlways,
                             &error));
    EXPECT_EQ(error, SharedError::SharingViolation);
    EXPECT_EQ(read_file(path), "0123456789");
    holder.close();
    SharedFile writer =
        shared_open(path, FILE_ACCESS_WRITE, FILE_SHARE_READ, Disposition::CreateAlways);
    ASSERT_TRUE(writer);
    // With the holder gone, CreateAlways truncates to zero.
    EXPECT_EQ(writer.size(), 0);
}

TEST_F(SharedFileTest, DeleteWaitsForEveryHandleToClose) {
    SharedFile reader = open_existing({FILE_ACCESS_READ, FILE_SHARE_READ_WRITE, "R/RW"});
    SharedError error = SharedError::None;
    // Even a reader that shares read and write blocks deletion until it closes.
    EXPECT_FALSE(shared_delete(path, &error));
    EXPECT_EQ(error, SharedError::SharingViolation);
    EXPECT_TRUE(shared_file_exists(path));
    reader.close();
    EXPECT_TRUE(shared_delete(path));
    EXPECT_FALSE(shared_file_exists(path));
}

TEST_F(SharedFileTest, ReadOnlyFileStillTakesReadersButNoWriters) {
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // A process that can write despite mode 0444 would make the refusal below impossible, so the
    // test is skipped.
    if (access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore modes";
    SharedFile first = open_existing({FILE_ACCESS_READ, FILE_SHARE_READ, "R/R"});
    SharedFile second = open_existing({FILE_ACCESS_READ, FILE_SHARE_READ, "R/R"});
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    // Exclusive reading is refused because two readers already hold the file.
    SharedFile exclusive = open_existing({FILE_ACCESS_READ, FILE_SHARE_NONE, "R/none"});
    EXPECT_FALSE(exclusive);
    SharedError error = SharedError::None;
    EXPECT_FALSE(open_existing({FILE_ACCESS_WRITE, FILE_SHARE_READ, "W/R"}, &error));
    // Writing to a read-only file fails as AccessDenied, which keeps permission errors apart from
    // sharing violations.
    EXPECT_EQ(error, SharedError::AccessDenied);
}

TEST_F(SharedFileTest, ReadWriteSeekAndExtend) {
    SharedFile file = open_existing({FILE_ACCESS_READ_WRITE, FILE_SHARE_READ_WRITE, "RW/RW"});
    ASSERT_TRUE(file);
    char buffer[32] = {};
    ASSERT_TRUE(file.seek(8));
    // From offset 8 only two of the ten bytes remain, so the read is short.
    EXPECT_EQ(file.read(buffer, sizeof buffer), 2);  // short at the end
    EXPECT_EQ(file.seek_end(), 10);
    EXPECT_TRUE(file.write("AB", 2));
    // extend_to pads with zero bytes: 12 bytes grow to 16, and a smaller target leaves the size
    // alone.
    EXPECT_TRUE(file.extend_to(16));
    EXPECT_TRUE(file.extend_to(4));  // never shortens
    EXPECT_EQ(file.size(), 16);
    EXPECT_FALSE(file.seek(-1));
    file.close();
    EXPECT_EQ(read_file(path), std::string("0123456789AB") + std::string(4, '\0'));
    // A closed handle reads -1 and refuses writes.
    EXPECT_EQ(file.read(buffer, 1), -1);
    EXPECT_FALSE(file.write("A", 1));
}

TEST_F(SharedFileTest, ZeroFilledCreationKeepsAFileThatIsAlreadyThere) {
    std::string fresh = env.datadir() + "/ZERO.DAT";
    // A new file is created holding the given number of zero bytes.
    EXPECT_TRUE(shared_create_zero_filled(fresh, 38950));
    EXPECT_EQ(read_file(fresh), std::string(38950, '\0'));
    // An existing file counts as success and keeps its content.
    EXPECT_TRUE(shared_create_zero_filled(path, 38950));
    EXPECT_EQ(read_file(path), "0123456789");
    // A missing parent folder makes the creation fail.
    EXPECT_FALSE(shared_create_zero_filled(env.datadir() + "/none/ZERO.DAT", 10));
}

TEST_F(SharedFileTest, MovingAHandleKeepsItsModes) {
    SharedFile a = open_existing({FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE, "RW/none"});
    SharedFile b = std::move(a);
    // The moved-from handle is empty, while its locks travel with b and still refuse a newcomer.
    EXPECT_FALSE(a);
    EXPECT_FALSE(open_existing({FILE_ACCESS_READ, FILE_SHARE_READ_WRITE, "R/RW"}));
    // Assigning an empty handle closes b's file and releases its locks.
    b = SharedFile();
    EXPECT_TRUE(open_existing({FILE_ACCESS_READ, FILE_SHARE_READ_WRITE, "R/RW"}));
}

// ---- Lock reach ----

struct MountCase {
    // One mountinfo line: the mount point is the fifth field, and after the " - " separator come
    // the file-system type, the source and the super options.
    const char* line;
    const char* path;
    LockReach reach;
    // The option or condition that decided, empty when locks reach everywhere.
    const char* reason;
};

TEST(LockReach, MountOptionsThatKeepLocksOnOneMachine) {
    // nolock, local_lock=posix or local_lock=all, and nobrl keep locks on this machine;
    // local_lock=none and local_lock=flock do not. A type such as fuse.sshfs is Unknown, but
    // fuseblk is treated like a local device. \040 is the mountinfo escape for a space in a mount
    // point.
    const MountCase cases[] = {
        {"40 1 0:50 / /srv rw - nfs srv:/x rw,vers=3,nolock", "/srv/zarvi", LockReach::ThisMachine,
         "nolock"},
        {"40 1 0:50 / /srv rw - nfs4 srv:/x rw,local_lock=posix", "/srv", LockReach::ThisMachine,
         "local_lock=posix"},
        {"40 1 0:50 / /srv rw - nfs4 srv:/x rw,local_lock=all", "/srv/a", LockReach::ThisMachine,
         "local_lock=all"},
        {"40 1 0:50 / /srv rw - nfs4 srv:/x rw,local_lock=none", "/srv/a", LockReach::Everywhere,
         ""},
        {"40 1 0:50 / /srv rw - nfs4 srv:/x rw,local_lock=flock", "/srv/a", LockReach::Everywhere,
         ""},
        {"41 1 0:51 / /mnt/share rw,relatime shared:5 - cifs //h/s rw,nobrl", "/mnt/share/z",
         LockReach::ThisMachine, "nobrl"},
        {"41 1 0:51 / /mnt/share rw - smb3 //h/s rw,vers=3.0", "/mnt/share", LockReach::Everywhere,
         ""},
        {"42 1 0:52 / /home/u/net rw - fuse.sshfs u@h:/ rw", "/home/u/net/d", LockReach::Unknown,
         "FUSE file system"},
        {"43 1 8:1 / /media/usb rw - fuseblk /dev/sdb1 rw", "/media/usb/d", LockReach::Everywhere,
         ""},
        {"44 1 0:53 / /mnt/my\\040share rw - cifs //h/s rw,nobrl", "/mnt/my share/d",
         LockReach::ThisMachine, "nobrl"},
        // A path beside the mount point, not under it.
        {"40 1 0:50 / /srv rw - nfs srv:/x rw,nolock", "/srvdata", LockReach::Everywhere, ""},
    };
    // A root ext4 mount is added so every path has at least one matching mount.
    const std::string root = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    for (const MountCase& c : cases) {
        LockReachReport report = lock_reach_from_mountinfo(root + c.line + "\n", c.path);
        EXPECT_EQ(report.reach, c.reach) << c.line;
        EXPECT_EQ(report.reason, c.reason) << c.line;
    }
}

TEST(LockReach, TheInnermostAndLatestMountDecides) {
    // The longest mount point containing the path wins, so /srv/local overrides /srv. Of the two
    // mounts at /data, the later line wins.
    std::string info =
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "40 1 0:50 / /srv rw - nfs srv:/x rw,nolock\n"
        "41 40 8:2 / /srv/local rw - ext4 /dev/sda2 rw\n"
        "42 1 0:51 / /data rw - nfs4 srv:/y rw\n"
        "43 42 0:52 / /data rw - nfs4 srv:/y rw,local_lock=all\n";
    EXPECT_EQ(lock_reach_from_mountinfo(info, "/srv/local/z").reach, LockReach::Everywhere);
    EXPECT_EQ(lock_reach_from_mountinfo(info, "/srv/z").reach, LockReach::ThisMachine);
    EXPECT_EQ(lock_reach_from_mountinfo(info, "/data/z").reach, LockReach::ThisMachine);
    // Unparseable text falls back to Everywhere.
    EXPECT_EQ(lock_reach_from_mountinfo("garbage\n\n- -\n", "/x").reach, LockReach::Everywhere);
}

TEST(LockReach, LocalTemporaryFolderIsFine) {
    TestEnv env;
    LockReachReport report = shared_folder_lock_reach(env.datadir());
    // A local folder must not be reported as ThisMachine, though Unknown is allowed; fs_type is
    // printed on failure.
    EXPECT_NE(report.reach, LockReach::ThisMachine) << report.fs_type;
    EXPECT_FALSE(report.mount_point.empty());
}

}  // namespace
