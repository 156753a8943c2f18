// Builds monthly record files byte by byte for the quota tool's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace roster_test {

constexpr size_t kRecordArea = 38950;
constexpr size_t kRecordSize = 29;

// One user record: key, scrambled name, quota word, and a news offset that
// the tool must never touch.
inline std::string user_record(const std::string& name, uint8_t key, int32_t quota_word,
                               uint32_t news_offset = 0xA1B2C3D4u) {
    std::string r(kRecordSize, '\0');
    r[0] = static_cast<char>(key);
    for (size_t i = 0; i < name.size() && i < 20; ++i) {
        uint8_t b = static_cast<uint8_t>(name[i]);
        r[1 + i] = static_cast<char>(b == key ? b : b ^ key);
    }
    uint32_t w = static_cast<uint32_t>(quota_word);
    for (int i = 0; i < 4; ++i) {
        r[21 + i] = static_cast<char>(w >> (8 * i));
        r[25 + i] = static_cast<char>(news_offset >> (8 * i));
    }
    return r;
}

// A record area with a recognisable pattern (never read by the tool),
// followed by the given user records.
inline std::string record_file(const std::vector<std::string>& records) {
    std::string file(kRecordArea, '\0');
    for (size_t i = 0; i < file.size(); i += 97) file[i] = static_cast<char>(i / 97 + 1);
    for (const std::string& r : records) file += r;
    return file;
}

inline size_t record_offset(int position) { return kRecordArea + kRecordSize * position; }

inline std::string word_bytes(int32_t word) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(static_cast<uint32_t>(word) >> (8 * i));
    return b;
}

}  // namespace roster_test
