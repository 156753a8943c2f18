/*
 * Shows a window with a table of statistics read from a folder. The StatisticsWindow struct is the
 * shared state: open_statistics_window sets its folder before creating the window, WM_CREATE reads
 * the table from that folder and sets the title from its start time, and WM_DESTROY clears hwnd so
 * the next open builds a new window. Each WM_PAINT creates its fonts and measures a TableGeometry
 * from the client size. It then draws the headings, the grid lines and the cells in that order.
 */
#include "hof/statistics_window.h"

#include "hof/art.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr COLORREF kGridColour = RGB(90, 96, 120);
constexpr COLORREF kCellColour = RGB(64, 224, 96);
constexpr COLORREF kMaximumColour = RGB(255, 72, 64);
constexpr COLORREF kOrbitsColour = RGB(64, 224, 255);
constexpr COLORREF kHeadingColour = RGB(255, 255, 255);

// Columns are star counts and rows are categories. x_of and y_of give the edge before a column or
// row, so with left 200 and column_width 60, x_of(3) is 380 and x_of(kStatisticsStarIndexes) is
// the grid's right edge.
struct TableGeometry {
    int left = 0, top = 0;  // the grid's top-left corner
    int name_width = 0, column_width = 0, row_height = 0;
    int x_of(int column) const { return left + column * column_width; }
    int y_of(int row) const { return top + row * row_height; }
};

SIZE text_size(HDC hdc, const std::string& text) {
    SIZE s{};
    GetTextExtentPoint32(hdc, text.c_str(), static_cast<int>(text.size()), &s);
    return s;
}

void text_in(HDC hdc, const std::string& text, RECT r, UINT align, COLORREF colour) {
    SetTextColor(hdc, colour);
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

TableGeometry measure(HDC hdc, const RECT& client, HFONT small) {
    ScopedSelect use(hdc, small);
    TableGeometry g;
    // The name column is as wide as the widest category name or the orbits label, plus 12 pixels
    // of padding.
    for (int c = 0; c < kCategoryCount; ++c) g.name_width = std::max<int>(g.name_width, text_size(hdc, category_name(c)).cx);
    g.name_width = std::max<int>(g.name_width, text_size(hdc, "Total Orbits (thousand)").cx) + 12;
    const int rows = kCategoryCount + 1;  // the categories and the orbits
    // The heading band is two text lines tall, one for the title and one for the star numbers,
    // plus 10 pixels.
    const int heading = text_size(hdc, "Number Of Stars").cy * 2 + 10;
    // The rows share the height left under the heading, less a 10-pixel margin, and are never
    // under 12 pixels. For example, a 480-pixel client with a 42-pixel heading and 10 rows gives
    // rows of (480-42-10)/10 = 42 pixels.
    g.row_height = std::max(12, static_cast<int>((client.bottom - heading - 10) / rows));
    // Wide enough for "9.99e+04"; wider when the window gives room.
    g.column_width = std::max<int>(text_size(hdc, "9.99e+04").cx + 6, (client.right - g.name_width - 16) / kStatisticsStarIndexes);
    // The row labels are drawn between x 8 and left-4, so the grid starts after an 8-pixel margin
    // and the name column.
    g.left = 8 + g.name_width;
    g.top = heading;
    return g;
}

void paint_headings(HDC hdc, const TableGeometry& g, HFONT small, HFONT large) {
    {
        ScopedSelect use(hdc, large);
        // The title spans every star column in the upper half of the heading band.
        RECT r{g.left, 4, g.x_of(kStatisticsStarIndexes), g.top / 2 + 2};
        text_in(hdc, "Number Of Stars", r, DT_CENTER, kHeadingColour);
    }
    ScopedSelect use(hdc, small);
    for (int s = 0; s < kStatisticsStarIndexes; ++s) {
        RECT r{g.x_of(s), g.top / 2, g.x_of(s + 1), g.top};
        // Each column is headed by its star count, kFewestCountedStars plus the column index.
        text_in(hdc, std::to_string(kFewestCountedStars + s), r, DT_CENTER, kHeadingColour);
    }
    for (int c = 0; c < kCategoryCount; ++c) {
        RECT r{8, g.y_of(c), g.left - 4, g.y_of(c + 1)};
        text_in(hdc, category_name(c), r, DT_LEFT, kHeadingColour);
    }
}

void paint_grid(HDC hdc, const TableGeometry& g) {
    HPEN pen = CreatePen(PS_SOLID, 1, kGridColour);
    ScopedSelect use(hdc, pen);
    // The loop runs up to and including the count, so N columns get N+1 vertical lines and the
    // right edge is closed.
    for (int s = 0; s <= kStatisticsStarIndexes; ++s) {
        MoveToEx(hdc, g.x_of(s), g.top, nullptr);
        LineTo(hdc, g.x_of(s), g.y_of(kCategoryCount));
    }
    for (int c = 0; c <= kCategoryCount; ++c) {
        MoveToEx(hdc, g.left, g.y_of(c), nullptr);
        LineTo(hdc, g.x_of(kStatisticsStarIndexes), g.y_of(c));
    }
    DeleteObject(pen);
}

void paint_cells(HDC hdc, const TableGeometry& g, const StatisticsTable& t, HFONT small) {
    ScopedSelect use(hdc, small);
    // Category cells need both parts of the table. The orbits row below needs only site_present.
    if (t.site_present && t.categories_present) {
        for (int c = 0; c < kCategoryCount; ++c)
            for (int s = 0; s < kStatisticsStarIndexes; ++s) {
                RECT r{g.x_of(s), g.y_of(c), g.x_of(s + 1), g.y_of(c + 1)};
                // The largest value of each category row is drawn in the maximum colour.
                text_in(hdc, cell_text(t.cell(c, s)), r, DT_CENTER, t.is_row_maximum(c, s) ? kMaximumColour : kCellColour);
            }
    }
    if (!t.site_present) return;
    const int row = kCategoryCount;
    // The orbits row sits one row below the last grid line and is shifted down 4 pixels, so it
    // lies outside the ruled grid.
    RECT head{8, g.y_of(row) + 4, g.left - 4, g.y_of(row + 1) + 4};
    text_in(hdc, std::string("Total Orbits (") + t.orbit_unit() + ")", head, DT_LEFT, kOrbitsColour);
    for (int s = 0; s < kStatisticsStarIndexes; ++s) {
        RECT r{g.x_of(s), g.y_of(row) + 4, g.x_of(s + 1), g.y_of(row + 1) + 4};
        text_in(hdc, t.orbits_text(s), r, DT_CENTER, kOrbitsColour);
    }
}

void paint_statistics(StatisticsWindow* w, HDC hdc) {
    RECT client;
    GetClientRect(w->hwnd, &client);
    // The whole client area is cleared to black on every paint, so nothing from an earlier layout
    // remains.
    FillRect(hdc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HFONT small = CreateFont(-14, FW_BOLD, false, "Arial");
    HFONT large = CreateFont(-16, FW_BOLD, false, "Arial");
    // Text is drawn without a background box, straight over the black ground.
    SetBkMode(hdc, TRANSPARENT);
    const TableGeometry g = measure(hdc, client, small);
    paint_headings(hdc, g, small, large);
    paint_grid(hdc, g);
    paint_cells(hdc, g, w->table, small);
    // Both fonts are made anew on each paint and deleted here once the painting is done.
    DeleteObject(small);
    DeleteObject(large);
}

LRESULT statistics_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The user data is not set before WM_CREATE, so any earlier message sees a null w, hence the
    // null checks below.
    auto* w = static_cast<StatisticsWindow*>(GetWindowUserData(hwnd));
    switch (msg) {
    case WM_CREATE:
        w = reinterpret_cast<StatisticsWindow*>(lp);
        SetWindowUserData(hwnd, w);
        w->hwnd = hwnd;
        // The table is read only when the window is created. Bringing an open window to the front
        // does not read it again.
        w->table = read_statistics_table(w->folder);
        SetWindowText(hwnd, statistics_title(w->table.start_time).c_str());
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (w) paint_statistics(w, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        // A null hwnd makes the next open_statistics_window create a fresh window instead of
        // showing a destroyed one.
        if (w) w->hwnd = nullptr;
        return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

}  // namespace

std::string statistics_title(uint32_t start_time) {
    const time_t t = static_cast<time_t>(start_time);
    struct tm local {};
    char date[64] = "";
    // If the time cannot be converted, date stays empty and the title ends after "since ". %x is
    // the locale's date format.
    if (localtime_r(&t, &local)) std::strftime(date, sizeof date, "%x", &local);
    return std::string("Zarvi Statistics - Total Rating per 1000 orbits since ") + date;
}

void open_statistics_window(StatisticsWindow* w, const std::string& statistics_folder, HBITMAP icon) {
    // IsWindow guards against a handle that no longer names a live window.
    if (w->hwnd && IsWindow(w->hwnd)) {
        ShowWindow(w->hwnd, SW_SHOW);
        SetForegroundWindow(w->hwnd);
        return;
    }
    // The folder must be set before the window is created, because WM_CREATE reads the table from
    // it.
    w->folder = statistics_folder;
    WindowDesc d;
    d.title = "Zarvi Statistics";
    d.proc = statistics_proc;
    d.width = 950;  // eleven columns of "%.3g" values need more room than 660 pixels give
    d.height = 520;
    d.x = 40;
    d.y = 40;
    d.user_data = w;
    HWND hwnd = CreateWindowFromDesc(d);
    // On failure w->hwnd stays as it was, since only WM_CREATE sets it.
    if (!hwnd) return;
    if (icon) SetWindowIcons(hwnd, icon, icon);
    // Forces a full first paint with the background erased.
    InvalidateRect(hwnd, nullptr, 1);
}
