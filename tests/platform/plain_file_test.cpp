// Files that others can plant things beside: links, FIFOs, folders and
// huge files are refused without hanging; what we make in a group-shared
// folder is writable by the group whatever the umask.
#include "platform/paths.h"
#include "platform/plain_file.h"
#include "platform/registry.h"
#include "platform/sharedfile.h"
#include "support/test_env.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The fixture sets a 30-second alarm so that a test blocked on a FIFO is killed by SIGALRM instead
// of hanging, and it fixes the umask for predictable file modes.
class PlainFileTest : public ::testing::Test {
protected:
    void SetUp() override { alarm(30); }
    void TearDown() override {
        // Cancels the alarm so it cannot fire during a later test.
        alarm(0);
        // Puts back the umask that was in force before construction, including after the
        // group-shared test changed it to 077.
        umask(old_umask_);
    }
    std::string at(const std::string& name) const { return env.root() + "/" + name; }
    TestEnv env;
    // The initializer runs when the fixture is constructed, after env and before SetUp. It saves
    // the previous umask and sets 022.
    mode_t old_umask_ = umask(022);
};

// Returns the permission bits together with the set-id and sticky bits, or 0 when stat fails. stat
// follows links.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The limit is 50 bytes, so the 5-byte file is read and the 100-byte file is refused as TooLarge.
// A link is refused as Link even when it points to a regular file or to /dev/zero, so the link
// test decides before the file type does. A FIFO and a folder are NotRegular, and a missing path
// gives Missing with no refusal.
TEST_F(PlainFileTest, OnlyRegularFilesWithinTheirSizeAreRead) {
    ASSERT_TRUE(write_file(at("small"), "12345"));
    ASSERT_TRUE(write_file(at("large"), std::string(100, 'x')));
    ASSERT_EQ(symlink(at("small").c_str(), at("link").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", at("zero").c_str()), 0);
    // The FIFO has no writer, so a plain open for reading would block. The alarm stops the test if
    // that happens.
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0666), 0);
    ASSERT_EQ(mkdir(at("dir").c_str(), 0777), 0);
    struct Case {
        const char* name;
        PlainRead result;
        FileRefusal refusal;
    } cases[] = {
        {"small", PlainRead::Read, FileRefusal::None},
        {"large", PlainRead::Refused, FileRefusal::TooLarge},
        {"link", PlainRead::Refused, FileRefusal::Link},
        {"zero", PlainRead::Refused, FileRefusal::Link},
        {"fifo", PlainRead::Refused, FileRefusal::NotRegular},
        {"dir", PlainRead::Refused, FileRefusal::NotRegular},
        {"missing", PlainRead::Missing, FileRefusal::None},
    };
    for (const Case& c : cases) {
        std::string text;
        // refusal starts as None so that the Read and Missing cases confirm no refusal reason is
        // reported.
        FileRefusal refusal = FileRefusal::None;
        EXPECT_EQ(read_regular_file(at(c.name), 50, &text, &refusal), c.result) << c.name;
        EXPECT_EQ(refusal, c.refusal) << c.name;
    }
}

// The sizes cover an empty file, one byte, both sides of 4096 and a file exactly at the 70000
// limit. All of them must come back whole.
TEST_F(PlainFileTest, FilesOfAnySizeUpToTheLimitAreReadWhole) {
    for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(70000)}) {
        std::string bytes(size, 'z');
        // Every seventh byte gets a letter from its position, for example 'h' at i = 7, so a
        // dropped or repeated chunk shows as a mismatch.
        for (size_t i = 0; i < size; i += 7) bytes[i] = static_cast<char>('a' + i % 26);
        ASSERT_TRUE(write_file(at("sized"), bytes));
        std::string text;
        EXPECT_EQ(read_regular_file(at("sized"), 70000, &text), PlainRead::Read) << size;
        EXPECT_EQ(text, bytes) << size;
    }
}

// The superuser passes mode checks; for a folder nobody can write, creating a file in /proc must
// still fail. A missing path and a regular file are not writable folders.
TEST_F(PlainFileTest, AFolderIsWritableOnlyWhenAFileCanBeMadeInIt) {
    ASSERT_EQ(mkdir(at("open").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(at("closed").c_str(), 0555), 0);
    EXPECT_TRUE(directory_is_writable(at("open")));
    EXPECT_FALSE(directory_is_writable(at("missing")));
    // The superuser passes mode checks; a folder nobody can write still fails.
    EXPECT_FALSE(directory_is_writable(geteuid() == 0 ? "/proc" : at("closed")));
    ASSERT_TRUE(write_file(at("file"), "x"));
    EXPECT_FALSE(directory_is_writable(at("file")));
    DIR* d = opendir(at("open").c_str());
    ASSERT_NE(d, nullptr);
    int entries = 0;
    while (dirent* e = readdir(d)) entries += e->d_name[0] != '.' || std::string(e->d_name).size() > 2;
    closedir(d);
    EXPECT_EQ(entries, 0);  // the trial file is gone
}

TEST_F(PlainFileTest, SharedOpenRefusesLinksAndFifosAndSaysSo) {
    // Static, so the lambda can reach it without a capture.
    static std::vector<std::string> reported;
    reported.clear();
    set_file_refusal_reporter([](const std::string& path, const char*) { reported.push_back(path); });
    ASSERT_TRUE(write_file(at("real"), "data"));
    ASSERT_EQ(symlink(at("real").c_str(), at("link").c_str()), 0);
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0666), 0);
    // Two names times two access modes gives four refused opens, and each one should call the
    // reporter once.
    for (const char* name : {"link", "fifo"}) {
        for (unsigned access : {FILE_ACCESS_READ, FILE_ACCESS_READ_WRITE}) {
            SharedError error = SharedError::None;
            // OpenAlways would create a missing file, but an existing link or FIFO must still be
            // refused as NotRegular.
            EXPECT_FALSE(shared_open(at(name), access, FILE_SHARE_READ_WRITE,
                                     Disposition::OpenAlways, &error)) << name;
            EXPECT_EQ(error, SharedError::NotRegular) << name;
        }
    }
    // The reporter is cleared before the checks so a later test cannot write into this vector.
    set_file_refusal_reporter(nullptr);
    EXPECT_EQ(reported.size(), 4u);
    // The link's target still reads "data", so the refused read-write open did not truncate or
    // write it.
    EXPECT_EQ(read_file(at("real")), "data");
}

// The registry path is made a link to a file with a valid entry. Reads must find nothing, writes
// must fail, and the link must still be a link afterwards. A FIFO at the same path must not block
// the read.
TEST_F(PlainFileTest, RegistryBehindALinkOrAFifoIsLeftAlone) {
    std::string target = at("elsewhere");
    ASSERT_TRUE(write_file(target, "[Software\\Zarvi\\Settings]\n\"Name\"=\"Mallory\"\n"));
    ASSERT_EQ(symlink(target.c_str(), env.registry().c_str()), 0);
    std::string name;
    EXPECT_FALSE(reg_get_string("Software\\Zarvi\\Settings", "Name", &name));
    EXPECT_FALSE(reg_set_string("Software\\Zarvi\\Settings", "Name", "Pat"));
    struct stat st {};
    ASSERT_EQ(lstat(env.registry().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The link is removed first because mkfifo fails when the path already exists.
    unlink(env.registry().c_str());
    ASSERT_EQ(mkfifo(env.registry().c_str(), 0666), 0);
    EXPECT_FALSE(reg_get_string("Software\\Zarvi\\Settings", "Name", &name));
}

// In the set-group-id folder, new files must be 0664 and new folders 02775 even under umask 077.
// In the plain folder the umask applies, giving 0600 and 0700.
TEST_F(PlainFileTest, GroupSharedFolderGetsGroupWritableFilesWhateverTheUmask) {
    std::string shared = at("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0775), 0);
    // The test is skipped where the set-group-id bit does not stick on the folder.
    if (chmod(shared.c_str(), 02775) != 0 || !(mode_of(shared) & S_ISGID))
        GTEST_SKIP() << "cannot set the set-group-id bit here";
    std::string plain = at("plain");
    ASSERT_EQ(mkdir(plain.c_str(), 0777), 0);
    umask(077);
    ASSERT_TRUE(shared_create_zero_filled(shared + "/F.DAT", 10));
    ASSERT_TRUE(shared_create_zero_filled(plain + "/F.DAT", 10));
    ASSERT_TRUE(make_shared_directory(shared + "/Stats"));
    ASSERT_TRUE(make_shared_directory(plain + "/Stats"));
    // G.DAT is made after force_temp_name_create is set on g_shared_files, and it must come out
    // 0664 like F.DAT.
    g_shared_files.force_temp_name_create = true;
    ASSERT_TRUE(shared_create_zero_filled(shared + "/G.DAT", 10));
    EXPECT_EQ(mode_of(shared + "/F.DAT"), 0664u);
    EXPECT_EQ(mode_of(shared + "/G.DAT"), 0664u);
    EXPECT_EQ(mode_of(shared + "/Stats"), 02775u);
    EXPECT_EQ(mode_of(plain + "/F.DAT"), 0600u);
    // Masking with 0777 compares only the permission bits of the plain folder.
    EXPECT_EQ(mode_of(plain + "/Stats") & 0777, 0700u);
    // Clears the flag so it does not carry over into later tests. The call is never reached when
    // an earlier ASSERT fails.
    reset_shared_file_state();
}

}  // namespace
