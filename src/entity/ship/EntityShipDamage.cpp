// The ship's damage, hull reports, death, blast, collisions and the leave step of a
// warp-out.
#include "entity/binding/EntityPresentation.h"
#include "entity/binding/ShipWorldServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/props/Placeholder.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipEnd.h"
#include "entity/ship/ShipHitDisplay.h"
#include "entity/specs/ShipEnums.h"
#include "entity/teams/TeamMgr.h"
#include "lockstep/RandomSequence.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "sound/SndMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t kKindBlast = 11;
constexpr uint8_t kKindRock = 0;
constexpr int32_t kCollisionSound = 205;
constexpr int32_t kCollisionBase = 50;
constexpr int32_t kCollisionSpread = 200;
constexpr uint32_t kEntityShipDamageScriptDamaged = 0x80;
constexpr uint32_t kScriptDestroyed = 1;
constexpr uint32_t kDestroyedColour = 0xFFFF0000u;
constexpr uint32_t kKeyMask = 0x7FFFFFFFu;
constexpr float kBlastReach = 10.0f;

// One hull band: its upper fraction, the flags it sets (1 to n), the ship's own cue and
// the cue sent to the attacker's player.
struct tHullBand {
    float fUpper;
    int32_t fFlags;
    int32_t fOwnCue;
    int32_t fAttackerCue;
};

// From the lowest band up: the first whose upper bound the fraction stays within.
constexpr tHullBand kHullBands[] = {
    {0.28f, 4, 30, 37},
    {0.5f, 3, 29, 36},
    {0.65f, 2, 28, 35},
    {0.88f, 1, 27, 34},
};

// An entity within a blast's reach: what its bearing is taken from, then the bearing.
struct tBlastVictim {
    tPhysicalEntity* fVictim;
    tVector3 fAt;
    int32_t fHeading;
    uint16_t fBearing;
};

// The last blast's storage, empty between blasts (the simulation runs on one thread).
thread_local std::vector<tBlastVictim> gBlastVictims;

tTeamMgr* TeamsOf(tEntityMgr& manager)
{
    return dynamic_cast<tTeamMgr*>(manager.Services().fTeams);
}

// How far a total moved from what was told, held to a tally's 32-bit range.
int32_t TallyStep(int32_t told, int32_t total)
{
    const int64_t step = int64_t{total} - told;
    return static_cast<int32_t>(
        std::clamp<int64_t>(step, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Where the ship is driven, its end is decided once: the kill message (its flag 1 for a
// wreck), the HUD's word and the blast, whose damage goes out by messages after the kill.
// The ship itself ends when the kill message runs, on every machine alike (EndShip); a
// copy waits for its driver's message. Where no queue carries the message the ship ends
// at once; a ship warping out leaves without a kill, at once wherever it is destroyed.
void DecideEnd(tEntityShip& ship, tShipWorldServices& services, bool explodes)
{
    if (!ship.fIsAlive)
        return;
    if (ship.GetWarpOutStarted() != 0) {
        ship.fIsAlive = false;
        return;
    }
    tEntityMgr& manager = ship.Manager();
    tNetMsgQueue* net = manager.Services().fNet;
    if (manager.IsControlledLocally(ship.fID) && !services.IsKillSent()) {
        services.NoteKillSent();
        // The damage totals reach every machine before the ship leaves them.
        if (tShipSystems* set = ship.GetSystems())
            set->SendLastHealthUpdate();
        tNetMsg_kKillEntity kill;
        kill.fFlag = explodes ? 1 : 0;
        if (net != nullptr)
            net->QueueMsg(kill, tNetMsgId::kKillEntity, ship.fID, 0.0);
        if (explodes && !ship.IsFighterOrShuttle()) {
            const tEntity* player = manager.GetPlayerShip();
            tEntityHudText* hud = manager.Services().fHudText;
            if (player != nullptr && player->GetTeam() == ship.GetTeam() && hud != nullptr)
                hud->ShowTaggedMessage("Destroyed", "Name", ship.GetInstanceName(), 0, kDestroyedColour, -1.0f);
            ship.Blast();
        }
    }
    if (net == nullptr)
        EndShip(ship, explodes);
}

}  // namespace

void tEntityShip::ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID)
{
    if (fSystems == nullptr || fHullType == kHullMDM)
        return;
    tEntityMgr& manager = Manager();
    manager.ShowToTamperCheck(key);
    if ((kind == 8 || kind == 10 || kind == 11) && IsCloaked())
        if (tCloakSystem* cloak = GetCloakSystem())
            cloak->SetTemporarilyDown();
    const bool shieldTook =
        fSystems->TakeVolley(static_cast<int16_t>(facing), amount, static_cast<uint16_t>(key), kind, sourceID);
    if (kind == 6 || kind == 7) {
        if (fSystems->IsShipDestroyed())
            Die(false);
        return;
    }
    // The split is counted where the ship is driven; elsewhere the team hears of it from
    // the driver's health broadcast.
    if (manager.IsControlledLocally(fID))
        fSystems->CountDamage(fSystems->GetLastShieldDamage(), fSystems->GetLastInternalDamage());
    TellTeamDamage();
    if (shieldTook && fHitDisplay)
        fHitDisplay->AddHit(facing);
    if (!fSystems->IsShipDestroyed()) {
        NotifyScript(kEntityShipDamageScriptDamaged, sourceID, kind == 9 ? 1 : kind == 10 ? 2 : 0, 0, 0);
        // The script may have finished the ship.
        if (fSystems != nullptr && !fSystems->IsShipDestroyed())
            HullReport(sourceID);
        return;
    }
    Die(false);
    const tEntityServices& services = manager.Services();
    const int32_t gameType = services.fSession->GameType();
    const tTeamMgr* teams = TeamsOf(manager);
    if ((gameType == 0 || gameType == 1) && teams != nullptr && teams->IsTeammate(sourceID, manager.GetPlayerShipID()))
        services.fSession->ClassDestroyed(fClassName);
}

void tEntityShip::TellTeamDamage()
{
    if (fSystems == nullptr)
        return;
    const tShipSystems::tDamageTotals& totals = fSystems->GetDamageTotals();
    if (tTeamMgr* teams = TeamsOf(Manager())) {
        teams->AddTally(fTeam, TallyStep(fToldShieldDamage, totals.fShield), 2);
        teams->AddTally(fTeam, TallyStep(fToldInternalDamage, totals.fInternal), 1);
    }
    fToldShieldDamage = totals.fShield;
    fToldInternalDamage = totals.fInternal;
}

void SendDrivenShipsLastHealth(tEntityMgr& manager)
{
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        tEntityShip* ship = entity->IsShip() ? static_cast<tEntityShip*>(entity) : nullptr;
        if (ship != nullptr && ship->fIsAlive && ship->GetSystems() != nullptr &&
            manager.IsControlledLocally(ship->fID))
            ship->GetSystems()->SendLastHealthUpdate();
    }
}

void tEntityShip::HullReport(int32_t sourceID)
{
    tEntityMgr& manager = Manager();
    if (sourceID == -1)
        return;
    const int32_t owner = manager.OwnerOfId(sourceID);
    if (owner < 1 || owner > tEntityMgr::kMaxPlayers)
        return;
    const float f = GetHealthFraction();
    const bool flags[] = {fHullReport1, fHullReport2, fHullReport3, fHullReport4};
    for (const tHullBand& band : kHullBands) {
        if (!(f <= band.fUpper))
            continue;
        if (flags[band.fFlags - 1])
            return;
        fHullReport1 = true;
        fHullReport2 = fHullReport2 || band.fFlags >= 2;
        fHullReport3 = fHullReport3 || band.fFlags >= 3;
        fHullReport4 = fHullReport4 || band.fFlags >= 4;
        if (fID >= 0 && manager.GetPlayerShipID() == fID)
            PlayVoiceCue(band.fOwnCue);
        // Only the controller sends, to the attacker's player: every machine runs the damage.
        if (!manager.IsControlledLocally(fID))
            return;
        tNetMsg_kSendVoice voice;
        voice.fShipID = sourceID;
        voice.fCue = band.fAttackerCue;
        voice.fPrivate = 0;
        if (tNetMsgQueue* net = manager.Services().fNet)
            net->QueueMsgToPlayer(owner, voice, tNetMsgId::kSendVoice, sourceID, -1.0);
        return;
    }
}

void tEntityShip::Destroy()
{
    DecideEnd(*this, *fShipServices, fExplodes);
}

void tEntityShip::DestroyQuietly()
{
    DecideEnd(*this, *fShipServices, false);
}

void EndShip(tEntityShip& ship, bool explodes)
{
    if (!ship.fIsAlive)
        return;
    ship.fIsAlive = false;
    ship.SetExplodes(explodes);
    if (ship.GetWarpOutStarted() != 0)
        return;
    tEntityMgr& manager = ship.Manager();
    ship.NotifyScript(kScriptDestroyed, 0, 0, 0, 0);
    tShipSystems* set = ship.GetSystems();
    if (tShuttleBaySystem* bay = set != nullptr ? set->GetShuttleBay() : nullptr)
        bay->Clear(0);
    if (explodes && !ship.IsFighterOrShuttle()) {
        // Pieces fly off the break-up model where this machine loaded it; they keep it,
        // and the ship lets its own reference go with the wreck.
        t3DVisual* broken = ship.GetAuxModel();
        tEntity_Placeholder::Create(ship, broken != nullptr ? EntityPresentation().MakeBrokenModel(*broken) : nullptr);
        ship.SetAuxModel(nullptr);
    }
    if (tTeamMgr* teams = TeamsOf(manager))
        teams->AddTally(ship.GetTeam(), ship.GetSpecs()->fBPV, 0);
}

void tEntityShip::Blast()
{
    tEntityMgr& manager = Manager();
    const int32_t n = fSystems != nullptr ? fSystems->GetPowerObjectCount() : 0;
    const float k = n < 10 ? 0.999f : 1.999f;
    const float reach = GetRadius() + kBlastReach * k;
    const tVector3 at = GetPosition();
    // The victims and their bearings are settled first, straight from the grid's answer
    // (nothing in between queries the grid), then the damage is dealt in the same id
    // order: dealing damage queues messages only, so no bearing depends on an earlier
    // victim's damage. The storage is kept from one blast to the next; a blast started
    // while another deals its damage takes storage of its own.
    // The victims' fields are read in a pass of their own, before any bearing is worked
    // out, so that the reads of the scattered entities overlap.
    std::vector<tBlastVictim> victims = std::move(gBlastVictims);
    victims.clear();
    for (tEntity* entity : manager.Grid().QueryNeighbours(at.fX, at.fY, at.fZ, reach)) {
        tPhysicalEntity* victim = tPhysicalEntity::Of(entity);
        if (victim == nullptr || victim == this || !victim->HasPropertyFlag(kPropertyTargetable))
            continue;
        victims.push_back({victim, victim->GetPosition(), tEntityMgr::BearingHeading(*victim), 0});
    }
    // As tEntityMgr::RelativeBearing(victim, this).
    for (tBlastVictim& hit : victims)
        hit.fBearing = tEntityMgr::BearingToPoint(hit.fHeading, hit.fAt, at);
    for (const tBlastVictim& hit : victims) {
        const uint32_t key = manager.EntityRandomSequence().mDraw() & kKeyMask;
        hit.fVictim->DealDamage(fID, hit.fBearing, n, key, kKindBlast);
    }
    victims.clear();
    gBlastVictims = std::move(victims);
}

void tEntityShip::OnCollision(int32_t id)
{
    tEntityMgr& manager = Manager();
    const bool planet = fHullType == kHullPlanet && manager.Services().fSession->PlanetCollisionsOn();
    if (!planet && fHullType != kHullStar && fHullType != kHullAsteroid)
        return;
    tPhysicalEntity* entity = tPhysicalEntity::Of(manager.GetEntity(id));
    // Only the machine that drives what ran in decides the hit.
    if (entity == nullptr || !manager.IsControlledLocally(id))
        return;
    manager.Sound().mPlay(kCollisionSound, fID);
    const int32_t amount = kCollisionBase + manager.ImpulseOfTurn(kCollisionSpread);
    const uint32_t key = manager.EntityRandomSequence().mDraw() & kKeyMask;
    entity->DealDamage(fID, manager.RelativeBearing(entity, this), amount, key, kKindRock);
}

void tEntityShip::Die(bool quiet)
{
    tEntityMgr& manager = Manager();
    if (fID >= 0 && manager.GetPlayerShipID() == fID) {
        const tTeamMgr* teams = TeamsOf(manager);
        const tTeam* team = teams != nullptr ? teams->FindTeam(fTeam) : nullptr;
        if (team != nullptr) {
            const std::vector<int32_t> members = team->Members();
            for (int32_t id : members) {
                tEntityShip* ship = Of(manager.GetEntity(id));
                if (ship == nullptr || ship == this || ship->fClassType == kClassPF || ship->IsFighterOrShuttle() ||
                    !manager.IsControlledLocally(id))
                    continue;
                const tBridgeGroupSystem* bridges =
                    ship->fSystems != nullptr ? ship->fSystems->GetBridgeGroup() : nullptr;
                if (bridges != nullptr && bridges->IsCaptured())
                    continue;
                manager.SetPlayersShip(id);
            }
        }
    }
    if (quiet)
        DestroyQuietly();
    else
        Destroy();
}

void tEntityShip::LeaveBattle()
{
    fExplodes = false;
    RemoveProperty(kPropertyDrawn | kPropertyTargetable);
    TakeFromAI();
    fMaxSpeed = 0.0f;
}
