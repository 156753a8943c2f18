// Announcements: the texts and taunts, appending to the news file and
// reading what was appended since a user's offset.
#include "platform/random.h"
#include "platform/sharedfile.h"
#include "record_fixture.h"
#include "records/news.h"
#include "records/standings.h"

#include <cstring>

namespace {

// Works on the news file for month code 2612. SetUp clears the module's news state so each test
// starts before its first read.
class NewsTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        reset_news_state();
    }
    std::string news_path() const { return data_path("ZAEL2612.DAT"); }
    // Produces text as the news file stores it, scrambled in place with kFixedKey.
    static std::string scrambled(std::string text) {
        scramble_in_place(reinterpret_cast<uint8_t*>(&text[0]), text.size(), kFixedKey);
        return text;
    }
    // Returns what is new since *offset and moves *offset on.
    NewsRead read(uint32_t* offset) { return read_new_announcements(news_path(), offset); }
};

// ---- Texts ----

struct MonthlyCase {
    const char* what;
    const char* holder;
    int category;
    uint32_t value, old_value;
    int stars;
    const char* expected;
};

// The verb depends on how far the new value is from the old one, taken as positive, compared with
// the old value. No holder gives "got" and the user's own record gives "bettered". Up to 5 % gives
// "pinched", above 5 % up to 25 % "took", and above 25 % "smashed". An old value of 0 gives
// "smashed". A bell leads the 2- and 3-star texts but not the 1-star one. The largest difference,
// 4294967294, fits without wrapping.
TEST_F(NewsTest, MonthlyWorldRecordTexts) {
    const MonthlyCase cases[] = {
        {"nobody held it", "", 0, 500, 1, 0, "Pat got Longest Orbit...   "},
        {"own record", "Pat", 0, 520, 500, 0, "Pat bettered Longest Orbit by 20...   "},
        {"own 3 star record rings", "Pat", 0, 520, 500, 3,
         "\aPat bettered the 3 star Longest Orbit by 20...   "},
        {"exactly 5 % is pinched", "Kim", 0, 105, 100, 1,
         "Pat pinched the 1 star Longest Orbit from Kim by 5...   "},
        {"above 5 % is took", "Kim", 0, 106, 100, 0, "Pat took Longest Orbit from Kim by 6...   "},
        {"exactly 25 % is took", "Kim", 5, 125, 100, 0, "Pat took Loopiest Orbit from Kim by 25...   "},
        {"above 25 % is smashed", "Kim", 0, 126, 100, 2,
         "\aPat smashed Kim's 2 star Longest Orbit by 26...   "},
        {"smashed without stars", "Kim", 0, 200, 100, 0, "Pat smashed Kim's Longest Orbit by 100...   "},
        {"lower is better: difference still positive", "Kim", 17, 95, 100, 0,
         "Pat pinched Slowest Orbit from Kim by 5...   "},
        {"old value 0", "Kim", 18, 3, 0, 0, "Pat smashed Kim's Luckiest Orbit by 3...   "},
        {"largest values", "Kim", 0, 4294967295u, 1, 0,
         "Pat smashed Kim's Longest Orbit by 4294967294...   "},
    };
    for (const MonthlyCase& c : cases)
        EXPECT_EQ(monthly_record_news("Pat", c.holder, c.category, c.value, c.old_value, c.stars),
                  c.expected)
            << c.what;
}

// The all-time texts put "the All Time" before the category; for a lower-is-better category, 80
// against 100 still gives a positive 20. For personal bests, an equal value gives "equalled", and
// 5 either side of 100 gives "got within 5 of" with the old value in brackets. A gap of 6, or no
// holder, gives no text.
TEST_F(NewsTest, AllTimeAndPersonalBestTexts) {
    EXPECT_EQ(all_time_record_news("Pat", "Kim", 5, 900, 800),
              "Pat took the All Time Loopiest Orbit from Kim by 100...   ");
    EXPECT_EQ(all_time_record_news("Pat", "", 5, 900, 1), "Pat got the All Time Loopiest Orbit...   ");
    EXPECT_EQ(all_time_record_news("Pat", "Pat", 5, 900, 850),
              "Pat bettered the All Time Loopiest Orbit by 50...   ");
    EXPECT_EQ(all_time_record_news("Pat", "Kim", 17, 80, 100),
              "Pat took the All Time Slowest Orbit from Kim by 20...   ");

    EXPECT_EQ(personal_best_news("Pat", "Kim", 0, 100, 100, 3),
              "Pat equalled Kim's 3 star Longest Orbit...   ");
    EXPECT_EQ(personal_best_news("Pat", "Kim", 0, 95, 100, 0),
              "Pat got within 5 of Kim's Longest Orbit (100)...   ");
    EXPECT_EQ(personal_best_news("Pat", "Kim", 17, 105, 100, 1),
              "Pat got within 5 of Kim's 1 star Slowest Orbit (100)...   ");
    EXPECT_EQ(personal_best_news("Pat", "Kim", 0, 94, 100, 0), "");
    EXPECT_EQ(personal_best_news("Pat", "", 0, 4294967295u, 4294967295u, 0), "");
}

// Zero stars give a single blank, so the texts never hold a double space.
TEST_F(NewsTest, StarTexts) {
    EXPECT_EQ(star_text(0), " ");
    EXPECT_EQ(star_text(3), " 3 star ");
    EXPECT_EQ(the_star_text(0), " ");
    EXPECT_EQ(the_star_text(5), " the 5 star ");
}

// The five names of a change, in the order the cases use them: the user, the previous leader and
// second, then the new leader and second.
struct PlaceCase {
    const char* what;
    PlaceChange change;
    const char* leader;
    const char* second;
};

// Names are upper-cased, and either text may be empty. In "old second leads", Ann's move to the
// lead is announced but Bob's new second place is not. Standings that come back empty give no text
// at all.
TEST_F(NewsTest, LeaderAndSecondPlaceTexts) {
    const PlaceCase cases[] = {
        {"first leader", {"Pat", "", "", "Pat", ""}, "PAT TOOK LEAD...   ", ""},
        {"leader taken, old leader drops",
         {"Pat", "Kim", "Pat", "Pat", "Kim"},
         "PAT TOOK LEAD FROM KIM...   ",
         "KIM DROPPED TO SECOND PLACE...   "},
        {"first second", {"Pat", "Kim", "", "Kim", "Pat"}, "", "PAT TOOK SECOND PLACE...   "},
        {"user takes second", {"Pat", "Kim", "Ann", "Kim", "Pat"}, "",
         "PAT TOOK SECOND PLACE FROM ANN...   "},
        {"second lost to another", {"Pat", "Pat", "Ann", "Pat", "Bob"}, "",
         "ANN LOST SECOND PLACE TO BOB...   "},
        {"old second leads, new second someone else",
         {"Pat", "Kim", "Ann", "Ann", "Bob"},
         "ANN TOOK LEAD FROM KIM...   ",
         ""},
        {"nothing changed", {"Pat", "Pat", "Kim", "Pat", "Kim"}, "", ""},
        {"standings that came back empty", {"Pat", "Pat", "Kim", "", ""}, "", ""},
        {"names upper-cased too", {"de Vries", "", "", "de Vries", ""}, "DE VRIES TOOK LEAD...   ", ""},
    };
    for (const PlaceCase& c : cases) {
        EXPECT_EQ(leader_news(c.change), c.leader) << c.what;
        EXPECT_EQ(second_place_news(c.change), c.second) << c.what;
    }
}

// The opening index, the record holder, whether the quota is extended, and the expected taunt.
struct QuotaCase {
    int opening;
    const char* holder;
    bool extended;
    const char* expected;
};

// The holder sets the ending: no holder gives "getting", the user gives "bettering", and anyone
// else gives "taking ... from" them. Opening 4 also changes its start when someone else holds the
// record. With an extended quota the opening is dropped whatever its index.
TEST_F(NewsTest, QuotaTaunts) {
    const QuotaCase cases[] = {
        {0, "", false, "If Pat had extended, Pat wouldn't have missed out on getting Longest Orbit...   "},
        {1, "Kim", false,
         "If Pat had've coughed up another buck, Pat wouldn't have missed out on taking Longest "
         "Orbit from Kim...   "},
        {2, "Pat", false,
         "If tight-arse Pat had extended, Pat wouldn't have missed out on bettering Longest Orbit...   "},
        {3, "", false, "You should have extended, Pat - now you've missed out on getting Longest Orbit...   "},
        {4, "Kim", false,
         "Kim thanks you Pat! If you would have extended, you wouldn't have missed out on taking "
         "Longest Orbit from Kim...   "},
        {4, "", false,
         "Don't be a loser Pat! Extend so that you wouldn't have missed out on getting Longest Orbit...   "},
        {4, "Pat", false,
         "Don't be a loser Pat! Extend so that you wouldn't have missed out on bettering Longest "
         "Orbit...   "},
        {2, "Kim", true, "Pat missed out on taking Longest Orbit from Kim...   "},
    };
    for (const QuotaCase& c : cases)
        EXPECT_EQ(quota_taunt_news(c.opening, "Pat", c.holder, 0, c.extended), c.expected)
            << c.opening << " " << c.holder;
}

// Reseeding makes random_taunt see the same first random_next value the test took; that value
// modulo 14 picks the taunt.
TEST_F(NewsTest, TauntsComeFromTheGeneratorModuloTheirCount) {
    ASSERT_EQ(kTauntCount, 14);
    EXPECT_STREQ(kTaunts[0], "Suck eggs");
    EXPECT_STREQ(kTaunts[4], "Stick that in your pipe and smoke it");
    EXPECT_STREQ(kTaunts[13], "Bite me");
    for (const char* taunt : kTaunts) EXPECT_LT(std::strlen(taunt), 40u);
    for (uint32_t seed : {1u, 7u, 12345u}) {
        random_seed(seed);
        int r = random_next();
        random_seed(seed);
        EXPECT_STREQ(random_taunt(), kTaunts[r % 14]);
    }
}

// With 300-character names, each text is cut to exactly kNewsLimit characters and the taunt to
// kQuotaTauntLimit. Both keep the "...   " ending.
TEST_F(NewsTest, OverlongNamesStayWithinTheLimitAndKeepTheEnding) {
    const std::string name(300, 'x');
    const std::string texts[] = {
        monthly_record_news(name, name + "y", 0, 200, 100, 0),
        all_time_record_news(name, "", 0, 2, 1),
        leader_news({name, "Kim", "", name, ""}),
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(text.size(), kNewsLimit);
        EXPECT_EQ(text.substr(text.size() - 6), "...   ");
    }
    std::string taunt = quota_taunt_news(0, name, "Kim", 0, false);
    EXPECT_EQ(taunt.size(), kQuotaTauntLimit);
    EXPECT_EQ(taunt.substr(taunt.size() - 6), "...   ");
}

// ---- Appending ----

TEST_F(NewsTest, AppendCreatesTheFileAndStoresTextScrambled) {
    // The second text has a zero byte after "Kim\xA5 got", and nothing from that byte on is stored
    // or read back. The first text is 27 bytes, so index 27 + 3 below is the fourth byte of the
    // second text.
    ASSERT_TRUE(append_announcement(news_path(), "Pat got Longest Orbit...   "));
    ASSERT_TRUE(append_announcement(news_path(), std::string("Kim\xA5 got\0 ignored", 17)));
    std::string stored = read_file(news_path());
    EXPECT_EQ(stored, scrambled("Pat got Longest Orbit...   ") + scrambled("Kim\xA5 got"));
    // The byte equal to the key stays as it is.
    EXPECT_EQ(static_cast<uint8_t>(stored[27 + 3]), kFixedKey);
    uint32_t offset = 0;
    EXPECT_EQ(read(&offset).text, "Pat got Longest Orbit...   Kim\xA5 got");
}

// Appending adds after the bytes already in the file and does not rewrite them.
TEST_F(NewsTest, AppendKeepsWhatAnotherMachineWrote) {
    ASSERT_TRUE(write_file(news_path(), scrambled("Kim got Tightest Orbit...   ")));
    ASSERT_TRUE(append_announcement(news_path(), "Pat got Longest Orbit...   "));
    EXPECT_EQ(read_file(news_path()),
              scrambled("Kim got Tightest Orbit...   ") + scrambled("Pat got Longest Orbit...   "));
}

// A path in a missing directory fails and leaves no file behind. An empty text needs no write and
// counts as success.
TEST_F(NewsTest, AppendWithoutADataDirectoryWritesNothing) {
    const std::string path = data_path("gone/ZAEL2612.DAT");
    EXPECT_FALSE(append_announcement(path, "Pat got Longest Orbit...   "));
    EXPECT_FALSE(shared_file_exists(path));
    EXPECT_TRUE(append_announcement(path, ""));  // nothing to say is no failure
}

// The previous leader and second are Kim and Pat, and the new table puts Pat first, so both texts
// are appended, lead first. The stored last leader is left as it was.
TEST_F(NewsTest, PlaceChangesAreAnnouncedAgainstTheLastKnown) {
    g_standings.last_leader = "Kim";
    g_standings.last_second = "Pat";
    g_standings.table.entries.resize(2);
    g_standings.table.entries[0].name = "Pat";
    g_standings.table.entries[1].name = "Kim";
    announce_place_changes(news_path(), "Pat");
    uint32_t offset = 0;
    EXPECT_EQ(read(&offset).text, "PAT TOOK LEAD FROM KIM...   KIM DROPPED TO SECOND PLACE...   ");
    EXPECT_EQ(g_standings.last_leader, "Kim");
}

// Reseeding with 99 gives the opening the first call will draw. The extended call must draw
// nothing, so the generator state stays where the first call left it.
TEST_F(NewsTest, QuotaTauntDrawsItsOpeningOnlyWithoutAnExtendedQuota) {
    random_seed(99);
    const int opening = random_next() % 5;
    random_seed(99);
    ASSERT_TRUE(announce_quota_taunt(news_path(), "Pat", "Kim", 0, false));
    const uint32_t after_one_draw = random_state();
    ASSERT_TRUE(announce_quota_taunt(news_path(), "Pat", "Kim", 0, true));
    EXPECT_EQ(random_state(), after_one_draw);
    uint32_t offset = 0;
    EXPECT_EQ(read(&offset).text, quota_taunt_news(opening, "Pat", "Kim", 0, false) +
                                      "Pat missed out on taking Longest Orbit from Kim...   ");
}

// ---- Reading ----

TEST_F(NewsTest, EmptyOrOneByteFileYieldsNothingAndTheOffsetNeverWraps) {
    // A file of 0 or 1 bytes gives no text and leaves the offset at 0; an empty file has no last
    // byte to move the offset to.
    for (const std::string& bytes : {std::string(), scrambled("x")}) {
        ASSERT_TRUE(write_file(news_path(), bytes));
        uint32_t offset = 0;
        NewsRead got = read(&offset);
        EXPECT_TRUE(got.opened);
        EXPECT_EQ(got.text, "");
        EXPECT_EQ(offset, 0u);
    }
    // What is appended later is all seen.
    ASSERT_TRUE(write_file(news_path(), ""));
    uint32_t offset = 0;
    read(&offset);
    ASSERT_TRUE(append_announcement(news_path(), "Pat got Longest Orbit...   "));
    EXPECT_EQ(read(&offset).text, "Pat got Longest Orbit...   ");
}

// A read returns the bytes from the offset to the end and leaves the offset on the last byte: 27
// for this 28-byte text. The next read repeats that byte, so the closing blank appears again
// before the new text, and the offset moves to 54, the last of 55 bytes.
TEST_F(NewsTest, ReadsFromTheOffsetAndTakesTheLastByteAgain) {
    ASSERT_TRUE(append_announcement(news_path(), "Kim got Tightest Orbit...   "));
    uint32_t offset = 0;
    EXPECT_EQ(read(&offset).text, "Kim got Tightest Orbit...   ");
    EXPECT_EQ(offset, 27u);
    EXPECT_EQ(read(&offset).text, "");
    EXPECT_EQ(offset, 27u);
    ASSERT_TRUE(append_announcement(news_path(), "Pat got Longest Orbit...   "));
    EXPECT_EQ(read(&offset).text, " Pat got Longest Orbit...   ");
    EXPECT_EQ(offset, 54u);
}

// An offset past the end reads nothing and is moved back to the file's last byte.
TEST_F(NewsTest, OffsetBeyondTheEndReadsNothingAndComesBack) {
    ASSERT_TRUE(append_announcement(news_path(), "Kim got Tightest Orbit...   "));
    uint32_t offset = 1000;
    EXPECT_EQ(read(&offset).text, "");
    EXPECT_EQ(offset, 27u);
}

// On the first read the stored bell comes back as a blank and does not ring; the second read
// returns only the repeated last byte. Once the first read is done, a bell in new text sets ring
// and is taken out of the text.
TEST_F(NewsTest, BellsBecomeBlanksAndRingOnlyAfterTheFirstRead) {
    ASSERT_TRUE(append_announcement(news_path(), monthly_record_news("Pat", "Kim", 0, 200, 100, 2)));
    uint32_t offset = 0;
    NewsRead first = read(&offset);
    EXPECT_FALSE(first.ring);
    EXPECT_EQ(first.text, " Pat smashed Kim's 2 star Longest Orbit by 100...   ");
    EXPECT_FALSE(read(&offset).ring);  // only the repeated blank
    ASSERT_TRUE(append_announcement(news_path(), "\aKim got Tightest Orbit...   "));
    NewsRead second = read(&offset);
    EXPECT_TRUE(second.ring);
    EXPECT_EQ(second.text.find('\a'), std::string::npos);
}

// A missing file leaves the offset as it was, but still marks the first read as done. A bell
// appended later therefore rings on the next read.
TEST_F(NewsTest, MissingFileReadsNothingButCountsAsTheFirstRead) {
    uint32_t offset = 42;
    NewsRead got = read(&offset);
    EXPECT_FALSE(got.opened);
    EXPECT_EQ(offset, 42u);
    EXPECT_TRUE(g_news.first_read_done);
    ASSERT_TRUE(append_announcement(news_path(), "\aKim got Tightest Orbit...   "));
    offset = 0;
    EXPECT_TRUE(read(&offset).ring);
}

// While a writer holds the file with only read sharing, the read fails and the offset stays at 0.
// Once the writer is closed, the whole text is read.
TEST_F(NewsTest, FileBeingWrittenIsReadNextTime) {
    ASSERT_TRUE(append_announcement(news_path(), "Kim got Tightest Orbit...   "));
    uint32_t offset = 0;
    {
        SharedFile writer =
            shared_open(news_path(), FILE_ACCESS_WRITE, FILE_SHARE_READ, Disposition::OpenExisting);
        ASSERT_TRUE(writer);
        EXPECT_FALSE(read(&offset).opened);
        EXPECT_EQ(offset, 0u);
    }
    EXPECT_EQ(read(&offset).text, "Kim got Tightest Orbit...   ");
}

// Zero bytes are left out of the text but counted in the offset. The file is 28 + 3 + 27 bytes,
// and the offset ends on the last one, 57.
TEST_F(NewsTest, ZeroBytesDoNotHideTheNewsAfterThem) {
    ASSERT_TRUE(write_file(news_path(), scrambled("Kim got Tightest Orbit...   ") + std::string(3, '\0') +
                                            scrambled("Pat got Longest Orbit...   ")));
    uint32_t offset = 0;
    EXPECT_EQ(read(&offset).text, "Kim got Tightest Orbit...   Pat got Longest Orbit...   ");
    EXPECT_EQ(offset, 28u + 3u + 27u - 1u);
}

// A read takes at most kNewsReadLimit bytes and leaves the offset on the last of them. The next
// read starts on that byte again and returns it plus the remaining 100, 101 in all, ending on the
// file's last byte.
TEST_F(NewsTest, LargeBacklogComesInPieces) {
    ASSERT_TRUE(write_file(news_path(), std::string(kNewsReadLimit + 100, 'a')));
    uint32_t offset = 0;
    EXPECT_EQ(read(&offset).text.size(), kNewsReadLimit);
    EXPECT_EQ(offset, kNewsReadLimit - 1);
    EXPECT_EQ(read(&offset).text.size(), 101u);
    EXPECT_EQ(offset, kNewsReadLimit + 99);
}

}  // namespace
