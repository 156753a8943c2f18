/*
 * Checks how the data directory is read from the Settings key in the registry and how the monthly
 * record file name is built from that directory.
 */
#include "roster/data_file.h"

#include "platform/clock.h"
#include "platform/registry.h"
#include "support/test_env.h"

using namespace roster;

namespace {

constexpr const char* kKey = "Software\\Zarvi\\Settings";

class RosterDataFileTest : public PlatformTest {};

}  // namespace

// Every trailing slash or backslash is dropped, so a lone slash leaves an empty directory. An
// empty value counts as absent. A value of 255 characters is accepted and one of 256 is refused.
// Each case overwrites the value stored by the one before.
TEST_F(RosterDataFileTest, ReadsTheDirectoryWithoutTrailingSeparators) {
    struct Case {
        std::string stored;
        DataDirectoryStatus status;
        std::string directory;
    } cases[] = {
        {"/srv/zarvi", DataDirectoryStatus::Found, "/srv/zarvi"},
        {"/srv/zarvi/", DataDirectoryStatus::Found, "/srv/zarvi"},
        {"/srv/zarvi\\\\//", DataDirectoryStatus::Found, "/srv/zarvi"},
        {"/", DataDirectoryStatus::Found, ""},
        {"", DataDirectoryStatus::NoValue, ""},
        {std::string(255, 'd'), DataDirectoryStatus::Found, std::string(255, 'd')},
        {std::string(256, 'd'), DataDirectoryStatus::NoValue, ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(reg_set_string(kKey, "Data Directory", c.stored));
        // Starts as "stale" so the cases show the output is cleared when no value is found.
        std::string directory = "stale";
        EXPECT_EQ(read_data_directory(&directory), c.status) << c.stored;
        EXPECT_EQ(directory, c.directory) << c.stored;
    }
}

// A key that holds only some other value, or a Data Directory value of the wrong type, gives
// NoValue rather than NoSettingsKey.
TEST_F(RosterDataFileTest, TellsAMissingKeyFromAMissingValue) {
    std::string directory;
    EXPECT_EQ(read_data_directory(&directory), DataDirectoryStatus::NoSettingsKey);
    ASSERT_TRUE(reg_set_dword(kKey, "Number of Stars", 20));
    EXPECT_EQ(read_data_directory(&directory), DataDirectoryStatus::NoValue);
    ASSERT_TRUE(reg_set_dword(kKey, "Data Directory", 5));
    EXPECT_EQ(read_data_directory(&directory), DataDirectoryStatus::NoValue);
}

// The name is the directory, a slash, ZAWR, then two year digits and two month digits from the
// local clock. An empty directory still gets the leading slash.
TEST_F(RosterDataFileTest, NamesThisMonthsFileYearFirst) {
    EXPECT_EQ(monthly_record_file("/srv/zarvi"), "/srv/zarvi/ZAWR2612.DAT");
    clock_set_local(2000, 1, 1, 0, 0, 5);
    EXPECT_EQ(monthly_record_file("/d"), "/d/ZAWR0001.DAT");
    clock_set_local(2027, 5, 31, 23, 59, 59);
    EXPECT_EQ(monthly_record_file(""), "/ZAWR2705.DAT");
}
