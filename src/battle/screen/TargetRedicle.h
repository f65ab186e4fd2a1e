#pragma once
// The targeting reticles: the base every empire's reticle derives from, what they all run
// before they draw (the frame: the target projected to window pixels, the size, the
// lock-on time, the interference level), their texture sheets, the slider rule, the
// circle table and the registry that picks the local player's empire's pair (plain and
// outlined). The reticles are static objects of their empire's source unit, built before
// the entry point and never destroyed; they draw through the render pass after the 3D
// scene, in window pixels, and change nothing in the world. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"

#include <array>
#include <cstdint>

class tEntity;
class tView3D;

namespace tState_Namespace_Tactical {

class tTargetRedicle {
public:
    tTargetRedicle() = default;
    tTargetRedicle(const tTargetRedicle&) = delete;
    tTargetRedicle& operator=(const tTargetRedicle&) = delete;

    // Marks the target on the view at the interference level; the base draws nothing.
    virtual void Draw(tEntity* target, tView3D* view, int32_t level) { (void)target, (void)view, (void)level; }

    float fMaxRadius = 128.0f;
    int32_t fLastTargetID = -1;

protected:
    // Reticles live as long as the process and are never deleted through the base.
    ~tTargetRedicle() = default;
};

// An empire's pair: the plain reticle, then the outlined one.
using tRedicleEntry = std::array<tTargetRedicle*, 2>;

// The pair of a race index (0 Vehlani, 1 Draketh, 2 Sevrani, 3 Pardaxi, 4 Vessori,
// 5 Ruvash, 6 QEH, 7 Tovashi); any other index takes the Vehlani pair.
tTargetRedicle& RedicleOfRace(int32_t race, bool outlined);

// The clocks the reticles read: the process clock in seconds (lock times) and the
// effect clock in seconds (drifts, sliders). The program's binding reaches the real ones.
class tRedicleServices {
public:
    virtual ~tRedicleServices() = default;
    virtual double mProcessSeconds();
    virtual float mEffectTime();
};
tRedicleServices& RedicleServices();
// Binds the services (null: the program's again); the caller keeps them alive.
void SetRedicleServices(tRedicleServices* services);

// A unit's sheets: the clean sheet and its two noise sheets (a unit with one sheet
// names it alone). Loaded once through the game texture manager; a sheet the manager
// has no texture for keeps handle 0 and the reticle draws untextured.
struct tRedicleSheets {
    static constexpr uint32_t kNotLoaded = 0xffffffffu;

    std::array<const char*, 3> fNames{};
    std::array<uint32_t, 3> fHandles{kNotLoaded, kNotLoaded, kNotLoaded};
    bool fLoaded = false;

    // Loads the named sheets once.
    void Load();
    // The clean sheet at level 0, else noise sheet 1 while the noise flip flag is set
    // and noise sheet 2 while it is clear.
    uint32_t Sheet(int32_t level) const;
};

// A texel rectangle divided into texture coordinates.
struct tRedicleRect {
    float fUA, fVA, fUB, fVB;
};
constexpr tRedicleRect RedicleRect(float xA, float yA, float xB, float yB, float divisor)
{
    return {xA / divisor, yA / divisor, xB / divisor, yB / divisor};
}

// The state an empire's unit keeps for its two reticles: R and S of the last frame of
// either, the lock time of the plain one (process-clock seconds, 0 at start).
struct tRedicleUnitState {
    float fR = 0.0f;
    float fS = 64.0f;
    float fLockTime = 0.0f;
};

// What the frame found: the target's centre in window pixels (z 0), its radius R and
// the element size S.
struct tRedicleFrame {
    tVector3 fCenter{0, 0, 0};
    float fR = 0.0f;
    float fS = 0.0f;
};

// Where the target stands on the window under the published frame, as the frame below
// finds it: its centre and R (the projected radius, kept within 10 pixels and the
// reticle's largest radius), S; false for a null or non-physical target, or one that
// projects behind the eye or to no finite point. Changes nothing.
bool ProjectRedicleTarget(tEntity* target, float maxRadius, tRedicleFrame& frame);

// The frame after the sheets are loaded: false (and the view untouched) for a null target
// or view, a target that is no physical entity, or one that projects behind the eye or to
// no finite point. A plain reticle passes its unit's lock time, which restarts when the
// target's id differs from the last one; the outlined reticles pass null. Then the view's
// camera and model matrices become the identity and the frame is filled.
bool RedicleFrame(tTargetRedicle& redicle, tEntity* target, tView3D* view, float* lockTime, tRedicleFrame& frame);

// The frame's R and S into the unit's state and its centre into the reticle's.
void StoreRedicleFrame(const tRedicleFrame& frame, tRedicleUnitState& unit, tVector3& center);

// Seconds since the lock, in double precision.
double RedicleSinceLock(float lockTime);
// 320 pixels falling to 0 over the first 0.25 s after the lock.
float RedicleZoomOffset(float lockTime);
// 4 x the time since the lock, capped at 1 (0.25 s), and 2 x it, capped at 1 (0.5 s).
float RedicleQuarterProgress(float lockTime);
float RedicleHalfProgress(float lockTime);

// The depth test off for the drawing; on leaving, the kept depth test and the battle
// screen's camera matrix come back.
class tRedicleDrawScope {
public:
    explicit tRedicleDrawScope(tView3D& view);
    ~tRedicleDrawScope();
    tRedicleDrawScope(const tRedicleDrawScope&) = delete;
    tRedicleDrawScope& operator=(const tRedicleDrawScope&) = delete;

private:
    tView3D& fView;
    bool fKeptDepthTest;
};

// A quad's four vertices with the rectangle's coordinates (uA, vA), (uB, vA), (uB, vB),
// (uA, vB) in order.
void RedicleQuad(tView3D& view, const tRedicleRect& rect, const std::array<tVector3, 4>& corners);

// A marker moving along a track: it alternates between moving and resting for random
// spans of at most 5 s, and turns at the track's ends.
struct tRedicleSlider {
    bool fPaused = false;
    float fToggleTime = 0.0f;
    float fSpeed = 0.0f;
    float fPosition = 0.0f;

    // Position and speed from the presentation generator.
    void Seed();
    // Once per frame before drawing, at the effect clock's now.
    void Update(float now, float previousDrawTime);
};

// A slider kept within low..high of its bar (the position stays 0..1 of that range).
struct tRedicleRangeSlider : tRedicleSlider {
    float fLow = 0.0f;
    float fHigh = 1.0f;
};

// The turn between the arms of the three-armed reticles, pi x 0.66 radians.
inline constexpr float kRedicleArmTurn = static_cast<float>(3.14159265358979323846 * 0.66);

// 32 points of the unit circle, point i at the angle 2 pi i / 32.
const std::array<std::array<float, 2>, 32>& RedicleCircle();

// The empires' pairs (each in its own source unit).
extern const tRedicleEntry gVehlaniRedicles;
extern const tRedicleEntry gQEHRedicles;
extern const tRedicleEntry gPardaxiRedicles;
extern const tRedicleEntry gTovashiRedicles;
extern const tRedicleEntry gDrakethRedicles;
extern const tRedicleEntry gSevraniRedicles;
extern const tRedicleEntry gRuvashRedicles;
extern const tRedicleEntry gVessoriRedicles;

}  // namespace tState_Namespace_Tactical
