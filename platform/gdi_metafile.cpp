// Metafiles: in-memory recordings of drawing calls.
//
// A record is a small fixed struct in one vector (a path is hundreds of
// thousands of pixel records); what some records need beyond a position and a
// colour (points, pens and brushes, text, source pixels) lives in side tables
// that the record indexes. Coordinates are recorded as given (logical); the
// recording DC's own mapping and clip are not applied. Colours are kept as
// given, so palette indexes resolve through the palette of the DC a
// metafile is played on.
//
// Playback re-issues every record on the target DC, through its mapping and
// clip. Pixel records use the target's current ROP2 (so a path recorded in
// copy mode can be played in XOR mode); the other records use the pens,
// brushes, colours and ROP2 they were recorded with.
#include "platform/gdi_internal.h"

using namespace gdi;

struct Metafile {
    struct Entry {  // 20 bytes
        MetaRecordKind kind = MetaRecordKind::State;
        int32_t x = 0, y = 0;
        COLORREF colour = 0;
        uint32_t extra = 0;  // index into the side table of the record's kind
    };
    struct Shape {  // lines, shapes, polygons, fills and frames
        ShapeSpec spec;
        RECT rect;
        DWORD rop = 0;
        uint32_t first_point = 0, point_count = 0;
    };
    struct Text {
        std::u32string text;
        TextSpec spec;
    };
    struct Blit {
        RECT logical;
        DWORD rop = 0;
        BlitColours colours;
        bool has_source = false;
        BlitSource source;  // reads `pixels`
        Surface pixels;
    };

    bool alive = false;
    bool recording = false;
    bool has_frame = false;
    RECT frame;  // hundredths of a millimetre
    std::vector<Entry> entries;
    std::vector<POINT> points;
    std::vector<Shape> shapes;
    std::vector<Text> texts;
    std::vector<Blit> blits;
};

namespace {

Pool<Metafile> g_metafiles;

bool closed_metafile(const Metafile* mf) { return mf != nullptr && mf->alive && !mf->recording; }

uint32_t next_index(size_t size) { return static_cast<uint32_t>(size); }

void add_entry(Metafile* mf, MetaRecordKind kind, int x, int y, COLORREF colour, uint32_t extra = 0) {
    Metafile::Entry e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.colour = colour;
    e.extra = extra;
    mf->entries.push_back(e);
}

uint32_t add_shape(Metafile* mf, const ShapeSpec& spec, const RECT& rect, DWORD rop, const POINT* points, int count) {
    Metafile::Shape shape;
    shape.spec = spec;
    shape.rect = rect;
    shape.rop = rop;
    shape.first_point = next_index(mf->points.size());
    shape.point_count = static_cast<uint32_t>(std::max(count, 0));
    if (count > 0) mf->points.insert(mf->points.end(), points, points + count);
    mf->shapes.push_back(shape);
    return next_index(mf->shapes.size() - 1);
}

MetaRecordKind kind_of(ShapeKind kind) {
    return kind == ShapeKind::Ellipse ? MetaRecordKind::Ellipse : MetaRecordKind::Rectangle;
}

void play_entry(HDC hdc, const Metafile& mf, const Metafile::Entry& e, const COLORREF* recolour) {
    const Metafile::Shape* shape = nullptr;
    const POINT* points = nullptr;
    int count = 0;
    if (e.kind != MetaRecordKind::Pixel && e.kind != MetaRecordKind::Text && e.kind != MetaRecordKind::Blit &&
        e.kind != MetaRecordKind::State) {
        shape = &mf.shapes[e.extra];
        points = mf.points.data() + shape->first_point;
        count = static_cast<int>(shape->point_count);
    }
    switch (e.kind) {
    case MetaRecordKind::Pixel:
        op_pixel(hdc, e.x, e.y, recolour ? *recolour : e.colour);
        break;
    case MetaRecordKind::Line:
        op_polyline(hdc, points, count, shape->spec.stroke);
        break;
    case MetaRecordKind::Rectangle:
        op_shape(hdc, ShapeKind::Rectangle, shape->rect, shape->spec);
        break;
    case MetaRecordKind::Ellipse:
        op_shape(hdc, ShapeKind::Ellipse, shape->rect, shape->spec);
        break;
    case MetaRecordKind::Polygon:
        op_polygon(hdc, points, count, shape->spec);
        break;
    case MetaRecordKind::Fill:
        op_fill(hdc, shape->rect, shape->spec.brush, shape->rop);
        break;
    case MetaRecordKind::Frame:
        op_frame(hdc, shape->rect, e.colour);
        break;
    case MetaRecordKind::Text:
        op_text(hdc, e.x, e.y, mf.texts[e.extra].text, mf.texts[e.extra].spec);
        break;
    case MetaRecordKind::Blit: {
        const Metafile::Blit& b = mf.blits[e.extra];
        BlitSource source = b.source;
        source.surface = &b.pixels;
        op_blit(hdc, b.logical, b.has_source ? &source : nullptr, b.rop, b.colours);
        break;
    }
    case MetaRecordKind::State:
        break;
    }
}

BOOL play(HDC hdc, HENHMETAFILE hmf, const COLORREF* recolour) {
    if (!dc_alive(hdc) || !closed_metafile(hmf)) return 0;
    for (const Metafile::Entry& e : hmf->entries) play_entry(hdc, *hmf, e, recolour);
    return 1;
}

}  // namespace

namespace gdi {

Metafile* metafile_open(const RECT* frame) {
    Metafile* mf = g_metafiles.acquire();
    mf->recording = true;
    mf->has_frame = frame != nullptr;
    if (frame) mf->frame = *frame;
    add_entry(mf, MetaRecordKind::State, 0, 0, 0);  // the header
    return mf;
}

void metafile_discard(Metafile* mf) { g_metafiles.release(mf); }

void record_pixel(Metafile* mf, int x, int y, COLORREF colour) { add_entry(mf, MetaRecordKind::Pixel, x, y, colour); }

void record_polyline(Metafile* mf, const POINT* points, int count, const StrokeSpec& stroke) {
    if (count < 1) return;
    ShapeSpec spec;
    spec.stroke = stroke;
    const uint32_t index = add_shape(mf, spec, RECT{}, 0, points, count);
    add_entry(mf, MetaRecordKind::Line, points[0].x, points[0].y, stroke.pen.colour, index);
}

void record_shape(Metafile* mf, ShapeKind kind, const RECT& logical, const ShapeSpec& shape) {
    const uint32_t index = add_shape(mf, shape, logical, 0, nullptr, 0);
    add_entry(mf, kind_of(kind), logical.left, logical.top, shape.stroke.pen.colour, index);
}

void record_polygon(Metafile* mf, const POINT* points, int count, const ShapeSpec& shape) {
    if (count < 1) return;
    const uint32_t index = add_shape(mf, shape, RECT{}, 0, points, count);
    add_entry(mf, MetaRecordKind::Polygon, points[0].x, points[0].y, shape.stroke.pen.colour, index);
}

void record_frame(Metafile* mf, const RECT& logical, COLORREF colour) {
    const uint32_t index = add_shape(mf, ShapeSpec{}, logical, 0, nullptr, 0);
    add_entry(mf, MetaRecordKind::Frame, logical.left, logical.top, colour, index);
}

void record_fill(Metafile* mf, const RECT& logical, const BrushSpec& brush, DWORD rop) {
    ShapeSpec spec;
    spec.brush = brush;
    const uint32_t index = add_shape(mf, spec, logical, rop, nullptr, 0);
    add_entry(mf, MetaRecordKind::Fill, logical.left, logical.top, brush.colour, index);
}

void record_blit(Metafile* mf, const RECT& logical, const BlitSource* src, DWORD rop, const BlitColours& colours) {
    Metafile::Blit blit;
    blit.logical = logical;
    blit.rop = rop;
    blit.colours = colours;
    blit.has_source = src != nullptr;
    if (src) blit.pixels = copy_blit_source(*src, &blit.source);
    mf->blits.push_back(std::move(blit));
    add_entry(mf, MetaRecordKind::Blit, logical.left, logical.top, colours.brush.colour,
              next_index(mf->blits.size() - 1));
}

void record_text(Metafile* mf, int x, int y, const std::u32string& text, const TextSpec& spec) {
    mf->texts.push_back(Metafile::Text{text, spec});
    add_entry(mf, MetaRecordKind::Text, x, y, spec.text_colour, next_index(mf->texts.size() - 1));
}

void reset_metafiles() { g_metafiles.clear(); }

}  // namespace gdi

HDC CreateEnhMetaFile(HDC reference, const RECT* frame) {
    if (reference && !dc_alive(reference)) return nullptr;
    return create_recording_dc(reference, metafile_open(frame));
}

HENHMETAFILE CloseEnhMetaFile(HDC recording) {
    if (!dc_alive(recording) || recording->kind != DcKind::Recording) return nullptr;
    Metafile* mf = recording->recording;
    add_entry(mf, MetaRecordKind::State, 0, 0, 0);  // the end
    mf->recording = false;
    finish_recording_dc(recording);
    return mf;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE hmf) {
    if (!closed_metafile(hmf)) return 0;
    g_metafiles.release(hmf);
    return 1;
}

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf) { return play(hdc, hmf, nullptr); }

BOOL PlayEnhMetaFileRecoloured(HDC hdc, HENHMETAFILE hmf, COLORREF colour) { return play(hdc, hmf, &colour); }

UINT GetEnhMetaFileRecordCount(HENHMETAFILE hmf) {
    return closed_metafile(hmf) ? static_cast<UINT>(hmf->entries.size()) : 0;
}

BOOL EnumEnhMetaFile(HENHMETAFILE hmf, MetaRecordFn fn, void* context) {
    if (!closed_metafile(hmf) || !fn) return 0;
    for (const Metafile::Entry& e : hmf->entries) {
        MetaRecord rec;
        rec.kind = e.kind;
        rec.x = e.x;
        rec.y = e.y;
        rec.colour = e.colour;
        if (!fn(rec, context)) return 0;
    }
    return 1;
}
