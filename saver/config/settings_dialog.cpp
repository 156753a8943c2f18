// "Zarvi Settings": opening, the reactions while it is open, Cancel.
#include "saver/config/settings_dialog_internal.h"

#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "records/data_paths.h"
#include "records/formats.h"
#include "records/help_topics.h"
#include "records/log.h"
#include "records/records_config.h"
#include "records/standings.h"
#include "records/users.h"
#include "saver/config/trail_dialog.h"

#include <cstdio>

namespace {

// Shown, greyed, in the Accuracy field whenever Tournament is selected; take_physics reads it back
// from there.
constexpr int kTournamentAccuracy = 8;

void limit_text(HWND dlg, UINT id, int bytes) { SendDlgItemMessage(dlg, id, EM_LIMITTEXT, bytes, 0); }

// The value is set as signed, so a negative stored count shows with its minus sign.
void set_int(HWND dlg, UINT id, int32_t value) { SetDlgItemInt(dlg, id, static_cast<UINT>(value), 1); }

void enable(HWND dlg, UINT id, bool on) { EnableWindow(GetDlgItem(dlg, id), on ? 1 : 0); }

bool checked(HWND dlg, UINT id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

void limit_fields(HWND dlg) {
    // Two characters hold at most 99, and take_physics narrows the range further.
    limit_text(dlg, IDC_ACCURACY, 2);
    limit_text(dlg, IDC_STARS, 2);
    // Counts and seconds fit a signed 32-bit value whatever is typed.
    for (UINT id : {IDC_ORBITS_PER_CONSTELLATION, IDC_ANIMATION_DELAY, IDC_RECORD_PAUSE, IDC_STOP_WR})
        limit_text(dlg, id, 9);
    // This matches the cut that take_counts applies before parsing.
    limit_text(dlg, IDC_STOP_ORBITS, kStopOrbitsTyped);
    limit_text(dlg, IDC_ORBIT_PAUSE, 24);
    limit_text(dlg, IDC_NAME, kNameLimit);
    limit_text(dlg, IDC_INITIALS, kInitialsLimit);
    limit_text(dlg, IDC_DATA_DIRECTORY, kDataDirectoryTyped);
}

void show_physics(HWND dlg, const Settings& s) {
    const bool tournament = s.tournament_mode != 0;
    // Tournament and Custom are handled as one radio group, so checking one clears the other.
    CheckRadioButton(dlg, IDC_TOURNAMENT, IDC_CUSTOM, tournament ? IDC_TOURNAMENT : IDC_CUSTOM);
    // Tournaments fly at one accuracy, whatever the registry was made to say.
    set_int(dlg, IDC_ACCURACY, tournament ? kTournamentAccuracy : s.accuracy);
    enable(dlg, IDC_ACCURACY, !tournament);
    set_int(dlg, IDC_STARS, s.number_of_stars);
}

void show_appearance(HWND dlg, SettingsDialog* st) {
    const Settings& s = *st->settings;
    UINT style = IDC_THIN;
    // Fuzzy wins over Tubular when both are set in the registry, and Thin is chosen when neither
    // is set.
    if (s.fuzzy_orbits) style = IDC_FUZZY;
    else if (s.tube_orbits) style = IDC_TUBULAR;
    CheckRadioButton(dlg, IDC_THIN, IDC_TUBULAR, style);
    CheckDlgButton(dlg, IDC_SOUND, s.sound ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_TRAIL, s.trail ? BST_CHECKED : BST_UNCHECKED);
    enable(dlg, IDC_TRAIL_SETTINGS, s.trail != 0);
    // The control borrows the picture; the dialog's run deletes it.
    st->picture = LoadBitmap(kSettingsPictureId);
    if (st->picture) SendDlgItemMessage(dlg, IDC_PICTURE, STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(st->picture));
}

void show_constellation(HWND dlg, const Settings& s) {
    set_int(dlg, IDC_ORBITS_PER_CONSTELLATION, s.orbits_per_constellation);
    // A stored count of 0 shows as Never checked, with the count field greyed.
    const bool never = s.orbits_per_constellation == 0;
    CheckDlgButton(dlg, IDC_NEVER, never ? BST_CHECKED : BST_UNCHECKED);
    enable(dlg, IDC_ORBITS_PER_CONSTELLATION, !never);
    set_int(dlg, IDC_ANIMATION_DELAY, s.animation_speed);
}

void show_text_fields(HWND dlg, const Settings& s) {
    set_int(dlg, IDC_RECORD_PAUSE, s.record_pause_seconds);
    SetDlgItemText(dlg, IDC_NAME, utf8_prefix(s.name, kNameLimit).c_str());
    SetDlgItemText(dlg, IDC_INITIALS, utf8_prefix(s.initials, kInitialsLimit).c_str());
    SetDlgItemText(dlg, IDC_DATA_DIRECTORY, s.data_directory.c_str());
    // The stop fields stay blank when their value is 0 or negative.
    if (s.stop_orbits > 0) set_int(dlg, IDC_STOP_ORBITS, s.stop_orbits);
    if (s.stop_wr > 0) set_int(dlg, IDC_STOP_WR, s.stop_wr);
    CheckDlgButton(dlg, IDC_AUTO_RATE, s.auto_rate ? BST_CHECKED : BST_UNCHECKED);
    char pause[64];
    // One decimal place: 1.5 shows as "1.5" and 0 as "0.0", which take_counts reads back as 0.
    std::snprintf(pause, sizeof pause, "%.1f", s.orbit_pause_seconds);
    SetDlgItemText(dlg, IDC_ORBIT_PAUSE, utf8_prefix(pause, 24).c_str());
}

// "(%ld now)" and "(%d now)": the orbits left this month and the world
// records the player holds, from the month's files.
void show_standing_now(HWND dlg, const Settings& s) {
    // Points the records globals at this folder and player, and reads the user record into g_user,
    // whose quota_counter gives the orbits used.
    use_records_of(s.data_directory, s.name, s.initials);
    read_user_record(true);
    SYSTEMTIME now;
    GetLocalTime(&now);
    const MonthPaths month = month_paths(s.data_directory, now.wYear, now.wMonth);
    StandingsSources sources;
    sources.monthly_record = month.monthly_record;
    sources.holding_time = month.holding_time;
    sources.standings_history = month.standings_history;
    sources.reference_time = clock_time_seconds();
    StandingsTable table;
    compute_standings_from(sources, &table);
    uint16_t held = 0;
    int position = 0;
    records_held_by_name(table, s.name, &held, &position);
    char text[64];
    // The figure is kMonthlyQuota minus the orbits already counted this month.
    std::snprintf(text, sizeof text, "(%ld now)", static_cast<long>(kMonthlyQuota) - g_user.quota_counter);
    SetDlgItemText(dlg, IDC_ORBITS_LEFT_NOW, text);
    std::snprintf(text, sizeof text, "(%d now)", static_cast<int>(held));
    SetDlgItemText(dlg, IDC_WORLD_RECORDS_NOW, text);
}

void open_dialog(HWND dlg, SettingsDialog* st) {
    // Read before anything else, so that Cancel can write back the Trail value that was stored
    // when the dialog opened.
    st->saved_trail = read_setting_dword(nullptr, "Trail", 1);
    const std::string version = "Version " + st->services->product_version;
    SetDlgItemText(dlg, IDC_VERSION, version.c_str());
    *st->settings = load_settings(false);
    const Settings& s = *st->settings;
    // The old name is cut the same way the Name field is filled, so take_new_name sees no rename
    // caused by the cut alone.
    st->old_name = utf8_prefix(s.name, kNameLimit);
    // Kept so that OK asks about lock reach only when the folder has been changed.
    st->opened_directory = s.data_directory;
    limit_fields(dlg);
    show_physics(dlg, s);
    show_appearance(dlg, st);
    show_constellation(dlg, s);
    show_text_fields(dlg, s);
    // This comes last because it reconfigures the records globals for this folder and name.
    show_standing_now(dlg, s);
}

void on_tournament(HWND dlg) {
    // Choosing Tournament resets the field to the tournament accuracy and discards any custom
    // number typed.
    set_int(dlg, IDC_ACCURACY, kTournamentAccuracy);
    enable(dlg, IDC_ACCURACY, false);
}

void on_custom(HWND dlg) {
    enable(dlg, IDC_ACCURACY, true);
    GotoDlgCtrl(GetDlgItem(dlg, IDC_ACCURACY));
}

void on_never(HWND dlg) {
    // Checking Never greys the count field; unchecking it enables the field and moves the focus
    // there.
    if (checked(dlg, IDC_NEVER)) {
        enable(dlg, IDC_ORBITS_PER_CONSTELLATION, false);
        return;
    }
    enable(dlg, IDC_ORBITS_PER_CONSTELLATION, true);
    GotoDlgCtrl(GetDlgItem(dlg, IDC_ORBITS_PER_CONSTELLATION));
}

// A count of 0 left in the field means never.
void on_orbits_field_left(HWND dlg) {
    // A 0 left in an enabled field ticks Never and greys the field, the same way a stored 0 is
    // shown.
    if (checked(dlg, IDC_NEVER) || !IsWindowEnabled(GetDlgItem(dlg, IDC_ORBITS_PER_CONSTELLATION))) return;
    BOOL translated = 0;
    const int value = static_cast<int>(GetDlgItemInt(dlg, IDC_ORBITS_PER_CONSTELLATION, &translated, 1));
    if (value != 0) return;
    CheckDlgButton(dlg, IDC_NEVER, BST_CHECKED);
    enable(dlg, IDC_ORBITS_PER_CONSTELLATION, false);
}

void on_path_style(HWND dlg, Settings* s) {
    // This updates the live settings at once; take_buttons reads the same buttons again on OK.
    s->fuzzy_orbits = checked(dlg, IDC_FUZZY) ? 1 : 0;
    s->tube_orbits = checked(dlg, IDC_TUBULAR) ? 1 : 0;
}

void on_browse(HWND dlg, const SettingsDialog& st) {
    // Without a chooser service, the Browse button does nothing.
    if (!st.services->choose_folder) return;
    std::string path = GetDlgItemText(dlg, IDC_DATA_DIRECTORY);
    if (!st.services->choose_folder(dlg, &path)) return;
    // The choice goes into the live settings as well as the field, but OK still checks the field's
    // text.
    st.settings->data_directory = utf8_prefix(path, kDataDirectoryCapacity);
    SetDlgItemText(dlg, IDC_DATA_DIRECTORY, st.settings->data_directory.c_str());
}

void on_help(HWND dlg, const SettingsDialog& st) {
    std::string error;
    // A missing help service is treated as a failure with an empty reason.
    if (st.services->open_help && st.services->open_help(kHelpSettingsContext, &error)) return;
    zarvi_log("Help could not be opened: %s\n", error.c_str());
    const std::string text = "Help could not be opened: " + error;
    MessageBox(dlg, text.c_str(), kSettingsCaption, MB_OK | MB_ICONINFORMATION);
}

void on_cancel(HWND dlg, const SettingsDialog& st) {
    // Only Trail is written back; the other changes made in the dialog are not saved.
    write_setting_dword("Trail", st.saved_trail);
    EndDialog(dlg, 0);
}

void on_button(HWND dlg, SettingsDialog* st, UINT id) {
    Settings* s = st->settings;
    switch (id) {
    case IDC_TOURNAMENT: on_tournament(dlg); break;
    case IDC_CUSTOM: on_custom(dlg); break;
    case IDC_NEVER: on_never(dlg); break;
    case IDC_THIN:
    case IDC_FUZZY:
    case IDC_TUBULAR: on_path_style(dlg, s); break;
    case IDC_SOUND: s->sound = checked(dlg, IDC_SOUND) ? 1 : 0; break;
    case IDC_AUTO_RATE: s->auto_rate = checked(dlg, IDC_AUTO_RATE) ? 1 : 0; break;
    case IDC_TRAIL:
        s->trail = checked(dlg, IDC_TRAIL) ? 1 : 0;
        enable(dlg, IDC_TRAIL_SETTINGS, s->trail != 0);
        break;
    case IDC_TRAIL_SETTINGS: run_trail_dialog(dlg, *st->services); break;
    case IDC_BROWSE: on_browse(dlg, *st); break;
    case IDHELP: on_help(dlg, *st); break;
    case IDOK:
        // The dialog ends with 1 only after every field has passed; a refusal keeps it open.
        if (accept_settings(dlg, st)) EndDialog(dlg, 1);
        break;
    case IDCANCEL: on_cancel(dlg, *st); break;
    default: break;
    }
}

INT_PTR settings_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        // lp is the SettingsDialog that run_settings_dialog passed to DialogBoxParam. Storing it
        // in the window's user data lets later messages find it.
        SettingsDialog* st = reinterpret_cast<SettingsDialog*>(lp);
        SetWindowUserData(dlg, st);
        open_dialog(dlg, st);
        return 1;
    }
    case WM_COMMAND: {
        SettingsDialog* st = settings_dialog_of(dlg);
        // Commands that arrive before WM_INITDIALOG has stored the state are left unhandled.
        if (!st) return 0;
        const UINT id = LOWORD(wp), code = HIWORD(wp);
        // Only the count field's loss of focus is singled out from the edit notifications; every
        // button click goes to on_button.
        if (id == IDC_ORBITS_PER_CONSTELLATION && code == EN_KILLFOCUS) on_orbits_field_left(dlg);
        else if (code == BN_CLICKED) on_button(dlg, st, id);
        return 1;
    }
    default: return 0;
    }
}

}  // namespace

SettingsDialog* settings_dialog_of(HWND dlg) { return static_cast<SettingsDialog*>(GetWindowUserData(dlg)); }

void use_records_of(const std::string& data_directory, const std::string& name, const std::string& initials) {
    // This changes global state shared with the records code, and reset_run_paths resets paths
    // derived from the previous values.
    g_records_config.data_directory = data_directory;
    g_records_config.user_name = name;
    g_records_config.initials = initials;
    reset_run_paths();
}

std::string utf8_prefix(const std::string& text, size_t max_bytes) {
    // For "héllo" (where é is two bytes) and max_bytes 2, byte 2 is a continuation byte, so end
    // steps back to 1 and "h" is returned.
    if (text.size() <= max_bytes) return text;
    size_t end = max_bytes;
    // Step back over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

INT_PTR run_settings_dialog(HWND owner, Settings* settings, const ConfigServices& services) {
    // The picture resource is registered before WM_INITDIALOG loads it in show_appearance.
    register_settings_picture();
    // It lives for the whole modal run, because DialogBoxParam returns only when the dialog ends.
    SettingsDialog st;
    st.settings = settings;
    st.services = &services;
    const INT_PTR result =
        DialogBoxParam(settings_dialog_template(), owner, settings_proc, reinterpret_cast<LPARAM>(&st));
    if (st.picture) DeleteObject(st.picture);
    // Returns 1 after OK and 0 after Cancel; a negative result means the dialog could not be
    // shown, which configure_saver reports.
    return result;
}
