// Basic types of the platform layer: handles, rectangles, colours, message
// parameters. The names follow the desktop conventions the programs are
// written against; every numeric value here is our own.
#pragma once

#include <cstdint>

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;   // 0x00BBGGRR; top byte 0x01 marks a palette index
using UINT = uint32_t;
using DWORD = uint32_t;
using BOOL = int;

struct Window;
struct DeviceContext;
struct GdiObject;
struct Metafile;

using HWND = Window*;
using HDC = DeviceContext*;
using HGDIOBJ = GdiObject*;
using HPEN = GdiObject*;
using HBRUSH = GdiObject*;
using HFONT = GdiObject*;
using HBITMAP = GdiObject*;
using HPALETTE = GdiObject*;
using HENHMETAFILE = Metafile*;

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

struct SIZE {
    int32_t cx = 0;
    int32_t cy = 0;
};

struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

inline int32_t rect_width(const RECT& r) { return r.right - r.left; }
inline int32_t rect_height(const RECT& r) { return r.bottom - r.top; }

constexpr COLORREF RGB(uint32_t r, uint32_t g, uint32_t b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr uint32_t GetRValue(COLORREF c) { return c & 0xFFu; }
constexpr uint32_t GetGValue(COLORREF c) { return (c >> 8) & 0xFFu; }
constexpr uint32_t GetBValue(COLORREF c) { return (c >> 16) & 0xFFu; }
constexpr COLORREF PALETTEINDEX(uint32_t i) { return 0x01000000u | (i & 0xFFFFu); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
