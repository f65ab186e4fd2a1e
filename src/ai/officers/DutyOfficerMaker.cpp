/*
 * Builds a captain's duty officers in one go and returns them in a table indexed by slot. Each
 * officer gets the ship's ID and the manager, and two take more: the cloak officer the helm and
 * planner, the shuttle officer the conversion maker. The ship's equipment is not looked at here.
 */
#include "ai/officers/DutyOfficerMaker.h"

#include "ai/officers/CloakOfficer.h"
#include "ai/officers/EWOfficers.h"
#include "ai/officers/FighterOfficer.h"
#include "ai/officers/HETOfficer.h"
#include "ai/officers/PlanetKillerOfficer.h"
#include "ai/officers/RepairOfficer.h"
#include "ai/officers/SeekerDefenseOfficer.h"
#include "ai/officers/ShieldOfficers.h"
#include "ai/officers/ShuttleOfficer.h"
#include "ai/officers/TractorOfficer.h"
#include "ai/officers/TransportOfficers.h"

namespace nAI {

// Every call makes a fresh set that the returned table owns, so one maker can serve several
// captains.
tOfficerTable tAIDutyOfficerMaker::MakeOfficers(int32_t shipID, tAIManager& manager, tAIPowerPlanner& planner,
                                                tAICaptainHelm& helm) const
{
    // A slot with no assignment below stays null, so users of the table must test a slot before
    // using it.
    tOfficerTable table;
    table[kSlotECM] = std::make_unique<tAIECMOfficer>(manager, shipID);
    table[kSlotECCM] = std::make_unique<tAIECCMOfficer>(manager, shipID);
    table[kSlotTractor] = std::make_unique<tAITractorOfficer>(manager, shipID);
    table[kSlotRepair] = std::make_unique<tAIRepairOfficer>(manager, shipID);
    table[kSlotSeekerDefense] = std::make_unique<tAISeekingWeaponDefenseOfficer>(manager, shipID);
    table[kSlotHitAndRun] = std::make_unique<tAIHitAndRunOfficer>(manager, shipID);
    table[kSlotTBomb] = std::make_unique<tAITBombOfficer>(manager, shipID);
    table[kSlotHET] = std::make_unique<tAIHETOfficer>(manager, shipID);
    table[kSlotCloak] = std::make_unique<tAICloakOfficer>(manager, shipID, &helm, planner);
    table[kSlotFighter] = std::make_unique<tAIFighterOfficer>(manager, shipID);
    table[kSlotPlanetKiller] = std::make_unique<tAIPlanetKillerOfficer>(manager, shipID);
    table[kSlotShieldReinforcement] = std::make_unique<tAIShieldReinforcementOfficer>(manager, shipID);
    table[kSlotShuttle] = std::make_unique<tAIShuttleOfficer>(manager, shipID, fConversions);
    return table;
}

}  // namespace nAI
