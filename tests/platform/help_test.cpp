/*
 * Checks how help books are found and opened. make_book lays out a book folder under a prefix with
 * an index page and a page whose anchors include context-7. The tests look that folder up from
 * several start directories and through XDG_DATA_DIRS. They map context numbers to a page and a
 * file URL, and they hand the URL to whatever xdg-open is first on PATH.
 */
#include "platform/help.h"
#include "platform/paths.h"
#include "support/test_env.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

class HelpTest : public PlatformTest {
protected:
    // prefix/share/doc/book with an index and a page holding context 7.
    std::string make_book(const std::string& prefix) {
        std::string folder = prefix + "/share/doc/book";
        EXPECT_TRUE(make_directories(folder));
        write_file(folder + "/index.html", "<h1 id=\"top\">Book</h1>\n");
        write_file(folder + "/a page.html", "<p>x</p>\n<h2 id=\"context-7\">Seven</h2>\n<p id=\"context-70x\"></p>\n");
        return folder;
    }
};

TEST_F(HelpTest, FindsTheBookFromBinLibexecAndDataDirs) {
    std::string prefix = env->root() + "/usr";
    std::string folder = make_book(prefix);
    make_directories(prefix + "/bin");
    make_directories(prefix + "/libexec/xscreensaver");
    // Starting from the prefix's bin, from a folder two levels under libexec, or from the prefix
    // itself all lead to share/doc/book under that prefix.
    EXPECT_EQ(find_help_folder("book", prefix + "/bin"), folder);
    EXPECT_EQ(find_help_folder("book", prefix + "/libexec/xscreensaver"), folder);
    EXPECT_EQ(find_help_folder("book", prefix), folder);

    std::string elsewhere = env->root() + "/elsewhere/bin";
    make_directories(elsewhere);
    // The first entry of the colon-separated list does not exist, so the book can only be found
    // through the second.
    setenv("XDG_DATA_DIRS", (env->root() + "/none:" + prefix + "/share").c_str(), 1);
    EXPECT_EQ(find_help_folder("book", elsewhere), folder);
    setenv("XDG_DATA_DIRS", (env->root() + "/none").c_str(), 1);
    EXPECT_EQ(find_help_folder("book", elsewhere), "");
    EXPECT_EQ(find_help_folder("other", prefix + "/bin"), "");
    // Removed so the setting does not leak into later tests.
    unsetenv("XDG_DATA_DIRS");
}

TEST_F(HelpTest, AContextOpensItsPageAtItsAnchorAndAnUnknownOneTheIndex) {
    std::string folder = make_book(env->root() + "/usr");
    EXPECT_EQ(help_page_for_context(folder, 7), "a page.html");
    // Only an anchor whose id is exactly context-70 would match.
    EXPECT_EQ(help_page_for_context(folder, 70), "");  // "context-70x" is another anchor
    std::string url = help_url(folder, 7);
    EXPECT_EQ(url.rfind("file://", 0), 0u);
    // The space in the page name is percent-encoded.
    EXPECT_NE(url.find("/share/doc/book/a%20page.html#context-7"), std::string::npos) << url;
    EXPECT_NE(help_url(folder, 8).find("/share/doc/book/index.html"), std::string::npos);
    EXPECT_EQ(help_url(folder, 8).find('#'), std::string::npos);
}

// The build tree links share/doc/zarvi to the help pages, so a program run
// from the build finds them; xdg-open is a stand-in that notes its argument.
TEST_F(HelpTest, OpenHelpHandsTheUrlToXdgOpen) {
    std::string bin = env->root() + "/fakebin";
    make_directories(bin);
    std::string noted = env->root() + "/opened";
    // The script writes its first argument to a temporary file and then renames it, so the file
    // only appears once it is complete and the poll never reads half of it.
    write_file(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > " + noted + ".tmp && mv " + noted + ".tmp " + noted + "\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + old_path).c_str(), 1);

    std::string error;
    bool opened = open_help("ZARVI.HLP", 20, &error);
    // PATH is restored before any assertion, so a failure cannot leave it changed for later tests.
    setenv("PATH", old_path.c_str(), 1);
    ASSERT_TRUE(opened) << error;
    // Polls for up to 400 times 5 ms, two seconds in all, because the script runs in another
    // process.
    for (int i = 0; i < 400 && read_file(noted).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reaps any child processes that have exited, without blocking.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    std::string url = read_file(noted);
    EXPECT_EQ(url.rfind("file://", 0), 0u) << url;
    EXPECT_NE(url.find("/share/doc/zarvi/"), std::string::npos) << url;
    EXPECT_NE(url.find("#context-20"), std::string::npos) << url;

    EXPECT_FALSE(open_help("nosuchbook.hlp", 1, &error));
    EXPECT_NE(error.find("nosuchbook"), std::string::npos);
}

}  // namespace
