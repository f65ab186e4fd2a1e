/*
 * Names the two scenes of a ship's schematic, shows the systems scene inside the hull scene, and
 * ties the buttons of the systems group to the ship's systems. BuildArea3Schematic does the naming
 * first, so the caller's strings can change even when it returns null. Each button then gets its
 * picture from SystemPicture and its live readings through the actual player's adapter for the
 * system.
 */
#include "battle/panels/Area3Schematic.h"

#include "Vantor/UI/Core/VisObject.h"
#include "battle/panels/PlayerShadow.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipEnums.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/SensorSystems.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "ui/ButtonGroups.h"
#include "ui/ShipSceneName.h"
#include "ui/ShipUI.h"
#include "ui/SystemButtons.h"
#include "ui/UISceneHelpers.h"
#include "weapons/BaseWeapon.h"

namespace nArea3Schematic {
namespace {

constexpr int32_t kPardaxiShift = 7;
constexpr int32_t kWeaponButtons = 25;
// The longest scene name a schematic takes (the names' buffers hold 64 characters with
// their end).
constexpr size_t kNameLimit = 63;

// Binds one button of the group to a system: its picture, the system, its mode.
void BindButton(tVarButtonGroup& group, const char* control, tIndividualShipSystem* system, int32_t mode, bool blank)
{
    auto* button = dynamic_cast<tSystemButton*>(group.FindButton(tString(control)));
    const char* picture = system != nullptr ? SystemPicture(*system) : nullptr;
    // A button the scene lacks, a null system or a system without a picture ends here with the
    // button untouched, so callers may pass systems a ship does not have.
    if (button == nullptr || picture == nullptr)
        return;
    const tString name(picture);
    button->mSetPicture(&name);
    button->mSetSystem(GetActualPlayer()->SystemAdapter(system));
    button->mSetBlank(blank ? 1 : 0);
    // Other system buttons have no mode and are bound without one.
    if (auto* variable = dynamic_cast<tVariableBtn*>(button))
        variable->mSetMode(mode);
}

}  // namespace
}  // namespace nArea3Schematic

using namespace nArea3Schematic;

const char* SystemPicture(const tIndividualShipSystem& system)
{
    // Weapons are told by their class before the kind is looked at, so a weapon does not reach the
    // switch.
    if (const auto* weapon = dynamic_cast<const tBaseWeapon*>(&system))
        return tShipUI::WeaponPicture(weapon->GetWeaponType());
    switch (system.GetKind()) {
    case kKindSensors:
        return "SENSORS";
    case kKindTransporters:
        return "TRANSPORTER";
    case kKindTractors:
        return "TRACTOR";
    case kKindShuttleBay:
        return "SHUTTLE_BAY";
    default:
        return SystemKindName(system.GetKind());
    }
}

void NameArea3Schematic(const tEntityShip* ship, std::string& hullScene, std::string& systemsScene)
{
    if (ship == nullptr) {
        hullScene = "NoTgtHull";
        systemsScene = "NoTgtSys";
        return;
    }
    const int32_t hull = ship->GetHullType();
    // The strings keep what the caller passed in, and BuildArea3Schematic goes on to show the
    // scenes of those names.
    if (hull < 0 || hull > kHullPlanet)
        return;
    // The limit counts the prefix too: 53 characters are left after "VERTICALS_" and 55 after
    // "SYSTEMS_".
    hullScene = BuildShipSceneName("VERTICALS_", ship->GetRace(), hull, ship->GetSchematicName()).substr(0, kNameLimit);
    systemsScene =
        BuildShipSceneName("SYSTEMS_", ship->GetRace(), hull, ship->GetSchematicName()).substr(0, kNameLimit);
}

tVarButtonGroup* BuildArea3Schematic(tEntityShip* ship, int32_t mode, std::string& hullScene, std::string& systemsScene,
                                     tObjBase* owner)
{
    NameArea3Schematic(ship, hullScene, systemsScene);
    if (ship == nullptr)
        return nullptr;
    const uint32_t base = static_cast<uint32_t>(UIGetSceneIndex(tString("A3_TEMPLATE")));
    tVisObject* hull = UIShowSceneAtOwner(tString(hullScene), tString(""), owner, base, nullptr);
    auto* group = dynamic_cast<tVarButtonGroup*>(
        hull != nullptr ? UIShowSceneAtOwner(tString(systemsScene), tString(""), hull, base, nullptr) : nullptr);
    // Done before the systems group is checked, so a hull scene without a usable systems scene
    // still stands at its owner's place.
    if (hull != nullptr && owner != nullptr) {
        const tPoint16 at = owner->mGetPosition();
        hull->mMoveTo(at.fX, at.fY);
    }
    if (group == nullptr)
        return nullptr;
    // This asks for the player's race, not that of the ship shown. A group at x 40 moves to 33.
    if (tState_Namespace_Tactical::BattleScreenServices().mGetPlayerRace() == kRacePardaxi) {
        const tPoint16 at = group->mGetPosition();
        group->mMoveTo(static_cast<int16_t>(at.fX - kPardaxiShift), at.fY);
    }
    tShipSystems* set = ship->GetSystems();
    // Without systems the group is still returned, shown but with its buttons unbound.
    if (set == nullptr)
        return group;
    // Buttons count from 1 and weapons from kFirstWeaponIndex: i = 0 ties "Weapon1" to the first
    // weapon index, i = 24 ties "Weapon25". An index without a weapon leaves its button as the
    // scene made it.
    for (int32_t i = 0; i < kWeaponButtons; ++i) {
        tBaseWeapon* weapon = set->GetWeapon(tShipSystems::kFirstWeaponIndex + i);
        const std::string control = "Weapon" + std::to_string(i + 1);
        if (weapon != nullptr)
            BindButton(*group, control.c_str(), weapon, mode, mode == 1);
    }
    BindButton(*group, "Sensors", set->GetSensors(), mode, false);
    BindButton(*group, "Transporter", set->GetTransporters(), mode, false);
    BindButton(*group, "Tractor", set->GetTractor(), mode, false);
    BindButton(*group, "Shuttle", set->GetShuttleBay(), mode, false);
    return group;
}
