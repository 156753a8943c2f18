/*
 * Tests text in the GDI layer: font creation and metrics, extents, colour, background and
 * alignment, DrawText measuring, wrapping, centring, prefixes and clipping, byte decoding, and
 * behaviour with no fonts. TextGdi adds a 200 x 60 surface, wide, with its own DC, wdc, since text
 * needs more room than the shared 64 x 48 surface. ink finds the box around all non-black pixels
 * there, and placement checks compare that box with extents and metrics.
 */
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "tests/platform/gdi_test_support.h"

#include <string>

namespace {

class TextGdi : public SurfaceTest {
protected:
    // Reassigning wide later keeps wdc valid, because the DC holds the address of this member and
    // that address never changes.
    void SetUp() override {
        SurfaceTest::SetUp();
        wide = Surface(200, 60, 0);
        wdc = CreateSurfaceDC(&wide);
    }

    // Measures text with a new font, then restores the old font before deleting the new one; a
    // negative height is a character height, as the metrics test shows.
    SIZE extent(const char* text, int height, const char* face = "MS Sans Serif") {
        HFONT font = CreateFont(height, FW_NORMAL, false, face);
        HGDIOBJ old = SelectObject(wdc, font);
        SIZE s;
        EXPECT_TRUE(GetTextExtentPoint32(wdc, text, -1, &s));
        SelectObject(wdc, old);
        DeleteObject(font);
        return s;
    }

    // Columns and rows of the pixels that are not black.
    RECT ink() const {
        // The box starts inverted, so with no ink at all right stays -1; tests read right < 0 as
        // nothing drawn. right and bottom end one past the last inked pixel.
        RECT r{wide.width, wide.height, -1, -1};
        for (int y = 0; y < wide.height; ++y) {
            for (int x = 0; x < wide.width; ++x) {
                if (wide.at(x, y) == 0) continue;
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
        }
        return r;
    }

    Surface wide;
    HDC wdc = nullptr;
};

TEST_F(TextGdi, ExtentsGrowWithTheTextAndTheFontHeight) {
    // Both measurements use -12, so they share a height.
    const SIZE short_text = extent("Zar", -12), long_text = extent("Zarvi orbits", -12);
    EXPECT_GT(short_text.cx, 0);
    EXPECT_GT(long_text.cx, short_text.cx);
    EXPECT_EQ(long_text.cy, short_text.cy);
    const SIZE big = extent("Zarvi orbits", -24);
    // Doubling the font height must grow width and height by more than 1.5 times.
    EXPECT_GT(big.cx, long_text.cx * 3 / 2);
    EXPECT_GT(big.cy, long_text.cy * 3 / 2);
    // An empty string measures zero wide.
    EXPECT_EQ(extent("", -12).cx, 0);
}

TEST_F(TextGdi, MetricsFollowCharacterAndCellHeights) {
    HFONT by_char = CreateFont(-18, FW_NORMAL, false, "Arial");
    SelectObject(wdc, by_char);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(wdc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 18);  // the cell holds the character height plus leading
    // A negative height asks for a character height of 18; the cell may be taller, and the
    // difference is the internal leading.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 18);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    HFONT by_cell = CreateFont(18, FW_NORMAL, false, "Arial");
    SelectObject(wdc, by_cell);
    ASSERT_TRUE(GetTextMetrics(wdc, &tm));
    // A positive height asks for the cell height itself, within one pixel.
    EXPECT_NEAR(tm.tmHeight, 18, 1);
    // The stock font goes in so neither created font is selected when it is deleted.
    SelectObject(wdc, GetStockObject(DEFAULT_GUI_FONT));
    DeleteObject(by_char);
    DeleteObject(by_cell);
}

TEST_F(TextGdi, DefaultFontIsTwelvePixelSans) {
    SIZE with_default;
    // No font has been selected into wdc yet, so this measures with the DC's default.
    ASSERT_TRUE(GetTextExtentPoint32(wdc, "Hall of Fame", -1, &with_default));
    const SIZE explicit_font = extent("Hall of Fame", -12, "MS Sans Serif");
    EXPECT_EQ(with_default.cx, explicit_font.cx);
    EXPECT_EQ(with_default.cy, explicit_font.cy);
}

TEST_F(TextGdi, TextOutDrawsInTheTextColour) {
    HFONT font = CreateFont(-30, FW_BOLD, false, "Arial");
    SelectObject(wdc, font);
    SetTextColor(wdc, RGB(255, 0, 0));
    SetBkMode(wdc, TRANSPARENT);
    ASSERT_TRUE(TextOut(wdc, 5, 5, "HIT", 3));
    int full = 0, changed = 0;
    for (uint32_t p : wide.pixels) {
        if (p == 0) continue;
        ++changed;
        if (p == RGB(255, 0, 0)) ++full;
        // Antialiased edges are blends of red onto black.
        EXPECT_EQ(GetGValue(p), 0u);
        EXPECT_EQ(GetBValue(p), 0u);
    }
    // More than 50 pixels are pure red, and the rest are blends.
    EXPECT_GT(full, 50);
    EXPECT_GE(changed, full);
    const RECT r = ink();
    EXPECT_GE(r.left, 5);
    EXPECT_GE(r.top, 5);
    SIZE s;
    GetTextExtentPoint32(wdc, "HIT", 3, &s);
    // One extra column past the extent is allowed on the right.
    EXPECT_LE(r.right, 5 + s.cx + 1);
    EXPECT_LE(r.bottom, 5 + s.cy);
}

TEST_F(TextGdi, OpaqueModeFillsTheTextBox) {
    SetBkMode(wdc, OPAQUE);
    SetBkColor(wdc, RGB(0, 0, 200));
    SetTextColor(wdc, RGB(255, 255, 255));
    ASSERT_TRUE(TextOut(wdc, 10, 10, "Loading...", -1));
    SIZE s;
    GetTextExtentPoint32(wdc, "Loading...", -1, &s);
    const RECT r = ink();
    // Opaque mode fills exactly the extent, so the ink box is the origin plus the extent and its
    // corner has the background colour.
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 10 + s.cx);
    EXPECT_EQ(r.bottom, 10 + s.cy);
    EXPECT_EQ(wide.at(10, 10), RGB(0, 0, 200));
}

struct AlignCase {
    UINT align;
    int left;  // expected box left for reference x = 100
    bool baseline;
};

TEST_F(TextGdi, AlignmentPlacesTheTextBox) {
    SetBkMode(wdc, OPAQUE);
    SetBkColor(wdc, RGB(9, 9, 9));
    SIZE s;
    GetTextExtentPoint32(wdc, "Stars", -1, &s);
    TEXTMETRIC tm;
    GetTextMetrics(wdc, &tm);
    const AlignCase cases[] = {
        {TA_LEFT | TA_TOP, 100, false},
        {TA_RIGHT | TA_TOP, 100 - s.cx, false},
        {TA_CENTER | TA_TOP, 100 - s.cx / 2, false},
        {TA_LEFT | TA_BASELINE, 100, true},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.align);
        // Clearing before each case keeps the previous case's ink out of the box.
        wide = Surface(200, 60, 0);
        SetTextAlign(wdc, c.align);
        TextOut(wdc, 100, 30, "Stars", -1);
        const RECT r = ink();
        EXPECT_EQ(r.left, c.left);
        // With TA_BASELINE, y = 30 is the baseline, so the top of the box sits ascent pixels above
        // it.
        EXPECT_EQ(r.top, c.baseline ? 30 - tm.tmAscent : 30);
    }
}

TEST_F(TextGdi, DrawTextMeasuresWrapsAndAligns) {
    RECT calc{0, 0, 0, 0};
    // DT_CALCRECT returns the height and sets right and bottom without drawing anything.
    const int h = DrawText(wdc, "Orbit Pause", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    SIZE s;
    GetTextExtentPoint32(wdc, "Orbit Pause", -1, &s);
    EXPECT_EQ(h, s.cy);
    EXPECT_EQ(calc.right, s.cx);
    EXPECT_EQ(calc.bottom, s.cy);
    EXPECT_LT(ink().right, 0);  // measuring draws nothing
    // Word wrap into a narrow box gives several lines.
    RECT narrow{0, 0, s.cx / 2 + 4, 0};
    // The narrow box is expected to hold one word per line, so three lines of height s.cy.
    const int wrapped = DrawText(wdc, "Orbit Pause Orbit", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(wrapped, 3 * s.cy);
    EXPECT_LE(narrow.right, s.cx / 2 + 4);
    // Centred in a box.
    SetBkMode(wdc, OPAQUE);
    SetBkColor(wdc, RGB(1, 1, 1));
    RECT box{0, 0, 200, 60};
    DrawText(wdc, "Orbit Pause", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const RECT r = ink();
    // Centring puts the left edge at (200 - s.cx) / 2 and the top at (60 - s.cy) / 2.
    EXPECT_EQ(r.left, (200 - s.cx) / 2);
    EXPECT_EQ(r.top, (60 - s.cy) / 2);
}

TEST_F(TextGdi, DrawTextPrefixUnderlinesUnlessNoPrefix) {
    RECT a{0, 0, 0, 0}, b{0, 0, 0, 0};
    // Without DT_NOPREFIX the '&' marks a prefix and is not measured.
    DrawText(wdc, "&Settings", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    DrawText(wdc, "&Settings", -1, &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(b.right, a.right);  // the '&' shows
    SetTextColor(wdc, RGB(255, 255, 255));
    SetBkMode(wdc, TRANSPARENT);
    RECT box{0, 0, 200, 60};
    DrawText(wdc, "&Settings", -1, &box, DT_SINGLELINE);
    const Surface underlined = wide;
    wide = Surface(200, 60, 0);
    DrawText(wdc, "Settings", -1, &box, DT_SINGLELINE);
    int extra = 0;
    // Counting the pixels that differ between the two drawings isolates the underline.
    for (size_t i = 0; i < wide.pixels.size(); ++i) extra += underlined.pixels[i] != wide.pixels[i];
    EXPECT_GT(extra, 3);  // a line under the S
}

TEST_F(TextGdi, DrawTextClipsToItsRectangle) {
    SetTextColor(wdc, RGB(255, 255, 255));
    RECT box{0, 0, 20, 8};
    DrawText(wdc, "A long caption line", -1, &box, DT_SINGLELINE);
    const RECT r = ink();
    // The text is longer than the 20 x 8 rectangle, but nothing is drawn outside it.
    EXPECT_LE(r.right, 20);
    EXPECT_LE(r.bottom, 8);
}

TEST_F(TextGdi, BytesThatAreNotUtf8AreLatin1) {
    SIZE utf8, latin1, ascii;
    ASSERT_TRUE(GetTextExtentPoint32(wdc, "Ren\xC3\xA9", -1, &utf8));
    ASSERT_TRUE(GetTextExtentPoint32(wdc, "Ren\xE9", -1, &latin1));
    ASSERT_TRUE(GetTextExtentPoint32(wdc, "Ren", -1, &ascii));
    // The two-byte UTF-8 sequence and the single byte 0xE9 read as Latin-1 give the same
    // character, so the widths match.
    EXPECT_EQ(utf8.cx, latin1.cx);
    EXPECT_GT(latin1.cx, ascii.cx);
    // As the expected string shows, valid UTF-8 sequences decode to one character each, while the
    // three bytes starting at 0xED do not decode and each becomes its Latin-1 character.
    EXPECT_EQ(gdi::decode_text("\xC3\xA9\xE9\xF0\x9F\x98\x80\xED\xA0\x80", -1),
              std::u32string(U"\u00E9\u00E9\U0001F600\u00ED\u00A0\u0080"));
}

TEST_F(TextGdi, WithoutAnyFontTextCallsFailQuietly) {
    // The checks use EXPECT rather than ASSERT, so the test always reaches reset_fonts and later
    // tests get their fonts back.
    gdi::hide_all_fonts_for_tests();
    SIZE s{7, 7};
    TEXTMETRIC tm;
    RECT r{0, 0, 50, 50};
    EXPECT_EQ(TextOut(wdc, 0, 0, "x", 1), 0);
    EXPECT_EQ(GetTextExtentPoint32(wdc, "x", 1, &s), 0);
    EXPECT_EQ(GetTextMetrics(wdc, &tm), 0);
    EXPECT_EQ(DrawText(wdc, "x", 1, &r, DT_SINGLELINE), 0);
    EXPECT_LT(ink().right, 0);
    gdi::reset_fonts();
    // After the reset, text draws again.
    EXPECT_EQ(TextOut(wdc, 0, 0, "x", 1), 1);
}

}  // namespace
