/*
 * Holds the run's history of record values per category and rates a value against it. Loading
 * reads the file in 30000-byte chunks up to kMaxRecordHistorySize, skips entries of unknown
 * categories, then sorts each category so the better values lie at the end. Appending writes one
 * entry at a 6-byte-aligned end, creating the file when missing. rate_value places a value within
 * the best fifth of a category; record_rating loads g_record_history once and rates against it.
 */
#include "records/record_history.h"

#include "platform/sharedfile.h"
#include "platform/waiting_open.h"
#include "records/data_paths.h"
#include "records/le_bytes.h"
#include "records/records_config.h"
#include "records/shared_access.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

RecordHistory g_record_history;

// Afterwards loaded is false, so the next rating reloads the file.
void reset_record_history() { g_record_history = RecordHistory{}; }

namespace {

// A whole multiple of the 6-byte entry, so no entry is split across two reads.
constexpr size_t kHistoryChunk = 30000;  // 5000 entries

void add_history_chunk(const uint8_t* data, size_t size, RecordHistory* history) {
    // Trailing bytes too few for an entry are ignored: 15 bytes give two entries and drop three.
    for (size_t at = 0; at + kHistoryEntrySize <= size; at += kHistoryEntrySize) {
        uint16_t category = get_u16(data + at);
        if (category >= kCategoryCount) continue;
        history->values[category].push_back(get_u32(data + at + 2));
    }
}

void sort_history(RecordHistory* history) {
    for (int c = 0; c < kCategoryCount; ++c) {
        auto& v = history->values[c];
        // Lower-is-better categories sort descending so the best value is still last.
        if (category_lower_is_better(c)) {
            std::sort(v.begin(), v.end(), std::greater<uint32_t>());
        } else {
            std::sort(v.begin(), v.end());
        }
    }
}

}  // namespace

bool load_record_history_file(const std::string& path, RecordHistory* history,
                              SharedError* error) {
    *history = RecordHistory{};
    // Marked loaded even when the open fails below, so a missing or unreadable file is not retried
    // on every rating.
    history->loaded = true;
    SharedError local = SharedError::None;
    SharedError* err = error ? error : &local;
    SharedFile file =
        shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE, Disposition::OpenExisting, err);
    // A missing file is an empty history and true; any other open failure gives false.
    if (!file) return *err == SharedError::NotFound;
    try {
        std::vector<uint8_t> chunk(kHistoryChunk);
        // The cap is counted in whole chunks, checked before each read.
        for (int64_t read_so_far = 0; read_so_far < kMaxRecordHistorySize;
             read_so_far += static_cast<int64_t>(kHistoryChunk)) {
            long got = file.read(chunk.data(), chunk.size());
            if (got <= 0) break;
            add_history_chunk(chunk.data(), static_cast<size_t>(got), history);
            // A short chunk means the end of the file was reached.
            if (static_cast<size_t>(got) < chunk.size()) break;
        }
        sort_history(history);
    } catch (const std::bad_alloc&) {
        *history = RecordHistory{};
        history->loaded = true;
        history->unavailable = true;
    }
    return true;
}

bool append_record_history_file(const std::string& path, int category, uint32_t value) {
    if (category < 0 || category >= kCategoryCount) return false;
    uint8_t entry[kHistoryEntrySize];
    put_u16(entry, static_cast<uint16_t>(category));
    put_u32(entry + 2, value);
    if (!shared_file_exists(path)) {
        // Creation writes this first entry itself, so a created file needs no append.
        CreateResult made = create_shared_file(path, entry, sizeof entry);
        // Made by another machine a moment ago: append to theirs.
        if (made != CreateResult::Exists) return made == CreateResult::Created;
    }
    SharedError error = SharedError::None;
    SharedFile file = shared_open_waiting(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ, &error);
    if (!file) return tell_open_failure(path, error);
    int64_t end = file.size();
    if (end < 0) return tell_write_failure(path, file);
    // A write cut short earlier must not shift every later entry.
    int64_t at = end - end % static_cast<int64_t>(kHistoryEntrySize);
    // True when the append succeeds; otherwise the result of tell_write_failure.
    return file.append_at(at, entry, sizeof entry) || tell_write_failure(path, file);
}

bool append_record_history(int category, uint32_t value) {
    // The records of a user who cannot be recorded are nobody's.
    if (!data_directory_exists() || !user_identity_usable()) return false;
    return append_record_history_file(run_paths().record_history, category, value);
}

uint32_t rate_value(const RecordHistory& history, int category, uint32_t value, uint32_t scale) {
    if (history.unavailable || category < 0 || category >= kCategoryCount) return 0;
    const std::vector<uint32_t>& values = history.values[category];
    size_t n = values.size();
    if (n == 0) return 0;
    // lo is where the best fifth starts: n = 10 gives (9 * 0.8 + 0.5) = 7.7, so 7; lo never
    // exceeds n - 1, so the division below never divides by 0.
    size_t lo = static_cast<size_t>((n - 1) * 0.8 + 0.5);
    // The first value this one does not reach; ties count as reached.
    size_t p = category_lower_is_better(category)
                   ? std::upper_bound(values.begin(), values.end(), value,
                                      std::greater<uint32_t>()) - values.begin()
                   : std::upper_bound(values.begin(), values.end(), value) - values.begin();
    // Values below the best fifth score 0.
    if (p < lo) p = lo;
    double share = static_cast<double>(p - lo) / static_cast<double>(n - lo);
    // With n = 10, lo = 7 and p = 9, share is 2/3: 667 at scale 1000 and 4 at scale 5, since any p
    // above lo rounds up to at least 1.
    return static_cast<uint32_t>(std::ceil(share * scale));
}

void ensure_record_history_loaded() {
    if (!g_record_history.loaded) load_record_history_file(run_paths().record_history, &g_record_history);
}

uint32_t record_rating(int category, uint32_t value, uint32_t scale) {
    ensure_record_history_loaded();
    return rate_value(g_record_history, category, value, scale);
}
