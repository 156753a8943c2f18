/*
 * Checks the HTML help book against the help contexts the programs open. The book's folder is
 * found from the help file's name without its extension. Each context in kHelpContexts must lead
 * to a page, and two of them to named pages. Six listed pages may link only to local files and to
 * anchors those files contain.
 */
#include "platform/help.h"
#include "records/help_topics.h"
#include "support/test_env.h"

#include <fstream>
#include <iterator>

namespace {

// Everything from the first dot on is dropped; a name with no dot is kept whole, since find then
// returns npos and substr takes the rest.
std::string book_name() {
    std::string file = kHelpFile;
    return file.substr(0, file.find('.'));
}

// Every context the programs open lands on its own section of the guide.
TEST(HelpTopics, EveryContextTheProgramsOpenIsAnAnchor) {
    // ASSERT stops the test when no folder is found, because every later lookup would fail for the
    // same reason.
    std::string folder = find_help_folder(book_name());
    ASSERT_FALSE(folder.empty()) << "the build tree does not lead to share/doc/" << book_name();
    for (unsigned context : kHelpContexts) {
        EXPECT_FALSE(help_page_for_context(folder, context).empty()) << "no anchor context-" << context;
    }
    // Besides needing some page, the settings and viewer contexts must land on these particular
    // pages.
    EXPECT_EQ(help_page_for_context(folder, kHelpSettingsContext), "settings.html");
    EXPECT_EQ(help_page_for_context(folder, kHelpViewerContext), "viewer.html");
}

// Pages link only to pages, anchors, pictures and the style sheet of the book
// itself.
TEST(HelpTopics, PagesUseNoExternalResourcesAndNoMissingFiles) {
    std::string folder = find_help_folder(book_name());
    ASSERT_FALSE(folder.empty());
    for (const char* page : {"index.html", "categories.html", "settings.html", "viewer.html", "organiser.html",
                             "sharing.html"}) {
        std::ifstream in(folder + "/" + page);
        ASSERT_TRUE(in) << page;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const char* attr : {"href=\"", "src=\""}) {
            // Each href=" or src=" is visited by searching again from one past the previous match;
            // the target runs from after the opening quote to the next quote.
            for (size_t at = text.find(attr); at != std::string::npos; at = text.find(attr, at + 1)) {
                size_t start = at + std::string(attr).size();
                std::string target = text.substr(start, text.find('"', start) - start);
                // A "//" anywhere in the target marks a scheme or protocol-relative link, which
                // the book must not use.
                EXPECT_EQ(target.find("//"), std::string::npos) << page << ": " << target;
                size_t hash = target.find('#');
                std::string file = target.substr(0, hash);
                // A bare "#name" points into the page being checked.
                if (file.empty()) file = page;
                std::ifstream linked(folder + "/" + file);
                EXPECT_TRUE(linked.good()) << page << ": " << target;
                if (hash != std::string::npos) {
                    std::string body((std::istreambuf_iterator<char>(linked)), std::istreambuf_iterator<char>());
                    // The fragment must appear as an id attribute in the linked file; the rest of
                    // that file's stream is read for the search.
                    EXPECT_NE(body.find("id=\"" + target.substr(hash + 1) + "\""), std::string::npos)
                        << page << ": no anchor " << target;
                }
            }
        }
    }
}

}  // namespace
