// Fonts: face names resolved through fontconfig, glyphs rendered by
// FreeType (antialiased) and cached per face, size and character.
//
// Metrics follow the usual rules: the cell height is the font's Windows
// ascent plus descent (from its OS/2 table, else its horizontal header)
// scaled to the character height, rounded per part. A negative height asks
// for that character (em) height, a positive one for that cell height, 0 for
// the default of 12 pixels.
#include "platform/gdi_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstdlib>
#include <unordered_map>

namespace gdi {

// One opened FreeType face that every SizedFont of the same file, index and emboldening shares. An
// FT_Face holds one pixel size at a time, so current_em records the size last set; 0 means none
// yet, and em_for never returns 0.
struct FaceEntry {
    FT_Face face = nullptr;
    bool embolden = false;  // fontconfig found no bold face and asks us to make one
    int current_em = 0;
};

// One face at one em, with its metrics and its glyph cache. font_glyph hands out references into
// glyphs, and unordered_map keeps references to its elements valid across later inserts.
struct SizedFont {
    FaceEntry* face = nullptr;
    FontMetrics metrics;
    std::unordered_map<char32_t, Glyph> glyphs;
};

}  // namespace gdi

using namespace gdi;

namespace {

constexpr int kDefaultEm = 12;
constexpr int kMaxEm = 1000;  // bounds glyph bitmaps
// A weight of 600 or more asks fontconfig for a bold face; 599 does not.
constexpr int kBoldWeight = 600;

// Three caches feed each other: a request key leads to a FaceEntry owned by faces, and a FaceEntry
// address plus an em leads to a SizedFont.
struct FontState {
    FT_Library library = nullptr;
    // Set after a failed FT_Init_FreeType so that later calls fail at once instead of retrying.
    bool library_failed = false;
    FcConfig* system_config = nullptr;  // loaded once; reading it takes a while
    FcConfig* empty_config = nullptr;   // knows no fonts (tests)
    bool hide_fonts = false;
    bool release_registered = false;
    std::unordered_map<std::string, std::unique_ptr<FaceEntry>> faces;  // by file and index
    std::unordered_map<std::string, FaceEntry*> faces_by_request;       // nullptr: nothing found
    std::unordered_map<std::string, std::unique_ptr<SizedFont>> sized;
    // Returned by reference for control characters, so it must outlive any call.
    Glyph empty_glyph;
};
FontState g_fonts;

// tolower gets the byte as unsigned char, because a negative char would be undefined input.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The faces programs ask for by their old names.
std::string family_for(const std::string& face) {
    // Matching is case-insensitive, so "ARIAL" maps like "arial". An unknown name comes back with
    // its case unchanged.
    const std::string name = lower(face);
    if (name.empty() || name == "ms sans serif" || name == "helv" || name == "system") return "DejaVu Sans";
    if (name == "arial") return "Liberation Sans";
    return face;
}

// Fontconfig loses track of part of its parsed configuration unless the
// configuration is destroyed, so the libraries are released at exit.
void release_font_libraries() {
    // Faces are released through reset_fonts before FT_Done_FreeType, since they belong to the
    // library.
    reset_fonts();
    if (g_fonts.library) FT_Done_FreeType(g_fonts.library);
    if (g_fonts.system_config) FcConfigDestroy(g_fonts.system_config);
    if (g_fonts.empty_config) FcConfigDestroy(g_fonts.empty_config);
    g_fonts.library = nullptr;
    g_fonts.system_config = g_fonts.empty_config = nullptr;
}

bool ensure_library() {
    // Registered on the first call even when the library then fails to start, so configs are still
    // destroyed at exit.
    if (!g_fonts.release_registered) {
        std::atexit(release_font_libraries);
        g_fonts.release_registered = true;
    }
    if (g_fonts.library) return true;
    if (g_fonts.library_failed) return false;
    if (FT_Init_FreeType(&g_fonts.library) != 0) {
        g_fonts.library = nullptr;
        g_fonts.library_failed = true;
        return false;
    }
    return true;
}

FcConfig* current_config() {
    // With fonts hidden, an empty config is created once and kept. If FcInitLoadConfigAndFonts
    // returns null, system_config stays null and the next call tries again.
    if (g_fonts.hide_fonts) {
        if (!g_fonts.empty_config) g_fonts.empty_config = FcConfigCreate();
        return g_fonts.empty_config;
    }
    if (!g_fonts.system_config) g_fonts.system_config = FcInitLoadConfigAndFonts();
    return g_fonts.system_config;
}

// Asks fontconfig for the family (falling back to any sans face); returns
// the font file and face index, or false when there is no font at all.
bool match_font(const std::string& family, bool bold, bool italic, std::string* file, int* index,
                bool* embolden) {
    FcConfig* config = current_config();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    // The requested family comes first; sans-serif follows as the fallback when fontconfig does
    // not know the first.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Config substitution, then default substitution, must run on the pattern before FcFontMatch.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        *file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        FcBool bolden = FcFalse;
        *embolden = FcPatternGetBool(match, FC_EMBOLDEN, 0, &bolden) == FcResultMatch && bolden;
    }
    // path points into match, which is why it was copied into *file before this.
    FcPatternDestroy(match);
    return found;
}

FaceEntry* open_face(const std::string& file, int index, bool embolden) {
    // For example "/f.ttf\n0+b". An emboldened and a plain use of one file get separate FaceEntry
    // objects, each with its own FT_Face.
    const std::string key = file + '\n' + std::to_string(index) + (embolden ? "+b" : "");
    auto found = g_fonts.faces.find(key);
    if (found != g_fonts.faces.end()) return found->second.get();
    FT_Face face = nullptr;
    // A face that fails to open is not cached, so the next request tries the file again.
    if (FT_New_Face(g_fonts.library, file.c_str(), index, &face) != 0) return nullptr;
    auto entry = std::make_unique<FaceEntry>();
    entry->face = face;
    entry->embolden = embolden;
    FaceEntry* raw = entry.get();
    g_fonts.faces[key] = std::move(entry);
    return raw;
}

FaceEntry* face_for(const FontSpec& spec) {
    const std::string family = family_for(spec.face);
    const bool bold = spec.weight >= kBoldWeight;
    // The key uses the mapped family, so "Arial" and "arial" share an entry, e.g. "Liberation
    // Sans\nbi". nullptr is cached as well, so a request that found nothing never queries
    // fontconfig again.
    const std::string key = family + '\n' + (bold ? "b" : "") + (spec.italic ? "i" : "");
    auto found = g_fonts.faces_by_request.find(key);
    if (found != g_fonts.faces_by_request.end()) return found->second;
    std::string file;
    int index = 0;
    bool embolden = false;
    FaceEntry* face = nullptr;
    if (match_font(family, bold, spec.italic, &file, &index, &embolden)) face = open_face(file, index, embolden);
    g_fonts.faces_by_request[key] = face;
    return face;
}

int scaled(int64_t units, int em, int64_t units_per_em) {
    // Rounds units * em / units_per_em half away from zero. 1901 units at em 16 and 2048 units per
    // em give 31440 / 2048 = 15. -434 units give -7968 / 2048 = -3.
    return static_cast<int>((units * em + (units >= 0 ? units_per_em / 2 : -units_per_em / 2)) / units_per_em);
}

struct DesignMetrics {
    int64_t ascent = 0, descent = 0;  // the cell: Windows ascent and descent
    int64_t line_gap = 0;             // external leading
    int64_t average_width = 0;
};

DesignMetrics design_metrics(FT_Face face) {
    DesignMetrics d;
    const int64_t hhea_ascent = face->ascender, hhea_descent = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The OS/2 table is used only when present, not version 0xFFFF, and with a non-zero Windows
    // cell. Otherwise average_width stays 0.
    if (os2 && os2->version != 0xFFFFu && os2->usWinAscent + os2->usWinDescent > 0) {
        d.ascent = os2->usWinAscent;
        d.descent = os2->usWinDescent;
        d.average_width = os2->xAvgCharWidth;
    } else {
        d.ascent = hhea_ascent;
        d.descent = hhea_descent;
    }
    const int64_t hhea_gap = face->height - (hhea_ascent + hhea_descent);
    // The horizontal header's line gap shrinks by how much taller the Windows cell is, never below
    // 0. Ascent 1900, descent 500 and height 2500 give a gap of 100. A Windows cell of 1950 + 550
    // is 100 taller, leaving 0.
    d.line_gap = std::max<int64_t>(0, hhea_gap - ((d.ascent + d.descent) - (hhea_ascent + hhea_descent)));
    return d;
}

int em_for(FT_Face face, int height) {
    if (height == 0) return kDefaultEm;
    // Negated in 64 bits so the lowest int does not overflow.
    if (height < 0) return std::min(-static_cast<int64_t>(height), int64_t(kMaxEm));
    if (!FT_IS_SCALABLE(face)) return std::min(height, kMaxEm);
    const DesignMetrics d = design_metrics(face);
    const int64_t cell = std::max<int64_t>(1, d.ascent + d.descent);
    // A positive height is a cell height and is turned into an em. Height 16, 2048 units per em
    // and a cell of 2400 give (32768 + 1200) / 2400 = 14.
    const int64_t em = (int64_t(height) * face->units_per_EM + cell / 2) / cell;
    return static_cast<int>(std::clamp<int64_t>(em, 1, kMaxEm));
}

bool set_size(FaceEntry* fe, int em) {
    if (fe->current_em == em) return true;
    FT_Face face = fe->face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
        // A face that takes no pixel size falls back to its first fixed strike. current_em still
        // records the em asked for.
        if (face->num_fixed_sizes <= 0 || FT_Select_Size(face, 0) != 0) return false;
    }
    fe->current_em = em;
    return true;
}

void fill_metrics(SizedFont* f, FT_Face face, int em) {
    FontMetrics& m = f->metrics;
    // Set before anything else because font_glyph below renders at metrics.em.
    m.em = em;
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
        const int64_t upem = face->units_per_EM;
        const DesignMetrics d = design_metrics(face);
        m.ascent = scaled(d.ascent, em, upem);
        m.descent = scaled(d.descent, em, upem);
        m.external_leading = scaled(d.line_gap, em, upem);
        m.ave_char_width = scaled(d.average_width, em, upem);
        m.max_char_width = scaled(int64_t(face->bbox.xMax) - face->bbox.xMin, em, upem);
        m.underline_offset = std::max(1, scaled(-int64_t(face->underline_position), em, upem));
        m.underline_thickness = std::max(1, scaled(face->underline_thickness, em, upem));
    } else if (face->size) {
        // Size metrics are 26.6 fixed point; + 63 >> 6 rounds up to whole pixels.
        m.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
        m.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
        m.max_char_width = static_cast<int>((face->size->metrics.max_advance + 63) >> 6);
    }
    m.height = m.ascent + m.descent;
    // Ascent 15 and descent 4 at em 16 give height 19 and internal leading 3.
    m.internal_leading = std::max(0, m.height - em);
    // Falls back to the advance of 'x', which stays 0 when that glyph cannot be rendered.
    if (m.ave_char_width <= 0) m.ave_char_width = font_glyph(f, U'x').advance;
}

void copy_bitmap(const FT_Bitmap& bm, Glyph* g) {
    g->width = static_cast<int>(bm.width);
    g->rows = static_cast<int>(bm.rows);
    g->coverage.assign(static_cast<size_t>(g->width) * static_cast<size_t>(g->rows), 0);
    for (int y = 0; y < g->rows; ++y) {
        // The pitch may be negative. The row start is computed in ptrdiff_t, so rows are still
        // read top first.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g->width; ++x) {
            uint8_t v = 0;
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                v = row[x];
            } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Mono rows pack eight pixels per byte, most significant bit first, and expand to
                // 0 or 255. Other pixel modes stay 0.
                v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            }
            g->coverage[static_cast<size_t>(y) * static_cast<size_t>(g->width) + static_cast<size_t>(x)] = v;
        }
    }
}

Glyph render_glyph(SizedFont* f, char32_t code) {
    Glyph g;
    FaceEntry* fe = f->face;
    // The size is set on every render because another SizedFont sharing this face may have
    // switched it.
    if (!set_size(fe, f->metrics.em)) return g;
    FT_Face face = fe->face;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    // A load failure returns an empty glyph with advance 0. After a render failure the advance is
    // kept without a bitmap.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return g;
    if (fe->embolden && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(face->glyph);
    // Emboldened before the advance is read and the glyph rendered. The advance is rounded to the
    // nearest pixel (+ 32 >> 6).
    g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    copy_bitmap(face->glyph->bitmap, &g);
    return g;
}

}  // namespace

namespace gdi {

SizedFont* realize_font(const FontSpec& spec) {
    if (!ensure_library()) return nullptr;
    FaceEntry* fe = face_for(spec);
    if (!fe) return nullptr;
    const int em = em_for(fe->face, spec.height);
    // FaceEntry addresses stay fixed until reset_fonts, which clears this cache too.
    const std::string key = std::to_string(reinterpret_cast<uintptr_t>(fe)) + '\n' + std::to_string(em);
    auto found = g_fonts.sized.find(key);
    if (found != g_fonts.sized.end()) return found->second.get();
    // Size is set before fill_metrics, whose bitmap-face path reads face->size.
    if (!set_size(fe, em)) return nullptr;
    auto font = std::make_unique<SizedFont>();
    font->face = fe;
    font->metrics.em = em;
    fill_metrics(font.get(), fe->face, em);
    SizedFont* raw = font.get();
    g_fonts.sized[key] = std::move(font);
    return raw;
}

const FontMetrics& font_metrics(const SizedFont* font) { return font->metrics; }

const Glyph& font_glyph(SizedFont* font, char32_t code) {
    // Control characters share one empty glyph and are not cached. Every other result is cached,
    // including failed renders, so they are not retried.
    if (code < 0x20) return g_fonts.empty_glyph;  // control characters take no room
    auto found = font->glyphs.find(code);
    if (found != font->glyphs.end()) return found->second;
    return font->glyphs.emplace(code, render_glyph(font, code)).first->second;
}

void reset_fonts() {
    // SizedFonts are cleared before the faces they point at are freed. Pointers and glyph
    // references handed out earlier are invalid afterwards.
    g_fonts.sized.clear();
    g_fonts.faces_by_request.clear();
    for (auto& entry : g_fonts.faces) FT_Done_Face(entry.second->face);
    g_fonts.faces.clear();
    g_fonts.hide_fonts = false;
}

void hide_all_fonts_for_tests() {
    // Resets first so that cached faces from real fonts are not reused while fonts are hidden.
    reset_fonts();
    g_fonts.hide_fonts = true;
}

}  // namespace gdi
