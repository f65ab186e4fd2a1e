// Shuttle conversion orders on a registered ship of a test set (a bay of 4 plain shuttles
// of 6, a suicide allowance of 1, 30 boarding parties, drone racks of 2, 4 and 2 drones
// and one of type 3 holding 3). Each 8 bytes are one step (little-endian): an operation
// byte, a slot byte (four orders), a kind byte (as a signed byte, the target kind on
// create; its high nibble the source kind) and the rest as a byte and a float: create,
// the checks, start, cancel, update by the float (any value), set the plain shuttles to
// the byte's low three bits, and remove the ship. No count below 0, one refund per order
// (no shuttle, allowance or party made from nothing) and every drone accounted for.
#include "FuzzSupport.h"
#include "entity/binding/ShipWorldServices.h"
#include "entity/ship/ShuttleConversionOrders.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "platform/LittleEndian.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/DroneRack.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Input is taken in whole records, so a tail shorter than 8 bytes is ignored.
constexpr size_t kRecord = 8;
constexpr int32_t kShip = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kDroneKind = 25;
constexpr int32_t kBombs = 1;
constexpr int16_t kParties = 30;

// Aborts by itself rather than through assert, so the checks also hold in builds that define
// NDEBUG.
void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// fDone latches the first time an order reports kDone. Later updates of the same order may report
// it again, and the latch keeps its cost from being counted twice.
struct tSlot {
    std::unique_ptr<tShuttleConversion> fOrder;
    bool fDone = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nShipTest::tFlightWorld world;
    tEntityShip* ship = world.AddShip(kShip, {0, 0, 0});
    // The ship's own set is kept aside while the test set stands in for it. The test set stays
    // owned by the unique_ptr here, so the own set must be back in place before the ship is
    // removed.
    tShipSystems* ownSet = tEntityShipTestAccess::Systems(*ship);
    auto set = std::make_unique<tTestShipSystems>(ship->GetShipServices());
    tEntityShipTestAccess::Systems(*ship) = set.get();
    tWeaponsOfficerSystem officer(set.get(), nullptr, nullptr, 0);
    set->SetWeaponsOfficer(&officer);
    officer.SetTransporterBombs(kBombs);
    tShuttleBaySystem* bay = set->Add(new tShuttleBaySystem(set.get(), nullptr, nullptr, 0));
    set->fShuttleBay = bay;
    bay->SetMaxShuttles(6);
    bay->GetShuttleCountValue()->Set(4);
    tBridgeGroupSystem* bridges = set->Add(new tBridgeGroupSystem(set.get(), nullptr, nullptr, 0));
    set->fBridgeGroup = bridges;
    bridges->SetBoardingParties(kParties, true);
    std::array<tDroneRack*, 4> racks{};
    const std::array<int32_t, 4> loads = {2, 4, 2, 3};
    for (size_t n = 0; n < racks.size(); ++n) {
        racks[n] = set->AddWeapon(new tDroneRack(set.get(), tBaseWeapon::tSpecRecord{kDroneKind, 0, 0}),
                                  tShipSystems::kFirstWeaponIndex + static_cast<int32_t>(n) * 3);
        racks[n]->SetCapacity(4);
        racks[n]->SetNumberOfRacks(4);
        racks[n]->SetAmmoType(n == 3 ? 3 : 0, 0);
        racks[n]->SetNumberLoaded(loads[n]);
        racks[n]->SetReloads(0);
    }
    // Counts loaded drones and reloads together, so a refund may land in either without upsetting
    // the total.
    auto drones = [&] {
        int32_t total = 0;
        for (const tDroneRack* rack : racks)
            total += rack->GetNumberLoaded() + rack->GetReloads();
        return total;
    };
    auto shuttles = [&] {
        int32_t total = 0;
        for (int32_t kind = 0; kind <= tShuttleConversionBase::kToAssault; ++kind)
            total += bay->CountShuttlesOfKind(kind);
        return total;
    };
    // The fixed total for the whole run: 2 + 4 + 2 + 3 = 11 drones, with no reloads.
    const int32_t allDrones = drones();
    // The most shuttles that may exist, in the bay or held by running orders. Only operation 5
    // moves it.
    int32_t shuttleCeiling = shuttles();
    // What orders used up: completed, or dropped while running (the holder's loss).
    int32_t consumed = 0;
    int32_t usedBombs = 0;
    int32_t usedParties = 0;
    // Books the cost of an order that will give nothing back: the drones a scatter pack took, one
    // bomb for a suicide shuttle, or four parties for an assault shuttle.
    auto useUp = [&](const tShuttleConversion& used) {
        if (const auto* scatter = dynamic_cast<const tShuttleConvertToScatterPack*>(&used))
            consumed += scatter->GetDronesTaken();
        usedBombs += used.GetKind() == tShuttleConversionBase::kToSuicide ? 1 : 0;
        usedParties += used.GetKind() == tShuttleConversionBase::kToAssault ? 4 : 0;
    };
    // An order holds resources only while this is true. A paused order counts as cancelled, so its
    // cost must already be back with the ship, and a done one is booked by useUp instead.
    auto running = [](const tSlot& held) {
        return held.fOrder && held.fOrder->IsStarted() && !held.fOrder->IsPaused() && !held.fDone;
    };
    bool shipGone = false;
    std::array<tSlot, 4> slots;

    for (size_t at = 0; at + kRecord <= size; at += kRecord) {
        const uint8_t* record = data + at;
        tSlot& slot = slots[record[1] % slots.size()];
        tShuttleConversion* order = slot.fOrder.get();
        // The bits are taken as they come, so NaN, infinities and negative steps all reach Update.
        const float step = std::bit_cast<float>(nPlatform::GetLittleEndian<uint32_t>(record + 4));
        switch (record[0] % 7) {
        case 0:
            if (!shipGone) {
                // The sign matters: byte 0xFF becomes kind -1, which the factory must refuse with
                // a null order.
                const int8_t kind = static_cast<int8_t>(record[2]);
                // Replacing a running order loses what it holds, so it must be booked before the
                // assignment below destroys it.
                if (running(slot))
                    useUp(*slot.fOrder);
                // The high nibble is folded into 0 to 4: 0x70 gives 7 % 5 = 2. The new order is
                // made while the old one still exists, since the slot lets go of it only on
                // assignment.
                slot.fOrder = CreateShuttleConversion(*ship, (record[3] >> 4) % 5, kind);
                slot.fDone = false;
                Check((slot.fOrder != nullptr) == (kind >= 0 && kind <= 4));
            }
            break;
        case 1:
            if (order != nullptr) {
                nFuzz::Observe(static_cast<uint64_t>(order->CheckAvailable()));
                nFuzz::Observe(static_cast<uint64_t>(order->CheckAllowed()));
                nFuzz::Observe(static_cast<uint64_t>(order->CanStart()));
            }
            break;
        case 2:
            // Start may refuse. Nothing is assumed here, because the sums after the switch ask the
            // order itself whether it is running.
            if (order != nullptr)
                order->Start();
            break;
        case 3:
            if (order != nullptr)
                order->Cancel();
            break;
        case 4:
            if (order != nullptr) {
                // Read before Update, so that the check below judges the state the order had when
                // the step began.
                const bool cancelled = order->IsPaused();
                const int32_t progress = order->Update(step);
                Check(progress >= 0 && progress <= tShuttleConversionBase::kDone);
                Check(!cancelled || progress == 0);
                // Once booked here, the cost is final: a later Cancel of the finished order that
                // refunded anything would break the sums below.
                if (progress == tShuttleConversionBase::kDone && !slot.fDone) {
                    slot.fDone = true;
                    useUp(*order);
                }
            }
            break;
        case 5:
            if (!shipGone) {
                // The low three bits give 0 to 7, so the count can also be set one above the
                // maximum of 6.
                bay->GetShuttleCountValue()->Set(record[3] & 7);
                // The count was changed from outside, so the ceiling is taken anew. Each running
                // order adds the shuttle it holds: 3 in the bay and 2 running orders give 5.
                shuttleCeiling = shuttles();
                for (const tSlot& held : slots)
                    shuttleCeiling += running(held) ? 1 : 0;
            }
            break;
        default:
            if (!shipGone) {
                // The own set goes back before the removal. The orders stay in their slots on
                // purpose, to be used after their ship has gone.
                tEntityShipTestAccess::Systems(*ship) = ownSet;
                world.fManager.RemoveEntity(kShip);
                shipGone = true;
            }
            break;
        }
        if (shipGone) {
            // Orders that outlive their ship must report themselves neither available nor allowed,
            // and the ship's id must count no shuttles. The sums below need the ship, so they are
            // skipped.
            for (const tSlot& held : slots)
                if (held.fOrder) {
                    Check(!held.fOrder->CheckAvailable() && !held.fOrder->CheckAllowed());
                    Check(GetShuttleCount(world.fManager, kShip, held.fOrder->GetKind()) == 0);
                }
            continue;
        }
        int32_t runningOrders = 0;
        int32_t runningSuicides = 0;
        int32_t runningAssaults = 0;
        int32_t heldDrones = 0;
        for (const tSlot& held : slots) {
            if (!running(held))
                continue;
            ++runningOrders;
            runningSuicides += held.fOrder->GetKind() == tShuttleConversionBase::kToSuicide ? 1 : 0;
            runningAssaults += held.fOrder->GetKind() == tShuttleConversionBase::kToAssault ? 1 : 0;
            if (const auto* scatter = dynamic_cast<const tShuttleConvertToScatterPack*>(held.fOrder.get()))
                heldDrones += scatter->GetDronesTaken();
        }
        for (int32_t kind = 0; kind <= tShuttleConversionBase::kToAssault; ++kind)
            Check(bay->CountShuttlesOfKind(kind) >= 0);
        // An upper bound and not an equality, because a shuttle lost with a dropped order lowers
        // the left side but not the ceiling.
        Check(shuttles() + runningOrders <= shuttleCeiling);
        Check(officer.GetTransporterBombs() + runningSuicides + usedBombs == kBombs);
        // With one assault running and one completed, 22 parties aboard + 4 + 4 = 30. A double
        // refund or a missing charge breaks the equality.
        Check(bridges->GetBoardingParties(true) + 4 * runningAssaults + usedParties == kParties);
        Check(drones() + heldDrones + consumed == allDrones);
    }
    if (!shipGone)
        tEntityShipTestAccess::Systems(*ship) = ownSet;
    // The orders end while the ship, if still there, and the test systems are alive.
    for (tSlot& held : slots)
        held.fOrder.reset();
    if (!shipGone)
        world.fManager.RemoveEntity(kShip);
    // The officer is declared after the set and so is destroyed first. Unhooking it keeps the set
    // from holding a pointer to a dead officer.
    set->SetWeaponsOfficer(nullptr);
    return 0;
}
