// Message boxes, laid out to fit their text: icon at the left, text beside
// it, buttons at the bottom right.
#include "platform/msgbox.h"

#include "platform/controls_internal.h"
#include "platform/dialog_internal.h"

#include <algorithm>
#include <cmath>

namespace {

// The box's lengths at the display's resolution.
struct BoxMetrics {
    // text_max_width is the wrap width handed to measure_text, so long text becomes taller rather
    // than wider. text_min_width widens short text so that a one-word message still gets a
    // reasonably wide box.
    int margin = theme_px(18);
    int icon_gap = theme_px(14);
    int text_max_width = theme_px(340);
    int text_min_width = theme_px(160);
    int button_height = theme_px(28);
    int button_min_width = theme_px(84);
    int button_padding = theme_px(32);
    int button_gap = theme_px(8);
    int text_to_buttons = theme_px(20);
};

// One hook for the whole process. set_message_box_hook replaces both fields together, and
// MessageBox checks them before it builds any window.
struct MessageBoxGlobals {
    MessageBoxHook hook = nullptr;
    void* context = nullptr;
};
MessageBoxGlobals g_boxes;

struct ButtonSpec {
    UINT id;
    const char* caption;
};

// Only the type bits choose the set, and any type not listed here, MB_OK included, gets a lone OK.
// layout and MessageBox both call this and rely on the order matching, so index 1 always means the
// second button.
std::vector<ButtonSpec> buttons_for(UINT flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

// BoxData lives on MessageBox's stack for the whole modal run. box_proc reaches it through the
// window's user data to paint the icon and to apply the Escape rules. layout fills icon in the
// dialog's client pixels.
struct BoxData {
    UINT flags = 0;
    RECT icon;
};

// A white symbol on a coloured disc: "x" for errors, "!" for warnings, "?"
// and "i".
void paint_icon(HDC hdc, const RECT& r, UINT flags) {
    const Theme& t = theme();
    const UINT kind = flags & MB_ICONMASK;
    COLORREF colour = t.icon_information;
    const char* symbol = "i";
    // Information is the fallback for any icon bits other than these three. The error kind clears
    // symbol, which selects the drawn cross below instead of a glyph.
    if (kind == MB_ICONERROR) colour = t.icon_error, symbol = nullptr;
    if (kind == MB_ICONEXCLAMATION) colour = t.icon_warning, symbol = "!";
    if (kind == MB_ICONQUESTION) colour = t.icon_question, symbol = "?";
    theme_disc(hdc, r, colour, CLR_INVALID);
    const int size = rect_width(r);
    if (!symbol) {
        // A cross of two thick strokes.
        HPEN pen = CreatePen(PS_SOLID, std::max(3, size / 10), t.icon_symbol);
        ScopedSelect use(hdc, pen);
        // The inset is 30% on each side. For size 32, in is 9, so the first stroke runs from (9,9)
        // to (23,23) within the disc.
        const int in = size * 3 / 10;
        MoveToEx(hdc, r.left + in, r.top + in, nullptr);
        LineTo(hdc, r.right - in, r.bottom - in);
        MoveToEx(hdc, r.right - in - 1, r.top + in, nullptr);
        LineTo(hdc, r.left + in - 1, r.bottom - in);
        // The created pen is swapped out of the DC before it is deleted, because it is still
        // selected at this point.
        SelectObject(hdc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
        return;
    }
    // The glyph is two thirds of the disc's size. The inner block ends the selection before the
    // font is deleted.
    HFONT font = CreateFont(-size * 2 / 3, FW_BOLD, false, "Sans");
    {
        ScopedSelect use(hdc, font);
        RECT text = r;
        control_draw_text(hdc, symbol, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, t.icon_symbol);
    }
    DeleteObject(font);
}

// The BoxData pointer arrives as WM_INITDIALOG's lParam and is stored as user data. Messages
// handled before that see a null data pointer, which is why each case checks it.
INT_PTR box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* data = static_cast<BoxData*>(GetWindowUserData(hwnd));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowUserData(hwnd, reinterpret_cast<void*>(lp));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // Only the icon is painted here; the text and the buttons are child controls from the
        // template.
        if (data && (data->flags & MB_ICONMASK)) paint_icon(hdc, data->icon, data->flags);
        EndPaint(hwnd, &ps);
        return 1;
    }
    case WM_COMMAND: {
        const UINT id = LOWORD(wp);
        // Without data, the box is treated as a plain OK box.
        const UINT type = data ? (data->flags & MB_TYPEMASK) : MB_OK;
        if (id == IDCANCEL && type == MB_YESNO) return 1;  // no way out but an answer
        // Escape in an OK-only box arrives as IDCANCEL and is turned into IDOK, so the caller only
        // ever gets an answer the box offered.
        if (id == IDCANCEL && type == MB_OK) {
            EndDialog(hwnd, IDOK);
            return 1;
        }
        // Other command ids are swallowed without ending the dialog.
        if (id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO) EndDialog(hwnd, id);
        return 1;
    }
    default: return 0;
    }
}

// Measures on a throwaway memory DC, so no window is needed yet. With DT_CALCRECT and
// DT_WORDBREAK, width is the wrap limit and the result can be narrower than it for short text.
SIZE measure_text(HFONT font, const std::string& text, int width) {
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE out;
    {
        ScopedSelect use(dc, font);
        RECT r{0, 0, width, 0};
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        out.cx = rect_width(r);
        out.cy = rect_height(r);
    }
    DeleteDC(dc);
    return out;
}

int button_width(const BoxMetrics& m, HFONT font, const char* caption) {
    // A width of 1000 keeps a caption on one line. The padding is added on top, and the minimum
    // wins for short captions: a caption 30 wide with a minimum of 84 and padding of 32 gives
    // max(84, 62) = 84.
    SIZE s = measure_text(font, caption, 1000);
    return std::max(m.button_min_width, static_cast<int>(s.cx) + m.button_padding);
}

// Lays the box out in pixels: the text wraps at a width that keeps the box
// from growing too tall or too wide.
DialogTemplate layout(const std::string& text, const char* caption, UINT flags, BoxData* data) {
    DialogTemplate tpl;
    tpl.caption = caption;
    HFONT font = CreateDialogFont(tpl.font_face, tpl.point_size);
    const BoxMetrics m;
    const bool icon = (flags & MB_ICONMASK) != 0;
    const int icon_size = icon ? theme().icon_size : 0;
    SIZE body = measure_text(font, text, m.text_max_width);
    // The min() keeps the widening within text_max_width even if the minimum exceeds it.
    body.cx = std::max<int32_t>(body.cx, std::min(m.text_min_width, m.text_max_width));
    const std::vector<ButtonSpec> buttons = buttons_for(flags);
    int buttons_width = 0;
    std::vector<int> widths;
    for (const ButtonSpec& b : buttons) {
        widths.push_back(button_width(m, font, b.caption));
        // The gap is added for every button after the first, so two 84-wide buttons with a gap of
        // 8 make a row 176 wide.
        buttons_width += widths.back() + (widths.size() > 1 ? m.button_gap : 0);
    }
    const int text_x = m.margin + (icon ? icon_size + m.icon_gap : 0);
    // Icon and text share one row as tall as the taller of the two.
    const int content_height = std::max<int>(icon_size, body.cy);
    const int width = std::max(text_x + body.cx + m.margin, buttons_width + 2 * m.margin);
    const int buttons_y = m.margin + content_height + m.text_to_buttons;
    tpl.cx = width;
    tpl.cy = buttons_y + m.button_height + m.margin;
    data->icon = RECT{m.margin, m.margin, m.margin + icon_size, m.margin + icon_size};
    // Example: a 32-pixel icon beside text 16 tall gives content_height 32, so the text starts 8
    // below the margin and is centred on the icon.
    const int text_y = m.margin + std::max(0, (content_height - static_cast<int>(body.cy)) / 2);
    // The caption stays empty here; MessageBox sets the text after the dialog is created.
    tpl.items.push_back({IDC_STATIC, ControlKind::Static, "", SS_LEFT | SS_NOPREFIX, text_x, text_y,
                         static_cast<int>(body.cx) + 1, static_cast<int>(body.cy)});
    // MB_DEFBUTTON2 only counts when there is a second button; otherwise the first button is the
    // default.
    const int default_index = (flags & MB_DEFMASK) == MB_DEFBUTTON2 && buttons.size() > 1 ? 1 : 0;
    // The buttons are right-aligned: x starts at the right margin minus the whole row's width.
    int x = width - m.margin - buttons_width;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // WS_GROUP on the first button only makes the whole row a single tab group.
        const DWORD style = (static_cast<int>(i) == default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP |
                            (i == 0 ? static_cast<DWORD>(WS_GROUP) : 0u);
        tpl.items.push_back({buttons[i].id, ControlKind::Button, buttons[i].caption, style, x, buttons_y,
                             widths[i], m.button_height});
        x += widths[i] + m.button_gap;
    }
    DeleteObject(font);
    return tpl;
}

}  // namespace

void set_message_box_hook(MessageBoxHook hook, void* context) {
    g_boxes.hook = hook;
    g_boxes.context = context;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
    const std::string body = text ? text : "";
    const char* title = caption ? caption : "Error";
    // With a hook set, no layout or window is made and the owner is passed through as given.
    if (g_boxes.hook) {
        MessageBoxRecord record;
        record.owner = owner;
        record.text = body;
        record.caption = title;
        record.flags = flags;
        return g_boxes.hook(record, g_boxes.context);
    }
    // data must outlive run_modal, because box_proc reads it through the window until the dialog
    // ends.
    BoxData data;
    data.flags = flags;
    const DialogTemplate tpl = layout(body, title, flags, &data);
    // The box is owned by the owner's top-level window, so a child control given as owner still
    // puts the box over its frame.
    HWND top_owner = owner ? window_top_level(owner) : nullptr;
    // The focus is read before the dialog exists, since creating and running the box moves the
    // focus into it.
    HWND focus = GetFocus();
    HWND box = create_dialog(tpl, top_owner, box_proc, reinterpret_cast<LPARAM>(&data), true);
    // 0 is none of the four answers, so callers can tell that creation failed.
    if (!box) return 0;
    SetDlgItemText(box, IDC_STATIC, body.c_str());
    // This repeats layout's default-button rule because layout does not return its choice; both
    // must agree.
    const int default_index = (flags & MB_DEFMASK) == MB_DEFBUTTON2 && buttons_for(flags).size() > 1 ? 1 : 0;
    GotoDlgCtrl(GetDlgItem(box, buttons_for(flags)[static_cast<size_t>(default_index)].id));
    const int answer = static_cast<int>(run_modal(box, top_owner));
    // The focus goes back where it was.
    if (window_is_live(focus) && IsWindowEnabled(window_top_level(focus))) SetFocus(focus);
    return answer;
}
