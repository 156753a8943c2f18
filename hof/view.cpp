/*
 * Builds and switches the files and headers of the main window's view. make_current_view builds
 * the running month's files once and keeps a copy in saved_current, which show_current_records
 * copies back. show_all_time_records and open_record_file overwrite the files, headers and filter
 * index in place. The month's other file names and the displayed year and month come from the
 * characters after the monthly prefix in the world-record name. view_reference_time turns them
 * into the time holding times are counted to.
 */
#include "hof/view.h"

#include "platform/clock.h"
#include "records/formats.h"

#include <cctype>

namespace {

std::string upper_case(std::string text) {
    // The cast to unsigned char keeps toupper defined for characters with the high bit set.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string base_name(const std::string& path) {
    // Both slash kinds count as separators. A path with neither comes back whole.
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The month's standings history, holding-time table and initials file are
// named by what follows "ZAWR" in the record file's name ("2612.DAT").
void derive_month_names(ViewFiles* files, const std::string& data_directory) {
    size_t at = files->world_file.find(kMonthlyRecordPrefix);
    // Without the prefix the tail is empty, so the three paths become the bare prefixes in the
    // data directory.
    std::string tail = at == std::string::npos ? std::string() : files->world_file.substr(at + 4);
    files->standings_history = data_file_path(data_directory, kStandingsHistoryPrefix + tail);
    files->holding_time = data_file_path(data_directory, kHoldingTimePrefix + tail);
    files->initials = data_file_path(data_directory, kInitialsPrefix + tail);
}

void clear_month_names(ViewFiles* files) {
    files->standings_history.clear();
    files->holding_time.clear();
    files->initials.clear();
}

// yymm after "ZAWR"; a name without four digits there, or with no real
// month in them, has no month of its own and counts as the present.
void take_month_from_name(ViewFiles* files) {
    files->has_month = false;
    size_t at = files->world_file.find(kMonthlyRecordPrefix);
    if (at == std::string::npos) return;
    // Near the end of the name substr returns fewer than four characters, which the size check
    // rejects.
    std::string digits = files->world_file.substr(at + 4, 4);
    if (digits.size() != 4) return;
    int number = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return;
        number = number * 10 + (c - '0');
    }
    int yy = number / 100, mm = number % 100;
    if (mm < 1 || mm > 12) return;
    files->has_month = true;
    // The two-digit year pivots at 50: "ZAWR9912" gives December 1999, "ZAWR2612" gives December
    // 2026, and "ZAWR2613" is rejected because 13 is not a month.
    files->year = yy < 50 ? 2000 + yy : 1900 + yy;
    files->month = mm;
}

void use_all_time_files(HofView* view, const std::string& world_file,
                        const std::string& windows_directory) {
    view->files.world_file = world_file;
    clear_month_names(&view->files);
    // The all-time personal bests come from the windows directory. The month-only paths are
    // cleared because that view has no month.
    view->files.personal_best = data_file_path(windows_directory, kAllTimePersonalBestFile);
}

}  // namespace

HofView make_current_view(const std::string& data_directory, const std::string& initials,
                          int year, int month) {
    HofView view;
    ViewFiles& f = view.files;
    f.world_file = monthly_file_name(kMonthlyRecordPrefix, year, month);
    derive_month_names(&f, data_directory);
    f.personal_best = data_file_path(data_directory, personal_best_file_name(initials, year, month));
    // The running month has no fixed month, so view_reference_time counts to now.
    f.has_month = false;
    // This snapshot is what "Show Current Records" restores after other files were opened.
    view.saved_current = f;
    return view;
}

void show_current_records(HofView* view) {
    // Copies back all fields, including has_month, so a month taken from an opened file is
    // dropped.
    view->files = view->saved_current;
    view->world_header = kWorldRecordHeader;
    view->best_header = kPersonalBestHeader;
    view->current_month = true;
}

void show_all_time_records(HofView* view, const std::string& windows_directory) {
    use_all_time_files(view, kAllTimeRecordFile, windows_directory);
    view->world_header = kAllTimeWorldHeader;
    view->best_header = kAllTimeBestHeader;
    view->current_month = false;
}

OpenedKind open_record_file(HofView* view, const std::string& chosen_path,
                            const std::string& data_directory,
                            const std::string& windows_directory) {
    // Matching ignores case: the base name is uppercased before it is compared with the uppercase
    // names and prefixes.
    const std::string name = upper_case(base_name(chosen_path));
    OpenedKind kind = OpenedKind::Unknown;
    if (name.find(kMonthlyRecordPrefix) != std::string::npos) {
        // Read from the data directory whatever folder it was picked in.
        view->files.world_file = name;
        derive_month_names(&view->files, data_directory);
        take_month_from_name(&view->files);
        view->filter_index = kFilterTournament;
        view->world_header = name;
        kind = OpenedKind::MonthlyRecords;
    } else if (name == kAllTimeRecordFile || name == "OLDWR.DAT") {
        use_all_time_files(view, name, windows_directory);
        view->best_header = kAllTimePersonalBestFile;
        view->filter_index = kFilterAllTime;
        view->world_header = name;
        kind = OpenedKind::AllTimeRecords;
    } else if (name.size() >= 4 && name.compare(2, 2, "PB") == 0) {
        view->files.personal_best = chosen_path;
        view->best_header = name;
        view->filter_index = kFilterPersonalBest;
        kind = OpenedKind::PersonalBest;
    }
    view->current_month = false;
    return kind;
}

int64_t view_reference_time(const ViewFiles& files, int64_t now) {
    if (!files.has_month) return now;
    // The month after the displayed one, with December rolling over: 12/1999 becomes 1/2000.
    int year = files.year, month = files.month + 1;
    if (month > 12) {
        month = 1;
        ++year;
    }
    int64_t end = clock_from_local(year, month, 1, 0, 0, 0);
    // A negative result, or a month end still in the future, falls back to now, so the latest
    // month counts to the present.
    if (end < 0 || end > now) return now;
    return end;
}

std::string world_record_path(const HofView& view, const std::string& data_directory) {
    return data_file_path(data_directory, view.files.world_file);
}

bool shows_current_world_records(const HofView& view) {
    // Compares bare names only, so the all-time view and any other opened monthly file do not
    // count as current.
    return view.files.world_file == view.saved_current.world_file;
}
