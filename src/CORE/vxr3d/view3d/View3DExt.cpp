/*
 * Holds the state that drawing reads: the vertex cache with its clip pool, viewport, render modes,
 * lights, frame hooks and statistics. mResetState brings the cache and most render state to their
 * starting values; it leaves lights, matrices, viewport and statistics alone. Mode setters ignore
 * values outside their set and return the previous mode either way, so a caller can restore it.
 * The clipping rectangle and the count of forced allocation failures are shared by all views.
 */
#include "CORE/vxr3d/view3d/View3DExt.h"

#include "Vantor/Base/File/ErrInfo.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The clipping rectangle shared by every view: left, top, right, bottom.
float gClipRect[4] = {0, 0, 0, 0};
// Used up one by one by allocations in mAssertVtxCache; growth of the clip pool does not look at
// it.
int32_t gFailCacheAllocations = 0;

}  // namespace

const float* tView3DExt::ClipRect()
{
    return gClipRect;
}

void tView3DExt::FailNextCacheAllocations(int32_t count)
{
    gFailCacheAllocations = std::max(count, 0);
}

// The index list starts with 672 entries because immediate drawing writes up to 336 of them by
// position without resizing. The vertex cache stays empty until mAssertVtxCache runs.
tView3DExt::tView3DExt() : fIndices(2 * kImmediateBatch)
{
    for (int32_t i = 0; i < kMaxLights; ++i) {
        fLights[i] = tViewLight{};
        fLightPosInObject[i] = tVector3(0, 0, 0);
        fLightDirInObject[i] = tVector3(0, 0, 0);
    }
}

tView3DExt::~tView3DExt() = default;

bool tView3DExt::mClose()
{
    // Swapping with a temporary gives the memory back, which clear() would not do.
    std::vector<tViewVertex>().swap(fVertices);
    fVtxCacheSize = 0;
    fClipPoolUsed = 0;
    fVertexCount = 0;
    return true;
}

// Does nothing when the cache is large enough. Otherwise the old records are freed before the new
// block is requested, so their contents are lost and references into them become invalid.
void tView3DExt::mAssertVtxCache(int32_t count)
{
    if (!fVertices.empty() && fVtxCacheSize >= count)
        return;
    const int32_t capacity = std::max(count, kMinCacheSize);
    std::vector<tViewVertex>().swap(fVertices);
    // Zeroed before the allocation, so that a failure leaves an empty cache that the next call
    // tries to allocate again.
    fVtxCacheSize = 0;
    fVertexCount = 0;
    try {
        if (gFailCacheAllocations > 0) {
            --gFailCacheAllocations;
            throw std::bad_alloc();
        }
        // The 16 extra records are the first clip pool: a count of 1000 gives 1016 records, a
        // count of 10 gives 336 + 16 = 352.
        fVertices.resize(static_cast<size_t>(capacity) + 16);
    } catch (const std::bad_alloc&) {
        tErrInfo info;
        throw FormatLocatedMessage(info, kCacheSource, kCacheLine, "%s", kCacheText);
    }
    fVtxCacheSize = capacity;
}

// Hands out the next free record behind the cache. Growing may move the whole vector, so callers
// must hold indices, not references, across this call.
uint32_t tView3DExt::mTakePoolRecord()
{
    const size_t index = static_cast<size_t>(fVtxCacheSize) + static_cast<size_t>(fClipPoolUsed);
    if (index >= fVertices.size()) {
        try {
            // Doubles the pool: with a cache of 336 the vector goes from 352 to 368 records, then
            // to 400.
            fVertices.resize(fVertices.size() + std::max<size_t>(16, fVertices.size() - fVtxCacheSize));
        } catch (const std::bad_alloc&) {
            tErrInfo info;
            throw FormatLocatedMessage(info, kCacheSource, kCacheLine, "%s", kCacheText);
        }
    }
    ++fClipPoolUsed;
    return static_cast<uint32_t>(index);
}

void tView3DExt::mResetImmediate()
{
    fImmediate = tImmediate{};
}

void tView3DExt::mResetState()
{
    mAssertVtxCache(kMinCacheSize);
    fPositions = nullptr;
    fMaterials = nullptr;
    fVertexCount = 0;
    mSetFrontFace(7);
    mSetCullMode(1);
    mSetShadeMode(5);
    fTexturing = true;
    mSetAlpha(1.0f);
    mSetAdditive(false);
    tVector3 direction(1, 0, 10);
    direction.mNormalize();
    mSetDirectionVector(&direction);
    fLighting = true;
    fBeginHook = nullptr;
    fBeginHookUser = nullptr;
    fEndHook = nullptr;
    fEndHookUser = nullptr;
    mResetImmediate();
}

// Returns only the old hook. Its user pointer is overwritten, so a caller who wants to restore the
// pair must keep that pointer itself.
tViewFrameHook tView3DExt::mSetBeginFrameHook(tViewFrameHook hook, void* user)
{
    const tViewFrameHook previous = fBeginHook;
    fBeginHook = hook;
    fBeginHookUser = user;
    return previous;
}

tViewFrameHook tView3DExt::mSetEndFrameHook(tViewFrameHook hook, void* user)
{
    const tViewFrameHook previous = fEndHook;
    fEndHook = hook;
    fEndHookUser = user;
    return previous;
}

void tView3DExt::mSetViewport(int32_t width, int32_t height, int32_t x, int32_t y)
{
    fViewWidth = static_cast<float>(width);
    fViewHeight = static_cast<float>(height);
    fViewX = static_cast<float>(x);
    fViewY = static_cast<float>(y);
    fViewHalfWidth = fViewWidth * 0.5f;
    fViewHalfHeight = fViewHeight * 0.5f;
    // The last view to set a viewport decides this rectangle for all of them. A size of 640 x 480
    // at (10, 20) gives 10, 20, 650, 500. The matrices are not rebuilt here.
    gClipRect[0] = fViewX;
    gClipRect[1] = fViewY;
    gClipRect[2] = fViewX + fViewWidth;
    gClipRect[3] = fViewY + fViewHeight;
}

void tView3DExt::mGetViewport(int32_t* width, int32_t* height, int32_t* x, int32_t* y)
{
    if (width != nullptr)
        *width = static_cast<int32_t>(fViewWidth);
    if (height != nullptr)
        *height = static_cast<int32_t>(fViewHeight);
    if (x != nullptr)
        *x = static_cast<int32_t>(fViewX);
    if (y != nullptr)
        *y = static_cast<int32_t>(fViewY);
}

int32_t tView3DExt::mSetCullMode(int32_t mode)
{
    const int32_t previous = fCullMode;
    if (mode >= 0 && mode <= 2) {
        fCullMode = mode;
        fCullFlag = mode;
    }
    return previous;
}

int32_t tView3DExt::mSetShadeMode(int32_t mode)
{
    const int32_t previous = fShadeMode;
    if (mode >= 3 && mode <= 5)
        fShadeMode = mode;
    return previous;
}

int32_t tView3DExt::mSetFrontFace(int32_t mode)
{
    const int32_t previous = fFrontFace;
    if (mode == 6 || mode == 7) {
        fFrontFace = mode;
        // Combined by exclusive or with the back flag when a polygon is drawn, so mode 6 swaps
        // which facing is drawn in reverse order.
        fFrontFaceFlag = mode == 6 ? 1 : 0;
    }
    return previous;
}

void tView3DExt::mSetLight(int32_t index, const tViewLight* light)
{
    if (index < 0 || index >= kMaxLights || light == nullptr)
        return;
    fLights[index] = *light;
    const uint32_t kind = light->fType;
    // Stores the reciprocal for these kinds, such as 0.25 for a range of 4; a range of zero would
    // give infinity and is skipped.
    if ((kind == 1 || kind == 5 || kind == 6) && light->fRange != 0.0f && !std::isnan(light->fRange))
        fLightInvRange[index] = 1.0f / light->fRange;
}

void tView3DExt::mGetLight(int32_t index, tViewLight* out)
{
    if (index < 0 || index >= kMaxLights || out == nullptr)
        return;
    *out = fLights[index];
}

void tView3DExt::mSetDirectionVector(const tVector3* v)
{
    const float s = v->mDot(*v);
    // A vector already within this band of unit length is divided by its squared length.
    const float divisor = s >= 1.0f || s < 0.9999f ? std::sqrt(s) : s;
    // Written as a negated comparison so that NaN is refused together with tiny vectors; the
    // previous direction then stays.
    if (!(divisor >= 1e-7f))
        return;
    fDirectionVector = *v / divisor;
}

bool tView3DExt::mSetLighting(bool on)
{
    const bool previous = fLighting;
    fLighting = on;
    return previous;
}

bool tView3DExt::mSetLightOn(int32_t index, bool on)
{
    if (index < 0 || index >= kMaxLights)
        return false;
    fLightOn[index] = on;
    return true;
}

float tView3DExt::mSetAlpha(float alpha)
{
    const float previous = fAlpha;
    // NaN is handled first because std::clamp would pass it through.
    fAlpha = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
    fAlphaByte = static_cast<uint8_t>(std::lround(fAlpha * 255.0f));
    return previous;
}

bool tView3DExt::mSetAdditive(bool on)
{
    const bool previous = fAdditive;
    fAdditive = on;
    return previous;
}

void tView3DExt::mResetStats()
{
    std::fill(std::begin(fStats), std::end(fStats), 0u);
    fDroppedPolygons = 0;
}
