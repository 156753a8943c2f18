// Helpers for tests that build record files by hand.
#pragma once

#include "records/formats.h"

#include <cstdint>
#include <string>

// A record slot as a writer leaves it.
RecordSlot make_record_slot(const std::string& holder, uint32_t value, uint16_t rating = 0);
// Bytes of a record file: the record area with the given slots, then users.
class RecordFileBuilder {
public:
    RecordFileBuilder& slot(int category, const RecordSlot& slot);
    RecordFileBuilder& user(const std::string& name, int32_t quota_word, uint32_t news_offset = 0,
                            uint8_t key = 0x4B);
    RecordFileBuilder& free_user();
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_ = std::string(kRecordAreaSize, '\0');
};

#include "support/test_env.h"

// Every records test starts from nothing: the user "Pat" with initials "PT",
// a fresh data directory, on 14 December 2026 (a Monday), 10:00.
class RecordsTest : public PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string data_path(const std::string& name) const;
    std::string monthly_record_path() const { return data_path("ZAWR2612.DAT"); }
};

// The month of two players a rename works on: "Pat" holds two world records
// and has flown 8 orbits, "Kim" holds one; Pat's standings history and
// initials exist too. False when the record file cannot be written.
bool plant_two_players(const std::string& monthly_record_path);

// Local time in December 2026 as seconds since 1970.
int64_t december(int day, int hour, int minute = 0, int second = 0);
