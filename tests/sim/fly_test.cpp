/*
 * These tests exercise the command-line flight runner and the fly_launch call beneath it.
 * scattered_launch builds a repeatable launch, write_launch encodes it with encode_last_launch
 * into a file that can be cut short, and fly passes the arguments to run_fly_command while
 * capturing stdout and stderr. A good run prints one JSON line with nothing on stderr. A step
 * limit gives kFlyExitUnfinished. Bad input prints nothing on stdout, exactly one line on stderr
 * and returns kFlyExitBadInput.
 */
#include "saver/sim/fly.h"

#include "saver/sim/constellation.h"
#include "support/test_env.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Twenty stars scattered by a fixed generator, star 7 repelling and one
// star optionally heavy; the comet leaves star 0 up and to the right.
LastLaunch scattered_launch(uint32_t seed, double vx, double vy, int heavy_star) {
    LastLaunch l;
    uint64_t s = seed;
    // The 64-bit state is masked to 31 bits after each step, so the sequence, and with it every
    // pinned result, is the same on any platform.
    auto next = [&s] { return s = (s * 1103515245u + 12345u) & 0x7fffffff; };
    for (int i = 0; i < 20; ++i) {
        // Stars fall in x 40..759 and y 40..559, with masses 100..149; a heavy_star of −1 matches
        // no index and leaves every star natural.
        int x = static_cast<int>(40 + next() % 720);
        int y = static_cast<int>(40 + next() % 520);
        double mass = static_cast<double>(100 + next() % 50);
        if (i == heavy_star) mass = 4000;
        if (i == 7) mass = -mass;
        set_star(&l.block.stars[i], x, y, mass);
    }
    l.block.star_count = 20;
    l.block.comet_colour = 255 + 256.0 * 64;
    // The comet starts offset from star 0, not on it, and star 0 is recorded as its launch star.
    l.comet.x0 = l.block.stars[0].x + 3.5;
    l.comet.y0 = l.block.stars[0].y - 3.25;
    l.comet.vx0 = vx;
    l.comet.vy0 = vy;
    l.comet.launch_star = 0;
    return l;
}

// The simulation alone: this test area links no drawing code.
class FlyTest : public PlatformTest {
protected:
    // The file is always encoded in full and then written as its first size bytes, so size above
    // kLastLaunchFileSize would read past the buffer; smaller sizes give the truncated file used
    // below.
    std::string write_launch(const char* name, const LastLaunch& launch, size_t size = kLastLaunchFileSize) {
        uint8_t bytes[kLastLaunchFileSize];
        encode_last_launch(launch, bytes);
        std::string path = env->root() + "/" + name;
        EXPECT_TRUE(write_file(path, std::string(reinterpret_cast<char*>(bytes), size)));
        return path;
    }

    // Runs the command as "zarvi32 --fly ARGS..." does.
    int fly(std::vector<std::string> args, std::string* out, std::string* err) {
        // The args vector is taken by value, so the char pointers into its strings stay valid for
        // the whole call; argc counts only these arguments.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        // Both streams are captured before the call and both must be collected after it, even when
        // only one is checked.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int status = run_fly_command(static_cast<int>(argv.size()), argv.data());
        *out = testing::internal::GetCapturedStdout();
        *err = testing::internal::GetCapturedStderr();
        return status;
    }
};

// Any change to the flight's arithmetic, its order of operations or its
// measures changes these lines.
TEST_F(FlyTest, KnownFlightsGiveExactlyTheirPinnedResults) {
    struct Case {
        const char* what;
        LastLaunch launch;
        const char* json;
    } cases[] = {
        {"crash after a visible orbit that never crosses itself", scattered_launch(2, 5.8, -6.2, -1),
         "{\"end\":11,\"pixels\":1099,\"path_length\":848.55539094715243,\"flight_time\":292.41638501892015,"
         "\"lonely_sum\":52400.771689045265,\"near_passes\":0,\"min_x\":80,\"max_x\":374,\"min_y\":26,"
         "\"max_y\":359,\"no_cross\":1,\"visible\":1,\"home\":0,\"natural\":1,\"peak_loopiness\":28,"
         "\"offers\":[[15,7],[16,290],[17,290],[8,27],[7,27],[22,27],[13,61],[12,61],[10,61],[3,848],"
         "[24,848],[2,848],[0,848],[18,0],[20,53239],[19,53239],[23,3]]}"},
        {"escape past the right edge", scattered_launch(4, 6.5, -6, -1),
         "{\"end\":-2,\"pixels\":2149,\"path_length\":1608.8930112763353,\"flight_time\":290.37398641771125,"
         "\"lonely_sum\":458497.52579813002,\"near_passes\":0,\"min_x\":72,\"max_x\":1300,\"min_y\":189,"
         "\"max_y\":934,\"no_cross\":1,\"visible\":0,\"home\":0,\"natural\":1,\"peak_loopiness\":18,"
         "\"offers\":[[15,1],[8,16],[22,16],[3,1608],[0,1608],[18,0],[20,55588],[19,55588],[23,15]]}"},
        {"long orbit ending in a heavy star", scattered_launch(4, 6, -5.5, 5),
         "{\"end\":5,\"pixels\":6118,\"path_length\":4849.1733947415751,\"flight_time\":1185.0085726272091,"
         "\"lonely_sum\":498189.40117105376,\"near_passes\":1,\"min_x\":-95,\"max_x\":655,\"min_y\":116,"
         "\"max_y\":692,\"no_cross\":0,\"visible\":0,\"home\":0,\"natural\":0,\"peak_loopiness\":82,"
         "\"offers\":[[15,8],[16,409],[17,409],[5,73],[10,102],[0,4849],[18,1],[19,56539],[23,95]]}"},
    };
    // Each case overwrites the same launch.dat before it is flown.
    for (const Case& c : cases) {
        std::string path = write_launch("launch.dat", c.launch);
        std::string out, err;
        EXPECT_EQ(fly({path}, &out, &err), 0) << c.what;
        // The whole of stdout must be the pinned JSON line plus one newline.
        EXPECT_EQ(out, std::string(c.json) + "\n") << c.what;
        EXPECT_EQ(err, "") << c.what;
    }
}

TEST_F(FlyTest, OptionsChangeTheFlightAndTheStepLimitLeavesItUnfinished) {
    std::string path = write_launch("launch.dat", scattered_launch(4, 6, -5.5, 5));
    std::string out, err;
    // After 1000 steps the flight is stopped unfinished; its flight_time, 2.78256, is 1000 times
    // the accuracy 8 step of 0.0027825594.
    EXPECT_EQ(fly({path, "--max-steps", "1000"}, &out, &err), kFlyExitUnfinished);
    EXPECT_EQ(out,
              "{\"end\":\"unfinished\",\"pixels\":25,\"path_length\":17.254657329233886,"
              "\"flight_time\":2.7825594022070934,\"lonely_sum\":327.41965558594279,\"near_passes\":0,"
              "\"min_x\":72,\"max_x\":85,\"min_y\":363,\"max_y\":374,\"no_cross\":1,\"visible\":1,\"home\":0,"
              "\"natural\":0,\"peak_loopiness\":0,\"offers\":[]}\n");
    // Options may come before the path; only the start of the line is pinned, because the rest
    // differs with accuracy and size.
    EXPECT_EQ(fly({"--accuracy", "5", path, "--size", "1024x768"}, &out, &err), 0);
    const std::string accuracy_5 = "{\"end\":18,\"pixels\":2563,\"path_length\":2021.5657052180436,";
    EXPECT_EQ(out.compare(0, accuracy_5.size(), accuracy_5), 0) << out;
}

TEST_F(FlyTest, BadArgumentsAndFilesGetOneLineAndStatusTwo) {
    std::string good = write_launch("good.dat", scattered_launch(2, 5.8, -6.2, -1));
    LastLaunch crowded = scattered_launch(2, 5.8, -6.2, -1);
    // A stored star count of 36 is rejected as bad input.
    crowded.block.star_count = 36;
    std::string too_many = write_launch("crowded.dat", crowded);
    // Cut to 593 bytes, the file is shorter than a launch record.
    std::string short_file = write_launch("short.dat", scattered_launch(2, 5.8, -6.2, -1), 593);
    const std::vector<std::string> cases[] = {
        {},
        {env->root() + "/none.dat"},
        {short_file},
        {too_many},
        {good, "--accuracy", "11"},
        {good, "--accuracy"},
        {good, "--size", "800"},
        {good, "--size", "0x600"},
        {good, "--max-steps", "0"},
        {good, "--max-steps", "12x"},
        {good, "--frobnicate"},
        {good, good},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string out, err;
        // The last argument labels each failure; the empty case is shown as "(none)".
        std::string line = args.empty() ? "(none)" : args.back();
        EXPECT_EQ(fly(args, &out, &err), kFlyExitBadInput) << line;
        EXPECT_EQ(out, "") << line;
        ASSERT_FALSE(err.empty()) << line;
        // The only newline must be the last character, so the message is exactly one line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_EQ(err.compare(0, 9, "zarvi32: "), 0) << err;
    }
}

// The same launch as the first pinned flight: with a count of 0 it flies the twenty stars and
// gives the same JSON, ending at end code 11.
TEST_F(FlyTest, AStoredCountOfZeroFliesTwentyStars) {
    LastLaunch launch = scattered_launch(2, 5.8, -6.2, -1);
    launch.block.star_count = 0;
    FlyOptions options;
    FlyResult zero = fly_launch(launch, options);
    launch.block.star_count = 20;
    FlyResult twenty = fly_launch(launch, options);
    EXPECT_EQ(fly_result_json(zero), fly_result_json(twenty));
    EXPECT_EQ(zero.end_code, 11);
}

}  // namespace
