// OK in "Zarvi Settings": every field is checked in a fixed order; the first
// that fails gets the focus and its message, and the dialog stays. Nothing
// is kept until all have passed.
#include "saver/config/settings_dialog_internal.h"

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "records/data_paths.h"
#include "records/rename_user.h"
#include "records/standings.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Every game allows 1..kMaxStars stars; take_physics narrows this to 15..25 in tournament mode.
constexpr int kFewestStars = 1;
constexpr int kTournamentFewestStars = 15;
constexpr int kTournamentMostStars = 25;

// Shows why a field was refused and puts the focus on it.
bool refuse(HWND dlg, UINT id, const std::string& message) {
    // Returns false, so a checker can end with "return refuse(...)" and the dialog stays open.
    MessageBox(dlg, message.c_str(), kSettingsCaption, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(dlg, id));
    return false;
}

bool checked(HWND dlg, UINT id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

int32_t signed_field(HWND dlg, UINT id) {
    BOOL translated = 0;
    // The translated flag is never consulted, in this reader or in unsigned_field, so callers use
    // only the number returned.
    return static_cast<int32_t>(GetDlgItemInt(dlg, id, &translated, 1));
}

uint32_t unsigned_field(HWND dlg, UINT id) {
    BOOL translated = 0;
    return GetDlgItemInt(dlg, id, &translated, 0);
}

// Blanks, a sign and the digits that follow; held within 32 signed bits.
int32_t leading_long(const std::string& text) {
    // " +12x" gives 12, "-2147483648" gives INT32_MIN, and "99999999999" gives INT32_MAX.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping at INT32_MAX + 1 keeps the int64 from overflowing on long input, while a
        // negated value can still reach exactly INT32_MIN.
        if (value > INT32_MAX) value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string trimmed_spaces(const std::string& text) {
    // Only spaces are trimmed, not tabs, and an all-space name becomes empty and is then refused.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool take_physics(HWND dlg, Settings* s) {
    // Tournament mode is read first because the allowed star range depends on it.
    s->tournament_mode = checked(dlg, IDC_TOURNAMENT) ? 1 : 0;
    const uint32_t accuracy = unsigned_field(dlg, IDC_ACCURACY);
    if (accuracy < 1 || accuracy > 10)
        return refuse(dlg, IDC_ACCURACY, "Please enter an Accuracy between 1 and 10.");
    s->accuracy = static_cast<int32_t>(accuracy);
    // The step is recomputed here because accept_settings never reruns derive_values.
    s->step = step_for_accuracy(s->accuracy);
    s->half_step_squared = s->step * s->step / 2;
    s->animation_speed = signed_field(dlg, IDC_ANIMATION_DELAY);
    const uint32_t stars = unsigned_field(dlg, IDC_STARS);
    char message[80];
    // For example, 0 or 41 fails here; in tournament mode, 12 passes this check but fails the next
    // one.
    if (stars < kFewestStars || stars > kMaxStars) {
        std::snprintf(message, sizeof message, "Please enter between %d and %d stars.", kFewestStars, kMaxStars);
        return refuse(dlg, IDC_STARS, message);
    }
    if (s->tournament_mode && (stars < kTournamentFewestStars || stars > kTournamentMostStars)) {
        std::snprintf(message, sizeof message, "Please enter between %d and %d stars.", kTournamentFewestStars,
                      kTournamentMostStars);
        return refuse(dlg, IDC_STARS, message);
    }
    s->number_of_stars = static_cast<int32_t>(stars);
    return true;
}

bool take_counts(HWND dlg, Settings* s) {
    // A checked Never stores 0, the same value that shows Never checked when the dialog opens.
    s->orbits_per_constellation = checked(dlg, IDC_NEVER) ? 0 : signed_field(dlg, IDC_ORBITS_PER_CONSTELLATION);
    s->record_pause_seconds = signed_field(dlg, IDC_RECORD_PAUSE);
    s->stop_wr = signed_field(dlg, IDC_STOP_WR);
    // Only the first kStopOrbitsTyped characters are parsed, the same length the field is limited
    // to.
    s->stop_orbits = leading_long(GetDlgItemText(dlg, IDC_STOP_ORBITS).substr(0, kStopOrbitsTyped));
    const std::string pause = GetDlgItemText(dlg, IDC_ORBIT_PAUSE);
    // Text with no leading number parses as 0 and is accepted as no pause.
    const double seconds = std::strtod(pause.c_str(), nullptr);
    // Not a number or endless would hold the screen for ever.
    if (!(seconds >= 0) || !std::isfinite(seconds))
        return refuse(dlg, IDC_ORBIT_PAUSE,
                      "Please enter a number greater than or equal to 0 for Pause For Seconds.");
    s->orbit_pause_seconds = seconds;
    return true;
}

bool take_identity(HWND dlg, Settings* s) {
    // The name is cut to kNameLimit bytes on a character boundary before trimming, so spaces left
    // at the end by the cut are removed as well.
    s->name = trimmed_spaces(utf8_prefix(GetDlgItemText(dlg, IDC_NAME), kNameLimit));
    if (s->name.empty()) return refuse(dlg, IDC_NAME, "Please enter a name.");
    // Initials are cut to kInitialsLimit bytes but are not trimmed.
    s->initials = utf8_prefix(GetDlgItemText(dlg, IDC_INITIALS), kInitialsLimit);
    if (s->initials.empty()) return refuse(dlg, IDC_INITIALS, "Please enter your initials.");
    return true;
}

std::string lock_warning(const LockReachReport& r) {
    // An empty reason leaves out the " with ..." part, so the message then names only the
    // file-system type.
    const std::string how = r.reason.empty() ? std::string() : " with " + r.reason;
    return "This folder is on a " + r.fs_type + " mount" + how +
           ": file locks stay on this machine, so savers on other machines may damage the records.\n\n"
           "Use this folder anyway?";
}

bool take_data_directory(HWND dlg, const SettingsDialog& st, Settings* s) {
    std::string dir = utf8_prefix(GetDlgItemText(dlg, IDC_DATA_DIRECTORY), kDataDirectoryCapacity);
    if (dir.empty()) {
        // An empty field means the Windows directory, the same fallback load_settings uses.
        s->data_directory = windows_directory();
        return true;
    }
    if (!directory_exists(dir)) return refuse(dlg, IDC_DATA_DIRECTORY, "This directory does not exist.");
    if (!directory_is_writable(dir))
        return refuse(dlg, IDC_DATA_DIRECTORY, "You do not have read/write access to this directory.");
    // The lock-reach question is asked only for a folder other than the one the dialog opened
    // with, and only when a lock_reach service is given.
    if (dir != st.opened_directory && st.services->lock_reach) {
        const LockReachReport reach = st.services->lock_reach(dir);
        if (reach.reach != LockReach::Everywhere &&
            MessageBox(dlg, lock_warning(reach).c_str(), kSettingsCaption,
                       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
            GotoDlgCtrl(GetDlgItem(dlg, IDC_DATA_DIRECTORY));
            return false;
        }
    }
    s->data_directory = dir;
    return true;
}

void take_buttons(HWND dlg, Settings* s) {
    // These buttons cannot be refused, so they are read only after the field checks have passed.
    s->fuzzy_orbits = checked(dlg, IDC_FUZZY) ? 1 : 0;
    s->tube_orbits = checked(dlg, IDC_TUBULAR) ? 1 : 0;
    s->sound = checked(dlg, IDC_SOUND) ? 1 : 0;
    s->trail = checked(dlg, IDC_TRAIL) ? 1 : 0;
    s->auto_rate = checked(dlg, IDC_AUTO_RATE) ? 1 : 0;
}

bool name_in_standings(const std::string& data_directory, const std::string& name) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Only the current month's standings, found by local date, are searched.
    const MonthPaths month = month_paths(data_directory, now.wYear, now.wMonth);
    StandingsSources sources;
    sources.monthly_record = month.monthly_record;
    sources.holding_time = month.holding_time;
    sources.standings_history = month.standings_history;
    sources.reference_time = clock_time_seconds();
    StandingsTable table;
    compute_standings_from(sources, &table);
    for (const StandingsEntry& e : table.entries)
        if (e.name == name) return true;
    return false;
}

// A new name must be nobody else's (letter case counts), and the player's
// records follow it. A rename given up restores the old name, silently.
bool take_new_name(HWND dlg, const SettingsDialog& st, const Settings& s) {
    // Names are compared with the name as it was cut when the dialog opened.
    if (s.name == st.old_name) return true;
    if (name_in_standings(s.data_directory, s.name)) {
        MessageBox(dlg, "Someone is already using this name.", kSettingsCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The records configuration is pointed at the new data directory, under the old name and the
    // new initials, before rename_user runs.
    use_records_of(s.data_directory, st.old_name, s.initials);
    auto ask_retry = [dlg] {
        return MessageBox(dlg, kRenameRetryQuestion, kSettingsCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    // ask_retry lets rename_user ask whether to try again. If the rename still fails, the old name
    // goes back into the field and OK stops here.
    if (rename_user(st.old_name, s.name, ask_retry)) return true;
    SetDlgItemText(dlg, IDC_NAME, st.old_name.c_str());
    return false;
}

}  // namespace

bool accept_settings(HWND dlg, SettingsDialog* st) {
    // Every check writes into this copy, so a refusal leaves the caller's settings as they were.
    Settings next = *st->settings;
    if (!take_physics(dlg, &next) || !take_counts(dlg, &next) || !take_identity(dlg, &next) ||
        !take_data_directory(dlg, *st, &next))
        return false;
    take_buttons(dlg, &next);
    // The rename runs last because it changes the player's records, and that happens only once
    // every field has passed.
    if (!take_new_name(dlg, *st, next)) return false;
    // The path is derived again because the data directory may have changed.
    next.alltime_record_path = path_join(path_strip_one_separator(next.data_directory), "ZARVIWR.DAT");
    *st->settings = next;
    // The registry is written only after the caller's settings have been replaced by the checked
    // copy.
    save_settings(next);
    return true;
}
