// The standard controls: static text and pictures, group boxes, push
// buttons (also owner-drawn), check boxes, radio buttons, single-line edits,
// list boxes and trackbars. We draw them all ourselves, in the theme's look.
//
// Controls tell their parent what happened with WM_COMMAND
// (wParam = MAKEWPARAM(id, notification), lParam = the control) or, for
// trackbars, WM_HSCROLL (wParam = MAKEWPARAM(TB_ code, position),
// lParam = the trackbar). Text is UTF-8.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

#include <string>

enum class ControlKind { Static, Button, Edit, ListBox, Trackbar };

// Makes a control as a child of parent; WS_CHILD is implied. The font is the
// parent's (WM_GETFONT) until WM_SETFONT gives another.
HWND CreateControl(ControlKind kind, const char* text, DWORD style, int x, int y, int width, int height,
                   HWND parent, UINT id);
// The procedure a kind's controls start with (for subclassing chains).
WNDPROC control_procedure(ControlKind kind);
// The kind of a control window (false for other windows).
bool control_kind(HWND hwnd, ControlKind* kind);

enum : DWORD {
    WS_VSCROLL = 0x00200000,
};

// ---- static ----------------------------------------------------------------
// The parent answers WM_CTLCOLORSTATIC (wParam: the HDC, lParam: the
// control) with a brush for the background after setting the text colour on
// the DC; NULL_BRUSH (GetStockObject) leaves the background alone, so the
// text stands over whatever lies below (a picture). 0 gives the theme.
enum : DWORD {
    SS_LEFT = 0,
    SS_CENTER = 1,
    SS_RIGHT = 2,
    SS_BITMAP = 0xE,       // a picture: STM_SETIMAGE with the bitmap
    SS_ETCHEDHORZ = 0x10,  // a separator line
    SS_TYPEMASK = 0x1F,
    SS_NOPREFIX = 0x80,    // '&' is shown as it is
    SS_NOTIFY = 0x100,     // clicks are sent as STN_CLICKED (else the mouse goes through)
    SS_CENTERIMAGE = 0x200,
    SS_SUNKEN = 0x1000,    // a status field
};
enum : UINT { STM_SETIMAGE = 0x308, STM_GETIMAGE };  // wParam 0, lParam HBITMAP (borrowed)
enum : UINT { STN_CLICKED = 0 };

// ---- buttons -----------------------------------------------------------------
enum : DWORD {
    BS_PUSHBUTTON = 0,
    BS_DEFPUSHBUTTON = 1,
    BS_CHECKBOX = 2,
    BS_AUTOCHECKBOX = 3,
    BS_RADIOBUTTON = 4,
    BS_GROUPBOX = 7,
    BS_AUTORADIOBUTTON = 9,
    BS_OWNERDRAW = 0xB,
    BS_TYPEMASK = 0xF,
};
enum : UINT {
    BM_GETCHECK = 0x300,
    BM_SETCHECK,
    BM_GETSTATE,
    BM_SETSTATE,  // wParam: pushed look on or off
    BM_SETSTYLE,  // wParam: the new BS_ type (the default look)
    BM_CLICK,     // acts as a click by the user
};
enum : WPARAM { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_PUSHED = 4, BST_FOCUS = 8, BST_HOT = 0x200 };
enum : UINT { BN_CLICKED = 0, BN_DOUBLECLICKED = 5, BN_SETFOCUS = 6, BN_KILLFOCUS = 7 };

// Owner-drawn buttons: the parent gets WM_DRAWITEM (wParam: the id, lParam:
// a DRAWITEMSTRUCT*) whenever the button must be drawn.
enum : UINT { ODT_BUTTON = 4, ODT_STATIC = 5 };
enum : UINT { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : UINT { ODS_SELECTED = 1, ODS_DISABLED = 4, ODS_FOCUS = 0x10, ODS_DEFAULT = 0x20, ODS_HOTLIGHT = 0x40 };
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;  // ODS_ flags: pressed, disabled, focused, hovered
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    uintptr_t itemData = 0;
};

// ---- edits -------------------------------------------------------------------
enum : DWORD {
    ES_LEFT = 0,
    ES_CENTER = 1,
    ES_RIGHT = 2,
    ES_UPPERCASE = 8,
    ES_AUTOHSCROLL = 0x80,
    ES_READONLY = 0x800,
    ES_NUMBER = 0x2000,  // digits only
};
enum : UINT {
    EM_GETSEL = 0x310,  // returns MAKELONG(start, end) in bytes; wParam/lParam: DWORD* start, end
    EM_SETSEL,          // wParam start, lParam end (bytes; -1 end = the end); 0, -1 selects all
    EM_LIMITTEXT,       // wParam: the most bytes (0: the default); never cuts a character
    EM_GETLIMITTEXT,
    EM_SETREADONLY,     // wParam: on or off
    EM_REPLACESEL,      // lParam: UTF-8 text put in place of the selection
    EM_SETMODIFY,
    EM_GETMODIFY,
};
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr int kEditDefaultLimit = 30000;
enum : UINT { EN_SETFOCUS = 0x100, EN_KILLFOCUS = 0x200, EN_CHANGE = 0x300, EN_UPDATE = 0x400, EN_MAXTEXT = 0x501 };

// ---- list boxes ----------------------------------------------------------------
enum : DWORD {
    LBS_NOTIFY = 1,  // selection changes and double clicks are sent
    LBS_SORT = 2,    // LB_ADDSTRING keeps the items in order (case-insensitive)
    LBS_NOINTEGRALHEIGHT = 0x100,
    LBS_STANDARD = LBS_NOTIFY | LBS_SORT,
};
enum : UINT {
    LB_ADDSTRING = 0x320,  // lParam text; returns the index
    LB_INSERTSTRING,       // wParam index (-1: the end), lParam text
    LB_DELETESTRING,       // wParam index; returns the count left
    LB_RESETCONTENT,
    LB_GETCOUNT,
    LB_GETCURSEL,
    LB_SETCURSEL,          // wParam index (-1: none); no notification
    LB_GETTEXT,            // wParam index, lParam char* (LB_GETTEXTLEN + 1 bytes)
    LB_GETTEXTLEN,
    LB_SETITEMDATA,        // wParam index, lParam the data
    LB_GETITEMDATA,
    LB_FINDSTRING,         // wParam start (-1: the top), lParam prefix; case-insensitive
    LB_FINDSTRINGEXACT,    // whole text, case-insensitive
    LB_SELECTSTRING,
    LB_GETTOPINDEX,
    LB_SETTOPINDEX,
    LB_GETITEMHEIGHT,
};
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;
enum : UINT { LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5 };
// Text of a list item as a string (empty for a bad index).
std::string ListBoxText(HWND list, int index);

// ---- trackbars ------------------------------------------------------------------
enum : DWORD {
    TBS_AUTOTICKS = 1,
    TBS_NOTICKS = 0x10,
};
enum : UINT {
    TBM_GETPOS = 0x340,
    TBM_GETRANGEMIN,
    TBM_GETRANGEMAX,
    TBM_SETPOS,        // wParam redraw, lParam position (clamped to the range)
    TBM_SETRANGE,      // wParam redraw, lParam MAKELPARAM(min, max)
    TBM_SETRANGEMIN,   // wParam redraw, lParam min
    TBM_SETRANGEMAX,   // wParam redraw, lParam max
    TBM_SETPAGESIZE,   // lParam size; returns the old one
    TBM_GETPAGESIZE,
    TBM_SETLINESIZE,
    TBM_GETLINESIZE,
    TBM_SETTICFREQ,    // wParam: a tick every so many units
};
enum : UINT {
    TB_LINEUP = 0,
    TB_LINEDOWN = 1,
    TB_PAGEUP = 2,
    TB_PAGEDOWN = 3,
    TB_THUMBPOSITION = 4,
    TB_THUMBTRACK = 5,
    TB_TOP = 6,
    TB_BOTTOM = 7,
    TB_ENDTRACK = 8,
};

// ---- what a control wants from the dialog manager (WM_GETDLGCODE) -------------
enum : LRESULT {
    DLGC_WANTARROWS = 1,
    DLGC_WANTTAB = 2,
    DLGC_WANTALLKEYS = 4,
    DLGC_HASSETSEL = 8,
    DLGC_DEFPUSHBUTTON = 0x10,
    DLGC_UNDEFPUSHBUTTON = 0x20,
    DLGC_RADIOBUTTON = 0x40,
    DLGC_WANTCHARS = 0x80,
    DLGC_STATIC = 0x100,
    DLGC_BUTTON = 0x2000,
};
