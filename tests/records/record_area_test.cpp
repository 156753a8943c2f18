// Reading record areas and slots, loading a replay, writing slot bytes.
#include "platform/clock.h"
#include "platform/sharedfile.h"
#include "record_fixture.h"
#include "records/data_paths.h"
#include "records/le_bytes.h"
#include "records/record_area.h"
#include "records/record_history.h"
#include "records/records_config.h"
#include "support/test_env.h"

#include <vector>

namespace {

// Checks how the month's record file is read into a record area buffer, how single slots are
// decoded from that buffer, how a replay is loaded from one slot, and how slot bytes are written
// back. Each test resets the config, run paths, record history and shared-file state, then points
// the data directory at the test environment. The buffer is prefilled with 0xAB, so a slot that
// read_record_area leaves untouched would not decode to the expected defaults. TearDown frees the
// global record data so that a buffer allocated for ReadRecordData does not carry over into the
// next test.
class RecordAreaTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        reset_records_config();
        reset_run_paths();
        reset_record_history();
        reset_shared_file_state();
        g_records_config.data_directory = env->datadir();
        path = env->datadir() + "/ZAWR2612.DAT";
        area.assign(kRecordBufferSize, 0xAB);
    }
    void TearDown() override {
        free_record_data();
        PlatformTest::TearDown();
    }
    std::string path;
    std::vector<uint8_t> area;
};

TEST_F(RecordAreaTest, MissingFileReadsAsEmptySlots) {
    // A missing file is not an error: it reports Missing and fills the buffer with empty slots.
    EXPECT_EQ(read_record_area(path, area.data()), RecordAreaStatus::Missing);
    for (int c = 0; c < kCategoryCount; ++c) {
        SlotReading slot = read_slot(area.data(), c);
        EXPECT_FALSE(slot.is_record);
        // kLuckiestOrbit is the one category whose empty value is 0; every other category reads 1.
        EXPECT_EQ(slot.value, c == kLuckiestOrbit ? 0u : 1u) << c;
        EXPECT_TRUE(slot.holder.empty());
        EXPECT_TRUE(slot.date.empty());
    }
}

TEST_F(RecordAreaTest, MissingDataDirectoryMakesEverySlotUnavailable) {
    // When the directory is missing, every slot reads 0xFFFFFFFF except kSlowestOrbit, which reads
    // 0. This is the reverse of the empty defaults, so an unreadable area gives different slot
    // values from an empty one.
    EXPECT_EQ(read_record_area(env->datadir() + "/gone/ZAWR2612.DAT", area.data()),
              RecordAreaStatus::Unavailable);
    for (int c = 0; c < kCategoryCount; ++c) {
        SlotReading slot = read_slot(area.data(), c);
        EXPECT_FALSE(slot.is_record);
        EXPECT_EQ(slot.value, c == kSlowestOrbit ? 0u : 0xFFFFFFFFu) << c;
    }
}

TEST_F(RecordAreaTest, FileThatCannotBeOpenedIsUnavailableNotEmpty) {
    ASSERT_TRUE(write_file(path, RecordFileBuilder().slot(0, make_record_slot("Pat", 5)).bytes()));
    // A second handle that shares nothing keeps read_record_area from opening the file while it is
    // held.
    SharedFile exclusive =
        shared_open(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE, Disposition::OpenExisting);
    ASSERT_TRUE(exclusive);
    EXPECT_EQ(read_record_area(path, area.data()), RecordAreaStatus::Unavailable);
    // Slot 3 was never written, yet it reads as unavailable rather than empty, because the status
    // applies to the whole area.
    EXPECT_EQ(read_slot(area.data(), 3).value, 0xFFFFFFFFu);
    exclusive.close();
    EXPECT_EQ(read_record_area(path, area.data()), RecordAreaStatus::Read);
    EXPECT_EQ(read_slot(area.data(), 0).value, 5u);
}

TEST_F(RecordAreaTest, ShortFileFillsOnlyItsOwnSlots) {
    std::string bytes = RecordFileBuilder().slot(0, make_record_slot("Pat", 42)).bytes();
    // The file is cut to 1000 bytes. Slot 0 is still decoded, and the slots past the end read as
    // empty (value 1).
    ASSERT_TRUE(write_file(path, bytes.substr(0, 1000)));
    EXPECT_EQ(read_record_area(path, area.data()), RecordAreaStatus::Read);
    EXPECT_TRUE(read_slot(area.data(), 0).is_record);
    EXPECT_EQ(read_slot(area.data(), 0).value, 42u);
    EXPECT_FALSE(read_slot(area.data(), 1).is_record);
    EXPECT_EQ(read_slot(area.data(), 1).value, 1u);
}

TEST_F(RecordAreaTest, RecordSlotGivesEveryOutput) {
    RecordSlot slot = make_record_slot("Pat", 123456, 640);
    // The date is taken at 14 December, 10:05. Only its day and its " 10:05" tail are checked,
    // since the rest of the format is not fixed by this test.
    slot.launch.written_time = static_cast<double>(clock_from_local(2026, 12, 14, 10, 5, 0));
    ASSERT_TRUE(write_file(path, RecordFileBuilder().slot(7, slot).bytes()));
    read_record_area(path, area.data());
    SlotReading reading = read_slot(area.data(), 7);
    EXPECT_TRUE(reading.is_record);
    EXPECT_EQ(reading.value, 123456u);
    EXPECT_EQ(reading.holder, "Pat");
    EXPECT_EQ(reading.star_text, "(20)");
    // make_record_slot stores 59000.7 orbits left; the reading truncates this to 59000.
    EXPECT_EQ(reading.orbits_left, 59000);
    EXPECT_EQ(reading.rating, 640);
    EXPECT_EQ(reading.date.substr(reading.date.size() - 6), " 10:05");
    EXPECT_NE(reading.date.find("14"), std::string::npos);
}

// With a star count of 0, day 0 or month 13, the reading gives empty star text or an empty date. A
// NaN orbit count reads as 0, and 1e300 stays positive instead of wrapping.
TEST_F(RecordAreaTest, OddStoredFieldsReadSafely) {
    RecordSlot slot = make_record_slot("Pat", 9);
    slot.launch.star_count = 0;
    slot.launch.day = 0;
    slot.launch.orbits_left = std::numeric_limits<double>::quiet_NaN();
    RecordSlot bad_date = make_record_slot("Kim", 9);
    bad_date.launch.month = 13;
    bad_date.launch.orbits_left = 1e300;
    ASSERT_TRUE(write_file(path, RecordFileBuilder().slot(0, slot).slot(1, bad_date).bytes()));
    read_record_area(path, area.data());
    SlotReading reading = read_slot(area.data(), 0);
    EXPECT_TRUE(reading.star_text.empty());
    EXPECT_TRUE(reading.date.empty());
    EXPECT_EQ(reading.orbits_left, 0);
    reading = read_slot(area.data(), 1);
    EXPECT_TRUE(reading.date.empty());
    EXPECT_GT(reading.orbits_left, 0);
}

TEST_F(RecordAreaTest, KeyedSlotWithAllBitsValueIsUnavailable) {
    // In both category 16 and category 17 the stored value is all ones. Category 16 shows it as no
    // record with 0xFFFFFFFF, while category 17 shows 0 with no holder.
    ASSERT_TRUE(write_file(path, RecordFileBuilder()
                                     .slot(16, make_record_slot("Pat", 0xFFFFFFFF))
                                     .slot(17, make_record_slot("Pat", 0xFFFFFFFF))
                                     .bytes()));
    read_record_area(path, area.data());
    EXPECT_FALSE(read_slot(area.data(), 16).is_record);
    EXPECT_EQ(read_slot(area.data(), 16).value, 0xFFFFFFFFu);
    EXPECT_EQ(read_slot(area.data(), 17).value, 0u);
    EXPECT_TRUE(read_slot(area.data(), 17).holder.empty());
}

TEST_F(RecordAreaTest, MissingRatingIsComputedFromTheHistory) {
    // A one-entry history (category 4, value 100). Slot 4 stores 150 with rating 0, so any rating
    // reported must be computed.
    uint8_t entry[6];
    put_u16(entry, 4);
    put_u32(entry + 2, 100);
    ASSERT_TRUE(write_file(env->datadir() + "/ZAWRHIST.DAT",
                           std::string(reinterpret_cast<char*>(entry), 6)));
    ASSERT_TRUE(write_file(path, RecordFileBuilder().slot(4, make_record_slot("Pat", 150)).bytes()));
    read_record_area(path, area.data());
    // 150 reaches the single history value, so the computed rating is the full scale of 1000.
    // Passing false skips the computation and leaves the stored 0.
    EXPECT_EQ(read_slot(area.data(), 4).rating, 1000);
    EXPECT_EQ(read_slot(area.data(), 4, false).rating, 0);
}

TEST_F(RecordAreaTest, RecordDataBufferNeedsAllocating) {
    // Before allocate_record_data there is no global buffer. The read reports NoBuffer, and
    // ReadSlot falls back to the empty luckiest-orbit value 0.
    EXPECT_EQ(ReadRecordData(path), RecordAreaStatus::NoBuffer);
    EXPECT_EQ(ReadSlot(kLuckiestOrbit).value, 0u);
    ASSERT_TRUE(allocate_record_data());
    ASSERT_TRUE(write_file(path, RecordFileBuilder().slot(2, make_record_slot("Pat", 77)).bytes()));
    EXPECT_EQ(ReadRecordData(path), RecordAreaStatus::Read);
    EXPECT_EQ(ReadSlot(2).value, 77u);
}

TEST_F(RecordAreaTest, StoringIntoAMissingFileCreatesTheRecordArea) {
    ASSERT_TRUE(store_record_slot(path, 0, make_record_slot("Pat", 5)));
    std::string bytes = read_file(path);
    // The new file holds a whole record area of zeros, with only category 0's kSlotSize bytes
    // written. Its first byte matches the key 0x77 set by make_record_slot.
    ASSERT_EQ(bytes.size(), kRecordAreaSize);
    EXPECT_EQ(bytes.find_first_not_of('\0', kSlotSize), std::string::npos);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x77);
}

TEST_F(RecordAreaTest, ShortFileIsPaddedAndAUserTableIsKept) {
    // A 1000-byte file is padded to kRecordAreaSize when slot 3 is stored. A launch_star of 0xFFFF
    // in the comet data comes back as 0.
    ASSERT_TRUE(write_file(path, std::string(1000, '\0')));
    RecordSlot slot = make_record_slot("Pat", 31);
    slot.comet.launch_star = 0xFFFF;
    ASSERT_TRUE(store_record_slot(path, 3, slot));
    std::string bytes = read_file(path);
    ASSERT_EQ(bytes.size(), kRecordAreaSize);
    const uint8_t* at = reinterpret_cast<const uint8_t*>(bytes.data()) + 3 * kSlotSize;
    EXPECT_EQ(decode_record_slot(at).value, 31u);
    EXPECT_EQ(decode_record_slot(at).comet.launch_star, 0);

    // The user records appended after the area must survive a store into the last category, 24,
    // unchanged in both length and bytes.
    std::string with_users = RecordFileBuilder().user("Kim", 2200).user("Lee", 2300).bytes();
    ASSERT_TRUE(write_file(path, with_users));
    ASSERT_TRUE(store_record_slot(path, 24, make_record_slot("Kim", 8)));
    bytes = read_file(path);
    ASSERT_EQ(bytes.size(), with_users.size());
    EXPECT_EQ(bytes.substr(kRecordAreaSize), with_users.substr(kRecordAreaSize));
}

TEST_F(RecordAreaTest, StoringNeedsAWritableFolder) {
    // Storing fails in a missing folder and for category 25. The failed category-25 store leaves
    // no file behind.
    EXPECT_FALSE(store_record_slot(env->datadir() + "/gone/ZAWR2612.DAT", 0,
                                   make_record_slot("Pat", 5)));
    EXPECT_FALSE(store_record_slot(path, 25, make_record_slot("Pat", 5)));
    EXPECT_FALSE(shared_file_exists(path));
}

TEST_F(RecordAreaTest, ReplayRecordComesBackDescrambled) {
    RecordSlot slot = make_record_slot("Pat", 5);
    slot.launch.step_counter = 4321.0;
    slot.comet.x0 = 12.5;
    // caption2 is scrambled with the slot's own key, as make_record_slot does for the holder and
    // caption1.
    store_scrambled(slot.caption2.data(), slot.caption2.size(), "second", slot.key);
    ASSERT_TRUE(write_file(path, RecordFileBuilder().slot(6, slot).bytes()));
    ReplayRecord replay;
    ASSERT_TRUE(load_replay_record(path, 6, &replay));
    EXPECT_EQ(replay.caption1, "caption one");
    EXPECT_EQ(replay.caption2, "second");
    // The launch step_counter comes back as the replay's step_limit.
    EXPECT_EQ(replay.step_limit, 4321.0);
    EXPECT_EQ(replay.comet.x0, 12.5);
    EXPECT_EQ(replay.launch.star_count, 20);
}

TEST_F(RecordAreaTest, ReplayRecordFailures) {
    std::string bytes = RecordFileBuilder().slot(6, make_record_slot("Pat", 5)).bytes();
    ASSERT_TRUE(write_file(path, bytes));
    ReplayRecord replay;
    EXPECT_FALSE(load_replay_record(path, 5, &replay));        // empty slot
    EXPECT_FALSE(load_replay_record(path, -1, &replay));       // no such category
    EXPECT_FALSE(load_replay_record(path, 25, &replay));
    EXPECT_FALSE(load_replay_record(path + "X", 6, &replay));  // no such file
    // The file is cut 100 bytes into slot 6, so the slot is only partly present.
    ASSERT_TRUE(write_file(path, bytes.substr(0, 6 * kSlotSize + 100)));
    EXPECT_FALSE(load_replay_record(path, 6, &replay));        // cut short
    ASSERT_TRUE(write_file(path, bytes));
    // A handle open for writing is held until the end of the test, and the load refuses while it
    // is open.
    SharedFile writer =
        shared_open(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ_WRITE, Disposition::OpenExisting);
    EXPECT_FALSE(load_replay_record(path, 6, &replay));  // being written
}

}  // namespace
