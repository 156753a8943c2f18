/*
 * Turns record areas into the rows of the main window's grid and decides which cells blink. A
 * refresh calls clear_blinking, then fill_world_rows, then fill_best_rows. Each fill reads its
 * slots from the FillContext's area and compares the shown values with those last acknowledged in
 * the registry, as read by read_acknowledged. A differing value marks its row new and queues its
 * cells in the blink list. acknowledge_new_records later stores those values so they stop being
 * new, and the colour helpers pick each world cell's colour from its row and the leaders.
 */
#include "hof/record_grid.h"

#include "hof/hof_settings.h"
#include "platform/registry.h"
#include "records/log.h"
#include "records/record_area.h"

#include <cmath>
#include <cstdio>

const std::array<int, kCategoryCount> kRowOrder = {0,  1,  2,  24, 3,  4,  5,  22, 6,
                                                   7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                   16, 17, 18, 19, 20, 21, 23};

namespace {

std::string ack_name(char side, int category) {
    char name[8];
    // Builds the value name from side and index; for example, 'W' and 5 give "W5".
    std::snprintf(name, sizeof name, "%c%d", side, category);
    return name;
}

// Only Luckiest Orbit can truly be 0; elsewhere the empty slot's 1 shows as 0.
uint32_t shown_value(int category, uint32_t value) {
    return (value == 1 && category != kLuckiestOrbit) ? 0 : value;
}

void add_blink(RecordGrid* grid, int control_id, const std::string& text) {
    // Further cells are dropped once the list is full. Between clear_blinking calls the two fills
    // add at most 3 + 2 cells for each of the 25 categories, 125 in all, so one refresh fits
    // exactly.
    if (grid->blink.size() >= kMaxBlinkCells) return;
    grid->blink.push_back({control_id, text.substr(0, kMaxBlinkText)});
}

// The slot as the viewer shows it; an unreadable file shows empty rows.
SlotReading read_for_display(const FillContext& c, int category, bool* available) {
    SlotReading slot = read_slot(c.area, category, false);
    // A slot with a key that is no record holds the unreadable mark.
    const bool has_key = c.area[kSlotSize * static_cast<size_t>(category)] != 0;
    *available = !c.area_unavailable && (slot.is_record || !has_key);
    // An unavailable slot reads as the default empty reading, so no stale value, holder or date
    // reaches the row.
    if (!*available) slot = SlotReading{};
    // A record stored without a rating is rated from the history when one is given. Without a
    // history it keeps 0 and shows no asterisks.
    if (slot.is_record && slot.rating == 0 && c.history)
        slot.rating = static_cast<uint16_t>(rate_value(*c.history, category, slot.value, 1000));
    return slot;
}

}  // namespace

std::string rating_asterisks(uint16_t rating) {
    // Examples: rating 450 gives ceil(2.25) = 3 stars, 1000 gives 5, 1200 gives 6, which is cut to
    // 5, and 0 gives none.
    int stars = static_cast<int>(std::ceil(rating * 0.005));
    if (stars > 5) stars = 5;
    return std::string(static_cast<size_t>(stars), '*');
}

bool replay_enabled(const std::string& value_text) {
    // Examples: "0 " disables the button and "17 **" enables it; an empty text disables it too.
    return !value_text.empty() && value_text[0] != '0';
}

Acknowledged read_acknowledged() {
    Acknowledged ack;
    for (int k = 0; k < kCategoryCount; ++k) {
        DWORD v = 0;
        // A value missing from the registry reads as 0, so any shown nonzero value is new until it
        // is acknowledged.
        ack.world[k] = reg_get_dword(kHofKey, ack_name('W', k).c_str(), &v) ? v : 0;
        v = 0;
        ack.best[k] = reg_get_dword(kHofKey, ack_name('P', k).c_str(), &v) ? v : 0;
    }
    return ack;
}

bool acknowledge_new_records(const RecordGrid& grid) {
    for (int k = 0; k < kCategoryCount; ++k) {
        const struct {
            bool is_new;
            char side;
            uint32_t value;
        } cells[] = {{grid.world[k].is_new, 'W', grid.world[k].value},
                     {grid.best[k].is_new, 'P', grid.best[k].value}};
        for (const auto& cell : cells) {
            if (!cell.is_new) continue;
            // Writing stops at the first failure. The values written before it stay acknowledged.
            if (!reg_set_dword(kHofKey, ack_name(cell.side, k).c_str(), cell.value)) {
                zarvi_log("Could not acknowledge the new records in the registry.\n");
                return false;
            }
        }
    }
    return true;
}

void clear_blinking(RecordGrid* grid) {
    grid->blink.clear();
    // Only fill_world_rows sets these flags, so they are cleared here so that they reflect the
    // coming refresh alone.
    grid->new_world_record_found = false;
    grid->unseen_new_world_records = false;
}

void fill_world_rows(RecordGrid* grid, const FillContext& c) {
    for (int k = 0; k < kCategoryCount; ++k) {
        WorldRow& row = grid->world[k];
        bool available = true;
        SlotReading slot = read_for_display(c, k, &available);
        row.available = available;
        row.value = shown_value(k, slot.value);
        row.holder = slot.holder;
        row.date = slot.date;
        row.rating = slot.rating;
        // The value is followed by a space. A row with a holder also gets its asterisks and star
        // text, so an empty slot reads "0 ".
        row.value_text = std::to_string(row.value) + " ";
        if (!slot.holder.empty()) row.value_text += rating_asterisks(slot.rating) + slot.star_text;
        if (!available) {
            row.is_new = false;  // nothing is known, so nothing is new
        } else if (row.value != c.acknowledged->world[k]) {
            add_blink(grid, kWorldValueCellBase + k, row.value_text);
            add_blink(grid, kWorldHolderCellBase + k, row.holder);
            add_blink(grid, kWorldDateCellBase + k, row.date);
            // At this point row.is_new still holds the previous refresh's mark. A rated record
            // therefore raises the flag only on the refresh where it first turns new.
            if (slot.rating >= 2 && !row.is_new) grid->new_world_record_found = true;
            row.is_new = true;
            // Only records of the current world file count as unseen.
            if (c.world_file_is_current) grid->unseen_new_world_records = true;
        } else {
            row.is_new = false;
        }
        // An empty user name owns nothing, not even rows whose holder is empty.
        row.own = !c.user_name.empty() && row.holder == c.user_name;
    }
}

void fill_best_rows(RecordGrid* grid, const FillContext& c) {
    for (int k = 0; k < kCategoryCount; ++k) {
        BestRow& row = grid->best[k];
        bool available = true;
        SlotReading slot = read_for_display(c, k, &available);
        row.available = available;
        row.value = shown_value(k, slot.value);
        row.date = slot.date;
        // Unlike world rows, these rows get the star text even when the slot is empty.
        row.value_text = std::to_string(row.value) + " " + slot.star_text;
        if (!available) {
            row.is_new = false;
        } else if (row.value != c.acknowledged->best[k]) {
            add_blink(grid, kBestValueCellBase + k, row.value_text);
            add_blink(grid, kBestDateCellBase + k, row.date);
            row.is_new = true;
        } else {
            row.is_new = false;
        }
    }
}

COLORREF leader_colour(const std::string& name, const Leaders& leaders, COLORREF otherwise) {
    // Without this check, an empty name would match the empty leader names left when there are
    // fewer than three users.
    if (name.empty()) return otherwise;
    if (name == leaders.first) return kYellow;
    if (name == leaders.second) return kCyan;
    if (name == leaders.third) return kMagenta;
    return otherwise;
}

COLORREF world_cell_colour(const WorldRow& row, WorldCell cell, const Leaders& leaders,
                           const std::string& user_name) {
    // On the user's own row every cell, value and date included, follows the user's standing.
    if (row.own) return leader_colour(user_name, leaders, kWhite);
    if (cell == WorldCell::Holder) return leader_colour(row.holder, leaders, kRed);
    return kRed;
}
