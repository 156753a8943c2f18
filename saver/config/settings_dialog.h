// "Zarvi Settings": the saver's configuration dialog. It loads the settings
// into the caller's record when it opens, checks every field on OK, renames
// the player across the month's files when the name changed, and saves.
// Cancel only puts "Trail" back as it was (a trail preview may have set it).
#pragma once

#include "platform/dialog.h"
#include "saver/config/config_services.h"
#include "saver/config/settings.h"

#include <string>

// Control ids (tests drive the dialog through them).
enum : UINT {
    IDC_TOURNAMENT = 1001,
    IDC_CUSTOM,
    IDC_ACCURACY,
    IDC_STARS,
    IDC_THIN,
    IDC_FUZZY,
    IDC_TUBULAR,
    IDC_SOUND,
    IDC_TRAIL,
    IDC_TRAIL_SETTINGS,
    IDC_PICTURE,
    IDC_ORBITS_PER_CONSTELLATION,
    IDC_NEVER,
    IDC_ANIMATION_DELAY,
    IDC_RECORD_PAUSE,
    IDC_NAME,
    IDC_INITIALS,
    IDC_DATA_DIRECTORY,
    IDC_BROWSE,
    IDC_STOP_ORBITS,
    IDC_ORBITS_LEFT_NOW,
    IDC_STOP_WR,
    IDC_WORLD_RECORDS_NOW,
    IDC_AUTO_RATE,
    IDC_ORBIT_PAUSE,
    IDC_VERSION,
};

constexpr const char* kSettingsCaption = "Zarvi";  // of the dialog's message boxes
constexpr int kNameLimit = kNameCapacity - 1;        // 19 bytes typed
constexpr int kInitialsLimit = kInitialsCapacity - 1;  // 2
constexpr int kDataDirectoryTyped = 259;
constexpr int kStopOrbitsTyped = 99;

DialogTemplate settings_dialog_template();

// Runs the dialog modally over owner (may be null). Returns 1 after OK,
// 0 after Cancel, -1 when it could not be shown.
INT_PTR run_settings_dialog(HWND owner, Settings* settings, const ConfigServices& services);

// The bitmap of the "Appearance" group (resource 125), drawn in code.
constexpr int kSettingsPictureId = 125;
void register_settings_picture();
