// The picture the SDL smoke saver draws and the probe looks for. The green
// block hangs from the bottom-right corner, so it only sits right when the
// surface followed the window's size.
#pragma once

struct PatternRect {
    int left, top, right, bottom;  // right and bottom exclusive
};

inline PatternRect pattern_red(int, int) { return {20, 20, 120, 80}; }
inline PatternRect pattern_green(int width, int height) {
    return {width - 80, height - 60, width - 20, height - 20};
}

constexpr const char* kSmokeTitle = "Zarvi SDL smoke";
