/*
 * Tests recording and replaying drawing through enhanced metafiles. A recording DC made by
 * CreateEnhMetaFile keeps each drawing call as a record, CloseEnhMetaFile turns it into a handle,
 * and EnumEnhMetaFile, PlayEnhMetaFile and PlayEnhMetaFileRecoloured walk or redraw the records.
 * plot_path draws the same pixels on the screen DC and into a recording, so a replay can be
 * compared with the direct drawing. Playback goes through the target DC's mapping, ROP2 mode and
 * palette; the tests also check record counts, order, early stopping and the checks on handles
 * after delete.
 */
#include "platform/gdi.h"
#include "tests/platform/gdi_test_support.h"

#include <functional>
#include <vector>

namespace {

using MetafileGdi = SurfaceTest;

// A path as the flight plots it: every pixel on screen and into the recording.
HENHMETAFILE plot_path(HDC screen, int pixels) {
    // The recording is made against the screen DC, but it has no surface of its own to read back.
    HDC rec = CreateEnhMetaFile(screen, nullptr);
    for (int i = 0; i < pixels; ++i) {
        // x repeats every 50 steps and y every 40, so a position repeats only after 200 steps; the
        // 120 and 30 pixels used below are all distinct.
        const int x = 5 + (i * 7) % 50, y = 3 + (i * 3) % 40;
        // The colour changes with i, so a replay that lost or swapped pixels would not match.
        const COLORREF c = RGB(100 + i % 100, 50, 200);
        SetPixel(screen, x, y, c);
        SetPixel(rec, x, y, c);
    }
    return CloseEnhMetaFile(rec);
}

TEST_F(MetafileGdi, PlayingInBlackErasesExactlyThePath) {
    fill_with_noise();
    // Pixels of the background that the path does not cover must survive.
    Surface expected = surface;
    HENHMETAFILE path = plot_path(dc, 120);
    ASSERT_NE(path, nullptr);
    // The callback captures nothing, so its state travels through the context pointer; Walk
    // carries the copy to blacken.
    struct Walk {
        Surface* s;
    } walk{&expected};
    EnumEnhMetaFile(
        path,
        [](const MetaRecord& r, void* ctx) {
            // Only pixel records are blackened; the header and end records are passed over.
            if (r.kind == MetaRecordKind::Pixel) static_cast<Walk*>(ctx)->s->at(r.x, r.y) = 0;
            // Returning true keeps the walk going to the last record.
            return true;
        },
        &walk);
    // Recolouring draws every record in black, so the path pixels are erased and the noise around
    // them must match expected exactly.
    ASSERT_TRUE(PlayEnhMetaFileRecoloured(dc, path, RGB(0, 0, 0)));
    EXPECT_EQ(surface.pixels, expected.pixels);
    EXPECT_TRUE(DeleteEnhMetaFile(path));
}

TEST_F(MetafileGdi, RecordsAreCountedAndWalkedInOrder) {
    HDC rec = CreateEnhMetaFile(dc, nullptr);
    ASSERT_NE(rec, nullptr);
    // A recording DC has no surface, so GetDCSurface gives null.
    EXPECT_EQ(GetDCSurface(rec), nullptr);
    SetPixel(rec, 1, 2, RGB(1, 1, 1));
    SetPixel(rec, 3, 4, PALETTEINDEX(7));
    // MoveToEx adds no record of its own, as the count of five shows.
    MoveToEx(rec, 0, 0, nullptr);
    LineTo(rec, 5, 5);
    HENHMETAFILE mf = CloseEnhMetaFile(rec);
    ASSERT_NE(mf, nullptr);
    // Header, two pixels, a line, end.
    EXPECT_EQ(GetEnhMetaFileRecordCount(mf), 5u);
    std::vector<MetaRecord> seen;
    EnumEnhMetaFile(
        mf,
        [](const MetaRecord& r, void* ctx) {
            static_cast<std::vector<MetaRecord>*>(ctx)->push_back(r);
            return true;
        },
        &seen);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].kind, MetaRecordKind::State);
    EXPECT_EQ(seen[1].kind, MetaRecordKind::Pixel);
    EXPECT_EQ(seen[1].x, 1);
    EXPECT_EQ(seen[1].y, 2);
    EXPECT_EQ(seen[2].colour, PALETTEINDEX(7));  // kept as recorded
    EXPECT_EQ(seen[3].kind, MetaRecordKind::Line);
    EXPECT_EQ(seen[4].kind, MetaRecordKind::State);
    // The walk stops when asked to.
    int visited = 0;
    // The callback returns false on its second call, which ends the walk and makes EnumEnhMetaFile
    // return 0.
    EXPECT_EQ(EnumEnhMetaFile(
                  mf, [](const MetaRecord&, void* ctx) { return ++*static_cast<int*>(ctx) < 2; }, &visited),
              0);
    EXPECT_EQ(visited, 2);
    EXPECT_TRUE(DeleteEnhMetaFile(mf));
    // A second delete fails, and a deleted handle reports zero records.
    EXPECT_FALSE(DeleteEnhMetaFile(mf));
    EXPECT_EQ(GetEnhMetaFileRecordCount(mf), 0u);
}

TEST_F(MetafileGdi, PlaybackGoesThroughTheTargetMappingAndRop2) {
    HENHMETAFILE path = plot_path(dc, 30);
    // plot_path drew on dc as well, so drawn holds the direct result before the surface is
    // cleared.
    const Surface drawn = surface;
    surface = Surface(kWidth, kHeight, 0);
    SetViewportOrgEx(dc, 3, 2, nullptr);
    PlayEnhMetaFile(dc, path);
    // A pixel drawn at (x,y) must reappear at (x + 3, y + 2) once the viewport origin moves by
    // (3,2); the loop bounds keep the shifted point on the surface.
    for (int y = 0; y + 2 < kHeight; ++y) {
        for (int x = 0; x + 3 < kWidth; ++x) EXPECT_EQ(surface.at(x + 3, y + 2), drawn.at(x, y)) << x << "," << y;
    }
    // Pixel records take the target's mode: in XOR a second playback erases.
    SetROP2(dc, R2_XORPEN);
    PlayEnhMetaFile(dc, path);
    // XOR of each path colour onto itself gives black, so the whole surface returns to zero.
    EXPECT_EQ(count_not(0), 0);
    DeleteEnhMetaFile(path);
}

TEST_F(MetafileGdi, EveryDrawingCallReplaysAsDrawn) {
    // The scene uses pens, brushes, a background colour, ROP2 changes, fills, frames, PatBlt and
    // text, so one replay covers each kind of call; it restores the old objects before deleting
    // its own.
    const std::function<void(HDC)> scene = [](HDC h) {
        HPEN pen = CreatePen(PS_DOT, 1, RGB(200, 200, 0));
        HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 200, 200));
        HBRUSH brush = CreateSolidBrush(RGB(90, 0, 90));
        HGDIOBJ old_pen = SelectObject(h, pen);
        HGDIOBJ old_brush = SelectObject(h, brush);
        SetBkColor(h, RGB(0, 0, 70));
        Rectangle(h, 2, 2, 30, 20);
        Ellipse(h, 20, 10, 60, 45);
        SelectObject(h, wide);
        MoveToEx(h, 0, 47, nullptr);
        LineTo(h, 63, 0);
        const POINT tri[] = {{5, 40}, {15, 25}, {25, 40}};
        SetROP2(h, R2_XORPEN);
        Polygon(h, tri, 3);
        SetROP2(h, R2_COPYPEN);
        const RECT r{40, 2, 60, 8};
        FillRect(h, &r, brush);
        FrameRect(h, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        PatBlt(h, 0, 0, 10, 10, DSTINVERT);
        SetTextColor(h, RGB(255, 255, 255));
        SetBkMode(h, TRANSPARENT);
        TextOut(h, 8, 22, "Zarvi", -1);
        SelectObject(h, old_pen);
        SelectObject(h, old_brush);
        DeleteObject(pen);
        DeleteObject(wide);
        DeleteObject(brush);
    };
    // An 8 x 8 green source with one red pixel, stretched to 16 x 16 with SRCINVERT.
    Surface picture(8, 8, RGB(0, 255, 0));
    picture.at(2, 2) = RGB(255, 0, 0);
    HDC pic = CreateSurfaceDC(&picture);

    fill_with_noise();
    const Surface background = surface;
    scene(dc);
    StretchBlt(dc, 30, 30, 16, 16, pic, 0, 0, 8, 8, SRCINVERT);
    const Surface direct = surface;

    HDC rec = CreateEnhMetaFile(dc, nullptr);
    scene(rec);
    StretchBlt(rec, 30, 30, 16, 16, pic, 0, 0, 8, 8, SRCINVERT);
    picture.at(2, 2) = 0;  // the recording keeps its own copy of the source
    HENHMETAFILE mf = CloseEnhMetaFile(rec);
    // The replay starts from the same noise as the direct drawing, so any pixel difference comes
    // from the replay.
    surface = background;
    ASSERT_TRUE(PlayEnhMetaFile(dc, mf));
    EXPECT_EQ(surface.pixels, direct.pixels);
    DeleteEnhMetaFile(mf);
    DeleteDC(pic);
}

TEST_F(MetafileGdi, PaletteIndexesResolveThroughThePlaybackPalette) {
    HDC rec = CreateEnhMetaFile(dc, nullptr);
    SetPixel(rec, 4, 4, PALETTEINDEX(2));
    HENHMETAFILE mf = CloseEnhMetaFile(rec);
    LOGPALETTE lp;
    lp.palNumEntries = 3;
    // Only entry 2 is set; the recorded index resolves at playback through the palette selected
    // into dc.
    lp.palPalEntry[2] = PALETTEENTRY{10, 20, 30, 0};
    HPALETTE pal = CreatePalette(&lp);
    HPALETTE old = SelectPalette(dc, pal, 0);
    PlayEnhMetaFile(dc, mf);
    EXPECT_EQ(surface.at(4, 4), RGB(10, 20, 30));
    SelectPalette(dc, old, 0);
    DeleteObject(pal);
    DeleteEnhMetaFile(mf);
}

TEST_F(MetafileGdi, LongPathsRecordAndErase) {
    Surface screen(800, 600, 0);
    HDC h = CreateSurfaceDC(&screen);
    HDC rec = CreateEnhMetaFile(h, nullptr);
    // 300000 pixels fill rows 0 to 374 of the 800-wide screen, so the modulo 600 never wraps.
    constexpr int kPixels = 300000;
    for (int i = 0; i < kPixels; ++i) {
        SetPixel(h, i % 800, (i / 800) % 600, RGB(255, 255, 255));
        SetPixel(rec, i % 800, (i / 800) % 600, RGB(255, 255, 255));
    }
    HENHMETAFILE mf = CloseEnhMetaFile(rec);
    // One record for each pixel, plus the header and end records.
    EXPECT_EQ(GetEnhMetaFileRecordCount(mf), static_cast<UINT>(kPixels + 2));
    // Replaying in colour 0 must clear every lit pixel.
    PlayEnhMetaFileRecoloured(h, mf, 0);
    int lit = 0;
    for (uint32_t p : screen.pixels) lit += p != 0;
    EXPECT_EQ(lit, 0);
    DeleteEnhMetaFile(mf);
    DeleteDC(h);
}

TEST_F(MetafileGdi, RecordingDcsAndHandlesAreChecked) {
    EXPECT_EQ(CloseEnhMetaFile(dc), nullptr);  // not a recording DC
    HDC rec = CreateEnhMetaFile(nullptr, nullptr);
    ASSERT_NE(rec, nullptr);
    // With no reference DC, the recording still reports a positive width.
    EXPECT_GT(GetDeviceCaps(rec, HORZRES), 0);
    // A recording has no pixels to read, so GetPixel gives CLR_INVALID.
    EXPECT_EQ(GetPixel(rec, 0, 0), CLR_INVALID);
    EXPECT_TRUE(DeleteDC(rec));  // dropping the recording
    // After DeleteDC the recording is gone, so closing it fails.
    EXPECT_EQ(CloseEnhMetaFile(rec), nullptr);
    EXPECT_FALSE(PlayEnhMetaFile(dc, nullptr));
}

}  // namespace
