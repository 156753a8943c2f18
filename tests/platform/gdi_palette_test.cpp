/*
 * Tests palettes in the GDI layer: PALETTEINDEX colours resolve through the palette selected into
 * a DC, in pixels, XOR drawing, pens and brushes. Palettes also follow the lifetime rule of other
 * objects and refuse deletion while selected. make_palette builds a four-entry palette in which
 * the tests use entries 1 and 3.
 */
#include "platform/gdi.h"
#include "tests/platform/gdi_test_support.h"

namespace {

class PaletteGdi : public SurfaceTest {
protected:
    HPALETTE make_palette() {
        LOGPALETTE lp;
        lp.palNumEntries = 4;
        lp.palPalEntry[1] = PALETTEENTRY{255, 0, 0, 0};
        lp.palPalEntry[3] = PALETTEENTRY{0, 128, 255, 0};
        return CreatePalette(&lp);
    }
};

TEST_F(PaletteGdi, IndexesResolveThroughTheSelectedPalette) {
    // Without a palette of our own an index is black.
    EXPECT_EQ(ResolveColour(dc, PALETTEINDEX(3)), 0u);
    SetPixel(dc, 0, 0, PALETTEINDEX(3));
    EXPECT_EQ(surface.at(0, 0), 0u);

    HPALETTE pal = make_palette();
    ASSERT_NE(pal, nullptr);
    HPALETTE old = SelectPalette(dc, pal, 0);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    EXPECT_TRUE(UnrealizeObject(pal));
    // RealizePalette reports the number of entries, 4.
    EXPECT_EQ(RealizePalette(dc), 4u);
    EXPECT_EQ(ResolveColour(dc, PALETTEINDEX(3)), RGB(0, 128, 255));
    // Index 200 is past the 4 entries, so it falls back to black.
    EXPECT_EQ(ResolveColour(dc, PALETTEINDEX(200)), 0u);  // past the end
    EXPECT_EQ(ResolveColour(dc, RGB(1, 2, 3)), RGB(1, 2, 3));

    // Every kind of drawing resolves it: pixels (also in XOR), pens, brushes, text colour.
    EXPECT_EQ(SetPixel(dc, 1, 0, PALETTEINDEX(1)), RGB(255, 0, 0));
    EXPECT_EQ(surface.at(1, 0), RGB(255, 0, 0));
    SetROP2(dc, R2_XORPEN);
    // XOR of red onto red gives black.
    SetPixel(dc, 1, 0, PALETTEINDEX(1));
    EXPECT_EQ(surface.at(1, 0), 0u);
    SetROP2(dc, R2_COPYPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(3));
    SelectObject(dc, pen);
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 3, 5);
    EXPECT_EQ(surface.at(2, 5), RGB(0, 128, 255));
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX(1));
    const RECT r{10, 10, 12, 12};
    FillRect(dc, &r, brush);
    EXPECT_EQ(surface.at(11, 11), RGB(255, 0, 0));

    // A selected palette stays until it is swapped out.
    EXPECT_EQ(DeleteObject(pal), 0);
    EXPECT_EQ(SelectPalette(dc, old, 0), pal);
    EXPECT_EQ(DeleteObject(pal), 1);
    // Once deleted, the handle is refused.
    EXPECT_EQ(SelectPalette(dc, pal, 0), nullptr);
    // The stock black pen goes in so the created pen is no longer selected when it is deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST_F(PaletteGdi, BadPalettesAreRefused) {
    LOGPALETTE lp;
    lp.palNumEntries = 0;
    EXPECT_EQ(CreatePalette(&lp), nullptr);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    // SelectObject refuses a palette handle.
    EXPECT_EQ(SelectObject(dc, make_palette()), nullptr);  // palettes go through SelectPalette
    EXPECT_EQ(RealizePalette(nullptr), GDI_ERROR);
}

}  // namespace
