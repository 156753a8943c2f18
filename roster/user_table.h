// The tool's own reader and writer of the user table of a monthly record
// file: 29-byte records from offset 38950 to the end of the file.
//
//   0   1   scramble key; 0 marks a free record
//   1  20   name, zero-terminated, scrambled with the key
//  21   4   quota word, signed, little-endian
//  25   4   belongs to the screen saver; never touched here
//
// Only whole records count: a torn record at the end (a saver appending at
// this moment, or a damaged file) is neither listed nor changed.
#pragma once

#include "roster/quota.h"

#include <cstdint>
#include <string>
#include <vector>

class SharedFile;

namespace roster {

constexpr int64_t kUserTableOffset = 38950;
constexpr int kUserRecordSize = 29;
constexpr int kNameFieldSize = 20;
constexpr int kQuotaWordOffset = 21;

struct RosterUser {
    int index = 0;        // among the records in use, in file order
    int64_t offset = 0;   // of the record in the file
    std::string name;     // descrambled
    int32_t quota_word = 0;
};

// A byte equal to the key was stored as it is; every other byte before the
// first zero is XORed with the key.
std::string descramble_name(const uint8_t* field, uint8_t key);

// Every record in use, in file order; stops at the end of the file, at a
// torn record or at a read error.
std::vector<RosterUser> read_user_table(SharedFile& file);

// Loads the list: the file opened for reading, others may read and write.
// False when it cannot be opened.
bool load_roster(const std::string& path, std::vector<RosterUser>* users);

enum class ChangeStatus {
    Changed,
    NotFound,      // no record in use carries the name
    CannotOpen,    // missing, or someone else has it open for writing
    WriteFailed,   // opened, but the write did not go through
};

struct ChangeResult {
    ChangeStatus status = ChangeStatus::NotFound;
    QuotaState quota;  // the stored quota after Set, Extend or Remove
};

// Opens the file for reading and writing, others may only read, without
// waiting; changes the first record in use whose name is exactly name: Kill
// frees it (one byte), the others write its quota word (four bytes).
ChangeResult change_user(const std::string& path, const std::string& name, Change change,
                         uint64_t amount);

}  // namespace roster
