/*
 * Supplies the steps the reticles share: choosing a pair by race, projecting the target, timing
 * the lock-on animation and handling view state. A reticle's Draw loads its sheets, calls
 * RedicleFrame and, only if that succeeds, stores the frame and opens a tRedicleDrawScope.
 * RedicleFrame leaves identity matrices on the view, so vertices are then given directly in window
 * pixels until the scope puts the battle camera back. The progress functions all derive from the
 * process clock and the lock time that RedicleFrame restarts.
 */
#include "battle/screen/TargetRedicle.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/TacticalRenderServices.h"
#include "common/Timer/Clock.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/specs/ShipEnums.h"
#include "fx/VQXTexMgr.h"

#include <cmath>

namespace tState_Namespace_Tactical {

namespace {

constexpr float kLeastRadius = 10.0f;
constexpr float kLargestElement = 64.0f;
constexpr float kZoomPixels = 320.0f;

tRedicleServices gProgramRedicleServices;
// Never null: SetRedicleServices turns null into the program's own object, so RedicleServices can
// dereference it unchecked.
tRedicleServices* gRedicleServices = &gProgramRedicleServices;

// The registry by race index.
const tRedicleEntry* const kRedicleRegistry[kPlayableRaceCount] = {
    &gVehlaniRedicles, &gDrakethRedicles, &gSevraniRedicles, &gPardaxiRedicles,
    &gVessoriRedicles, &gRuvashRedicles,  &gQEHRedicles,     &gTovashiRedicles};

const tMatrix4 kRedicleIdentity(1);

// The screen matrix applied to a camera-space point; false unless w lies in front of the
// eye and the point is finite.
bool ProjectToWindow(const tMatrix4& screen, const tVector3& p, float& x, float& y)
{
    float q[4];
    screen.mTransformPoint4(q, &p);
    // Written as a negated comparison so that a NaN w is refused along with zero and negative
    // ones.
    if (!(q[3] > 0.0f) || !std::isfinite(q[3]))
        return false;
    const float inverse = 1.0f / q[3];
    x = q[0] * inverse;
    y = q[1] * inverse;
    // A tiny positive w can overflow the reciprocal to infinity, which is why the inverse is
    // tested too.
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(inverse);
}

}  // namespace

tTargetRedicle& RedicleOfRace(int32_t race, bool outlined)
{
    const tRedicleEntry* entry = race >= 0 && race < kPlayableRaceCount ? kRedicleRegistry[race] : nullptr;
    if (entry == nullptr)
        entry = &gVehlaniRedicles;
    return *(*entry)[outlined ? 1 : 0];
}

double tRedicleServices::mProcessSeconds()
{
    return tWinClockGlobal::Instance()->GetSeconds();
}

float tRedicleServices::mEffectTime()
{
    return BattleRenderServices().mEffectTime();
}

tRedicleServices& RedicleServices()
{
    return *gRedicleServices;
}

void SetRedicleServices(tRedicleServices* services)
{
    gRedicleServices = services != nullptr ? services : &gProgramRedicleServices;
}

void tRedicleSheets::Load()
{
    if (fLoaded)
        return;
    for (size_t i = 0; i < fNames.size(); ++i) {
        if (fNames[i] == nullptr)
            continue;
        // Without a texture manager the handle becomes 0, and fLoaded is set all the same, so the
        // load is not tried again. Slots without a name keep kNotLoaded, which Sheet turns into 0.
        fHandles[i] = gVQXTexMgr != nullptr ? gVQXTexMgr->mLoad(fNames[i], true, false, 0) : 0;
    }
    fLoaded = true;
}

uint32_t tRedicleSheets::Sheet(int32_t level) const
{
    const size_t index = level == 0 ? 0 : (PublishedFrame().fNoiseFlip ? 1 : 2);
    const uint32_t handle = fHandles[index];
    return handle == kNotLoaded ? 0 : handle;
}

bool ProjectRedicleTarget(tEntity* target, float maxRadius, tRedicleFrame& frame)
{
    tEntity* physical = target != nullptr ? tEntityMgr::AsPhysicalEntity(target) : nullptr;
    if (physical == nullptr)
        return false;
    const tPublishedFrame& published = PublishedFrame();
    tVector3 p = static_cast<tPhysicalEntity*>(physical)->DrawnPoint(tVector3(0, 0, 0));
    published.fCamera.mTransformPoint(&p);
    float cx = 0.0f, cy = 0.0f, ex = 0.0f, ey = 0.0f;
    if (!ProjectToWindow(published.fScreen, p, cx, cy))
        return false;
    // The radius is measured by projecting a second point, moved sideways by the entity's radius
    // in camera space, and taking the horizontal pixel distance between the two.
    const tVector3 side(p.fX + target->GetRadius(), p.fY, p.fZ);
    if (!ProjectToWindow(published.fScreen, side, ex, ey))
        return false;
    float r = std::fabs(ex - cx);
    if (!std::isfinite(r))
        return false;
    // With a largest radius of 128, a measured 5 becomes R 10 and S 10, 100 gives R 100 and S 64,
    // and 200 gives R 128 and S 64.
    if (r < kLeastRadius)
        r = kLeastRadius;
    else if (r > maxRadius)
        r = maxRadius;
    frame.fCenter = {cx, cy, 0.0f};
    frame.fR = r;
    frame.fS = r < kLargestElement ? r : kLargestElement;
    return true;
}

bool RedicleFrame(tTargetRedicle& redicle, tEntity* target, tView3D* view, float* lockTime, tRedicleFrame& frame)
{
    if (target == nullptr || view == nullptr)
        return false;
    if (tEntityMgr::AsPhysicalEntity(target) == nullptr)
        return false;
    // The lock restarts before the projection is tried, so its time also runs while a new target
    // is behind the eye. A null target returns earlier and keeps the last id, so picking the same
    // target again does not restart it.
    if (lockTime != nullptr && target->fID != redicle.fLastTargetID) {
        redicle.fLastTargetID = target->fID;
        *lockTime = static_cast<float>(RedicleServices().mProcessSeconds());
    }
    // Projected into a local first, so that a failure leaves both the caller's frame and the
    // view's matrices as they were.
    tRedicleFrame found;
    if (!ProjectRedicleTarget(target, redicle.fMaxRadius, found))
        return false;
    view->mSetCameraMatrix(&kRedicleIdentity);
    view->mSetObjectMatrix(&kRedicleIdentity);
    frame = found;
    return true;
}

void StoreRedicleFrame(const tRedicleFrame& frame, tRedicleUnitState& unit, tVector3& center)
{
    center = frame.fCenter;
    unit.fR = frame.fR;
    unit.fS = frame.fS;
}

double RedicleSinceLock(float lockTime)
{
    return RedicleServices().mProcessSeconds() - static_cast<double>(lockTime);
}

float RedicleZoomOffset(float lockTime)
{
    // At 0.125 s after the lock the quarter is 0.5 and the offset 160 pixels.
    const float quarter = static_cast<float>(4.0 * RedicleSinceLock(lockTime));
    return quarter < 1.0f ? kZoomPixels * (1.0f - quarter) : 0.0f;
}

float RedicleQuarterProgress(float lockTime)
{
    const float t = static_cast<float>(4.0 * RedicleSinceLock(lockTime));
    return t < 1.0f ? t : 1.0f;
}

float RedicleHalfProgress(float lockTime)
{
    const float t = static_cast<float>(2.0 * RedicleSinceLock(lockTime));
    return t < 1.0f ? t : 1.0f;
}

// mSetDepthTest hands back the setting it replaces, which the destructor restores.
tRedicleDrawScope::tRedicleDrawScope(tView3D& view) : fView(view), fKeptDepthTest(view.mSetDepthTest(false)) {}

tRedicleDrawScope::~tRedicleDrawScope()
{
    fView.mSetDepthTest(fKeptDepthTest);
    // Only the camera matrix is put back; the model matrix stays the identity that RedicleFrame
    // set.
    fView.mSetCameraMatrix(&PublishedFrame().fCamera);
}

// Opens no batch itself, so the caller must have begun one. The coordinate goes before its vertex.
void RedicleQuad(tView3D& view, const tRedicleRect& rect, const std::array<tVector3, 4>& corners)
{
    const float uv[4][2] = {{rect.fUA, rect.fVA}, {rect.fUB, rect.fVA}, {rect.fUB, rect.fVB}, {rect.fUA, rect.fVB}};
    for (size_t i = 0; i < 4; ++i) {
        view.mTexCoord(uv[i][0], uv[i][1]);
        view.mVertex(corners[i].fX, corners[i].fY, corners[i].fZ);
    }
}

void tRedicleSlider::Seed()
{
    // The span of the speeds, 0.025 track lengths per second.
    constexpr float kSpan = 0.375f - 0.35f;
    fPaused = false;
    fToggleTime = 0.0f;
    fPosition = RandomUnitFloat();
    // Maps the draw to -0.025..0.025 and pushes it away from zero, so the speed is 0.35 to 0.375
    // in either direction: a draw of 0.7 gives 0.01 and a speed of 0.36.
    const float s0 = RandomUnitFloat() * kSpan * 2.0f - kSpan;
    fSpeed = s0 > 0.0f ? s0 + 0.35f : s0 - 0.35f;
}

void tRedicleSlider::Update(float now, float previousDrawTime)
{
    if (now - fToggleTime > 5.0f) {
        // Backdating the toggle shortens the next span: a draw of 0.4 sets it 2 s into the past,
        // so the state flips again after 3 s.
        fToggleTime = now - RandomUnitFloat() * 5.0f;
        fPaused = !fPaused;
    }
    if (fPaused)
        return;
    fPosition += fSpeed * (now - previousDrawTime);
    if (fPosition < 0.0f) {
        // The position is clamped to the end it passed and a new speed is drawn that points back
        // into the track, so it cannot stick there.
        fPosition = 0.0f;
        fSpeed = RandomUnitFloat() * 0.025f + 0.35f;
    } else if (fPosition > 1.0f) {
        fPosition = 1.0f;
        fSpeed = -(RandomUnitFloat() * 0.025f) - 0.35f;
    }
}

const std::array<std::array<float, 2>, 32>& RedicleCircle()
{
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised. Point 8 lies at a quarter turn, about (0, 1).
    static const std::array<std::array<float, 2>, 32> circle = [] {
        std::array<std::array<float, 2>, 32> points{};
        for (size_t i = 0; i < points.size(); ++i) {
            const double angle = static_cast<double>(i) * 0.03125 * 3.14159265358979323846 * 2.0;
            points[i] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        }
        return points;
    }();
    return circle;
}

}  // namespace tState_Namespace_Tactical
