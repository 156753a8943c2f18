// Where the files are, when their names are formed, and the start of a run.
#include "platform/clock.h"
#include "platform/paths.h"
#include "record_fixture.h"
#include "records/data_paths.h"
#include "records/initials_file.h"
#include "records/log.h"
#include "records/records_config.h"
#include "records/records_run.h"
#include "records/shared_access.h"
#include "records/standings.h"
#include "records/standings_history.h"
#include "records/users.h"

namespace {

using DataPathsTest = RecordsTest;

// The clock is one minute before midnight on 31 March 2027. The monthly 'W' name keeps 2703 after
// midnight because it was formed once, while the personal-best 'P' name, built from the initials,
// moves to 2704.
TEST_F(DataPathsTest, MonthlyNamesAreFormedOnceAPersonalBestNameEveryTime) {
    clock_set_local(2027, 3, 31, 23, 59, 0);
    EXPECT_EQ(form_path('W', "AB"), data_path("ZAWR2703.DAT"));
    EXPECT_EQ(form_path('P', "AB"), data_path("ABPB2703.DAT"));
    clock_advance_ms(2 * 60 * 1000);  // past midnight: April
    EXPECT_EQ(form_path('W', "AB"), data_path("ZAWR2703.DAT"));
    EXPECT_EQ(form_path('P', "AB"), data_path("ABPB2704.DAT"));
    const RunPaths& paths = run_paths();
    // The other run paths were formed in that same first month. The record history name carries no
    // month.
    EXPECT_EQ(paths.news, data_path("ZAEL2703.DAT"));
    EXPECT_EQ(paths.standings_history, data_path("ZASH2703.DAT"));
    EXPECT_EQ(paths.holding_time, data_path("ZABP2703.DAT"));
    EXPECT_EQ(paths.initials, data_path("ZANM2703.DAT"));
    EXPECT_EQ(paths.record_history, data_path("ZAWRHIST.DAT"));
}

// With a trailing backslash the paths are the same, and under the fixture's clock the names end in
// 2612. A missing subfolder is reported as absent.
TEST_F(DataPathsTest, TrailingSeparatorOfTheDataDirectoryMakesNoDifference) {
    g_records_config.data_directory = env->datadir() + "\\";
    EXPECT_EQ(form_path('W', ""), data_path("ZAWR2612.DAT"));
    EXPECT_TRUE(data_directory_exists());
    g_records_config.data_directory = env->datadir() + "/missing";
    EXPECT_FALSE(data_directory_exists());
}

// The first call makes Stats inside the data folder. With a missing data folder, neither that
// folder nor Stats is made.
TEST_F(DataPathsTest, StatisticsDirectoryIsMadeWhenFirstNeeded) {
    std::string stats = statistics_directory();
    EXPECT_EQ(stats, data_path("Stats"));
    EXPECT_TRUE(directory_exists(stats));
    g_records_config.data_directory = env->datadir() + "/missing";
    statistics_directory();
    EXPECT_FALSE(directory_exists(env->datadir() + "/missing"));
}

TEST_F(DataPathsTest, WindowsDirectoryFiles) {
    EXPECT_EQ(windows_file_path(kLastLaunchFile), env->windir() + "/ZALAUNCH.DAT");
}

// The record file holds slot 1 and two user rows. The second row's quota word of 2199 + 12 loads
// as a counter of 12, along with its news offset of 40. The start of the run also fills the
// standings, the standings history and the initials file for December 2026.
TEST_F(DataPathsTest, StartOfRunPreparesTheMonth) {
    ASSERT_TRUE(write_file(monthly_record_path(), RecordFileBuilder()
                                                      .slot(1, make_record_slot("Kim", 9, 100))
                                                      .user("Kim", 0)
                                                      .user("Pat", 2199 + 12, 40)
                                                      .bytes()));
    records_start_of_run(true);
    EXPECT_EQ(g_user.quota_counter, 12);
    EXPECT_EQ(g_user.news_offset, 40u);
    EXPECT_EQ(g_standings.last_leader, "Kim");
    EXPECT_EQ(g_standings.last_second, "Pat");
    EXPECT_TRUE(g_standings.counts_captured);
    EXPECT_EQ(read_standings_history(data_path("ZASH2612.DAT")).entries.size(), 2u);
    EXPECT_EQ(read_initials_file(data_path("ZANM2612.DAT")).size(), 1u);
    // A local folder's locks reach every process: nothing to log.
    EXPECT_FALSE(shared_file_exists(log_file_path()));
}

// With no data folder nothing is loaded into g_user or the standings, and the folder is not made.
TEST_F(DataPathsTest, StartOfRunWithoutADataDirectoryWritesNothing) {
    g_records_config.data_directory = env->datadir() + "/missing";
    records_start_of_run(true);
    EXPECT_EQ(g_user.quota_counter, 0);
    EXPECT_TRUE(g_standings.table.entries.empty());
    EXPECT_FALSE(directory_exists(env->datadir() + "/missing"));
}

}  // namespace
