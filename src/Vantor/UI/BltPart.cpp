/*
 * Allocates and frees the 16-bit frame buffer, hands copy rectangles to a callback, and finds the
 * registered blit part. A create checks the size and allocates before it releases the previous
 * buffer, so a failed create leaves the earlier one in place.
 */
#include "Vantor/UI/BltPart.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Stage/MemBlocks.h"

#include <cstring>

bool tBltPart::mCopyRect(int32_t, int32_t, int32_t width, int32_t height, int32_t destX, int32_t destY)
{
    // No pixels move here and the source position is ignored.
    if (fRectCallback != nullptr)
        fRectCallback(tGLRect{destX, destY, destX + width, destY + height}, fCallbackData);
    return true;
}

tVantorX5BltPart::tVantorX5BltPart() = default;

tVantorX5BltPart::~tVantorX5BltPart()
{
    mReleaseFrameBuffer();
}

bool tVantorX5BltPart::mCreateFrameBuffer(int32_t, int32_t, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
        return false;
    // Bits per row, rounded up to a multiple of 32, then turned into bytes: width 3 gives 48, then
    // 64, then a pitch of 8.
    const uint32_t pitch = ((static_cast<uint32_t>(width) * 16 + 31) & ~31u) / 8;
    void* buffer = MemAlloc(true, static_cast<size_t>(pitch) * static_cast<size_t>(height));
    if (buffer == nullptr)
        return false;
    mReleaseFrameBuffer();
    fOwned = buffer;
    fPixels = static_cast<uint16_t*>(buffer);
    fPitch = pitch;
    fWidth = width;
    fHeight = height;
    fReady = 1;
    fBottomUp = 0;
    fOrigin = tPoint16{};
    return true;
}

void tVantorX5BltPart::mReleaseFrameBuffer()
{
    if (fOwned != nullptr)
        MemFree(fOwned);
    fOwned = nullptr;
    fPixels = nullptr;
    fPitch = 0;
    fWidth = 0;
    fHeight = 0;
    fReady = 0;
    fBottomUp = 0;
    fOrigin = tPoint16{};
    std::memset(fPalette, 0, sizeof fPalette);
}

bool tVantorX5BltPart::mSetPalette(const uint8_t*)
{
    UITrace().mPrintf("tVantorX5BltPart::mSetPalette(): Running in 16bit mode!\n");
    return true;
}

tBltPart* GetBltPart()
{
    static constinit tPart* cache = nullptr;
    if (cache == nullptr) {
        for (int32_t i = 0; i < tPart::mRegisteredCount(); ++i) {
            if (auto* part = dynamic_cast<tBltPart*>(tPart::mRegisteredPart(i))) {
                // Registering the address lets a reset of the bindings clear the cache, so that
                // the next call searches again.
                tPart::mRegisterBinding(&cache);
                cache = part;
                break;
            }
        }
        if (cache == nullptr)
            throw tPart::tPartBindingException();
    }
    return static_cast<tBltPart*>(cache);
}
