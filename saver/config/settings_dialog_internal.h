// Shared between the settings dialog's files: its working state and the
// steps of OK.
#pragma once

#include "platform/gdi.h"
#include "saver/config/settings_dialog.h"

#include <cstdint>
#include <string>

struct SettingsDialog {
    Settings* settings = nullptr;
    const ConfigServices* services = nullptr;
    int32_t saved_trail = 1;         // "Trail" as it was at the start: Cancel puts it back
    std::string old_name;            // the name shown at the start
    std::string opened_directory;    // the data directory shown at the start
    HBITMAP picture = nullptr;       // the "Appearance" decoration
};

SettingsDialog* settings_dialog_of(HWND dlg);

// Points the records code at a data directory and player.
void use_records_of(const std::string& data_directory, const std::string& name, const std::string& initials);

// OK: checks the fields in their order, renames the player when the name
// changed, saves. False (the dialog stays) when a check failed.
bool accept_settings(HWND dlg, SettingsDialog* st);

// The longest start of text of at most max_bytes that ends on a whole
// UTF-8 character.
std::string utf8_prefix(const std::string& text, size_t max_bytes);
