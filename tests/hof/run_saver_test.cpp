#include "hof_fixture.h"

#include "platform/registry.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// A stand-in for the saver on PATH that writes its arguments to a file.
class FakeSaverTest : public HofTest {
protected:
    void SetUp() override {
        HofTest::SetUp();
        bin = env->root() + "/bin";
        std::filesystem::create_directories(bin);
        old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin + ":" + old_path).c_str(), 1);
        install("zarvi32");
    }
    void TearDown() override {
        setenv("PATH", old_path.c_str(), 1);
        HofTest::TearDown();
    }
    void install(const std::string& name, const std::string& dir = "") {
        const std::string path = (dir.empty() ? bin : dir) + "/" + name;
        write_file(path, "#!/bin/sh\necho \"$0 $*\" > \"" + env->root() + "/started\"\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // What the stand-in was started with ("" after 5 s without it).
    std::string started() {
        const std::string file = env->root() + "/started";
        for (int i = 0; i < 500; ++i) {
            std::string got = read_file(file);
            if (!got.empty() && got.back() == '\n') return got.substr(0, got.size() - 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "";
    }
    std::string bin, old_path;
};

std::string setting(const char* name) {
    RegValue v;
    if (!reg_query(kZarviSettingsKey, name, &v)) return "<none>";
    if (v.type == REG_DWORD) {
        DWORD d = 0;
        reg_get_dword(kZarviSettingsKey, name, &d);
        return std::to_string(d);
    }
    return std::string(v.data.begin(), v.data.end());
}

}  // namespace

TEST_F(FakeSaverTest, WorldRecordReplayWritesTheRequestInOrder) {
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
    ASSERT_EQ(run_screen_saver(make_run_request(model, {'P', 12}, kRunSwitch)), RunOutcome::Started);
    EXPECT_EQ(started(), bin + "/zarvi32 /s");
    EXPECT_EQ(setting("Replay File"), data_path("PTPB2612.DAT"));
    EXPECT_EQ(setting("Replay Num"), "P12");
    EXPECT_EQ(setting("Instant Replay"), "0");
}

TEST_F(FakeSaverTest, MissingInstantReplayDataWritesAndStartsNothing) {
    start_model();
    EXPECT_EQ(run_screen_saver(make_run_request(model, {'W', 3}, kRunSwitch)), RunOutcome::NoInstantReplayData);
    EXPECT_EQ(setting("Replay Num"), "<none>");
    EXPECT_EQ(setting("Replay File"), "<none>");
    EXPECT_FALSE(std::filesystem::exists(env->root() + "/started"));

    write_data("ZAWR2612.A03", std::string(16, '\0'));
    EXPECT_EQ(run_screen_saver(make_run_request(model, {'W', 3}, kRunSwitch)), RunOutcome::Started);
    EXPECT_EQ(setting("Instant Replay"), "1");
}

TEST_F(FakeSaverTest, APrivateCopyRunsPlainRunsButNotReplays) {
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
    setenv("PATH", "/nonexistent", 1);
    start_model();
    EXPECT_EQ(run_screen_saver(make_run_request(model, {}, kRunSwitch)), RunOutcome::StartFailed);
}
