/*
 * Runs the modal About box from a built-in dialog template. The AboutBox state lives on
 * show_about_box's stack for the whole modal run. Its address reaches about_proc as the
 * WM_INITDIALOG parameter, is kept as the dialog's user data, and is also given to the link window
 * when that is created. The link is a hand-made child window that paints the web address centred
 * and underlined; on a left click it hands the address to the request's open_link, falling back to
 * a message box. The font and panel look are freed after the dialog returns.
 */
#include "hof/about_box.h"

#include "hof/panel_dialog.h"
#include "platform/msgbox.h"
#include "platform/process.h"

#include <cstdio>

namespace {

constexpr COLORREF kLinkColour = RGB(64, 224, 255);

struct AboutBox {
    const AboutRequest* request = nullptr;
    PanelDialogLook look;
    HFONT link_font = nullptr;
};

DialogTemplate about_template() {
    DialogTemplate t;
    t.caption = "About Hall Of Fame";
    t.cx = 197;
    t.cy = 90;
    // The gap between y 51 and 74 holds the link, which create_link places at y 60 to 70 in the
    // same dialog units.
    t.items = {
        {IDC_STATIC, ControlKind::Static, "Zarvi Hall Of Fame", SS_CENTER, 8, 8, 181, 9},
        {kAboutVersionId, ControlKind::Static, "Version", SS_CENTER, 8, 18, 181, 9},
        {IDC_STATIC, ControlKind::Static, "Written by the Zarvi developers", SS_CENTER, 8, 30, 181, 9},
        {IDC_STATIC, ControlKind::Static, "with thanks to every pilot on the boards", SS_CENTER, 8, 39, 181, 9},
        {IDC_STATIC, ControlKind::Static, "News, rules and new releases:", SS_CENTER, 8, 51, 181, 9},
        {IDOK, ControlKind::Button, "OK", BS_OWNERDRAW | WS_TABSTOP | WS_GROUP, 73, 74, 50, 12},
    };
    return t;
}

void open_link(HWND link, AboutBox* box) {
    char text[201] = {};
    GetWindowText(link, text, sizeof text);  // at most 200 characters, as typed in
    const std::string address = text;
    // An empty open_link counts as a failure, as does one returning false; both end in the console
    // message and the box.
    if (box->request->open_link && box->request->open_link(address)) return;
    std::fprintf(stderr, "zarvihof: could not open %s in a browser\n", address.c_str());
    MessageBox(GetParent(link), ("Couldn't open " + address + " in a web browser.").c_str(), "About Hall Of Fame",
               MB_OK | MB_ICONEXCLAMATION);
}

void paint_link(HWND link, HDC hdc, const AboutBox& box) {
    RECT r;
    GetClientRect(link, &r);
    char text[201] = {};
    GetWindowText(link, text, sizeof text);
    ScopedSelect font(hdc, box.link_font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kLinkColour);
    SIZE size{};
    const int n = static_cast<int>(std::string(text).size());
    GetTextExtentPoint32(hdc, text, n, &size);
    // Centred in the control from the text's measured extent; the underline below is drawn on the
    // extent's last row.
    const int x = (r.right - size.cx) / 2, y = (r.bottom - size.cy) / 2;
    TextOut(hdc, x, y, text, n);
    // Underlined, as links are.
    HPEN pen = CreatePen(PS_SOLID, 1, kLinkColour);
    {
        ScopedSelect use(hdc, pen);
        MoveToEx(hdc, x, y + size.cy - 1, nullptr);
        LineTo(hdc, x + size.cx, y + size.cy - 1);
    }
    DeleteObject(pen);
}

LRESULT link_proc(HWND link, UINT msg, WPARAM wp, LPARAM lp) {
    // Read before the switch, so it is null until WM_CREATE stores the creation parameter;
    // painting and clicking check for that.
    auto* box = static_cast<AboutBox*>(GetWindowUserData(link));
    switch (msg) {
    case WM_CREATE:
        SetWindowUserData(link, reinterpret_cast<void*>(lp));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(link, &ps);
        if (box) paint_link(link, hdc, *box);
        EndPaint(link, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (box) open_link(link, box);
        return 0;
    case WM_RBUTTONDOWN:
    // Right clicks are swallowed so they do not reach the default handling.
    case WM_RBUTTONUP: return 0;
    default: return DefWindowProc(link, msg, wp, lp);
    }
}

void create_link(HWND dlg, AboutBox* box) {
    RECT r{8, 60, 189, 70};
    MapDialogRect(dlg, &r);
    WindowDesc d;
    d.title = kZarviWebAddress;
    d.proc = link_proc;
    d.parent = dlg;
    d.style = WS_CHILD | WS_VISIBLE;
    d.id = kAboutLinkId;
    d.x = r.left;
    d.y = r.top;
    d.width = r.right - r.left;
    d.height = r.bottom - r.top;
    d.user_data = box;
    HWND link = CreateWindowFromDesc(d);
    if (link) SetWindowCursor(link, LoadCursor(IDC_HAND));
}

void init_about(HWND dlg, AboutBox* box) {
    SetWindowUserData(dlg, box);
    create_panel_look(&box->look);
    box->link_font = CreateFont(-12, FW_BOLD, false, "MS Sans Serif");
    dress_panel_dialog(dlg, box->look);
    SetDlgItemText(dlg, kAboutVersionId, (std::string("Version ") + kHofVersion).c_str());
    create_link(dlg, box);
}

INT_PTR about_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        init_about(dlg, reinterpret_cast<AboutBox*>(lp));
        return 1;
    }
    // Messages that arrive before WM_INITDIALOG find no user data and are left unhandled.
    auto* box = static_cast<AboutBox*>(GetWindowUserData(dlg));
    if (!box) return 0;
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        EndDialog(dlg, LOWORD(wp));
        return 1;
    }
    return panel_dialog_message(dlg, box->look, msg, wp, lp);
}

}  // namespace

void show_about_box(HWND owner, const AboutRequest& request) {
    AboutBox box;
    box.request = &request;
    // The address of the stack box goes in as the init parameter; it stays valid because
    // DialogBoxParam returns only when the dialog ends.
    if (DialogBoxParam(about_template(), owner, about_proc, reinterpret_cast<LPARAM>(&box)) < 0)
        std::fprintf(stderr, "zarvihof: the About box could not be shown\n");
    delete_panel_look(&box.look);
    DeleteObject(box.link_font);
}

AboutRequest desktop_about_request() {
    AboutRequest r;
    r.open_link = [](const std::string& address) { return open_with_desktop(address); };
    return r;
}
