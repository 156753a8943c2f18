// "Zarvi Settings" driven headless: what it shows, how it reacts, the
// checks of OK in their order, the rename across the month's files, and
// what Cancel leaves behind.
#include "config_fixture.h"

#include "platform/headless/headless_backend.h"
#include "platform/paths.h"
#include "platform/sharedfile.h"
#include "platform/registry.h"
#include "records/holding_time.h"
#include "records/initials_file.h"
#include "records/standings.h"
#include "records/standings_history.h"
#include "saver/config/settings_dialog.h"
#include "saver/config/trail_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// Runs the settings dialog on the member settings with the fixture's fake services, and reads
// stored values back through the program's own setting readers.
class SettingsDialogTest : public ConfigDialogTest {
protected:
    // Replaces the steps and rewinds the script, so each call starts at its first step even when a
    // test opens the dialog more than once; the dialog's result is returned, which the tests
    // expect to be 1 after OK and 0 after Cancel.
    INT_PTR run(std::vector<std::function<void(HWND)>> steps) {
        g_dialog_script.steps = std::move(steps);
        g_dialog_script.next = 0;
        return run_settings_dialog(nullptr, &settings, services);
    }
    // The unlikely fallback -12345 makes a missing or wrongly typed value fail a comparison
    // instead of passing as a plausible 0.
    static int32_t dword(const char* name, int32_t fallback = -12345) {
        return read_setting_dword(nullptr, name, fallback);
    }
    static std::string string_value(const char* name) { return read_setting_string(nullptr, 300, name, "<none>"); }
    Settings settings;
};

// ---- opening ----------------------------------------------------------------

TEST_F(SettingsDialogTest, OpensWithTheStoredValuesAndTheirStates) {
    // Tournament Mode 0 selects Custom, so the stored Accuracy of 5 is shown and editable; Orbits
    // Per Constellation 0 checks Never and disables the count; Trail 0 disables its Settings
    // button.
    reg_set_dword(kSettingsKey, "Tournament Mode", 0);
    reg_set_dword(kSettingsKey, "Accuracy", 5);
    reg_set_dword(kSettingsKey, "Orbits Per Constellation", 0);
    reg_set_dword(kSettingsKey, "Tube Orbits", 1);
    reg_set_dword(kSettingsKey, "Trail", 0);
    uint8_t half[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};  // 1.5
    reg_set_binary(kSettingsKey, "Orbit Pause Seconds", half, sizeof half);
    // A single step checks every control and then cancels, so nothing the dialog shows is saved.
    run({[](HWND dlg) {
        EXPECT_EQ(GetWindowText(dlg), "Zarvi Settings");
        EXPECT_TRUE(IsDlgButtonChecked(dlg, IDC_CUSTOM));
        EXPECT_EQ(text_of(dlg, IDC_ACCURACY), "5");
        EXPECT_TRUE(enabled(dlg, IDC_ACCURACY));
        // Number of Stars is not stored in this test, so the field shows 20.
        EXPECT_EQ(text_of(dlg, IDC_STARS), "20");
        EXPECT_TRUE(IsDlgButtonChecked(dlg, IDC_NEVER));
        EXPECT_FALSE(enabled(dlg, IDC_ORBITS_PER_CONSTELLATION));
        EXPECT_TRUE(IsDlgButtonChecked(dlg, IDC_TUBULAR));
        EXPECT_FALSE(IsDlgButtonChecked(dlg, IDC_THIN));
        EXPECT_FALSE(IsDlgButtonChecked(dlg, IDC_TRAIL));
        EXPECT_FALSE(enabled(dlg, IDC_TRAIL_SETTINGS));
        EXPECT_EQ(text_of(dlg, IDC_ORBIT_PAUSE), "1.5");
        EXPECT_EQ(text_of(dlg, IDC_NAME), "Pat");
        EXPECT_EQ(text_of(dlg, IDC_INITIALS), "PT");
        EXPECT_EQ(text_of(dlg, IDC_STOP_ORBITS), "");  // 0: off, shown empty
        EXPECT_EQ(text_of(dlg, IDC_STOP_WR), "");
        EXPECT_EQ(text_of(dlg, IDC_VERSION), "Version 3.17");
        click(dlg, IDCANCEL);
    }});
}

TEST_F(SettingsDialogTest, TournamentShowsAccuracyEightDisabled) {
    // Tournament Mode is not stored here and the dialog opens with Tournament checked; then the
    // Accuracy field shows 8 whatever value is stored, and stays disabled.
    reg_set_dword(kSettingsKey, "Accuracy", 3);  // edited by hand
    run({[](HWND dlg) {
        EXPECT_TRUE(IsDlgButtonChecked(dlg, IDC_TOURNAMENT));
        EXPECT_EQ(text_of(dlg, IDC_ACCURACY), "8");
        EXPECT_FALSE(enabled(dlg, IDC_ACCURACY));
        click(dlg, IDCANCEL);
    }});
}

TEST_F(SettingsDialogTest, ValuesOfTheWrongTypeShowTheirDefaults) {
    // Each value is stored with the other type, so the dialog falls back to its defaults: 20
    // stars, 100 in the animation field, the name Unknown and a pause of 0.0.
    reg_set_string(kSettingsKey, "Number of Stars", "33");
    reg_set_string(kSettingsKey, "Animation Speed", "7");
    reg_set_dword(kSettingsKey, "Name", 5);
    reg_set_dword(kSettingsKey, "Orbit Pause Seconds", 3);
    run({[](HWND dlg) {
        EXPECT_EQ(text_of(dlg, IDC_STARS), "20");
        EXPECT_EQ(text_of(dlg, IDC_ANIMATION_DELAY), "100");
        EXPECT_EQ(text_of(dlg, IDC_NAME), "Unknown");
        EXPECT_EQ(text_of(dlg, IDC_ORBIT_PAUSE), "0.0");
        click(dlg, IDCANCEL);
    }});
}

TEST_F(SettingsDialogTest, ShowsTheOrbitsLeftAndTheWorldRecordsHeldNow) {
    // The month's record file gives the fixture's stored name two of the three planted slots,
    // which is why the count of world records held shows 2.
    ASSERT_TRUE(write_file(monthly_record_path(), RecordFileBuilder()
                                                      .slot(3, make_record_slot("Pat", 10, 500))
                                                      .slot(9, make_record_slot("Pat", 10, 500))
                                                      .slot(10, make_record_slot("Kim", 10, 500))
                                                      .user("Kim", 0)
                                                      .user("Pat", 2199 + 8)
                                                      .bytes()));
    // Stop Orbits 500 and Stop WR 3 are nonzero, so both fields show their numbers instead of
    // staying empty.
    reg_set_dword(kSettingsKey, "Stop Orbits", 500);
    reg_set_dword(kSettingsKey, "Stop WR", 3);
    run({[](HWND dlg) {
        EXPECT_EQ(text_of(dlg, IDC_ORBITS_LEFT_NOW), "(59992 now)");
        EXPECT_EQ(text_of(dlg, IDC_WORLD_RECORDS_NOW), "(2 now)");
        EXPECT_EQ(text_of(dlg, IDC_STOP_ORBITS), "500");
        EXPECT_EQ(text_of(dlg, IDC_STOP_WR), "3");
        click(dlg, IDCANCEL);
    }});
}

// ---- reactions ----------------------------------------------------------------

TEST_F(SettingsDialogTest, PhysicsRadiosSetAndFreeTheAccuracy) {
    // Choosing Custom enables Accuracy and moves the focus to it; going back to Tournament
    // overwrites the typed 3 with 8 and disables the field again.
    run({[](HWND dlg) {
        click(dlg, IDC_CUSTOM);
        EXPECT_TRUE(enabled(dlg, IDC_ACCURACY));
        EXPECT_TRUE(has_focus(dlg, IDC_ACCURACY));
        set_text(dlg, IDC_ACCURACY, "3");
        click(dlg, IDC_TOURNAMENT);
        EXPECT_EQ(text_of(dlg, IDC_ACCURACY), "8");
        EXPECT_FALSE(enabled(dlg, IDC_ACCURACY));
        click(dlg, IDCANCEL);
    }});
}

TEST_F(SettingsDialogTest, NeverAndAZeroCountGoTogether) {
    // Never is toggled by each click, and unchecking it enables the count field and focuses it.
    // Typing 0 and moving the focus away checks Never again and disables the field, and OK then
    // stores 0.
    run({[](HWND dlg) {
        click(dlg, IDC_NEVER);
        EXPECT_FALSE(enabled(dlg, IDC_ORBITS_PER_CONSTELLATION));
        click(dlg, IDC_NEVER);
        EXPECT_TRUE(enabled(dlg, IDC_ORBITS_PER_CONSTELLATION));
        EXPECT_TRUE(has_focus(dlg, IDC_ORBITS_PER_CONSTELLATION));
        set_text(dlg, IDC_ORBITS_PER_CONSTELLATION, "0");
        GotoDlgCtrl(GetDlgItem(dlg, IDC_NAME));  // the count field loses the focus
        EXPECT_TRUE(IsDlgButtonChecked(dlg, IDC_NEVER));
        EXPECT_FALSE(enabled(dlg, IDC_ORBITS_PER_CONSTELLATION));
        click(dlg, IDOK);
    }});
    EXPECT_EQ(dword("Orbits Per Constellation"), 0);
}

TEST_F(SettingsDialogTest, TrailCheckEnablesItsSettingsButton) {
    // Trail is not stored in this test and the dialog opens with it checked, so Settings is
    // enabled at first; each click on Trail flips both.
    run({[](HWND dlg) {
        EXPECT_TRUE(enabled(dlg, IDC_TRAIL_SETTINGS));
        click(dlg, IDC_TRAIL);
        EXPECT_FALSE(enabled(dlg, IDC_TRAIL_SETTINGS));
        click(dlg, IDC_TRAIL);
        EXPECT_TRUE(enabled(dlg, IDC_TRAIL_SETTINGS));
        click(dlg, IDCANCEL);
    }});
}

// A path-style radio and the Fuzzy Orbits and Tube Orbits values that OK must store for it.
struct StyleCase {
    UINT button;
    int32_t fuzzy, tube;
};

TEST_F(SettingsDialogTest, PathStyleRadiosSetBothFlags) {
    static const StyleCase cases[] = {{IDC_FUZZY, 1, 0}, {IDC_TUBULAR, 0, 1}, {IDC_THIN, 0, 0}};
    for (const StyleCase& c : cases) {
        // The step lambdas capture nothing, so this round's button reaches them through a
        // function-local static set before each run.
        static UINT button;
        button = c.button;
        // Each round opens its own dialog and expects 1 from OK; the three radios must store the
        // pairs 1/0, 0/1 and 0/0.
        EXPECT_EQ(run({[](HWND dlg) {
                      click(dlg, button);
                      click(dlg, IDOK);
                  }}),
                  1);
        EXPECT_EQ(dword("Fuzzy Orbits"), c.fuzzy) << c.button;
        EXPECT_EQ(dword("Tube Orbits"), c.tube) << c.button;
    }
}

TEST_F(SettingsDialogTest, HelpOpensContextTen) {
    // Help goes to the fake open_help, which records its context; exactly one call with context 10
    // is expected.
    run({[](HWND dlg) {
        click(dlg, IDHELP);
        click(dlg, IDCANCEL);
    }});
    ASSERT_EQ(g_dialog_script.help_contexts.size(), 1u);
    EXPECT_EQ(g_dialog_script.help_contexts[0], 10u);
}

TEST_F(SettingsDialogTest, BrowseShowsTheChosenFolderAndACancelLeavesTheField) {
    // The first Browse finds chosen_folder empty, so the fake chooser returns false and the field
    // must keep its text; once a folder is set, the second Browse puts it in the field.
    run({[](HWND dlg) {
        const std::string before = text_of(dlg, IDC_DATA_DIRECTORY);
        click(dlg, IDC_BROWSE);  // cancelled
        EXPECT_EQ(text_of(dlg, IDC_DATA_DIRECTORY), before);
        g_dialog_script.chosen_folder = "/srv/zarvi";
        click(dlg, IDC_BROWSE);
        EXPECT_EQ(text_of(dlg, IDC_DATA_DIRECTORY), "/srv/zarvi");
        click(dlg, IDCANCEL);
    }});
}

TEST_F(SettingsDialogTest, KeysWorkAsInEveryDialog) {
    // Alt+letter goes to the field after its label; Enter is OK, Esc Cancel.
    EXPECT_EQ(run({[](HWND dlg) { headless_press(dlg, 'N', MOD_ALT); },
                   [](HWND dlg) {
                       // Each step runs on a later idle call than the one before, so each key's
                       // effect is settled before the next step looks at it.
                       EXPECT_TRUE(has_focus(dlg, IDC_NAME));
                       headless_type(dlg, "Robin");
                   },
                   [](HWND dlg) { headless_press(dlg, VK_RETURN); }}),
              1);
    EXPECT_EQ(string_value("Name"), "Robin");
    // The first run saved Trail with the other values, so it is set to 0 again; the second run
    // checks Trail and leaves with Esc, which must return 0 and leave Trail at 0.
    reg_set_dword(kSettingsKey, "Trail", 0);
    EXPECT_EQ(run({[](HWND dlg) {
                  click(dlg, IDC_TRAIL);
                  headless_press(dlg, VK_ESCAPE);
              }}),
              0);
    EXPECT_EQ(dword("Trail"), 0);
}

// ---- OK: the checks in their order ---------------------------------------------

struct OkCase {
    // The label shown in the trace, the radio clicked first, the fields filled in order, the one
    // message box expected, and the control that must have the focus after that box.
    const char* what;
    UINT radio;  // 0: leave the physics radios
    std::vector<std::pair<UINT, std::string>> fields;
    const char* message;  // nullptr: accepted
    UINT focus;
};

// The four texts shared by several cases; the stars text depends on the radio: 15 to 25 for
// Tournament, 1 to 40 for Custom.
const char* const kAccuracyMessage = "Please enter an Accuracy between 1 and 10.";
const char* const kTournamentStars = "Please enter between 15 and 25 stars.";
const char* const kAnyStars = "Please enter between 1 and 40 stars.";
const char* const kPauseMessage = "Please enter a number greater than or equal to 0 for Pause For Seconds.";

TEST_F(SettingsDialogTest, OkChecksEachFieldWithItsMessageAndFocus) {
    // The cases that fill two fields set both wrong at once, so only the message of the field
    // checked first may appear: Accuracy before Stars, and the name before the initials.
    const std::vector<OkCase> cases = {
        {"accuracy 0", IDC_CUSTOM, {{IDC_ACCURACY, "0"}}, kAccuracyMessage, IDC_ACCURACY},
        {"accuracy 11", IDC_CUSTOM, {{IDC_ACCURACY, "11"}}, kAccuracyMessage, IDC_ACCURACY},
        {"accuracy empty", IDC_CUSTOM, {{IDC_ACCURACY, ""}}, kAccuracyMessage, IDC_ACCURACY},
        {"accuracy 1", IDC_CUSTOM, {{IDC_ACCURACY, "1"}}, nullptr, 0},
        {"accuracy 10", IDC_CUSTOM, {{IDC_ACCURACY, "10"}}, nullptr, 0},
        {"tournament 14 stars", IDC_TOURNAMENT, {{IDC_STARS, "14"}}, kTournamentStars, IDC_STARS},
        {"tournament 26 stars", IDC_TOURNAMENT, {{IDC_STARS, "26"}}, kTournamentStars, IDC_STARS},
        {"tournament 15 stars", IDC_TOURNAMENT, {{IDC_STARS, "15"}}, nullptr, 0},
        {"custom 40 stars", IDC_CUSTOM, {{IDC_STARS, "40"}}, nullptr, 0},
        {"custom 41 stars", IDC_CUSTOM, {{IDC_STARS, "41"}}, kAnyStars, IDC_STARS},
        {"custom 0 stars", IDC_CUSTOM, {{IDC_STARS, "0"}}, kAnyStars, IDC_STARS},
        {"accuracy before stars", IDC_CUSTOM, {{IDC_ACCURACY, "0"}, {IDC_STARS, "41"}}, kAccuracyMessage,
         IDC_ACCURACY},
        {"negative pause", 0, {{IDC_ORBIT_PAUSE, "-0.5"}}, kPauseMessage, IDC_ORBIT_PAUSE},
        {"pause not a number", 0, {{IDC_ORBIT_PAUSE, "nan"}}, kPauseMessage, IDC_ORBIT_PAUSE},
        {"endless pause", 0, {{IDC_ORBIT_PAUSE, "inf"}}, kPauseMessage, IDC_ORBIT_PAUSE},
        {"name of spaces", 0, {{IDC_NAME, "    "}}, "Please enter a name.", IDC_NAME},
        {"no initials", 0, {{IDC_INITIALS, ""}}, "Please enter your initials.", IDC_INITIALS},
        {"name before initials", 0, {{IDC_NAME, ""}, {IDC_INITIALS, ""}}, "Please enter a name.", IDC_NAME},
        {"missing directory", 0, {{IDC_DATA_DIRECTORY, "/no/such/folder"}}, "This directory does not exist.",
         IDC_DATA_DIRECTORY},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_dialog_script.boxes.clear();
        // Statics again let the capture-free step reach this case; focus_right starts false, so a
        // dialog that has closed cannot record a right focus.
        static const OkCase* current;
        static bool focus_right;
        current = &c;
        focus_right = false;
        const INT_PTR result = run({[](HWND dlg) {
            if (current->radio) click(dlg, current->radio);
            for (const auto& f : current->fields) set_text(dlg, f.first, f.second);
            click(dlg, IDOK);
            // An accepted OK closes the dialog, so the focus check and Cancel are skipped and the
            // result is 1.
            if (!open(dlg)) return;
            focus_right = has_focus(dlg, current->focus);
            click(dlg, IDCANCEL);
        }});
        // A refused OK must leave the dialog open, show exactly one box with the expected text and
        // caption, keep the focus on the field at fault, and end with Cancel's 0.
        if (c.message) {
            EXPECT_EQ(result, 0);
            ASSERT_EQ(g_dialog_script.boxes.size(), 1u);
            EXPECT_EQ(g_dialog_script.boxes[0].text, c.message);
            EXPECT_EQ(g_dialog_script.boxes[0].caption, "Zarvi");
            EXPECT_TRUE(focus_right);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(g_dialog_script.boxes.empty()) << last_box_text();
        }
    }
}

TEST_F(SettingsDialogTest, AcceptedValuesAreSaved) {
    // Stop Orbits is typed with leading spaces and a trailing word, and 1200 is still stored.
    // Sound and AutoRate each get one click, which stores 0 and 1.
    EXPECT_EQ(run({[](HWND dlg) {
                  click(dlg, IDC_CUSTOM);
                  set_text(dlg, IDC_ACCURACY, "10");
                  set_text(dlg, IDC_STARS, "40");
                  set_text(dlg, IDC_ANIMATION_DELAY, "250");
                  set_text(dlg, IDC_ORBITS_PER_CONSTELLATION, "7");
                  set_text(dlg, IDC_RECORD_PAUSE, "9");
                  set_text(dlg, IDC_STOP_ORBITS, "  1200 orbits");
                  set_text(dlg, IDC_STOP_WR, "4");
                  set_text(dlg, IDC_ORBIT_PAUSE, "2.25");
                  click(dlg, IDC_SOUND);
                  click(dlg, IDC_AUTO_RATE);
                  click(dlg, IDOK);
              }}),
              1);
    EXPECT_EQ(dword("Tournament Mode"), 0);
    EXPECT_EQ(dword("Accuracy"), 10);
    EXPECT_EQ(dword("Number of Stars"), 40);
    EXPECT_EQ(dword("Animation Speed"), 250);
    EXPECT_EQ(dword("Orbits Per Constellation"), 7);
    EXPECT_EQ(dword("Record Pause Seconds"), 9);
    EXPECT_EQ(dword("Stop Orbits"), 1200);
    EXPECT_EQ(dword("Stop WR"), 4);
    EXPECT_EQ(read_setting_double(nullptr, "Orbit Pause Seconds", -1), 2.25);
    EXPECT_EQ(dword("Sound"), 0);
    EXPECT_EQ(dword("AutoRate"), 1);
    // The member settings are filled in as well as the stored values: accuracy 10 gives a step of
    // 0.001.
    EXPECT_DOUBLE_EQ(settings.step, 0.001);
}

TEST_F(SettingsDialogTest, ANameIsStoredWithoutItsLeadingAndTrailingSpaces) {
    // Spaces on both sides are typed; only the text between them is stored.
    EXPECT_EQ(run({[](HWND dlg) {
                  set_text(dlg, IDC_NAME, "  Robin  ");
                  click(dlg, IDOK);
              }}),
              1);
    EXPECT_EQ(string_value("Name"), "Robin");
}

TEST_F(SettingsDialogTest, TypedTextNeverOverflowsItsFieldOrCutsACharacter) {
    // The first step types ten repeated escaped pairs and an x; the second step finds the tenth
    // pair dropped and the x kept.
    run({[](HWND dlg) {
        GotoDlgCtrl(GetDlgItem(dlg, IDC_NAME));
        headless_type(dlg, "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84x");
    },
         [](HWND dlg) {
             // The focus selected "Pat"; the tenth letter would not fit whole.
             EXPECT_EQ(text_of(dlg, IDC_NAME), "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84x");
             GotoDlgCtrl(GetDlgItem(dlg, IDC_INITIALS));
             headless_type(dlg, "xyz");
         },
         [](HWND dlg) {
             // Three letters typed into the initials field leave two, upper-cased.
             EXPECT_EQ(text_of(dlg, IDC_INITIALS), "XY");
             // Text put in by a program is cut on OK, at a whole character.
             set_text(dlg, IDC_NAME, "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84");
             click(dlg, IDOK);
         }});
    // Ten pairs set by the program reach the field, but OK stores only nine.
    EXPECT_EQ(string_value("Name"), "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84");
    EXPECT_EQ(string_value("Initials"), "XY");
}

TEST_F(SettingsDialogTest, ADataDirectoryTakes259TypedAndKeeps255) {
    // A folder whose path is exactly 255 bytes long.
    std::string folder = env->root();
    while (255 - folder.size() > 62) folder += "/" + std::string(60, 'd');
    // Segments of 60 characters are added while more than 62 bytes remain; then one last segment
    // fills the path to exactly 255 bytes.
    folder += "/" + std::string(255 - folder.size() - 1, 'e');
    ASSERT_TRUE(make_directories(folder));
    ASSERT_EQ(folder.size(), 255u);
    static std::string typed;
    // The typed text is the folder plus 101 more bytes; the field holds its first 259, and OK
    // stores the first 255, which is the folder itself.
    typed = folder + "/" + std::string(100, 'x');
    EXPECT_EQ(run({[](HWND dlg) {
                  set_text(dlg, IDC_DATA_DIRECTORY, "");
                  GotoDlgCtrl(GetDlgItem(dlg, IDC_DATA_DIRECTORY));
                  headless_type(dlg, typed.c_str());
              },
                   [](HWND dlg) {
                       EXPECT_EQ(text_of(dlg, IDC_DATA_DIRECTORY), typed.substr(0, 259));
                       click(dlg, IDOK);
                   }}),
              1);
    EXPECT_EQ(string_value("Data Directory"), folder);
}

TEST_F(SettingsDialogTest, AnEmptyDataDirectoryBecomesTheWindowsDirectory) {
    // An emptied field is stored as the Windows directory, not as an empty string.
    EXPECT_EQ(run({[](HWND dlg) {
                  set_text(dlg, IDC_DATA_DIRECTORY, "");
                  click(dlg, IDOK);
              }}),
              1);
    EXPECT_EQ(string_value("Data Directory"), env->windir());
}

TEST_F(SettingsDialogTest, ADirectoryWithoutWriteAccessIsRefused) {
    // The superuser passes every mode check: then a folder nobody can write.
    std::string folder = "/proc";
    // Only a run as an ordinary user builds a 0555 folder; as superuser /proc is used, and both
    // must be refused the same way.
    if (geteuid() != 0) {
        folder = env->root() + "/read-only";
        ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
    }
    static std::string chosen;
    chosen = folder;
    EXPECT_EQ(run({[](HWND dlg) {
                  set_text(dlg, IDC_DATA_DIRECTORY, chosen);
                  click(dlg, IDOK);
                  // The refusal keeps the dialog open with the focus on the directory, and Cancel
                  // leaves the fixture's directory stored.
                  EXPECT_TRUE(has_focus(dlg, IDC_DATA_DIRECTORY));
                  click(dlg, IDCANCEL);
              }}),
              0);
    ASSERT_EQ(g_dialog_script.boxes.size(), 1u);
    EXPECT_EQ(g_dialog_script.boxes[0].text, "You do not have read/write access to this directory.");
    EXPECT_EQ(string_value("Data Directory"), env->datadir());
}

TEST_F(SettingsDialogTest, ADirectoryThatVanishedWhileOpenIsRefused) {
    // The directory is stored before the dialog opens and removed inside the step, so only the
    // check on OK can find it gone.
    const std::string folder = env->root() + "/short-lived";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    reg_set_string(kSettingsKey, "Data Directory", folder);
    static std::string gone;
    gone = folder;
    run({[](HWND dlg) {
        ASSERT_EQ(rmdir(gone.c_str()), 0);
        click(dlg, IDOK);
        EXPECT_TRUE(open(dlg));
        EXPECT_TRUE(has_focus(dlg, IDC_DATA_DIRECTORY));
        click(dlg, IDCANCEL);
    }});
    EXPECT_EQ(last_box_text(), "This directory does not exist.");
}

TEST_F(SettingsDialogTest, AFolderWhoseLocksStayOnThisMachineIsAskedAbout) {
    const std::string other = env->root() + "/nfs";
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    // The fake lock_reach reports locks that reach this machine only, with the file system type
    // and the mount option that the first box must name.
    g_dialog_script.reach.reach = LockReach::ThisMachine;
    g_dialog_script.reach.fs_type = "nfs4";
    g_dialog_script.reach.reason = "local_lock=all";
    static std::string folder;
    folder = other;
    g_dialog_script.answers = {IDNO, IDYES};
    // The first box is answered No, which keeps the dialog open with the focus on the directory;
    // the second OK's box is answered Yes, which accepts and stores the folder.
    EXPECT_EQ(run({[](HWND dlg) {
                  set_text(dlg, IDC_DATA_DIRECTORY, folder);
                  click(dlg, IDOK);
                  EXPECT_TRUE(open(dlg));
                  EXPECT_TRUE(has_focus(dlg, IDC_DATA_DIRECTORY));
                  click(dlg, IDOK);
              }}),
              1);
    ASSERT_EQ(g_dialog_script.boxes.size(), 2u);
    EXPECT_NE(g_dialog_script.boxes[0].text.find("nfs4 mount with local_lock=all"), std::string::npos);
    EXPECT_EQ(string_value("Data Directory"), other);
}

// ---- the name and the month's files ------------------------------------------

class RenameDialogTest : public SettingsDialogTest {
protected:
    // Every rename test starts from two players planted in the month's record file.
    void SetUp() override {
        SettingsDialogTest::SetUp();
        ASSERT_TRUE(plant_two_players(monthly_record_path()));
    }
    // Sets the name and presses OK; a refusal leaves the dialog open and Cancel ends it, so the
    // result is 1 for an accepted rename and 0 for a refused one.
    INT_PTR rename_to(const std::string& name) {
        static std::string wanted;
        wanted = name;
        return run({[](HWND dlg) {
            set_text(dlg, IDC_NAME, wanted);
            click(dlg, IDOK);
            if (open(dlg)) click(dlg, IDCANCEL);
        }});
    }
    // Recomputes the standings from the month's files and lists each name with its count of
    // records held, in table order.
    std::vector<std::string> names_in_month_record() {
        reset_standings();
        compute_standings();
        std::vector<std::string> names;
        for (const StandingsEntry& e : g_standings.table.entries)
            names.push_back(e.name + ":" + std::to_string(e.records_held));
        return names;
    }
};

TEST_F(RenameDialogTest, ANameDifferingOnlyInCaseFromAnothersIsRenamedEverywhere) {
    // A name that differs from another player's only in case is accepted: the stored player's two
    // records move to the new spelling beside the other player's one, and the holding table, the
    // standings history and the initials file all carry the new name and none the old.
    ASSERT_EQ(rename_to("KIM"), 1);
    EXPECT_TRUE(g_dialog_script.boxes.empty()) << last_box_text();
    EXPECT_EQ(string_value("Name"), "KIM");
    EXPECT_EQ(names_in_month_record(), (std::vector<std::string>{"KIM:2", "Kim:1"}));
    HoldingTable table;
    load_holding_table(data_path("ZABP2612.DAT"), data_path("ZASH2612.DAT"), false, &table);
    EXPECT_GE(find_holding_entry(table, "KIM"), 0);
    EXPECT_LT(find_holding_entry(table, "Pat"), 0);
    bool renamed_in_history = false;
    for (const StandingsHistoryEntry& e : read_standings_history(data_path("ZASH2612.DAT")).entries) {
        EXPECT_NE(e.name, "Pat");
        renamed_in_history = renamed_in_history || e.name == "KIM";
    }
    EXPECT_TRUE(renamed_in_history);
    const std::vector<InitialsEntry> initials = read_initials_file(data_path("ZANM2612.DAT"));
    ASSERT_FALSE(initials.empty());
    EXPECT_EQ(initials[0].name, "KIM");
}

TEST_F(RenameDialogTest, ANameInUseIsRefusedAndNothingChanges) {
    // An exact match of another player's name is refused with a box, and the record file must stay
    // byte for byte as it was.
    const std::string before = read_file(monthly_record_path());
    ASSERT_EQ(rename_to("Kim"), 0);
    EXPECT_EQ(last_box_text(), "Someone is already using this name.");
    EXPECT_EQ(read_file(monthly_record_path()), before);
    EXPECT_EQ(string_value("Name"), "Pat");
}

TEST_F(RenameDialogTest, AGivenUpRenamePutsTheOldNameBack) {
    // A read handle on the standings history file makes the rename wait; the posted WM_CLOSE ends
    // that wait, the one box is answered No, and the field must show the old name again with
    // nothing stored.
    SharedFile blocker = shared_open(data_path("ZASH2612.DAT"), FILE_ACCESS_READ, FILE_SHARE_READ,
                                     Disposition::OpenExisting);
    ASSERT_TRUE(blocker);
    g_dialog_script.answers = {IDNO};  // "Try again?"
    static std::string name_after;
    EXPECT_EQ(run({[](HWND dlg) {
                  set_text(dlg, IDC_NAME, "Robin");
                  PostMessage(nullptr, WM_CLOSE, 0, 0);  // ends the waiting open's wait
                  click(dlg, IDOK);
                  name_after = text_of(dlg, IDC_NAME);
                  click(dlg, IDCANCEL);
              }}),
              0);
    EXPECT_EQ(name_after, "Pat");
    ASSERT_EQ(g_dialog_script.boxes.size(), 1u);
    EXPECT_EQ(g_dialog_script.boxes[0].caption, "Zarvi");
    EXPECT_EQ(string_value("Name"), "Pat");
}

// ---- Cancel and the trail preview ----------------------------------------------

TEST_F(SettingsDialogTest, CancelWritesOnlyTheTrailBack) {
    // Cancel writes Trail back with the value it had on opening, so the registry file matches byte
    // for byte despite the edited stars and sound.
    reg_set_dword(kSettingsKey, "Trail", 0);
    const std::string before = read_file(env->registry());
    run({[](HWND dlg) {
        set_text(dlg, IDC_STARS, "17");
        click(dlg, IDC_SOUND);
        click(dlg, IDCANCEL);
    }});
    EXPECT_EQ(read_file(env->registry()), before);
}

TEST_F(SettingsDialogTest, PreviewThenCancelInBothRestoresTrailAndThenTheTrailValues) {
    // Clicking Settings opens the trail dialog modally inside the first step, so the second step
    // runs in it. Preview stores the trail values and starts the program with /s through the fake;
    // the trail Cancel restores its three values, and the settings Cancel then restores Trail.
    reg_set_dword(kSettingsKey, "Trail", 0);
    reg_set_dword(kSettingsKey, "Trail Length", 300);
    reg_set_dword(kSettingsKey, "Trail Density", 20);
    reg_set_dword(kSettingsKey, "Only Show a Trail", 0);
    run({[](HWND dlg) {
             click(dlg, IDC_TRAIL);  // enables "Settings..."
             click(dlg, IDC_TRAIL_SETTINGS);
             // The trail dialog has ended by now; the steps below ran in it.
             EXPECT_EQ(dword("Trail"), 1);
             EXPECT_EQ(dword("Trail Length"), 300);
             click(dlg, IDCANCEL);
         },
         [](HWND trail) {
             EXPECT_EQ(GetWindowText(trail), "Zarvi Trail Settings");
             SendDlgItemMessage(trail, IDC_TRAIL_LENGTH, TBM_SETPOS, 1, 500);
             SendDlgItemMessage(trail, IDC_TRAIL_DENSITY, TBM_SETPOS, 1, 700);
             click(trail, IDC_ONLY_TRAIL);
             click(trail, IDC_PREVIEW);
             EXPECT_EQ(dword("Trail"), 1);
             EXPECT_EQ(dword("Trail Length"), 500);
             EXPECT_EQ(dword("Trail Density"), 1);
             EXPECT_EQ(dword("Only Show a Trail"), 1);
             click(trail, IDCANCEL);
         }});
    EXPECT_EQ(dword("Trail"), 0);
    EXPECT_EQ(dword("Trail Length"), 300);
    EXPECT_EQ(dword("Trail Density"), 20);
    EXPECT_EQ(dword("Only Show a Trail"), 0);
    ASSERT_EQ(g_dialog_script.started.size(), 1u);
    EXPECT_EQ(g_dialog_script.started[0], "/opt/zarvi/bin/zarvi32 /s");
}

TEST_F(SettingsDialogTest, PreviewedTrailValuesStandWhenOnlyTheSettingsAreCancelled) {
    // Only the settings dialog is cancelled: the trail dialog's OK keeps the previewed length of
    // 600, while the settings Cancel still puts Trail back to 0.
    reg_set_dword(kSettingsKey, "Trail", 0);
    reg_set_dword(kSettingsKey, "Trail Length", 300);
    run({[](HWND dlg) {
             click(dlg, IDC_TRAIL);
             click(dlg, IDC_TRAIL_SETTINGS);
             click(dlg, IDCANCEL);
         },
         [](HWND trail) {
             SendDlgItemMessage(trail, IDC_TRAIL_LENGTH, TBM_SETPOS, 1, 600);
             click(trail, IDC_PREVIEW);
             click(trail, IDOK);
         }});
    EXPECT_EQ(dword("Trail"), 0);
    EXPECT_EQ(dword("Trail Length"), 600);
}

}  // namespace
