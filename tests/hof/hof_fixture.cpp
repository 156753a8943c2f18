/*
 * Builds the record files and settings that the viewer's tests read. `hof_slot` turns a `SlotSpec`
 * into a `RecordSlot` with a fixed launch date, the current program version and a scrambled holder
 * name. `RecordFile` starts as a zeroed record area. `slot` overwrites one slot-sized block inside
 * that area, and `user` appends user records after it, so slots and users can be chained in any
 * order. `HofTest` points the saver's settings at the test's data directory. `FakeSaverTest` puts
 * a shell script on PATH that writes its command line to a file, which `started` polls for.
 */
#include "hof_fixture.h"

#include "platform/registry.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

RecordSlot hof_slot(const SlotSpec& spec) {
    RecordSlot slot;
    // The holder is scrambled with this same key below, so the key must be set before
    // `store_scrambled` runs.
    slot.key = 0x5A;
    slot.launch.star_count = spec.stars;
    slot.launch.rating = spec.rating;
    slot.launch.orbits_left = spec.orbits_left;
    // The launch fields are fixed, so every slot looks as if the current program version wrote it
    // on the fixture's day.
    slot.launch.version = kProgramVersion;
    slot.launch.day = 14;
    slot.launch.month = 12;
    slot.launch.year_since_1900 = 126;
    store_scrambled(slot.holder.data(), slot.holder.size(), spec.holder, slot.key);
    slot.value = spec.value;
    return slot;
}

// The slot's bytes replace the block at offset `kSlotSize` times category, so the string keeps its
// length and later `user` calls still append after the whole area.
RecordFile& RecordFile::slot(int category, const SlotSpec& spec) {
    uint8_t bytes[kSlotSize];
    encode_record_slot(hof_slot(spec), bytes);
    bytes_.replace(kSlotSize * static_cast<size_t>(category), kSlotSize,
                   reinterpret_cast<const char*>(bytes), kSlotSize);
    return *this;
}

// Each user record goes after everything already in the file, so users appear in the order of
// these calls.
RecordFile& RecordFile::user(const std::string& name, int32_t quota_word) {
    uint8_t bytes[kUserRecordSize];
    encode_user_record(make_user_record(name, 0x4B, quota_word, 0), bytes);
    bytes_.append(reinterpret_cast<const char*>(bytes), kUserRecordSize);
    return *this;
}

void HofTest::SetUp() {
    // The base setup runs first because `env`, used below, comes from it.
    PlatformTest::SetUp();
    // The model finds its files through this registry value, so files written with `write_data`
    // are the ones it reads.
    reg_set_string(kZarviSettingsKey, "Data Directory", env->datadir());
    reg_set_string(kZarviSettingsKey, "Name", "Pat");
    reg_set_string(kZarviSettingsKey, "Initials", "PT");
}

void HofTest::write_data(const std::string& name, const std::string& bytes) {
    // Like any ASSERT inside a helper, a failure here returns only from this function; the test
    // itself goes on.
    ASSERT_TRUE(write_file(data_path(name), bytes));
}

void HofTest::start_model() {
    // The model is reset before init, so nothing from an earlier `start_model` call lingers.
    model = HofModel{};
    init_hof_model(&model);
    refresh_records(&model);
}

std::string initials_file(std::initializer_list<std::pair<std::string, std::string>> entries) {
    std::string bytes;
    for (const auto& e : entries) {
        // Each entry is 23 bytes: 3 for the initials and 20 for the name, both scrambled with
        // `kFixedKey`. Entries are joined without any header.
        uint8_t entry[23];
        store_scrambled(entry, 3, e.first, kFixedKey);
        store_scrambled(entry + 3, 20, e.second, kFixedKey);
        bytes.append(reinterpret_cast<const char*>(entry), sizeof entry);
    }
    return bytes;
}

void FakeSaverTest::SetUp() {
    HofTest::SetUp();
    bin = env->root() + "/bin";
    // The test's bin directory is put at the front of PATH, so the fake script is found before any
    // other program with the same name.
    std::filesystem::create_directories(bin);
    // An unset PATH is saved as empty, so `TearDown` still has something to restore.
    old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + old_path).c_str(), 1);
    install("zarvi32");
}

void FakeSaverTest::TearDown() {
    // PATH is restored before the base teardown, undoing the change made in `SetUp`.
    setenv("PATH", old_path.c_str(), 1);
    HofTest::TearDown();
}

void FakeSaverTest::install(const std::string& name, const std::string& dir) {
    const std::string path = (dir.empty() ? bin : dir) + "/" + name;
    // The script writes `$0 $*`, its own path and arguments, into the `started` file under the
    // test root.
    write_file(path, "#!/bin/sh\necho \"$0 $*\" > \"" + env->root() + "/started\"\n");
    // `owner_all` includes execute permission, which the script needs to be run from PATH.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::string FakeSaverTest::started() {
    const std::string file = env->root() + "/started";
    // Polls up to 500 times with 10 ms sleeps, about 5 s. It returns only once the trailing
    // newline is present, so a half-written line is never taken.
    for (int i = 0; i < 500; ++i) {
        std::string got = read_file(file);
        if (!got.empty() && got.back() == '\n') return got.substr(0, got.size() - 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
}

std::string setting(const char* name) {
    RegValue v;
    if (!reg_query(kZarviSettingsKey, name, &v)) return "<none>";
    // DWORD values are returned as decimal text; every other type is returned as its raw bytes.
    if (v.type == REG_DWORD) {
        DWORD d = 0;
        reg_get_dword(kZarviSettingsKey, name, &d);
        return std::to_string(d);
    }
    return std::string(v.data.begin(), v.data.end());
}
