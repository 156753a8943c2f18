/*
 * Checks the command-line front end in two stages. parse_command_line turns an argument vector
 * into a CommandLine holding an action, a change, a name, an amount, a file and flags, or it fails
 * with a one-line error. run_command_line then carries out a parsed CommandLine, writes to the two
 * streams it is given and returns an exit status. The fixture joins both stages, so each run test
 * sees the status along with the captured output and error text. The run tests lay out a record
 * file in the test data directory and check both the reports and the bytes left behind.
 */
#include "roster/command_line.h"

#include "platform/registry.h"
#include "roster/roster_files.h"
#include "support/test_env.h"

#include <cstdio>

using namespace roster;
using namespace roster_test;

// Each row gives the arguments and the fields parse_command_line should fill. The rows show that
// options and the file may come in either order (the file before --kill, --json before --list),
// that the file is optional, and that no arguments at all selects the dialog. They also show that
// --help overrides a complete --set given before it.
TEST(RosterCommandLine, ParsesEachOperation) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        Change change;
        std::string name;
        uint64_t amount;
        std::string file;
        bool json;
    } cases[] = {
        {{}, Action::Dialog, Change::Set, "", 0, "", false},
        {{"--list"}, Action::List, Change::Set, "", 0, "", false},
        {{"--list", "F.DAT", "--json"}, Action::List, Change::Set, "", 0, "F.DAT", true},
        {{"--json", "--list"}, Action::List, Change::Set, "", 0, "", true},
        {{"--set", "Pat", "500"}, Action::Change, Change::Set, "Pat", 500, "", false},
        {{"--extend", "Pat Lee", "60000", "F"}, Action::Change, Change::Extend, "Pat Lee", 60000, "F", false},
        {{"--remove", "-odd-", "F"}, Action::Change, Change::Remove, "-odd-", 0, "F", false},
        {{"F", "--kill", "Pat"}, Action::Change, Change::Kill, "Pat", 0, "F", false},
        {{"--set", "x", "1", "--help"}, Action::Help, Change::Set, "x", 1, "", false},
        {{"--version"}, Action::Version, Change::Set, "", 0, "", false},
    };
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        ASSERT_TRUE(parse_command_line(c.args, &cl, &error)) << error;
        EXPECT_EQ(cl.action, c.action);
        // Change, name and amount are compared only for Change actions. The --help row still fills
        // in x and 1, but those values are never checked.
        if (c.action == Action::Change) {
            EXPECT_EQ(cl.change, c.change);
            EXPECT_EQ(cl.name, c.name);
            EXPECT_EQ(cl.amount, c.amount);
        }
        EXPECT_EQ(cl.file, c.file);
        EXPECT_EQ(cl.json, c.json);
    }
    // --headless and --screenshot go with the dialog action, and the table has no columns for
    // them, so they are checked apart from it.
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parse_command_line({"--headless", "--screenshot", "a.png"}, &cl, &error)) << error;
    EXPECT_EQ(cl.action, Action::Dialog);
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.screenshot, "a.png");
}

// Every row must fail. The rows cover a missing or empty name or amount, an amount above 60000,
// one too big for 32 bits, a signed amount or one that is not digits, two files, two actions,
// --json with a change, an unknown option, and a bare file or a bare --json with no --list. They
// also cover --screenshot without --headless or without its path, and --headless with an action
// other than the dialog.
TEST(RosterCommandLine, RefusesBadArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {"--set"},
        {"--set", "Pat"},
        {"--set", "", "5"},
        {"--set", "Pat", "60001"},
        {"--set", "Pat", "4294967296"},
        {"--set", "Pat", "-1"},
        {"--extend", "Pat", "ten"},
        {"--extend", "Pat", ""},
        {"--kill"},
        {"--list", "A", "B"},
        {"--list", "--kill", "Pat"},
        {"--kill", "Pat", "--json"},
        {"--bogus"},
        {"F.DAT"},
        {"--json"},
        {"--screenshot", "x.png"},
        {"--headless", "--screenshot"},
        {"--headless", "--list"},
        {"--kill", "Pat", "--headless"},
    };
    for (const auto& args : cases) {
        CommandLine cl;
        std::string error;
        // The first argument is printed so a failing row can be told apart from the others.
        EXPECT_FALSE(parse_command_line(args, &cl, &error)) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(error.empty());
        // The error must fit on one line, so a message with an embedded newline fails the row.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

namespace {

// The path set here is the file the program picks for the current month in the test data
// directory. run fills out and err with the text captured from each run.
class RosterCommandLineRun : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // ZAWR2612.DAT is the name monthly_record_file builds under the test environment's clock,
        // so a test that passes no file ends up on this path.
        path = env->datadir() + "/ZAWR2612.DAT";
    }
    // Runs the arguments; returns the exit status and fills out and err.
    int run(const std::vector<std::string>& args) {
        CommandLine cl;
        std::string error;
        // When parsing fails, nothing is run and kExitBadArgument is returned. out and err then
        // still hold the text from the previous run.
        if (!parse_command_line(args, &cl, &error)) return kExitBadArgument;
        // Temporary files stand in for the two streams, so their text can be read back after
        // run_command_line returns.
        FILE* o = tmpfile();
        FILE* e = tmpfile();
        int status = run_command_line(cl, o, e);
        out = slurp(o);
        err = slurp(e);
        return status;
    }
    // Rewinds first because the writer leaves the position at the end. Reads the whole stream in
    // 512-byte blocks, then closes it, so each tmpfile opened by run is closed here.
    static std::string slurp(FILE* f) {
        std::string text;
        rewind(f);
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        fclose(f);
        return text;
    }
    std::string path, out, err;
};

}  // namespace

// Without the registry value, --list fails before any file is opened, and the message goes to err
// with the program name in front. Once the directory is stored, the missing monthly file is
// reported on out. After the file is written, both --list and --set work on the default path.
TEST_F(RosterCommandLineRun, DefaultsToThisMonthsFileInTheDataDirectory) {
    EXPECT_EQ(run({"--list"}), kExitFailed);
    EXPECT_EQ(err, "rosterkeeper: Couldn't open the Zarvi Settings key in the registry!\n");
    ASSERT_TRUE(reg_set_string("Software\\Zarvi\\Settings", "Data Directory", env->datadir() + "/"));
    EXPECT_EQ(run({"--list"}), kExitFailed);
    EXPECT_EQ(out, "Can't open data file!\n");
    // Pat's word 32199 lists as 30000 left, and Lee's word 1000002199 lists as 60000 with the
    // extended mark.
    ASSERT_TRUE(write_file(path, record_file({user_record("Pat", 70, 32199),
                                              user_record("Lee", 71, 1000002199)})));
    EXPECT_EQ(run({"--list"}), kExitDone);
    EXPECT_EQ(out, "Pat (30000)\nLee (60000) - extended\n");
    EXPECT_EQ(run({"--set", "Pat", "100"}), kExitDone);
    EXPECT_EQ(out, "Pat now has 100 orbits left.\n");
}

TEST_F(RosterCommandLineRun, ListsAsJson) {
    ASSERT_TRUE(write_file(path, record_file({user_record("Pat \"P\"", 70, 32199),
                                              user_record("L\x01\xFF", 71, 1000002199)})));
    EXPECT_EQ(run({"--list", path, "--json"}), kExitDone);
    EXPECT_EQ(out, "{\"file\":\"" + path +
                       "\",\"users\":["
                       "{\"index\":0,\"name\":\"Pat \\\"P\\\"\",\"orbits_left\":30000,\"extended\":false,"
                       "\"quota_word\":32199,\"line\":\"Pat \\\"P\\\" (30000)\"},"
                       "{\"index\":1,\"name\":\"L\\u0001\xEF\xBF\xBD\",\"orbits_left\":60000,\"extended\":true,"
                       "\"quota_word\":1000002199,\"line\":\"L\\u0001\xEF\xBF\xBD (60000) - extended\"}]}\n");
    EXPECT_EQ(run({"--list", path}), kExitDone);
    EXPECT_EQ(out, "Pat \"P\" (30000)\nL?\xFF (60000) - extended\n");
}

TEST_F(RosterCommandLineRun, ReportsAsTheDialogDoes) {
    ASSERT_TRUE(write_file(path, record_file({user_record("Pat", 70, 32199),
                                              user_record("Lee", 71, 1000002199)})));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"--set", "Pat", "60000", path}, kExitDone, "Pat now has 60000 orbits left.\n"},
        {{"--extend", "Pat", "5", path}, kExitDone, "Pat now has 60000 orbits left.\n"},
        {{"--set", "Nobody", "5", path}, kExitFailed, "Nobody's quota was not extended!\n"},
        {{"--remove", "Lee", path}, kExitDone, "Lee now has 0 orbits left.\n"},
        {{"--kill", "Lee", path}, kExitDone, "Lee has been killed!\n"},
        {{"--kill", "Lee", path}, kExitFailed, "Lee has been killed!\n"},
        {{"--remove", "Pat", path + ".missing"}, kExitFailed,
         "Can't open the data file for writing.\nTry again in a second.\n"},
    };
    // The cases run in order on one file, so each one sees the changes made before it. An unknown
    // name reports the not-extended text even for --set, a second kill of Lee returns kExitFailed
    // with the same text as the first, and a missing file gives the two-line write error on out.
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(out, c.out) << c.args[0] << " " << c.args[1];
    }
    // Lee's record is gone after the kill, and Pat keeps the mark left by the extend.
    EXPECT_EQ(run({"--list", path}), kExitDone);
    EXPECT_EQ(out, "Pat (60000) - extended\n");
}

// A user who is already marked extended is refused: out stays empty and err gets the prefixed
// reason.
TEST_F(RosterCommandLineRun, ExtendsAQuotaOnlyOnce) {
    const std::string bytes = record_file({user_record("Lee", 71, 1000032199)});
    ASSERT_TRUE(write_file(path, bytes));
    EXPECT_EQ(run({"--extend", "Lee", "100", path}), kExitFailed);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "rosterkeeper: Lee's quota has been extended already\n");
    // The file is compared byte for byte, which shows that nothing was written.
    EXPECT_TRUE(read_file(path) == bytes);
}
