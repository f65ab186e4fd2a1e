/*
 * Ties the battle layout's names to the program and takes them out again as a pair of steps.
 * Registering adds an action for each command name, then one empty string value per text name,
 * then the preference values. Removal goes through the same groups in the same order and deletes
 * the strings last. A single flag tells both steps which state they are in, so a repeated call
 * does nothing.
 */
#include "battle/screen/BattleBindings.h"

#include "battle/screen/BattleCommandTables.h"
#include "ui/SettingBars.h"
#include "ui/UIControlHelpers.h"
#include "ui/VQXAppConnector.h"
#include "values/StringValue.h"

#include <array>
#include <memory>
#include <vector>

namespace tState_Namespace_Tactical {
namespace {

// Position matters: removal pairs entry i here with gTextValues[i]. The array length comes from
// the header's count, and too few names would leave null entries at the end.
constexpr std::array<const char*, kBattleTextValueCount> kTextValueNames = {
    "FileNameInput",  "FileName1",     "FileName2",       "FileName3",       "FileName4",      "FileName5",
    "FileName6",      "FileName7",     "A3_HelmName",     "A3_EngineerName", "A3_ScienceName", "A3_SecurityName",
    "A3_WeaponsName", "A3_HetPercent", "CommText",        "CommText1",       "CommText2",      "PowerBar",
    "TotalPowerUsed", "MovementCost",  "WeaponPower",     "ShieldPower",     "ElecWarPower",   "OtherSysPower",
    "TractorGauge",   "ExcessPower",   "FriendlyMarines", "EnemyMarines",    "TotalMarines",   "NumMines",
    "MissileType",    "RackType",      "RackNumber",      "MissileReady",    "MissileReload",  "AMDReady",
    "AMDPerRack",     "AMDReloads"};

bool gRegistered = false;
// The text values while they are registered; kept here so that none outlives the program.
std::vector<std::unique_ptr<tValueI<tString>>> gTextValues;

}  // namespace

void RegisterBattleBindings()
{
    if (gRegistered || AppConnector() == nullptr)
        return;
    gRegistered = true;
    for (const tCommandName& row : CommandNameTable())
        UIAddNamedEventAction(row.fCode, tString(row.fName), 0);
    for (const char* name : kTextValueNames) {
        gTextValues.push_back(std::make_unique<tValueI<tString>>());
        UISetNamedObject(gTextValues.back().get(), tString(name));
    }
    RegisterDesireValues();
}

void UnregisterBattleBindings()
{
    if (!gRegistered)
        return;
    gRegistered = false;
    if (AppConnector() != nullptr) {
        for (const tCommandName& row : CommandNameTable())
            UIDeleteNamedEventAction(tString(row.fName));
        for (size_t i = 0; i < gTextValues.size(); ++i)
            UITakeOwnNamedObject(gTextValues[i].get(), tString(kTextValueNames[i]));
        UnregisterDesireValues();
    }
    // The strings are deleted after their names are taken out, so that no name is left on a dead
    // object. With the connector gone this line still runs.
    gTextValues.clear();
}

bool BattleBindingsRegistered()
{
    return gRegistered;
}

const char* BattleTextValueName(size_t index)
{
    return index < kTextValueNames.size() ? kTextValueNames[index] : nullptr;
}

}  // namespace tState_Namespace_Tactical
