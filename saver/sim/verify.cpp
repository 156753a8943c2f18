/*
 * Checks a record file by flying each stored record's launch again and comparing the value offered
 * in the record's category with the stored value. run_verify_command parses its arguments, reads
 * and checks the file, and reports faults on stderr; a file with a problem exits as differing
 * without any reflight. verify_record_area walks the fixed category slots, and verify_slot flies
 * each launch through fly_launch with the same options for all. The results print as aligned text
 * or as one JSON line, and any record that does not match makes the exit code differ.
 */
#include "saver/sim/verify.h"

#include "records/categories.h"
#include "records/formats.h"
#include "records/record_file_check.h"
#include "saver/sim/fly.h"

#include <cstdio>
#include <cstring>

namespace {

// The returned record stays unflown when the launch fails its check, the flight hits the step
// limit, or the category is never offered.
VerifiedRecord verify_slot(const RecordSlot& slot, int category, const FlyOptions& base) {
    VerifiedRecord record;
    record.category = category;
    record.holder = slot_holder(slot);
    record.stored = slot.value;
    LastLaunch launch;
    launch.block = slot.launch;
    launch.comet = slot.comet;
    // An unusable launch is never flown, so a corrupt slot cannot feed bad numbers into the
    // simulation.
    if (check_last_launch(launch) != LaunchFileError::None) return record;
    // Tournament orbits fly at accuracy 8, by default on the 800 x 600
    // orbit area; a flight that never ends stops at the usual step limit.
    FlyResult result = fly_launch(launch, base);
    if (!result.finished) return record;
    // The loop does not stop at a match, so the last offer in the category is the one kept.
    for (int32_t i = 0; i < result.offers.count; ++i) {
        if (result.offers.items[i].category != category) continue;
        record.flown = true;
        record.reflown = result.offers.items[i].value;
    }
    return record;
}

std::string json_text(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void print_text(const std::string& path, const std::vector<VerifiedRecord>& records) {
    std::printf("%s: %zu records\n", path.c_str(), records.size());
    for (const VerifiedRecord& r : records) {
        // Category, name and stored value in fixed columns, then the outcome on the same line.
        std::printf("%3d %-30s %10u  ", r.category, category_name(r.category), r.stored);
        if (r.matches()) {
            std::printf("verified\n");
        } else if (r.flown) {
            std::printf("re-flown %u\n", r.reflown);
        } else {
            std::printf("re-flown: no such value\n");
        }
    }
}

void print_json(const std::string& path, const std::vector<VerifiedRecord>& records) {
    std::string out = "{\"file\":" + json_text(path) + ",\"records\":[";
    for (size_t i = 0; i < records.size(); ++i) {
        const VerifiedRecord& r = records[i];
        char line[160];
        // Every record but the first is preceded by a comma.
        std::snprintf(line, sizeof line, "%s{\"category\":%d,\"name\":", i ? "," : "", r.category);
        out += line;
        out += json_text(category_name(r.category)) + ",\"holder\":" + json_text(r.holder);
        std::snprintf(line, sizeof line, ",\"stored\":%u,\"reflown\":", r.stored);
        out += line;
        // A record never re-flown prints null rather than a number.
        out += r.flown ? std::to_string(r.reflown) : std::string("null");
        out += r.matches() ? ",\"verified\":true}" : ",\"verified\":false}";
    }
    out += "]}";
    std::printf("%s\n", out.c_str());
}

}  // namespace

// The slot's index is its category, so slots are visited in category order.
std::vector<VerifiedRecord> verify_record_area(const uint8_t* area, const FlyOptions& base) {
    std::vector<VerifiedRecord> records;
    for (int c = 0; c < kCategoryCount; ++c) {
        const uint8_t* bytes = area + kSlotSize * static_cast<size_t>(c);
        // Slots whose key byte is 0 are left out of the result entirely.
        if (bytes[kSlotKey] == 0) continue;
        records.push_back(verify_slot(decode_record_slot(bytes), c, base));
    }
    return records;
}

int run_verify_command(int argc, char** argv) {
    std::string path;
    bool json = false;
    FlyOptions base;
    // The arguments start after --verify; flags take one dash or two.
    for (int i = 0; i < argc; ++i) {
        if (is_flag(argv[i], "json")) {
            json = true;
        } else if (is_flag(argv[i], "size")) {
            // The orbit area the records were flown on, when it was smaller.
            if (i + 1 >= argc || !parse_fly_size(argv[i + 1], &base.width, &base.height)) {
                std::fprintf(stderr, "zarvi32: --size needs WIDTHxHEIGHT, for example 800x600\n");
                return kVerifyExitBadInput;
            }
            // Skips the size value just consumed.
            ++i;
        } else if (argv[i][0] != '-' && path.empty()) {
            path = argv[i];
        } else {
            std::fprintf(stderr, "zarvi32: unknown argument '%s' for --verify\n", argv[i]);
            return kVerifyExitBadInput;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "zarvi32: --verify needs a record file\n");
        return kVerifyExitBadInput;
    }
    RecordFileContents contents = read_record_file(path);
    if (contents.error != SharedError::None) {
        std::fprintf(stderr, "zarvi32: %s: %s\n", path.c_str(), shared_error_text(contents.error));
        return kVerifyExitBadInput;
    }
    // Faults are printed even when they do not stop the run.
    for (const RecordFault& fault : contents.check.faults)
        std::fprintf(stderr, "zarvi32: %s: %s\n", path.c_str(), fault.detail.c_str());
    // A file with a problem is not re-flown at all and exits as differing.
    if (contents.check.problem != RecordFileProblem::None) return kVerifyExitDiffers;
    std::vector<VerifiedRecord> records = verify_record_area(contents.area.data(), base);
    if (json) {
        print_json(path, records);
    } else {
        print_text(path, records);
    }
    // The report is printed in full before a single mismatch decides the exit code.
    for (const VerifiedRecord& r : records) {
        if (!r.matches()) return kVerifyExitDiffers;
    }
    return 0;
}
