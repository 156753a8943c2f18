/*
 * Drives the modal folder and file choosers through scripted keyboard and command input and checks
 * what they show and return. A hook installed in SetUp runs one scripted step each time the modal
 * loop goes idle, so every step sees the dialog after the previous step's input has been handled.
 * A second hook records each message box's text and answers OK instead of blocking. SetUp also
 * creates an owner window and a browse folder with subfolders, a hidden folder and record files.
 * TearDown removes both hooks so later tests run without them.
 */
#include "platform/choosers.h"
#include "platform/dialog.h"
#include "platform/headless/headless_backend.h"
#include "platform/msgbox.h"
#include "support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A chooser driven from the modal loop's idle moments, one step each time.
struct Script {
    // Steps run in order, one per idle call; next is the index of the step still to run.
    std::vector<std::function<void(HWND)>> steps;
    size_t next = 0;
    std::vector<std::string> boxes;  // texts of the message boxes shown
};
// Both hooks are plain functions that get only a void* argument, passed as null here, so the
// script lives in a global that each SetUp resets.
Script g_script;

// If the steps run out while the chooser is still open, this ends the dialog with 0 so the test
// cannot hang, and reports a failure.
void run_next_step(HWND modal, void*) {
    if (g_script.next < g_script.steps.size()) {
        g_script.steps[g_script.next++](modal);
    } else {
        EndDialog(modal, 0);  // the script forgot to end it
        ADD_FAILURE() << "the chooser outlived its script";
    }
}

// Every box is answered with IDOK, so the chooser carries on as though OK had been pressed.
int record_box(const MessageBoxRecord& box, void*) {
    g_script.boxes.push_back(box.text);
    return IDOK;
}

std::string path_field(HWND dlg) { return GetDlgItemText(dlg, CHOOSER_PATH); }

// Reads every entry of a list box in the dialog: the folder and file list by default, or the file
// types list when CHOOSER_TYPES is given. Folders show with a trailing slash.
std::vector<std::string> list_items(HWND dlg, UINT id = CHOOSER_LIST) {
    std::vector<std::string> items;
    HWND list = GetDlgItem(dlg, id);
    const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) items.push_back(ListBoxText(list, i));
    return items;
}

class ChooserTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The script is reset before the hooks are installed, so no step from an earlier test can
        // run.
        g_script = Script();
        set_modal_idle_hook(run_next_step, nullptr);
        set_message_box_hook(record_box, nullptr);
        WindowDesc d;
        d.proc = DefWindowProc;
        d.width = 640;
        d.height = 480;
        owner = CreateWindowFromDesc(d);
        ASSERT_NE(owner, nullptr);
        base = env->root() + "/browse";
        for (const char* sub : {"Alpha", "zeta", "Alpha/inner", ".hidden"})
            std::filesystem::create_directories(base + "/" + sub);
        for (const char* file : {"ZAWR9912.DAT", "zawr0001.dat", "ZAWR2612.DAT", "ZAPB9905.DAT", "ZARVIWR.DAT"})
            write_file(base + "/" + file, "x");
    }
    void TearDown() override {
        set_modal_idle_hook(nullptr, nullptr);
        set_message_box_hook(nullptr, nullptr);
        PlatformTest::TearDown();
    }
    void steps(std::vector<std::function<void(HWND)>> s) { g_script.steps = std::move(s); }
    // Builds a step that only presses one key, for steps that need no checks.
    static std::function<void(HWND)> press(UINT vk, UINT mods = 0) {
        return [=](HWND dlg) { headless_press(dlg, vk, mods); };
    }
    // Where a test may write pictures of the choosers.
    static void snapshot(HWND dlg, const char* name) {
        // A PNG is written only when the environment variable names a directory; otherwise nothing
        // happens.
        if (const char* dir = std::getenv("ZARVI_MENU_SNAPSHOT_DIR")) {
            EXPECT_TRUE(headless_write_png(dlg, std::string(dir) + "/" + name));
        }
    }

    HWND owner = nullptr;
    std::string base;
};

TEST_F(ChooserTest, FolderChooserByKeyboardAlone) {
    std::string chosen = "unchanged";
    std::vector<std::string> seen_items;
    std::string caption;
    steps({
        [&](HWND dlg) {
            // The first step sees the start state: the field shows the start folder, focus is on
            // the list, and only the two visible folders are listed even though the folder also
            // holds files.
            caption = GetWindowText(dlg);
            seen_items = list_items(dlg);
            EXPECT_EQ(path_field(dlg), base);
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CHOOSER_LIST));
            // Moving the list selection also rewrites the path field, as the next step checks.
            headless_press(dlg, VK_DOWN);
        },
        [&](HWND dlg) {
            EXPECT_EQ(path_field(dlg), base + "/Alpha");
            snapshot(dlg, "folder_chooser.png");
            headless_press(dlg, VK_RETURN);  // Enter on a folder of the list opens it
        },
        [&](HWND dlg) {
            EXPECT_EQ(path_field(dlg), base + "/Alpha");
            EXPECT_EQ(list_items(dlg), std::vector<std::string>{"inner/"});
            headless_press(dlg, 'U', MOD_ALT);  // up again, to where we were
        },
        [&](HWND dlg) {
            // Going up reselects the folder just left, at index 0, and the field shows it again.
            EXPECT_EQ(path_field(dlg), base + "/Alpha");
            EXPECT_EQ(SendDlgItemMessage(dlg, CHOOSER_LIST, LB_GETCURSEL, 0, 0), 0);
            headless_press(dlg, VK_DOWN);
        },
        [&](HWND dlg) {
            EXPECT_EQ(path_field(dlg), base + "/zeta");
            headless_press(dlg, 'D', MOD_ALT);  // to the path field
        },
        press(VK_RETURN),
    });
    // Enter in the path field confirms its text, so the call returns true with the zeta folder. No
    // box was shown, and the owner is enabled again once the modal loop ends.
    EXPECT_TRUE(ChooseFolder(owner, "Choose a Data Directory", base, &chosen));
    EXPECT_EQ(caption, "Choose a Data Directory");
    EXPECT_EQ(seen_items, (std::vector<std::string>{"Alpha/", "zeta/"}));
    EXPECT_EQ(chosen, base + "/zeta");
    EXPECT_TRUE(g_script.boxes.empty());
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// Starting inside Alpha, Backspace goes up to base and selects Alpha, and typing 'z' jumps to the
// first folder starting with z. Escape then cancels, so the call returns false.
TEST_F(ChooserTest, BackspaceInTheListGoesUpAndLettersJumpToAFolder) {
    std::string chosen;
    steps({
        press(VK_BACK),
        [&](HWND dlg) {
            EXPECT_EQ(list_items(dlg), (std::vector<std::string>{"Alpha/", "zeta/"}));
            EXPECT_EQ(path_field(dlg), base + "/Alpha");  // the folder we came from, selected
            headless_type(dlg, "z");
        },
        [&](HWND dlg) {
            EXPECT_EQ(path_field(dlg), base + "/zeta");
            headless_press(dlg, VK_ESCAPE);
        },
    });
    EXPECT_FALSE(ChooseFolder(owner, "Choose a Data Directory", base + "/Alpha", &chosen));
}

TEST_F(ChooserTest, CancelLeavesTheDestinationAlone) {
    std::string chosen = "unchanged";
    // The selection moves before Escape, yet the output string keeps its old value.
    steps({press(VK_DOWN), press(VK_ESCAPE)});
    EXPECT_FALSE(ChooseFolder(owner, "Choose a Data Directory", base, &chosen));
    EXPECT_EQ(chosen, "unchanged");
}

TEST_F(ChooserTest, TypedPathsThatCannotBeChosenAreToldAndTheChooserStays) {
    std::string chosen;
    const std::string inner = base + "/Alpha/inner";
    steps({
        [&](HWND dlg) {
            // OK with a relative name that does not exist shows a box and keeps the dialog open,
            // so the next step still runs.
            SetDlgItemText(dlg, CHOOSER_PATH, "no such folder");
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        [&](HWND dlg) {
            ASSERT_EQ(g_script.boxes.size(), 1u);
            EXPECT_NE(g_script.boxes[0].find("does not exist"), std::string::npos) << g_script.boxes[0];
            SetDlgItemText(dlg, CHOOSER_PATH, std::string(5000, 'x').c_str());
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        [&](HWND dlg) {
            ASSERT_EQ(g_script.boxes.size(), 2u);
            EXPECT_EQ(g_script.boxes[1], "The path is too long.");
            // A file typed in is refused as not a folder.
            SetDlgItemText(dlg, CHOOSER_PATH, (base + "/ZARVIWR.DAT").c_str());
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        [&](HWND dlg) {
            ASSERT_EQ(g_script.boxes.size(), 3u);
            EXPECT_NE(g_script.boxes[2].find("is not a folder"), std::string::npos) << g_script.boxes[2];
            // A folder typed in is chosen at once.
            SetDlgItemText(dlg, CHOOSER_PATH, "Alpha/./inner/");
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
    });
    // The start path holds '..' segments, and the typed 'Alpha/./inner/' resolves against base,
    // the folder they lead to. The result is chosen with no fourth box.
    EXPECT_TRUE(ChooseFolder(owner, "Choose a Data Directory", base + "/Alpha/inner/../..", &chosen));
    EXPECT_EQ(chosen, inner);
    EXPECT_EQ(g_script.boxes.size(), 3u);
}

TEST_F(ChooserTest, AVanishedFolderIsToldAndTheChooserMovesUp) {
    std::string chosen;
    const std::string doomed = base + "/Alpha/inner";
    steps({
        [&](HWND dlg) {
            EXPECT_EQ(path_field(dlg), doomed);
            // The folder shown and its parent are removed while the chooser is open. Going up then
            // finds Alpha gone, says so in a box, and lands in base, whose list now holds only
            // zeta.
            std::filesystem::remove_all(base + "/Alpha");
            headless_press(dlg, 'U', MOD_ALT);
        },
        [&](HWND dlg) {
            ASSERT_EQ(g_script.boxes.size(), 1u);
            EXPECT_NE(g_script.boxes[0].find("does not exist"), std::string::npos) << g_script.boxes[0];
            EXPECT_EQ(path_field(dlg), base);
            EXPECT_EQ(list_items(dlg), std::vector<std::string>{"zeta/"});
            headless_press(dlg, VK_ESCAPE);
        },
    });
    EXPECT_FALSE(ChooseFolder(owner, "Choose a Data Directory", doomed, &chosen));
}

TEST_F(ChooserTest, AStartFolderThatIsGoneOpensTheNearestOneAbove) {
    std::string chosen;
    steps({
        [&](HWND dlg) {
            EXPECT_EQ(path_field(dlg), base + "/zeta");
            EXPECT_TRUE(g_script.boxes.empty());
            headless_press(dlg, VK_ESCAPE);
        },
    });
    // The missing tail is skipped silently: the chooser opens at zeta, the nearest existing
    // ancestor, and shows no box.
    EXPECT_FALSE(ChooseFolder(owner, "Choose a Data Directory", base + "/zeta/not/here", &chosen));
}

// The same three filters as in the parsing test, with '|' as separator.
std::vector<FileFilter> record_filters() {
    return file_filters_from_string(
        "Tournament Records|zawr9*.dat;zawr0*.dat|Personal Bests|??pb9*.dat;??pb0*.dat|All Time "
        "Records|zarviwr.dat;oldwr.dat|");
}

TEST_F(ChooserTest, FileChooserListsFoldersAndTheFilesOfTheChosenFilter) {
    OpenFileRequest request;
    request.title = "Open Record File";
    request.start_folder = base;
    request.filters = record_filters();
    // filter_index counts from 1, so 1 selects the first filter, which sits at list index 0 in the
    // types list.
    request.filter_index = 1;
    std::vector<std::string> first, types, after;
    steps({
        [&](HWND dlg) {
            EXPECT_EQ(GetWindowText(dlg), "Open Record File");
            first = list_items(dlg);
            types = list_items(dlg, CHOOSER_TYPES);
            EXPECT_EQ(SendDlgItemMessage(dlg, CHOOSER_TYPES, LB_GETCURSEL, 0, 0), 0);
            snapshot(dlg, "file_chooser.png");
            // Alt+T moves focus to the types list. The two Down presses after it select the third
            // filter, and the file list refreshes to show its patterns.
            headless_press(dlg, 'T', MOD_ALT);
        },
        press(VK_DOWN),
        press(VK_DOWN),  // "All Time Records"
        [&](HWND dlg) {
            after = list_items(dlg);
            headless_press(dlg, 'I', MOD_ALT);  // the label "Look in" leads to the path field
        },
        [&](HWND dlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CHOOSER_PATH));
            GotoDlgCtrl(GetDlgItem(dlg, CHOOSER_LIST));
            // End selects the last list entry, the one file matching the third filter, and the
            // path field follows.
            headless_press(dlg, VK_END);
        },
        [&](HWND dlg) {
            EXPECT_EQ(path_field(dlg), base + "/ZARVIWR.DAT");
            headless_press(dlg, VK_RETURN);
        },
    });
    // Choosing writes the full path and the 1-based index of the filter in use back into the
    // request.
    ASSERT_TRUE(ChooseFileToOpen(owner, &request));
    EXPECT_EQ(first, (std::vector<std::string>{"Alpha/", "zeta/", "zawr0001.dat", "ZAWR9912.DAT"}));
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], "Tournament Records (zawr9*.dat;zawr0*.dat)");
    EXPECT_EQ(after, (std::vector<std::string>{"Alpha/", "zeta/", "ZARVIWR.DAT"}));
    EXPECT_EQ(request.path, base + "/ZARVIWR.DAT");
    EXPECT_EQ(request.filter_index, 3);
}

TEST_F(ChooserTest, FileChooserStartsWithTheRememberedFilterAndWantsAnExistingFile) {
    OpenFileRequest request;
    request.title = "Open Record File";
    request.start_folder = base;
    request.filters = record_filters();
    // Index 2 opens with Personal Bests, so the single ZAPB file shows. A missing typed file is
    // resolved against the folder and reported in a box, while a typed folder is opened instead.
    // Cancel leaves path and filter_index as they were.
    request.filter_index = 2;
    request.path = "kept";
    steps({
        [&](HWND dlg) {
            EXPECT_EQ(list_items(dlg), (std::vector<std::string>{"Alpha/", "zeta/", "ZAPB9905.DAT"}));
            SetDlgItemText(dlg, CHOOSER_PATH, "ZAPB9906.DAT");
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        [&](HWND dlg) {
            ASSERT_EQ(g_script.boxes.size(), 1u);
            EXPECT_EQ(g_script.boxes[0], "The file \"" + base + "/ZAPB9906.DAT\" does not exist.");
            // A folder typed in is opened, not chosen.
            SetDlgItemText(dlg, CHOOSER_PATH, "Alpha");
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        [&](HWND dlg) {
            EXPECT_EQ(path_field(dlg), base + "/Alpha");
            headless_press(dlg, VK_ESCAPE);
        },
    });
    EXPECT_FALSE(ChooseFileToOpen(owner, &request));
    EXPECT_EQ(request.path, "kept");
    EXPECT_EQ(request.filter_index, 2);
}

TEST_F(ChooserTest, DoubleClickOnAFileChoosesIt) {
    OpenFileRequest request;
    request.start_folder = base;
    steps({
        [&](HWND dlg) {
            // Without filters every file shows.
            EXPECT_EQ(list_items(dlg).size(), 7u);
            // With no title given the caption is "Open"; with no filters every visible entry is
            // listed, two folders and five files making 7.
            EXPECT_EQ(GetWindowText(dlg), "Open");
            // Index 2 is the first file after the two folders, and ZAPB9905.DAT sorts first among
            // the files; the double-click notification is sent straight to the dialog.
            SendDlgItemMessage(dlg, CHOOSER_LIST, LB_SETCURSEL, 2, 0);
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(CHOOSER_LIST, LBN_DBLCLK), 0);
        },
    });
    ASSERT_TRUE(ChooseFileToOpen(owner, &request));
    EXPECT_EQ(request.path, base + "/ZAPB9905.DAT");
}

}  // namespace
