// zarvictl show FILE: a record file's slots and user table.
#include "tools/commands.h"

#include "platform/paths.h"
#include "platform/sharedfile.h"
#include "records/formats.h"
#include "records/record_area.h"
#include "records/record_file_check.h"
#include "records/record_history.h"
#include "records/user_table.h"
#include "tools/json_writer.h"

#include <cstdio>
#include <vector>

namespace {

// One category as displayed: empty when the slot's key byte is zero, unavailable when a used slot
// does not read as a record; the remaining fields are filled only for a readable record.
struct ShownSlot {
    int category = 0;
    bool empty = true;
    bool unavailable = false;
    SlotReading reading;
    int star_count = 0;
    int64_t orbits_left = 0;
    bool extended = false;
};

struct ShownFile {
    std::string path;
    int64_t size = 0;
    uint16_t version = kProgramVersion;
    std::vector<ShownSlot> slots;
    std::vector<UserTableEntry> users;
};

// Directory part of path, for files read beside it: "data/ZAWR2612.DAT" gives "data",
// "/ZAWR2612.DAT" gives "/", and a bare name gives ".".
std::string directory_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

ShownSlot show_slot(const uint8_t* area, int category, const RecordHistory& history) {
    ShownSlot shown;
    shown.category = category;
    // Slots lie back to back, so category c starts c slot sizes into the area.
    const uint8_t* bytes = area + kSlotSize * static_cast<size_t>(category);
    shown.empty = bytes[kSlotKey] == 0;
    shown.reading = read_slot(area, category, false);
    if (shown.empty) return shown;
    shown.unavailable = !shown.reading.is_record;
    if (shown.unavailable) return shown;
    RecordSlot slot = decode_record_slot(bytes);
    shown.star_count = slot.launch.star_count;
    // A stored rating of zero counts as none, so the rating is worked out from the history for
    // this category and value.
    if (shown.reading.rating == 0)
        shown.reading.rating =
            static_cast<uint16_t>(rate_value(history, category, shown.reading.value, 1000));
    shown.orbits_left = shown.reading.orbits_left;
    // Values at or above kExtendedMark carry the extended flag: the mark is taken off and the flag
    // set, so a slot written with 1000000000 + 100 shows as 100 (ext).
    if (shown.orbits_left >= kExtendedMark) {
        shown.extended = true;
        shown.orbits_left -= kExtendedMark;
    }
    return shown;
}

// Text layout: a file line with the version split as major.minor (317 prints 3.17, 300 prints
// 3.00), a fixed-width slot table, then the user count and, only when there are users, their
// table.
void print_text(const ShownFile& file) {
    std::printf("File: %s (%lld bytes, version %u.%02u)\n", file.path.c_str(),
                static_cast<long long>(file.size), file.version / 100, file.version % 100);
    std::printf("%-3s %-30s %-19s %10s  %-16s %5s %6s %11s\n", "Cat", "Category", "Holder",
                "Value", "Date", "Stars", "Rating", "Orbits left");
    for (const ShownSlot& s : file.slots) {
        const char* name = kCategoryNames[s.category];
        // Empty and unavailable slots print only number, name and state.
        if (s.empty || s.unavailable) {
            std::printf("%3d %-30s %s\n", s.category, name, s.empty ? "(empty)" : "(unavailable)");
            continue;
        }
        std::printf("%3d %-30s %-19s %10u  %-16s %5d %6u %11lld%s\n", s.category, name,
                    printable(s.reading.holder).c_str(), s.reading.value,
                    s.reading.date.c_str(), s.star_count, s.reading.rating,
                    static_cast<long long>(s.orbits_left), s.extended ? " (ext)" : "");
    }
    std::printf("Users: %zu\n", file.users.size());
    if (file.users.empty()) return;
    std::printf("%-5s %-19s %13s %11s %8s %11s\n", "Index", "Name", "Quota counter",
                "Orbits left", "Extended", "News offset");
    for (const UserTableEntry& u : file.users) {
        // Each user's quota word is decoded for its counter and extended flag; orbits left are
        // derived from the counter.
        Quota quota = decode_quota_word(u.record.quota_word);
        std::printf("%5d %-19s %13d %11lld %8s %11u\n", u.file_index, printable(u.name).c_str(),
                    quota.counter, static_cast<long long>(orbits_left(quota.counter)),
                    quota.extended ? "yes" : "no", u.record.news_offset);
    }
}

// Holds the same content as the text form; holder, value, date and the numbers appear only for
// slots in the record state, so a reader of the JSON must check state first.
void print_json(const ShownFile& file) {
    JsonWriter json;
    json.begin_object();
    json.field("file", file.path);
    json.field("size", file.size);
    json.field("version", static_cast<int>(file.version));
    json.begin_array("slots");
    for (const ShownSlot& s : file.slots) {
        json.begin_object();
        json.field("category", s.category);
        json.field("name", kCategoryNames[s.category]);
        json.field("state", s.empty ? "empty" : s.unavailable ? "unavailable" : "record");
        if (!s.empty && !s.unavailable) {
            json.field("holder", s.reading.holder);
            json.field("value", s.reading.value);
            json.field("date", s.reading.date);
            json.field("star_count", s.star_count);
            json.field("rating", static_cast<int>(s.reading.rating));
            json.field("orbits_left", s.orbits_left);
            json.field("extended", s.extended);
        }
        json.end_object();
    }
    json.end_array();
    json.begin_array("users");
    for (const UserTableEntry& u : file.users) {
        Quota quota = decode_quota_word(u.record.quota_word);
        json.begin_object();
        json.field("index", u.file_index);
        json.field("name", u.name);
        json.field("quota_counter", quota.counter);
        json.field("orbits_left", orbits_left(quota.counter));
        json.field("extended", quota.extended);
        json.field("news_offset", u.record.news_offset);
        json.end_object();
    }
    json.end_array();
    json.end_object();
    std::printf("%s\n", json.text().c_str());
}

}  // namespace

// Checks in order, each failing with status 1 and one stderr reason: a directory, a file that
// cannot be read, a faulty record file, or a history beside it that cannot be loaded. Nothing is
// printed to stdout until all of them pass.
int run_show(const std::string& path, bool json) {
    if (directory_exists(path)) return report_failure(path, "a directory, not a record file");
    RecordFileContents contents = read_record_file(path);
    if (contents.error != SharedError::None) return report_failure(path, shared_error_text(contents.error));
    if (contents.check.problem != RecordFileProblem::None) return report_record_faults(path, contents.check);
    ShownFile shown;
    shown.path = path;
    shown.size = contents.size;
    shown.version = contents.check.version;
    // Slots without a stored rating are rated from the history beside the file.
    RecordHistory history;
    std::string history_path = directory_of(path) + "/" + kRecordHistoryFile;
    SharedError error = SharedError::None;
    if (!load_record_history_file(history_path, &history, &error))
        return report_failure(history_path, shared_error_text(error));
    // The file's own version decides how many categories are shown, so an older file lists fewer
    // slots.
    int categories = categories_for_version(shown.version);
    for (int c = 0; c < categories; ++c)
        shown.slots.push_back(show_slot(contents.area.data(), c, history));
    shown.users = contents.users;
    if (json) {
        print_json(shown);
    } else {
        print_text(shown);
    }
    return 0;
}
