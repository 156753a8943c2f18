/*
 * Converts the record files' fixed-offset little-endian bytes to and from plain structs one field
 * at a time, and forms the files' names. Each decoder has an encoder that writes the same offsets,
 * and spare bytes are copied as they are, so a block that is decoded and encoded again comes out
 * byte for byte unchanged. Text fields stay scrambled inside the structs, and the accessors
 * descramble them with the record's own key when asked.
 */
#include "records/formats.h"

#include "platform/random.h"
#include "records/le_bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---- Blocks ----

StarRecord decode_star_record(const uint8_t* p) {
    // A star takes 14 bytes: mass at 0, x and y at 8 and 10, and the size class at 12.
    StarRecord star;
    star.mass = get_f64(p);
    star.x = get_i16(p + 8);
    star.y = get_i16(p + 10);
    star.size_class = get_u16(p + 12);
    return star;
}

void encode_star_record(const StarRecord& star, uint8_t* p) {
    put_f64(p, star.mass);
    put_i16(p + 8, star.x);
    put_i16(p + 10, star.y);
    put_u16(p + 12, star.size_class);
}

ConstellationBlock decode_constellation_block(const uint8_t* p) {
    ConstellationBlock stars;
    for (int i = 0; i < kStarsInConstellation; ++i)
        stars[i] = decode_star_record(p + kStarRecordSize * i);
    return stars;
}

void encode_constellation_block(const ConstellationBlock& stars, uint8_t* p) {
    for (int i = 0; i < kStarsInConstellation; ++i)
        encode_star_record(stars[i], p + kStarRecordSize * i);
}

CometBlock decode_comet_block(const uint8_t* p) {
    CometBlock comet;
    comet.x0 = get_f64(p);
    comet.y0 = get_f64(p + 8);
    comet.vx0 = get_f64(p + 16);
    comet.vy0 = get_f64(p + 24);
    comet.launch_star = get_u16(p + 32);
    return comet;
}

void encode_comet_block(const CometBlock& comet, uint8_t* p) {
    put_f64(p, comet.x0);
    put_f64(p + 8, comet.y0);
    put_f64(p + 16, comet.vx0);
    put_f64(p + 24, comet.vy0);
    put_u16(p + 32, comet.launch_star);
}

LaunchBlock decode_launch_block(const uint8_t* p) {
    LaunchBlock block;
    // Only 35 stars are read, because 35 x 14 = 490, which is where the trailer begins.
    for (int i = 0; i < kStarsInLaunchBlock; ++i)
        block.stars[i] = decode_star_record(p + kStarRecordSize * i);
    block.comet_colour = get_f64(p + kLaunchCometColour);
    // The spare arrays fill the gaps between trailer fields: bytes 498 to 503 before orbits_left,
    // 516 and 517 before step_counter, and 530 to 539 before min_x.
    std::memcpy(block.spare_498.data(), p + 498, block.spare_498.size());
    block.orbits_left = get_f64(p + kLaunchOrbitsLeft);
    block.star_count = get_u16(p + kLaunchStarCount);
    block.rating = get_u16(p + kLaunchRating);
    std::memcpy(block.spare_516.data(), p + 516, block.spare_516.size());
    block.step_counter = get_f64(p + kLaunchStepCounter);
    block.max_x = get_i16(p + kLaunchMaxX);
    block.max_y = get_i16(p + kLaunchMaxY);
    std::memcpy(block.spare_530.data(), p + 530, block.spare_530.size());
    block.min_x = get_i16(p + kLaunchMinX);
    block.min_y = get_i16(p + kLaunchMinY);
    block.version = get_u16(p + kLaunchVersion);
    block.written_time = get_f64(p + kLaunchWrittenTime);
    block.day = get_u16(p + kLaunchDay);
    block.month = get_u16(p + kLaunchMonth);
    block.year_since_1900 = get_u16(p + kLaunchYear);
    return block;
}

void encode_launch_block(const LaunchBlock& block, uint8_t* p) {
    for (int i = 0; i < kStarsInLaunchBlock; ++i)
        encode_star_record(block.stars[i], p + kStarRecordSize * i);
    put_f64(p + kLaunchCometColour, block.comet_colour);
    std::memcpy(p + 498, block.spare_498.data(), block.spare_498.size());
    put_f64(p + kLaunchOrbitsLeft, block.orbits_left);
    put_u16(p + kLaunchStarCount, block.star_count);
    put_u16(p + kLaunchRating, block.rating);
    std::memcpy(p + 516, block.spare_516.data(), block.spare_516.size());
    put_f64(p + kLaunchStepCounter, block.step_counter);
    put_i16(p + kLaunchMaxX, block.max_x);
    put_i16(p + kLaunchMaxY, block.max_y);
    std::memcpy(p + 530, block.spare_530.data(), block.spare_530.size());
    put_i16(p + kLaunchMinX, block.min_x);
    put_i16(p + kLaunchMinY, block.min_y);
    put_u16(p + kLaunchVersion, block.version);
    put_f64(p + kLaunchWrittenTime, block.written_time);
    put_u16(p + kLaunchDay, block.day);
    put_u16(p + kLaunchMonth, block.month);
    put_u16(p + kLaunchYear, block.year_since_1900);
}

// ---- Record slot ----

RecordSlot decode_record_slot(const uint8_t* p) {
    RecordSlot slot;
    // Slot layout: key at 0, launch block from 1 to 560, comet block from 561 to 594, 80-byte
    // captions at 595 and 675, holder at 755 and value at 775, which ends the slot at 779.
    slot.key = p[kSlotKey];
    slot.launch = decode_launch_block(p + kSlotLaunch);
    slot.comet = decode_comet_block(p + kSlotComet);
    std::memcpy(slot.caption1.data(), p + kSlotCaption1, kCaptionSize);
    std::memcpy(slot.caption2.data(), p + kSlotCaption2, kCaptionSize);
    std::memcpy(slot.holder.data(), p + kSlotHolder, kNameFieldSize);
    slot.value = get_u32(p + kSlotValue);
    return slot;
}

void encode_record_slot(const RecordSlot& slot, uint8_t* p) {
    p[kSlotKey] = slot.key;
    encode_launch_block(slot.launch, p + kSlotLaunch);
    encode_comet_block(slot.comet, p + kSlotComet);
    std::memcpy(p + kSlotCaption1, slot.caption1.data(), kCaptionSize);
    std::memcpy(p + kSlotCaption2, slot.caption2.data(), kCaptionSize);
    std::memcpy(p + kSlotHolder, slot.holder.data(), kNameFieldSize);
    put_u32(p + kSlotValue, slot.value);
}

std::string slot_holder(const RecordSlot& slot) {
    // Descrambled with the slot's own key, stopping at the first zero or at the end of the field.
    return descramble_field(slot.holder.data(), slot.holder.size(), slot.key);
}
std::string slot_caption1(const RecordSlot& slot) {
    return descramble_field(slot.caption1.data(), slot.caption1.size(), slot.key);
}
std::string slot_caption2(const RecordSlot& slot) {
    return descramble_field(slot.caption2.data(), slot.caption2.size(), slot.key);
}

// ---- User record and quota ----

UserRecord decode_user_record(const uint8_t* p) {
    UserRecord record;
    // User record layout: key at 0, name from 1 to 20, quota word from 21 to 24 and news offset
    // from 25 to 28, 29 bytes in all.
    record.key = p[kUserKey];
    std::memcpy(record.name.data(), p + kUserName, kNameFieldSize);
    record.quota_word = get_i32(p + kUserQuotaWord);
    record.news_offset = get_u32(p + kUserNewsOffset);
    return record;
}

void encode_user_record(const UserRecord& record, uint8_t* p) {
    p[kUserKey] = record.key;
    std::memcpy(p + kUserName, record.name.data(), kNameFieldSize);
    put_i32(p + kUserQuotaWord, record.quota_word);
    put_u32(p + kUserNewsOffset, record.news_offset);
}

std::string user_record_name(const UserRecord& record) {
    return descramble_field(record.name.data(), record.name.size(), record.key);
}

UserRecord make_user_record(const std::string& name, uint8_t key, int32_t quota_word,
                            uint32_t news_offset) {
    UserRecord record;
    record.key = key;
    // The name is cut to 19 bytes and scrambled with the record's key.
    store_scrambled(record.name.data(), record.name.size(), name, key);
    record.quota_word = quota_word;
    record.news_offset = news_offset;
    return record;
}

namespace {

int32_t clamp_to_i32(int64_t v) {
    return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, v)));
}

}  // namespace

// Worked out in 64 bits: a garbage word must not overflow.
Quota decode_quota_word(int32_t word) {
    Quota quota;
    int64_t rest = word;
    // Any word of at least 1,000,000,000 carries the extended flag. For example, 1,000,002,299 is
    // extended with a rest of 2299, so the counter is 2299 - 2199 = 100.
    if (rest > kExtendedMark - 1) {
        quota.extended = true;
        rest -= kExtendedMark;
    }
    // A rest of zero reads as counter 0 rather than -2199, so a zeroed word means nothing has been
    // flown.
    quota.counter = rest == 0 ? 0 : clamp_to_i32(rest - kQuotaWordBias);
    return quota;
}

int32_t encode_quota_word(int32_t counter, bool extended) {
    // Counter 100 with extended set gives 100 + 2199 + 1,000,000,000 = 1,000,002,299, which
    // decode_quota_word turns back into 100 and extended.
    int64_t word = static_cast<int64_t>(counter) + kQuotaWordBias;
    if (extended) word += kExtendedMark;
    return clamp_to_i32(word);
}

int64_t orbits_left(int32_t counter) {
    int64_t left = static_cast<int64_t>(kMonthlyQuota) - counter;
    return left < 0 ? 0 : left;
}

int categories_for_version(uint16_t version) {
    if (version < 150) return 19;
    if (version < 170) return 20;
    if (version < 195) return 22;
    if (version < 308) return 23;
    if (version < 316) return 24;
    return kCategoryCount;
}

size_t user_table_offset_for_version(uint16_t version) {
    // Two slots per category in every release.
    return 2 * kSlotSize * static_cast<size_t>(categories_for_version(version));
}

// random_next() % 246 lies from 0 to 245, so the key lies from 10 to 255 and is never 0, the value
// that marks an empty slot or a free record.
uint8_t new_scramble_key() { return static_cast<uint8_t>(random_next() % 246 + 10); }

// ---- Text scrambling ----

void scramble_in_place(uint8_t* text, size_t field_size, uint8_t key) {
    // A byte equal to the key would XOR to zero and cut the text short, so it stays as it is. Any
    // other nonzero byte b becomes b ^ key, which is never the key itself, so descramble_field can
    // tell the two cases apart.
    for (size_t i = 0; i < field_size && text[i] != 0; ++i) {
        if (text[i] != key) text[i] ^= key;
    }
}

std::string descramble_field(const uint8_t* field, size_t field_size, uint8_t key) {
    std::string text;
    for (size_t i = 0; i < field_size && field[i] != 0; ++i)
        text += static_cast<char>(field[i] == key ? field[i] : field[i] ^ key);
    return text;
}

void store_scrambled(uint8_t* field, size_t field_size, const std::string& text, uint8_t key) {
    if (field_size == 0) return;
    // Zeroing first pads the field, so scrambling stops right after the text and no stale bytes
    // remain.
    std::memset(field, 0, field_size);
    // One byte is kept for the terminating zero, so a 20-byte field holds 19 characters.
    size_t length = std::min(text.size(), field_size - 1);
    // An embedded zero ends the text, as it would for any reader.
    length = std::min(length, std::strlen(text.c_str()));
    std::memcpy(field, text.data(), length);
    scramble_in_place(field, field_size, key);
}

std::string clip_name(const std::string& name) {
    // The name is cut to 19 characters and then at any embedded zero, which matches what
    // store_scrambled would keep.
    std::string clipped = name.substr(0, std::min(name.size(), kMaxNameLength));
    return clipped.substr(0, std::strlen(clipped.c_str()));
}

// ---- File names ----

std::string month_code(int year, int month) {
    char code[16];
    // Negative years still give 0 to 99, and the month is clamped to 0 to 99, so the code is
    // always four digits.
    int yy = ((year % 100) + 100) % 100;
    int mm = month < 0 ? 0 : month > 99 ? 99 : month;
    std::snprintf(code, sizeof code, "%02d%02d", yy, mm);
    return code;
}

std::string monthly_file_name(const char* prefix, int year, int month) {
    return std::string(prefix) + month_code(year, month) + ".DAT";
}

std::string personal_best_file_name(const std::string& initials, int year, int month) {
    // Only the first two characters of the initials are used; initials shorter than that give a
    // shorter name.
    return initials.substr(0, 2) + "PB" + month_code(year, month) + ".DAT";
}

std::string user_statistics_file_name(const std::string& initials) {
    return "STAT" + initials.substr(0, 2) + ".DAT";
}

std::string pixel_file_name(const std::string& record_path, int category) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "A%02d", category);
    // Drops the last three characters and keeps the dot, so ZAWR2612.DAT with category 5 becomes
    // ZAWR2612.A05. A path shorter than three characters is replaced by the suffix alone.
    size_t keep = record_path.size() >= 3 ? record_path.size() - 3 : 0;
    return record_path.substr(0, keep) + suffix;
}

std::string data_file_path(const std::string& directory, const std::string& name) {
    std::string dir = directory;
    // Only one separator is dropped. An empty directory yields a name under the root, and
    // statistics_directory and windows_file_path check for an empty directory before calling this.
    if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return dir + "/" + name;
}
