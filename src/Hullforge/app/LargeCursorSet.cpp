/*
 * Turns three bitmap files into sprites in a surface's pixel format and draws the selected one
 * there while a counter is above 0. Loading is all or nothing: the loaded flag is set only after
 * the last sprite exists, and selecting, stepping, drawing and sprite look-up test it first. A
 * successful load puts selection and counter back to 0, so a caller that reloads has to select and
 * step again.
 */
#include "Hullforge/app/LargeCursorSet.h"

#include "CORE/vxr3d/common/BmpSurf.h"
#include "CORE/vxr3d/common/TexBmp.h"
#include "CORE/vxr3d/glsurface/GLSprite.h"
#include "Vantor/Base/File/ErrInfo.h"

namespace {

// The bitmaps keep palette entry 0 for what lies around the shape.
constexpr uint32_t kTransparentKey = 0;

std::unique_ptr<tGLSprite> LoadSprite(const std::string& name, const tLargeCursorSet::tCursorFile& file,
                                      const tGLPixFmt* format)
{
    tTexBmp image;
    // A tErrInfo thrown in here becomes null, so mLoad has one kind of failure to handle.
    try {
        image.mInit(name.c_str());
        tBmpSurf source;
        if (!source.mLoad(&image))
            return nullptr;
        auto sprite = std::make_unique<tGLSprite>();
        if (!sprite->mCreate(format, &source, image.mGetBitsPerPixel() == 8, kTransparentKey))
            return nullptr;
        sprite->mSetHotSpot(file.fHotX, file.fHotY);
        return sprite;
    } catch (const tErrInfo&) {
        return nullptr;
    }
}

}  // namespace

tLargeCursorSet::tLargeCursorSet(std::string folder) : fFolder(std::move(folder)) {}

tLargeCursorSet::~tLargeCursorSet()
{
    mRelease();
}

bool tLargeCursorSet::mLoad(tGLSurface* surface)
{
    // Released before the format check, so a null surface also ends with the old sprites gone.
    mRelease();
    const tGLPixFmt* format = surface ? surface->mGetPixFmt() : nullptr;
    if (!format)
        return false;
    for (int32_t i = 0; i < kCount; ++i) {
        fSprites[static_cast<size_t>(i)] =
            LoadSprite(fFolder + kFiles[static_cast<size_t>(i)].fName, kFiles[static_cast<size_t>(i)], format);
        if (!fSprites[static_cast<size_t>(i)]) {
            mRelease();
            return false;
        }
    }
    fLoaded = 1;
    fShowCount = 0;
    fCurrent = 0;
    return true;
}

// Count and selection stay as they are; only a successful mLoad resets them.
void tLargeCursorSet::mRelease()
{
    for (std::unique_ptr<tGLSprite>& sprite : fSprites)
        sprite.reset();
    fLoaded = 0;
}

bool tLargeCursorSet::mSelect(int32_t index)
{
    if (!fLoaded || index < 0 || index >= kCount)
        return false;
    fCurrent = index;
    return true;
}

int32_t tLargeCursorSet::mStep(bool up)
{
    // The count has no floor: after two steps down from 0 it is -2, and three steps up are needed
    // before mDraw draws.
    if (fLoaded)
        fShowCount += up ? 1 : -1;
    return fShowCount;
}

bool tLargeCursorSet::mDraw(tGLSurface* surface, int32_t x, int32_t y)
{
    if (!fLoaded || fShowCount < 1 || !surface)
        return false;
    return fSprites[static_cast<size_t>(fCurrent)]->mDraw(surface, nullptr, x, y);
}

const tGLSprite* tLargeCursorSet::mSprite(int32_t index) const
{
    return fLoaded && index >= 0 && index < kCount ? fSprites[static_cast<size_t>(index)].get() : nullptr;
}
