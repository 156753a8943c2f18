/*
 * Tests the helpers behind the file and folder choosers. These cover wildcard matching of names
 * against semicolon-separated pattern lists, parsing filter strings into description and pattern
 * pairs, resolving typed paths against the folder shown, and listing or locating folders on disk.
 * The pattern and path tests are table-driven and need no window. The folder tests build
 * directories and files under the test environment's root, then check listing order, filtering and
 * the sentences given for each failure.
 */
#include "platform/file_patterns.h"
#include "platform/folder_list.h"
#include "support/test_env.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(FilePatternTest, PatternsMatchNamesOfAnyCase) {
    struct Case {
        const char* patterns;
        const char* name;
        bool matches;
    };
    // Matching ignores case and covers the whole name, so a trailing .bak or a missing letter
    // fails. '?' takes exactly one character, and blanks around patterns are ignored. '*.*'
    // accepts a name with no dot, '*' matches the empty name, and an empty pattern list matches
    // nothing. 'a*b*c' matches even though b occurs twice, but fails when the name does not end in
    // c.
    const Case cases[] = {
        {"zawr9*.dat;zawr0*.dat", "ZAWR9912.DAT", true},
        {"zawr9*.dat;zawr0*.dat", "ZAWR0101.DAT", true},
        {"zawr9*.dat;zawr0*.dat", "ZAWR2612.DAT", false},
        {"zawr9*.dat;zawr0*.dat", "zawr9912.dat.bak", false},
        {"??pb9*.dat;??pb0*.dat", "ZAPB9905.DAT", true},
        {"??pb9*.dat;??pb0*.dat", "ZPB9905.DAT", false},
        {"??pb9*.dat;??pb0*.dat", "\xC3\xA9XPB0001.DAT", true},  // '?' takes a whole character
        {"zarviwr.dat;oldwr.dat", "OldWR.Dat", true},
        {"zarviwr.dat;oldwr.dat", "zarviwr.da", false},
        {" *.txt ; *.log ", "ZarviLog.txt", true},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"*", "", true},
        {"", "anything", false},
        {"a*b*c", "aXXbYYbZc", true},
        {"a*b*c", "aXXbYYbZ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.patterns) + " ~ " + c.name);
        EXPECT_EQ(file_name_matches_any(c.patterns, c.name), c.matches);
    }
}

TEST(FilePatternTest, FilterStringsUseTheirLastCharacterAsSeparator) {
    // Whatever the last character is, '|' here or '#' below, it becomes the separator; a trailing
    // description with no patterns, such as "Lonely", is dropped, and an empty string gives no
    // filters.
    const auto filters = file_filters_from_string(
        "Tournament Records|zawr9*.dat;zawr0*.dat|Personal Bests|??pb9*.dat;??pb0*.dat|All Time "
        "Records|zarviwr.dat;oldwr.dat|");
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].description, "Tournament Records");
    EXPECT_EQ(filters[0].patterns, "zawr9*.dat;zawr0*.dat");
    EXPECT_EQ(filters[2].description, "All Time Records");
    EXPECT_EQ(filters[2].patterns, "zarviwr.dat;oldwr.dat");
    EXPECT_EQ(file_filters_from_string("Text#*.txt#Lonely#").size(), 1u);
    EXPECT_TRUE(file_filters_from_string("").empty());
}

TEST(ChooserPathTest, TypedPathsResolveAgainstTheFolderShown) {
    // HOME is fixed so '~' resolves predictably; the old value is restored afterwards, or unset if
    // there was none, so later tests see the original environment.
    const char* old_home = std::getenv("HOME");
    const std::string saved = old_home ? old_home : "";
    setenv("HOME", "/home/pat", 1);
    struct Case {
        const char* typed;
        const char* expected;
    };
    // Surrounding blanks and trailing slashes are dropped, and '..', '.' and doubled slashes are
    // normalised. '..' above the root stays at '/', an empty entry gives the folder shown, and
    // '~pat' is an ordinary relative name, not a home folder.
    const Case cases[] = {
        {"data", "/srv/zarvi/data"},
        {"  data/  ", "/srv/zarvi/data"},
        {"../other//x/./", "/srv/other/x"},
        {"/", "/"},
        {"/../..", "/"},
        {"~", "/home/pat"},
        {"~/zarvi", "/home/pat/zarvi"},
        {"", "/srv/zarvi"},
        {"~pat", "/srv/zarvi/~pat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(chooser_resolve_path(c.typed, "/srv/zarvi"), c.expected);
    }
    EXPECT_EQ(chooser_parent_folder("/srv/zarvi"), "/srv");
    EXPECT_EQ(chooser_parent_folder("/srv"), "/");
    // Going up from the root stays at the root.
    EXPECT_EQ(chooser_parent_folder("/"), "/");
    if (old_home) setenv("HOME", saved.c_str(), 1);
    else unsetenv("HOME");
}

class FolderListTest : public PlatformTest {
protected:
    // Creates the folder under the environment's root, with any missing parents, and returns its
    // full path.
    std::string dir(const std::string& name) {
        const std::string p = env->root() + "/" + name;
        std::filesystem::create_directories(p);
        return p;
    }
};

TEST_F(FolderListTest, FoldersComeFirstThenMatchingFilesEachInNameOrder) {
    const std::string d = dir("browse");
    dir("browse/zeta");
    dir("browse/Alpha");
    dir("browse/.hidden");
    write_file(d + "/ZAWR9912.DAT", "x");
    write_file(d + "/zawr0001.dat", "x");
    write_file(d + "/ZAWR2612.DAT", "x");
    write_file(d + "/.zawr9999.dat", "x");
    symlink((d + "/nowhere").c_str(), (d + "/zawr9dangling.dat").c_str());
    // Entries with a leading dot are left out, and folders come first regardless of the file
    // patterns. Files must match a pattern, and the dangling symlink is not listed although its
    // name matches. Each group sorts by name ignoring case, so Alpha precedes zeta and zawr0001
    // precedes ZAWR9912.
    FolderListing l = list_folder(d, true, "zawr9*.dat;zawr0*.dat");
    ASSERT_TRUE(l.ok) << l.error;
    std::vector<std::string> names;
    for (const FolderEntry& e : l.entries) names.push_back(e.name + (e.is_folder ? "/" : ""));
    std::vector<std::string> expected = {"Alpha/", "zeta/", "zawr0001.dat", "ZAWR9912.DAT"};
    EXPECT_EQ(names, expected);

    // Passing false leaves files out: '*' matches every name, yet only the two visible folders are
    // listed.
    l = list_folder(d, false, "*");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.entries.size(), 2u);
}

TEST_F(FolderListTest, MissingUnreadableAndOverlongFoldersGiveASentence) {
    const std::string gone = env->root() + "/gone";
    // Each failure gives ok false and a sentence that names the path.
    FolderListing l = list_folder(gone, true, "*");
    EXPECT_FALSE(l.ok);
    EXPECT_NE(l.error.find("does not exist"), std::string::npos) << l.error;
    EXPECT_NE(l.error.find(gone), std::string::npos);

    const std::string file = env->root() + "/plain";
    write_file(file, "x");
    EXPECT_NE(list_folder(file, true, "*").error.find("is not a folder"), std::string::npos);

    // A 5000-character path is refused with a fixed sentence.
    EXPECT_EQ(list_folder(std::string(5000, 'a'), true, "*").error, "The path is too long.");

    if (geteuid() != 0) {  // root reads everything
        const std::string locked = dir("locked");
        chmod(locked.c_str(), 0);
        l = list_folder(locked, true, "*");
        // Permissions are restored before the checks so a failed expectation cannot leave an
        // unreadable folder behind.
        chmod(locked.c_str(), 0755);
        EXPECT_FALSE(l.ok);
        EXPECT_NE(l.error.find("permission"), std::string::npos) << l.error;
    }
}

TEST_F(FolderListTest, TheNearestExistingFolderIsFoundUpwards) {
    const std::string d = dir("a/b");
    // Walks up from a path whose tail does not exist to the deepest folder that does; an existing
    // folder comes back unchanged.
    EXPECT_EQ(chooser_existing_folder(d + "/c/d"), d);
    EXPECT_EQ(chooser_existing_folder(d), d);
}

}  // namespace
