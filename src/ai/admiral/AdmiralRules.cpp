/*
 * Turns ships into numbers and numbers into decisions, without keeping any state. ShipStrength and
 * BoardingMeansOf read an entity, and their results feed the capture and tactic choices.
 * Randomness comes in from the caller, as a finished draw r or as a function to draw with, so the
 * same inputs and draws give the same answer.
 */
#include "ai/admiral/AdmiralRules.h"

#include "entity/ship/EntityShip.h"
#include "entity/specs/CloakState.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"

#include <algorithm>

namespace nAI {

namespace {

// This floor also keeps bounds such as mine / 10 and mine / 4 above zero: 50 gives 5 and 12.
constexpr int32_t kLeastStrength = 50;
constexpr int32_t kMissingStrength = 100;

}  // namespace

bool IsFullyCloaked(const tEntity* entity)
{
    const tEntityShip* ship = tEntityShip::Of(const_cast<tEntity*>(entity));
    return ship != nullptr && ship->GetCloakReport().fState == kCloakHidden && ship->GetCloakReport().fStage == 0;
}

int32_t ShipStrength(const tEntity* ship)
{
    const tEntityShip* hull = tEntityShip::Of(const_cast<tEntity*>(ship));
    if (hull == nullptr)
        return kMissingStrength;
    // A value of 125 at half condition gives 62.5 and so 62; 80 at half gives 40, which the floor
    // raises to 50.
    const auto strength = static_cast<int32_t>(static_cast<float>(hull->GetSpecs()->fBPV) * hull->GetHealthFraction());
    return std::max(strength, kLeastStrength);
}

tBoardingMeans BoardingMeansOf(const tEntity* ship)
{
    tBoardingMeans means;
    const tEntityShip* hull = tEntityShip::Of(const_cast<tEntity*>(ship));
    tShipSystems* systems = hull != nullptr ? hull->GetSystems() : nullptr;
    if (systems == nullptr || systems->GetTransporters() == nullptr || systems->GetBridgeGroup() == nullptr)
        return means;
    means.fHasMeans = true;
    means.fTransporters = systems->GetTransporters()->CountReadyTransporters();
    means.fParties = systems->GetBridgeGroup()->GetBoardingParties(true);
    return means;
}

bool CapturesOnOrders(uint32_t stance, const tBoardingMeans& means, int64_t mine, int64_t theirs,
                      const tAdmiralDraw& random)
{
    if (!means.fHasMeans)
        return false;
    if (stance == 2) {
        // The order of the tests matters: a draw is made only if the tests before it passed, so
        // reordering them would shift the generator's later values.
        return means.fTransporters >= 2 && means.fParties >= 4 + random(4) &&
               mine - random(static_cast<int32_t>(mine / 10)) > theirs;
    }
    if (stance == 3) {
        return means.fTransporters > 2 && means.fParties > 6 + random(4) &&
               mine - random(static_cast<int32_t>(mine / 4 + 15)) > theirs;
    }
    return false;
}

bool CapturesIntruder(uint32_t stance, int64_t mine, int64_t theirs, int64_t r)
{
    if (stance == 3)
        return !(mine <= theirs + r);
    if (stance == 2)
        return r > theirs || mine < theirs - r;
    return false;
}

tAdmiralTactic ChooseTactic(int64_t mine, int64_t theirs, int64_t r, bool assigned)
{
    // An assigned target is sniped sooner and overrun later. With mine = 100 and r = 20, sniping
    // starts at theirs = 91 instead of 121, and overrunning below 60 instead of 80.
    if (assigned) {
        if (theirs + r / 2 > mine)
            return tAdmiralTactic::kSnipe;
        return theirs + 2 * r >= mine ? tAdmiralTactic::kAttackTillDead : tAdmiralTactic::kOverrun;
    }
    if (theirs - r > mine)
        return tAdmiralTactic::kSnipe;
    return theirs + r >= mine ? tAdmiralTactic::kAttackTillDead : tAdmiralTactic::kOverrun;
}

}  // namespace nAI
