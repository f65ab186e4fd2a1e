#include "entity/ship/EntityShipHash.h"

#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHash.h"
#include "entity/core/WorldHasher.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystemsFighter.h"

#include <string_view>

namespace {

// The target as every machine holds it: none when it has ended. A ship lets go of a
// target once it is out of the world, so its copies let go in different steps.
int32_t HashedTarget(const tEntityShip& ship)
{
    return HashedEntityID(ship.Manager(), ship.GetTargetID());
}

// What every machine of a battle agrees on without motion: who the ship is and whom it
// aims at. Not the intelligence level nor the stacking height (one machine's own), nor
// the set's internals (known to the driving machine only).
void HashIdentity(tWorldHasher& hash, const tEntityShip& ship)
{
    hash.Add(ship.GetRace());
    hash.Add(ship.GetHullType());
    hash.Add(ship.GetClassTypeOfShip());
    hash.Add(std::string_view(ship.GetClassName()));
    hash.Add(HashedTarget(ship));
}

// A squadron's strength: every machine takes the same hits (the damage message runs
// everywhere).
void HashSquadron(tWorldHasher& hash, const tEntityShip& ship)
{
    if (const auto* squadron = dynamic_cast<const tShipSystemsFighter*>(ship.GetSystems())) {
        hash.Add(squadron->GetFightersAlive());
        hash.Add(squadron->GetLeadFighterDamage());
    }
}

}  // namespace

// The ship's storage the hash reads (a friend of tEntityShip).
struct tShipHashFields {
    // The flight model's state: orders, thrusts, top speed, rates, correction and erratic
    // fields.
    static void Motion(tWorldHasher& hash, const tEntityShip& ship)
    {
        // The helm's orders, which end on arrival; not the markers' ids (each machine's own).
        if (const tEntityControlShip* helm = ship.GetHelm()) {
            hash.Add(helm->GetMode());
            hash.Add(static_cast<uint32_t>(helm->Orders().size()));
            for (const tEntityControlShip::tOrder* order : helm->Orders()) {
                hash.Add(order->fKind);
                hash.Add(order->fPoint);
                hash.Add(static_cast<uint32_t>(order->fHeading));
                hash.Add(order->fTargetID);
                hash.Add(static_cast<uint32_t>(order->fStarted));
            }
            hash.Add(static_cast<int32_t>(helm->GetBankTarget()));
            hash.Add(static_cast<uint32_t>(helm->GetHoldHeading()));
        }
        hash.Add(ship.fCurrentThrust);
        hash.Add(ship.fDesiredThrust);
        hash.Add(ship.fMaxSpeed);
        hash.Add(ship.fSavedMaxSpeed);
        hash.Add(ship.fAcclRate);
        hash.Add(ship.fDecelFactor);
        hash.Add(ship.fYawRate);
        hash.Add(ship.fPitchRate);
        hash.Add(ship.fRollRate);
        hash.Add(ship.fMaxSpeedYaw);
        hash.Add(ship.fInertia);
        hash.Add(ship.fOrientInertia);
        hash.Add(ship.fAngleRemainderX);
        hash.Add(ship.fAngleRemainderY);
        hash.Add(ship.fAngleRemainderZ);
        hash.Add(ship.fCorrectionThrustersWork);
        hash.Add(ship.fCorrectionThrustersGoal);
        hash.Add(ship.fCorrentionThusters);
        for (float value :
             {ship.fCorrectionThrustersXWork, ship.fCorrectionThrustersXGoal, ship.fCorrectionThrustersYWork,
              ship.fCorrectionThrustersYGoal, ship.fCorrectionThrustersZWork, ship.fCorrectionThrustersZGoal,
              ship.fCorrectionThrustersX, ship.fCorrectionThrustersY, ship.fCorrectionThrustersZ})
            hash.Add(value);
        for (float value : {ship.fEMDegreeCounterX, ship.fEMDegreeCounterY, ship.fEMDegreeCounterZ,
                            ship.fDesiredPercentageX, ship.fDesiredPercentageY, ship.fDesiredPercentageZ,
                            ship.fCurrentPercentageX, ship.fCurrentPercentageY, ship.fCurrentPercentageZ})
            hash.Add(value);
        hash.Add(static_cast<int32_t>(ship.fERXInfluence));
        hash.Add(static_cast<int32_t>(ship.fERYInfluence));
        hash.Add(static_cast<int32_t>(ship.fERZInfluence));
        hash.Add(ship.fWarpOutStarted);
        hash.Add(ship.fWarpOutDelay);
        hash.Add(ship.fTurnMode);
        hash.Add(ship.fExplodes);
        hash.Add(ship.fProperties);
    }
};

void HashShip(tWorldHasher& hash, const tEntityShip& ship, uint32_t parts)
{
    HashIdentity(hash, ship);
    HashSquadron(hash, ship);
    if ((parts & kWorldHashMotion) != 0)
        tShipHashFields::Motion(hash, ship);
}
