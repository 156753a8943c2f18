#include "records/record_file_check.h"

#include "records/le_bytes.h"

#include <cstring>

namespace {

bool terminated(const uint8_t* field, size_t size) {
    return std::memchr(field, 0, size) != nullptr;
}

// Empty when the slot could have been written by a writer of ours.
std::string slot_fault(const uint8_t* bytes) {
    RecordSlot slot = decode_record_slot(bytes);
    if (!terminated(slot.holder.data(), slot.holder.size())) return "holder name not terminated";
    if (!terminated(slot.caption1.data(), slot.caption1.size()) ||
        !terminated(slot.caption2.data(), slot.caption2.size()))
        return "caption not terminated";
    if (slot.launch.star_count > kStarsInConstellation) return "impossible star count";
    if (slot.launch.rating > 1000) return "impossible rating";
    if (slot.launch.day > 31 || slot.launch.month > 12) return "impossible date";
    if (slot.launch.day != 0 && slot.launch.month == 0) return "impossible date";
    return std::string();
}

}  // namespace

RecordFileCheck check_record_area(const uint8_t* area, int64_t file_size) {
    RecordFileCheck check;
    if (area[kSlotKey] != 0) check.version = get_u16(area + kSlotLaunch + kLaunchVersion);
    check.record_area_size = user_table_offset_for_version(check.version);
    for (int c = 0; c < kCategoryCount; ++c) {
        const uint8_t* bytes = area + kSlotSize * static_cast<size_t>(c);
        if (bytes[kSlotKey] == 0) continue;
        std::string fault = slot_fault(bytes);
        if (!fault.empty()) {
            check.problem = RecordFileProblem::Garbage;
            check.detail = "slot " + std::to_string(c) + ": " + fault;
            return check;
        }
    }
    if (file_size < static_cast<int64_t>(check.record_area_size)) {
        check.problem = RecordFileProblem::Truncated;
        check.detail = std::to_string(file_size) + " bytes, the record area needs " +
                       std::to_string(check.record_area_size);
    }
    return check;
}

bool user_record_looks_valid(const UserRecord& record) {
    return record.key == 0 || terminated(record.name.data(), record.name.size());
}
