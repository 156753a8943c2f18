// What the main window shows: the current month, a record file the user
// opened, or the all-time records. A view is the displayed world-record file
// (a bare name, always read from the data directory), the displayed
// personal-best file (a full path) and the month they belong to.
#pragma once

#include <cstdint>
#include <string>

constexpr const char* kWorldRecordHeader = "WORLD RECORD";
constexpr const char* kPersonalBestHeader = "PERSONAL BEST";
constexpr const char* kAllTimeWorldHeader = "ALL TIME WORLD RECORDS";
constexpr const char* kAllTimeBestHeader = "ALL TIME PBs";

constexpr const char* kOpenRecordFileTitle = "Open Record File";
constexpr const char* kRecordFileFilters =
    "Tournament Records|zawr9*.dat;zawr0*.dat|Personal Bests|??pb9*.dat;??pb0*.dat|"
    "All Time Records|zarviwr.dat;oldwr.dat|";

// Filter indexes of the Open dialog, which also tell the kind of file opened.
enum : int { kFilterTournament = 1, kFilterPersonalBest = 2, kFilterAllTime = 3 };

struct ViewFiles {
    std::string world_file;         // bare name, e.g. "ZAWR2612.DAT"
    std::string standings_history;  // full paths of the month's files;
    std::string holding_time;       // empty in the all-time view
    std::string initials;
    std::string personal_best;      // full path
    bool has_month = false;         // false: the running month ("current")
    int year = 0, month = 0;        // of the displayed month, when has_month
};

struct HofView {
    ViewFiles files;
    ViewFiles saved_current;  // the current month's, kept for "Show Current Records"
    bool current_month = true;
    std::string world_header = kWorldRecordHeader;
    std::string best_header = kPersonalBestHeader;
    int filter_index = kFilterTournament;
};

// The view of the running month at start-up: its names in the data
// directory and the user's monthly personal-best file.
HofView make_current_view(const std::string& data_directory, const std::string& initials,
                          int year, int month);

// "Show Current Records" and "Show All Time Records".
void show_current_records(HofView* view);
void show_all_time_records(HofView* view, const std::string& windows_directory);

enum class OpenedKind { MonthlyRecords, AllTimeRecords, PersonalBest, Unknown };
// Takes a file chosen in the Open dialog (full path) into the view. Every
// outcome leaves the current-month mode; an unknown name changes no file.
OpenedKind open_record_file(HofView* view, const std::string& chosen_path,
                            const std::string& data_directory,
                            const std::string& windows_directory);

// The moment holding times are counted to: local midnight starting the month
// after the displayed one, never later than now; now for the running month.
int64_t view_reference_time(const ViewFiles& files, int64_t now);

// The displayed world-record file as a full path.
std::string world_record_path(const HofView& view, const std::string& data_directory);
// True when the world-record side shows this month's file (new world records
// of other files are never "unseen").
bool shows_current_world_records(const HofView& view);
