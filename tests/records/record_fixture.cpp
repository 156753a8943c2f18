/*
 * Builds record files byte by byte for tests and provides the shared RecordsTest fixture.
 * make_record_slot fills in a slot as a writer would: fixed launch fields, plus a holder and
 * caption scrambled with the slot key 0x77. RecordFileBuilder starts from a zeroed record area.
 * slot() overwrites one category's bytes in place, while user() and free_user() append user
 * records after the area, so slots and users can be added in any order. RecordsTest sets up a
 * fresh config and state for the user Pat, and plant_two_players also writes the history and
 * initials that a rename test reads.
 */
#include "record_fixture.h"

RecordSlot make_record_slot(const std::string& holder, uint32_t value, uint16_t rating) {
    RecordSlot slot;
    // The key must be set before the store_scrambled calls below, because both of them scramble
    // with it.
    slot.key = 0x77;
    slot.launch.star_count = 20;
    slot.launch.rating = rating;
    slot.launch.orbits_left = 59000.7;
    slot.launch.version = kProgramVersion;
    slot.launch.day = 14;
    slot.launch.month = 12;
    // 1900 + 126 gives the year 2026, matching the fixture's December 2026.
    slot.launch.year_since_1900 = 126;
    store_scrambled(slot.holder.data(), slot.holder.size(), holder, slot.key);
    store_scrambled(slot.caption1.data(), slot.caption1.size(), "caption one", slot.key);
    slot.value = value;
    return slot;
}

RecordFileBuilder& RecordFileBuilder::slot(int category, const RecordSlot& slot) {
    uint8_t bytes[kSlotSize];
    encode_record_slot(slot, bytes);
    // The slot sits at kSlotSize × category. replace keeps the string at kRecordAreaSize for any
    // category inside the area, and the size_t cast keeps the multiplication unsigned.
    bytes_.replace(kSlotSize * static_cast<size_t>(category), kSlotSize,
                   reinterpret_cast<const char*>(bytes), kSlotSize);
    return *this;
}

RecordFileBuilder& RecordFileBuilder::user(const std::string& name, int32_t quota_word,
                                           uint32_t news_offset, uint8_t key) {
    uint8_t bytes[kUserRecordSize];
    encode_user_record(make_user_record(name, key, quota_word, news_offset), bytes);
    bytes_.append(reinterpret_cast<const char*>(bytes), kUserRecordSize);
    return *this;
}

RecordFileBuilder& RecordFileBuilder::free_user() {
    // A free user slot is a record of all zero bytes.
    bytes_.append(kUserRecordSize, '\0');
    return *this;
}

#include "platform/clock.h"
#include "platform/sharedfile.h"
#include "platform/waiting_open.h"
#include "records/data_paths.h"
#include "records/holding_time.h"
#include "records/initials_file.h"
#include "records/record_area.h"
#include "records/record_history.h"
#include "records/records_config.h"
#include "records/records_run.h"
#include "records/standings_history.h"
#include "records/standings.h"
#include "records/users.h"

void RecordsTest::SetUp() {
    PlatformTest::SetUp();
    reset_records_config();
    reset_records_state();
    reset_shared_file_state();
    // The data directory must be pointed at the test environment after reset_records_config, since
    // that reset would otherwise undo it.
    g_records_config.data_directory = env->datadir();
    g_records_config.user_name = "Pat";
    g_records_config.initials = "PT";
}

void RecordsTest::TearDown() {
    free_record_data();
    PlatformTest::TearDown();
}

std::string RecordsTest::data_path(const std::string& name) const {
    return env->datadir() + "/" + name;
}

int64_t december(int day, int hour, int minute, int second) {
    // For example, december(14, 10) is the fixture's starting time, 14 December 2026 at 10:00.
    return clock_from_local(2026, 12, day, hour, minute, second);
}

bool plant_two_players(const std::string& monthly_record_path) {
    // Pat holds slots 3 and 9 and Kim holds slot 10, all with value 10 and rating 500. Kim's user
    // record comes before Pat's.
    const bool written = write_file(monthly_record_path, RecordFileBuilder()
                                                             .slot(3, make_record_slot("Pat", 10, 500))
                                                             .slot(9, make_record_slot("Pat", 10, 500))
                                                             .slot(10, make_record_slot("Kim", 10, 500))
                                                             .user("Kim", 0)
                                                             .user("Pat", 2199 + 8)
                                                             .bytes());
    // Only the result of the file write is returned; the history and initials calls that follow
    // are not checked.
    record_records_held_change("Pat", kCreateHistoryOnly);
    record_records_held_change("Pat", 2);
    record_initials("PT", "Pat");
    return written;
}
