// zarvictl as scripts use it: its output, and its exit status on missing,
// short, garbage and busy files and on bad arguments.
#include "platform/registry.h"
#include "platform/sharedfile.h"
#include "records/formats.h"
#include "records/le_bytes.h"
#include "support/test_env.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Result of one zarvictl run; stdout and stderr are read back whole from files after the child has
// exited.
struct ToolRun {
    int status = -1;  // exit status, or -1 when it died of a signal
    std::string out, err;
};

class ZarvictlTest : public ::testing::Test {
protected:
    // Runs zarvictl with args and waits with no time limit. Both output files live in the test's
    // root and are truncated on each run, so a result must be read before the next call. argv
    // points into args, which the child still holds until execv replaces it.
    ToolRun run(std::vector<std::string> args) {
        std::string out_path = env.root() + "/out.txt", err_path = env.root() + "/err.txt";
        std::string exe = std::string(ZARVI_BINARY_DIR) + "/tools/zarvictl";
        args.insert(args.begin(), exe);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ToolRun result;
        // A death by signal gives -1, which no expected status in these tests matches.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = read_file(out_path);
        result.err = read_file(err_path);
        return result;
    }

    // Builds a record file image: a zeroed record area in which only slot 5 holds a record,
    // followed by one user record. The holder is stored scrambled with the slot's key 0x42, and a
    // nonzero key byte is what makes the slot count as used. Launch month 12 and year_since_1900
    // 126 line up with the ZAWR2612.DAT name the tests give the file.
    std::string record_file(const std::string& holder, uint32_t value, const std::string& user,
                            int32_t quota_word) {
        std::string bytes(kRecordAreaSize, '\0');
        RecordSlot slot;
        slot.key = 0x42;
        slot.launch.star_count = 21;
        slot.launch.rating = 750;
        // The JSON the tests expect shows this as 100 orbits left with extended true.
        slot.launch.orbits_left = 1000000000.0 + 100;
        slot.launch.version = kProgramVersion;
        slot.launch.day = 14;
        slot.launch.month = 12;
        slot.launch.year_since_1900 = 126;
        store_scrambled(slot.holder.data(), slot.holder.size(), holder, slot.key);
        slot.value = value;
        encode_record_slot(slot, reinterpret_cast<uint8_t*>(&bytes[5 * kSlotSize]));
        uint8_t record[kUserRecordSize];
        // With quota_word 2199 + 17 the tests expect counter 17 and 59983 orbits left; quota words
        // 100 and 900000 are refused as impossible.
        encode_user_record(make_user_record(user, 0x61, quota_word, 1234), record);
        bytes.append(reinterpret_cast<char*>(record), sizeof record);
        return bytes;
    }

    std::string path(const std::string& name) const { return env.datadir() + "/" + name; }

    TestEnv env;
};

// Help and version succeed; every malformed command line exits 2 with exactly one line on stderr
// and nothing on stdout.
TEST_F(ZarvictlTest, HelpVersionAndBadArguments) {
    ToolRun r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "zarvictl 3.17\n");
    r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("show FILE"), std::string::npos);
    // show takes no --month, month 13 does not exist and 26x2 is not all digits; the other lines
    // have a missing or an extra operand.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"show"},
        {"show", "a", "b"},
        {"show", "a", "--colour"},
        {"show", "a", "--month", "2612"},
        {"standings", "--month", "2613"},
        {"standings", "--month", "26x2"},
        {"standings", "--month"},
        {"standings", "a", "b"},
    };
    for (const auto& args : bad) {
        r = run(args);
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
        // Exactly one newline: the reason must be a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(ZarvictlTest, ShowsSlotsAndUsers) {
    ASSERT_TRUE(write_file(path("ZAWR2612.DAT"), record_file("Pat", 4242, "Kim", 2199 + 17)));
    ToolRun r = run({"show", path("ZAWR2612.DAT")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Loopiest Orbit"), std::string::npos);
    EXPECT_NE(r.out.find("Pat"), std::string::npos);
    EXPECT_NE(r.out.find("4242"), std::string::npos);
    // Every slot other than 5 is zero and must read as (empty).
    EXPECT_NE(r.out.find("(empty)"), std::string::npos);
    EXPECT_NE(r.out.find("Kim"), std::string::npos);
    EXPECT_NE(r.out.find("59983"), std::string::npos);

    r = run({"show", path("ZAWR2612.DAT"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each fragment is matched exactly, so field order and the lack of spaces in the JSON are part
    // of what is checked.
    for (const char* expected :
         {"\"category\":5,\"name\":\"Loopiest Orbit\",\"state\":\"record\",\"holder\":\"Pat\","
          "\"value\":4242",
          "\"star_count\":21,\"rating\":750,\"orbits_left\":100,\"extended\":true",
          "\"category\":0,\"name\":\"Longest Orbit\",\"state\":\"empty\"}",
          "{\"index\":0,\"name\":\"Kim\",\"quota_counter\":17,\"orbits_left\":59983,"
          "\"extended\":false,\"news_offset\":1234}"}) {
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
    }
}

// Files refused before any slot is shown: too short gives truncated, bytes that do not form a
// record file give not a record file, and a missing path or a directory each get their own reason.
TEST_F(ZarvictlTest, FilesThatCannotBeShown) {
    std::string good = record_file("Pat", 1, "Kim", 0);
    std::string all_ones(kRecordAreaSize, '\xFF');
    std::string garbage(kRecordAreaSize + 100, '\0');
    // The fixed seed gives the same noise file on every run.
    std::mt19937 random(7);
    for (char& c : garbage) c = static_cast<char>(random());
    std::string bad_name = good;
    // The user record's bytes from its second one on are overwritten with 'N', which show must
    // refuse.
    bad_name.replace(kRecordAreaSize + 1, 20, std::string(20, 'N'));
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"EMPTY.DAT", "", "truncated"},
        {"SHORT.DAT", good.substr(0, 1000), "truncated"},
        {"ONES.DAT", all_ones, "not a record file"},
        {"NOISE.DAT", garbage, "not a record file"},
        {"BADNAME.DAT", bad_name, "not a record file"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write_file(path(c.name), c.bytes));
        ToolRun r = run({"show", path(c.name)});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
    }
    ToolRun r = run({"show", path("NONE.DAT")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no such file"), std::string::npos);
    r = run({"show", env.datadir()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("a directory"), std::string::npos) << r.err;
}

// Never garbage shown as data with status 0: each damage is said, with where.
TEST_F(ZarvictlTest, DamageIsReportedNotShown) {
    // Each case spoils one thing in an otherwise good file; show in text and JSON must both exit
    // 1, print the reason with its place on stderr, and leave stdout empty.
    std::string good = record_file("Pat", 1, "Kim", 0);
    std::string no_holder = good;
    // Zeroes the first holder byte of slot 5 while its key stays set, so the slot is used but its
    // holder cannot be read.
    no_holder[5 * kSlotSize + kSlotHolder] = 0;
    std::string many_stars = good;
    put_u16(reinterpret_cast<uint8_t*>(&many_stars[5 * kSlotSize + kSlotLaunch + kLaunchStarCount]), 300);
    std::string negative_quota = record_file("Pat", 1, "Kim", 100);
    std::string huge_quota = record_file("Pat", 1, "Kim", 900000);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"ZAWR2612.DAT", good + "tor", "torn user record of 3 bytes"},
        {"ZAWR2611.DAT", no_holder, "slot 5 (Loopiest Orbit): holder not readable"},
        {"ZAWR2610.DAT", many_stars, "impossible star count 300"},
        {"ZAWR2609.DAT", negative_quota, "user record 0 (Kim): impossible quota word 100"},
        {"ZAWR2608.DAT", huge_quota, "impossible quota word 900000"},
        {"PTPB2612.DAT", good, "a user table (29 bytes after the record area) in a file that has none"},
        {"ZARVIWR.DAT", good, "in a file that has none"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(write_file(path(c.name), c.bytes));
        for (bool json : {false, true}) {
            ToolRun r = json ? run({"show", path(c.name), "--json"}) : run({"show", path(c.name)});
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
            EXPECT_EQ(r.out, "") << c.name;
        }
        // Only the monthly files ZAWR26xx also go through standings, with the month taken from the
        // four characters after ZAWR; PTPB2612.DAT and ZARVIWR.DAT are skipped.
        if (c.name[0] == 'Z' && c.name[4] == '2') {
            ToolRun r = run({"standings", env.datadir(), "--month", std::string(c.name + 4, 4)});
            EXPECT_EQ(r.status, 1) << c.name;
        }
    }
}

// A holder that still shares reading and writing lets show succeed; one that shares nothing makes
// both show and standings fail with in use.
TEST_F(ZarvictlTest, FileHeldAgainstReadersIsInUse) {
    ASSERT_TRUE(write_file(path("ZAWR2612.DAT"), record_file("Pat", 1, "Kim", 0)));
    {
        SharedFile writer = shared_open(path("ZAWR2612.DAT"), FILE_ACCESS_READ_WRITE,
                                        FILE_SHARE_READ_WRITE, Disposition::OpenExisting);
        EXPECT_EQ(run({"show", path("ZAWR2612.DAT")}).status, 0);  // others may read
    }
    SharedFile exclusive = shared_open(path("ZAWR2612.DAT"), FILE_ACCESS_READ_WRITE,
                                       FILE_SHARE_NONE, Disposition::OpenExisting);
    ToolRun r = run({"show", path("ZAWR2612.DAT")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
    r = run({"standings", env.datadir(), "--month", "2612"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
}

// The files read beside the record file count too: without them ratings and
// holding times would come out silently wrong.
TEST_F(ZarvictlTest, FilesReadBesideTheRecordFileHeldAgainstReadersAreInUse) {
    ASSERT_TRUE(write_file(path("ZAWR2612.DAT"), record_file("Pat", 1, "Kim", 0)));
    ASSERT_TRUE(write_file(path("ZAWRHIST.DAT"), std::string("\x05\x00\x01\x00\x00\x00", 6)));
    ASSERT_TRUE(write_file(path("ZASH2612.DAT"), std::string(4, '\0')));
    // Whether a hold blocks depends on file and mode: ZAWRHIST.DAT opened write-only while sharing
    // reads does not stop standings, ZABP2612.DAT held read-write does, and a held ZASH2612.DAT
    // matters only when ZABP2612.DAT is absent.
    const struct {
        const char* file;
        unsigned access, share;
        bool table_exists;  // ZABP2612.DAT is there, so the history is not read
        const char* command;
        int status;
    } cases[] = {
        {"ZAWRHIST.DAT", FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE, true, "show", 1},
        {"ZAWRHIST.DAT", FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE, true, "standings", 1},
        {"ZAWRHIST.DAT", FILE_ACCESS_WRITE, FILE_SHARE_READ, true, "standings", 0},  // an appender
        {"ZABP2612.DAT", FILE_ACCESS_READ_WRITE, FILE_SHARE_READ, true, "standings", 1},
        {"ZASH2612.DAT", FILE_ACCESS_WRITE, FILE_SHARE_READ, false, "standings", 1},
        {"ZASH2612.DAT", FILE_ACCESS_WRITE, FILE_SHARE_READ, true, "standings", 0},
    };
    for (const auto& c : cases) {
        // Each case starts with ZABP2612.DAT removed and writes it back only when table_exists, so
        // no case inherits the previous one's table.
        std::remove(path("ZABP2612.DAT").c_str());
        if (c.table_exists) {
            ASSERT_TRUE(write_file(path("ZABP2612.DAT"), std::string(900, '\0')));
        }
        // The file stays held with the case's access and share modes until holder.close() below.
        SharedFile holder = shared_open(path(c.file), c.access, c.share, Disposition::OpenExisting);
        ASSERT_TRUE(holder) << c.file;
        std::vector<std::string> args = {c.command};
        args.push_back(std::string(c.command) == "show" ? path("ZAWR2612.DAT") : env.datadir());
        if (std::string(c.command) == "standings") {
            args.push_back("--month");
            args.push_back("2612");
        }
        ToolRun r = run(args);
        EXPECT_EQ(r.status, c.status) << c.command << " with " << c.file << " held\n" << r.err;
        // A failing run must name the held file and say in use.
        if (c.status == 1) {
            EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
        }
        holder.close();
        // Running again once the hold is released must succeed, which ties the failure to the hold
        // and not to the files themselves.
        EXPECT_EQ(run(args).status, 0) << c.command << " once " << c.file << " is free";
    }
}

// A version 300 file has 23 categories, so best_category must stay within them: a user without
// records gets null, never 24, the 23 + 1 that marks no record held in such a file.
TEST_F(ZarvictlTest, OlderReleaseHasNoBestCategoryBeyondItsOwn) {
    std::string bytes = record_file("Old", 10, "Old", 0);
    put_u16(reinterpret_cast<uint8_t*>(&bytes[5 * kSlotSize + kSlotLaunch + kLaunchVersion]), 300);
    // 3.00 had 23 categories, so its user table starts at 35834.
    std::string users = bytes.substr(kRecordAreaSize);
    uint8_t other[kUserRecordSize];
    encode_user_record(make_user_record("New", 0x19, 0, 0), other);
    users.append(reinterpret_cast<char*>(other), sizeof other);
    // Cuts the record area to its 3.00 length and puts both user records right after it.
    bytes = bytes.substr(0, 35834) + users;
    // Slot 0 carries the version the table offset is found by.
    std::string slot0 = bytes.substr(5 * kSlotSize, kSlotSize);
    bytes.replace(0, kSlotSize, slot0);
    // Slot 5 is cleared after its copy to slot 0, so Old holds exactly one record, in category 0.
    bytes.replace(5 * kSlotSize, kSlotSize, std::string(kSlotSize, '\0'));
    ASSERT_TRUE(write_file(path("ZAWR2612.DAT"), bytes));
    ToolRun r = run({"standings", env.datadir(), "--month", "2612", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"name\":\"Old\",\"records_held\":1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"best_category\":0}"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"name\":\"New\",\"records_held\":0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"best_category\":null}"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\"best_category\":24"), std::string::npos) << r.out;
}

TEST_F(ZarvictlTest, StandingsOfAMonth) {
    // Kim holds the slot 5 record while the first user record is Pat's, with counter 3 and so
    // 59997 orbits left; Kim's own user record is appended next.
    std::string bytes = record_file("Kim", 10, "Pat", 2199 + 3);
    uint8_t kim[kUserRecordSize];
    encode_user_record(make_user_record("Kim", 0x19, 1000002199, 0), kim);
    bytes.append(reinterpret_cast<char*>(kim), sizeof kim);
    ASSERT_TRUE(write_file(path("ZAWR2612.DAT"), bytes));
    ToolRun r = run({"standings", env.datadir(), "--month", "2612", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Kim places first on the one record held, with the stored rating 750 as rating_sum.
    EXPECT_NE(r.out.find("{\"place\":1,\"name\":\"Kim\",\"records_held\":1,\"rating_sum\":750"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("{\"place\":2,\"name\":\"Pat\",\"records_held\":0"), std::string::npos);
    EXPECT_NE(r.out.find("\"orbits_left\":59997"), std::string::npos);
    EXPECT_NE(r.out.find("\"best_category\":null"), std::string::npos);

    // The configured data directory is the default.
    ASSERT_TRUE(reg_set_string("Software\\Zarvi\\Settings", "Data Directory", env.datadir() + "/"));
    r = run({"standings", "--month", "2612"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Standings 2612"), std::string::npos);
    EXPECT_LT(r.out.find("Kim"), r.out.find("Pat"));
    EXPECT_FALSE(shared_file_exists(path("ZABP2612.DAT")));  // a reader writes nothing
}

TEST_F(ZarvictlTest, StandingsWithoutFiles) {
    // A missing directory, a month without its record file (named in the reason) and a record file
    // of filler bytes all give status 1.
    ToolRun r = run({"standings", env.datadir() + "/gone", "--month", "2612"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no such directory"), std::string::npos);
    r = run({"standings", env.datadir(), "--month", "2611"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ZAWR2611.DAT"), std::string::npos);
    ASSERT_TRUE(write_file(path("ZAWR2612.DAT"), std::string(500, '\x13')));
    // The --month=2612 form is taken as an argument, so the status is 1 from the file, not 2 from
    // the command line.
    r = run({"standings", env.datadir(), "--month=2612"});
    EXPECT_EQ(r.status, 1);
}

}  // namespace
