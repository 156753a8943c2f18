// The record formats at their offsets, scrambling, the quota word and the
// file names.
#include "records/formats.h"
#include "records/le_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Fills every field of a slot with a value unlike its neighbours, so a field encoded at a wrong
// offset shows up as a wrong number. The three text fields are scrambled with the slot's own key
// 0x5C, and the test reads them back with that key.
RecordSlot sample_slot() {
    RecordSlot slot;
    slot.key = 0x5C;
    // Star i gets mass 100.5+i, x -3-i, y 200+i and size class i mod 7, so star 3 reads back as
    // 103.5, -6, 203 and 3.
    for (int i = 0; i < kStarsInLaunchBlock; ++i) {
        slot.launch.stars[i].mass = 100.5 + i;
        slot.launch.stars[i].x = static_cast<int16_t>(-3 - i);
        slot.launch.stars[i].y = static_cast<int16_t>(200 + i);
        slot.launch.stars[i].size_class = static_cast<uint16_t>(i % 7);
    }
    slot.launch.comet_colour = 65535.0;
    slot.launch.spare_498 = {1, 2, 3, 4, 5, 6};
    slot.launch.orbits_left = 1000059000.0;
    slot.launch.star_count = 20;
    slot.launch.rating = 987;
    slot.launch.spare_516 = {7, 8};
    slot.launch.step_counter = 123456.0;
    slot.launch.max_x = 799;
    slot.launch.max_y = -12;
    slot.launch.spare_530 = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    slot.launch.min_x = -40;
    slot.launch.min_y = 3;
    slot.launch.version = 317;
    slot.launch.written_time = 1797242400.0;
    slot.launch.day = 14;
    slot.launch.month = 12;
    slot.launch.year_since_1900 = 126;
    slot.comet = {401.25, 299.5, -1.5, 2.25, 7};
    store_scrambled(slot.caption1.data(), kCaptionSize, "WORLD RECORD", slot.key);
    store_scrambled(slot.caption2.data(), kCaptionSize, "second line", slot.key);
    store_scrambled(slot.holder.data(), kNameFieldSize, "Pat", slot.key);
    // Written low byte first, this value puts 0xD4 in the first of its four bytes and 0xA1 in the
    // last; bytes 775 and 778 are checked for exactly these.
    slot.value = 0xA1B2C3D4;
    return slot;
}

// The key takes byte 0 and the launch block starts at byte 1, so launch offsets are written as 1
// plus the offset inside the block. Each star takes 14 bytes: a double, two signed 16-bit
// coordinates and an unsigned 16-bit size class. The comet colour at 490 sits where a 35th star
// would end.
TEST(RecordSlotFormat, FieldsSitAtTheirOffsets) {
    std::vector<uint8_t> bytes(kSlotSize);
    encode_record_slot(sample_slot(), bytes.data());
    const uint8_t* b = bytes.data();
    EXPECT_EQ(b[0], 0x5C);
    // Star 3 of the launch block: mass, x, y, size class.
    EXPECT_EQ(get_f64(b + 1 + 14 * 3), 103.5);
    EXPECT_EQ(get_i16(b + 1 + 14 * 3 + 8), -6);
    EXPECT_EQ(get_i16(b + 1 + 14 * 3 + 10), 203);
    EXPECT_EQ(get_u16(b + 1 + 14 * 3 + 12), 3);
    EXPECT_EQ(get_f64(b + 1 + 490), 65535.0);
    EXPECT_EQ(b[1 + 498], 1);
    EXPECT_EQ(get_f64(b + 1 + 504), 1000059000.0);
    EXPECT_EQ(get_u16(b + 1 + 512), 20);
    EXPECT_EQ(get_u16(b + 1 + 514), 987);
    EXPECT_EQ(get_f64(b + 1 + 518), 123456.0);
    EXPECT_EQ(get_i16(b + 1 + 526), 799);
    EXPECT_EQ(get_i16(b + 1 + 528), -12);
    EXPECT_EQ(get_i16(b + 1 + 540), -40);
    EXPECT_EQ(get_i16(b + 1 + 542), 3);
    EXPECT_EQ(get_u16(b + 1 + 544), 317);
    EXPECT_EQ(get_f64(b + 1 + 546), 1797242400.0);
    EXPECT_EQ(get_u16(b + 1 + 554), 14);
    EXPECT_EQ(get_u16(b + 1 + 556), 12);
    EXPECT_EQ(get_u16(b + 1 + 558), 126);
    // The spare runs are checked at their first byte, and the ten-byte run at 530 also at its last
    // byte, 539. This pins their lengths between the neighbouring fields as well as their starts.
    EXPECT_EQ(b[1 + 516], 7);
    EXPECT_EQ(b[1 + 530], 9);
    EXPECT_EQ(b[1 + 539], 18);
    // The comet record starts at 561, straight after the 560-byte launch block. It holds four
    // doubles 8 bytes apart and then a 16-bit value at +32, 34 bytes in all, ending where the
    // first caption starts at 595.
    EXPECT_EQ(get_f64(b + 561), 401.25);
    EXPECT_EQ(get_f64(b + 561 + 8), 299.5);
    EXPECT_EQ(get_f64(b + 561 + 16), -1.5);
    EXPECT_EQ(get_f64(b + 561 + 24), 2.25);
    EXPECT_EQ(get_u16(b + 561 + 32), 7);
    // The caption fields are 80 bytes each, at 595 and 675, and the holder's name field is 20
    // bytes at 755. All three are read with the slot key, and the 32-bit value follows them at
    // 775.
    EXPECT_EQ(descramble_field(b + 595, 80, 0x5C), "WORLD RECORD");
    EXPECT_EQ(descramble_field(b + 675, 80, 0x5C), "second line");
    EXPECT_EQ(descramble_field(b + 755, 20, 0x5C), "Pat");
    EXPECT_EQ(b[775], 0xD4);
    EXPECT_EQ(b[778], 0xA1);
    // Little-endian whatever the host: the low byte first.
    EXPECT_EQ(b[1 + 512], 20);
    EXPECT_EQ(b[1 + 513], 0);
}

// The pattern i*37+11 (mod 256) gives every byte, spare and padding bytes included, a value unlike
// its neighbours. Doubles built from such bytes can be any bit pattern, so decoding and
// re-encoding must carry every byte through unchanged for the vectors to match.
TEST(RecordSlotFormat, EveryByteSurvivesADecodeAndEncode) {
    std::vector<uint8_t> bytes(kSlotSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> again(kSlotSize);
    encode_record_slot(decode_record_slot(bytes.data()), again.data());
    EXPECT_EQ(again, bytes);

    // The user record uses a falling pattern, 255, 252, 249, and so on, wrapping below zero, for
    // the same purpose.
    std::vector<uint8_t> user(kUserRecordSize);
    for (size_t i = 0; i < user.size(); ++i) user[i] = static_cast<uint8_t>(255 - i * 3);
    std::vector<uint8_t> user_again(kUserRecordSize);
    encode_user_record(decode_user_record(user.data()), user_again.data());
    EXPECT_EQ(user_again, user);
}

// Forty 14-byte stars make the 560-byte block. The last star, index 39, starts at 546, so its y is
// at 556 and its size class at 558, the block's final two bytes.
TEST(RecordSlotFormat, ConstellationBlockHoldsFortyStarsOfFourteenBytes) {
    ConstellationBlock stars{};
    stars[39] = {-4000.0, 12, -7, 0xBEEF};
    std::vector<uint8_t> bytes(kConstellationBlockSize);
    encode_constellation_block(stars, bytes.data());
    EXPECT_EQ(get_f64(bytes.data() + 14 * 39), -4000.0);
    EXPECT_EQ(get_i16(bytes.data() + 14 * 39 + 10), -7);
    // 0xBEEF has the top bit of 16 bits set, so the decoded size class must come back unsigned to
    // equal it.
    EXPECT_EQ(get_u16(bytes.data() + 558), 0xBEEF);
    EXPECT_EQ(decode_constellation_block(bytes.data())[39].size_class, 0xBEEF);
}

// The record area is twice the record buffer, 2 × 19475 = 38950. The user table offset also takes
// this number for stored versions from 316 on. The slot's 32-bit value is its last field and ends
// exactly at kSlotSize.
TEST(RecordSlotFormat, SizesOfTheFileLayout) {
    EXPECT_EQ(kRecordAreaSize, 38950u);
    EXPECT_EQ(kRecordBufferSize, 19475u);
    EXPECT_EQ(kConstellationBlockSize, 560u);
    EXPECT_EQ(kLastLaunchFileSize, 594u);
    EXPECT_EQ(kSlotValue + 4, kSlotSize);
    // Category names are indexed by the category constants, and index 24 is checked by number.
    EXPECT_EQ(kCategoryNames[kSlowestOrbit], std::string("Slowest Orbit"));
    EXPECT_EQ(kCategoryNames[kLuckiestOrbit], std::string("Luckiest Orbit"));
    EXPECT_EQ(kCategoryNames[24], std::string("Longest Visible Natural Orbit"));
}

// A user record holds the key byte at 0, the name scrambled with that key in the 20 bytes from 1,
// a signed 32-bit word at 21, and an unsigned 32-bit value at 25, stored low byte first.
TEST(UserRecordFormat, FieldsSitAtTheirOffsets) {
    uint8_t bytes[kUserRecordSize];
    // 62199 is a quota word; by the decoding table below it gives counter 60000 and no orbits
    // left.
    encode_user_record(make_user_record("Kim", 0x33, 62199, 0x01020304), bytes);
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(descramble_field(bytes + 1, 20, 0x33), "Kim");
    EXPECT_EQ(get_i32(bytes + 21), 62199);
    EXPECT_EQ(bytes[25], 0x04);
    EXPECT_EQ(get_u32(bytes + 25), 0x01020304u);
}

// For each non-zero key, the name's second character equals the key. XOR would turn that byte into
// zero, which ends the text, so the byte must be stored as it is. The same rule leaves 'A'
// unchanged when the key is 'A'.
TEST(Scrambling, RoundTripsEveryKeyIncludingBytesEqualToIt) {
    for (int key = 1; key < 256; ++key) {
        std::string name = "A";
        name += static_cast<char>(key);  // the byte that must stay as it is
        name += "z~";
        uint8_t field[kNameFieldSize];
        store_scrambled(field, sizeof field, name, static_cast<uint8_t>(key));
        EXPECT_EQ(field[1], key);
        EXPECT_EQ(field[0], key == 'A' ? 'A' : 'A' ^ key);
        EXPECT_EQ(descramble_field(field, sizeof field, static_cast<uint8_t>(key)), name) << key;
    }
}

// A 20-byte name field keeps 19 characters and a zero at index 19. Longer names are cut to 19
// characters, and the 0xEE filler past the field proves nothing is written beyond it.
TEST(Scrambling, NamesFitTheirFieldAndLongOnesAreCut) {
    uint8_t field[kNameFieldSize + 4];
    std::memset(field, 0xEE, sizeof field);
    store_scrambled(field, kNameFieldSize, std::string(19, 'n'), kFixedKey);
    EXPECT_EQ(field[19], 0);
    EXPECT_EQ(descramble_field(field, kNameFieldSize, kFixedKey), std::string(19, 'n'));
    store_scrambled(field, kNameFieldSize, std::string(40, 'L'), kFixedKey);
    EXPECT_EQ(field[19], 0);
    EXPECT_EQ(field[kNameFieldSize], 0xEE);  // nothing written past the field
    EXPECT_EQ(descramble_field(field, kNameFieldSize, kFixedKey).size(), 19u);
    EXPECT_EQ(clip_name(std::string(30, 'x')), std::string(19, 'x'));
}

// With no zero byte in the field, the read stops after kNameFieldSize characters and never reaches
// the extra byte. Key 0 leaves the 'q's as they are.
TEST(Scrambling, UnterminatedFieldIsReadNoFurtherThanItsSize) {
    uint8_t field[kNameFieldSize + 1];
    std::memset(field, 'q', sizeof field);
    EXPECT_EQ(descramble_field(field, kNameFieldSize, 0).size(), kNameFieldSize);
    // XOR with 0 changes nothing, so a zero fixed key would let the tests that scramble with
    // kFixedKey pass without any scrambling taking place.
    EXPECT_NE(kFixedKey, 0);
}

// One row of the quota table: the stored word, the counter and extended mark it decodes to, and
// the orbits left for that counter.
struct QuotaCase {
    int32_t word;
    int32_t counter;
    bool extended;
    int64_t left;
};

// Plain words keep 2199 below the counter, so 0 and 2199 give counter 0 and 2200 gives 1. The
// cases from 1000000000 up are extended and keep 1000002199 below the counter, though 1000000000
// itself gives 0. Orbits left are 60000 minus the counter and stop at 0: 62199 (counter 60000) and
// 70000 (counter 67801) both leave none. The INT32_MIN row needs 64 bits to leave 60000 +
// 2147483648.
TEST(QuotaWord, Decoding) {
    const QuotaCase cases[] = {
        {0, 0, false, 60000},
        {2199, 0, false, 60000},
        {2200, 1, false, 59999},
        {1000002199, 0, true, 60000},
        {1000000000, 0, true, 60000},
        {62199, 60000, false, 0},
        {70000, 67801, false, 0},
        {INT32_MAX, INT32_MAX - 1000000000 - 2199, true, 0},
        {INT32_MIN, INT32_MIN, false, 60000 - static_cast<int64_t>(INT32_MIN)},
    };
    for (const QuotaCase& c : cases) {
        Quota quota = decode_quota_word(c.word);
        EXPECT_EQ(quota.counter, c.counter) << c.word;
        EXPECT_EQ(quota.extended, c.extended) << c.word;
        EXPECT_EQ(orbits_left(quota.counter), c.left) << c.word;
    }
}

// Encoding adds 2199, plus 1000000000 when the quota is extended. For INT32_MAX that sum would
// pass the top of int32_t, so the result stays at INT32_MAX, which still decodes as extended.
TEST(QuotaWord, EncodingKeepsTheExtendedMarkAndRoundTrips) {
    EXPECT_EQ(encode_quota_word(1, false), 2200);
    EXPECT_EQ(encode_quota_word(0, true), 1000002199);
    EXPECT_EQ(encode_quota_word(INT32_MAX, true), INT32_MAX);
    // Counters up to the full 60000 survive a round trip with either mark.
    for (int32_t counter : {0, 1, 59999, 60000}) {
        for (bool extended : {false, true}) {
            Quota quota = decode_quota_word(encode_quota_word(counter, extended));
            EXPECT_EQ(quota.counter, counter);
            EXPECT_EQ(quota.extended, extended);
        }
    }
}

// Both ends of each version range are listed. Version 150 moves the user table from 29602 to
// 31160, 170 moves it to 34276, and so on up to 38950 from 316. Each step is 1558 bytes, except
// the 3116 at version 170.
TEST(UserTableOffset, ByStoredVersion) {
    const struct {
        uint16_t version;
        size_t offset;
    } cases[] = {{0, 29602},     {149, 29602},   {150, 31160},  {169, 31160},
                 {170, 34276},   {194, 34276},   {195, 35834},  {307, 35834},
                 {308, 37392},   {315, 37392},   {316, 38950},  {317, 38950},
                 {65535, 38950}};
    for (const auto& c : cases) EXPECT_EQ(user_table_offset_for_version(c.version), c.offset) << c.version;
}

// A month code is the last two digits of the year followed by the two-digit month. Monthly files
// join a four-letter prefix, the code and ".DAT"; personal-best files put "PB" between the
// initials and the code. Pixel file names swap the extension for "A" plus a two-digit number, and
// a name with no dot is replaced whole.
TEST(FileNames, MonthCodesAndNames) {
    EXPECT_EQ(month_code(2026, 12), "2612");
    EXPECT_EQ(month_code(2000, 1), "0001");
    EXPECT_EQ(monthly_file_name(kMonthlyRecordPrefix, 2000, 1), "ZAWR0001.DAT");
    EXPECT_EQ(monthly_file_name(kNewsPrefix, 2026, 12), "ZAEL2612.DAT");
    EXPECT_EQ(personal_best_file_name("AB", 2027, 5), "ABPB2705.DAT");
    EXPECT_EQ(user_statistics_file_name("AB"), "STATAB.DAT");
    EXPECT_EQ(pixel_file_name("/d/ZAWR2612.DAT", 5), "/d/ZAWR2612.A05");
    EXPECT_EQ(pixel_file_name("/d/ZARVIWR.DAT", 17), "/d/ZARVIWR.A17");
    EXPECT_EQ(pixel_file_name("X", 3), "A03");
    const struct {
        const char* constant;
        const char* name;
    } fixed[] = {
        {kMonthlyRecordPrefix, "ZAWR"},    {kNewsPrefix, "ZAEL"},
        {kStandingsHistoryPrefix, "ZASH"}, {kHoldingTimePrefix, "ZABP"},
        {kInitialsPrefix, "ZANM"},         {kRecordHistoryFile, "ZAWRHIST.DAT"},
        {kAllTimeRecordFile, "ZARVIWR.DAT"}, {kChampionsFile, "ZACH.DAT"},
        {kStatisticsDirectory, "Stats"},   {kSiteStatisticsFile, "ZASTAT2.DAT"},
        {kCategoryStatisticsFile, "CATSTAT2.DAT"}, {kAllTimePersonalBestFile, "ZARVIPB.DAT"},
        {kLastLaunchFile, "ZALAUNCH.DAT"}, {kLogFile, "ZarviLog.txt"},
    };
    // Pins each prefix and fixed file name to its exact text.
    for (const auto& f : fixed) EXPECT_STREQ(f.constant, f.name);
}

// One trailing '/' or '\\' on the directory is dropped before the name is joined with '/'. The
// root "/" therefore gives no doubled slash.
TEST(FileNames, OneTrailingSeparatorMakesNoDifference) {
    const std::string expected = "/srv/zarvi/ZAWR2612.DAT";
    for (const char* dir : {"/srv/zarvi", "/srv/zarvi/", "/srv/zarvi\\"})
        EXPECT_EQ(data_file_path(dir, "ZAWR2612.DAT"), expected) << dir;
    EXPECT_EQ(data_file_path("/", "ZACH.DAT"), "/ZACH.DAT");
}

}  // namespace
