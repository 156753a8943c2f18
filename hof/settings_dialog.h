// The "Hall Of Fame Settings" dialog: the auto-refresh interval.
#pragma once

#include "hof/hof_model.h"
#include "platform/window.h"

enum : UINT { kSettingsIntervalLabelId = 1212, kSettingsIntervalId = 1208, kSettingsMinutesId = 1214 };

constexpr const char* kAutoRefreshIntervalValue = "Auto Refresh Interval";

// Runs the modal dialog over owner; on OK the new interval is stored, written
// and counted from now. True when it was OK.
bool show_hof_settings_dialog(HWND owner, HofModel* model);
