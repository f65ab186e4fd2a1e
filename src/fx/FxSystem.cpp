/*
 * Keeps the process-wide state behind the live effects: the clock sources, the optional sphere
 * test, the shared texture handles and a register of loaded class textures. UpdateClock sets the
 * time and frame time; DrawEffects then updates the unfinished effects, deletes finished ones that
 * allow it, and draws what remains between two changes of depth state. A texture handle of 0 means
 * none throughout, so a failed load or an absent manager needs no separate error path. Cleanup
 * undoes Initialize and also empties the register of class textures.
 */
#include "fx/FxSystem.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxBackgroundLayers.h"
#include "fx/FxProbe.h"
#include "fx/FxSprite.h"
#include "fx/VQXTexMgr.h"
#include "fx/present/FxBase.h"
#include "platform/Clock.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace tFxSystem {

namespace {

constexpr uint32_t kDepthBufferCap = 0x10;

struct tSharedTexture {
    const char* fName;
    uint8_t fFlag;
};

constexpr std::array<tSharedTexture, kSharedTextureCount> kSharedTextures{{
    {"fx0", 0},
    {"fx1", 0},
    {"fx2", 0},
    {"fx3", 0},
    {"fx4", 0},
    {"fx5", 1},
    {"fx6", 0},
}};

tClock gClock = &nPlatform::MonotonicMicros;
tSphereTest gSphereTest;
tGameTime gGameTime;
tGameRate gGameRate;
// The class textures loaded since start-up or the last Cleanup.
std::vector<tClassTexture*> gClassTextures;

// Scales in double before narrowing, so a large microsecond count keeps its digits until the last
// step; 12500000 gives 12.5.
float ClockSeconds()
{
    return static_cast<float>(static_cast<double>(gClock()) * 1e-6);
}

void DrawBoundingCircle(tFx_Base& effect, tView3D& view)
{
    // The centre is taken into camera space first, so offsets in x and y alone make a circle that
    // faces the viewer.
    const tVector3 centre = nFxSprite::EnterCameraSpace(view, effect.Position());
    view.mBindTexture(0);
    view.mColor(1.0f, 1.0f, 1.0f);
    // Only the vertices and mEnd depend on mBegin; camera space is left on both paths.
    if (view.mBegin(3)) {
        const float radius = effect.GetRadius();
        for (int32_t i = 0; i < 32; ++i) {
            // Each step is 1/32 of a turn: i = 8 gives 0.25 of a turn, the point straight along y
            // from the centre.
            const float angle = static_cast<float>(i) * 0.03125f * 3.1415927f * 2.0f;
            view.mVertex(centre.fX + std::cos(angle) * radius, centre.fY + std::sin(angle) * radius, centre.fZ);
        }
        view.mEnd();
    }
    nFxSprite::LeaveCameraSpace(view);
}

// Effects of any program that draws them get their bounding circle.
[[maybe_unused]] const bool kDrawerBound = (BindBoundingCircleDrawer(&DrawBoundingCircle), true);

// The three characters are refused singly but dots only as a pair, so "a.b" passes and "a..b" does
// not.
bool SafeName(std::string_view name)
{
    return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

}  // namespace

void SetClock(tClock clock)
{
    gClock = clock != nullptr ? clock : &nPlatform::MonotonicMicros;
}

void SetSphereTest(tSphereTest test)
{
    gSphereTest = std::move(test);
}

void SetGameTime(tGameTime time)
{
    gGameTime = std::move(time);
}

void SetGameRate(tGameRate rate)
{
    gGameRate = std::move(rate);
}

double GameTime()
{
    return gGameTime ? gGameTime() : static_cast<double>(fNow);
}

float GameRate()
{
    return gGameRate ? gGameRate() : 1.0f;
}

bool Initialize()
{
    for (size_t i = 0; i < kSharedTextures.size(); ++i)
        fTextures[i] = LoadTexture(kSharedTextures[i].fName, kSharedTextures[i].fFlag, 0);
    // Read after the textures are loaded, so their loading time stays out of the first frame time.
    fNow = ClockSeconds();
    fFrameTime = 0.0f;
    StartSpaceModelLayer();
    StartSpaceDustLayer();
    return true;
}

void UpdateClock()
{
    const float now = ClockSeconds();
    fFrameTime = now - fNow;
    fNow = now;
}

void DrawEffects(tView3D& view)
{
    fCameraMatrix = *view.mGetCameraMatrix();
    for (tFx_Base* effect = fLiveEffects; effect != nullptr; effect = effect->Next())
        if (!effect->IsFinished())
            effect->Update();
    for (tFx_Base* effect = fLiveEffects; effect != nullptr;) {
        // The successor is read first, because the delete destroys the node that holds the link.
        tFx_Base* next = effect->Next();
        if (effect->IsFinished() && effect->CanDelete())
            delete effect;
        effect = next;
    }
    const bool depthBuffer = SetPassDepthState(view);
    // Calling an empty std::function throws, so the loop asks the test only when one is bound.
    const bool culling = static_cast<bool>(gSphereTest);
    for (tFx_Base* effect = fLiveEffects; effect != nullptr; effect = effect->Next()) {
        // A stopped effect is no longer active and is drawn wherever it is.
        if (culling && effect->Culls() && effect->IsActive() && !gSphereTest(effect->Position(), effect->Radius()))
            continue;
        effect->Draw(view);
    }
    if (depthBuffer)
        view.mSetDepthWrite(true);
    else
        view.mSetDepthBuffer(false);
}

bool SetPassDepthState(tView3D& view)
{
    const bool depthBuffer = (view.mGetCaps() & kDepthBufferCap) != 0;
    if (depthBuffer) {
        view.mSetDepthTest(true);
        // Effects are hidden by nearer solid geometry but, writing no depth, do not hide one
        // another.
        view.mSetDepthWrite(false);
    } else {
        view.mSetDepthBuffer(false);
    }
    return depthBuffer;
}

uint32_t LoadTexture(std::string_view name, uint8_t flag, uint32_t parameter)
{
    if (!SafeName(name) || gVQXTexMgr == nullptr)
        return 0;
    for (const char* extension : {".bmp", ".pcx"}) {
        const std::string path = "assets/textures/" + std::string(name) + extension;
        if (const uint32_t handle = gVQXTexMgr->mLoad(path.c_str(), 1, flag, parameter))
            return handle;
    }
    return 0;
}

void Cleanup()
{
    StopSpaceModelLayer();
    StopSpaceDustLayer();
    StopSpaceBackdropLayer();
    for (tFx_Base* effect = fLiveEffects; effect != nullptr;) {
        tFx_Base* next = effect->Next();
        // IsFinished is not asked here, so running effects go too.
        if (effect->CanDelete())
            delete effect;
        effect = next;
    }
    for (uint32_t& handle : fTextures) {
        if (handle != 0 && gVQXTexMgr != nullptr)
            gVQXTexMgr->mRelease(handle);
        handle = 0;
    }
    // Release() takes each out of the list.
    while (!gClassTextures.empty())
        gClassTextures.back()->Release();
}

void Shutdown()
{
    nProbeCellPool::Free();
}

void tClassTexture::Acquire()
{
    // Tests the flag and not the handle, so a file that failed to load is not tried again at each
    // construction.
    if (fLoaded)
        return;
    fLoaded = true;
    fHandle = gVQXTexMgr != nullptr ? gVQXTexMgr->mLoad(fPath, 1, 0, 0) : 0;
    // Registered even after a failed load, so that Cleanup resets the flag and a later Acquire
    // tries again.
    gClassTextures.push_back(this);
}

void tClassTexture::Release()
{
    if (!fLoaded)
        return;
    if (fHandle != 0 && gVQXTexMgr != nullptr)
        gVQXTexMgr->mRelease(fHandle);
    fHandle = 0;
    fLoaded = false;
    std::erase(gClassTextures, this);
}

}  // namespace tFxSystem
