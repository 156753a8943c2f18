/*
 * Walks one data folder and checks each file whose name has one of the known shapes with a check
 * made for that kind of file, collecting one line per fault into a report. run() lists the folder
 * in sorted order and hands each name to check_file, then checks the Stats folder. Only after that
 * does it call compare_quota_with_statistics, which needs three things gathered earlier: the users
 * from monthly record files, the initials from initials files and the orbit counts from statistics
 * files. A month code, when given, limits only the monthly files; files that have no month are
 * checked whatever it is.
 */
#include "records/data_check.h"

#include "platform/plain_file.h"
#include "platform/sharedfile.h"
#include "records/champions.h"
#include "records/formats.h"
#include "records/holding_time.h"
#include "records/initials_file.h"
#include "records/le_bytes.h"
#include "records/news.h"
#include "records/record_history.h"
#include "records/record_file_check.h"
#include "records/standings_history.h"
#include "records/statistics.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

// The largest file of ours the checker reads whole (a news file of a busy
// month is well below this, a pixel file at most this).
constexpr int64_t kMaxCheckedFile = kMaxPixelFileSize;

// Keeps state across files during one run(); run() does not clear the report or the maps, so
// running the same Checker twice would add to them.
class Checker {
public:
    Checker(const std::string& directory, const std::string& month)
        : directory_(directory), month_(month) {}
    DataCheckReport run();

private:
    void problem(const std::string& path, const std::string& what) {
        report_.problems.push_back({path, what});
    }
    bool read_whole(const std::string& path, std::vector<uint8_t>* bytes);
    void check_file(const std::string& name);
    void check_record_file(const std::string& path, const std::string& month);
    void check_news(const std::string& path);
    void check_standings_history(const std::string& path);
    void check_holding_table(const std::string& path);
    void check_initials(const std::string& path, const std::string& month);
    void check_record_history(const std::string& path);
    void check_champions(const std::string& path);
    void check_pixel_file(const std::string& path, const std::string& name);
    void check_statistics_folder();
    void check_statistics(const std::string& path, const std::string& name);
    void check_category_statistics(const std::string& path);
    void compare_quota_with_statistics();

    std::string directory_;
    std::string month_;
    DataCheckReport report_;
    std::map<std::string, std::map<std::string, std::string>> initials_by_month_;  // month -> name -> initials
    // Initials -> total orbits flown, taken from each user's statistics file by check_statistics;
    // the site's file is left out.
    std::map<std::string, int64_t> orbits_by_initials_;
};

// Every entry of the folder, "." and ".." included, sorted so that problems come out in a
// repeatable order; a folder that cannot be opened gives no names and no problem from here.
std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.c_str()), closedir);
    if (!dir) return names;
    while (struct dirent* entry = readdir(dir.get())) names.push_back(entry->d_name);
    std::sort(names.begin(), names.end());
    return names;
}

// True when count characters from at are all ASCII digits; false when the text is too short, so
// digits("AB12", 2, 3) is false.
bool digits(const std::string& text, size_t at, size_t count) {
    if (text.size() < at + count) return false;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

bool ends_with(const std::string& text, const char* end) {
    size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// "ZAEL2612.DAT" -> "2612" for prefix "ZAEL"; empty when it is no such name.
std::string monthly_code(const std::string& name, const char* prefix) {
    // Needs exactly 12 characters: the prefix, four digits, then ".DAT". The prefix is compared
    // with the first four characters only, so a prefix of any other length never matches.
    if (name.size() != 12 || name.compare(0, 4, prefix) != 0 || !digits(name, 4, 4) ||
        !ends_with(name, ".DAT"))
        return std::string();
    return name.substr(4, 4);
}

// Personal best files: initials (up to 2) + "PB" + month code + ".DAT".
std::string personal_best_code(const std::string& name) {
    if (name.size() < 10 || name.size() > 12 || !ends_with(name, ".DAT")) return std::string();
    // The last ten characters are "PB", four digits and ".DAT", which leaves 0 to 2 characters of
    // initials; for "ABPB2612.DAT" the size is 12, pb is 2 and the code is "2612".
    size_t pb = name.size() - 10;
    if (name.compare(pb, 2, "PB") != 0 || !digits(name, pb + 2, 4)) return std::string();
    return name.substr(pb + 2, 4);
}

// Pixel files: a record file's name with "A" and the category for "DAT".
bool pixel_file_name_of_ours(const std::string& name) {
    // Exactly three characters must follow the first dot, "A" then two digits: "ZAWR2612.A05"
    // passes, while "ZAWR2612.A5" and "ZAWR2612.DAT" do not.
    size_t dot = name.find('.');
    if (dot == std::string::npos || name.size() != dot + 4 || name[dot + 1] != 'A' ||
        !digits(name, dot + 2, 2))
        return false;
    std::string base = name.substr(0, dot);
    return base == "ZARVIWR" || (base.size() == 8 && base.compare(0, 4, "ZAWR") == 0 && digits(base, 4, 4));
}

}  // namespace

// Counts the file as checked even when it cannot be opened, then reads it in one call. A size
// above kMaxCheckedFile is reported and not loaded. A short read keeps only the bytes actually
// got, so a file that shrank meanwhile is checked as the shorter file.
bool Checker::read_whole(const std::string& path, std::vector<uint8_t>* bytes) {
    ++report_.files_checked;
    SharedError error = SharedError::None;
    SharedFile file =
        shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE, Disposition::OpenExisting, &error);
    if (!file) {
        problem(path, std::string("cannot be read: ") + shared_error_text(error));
        return false;
    }
    int64_t size = file.size();
    if (size < 0 || size > kMaxCheckedFile) {
        problem(path, size < 0 ? "cannot be read" : "larger than any such file can be");
        return false;
    }
    bytes->resize(static_cast<size_t>(size));
    long got = file.read(bytes->data(), bytes->size());
    if (got < 0) {
        problem(path, "read error");
        return false;
    }
    bytes->resize(static_cast<size_t>(got));
    return true;
}

// Reads through read_record_file rather than read_whole and counts the file itself; each fault
// that reader found becomes a problem. With an empty month only the faults are reported. With a
// month, every user with a readable name is kept, along with the quota counter and extended flag
// decoded from its quota word, for compare_quota_with_statistics.
void Checker::check_record_file(const std::string& path, const std::string& month) {
    ++report_.files_checked;
    RecordFileContents contents = read_record_file(path);
    if (contents.error != SharedError::None) {
        problem(path, std::string("cannot be read: ") + shared_error_text(contents.error));
        return;
    }
    for (const RecordFault& fault : contents.check.faults) problem(path, fault.detail);
    if (month.empty()) return;
    for (const UserTableEntry& entry : contents.users) {
        if (!readable_name(entry.name)) continue;
        UserOrbits user;
        user.month = month;
        user.name = entry.name;
        Quota quota = decode_quota_word(entry.record.quota_word);
        user.quota_counter = quota.counter;
        user.extended = quota.extended;
        report_.users.push_back(user);
    }
}

void Checker::check_news(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!read_whole(path, &bytes)) return;
    std::string fault = news_file_fault(bytes);
    if (!fault.empty()) problem(path, fault);
}

void Checker::check_standings_history(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!read_whole(path, &bytes)) return;
    if (bytes.size() < kStandingsHistoryHeaderSize) {
        problem(path, "no whole header (" + std::to_string(bytes.size()) + " bytes)");
        return;
    }
    // Bytes after the header that do not fill a whole entry; the loop stops before them, so a torn
    // tail is reported once and never decoded.
    size_t torn = (bytes.size() - kStandingsHistoryHeaderSize) % kStandingsHistoryEntrySize;
    if (torn) problem(path, "a torn entry of " + std::to_string(torn) + " bytes at the end");
    // The header's first u32 is the time the file was made; no entry's date at offset 22 may be
    // earlier.
    uint32_t start = get_u32(bytes.data());
    for (size_t at = kStandingsHistoryHeaderSize; at + kStandingsHistoryEntrySize <= bytes.size();
         at += kStandingsHistoryEntrySize) {
        const uint8_t* entry = bytes.data() + at;
        std::string where = "entry at offset " + std::to_string(at);
        std::string name = descramble_field(entry, kNameFieldSize, kFixedKey);
        // The name field must contain a zero byte, so a name filling the whole field is
        // unreadable. The count at offset 20 may equal kCategoryCount but not exceed it. Only the
        // first fault of an entry is reported.
        if (!std::memchr(entry, 0, kNameFieldSize) || !readable_name(name))
            problem(path, where + ": name not readable");
        else if (get_u16(entry + 20) > kCategoryCount)
            problem(path, where + " (" + name + "): impossible count " + std::to_string(get_u16(entry + 20)));
        else if (get_u32(entry + 22) < start)
            problem(path, where + " (" + name + "): dated before the file was made");
    }
}

void Checker::check_holding_table(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!read_whole(path, &bytes)) return;
    if (bytes.size() != kHoldingTableSize) {
        problem(path, std::to_string(bytes.size()) + " bytes, the table has " +
                          std::to_string(kHoldingTableSize));
        return;
    }
    HoldingTable table = decode_holding_table(bytes.data());
    for (int i = 0; i < kHoldingEntries; ++i) {
        const HoldingEntry& entry = table.entries[i];
        // Free entries are skipped, so only entries in use need a readable name and a possible
        // count.
        if (entry.is_free()) continue;
        std::string where = "entry " + std::to_string(i);
        std::string name = holding_entry_name(entry);
        if (!std::memchr(entry.name.data(), 0, entry.name.size()) || !readable_name(name))
            problem(path, where + ": name not readable");
        else if (entry.records_held > kCategoryCount)
            problem(path, where + " (" + name + "): impossible count " + std::to_string(entry.records_held));
    }
}

// Fills this month's name -> initials pairs for compare_quota_with_statistics; entries with a
// fault are left out, so their users get no initials.
void Checker::check_initials(const std::string& path, const std::string& month) {
    std::vector<uint8_t> bytes;
    if (!read_whole(path, &bytes)) return;
    size_t torn = bytes.size() % kInitialsEntrySize;
    if (torn) problem(path, "a torn entry of " + std::to_string(torn) + " bytes at the end");
    for (size_t at = 0; at + kInitialsEntrySize <= bytes.size(); at += kInitialsEntrySize) {
        const uint8_t* entry = bytes.data() + at;
        std::string initials = descramble_field(entry, kInitialsFieldSize, kFixedKey);
        std::string name = descramble_field(entry + kInitialsFieldSize, kNameFieldSize, kFixedKey);
        std::string where = "entry at offset " + std::to_string(at);
        bool terminated = std::memchr(entry, 0, kInitialsFieldSize) &&
                          std::memchr(entry + kInitialsFieldSize, 0, kNameFieldSize);
        // Empty initials are allowed, but the name must be readable, and both fields must contain
        // a zero byte.
        bool initials_ok = initials.empty() || readable_name(initials);
        if (!terminated || !initials_ok || !readable_name(name)) {
            problem(path, where + ": initials or name not readable");
            continue;
        }
        // The first entry of a name is the one that counts.
        initials_by_month_[month].emplace(name, initials);
    }
}

void Checker::check_record_history(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!read_whole(path, &bytes)) return;
    size_t torn = bytes.size() % kHistoryEntrySize;
    if (torn) problem(path, "a torn entry of " + std::to_string(torn) + " bytes at the end");
    for (size_t at = 0; at + kHistoryEntrySize <= bytes.size(); at += kHistoryEntrySize) {
        uint16_t category = get_u16(bytes.data() + at);
        // Only the category word at the start of each entry is checked, and the first bad one ends
        // the check.
        if (category >= kCategoryCount) {
            problem(path, "entry at offset " + std::to_string(at) + ": no such category " +
                              std::to_string(category));
            return;  // one line is enough for a file of noise
        }
    }
}

void Checker::check_champions(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!read_whole(path, &bytes)) return;
    size_t torn = bytes.size() % kChampionsEntrySize;
    if (torn) problem(path, "a torn entry of " + std::to_string(torn) + " bytes at the end");
    // i counts whole entries only, so a torn tail reported above is not decoded.
    for (size_t i = 0; (i + 1) * kChampionsEntrySize <= bytes.size(); ++i) {
        const uint8_t* raw = bytes.data() + i * kChampionsEntrySize;
        ChampionsEntry entry = decode_champions_entry(raw);
        // An empty month must be all zero bytes: month 0 with a year or a name left over is
        // reported as junk.
        if (entry.month == 0) {
            if (std::any_of(raw, raw + kChampionsEntrySize, [](uint8_t b) { return b != 0; }))
                problem(path, "entry " + std::to_string(i) + ": junk in an empty month");
            continue;
        }
        std::string where = "entry " + std::to_string(i);
        // An entry must sit at its own index. Since entry 0 is kChampionsFirstMonth, 9/1998
        // belongs at entry 1, and the same date stored at entry 2 is reported.
        if (entry.month > 12 || champions_index(entry.year, entry.month) != static_cast<int64_t>(i)) {
            problem(path, where + ": dated " + std::to_string(entry.month) + "/" +
                              std::to_string(entry.year) + ", not its own month");
        } else if (!std::memchr(raw + 4, 0, kNameFieldSize) || !std::memchr(raw + 24, 0, kNameFieldSize) ||
                   (!entry.leader.empty() && !readable_name(entry.leader)) ||
                   (!entry.second.empty() && !readable_name(entry.second))) {
            problem(path, where + ": name not readable");
        }
    }
}

void Checker::check_pixel_file(const std::string& path, const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!read_whole(path, &bytes)) return;
    // The last two characters were already checked to be digits, so "ZAWR2612.A07" gives category
    // 7; a file that is not a whole number of 8-byte points has a torn tail.
    int category = std::atoi(name.c_str() + name.size() - 2);
    if (category >= kCategoryCount) problem(path, "no such category " + std::to_string(category));
    if (bytes.size() % 8) problem(path, "a torn point at the end");
}

void Checker::check_statistics(const std::string& path, const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!read_whole(path, &bytes)) return;
    if (bytes.size() != kStatisticsFileSize) {
        problem(path, std::to_string(bytes.size()) + " bytes, the file has " +
                          std::to_string(kStatisticsFileSize));
        return;
    }
    StatisticsCounts counts = decode_statistics(bytes.data());
    if (counts.created == 0) problem(path, "no creation time");
    // "STAT" + initials + ".DAT"; the site's file belongs to nobody.
    if (name != kSiteStatisticsFile)
        orbits_by_initials_[name.substr(4, name.size() - 8)] =
            static_cast<int64_t>(counts.total(kOrbitsFlown));
}

void Checker::check_category_statistics(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!read_whole(path, &bytes)) return;
    if (bytes.size() != kCategoryStatisticsSize) {
        problem(path, std::to_string(bytes.size()) + " bytes, the file has " +
                          std::to_string(kCategoryStatisticsSize));
        return;
    }
    // Walks every row up to 30, past the categories too: rows from kCategoryCount on must hold
    // zero counts and sums. Each cell is a u32 count followed by a u32 sum of ratings, and the sum
    // may average at most 1000 a record, so a count of 3 allows a sum up to 3000. Holding both in
    // uint64_t keeps count * 1000 from overflowing. The first fault ends the check of the file.
    for (int c = 0; c < 30; ++c) {
        for (int s = 0; s < kStatisticsStarIndexes; ++s) {
            size_t at = category_statistic_offset(c, s);
            uint64_t count = get_u32(bytes.data() + at), sum = get_u32(bytes.data() + at + 4);
            std::string where = "category " + std::to_string(c) + ", " +
                                std::to_string(s + kFewestCountedStars) + " stars";
            if (c >= kCategoryCount && (count || sum)) {
                problem(path, where + ": counts in a row that stays empty");
                return;
            }
            if (sum > count * 1000) {
                problem(path, where + ": ratings sum to more than 1000 a record");
                return;
            }
        }
    }
}

// Nothing is reported when Stats is absent. A link or plain file in its place is reported and its
// contents are not read.
void Checker::check_statistics_folder() {
    std::string stats = data_file_path(directory_, kStatisticsDirectory);
    if (!shared_file_exists(stats)) return;
    if (!is_real_directory(stats)) {
        problem(stats, "not a real folder (a link or a file)");
        return;
    }
    for (const std::string& name : names_in(stats)) {
        if (name == "." || name == "..") continue;
        std::string path = data_file_path(stats, name);
        if (name == kCategoryStatisticsFile) {
            check_category_statistics(path);
        } else if (name == kSiteStatisticsFile ||
                   (name.compare(0, 4, "STAT") == 0 && ends_with(name, ".DAT") && name.size() <= 10)) {
            check_statistics(path, name);
        }
    }
}

// The name tests run in a fixed order and the first match decides, so each name is handled at most
// once; a name that matches none is ignored. wanted() accepts any code when month_ is empty,
// otherwise only that code.
void Checker::check_file(const std::string& name) {
    std::string path = data_file_path(directory_, name);
    auto wanted = [&](const std::string& code) { return !code.empty() && (month_.empty() || code == month_); };
    std::string code;
    if (!(code = monthly_code(name, kMonthlyRecordPrefix)).empty()) {
        if (wanted(code)) check_record_file(path, code);
    } else if (!(code = monthly_code(name, kNewsPrefix)).empty()) {
        if (wanted(code)) check_news(path);
    } else if (!(code = monthly_code(name, kStandingsHistoryPrefix)).empty()) {
        if (wanted(code)) check_standings_history(path);
    } else if (!(code = monthly_code(name, kHoldingTimePrefix)).empty()) {
        if (wanted(code)) check_holding_table(path);
    } else if (!(code = monthly_code(name, kInitialsPrefix)).empty()) {
        if (wanted(code)) check_initials(path, code);
    } else if (!(code = personal_best_code(name)).empty()) {
        // Personal best files pass an empty month, so their users are not gathered for the quota
        // comparison.
        if (wanted(code)) check_record_file(path, std::string());
    } else if (name == kAllTimeRecordFile) {
        check_record_file(path, std::string());
    } else if (name == kRecordHistoryFile) {
        check_record_history(path);
    } else if (name == kChampionsFile) {
        check_champions(path);
    } else if (pixel_file_name_of_ours(name)) {
        std::string base = name.substr(0, name.find('.'));
        // ZARVIWR pixel files have no month and are always checked; for "ZAWR2612.A05" the month
        // code is "2612".
        if (base == "ZARVIWR" || wanted(base.substr(4))) check_pixel_file(path, name);
    }
}

void Checker::compare_quota_with_statistics() {
    // Per initials: the orbits of every user with them, over the months checked.
    std::map<std::string, int64_t> quota_by_initials;
    for (UserOrbits& user : report_.users) {
        auto month = initials_by_month_.find(user.month);
        // A user whose month has no initials file, or whose name is missing from it, keeps empty
        // initials and orbits_counted -1.
        if (month == initials_by_month_.end()) continue;
        auto initials = month->second.find(user.name);
        if (initials == month->second.end()) continue;
        user.initials = initials->second;
        auto counted = orbits_by_initials_.find(user.initials);
        if (counted == orbits_by_initials_.end()) continue;
        // Set for every user whose initials have a statistics file, whether or not that user's
        // quota is added below.
        user.orbits_counted = counted->second;
        // An extended quota stops counting, and an organiser may set a used-up
        // quota: neither says anything about the orbits flown.
        if (!user.extended && user.quota_counter < kMonthlyQuota)
            quota_by_initials[user.initials] += user.quota_counter;
    }
    for (const auto& [initials, quota] : quota_by_initials) {
        // Every key here was found in orbits_by_initials_ above, so operator[] never inserts.
        int64_t counted = orbits_by_initials_[initials];
        // One launch may be cut short between its count in the user table
        // and its count in the statistics.
        if (quota > counted + 1)
            problem(data_file_path(data_file_path(directory_, kStatisticsDirectory), "STAT" + initials + ".DAT"),
                    "counts " + std::to_string(counted) + " orbits, the quota counters of the users " +
                        "with initials '" + initials + "' " + std::to_string(quota));
    }
}

// The listing loop must finish before the comparison, which reads the maps filled while files are
// checked.
DataCheckReport Checker::run() {
    for (const std::string& name : names_in(directory_)) {
        if (name == "." || name == "..") continue;
        check_file(name);
    }
    check_statistics_folder();
    compare_quota_with_statistics();
    return report_;
}

// A fresh Checker for each call, so nothing carries over from one check to the next.
DataCheckReport check_data_directory(const std::string& directory, const std::string& month) {
    return Checker(directory, month).run();
}
