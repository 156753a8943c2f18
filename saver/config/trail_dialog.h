// "Zarvi Trail Settings": the trail's length, density and only-the-trail
// switch, written straight to the registry. The density slider is
// logarithmic: its right end ("High") is density 1, its left end 1096.
#pragma once

#include "platform/dialog.h"
#include "saver/config/config_services.h"

#include <cstdint>

enum : UINT {
    IDC_TRAIL_LENGTH = 1101,
    IDC_TRAIL_DENSITY,
    IDC_ONLY_TRAIL,
    IDC_PREVIEW,
    IDC_DEFAULTS,
};

constexpr int kTrailLengthMax = 800;
constexpr int kTrailDensityPositions = 700;
constexpr int32_t kDefaultTrailLength = 200;
constexpr int32_t kDefaultTrailDensity = 50;

// position = trunc(700 - ln(density) x 100), kept on the slider.
int trail_density_position(int32_t density);
// density = trunc(e ^ ((700 - position) / 100)).
int32_t trail_density_at(int position);

DialogTemplate trail_dialog_template();

// Runs the dialog modally over owner. 1 after OK (or when the window is
// closed, which writes nothing), 0 after Cancel.
INT_PTR run_trail_dialog(HWND owner, const ConfigServices& services);
