// The look of the standard controls: every colour and metric in one place,
// and the few drawing helpers the controls (and owner-drawn parts that want
// to match them) share. A calm flat light look: light face, subtle borders,
// slightly rounded corners, a clear focus ring, hover feedback.
#pragma once

#include "platform/gdi.h"

struct Theme {
    // Surfaces.
    COLORREF face;           // dialog and window background
    COLORREF text;
    COLORREF text_disabled;
    COLORREF border;         // frames of buttons, fields, boxes
    COLORREF border_hover;
    COLORREF group_border;
    COLORREF separator;
    // Buttons.
    COLORREF button;
    COLORREF button_hover;
    COLORREF button_pressed;
    COLORREF button_disabled;
    // The default button and checked boxes use the accent.
    COLORREF accent;
    COLORREF accent_hover;
    COLORREF accent_pressed;
    COLORREF accent_text;
    COLORREF accent_disabled;
    COLORREF focus_ring;
    // Fields: edits and list boxes.
    COLORREF field;
    COLORREF field_disabled;
    COLORREF selection;
    COLORREF selection_text;
    COLORREF selection_unfocused;
    COLORREF selection_unfocused_text;
    COLORREF caret;
    // Scroll bars and trackbars.
    COLORREF trough;
    COLORREF scroll_thumb;
    COLORREF scroll_thumb_hover;
    COLORREF thumb;
    COLORREF tick;
    // Message box icons.
    COLORREF icon_error;
    COLORREF icon_warning;
    COLORREF icon_question;
    COLORREF icon_information;
    COLORREF icon_symbol;

    // Metrics in pixels, given for 96 dpi and scaled to the display's.
    int radius;             // corner rounding of buttons and fields
    int focus_ring_width;
    int check_size;         // check box and radio button
    int check_gap;          // between the box and its caption
    int field_padding;      // left/right text inset of edits and lists
    int list_item_padding;  // above and below a list line
    int scrollbar_width;
    int scroll_thumb_min;
    int trough_height;
    int thumb_size;
    int tick_length;
    int icon_size;          // message box icon
    int wheel_lines;        // list lines per wheel notch
};

const Theme& theme();
// A length given for 96 dpi at the display's resolution.
int theme_px(int px);

// Drawing helpers in the theme's style (all coordinates logical, right and
// bottom exclusive).
void theme_fill(HDC hdc, const RECT& r, COLORREF colour);
void theme_frame(HDC hdc, const RECT& r, COLORREF colour);
// A box with slightly rounded corners: filled, framed (fill or frame may be
// CLR_INVALID for none).
void theme_round_box(HDC hdc, const RECT& r, COLORREF fill, COLORREF frame);
// The keyboard-focus ring, drawn just inside r.
void theme_focus_ring(HDC hdc, const RECT& r);
// A filled circle in the box r with an optional ring.
void theme_disc(HDC hdc, const RECT& r, COLORREF fill, COLORREF ring);
// Mixes two colours; amount 0 gives a, 255 gives b.
COLORREF theme_mix(COLORREF a, COLORREF b, int amount);
