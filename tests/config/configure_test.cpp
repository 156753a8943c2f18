// "zarvi32 --headless /c": the dialogs are looked at and closed, leaving
// their pictures and not a byte of settings.
#include "config_fixture.h"

#include "platform/paths.h"
#include "platform/png.h"
#include "saver/config/configure.h"

namespace {

class ConfigureTest : public ConfigDialogTest {
protected:
    void SetUp() override {
        ConfigDialogTest::SetUp();
        // Clears the hook the base SetUp installed, so that only configure_saver's own headless
        // run acts on the dialogs it opens.
        set_modal_idle_hook(nullptr, nullptr);  // the run brings its own
    }
};

TEST_F(ConfigureTest, HeadlessWritesBothDialogsAsTheyOpenAndNothingElse) {
    HostCommand command;
    command.mode = SaverMode::Configure;
    command.headless = true;
    ConfigureShots shots;
    shots.settings_png = env->root() + "/settings.png";
    shots.trail_png = env->root() + "/trail.png";
    // A byte-for-byte copy of the registry file taken before the run; comparing it afterwards
    // shows that the headless run stored nothing.
    const std::string before = read_file(env->registry());
    EXPECT_EQ(configure_saver(command, shots), 0);
    EXPECT_EQ(read_file(env->registry()), before);
    Surface settings, trail;
    std::string error;
    ASSERT_TRUE(load_png(shots.settings_png, &settings, &error)) << error;
    ASSERT_TRUE(load_png(shots.trail_png, &trail, &error)) << error;
    // The settings picture is expected to be larger than the trail picture on both axes, which
    // tells the two shots apart.
    EXPECT_GT(settings.width, trail.width);
    EXPECT_GT(settings.height, trail.height);
}

TEST_F(ConfigureTest, AShotThatCannotBeWrittenFailsTheRun) {
    HostCommand command;
    command.mode = SaverMode::Configure;
    command.headless = true;
    ConfigureShots shots;
    shots.settings_png = env->root() + "/no/such/folder/settings.png";
    // The settings shot points into a folder that does not exist, so its write fails and the run
    // returns 1 instead of 0.
    EXPECT_EQ(configure_saver(command, shots), 1);
}

}  // namespace
