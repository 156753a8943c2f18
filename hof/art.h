// The viewer's pictures, drawn in code in the look of the saver's dashboard:
// dark slate panels with a blue-grey edge, green lamps, and red and green
// accents for the world-record and personal-best sides.
#pragma once

#include "platform/gdi.h"

#include <array>
#include <string>

enum ButtonState { kButtonNormal, kButtonHover, kButtonPressed, kButtonDisabled, kButtonStates };
enum ReplaySide { kWorldSide, kBestSide };
enum OptionImage { kOptionSelected, kOptionUnselected, kOptionHover, kOptionImages };

constexpr int kPushButtonWidth = 75, kPushButtonHeight = 21;
constexpr int kReplayButtonSize = 18;
constexpr int kOptionButtonWidth = 22, kOptionButtonHeight = 24;
constexpr int kOptionLabelWidth = 66, kOptionLabelHeight = 24;
constexpr int kBandWidth = 356, kBandHeight = 20;
constexpr int kStripHeight = 26;
constexpr int kIconSize = 16;

// A push button face with its label ("&Refresh": '&' marks the mnemonic).
HBITMAP make_push_button(const std::string& label, ButtonState state);
HBITMAP make_replay_button(ReplaySide side, ButtonState state);
HBITMAP make_option_button(OptionImage image);
HBITMAP make_option_label(const std::string& text);
HBITMAP make_highlight_band();
// The strip is as wide as the window.
HBITMAP make_bottom_strip(int width);
// The window icon; the alternate one glows for unseen new world records.
HBITMAP make_window_icon(bool alternate);

// The panel colours, for the window's own drawing.
constexpr COLORREF kPanelColour = RGB(24, 28, 44);
constexpr COLORREF kPanelEdgeColour = RGB(96, 104, 140);
constexpr COLORREF kLabelColour = RGB(200, 200, 210);
