// Writing record slots, pixel files and the all-time personal best.
#include "platform/sharedfile.h"
#include "record_fixture.h"
#include "records/le_bytes.h"
#include "records/record_area.h"
#include "records/record_writer.h"
#include "records/records_config.h"
#include "records/records_run.h"
#include "records/users.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Drives the record writer end to end against a fixture data directory and checks the files it
// leaves behind. It checks three things: a slot read back at kSlotSize times its category, the
// pixel file beside a world record, and the all-time personal-best file under windir. Tests set
// g_user and g_records_config before each write, build the orbit with sample_orbit so every field
// written can be compared, and read slots back through slot_in. value_beats and
// check_all_time_personal_best decide, per category, when a new value replaces a stored one.
MetaRecord meta(MetaRecordKind kind, int32_t x, int32_t y, COLORREF colour) {
    MetaRecord record;
    record.kind = kind;
    record.x = x;
    record.y = y;
    record.colour = colour;
    return record;
}

RecordOrbit sample_orbit() {
    RecordOrbit orbit;
    orbit.launch.stars[0].mass = 3.5;
    orbit.launch.stars[0].x = 100;
    orbit.launch.stars[34].y = -7;
    orbit.launch.spare_498 = {1, 2, 3, 4, 5, 6};
    orbit.launch.spare_530[9] = 0x5A;
    orbit.comet.x0 = 400.25;
    orbit.comet.vy0 = -1.5;
    orbit.comet.launch_star = 0xFFFF;
    orbit.comet_colour = 255 + 256 * 128;
    orbit.star_count = 20;
    orbit.step_counter = 12345;
    orbit.min_x = -40;
    orbit.min_y = 3;
    orbit.max_x = 900;
    orbit.max_y = 598;
    orbit.recording = {meta(MetaRecordKind::State, 0, 0, 0),
                       meta(MetaRecordKind::Pixel, 10, 20, RGB(1, 2, 3)),
                       meta(MetaRecordKind::Line, 5, 5, RGB(9, 9, 9)),
                       meta(MetaRecordKind::Pixel, -3, 700, PALETTEINDEX(7)),
                       meta(MetaRecordKind::State, 0, 0, 0)};
    return orbit;
}

const SlotCaptions kCaptions{"Loopiest Orbit: 4242", "WR: 5000 by Kim"};

class RecordWriterTest : public RecordsTest {
protected:
    // Decodes the slot for a category straight from the file bytes, at offset kSlotSize *
    // category, so category 5 starts five slots in. A missing file, or one too short to hold that
    // slot, gives a default RecordSlot, and the rules test relies on that.
    RecordSlot slot_in(const std::string& path, int category) {
        std::string bytes = read_file(path);
        size_t at = kSlotSize * static_cast<size_t>(category);
        if (bytes.size() < at + kSlotSize) return RecordSlot{};
        return decode_record_slot(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
    }
    // The all-time personal best lives under windir rather than the data directory, which is why
    // it can still be written when no data directory exists.
    std::string all_time_pb_path() const { return env->windir() + "/ZARVIPB.DAT"; }
};

TEST_F(RecordWriterTest, PersonalBestIntoAMissingFileFillsOnlyItsSlot) {
    // With a counter of 100 and no extension, orbits_left below reads 60000 - 100 = 59900.
    g_user.quota_counter = 100;
    const std::string path = data_path("PTPB2612.DAT");
    // An empty path lets the writer pick the personal-best file itself; the test then reads it
    // from data_path.
    ASSERT_TRUE(write_record_slot('P', 0, 4242, "", 0, sample_orbit(), kCaptions));

    std::string bytes = read_file(path);
    ASSERT_EQ(bytes.size(), kRecordAreaSize);
    // The file is created at full record-area size and only slot 0 is filled, so every byte from
    // kSlotSize on stays zero.
    EXPECT_EQ(bytes.find_first_not_of('\0', kSlotSize), std::string::npos);
    RecordSlot slot = slot_in(path, 0);
    EXPECT_GE(slot.key, 10);
    EXPECT_EQ(slot_caption1(slot), kCaptions.line1);
    EXPECT_EQ(slot_caption2(slot), kCaptions.line2);
    EXPECT_EQ(slot_holder(slot), "Pat");
    EXPECT_EQ(slot.value, 4242u);
    // Stored scrambled, not as plain text.
    EXPECT_EQ(bytes.find("Pat"), std::string::npos);

    const LaunchBlock& block = slot.launch;
    EXPECT_EQ(block.stars[0].mass, 3.5);
    EXPECT_EQ(block.stars[0].x, 100);
    EXPECT_EQ(block.stars[34].y, -7);
    EXPECT_EQ(block.spare_498, (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(block.spare_530[9], 0x5A);
    EXPECT_EQ(block.comet_colour, 255 + 256 * 128);
    EXPECT_EQ(block.star_count, 20);
    // The rating is the fifth argument of write_record_slot: 0 here, 640 in the world-record test.
    EXPECT_EQ(block.rating, 0);
    EXPECT_EQ(block.orbits_left, 59900.0);
    EXPECT_EQ(block.step_counter, 12345.0);
    EXPECT_EQ(block.min_x, -40);
    EXPECT_EQ(block.min_y, 3);
    EXPECT_EQ(block.max_x, 900);
    EXPECT_EQ(block.max_y, 598);
    EXPECT_EQ(block.version, 317);
    // The time and date fields come from the fixture's clock, not from the orbit.
    EXPECT_EQ(block.written_time, static_cast<double>(december(14, 10)));
    EXPECT_EQ(block.day, 14);
    EXPECT_EQ(block.month, 12);
    EXPECT_EQ(block.year_since_1900, 126);
    EXPECT_EQ(slot.comet.x0, 400.25);
    EXPECT_EQ(slot.comet.vy0, -1.5);
    // The orbit carried 0xFFFF as launch_star, but the stored slot holds 0.
    EXPECT_EQ(slot.comet.launch_star, 0);
    // Personal bests have no pixel files.
    EXPECT_FALSE(shared_file_exists(data_path("PTPB2612.A00")));
}

// Expected values follow 60000 minus the quota counter, plus 1000000000 when the user is extended.
// A counter of 60500 gives -500, stored as a negative count rather than clamped.
TEST_F(RecordWriterTest, OrbitsLeftAsStored) {
    struct Case {
        int32_t counter;
        bool extended;
        double stored;
    };
    const Case cases[] = {
        {0, false, 60000},
        {0, true, 1000060000},
        {60500, false, -500},  // a missed record, written as a personal best
    };
    for (const Case& c : cases) {
        g_user.quota_counter = c.counter;
        g_user.extended = c.extended;
        EXPECT_EQ(complete_launch_block(sample_orbit(), 7).orbits_left, c.stored) << c.counter;
    }
}

TEST_F(RecordWriterTest, WorldRecordKeepsTheUserTableAndWritesItsPixelFile) {
    // The two users occupy the bytes after kRecordAreaSize; a slot write must rewrite only the
    // record area and keep the file's length.
    std::string with_users = RecordFileBuilder().user("Kim", 2200).user("Lee", 2300).bytes();
    ASSERT_TRUE(write_file(monthly_record_path(), with_users));
    ASSERT_TRUE(write_record_slot('W', 5, 777, "", 640, sample_orbit(), kCaptions));

    std::string bytes = read_file(monthly_record_path());
    ASSERT_EQ(bytes.size(), with_users.size());
    EXPECT_EQ(bytes.substr(kRecordAreaSize), with_users.substr(kRecordAreaSize));
    RecordSlot slot = slot_in(monthly_record_path(), 5);
    EXPECT_EQ(slot.value, 777u);
    EXPECT_EQ(slot.launch.rating, 640);

    // Five records: two points, then zero entries for the other three.
    std::string pixels = read_file(data_path("ZAWR2612.A05"));
    // Each entry is 8 bytes: the colour as u32, then y and x as i16 with y first, so the pixel at
    // x 10, y 20 reads 20 then 10.
    ASSERT_EQ(pixels.size(), 40u);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(pixels.data());
    EXPECT_EQ(get_u32(p), RGB(1, 2, 3));
    EXPECT_EQ(get_i16(p + 4), 20);
    EXPECT_EQ(get_i16(p + 6), 10);
    // PALETTEINDEX(7) sets the top byte to 1, giving 0x01000007. The colour is stored unchanged,
    // and so are the out-of-range coordinates -3 and 700.
    EXPECT_EQ(get_u32(p + 8), 0x01000007u);
    EXPECT_EQ(get_i16(p + 12), 700);
    EXPECT_EQ(get_i16(p + 14), -3);
    EXPECT_EQ(pixels.find_first_not_of('\0', 16), std::string::npos);
}

TEST_F(RecordWriterTest, NewRecordReplacesTheOldRecordsPixels) {
    const std::string pixels = data_path("ZAWR2612.A02");
    // A 400-byte file already at this name must be replaced whole, not overwritten in place, so
    // the result is exactly 40 bytes.
    ASSERT_TRUE(write_file(pixels, std::string(400, 'x')));
    ASSERT_TRUE(write_record_slot('W', 2, 10, "", 0, sample_orbit(), kCaptions));
    EXPECT_EQ(read_file(pixels).size(), 40u);

    // No recording: the old picture goes rather than show the wrong orbit.
    RecordOrbit unrecorded = sample_orbit();
    unrecorded.recording.clear();
    ASSERT_TRUE(write_record_slot('W', 2, 11, "", 0, unrecorded, kCaptions));
    EXPECT_FALSE(shared_file_exists(pixels));
    // The slot itself is still updated even though its picture is removed.
    EXPECT_EQ(slot_in(monthly_record_path(), 2).value, 11u);
}

TEST_F(RecordWriterTest, NothingIsWrittenWithoutADataDirectory) {
    const char* directories[] = {"/gone", ""};
    for (const char* dir : directories) {
        // A directory that does not exist and an empty setting must both stop every write.
        g_records_config.data_directory = *dir ? env->datadir() + dir : std::string();
        // The state is reset after changing the setting so each write sees the new directory.
        reset_records_state();
        EXPECT_FALSE(write_record_slot('W', 0, 5, "", 0, sample_orbit(), kCaptions)) << dir;
        EXPECT_FALSE(write_record_slot('P', 0, 5, "", 0, sample_orbit(), kCaptions)) << dir;
        EXPECT_FALSE(write_all_time_record(0, 5, sample_orbit(), kCaptions)) << dir;
    }
    EXPECT_FALSE(shared_file_exists(env->datadir() + "/gone"));
    // With an empty directory, a join of directory and name would put the file at the root;
    // nothing must appear there.
    EXPECT_FALSE(shared_file_exists("/ZARVIWR.DAT"));
    // The machine's own file does not need the data directory.
    EXPECT_TRUE(check_all_time_personal_best(0, 5, sample_orbit(), kCaptions));
}

TEST_F(RecordWriterTest, BadCategoriesWriteNothing) {
    // -1, 25 and 49 fall outside the accepted categories; neither the personal-best file nor the
    // all-time file may be created for them.
    for (int category : {-1, 25, 49}) {
        EXPECT_FALSE(write_record_slot('P', category, 5, "", 0, sample_orbit(), kCaptions));
        EXPECT_FALSE(check_all_time_personal_best(category, 5, sample_orbit(), kCaptions));
    }
    EXPECT_FALSE(shared_file_exists(data_path("PTPB2612.DAT")));
    EXPECT_FALSE(shared_file_exists(all_time_pb_path()));
}

TEST_F(RecordWriterTest, AllTimeRecordsInTwoCategoriesWriteTwoSlotsAndTwoPixelFiles) {
    ASSERT_TRUE(write_all_time_record(3, 300, sample_orbit(), kCaptions));
    ASSERT_TRUE(write_all_time_record(7, 700, sample_orbit(), kCaptions));
    const std::string path = data_path("ZARVIWR.DAT");
    EXPECT_EQ(slot_in(path, 3).value, 300u);
    EXPECT_EQ(slot_in(path, 7).value, 700u);
    // All-time records carry a rating of 1000 whatever the category.
    EXPECT_EQ(slot_in(path, 3).launch.rating, 1000);
    EXPECT_EQ(slot_in(path, 7).launch.rating, 1000);
    EXPECT_TRUE(shared_file_exists(data_path("ZARVIWR.A03")));
    EXPECT_TRUE(shared_file_exists(data_path("ZARVIWR.A07")));
    // Writing all-time records leaves the monthly file uncreated.
    EXPECT_FALSE(shared_file_exists(monthly_record_path()));
}

TEST_F(RecordWriterTest, AllTimePersonalBestRules) {
    struct Case {
        int category;
        bool stored;  // a real slot holds stored_value
        uint32_t stored_value;
        uint32_t value;
        bool written;
    };
    const Case cases[] = {
        {0, false, 0, 0, true},  // an empty slot takes any value
        {0, false, 0, 1, true},
        {0, true, 500, 501, true},
        {0, true, 500, 500, false},
        {0, true, 1, 0, false},  // a real best of 1 is no empty slot
        {18, false, 0, 0, false},  // empty Luckiest reads 0: only more beats it
        {18, false, 0, 1, true},
        {17, false, 0, 9000, true},
        {17, true, 500, 400, true},
        {17, true, 500, 500, false},
        {17, true, 500, 600, false},
    };
    for (const Case& c : cases) {
        // Each case starts without the file so one case's write cannot decide the next.
        std::remove(all_time_pb_path().c_str());
        if (c.stored) {
            ASSERT_TRUE(write_file(all_time_pb_path(),
                                   RecordFileBuilder()
                                       .slot(c.category, make_record_slot("Kim", c.stored_value))
                                       .bytes()));
        }
        // Example: with 500 stored in category 17, a value of 400 is lower and so beats it, while
        // 600 does not; in category 0 only 501 beats 500.
        EXPECT_EQ(check_all_time_personal_best(c.category, c.value, sample_orbit(), kCaptions),
                  c.written)
            << c.category << " " << c.value;
        RecordSlot slot = slot_in(all_time_pb_path(), c.category);
        if (c.written) {
            EXPECT_EQ(slot.value, c.value);
            EXPECT_EQ(slot_holder(slot), "Pat");
        } else if (c.stored) {
            EXPECT_EQ(slot.value, c.stored_value);
        } else {
            // With nothing to beat and nothing written, the file must not even be created.
            EXPECT_FALSE(shared_file_exists(all_time_pb_path()));
        }
    }
}

TEST_F(RecordWriterTest, UnreadableAllTimePersonalBestIsLeftAlone) {
    ASSERT_TRUE(write_file(all_time_pb_path(), RecordFileBuilder().bytes()));
    // A handle sharing nothing keeps the check from opening the file, so it must report failure
    // without recreating or zeroing it.
    SharedFile exclusive = shared_open(all_time_pb_path(), FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE,
                                       Disposition::OpenExisting);
    ASSERT_TRUE(exclusive);
    EXPECT_FALSE(check_all_time_personal_best(0, 5, sample_orbit(), kCaptions));
    exclusive.close();
    EXPECT_EQ(read_file(all_time_pb_path()), RecordFileBuilder().bytes());
}

// The check uses its own file and must not reuse the record buffer that ReadRecordData filled, so
// slot 4 still shows the monthly holder and 99 afterwards.
TEST_F(RecordWriterTest, CheckingTheAllTimeBestKeepsTheRecordBuffer) {
    ASSERT_TRUE(allocate_record_data());
    ASSERT_TRUE(write_file(monthly_record_path(),
                           RecordFileBuilder().slot(4, make_record_slot("Kim", 99)).bytes()));
    ASSERT_EQ(ReadRecordData(monthly_record_path()), RecordAreaStatus::Read);
    ASSERT_TRUE(check_all_time_personal_best(4, 5, sample_orbit(), kCaptions));
    EXPECT_EQ(ReadSlot(4).value, 99u);
    EXPECT_EQ(ReadSlot(4).holder, "Kim");
}

// Caption fields keep 79 characters and the holder keeps 19, so the 26-letter user name is cut to
// its first 19 letters.
TEST_F(RecordWriterTest, LongCaptionsAndNamesAreCutToTheirFields) {
    g_records_config.user_name = "Abcdefghijklmnopqrstuvwxyz";
    SlotCaptions longer{std::string(100, 'c'), std::string(80, 'd')};
    const std::string path = data_path("PTPB2612.DAT");
    ASSERT_TRUE(write_record_slot('P', 9, 1, path, 0, sample_orbit(), longer));
    RecordSlot slot = slot_in(path, 9);
    EXPECT_EQ(slot_caption1(slot), std::string(79, 'c'));
    EXPECT_EQ(slot_caption2(slot), std::string(79, 'd'));
    EXPECT_EQ(slot_holder(slot), "Abcdefghijklmnopqrs");
}

// value_beats(category, new, stored) is a strict comparison: higher wins, except in category 17
// where lower wins, and a tie never beats.
TEST(ValueBeats, HigherIsBetterExceptForTheSlowestOrbit) {
    EXPECT_TRUE(value_beats(0, 6, 5));
    EXPECT_FALSE(value_beats(0, 5, 5));
    EXPECT_TRUE(value_beats(17, 4, 5));
    EXPECT_FALSE(value_beats(17, 5, 5));
    EXPECT_FALSE(value_beats(17, 6, 5));
}

}  // namespace
