#pragma once
// tUniFont: the font handle every text user holds, a face id, style bits and a point size
// packed into the key that selects a glyph font file of the store (FontStore.h).
//
// PackFontKey: size | face << 8 | style << 16 when all three are in 0 to 255, else the
// key of face 1, style 1, size 12 (0x1010C); then a key whose style byte is 0 gets
// style 1 (bit 0x10000). Only a font file of exactly that key serves the handle.
//
// Two process-wide style switches, both off at start: while mNoStyle4 is on, style bit
// 4 is taken out of every style a handle packs, and while mNoStyle2 is on, bit 2 (in
// that order); a style left with no bit becomes 1, the plain style. They are plain
// flags read on the user-interface thread.
//
// Faces 1, 2 and 3 are "DejaVu Sans", "DejaVu Sans Mono" (fixed pitch) and "DejaVu Serif";
// named font files get the ids from 201 on (FontStore.h).
#include "Vantor/Base/String/String.h"

#include <cstdint>

struct tGlyph;

uint32_t PackFontKey(int32_t face, int32_t style, int32_t size);

class tUniFont {
public:
    static constexpr int32_t kFaceSans = 1;
    static constexpr int32_t kFaceMono = 2;
    static constexpr int32_t kFaceSerif = 3;

    tUniFont(int32_t face, int32_t style, int32_t size);
    virtual ~tUniFont() = default;

    void mSetFace(int32_t face);
    void mSetStyle(int32_t style);
    void mSetSize(int32_t size);
    void mSet(int32_t face, int32_t style, int32_t size);
    // Stores a packed key directly (style 0 counts as 1); the three fields stay.
    void mSetKey(uint32_t key);

    int32_t mGetFace() const { return fFace; }
    int32_t mGetStyle() const { return fStyle; }
    int32_t mGetSize() const { return fSize; }
    uint32_t mGetKey() const { return fKey; }

    // The style switches: each setter answers the value stored.
    static bool mSetNoStyle4(bool on);
    static bool mSetNoStyle2(bool on);
    static bool mNoStyle4();
    static bool mNoStyle2();

    // The glyph of a character (mapped when the ASCII character set switch is on) in the
    // font of this key, or null.
    const tGlyph* mGetGlyph(char16_t character) const;
    // The glyph's width (its advance), 0 without glyph.
    int32_t mGetCharWidth(char16_t character) const;
    // The sum of the widths of the glyphs found in a 0-terminated text.
    int32_t mGetTextWidth(const char16_t* text) const;
    // The height of the font of this key covering the character, 0 when none.
    int32_t mGetHeight(char16_t character) const;
    // The face id of a name (the handle's own fields are not used), 0 when none.
    int32_t mFaceFromName(const tString& name) const;
    // The store's state after loading it now (FontStore.h).
    int32_t mLoadFonts() const;

private:
    void mUpdateKey();

    int32_t fFace;
    int32_t fStyle;
    int32_t fSize;
    uint32_t fKey = 0;
};
