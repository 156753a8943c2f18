// Dialogs: windows made from templates, with a dialog procedure, keyboard
// navigation between their controls, and a modal run that disables the
// owner until the dialog ends.
//
// Templates are data in code. Places and sizes are in dialog units: x units
// are a quarter of the average width of the letters A-Z and a-z of the
// dialog's font, y units an eighth of its line height. "MS Sans Serif" and
// "Helv" resolve to a sans face; the point size is taken at the display's
// resolution (96 dpi unless the desktop says otherwise).
#pragma once

#include "platform/controls.h"
#include "platform/window.h"

#include <string>
#include <vector>

using INT_PTR = intptr_t;
// Returns nonzero when it handled the message (for WM_INITDIALOG: nonzero
// lets the dialog give the first tab stop the focus; for WM_CTLCOLOR...: the
// brush). Other results go through SetDlgMsgResult.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

enum : UINT { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDHELP = 9 };
constexpr UINT IDC_STATIC = 0xFFFF;

// A control of a template. The style is used as given, plus WS_CHILD and
// WS_VISIBLE; say WS_TABSTOP and WS_GROUP where they belong (a group of radio
// buttons starts with WS_GROUP | WS_TABSTOP on its first button, and the
// control after the group has WS_GROUP).
struct DialogItem {
    UINT id = IDC_STATIC;
    ControlKind kind = ControlKind::Static;
    const char* caption = "";
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    const char* caption = "";
    const char* font_face = "MS Sans Serif";
    int point_size = 8;
    int cx = 0, cy = 0;  // the client area
    std::vector<DialogItem> items;
};

// Modeless: shown at once, centred on its owner; the program's loop passes
// messages through IsDialogMessage. Destroy it with DestroyWindow.
HWND CreateDialogParam(const DialogTemplate& tpl, HWND owner, DLGPROC proc, LPARAM param);
// Modal: runs its own loop until EndDialog, with the owner's top-level
// window disabled meanwhile; returns EndDialog's result (-1 when the dialog
// could not be made). A WM_QUIT ends the loop too and is posted again.
INT_PTR DialogBoxParam(const DialogTemplate& tpl, HWND owner, DLGPROC proc, LPARAM param);
// Ends a modal dialog: the owner is enabled again and the dialog hidden at
// once; the loop ends when the current message is done. A modeless dialog
// is hidden.
BOOL EndDialog(HWND dlg, INT_PTR result);
// Keyboard navigation: Tab/Shift+Tab, arrows within a group, Enter (the
// default button), Esc (IDCANCEL), mnemonics. Dispatches the message when it
// is for the dialog or one of its controls and returns 1; 0 for others.
BOOL IsDialogMessage(HWND dlg, MSG* msg);
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// The result of the current message for procedures that return 1.
void SetDlgMsgResult(HWND dlg, LRESULT result);

HWND GetDlgItem(HWND dlg, UINT id);
LRESULT SendDlgItemMessage(HWND dlg, UINT id, UINT msg, WPARAM wp, LPARAM lp);
BOOL SetDlgItemText(HWND dlg, UINT id, const char* text);
UINT GetDlgItemText(HWND dlg, UINT id, char* buffer, int size);
std::string GetDlgItemText(HWND dlg, UINT id);
BOOL SetDlgItemInt(HWND dlg, UINT id, UINT value, BOOL is_signed);
// The text as a decimal number (spaces around it allowed); translated says
// whether it was one that fits.
UINT GetDlgItemInt(HWND dlg, UINT id, BOOL* translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dlg, UINT id, UINT check);
UINT IsDlgButtonChecked(HWND dlg, UINT id);
// Checks `check` and unchecks the others of first..last.
BOOL CheckRadioButton(HWND dlg, UINT first, UINT last, UINT check);
HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous);
// Dialog units to pixels with the dialog's font.
BOOL MapDialogRect(HWND dlg, RECT* rect);
// Focuses a control as the Tab key would (an edit's text is selected).
void GotoDlgCtrl(HWND control);

// The default button: DM_GETDEFID returns MAKELPARAM(id, DC_HASDEFID).
enum : UINT { DM_GETDEFID = 0x370, DM_SETDEFID };
constexpr unsigned DC_HASDEFID = 0x534B;

// The font of a dialog template at the display's resolution (the caller
// deletes it) and its base units in pixels.
HFONT CreateDialogFont(const char* face, int point_size);
SIZE dialog_base_units(HFONT font);

// ---- test hook ----------------------------------------------------------
// Called each time a modal loop (dialog or message box) finds no message
// waiting, with the modal window: a test drives the dialog from there
// (headless_press, SendMessage, EndDialog). nullptr removes it. A loop that
// stays idle for 10000 calls in a row is ended with -1 and a log line, so a
// test that forgot to end a dialog fails instead of hanging.
using ModalIdleHook = void (*)(HWND modal, void* context);
void set_modal_idle_hook(ModalIdleHook hook, void* context);
