// The folder chooser and the file-open chooser.
#include "platform/choosers.h"

#include "platform/dialog.h"
#include "platform/folder_list.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// FileOpen makes list_folder include files (its second argument), shows the types list, and makes
// a typed folder browse instead of being chosen.
enum class ChooserKind { Folder, FileOpen };

// State of one chooser run, kept on the caller's stack and reached from the dialog through the
// window's user data; result is meaningful only when the dialog ends with 1.
struct Chooser {
    ChooserKind kind = ChooserKind::Folder;
    std::string caption;
    std::string current;  // the folder listed
    // Same order as the list box rows, so a row index indexes entries directly; selected_entry and
    // select_entry_named rely on this.
    std::vector<FolderEntry> entries;
    std::vector<FileFilter> filters;
    int filter = 0;  // 0-based
    bool must_exist = true;
    std::string result;
};

// Null until WM_INITDIALOG stores the pointer, which is why chooser_proc checks it before handling
// WM_COMMAND.
Chooser* chooser_of(HWND dlg) { return static_cast<Chooser*>(GetWindowUserData(dlg)); }

// With no filters every name matches "*"; otherwise filter must be a valid index, which
// ChooseFileToOpen ensures by clamping and the types handler by checking the selection.
std::string patterns_of(const Chooser& c) {
    if (c.filters.empty()) return "*";
    return c.filters[static_cast<size_t>(c.filter)].patterns;
}

void tell(HWND dlg, const Chooser& c, const std::string& text) {
    MessageBox(dlg, text.c_str(), c.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::string entry_path(const Chooser& c, const FolderEntry& e) {
    // Avoids a doubled slash at the root: current "/" and name "etc" give "/etc", current "/home"
    // gives "/home/etc".
    return c.current == "/" ? "/" + e.name : c.current + "/" + e.name;
}

// Folders get a trailing '/'; the path field is reset to the folder itself, so it never keeps a
// path from the previous folder.
void show_entries(HWND dlg, const Chooser& c) {
    HWND list = GetDlgItem(dlg, CHOOSER_LIST);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const FolderEntry& e : c.entries) {
        const std::string text = e.is_folder ? e.name + "/" : e.name;
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SetDlgItemText(dlg, CHOOSER_PATH, c.current.c_str());
}

// Lists a folder and shows it; false (nothing changed) when it cannot be.
bool try_show_folder(HWND dlg, Chooser* c, const std::string& folder, std::string* problem) {
    // Files are listed only for FileOpen and only those matching the selected filter, so changing
    // the filter means listing again.
    FolderListing listing = list_folder(folder, c->kind == ChooserKind::FileOpen, patterns_of(*c));
    if (!listing.ok) {
        *problem = listing.error;
        return false;
    }
    // current is set before show_entries because show_entries writes it into the path field.
    c->current = folder;
    c->entries = std::move(listing.entries);
    show_entries(dlg, *c);
    return true;
}

// Goes to a folder; when it cannot be shown the user is told, and when the
// folder shown so far has gone too, the nearest folder above it is shown.
void go_to(HWND dlg, Chooser* c, const std::string& folder) {
    std::string problem;
    if (try_show_folder(dlg, c, folder, &problem)) return;
    tell(dlg, *c, problem);
    // The fallback runs only when nothing is shown yet or the shown folder itself now has a
    // problem; otherwise the old view stays as it was.
    if (c->current.empty() || !chooser_folder_problem(c->current).empty()) {
        std::string ignored;
        // The fallback's own error is dropped because the user has already been told once.
        try_show_folder(dlg, c, chooser_existing_folder(c->current.empty() ? folder : c->current), &ignored);
    }
}

// The first exact name match is selected and the path field points at it; no match leaves the
// selection unchanged.
void select_entry_named(HWND dlg, const Chooser& c, const std::string& name) {
    for (size_t i = 0; i < c.entries.size(); ++i) {
        if (c.entries[i].name == name) {
            SendDlgItemMessage(dlg, CHOOSER_LIST, LB_SETCURSEL, i, 0);
            SetDlgItemText(dlg, CHOOSER_PATH, entry_path(c, c.entries[i]).c_str());
            return;
        }
    }
}

void go_up(HWND dlg, Chooser* c) {
    const std::string from = c->current;
    // The root has no parent, so Up does nothing there.
    if (from == "/") return;
    // go_to can fall back to another folder, so the previous folder is reselected only when the
    // parent really became current.
    go_to(dlg, c, chooser_parent_folder(from));
    // Keep the place: the folder we came from stays selected.
    if (c->current == chooser_parent_folder(from)) select_entry_named(dlg, *c, from.substr(from.find_last_of('/') + 1));
}

const FolderEntry* selected_entry(HWND dlg, const Chooser& c) {
    const LRESULT sel = SendDlgItemMessage(dlg, CHOOSER_LIST, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL is negative when no row is selected; the size check keeps the index inside
    // entries; both cases give null.
    if (sel < 0 || static_cast<size_t>(sel) >= c.entries.size()) return nullptr;
    return &c.entries[static_cast<size_t>(sel)];
}

bool is_folder(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a folder counts as a folder; any stat failure
    // counts as neither.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_file(const std::string& path) {
    struct stat st;
    // Anything that exists and is not a directory counts as a file.
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void finish(HWND dlg, Chooser* c, const std::string& path) {
    // The result must be set before EndDialog; the end code 1 is what run_chooser reads as OK.
    c->result = path;
    EndDialog(dlg, 1);
}

void choose_file(HWND dlg, Chooser* c, const std::string& path) {
    const std::string folder = chooser_parent_folder(path);
    // The containing folder is checked first, so a path under a bad folder reports the folder's
    // problem rather than a missing file; must_exist false skips only the file check.
    const std::string folder_problem = chooser_folder_problem(folder);
    if (!folder_problem.empty()) {
        tell(dlg, *c, folder_problem);
        return;
    }
    if (c->must_exist && !is_file(path)) {
        tell(dlg, *c, "The file \"" + path + "\" does not exist.");
        return;
    }
    finish(dlg, c, path);
}

// Enter on the list: into a folder, or the file.
void open_selected(HWND dlg, Chooser* c) {
    // Nothing happens without a selected row.
    const FolderEntry* e = selected_entry(dlg, *c);
    if (!e) return;
    const std::string path = entry_path(*c, *e);
    // Folders are entered; files go through the same checks as a typed path.
    if (e->is_folder) go_to(dlg, c, path);
    else choose_file(dlg, c, path);
}

// OK with the path field: what it names is chosen (a folder typed into a
// file-open chooser is opened instead).
void accept_path_field(HWND dlg, Chooser* c) {
    const std::string typed = GetDlgItemText(dlg, CHOOSER_PATH);
    // The raw text is measured before resolving, against the same bound given to the edit with
    // EM_LIMITTEXT.
    if (typed.size() > kChooserMaxPath) {
        tell(dlg, *c, "The path is too long.");
        return;
    }
    // chooser_resolve_path gets the folder shown as its base.
    const std::string path = chooser_resolve_path(typed, c->current);
    if (c->kind == ChooserKind::FileOpen) {
        // Typing the folder already shown does nothing, so OK on an untouched path field does not
        // list again.
        if (is_folder(path)) {
            if (path != c->current) go_to(dlg, c, path);
            return;
        }
        choose_file(dlg, c, path);
        return;
    }
    // In the folder chooser the typed path is chosen only if it reports no folder problem.
    const std::string problem = chooser_folder_problem(path);
    if (!problem.empty()) {
        tell(dlg, *c, problem);
        // If the shown folder has also gone bad, go_to lists it again, which tells the user a
        // second time and falls back to a folder above.
        if (!chooser_folder_problem(c->current).empty()) go_to(dlg, c, c->current);
        return;
    }
    finish(dlg, c, path);
}

void on_ok(HWND dlg, Chooser* c) {
    // Enter reaches IDOK wherever the focus is; with the list focused and a row selected it acts
    // on the row, otherwise the path field decides.
    if (GetFocus() == GetDlgItem(dlg, CHOOSER_LIST) && selected_entry(dlg, *c)) {
        open_selected(dlg, c);
        return;
    }
    accept_path_field(dlg, c);
}

void fill_types(HWND dlg, const Chooser& c) {
    HWND types = GetDlgItem(dlg, CHOOSER_TYPES);
    // The folder chooser's template has no types list, so nothing is filled there.
    if (!types) return;
    for (const FileFilter& f : c.filters) {
        // Rows read "description (patterns)" in filter order, so a row index equals the filter
        // index.
        const std::string text = f.description + " (" + f.patterns + ")";
        SendMessage(types, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessage(types, LB_SETCURSEL, static_cast<WPARAM>(c.filter), 0);
}

// The list takes the keys: at the start and after going up, so the arrows
// go on moving through folders. Posted, so that it holds after the dialog
// is shown and activated.
void focus_list(HWND dlg) {
    // WM_NEXTDLGCTL with lParam 1 takes wParam as the control to focus.
    PostMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, CHOOSER_LIST)), 1);
}

// Backspace in the list goes up one level, as in file managers.
LRESULT list_proc(HWND list, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KEYDOWN && wp == VK_BACK) {
        // Backspace becomes a click on Up sent to the dialog, so it takes the same path as the
        // button, including refocusing the list.
        SendMessage(GetParent(list), WM_COMMAND, MAKEWPARAM(CHOOSER_UP, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(GetParent(list), CHOOSER_UP)));
        return 0;
    }
    // The character message that follows the Backspace key is swallowed so the list box does not
    // act on it too.
    if (msg == WM_CHAR && wp == VK_BACK) return 0;
    return CallWindowProc(control_procedure(ControlKind::ListBox), list, msg, wp, lp);
}

void on_command(HWND dlg, Chooser* c, UINT id, UINT code) {
    switch (id) {
    case IDOK: on_ok(dlg, c); break;
    case IDCANCEL: EndDialog(dlg, 0); break;
    case CHOOSER_UP:
        if (code == BN_CLICKED) {
            go_up(dlg, c);
            focus_list(dlg);
        }
        break;
    case CHOOSER_LIST:
        // Moving through the list copies the entry's full path into the path field, so OK accepts
        // it from there.
        if (code == LBN_SELCHANGE) {
            if (const FolderEntry* e = selected_entry(dlg, *c))
                SetDlgItemText(dlg, CHOOSER_PATH, entry_path(*c, *e).c_str());
        } else if (code == LBN_DBLCLK) {
            open_selected(dlg, c);
        }
        break;
    case CHOOSER_TYPES:
        if (code == LBN_SELCHANGE) {
            const LRESULT sel = SendDlgItemMessage(dlg, CHOOSER_TYPES, LB_GETCURSEL, 0, 0);
            if (sel >= 0 && static_cast<size_t>(sel) < c->filters.size()) {
                c->filter = static_cast<int>(sel);
                // A new filter lists the same folder again with its patterns.
                go_to(dlg, c, c->current);
            }
        }
        break;
    default: break;
    }
}

INT_PTR chooser_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    Chooser* c = chooser_of(dlg);
    switch (msg) {
    case WM_INITDIALOG: {
        // lp is the Chooser passed to DialogBoxParam; it must be stored before any helper calls
        // chooser_of.
        SetWindowUserData(dlg, reinterpret_cast<void*>(lp));
        c = chooser_of(dlg);
        // The edit refuses text beyond kChooserMaxPath bytes.
        SendDlgItemMessage(dlg, CHOOSER_PATH, EM_LIMITTEXT, kChooserMaxPath, 0);
        SetWindowProc(GetDlgItem(dlg, CHOOSER_LIST), list_proc);
        fill_types(dlg, *c);
        std::string problem;
        const std::string start = chooser_existing_folder(c->current);
        // The nearest existing folder of the start is tried, then the root; if the root fails too
        // the list stays empty.
        if (!try_show_folder(dlg, c, start, &problem)) try_show_folder(dlg, c, "/", &problem);
        focus_list(dlg);
        return 0;
    }
    case WM_COMMAND:
        if (c) on_command(dlg, c, LOWORD(wp), HIWORD(wp));
        // WM_COMMAND is reported handled; every other message returns 0.
        return 1;
    default: return 0;
    }
}

// Sizes are in dialog units. File choosers are taller to fit the type row: cy 222, list from 26 to
// 150 (height 124), buttons at 201; folder choosers get cy 190, list height 134, buttons at 169.
DialogTemplate chooser_template(const Chooser& c) {
    const bool files = c.kind == ChooserKind::FileOpen;
    DialogTemplate t;
    // The caption points into c, which stays alive through the whole modal run in run_chooser.
    t.caption = c.caption.c_str();
    t.cx = 280;
    t.cy = files ? 222 : 190;
    const int list_bottom = files ? 150 : 160;
    const int buttons_y = t.cy - 21;
    t.items = {
        {IDC_STATIC, ControlKind::Static, files ? "Look &in:" : "Fol&der:", SS_LEFT, 7, 9, 36, 8},
        {CHOOSER_PATH, ControlKind::Edit, "", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, 45, 7, 184, 13},
        {CHOOSER_UP, ControlKind::Button, "&Up", WS_TABSTOP | WS_GROUP, 234, 6, 39, 14},
        {CHOOSER_LIST, ControlKind::ListBox, "", LBS_NOTIFY | WS_TABSTOP | WS_GROUP, 7, 26, 266, list_bottom - 26},
    };
    if (files) {
        t.items.push_back({IDC_STATIC, ControlKind::Static, "Files of &type:", SS_LEFT, 7, 158, 50, 8});
        t.items.push_back(
            {CHOOSER_TYPES, ControlKind::ListBox, "", LBS_NOTIFY | WS_TABSTOP | WS_GROUP, 60, 156, 213, 34});
    }
    t.items.push_back({IDOK, ControlKind::Button, files ? "&Open" : "OK",
                       BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 169, buttons_y, 50, 14});
    t.items.push_back({IDCANCEL, ControlKind::Button, "Cancel", WS_TABSTOP, 223, buttons_y, 50, 14});
    return t;
}

bool run_chooser(HWND owner, Chooser* c) {
    const DialogTemplate t = chooser_template(*c);
    const INT_PTR ended = DialogBoxParam(t, owner, chooser_proc, reinterpret_cast<LPARAM>(c));
    // DialogBoxParam gives -1 when the dialog cannot be shown; that is logged and counts as
    // cancel, since only 1 means a choice was made.
    if (ended == -1) std::fprintf(stderr, "chooser \"%s\" could not be shown\n", c->caption.c_str());
    return ended == 1;
}

std::string start_folder(const std::string& given) {
    const char* home = std::getenv("HOME");
    // An empty start means "~"; the base for resolving is HOME when it is an absolute path, else
    // "/".
    return chooser_resolve_path(given.empty() ? std::string("~") : given, home && *home == '/' ? home : "/");
}

}  // namespace

bool ChooseFolder(HWND owner, const std::string& caption, const std::string& start, std::string* chosen) {
    Chooser c;
    c.kind = ChooserKind::Folder;
    c.caption = caption;
    c.current = start_folder(start);
    if (!run_chooser(owner, &c)) return false;
    // chosen may be null: the choice is then dropped, but OK still returns true.
    if (chosen) *chosen = c.result;
    return true;
}

bool ChooseFileToOpen(HWND owner, OpenFileRequest* request) {
    if (!request) return false;
    Chooser c;
    c.kind = ChooserKind::FileOpen;
    c.caption = request->title.empty() ? "Open" : request->title;
    c.current = start_folder(request->start_folder);
    c.filters = request->filters;
    c.must_exist = request->must_exist;
    if (!c.filters.empty())
        c.filter = std::clamp(request->filter_index, 1, static_cast<int>(c.filters.size())) - 1;
    if (!run_chooser(owner, &c)) return false;
    request->path = c.result;
    // filter_index is written back 1-based only when there were filters; with none it stays as
    // given.
    if (!c.filters.empty()) request->filter_index = c.filter + 1;
    return true;
}
