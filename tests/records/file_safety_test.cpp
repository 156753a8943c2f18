// A shared folder written by many machines and people: records written
// whole whatever write a process dies at, links and special files planted
// under our names refused without hanging, counts of one user on several
// machines never lost.
#include "fault_child.h"
#include "platform/plain_file.h"
#include "platform/sharedfile.h"
#include "record_fixture.h"
#include "records/data_paths.h"
#include "records/log.h"
#include "records/champions.h"
#include "records/holding_time.h"
#include "records/initials_file.h"
#include "records/news.h"
#include "records/record_history.h"
#include "records/record_writer.h"
#include "records/standings_history.h"
#include "records/record_area.h"
#include "records/records_config.h"
#include "records/records_run.h"
#include "records/statistics.h"
#include "records/users.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// SetUp arms a 60-second alarm, so an open that blocks on a FIFO or a read that never ends kills
// the process by SIGALRM. TearDown cancels the alarm so later tests do not inherit it.
class FileSafetyTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        log_file_refusals();
        // A hang (a FIFO read, an endless file) fails the test instead of the suite.
        alarm(60);
    }
    void TearDown() override {
        alarm(0);
        RecordsTest::TearDown();
    }
    // Decodes slot number category, found at category * kSlotSize. A file too short for it gives
    // an empty RecordSlot, which then matches neither holder.
    RecordSlot slot_at(const std::string& path, int category) {
        std::string bytes = read_file(path);
        size_t at = kSlotSize * static_cast<size_t>(category);
        if (bytes.size() < at + kSlotSize) return RecordSlot{};
        return decode_record_slot(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
    }
    std::string log_text() { return read_file(env->windir() + "/ZarviLog.txt"); }
    // Counts occurrences, not lines. The search moves one character past each hit, so overlapping
    // matches also count.
    size_t log_lines_with(const std::string& text) {
        std::string log = log_text();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }
};

// For n = 1 to 8 the file is reset and a child is killed at its nth write. Slot 3 must then hold
// the whole old record or the whole new one. Once a child finishes without being killed, the store
// needed fewer than n writes and the loop stops.
TEST_F(FileSafetyTest, SlotIsWrittenWholeWhicheverWriteTheWriterDiesAt) {
    std::string path = monthly_record_path();
    for (uint64_t n = 1; n <= 8; ++n) {
        ASSERT_TRUE(write_file(path, RecordFileBuilder().slot(3, make_record_slot("Old", 100)).bytes()));
        int status = run_child_with_fault({WriteFaultKind::Kill, n}, [&] {
            store_record_slot(path, 3, make_record_slot("Newcomer", 200));
        });
        RecordSlot slot = slot_at(path, 3);
        bool old_one = slot_holder(slot) == "Old" && slot.value == 100;
        bool new_one = slot_holder(slot) == "Newcomer" && slot.value == 200;
        EXPECT_TRUE(old_one || new_one) << "killed at write " << n << ": holder '"
                                        << slot_holder(slot) << "', value " << slot.value;
        if (!killed_by_fault(status)) break;
    }
}

// Only the second update is counted, since the first may have to make the user's row. It must take
// exactly one write.
TEST_F(FileSafetyTest, UserRecordFieldsAreWrittenTogether) {
    g_user.news_offset = 77;
    quota_step_at_launch(false, 0);
    ASSERT_TRUE(update_user_record());
    uint64_t before = g_shared_files.writes;
    g_user.news_offset = 99;
    quota_step_at_launch(false, 0);
    ASSERT_TRUE(update_user_record());
    EXPECT_EQ(g_shared_files.writes - before, 1u) << "quota word and news offset in one write";
}

// What someone may plant under one of our file names.
struct Planted {
    const char* name;
    std::function<bool(const std::string& at, const std::string& elsewhere)> plant;
};

const std::vector<Planted>& planted_things() {
    static const std::vector<Planted> things = {
        {"link to a file elsewhere",
         [](const std::string& at, const std::string& elsewhere) {
             // The target holds a full record area of zeros, so writing through the link would
             // succeed and would show up in the target's bytes.
             return write_file(elsewhere, std::string(kRecordAreaSize, '\0')) &&
                    symlink(elsewhere.c_str(), at.c_str()) == 0;
         }},
        {"dangling link",
         [](const std::string& at, const std::string& elsewhere) {
             return symlink(elsewhere.c_str(), at.c_str()) == 0;
         }},
        {"link to /dev/zero",
         [](const std::string& at, const std::string&) {
             // Reading through this link would never reach an end of file.
             return symlink("/dev/zero", at.c_str()) == 0;
         }},
        {"FIFO", [](const std::string& at, const std::string&) { return mkfifo(at.c_str(), 0666) == 0; }},
    };
    return things;
}

// For each planted kind, the read, the slot store and the user update must all refuse. The target
// must keep its bytes. lstat, which looks at the link and not its target, shows the planted thing
// is still not a regular file.
TEST_F(FileSafetyTest, PlantedLinksAndFifosAreRefusedWithoutHangingOrWritingThrough) {
    std::string path = monthly_record_path();
    std::string elsewhere = env->root() + "/victim";
    for (const Planted& thing : planted_things()) {
        SCOPED_TRACE(thing.name);
        // Errors are ignored: the first round has nothing to remove.
        unlink(path.c_str());
        unlink(elsewhere.c_str());
        reset_file_fault_log();
        ASSERT_TRUE(thing.plant(path, elsewhere));
        std::string victim_before = read_file(elsewhere);
        std::vector<uint8_t> area(kRecordBufferSize);
        EXPECT_EQ(read_record_area(path, area.data()), RecordAreaStatus::Unavailable);
        EXPECT_FALSE(store_record_slot(path, 0, make_record_slot("Pat", 5)));
        EXPECT_FALSE(update_user_record());
        EXPECT_EQ(read_file(elsewhere), victim_before) << "written through the link";
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode)) << "the planted thing was replaced";
    }
    EXPECT_GE(log_lines_with("refused"), 1u);
}

// The link points at a name that does not exist. Five failed appends still leave one log line, and
// the target is never created.
TEST_F(FileSafetyTest, RefusalIsLoggedOncePerFileNotPerAttempt) {
    std::string news = run_paths().news;
    ASSERT_EQ(symlink((env->root() + "/elsewhere").c_str(), news.c_str()), 0);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(append_announcement(news, "Pat got Longest Orbit..."));
    EXPECT_EQ(log_lines_with(news + ": refused"), 1u) << log_text();
    EXPECT_FALSE(shared_file_exists(env->root() + "/elsewhere"));
}

// With Stats linked to a real folder, counting must write neither statistics file into that folder
// and must log one refusal.
TEST_F(FileSafetyTest, StatisticsFolderIsNeverFollowedThroughALink) {
    std::string elsewhere = env->root() + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0777), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), data_path("Stats").c_str()), 0);
    g_records_config.initials = "AB";
    count_orbit_statistics(20);
    EXPECT_FALSE(shared_file_exists(elsewhere + "/ZASTAT2.DAT"));
    EXPECT_FALSE(shared_file_exists(elsewhere + "/STATAB.DAT"));
    EXPECT_EQ(log_lines_with("Stats: refused"), 1u) << log_text();
}

// Four processes make 100 launch updates each to one user's counter. If any update overwrote
// another process's count, the total would come out below 400.
TEST_F(FileSafetyTest, NoCountIsLostWhenOneUserFliesOnSeveralMachines) {
    constexpr int kMachines = 4;
    constexpr int kLaunches = 100;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> machines;
    for (int m = 0; m < kMachines; ++m) {
        pid_t pid = fork();
        if (pid == 0) {
            alarm(60);
            close(start[1]);
            char go;
            // Each child blocks here until the parent closes the write end. The read then returns
            // 0 in every child at once. Only a read error exits with 2.
            if (read(start[0], &go, 1) < 0) _exit(2);  // all start together
            for (int i = 0; i < kLaunches; ++i) {
                quota_step_at_launch(false, 0);
                usleep(100);  // the saver's month-end check and news read
                if (!update_user_record()) _exit(1);
            }
            _exit(0);
        }
        machines.push_back(pid);
    }
    close(start[0]);
    close(start[1]);
    for (pid_t pid : machines) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Reloads g_user from the file so the count checked is what all processes left.
    read_user_record(false);
    EXPECT_EQ(g_user.quota_counter, kMachines * kLaunches);
}

// From the next write on, the disk is full.
void fill_the_disk() { g_shared_files.fault = {WriteFaultKind::DiskFullFrom, g_shared_files.writes + 1}; }

// Each case appends to one file while the disk is full, and the file must then read back byte for
// byte as before. reset_shared_file_state clears the fault, so the read and the next case have
// room.
TEST_F(FileSafetyTest, AppendThatCannotBeCompletedIsCutBackToTheOldSize) {
    const RunPaths& paths = run_paths();
    g_records_config.initials = "PT";
    struct Case {
        const char* name;
        std::string path;
        std::function<void()> append;
    } cases[] = {
        {"news", paths.news, [&] { append_announcement(paths.news, "Pat got Longest Orbit...   "); }},
        {"record history", paths.record_history, [&] { append_record_history(3, 1234); }},
        {"standings history", paths.standings_history, [] { record_records_held_change("Pat", 2); }},
        {"user table", paths.monthly_record, [] {
             // A new user name makes the update add a row instead of rewriting one.
             g_records_config.user_name = "Newcomer";
             quota_step_at_launch(false, 0);
             update_user_record();
         }},
        {"initials", paths.initials, [] { record_initials("NC", "Newcomer"); }},
        {"champions", data_path("ZACH.DAT"), [this] {
             // The fields are month then year, matching the entry layout. December 2026 sits far
             // past the January 2000 entry, so this write must grow the file.
             write_champions_entry(data_path("ZACH.DAT"), {12, 2026, "Pat", "Sam"});
         }},
    };
    // Every file there already, with something in it.
    append_announcement(paths.news, "Sam got Loopiest Orbit...   ");
    append_record_history(1, 99);
    record_records_held_change("Sam", 1);
    update_user_record();
    record_initials("PT", "Pat");
    write_champions_entry(data_path("ZACH.DAT"), {1, 2000, "Old", ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string before = read_file(c.path);
        // Each file must start with content, so "as before" cannot be met by a file that was never
        // made.
        ASSERT_FALSE(before.empty());
        fill_the_disk();
        c.append();
        reset_shared_file_state();
        EXPECT_EQ(read_file(c.path), before);
    }
    EXPECT_GE(log_lines_with("no space left"), 1u) << log_text();
}

// With the disk full from the first write, none of these five files may be created, not even
// empty. Once there is room again, counting makes ZASTAT2 at its full kStatisticsFileSize.
TEST_F(FileSafetyTest, FilesMadeOnAFullDiskAreNotLeftEmptyOrHalfWritten) {
    g_records_config.initials = "AB";
    fill_the_disk();
    count_orbit_statistics(20);
    count_category_statistic(3, 500, 20);
    store_record_slot(data_path("ABPB2612.DAT"), 0, make_record_slot("Pat", 5));
    append_record_history(3, 1234);
    reset_shared_file_state();
    for (const char* name : {"Stats/ZASTAT2.DAT", "Stats/STATAB.DAT", "Stats/CATSTAT2.DAT",
                             "ABPB2612.DAT", "ZAWRHIST.DAT"})
        EXPECT_FALSE(shared_file_exists(data_path(name))) << name;
    // With room again the counts start as usual.
    count_orbit_statistics(20);
    EXPECT_EQ(read_file(data_path("Stats/ZASTAT2.DAT")).size(), kStatisticsFileSize);
}

// A full disk leaves the 3-point file's bytes unchanged. A reader is then opened that only shares
// reading, and another thread closes it after 20 ms. The new write must succeed and give 500 * 8 =
// 4000 bytes.
TEST_F(FileSafetyTest, PixelFileIsReplacedWholeOrNotAtAll) {
    std::string path = data_path("ZAWR2612.A05");
    std::vector<MetaRecord> old_points(3), new_points(500);
    // Different x values make the new file's contents differ from the old one's.
    for (size_t i = 0; i < new_points.size(); ++i) new_points[i].x = static_cast<int32_t>(i);
    ASSERT_TRUE(write_pixel_file(old_points, path));
    std::string old_bytes = read_file(path);
    fill_the_disk();
    EXPECT_FALSE(write_pixel_file(new_points, path));
    reset_shared_file_state();
    EXPECT_EQ(read_file(path), old_bytes);
    // A reader holding the old file keeps its picture; the new one takes the name.
    SharedFile reader =
        shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ, Disposition::OpenExisting);
    ASSERT_TRUE(reader);
    std::thread release([&] {
        usleep(20000);
        reader.close();
    });
    EXPECT_TRUE(write_pixel_file(new_points, path));
    release.join();
    EXPECT_EQ(read_file(path).size(), new_points.size() * 8);
}

}  // namespace

namespace {

// Names and initials nobody's reader could show, or that would step out of
// the data folder, never reach the shared files.
TEST_F(FileSafetyTest, UnusableNamesAndInitialsNeverReachTheSharedFiles) {
    // The cases are an empty name, names with tab, bell and DEL characters, and initials holding a
    // slash, a newline or a backslash.
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {{"", "PT"}, {"Tab\tName", "PT"}, {"Bell\a", "PT"}, {"Del\x7f", "PT"},
                 {"Pat", "a/"}, {"Pat", "\n"}, {"Pat", "\\x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("name '") + c.name + "', initials '" + c.initials + "'");
        g_records_config.user_name = c.name;
        g_records_config.initials = c.initials;
        quota_step_at_launch(false, 0);
        EXPECT_FALSE(update_user_record());
        EXPECT_FALSE(write_record_slot('W', 3, 100, std::string(), 0, RecordOrbit{}, SlotCaptions{}));
        EXPECT_FALSE(write_record_slot('P', 3, 100, std::string(), 0, RecordOrbit{}, SlotCaptions{}));
        record_initials(c.initials, c.name);
        // Only called when the name itself is unusable. The initials cases have a usable name, for
        // which a standings change may be written.
        if (!user_name_usable(c.name)) record_records_held_change(c.name, 1);
        count_orbit_statistics(20);
        // The walk is recursive, so any file inside Stats would also fail, since only the folder
        // itself is named Stats.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(env->datadir()))
            EXPECT_EQ(entry.path().filename().string(), "Stats") << "made " << entry.path();
    }
    EXPECT_FALSE(append_announcement(run_paths().news, "Tab\tName got Longest Orbit...   "));
    EXPECT_FALSE(shared_file_exists(run_paths().news));
}

}  // namespace

namespace {

TEST_F(FileSafetyTest, AFolderThatCannotBeWrittenIsToldOnceAtTheStart) {
    // The folder is made read-only. An account that can still write to it, such as root, restores
    // the mode and skips.
    ASSERT_EQ(chmod(env->datadir().c_str(), 0555), 0);
    if (access(env->datadir().c_str(), W_OK) == 0) {
        chmod(env->datadir().c_str(), 0777);
        GTEST_SKIP() << "running with rights that ignore modes";
    }
    records_start_of_run(true);
    quota_step_at_launch(false, 0);
    EXPECT_FALSE(update_user_record());
    // The mode is restored before the checks so the fixture can clean up the folder whatever they
    // find. The unwritable folder must be logged exactly once and counted as a fault.
    chmod(env->datadir().c_str(), 0777);
    EXPECT_EQ(log_lines_with(env->datadir() + ": cannot be written"), 1u) << log_text();
    EXPECT_GE(g_file_fault_log.faults, 1u);
}

}  // namespace
