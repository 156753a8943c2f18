/*
 * Converts between the stored quota word and a counter with an extended flag, and applies the
 * organiser's changes to the decoded state. Decoding keeps whatever a word says; encoding clamps
 * the counter to 0..60000 before adding the bias and the extended mark. The dialog's lines are
 * rendered from the word, and Extend is then offered or withheld by looking at that rendered text.
 */
#include "roster/quota.h"

#include <algorithm>
#include <cstdio>

namespace roster {

QuotaState decode_quota_word(int32_t word) {
    QuotaState quota;
    int64_t rest = word;
    // Any word of 1,000,000,000 or more is extended. For example, 1,000,002,699 gives extended
    // with rest 2699, which is counter 500 (59500 orbits left).
    if (rest > kExtendedMark - 1) {
        quota.extended = true;
        rest -= kExtendedMark;
    }
    // Both 0 and 2199 decode to counter 0. A negative word gives a negative counter, and
    // orbits_left then reports more than 60000.
    quota.counter = rest == 0 ? 0 : rest - kCounterBias;
    return quota;
}

int32_t encode_quota_word(QuotaState quota) {
    // The largest possible word is 60000 + 1,000,000,000 + 2199 = 1,000,062,199, which fits in
    // int32_t. An extended counter of 0 encodes as 1,000,002,199, not 0.
    int64_t word = std::clamp<int64_t>(quota.counter, 0, kMonthlyQuota);
    if (quota.extended) word += kExtendedMark;
    if (word != 0) word += kCounterBias;
    return static_cast<int32_t>(word);
}

int64_t orbits_left(int64_t counter) { return std::max<int64_t>(0, kMonthlyQuota - counter); }

bool parse_quota_amount(const std::string& text, uint64_t* amount) {
    if (text.empty()) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after every digit, so a long string is refused before it can overflow. Leading
        // zeros are accepted: "060000" gives 60000.
        if (value > kMaxQuotaAmount) return false;
    }
    *amount = value;
    return true;
}

QuotaState changed_quota(Change change, QuotaState old, uint64_t amount) {
    int64_t q = static_cast<int64_t>(std::min<uint64_t>(amount, kMaxQuotaAmount));
    QuotaState now = old;
    switch (change) {
    case Change::Set:
        // Set leaves the extended flag as it was. An amount of 30000 gives counter 30000.
        now.counter = kMonthlyQuota - q;
        break;
    case Change::Extend: {
        // A damaged counter outside the month's range counts as its nearest end.
        int64_t counter = std::clamp<int64_t>(old.counter, 0, kMonthlyQuota);
        // Counter 50000 (10000 left) extended by 30000 becomes counter 20000 (40000 left). The
        // result never goes below 0.
        now.counter = std::max<int64_t>(0, counter - q);
        now.extended = true;
        break;
    }
    case Change::Remove:
        now.counter = kMonthlyQuota;
        now.extended = false;
        break;
    case Change::Kill:
        break;
    }
    return now;
}

std::string roster_line(const std::string& name, int32_t quota_word) {
    QuotaState quota = decode_quota_word(quota_word);
    char left[32];
    std::snprintf(left, sizeof left, "%lld", static_cast<long long>(orbits_left(quota.counter)));
    return name + " (" + left + ")" + (quota.extended ? " - extended" : "");
}

bool line_allows_extend(const std::string& line) {
    const std::string mark = "extended";
    // Returns false only when the line's last eight characters are "extended".
    return !(line.size() >= mark.size() &&
             line.compare(line.size() - mark.size(), mark.size(), mark) == 0);
}

}  // namespace roster
