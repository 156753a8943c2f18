// Message boxes: a caption, a wrapped text, an icon and one or two buttons,
// shown modally over the owner (disabled meanwhile).
#pragma once

#include "platform/window.h"

#include <string>

enum : UINT {
    MB_OK = 0,
    MB_OKCANCEL = 1,
    MB_YESNOCANCEL = 3,
    MB_YESNO = 4,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONHAND = MB_ICONERROR,
    MB_ICONSTOP = MB_ICONERROR,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = MB_ICONINFORMATION,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFMASK = 0xF00,
};

// Returns IDOK, IDCANCEL, IDYES or IDNO (dialog.h). Esc answers Cancel where
// there is one, OK in an OK box, nothing in a Yes/No box. A null caption is
// "Error".
int MessageBox(HWND owner, const char* text, const char* caption, UINT flags);

// ---- test hook ----------------------------------------------------------
// While a hook is set, message boxes are not shown: the hook gets what would
// have been shown and its answer is returned.
struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT flags = 0;
};
using MessageBoxHook = int (*)(const MessageBoxRecord& box, void* context);
void set_message_box_hook(MessageBoxHook hook, void* context);
