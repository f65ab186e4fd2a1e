#pragma once
// The blit part: the engine part that owns the UI frame buffer, one 16-bit RGB555
// buffer into which every 2D screen is drawn. tBltPart is the interface (slots 6 to 13
// after the six of tPart); tVantorX5BltPart, the framework's own, allocates the buffer
// and reports every copied rectangle to its rectangle callback. Its start and stop do
// nothing. One instance is a static object of the program; GetBltPart finds it.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>

class tBltPart : public tPart {
public:
    static constexpr int32_t kPaletteEntries = 256;
    // Told of each copied rectangle (destination, right and bottom exclusive).
    using tRectCallback = void (*)(const tGLRect& rect, void* data);

    static tBltPart* Instance() { return mFindKind<tBltPart>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tBltPart>(fInstanceCache); }

    ~tBltPart() override = default;

    virtual bool mCreateFrameBuffer(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void mReleaseFrameBuffer() {}
    virtual bool mBeginPalette() { return false; }
    // 256 entries of 4 bytes.
    virtual bool mSetPalette(const uint8_t* entries)
    {
        (void)entries;
        return false;
    }
    virtual bool mEndPalette() { return false; }
    virtual bool mBeginCopy() { return false; }
    // Calls the rectangle callback, when set, with the destination rectangle; true.
    virtual bool mCopyRect(int32_t srcX, int32_t srcY, int32_t width, int32_t height, int32_t destX, int32_t destY);
    virtual bool mEndCopy() { return false; }

    void mSetRectCallback(tRectCallback callback, void* data)
    {
        fRectCallback = callback;
        fCallbackData = data;
    }
    tRectCallback mGetRectCallback() const { return fRectCallback; }

protected:
    tRectCallback fRectCallback = nullptr;
    void* fCallbackData = nullptr;

private:
    static inline constinit tPart* fInstanceCache = nullptr;
};

class tVantorX5BltPart : public tBltPart {
public:
    tVantorX5BltPart();
    ~tVantorX5BltPart() override;

    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    void mStart() override {}
    void mStop() override {}

    // x and y are not used. Rows are rounded up to 4 bytes; false when the buffer
    // cannot be had (or the size is not positive).
    bool mCreateFrameBuffer(int32_t x, int32_t y, int32_t width, int32_t height) override;
    // Frees the buffer and clears every field and the palette.
    void mReleaseFrameBuffer() override;
    bool mBeginPalette() override { return true; }
    // A 16-bit buffer has no palette: says so on the UI trace channel; true.
    bool mSetPalette(const uint8_t* entries) override;
    bool mEndPalette() override { return true; }
    bool mBeginCopy() override { return true; }
    bool mEndCopy() override { return true; }

    bool mIsReady() const { return fReady != 0; }
    bool mIsBottomUp() const { return fBottomUp != 0; }
    uint16_t* mGetPixels() const { return fPixels; }
    uint32_t mGetPitch() const { return fPitch; }
    int32_t mGetWidth() const { return fWidth; }
    int32_t mGetHeight() const { return fHeight; }
    const tPoint16& mGetOrigin() const { return fOrigin; }
    const uint8_t* mGetPalette() const { return fPalette; }

private:
    uint8_t fReady = 0;
    uint8_t fBottomUp = 0;
    uint16_t* fPixels = nullptr;
    uint32_t fPitch = 0;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    tPoint16 fOrigin;
    uint8_t fPalette[kPaletteEntries * 4] = {};
    void* fOwned = nullptr;
};

// The first registered blit part, cached (the cache is cleared with the other part
// bindings); throws tPart::tPartBindingException when none is registered.
tBltPart* GetBltPart();
