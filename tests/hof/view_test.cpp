/*
 * Tests how a HofView chooses files, headers and the filter index when a record file is opened,
 * and the reference time derived from it. make_current_view builds the view for a user's initials
 * and a year and month. open_record_file classifies a path by its file name and reports an
 * OpenedKind, and view_change_refresh then reloads the model from the view. show_all_time_records
 * and show_current_records switch between the all-time and current-month views.
 */
#include "hof_fixture.h"

#include "platform/clock.h"

TEST_F(HofTest, OpenedMonthSetsTheReferenceTimeToTheStartOfTheNextMonth) {
    clock_set_local(2027, 2, 3, 9, 0, 0);
    const struct {
        const char* file;
        int year, month, day;
    } cases[] = {{"ZAWR2612.DAT", 2027, 1, 1}, {"zawr9912.dat", 2000, 1, 1}, {"ZAWR2701.DAT", 2027, 2, 1},
                 {"ZAWR0002.DAT", 2000, 3, 1}};
    for (const auto& c : cases) {
        HofView view = make_current_view(env->datadir(), "PT", 2027, 2);
        EXPECT_EQ(open_record_file(&view, "/elsewhere/" + std::string(c.file), env->datadir(), env->windir()),
                  OpenedKind::MonthlyRecords);
        EXPECT_EQ(view_reference_time(view.files, clock_time_seconds()),
                  clock_from_local(c.year, c.month, c.day, 0, 0, 0))
            << c.file;
    }
}

TEST_F(HofTest, ReferenceTimeIsNeverLaterThanNow) {
    HofView view = make_current_view(env->datadir(), "PT", 2026, 12);
    const int64_t now = clock_time_seconds();
    EXPECT_EQ(view_reference_time(view.files, now), now);
    // The view's own month, a non-numeric year, month 13 and a name with no digits all leave the
    // reference time at now.
    for (const char* file : {"ZAWR2612.DAT", "ZAWRxx12.DAT", "ZAWR2613.DAT", "ZAWR.DAT"}) {
        open_record_file(&view, file, env->datadir(), env->windir());
        EXPECT_EQ(view_reference_time(view.files, now), now) << file;
    }
}

TEST_F(HofTest, AMonthlyFilePickedElsewhereIsReadFromTheDataDirectory) {
    write_data("ZAWR2611.DAT", RecordFile().slot(0, {"Kim", 4242, 900}).user("Kim", 3000).bytes());
    write_data("ZANM2611.DAT", initials_file({{"KM", "Kim"}}));
    start_model();
    // Although picked from another folder, the file is read from the data directory, along with
    // the same month's initials file. Opening a past month selects the tournament filter and
    // clears current_month.
    EXPECT_EQ(open_record_file(&model.view, env->root() + "/copy/zawr2611.dat", env->datadir(), env->windir()),
              OpenedKind::MonthlyRecords);
    view_change_refresh(&model);
    EXPECT_EQ(model.view.world_header, "ZAWR2611.DAT");
    EXPECT_EQ(model.view.best_header, kPersonalBestHeader);
    EXPECT_EQ(model.view.filter_index, kFilterTournament);
    EXPECT_FALSE(model.view.current_month);
    EXPECT_EQ(model.grid.world[0].value, 4242u);
    EXPECT_FALSE(model.grid.unseen_new_world_records) << "another month's records are not unseen";
    EXPECT_EQ(model.view.files.initials, data_path("ZANM2611.DAT"));
    EXPECT_EQ(model.leaders.first, "Kim");
    EXPECT_TRUE(build_boards(model).who_is);
}

TEST_F(HofTest, OpeningAPersonalBestFileKeepsTheWorldSideAndTheReverse) {
    write_month(RecordFile().slot(0, {"Kim", 100, 900}));
    write_data("ABPB2611.DAT", RecordFile().slot(0, {"Al", 55}).bytes());
    start_model();
    const std::string pb = data_path("ABPB2611.DAT");
    // Opening a personal-best file replaces only the personal-best side. Opening a world file
    // afterwards keeps that chosen path.
    EXPECT_EQ(open_record_file(&model.view, pb, env->datadir(), env->windir()), OpenedKind::PersonalBest);
    view_change_refresh(&model);
    EXPECT_EQ(model.view.files.personal_best, pb);
    EXPECT_EQ(model.view.best_header, "ABPB2611.DAT");
    EXPECT_EQ(model.view.world_header, kWorldRecordHeader);
    EXPECT_EQ(model.view.filter_index, kFilterPersonalBest);
    EXPECT_EQ(model.grid.world[0].value, 100u);
    EXPECT_EQ(model.grid.best[0].value, 55u);

    open_record_file(&model.view, data_path("ZAWR2611.DAT"), env->datadir(), env->windir());
    EXPECT_EQ(model.view.files.personal_best, pb);
}

TEST_F(HofTest, AllTimeFilesAndTheCurrentMonthComeBack) {
    start_model();
    const HofView start = model.view;
    EXPECT_EQ(open_record_file(&model.view, "/x/oldwr.dat", env->datadir(), env->windir()),
              OpenedKind::AllTimeRecords);
    // An all-time file is stored upper-cased without its folder. It is paired with the all-time
    // personal-best file in the Windows directory and uses no initials file.
    EXPECT_EQ(model.view.files.world_file, "OLDWR.DAT");
    EXPECT_EQ(model.view.world_header, "OLDWR.DAT");
    EXPECT_EQ(model.view.best_header, "ZARVIPB.DAT");
    EXPECT_EQ(model.view.files.personal_best, env->windir() + "/ZARVIPB.DAT");
    EXPECT_EQ(model.view.files.initials, "");
    EXPECT_EQ(model.view.filter_index, kFilterAllTime);

    show_all_time_records(&model.view, env->windir());
    EXPECT_EQ(model.view.files.world_file, "ZARVIWR.DAT");
    EXPECT_EQ(model.view.world_header, "ALL TIME WORLD RECORDS");
    EXPECT_EQ(model.view.best_header, "ALL TIME PBs");
    EXPECT_FALSE(model.view.current_month);

    show_current_records(&model.view);
    EXPECT_TRUE(model.view.current_month);
    // Returning to current records restores the starting world file and the user's own
    // personal-best file.
    EXPECT_EQ(model.view.files.world_file, start.files.world_file);
    EXPECT_EQ(model.view.files.personal_best, data_path("PTPB2612.DAT"));
    EXPECT_EQ(model.view.world_header, kWorldRecordHeader);
}

TEST_F(HofTest, AnUnknownFileOnlyLeavesTheCurrentMonth) {
    start_model();
    const ViewFiles before = model.view.files;
    // An unrecognised file keeps both paths but still clears current_month.
    EXPECT_EQ(open_record_file(&model.view, "/x/notes.txt", env->datadir(), env->windir()), OpenedKind::Unknown);
    EXPECT_FALSE(model.view.current_month);
    EXPECT_EQ(model.view.files.world_file, before.world_file);
    EXPECT_EQ(model.view.files.personal_best, before.personal_best);
}
