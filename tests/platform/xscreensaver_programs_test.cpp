/*
 * Tests the editor for the programs list of an xscreensaver settings file, first as text functions
 * and then as file operations. add_xscreensaver_program takes the file text, the entry line and
 * the program name and returns the new text with Added, or the same text with AlreadyListed;
 * remove_xscreensaver_program returns Removed or NotListed. The file tests check creating a
 * missing file, editing through a symlink, keeping the file's mode, leaving an unchanged file
 * alone, and the error for a missing directory.
 */
#include "platform/paths.h"
#include "platform/xscreensaver_programs.h"
#include "support/test_env.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A quoted name followed by the command, whose first word comet is the program the editor matches
// on.
const char* const kEntry = "\"Comet\"  comet --root";

// As the daemon's settings program writes it: one entry per line (one wraps),
// a disabled entry with a visual, and a blank line ending the list.
const std::string kWrittenByDaemon =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "mode:\t\tone\n"
    "selected:\t1\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\"SDL Hack (prototype)\" \tsdlhack --root --speed 7 --sound\t      \\\n"
    "\t\t\t\t  --no-trails\t\t\t\t    \\n\\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "  SDL_AUDIODRIVER=dummy /usr/libexec/xscreensaver/ripples --root \\n\\\n"
    "\n"
    "pointerHysteresis:\t10\n";

// Probes for a program by trying to add a dummy entry for it: AlreadyListed means some entry runs
// that program, and disabled reports whether that entry is turned off.
bool listed(const std::string& text, const std::string& program, bool* disabled = nullptr) {
    ProgramsEditResult r = add_xscreensaver_program(text, "probe", program);
    if (disabled) *disabled = r.disabled;
    return r.what == ProgramsEdit::AlreadyListed;
}

TEST(XscreensaverPrograms, AddsOnceAtTheEndAndKeepsEveryOtherLine) {
    ProgramsEditResult added = add_xscreensaver_program(kWrittenByDaemon, kEntry, "comet");
    ASSERT_EQ(added.what, ProgramsEdit::Added);
    // Exactly one new line, before the blank line that ends the list.
    std::string expected = kWrittenByDaemon;
    std::string anchor = "ripples --root \\n\\\n";
    // The new line is four tabs, the entry, a tab, then the newline mark and continuation, put
    // right after the last entry so the blank line still ends the list.
    expected.insert(expected.find(anchor) + anchor.size(), "\t\t\t\t\"Comet\"  comet --root\t\\n\\\n");
    EXPECT_EQ(added.text, expected);

    // Adding the same program again returns the text unchanged.
    ProgramsEditResult again = add_xscreensaver_program(added.text, kEntry, "comet");
    EXPECT_EQ(again.what, ProgramsEdit::AlreadyListed);
    EXPECT_EQ(again.text, added.text);

    // Removing gives back the daemon's text byte for byte.
    ProgramsEditResult removed = remove_xscreensaver_program(added.text, "comet");
    EXPECT_EQ(removed.what, ProgramsEdit::Removed);
    EXPECT_EQ(removed.text, kWrittenByDaemon);
    EXPECT_EQ(remove_xscreensaver_program(removed.text, "comet").what, ProgramsEdit::NotListed);
}

TEST(XscreensaverPrograms, KnowsTheProgramOfEveryKindOfEntry) {
    bool disabled = true;
    EXPECT_TRUE(listed(kWrittenByDaemon, "sdlhack", &disabled));  // named, wrapped over two lines
    EXPECT_FALSE(disabled);
    EXPECT_TRUE(listed(kWrittenByDaemon, "maze"));
    EXPECT_TRUE(listed(kWrittenByDaemon, "superquadrics", &disabled));  // "- GL:"
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(listed(kWrittenByDaemon, "ripples"));  // a path, after an environment setting
    // Only each entry's program word counts: option words, words of the quoted name and resource
    // names never match.
    EXPECT_FALSE(listed(kWrittenByDaemon, "--no-trails"));
    EXPECT_FALSE(listed(kWrittenByDaemon, "SDL"));
    EXPECT_FALSE(listed(kWrittenByDaemon, "mode"));
}

TEST(XscreensaverPrograms, RemovingAWrappedOrFirstEntryLeavesTheOthers) {
    ProgramsEditResult r = remove_xscreensaver_program(kWrittenByDaemon, "sdlhack");
    ASSERT_EQ(r.what, ProgramsEdit::Removed);
    EXPECT_EQ(r.text.find("no-trails"), std::string::npos);
    // Removing the first entry takes its continuation line too, leaving the programs: line
    // continuing straight into maze.
    EXPECT_NE(r.text.find("programs:\t\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root"), std::string::npos) << r.text;
    EXPECT_TRUE(listed(r.text, "maze"));
    EXPECT_TRUE(listed(r.text, "ripples"));
    // Resources after the list stay in place.
    EXPECT_NE(r.text.find("pointerHysteresis:\t10\n"), std::string::npos);
}

struct ShapeCase {
    const char* name;
    std::string text;
};

// Lists of other shapes: after adding, the new entry and the old ones are all
// listed and the resources after the list are untouched; removing takes only
// the new one out.
TEST(XscreensaverPrograms, ListsOfEveryShapeGainAndLoseOneEntry) {
    // Each case is a list layout the editor must handle, from an empty file to CRLF line ends.
    const ShapeCase cases[] = {
        {"no file", ""},
        {"no programs resource", "timeout:\t0:10:00\nlock:\tFalse"},
        {"one-line list", "timeout:\t0:10:00\nprograms: maze --root\nlock:\tFalse\n"},
        {"empty list", "programs:\nlock:\tFalse\n"},
        {"last entry not continued", "programs: \\\n  maze --root \\n\\\n  xmatrix --root\nlock:\tFalse\n"},
        {"last entry without a newline mark before the blank", "programs: \\\n  maze --root \\\n\nlock:\tFalse\n"},
        {"star resource name", "*programs:\t\\\n  maze --root \\n\\\n\nlock:\tFalse\n"},
        {"CRLF line ends", "programs: \\\r\n  maze --root \\n\\\r\n\r\nlock:\tFalse\r\n"},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramsEditResult added = add_xscreensaver_program(c.text, kEntry, "comet");
        ASSERT_EQ(added.what, ProgramsEdit::Added);
        EXPECT_TRUE(listed(added.text, "comet"));
        for (const char* old : {"maze", "xmatrix"}) {
            // An old program is listed after the edit exactly when it was listed before, so a case
            // without xmatrix expects it absent both times.
            EXPECT_EQ(listed(c.text, old), listed(added.text, old)) << old;
        }
        // Everything from lock: on must survive the edit verbatim.
        size_t lock = c.text.find("lock:");
        if (lock != std::string::npos) {
            std::string tail = c.text.substr(lock);
            EXPECT_NE(added.text.find(tail), std::string::npos) << added.text;
        }
        EXPECT_EQ(add_xscreensaver_program(added.text, kEntry, "comet").what, ProgramsEdit::AlreadyListed);

        ProgramsEditResult removed = remove_xscreensaver_program(added.text, "comet");
        EXPECT_EQ(removed.what, ProgramsEdit::Removed);
        EXPECT_FALSE(listed(removed.text, "comet")) << removed.text;
        for (const char* old : {"maze", "xmatrix"}) {
            EXPECT_EQ(listed(c.text, old), listed(removed.text, old)) << old;
        }
    }
}

class XscreensaverFileTest : public PlatformTest {};

TEST_F(XscreensaverFileTest, CreatesKeepsModeFollowsLinksAndLeavesAnUnchangedFileAlone) {
    // The file lives under the test environment's root, not the real home directory.
    std::string path = env->root() + "/home/.xscreensaver";
    ASSERT_TRUE(make_directories(env->root() + "/home"));
    ProgramsEditResult r;
    bool created = false;
    std::string error;
    // With no file the add creates it, reports created, and writes exactly the returned text.
    ASSERT_TRUE(add_program_to_file(path, kEntry, "comet", &r, &created, &error)) << error;
    EXPECT_TRUE(created);
    EXPECT_EQ(r.what, ProgramsEdit::Added);
    EXPECT_EQ(read_file(path), r.text);

    // Through a link (dotfiles kept elsewhere), with a private mode.
    std::string real = env->root() + "/dotfiles-xscreensaver";
    // The real file has mode 0600 and the settings path is a symlink to it; after the edit the
    // link must still be a link and the target must keep 0600.
    write_file(real, kWrittenByDaemon);
    chmod(real.c_str(), 0600);
    unlink(path.c_str());
    ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
    ASSERT_TRUE(add_program_to_file(path, kEntry, "comet", &r, &created, &error)) << error;
    EXPECT_FALSE(created);
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(listed(read_file(real), "comet"));

    // The target's inode stays the same, which a file replaced by another would not, so an
    // AlreadyListed add leaves the file alone.
    ino_t before = st.st_ino;
    ASSERT_TRUE(add_program_to_file(path, kEntry, "comet", &r, &created, &error));
    EXPECT_EQ(r.what, ProgramsEdit::AlreadyListed);
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, before);  // not rewritten

    ASSERT_TRUE(remove_program_from_file(path, "comet", &r, &error)) << error;
    EXPECT_EQ(r.what, ProgramsEdit::Removed);
    // Removing restores the daemon's text in the real file behind the link.
    EXPECT_EQ(read_file(real), kWrittenByDaemon);

    // A path whose directory is missing fails, and the error names that directory.
    EXPECT_FALSE(add_program_to_file(env->root() + "/no/such/dir/.xscreensaver", kEntry, "comet", &r, &created,
                                     &error));
    EXPECT_NE(error.find("/no/such/dir"), std::string::npos) << error;
}

}  // namespace
