#include "hof_fixture.h"

#include "platform/registry.h"

#include <fstream>

RecordSlot hof_slot(const SlotSpec& spec) {
    RecordSlot slot;
    slot.key = 0x5A;
    slot.launch.star_count = spec.stars;
    slot.launch.rating = spec.rating;
    slot.launch.orbits_left = spec.orbits_left;
    slot.launch.version = kProgramVersion;
    slot.launch.day = 14;
    slot.launch.month = 12;
    slot.launch.year_since_1900 = 126;
    store_scrambled(slot.holder.data(), slot.holder.size(), spec.holder, slot.key);
    slot.value = spec.value;
    return slot;
}

RecordFile& RecordFile::slot(int category, const SlotSpec& spec) {
    uint8_t bytes[kSlotSize];
    encode_record_slot(hof_slot(spec), bytes);
    bytes_.replace(kSlotSize * static_cast<size_t>(category), kSlotSize,
                   reinterpret_cast<const char*>(bytes), kSlotSize);
    return *this;
}

RecordFile& RecordFile::user(const std::string& name, int32_t quota_word) {
    uint8_t bytes[kUserRecordSize];
    encode_user_record(make_user_record(name, 0x4B, quota_word, 0), bytes);
    bytes_.append(reinterpret_cast<const char*>(bytes), kUserRecordSize);
    return *this;
}

void HofTest::SetUp() {
    PlatformTest::SetUp();
    reg_set_string(kZarviSettingsKey, "Data Directory", env->datadir());
    reg_set_string(kZarviSettingsKey, "Name", "Pat");
    reg_set_string(kZarviSettingsKey, "Initials", "PT");
}

void HofTest::write_data(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(write_file(data_path(name), bytes));
}

void HofTest::start_model() {
    model = HofModel{};
    init_hof_model(&model);
    refresh_records(&model);
}

std::string initials_file(std::initializer_list<std::pair<std::string, std::string>> entries) {
    std::string bytes;
    for (const auto& e : entries) {
        uint8_t entry[23];
        store_scrambled(entry, 3, e.first, kFixedKey);
        store_scrambled(entry + 3, 20, e.second, kFixedKey);
        bytes.append(reinterpret_cast<const char*>(entry), sizeof entry);
    }
    return bytes;
}
