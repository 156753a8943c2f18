/*
 * Checks `parse_hof_command`. A table of argument lists is each marked as accepted or rejected,
 * and every rejection must carry an error message. One full parse then has its fields read back.
 */
#include "hof/hof_program.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The vector is taken by value, so adding the program name as `argv[0]` leaves the caller's list
// alone. The `const_cast` is needed only because the parser takes `char**`.
bool parse(std::vector<const char*> args, HofCommand* cmd, std::string* error) {
    args.insert(args.begin(), "zarvihof");
    return parse_hof_command(static_cast<int>(args.size()), const_cast<char**>(args.data()), cmd, error);
}

}  // namespace

TEST(HofCommandLine, GoodAndBadArguments) {
    // The cases show these rules: a single-dash `-headless` is accepted, `--screenshot` and
    // `--window` require `--headless`, `--seconds` rejects negative and nan values, `--menu`
    // rejects 7 and fractions, and any stray word or unknown option fails.
    const struct {
        std::vector<const char*> args;
        bool ok;
    } cases[] = {
        {{}, true},
        {{"--headless", "--seconds", "2.5", "--screenshot", "a.png", "--seed", "7"}, true},
        {{"-headless", "--menu", "3", "--screenshot", "a.png"}, true},
        {{"--open", "/x/ZAWR2612.DAT"}, true},
        {{"--all-time"}, true},
        {{"--seconds"}, false},
        {{"--seconds", "-1"}, false},
        {{"--seconds", "nan"}, false},
        {{"--menu", "7"}, false},
        {{"--menu", "1.5"}, false},
        {{"--screenshot", "a.png"}, false},  // needs --headless
        {{"--headless", "--window", "about", "--screenshot", "a.png"}, true},
        {{"--headless", "--window", "settings"}, true},
        {{"--headless", "--window", "champions"}, true},
        {{"--headless", "--window", "statistics", "--screenshot", "s.png"}, true},
        {{"--headless", "--window", "nowhere"}, false},
        {{"--headless", "--window"}, false},
        {{"--window", "about"}, false},  // needs --headless
        {{"stray"}, false},
        {{"--frobnicate"}, false},
    };
    for (const auto& c : cases) {
        HofCommand cmd;
        std::string error;
        // A failure message names the first argument and the parser's error text.
        EXPECT_EQ(parse(c.args, &cmd, &error), c.ok) << (c.args.empty() ? "" : c.args[0]) << " " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
        }
    }
    HofCommand cmd;
    std::string error;
    // Parses a full command line and checks that each option lands in its field of `HofCommand`.
    ASSERT_TRUE(parse({"--headless", "--seconds", "2.5", "--menu", "4", "--screenshot", "a.png"}, &cmd, &error));
    EXPECT_TRUE(cmd.headless);
    EXPECT_DOUBLE_EQ(cmd.seconds, 2.5);
    EXPECT_EQ(cmd.menu, 4);
    EXPECT_EQ(cmd.screenshot, "a.png");
}
