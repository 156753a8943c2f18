// Helpers shared by the drawing tests: a fixture with a surface and a DC
// drawing on it, and small pixel counters.
#pragma once

#include "platform/gdi.h"
#include "support/test_env.h"

#include <cstdint>

class SurfaceTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        surface = Surface(kWidth, kHeight, 0);
        dc = CreateSurfaceDC(&surface);
        ASSERT_NE(dc, nullptr);
    }

    // A surface full of different colours, so that lost or doubled pixels show.
    void fill_with_noise() {
        uint32_t v = 12345;
        for (uint32_t& p : surface.pixels) {
            v = v * 1103515245u + 12345u;
            p = (v >> 8) & 0xFFFFFFu;
        }
    }

    int count(COLORREF colour) const {
        int n = 0;
        for (uint32_t p : surface.pixels) n += p == colour ? 1 : 0;
        return n;
    }

    int count_not(COLORREF colour) const { return kWidth * kHeight - count(colour); }

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    Surface surface;
    HDC dc = nullptr;
};
