/*
 * Paints the viewer's small dialogs in the panel look. The dialog procedure hands its messages to
 * panel_dialog_message, which paints the gradient background, makes static labels transparent in
 * the dialog text colour and draws the owner-drawn OK button from one of the prebuilt faces. The
 * faces and the bold font live in a PanelDialogLook. create_panel_look fills it before the dialog
 * is dressed, and delete_panel_look releases it once the dialog is gone. dress_panel_dialog runs
 * once, after the controls exist.
 */
#include "hof/panel_dialog.h"

#include "platform/theme.h"

namespace {

void paint_panel_background(HWND dlg, HDC hdc) {
    RECT r;
    GetClientRect(dlg, &r);
    // A gentle vertical gradient, then the blue-grey edge of the panels.
    const int h = r.bottom - r.top;
    // Each client row is its own one-pixel band. t runs from 0 at the top row to 1 at the bottom,
    // so the colour falls from RGB(30,34,54) to RGB(14,16,28). A one-row client keeps t at 0 and
    // never divides by zero.
    for (int y = 0; y < h; ++y) {
        const double t = h > 1 ? double(y) / (h - 1) : 0;
        const COLORREF c = RGB(int(30 - 16 * t), int(34 - 18 * t), int(54 - 26 * t));
        HBRUSH b = CreateSolidBrush(c);
        RECT line{r.left, r.top + y, r.right, r.top + y + 1};
        FillRect(hdc, &line, b);
        DeleteObject(b);
    }
    HPEN pen = CreatePen(PS_SOLID, 1, kPanelEdgeColour);
    ScopedSelect use_pen(hdc, pen);
    // With the null brush selected, Rectangle draws only the outline and leaves the gradient
    // inside. The outline sits 3 pixels in from every edge.
    ScopedSelect no_fill(hdc, GetStockObject(NULL_BRUSH));
    Rectangle(hdc, r.left + 3, r.top + 3, r.right - 3, r.bottom - 3);
    DeleteObject(pen);
}

ButtonState face_state(UINT item_state) {
    // The checks run in this order, so a disabled button never shows pressed, and a pressed one
    // never shows hover even while it has focus.
    if (item_state & ODS_DISABLED) return kButtonDisabled;
    if (item_state & ODS_SELECTED) return kButtonPressed;
    if (item_state & (ODS_HOTLIGHT | ODS_FOCUS)) return kButtonHover;
    return kButtonNormal;
}

void draw_face(const DRAWITEMSTRUCT& item, HBITMAP face) {
    HDC mem = CreateCompatibleDC(item.hDC);
    {
        // The inner scope takes the face back out of mem before DeleteDC runs. The face is copied
        // from its top-left corner at the button's size.
        ScopedSelect use(mem, face);
        BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right - item.rcItem.left,
               item.rcItem.bottom - item.rcItem.top, mem, 0, 0, SRCCOPY);
    }
    DeleteDC(mem);
}

}  // namespace

void create_panel_look(PanelDialogLook* look) {
    // There is one face per ButtonState, indexed by the state's value, which is how
    // panel_dialog_message picks the face to draw.
    for (int s = 0; s < kButtonStates; ++s) look->ok[s] = make_push_button("OK", static_cast<ButtonState>(s));
    look->bold = CreateFont(-theme_px(11), FW_BOLD, false, "MS Sans Serif");
}

void delete_panel_look(PanelDialogLook* look) {
    for (HBITMAP& b : look->ok) {
        DeleteObject(b);
        b = nullptr;
    }
    DeleteObject(look->bold);
    look->bold = nullptr;
}

void dress_panel_dialog(HWND dlg, const PanelDialogLook& look) {
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        ControlKind kind;
        if (control_kind(c, &kind) && kind == ControlKind::Static)
            SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(look.bold), 0);
    }
    HWND ok = GetDlgItem(dlg, IDOK);
    if (!ok) return;
    RECT client, r;
    GetClientRect(dlg, &client);
    GetWindowRect(ok, &r);
    POINT at{r.left, r.top};
    ScreenToClient(dlg, &at);
    // cy is the OK button's vertical centre in client coordinates, where the template put it. The
    // button keeps that centre, takes the face's size and is centred across the client width.
    const int cy = at.y + (r.bottom - r.top) / 2;
    MoveWindow(ok, (client.right - kPushButtonWidth) / 2, cy - kPushButtonHeight / 2, kPushButtonWidth,
               kPushButtonHeight, 1);
}

INT_PTR panel_dialog_message(HWND dlg, const PanelDialogLook& look, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CTLCOLORDLG:
        // The panel is painted here; the null brush keeps the erase off it.
        paint_panel_background(dlg, reinterpret_cast<HDC>(wp));
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_CTLCOLORSTATIC: {
        HDC hdc = reinterpret_cast<HDC>(wp);
        SetTextColor(hdc, kDialogTextColour);
        SetBkMode(hdc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // A missing struct or any other owner-drawn item returns 0, which leaves it to default
        // handling.
        if (!item || item->CtlType != ODT_BUTTON || item->CtlID != IDOK) return 0;
        draw_face(*item, look.ok[face_state(item->itemState)]);
        return 1;
    }
    // Returning 0 tells the dialog manager that the message was not handled here.
    default: return 0;
    }
}
