/*
 * Runs the timed orders that turn a shuttle of one kind in a ship's bay into another. An order
 * takes its resources and the source shuttle when it starts, counts its time down in Update, and
 * adds the target shuttle at the end. Cancelling a running order hands back what it took. The
 * order keeps the ship's id and looks the ship up at each use, so it copes with a ship that has
 * gone. The derived orders differ in what they need: a transporter bomb, boarding parties or
 * loaded drones.
 */
#include "entity/ship/ShuttleConversionOrders.h"

#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "values/Value.h"
#include "weapons/DroneRack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nShuttleConversionOrders {

// Relies on the kinds being consecutive numbers, with kToAdmin the lowest and kToAssault the
// highest.
bool IsKind(int32_t kind)
{
    return kind >= tShuttleConversionBase::kToAdmin && kind <= tShuttleConversionBase::kToAssault;
}

// Null when the id names no ship, or the ship has no system set or no bay; the count functions
// below then report 0 or false.
tShuttleBaySystem* BayOf(const tEntityMgr& entities, int32_t shipID)
{
    tEntityShip* ship = tEntityShip::Of(entities.GetEntity(shipID));
    tShipSystems* systems = ship != nullptr ? ship->GetSystems() : nullptr;
    return systems != nullptr ? systems->GetShuttleBay() : nullptr;
}

// Sets a count of the bay; plain shuttles through their value alone, so that the
// shuttle slots (and the shuttles out) are kept.
void SetCount(tShuttleBaySystem& bay, int32_t kind, int32_t count)
{
    switch (kind) {
    case tShuttleConversionBase::kToAdmin:
        bay.GetShuttleCountValue()->SetAndNotify(count);
        break;
    case tShuttleConversionBase::kToSuicide:
        bay.SetSuicideShuttleCount(count);
        break;
    case tShuttleConversionBase::kToScatterPack:
        bay.SetScatterPackCount(count);
        break;
    case tShuttleConversionBase::kToSensorDecoy:
        bay.SetWildWeaselCount(count);
        break;
    case tShuttleConversionBase::kToAssault:
        bay.SetAssaultShuttleCount(count);
        break;
    default:
        break;
    }
}

// The cast gives null for a mount that is empty or holds another weapon, so callers can walk the
// whole weapon table.
tDroneRack* RackAt(tShipSystems& systems, int32_t mount)
{
    return dynamic_cast<tDroneRack*>(systems.GetWeapon(mount));
}

uint8_t AmmoTypeOf(const tDroneRack& rack)
{
    uint8_t type = 0;
    uint8_t speedClass = 0;
    rack.GetAmmoType(type, speedClass);
    return type;
}

// The rack's loaded drones become loaded; what its racks cannot hold goes to its store.
// The store is kept as it was (setting the loaded count refills it).
void SetLoaded(tDroneRack& rack, int32_t loaded)
{
    // Read before SetNumberLoaded, which changes the store. For a rack that holds 4, with 8 in
    // store, setting 6 loads 4 and leaves 2 over, so the store becomes 10.
    const int32_t reloads = rack.GetReloads();
    rack.SetNumberLoaded(loaded);
    const int32_t over = std::max(0, loaded - rack.GetNumberLoaded());
    // Summed in 64 bits and capped, so a huge store can't wrap to a negative number.
    const int64_t store = static_cast<int64_t>(reloads) + over;
    rack.SetReloads(static_cast<int32_t>(std::min<int64_t>(store, std::numeric_limits<int32_t>::max())));
}

}  // namespace nShuttleConversionOrders

using namespace nShuttleConversionOrders;

// Counts.

int32_t GetShuttleCount(const tEntityMgr& entities, int32_t shipID, int32_t kind)
{
    const tShuttleBaySystem* bay = IsKind(kind) ? BayOf(entities, shipID) : nullptr;
    return bay != nullptr ? bay->CountShuttlesOfKind(kind) : 0;
}

bool HasShuttle(const tEntityMgr& entities, int32_t shipID, int32_t kind)
{
    return GetShuttleCount(entities, shipID, kind) > 0;
}

bool CanAddShuttle(const tEntityMgr& entities, int32_t shipID, int32_t kind)
{
    const tShuttleBaySystem* bay = IsKind(kind) ? BayOf(entities, shipID) : nullptr;
    if (bay == nullptr)
        return false;
    // The bay's maximum limits plain shuttles alone. For the other kinds the check just keeps the
    // + 1 in AddShuttle from overflowing.
    if (kind == tShuttleConversionBase::kToAdmin)
        return bay->CountShuttlesOfKind(kind) < bay->GetMaxShuttles();
    return bay->CountShuttlesOfKind(kind) < std::numeric_limits<int32_t>::max();
}

bool AddShuttle(const tEntityMgr& entities, int32_t shipID, int32_t kind)
{
    if (!CanAddShuttle(entities, shipID, kind))
        return false;
    // CanAddShuttle has just found this bay, so the pointer is not null here.
    tShuttleBaySystem& bay = *BayOf(entities, shipID);
    SetCount(bay, kind, bay.CountShuttlesOfKind(kind) + 1);
    return true;
}

bool RemoveShuttle(const tEntityMgr& entities, int32_t shipID, int32_t kind)
{
    if (!HasShuttle(entities, shipID, kind))
        return false;
    // HasShuttle proves both that the bay exists and that the count is at least 1, so the new
    // count can't fall below 0.
    tShuttleBaySystem& bay = *BayOf(entities, shipID);
    SetCount(bay, kind, bay.CountShuttlesOfKind(kind) - 1);
    return true;
}

// The target kind picks the class, and an unknown one gives null. The source kind is not checked
// here, but an unknown one counts as 0 shuttles, so such an order can't start.
std::unique_ptr<tShuttleConversion> CreateShuttleConversion(tEntityShip& ship, int32_t sourceKind, int32_t targetKind)
{
    switch (targetKind) {
    case tShuttleConversionBase::kToAdmin:
        return std::make_unique<tShuttleConvertToAdmin>(ship, sourceKind);
    case tShuttleConversionBase::kToSuicide:
        return std::make_unique<tShuttleConvertToSuicide>(ship, sourceKind);
    case tShuttleConversionBase::kToScatterPack:
        return std::make_unique<tShuttleConvertToScatterPack>(ship, sourceKind);
    case tShuttleConversionBase::kToSensorDecoy:
        return std::make_unique<tShuttleConvertToSensorDecoy>(ship, sourceKind);
    case tShuttleConversionBase::kToAssault:
        return std::make_unique<tShuttleConvertToAssault>(ship, sourceKind);
    default:
        return nullptr;
    }
}

// The order.

tShuttleConversion::tShuttleConversion(tEntityShip& ship, int32_t sourceKind, int32_t targetKind)
    : fManager(&ship.Manager()),
      fShipID(ship.fID),
      fSourceKind(sourceKind),
      fTargetKind(targetKind)
{
}

// Looked up afresh at each call, because the ship may leave the world while the order runs.
tEntityShip* tShuttleConversion::Ship() const
{
    return tEntityShip::Of(fManager->GetEntity(fShipID));
}

tShipSystems* tShuttleConversion::Systems() const
{
    tEntityShip* ship = Ship();
    return ship != nullptr ? ship->GetSystems() : nullptr;
}

bool tShuttleConversion::CheckAvailable() const
{
    return HasShuttle(*fManager, fShipID, fSourceKind);
}

bool tShuttleConversion::Start()
{
    // TakeResources stands last in the chain, so a check that fails before it has cost the ship
    // nothing. An order that has started, finished or been cancelled can't start again.
    if (fStarted || fCancelled || fProgress >= kDone || !CanStart() || !TakeResources())
        return false;
    // Without a source shuttle the resources just taken go back, so a failed start leaves no
    // half-paid order.
    if (!RemoveShuttle(*fManager, fShipID, fSourceKind)) {
        ReturnResources();
        return false;
    }
    // Set after both resources and shuttle are taken; Cancel reads it to know whether there is
    // anything to hand back.
    fStarted = true;
    return true;
}

void tShuttleConversion::Cancel()
{
    if (fCancelled)
        return;
    fCancelled = true;
    // An order that has not started took nothing, and a finished one has already delivered its
    // shuttle, so neither gives anything back.
    if (!fStarted || fProgress >= kDone)
        return;
    AddShuttle(*fManager, fShipID, fSourceKind);
    ReturnResources();
}

// Returns the progress, kDone once finished and 0 once cancelled. The first call also starts the
// order and counts its step.
int32_t tShuttleConversion::Update(float step)
{
    if (fCancelled)
        return 0;
    // A finished order stops here, so later calls don't add a second shuttle.
    if (fTimeLeft <= 0.0f)
        return kDone;
    if (!fStarted && !Start()) {
        // A failed start cancels the order for good; it is not tried again at the next update.
        fCancelled = true;
        return 0;
    }
    // A NaN, infinite or negative step would spoil the countdown, so it changes nothing.
    if (!std::isfinite(step) || step < 0.0f)
        return fProgress;
    fTimeLeft -= step;
    if (fTimeLeft > 0.0f) {
        const float done = (kRunTime - fTimeLeft) * 100.0f / kRunTime;
        // With three quarters of kRunTime left this gives 25. The cap keeps a running order below
        // kDone, which callers see once the countdown has ended.
        fProgress = static_cast<uint16_t>(std::clamp(static_cast<int32_t>(done), 0, kLastRunningProgress));
        return fProgress;
    }
    fTimeLeft = 0.0f;
    AddShuttle(*fManager, fShipID, fTargetKind);
    fProgress = kDone;
    return kDone;
}

// Suicide shuttle.

bool tShuttleConvertToSuicide::CheckAllowed() const
{
    tShipSystems* systems = Systems();
    tWeaponsOfficerSystem* officer = systems != nullptr ? systems->GetWeaponsOfficer() : nullptr;
    return officer != nullptr && officer->GetTransporterBombs() > 0;
}

bool tShuttleConvertToSuicide::TakeResources()
{
    tShipSystems* systems = Systems();
    tWeaponsOfficerSystem* officer = systems != nullptr ? systems->GetWeaponsOfficer() : nullptr;
    // Asks again although CheckAllowed did, since TakeResources must not rely on the state seen by
    // an earlier check.
    if (officer == nullptr || officer->GetTransporterBombs() <= 0)
        return false;
    officer->RemoveTransporterBomb();
    return true;
}

// Does nothing when the ship or its weapons officer is gone.
void tShuttleConvertToSuicide::ReturnResources()
{
    tShipSystems* systems = Systems();
    if (tWeaponsOfficerSystem* officer = systems != nullptr ? systems->GetWeaponsOfficer() : nullptr)
        officer->AddTransporterBomb();
}

// Assault shuttle.

bool tShuttleConvertToAssault::CheckAllowed() const
{
    tShipSystems* systems = Systems();
    const tBridgeGroupSystem* bridges = systems != nullptr ? systems->GetBridgeGroup() : nullptr;
    return bridges != nullptr && bridges->GetBoardingParties(true) >= kParties;
}

bool tShuttleConvertToAssault::TakeResources()
{
    tShipSystems* systems = Systems();
    tBridgeGroupSystem* bridges = systems != nullptr ? systems->GetBridgeGroup() : nullptr;
    if (bridges == nullptr || bridges->GetBoardingParties(true) < kParties)
        return false;
    // The check above keeps the difference from going below 0.
    bridges->SetBoardingParties(static_cast<int16_t>(bridges->GetBoardingParties(true) - kParties), true);
    return true;
}

void tShuttleConvertToAssault::ReturnResources()
{
    tShipSystems* systems = Systems();
    if (tBridgeGroupSystem* bridges = systems != nullptr ? systems->GetBridgeGroup() : nullptr) {
        // Capped at the largest int16_t, because the sum is computed wider and would turn negative
        // when narrowed.
        const int32_t parties =
            std::min<int32_t>(bridges->GetBoardingParties(true) + kParties, std::numeric_limits<int16_t>::max());
        bridges->SetBoardingParties(static_cast<int16_t>(parties), true);
    }
}

// Scatter pack.

int32_t tShuttleConvertToScatterPack::DronesNeeded() const
{
    tShipSystems* systems = Systems();
    if (systems == nullptr)
        return 0;
    int64_t loaded = 0;
    for (int32_t n = 0; n < tShipSystems::kWeaponTableSize; ++n) {
        const tDroneRack* rack = RackAt(*systems, tShipSystems::kFirstWeaponIndex + n);
        if (rack == nullptr)
            continue;
        loaded += std::max(0, rack->GetNumberLoaded());
        const int32_t need = AmmoTypeOf(*rack) == kTypeThree ? kDronesOfTypeThree : kDrones;
        if (loaded >= need)
            return need;
    }
    return 0;
}

// The sum over all mounts, 0 before anything is taken and again after a return.
int32_t tShuttleConvertToScatterPack::GetDronesTaken() const
{
    int32_t taken = 0;
    for (const auto& [mount, count] : fTaken)
        taken += count;
    return taken;
}

bool tShuttleConvertToScatterPack::CheckAllowed() const
{
    return DronesNeeded() > 0;
}

bool tShuttleConvertToScatterPack::TakeResources()
{
    tShipSystems* systems = Systems();
    const int32_t need = DronesNeeded();
    if (systems == nullptr || need <= 0)
        return false;
    // Drops any earlier record, so that a return gives back the drones of this attempt alone.
    fTaken.clear();
    // Takes one drone at a time from the rack that is fullest at that moment, which evens the
    // racks out. With a need of 6, racks of 4 and 3 give 4 and 2 and are left with 0 and 1.
    for (int32_t removed = 0; removed < need; ++removed) {
        tDroneRack* fullest = nullptr;
        int32_t fullestMount = -1;
        for (int32_t n = 0; n < tShipSystems::kWeaponTableSize; ++n) {
            const int32_t mount = tShipSystems::kFirstWeaponIndex + n;
            tDroneRack* rack = RackAt(*systems, mount);
            // The strict comparison lets the lowest mount win a tie, so the choice is the same for
            // the same loads.
            if (rack != nullptr && (fullest == nullptr || rack->GetNumberLoaded() > fullest->GetNumberLoaded())) {
                fullest = rack;
                fullestMount = mount;
            }
        }
        // If the racks run dry early, the drones recorded so far go back before the failure is
        // reported.
        if (fullest == nullptr || fullest->GetNumberLoaded() <= 0) {
            ReturnResources();
            return false;
        }
        // Goes through SetLoaded so that the rack's store stays as it was.
        SetLoaded(*fullest, fullest->GetNumberLoaded() - 1);
        auto at =
            std::find_if(fTaken.begin(), fTaken.end(), [&](const auto& taken) { return taken.first == fullestMount; });
        if (at == fTaken.end())
            fTaken.emplace_back(fullestMount, 1);
        else
            ++at->second;
    }
    return true;
}

void tShuttleConvertToScatterPack::ReturnResources()
{
    tShipSystems* systems = Systems();
    if (systems != nullptr) {
        // Each drone goes back to the mount it came from. A mount that no longer holds a rack is
        // passed over, and what a rack can't hold goes to its store.
        for (const auto& [mount, count] : fTaken)
            if (tDroneRack* rack = RackAt(*systems, mount))
                SetLoaded(*rack, rack->GetNumberLoaded() + count);
    }
    // Cleared even when the ship is gone, so a second call can't give the same drones back twice.
    fTaken.clear();
}
