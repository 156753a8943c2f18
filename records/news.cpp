/*
 * Forms the ticker's announcement texts and keeps the news file. Each text is built with
 * format_text and cut by within_limit so that it keeps its closing "...   "; it may also get a
 * bell in front. append_announcement checks the text, scrambles it with the fixed key and appends
 * it, creating the file first when it is missing. read_new_announcements reads from the caller's
 * offset, drops zero bytes while descrambling, turns bells into blanks and moves the offset on.
 * g_news marks whether the run has read once, so its first read never rings.
 */
#include "records/news.h"

#include "platform/random.h"
#include "platform/sharedfile.h"
#include "records/formats.h"
#include "records/log.h"
#include "records/shared_access.h"
#include "records/standings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

const char* const kTaunts[kTauntCount] = {
    "Suck eggs",
    "Eat my dust",
    "Suck on that",
    "Bite the pillow",
    "Stick that in your pipe and smoke it",
    "You're a loser",
    "Sayonara",
    "Read it and weep",
    "Roll over",
    "Bad luck",
    "Eat my shorts",
    "Just enjoy it",
    "Bye, bye",
    "Bite me",
};

const char* random_taunt() { return kTaunts[random_next() % kTauntCount]; }

NewsState g_news;

void reset_news_state() { g_news = NewsState{}; }

namespace {

std::string format_text(const char* format, ...) ZARVI_PRINTF(1, 2);

// Measures the formatted length with a null buffer first, then formats into a buffer one byte
// longer for the terminator. The copy of args is needed because the first vsnprintf consumes them.
// A format that yields nothing or fails gives an empty string.
std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

// A text cut at the limit keeps its ending, so the ticker still sets it
// apart from the next one.
std::string within_limit(std::string text, size_t limit) {
    if (text.size() <= limit) return text;
    const size_t end = std::strlen(kNewsEnd);
    // With the limit of 199, a 250-character text is cut to 193 characters and the 6-character
    // ending is put back, 199 in all.
    text.resize(limit - end);
    return text + kNewsEnd;
}

std::string news(std::string text) { return within_limit(std::move(text), kNewsLimit); }

// Plain ASCII: names in other scripts keep their letters.
std::string upper_cased(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Absolute difference without unsigned wrap-around: 40 for 1000 and 1040, in either order.
uint32_t difference(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

unsigned long ul(uint32_t v) { return v; }

// d / base at most 1 / parts, in integers (base 0: never).
bool within_part(uint32_t d, uint32_t base, unsigned parts) {
    // Multiplied in 64 bits, so d times parts cannot overflow: d 40, base 1000, parts 20 gives 800
    // <= 1000, within a twentieth.
    return static_cast<uint64_t>(d) * parts <= base && base > 0;
}

std::string stars_in(const char* format, int stars) {
    // A count of zero or below gives the lone blank that keeps the words around it apart.
    return stars > 0 ? format_text(format, stars) : std::string(" ");
}

}  // namespace

std::string star_text(int stars) { return stars_in(" %d star ", stars); }

std::string the_star_text(int stars) { return stars_in(" the %d star ", stars); }

// ---- Record texts ----

namespace {

std::string record_taken_news(const char* u, const char* h, int stars, const char* name,
                              uint32_t value, uint32_t old_value) {
    const uint32_t d = difference(value, old_value);
    const std::string the_stars = the_star_text(stars);
    // A twentieth of the old value or less is a pinch: old 1000 and new 1040 give 40 * 20 = 800 <=
    // 1000.
    if (within_part(d, old_value, 20))
        return format_text("%s pinched%s%s from %s by %lu...   ", u, the_stars.c_str(), name, h, ul(d));
    // Then a quarter: a difference of 200 gives 800 <= 1000, so took; 300 gives 1200, so smashed.
    if (within_part(d, old_value, 4))
        return format_text("%s took%s%s from %s by %lu...   ", u, the_stars.c_str(), name, h, ul(d));
    return format_text("%s smashed %s's%s%s by %lu...   ", u, h, star_text(stars).c_str(), name, ul(d));
}

}  // namespace

std::string monthly_record_news(const std::string& user, const std::string& holder, int category,
                                uint32_t value, uint32_t old_value, int stars) {
    const char* u = user.c_str();
    const char* name = category_name(category);
    std::string text;
    if (holder.empty())
        text = format_text("%s got %s...   ", u, name);
    else if (holder == user)
        text = format_text("%s bettered%s%s by %lu...   ", u, the_star_text(stars).c_str(), name,
                           ul(difference(value, old_value)));
    else
        text = record_taken_news(u, holder.c_str(), stars, name, value, old_value);
    // The bell goes in after clipping, so a belled text can be one character longer than
    // kNewsLimit.
    text = news(std::move(text));
    if (stars >= 2) text.insert(text.begin(), kNewsBell);
    return text;
}

std::string all_time_record_news(const std::string& user, const std::string& holder, int category,
                                 uint32_t value, uint32_t old_value) {
    const char* u = user.c_str();
    const char* name = category_name(category);
    const unsigned long d = ul(difference(value, old_value));
    if (holder.empty()) return news(format_text("%s got the All Time %s...   ", u, name));
    if (holder == user) return news(format_text("%s bettered the All Time %s by %lu...   ", u, name, d));
    return news(format_text("%s took the All Time %s from %s by %lu...   ", u, name, holder.c_str(), d));
}

std::string personal_best_news(const std::string& user, const std::string& holder, int category,
                               uint32_t value, uint32_t world_record, int stars) {
    // Without a holder there is no one to come close to.
    if (holder.empty()) return {};
    const char* u = user.c_str();
    const char* h = holder.c_str();
    const char* name = category_name(category);
    const std::string stars_text = star_text(stars);
    if (value == world_record)
        return news(format_text("%s equalled %s's%s%s...   ", u, h, stars_text.c_str(), name));
    const uint32_t d = difference(value, world_record);
    // World record 500 and value 480: d 20, 20 * 20 = 400 <= 500, so it is told; a value of 470
    // gives 600 and no news.
    if (!within_part(d, world_record, 20)) return {};
    return news(format_text("%s got within %lu of %s's%s%s (%lu)...   ", u, ul(d), h,
                            stars_text.c_str(), name, ul(world_record)));
}

// ---- Standings texts ----

std::string leader_news(const PlaceChange& change) {
    // An empty new leader, or the same one as before, gives an empty text, which
    // append_announcement then skips.
    if (change.new_leader.empty() || change.new_leader == change.old_leader) return {};
    const char* leader = change.new_leader.c_str();
    std::string text = change.old_leader.empty()
                           ? format_text("%s TOOK LEAD...   ", leader)
                           : format_text("%s TOOK LEAD FROM %s...   ", leader, change.old_leader.c_str());
    return upper_cased(news(std::move(text)));
}

std::string second_place_news(const PlaceChange& change) {
    const std::string& second = change.new_second;
    const std::string& old_second = change.old_second;
    if (second.empty() || second == old_second) return {};
    std::string text;
    if (old_second.empty())
        text = format_text("%s TOOK SECOND PLACE...   ", second.c_str());
    else if (second == change.user)
        text = format_text("%s TOOK SECOND PLACE FROM %s...   ", second.c_str(), old_second.c_str());
    else if (second == change.old_leader)
        text = format_text("%s DROPPED TO SECOND PLACE...   ", change.old_leader.c_str());
    else if (change.new_leader != old_second)
        text = format_text("%s LOST SECOND PLACE TO %s...   ", old_second.c_str(), second.c_str());
    return upper_cased(news(std::move(text)));
}

// ---- Quota taunts ----

namespace {

std::string quota_opening(int opening, const std::string& user, const std::string& holder) {
    const char* u = user.c_str();
    // Openings 0 to 3 are fixed texts; any other value falls to the last two, which depend on
    // whether someone else holds the record.
    switch (opening) {
        case 0: return format_text("If %s had extended, %s wouldn't have", u, u);
        case 1: return format_text("If %s had've coughed up another buck, %s wouldn't have", u, u);
        case 2: return format_text("If tight-arse %s had extended, %s wouldn't have", u, u);
        case 3: return format_text("You should have extended, %s - now you've", u);
        default: break;
    }
    if (!holder.empty() && holder != user)
        return format_text("%s thanks you %s! If you would have extended, you wouldn't have",
                           holder.c_str(), u);
    return format_text("Don't be a loser %s! Extend so that you wouldn't have", u);
}

}  // namespace

std::string quota_taunt_news(int opening, const std::string& user, const std::string& holder,
                             int category, bool extended) {
    // With an extended quota the opening is never formed and the user's name starts the text, so
    // the opening passed in does not matter.
    const std::string start = extended ? user : quota_opening(opening, user, holder);
    const char* s = start.c_str();
    const char* name = category_name(category);
    std::string text;
    if (holder.empty())
        text = format_text("%s missed out on getting %s...   ", s, name);
    else if (holder != user)
        text = format_text("%s missed out on taking %s from %s...   ", s, name, holder.c_str());
    else
        text = format_text("%s missed out on bettering %s...   ", s, name);
    return within_limit(std::move(text), kQuotaTauntLimit);
}

// ---- The file ----

bool append_announcement(const std::string& news_path, const std::string& text) {
    // strlen stops at an embedded zero, so only the text before it is checked and appended. An
    // empty result appends nothing and counts as done.
    const size_t length = std::strlen(text.c_str());
    if (length == 0) return true;
    // Only the bell may stand among the letters: every reader takes a
    // control character for damage.
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // One such character rejects the whole text before anything is created or written.
        if ((c < 0x20 || c == 0x7F) && c != kNewsBell) return false;
    }
    std::vector<uint8_t> bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    scramble_in_place(bytes.data(), bytes.size(), kFixedKey);
    // Never truncating: another machine may have made it and written a moment ago.
    if (!shared_file_exists(news_path) &&
        create_shared_file(news_path, nullptr, 0) == CreateResult::Failed)
        return false;
    return append_to_shared_file(news_path, bytes.data(), bytes.size());
}

void announce_place_changes(const std::string& news_path, const std::string& user) {
    const std::vector<StandingsEntry>& entries = g_standings.table.entries;
    PlaceChange change;
    change.user = user;
    change.old_leader = g_standings.last_leader;
    change.old_second = g_standings.last_second;
    // An empty standings table leaves both new names empty, and both texts below are then empty
    // too.
    if (entries.size() > 0) change.new_leader = entries[0].name;
    if (entries.size() > 1) change.new_second = entries[1].name;
    append_announcement(news_path, leader_news(change));
    append_announcement(news_path, second_place_news(change));
}

bool announce_quota_taunt(const std::string& news_path, const std::string& user,
                          const std::string& holder, int category, bool extended) {
    // Drawn only without an extended quota, so an extended run does not consume a random number.
    const int opening = extended ? 0 : random_next() % kQuotaOpenings;
    return append_announcement(news_path, quota_taunt_news(opening, user, holder, category, extended));
}

namespace {

// Zero bytes are never part of an announcement (scrambling makes none): a
// torn or garbage stretch must not hide what follows it.
std::string descramble_news(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (uint8_t b : bytes) {
        if (b == 0) continue;
        // A byte equal to kFixedKey is kept as it is; every other byte is XORed with the key.
        text += static_cast<char>(b == kFixedKey ? b : b ^ kFixedKey);
    }
    return text;
}

// True when there was a bell.
bool bells_to_blanks(std::string* text) {
    bool any = false;
    for (char& c : *text) {
        // Each bell becomes a blank so the ticker shows no control character; the return value
        // tells the caller that one was there.
        if (c != kNewsBell) continue;
        c = ' ';
        any = true;
    }
    return any;
}

// The last byte of a file of this size (0 for an empty file, which has none).
uint32_t last_byte(int64_t size) {
    // Sizes 10 and 0 give 9 and 0; the clamp also holds a size beyond 32 bits at UINT32_MAX.
    return static_cast<uint32_t>(std::clamp<int64_t>(size - 1, 0, UINT32_MAX));
}

}  // namespace

std::string news_file_fault(const std::vector<uint8_t>& bytes) {
    for (size_t at = 0; at < bytes.size(); ++at) {
        uint8_t b = bytes[at];
        if (b == 0) return "a zero byte at offset " + std::to_string(at);
        char c = static_cast<char>(b == kFixedKey ? b : b ^ kFixedKey);
        if (static_cast<unsigned char>(c) < 0x20 && c != kNewsBell)
            return "a control character at offset " + std::to_string(at);
    }
    const size_t end = std::strlen(kNewsEnd);
    std::string tail;
    // Descrambles the last six bytes, or all of a shorter file, for comparison with kNewsEnd; an
    // empty file has no fault.
    for (size_t at = bytes.size() >= end ? bytes.size() - end : 0; at < bytes.size(); ++at)
        tail += static_cast<char>(bytes[at] == kFixedKey ? bytes[at] : bytes[at] ^ kFixedKey);
    if (!bytes.empty() && tail != kNewsEnd) return "the last announcement is not whole";
    return std::string();
}

NewsRead read_new_announcements(const std::string& news_path, uint32_t* news_offset) {
    NewsRead result;
    // Set before the file is opened, so the run's first call counts as the first read even when
    // the file cannot be opened.
    const bool first = !g_news.first_read_done;
    g_news.first_read_done = true;
    SharedFile file =
        shared_open(news_path, FILE_ACCESS_READ, FILE_SHARE_READ, Disposition::OpenExisting);
    const int64_t size = file ? file.size() : -1;
    if (size < 0) return result;
    const int64_t from = *news_offset;
    // Nothing new: an offset at or past the last byte, or any offset on an empty file (size - 1 is
    // -1), moves the offset to last_byte(size) and reports the file opened.
    if (from >= size - 1) {
        result.opened = true;
        *news_offset = last_byte(size);
        return result;
    }
    // Capped at kNewsReadLimit; the rest of a larger backlog comes on later reads.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<int64_t>(size - from, kNewsReadLimit)));
    const long got = file.seek(from) ? file.read(bytes.data(), bytes.size()) : -1;
    // A failed seek or read leaves result.opened false and the offset unchanged.
    if (got < 0) return result;
    result.opened = true;
    // got can fall short of the request. With size 10 and offset 5, bytes 5 to 9 arrive and the
    // offset becomes 9, so byte 9 starts the next read.
    bytes.resize(static_cast<size_t>(got));
    result.text = descramble_news(bytes);
    // A bell in the backlog of the run's first read still becomes a blank, but it does not ring.
    result.ring = bells_to_blanks(&result.text) && !first;
    // The last byte read is read again next time, as by every saver that
    // shares this user's offset.
    if (got > 0) *news_offset = last_byte(from + got);
    return result;
}
