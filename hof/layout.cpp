/*
 * Builds the main window's control list in client pixels: three headers, one row of eight cells
 * per category, and a bottom strip holding two replay-kind options and seven push buttons. Headers
 * and rows are placed in dialog units through DialogUnits, whose base units come from measuring
 * the 8-point font. The strip is placed in plain pixels from the bottom and right edges. The
 * finished layout is searched by id with find, hit-tested with button_at, and used to place the
 * highlight band behind a category's world-record cells.
 */
#include "hof/layout.h"

#include "hof/art.h"
#include "hof/record_grid.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "records/formats.h"

namespace {

// Template size in dialog units. With the default base units 6 and 13 the client is 527*6/4 = 790
// by 325*13/8 = 528 pixels, the integer division dropping the fractions.
constexpr int kTemplateWidth = 527, kTemplateHeight = 325;
constexpr int kHeaderTop = 5;
constexpr int kFirstRowTop = 20;
// Each row starts 11 units below the last but is only 10 high, which leaves a one-unit gap between
// rows.
constexpr int kRowPitch = 11;
constexpr int kRowHeight = 10;

// Columns in dialog units: x and width.
struct Column {
    // Control id of the column's first category; the category index is added to it for each row.
    int base;
    int x, width;
    CellKind kind;
};
constexpr Column kColumns[] = {
    {kNameCellBase, 8, 121, CellKind::Text},
    {kWorldValueCellBase, 131, 65, CellKind::Text},
    {kWorldHolderCellBase, 196, 94, CellKind::Text},
    {kWorldDateCellBase, 289, 71, CellKind::Text},
    {kWorldReplayButtonBase, 362, 12, CellKind::ReplayButton},
    {kBestValueCellBase, 389, 49, CellKind::Text},
    {kBestDateCellBase, 440, 71, CellKind::Text},
    {kBestReplayButtonBase, 512, 12, CellKind::ReplayButton},
};

RECT make_rect(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

bool is_button(CellKind k) { return k != CellKind::Text && k != CellKind::Header; }

// Controls are appended in call order, which is also the order that find and button_at search.
void add(HofLayout* l, int id, CellKind kind, const RECT& r, const std::string& text = "") {
    Control c;
    c.id = id;
    c.kind = kind;
    c.rect = r;
    c.text = text;
    l->controls.push_back(c);
}

void add_rows(HofLayout* l, const DialogUnits& du) {
    for (int row = 0; row < kCategoryCount; ++row) {
        // The row's position on screen comes from kRowOrder, but every id and name uses the
        // category k. Ids therefore stay tied to categories whatever order the rows are shown in.
        const int k = kRowOrder[row];
        const int top = du.y(kFirstRowTop + row * kRowPitch);
        for (const Column& col : kColumns) {
            RECT r = make_rect(du.x(col.x), top, du.x(col.width), du.y(kRowHeight));
            if (col.kind == CellKind::ReplayButton) {
                // The pictures are 18 x 18 whatever the font.
                const int cy = (r.top + r.bottom) / 2;
                // Keeps the cell's left edge and vertical centre but uses a fixed pixel size
                // instead of dialog units.
                r = make_rect(r.left, cy - kReplayButtonSize / 2, kReplayButtonSize, kReplayButtonSize);
            }
            add(l, col.base + k, col.kind, r, col.base == kNameCellBase ? kCategoryNames[k] : "");
        }
    }
}

void add_headers(HofLayout* l, const DialogUnits& du) {
    const int top = du.y(kHeaderTop), height = du.y(12);
    // The world header spans 131 to 360 units, over the value, holder and date columns. The
    // personal-best header spans 389 to 524, over the value, date and replay columns.
    add(l, kIdCategoryHeader, CellKind::Header, make_rect(du.x(8), top, du.x(121), height), "CATEGORY");
    add(l, kIdWorldHeader, CellKind::Header, make_rect(du.x(131), top, du.x(229), height), "WORLD RECORD");
    add(l, kIdBestHeader, CellKind::Header, make_rect(du.x(389), top, du.x(135), height), "PERSONAL BEST");
}

// The bottom strip: replay-kind options at the left, the seven buttons at the right.
void add_bottom(HofLayout* l) {
    // Needs width and height to be set already; the strip is full width and sits at the bottom in
    // fixed pixels.
    const int strip_top = l->height - kStripHeight;
    l->strip = make_rect(0, strip_top, l->width, kStripHeight);
    int x = 6;
    // Centred vertically in the strip, then moved one pixel down; the push buttons below are
    // placed the same way.
    const int option_top = strip_top + (kStripHeight - kOptionButtonHeight) / 2 + 1;
    const struct {
        int button, label;
        const char* text;
    } options[] = {{kIdInstantOption, kIdInstantLabel, "INSTANT"}, {kIdRealTimeOption, kIdRealTimeLabel, "REAL-TIME"}};
    for (const auto& o : options) {
        add(l, o.button, CellKind::OptionButton, make_rect(x, option_top, kOptionButtonWidth, kOptionButtonHeight));
        x += kOptionButtonWidth + 1;
        add(l, o.label, CellKind::OptionLabel, make_rect(x, option_top, kOptionLabelWidth, kOptionLabelHeight), o.text);
        x += kOptionLabelWidth + 4;
    }
    const struct {
        int id;
        const char* label;
    } buttons[] = {{kIdSettings, "&Settings"}, {kIdChamps, "&Champs"}, {kIdGraph, "&Graph"},
                   {kIdRunZarvi, "Run &Zarvi"}, {kIdHelp, "&Help"}, {kIdRefresh, "&Refresh"}, {kIdOk, "OK"}};
    const int gap = 4, count = 7;
    // Right-aligned: seven buttons with six 4-pixel gaps end 6 pixels from the right edge, and
    // they are laid out left to right from that start.
    int bx = l->width - 6 - count * kPushButtonWidth - (count - 1) * gap;
    const int button_top = strip_top + (kStripHeight - kPushButtonHeight) / 2 + 1;
    for (const auto& b : buttons) {
        add(l, b.id, CellKind::PushButton, make_rect(bx, button_top, kPushButtonWidth, kPushButtonHeight), b.label);
        bx += kPushButtonWidth + gap;
    }
}

}  // namespace

DialogUnits measure_dialog_units() {
    DialogUnits du;
    HFONT font = CreateDialogFont("MS Sans Serif", 8);  // at the display's resolution
    // If the font cannot be made, the defaults 6 and 13 are kept.
    if (!font) return du;
    const SIZE base = dialog_base_units(font);
    // The font is needed only for the measurement and is deleted at once.
    DeleteObject(font);
    du.base_x = base.cx;
    du.base_y = base.cy;
    return du;
}

Control* HofLayout::find(int id) {
    for (Control& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

// Both overloads share the one linear search; the first control with the id wins.
const Control* HofLayout::find(int id) const { return const_cast<HofLayout*>(this)->find(id); }

int HofLayout::button_at(int x, int y) const {
    for (const Control& c : controls) {
        // Text and header cells never count, nor do hidden or disabled controls.
        if (!is_button(c.kind) || !c.enabled || !c.visible) continue;
        // Left and top edges are inclusive, right and bottom exclusive, so adjacent rectangles
        // never both match.
        if (x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom) return c.id;
    }
    return 0;
}

// Headers, then rows, then the bottom strip, which reads the width and height set just above.
HofLayout make_hof_layout(const DialogUnits& du) {
    HofLayout l;
    l.units = du;
    l.width = du.x(kTemplateWidth);
    l.height = du.y(kTemplateHeight);
    add_headers(&l, du);
    add_rows(&l, du);
    add_bottom(&l);
    return l;
}

// The band is a fixed size, starting 10 pixels left of and 3 pixels above the category's world
// value cell. An empty RECT is returned when no such cell exists.
RECT highlight_band_rect(const HofLayout& layout, int category) {
    const Control* value = layout.find(kWorldValueCellBase + category);
    if (!value) return RECT{};
    return make_rect(value->rect.left - 10, value->rect.top - 3, kBandWidth, kBandHeight);
}
