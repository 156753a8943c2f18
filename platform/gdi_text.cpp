// Text: decoding, measuring, TextOut and DrawText. Glyph coverage is blended
// with the text colour onto the destination (ROP2 does not apply to text, as
// usual); in OPAQUE mode the text box is filled with the background colour
// first. Font heights, extents and metrics are device pixels.
#include "platform/gdi_internal.h"

#include <cstring>

using namespace gdi;

namespace {

// A UTF-8 continuation byte has the bit pattern 10xxxxxx, so only its top two bits are compared
// with 0x80.
bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of a well-formed UTF-8 sequence at s[i] (no overlongs, surrogates
// or values past U+10FFFF), or 0.
int utf8_length(const unsigned char* s, size_t i, size_t n) {
    const unsigned char b = s[i];
    int len = 0;
    // The lead byte narrows the range of the second byte. Lead bytes C0, C1 and F5 and above are
    // rejected outright, because they could only begin an overlong sequence or a value past
    // U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        // After E0 the second byte must be at least A0, which rules out overlong three-byte forms.
        // After ED it may be at most 9F, which keeps out the surrogates U+D800 to U+DFFF.
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        // After F0 the second byte must be at least 90, which rules out overlong four-byte forms.
        // After F4 it may be at most 8F, which caps the value at U+10FFFF.
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // The whole sequence must fit before n, so no later byte is read past the end. The lo and hi
    // bounds lie within 80 to BF, so this test also makes the second byte a continuation byte.
    if (i + static_cast<size_t>(len) > n || s[i + 1] < lo || s[i + 1] > hi) return 0;
    // Bytes from the third on only need to be continuation bytes.
    for (int k = 2; k < len; ++k) {
        if (!continuation(s[i + static_cast<size_t>(k)])) return 0;
    }
    return len;
}

char32_t utf8_value(const unsigned char* s, size_t i, int len) {
    // The lead byte keeps its low 7-len bits, because the mask is 0xFF >> (len+1). For C3 A9 (len
    // 2) the mask is 0x1F, giving 3, then (3<<6)|0x29 = U+00E9.
    char32_t v = s[i] & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) v = (v << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
    return v;
}

int text_width(SizedFont* font, const std::u32string& text, size_t begin, size_t end) {
    // Advances are summed in 64 bits and clamped to kCoordLimit, so a very long string cannot
    // overflow the int result.
    int64_t width = 0;
    for (size_t i = begin; i < end; ++i) width += font_glyph(font, text[i]).advance;
    return static_cast<int>(std::min<int64_t>(width, kCoordLimit));
}

uint8_t blend_channel(uint32_t dst, uint32_t src, uint32_t alpha) {
    // Interpolates between dst and src, rounding to nearest through the +127. For dst 0, src 255
    // and alpha 128: (32640+127)/255 = 128.
    return static_cast<uint8_t>((dst * (255 - alpha) + src * alpha + 127) / 255);
}

uint32_t blend(uint32_t dst, uint32_t src, uint32_t alpha) {
    // Each of the R, G and B channels is blended on its own with the same coverage.
    return RGB(blend_channel(GetRValue(dst), GetRValue(src), alpha),
               blend_channel(GetGValue(dst), GetGValue(src), alpha),
               blend_channel(GetBValue(dst), GetBValue(src), alpha));
}

void draw_glyph(const Target& t, const Glyph& g, int x0, int y0, uint32_t colour) {
    // Hands the glyph box, clipped to t.clip, to t.touch before any pixel is written.
    t.touch(std::max(x0, t.clip.left), std::max(y0, t.clip.top), std::min(x0 + g.width, t.clip.right),
            std::min(y0 + g.rows, t.clip.bottom));
    for (int r = 0; r < g.rows; ++r) {
        const int y = y0 + r;
        // A row outside the clip's vertical range is skipped whole. Columns are then tested pixel
        // by pixel through t.visible.
        if (y < t.clip.top || y >= t.clip.bottom) continue;
        for (int c = 0; c < g.width; ++c) {
            // Coverage is stored row by row, g.width bytes per row.
            const uint32_t alpha = g.coverage[static_cast<size_t>(r) * static_cast<size_t>(g.width) +
                                              static_cast<size_t>(c)];
            const int x = x0 + c;
            if (alpha == 0 || !t.visible(x, y)) continue;
            uint32_t& p = t.pixel(x, y);
            // A mono target cannot blend, so coverage of 128 or more sets the pixel and anything
            // less leaves it alone. Full coverage takes the colour directly, without calling
            // blend.
            if (t.mono) {
                if (alpha >= 128) p = colour;
            } else {
                p = alpha == 255 ? colour : blend(p, colour, alpha);
            }
        }
    }
}

// The top-left corner of a text box from the reference point and alignment.
POINT box_origin(POINT ref, UINT align, int width, const FontMetrics& m) {
    POINT o = ref;
    // TA_CENTER is tested as a whole mask first because it shares bits with TA_RIGHT. For the same
    // reason TA_BASELINE is tested before TA_BOTTOM. With a width of 40 and a reference x of 100,
    // centring gives 80.
    if ((align & TA_CENTER) == TA_CENTER) {
        o.x -= width / 2;
    } else if (align & TA_RIGHT) {
        o.x -= width;
    }
    if ((align & TA_BASELINE) == TA_BASELINE) {
        o.y -= m.ascent;
    } else if (align & TA_BOTTOM) {
        o.y -= m.height;
    }
    return o;
}

// Realizes the font selected into the DC. The result can be null, and every caller checks for
// that.
SizedFont* font_of(const DeviceContext* dc) { return realize_font(dc->state.font->font); }

// ---- DrawText layout --------------------------------------------------------

struct Line {
    // Indices into the stripped string. width covers only [begin, end), so trailing blanks never
    // count toward alignment.
    size_t begin = 0, end = 0;  // trailing blanks excluded
    int width = 0;
};

// Removes '&' prefixes: "&x" underlines x, "&&" is one '&'.
void strip_prefixes(const std::u32string& in, std::u32string* out, std::vector<bool>* underlined) {
    // out and underlined grow together, so underlined[i] always describes out[i];
    // underline_prefixed relies on this. A lone '&' at the very end produces nothing.
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != U'&') {
            out->push_back(in[i]);
            underlined->push_back(false);
        } else if (i + 1 < in.size()) {
            ++i;
            out->push_back(in[i]);
            underlined->push_back(in[i] != U'&');
        }
    }
}

// Trailing spaces and '\r' are trimmed first, so CRLF line ends do not count toward the width. The
// width comes from text_width over what remains.
Line make_line(SizedFont* font, const std::u32string& s, size_t begin, size_t end) {
    while (end > begin && (s[end - 1] == U' ' || s[end - 1] == U'\r')) --end;
    return Line{begin, end, text_width(font, s, begin, end)};
}

// Greedy word wrap of s[begin, end) to max_width; a word longer than a line
// stays whole.
void wrap_paragraph(SizedFont* font, const std::u32string& s, size_t begin, size_t end, int max_width,
                    std::vector<Line>* lines) {
    size_t start = begin;
    for (;;) {
        // Advances are added until a non-blank character would overflow. The first character of a
        // line never breaks (i > start), so each line holds at least one character, and blanks
        // never force a break.
        int64_t width = 0;
        size_t last_blank = std::u32string::npos;
        size_t i = start;
        for (; i < end; ++i) {
            if (s[i] == U' ') last_blank = i;
            const int advance = font_glyph(font, s[i]).advance;
            if (s[i] != U' ' && i > start && width + advance > max_width) break;
            width += advance;
        }
        if (i >= end) {
            lines->push_back(make_line(font, s, start, end));
            return;
        }
        size_t line_end = i, next = i;
        // The line breaks at the last blank after start. If there is none, the line runs on to the
        // next blank so the long word stays whole. With advances of 10, max_width 50 and "aaaa
        // bbbb", the break comes at i=5, giving the line [0,4) and next=5.
        if (last_blank != std::u32string::npos && last_blank > start) {
            line_end = last_blank;
            next = last_blank + 1;
        } else {
            while (line_end < end && s[line_end] != U' ') ++line_end;
            next = line_end;
        }
        lines->push_back(make_line(font, s, start, line_end));
        // Blanks after the break are skipped. When only blanks remain, no empty line is added.
        start = next;
        while (start < end && s[start] == U' ') ++start;
        if (start >= end) return;
    }
}

std::vector<Line> layout_lines(SizedFont* font, const std::u32string& s, UINT format, int max_width) {
    std::vector<Line> lines;
    // With DT_SINGLELINE, '\n' characters stay inside the one line and are measured as glyphs.
    if (format & DT_SINGLELINE) {
        lines.push_back(make_line(font, s, 0, s.size()));
        return lines;
    }
    size_t begin = 0;
    for (;;) {
        // A missing '\n' gives npos, which the min turns into the string's end. Text that ends
        // with '\n' therefore yields a final empty line, and an empty string yields one empty
        // line.
        const size_t end = std::min(s.find(U'\n', begin), s.size());
        if (format & DT_WORDBREAK) {
            wrap_paragraph(font, s, begin, end, max_width, &lines);
        } else {
            lines.push_back(make_line(font, s, begin, end));
        }
        if (end >= s.size()) break;
        begin = end + 1;
    }
    return lines;
}

void underline_prefixed(DeviceContext* dc, SizedFont* font, const std::u32string& s,
                        const std::vector<bool>& underlined, const Line& line, int x, int y) {
    const FontMetrics& m = font_metrics(font);
    int pen_x = x;
    // The pen advances by the same glyph advances that op_text uses, so each bar sits under its
    // glyph. A bar is drawn underline_offset below the baseline, underline_thickness tall, in the
    // text colour.
    for (size_t i = line.begin; i < line.end; ++i) {
        const int advance = font_glyph(font, s[i]).advance;
        if (underlined[i]) {
            const int top = y + m.ascent + m.underline_offset;
            op_fill(dc, RECT{pen_x, top, pen_x + advance, top + m.underline_thickness},
                    BrushSpec{false, dc->state.text_colour}, PATCOPY);
        }
        pen_x += advance;
    }
}

}  // namespace

namespace gdi {

std::u32string decode_text(const char* text, int length) {
    std::u32string out;
    // Null text decodes to an empty string. A negative length means the text is NUL-terminated.
    if (!text) return out;
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    out.reserve(n);
    for (size_t i = 0; i < n;) {
        // A byte that does not begin a well-formed sequence is taken as a Latin-1 code point, so
        // no byte is ever dropped. A lone E9 becomes U+00E9.
        const int len = s[i] < 0x80 ? 1 : utf8_length(s, i, n);
        if (len == 0) {
            out.push_back(s[i]);  // Latin-1
            ++i;
        } else {
            out.push_back(len == 1 ? s[i] : utf8_value(s, i, len));
            i += static_cast<size_t>(len);
        }
    }
    return out;
}

TextSpec text_spec_of(const DeviceContext* dc) {
    // Copies the text state of the DC. The clip fields keep their TextSpec defaults, and DrawText
    // sets them itself.
    TextSpec spec;
    spec.font = dc->state.font->font;
    spec.text_colour = dc->state.text_colour;
    spec.bk_colour = dc->state.bk_colour;
    spec.bk_mode = dc->state.bk_mode;
    spec.align = dc->state.text_align;
    return spec;
}

bool op_text(DeviceContext* dc, int x, int y, const std::u32string& text, const TextSpec& spec) {
    // A recording DC stores the text and its spec instead of drawing, and always reports success.
    if (dc->kind == DcKind::Recording) {
        record_text(dc->recording, x, y, text, spec);
        return true;
    }
    SizedFont* font = realize_font(spec.font);
    if (!font) return false;
    Target t;
    if (!bind_target(dc, true, &t)) return false;
    const FontMetrics& m = font_metrics(font);
    const int width = text_width(font, text, 0, text.size());
    // The reference point is mapped to device pixels before alignment, so the box and the glyphs
    // are placed in device space.
    const POINT o = box_origin(to_device(dc->state.map, x, y), spec.align, width, m);
    if (spec.clipped) {
        // The spec's clip is mapped to device space and intersected with the target's clip, so it
        // can only narrow the clip.
        t.clip = intersect(t.clip, to_device_rect(dc->state.map, spec.clip.left, spec.clip.top, spec.clip.right,
                                                  spec.clip.bottom));
    }
    if (spec.bk_mode == OPAQUE) {
        // The background box is text_width wide and m.height tall. It is filled with R2_COPYPEN
        // whatever the DC's ROP2 is.
        fill_device_rect(t, RECT{o.x, o.y, o.x + width, o.y + m.height}, device_colour(dc, t, spec.bk_colour),
                         R2_COPYPEN);
    }
    const uint32_t colour = device_colour(dc, t, spec.text_colour);
    const int baseline = o.y + m.ascent;
    int pen_x = o.x;
    for (char32_t c : text) {
        const Glyph& g = font_glyph(font, c);
        // g.left is the horizontal bearing from the pen, and g.top is the glyph's rise above the
        // baseline. The pen then advances exactly as text_width counts, so the glyphs fill the
        // measured box.
        draw_glyph(t, g, pen_x + g.left, baseline - g.top, colour);
        pen_x += g.advance;
    }
    return true;
}

}  // namespace gdi

BOOL TextOut(HDC hdc, int x, int y, const char* text, int length) {
    if (!dc_alive(hdc) || !text) return 0;
    // A null text pointer or a DC that is not alive fails without decoding anything.
    return op_text(hdc, x, y, decode_text(text, length), text_spec_of(hdc)) ? 1 : 0;
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int length, SIZE* size) {
    if (!dc_alive(hdc) || !text || !size) return 0;
    SizedFont* font = font_of(hdc);
    if (!font) return 0;
    const std::u32string s = decode_text(text, length);
    *size = SIZE{text_width(font, s, 0, s.size()), font_metrics(font).height};
    return 1;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    if (!dc_alive(hdc) || !tm) return 0;
    SizedFont* font = font_of(hdc);
    if (!font) return 0;
    const FontMetrics& m = font_metrics(font);
    // Only these fields are written; every other TEXTMETRIC field is left as the caller had it.
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internal_leading;
    tm->tmExternalLeading = m.external_leading;
    tm->tmAveCharWidth = m.ave_char_width;
    tm->tmMaxCharWidth = m.max_char_width;
    return 1;
}

// Vertical centring and bottom alignment apply to single lines only, as usual.
// Returns the height of the text, or, when it was moved down, the distance
// from the rectangle's top to the bottom of the text.
int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format) {
    if (!dc_alive(hdc) || !text || !rect) return 0;
    SizedFont* font = font_of(hdc);
    if (!font) return 0;
    const std::u32string decoded = decode_text(text, length);
    std::u32string s;
    std::vector<bool> underlined;
    // DT_NOPREFIX keeps each '&' literal. It still fills underlined with false, so the array stays
    // parallel to s.
    if (format & DT_NOPREFIX) {
        s = decoded;
        underlined.assign(s.size(), false);
    } else {
        strip_prefixes(decoded, &s, &underlined);
    }
    const FontMetrics& m = font_metrics(font);
    // The rectangle's width is the wrap width that DT_WORDBREAK uses.
    const std::vector<Line> lines = layout_lines(font, s, format, rect_width(*rect));
    // Every line is one font height tall: three lines at height 16 give 48.
    const int total = static_cast<int>(lines.size()) * m.height;
    // DT_CALCRECT only measures. It sets right and bottom to fit the widest line and all the
    // lines, keeps left and top, and draws nothing.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines) widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            top = rect->top + (rect_height(*rect) - m.height) / 2;
        } else if (format & DT_BOTTOM) {
            top = rect->bottom - m.height;
        }
    }
    TextSpec spec = text_spec_of(hdc);
    // Left-top alignment is forced so that x and y are each line's top-left corner, whatever text
    // alignment the DC has.
    spec.align = TA_LEFT | TA_TOP;
    spec.clipped = !(format & DT_NOCLIP);
    spec.clip = *rect;
    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        int x = rect->left;
        if (format & DT_CENTER) {
            // Each line is aligned on its own, using its trimmed width.
            x = rect->left + (rect_width(*rect) - line.width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - line.width;
        }
        const int y = top + static_cast<int>(k) * m.height;
        // The first line that fails to draw ends the call with 0, and lines already drawn stay on
        // the target.
        if (!op_text(hdc, x, y, s.substr(line.begin, line.end - line.begin), spec)) return 0;
        underline_prefixed(hdc, font, s, underlined, line, x, y);
    }
    // In the centring example above this returns 42 + 16 = 58.
    return top - rect->top + total;
}
