/*
 * Finds a text box's bitmap font on first use, then measures and draws one line at a time, both
 * through the font's DrawText. Measuring passes no surface and asks for the bounding rectangle;
 * drawing passes the surface and a clip rectangle. Both wrap at the same box width, so a line is
 * drawn over the rows it was measured for. The colour must be packed for the surface beforehand,
 * which PackTextColour does.
 */
#include "fx/hud/HudFont.h"

#include "CORE/vxr3d/glsurface/GLColor.h"
#include "CORE/vxr3d/glsurface/GLPixFmt.h"
#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "Vantor/UI/Text/BitmapFont.h"

namespace {

// Box width: 0 when the box is inverted.
int32_t WrapWidth(const tGLRect& box)
{
    return static_cast<int32_t>(box.mWidth());
}

}  // namespace

tHudFont::~tHudFont()
{
    if (fFont != nullptr && fFont->mRelease())
        delete fFont;
}

tBitmapFont* tHudFont::mGet()
{
    if (fFailed || fFont != nullptr)
        return fFont;
    fFont = tBitmapFont::Load("Sans8");
    if (fFont == nullptr) {
        // This path takes a reference of its own, to balance the mRelease in the destructor.
        fFont = tBitmapFont::GetFirstFont();
        if (fFont != nullptr)
            fFont->mAddRef();
    }
    // With this set, later calls return the null fFont at once instead of searching again.
    fFailed = fFont == nullptr;
    return fFont;
}

int32_t tHudFont::mLineHeight()
{
    tBitmapFont* font = mGet();
    return font != nullptr ? font->mGetLineHeight() : 0;
}

int32_t tHudFont::mMeasure(const tGLRect& box, const std::u16string& text)
{
    tGLRect bounds;
    tBitmapFont::DrawText(nullptr, mGet(), WrapWidth(box), box.fLeft, box.fTop, 0, 0, 4, text.c_str(),
                          static_cast<int32_t>(text.size()), &box, &bounds, false);
    const int32_t height = static_cast<int32_t>(bounds.mHeight());
    return height != 0 ? height : mLineHeight();
}

void tHudFont::mDraw(tGLSurface& surface, const tGLRect& box, int32_t x, int32_t y, uint32_t packed,
                     const std::u16string& text)
{
    const tGLRect* bounds = surface.mGetBounds();
    const tGLRect clip = bounds != nullptr ? box.mIntersect(*bounds) : tGLRect{};
    tBitmapFont::DrawText(&surface, mGet(), WrapWidth(box), x, y, static_cast<uint16_t>(packed), 0, 4, text.c_str(),
                          static_cast<int32_t>(text.size()), &clip, nullptr, true);
}

uint32_t PackTextColour(tGLSurface& surface, uint32_t colour)
{
    const tGLPixFmt* format = surface.mGetPixFmt();
    if (format == nullptr)
        return 0;
    return format->PackPixelRGB(tGLColor::FromRGB(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                                  static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 24)));
}

std::u16string WidenText(const char* text)
{
    std::u16string wide;
    // Going through unsigned char matters where char is signed: there 0xE9 cast directly would
    // become 0xFFE9 instead of 0x00E9.
    for (; text != nullptr && *text != '\0'; ++text)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return wide;
}

std::u16string CopyText(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}
