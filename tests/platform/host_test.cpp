/*
 * Checks command-line parsing for the saver host and the choice of display scale. parse adds a
 * program name as argv[0], builds a char* array over the strings, and gathers parse_host_command's
 * success, command and error into a Parsed. The tests cover modes in both slash and dash styles,
 * headless settings, the daemon's window read from the environment, the refusal of bad arguments,
 * and the scale rule.
 */
#include "platform/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Parsed {
    bool ok = false;
    HostCommand cmd;
    std::string error;
};

Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "zarvi32");
    std::vector<char*> argv;
    // args is the function's own copy, so these pointers stay valid for the whole call.
    for (std::string& a : args) argv.push_back(&a[0]);
    SaverProgram program;
    program.name = "zarvi32";
    Parsed p;
    p.ok = parse_host_command(static_cast<int>(argv.size()), argv.data(), program, &p.cmd, &p.error);
    return p;
}

struct ModeCase {
    std::vector<std::string> args;
    SaverMode mode;
    unsigned long window_id;
};

TEST(HostCommandLine, ModesFromBothConventions) {
    // Cleared so that --root gets window id 0 here rather than a value from the environment.
    unsetenv("XSCREENSAVER_WINDOW");
    // An id may follow as the next argument or after a colon, in decimal or 0x hex: /p:0x10 gives
    // 16 and /c 0x2a gives 42. The number after /a is not kept.
    const ModeCase cases[] = {
        {{}, SaverMode::FullScreen, 0},
        {{"/s"}, SaverMode::FullScreen, 0},
        {{"-S"}, SaverMode::FullScreen, 0},
        {{"/p", "1234"}, SaverMode::Preview, 1234},
        {{"/p:0x10"}, SaverMode::Preview, 16},
        {{"/c"}, SaverMode::Configure, 0},
        {{"-c"}, SaverMode::Configure, 0},
        {{"/c", "0x2a"}, SaverMode::Configure, 42},
        {{"/c:77"}, SaverMode::Configure, 77},
        {{"/a", "99"}, SaverMode::Password, 0},
        {{"--window"}, SaverMode::OwnWindow, 0},
        {{"-window"}, SaverMode::OwnWindow, 0},
        {{"--root"}, SaverMode::Root, 0},
        {{"-window-id", "0x400008"}, SaverMode::WindowId, 0x400008},
        {{"--window-id", "77", "--root", "--window", "/s"}, SaverMode::WindowId, 77},  // it wins over all
        {{"--headless", "--seconds", "5"}, SaverMode::Headless, 0},
    };
    for (const ModeCase& c : cases) {
        Parsed p = parse(c.args);
        std::string what = c.args.empty() ? "(none)" : c.args[0];
        ASSERT_TRUE(p.ok) << what << ": " << p.error;
        EXPECT_EQ(p.cmd.mode, c.mode) << what;
        EXPECT_EQ(p.cmd.window_id, c.window_id) << what;
    }
}

TEST(HostCommandLine, HeadlessSettingsInEitherOrder) {
    // --headless is a flag set beside the mode, so with /c the mode stays Configure whichever
    // comes first.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "/c", "--screenshot", "d.png"},
          std::vector<std::string>{"/c", "--headless", "--screenshot", "d.png"}}) {
        Parsed p = parse(args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.cmd.mode, SaverMode::Configure);
        EXPECT_TRUE(p.cmd.headless);
        EXPECT_EQ(p.cmd.screenshot, "d.png");
    }
    EXPECT_FALSE(parse({"/c"}).cmd.headless);
    EXPECT_TRUE(parse({"--headless"}).cmd.headless);
}

TEST(HostCommandLine, RootTakesTheDaemonsWindow) {
    // Set just before the parse and cleared straight after, before any assertion can end the test.
    setenv("XSCREENSAVER_WINDOW", "0x600008", 1);
    Parsed p = parse({"--root"});
    unsetenv("XSCREENSAVER_WINDOW");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.cmd.window_id, 0x600008ul);
}

TEST(HostCommandLine, HeadlessOptions) {
    Parsed p = parse({"--headless", "--size", "1024x768", "--seed", "7", "--turbo", "--screenshot", "a.png"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.cmd.width, 1024);
    EXPECT_EQ(p.cmd.height, 768);
    EXPECT_TRUE(p.cmd.seed_given);
    EXPECT_EQ(p.cmd.seed, 7u);
    EXPECT_TRUE(p.cmd.turbo);
    EXPECT_EQ(p.cmd.screenshot, "a.png");
}

TEST(HostCommandLine, BadArgumentsAreRefusedWithOneLine) {
    // Each entry lacks a needed value or has a malformed or disallowed one; for --seconds, -1, x,
    // inf and 1e300 are all refused.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"stray"}, {"/p"}, {"/p", "abc"}, {"--window-id"}, {"--size", "12"},
        {"--size", "800x"}, {"--seconds", "-1"}, {"--seconds", "x"}, {"--seconds", "inf"}, {"--seconds", "1e300"}, {"--seed"},
    };
    for (const auto& args : bad) {
        Parsed p = parse(args);
        EXPECT_FALSE(p.ok) << args[0];
        EXPECT_FALSE(p.error.empty()) << args[0];
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << args[0];
    }
}

}  // namespace

namespace {

TEST(DisplayScale, AskedOrTheLargestThatKeepsTheScreenBigEnough) {
    struct Case {
        int asked, width, height, expected;
    } cases[] = {
        {0, 800, 600, 1},     {0, 1024, 768, 1},  {0, 1920, 1080, 1}, {0, 2048, 1536, 2},
        {0, 2560, 1440, 1},   {0, 3840, 2160, 2}, {0, 4096, 2304, 3}, {0, 7680, 4320, 3},
        {2, 1024, 768, 2},    {3, 800, 600, 3},   {1, 3840, 2160, 1}, {9, 3840, 2160, 3},
    };
    // The cases fit this rule. A requested scale above 0 is used as given, capped at 3. A request
    // of 0 picks the largest scale up to 3 that keeps the screen divided by it at least 1024x768,
    // and never goes below 1. So 2560x1440 gives 1 because 1440 / 2 is 720, under 768, and
    // 7680x4320 gives 3 even though 4 would still fit.
    for (const Case& c : cases)
        EXPECT_EQ(choose_display_scale(c.asked, c.width, c.height, 1024, 768), c.expected)
            << c.asked << " at " << c.width << "x" << c.height;
}

TEST(DisplayScale, CommandLineTakesZeroToThree) {
    // The scale is -1 when --scale is not given at all.
    EXPECT_EQ(parse({"--headless"}).cmd.scale, -1);
    EXPECT_EQ(parse({"--headless", "--scale", "2"}).cmd.scale, 2);
    // The value may also be attached with an equals sign.
    EXPECT_EQ(parse({"--scale=0"}).cmd.scale, 0);
    for (const char* bad : {"4", "-1", "1.5", "x"}) {
        const Parsed p = parse({"--scale", bad});
        EXPECT_FALSE(p.ok) << bad;
        EXPECT_NE(p.error.find("--scale"), std::string::npos) << bad;
    }
}

}  // namespace
