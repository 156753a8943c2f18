// The record files' formats: the record slot and its launch and comet
// blocks, the user record and the quota word, text scrambling, and the
// names of every file. This header is their single definition; every
// program reads and writes them through it.
//
// All integers are little-endian and every field sits at a fixed offset;
// the codecs below go byte by byte, never through a struct's memory layout.
#pragma once

#include "records/categories.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// ---- Sizes and offsets ----

constexpr uint16_t kProgramVersion = 317;  // version 3.17 x 100
constexpr size_t kSlotSize = 779;
constexpr int kSlotsInArea = 50;
constexpr size_t kRecordAreaSize = kSlotSize * kSlotsInArea;     // 38950
constexpr size_t kRecordBufferSize = kSlotSize * kCategoryCount;  // 19475, the slots in use
constexpr size_t kUserTableOffset = kRecordAreaSize;
constexpr size_t kUserRecordSize = 29;

constexpr size_t kStarRecordSize = 14;
constexpr int kStarsInConstellation = 40;
constexpr size_t kConstellationBlockSize = kStarRecordSize * kStarsInConstellation;  // 560
constexpr size_t kLaunchBlockSize = 560;
constexpr int kStarsInLaunchBlock = 35;  // the trailer takes the place of stars 35 to 39
constexpr size_t kCometBlockSize = 34;
constexpr size_t kLastLaunchFileSize = kLaunchBlockSize + kCometBlockSize;  // 594

// Record slot.
constexpr size_t kSlotKey = 0;
constexpr size_t kSlotLaunch = 1;
constexpr size_t kSlotComet = 561;
constexpr size_t kSlotCaption1 = 595;
constexpr size_t kSlotCaption2 = 675;
constexpr size_t kSlotHolder = 755;
constexpr size_t kSlotValue = 775;
constexpr size_t kCaptionSize = 80;
constexpr size_t kNameFieldSize = 20;  // names of at most 19 characters and their zero
constexpr size_t kMaxNameLength = kNameFieldSize - 1;

// Launch block trailer (offsets within the block).
constexpr size_t kLaunchCometColour = 490;
constexpr size_t kLaunchOrbitsLeft = 504;
constexpr size_t kLaunchStarCount = 512;
constexpr size_t kLaunchRating = 514;
constexpr size_t kLaunchStepCounter = 518;
constexpr size_t kLaunchMaxX = 526;
constexpr size_t kLaunchMaxY = 528;
constexpr size_t kLaunchMinX = 540;
constexpr size_t kLaunchMinY = 542;
constexpr size_t kLaunchVersion = 544;
constexpr size_t kLaunchWrittenTime = 546;
constexpr size_t kLaunchDay = 554;
constexpr size_t kLaunchMonth = 556;
constexpr size_t kLaunchYear = 558;

// User record.
constexpr size_t kUserKey = 0;
constexpr size_t kUserName = 1;
constexpr size_t kUserQuotaWord = 21;
constexpr size_t kUserNewsOffset = 25;

// The most any of our files can sensibly hold. Readers stop there, so a
// huge or endless file planted under one of our names costs a bounded read.
constexpr int kMaxUserRecords = 4096;
constexpr int64_t kMaxRecordHistorySize = 6 * 1000000;  // a million records
constexpr int kMaxStandingsHistoryEntries = 200000;
constexpr int kMaxInitialsEntries = 4096;
constexpr int kMaxChampionsEntries = 12 * 1000;
constexpr int64_t kMaxPixelFileSize = 64 << 20;  // 8 million points, far beyond any orbit's

// ---- Blocks ----

struct StarRecord {
    double mass = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t size_class = 0;
};

struct CometBlock {
    double x0 = 0, y0 = 0, vx0 = 0, vy0 = 0;
    uint16_t launch_star = 0;
};

// The launch block: the stored constellation whose last 70 bytes carry the
// record trailer. Bytes nobody sets are kept as found, so a block read and
// written back is unchanged.
struct LaunchBlock {
    std::array<StarRecord, kStarsInLaunchBlock> stars{};
    double comet_colour = 0;  // red + 256 x green + 65536 x blue
    std::array<uint8_t, 6> spare_498{};
    double orbits_left = 0;  // plus 1,000,000,000 when the quota was extended
    uint16_t star_count = 0;
    uint16_t rating = 0;  // 0: not stored, computed by the reader
    std::array<uint8_t, 2> spare_516{};
    double step_counter = 0;
    int16_t max_x = 0, max_y = 0;
    std::array<uint8_t, 10> spare_530{};
    int16_t min_x = 0, min_y = 0;
    uint16_t version = 0;       // program version x 100
    double written_time = 0;    // seconds since 1970 (UTC)
    uint16_t day = 0;           // local date of writing; day 0 = no date
    uint16_t month = 0;
    uint16_t year_since_1900 = 0;
};

StarRecord decode_star_record(const uint8_t* p);
void encode_star_record(const StarRecord& star, uint8_t* p);
// The constellation block: 40 star records, star i at 14 x i.
using ConstellationBlock = std::array<StarRecord, kStarsInConstellation>;
ConstellationBlock decode_constellation_block(const uint8_t* p);
void encode_constellation_block(const ConstellationBlock& stars, uint8_t* p);
CometBlock decode_comet_block(const uint8_t* p);
void encode_comet_block(const CometBlock& comet, uint8_t* p);
LaunchBlock decode_launch_block(const uint8_t* p);
void encode_launch_block(const LaunchBlock& block, uint8_t* p);

// ---- Record slot ----

// A slot as stored: the text fields stay scrambled with the slot's key.
struct RecordSlot {
    uint8_t key = 0;  // 0: empty slot
    LaunchBlock launch;
    CometBlock comet;
    std::array<uint8_t, kCaptionSize> caption1{};
    std::array<uint8_t, kCaptionSize> caption2{};
    std::array<uint8_t, kNameFieldSize> holder{};
    uint32_t value = 0;
};

RecordSlot decode_record_slot(const uint8_t* p);
void encode_record_slot(const RecordSlot& slot, uint8_t* p);
std::string slot_holder(const RecordSlot& slot);
std::string slot_caption1(const RecordSlot& slot);
std::string slot_caption2(const RecordSlot& slot);

// ---- User record and quota ----

constexpr int32_t kMonthlyQuota = 60000;
constexpr int32_t kQuotaWordBias = 2199;
constexpr int32_t kExtendedMark = 1000000000;

struct UserRecord {
    uint8_t key = 0;  // 0: free record, skipped by every reader
    std::array<uint8_t, kNameFieldSize> name{};  // scrambled with key
    int32_t quota_word = 0;
    uint32_t news_offset = 0;
};

UserRecord decode_user_record(const uint8_t* p);
void encode_user_record(const UserRecord& record, uint8_t* p);
std::string user_record_name(const UserRecord& record);
UserRecord make_user_record(const std::string& name, uint8_t key, int32_t quota_word,
                            uint32_t news_offset);

struct Quota {
    int32_t counter = 0;  // orbits flown this month
    bool extended = false;
};
Quota decode_quota_word(int32_t word);
// As the screen saver stores it: counter + 2199, plus the extended mark.
int32_t encode_quota_word(int32_t counter, bool extended);
// 60000 - counter, never below 0.
int64_t orbits_left(int32_t counter);

// Where the user table of a file starts, by the version stored in slot 0
// (older releases had fewer categories and so a shorter record area).
size_t user_table_offset_for_version(uint16_t version);
int categories_for_version(uint16_t version);

// A random scramble key from 10 to 255, drawn from the program's generator.
uint8_t new_scramble_key();

// ---- Text scrambling ----

// Every byte before the first zero is XORed with the key, except a byte equal
// to the key, which stays (so no zero byte appears). Its own inverse.
constexpr uint8_t kFixedKey = 0xA5;  // the key of files without their own
void scramble_in_place(uint8_t* text, size_t field_size, uint8_t key);
// Reads a zero-terminated field (at most field_size bytes) and descrambles it.
std::string descramble_field(const uint8_t* field, size_t field_size, uint8_t key);
// Stores text (cut to field_size - 1 bytes) zero-padded and scrambled.
void store_scrambled(uint8_t* field, size_t field_size, const std::string& text, uint8_t key);
// Cuts a user name to what a name field holds.
std::string clip_name(const std::string& name);

// ---- File names ----

constexpr const char* kMonthlyRecordPrefix = "ZAWR";
constexpr const char* kNewsPrefix = "ZAEL";
constexpr const char* kStandingsHistoryPrefix = "ZASH";
constexpr const char* kHoldingTimePrefix = "ZABP";
constexpr const char* kInitialsPrefix = "ZANM";
constexpr const char* kRecordHistoryFile = "ZAWRHIST.DAT";
constexpr const char* kAllTimeRecordFile = "ZARVIWR.DAT";
constexpr const char* kChampionsFile = "ZACH.DAT";
constexpr const char* kStatisticsDirectory = "Stats";
constexpr const char* kSiteStatisticsFile = "ZASTAT2.DAT";
constexpr const char* kCategoryStatisticsFile = "CATSTAT2.DAT";
constexpr const char* kAllTimePersonalBestFile = "ZARVIPB.DAT";  // Windows directory
constexpr const char* kLastLaunchFile = "ZALAUNCH.DAT";          // Windows directory
constexpr const char* kLogFile = "ZarviLog.txt";                 // Windows directory

// "2612" for December 2026: two-digit year first, so names sort by time.
std::string month_code(int year, int month);
// prefix + month code + ".DAT", e.g. "ZAWR2612.DAT".
std::string monthly_file_name(const char* prefix, int year, int month);
// initials + "PB" + month code + ".DAT", e.g. "ABPB2705.DAT".
std::string personal_best_file_name(const std::string& initials, int year, int month);
// "STAT" + initials + ".DAT", in the statistics directory.
std::string user_statistics_file_name(const std::string& initials);
// A record file's pixel file: its last three characters become "A" and the
// two-digit category (ZAWR2612.A05).
std::string pixel_file_name(const std::string& record_path, int category);
// The directory and a file in it; one trailing separator ('/' or '\') of
// the directory is dropped first.
std::string data_file_path(const std::string& directory, const std::string& name);
