// Drawing beyond the screen's clipping: the dashboard is kept out of the
// rest of the scene's drawing, but its own drawing and the record ring
// around its gauges belong inside it.
#pragma once

#include "platform/gdi.h"

class Unclipped {
public:
    explicit Unclipped(HDC dc) : dc_(dc), saved_(dc ? SaveDC(dc) : 0) {
        if (saved_) SelectClipRect(dc_, nullptr);
    }
    ~Unclipped() {
        if (saved_) RestoreDC(dc_, saved_);
    }
    Unclipped(const Unclipped&) = delete;
    Unclipped& operator=(const Unclipped&) = delete;

private:
    HDC dc_;
    int saved_;
};
