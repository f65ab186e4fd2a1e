// The position correction (id 4) that keeps remote copies of a ship in step: a
// flight-only scratch copy flies the sender's state for the message's age and the ship
// moves, or starts its corrections, towards where the copy ends up.
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsg.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double kEarliestAge = -0.05;
constexpr double kLatestAge = 1.0;
constexpr float kJumpDistance = 10.0f;
constexpr int32_t kHeadingSnap = 227;

// std::isfinite of all ten flight values, without a branch for each (a correction is
// finite nearly always): a float is not finite when all its exponent bits are set, and
// only then does adding one to its exponent carry into the top bit.
bool EntityShipCorrectionFinite(const tNetMsg_kCorrectPos& m)
{
    const auto carry = [](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return (bits & 0x7F800000u) + 0x00800000u;
    };
    const uint32_t any = carry(m.fPosition.fX) | carry(m.fPosition.fY) | carry(m.fPosition.fZ) | carry(m.fRollRate) |
                         carry(m.fYawRate) | carry(m.fPitchRate) | carry(m.fDesiredThrust) | carry(m.fCurrentThrust) |
                         carry(m.fMaxSpeed) | carry(m.fAccelerationRate);
    return (any & 0x80000000u) == 0;
}

}  // namespace

void tEntityShip::RunPositionCorrection(const tNetMsg_Header& header, std::span<const uint8_t> data)
{
    tEntityMgr& manager = Manager();
    const tEntityServices& services = manager.Services();
    const bool playingBack = services.fSession->FilmPlayingBack();
    if (manager.IsControlledLocally(fID) && !playingBack)
        return;
    tNetMsg_kCorrectPos message;
    if (tNetMsg::mStreamIn(message, data.data(), data.size()) == kNetStreamRefused ||
        !EntityShipCorrectionFinite(message))
        return;
    const double now = services.fClocks->NetworkMillis().value_or(header.fTimeStamp);
    const double offset = services.fClocks->NetTimeOffset();
    const double elapsed = (now - (offset + header.fTimeStamp)) / 1000.0 * manager.TimeScale();
    if (!(elapsed >= kEarliestAge && elapsed <= kLatestAge))
        return;

    if (!fScratch)
        fScratch = std::make_unique<tEntityShip>(manager, tFlightOnly{});
    tEntityShip& scratch = *fScratch;
    // The copy starts from the sender's state alone, as a fresh ship would: nothing of
    // an earlier correction carries over.
    scratch.fAngleRemainderX = scratch.fAngleRemainderY = scratch.fAngleRemainderZ = 0.0f;
    scratch.fSavedMaxSpeed = -1.0f;
    scratch.fDecelFactor = 4.0f;
    scratch.fCorrectionThrustersWork = scratch.fCorrectionThrustersGoal = {0, 0, 0};
    scratch.fEMDegreeCounterX = scratch.fEMDegreeCounterY = scratch.fEMDegreeCounterZ = 0.0f;
    scratch.SetMovementRatio(GetMovementRatio());
    scratch.fLastPos = message.fPosition;
    scratch.fCurrPos = message.fPosition;
    scratch.SetAngles(static_cast<uint16_t>(message.fRotX), static_cast<uint16_t>(message.fRotY),
                      static_cast<uint16_t>(message.fRotZ));
    scratch.fRollRate = message.fRollRate;
    scratch.fYawRate = message.fYawRate;
    scratch.fPitchRate = message.fPitchRate;
    scratch.fDesiredThrust = message.fDesiredThrust;
    scratch.fCurrentThrust = message.fCurrentThrust;
    scratch.fMaxSpeed = message.fMaxSpeed;
    scratch.fAcclRate = message.fAccelerationRate;
    scratch.fInertia = {0, 0, 0};
    scratch.fOrientInertia = {0, 0, 0};

    tVector3 delta{0, 0, 0};
    scratch.FlightStep(delta, static_cast<float>(elapsed));
    const tVector3 predicted = scratch.fCurrPos + delta;
    const tVector3 error = predicted - fCurrPos;
    if (std::sqrt(error.fX * error.fX + error.fY * error.fY + error.fZ * error.fZ) > kJumpDistance) {
        SetPosition(predicted);
        StartPositionCorrection({0, 0, 0});
    } else {
        StartPositionCorrection(error);
    }
    if (playingBack)
        return;
    const int32_t dY = static_cast<int32_t>(scratch.fRotY) - static_cast<int32_t>(fRotY);
    if (std::abs(dY) > kHeadingSnap)
        SetAngles(0, scratch.fRotY, 0);
    else
        StartAngleCorrection(0.0f, static_cast<float>(dY), 0.0f);
}
