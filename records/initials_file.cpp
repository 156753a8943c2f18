/*
 * Keeps the initials file by initials. record_initials first looks the initials up under a shared
 * read-write open and rewrites only the name field in place. When they are absent it reopens with
 * other writers kept out, looks again and appends a whole entry after the last complete one.
 * read_initials_file reads entries in file order until a short read or kMaxInitialsEntries.
 */
#include "records/initials_file.h"

#include "platform/sharedfile.h"
#include "records/data_paths.h"
#include "records/formats.h"
#include "records/records_config.h"

#include <cstdint>

namespace {

struct FoundInitials {
    // -1 while the initials have not been found; otherwise the byte offset of their entry, a
    // multiple of kInitialsEntrySize.
    int64_t offset = -1;
    std::string name;
};

FoundInitials find_initials(SharedFile& file, const std::string& initials) {
    FoundInitials found;
    uint8_t entry[kInitialsEntrySize];
    if (!file.seek(0)) return found;
    for (int64_t offset = 0; offset < kMaxInitialsEntries * static_cast<int64_t>(kInitialsEntrySize);
         offset += kInitialsEntrySize) {
        // A short read ends the scan as not found: either the end of the file or a torn entry
        // shorter than 23 bytes.
        if (file.read(entry, sizeof entry) != static_cast<long>(sizeof entry)) return found;
        if (descramble_field(entry, kInitialsFieldSize, kFixedKey) != initials) continue;
        found.offset = offset;
        found.name = descramble_field(entry + kInitialsFieldSize, kNameFieldSize, kFixedKey);
        return found;
    }
    return found;
}

bool write_name_at(SharedFile& file, int64_t entry_offset, const std::string& name) {
    uint8_t field[kNameFieldSize];
    store_scrambled(field, sizeof field, name, kFixedKey);
    // Only the 20-byte name field is rewritten; the initials bytes in front of it stay as they
    // are.
    return file.seek(entry_offset + static_cast<int64_t>(kInitialsFieldSize)) &&
           file.write(field, sizeof field);
}

// Updates the name under these initials if it changed; false when the
// initials are not in the file.
bool update_known_initials(SharedFile& file, const std::string& initials,
                           const std::string& name) {
    FoundInitials found = find_initials(file, initials);
    if (found.offset < 0) return false;
    // The write's result is not checked: the initials were found, so the caller does not append
    // them again either way.
    if (found.name != name) write_name_at(file, found.offset, name);
    return true;
}

void append_initials(SharedFile& file, const std::string& initials, const std::string& name) {
    uint8_t entry[kInitialsEntrySize];
    store_scrambled(entry, kInitialsFieldSize, initials, kFixedKey);
    store_scrambled(entry + kInitialsFieldSize, kNameFieldSize, name, kFixedKey);
    // After the last whole entry: a torn one at the end is overwritten.
    int64_t size = file.size();
    // A size that cannot be read appends nothing.
    if (size < 0) return;
    // Rounds down to a whole entry: a size of 50 gives 46, so a 4-byte torn tail is overwritten by
    // the new entry.
    int64_t at = size / kInitialsEntrySize * kInitialsEntrySize;
    file.append_at(at, entry, sizeof entry);
}

}  // namespace

void record_initials(const std::string& initials_in, const std::string& name_in) {
    if (!initials_usable(initials_in) || !user_name_usable(name_in)) return;
    // Two characters at most, leaving the third byte of the field for the terminator.
    std::string initials = initials_in.substr(0, kInitialsFieldSize - 1);
    std::string name = clip_name(name_in);
    const std::string& path = run_paths().initials;
    // An empty file is made first, so both opens below can use OpenExisting.
    if (!shared_file_exists(path) && !shared_create_zero_filled(path, 0)) return;
    {
        SharedFile file = shared_open(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ_WRITE,
                                      Disposition::OpenExisting);
        // This lookup, under full sharing, updates a known name without keeping others out. The
        // block closes this handle before the open below, which admits no other writer.
        if (!file || update_known_initials(file, initials, name)) return;
    }
    // Appenders keep each other out; look again in case one just added them.
    SharedFile file =
        shared_open(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ, Disposition::OpenExisting);
    if (!file || update_known_initials(file, initials, name)) return;
    append_initials(file, initials, name);
}

std::vector<InitialsEntry> read_initials_file(const std::string& path) {
    std::vector<InitialsEntry> entries;
    SharedFile file =
        shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE, Disposition::OpenExisting);
    uint8_t entry[kInitialsEntrySize];
    while (file && entries.size() < static_cast<size_t>(kMaxInitialsEntries) &&
           file.read(entry, sizeof entry) == static_cast<long>(sizeof entry)) {
        InitialsEntry e;
        e.initials = descramble_field(entry, kInitialsFieldSize, kFixedKey);
        e.name = descramble_field(entry + kInitialsFieldSize, kNameFieldSize, kFixedKey);
        entries.push_back(e);
    }
    return entries;
}
