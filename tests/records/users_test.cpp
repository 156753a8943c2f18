// The user record, the quota step at launch and the initials file.
#include "record_fixture.h"
#include "records/data_paths.h"
#include "records/initials_file.h"
#include "records/le_bytes.h"
#include "records/records_config.h"
#include "records/users.h"

namespace {

class UsersTest : public RecordsTest {
protected:
    // The user records of the monthly record file, as stored.
    std::vector<UserRecord> stored_users() {
        std::string bytes = read_file(monthly_record_path());
        std::vector<UserRecord> users;
        // Only whole records from kUserTableOffset on are decoded; a trailing partial record is
        // left out.
        for (size_t at = kUserTableOffset; at + kUserRecordSize <= bytes.size(); at += kUserRecordSize)
            users.push_back(decode_user_record(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
        return users;
    }
    // One launch as the saver makes it: the step, then the write-back.
    QuotaStep launch(bool reflight = false, int32_t stop_orbits = 0) {
        QuotaStep step = quota_step_at_launch(reflight, stop_orbits);
        EXPECT_TRUE(update_user_record());
        return step;
    }
};

TEST_F(UsersTest, FirstLaunchOfTheMonthCreatesFileRecordAndInitials) {
    // Before the file exists, reading gives a zero quota counter and news offset.
    read_user_record(false);
    EXPECT_EQ(g_user.quota_counter, 0);
    EXPECT_EQ(g_user.news_offset, 0u);
    // The news offset set in memory must reach the file on the write-back.
    g_user.news_offset = 321;
    launch();
    // The new file holds the full record area plus one user record, and the word 2200 is 2199 plus
    // the one counted launch.
    ASSERT_EQ(read_file(monthly_record_path()).size(), kRecordAreaSize + kUserRecordSize);
    std::vector<UserRecord> users = stored_users();
    EXPECT_EQ(user_record_name(users[0]), "Pat");
    EXPECT_EQ(users[0].quota_word, 2200);
    EXPECT_EQ(users[0].news_offset, 321u);
    EXPECT_GE(users[0].key, 10);
    // The first launch also records the user's initials.
    std::vector<InitialsEntry> initials = read_initials_file(data_path("ZANM2612.DAT"));
    ASSERT_EQ(initials.size(), 1u);
    EXPECT_EQ(initials[0].initials, "PT");
    EXPECT_EQ(initials[0].name, "Pat");
}

TEST_F(UsersTest, LaterLaunchesCountInPlace) {
    ASSERT_TRUE(write_file(monthly_record_path(),
                           RecordFileBuilder().user("Kim", 5000).user("Pat", 2199 + 41, 77).bytes()));
    read_user_record(false);
    EXPECT_EQ(g_user.quota_counter, 41);
    EXPECT_EQ(g_user.news_offset, 77u);
    launch();
    launch();
    std::vector<UserRecord> users = stored_users();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].quota_word, 5000);
    // Two launches count 41 up to 43 in Pat's own record, leaving Kim's record and the record
    // count unchanged.
    EXPECT_EQ(users[1].quota_word, 2199 + 43);
}

// A quota word before a launch, the launch's arguments, and the word and flags expected after it.
struct QuotaCase {
    const char* what;
    int32_t word;
    bool reflight;
    int32_t stop_orbits;
    int32_t word_after;
    bool stop;
    bool used_up_now;
};

TEST_F(UsersTest, QuotaStepCases) {
    // Traced cases: the last orbit turns 2199 + 59999 into 62199 and reports the quota used up
    // just now; with 100 stop orbits, 2199 + 59899 becomes 2199 + 59900 and reports the stop,
    // while one less does not; a zero word is counted as if it were 2199.
    const QuotaCase cases[] = {
        {"a counted launch", 2199 + 100, false, 0, 2199 + 101, false, false},
        {"a re-flight is not counted again", 2199 + 100, true, 0, 2199 + 100, false, false},
        {"the last orbit of the quota", 2199 + 59999, false, 0, 62199, false, true},
        {"used up: the word stays", 62199, false, 0, 62199, false, false},
        {"extended: no counting, mark kept", 1000002199 + 7, false, 0, 1000002199 + 7, false, false},
        {"stop orbits reached", 2199 + 59899, false, 100, 2199 + 59900, true, false},
        {"stop orbits not yet", 2199 + 59898, false, 100, 2199 + 59899, false, false},
        {"a quota tool zero word", 0, false, 0, 2200, false, false},
    };
    for (const QuotaCase& c : cases) {
        // Each case starts from a fresh file holding only Pat with the case's word.
        ASSERT_TRUE(write_file(monthly_record_path(), RecordFileBuilder().user("Pat", c.word).bytes()));
        QuotaStep step = launch(c.reflight, c.stop_orbits);
        EXPECT_EQ(stored_users()[0].quota_word, c.word_after) << c.what;
        EXPECT_EQ(step.stop_orbits_reached, c.stop) << c.what;
        EXPECT_EQ(step.quota_now_used_up, c.used_up_now) << c.what;
    }
}

TEST_F(UsersTest, UsedUpQuotaStillWritesTheNewsOffset) {
    ASSERT_TRUE(write_file(monthly_record_path(), RecordFileBuilder().user("Pat", 62199, 10).bytes()));
    // The stored 62199 marks the quota as used up, yet the write-back still stores the new news
    // offset while leaving the word unchanged.
    quota_step_at_launch(false, 0);
    EXPECT_TRUE(g_user.quota_used_up);
    g_user.news_offset = 99;
    ASSERT_TRUE(update_user_record());
    EXPECT_EQ(stored_users()[0].quota_word, 62199);
    EXPECT_EQ(stored_users()[0].news_offset, 99u);
}

TEST_F(UsersTest, ReadingSkipsFreeRecordsAndUsesTheFirstOfTwins) {
    ASSERT_TRUE(write_file(monthly_record_path(), RecordFileBuilder()
                                                      .free_user()
                                                      .user("Pat", 2199 + 5, 1)
                                                      .user("Pat", 2199 + 9, 2)
                                                      .bytes()));
    // The free record is skipped and the first of the two Pat records is used: counter 5, news
    // offset 1.
    read_user_record(false);
    EXPECT_EQ(g_user.quota_counter, 5);
    EXPECT_EQ(g_user.news_offset, 1u);
    g_user.news_offset = 50;
    // Reading with true keeps the in-memory news offset instead of the stored one.
    read_user_record(true);
    EXPECT_EQ(g_user.news_offset, 50u);
}

TEST_F(UsersTest, NewUserLandsBehindTheRecordAreaOfAShortOrTornFile) {
    // A 1000-byte file is shorter than the record area, so the new user is placed right after the
    // full area and the file grows to it.
    ASSERT_TRUE(write_file(monthly_record_path(), std::string(1000, '\0')));
    launch();
    EXPECT_EQ(read_file(monthly_record_path()).size(), kRecordAreaSize + kUserRecordSize);
    ASSERT_EQ(stored_users().size(), 1u);

    // A record torn by a crash: the next append overwrites it.
    std::string torn = RecordFileBuilder().user("Kim", 3000).bytes() + std::string(11, 'x');
    ASSERT_TRUE(write_file(monthly_record_path(), torn));
    launch();
    EXPECT_EQ(read_file(monthly_record_path()).size(), kRecordAreaSize + 2 * kUserRecordSize);
    read_user_record(false);
    EXPECT_EQ(g_user.quota_counter, 1);
}

TEST_F(UsersTest, LongNamesAreCutToTheirField) {
    g_records_config.user_name = "A name far longer than nineteen";
    launch();
    // The name field holds 19 characters, and the read-back matches the cut name, so the launch
    // finds the same record again.
    EXPECT_EQ(user_record_name(stored_users()[0]), "A name far longer t");
    read_user_record(false);
    EXPECT_EQ(g_user.quota_counter, 1);
}

TEST_F(UsersTest, WithoutADataDirectoryNothingIsWritten) {
    g_records_config.data_directory = env->datadir() + "/gone";
    quota_step_at_launch(false, 0);
    // With the data directory missing, the write-back fails.
    EXPECT_FALSE(update_user_record());
}

TEST_F(UsersTest, InitialsAreUpdatedInPlaceOrAppended) {
    // The same initials replace the stored name and new initials are appended; repeating PT with
    // Patricia changes nothing, which leaves two entries.
    record_initials("PT", "Pat");
    record_initials("PT", "Patricia");
    record_initials("KL", "Kim");
    record_initials("PT", "Patricia");
    std::string path = data_path("ZANM2612.DAT");
    EXPECT_EQ(read_file(path).size(), 2 * kInitialsEntrySize);
    std::vector<InitialsEntry> entries = read_initials_file(path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Patricia");
    EXPECT_EQ(entries[1].initials, "KL");
    // Stored scrambled with the fixed key.
    EXPECT_EQ(static_cast<uint8_t>(read_file(path)[0]), 'P' ^ kFixedKey);
    // Initials longer than two are cut to the first two.
    record_initials("XYZ", "Three");
    EXPECT_EQ(read_initials_file(path).back().initials, "XY");
}

}  // namespace
