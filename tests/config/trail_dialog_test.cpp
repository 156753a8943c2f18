// "Zarvi Trail Settings": the logarithmic density slider, Defaults, OK,
// Cancel and the close box, driven headless.
#include "config_fixture.h"

#include "platform/registry.h"
#include "saver/config/settings.h"
#include "saver/config/trail_dialog.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// One row of the slider table: a stored density, the slider position it must show, and the density
// that position reads back as. Where the two densities differ, the stored value was outside 1 to
// 1096 and was clamped.
struct DensityCase {
    int32_t density;
    int position;
    int32_t read_back;
};

// Density 1 sits at the right end, 700, and 1096 at the left end, 0, so higher densities give
// lower positions. 0 and -7 show as 1, while 5000 and INT32_MAX show as 1096.
TEST(TrailDensity, TheSliderIsLogarithmic) {
    const DensityCase cases[] = {
        {1, 700, 1},      {50, 308, 50},   {1096, 0, 1096}, {2, 630, 2},
        {0, 700, 1},      {-7, 700, 1},    {5000, 0, 1096}, {INT32_MAX, 0, 1096},
    };
    for (const DensityCase& c : cases) {
        EXPECT_EQ(trail_density_position(c.density), c.position) << c.density;
        EXPECT_EQ(trail_density_at(c.position), c.read_back) << c.density;
    }
    EXPECT_EQ(trail_density_at(-20), 1096);  // off the slider: its ends
    EXPECT_EQ(trail_density_at(900), 1);
}

// Every test starts from trail length 350, density 1 and the only-trail box set, all written to
// the settings key before the dialog opens.
class TrailDialogTest : public ConfigDialogTest {
protected:
    void SetUp() override {
        ConfigDialogTest::SetUp();
        reg_set_dword(kSettingsKey, "Trail Length", 350);
        reg_set_dword(kSettingsKey, "Trail Density", 1);
        reg_set_dword(kSettingsKey, "Only Show a Trail", 1);
    }
    // Each step is called with the dialog window in turn. The value returned is how the dialog
    // ended: 1 for OK or the close box and 0 for Cancel in the tests below.
    INT_PTR run(std::vector<std::function<void(HWND)>> steps) {
        g_dialog_script.steps = std::move(steps);
        g_dialog_script.next = 0;
        return run_trail_dialog(nullptr, services);
    }
    static int position(HWND dlg, UINT id) { return static_cast<int>(SendDlgItemMessage(dlg, id, TBM_GETPOS, 0, 0)); }
    // A wParam of 1 asks the trackbar to redraw at its new position.
    static void move(HWND dlg, UINT id, int pos) { SendDlgItemMessage(dlg, id, TBM_SETPOS, 1, pos); }
    // The default of -1 marks a value that was never written.
    static int32_t dword(const char* name) { return read_setting_dword(nullptr, name, -1); }
};

TEST_F(TrailDialogTest, OpensWithTheStoredValuesOnItsSliders) {
    run({[](HWND dlg) {
        EXPECT_EQ(GetWindowText(dlg), "Zarvi Trail Settings");
        EXPECT_EQ(position(dlg, IDC_TRAIL_LENGTH), 350);
        // Density 1 maps to 700, the density slider's maximum.
        EXPECT_EQ(position(dlg, IDC_TRAIL_DENSITY), 700);
        EXPECT_EQ(SendDlgItemMessage(dlg, IDC_TRAIL_LENGTH, TBM_GETRANGEMAX, 0, 0), 800);
        EXPECT_EQ(SendDlgItemMessage(dlg, IDC_TRAIL_DENSITY, TBM_GETRANGEMAX, 0, 0), 700);
        EXPECT_EQ(SendDlgItemMessage(dlg, IDC_TRAIL_LENGTH, TBM_GETPAGESIZE, 0, 0), 100);
        EXPECT_TRUE(IsDlgButtonChecked(dlg, IDC_ONLY_TRAIL));
        click(dlg, IDCANCEL);
    }});
}

TEST_F(TrailDialogTest, DensityFiftyShowsAtThreeHundredEightAndReadsBackAsFifty) {
    reg_set_dword(kSettingsKey, "Trail Density", 50);
    EXPECT_EQ(run({[](HWND dlg) {
                  EXPECT_EQ(position(dlg, IDC_TRAIL_DENSITY), 308);
                  click(dlg, IDOK);
              }}),
              1);
    EXPECT_EQ(dword("Trail Density"), 50);
    EXPECT_EQ(dword("Trail Length"), 350);
}

TEST_F(TrailDialogTest, DefaultsMoveTheSlidersOnly) {
    // These are static so that the capture-free lambda can write during and the test can still
    // compare it after the dialog has closed.
    static std::string before, during;
    before = read_file(env->registry());
    run({[](HWND dlg) {
        click(dlg, IDC_DEFAULTS);
        EXPECT_EQ(position(dlg, IDC_TRAIL_LENGTH), 200);
        EXPECT_EQ(position(dlg, IDC_TRAIL_DENSITY), 308);
        EXPECT_TRUE(IsDlgButtonChecked(dlg, IDC_ONLY_TRAIL));
        // This is read while the dialog is still open: Defaults must leave the stored values
        // untouched.
        during = read_file(getenv("ZARVI_REGISTRY"));
        click(dlg, IDCANCEL);
    }});
    EXPECT_EQ(during, before);
}

TEST_F(TrailDialogTest, OkWritesTheThreeValues) {
    EXPECT_EQ(run({[](HWND dlg) {
                  move(dlg, IDC_TRAIL_LENGTH, 800);
                  move(dlg, IDC_TRAIL_DENSITY, 0);
                  // The box starts checked from SetUp, so one click clears it and OK stores 0.
                  click(dlg, IDC_ONLY_TRAIL);
                  click(dlg, IDOK);
              }}),
              1);
    EXPECT_EQ(dword("Trail Length"), 800);
    // Slider position 0 is the left end, which reads back as the top density, 1096.
    EXPECT_EQ(dword("Trail Density"), 1096);
    EXPECT_EQ(dword("Only Show a Trail"), 0);
    // OK on its own launches no program.
    EXPECT_TRUE(g_dialog_script.started.empty());
}

TEST_F(TrailDialogTest, PreviewWritesAndStartsTheSaverThenCancelRestores) {
    // The space in the path checks that the launch command quotes it.
    services.program_path = "/opt/my zarvi/zarvi32";
    EXPECT_EQ(run({[](HWND dlg) {
                  move(dlg, IDC_TRAIL_LENGTH, 100);
                  // Preview writes the slider values at once, sets Trail to 1 and launches the
                  // saver with /s, all while the dialog stays open.
                  click(dlg, IDC_PREVIEW);
                  EXPECT_TRUE(open(dlg));
                  EXPECT_EQ(dword("Trail Length"), 100);
                  EXPECT_EQ(dword("Trail"), 1);
                  click(dlg, IDCANCEL);
              }}),
              0);
    // Cancel after a preview puts back all three stored values.
    EXPECT_EQ(dword("Trail Length"), 350);
    EXPECT_EQ(dword("Trail Density"), 1);
    EXPECT_EQ(dword("Only Show a Trail"), 1);
    ASSERT_EQ(g_dialog_script.started.size(), 1u);
    EXPECT_EQ(g_dialog_script.started[0], "\"/opt/my zarvi/zarvi32\" /s");
}

TEST_F(TrailDialogTest, ClosingTheWindowEndsWithOneAndWritesNothing) {
    const std::string before = read_file(env->registry());
    EXPECT_EQ(run({[](HWND dlg) {
                  move(dlg, IDC_TRAIL_LENGTH, 10);
                  // The close box returns 1 just as OK does, yet the moved length must not be
                  // stored, so the registry file has to match byte for byte.
                  SendMessage(dlg, WM_CLOSE, 0, 0);
              }}),
              1);
    EXPECT_EQ(read_file(env->registry()), before);
}

}  // namespace
