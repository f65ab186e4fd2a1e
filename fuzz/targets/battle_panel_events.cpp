// Arbitrary command events to the area-3 panels over the battle kit's services, with the
// player's ship (of a test set with officers, probes, a tractor, damage control, a
// battery, beams, a shuttle bay, bridges and transporters) in a world of fakes. Each 8
// bytes are one step (little-endian): an operation byte, a panel byte, the code's offset
// from 0x10038 (16 bits, modulo the 0xE1 codes to 0x10118) and a 32-bit word. The
// operations make or drop a panel, send it the event, set the event's control to the
// word, advance the clock by the word's low 16 bits in milliseconds and update the
// panel, switch the player's ship (to none and back), toggle observing, and drive the
// player shadow (bind, refresh, select a weapon of the mount the word names or none).
// No crash, no read past a table, no use after free.
#include "FuzzSupport.h"
#include "app/GameStateMgr.h"
#include "battle/panels/CommunicationsPanel.h"
#include "battle/panels/DefensePanel.h"
#include "battle/panels/EnergyPanel.h"
#include "battle/panels/EngineeringPanel.h"
#include "battle/panels/FleetPanel.h"
#include "battle/panels/HelmPanel.h"
#include "battle/panels/MapPanel.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/PrefsPanel.h"
#include "battle/panels/SciencePanel.h"
#include "battle/panels/SecurityPanel.h"
#include "battle/panels/ShuttleConversionPanel.h"
#include "battle/panels/WeaponsPanel.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "platform/LittleEndian.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/power/BatterySystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/ProbeSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/StandInWeapon.h"

#include <cstdint>
#include <memory>

namespace {

// Keeps at most one area 3 panel in use and feeds it events, control values and clock steps while
// the ship, the observer flag and the player shadow change around it. Each record is decoded into
// an operation, a code and a word, and most operations act on state that the panel may read later,
// so the order of records matters. The panel lives in an inner block and is gone before the
// shadow, the services and the borrowed set of systems are taken away. That order has to be kept,
// because the services are reached through a global pointer.
constexpr size_t kRecord = 8;
constexpr int32_t kShip = nShipTest::tFlightWorld::kLocalID;
constexpr uint32_t kFirstCode = 0x10038;
constexpr uint32_t kCodes = 0x10118 - kFirstCode + 1;

// Adds the systems that the base test set does not hand out itself. Each getter returns the
// pointer below it, which is null until the setup assigns it, so a system must be added and stored
// before a panel can find it.
class tFuzzSet : public tTestShipSystems {
public:
    using tTestShipSystems::tTestShipSystems;
    tBatterySystem* GetBattery() override { return fBattery; }
    tProbeSystem* GetProbes() override { return fProbes; }
    tTractorSystem* GetTractor() override { return fTractor; }
    tDamageControlSystem* GetDamageControl() override { return fDamageControl; }
    tSecurityOfficerSystem* GetSecurityOfficer() override { return fSecurity; }
    tCommunicationsOfficerSystem* GetCommunicationsOfficer() override { return fComm; }
    tSecurityOfficerSystem* fSecurity = nullptr;
    tCommunicationsOfficerSystem* fComm = nullptr;
    tBatterySystem* fBattery = nullptr;
    tProbeSystem* fProbes = nullptr;
    tTractorSystem* fTractor = nullptr;
    tDamageControlSystem* fDamageControl = nullptr;
};

// Every remainder by 12 has a panel, so the result is never null. The default stands for remainder
// 5: a byte of 17 makes the engineering panel.
std::unique_ptr<tArea3Panel> MakePanel(uint8_t kind)
{
    switch (kind % 12) {
    case 11:
        return std::make_unique<tFleetPanel>(nullptr);
    case 6:
        return std::make_unique<tShuttleConversionPanel>();
    case 7:
        return std::make_unique<tSecurityPanel>();
    case 8:
        return std::make_unique<tCommunicationsPanel>();
    case 9:
        return std::make_unique<tPrefsPanel>();
    case 10:
        return std::make_unique<t2DMapPanel>();
    case 0:
        return std::make_unique<tHelmPanel>();
    case 1:
        return std::make_unique<tEnergyPanel>();
    case 2:
        return std::make_unique<tSciencePanel>();
    case 3:
        return std::make_unique<tWeaponsPanel>();
    case 4:
        return std::make_unique<tDefensePanel>();
    default:
        return std::make_unique<tEngineeringPanel>();
    }
}

// Calls one of the shadow's select methods with the given weapon, which may be null or of a kind
// that does not fit the method. Remainder 5 selects multiple weapons and 12 just refreshes, and
// both ignore the weapon.
void Select(tActualPlayer& player, tBaseWeapon* weapon, uint32_t which)
{
    switch (which % 13) {
    case 0:
        player.SelectDisruptor(weapon);
        break;
    case 1:
        player.SelectQRB(weapon);
        break;
    case 2:
        player.SelectFusion(weapon);
        break;
    case 3:
        player.SelectVortane(weapon);
        break;
    case 4:
        player.SelectMissileRack(weapon);
        break;
    case 5:
        player.SelectMultiple();
        break;
    case 6:
        player.SelectLumenar(weapon);
        break;
    case 7:
        player.SelectQuellon(weapon);
        break;
    case 8:
        player.SelectPlasma(weapon);
        break;
    case 9:
        player.SelectQXL(weapon);
        break;
    case 10:
        player.SelectAMD(weapon);
        break;
    case 11:
        player.SelectPlasmaD(weapon);
        break;
    default:
        player.Refresh();
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Objects here are destroyed in reverse order, so the set goes before the world and the ship
    // must have its own systems back by then.
    nShipTest::tFlightWorld world;
    nShipSysTest::tFakeShipServices setServices;
    tFuzzSet set{setServices};
    tEntityShip* ship = world.AddShip(kShip, {0, 0, 0});
    tShipSystems* ownSet = tEntityShipTestAccess::Systems(*ship);
    // From here on the ship answers with the test set; the pointer saved above is put back at the
    // end.
    tEntityShipTestAccess::Systems(*ship) = &set;
    set.SetHelmOfficer(set.Add(new tHelmOfficerSystem(&set, nullptr, nullptr, 0)));
    set.SetWeaponsOfficer(set.Add(new tWeaponsOfficerSystem(&set, nullptr, nullptr, 0)));
    set.fEngineeringOfficer = set.Add(new tEngineeringOfficerSystem(&set, nullptr, nullptr, 0));
    set.fBattery = set.Add(new tBatterySystem(&set, nullptr, nullptr, 0));
    set.fProbes = set.Add(new tProbeSystem(&set, nullptr, nullptr, 0));
    const tSystemDescriptor tractors = WholeSystem(kKindTractors, 2 * 128);
    set.fTractor = set.Add(new tTractorSystem(&set, nullptr, &tractors, 1));
    const tSystemDescriptor damageControl = WholeSystem(kKindDamageControl, 128);
    set.fDamageControl = set.Add(new tDamageControlSystem(&set, nullptr, &damageControl));
    // The mount follows from the type: 33, 35 and 37 land on offsets 0, 2 and 4 from the first
    // weapon index, which leaves gaps between them.
    for (int32_t type : {33, 35, 37}) {
        tBaseWeapon* beam = set.AddWeapon(new tStandInWeapon(&set, tBaseWeapon::tSpecRecord{type, 0, 0}),
                                          tShipSystems::kFirstWeaponIndex + type - 33);
        beam->SetKind(type);
    }
    set.fShuttleBay = set.Add(new tShuttleBaySystem(&set, nullptr, nullptr, 0));
    // The bay is built from no descriptors, so its numbers are set by hand. Four shuttles out of
    // six leave room for the count to move both ways.
    set.fShuttleBay->SetMaxShuttles(6);
    set.fShuttleBay->GetShuttleCountValue()->Set(4);
    set.fBridgeGroup = set.Add(new tBridgeGroupSystem(&set, nullptr, nullptr, 0));
    // The bridge group has no descriptors either, so its boarding parties are given here.
    set.fBridgeGroup->SetBoardingParties(30, true);
    set.fTransporters = set.Add(new tTransporterSystem(&set, nullptr, nullptr, 0));
    set.fSecurity = set.Add(new tSecurityOfficerSystem(&set, nullptr, nullptr, 0));
    set.fComm = set.Add(new tCommunicationsOfficerSystem(&set, nullptr, nullptr, 0));
    world.fManager.SetPlayersShip(kShip);

    nBattleKit::tKitServices services;
    services.fEntityMgr = &world.fManager;
    services.fGameRunning = true;
    tState_Namespace_Tactical::SetBattleScreenServices(&services);
    // These three settings are static and survive from one input to the next. Resetting them makes
    // a run depend on its own bytes alone, so that a failing input can be replayed.
    tWeaponsPanel::ResetDisplayState();
    tSecurityPanel::SetCaptureMode(false);
    tCommunicationsPanel::ResetFilters();
    {
        // Starts empty, so the steps that use a panel have to test for one until an operation 0
        // has made it.
        std::unique_ptr<tArea3Panel> panel;
        for (size_t at = 0; at + kRecord <= size; at += kRecord) {
            const uint8_t* record = data + at;
            const uint8_t operation = record[0];
            // The remainder keeps the code inside the range: an offset of 224 gives the last code,
            // 0x10118, and 225 gives 0x10038 again.
            const uint32_t code = kFirstCode + nPlatform::GetLittleEndian<uint16_t>(record + 2) % kCodes;
            const uint32_t word = nPlatform::GetLittleEndian<uint32_t>(record + 4);
            switch (operation % 9) {
            case 0:
                // The new panel is built before the old one is destroyed, so for a moment both
                // exist, and the old destructor runs after the new constructor.
                panel = MakePanel(record[1]);
                break;
            case 1:
                // Dropping a panel when there is none does nothing.
                panel.reset();
                break;
            case 2:
                if (panel) {
                    tGameEvent event;
                    event.fType = code;
                    event.fData[0] = word;
                    panel->HandleEvent(event);
                }
                break;
            case 3:
                // The control has the same number as the event of that code, so a later event can
                // find the value waiting. The word is taken as signed: 0xFFFFFFFF becomes -1.
                services.fControls[static_cast<int32_t>(code)] = static_cast<int32_t>(word);
                break;
            case 4:
                // The clock counts microseconds, so a step adds up to 65.535 seconds. It moves on
                // even without a panel, and one made later starts at the advanced time.
                services.fNowMicros += static_cast<double>(word & 0xFFFF) * 1000.0;
                if (panel)
                    panel->Update();
                break;
            case 5:
                // Only the manager's idea of the player's ship changes here; the ship itself stays
                // in the world.
                world.fManager.SetPlayersShip(world.fManager.GetPlayerShipID() == kShip ? -1 : kShip);
                break;
            case 6:
                services.fObserverMode = !services.fObserverMode;
                break;
            case 7:
                // The shadow is bound separately from the manager's player ID, so it can hold a
                // ship while the player has none, or the other way round.
                GetActualPlayer()->BindShip(word % 2 == 0 ? ship : nullptr);
                break;
            default:
                // The word's remainder by 26 picks the mount and its bits from 8 up pick the
                // method. The word 260 gives offset 0, the beam of type 33, and method 1,
                // SelectQRB, so weapon and method need not match.
                Select(*GetActualPlayer(),
                       set.GetWeapon(tShipSystems::kFirstWeaponIndex + static_cast<int32_t>(word % 26)), word >> 8);
                break;
            }
            // Asking the panel for its number after every step touches its memory, and -1 stands
            // for no panel.
            nFuzz::Observe(static_cast<uint64_t>(panel ? panel->GetPanelNumber() : -1));
        }
        tGameEvent event;
        // Events still queued are drained while the panel exists. The queue is static, so what
        // stayed in it would leak into the next input.
        while (tGameStateMgr::GetNextEvent(event))
            nFuzz::Observe(static_cast<uint64_t>(event.fType));
    }
    // The shadow may still be bound to the ship and hold weapons of the set, so it goes while both
    // are alive and the services are still in place.
    DestroyActualPlayer();
    tState_Namespace_Tactical::SetBattleScreenServices(nullptr);
    // Without this the ship would point at a destroyed set while the world is torn down.
    tEntityShipTestAccess::Systems(*ship) = ownSet;
    return 0;
}
