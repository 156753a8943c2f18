#include "hof_fixture.h"

#include "platform/registry.h"

#include <algorithm>
#include <filesystem>

TEST_F(FakeSaverTest, WorldRecordReplayWritesTheRequestInOrder) {
    // Scale and instant replay are zeroed first so the values the request writes can be checked.
    // The test takes each name's position in reg_value_names as the order of writing: file, then
    // number, then scale.
    reg_set_dword(kZarviSettingsKey, "Scale", 0);
    reg_set_dword(kZarviSettingsKey, "Instant Replay", 0);
    start_model();
    ASSERT_EQ(run_screen_saver(make_run_request(model, {'W', 5}, kRunSwitch)), RunOutcome::Started);
    EXPECT_EQ(started(), bin + "/zarvi32 /s");
    EXPECT_EQ(setting("Replay File"), data_path("ZAWR2612.DAT"));
    EXPECT_EQ(setting("Replay Num"), "W5");
    EXPECT_EQ(setting("Replay Scale"), "0");
    EXPECT_EQ(setting("Instant Replay"), "0");
    std::vector<std::string> names = reg_value_names(kZarviSettingsKey);
    auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("Replay File"), at("Replay Num"));
    EXPECT_LT(at("Replay Num"), at("Replay Scale"));
}

TEST_F(FakeSaverTest, PersonalBestReplayIsNeverInstant) {
    start_model();  // instant replay on, and no pixel file anywhere
    // A P request is not refused for missing instant-replay data, unlike the W case below.
    ASSERT_EQ(run_screen_saver(make_run_request(model, {'P', 12}, kRunSwitch)), RunOutcome::Started);
    EXPECT_EQ(started(), bin + "/zarvi32 /s");
    EXPECT_EQ(setting("Replay File"), data_path("PTPB2612.DAT"));
    EXPECT_EQ(setting("Replay Num"), "P12");
    EXPECT_EQ(setting("Instant Replay"), "0");
}

TEST_F(FakeSaverTest, MissingInstantReplayDataWritesAndStartsNothing) {
    start_model();
    // Instant replay is on and no instant file for category 3 exists, so the request returns
    // NoInstantReplayData, writes no replay values and starts nothing.
    EXPECT_EQ(run_screen_saver(make_run_request(model, {'W', 3}, kRunSwitch)), RunOutcome::NoInstantReplayData);
    EXPECT_EQ(setting("Replay Num"), "<none>");
    EXPECT_EQ(setting("Replay File"), "<none>");
    EXPECT_FALSE(std::filesystem::exists(env->root() + "/started"));

    // A 16-byte file whose extension carries the category number is enough to let the same request
    // start with Instant Replay set to 1.
    write_data("ZAWR2612.A03", std::string(16, '\0'));
    EXPECT_EQ(run_screen_saver(make_run_request(model, {'W', 3}, kRunSwitch)), RunOutcome::Started);
    EXPECT_EQ(setting("Instant Replay"), "1");
}

TEST_F(FakeSaverTest, APrivateCopyRunsPlainRunsButNotReplays) {
    // A copy installed in the Windows directory serves the configure switch, but a replay still
    // starts the binary from bin.
    install("lzarvi", env->windir());
    start_model();
    ASSERT_EQ(run_screen_saver(make_run_request(model, {}, kConfigureSwitch)), RunOutcome::Started);
    EXPECT_EQ(started(), env->windir() + "/lzarvi /c");
    std::filesystem::remove(env->root() + "/started");
    ASSERT_EQ(run_screen_saver(make_run_request(model, {'P', 0}, kRunSwitch)), RunOutcome::Started);
    EXPECT_EQ(started(), bin + "/zarvi32 /s");
}

TEST_F(FakeSaverTest, TheDesktopsScreenSaverIsUsedOnlyWhenItIsOurs) {
    const std::string other_dir = env->root() + "/savers";
    std::filesystem::create_directories(other_dir);
    install("zarvi32", other_dir);
    const struct {
        std::string configured, command;
    } cases[] = {{other_dir + "/Zarvi32.scr", other_dir + "/Zarvi32"},
                 {other_dir + "/zarvi32", other_dir + "/zarvi32"},
                 {"C:\\WINDOWS\\bubbles.scr", "zarvi32"},
                 {"", "zarvi32"}};
    for (const auto& c : cases) {
        reg_set_string(kDesktopKey, "SCRNSAVE.EXE", c.configured);
        EXPECT_EQ(screen_saver_command(true, env->windir()), c.command) << c.configured;
    }
}

TEST_F(FakeSaverTest, AProgramThatCannotStartIsReported) {
    // With PATH pointing at a folder that does not exist the launch fails, which must come back as
    // StartFailed.
    setenv("PATH", "/nonexistent", 1);
    start_model();
    EXPECT_EQ(run_screen_saver(make_run_request(model, {}, kRunSwitch)), RunOutcome::StartFailed);
}
