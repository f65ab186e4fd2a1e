#pragma once
// Anti-aliased bitmap fonts: ".bft" files in "assets\aafonts\" whose glyphs are 8-bit
// coverage masks (0 leaves a pixel, 255 paints it, values between blend), drawn into
// 5-5-5 or 5-6-5 surfaces by tBitmapFont::DrawText.
//
// .bft file, every number a signed 32-bit little-endian value: line height, extra metric
// (kept and written back, not drawn with), glyph count n; then for codes 0 to n - 1:
// x offset, y offset (from the line's top), advance, width, height, and width × height
// coverage bytes row by row. Glyph i serves character code i.
//
// Loading reads through the C runtime file (GetCrtFileSystem: rooted at the program
// folder, '\' accepted, letter case resolved) and checks every field against the bytes
// left: a short file, a negative count, line height, width or height, or a size or
// metric past kMaxMetric fails the load, before anything is allocated for it.
//
// Loaded fonts sit in one process-wide list, found by name without regard to case;
// tBitmapFont::Load hands out the listed font with one more reference, and the release
// that takes the count to 0 unlinks the font and leaves it to the caller to destroy.
// Main thread only.
//
// Virtual operations keep this order: 0 mGetGlyph, 1 mGetGlyphCount, 2 mGetTextWidth,
// 3 mGetName, 4 mGetLineHeight, 5 mGetExtraMetric, 6 mLoad, 7 mSave, 8 mGetNext,
// 9 mAddRef, 10 mRelease, 11 mRemoveRef (the same as 10); the destructor comes first.
#include "CORE/vxr3d/glsurface/GLRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tGLSurface;

struct tBitmapGlyph {
    std::unique_ptr<uint8_t[]> fPixels;  // fWidth × fHeight, rows back to back
    int32_t fAdvance = 0;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fOffsetX = 0;
    int32_t fOffsetY = 0;

    tBitmapGlyph() = default;
    tBitmapGlyph(const tBitmapGlyph& other) { *this = other; }
    tBitmapGlyph& operator=(const tBitmapGlyph& other);

    void mFreePixels() { fPixels.reset(); }
    void mSetAdvance(int32_t advance) { fAdvance = advance; }
    void mSetOffsetX(int32_t offset) { fOffsetX = offset; }
    void mSetOffsetY(int32_t offset) { fOffsetY = offset; }
    // New pixels of width × height (none when the product is 0); with keep, the rows and
    // columns both sizes share are copied over. False for a negative size.
    bool mResize(int32_t width, int32_t height, bool keep);
};

class tBitmapFont {
public:
    // The largest line height, glyph size, offset or advance a file may give.
    static constexpr int32_t kMaxMetric = 4096;

    tBitmapFont() = default;
    tBitmapFont(const tBitmapFont&) = delete;
    tBitmapFont& operator=(const tBitmapFont&) = delete;
    virtual ~tBitmapFont() = default;

    // Null at or past the count.
    virtual const tBitmapGlyph* mGetGlyph(char16_t code) = 0;
    virtual int32_t mGetGlyphCount() = 0;
    // The advances of the glyphs found; count < 0 is up to the terminator.
    virtual int32_t mGetTextWidth(const char16_t* text, int32_t count) = 0;
    // At most size bytes of the name (no terminator when it fills them).
    virtual void mGetName(char* buffer, uint32_t size) = 0;
    virtual int32_t mGetLineHeight() = 0;
    virtual int32_t mGetExtraMetric() = 0;
    virtual bool mLoad(const char* path) = 0;
    virtual bool mSave(const char* path) = 0;
    virtual tBitmapFont* mGetNext() = 0;
    virtual void mAddRef() = 0;
    // False on a count already 0; true when this release took it to 0 (the font is then
    // out of the list and the caller's to destroy).
    virtual bool mRelease() = 0;
    virtual bool mRemoveRef() = 0;

    static tBitmapFont* GetFirstFont();
    static tBitmapFont* Find(const char* name);
    // The listed font of that name, else "assets\aafonts\<name>.bft" loaded and listed;
    // with one more reference. Null when it cannot be loaded.
    static tBitmapFont* Load(const char* name);

    // Lays out and draws 16-bit text (DrawText.cpp tells how).
    static void DrawText(tGLSurface* surface, tBitmapFont* font, int32_t wrapWidth, int32_t x, int32_t y,
                         uint16_t colour, int32_t flags, int32_t vAlign, const char16_t* text, int32_t count,
                         const tGLRect* clip, tGLRect* bounds, bool draw);
};

class tBitmapFontEx : public tBitmapFont {
public:
    tBitmapFontEx();
    ~tBitmapFontEx() override;

    const tBitmapGlyph* mGetGlyph(char16_t code) override;
    int32_t mGetGlyphCount() override;
    int32_t mGetTextWidth(const char16_t* text, int32_t count) override;
    void mGetName(char* buffer, uint32_t size) override;
    int32_t mGetLineHeight() override;
    int32_t mGetExtraMetric() override;
    bool mLoad(const char* path) override;
    bool mSave(const char* path) override;
    tBitmapFont* mGetNext() override;
    void mAddRef() override;
    bool mRelease() override;
    bool mRemoveRef() override;

    const std::string& mGetNameText() const { return fName; }
    uint32_t mGetRefCount() const { return fRefCount; }
    // Replaces the glyphs and metrics (for fonts made in memory).
    void mSetGlyphs(std::vector<tBitmapGlyph> glyphs, int32_t lineHeight, int32_t extraMetric);

    static int32_t LiveCount();
    static int32_t ListCount();
    // Puts a font at the head of the list.
    static void Link(tBitmapFontEx* font);
    // Test support: every listed font destroyed, the list empty.
    static void ResetForTesting();

private:
    void mUnlink();

    std::string fName;
    std::vector<tBitmapGlyph> fGlyphs;
    int32_t fLineHeight = 0;
    int32_t fExtraMetric = 0;
    tBitmapFontEx* fPrev = nullptr;
    tBitmapFontEx* fNext = nullptr;
    uint32_t fRefCount = 0;
};

// The glyph blenders: width × height coverage bytes at (x, y) (dst its address) into
// 16-bit pixels, cut to clip.
void BlendGlyph555(const tGLRect& clip, uint16_t colour, int32_t x, int32_t y, int32_t pitch, uint8_t* dst,
                   int32_t width, int32_t height, const uint8_t* coverage);
void BlendGlyph565(const tGLRect& clip, uint16_t colour, int32_t x, int32_t y, int32_t pitch, uint8_t* dst,
                   int32_t width, int32_t height, const uint8_t* coverage);

// The line breaker of DrawText: glyphs found (mapped as drawn) add their advance.
void BreakBitmapLine(tBitmapFont& font, const char16_t* text, int32_t count, int32_t width, char16_t breakChar,
                     int32_t& chars, int32_t& lineWidth, const char16_t*& next);
