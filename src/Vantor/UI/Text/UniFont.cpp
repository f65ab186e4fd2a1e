/*
 * Packs face, style and size into a font key and looks up glyphs in the font store by that key.
 * The field setters rebuild the key from the fields and the style switches, while mSetKey writes
 * the key alone and lasts until the next field setter. Lookups go by the key and not by the
 * fields, and the character is mapped first.
 */
#include "Vantor/UI/Text/UniFont.h"

#include "Vantor/UI/Text/FontFiles.h"
#include "Vantor/UI/Text/FontStore.h"

namespace {

uint32_t WithStyle(uint32_t key)
{
    return (key & 0xFF0000u) == 0 ? key | 0x10000u : key;
}

bool IsByte(int32_t value)
{
    return value >= 0 && value < 256;
}

bool gNoStyle4 = false;
bool gNoStyle2 = false;

// The style as the switches leave it.
int32_t SwitchedStyle(int32_t style)
{
    if (gNoStyle4)
        style &= ~4;
    if (gNoStyle2)
        style &= ~2;
    // With both switches on, style 6 loses 4 and then 2, and the 0 left over becomes 1.
    return style == 0 ? 1 : style;
}

}  // namespace

uint32_t PackFontKey(int32_t face, int32_t style, int32_t size)
{
    // Negative values count as out of range: they would spill into the other bytes.
    if (!IsByte(face) || !IsByte(style) || !IsByte(size))
        return 0x1010Cu;
    // Face 2, style 1, size 8 give 0x200 | 0x10000 | 0x08, which is 0x10208.
    return WithStyle(static_cast<uint32_t>(size) | static_cast<uint32_t>(face) << 8 |
                     static_cast<uint32_t>(style) << 16);
}

tUniFont::tUniFont(int32_t face, int32_t style, int32_t size) : fFace(face), fStyle(style), fSize(size)
{
    mUpdateKey();
}

void tUniFont::mUpdateKey()
{
    // The switches are read only here, so a handle made before a switch changes keeps its old key
    // until one of its field setters runs.
    fKey = PackFontKey(fFace, gNoStyle4 || gNoStyle2 ? SwitchedStyle(fStyle) : fStyle, fSize);
}

bool tUniFont::mSetNoStyle4(bool on)
{
    return gNoStyle4 = on;
}

bool tUniFont::mSetNoStyle2(bool on)
{
    return gNoStyle2 = on;
}

bool tUniFont::mNoStyle4()
{
    return gNoStyle4;
}

bool tUniFont::mNoStyle2()
{
    return gNoStyle2;
}

void tUniFont::mSetFace(int32_t face)
{
    fFace = face;
    mUpdateKey();
}

void tUniFont::mSetStyle(int32_t style)
{
    fStyle = style;
    mUpdateKey();
}

void tUniFont::mSetSize(int32_t size)
{
    fSize = size;
    mUpdateKey();
}

void tUniFont::mSet(int32_t face, int32_t style, int32_t size)
{
    fFace = face;
    fStyle = style;
    fSize = size;
    mUpdateKey();
}

void tUniFont::mSetKey(uint32_t key)
{
    // The style switches are not applied to a key set this way.
    fKey = WithStyle(key);
}

const tGlyph* tUniFont::mGetGlyph(char16_t character) const
{
    return GetFontStore().mGetGlyph(LookupCharacter(character), fKey);
}

int32_t tUniFont::mGetCharWidth(char16_t character) const
{
    const tGlyph* glyph = mGetGlyph(character);
    return glyph != nullptr ? glyph->fWidth : 0;
}

int32_t tUniFont::mGetTextWidth(const char16_t* text) const
{
    int32_t width = 0;
    for (; text != nullptr && *text != 0; ++text)
        width += mGetCharWidth(*text);
    return width;
}

int32_t tUniFont::mGetHeight(char16_t character) const
{
    return GetFontStore().mGetHeight(fKey, LookupCharacter(character));
}

int32_t tUniFont::mFaceFromName(const tString& name) const
{
    return GetFontStore().mFaceFromName(name);
}

int32_t tUniFont::mLoadFonts() const
{
    return GetFontStore().mLoad();
}
