/*
 * Checks a lock that lets only one holder at a time own a path. take_in_child forks a child that
 * tries the lock on its own and reports the outcome to the parent, so each test can see the lock
 * as another process sees it.
 */
#include "platform/instance_lock.h"
#include "support/test_env.h"

#include <sys/wait.h>

#include <utility>
#include <unistd.h>

namespace {

class InstanceLockTest : public PlatformTest {};

// What another process sees of the lock, from a child's own take.
InstanceLock::Result take_in_child(const std::string& path) {
    pid_t pid = fork();
    if (pid == 0) {
        InstanceLock lock;
        // The result travels back as the exit status; _exit skips destructors, so any release
        // comes from the child process ending.
        _exit(static_cast<int>(lock.try_take(path)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<InstanceLock::Result>(WEXITSTATUS(status));
}

TEST_F(InstanceLockTest, OneHolderAtATimeUntilItLetsGo) {
    const std::string path = env->windir() + "/instance.lock";
    InstanceLock first;
    ASSERT_EQ(first.try_take(path), InstanceLock::Result::Taken);
    EXPECT_TRUE(first.held());
    EXPECT_EQ(take_in_child(path), InstanceLock::Result::HeldElsewhere);
    InstanceLock second;  // a second take in this process is refused as well
    EXPECT_EQ(second.try_take(path), InstanceLock::Result::HeldElsewhere);
    EXPECT_FALSE(second.held());

    InstanceLock moved = std::move(first);  // the holder's state is reset by assignment
    EXPECT_TRUE(moved.held());
    EXPECT_EQ(take_in_child(path), InstanceLock::Result::HeldElsewhere);
    // Assigning an empty lock lets go of the held one, so a child can take it next.
    moved = InstanceLock();
    EXPECT_FALSE(moved.held());
    EXPECT_EQ(take_in_child(path), InstanceLock::Result::Taken);
    // The child's hold ended with the child, so this object can now take the lock.
    EXPECT_EQ(second.try_take(path), InstanceLock::Result::Taken);
}

TEST_F(InstanceLockTest, AHolderThatEndsLeavesTheLockFree) {
    const std::string path = env->windir() + "/instance.lock";
    EXPECT_EQ(take_in_child(path), InstanceLock::Result::Taken);
    EXPECT_EQ(take_in_child(path), InstanceLock::Result::Taken);
}

TEST_F(InstanceLockTest, AnUnusableFolderIsAFailureWithAReason) {
    InstanceLock lock;
    std::string error;
    EXPECT_EQ(lock.try_take(env->root() + "/missing/dir/instance.lock", &error), InstanceLock::Result::Failed);
    EXPECT_NE(error.find("/missing/dir/instance.lock"), std::string::npos) << error;
}

TEST(MachineName, IsNotEmptyAndSafeInAFileName) {
    std::string name = machine_name();
    EXPECT_FALSE(name.empty());
    // With no '/' in it, the name can be placed in a file name.
    EXPECT_EQ(name.find('/'), std::string::npos);
}

}  // namespace
