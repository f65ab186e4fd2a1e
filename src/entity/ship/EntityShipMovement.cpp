// The ship's flight model: one simulation step (speed following the ordered speed, the
// three angles turning, stopping a turn on the helm's heading and bank, the erratic
// wobble, the smooth corrections, the decaying drift), the turn modes, the speed
// orders and the senders of movement orders.
#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/binding/EntityNeighbours.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "values/MinMaxFloat.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int32_t kHalfTurnUnits = 4096;
constexpr float kDecoySpeed = 40.1f;
constexpr uint32_t kOpaqueRed = 0xFFFF0000u;
// Drift speed lost per second, taken along the drift's own direction.
constexpr float kDriftDecay = 2500.5f;
constexpr float kCorrectionSnap = 0.01f;
// Together with StartAngleCorrection, which sets the rate equal to the goal, this spreads an angle
// correction over 1/30 s.
constexpr float kAngleCorrectionGain = 30.0f;
constexpr float kEmRateX = 440.0f, kEmRateY = 610.0f, kEmRateZ = 360.0f;
constexpr float kEmBuildUp = 15.0f;
constexpr double kDirectionPause = 2000000.0;
// About 25 degrees at 8192 units to the circle.
constexpr int32_t kDirectionSpread = 568;

// Degrees to angle units, 8192 to the circle, truncated: 8 degrees give 182 and 5 degrees give
// 113.
int16_t EmAmplitude(double degrees)
{
    return static_cast<int16_t>(degrees * 8192.0 / 360.0);
}

// Whether c lies on the way from a to b going up, the way round through 0 included.
bool Between(int32_t a, int32_t b, int32_t c)
{
    // With a turn of 8192, a = 8100, b = 50 and c = 20 become 8100, 8242 and 8212, so c lies
    // between them.
    if (a > b) {
        b += kAngleTurn;
        if (c < a)
            c += kAngleTurn;
    }
    return a <= c && c <= b;
}

// Stops a turn of angle (old to now, at rate) on target.
void Capture(int32_t old, int32_t& now, float rate, int32_t target, float& remainder)
{
    if (now == target)
        return;
    // The sign of the rate gives the direction, and for a downward turn the ends are swapped,
    // since Between only looks upward.
    const bool passes = rate > 0.0f ? Between(old, now, target) : Between(now, old, target);
    if (passes) {
        now = target;
        // The fraction is dropped as well, or it would carry into the next step and push the ship
        // off the target.
        remainder = 0.0f;
    }
}

// The whole units of t added to angle, the fraction kept in remainder.
int32_t Turn(int32_t angle, float t, float& remainder)
{
    // Truncates towards zero: 2.7 adds 2 and keeps 0.7, -2.7 adds -2 and keeps -0.7. Without the
    // kept fraction, slow turns would be lost in short steps.
    const float whole = std::trunc(t);
    remainder = t - whole;
    return angle + static_cast<int32_t>(whole);
}

// One axis of the angle corrections: work moves towards goal at rate, and the angle
// by the same step.
void CorrectAngle(int32_t& angle, float& work, float goal, float rate, float dt)
{
    if (work == goal)
        return;
    float s = rate * dt * kAngleCorrectionGain;
    // A step that would pass the goal is replaced by what is left, so the steps add up to the
    // goal. With goal and rate 20 and dt 0.01 they are 6, 6, 6 and 2.
    if ((rate >= 0.0f && work + s > goal) || (rate < 0.0f && work + s < goal)) {
        s = goal - work;
        work = goal;
    } else {
        work += s;
    }
    angle = static_cast<int32_t>(std::trunc(static_cast<float>(angle) + s));
}

// Neither direction passes the desired value, and the result is never below zero.
void MoveTowards(float& current, float desired, float step)
{
    if (current < desired)
        current = std::min(current + step, desired);
    else if (current > desired)
        current = std::max(current - step, desired);
    current = std::max(current, 0.0f);
}

}  // namespace

// Null when the ship has no control or its control is not a ship helm; callers must test it.
tEntityControlShip* tEntityShip::GetHelm() const
{
    return fControl != nullptr ? fControl->AsShipHelm() : nullptr;
}

tMinMaxFloat* tEntityShip::GetSpeedValue() const
{
    return fSystems != nullptr ? fSystems->DesiredSpeedValue() : nullptr;
}

// One step in order: warp-out countdown, launch delays, the displacement from flight or tractor,
// then the new position and the grid. The displacement is gathered in d and applied once.
void tEntityShip::Update(float dt)
{
    if (fWarpOutStarted != 0) {
        // Remembers whether the countdown was still running, so LeaveBattle is called once, in the
        // step that takes the delay below zero. Until then the ship flies on; afterwards it no
        // longer moves.
        const bool waiting = fWarpOutDelay >= 0.0f;
        fWarpOutDelay -= dt;
        if (fWarpOutDelay < 0.0f) {
            if (waiting)
                LeaveBattle();
            return;
        }
    }
    // Written this way round so that NaN is refused too. Below, dt divides the distance moved.
    if (!(dt > 0.0f))
        return;
    fPlasmaILaunchDelay = std::max(0.0f, fPlasmaILaunchDelay - dt);
    fPlasmaIDefenceDelay = std::max(0.0f, fPlasmaIDefenceDelay - dt);
    tVector3 d{0, 0, 0};
    // -1 means that no tractor clump holds the ship. A held ship does not fly by itself: speed and
    // turns stand still while the clump moves it.
    if (fTractorClump == -1)
        FlightStep(d, dt);
    else
        MoveTractored(d, dt);
    // An extra displacement set from outside the flight step; it is cleared at once so that it
    // counts only once.
    d += fReferencePoint;
    fReferencePoint = {0, 0, 0};
    tEntityMgr& manager = Manager();
    // At 40.1 or faster the ship loses its wild weasels. The warning is shown only on the machine
    // whose player flies this ship, the loss itself happens on any.
    if (GetWildWeasel() >= 0 && GetSpeed() >= kDecoySpeed) {
        if (fID >= 0 && manager.GetPlayerShipID() == fID)
            if (tEntityHudText* hud = manager.Services().fHudText)
                hud->ShowMessage("WeaselWarning", 1, kOpaqueRed, 0.25f);
        VoidWildWeasels();
    }
    // Taken from the distance really covered, with drift, corrections and tractor included, and
    // cut to hundredths: 12.347 becomes 12.34.
    fMeasuredSpeed = std::trunc(d.mLength() / dt * 100.0f) * 0.01f;
    SetPosition(fCurrPos + d);
    // Only the entity the manager holds under this id is moved in the grid, so a ship that is not
    // registered stays out of it.
    if (fID >= 0 && manager.GetEntity(fID) == this)
        manager.Grid().Move(this);
}

void tEntityShip::MoveTractored(tVector3& delta, float dt)
{
    (void)dt;
    if (tEntityTractorClumps* clumps = Manager().Services().fTractorClumps) {
        tVector3 displacement{0, 0, 0};
        // Without a displacement delta keeps the zero from Update, and the held ship stays where
        // it is.
        if (clumps->Displacement(fTractorClump, displacement))
            delta = displacement;
    }
}

// Works on local copies of speed and angles and writes them back at the end of each part. Thrust
// values are ten times the speed handed to the systems.
void tEntityShip::FlightStep(tVector3& delta, float dt)
{
    // Speed.
    const float yawRate = fYawRate, rollRate = fRollRate, pitchRate = fPitchRate;
    // Becomes a divisor further down, so a ratio of 0 is taken as 1.
    float r = GetMovementRatio();
    if (r == 0.0f)
        r = 1.0f;
    const bool warping = fWarpOutStarted != 0;
    // Warping multiplies the desired speed, the acceleration and the top speed alike by 101, so
    // none of them holds the others back.
    const float w = warping ? 101.0f : 1.0f;
    const float desired = fDesiredThrust * w;
    float current = fCurrentThrust;
    tHelmOfficerSystem* helm = fSystems != nullptr ? fSystems->GetHelmOfficer() : nullptr;
    // The helm officer's acceleration has priority; fAcclRate, set by the turn mode, serves ships
    // without one.
    float a = (helm != nullptr ? static_cast<float>(helm->GetAcceleration()) : fAcclRate) * dt * 10.0f * w;
    bool stuck = false;
    if (helm != nullptr && !warping) {
        // The turn rates were copied before this call, so what it changes in them counts from the
        // next step.
        helm->TurnStep(dt);
        stuck = helm->GetSteeringForbidden() != 0 || fSystems->IsDisabled();
    }
    // A negative fSavedMaxSpeed means nothing is saved. The true maximum is stored once, on the
    // first stuck step, because fMaxSpeed is lowered while the ship is stuck; it returns when the
    // ship is free.
    if (stuck && fSavedMaxSpeed < 0.0f)
        fSavedMaxSpeed = fMaxSpeed;
    if (!stuck && fSavedMaxSpeed > 0.0f) {
        fMaxSpeed = fSavedMaxSpeed;
        fSavedMaxSpeed = -1.0f;
    }
    const float top = fMaxSpeed * r * w;
    if (desired > current && top > 0.0f && !stuck) {
        if (desired > current + 50.0f) {
            // The further the order is ahead, the harder the ship accelerates: 80 ahead gives (80
            // + 50) / 130 = 1, 145 ahead gives 1.5. With a ratio above 1 and more than 100 ahead,
            // a second such factor is applied.
            a *= ((desired - current + 50.0f) / 10.0f) * (1.0f / 13.0f);
            if (r > 1.0f && desired > current + 100.0f)
                a *= ((desired - current + 100.0f) / 10.0f) * (1.0f / 13.0f);
        }
        current = std::min(current + a, desired);
    } else if (current != desired || stuck) {
        current -= a * fDecelFactor;
        if (current <= 0.0f)
            fDecelFactor = 4.0f;
        // Slowing stops at the ordered speed, except for a stuck ship, which runs down to zero.
        if (desired > current && !stuck)
            current = desired;
        // The ceiling follows the falling speed, so a stuck ship cannot gain speed again.
        if (stuck)
            fMaxSpeed = current;
    }
    // Also applies a top speed that has just dropped, at once and without deceleration.
    current = std::max(std::min(current, top), 0.0f);

    // Orientation.
    int32_t x = fRotX;
    // Takes last step's wobble off the yaw, so the turn works on the true heading. The new wobble
    // is added further down; without this subtraction the wobbles would pile up.
    int32_t y = (fRotY - fERYInfluence) & kAngleMask;
    int32_t z = fRotZ;
    const int32_t oldX = x, oldY = y;
    // Uses the drift as it stood at the start of the step; DecayDrift reduces it only at the end.
    const tVector3 drift = fInertia * dt;
    const tVector3 orient = fOrientInertia;
    y = Turn(y, yawRate * dt + fAngleRemainderY, fAngleRemainderY);
    z = Turn(z, pitchRate * dt + orient.fZ * dt + fAngleRemainderZ, fAngleRemainderZ);
    x = Turn(x, rollRate * dt + orient.fX * dt + fAngleRemainderX, fAngleRemainderX);
    // The push on roll and pitch lasts for one step only.
    fOrientInertia = {0, 0, 0};
    x &= kAngleMask;
    y &= kAngleMask;
    z &= kAngleMask;
    // A turn stops on the heading and the bank the helm steers for (a ship without its
    // helm has neither).
    if (const tEntityControlShip* control = GetHelm()) {
        // Both angles are compared without wobble, so swaying across the heading does not count as
        // reaching it.
        Capture(oldY, y, yawRate, GetControllerHeading(false), fAngleRemainderY);
        Capture(oldX, x, rollRate, control->GetBankTarget() & kAngleMask, fAngleRemainderX);
    }
    const float v = current / r;
    if (fSystems != nullptr)
        fSystems->SetCurrentSpeed(v / 10.0f);
    StepErraticManeuvers(dt);
    y = (y + fERYInfluence) & kAngleMask;
    CorrectAngle(x, fCorrectionThrustersXWork, fCorrectionThrustersXGoal, fCorrectionThrustersX, dt);
    CorrectAngle(y, fCorrectionThrustersYWork, fCorrectionThrustersYGoal, fCorrectionThrustersY, dt);
    CorrectAngle(z, fCorrectionThrustersZWork, fCorrectionThrustersZGoal, fCorrectionThrustersZ, dt);
    SetAngles(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(z));

    // Motion.
    const auto heading = static_cast<int16_t>(y);
    // Thrust moves the ship only in the x-y plane, along a heading that includes the wobble.
    // Height changes come from drift and corrections.
    tVector3 d = tVector3{CosTable(heading), SinTable(heading), 0.0f} * (v * dt) + drift;
    tVector3& work = fCorrectionThrustersWork;
    const tVector3& goal = fCorrectionThrustersGoal;
    if (work.fX != goal.fX || work.fY != goal.fY || work.fZ != goal.fZ) {
        const tVector3 s = fCorrentionThusters * dt;
        // Whole steps are taken while the goal lies beyond the next one; then the exact rest is
        // added. At 100 times the offset per second and dt 0.004, the shares are 0.4, 0.4 and 0.2.
        if (goal.mLength() > work.mLength() + s.mLength()) {
            d += s;
            work += s;
            if ((goal - work).mLength() <= kCorrectionSnap)
                work = goal;
        } else {
            d += goal - work;
            work = goal;
        }
    }
    fCurrentThrust = current;
    DecayDrift(dt);
    delta = d;
}

// Slows the drift evenly along its direction. With (3000, 4000, 0) and dt 0.1 the parts lose about
// 150 and 200, so the direction holds and the drift ends after about 2 s. A zero drift has no
// direction and returns early.
void tEntityShip::DecayDrift(float dt)
{
    tVector3 n = fInertia;
    if (!n.mNormalize())
        return;
    float* parts[3] = {&fInertia.fX, &fInertia.fY, &fInertia.fZ};
    const float units[3] = {n.fX, n.fY, n.fZ};
    for (int i = 0; i < 3; ++i) {
        const float step = -kDriftDecay * dt * units[i];
        const float before = *parts[i];
        *parts[i] += step;
        // Down to zero, never past it.
        if ((step < 0.0f && *parts[i] < 0.0f && before >= 0.0f) || (step > 0.0f && *parts[i] > 0.0f && before <= 0.0f))
            *parts[i] = 0.0f;
    }
}

void tEntityShip::StepErraticManeuvers(float dt)
{
    static const int16_t kAmplitudeXY = EmAmplitude(8.0);
    static const int16_t kAmplitudeZ = EmAmplitude(5.0);
    if (const tHelmOfficerSystem* helm = fSystems != nullptr ? fSystems->GetHelmOfficer() : nullptr) {
        // The shares are switched only when the helm's order changes: 1 while manoeuvring, 0
        // otherwise. Without a helm officer they stay as they are.
        if (helm->IsErraticManeuvers() && fDesiredPercentageX < 0.99f)
            fDesiredPercentageX = fDesiredPercentageY = fDesiredPercentageZ = 1.0f;
        else if (!helm->IsErraticManeuvers() && fDesiredPercentageX > 0.99f)
            fDesiredPercentageX = fDesiredPercentageY = fDesiredPercentageZ = 0.0f;
    }
    // Each axis runs its own phase in degrees at its own rate (440, 610 and 360 per second), so
    // the three do not sway in step.
    for (auto [counter, rate] : {std::pair{&fEMDegreeCounterX, kEmRateX}, std::pair{&fEMDegreeCounterY, kEmRateY},
                                 std::pair{&fEMDegreeCounterZ, kEmRateZ}}) {
        *counter += rate * dt;
        if (*counter > 360.0f)
            *counter -= 360.0f;
    }
    // At 15 per second the wobble fades in or out within 1/15 s instead of jumping.
    MoveTowards(fCurrentPercentageX, fDesiredPercentageX, kEmBuildUp * dt);
    MoveTowards(fCurrentPercentageY, fDesiredPercentageY, kEmBuildUp * dt);
    MoveTowards(fCurrentPercentageZ, fDesiredPercentageZ, kEmBuildUp * dt);
    const auto wobble = [](int16_t amplitude, float degrees, float share) -> int16_t {
        // No share, no wobble: the product below truncates to 0 for every finite
        // counter, so the sine is not taken (a counter gone non-finite still is, as
        // before).
        if (share == 0.0f && std::isfinite(degrees))
            return 0;
        // Amplitude 182 at 90 degrees and full share gives 182 units; at 30 degrees and half share
        // it gives 45.
        return static_cast<int16_t>(
            std::trunc(static_cast<double>(amplitude) * std::sin(static_cast<double>(degrees) * M_PI / 180.0) *
                       static_cast<double>(share)));
    };
    fERXInfluence = wobble(kAmplitudeXY, fEMDegreeCounterX, fCurrentPercentageX);
    // The value FlightStep adds to the yaw now and subtracts at the start of the next step, so it
    // must not change in between.
    fERYInfluence = wobble(kAmplitudeXY, fEMDegreeCounterY, fCurrentPercentageY);
    fERZInfluence = wobble(kAmplitudeZ, fEMDegreeCounterZ, fCurrentPercentageZ);
}

void tEntityShip::SetTurnMode(int32_t mode)
{
    // Defaults that single modes override below. A mode outside 0 to 8 takes these and keeps the
    // yaw limit it had.
    fAcclRate = 10.0f;
    fMaxSpeed = 310.0f;
    switch (mode) {
    case 0:
        if (IsFighterOrShuttle()) {
            fMaxSpeedYaw = 680.0f;
            fAcclRate = 30.0f;
        } else if (fClassType == 1) {
            fMaxSpeedYaw = 640.0f;
            fAcclRate = 20.0f;
        } else {
            fMaxSpeedYaw = 480.0f;
            fAcclRate = 15.0f;
        }
        break;
    case 1:
        fMaxSpeedYaw = 390.0f;
        break;
    case 2:
        fMaxSpeedYaw = 330.0f;
        break;
    case 3:
        fMaxSpeedYaw = 300.0f;
        break;
    case 4:
        fMaxSpeedYaw = 270.0f;
        break;
    case 5:
        fMaxSpeedYaw = 240.0f;
        break;
    case 6:
        fMaxSpeedYaw = 210.0f;
        break;
    case 7:
    case 8:
        // Neither mode can move or accelerate; mode 7 can still turn, and fast, while mode 8
        // cannot turn either.
        fMaxSpeedYaw = mode == 7 ? 960.0f : 0.0f;
        fAcclRate = 0.0f;
        fMaxSpeed = 0.0f;
        break;
    default:
        break;
    }
    fTurnMode = mode;
}

// The order goes to the systems' setting and does not touch the present speed. A ship without
// systems drops it.
void tEntityShip::SetSpeed(float value)
{
    if (fSystems != nullptr)
        fSystems->SetDesiredSpeed(value);
}

// A cut only lowers: ceiling 20 with a setting of 25 gives 20, with a setting of 12 it gives 12.
// Without a setting the ceiling itself is the order.
float tEntityShip::CutSpeedOrder(float ceiling) const
{
    const tMinMaxFloat* setting = GetSpeedValue();
    return setting != nullptr ? std::min(ceiling, setting->Get()) : ceiling;
}

void tEntityShip::SpeedUp()
{
    // Ends on a whole number, one above the rounded setting: 10.0 gives 11 and 10.5 gives 12.
    if (const tMinMaxFloat* setting = GetSpeedValue())
        SetSpeed(std::trunc(setting->Get() + 1.5f));
}

void tEntityShip::SlowDown()
{
    // The counterpart of SpeedUp: 10.0 gives 9 and 10.5 gives 10. From 0 the result truncates to
    // zero and not to -1.
    if (const tMinMaxFloat* setting = GetSpeedValue())
        SetSpeed(std::trunc(setting->Get() - 0.5f));
}

// Queues the order for the ship, which turns when HandleMessage gets it. To spare the network, an
// order with the same flag and nearly the same direction is dropped within two seconds of the last
// one sent.
void tEntityShip::OrderMoveInDirection(const tNetMsg_kMoveInDirection& message)
{
    tEntityMgr& manager = Manager();
    const double now = manager.RealMicros();
    const int32_t apart = (message.fDirection - fLastMoveInDirection->fDirection) & kAngleMask;
    // Both ways round are tested: from 8100 to 100 the masked difference is 192, from 100 to 8100
    // it is 8000, and 8192 - 8000 is 192 again.
    const bool near = apart <= kDirectionSpread || kAngleTurn - apart <= kDirectionSpread;
    // The first order always goes (the time of the last one is still unset).
    if (fLastDirectionOrderTime > 0.0 && now - fLastDirectionOrderTime < kDirectionPause &&
        message.fFlag == fLastMoveInDirection->fFlag && near)
        return;
    if (tNetMsgQueue* net = manager.Services().fNet)
        net->QueueMsg(message, tNetMsgId::kMoveInDirection, fID, 0.0);
    *fLastMoveInDirection = message;
    // Only an order that goes out renews the time, so a steady stream of similar orders still gets
    // one through after each pause.
    fLastDirectionOrderTime = now;
}

// Sends the order and keeps a copy as the last one; the helm itself is changed only when the
// message is handled. The copy is kept even without a network queue.
void tEntityShip::OrderMoveTo(const tNetMsg_kMoveTo& message)
{
    if (tNetMsgQueue* net = Manager().Services().fNet)
        net->QueueMsg(message, tNetMsgId::kMoveTo, fID, 0.0);
    *fLastMoveTo = message;
}

void tEntityShip::OrderOrbit(const tNetMsg_kOrbit& message)
{
    if (tNetMsgQueue* net = Manager().Services().fNet)
        net->QueueMsg(message, tNetMsgId::kOrbit, fID, 0.0);
    *fLastOrbit = message;
}

void tEntityShip::OrderHoldPosition(const tNetMsg_kHoldPosition& message)
{
    if (tNetMsgQueue* net = Manager().Services().fNet)
        net->QueueMsg(message, tNetMsgId::kHoldPosition, fID, 0.0);
    *fLastHoldPosition = message;
}

// The rate is 100 times the offset, so FlightStep works the correction off in 0.01 s. Starting a
// new one discards what was left of the last.
void tEntityShip::StartPositionCorrection(const tVector3& offset)
{
    fCorrectionThrustersWork = {0, 0, 0};
    fCorrectionThrustersGoal = offset;
    fCorrentionThusters = offset * 100.0f;
}

// Rate and goal are the same number, which gives each axis the right sign and the same duration
// whatever its size. A zero axis is already at its goal and does nothing.
void tEntityShip::StartAngleCorrection(float dx, float dy, float dz)
{
    fCorrectionThrustersXWork = fCorrectionThrustersYWork = fCorrectionThrustersZWork = 0.0f;
    fCorrectionThrustersXGoal = fCorrectionThrustersX = dx;
    fCorrectionThrustersYGoal = fCorrectionThrustersY = dy;
    fCorrectionThrustersZGoal = fCorrectionThrustersZ = dz;
}

int32_t tEntityShip::GetControllerHeading(bool relative) const
{
    const tEntityControlShip* helm = GetHelm();
    if (helm == nullptr)
        return 0;
    const int32_t h = helm->GetTargetHeading();
    if (!relative)
        return h;
    // Signed shortest way from the present yaw: yaw 100 and heading 8100 give 8000, which is above
    // half a turn and becomes -192. Exactly half a turn stays positive.
    const int32_t difference = (kAngleTurn - fRotY + h) & kAngleMask;
    return difference > kHalfTurnUnits ? difference - kAngleTurn : difference;
}
