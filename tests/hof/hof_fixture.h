// Helpers for the viewer's tests: a user "Pat" (initials "PT") whose data
// directory is the test's, on Monday 14 December 2026 at 10:00, and record
// files built by hand.
#pragma once

#include "hof/hof_model.h"
#include "records/formats.h"
#include "support/test_env.h"

#include <cstdint>
#include <string>

struct SlotSpec {
    std::string holder;
    uint32_t value = 0;
    uint16_t rating = 0;
    uint16_t stars = 20;
    double orbits_left = 59000;
};
RecordSlot hof_slot(const SlotSpec& spec);

class RecordFile {
public:
    RecordFile& slot(int category, const SlotSpec& spec);
    RecordFile& user(const std::string& name, int32_t quota_word);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_ = std::string(kRecordAreaSize, '\0');
};

class HofTest : public PlatformTest {
protected:
    void SetUp() override;
    std::string data_path(const std::string& name) const { return env->datadir() + "/" + name; }
    void write_data(const std::string& name, const std::string& bytes);
    void write_month(const RecordFile& file) { write_data("ZAWR2612.DAT", file.bytes()); }
    // A fresh model that has read the settings and refreshed once.
    void start_model();
    HofModel model;
};

// Bytes of an initials file.
std::string initials_file(std::initializer_list<std::pair<std::string, std::string>> entries);

// A stand-in for the saver on PATH that writes how it was started to a file.
class FakeSaverTest : public HofTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Puts the stand-in under this name into a directory (default: bin on PATH).
    void install(const std::string& name, const std::string& dir = "");
    // The command line it was started with ("" after 5 s without a start).
    std::string started();
    std::string bin, old_path;
};

// A value of the saver's settings key as text ("<none>" when missing).
std::string setting(const char* name);
