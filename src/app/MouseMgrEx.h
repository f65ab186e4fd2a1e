#pragma once
// The engine's software cursor: an image of at most 32 × 32 pixels drawn with a colour
// key into the surface about to be presented, with the background under it saved so
// that it can be moved or hidden again. Attached to a surface owner (the view's surface
// manager), whose front surface it draws into between frames and whose back surface's
// 16-, 24- or 32-bit format its three 32 × 32 work surfaces take: two background saves
// and the cursor image.
//
// With async set, the window system draws the pointer instead (there is no front buffer
// to draw into between frames): the image becomes a colour cursor of the platform, the
// show count shows or hides it, and nothing is drawn into surfaces. Otherwise the system
// pointer is hidden while the cursor is attached.
//
// The spin lock keeps the cursor still while a frame is composed and presented: the
// main thread holds it around overlay drawing and from draw-to-surface until
// surface-flipped; refresh only tries it. Show, set image and detach take it.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "Vantor/Base/Part/AtomicLock.h"
#include "platform/Cursor.h"

#include <cstdint>
#include <functional>

class tGLSurface;
class tGLSurfMgr;

namespace nPlatform {
class tWindow;
}

class tMouseMgr_Ex {
public:
    static constexpr int32_t kSize = 32;

    // The pointer in client coordinates; false when it cannot be read.
    using tPositionSource = std::function<bool(int32_t& x, int32_t& y)>;

    tMouseMgr_Ex();
    virtual ~tMouseMgr_Ex();
    tMouseMgr_Ex(const tMouseMgr_Ex&) = delete;
    tMouseMgr_Ex& operator=(const tMouseMgr_Ex&) = delete;

    // Detaches first; every failure detaches again and answers false.
    virtual bool mAttach(nPlatform::tWindow* window, void* secondary, tGLSurfMgr* owner, bool async, bool hwblit);
    virtual void mDetach();
    // Moves the cursor to the pointer, unless the lock is held elsewhere.
    virtual void mRefresh();
    // Adds 1 or -1 to the show count; whether the count is at least 1.
    virtual bool mShow(bool show);
    virtual void mLock();
    virtual void mUnlock();
    // Palette entries are four bytes (blue, green, red, unused); an index at or past
    // paletteCount and a set mask bit both become the colour key.
    virtual bool mSetImage(const uint8_t* bits, int32_t width, int32_t height, uint32_t rowLength,
                           const uint8_t* palette, uint32_t paletteCount, int32_t hotX, int32_t hotY,
                           const uint8_t* mask, uint32_t maskRowLength);
    // Saves the surface under the cursor and draws it there; true with the lock held
    // until mSurfaceFlipped.
    virtual bool mDrawToSurface(tGLSurface* surface);
    virtual void mSurfaceFlipped(tGLSurface* surface);

    // Where the pointer is read from (the attached window's client position by default).
    void mSetPositionSource(tPositionSource source) { fPosition = std::move(source); }

    bool mIsAttached() const { return fAttached; }
    bool mIsAsync() const { return fAsync; }
    int32_t mGetShowCount() const { return fShowCount; }
    const tGLRect& mGetRect() const { return fRect; }
    uint32_t mGetColourKey() const { return fColourKey; }
    int32_t mGetBitsPerPixel() const { return fBitsPerPixel; }
    tGLSurface* mGetImageSurface() const { return fImage; }
    const nPlatform::tColourCursor& mGetColourCursor() const { return fColourCursor; }

private:
    struct tImageBits;

    bool mReadPosition(tGLRect& rect);
    // The new rectangle's background into the first save surface; false (and an empty
    // rectangle) when the copy fails.
    bool mSaveUnder(tGLSurface* surface, const tGLRect& rect);
    void mRestore(tGLSurface* surface, const tGLRect& part);
    void mDrawImage(tGLSurface* surface);
    void mMove(tGLSurface* surface, const tGLRect& to);
    // The image as the platform's pointer.
    void mShowColourCursor(const tImageBits& image);
    void mReset();

    nPlatform::tWindow* fWindow = nullptr;
    void* fSecondary = nullptr;
    bool fAttached = false;
    bool fDrawn = false;
    tGLSurface* fSurface = nullptr;
    tAtomicLock fLock;
    bool fAsync = false;
    tGLRect fScreen;
    tGLRect fRect;
    int32_t fHotX = 0;
    int32_t fHotY = 0;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fShowCount = 0;
    tGLSurface* fSaveA = nullptr;
    tGLSurface* fSaveB = nullptr;
    tGLSurface* fImage = nullptr;
    uint32_t fColourKey = 0;
    int32_t fBitsPerPixel = 0;
    tPositionSource fPosition;
    nPlatform::tColourCursor fColourCursor;
};
