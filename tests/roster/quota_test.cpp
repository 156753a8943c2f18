/*
 * Checks the quota arithmetic. decode_quota_word splits a stored word into a counter and an
 * extended mark, and orbits_left turns a counter into what is left. changed_quota applies Set,
 * Extend or Remove, and encode_quota_word packs the state back into a word. parse_quota_amount and
 * roster_line handle the text on either side. The change tests go from word to state and back to a
 * word, which checks the round trip.
 */
#include "roster/quota.h"

#include <gtest/gtest.h>

#include <climits>

using namespace roster;

// The cases show that a word of 1000000000 or more carries the mark and has that much taken off.
// What remains then gives counter 0 if it is 0, and otherwise counter = remainder - 2199. Left is
// 60000 - counter, floored at 0 but not capped, so word -1 gives counter -2200 and 62200 left.
TEST(RosterQuotaWord, DecodesAsTheSaverStoresIt) {
    struct Case {
        int32_t word;
        int64_t counter;
        bool extended;
        int64_t left;
    } cases[] = {
        {0, 0, false, 60000},
        {2199, 0, false, 60000},
        {2200, 1, false, 59999},
        {62199, 60000, false, 0},
        {1000000000, 0, true, 60000},
        {1000002199, 0, true, 60000},
        {1000062199, 60000, true, 0},
        // Damaged words decode without overflow to what they say.
        {INT_MIN, int64_t{INT_MIN} - 2199, false, 60000 - (int64_t{INT_MIN} - 2199)},
        {INT_MAX, int64_t{INT_MAX} - 1000000000 - 2199, true, 0},
        {-1, -2200, false, 62200},
        {900000000, 900000000 - 2199, false, 0},
    };
    // Counter and left are 64-bit, so damaged words near INT_MIN and INT_MAX decode exactly.
    for (const Case& c : cases) {
        QuotaState q = decode_quota_word(c.word);
        EXPECT_EQ(q.counter, c.counter) << c.word;
        EXPECT_EQ(q.extended, c.extended) << c.word;
        EXPECT_EQ(orbits_left(q.counter), c.left) << c.word;
    }
}

// Encoding clamps the counter to 0..60000. A plain counter of 0 is written as 0, but an extended
// one of 0 is written as 1000002199.
TEST(RosterQuotaWord, EncodesZeroAsZeroAndKeepsTheMark) {
    EXPECT_EQ(encode_quota_word({0, false}), 0);
    EXPECT_EQ(encode_quota_word({60000, false}), 62199);
    EXPECT_EQ(encode_quota_word({0, true}), 1000002199);
    EXPECT_EQ(encode_quota_word({60000, true}), 1000062199);
    EXPECT_EQ(encode_quota_word({30000, false}), 32199);
    // Counters outside the month never reach the file: an extended word stays extended.
    EXPECT_EQ(encode_quota_word({-10000, true}), 1000002199);
    EXPECT_EQ(encode_quota_word({int64_t{1} << 40, false}), 62199);
}

// Set stores counter 60000 - amount and keeps the mark. Extend clamps the counter to 0..60000,
// lowers it by the amount (not below 0) and sets the mark. Remove stores a used-up plain counter.
// For example, 12199 is counter 10000, and extending by 50000 gives counter 0, written as
// 1000002199.
TEST(RosterQuotaChange, SetExtendAndRemove) {
    struct Case {
        const char* what;
        Change change;
        int32_t old_word;
        uint64_t amount;
        int32_t new_word;
        int64_t left;
    } cases[] = {
        {"set 60000 on a plain user stores 0", Change::Set, 32199, 60000, 0, 60000},
        {"set 0 stores a used-up counter", Change::Set, 0, 0, 62199, 0},
        {"set 0 keeps the extended mark", Change::Set, 1000002199, 0, 1000062199, 0},
        {"set 25000", Change::Set, 0, 25000, 37199, 25000},
        {"set on a damaged word", Change::Set, INT_MIN, 100, 62099, 100},
        {"extend beyond the counter", Change::Extend, 12199, 50000, 1000000000 + 2199, 60000},
        {"extend within the counter", Change::Extend, 62199, 20000, 1000042199, 20000},
        {"extend by nothing marks it", Change::Extend, 32199, 0, 1000032199, 30000},
        // An extended user with orbits left gains, never loses.
        {"extend an extended user", Change::Extend, 1000002199, 30000, 1000002199, 60000},
        {"extend a damaged huge counter", Change::Extend, 900000000, 10000, 1000052199, 10000},
        {"extend a damaged negative word", Change::Extend, INT_MIN, 5, 1000002199, 60000},
        {"remove clears the mark", Change::Remove, 1000012199, 0, 62199, 0},
        {"remove a plain user", Change::Remove, 0, 0, 62199, 0},
    };
    for (const Case& c : cases) {
        QuotaState now = changed_quota(c.change, decode_quota_word(c.old_word), c.amount);
        int32_t word = encode_quota_word(now);
        EXPECT_EQ(word, c.new_word) << c.what;
        EXPECT_EQ(orbits_left(decode_quota_word(word).counter), c.left) << c.what;
        // The state before encoding and the decoded word must give the same orbits left, so the
        // round trip loses nothing.
        EXPECT_EQ(orbits_left(now.counter), c.left) << c.what;
    }
}

// Only plain decimal digits up to 60000 pass, and leading zeros are allowed. Signs, spaces,
// letters, empty text and values past 64 bits fail.
TEST(RosterQuotaAmount, DigitsFromZeroToAMonth) {
    struct Case {
        const char* text;
        bool ok;
        uint64_t amount;
    } cases[] = {
        {"0", true, 0},           {"30000", true, 30000},   {"60000", true, 60000},
        {"0060000", true, 60000}, {"60001", false, 0},      {"4294967296", false, 0},
        {"99999999999999999999999999", false, 0},           {"", false, 0},
        {"-5", false, 0},         {"+5", false, 0},         {"12a", false, 0},
        {" 5", false, 0},
    };
    for (const Case& c : cases) {
        // Only a successful parse has its value checked.
        uint64_t amount = 12345;
        EXPECT_EQ(parse_quota_amount(c.text, &amount), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(amount, c.amount) << c.text;
        }
    }
}

// A line is the name, a space and the orbits left in parentheses, with " - extended" added when
// the mark is set. A word past 62199 still shows 0.
TEST(RosterLine, FormatsAndOffersExtend) {
    EXPECT_EQ(roster_line("Pat", 0), "Pat (60000)");
    EXPECT_EQ(roster_line("Pat", 32199), "Pat (30000)");
    EXPECT_EQ(roster_line("Pat", 62199), "Pat (0)");
    EXPECT_EQ(roster_line("Pat", 70000), "Pat (0)");
    EXPECT_EQ(roster_line("Pat", 1000002199), "Pat (60000) - extended");
    EXPECT_EQ(roster_line("", 0), " (60000)");

    // Only text ending exactly in "extended" refuses Extend, and that includes the bare word. A
    // shorter tail, any other ending or empty text allows it.
    EXPECT_TRUE(line_allows_extend("Pat (60000)"));
    EXPECT_FALSE(line_allows_extend("Pat (60000) - extended"));
    EXPECT_FALSE(line_allows_extend("extended"));
    EXPECT_TRUE(line_allows_extend("xtended"));
    EXPECT_TRUE(line_allows_extend(""));
    EXPECT_TRUE(line_allows_extend("Extended (5)"));
}
