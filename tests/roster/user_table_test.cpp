/*
 * Tests the roster's loading, editing and reporting against record files that roster_files.h
 * builds byte by byte. Each test writes a file into the test data directory. It then either loads
 * the file with load_roster and formats every user with roster_line, or edits it with change_user
 * and turns the outcome into a Report with change_report. Edits are checked by comparing the whole
 * file with the original plus only the expected bytes, and OtherProcess holds the file open in a
 * forked child to show which concurrent holders make change_user return CannotOpen.
 */
#include "roster/reports.h"
#include "roster/user_table.h"

#include "platform/sharedfile.h"
#include "roster/roster_files.h"
#include "support/test_env.h"

#include <sys/wait.h>
#include <unistd.h>

#include <climits>

using namespace roster;
using namespace roster_test;

namespace {

class RosterFileTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        path = env->datadir() + "/ZAWR2612.DAT";
    }
    // An ASSERT inside a helper returns only from the helper, so after a failed write the test
    // still runs on whatever the file held.
    void write(const std::string& bytes) { ASSERT_TRUE(write_file(path, bytes)); }
    std::vector<RosterUser> load() {
        std::vector<RosterUser> users;
        EXPECT_TRUE(load_roster(path, &users));
        return users;
    }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const RosterUser& u : load()) out.push_back(roster_line(u.name, u.quota_word));
        return out;
    }
    std::string path;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(RosterFileTest, ListsUsersInFileOrderAndSkipsFreeRecords) {
    write(record_file({user_record("Pat", 77, 32199), user_record("Gone", 0, 0),
                       user_record("Lee", 200, 1000002199), user_record("Kim", 10, 62199)}));
    // Key 0 marks a free record, so Gone is skipped; the quota words map as the expected lines
    // show: 32199 to 30000 left, 1000002199 to 60000 with the extended mark, 62199 to 0.
    EXPECT_EQ(lines(), (Lines{"Pat (30000)", "Lee (60000) - extended", "Kim (0)"}));
    std::vector<RosterUser> users = load();
    ASSERT_EQ(users.size(), 3u);
    // index counts listed users only, so Lee is 1, while offset is its byte position at record
    // slot 2, because the free record still takes its 29 bytes.
    EXPECT_EQ(users[1].index, 1);
    EXPECT_EQ(users[1].offset, static_cast<int64_t>(record_offset(2)));
}

TEST_F(RosterFileTest, ReadsDamagedTablesDefensively) {
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"empty table", record_file({}), {}},
        {"file shorter than the record area", std::string(1000, '\x55'), {}},
        {"empty file", std::string(), {}},
        {"torn last record", record_file({user_record("Pat", 77, 0)}) + user_record("Lee", 9, 0).substr(0, 28),
         {"Pat (60000)"}},
        {"a single torn byte", record_file({user_record("Pat", 77, 0)}) + "\x33", {"Pat (60000)"}},
        {"name filling its field", record_file({user_record("ABCDEFGHIJKLMNOPQRST", 66, 0)}),
         {"ABCDEFGHIJKLMNOPQRST (60000)"}},
        {"name byte equal to the key", record_file({user_record("aMa", 'M', 0)}), {"aMa (60000)"}},
        {"key present, name empty", record_file({std::string(1, '\x40') + std::string(28, '\0')}), {" (60000)"}},
    };
    // A file shorter than the record area, even an empty one, loads as an empty list rather than
    // failing; a tail shorter than 29 bytes is not read as a user; a name byte equal to the key is
    // stored and read back unscrambled.
    for (const Case& c : cases) {
        write(c.bytes);
        EXPECT_EQ(lines(), c.lines) << c.what;
    }
}

TEST_F(RosterFileTest, MissingFileCannotBeLoaded) {
    std::vector<RosterUser> users;
    EXPECT_FALSE(load_roster(path, &users));
    EXPECT_FALSE(load_roster("", &users));
}

// Every change writes exactly its own bytes: the whole file is compared.
TEST_F(RosterFileTest, ChangesWriteOnlyTheirBytes) {
    // A free Lee (key 0) sits before the live Lee at slot 2, and a second live Lee follows at slot
    // 4, so lookups must skip free records and stop at the first live match.
    const std::string original =
        record_file({user_record("Pat", 77, 32199), user_record("Lee", 0, 0),
                     user_record("Lee", 200, 1000002199), user_record("Kim", 10, 62199),
                     user_record("Lee", 11, 5000)});
    // Traced from the table: Set 60000 on Pat's 32199 writes 0; Set 0 on Lee's 1000002199 writes
    // 1000062199; Extend by 60000 on Kim's 62199 writes 1000002199; Remove on Lee writes 62199;
    // Kill writes one zero byte over the key.
    struct Case {
        const char* what;
        Change change;
        const char* name;
        uint64_t amount;
        size_t at;           // where the bytes go
        std::string bytes;   // what is written there
        int64_t left;
        const char* report;
    } cases[] = {
        {"set 60000", Change::Set, "Pat", 60000, record_offset(0) + 21, word_bytes(0), 60000,
         "Pat now has 60000 orbits left."},
        {"set 0 on an extended user", Change::Set, "Lee", 0, record_offset(2) + 21,
         word_bytes(1000062199), 0, "Lee now has 0 orbits left."},
        {"extend beyond the counter", Change::Extend, "Kim", 70000 - 10000, record_offset(3) + 21,
         word_bytes(1000002199), 60000, "Kim now has 60000 orbits left."},
        {"remove", Change::Remove, "Lee", 0, record_offset(2) + 21, word_bytes(62199), 0,
         "Lee now has 0 orbits left."},
        {"kill the first of two", Change::Kill, "Lee", 0, record_offset(2), std::string(1, '\0'), 0,
         "Lee has been killed!"},
    };
    for (const Case& c : cases) {
        write(original);
        ChangeResult result = change_user(path, c.name, c.change, c.amount);
        EXPECT_EQ(result.status, ChangeStatus::Changed) << c.what;
        std::string expected = original;
        expected.replace(c.at, c.bytes.size(), c.bytes);
        // Compared with == instead of EXPECT_EQ so a mismatch does not print two files of about 39
        // KB into the log.
        EXPECT_TRUE(read_file(path) == expected) << c.what;
        if (c.change != Change::Kill) {
            EXPECT_EQ(orbits_left(result.quota.counter), c.left) << c.what;
        }
        Report report = change_report(c.change, c.name, result);
        EXPECT_EQ(report.text, c.report) << c.what;
        EXPECT_TRUE(report.reload) << c.what;
    }
}

TEST_F(RosterFileTest, AfterAChangeTheListShowsIt) {
    write(record_file({user_record("Lee", 200, 1000012199), user_record("Pat", 7, 0)}));
    // Remove drops the extension and leaves 0 orbits, Extend on Pat's full quota adds only the
    // extended mark, and Kill takes Pat off the list.
    change_user(path, "Lee", Change::Remove, 0);
    EXPECT_EQ(lines(), (Lines{"Lee (0)", "Pat (60000)"}));
    change_user(path, "Pat", Change::Extend, 100);
    EXPECT_EQ(lines(), (Lines{"Lee (0)", "Pat (60000) - extended"}));
    change_user(path, "Pat", Change::Kill, 0);
    EXPECT_EQ(lines(), (Lines{"Lee (0)"}));
}

TEST_F(RosterFileTest, MatchesByNameAtTheMomentOfWriting) {
    // Loaded with two users; a saver then frees Pat and appends Ann.
    write(record_file({user_record("Pat", 70, 32199), user_record("Kim", 80, 2299)}));
    ASSERT_EQ(load().size(), 2u);
    const std::string now = record_file({user_record("Pat", 0, 32199), user_record("Kim", 80, 2299),
                                         user_record("Ann", 90, 2209)});
    write(now);

    // Ann was appended after the load, yet change_user finds her, so names are looked up in the
    // file as it stands when writing; word 2209 with Set 100 becomes 62099.
    EXPECT_EQ(change_user(path, "Ann", Change::Set, 100).status, ChangeStatus::Changed);
    std::string expected = now;
    expected.replace(record_offset(2) + 21, 4, word_bytes(62099));
    EXPECT_TRUE(read_file(path) == expected);

    ChangeResult gone = change_user(path, "Pat", Change::Set, 100);
    EXPECT_EQ(gone.status, ChangeStatus::NotFound);
    EXPECT_EQ(change_report(Change::Set, "Pat", gone).text, "Pat's quota was not extended!");
    EXPECT_FALSE(change_report(Change::Set, "Pat", gone).reload);

    ChangeResult killed = change_user(path, "Pat", Change::Kill, 0);
    EXPECT_EQ(killed.status, ChangeStatus::NotFound);
    Report report = change_report(Change::Kill, "Pat", killed);
    // For Kill the NotFound report keeps the killed text but becomes an exclamation with success
    // false.
    EXPECT_EQ(report.text, "Pat has been killed!");
    EXPECT_EQ(report.icon, ReportIcon::Exclamation);
    EXPECT_FALSE(report.success);
    EXPECT_TRUE(read_file(path) == expected);
}

TEST_F(RosterFileTest, NamesMatchExactly) {
    write(record_file({user_record("Pat", 70, 0)}));
    const std::string before = read_file(path);
    // Matching is exact and case sensitive: no lower-case form, prefix, trailing space, empty name
    // or name longer than the 20-byte field matches.
    for (const char* name : {"pat", "Pa", "Pat ", "", "PatPatPatPatPatPatPatPat"})
        EXPECT_EQ(change_user(path, name, Change::Remove, 0).status, ChangeStatus::NotFound) << name;
    EXPECT_TRUE(read_file(path) == before);
}

TEST_F(RosterFileTest, ATornRecordIsNeverWritten) {
    // The torn Lee holds its key, name and one quota byte but not a full record, so neither Remove
    // nor Kill may touch it.
    const std::string bytes = record_file({user_record("Pat", 70, 0)}) + user_record("Lee", 9, 0).substr(0, 22);
    write(bytes);
    EXPECT_EQ(change_user(path, "Lee", Change::Remove, 0).status, ChangeStatus::NotFound);
    EXPECT_EQ(change_user(path, "Lee", Change::Kill, 0).status, ChangeStatus::NotFound);
    EXPECT_TRUE(read_file(path) == bytes);
}

TEST_F(RosterFileTest, MissingFileCannotBeChanged) {
    ChangeResult result = change_user(path, "Pat", Change::Kill, 0);
    EXPECT_EQ(result.status, ChangeStatus::CannotOpen);
    Report report = change_report(Change::Kill, "Pat", result);
    EXPECT_EQ(report.text, "Can't open the data file for writing.\nTry again in a second.");
    EXPECT_EQ(report.icon, ReportIcon::Error);
    EXPECT_FALSE(report.reload);
}

namespace {

// Another process with the file open as a screen saver or a viewer opens it,
// until the test lets it go.
class OtherProcess {
public:
    // The constructor returns only after the child reports through the ready pipe whether it
    // opened the file, so the file is held before the test goes on; the child then waits on the
    // release pipe.
    OtherProcess(const std::string& path, unsigned access, unsigned share) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            SharedFile file = shared_open(path, access, share, Disposition::OpenExisting);
            char state = file ? 'y' : 'n';
            // _exit skips the atexit handlers and stdio buffers the child inherited from the test
            // process.
            if (::write(ready[1], &state, 1) != 1) _exit(2);
            char byte;
            // read returns 0 once the parent closes its write end; only errors such as an
            // interrupted read loop again.
            while (read(release[0], &byte, 1) < 0) {
            }
            file.close();
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char state = 'n';
        if (read(ready[0], &state, 1) == 1) opened_ = state == 'y';
        close(ready[0]);
    }
    // Closing the release pipe lets the child close the file and exit, and waitpid reaps it before
    // the next holder or test uses the file.
    ~OtherProcess() {
        if (release_ >= 0) close(release_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool opened() const { return opened_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool opened_ = false;
};

}  // namespace

TEST_F(RosterFileTest, ASaverWritingTheFileHoldsOffEveryChange) {
    const std::string bytes = record_file({user_record("Pat", 70, 32199)});
    write(bytes);
    struct Holder {
        const char* what;
        unsigned access, share;
    } holders[] = {
        {"updating a user in place", FILE_ACCESS_READ_WRITE, FILE_SHARE_READ_WRITE},
        {"appending a user", FILE_ACCESS_READ_WRITE, FILE_SHARE_READ},
    };
    for (const Holder& h : holders) {
        OtherProcess saver(path, h.access, h.share);
        ASSERT_TRUE(saver.opened()) << h.what;
        for (Change change : {Change::Set, Change::Extend, Change::Remove, Change::Kill}) {
            ChangeResult result = change_user(path, "Pat", change, 100);
            // Any holder with write access refuses change_user's open, whatever change is asked.
            EXPECT_EQ(result.status, ChangeStatus::CannotOpen) << h.what;
            EXPECT_EQ(change_report(change, "Pat", result).text,
                      "Can't open the data file for writing.\nTry again in a second.");
        }
        EXPECT_TRUE(read_file(path) == bytes) << h.what;
        EXPECT_EQ(load().size(), 1u) << "the list still loads while " << h.what;
    }
}

TEST_F(RosterFileTest, AReaderElsewhereDoesNotHoldOffAChange) {
    write(record_file({user_record("Pat", 70, 32199)}));
    // A read-only holder that shares read and write does not block change_user.
    OtherProcess viewer(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE);
    ASSERT_TRUE(viewer.opened());
    EXPECT_EQ(change_user(path, "Pat", Change::Remove, 0).status, ChangeStatus::Changed);
}
