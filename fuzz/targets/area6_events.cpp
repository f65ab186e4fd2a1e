// Arbitrary events to the panels of control area 6 over the battle kit's services, with
// the player's ship (a test set with a weapon of every family, a drone rack, a sensor
// group, a cloak, a tractor, a shuttle bay and transporters) in a world of fakes. Each 8 bytes are one step
// (little-endian): an operation byte, a choice byte, a 16-bit offset and a 32-bit word.
// The operations show the panel of a system (or none, or of a kind), the multi panel,
// delete it, send it an event of the codes 0x1009B to 0x10100, set one of the panels'
// radios or a control to the word (-1, 0 and huge values included), tick the clock,
// switch the player's ship (to none and back), toggle observing and a weapon's
// selection, press a shuttle or transporter button, fill the bay and the hold. The same
// events (and key presses, with any key word) go to both ship schematics, which the
// clock's steps update while the player's target changes. No crash, no use after free,
// no rotation message outside left, stop, right.
#include "FuzzSupport.h"
#include "app/GameStateMgr.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/panels/SchematicPanels.h"
#include "battle/panels/ShieldsPanel.h"
#include "battle/panels/ShuttlePanel.h"
#include "battle/panels/TransporterPanel.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/testing/BattleKit.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "network/msg/NetMsgId.h"
#include "platform/LittleEndian.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "ui/BayButtons.h"
#include "ui/ButtonGroups.h"
#include "weapons/DroneRack.h"
#include "weapons/PlasmaLauncher.h"
#include "weapons/QRB2.h"
#include "weapons/StandInWeapon.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Runs one scripted session of area 6 panels and ship schematics per input, and aborts at the end
// if a malformed tractor message was sent. The setup swaps the ship's own systems for a set on the
// stack and points the global sources of services, radios and facing selector at local objects.
// Each record then changes that shared state or calls into the panels, so a step works on whatever
// the earlier ones left behind. The global sources outlive the call, so the teardown resets the
// schematics and area 6 first, then clears the sources and gives the ship its own systems back.
constexpr size_t kRecord = 8;
constexpr int32_t kShip = nShipTest::tFlightWorld::kLocalID;
constexpr uint32_t kFirstCode = 0x1009B;
// Both end codes count, hence the added 1: 0x10100 - 0x1009B is 101, which makes 102 codes, and an
// offset of 102 wraps round to 0x1009B.
constexpr uint32_t kCodes = 0x10100 - kFirstCode + 1;

class tFuzzSet : public tTestShipSystems {
public:
    using tTestShipSystems::tTestShipSystems;
    // Hands out the tractor assigned during setup; until then the answer is null.
    tTractorSystem* GetTractor() override { return fTractor; }
    tTractorSystem* fTractor = nullptr;
};

// Stands in for the facing selector with plain flags for items 1 to 6. Any other item reads as off
// and setting it does nothing, so a bad item number cannot index outside the array.
class tFuzzSelector : public tFacingSelector {
public:
    bool IsItemOn(int32_t item) const override { return item >= 1 && item <= 6 && fOn[static_cast<size_t>(item)]; }
    void SetItem(int32_t item, bool on) override
    {
        if (item >= 1 && item <= 6)
            fOn[static_cast<size_t>(item)] = on;
    }
    void SetAllItems(bool on) override { fOn.fill(on); }
    // Seven entries let the item number serve as the index. Entry 0 is filled by SetAllItems, but
    // IsItemOn never reports it.
    std::array<bool, 7> fOn{};
};

// Names joined to a scene name with a dot to form the key of a template value. A scene is paired
// with any of them, whether or not it has such a radio.
constexpr const char* kRadios[] = {"DisruptRadio",  "AMDRadio",       "QXLRadio",    "FusionRadio",  "VortaneRadio",
                                   "LumenarRadio",  "QuellonRadio",   "PlasmaRadio", "PlasmaIRadio", "PlasmaType",
                                   "QRBRadius",     "MultiRadio",     "ECMRadio",    "ECCMRadio",    "mTractorPower",
                                   "mShuttleSlots", "ShuttleCommands"};

// The radio of the buttons' names, its children found by name.
template <class tButton>
void AddButtons(tVQXRadio& radio, const char* prefix, int32_t count)
{
    // Numbering starts at 1, so the prefix "Shuttle" with a count of 8 gives "Shuttle1" to
    // "Shuttle8". The buttons are allocated here and freed by EmptyRadio.
    for (int32_t n = 1; n <= count; ++n) {
        auto* button = new tButton;
        button->mSetName(tString((prefix + std::to_string(n)).c_str()));
        radio.mAddChild(button);
    }
}

void EmptyRadio(tVQXRadio& radio)
{
    // The first child is fetched anew on each pass because the previous one is gone by then. Each
    // child is unlinked before it is deleted, so the radio never holds a pointer to a freed
    // button.
    while (tObjBase* child = radio.mGetFirstChild()) {
        radio.mRemoveChild(child, false);
        delete child;
    }
}

// Mixes edge values with arbitrary ones by the remainder of choice: 0 gives -1, 1 gives 0, 2 a
// number from 0 to 7 and 3 the whole word as signed. With the word 0xFFFFFFFE, choice 2 gives 6
// and choice 3 gives -2.
int32_t WordValue(uint8_t choice, uint32_t word)
{
    switch (choice % 4) {
    case 0:
        return -1;
    case 1:
        return 0;
    case 2:
        return static_cast<int32_t>(word % 8);
    default:
        return static_cast<int32_t>(word);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The world is declared before the set and so is destroyed after it. That is why the ship must
    // not still point at the set when this function returns.
    nShipTest::tFlightWorld world;
    nShipSysTest::tFakeShipServices setServices;
    tFuzzSet set{setServices};
    tEntityShip* ship = world.AddShip(kShip, {0, 0, 0});
    // The ship's own systems are remembered here so that the teardown can put them back.
    tShipSystems* ownSet = tEntityShipTestAccess::Systems(*ship);
    tEntityShipTestAccess::Systems(*ship) = &set;
    int32_t mount = tShipSystems::kFirstWeaponIndex;
    for (const int32_t type : {0, 2, 3, 6, 7, 9, 16, 18, 33, 35, 37, 38}) {
        tBaseWeapon* weapon =
            set.AddWeapon(new tStandInWeapon(&set, tBaseWeapon::tSpecRecord{type, 0, type % 6}), mount++);
        weapon->SetKind(type);
    }
    set.AddWeapon(new tPlasmaLauncher(&set, tBaseWeapon::tSpecRecord{tPlasmaLauncher::kS, 0, 0}), mount)->SetKind(12);
    set.AddWeapon(new tPlasmaLauncher(&set, tBaseWeapon::tSpecRecord{tPlasmaLauncher::kI, 0, 0}), ++mount)->SetKind(15);
    set.AddWeapon(new tQRB2(&set, tBaseWeapon::tSpecRecord{17, 0, 1}), ++mount)->SetKind(17);
    auto* rack = set.AddWeapon(new tDroneRack(&set, tBaseWeapon::tSpecRecord{21, 0, 0}), ++mount);
    rack->SetKind(21);
    rack->SetNumberOfRacks(2);
    const std::array<tSystemDescriptor, 1> sensors = {WholeSystem(kKindSensors, 3 * 128)};
    set.fSensorGroup = set.Add(new tSensorGroupSystem(&set, nullptr, sensors.data(), 1));
    set.fSensorGroup->SetKind(kKindSensorGroup);
    set.fCloak = set.Add(new tCloakSystem(&set, nullptr, nullptr, 0));
    set.fCloak->SetKind(kKindCloak);
    const tSystemDescriptor tractors = WholeSystem(kKindTractors, 2 * 128);
    set.fTractor = set.Add(new tTractorSystem(&set, nullptr, &tractors, 1));
    set.fTractor->SetKind(kKindTractorGroup);
    const tSystemDescriptor bay = WholeSystem(kKindShuttleBay, 2 * 128);
    set.fShuttleBay = set.Add(new tShuttleBaySystem(&set, nullptr, &bay, 1));
    set.fShuttleBay->SetKind(kKindShuttleBay);
    const tSystemDescriptor transporters = WholeSystem(kKindTransporters, 2 * 128);
    set.fTransporters = set.Add(new tTransporterSystem(&set, nullptr, &transporters, 1));
    set.fTransporters->SetKind(kKindTransporters);
    world.fManager.SetPlayersShip(kShip);
    // The leading null lets a step ask for the panel of no system at all.
    tIndividualShipSystem* systems[] = {nullptr,      set.fSensorGroup, set.fCloak,
                                        set.fTractor, set.fShuttleBay,  set.fTransporters};
    constexpr int32_t kSystems = static_cast<int32_t>(std::size(systems));
    tVQXRadio slots;
    tVQXRadio commands;
    tVQXRadio objects;
    AddButtons<tFlashShuttle>(slots, "Shuttle", 8);
    AddButtons<tFlashShuttle>(slots, "ActShuttle", 8);
    AddButtons<tValueBtn>(commands, "Order", 5);
    AddButtons<tTransporterButton>(objects, "TransOut", 8);
    AddButtons<tTransporterButton>(objects, "TransIn", 4);
    // Any name other than that of the slots radio gets the commands radio. The lambda refers to
    // local radios, so this source must be cleared before they go out of scope.
    SetShuttleRadioSourceForTesting(
        [&](const char* name, bool) { return std::string(name) == tShuttlePanel::kSlotsRadio ? &slots : &commands; });
    SetTransporterRadioSourceForTesting([&](bool) { return &objects; });

    nBattleKit::tKitServices services;
    services.fEntityMgr = &world.fManager;
    services.fGameRunning = true;
    services.fHasShip = true;
    services.fShipId = kShip;
    tState_Namespace_Tactical::SetBattleScreenServices(&services);
    tFuzzSelector selector;
    SetFacingSelectorSourceForTesting([&selector](bool) { return &selector; });
    ResetArea6ForTesting();
    constexpr int32_t kEnemy = kShip + 1;
    world.AddShip(kEnemy, {0, 300, 0})->SetTeam(1, 0);
    // The schematics exist for the whole loop, because the event and clock steps call them without
    // a null check.
    MakeSchematics(nullptr);
    // A tail shorter than eight bytes is ignored, and an empty input runs just the setup and the
    // teardown.
    for (size_t at = 0; at + kRecord <= size; at += kRecord) {
        const uint8_t* record = data + at;
        const uint8_t choice = record[1];
        const uint16_t offset = nPlatform::GetLittleEndian<uint16_t>(record + 2);
        const uint32_t word = nPlatform::GetLittleEndian<uint32_t>(record + 4);
        switch (record[0] % 13) {
        case 0: {
            const int32_t index = static_cast<int32_t>(word % (26 + kSystems));
            ShowArea6Panel(index < kSystems ? systems[index]
                                            : set.GetWeapon(tShipSystems::kFirstWeaponIndex + index - kSystems));
            break;
        }
        case 1:
            ShowArea6MultiPanel();
            break;
        case 2:
            DeleteArea6Panel();
            break;
        case 3: {
            tGameEvent event;
            event.fType = kFirstCode + offset % kCodes;
            event.fData[0] = word;
            // The key lies between -128 and 127, so negative keys are tried too.
            event.fKey = static_cast<int32_t>(choice) - 128;
            // One choice in sixteen turns the event into a key press, which replaces the panel
            // code but keeps the key and the data word.
            if (choice % 16 == 0)
                event.fType = tGameEvent::kKeyDown;
            Area6HandleEvent(event);
            // Area 7 sees the event only if area 5 did not take it, while the area 6 panel has
            // been given it in either case.
            if (!Area5Schematic()->HandleEvent(event))
                Area7Schematic()->HandleEvent(event);
            break;
        }
        case 4: {
            const std::string scene = kArea6SceneNames[offset % kArea6SceneNames.size()];
            // The choice byte serves twice: its remainder by 17 picks the radio and its bits 2 and
            // 3 pick the sort of value. A choice of 14 sets mTractorPower to the whole word.
            services.fTemplateValues[scene + "." + kRadios[choice % std::size(kRadios)]] = WordValue(choice >> 2, word);
            break;
        }
        case 5:
            services.fControls[static_cast<int32_t>(kFirstCode + offset % kCodes)] = WordValue(choice, word);
            break;
        case 6:
            // A step moves the clock by at most 1,048,575 microseconds, a little over a second,
            // and never backwards. The turn fraction covers 0 to 1 with both ends included.
            services.fNowMicros += static_cast<double>(word & 0xFFFFF);
            world.fTurnFraction = static_cast<double>(offset) / 65535.0;
            Area6Tick();
            Area5Schematic()->Update();
            Area7Schematic()->Update();
            break;
        case 7:
            world.fManager.SetPlayersShip(world.fManager.GetPlayerShipID() == kShip ? -1 : kShip);
            break;
        case 8:
            // An even choice flips observing. An odd one moves the target between the enemy and an
            // ID of -1, 0 or 1, so the schematics also meet a target that goes away.
            if (choice % 2 == 0)
                services.fObserverMode = !services.fObserverMode;
            else
                ship->SetTargetID(ship->GetTargetID() == kEnemy ? static_cast<int32_t>(word % 3) - 1 : kEnemy);
            break;
        case 9:
            // Offsets run to 24, past the last weapon added, so the result is checked for null.
            if (tBaseWeapon* weapon = set.GetWeapon(tShipSystems::kFirstWeaponIndex + static_cast<int32_t>(word % 25)))
                weapon->SetSelected(!weapon->IsSelected());
            break;
        case 10: {
            tVQXRadio& radio = choice % 2 == 0 ? slots : objects;
            // The index goes up to 19, but slots holds 16 buttons and objects 12, hence the null
            // check before the cast.
            if (tObjBase* item = radio.mItem(static_cast<int32_t>(offset % 20)))
                if (auto* button = dynamic_cast<tVarImageBtn*>(item))
                    button->mPress(tPoint16{0, 0});
            break;
        }
        case 11: {
            const auto count = static_cast<int32_t>(word % 12);
            // The remainder by 6 picks the setter and the one by 5 a squadron argument from -1 to
            // 3. As 5 and 6 share no factor, every pairing can occur: offset 8 calls
            // SetFightersReady with 2.
            switch (offset % 6) {
            case 0:
                set.fShuttleBay->SetShuttleCount(count);
                break;
            case 1:
                set.fShuttleBay->SetWildWeaselCount(count);
                break;
            case 2:
                set.fShuttleBay->SetFightersReady(static_cast<int32_t>(offset % 5) - 1, count);
                break;
            case 3:
                set.fShuttleBay->SetFighterGrade(static_cast<int32_t>(offset % 5) - 1, WordValue(choice, word));
                break;
            case 4:
                set.fShuttleBay->LaunchSquadron(static_cast<int32_t>(word % 5) - 1);
                break;
            default:
                // The item runs from -1 to 29 and the count from 0 to 4.
                set.fTransporters->SetItemCount(static_cast<int32_t>(offset % 31) - 1, count % 5);
                break;
            }
            break;
        }
        default:
            ShowArea6PanelOfKind(static_cast<int32_t>(word % 100));
            break;
        }
        const tArea6Panel* panel = CurrentArea6Panel();
        // Reading a character of the scene name touches the panel's memory after every step, so a
        // stale panel shows up under a memory checker. A name must have at least three characters
        // for this read to stay inside it.
        nFuzz::Observe(panel != nullptr && panel->GetSceneName() != nullptr ? panel->GetSceneName()[3] : 0);
    }
    // The messages pile up over the whole input and are checked once here. The size test comes
    // first, so a message without fields aborts before its first field is read.
    for (const tState_Namespace_Tactical::tBattleNetMessage& message : services.fMessages)
        if (message.fId == static_cast<int32_t>(tNetMsgId::kRotateTractor) &&
            (message.fFields.size() != 1 || message.fFields[0] < 0 || message.fFields[0] > 2 ||
             message.fTarget != kShip))
            std::abort();
    tGameEvent event;
    // The event queue is shared by all runs in the process, so it is emptied here; otherwise the
    // leftovers would reach the next input.
    while (tGameStateMgr::GetNextEvent(event))
        nFuzz::Observe(event.fType);
    DeleteSchematics();
    tState_Namespace_Tactical::tState_Tactical::SetObserver(false);
    ResetArea6ForTesting();
    SetFacingSelectorSourceForTesting(nullptr);
    SetShuttleRadioSourceForTesting(nullptr);
    SetTransporterRadioSourceForTesting(nullptr);
    // The buttons are freed only after area 6 is reset and the radio sources are cleared, so
    // nothing can look them up through those sources any more.
    for (tVQXRadio* radio : {&slots, &commands, &objects})
        EmptyRadio(*radio);
    DestroyActualPlayer();
    tState_Namespace_Tactical::SetBattleScreenServices(nullptr);
    // Must happen before the return, since the set is destroyed ahead of the world that owns the
    // ship.
    tEntityShipTestAccess::Systems(*ship) = ownSet;
    return 0;
}
