/*
 * Threads every live effect onto one doubly linked list and holds the state the effects share,
 * along with the replaceable drawer and creators. Constructing an effect puts it at the head and
 * destroying it unlinks it, so the list holds no dead effects.
 */
#include "fx/present/FxBase.h"

#include "fx/present/FxState.h"

namespace tFxSystem {

tFx_Base* fLiveEffects = nullptr;
float fNow = 0.0f;
float fFrameTime = 0.0f;
std::array<uint32_t, kSharedTextureCount> fTextures{};
tMatrix4 fCameraMatrix{1};

namespace {

tBoundingCircleDrawer gBoundingCircle = nullptr;

}  // namespace

int32_t LiveCount()
{
    int32_t count = 0;
    for (const tFx_Base* effect = fLiveEffects; effect != nullptr; effect = effect->Next())
        ++count;
    return count;
}

void BindBoundingCircleDrawer(tBoundingCircleDrawer drawer)
{
    gBoundingCircle = drawer;
}

}  // namespace tFxSystem

namespace {

tFxCreators gNullCreators;
tFxCreators* gCreators = &gNullCreators;

}  // namespace

tFx_Base::tFx_Base() : fNext(tFxSystem::fLiveEffects)
{
    // New effects go in front, so a walk already under way does not meet them.
    if (fNext != nullptr)
        fNext->fPrev = this;
    tFxSystem::fLiveEffects = this;
}

tFx_Base::~tFx_Base()
{
    if (fNext != nullptr)
        fNext->fPrev = fPrev;
    if (fPrev != nullptr)
        fPrev->fNext = fNext;
    else
        tFxSystem::fLiveEffects = fNext;
}

void tFx_Base::Draw(tView3D& view)
{
    (void)view;
}

void tFx_Base::DrawBase(tView3D& view)
{
    if (tFxSystem::gBoundingCircle != nullptr)
        tFxSystem::gBoundingCircle(*this, view);
}

void tFx_Base::Setup(const tVector3& a, const tVector3& b, float scale)
{
    (void)a, (void)b, (void)scale;
    Start();
}

void tFx_PointSetup::Setup(const tVector3& a, const tVector3& b, float scale)
{
    (void)b;
    // Start runs before the fields are set, so nothing it resets can overwrite the values given
    // here.
    Start();
    fAnchor = a;
    fScale = scale;
}

void tFx_SegmentSetup::Setup(const tVector3& a, const tVector3& b, float scale)
{
    Start();
    fHead = a;
    fTail = b;
    fScale = scale;
    fPosition = a;
}

tFxCreators& FxCreators()
{
    return *gCreators;
}

void InstallFxCreators(tFxCreators* creators)
{
    // Only the pointer is kept, so the creators must outlive their use here; null brings back the
    // default set, which keeps FxCreators from dereferencing null.
    gCreators = creators != nullptr ? creators : &gNullCreators;
}
