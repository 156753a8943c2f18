// The grid of the main window as data: for each of the 25 categories the
// world record (value, holder, date) and the user's personal best (value,
// date), which cells are new since the user last acknowledged them, and the
// colours the cells are drawn in. No window is needed to fill or test it.
#pragma once

#include "platform/types.h"
#include "records/formats.h"
#include "records/record_history.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Rows top to bottom, by category index.
extern const std::array<int, kCategoryCount> kRowOrder;

// Control ids of category k's cells.
constexpr int kNameCellBase = 1001;
constexpr int kWorldValueCellBase = 1026;
constexpr int kWorldHolderCellBase = 1051;
constexpr int kBestValueCellBase = 1076;
constexpr int kBestDateCellBase = 1101;
constexpr int kWorldDateCellBase = 1126;
constexpr int kWorldReplayButtonBase = 1151;
constexpr int kBestReplayButtonBase = 1176;

constexpr size_t kMaxBlinkCells = 125;
constexpr size_t kMaxBlinkText = 20;

struct BlinkCell {
    int control_id = 0;
    std::string text;  // at most 20 characters
};

struct WorldRow {
    uint32_t value = 0;  // as shown (an empty slot's 1 shows as 0)
    std::string value_text, holder, date;
    uint16_t rating = 0;
    bool available = true;  // false: the file could not be read
    bool is_new = false;    // differs from the acknowledged value
    bool own = false;       // the user holds it
};

struct BestRow {
    uint32_t value = 0;
    std::string value_text, date;
    bool available = true;
    bool is_new = false;
};

// The three names that colour the holder column: leader, second place and
// chaser of the displayed month. Empty when there are fewer users.
struct Leaders {
    std::string first, second, third;
};

struct RecordGrid {
    std::array<WorldRow, kCategoryCount> world{};
    std::array<BestRow, kCategoryCount> best{};
    std::vector<BlinkCell> blink;  // cells that blink in the current-month view
    bool new_world_record_found = false;  // one with a rating of 2 or more
    bool unseen_new_world_records = false;
};

// The acknowledged values "W0".."W24" and "P0".."P24" of `Software\Zarvi\HOF`
// (0 when missing).
struct Acknowledged {
    std::array<uint32_t, kCategoryCount> world{};
    std::array<uint32_t, kCategoryCount> best{};
};
Acknowledged read_acknowledged();
// Writes the shown value of every new cell as acknowledged. False when the
// registry refused a write (the rest is then left as it was).
bool acknowledge_new_records(const RecordGrid& grid);

// "*" per rating star: ceil(rating x 0.005), at most five.
std::string rating_asterisks(uint16_t rating);

struct FillContext {
    const uint8_t* area = nullptr;      // record area, kRecordBufferSize bytes
    bool area_unavailable = false;      // the file was there but could not be read
    const RecordHistory* history = nullptr;  // rates slots without a stored rating
    const Acknowledged* acknowledged = nullptr;
    std::string user_name;
    bool world_file_is_current = true;  // else new records are never "unseen"
};

// Refresh steps: the blink list and the marks start empty, then the world
// rows, then the personal-best rows.
void clear_blinking(RecordGrid* grid);
void fill_world_rows(RecordGrid* grid, const FillContext& context);
void fill_best_rows(RecordGrid* grid, const FillContext& context);

// A replay button is enabled when its value text does not start with "0".
bool replay_enabled(const std::string& value_text);

// Colours of the cells (COLORREF, red in the low byte).
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kCyan = 0xFFFF00;
constexpr COLORREF kMagenta = 0xFF00FF;

enum class WorldCell { Value, Holder, Date };
// The colour of a world-record cell: on the user's own rows every cell takes
// the user's leader colour (white when not leading); elsewhere the holder
// takes the holder's leader colour and value and date are red.
COLORREF world_cell_colour(const WorldRow& row, WorldCell cell, const Leaders& leaders,
                           const std::string& user_name);
// Yellow, cyan or magenta for leader 1, 2 or 3; `otherwise` for anyone else.
COLORREF leader_colour(const std::string& name, const Leaders& leaders, COLORREF otherwise);
