/*
 * Exercises the registry functions, which keep keys and values in a text file at env.registry()
 * with bracketed key headers and lines such as "Name"=dword:hex. The tests cover round trips of
 * DWORD, string and binary values, and names that match case-blind. They also check that edits
 * keep comments, that batch writes keep their order, that a damaged file is read up to its damage
 * and rewritten cleanly, and that duplicate key sections merge. Forked children show that one
 * process sees another's writes and that concurrent writers lose none. Each test gets a fresh
 * TestEnv.
 */
#include "platform/registry.h"
#include "support/test_env.h"

#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kKey = "Software\\Zarvi\\Settings";

class RegistryTest : public ::testing::Test {
protected:
    TestEnv env;
};

TEST_F(RegistryTest, ValuesOfAllThreeTypesRoundTrip) {
    // Eight arbitrary bytes, including zeros, so binary data must not be cut short at a zero byte.
    const uint8_t blob[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x3f};
    // 0xFFFFFFFE uses all 32 bits, so a signed or narrower store would change it.
    ASSERT_TRUE(reg_set_dword(kKey, "Number of Stars", 0xFFFFFFFEu));
    // Quotes and backslashes are part of the file's own syntax, so reading back the exact text
    // shows they are escaped on write.
    ASSERT_TRUE(reg_set_string(kKey, "Name", "Pat \"the\" C:\\cat"));
    ASSERT_TRUE(reg_set_binary(kKey, "Orbit Pause Seconds", blob, sizeof blob));
    DWORD d = 0;
    std::string s;
    std::vector<uint8_t> b;
    ASSERT_TRUE(reg_get_dword(kKey, "Number of Stars", &d));
    ASSERT_TRUE(reg_get_string(kKey, "Name", &s));
    ASSERT_TRUE(reg_get_binary(kKey, "Orbit Pause Seconds", &b));
    EXPECT_EQ(d, 0xFFFFFFFEu);
    EXPECT_EQ(s, "Pat \"the\" C:\\cat");
    EXPECT_EQ(b, std::vector<uint8_t>(blob, blob + sizeof blob));
}

TEST_F(RegistryTest, MissingValuesAndKeysAreReportedAbsent) {
    // d starts at 42 to show that a failed lookup leaves the output untouched.
    DWORD d = 42;
    EXPECT_FALSE(reg_get_dword(kKey, "Accuracy", &d));
    EXPECT_EQ(d, 42u);
    // The same value name under another key must not satisfy a lookup under kKey.
    reg_set_dword("Other\\Key", "Accuracy", 3);
    EXPECT_FALSE(reg_get_dword(kKey, "Accuracy", &d));
    EXPECT_TRUE(reg_get_dword("other\\key", "accuracy", &d));  // names are case-blind
    EXPECT_EQ(d, 3u);
}

TEST_F(RegistryTest, OverwriteAndDeleteKeepOtherValuesAndComments) {
    // A hand-written file with a comment line. After one overwrite and one delete, the comment
    // must remain, A must read dword:00000002, and B must be gone.
    write_file(env.registry(), "; kept comment\n[Software\\Zarvi\\Settings]\n\"A\"=dword:00000001\n\"B\"=\"x\"\n");
    reg_set_dword(kKey, "A", 2);
    EXPECT_TRUE(reg_delete_value(kKey, "B"));
    // Deleting a value that is already gone reports false.
    EXPECT_FALSE(reg_delete_value(kKey, "B"));
    std::string text = read_file(env.registry());
    EXPECT_NE(text.find("; kept comment"), std::string::npos);
    EXPECT_NE(text.find("\"A\"=dword:00000002"), std::string::npos);
    EXPECT_EQ(text.find("\"B\""), std::string::npos);
}

TEST_F(RegistryTest, SeveralValuesGoInOneWriteInTheirOrder) {
    write_file(env.registry(), "[Software\\Zarvi\\Settings]\n\"B\"=\"old\"\n");
    RegValue dword;
    dword.type = REG_DWORD;
    dword.data = {7, 0, 0, 0};
    RegValue text;
    text.type = REG_SZ;
    text.data = {'n', 'e', 'w'};
    // "b" matches the existing "B" case-blind, so it is replaced where it stands and takes the new
    // spelling. A and C are new and are appended in the order given, which yields b, A, C.
    ASSERT_TRUE(reg_set_values(kKey, {{"A", dword}, {"b", text}, {"C", dword}}));
    EXPECT_EQ(reg_value_names(kKey), (std::vector<std::string>{"b", "A", "C"}));
    std::string s;
    ASSERT_TRUE(reg_get_string(kKey, "B", &s));
    EXPECT_EQ(s, "new");
    // A batch write to a key that does not exist creates it.
    ASSERT_TRUE(reg_set_values("New\\Key", {{"X", dword}}));
    DWORD d = 0;
    EXPECT_TRUE(reg_get_dword("New\\Key", "X", &d));
    EXPECT_EQ(d, 7u);
}

TEST_F(RegistryTest, MalformedFileIsReadAsFarAsValidAndRepairedByNextWrite) {
    std::string garbage = "[Software\\Zarvi\\Settings]\n\"Accuracy\"=dword:00000005\n\"Sound\"=dword:zz\n";
    // The explicit length of 12 keeps the control bytes and also takes the literal's terminating
    // NUL, because the characters before it number 11.
    garbage += std::string("\x01\x02\xff binary\n", 12);
    garbage += "\"Name\"=\"Pa";  // cut off mid-line
    write_file(env.registry(), garbage);
    DWORD d = 0;
    std::string s;
    // The valid line before the junk still reads as 5. The bad hex in Sound and the cut-off Name
    // both read as absent.
    EXPECT_TRUE(reg_get_dword(kKey, "Accuracy", &d));
    EXPECT_EQ(d, 5u);
    EXPECT_FALSE(reg_get_dword(kKey, "Sound", &d));
    EXPECT_FALSE(reg_get_string(kKey, "Name", &s));

    // The next writes rewrite the file without the unreadable lines, and Accuracy keeps its value
    // of 5.
    ASSERT_TRUE(reg_set_dword(kKey, "Sound", 1));
    ASSERT_TRUE(reg_set_string(kKey, "Name", "Pat"));
    std::string text = read_file(env.registry());
    EXPECT_EQ(text.find("dword:zz"), std::string::npos);
    EXPECT_EQ(text.find('\x01'), std::string::npos);
    EXPECT_TRUE(reg_get_dword(kKey, "Accuracy", &d));
    EXPECT_EQ(d, 5u);
    EXPECT_TRUE(reg_get_string(kKey, "Name", &s));
    EXPECT_EQ(s, "Pat");
}

TEST_F(RegistryTest, AKeyWrittenTwiceIsOneKeyWithTheLaterValuesWinning) {
    // The second header differs from the first only in case, so both name the same key. The later
    // Accuracy of 3 wins, Sound survives from the first block and Replay Num comes from the
    // second.
    write_file(env.registry(),
               "[Software\\Zarvi\\Settings]\n\"Accuracy\"=dword:00000005\n\"Sound\"=dword:00000001\n"
               "[software\\zarvi\\settings]\n\"Accuracy\"=dword:00000003\n\"Replay Num\"=\"W0\"\n");
    DWORD d = 0;
    std::string s;
    ASSERT_TRUE(reg_get_dword(kKey, "Accuracy", &d));
    EXPECT_EQ(d, 3u);
    ASSERT_TRUE(reg_get_string(kKey, "Replay Num", &s));
    EXPECT_EQ(s, "W0");
    ASSERT_TRUE(reg_get_dword(kKey, "Sound", &d));
    ASSERT_TRUE(reg_set_dword(kKey, "Tube Orbits", 1));
    std::string text = read_file(env.registry());
    // After a write only one header remains, holding Accuracy, Sound, Replay Num and Tube Orbits,
    // which makes 4 values.
    EXPECT_EQ(text.find("[software"), std::string::npos);
    EXPECT_EQ(reg_value_names(kKey).size(), 4u);
}

TEST_F(RegistryTest, ValueWrittenByOneProcessIsReadByTheNextOpenInAnother) {
    // The child writes and ends with _exit, which skips the test framework's exit handlers. The
    // parent then reads the value back from the file.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(reg_set_string(kKey, "Replay Num", "W12") ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit status 0 means the child's write succeeded.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::string s;
    ASSERT_TRUE(reg_get_string(kKey, "Replay Num", &s));
    EXPECT_EQ(s, "W12");
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
    // Four children each write 10 distinct names. All 40 must be present at the end, which holds
    // only if no writer's update replaces another's.
    constexpr int kWriters = 4;
    std::vector<pid_t> pids;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < 10; ++i) {
                // The call is made before "&& ok", so every write is still tried after one fails.
                ok = reg_set_dword(kKey, ("W" + std::to_string(w) + "_" + std::to_string(i)).c_str(), i) && ok;
            }
            _exit(ok ? 0 : 1);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(reg_value_names(kKey).size(), static_cast<size_t>(kWriters * 10));
}

}  // namespace
