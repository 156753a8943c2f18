// The viewer over a data folder that real saver runs wrote: two users fly
// headless in turn, then the viewer reads what they left.
#include "hof_fixture.h"

#include "platform/registry.h"
#include "records/record_area.h"

#include <cstdlib>
#include <vector>

namespace {

class SaverDataTest : public HofTest {
protected:
    // A short headless run of the real saver as this user.
    void fly_as(const std::string& name, const std::string& initials, int seed) {
        reg_set_string(kZarviSettingsKey, "Name", name);
        reg_set_string(kZarviSettingsKey, "Initials", initials);
        reg_set_dword(kZarviSettingsKey, "Record Pause Seconds", 0);
        const std::string command = std::string(ZARVI_BINARY_DIR) + "/saver/zarvi32 --headless --turbo --seconds 3 --seed " +
                                    std::to_string(seed) + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void view_as(const std::string& name, const std::string& initials) {
        reg_set_string(kZarviSettingsKey, "Name", name);
        reg_set_string(kZarviSettingsKey, "Initials", initials);
        start_model();
    }
};

}  // namespace

TEST_F(SaverDataTest, TheViewerShowsWhatTheSaversWrote) {
    fly_as("Kim", "KM", 3);
    fly_as("Ann", "AN", 11);
    view_as("Kim", "KM");

    std::vector<uint8_t> area(kRecordBufferSize);
    ASSERT_EQ(read_record_area(data_path(model.view.files.world_file), area.data()), RecordAreaStatus::Read);
    int records = 0;
    for (int k = 0; k < kCategoryCount; ++k) {
        const SlotReading slot = read_slot(area.data(), k, false);
        const WorldRow& row = model.grid.world[k];
        if (!slot.is_record) {
            EXPECT_FALSE(replay_enabled(row.value_text)) << k;
            continue;
        }
        ++records;
        EXPECT_TRUE(slot.holder == "Kim" || slot.holder == "Ann") << slot.holder;
        EXPECT_EQ(row.holder, slot.holder);
        EXPECT_EQ(row.value_text.substr(0, row.value_text.find(' ')), std::to_string(row.value)) << k;
        EXPECT_NE(row.date, "") << k;
        EXPECT_EQ(row.own, slot.holder == "Kim") << k;
        // A world record of Kim's is at least as good as Kim's personal best.
        if (row.own && k != kSlowestOrbit) {
            EXPECT_GE(row.value, model.grid.best[k].value) << k;
        }
    }
    EXPECT_GT(records, 0);
    EXPECT_EQ(model.leaders.third, "") << "two users: no chaser";

    HofBoards boards = build_boards(model);
    ASSERT_TRUE(boards.orbits_left);
    ASSERT_TRUE(boards.who_is);
    EXPECT_EQ(boards.who_is->lines.size(), 2u);
    ASSERT_TRUE(boards.records);
    EXPECT_EQ(boards.records->lines.size(), 2u);
}
