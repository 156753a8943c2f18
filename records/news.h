// Announcements and the news file ("ZAEL" + month code + ".DAT").
//
// The file is every announcement of the month, one after the other with no
// header and no separators, scrambled with the fixed key. Each announcement
// ends with "...   ", which keeps them apart on the ticker, and may start
// with a bell (code 7): play the record sound.
//
// The saver's calls:
//   evaluation:  append_announcement(run_paths().news, <one of the texts below>),
//                announce_place_changes(...) after a monthly world record,
//                announce_quota_taunt(...) for a record missed for want of
//                orbits; random_taunt() for caption line 2 of a record
//                taken from someone else.
//   each launch: read_new_announcements(run_paths().news, &g_user.news_offset)
//                before update_user_record() writes the offset back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr char kNewsBell = 7;
constexpr const char* kNewsEnd = "...   ";
constexpr size_t kNewsLimit = 199;        // characters of an announcement
constexpr size_t kQuotaTauntLimit = 299;  // a quota taunt's opening makes it longer

// ---- Taunts ----

constexpr int kTauntCount = 14;
extern const char* const kTaunts[kTauntCount];
// One of the taunts, by random_next() modulo 14.
const char* random_taunt();

// ---- Texts ----
// Each returns the announcement as it is appended; an empty text means there
// is nothing to announce. Names are the users' names as shown, categories
// the index of the category (0 to 24).

// " %d star " with the star count, or a single blank when it is 0.
std::string star_text(int stars);
// " the %d star ", or a single blank.
std::string the_star_text(int stars);

// A monthly world record: value beats old_value, held by holder (empty:
// nobody) and worth stars (of the record beaten). "%s got", "%s bettered",
// then by the improvement "%s pinched" (up to 5 %), "%s took" (up to 25 %),
// "%s smashed"; with a bell in front when the record beaten had 2 stars or more.
std::string monthly_record_news(const std::string& user, const std::string& holder, int category,
                                uint32_t value, uint32_t old_value, int stars);
// An all-time world record: "%s got/bettered/took the All Time %s".
std::string all_time_record_news(const std::string& user, const std::string& holder, int category,
                                 uint32_t value, uint32_t old_value);
// A personal best against the month's world record (world_record, holder):
// equal to it, or within 5 % of it; otherwise no news.
std::string personal_best_news(const std::string& user, const std::string& holder, int category,
                               uint32_t value, uint32_t world_record, int stars);

// The leader and second this program last knew, and those of the fresh standings.
struct PlaceChange {
    std::string user;
    std::string old_leader, old_second;
    std::string new_leader, new_second;
};
// "%s TOOK LEAD FROM %s..." or "%s TOOK LEAD...", upper-cased; none when
// the leader is the same or there is none.
std::string leader_news(const PlaceChange& change);
// The second place texts, upper-cased; none when the second is the same,
// when there is none, or when the old second became leader and the new
// second is neither the user nor the old leader.
std::string second_place_news(const PlaceChange& change);

// A world record the user could not set, the quota being used up. Without
// an extended quota the text opens with one of five jibes (opening 0 to 4);
// with one, with the user's name alone.
constexpr int kQuotaOpenings = 5;
std::string quota_taunt_news(int opening, const std::string& user, const std::string& holder,
                             int category, bool extended);

// ---- The file ----

// Appends text (up to an embedded zero, scrambled) to the news file,
// creating the file when it does not exist yet. Waits while others write.
// False when the file cannot be created or written; an empty text appends
// nothing.
bool append_announcement(const std::string& news_path, const std::string& text);

// Both place texts against g_standings' last known leader and second, as a
// monthly world record's step after the standings were computed again.
// Leaves the last known ones as they are (the standings display moves them).
void announce_place_changes(const std::string& news_path, const std::string& user);

// Forms a quota taunt, drawing the opening (random_next() modulo 5) only
// without an extended quota, and appends it.
bool announce_quota_taunt(const std::string& news_path, const std::string& user,
                          const std::string& holder, int category, bool extended);

// What the run's reader keeps: whether it has read once (the backlog of a
// fresh start never rings).
struct NewsState {
    bool first_read_done = false;
};
extern NewsState g_news;
void reset_news_state();

// A read takes at most this much; a larger backlog comes over the next reads.
constexpr size_t kNewsReadLimit = 1 << 20;

struct NewsRead {
    bool opened = false;  // the file could be read
    std::string text;     // descrambled, every bell made a blank; empty when nothing is new
    bool ring = false;    // there was a bell and this is not the run's first read:
                          // play "BREAKWR" when "Sound" is on
};
// Reads what was appended since *news_offset (read, others may read; no
// waiting) and moves the offset to the last byte read, which the next read
// takes again. A file that cannot be opened or read leaves the offset as
// it is; an offset past the end moves back to the last byte.
NewsRead read_new_announcements(const std::string& news_path, uint32_t* news_offset);

// What is wrong with the bytes of a news file, or empty when every
// announcement in it is whole: scrambled text has no zero bytes, no control
// characters but the bell, and every announcement ends in kNewsEnd.
std::string news_file_fault(const std::vector<uint8_t>& bytes);
