/*
 * Checks that start_program launches shell commands and reports the missing program's name when it
 * cannot start one. It also checks that PlaySoundResource plays only sound resources registered
 * under a name and records each successful play in sounds_played. ProcessTest adds nothing to
 * PlatformTest, which supplies env.
 */
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "support/test_env.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

class ProcessTest : public PlatformTest {};

TEST_F(ProcessTest, StartsProgramsFromPathAndSaysWhyWhenItCannot) {
    const std::string marker = env->root() + "/started";
    // start_program returns without waiting for the child, so the marker file shows that the
    // command really ran.
    EXPECT_TRUE(start_program("sh -c \"echo hi > " + marker + "\""));
    // Polls at most 200 times 5 ms, about one second, until the child has written the marker.
    for (int i = 0; i < 200 && read_file(marker).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(read_file(marker), "hi\n");
    // Reaps every child that has already finished, without blocking, so no zombie is left behind.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }

    std::string error;
    EXPECT_FALSE(start_program("no-such-program-anywhere /s", &error));
    EXPECT_NE(error.find("no-such-program-anywhere"), std::string::npos);
    // A command made only of blanks names no program and must be refused.
    EXPECT_FALSE(start_program("   ", &error));
}

TEST_F(ProcessTest, SoundsArePlayedByNameAndRemembered) {
    // These are the 12 bytes of a RIFF/WAVE header with a zero length. They are registered under
    // BREAKWR, so only that name can be played.
    const uint8_t wav[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    register_sound_resource("BREAKWR", wav, sizeof wav);
    EXPECT_TRUE(PlaySoundResource("BREAKWR"));
    // NEWLEADER was never registered, so it fails and is not added to sounds_played, which
    // therefore holds one entry.
    EXPECT_FALSE(PlaySoundResource("NEWLEADER"));
    ASSERT_EQ(sounds_played().size(), 1u);
    EXPECT_EQ(sounds_played()[0], "BREAKWR");
}

}  // namespace
