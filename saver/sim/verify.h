// `zarvi32 --verify RECORDFILE [--json]`: flies every record of a record
// file again from the launch stored in its slot and compares the value of
// its category with the stored one, so an organiser can show that no record
// was edited by hand.
#pragma once

#include "saver/sim/fly.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kVerifyExitDiffers = 1;
constexpr int kVerifyExitBadInput = 2;

struct VerifiedRecord {
    int category = 0;
    std::string holder;
    uint32_t stored = 0;
    bool flown = false;     // the flight ended within its step limit and offered the category
    uint32_t reflown = 0;
    bool matches() const { return flown && reflown == stored; }
};

// Every slot in use of an area of kRecordBufferSize bytes, flown again
// (accuracy and orbit area from base; the step limit from each slot).
std::vector<VerifiedRecord> verify_record_area(const uint8_t* area, const FlyOptions& base = FlyOptions());

// The whole command: exit 0 when every record flies to its stored value,
// 1 when any differs (or the file is damaged), 2 for a bad argument or a
// file that cannot be read.
int run_verify_command(int argc, char** argv);
