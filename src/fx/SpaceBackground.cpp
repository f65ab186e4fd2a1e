/*
 * Draws three background layers into the caller's view: stars held in world space, a tiled dust
 * square and a model centred on the camera. The setters, loaders and draw calls meet in the
 * file-level variables below, so settings and loaded resources apply to whichever view is drawn
 * next. The dust and the model must be loaded before their draw calls show anything, while the
 * stars place themselves on their first draw. Layers switch depth handling off first and on again
 * last, with their other view changes nested between.
 */
#include "fx/SpaceBackground.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/Model0.h"
#include "fx/VQXTexMgr.h"
#include "fx/Visual3DModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <numbers>

namespace {

constexpr uint32_t kDepthBufferCap = 0x01;
constexpr uint32_t kDepthWriteCap = 0x10;
constexpr uint32_t kBackgroundDirect3DView = 0x20;

constexpr float kNearDepth = 40.0f;
constexpr float kDepthRange = 250.0f;
constexpr float kFarDepth = kNearDepth + kDepthRange;
// Widens the respawn test beyond the placement bounds: at depth 100 stars are placed up to about
// 26.8 units high but kept up to about 37.5.
constexpr float kMargin = 1.4f;
const float kHalfView = static_cast<float>(std::tan(15.0 * std::numbers::pi / 180.0));

bool gBackdropShown = true;
int32_t gDustLevel = 2;

std::array<tVector3, kSpaceStarCount> gStars;
bool gStarsPlaced = false;

std::array<uint32_t, 3> gDust{};
bool gDustLoaded = false;

t3DVisual* gSpaceModel = nullptr;
tSpaceModelNamer gNamer = nullptr;

uint32_t gPickerState = 0;
bool gPickerSeeded = false;

// A viewport without height gives 1, which avoids a division by zero.
float Aspect(tView3D& view)
{
    int32_t width = 0, height = 0;
    view.mGetViewport(&width, &height, nullptr, nullptr);
    return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

// A star somewhere in front of the camera of view matrix camera, in world space.
tVector3 PlaceStar(const tMatrix4& camera, float aspect)
{
    // Separate statements fix the order in which the three numbers are drawn; as arguments of one
    // call their order would be unspecified.
    const float r1 = RandomUnitFloat();
    const float r2 = RandomUnitFloat();
    const float r3 = RandomUnitFloat();
    const float d = r1 * kDepthRange + kNearDepth;
    const float h = d * kHalfView;
    const float w = h * aspect;
    tVector3 p(r3 * 2 * w - w, r2 * 2 * h - h, d - kFarDepth);
    // Goes from camera space back to world space, the reverse of the transform the draw applies to
    // every star.
    camera.mInverseTransformPoint(&p);
    return p;
}

// Returns 0 when there is no texture manager, which the dust layer treats as nothing to draw.
uint32_t LoadDust(const char* path)
{
    return gVQXTexMgr != nullptr ? gVQXTexMgr->mLoad(path, 1, 0, 0) : 0;
}

}  // namespace

void SetSpaceBackdropShown(bool shown)
{
    gBackdropShown = shown;
}
void SetSpaceDustLevel(int32_t level)
{
    gDustLevel = level;
}
bool SpaceBackdropShown()
{
    return gBackdropShown;
}

tVector3* SpaceStars()
{
    return gStars.data();
}
bool SpaceStarsPlaced()
{
    return gStarsPlaced;
}
void ForgetSpaceStars()
{
    gStarsPlaced = false;
}

void DrawSpaceBackdropLayer(tView3D* view)
{
    if (view == nullptr)
        return;
    // Kept in a local so that the switch turned off here is the same one turned on at the end.
    const bool depthWrites = (view->mGetCaps() & kDepthWriteCap) != 0;
    if (depthWrites)
        view->mSetDepthWrite(false);
    else
        view->mSetDepthBuffer(false);
    {
        const nFxSprite::tSpriteSettings settings(*view, 3);
        // A copy, because the next call replaces the view's camera; it transforms the stars and is
        // put back afterwards.
        const tMatrix4 camera = *view->mGetCameraMatrix();
        // The stars are transformed here in code, so the view must not apply the camera a second
        // time.
        view->mSetCameraMatrix(&nFxSprite::Identity());
        view->mSetObjectMatrix(&nFxSprite::Identity());
        const float aspect = Aspect(*view);
        view->mBindTexture(0);
        if (!gStarsPlaced) {
            for (tVector3& star : gStars)
                star = PlaceStar(camera, aspect);
            gStarsPlaced = true;
        }
        if (view->mBegin(0)) {
            for (tVector3& star : gStars) {
                tVector3 p;
                camera.mTransformPointTo(&p, &star);
                // The camera looks along negative z, so points in front have a positive depth.
                const float depth = -p.fZ;
                const float reach = depth * kHalfView * kMargin;
                if (depth > kFarDepth || depth < kNearDepth || std::abs(p.fY) > reach ||
                    std::abs(p.fX) > reach * aspect)
                    star = PlaceStar(camera, aspect);
                // Depth 40 gives 1, 165 gives 0.5 and 290 gives 0. The clamp matters for stars
                // just outside the range, which are still drawn this frame.
                const float g = std::clamp(1.0f - (depth - kNearDepth) / kDepthRange, 0.0f, 1.0f);
                view->mColor(g, g, g);
                view->mVertexV(&p);
            }
            view->mEnd();
        }
        view->mSetCameraMatrix(&camera);
    }
    if (depthWrites)
        view->mSetDepthWrite(true);
    else
        view->mSetDepthBuffer(true);
}

void LoadDustTextures()
{
    if (gDustLoaded)
        return;
    // The index is the dust level; slot 0 stays 0, so level 0 draws nothing.
    gDust = {0, LoadDust("assets/textures/spacedustlight.BMP"), LoadDust("assets/textures/spacedustheavy.BMP")};
    // Set whatever the loads returned, so a handle of 0 is not retried until ReleaseDustTextures
    // clears the flag.
    gDustLoaded = true;
}

void ReleaseDustTextures()
{
    for (uint32_t& handle : gDust) {
        if (handle != 0 && gVQXTexMgr != nullptr)
            gVQXTexMgr->mRelease(handle);
        handle = 0;
    }
    gDustLoaded = false;
}

void DrawSpaceDustLayer(tView3D* view, const tVector3* focus)
{
    // The level check must come before the level is used as an array index.
    if (view == nullptr || focus == nullptr || gDustLevel < 0 || gDustLevel > 2)
        return;
    const uint32_t caps = view->mGetCaps();
    const uint32_t texture = gDust[static_cast<size_t>(gDustLevel)];
    if ((caps & kBackgroundDirect3DView) == 0 || texture == 0)
        return;
    const bool depthOff = (caps & kDepthBufferCap) != 0;
    if (depthOff)
        view->mSetDepthBuffer(false);
    {
        const nFxSprite::tSpriteSettings settings(*view, 3);
        view->mSetObjectMatrix(&nFxSprite::Identity());
        view->mBindTexture(texture);
        view->mColor(0.2f, 0.2f, 0.2f);
        // Texture coordinates come from world positions, so the pattern stays put while the focus
        // moves. A focus x of 100 gives corners -300 and 500, with u from -1.5 to 2.5.
        const float x0 = focus->fX - 400, x1 = focus->fX + 400, y0 = focus->fY - 400, y1 = focus->fY + 400;
        constexpr float s = 0.005f;
        if (view->mBegin(7)) {
            nFxSprite::Corner(*view, x0 * s, y0 * s, x0, y0, 0);
            nFxSprite::Corner(*view, x0 * s, y1 * s, x0, y1, 0);
            nFxSprite::Corner(*view, x1 * s, y1 * s, x1, y1, 0);
            nFxSprite::Corner(*view, x1 * s, y0 * s, x1, y0, 0);
            view->mEnd();
        }
    }
    if (depthOff)
        view->mSetDepthBuffer(true);
}

void SetSpaceModelNamer(tSpaceModelNamer namer)
{
    gNamer = namer;
}

t3DVisual* SpaceModel()
{
    return gSpaceModel;
}

void ReleaseSpaceModel()
{
    // The visual is deleted when mRelease returns true; the pointer is cleared in either case.
    if (gSpaceModel != nullptr && gSpaceModel->mRelease())
        delete gSpaceModel;
    gSpaceModel = nullptr;
}

void LoadSpaceModel()
{
    std::string name = gNamer != nullptr ? gNamer() : std::string();
    if (name.empty())
        name = PickSpaceModelName();
    t3DVisual** holder = CreateSunVisual(("assets/models/space/" + name).c_str());
    t3DVisual* model = holder != nullptr ? *holder : nullptr;
    // The old model goes even when the new one could not be created, leaving no model to draw.
    ReleaseSpaceModel();
    gSpaceModel = model;
}

void DrawSpaceModelLayer(tView3D* view)
{
    if (view == nullptr || !gBackdropShown)
        return;
    const uint32_t caps = view->mGetCaps();
    // A null model or another kind of visual gives null here, and the layer then returns before
    // changing the view.
    auto* model = dynamic_cast<t3DVisual_Model*>(gSpaceModel);
    tModel0* mesh = model != nullptr ? model->mGetLevel(0) : nullptr;
    if ((caps & kBackgroundDirect3DView) == 0 || mesh == nullptr)
        return;
    const bool depthOff = (caps & kDepthBufferCap) != 0;
    if (depthOff)
        view->mSetDepthBuffer(false);
    const tMatrix4 camera = *view->mGetCameraMatrix();
    tMatrix4 turn = camera;
    // Without translation the model turns with the camera but gets no nearer as it moves.
    turn.mSetTranslation(0, 0, 0);
    view->mSetCameraMatrix(&turn);
    view->mSetObjectMatrix(&nFxSprite::Identity());
    const int32_t cull = view->mSetCullMode(1);
    const int32_t shade = view->mSetShadeMode(3);
    const bool additive = view->mSetAdditive(false);
    mesh->mSetFlags(5);
    mesh->mSetShadeMode(3);
    mesh->mDraw(view, model->mGetMaterials().data(), 0.0f, 0);
    view->mSetCameraMatrix(&camera);
    view->mSetAdditive(additive);
    view->mSetObjectMatrix(&nFxSprite::Identity());
    view->mSetShadeMode(shade);
    view->mSetCullMode(cull);
    if (depthOff)
        view->mSetDepthBuffer(true);
}

void SeedSpaceModelPicker(uint32_t seed)
{
    gPickerState = seed;
    gPickerSeeded = true;
}

std::string PickSpaceModelName()
{
    if (!gPickerSeeded)
        SeedSpaceModelPicker(static_cast<uint32_t>(std::time(nullptr)));
    gPickerState = gPickerState * 214013u + 2531011u;
    const uint32_t r = (gPickerState >> 16) & 0x7FFF;
    // r is at most 32767, which scales to just under 31, so n ends at 30; r = 16384 gives 15.5,
    // cut to 15.
    const int32_t n = static_cast<int32_t>(static_cast<double>(r) / 32768.0 * 31.0);
    return std::string(n <= 9 ? "space0" : "space") + std::to_string(n) + ".mod";
}
