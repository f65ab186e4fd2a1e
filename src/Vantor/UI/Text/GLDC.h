#pragma once
// tGLDC: the 2D drawing context. Bound to a surface (not owned, not counted), it keeps a
// foreground and a background colour both as tGLColor and as pixel values of the bound
// surface's format (mapped once per colour or format change), a clip rectangle and the
// visible clip (the clip cut to the surface), a current text position, and a tUniFont
// (face 2, style 1, size 8 at first) whose glyphs it draws.
//
// Text alignment flags (mSetTextFlags): 0 the point is the text's left and top; 1 use the
// current text position and move it after drawing; 2 the point is the right edge; 6 the
// horizontal centre; 8 the bottom; 24 the baseline; 56 the vertical centre. Horizontal
// and vertical values are ORed. Text follows the prefix rule of GlyphText.h unless
// noPrefix. mDrawTextInRect's format bits: 0x01 centre, 0x02 right (before 0x01), 0x08
// middle, 0x10 bottom (before 0x08), 0x20 single line (without it: nothing, 0), 0x40 only
// compute the text's rectangle into rect, 0x80 no prefix.
//
// Virtual operations keep this order: 0 destructor, 1 mSetSurface, 2 mGetSurface,
// 3 mGetWidth, 4 mGetHeight, 5 mSetClipRect, 6 mGetClipRect, 7 mGetFont, 8 mSetForeColor,
// 9 mSetBackColor, 10 mGetForeColor, 11 mGetBackColor, 12 mSetOpaque, 13 mIsOpaque,
// 14 mGetTextFlags, 15 mSetTextFlags, 16 mMoveTo, 17 mSetPenX, 18 mSetPenY, 19 mGetPen,
// 20 mDrawTextW, 21 mDrawText, 22 mDrawTextInRectW, 23 mDrawTextInRect, 24 mFillRect,
// 25 mCopyRect. Drawing without surface, outside the visible clip or on a surface that
// cannot be locked returns false and changes nothing. Main thread only.
#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "Vantor/UI/Text/UniFont.h"

#include <cstdint>

class tGLDC {
public:
    enum : int32_t {
        kAlignPen = 1,
        kAlignRight = 2,
        kAlignCentre = 6,
        kAlignBottom = 8,
        kAlignBaseline = 24,
        kAlignMiddle = 56,
    };
    enum : int32_t {
        kRectCentre = 0x01,
        kRectRight = 0x02,
        kRectMiddle = 0x08,
        kRectBottom = 0x10,
        kRectSingleLine = 0x20,
        kRectCalculate = 0x40,
        kRectNoPrefix = 0x80,
    };

    tGLDC();
    tGLDC(const tGLDC&) = delete;
    tGLDC& operator=(const tGLDC&) = delete;
    virtual ~tGLDC() = default;

    // Binds surface (or none) and returns the previous one.
    virtual tGLSurface* mSetSurface(tGLSurface* surface);
    virtual tGLSurface* mGetSurface();
    virtual int32_t mGetWidth();
    virtual int32_t mGetHeight();
    virtual void mSetClipRect(const tGLRect* rect);
    virtual const tGLRect* mGetClipRect();
    virtual tUniFont* mGetFont();
    // Store the new colour and give the previous one through out.
    virtual tGLColor* mSetForeColor(tGLColor* out, const tGLColor* colour);
    virtual tGLColor* mSetBackColor(tGLColor* out, const tGLColor* colour);
    virtual tGLColor* mGetForeColor(tGLColor* out);
    virtual tGLColor* mGetBackColor(tGLColor* out);
    virtual bool mSetOpaque(bool opaque);
    virtual bool mIsOpaque();
    virtual int32_t mGetTextFlags();
    virtual int32_t mSetTextFlags(int32_t flags);
    virtual void mMoveTo(int32_t x, int32_t y);
    virtual void mSetPenX(int32_t x);
    virtual void mSetPenY(int32_t y);
    virtual void mGetPen(int32_t* x, int32_t* y);
    virtual bool mDrawTextW(int32_t x, int32_t y, const char16_t* text, int32_t count, bool noPrefix);
    virtual bool mDrawText(int32_t x, int32_t y, const char* text, int32_t count, bool noPrefix);
    // Draws nothing: 0.
    virtual int32_t mDrawTextInRectW(const char16_t* text, tGLRect* rect, int32_t format, int32_t count);
    virtual int32_t mDrawTextInRect(const char* text, tGLRect* rect, int32_t format, int32_t count);
    // rect (all of the surface when null) in colour, or in the foreground when null.
    virtual bool mFillRect(const tGLRect* rect, const tGLColor* colour);
    virtual bool mCopyRect(const tGLRect* dst, tGLDC* source, int32_t srcX, int32_t srcY);

    uint32_t mGetForePixel() const { return fForePixel; }
    uint32_t mGetBackPixel() const { return fBackPixel; }

private:
    bool mDrawTextAt(int32_t alignment, bool noPrefix, int32_t x, int32_t y, const void* text, bool wide,
                     int32_t count);
    void mMapColors();

    int32_t fTextFlags = 0;
    bool fOpaque = false;
    int32_t fPenX = 0;
    int32_t fPenY = 0;
    tGLColor fForeColor;
    uint32_t fForePixel = 0;
    tGLColor fBackColor;
    uint32_t fBackPixel = 0;
    bool fColorsStale = true;
    tGLSurface* fSurface = nullptr;
    tGLPixFmt fPixFmt;
    tUniFont fFont;
    tGLRect fClipRect;
    tGLRect fVisibleClip;
};
