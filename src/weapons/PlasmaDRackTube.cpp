/*
 * Runs a point-defence rack that picks one target a scan and launches a torpedo at it. Update
 * steps the magazine and, when that allows a shot and the ship is not erratic, calls Scan, which
 * walks the ship's threat list for the nearest candidate and hands it to FireTorpedo. The racks of
 * one machine share a list of targets taken at the current game time: Scan refreshes and reads it,
 * and FireTorpedo adds to it. The estimate methods stand apart from this and give a flat damage by
 * bracket.
 */
#include "weapons/PlasmaDRackTube.h"

#include "network/msg/NetMsgEntity.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/MachineWeaponsState.h"
#include "weapons/WeaponCreators.h"
#include "weapons/WeaponShots.h"

namespace {

// The estimate stops at type 34 while the scan accepts types up to 37, so the rack may fire at
// something it gives no expected damage for.
constexpr int32_t kPlasmaDRackTubeLastExpectedType = 34;
constexpr int32_t kPlasmaDRackTubeLastScannedType = 37;
constexpr uint8_t kBracketCount = 70;
constexpr float kExpectedDamage = 8.0f;

}  // namespace

tPlasmaDRackTube::tPlasmaDRackTube(tShipSystems* owner, const tSpecRecord& record)
    : tDefenceRack(owner, record, kCapacity, kRefillTime, 0.0f)
{
    SetBPV(LookUpBPV("PlaD", 31000));
    // The bracket the artificial intelligence judges the rack by.
    BuildRangeTable();
}

void tPlasmaDRackTube::Update(float step)
{
    tRepairableShipSystem::Update(step);
    if (StepMagazine(step, false)) {
        // The step is added before the scan, so a launch in this step leaves the time at 0.0 and
        // not at one step.
        fTimeSinceShot += step;
        if (MayScan() && !IsErratic())
            Scan();
    }
    RefreshCharges();
}

bool tPlasmaDRackTube::IsCandidate(int32_t id) const
{
    // A cloak state other than 0 rules out a target in both branches, small craft as well as PFs.
    if (IsDroneOrSmallCraft(id, kPlasmaDRackTubeLastScannedType))
        return Services()->World().Facts(id).fCloakState == 0;
    const tShipServices* services = Services();
    return !services->World().Facts(id).fWeapon && services->World().Facts(id).fShip &&
           services->World().Facts(id).fClassType == kClassTypePF && services->World().Facts(id).fCloakState == 0;
}

void tPlasmaDRackTube::Scan()
{
    if (fShotTimer < -1.0f)
        fShotTimer = -1.0f;
    if (!ScanDue())
        return;
    tShipServices* services = Services();
    if (!services->HasShipThreatList())
        return;
    tTimedIDList& taken = services->Session().GetMachineWeaponsState().GetDRackTargets();
    // Entries of an earlier game time must go before the list is read, or a drone once shot at
    // would stay barred.
    taken.RefreshAt(services->Clocks().GetGameTime());
    const int32_t team = services->GetShipTeam();
    int32_t best = -1;
    float bestDistance = kNearDistance;
    const int32_t listed = services->GetShipThreatCount();
    for (int32_t index = 0; index < listed; ++index) {
        const int32_t id = services->GetShipThreat(index);
        if (IsSkippedThreat(id))
            continue;
        if (services->World().IsEntityChasedByWeaponType(id, kWeaponType) || taken.Contains(id) ||
            !services->World().Facts(id).fAlive)
            continue;
        if (!UpdateTargetBearing(id) || !IsCandidate(id)) {
            fThreatNear = false;
            continue;
        }
        const float distance = MeasureThreat(id, kNearDistance);
        // The strict comparison keeps the threat listed first when two are equally near.
        if (distance < kReach && !services->Teams().WasThreatRemoved(id, team) && distance < bestDistance) {
            best = id;
            bestDistance = distance;
        }
    }
    if (best < 0)
        return;
    // A target gone since the scan still costs a torpedo.
    if (services->World().Facts(best).fExists)
        FireTorpedo(best);
    SpendShot();
    fTimeSinceShot = 0.0f;
}

void tPlasmaDRackTube::FireTorpedo(int32_t targetID)
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    tNetMsg_kCreateSeeker body = nWeapons::SeekerBody(*this, services->World().NextFreeID(), kTorpedoDamage);
    body.fTargetID = targetID;
    nWeapons::QueueShot(services, body, 0.0f);
    // The target is recorded at once, because the queued torpedo is not yet in the world to be
    // found as its chaser.
    services->Session().GetMachineWeaponsState().GetDRackTargets().Add(targetID);
}

float tPlasmaDRackTube::GetExpectedDamage(uint8_t bracket, int32_t a, int32_t)
{
    if (bracket >= kBracketCount || !IsDroneOrSmallCraft(a, kPlasmaDRackTubeLastExpectedType))
        return 0.0f;
    return kExpectedDamage;
}

float tPlasmaDRackTube::GetMaxDamage(uint8_t bracket)
{
    return bracket < kBracketCount ? kExpectedDamage : 0.0f;
}

void tPlasmaDRackTube::BuildRangeTable()
{
    fRangeTable.Clear();
    fRangeTable.AddRanges(&kReach, 1);
}
