// The quota word of a user record and what the organiser's changes do to it.
//
// The word holds the month's orbit counter plus 2199 (0 stays 0), plus
// 1,000,000,000 while the quota is extended. All arithmetic is done in 64
// bits, so a damaged word decodes to what it says without overflowing.
#pragma once

#include <cstdint>
#include <string>

namespace roster {

constexpr int64_t kMonthlyQuota = 60000;
constexpr int64_t kCounterBias = 2199;
constexpr int64_t kExtendedMark = 1000000000;

struct QuotaState {
    int64_t counter = 0;  // orbits flown this month
    bool extended = false;
};

QuotaState decode_quota_word(int32_t word);
// The counter is kept within 0..60000, the only counters the tool stores.
int32_t encode_quota_word(QuotaState quota);
// 60000 - counter, never below 0.
int64_t orbits_left(int64_t counter);

enum class Change { Set, Extend, Remove, Kill };

// The largest Quota Amount: nobody has more than a month's quota left.
constexpr uint64_t kMaxQuotaAmount = 60000;

// Reads a Quota Amount: digits only, at most kMaxQuotaAmount. Anything else
// (empty, a sign, a number too large for the quota) is refused.
bool parse_quota_amount(const std::string& text, uint64_t* amount);

// The quota after Set (amount = orbits to have left), Extend (amount =
// orbits to add, up to a whole month's quota) or Remove (no orbits left).
QuotaState changed_quota(Change change, QuotaState old, uint64_t amount);

// "name (orbits left)" with " - extended" for an extended quota.
std::string roster_line(const std::string& name, int32_t quota_word);
// A user whose line ends in "extended" is not offered Extend Quota again.
bool line_allows_extend(const std::string& line);

}  // namespace roster
