/*
 * Turns one text cell of the ship table into a change to a ship record. A table of descriptors,
 * built once, ties each column title to a member of the record or to a rule. The table reader
 * looks up a descriptor for each header title, then applies a row's cells through them in header
 * order. Plain numbers and texts go straight to their member, and the other columns run a rule.
 * Weapon mounts take three cells in turn, so their values wait in a scratch record that the caller
 * keeps between calls.
 */
#include "entity/specs/ShipSpecColumns.h"

#include "entity/specs/ShipEnums.h"
#include "entity/specs/SpecCodes.h"
#include "entity/specs/SpecNumbers.h"

namespace {

using S = tShipSpecs;

// The descriptor keeps a pointer to the member, not a value, so one descriptor serves every
// record. The fallback is what ParseSpecLong later receives as its default.
tShipSpecColumn Integer(const char* title, int32_t S::*field, int32_t fallback = 0)
{
    tShipSpecColumn column{title, tColumnKind::kInteger};
    column.fInteger = field;
    column.fDefault = fallback;
    return column;
}

tShipSpecColumn Real(const char* title, float S::*field)
{
    tShipSpecColumn column{title, tColumnKind::kReal};
    column.fReal = field;
    return column;
}

// Texts go through a setter of the record instead of a member pointer, so the record decides how
// the text is stored.
tShipSpecColumn Text(const char* title, void (S::*setter)(const char*))
{
    tShipSpecColumn column{title, tColumnKind::kText};
    column.fText = setter;
    return column;
}

// The meaning of the indexes depends on the rule: shield facings and weapon mounts count from 1,
// fighter bays from 0. An index of 0 for a shield means no second facing.
tShipSpecColumn Rule(const std::string& title, tColumnKind kind, tColumnRule rule, int32_t index1 = 0,
                     int32_t index2 = 0)
{
    tShipSpecColumn column{title, kind, rule};
    column.fIndex1 = index1;
    column.fIndex2 = index2;
    return column;
}

// The order here does not decide how a row is read, since cells are matched through the header's
// titles. A title must match the table file's spelling, and two equal titles would leave the
// second unreachable, because the search stops at the first.
std::vector<tShipSpecColumn> MakeColumns()
{
    constexpr auto kCustom = tColumnKind::kCustom;
    constexpr auto kIndexed = tColumnKind::kIndexed;
    std::vector<tShipSpecColumn> c;
    c.push_back(Rule("Race", kCustom, tColumnRule::kRace));
    c.push_back(Rule("Hull Type", kCustom, tColumnRule::kHullType));
    c.push_back(Text("Class", &S::SetClassName));
    c.push_back(Rule("Class Type", kCustom, tColumnRule::kClassType));
    c.push_back(Integer("BPV", &S::fBPV));
    c.push_back(Rule("Special Role", kCustom, tColumnRule::kSpecialRole));
    c.push_back(Integer("Year First Available", &S::fFirstYearAvailable));
    c.push_back(Integer("Year Last Available", &S::fLastYearAvailable));
    // The one integer column whose default is not 0.
    c.push_back(Integer("Size Class", &S::fSizeClass, 4));
    c.push_back(Rule("Turn mode", kCustom, tColumnRule::kTurnMode));
    c.push_back(Real("Move Cost", &S::fMoveCost));
    c.push_back(Integer("HET +2 Turns & Nimble", &S::fHET));
    c.push_back(Integer("HET Breakdown", &S::fHETBreakDown));
    c.push_back(Integer("Stealth (+ECM) ", &S::fStealth));
    c.push_back(Integer("Regular Crew", &S::fRegularCrew));
    c.push_back(Integer("Boarding Parties Base", &S::fBoardingPartiesBase));
    c.push_back(Integer("Boarding Parties Max", &S::fBoardingPartiesMax));
    c.push_back(Integer("Deck Crews", &S::fDeckCrews));
    c.push_back(Integer("Total Crew", &S::fTotalCrew));
    c.push_back(Integer("Min Crew", &S::fMinCrew));
    c.push_back(Rule("Shield 1", kIndexed, tColumnRule::kShield, 1, 0));
    // One cell fills two facings, here 2 and 6, and the next column does the same for 3 and 5.
    c.push_back(Rule("Shield 2 _ 6", kIndexed, tColumnRule::kShield, 2, 6));
    c.push_back(Rule("Shield 3 _ 5", kIndexed, tColumnRule::kShield, 3, 5));
    c.push_back(Rule("Shield 4", kIndexed, tColumnRule::kShield, 4, 0));
    c.push_back(Integer("Cloak", &S::fCloakCost));
    // These two carry no mount number. A header repeats them after each weapon column, and every
    // repeat finds this same descriptor, so the mount comes from the scratch record.
    c.push_back(Rule("Num", kCustom, tColumnRule::kNum));
    c.push_back(Rule("Arc", kCustom, tColumnRule::kArc));
    for (int32_t mount = 1; mount <= 10; ++mount)
        c.push_back(Rule("Heavy Weapon " + std::to_string(mount), kIndexed, tColumnRule::kWeapon, mount));
    // The numbering runs on from the heavy weapons, so the first title here is "Weapon 11" and it
    // fills mount 11.
    for (int32_t mount = 11; mount <= kWeaponMounts; ++mount)
        c.push_back(Rule("Weapon " + std::to_string(mount), kIndexed, tColumnRule::kWeapon, mount));
    c.push_back(Integer("Probes", &S::fProbes));
    c.push_back(Integer("T Bombs Base", &S::fTBombBase));
    c.push_back(Integer("T Bombs Max", &S::fTBombMax));
    c.push_back(Integer("Nuclear Mine Base", &S::fNuclearMineBase));
    c.push_back(Integer("Nuclear Mine Max", &S::fNuclearMineMax));
    c.push_back(Integer("Drone Control", &S::fDroneControl));
    c.push_back(Integer("ADD_6", &S::fADD_6));
    c.push_back(Integer("ADD_12", &S::fADD_12));
    c.push_back(Integer("Shuttles Size", &S::fShuttleSize));
    c.push_back(Integer("Launch Rate", &S::fShuttleLaunchRate));
    c.push_back(Integer("General Base", &S::fShuttlesGenBase));
    c.push_back(Integer("General Max", &S::fShuttlesGenMax));
    c.push_back(Integer("Suicide Base", &S::fShuttlesSuBase));
    c.push_back(Integer("Suicide Max", &S::fShuttlesSuMax));
    c.push_back(Integer("ScatterPack Base", &S::fShuttlesSPBase));
    c.push_back(Integer("ScatterPack Max", &S::fShuttlesSPMax));
    c.push_back(Integer("Wild Weasel Base", &S::fShuttlesWWBase));
    c.push_back(Integer("Wild Weasel Max", &S::fShuttlesWWMax));
    // Titles count bays from 1 and the record from 0: "Fighter Bay 1" carries index 0.
    for (int32_t bay = 0; bay < kFighterBays; ++bay) {
        const std::string number = std::to_string(bay + 1);
        c.push_back(Rule("Fighter Bay " + number, kIndexed, tColumnRule::kFighterBay, bay));
        c.push_back(Rule("Fighter Type " + number, kIndexed, tColumnRule::kFighterType, bay));
    }
    c.push_back(Integer("Armor", &S::fArmor));
    c.push_back(Integer("Forward Hull", &S::fForwardHull));
    c.push_back(Integer("Center Hull", &S::fCenterHull));
    c.push_back(Integer("Aft Hull", &S::fAftHull));
    c.push_back(Integer("Cargo", &S::fCargo));
    c.push_back(Integer("Barracks", &S::fBarracks));
    c.push_back(Integer("Repair", &S::fRepair));
    c.push_back(Rule("R_L_Warp", kCustom, tColumnRule::kRLWarp));
    c.push_back(Integer("C_Warp", &S::fCenterWarp));
    c.push_back(Integer("Impulse", &S::fImpulse));
    c.push_back(Integer("Apr", &S::fAPR));
    c.push_back(Integer("Battery", &S::fBattery));
    c.push_back(Integer("Bridge", &S::fBridge));
    c.push_back(Integer("Security", &S::fSecurity));
    c.push_back(Integer("Lab", &S::fLab));
    c.push_back(Integer("Transporters", &S::fTransporters));
    c.push_back(Integer("Tractors", &S::fTractors));
    c.push_back(Integer("Mech Tractors", &S::fMechTractors));
    c.push_back(Integer("Special Sensors", &S::fSpecialSensors));
    c.push_back(Integer("Sensors", &S::fSensors));
    c.push_back(Integer("Scanners", &S::fScanners));
    c.push_back(Integer("Explosion Strength", &S::fExplosionStrength));
    c.push_back(Integer("Acceleration", &S::fAcceration));
    c.push_back(Integer("Damage Control", &S::fDamageControl));
    c.push_back(Integer("Extra Damage", &S::fExtraDamage));
    c.push_back(Real("Ship Cost", &S::fShipCost));
    c.push_back(Text("Refit Base Class", &S::SetRefitBaseClass));
    c.push_back(Text("Geometry", &S::SetGeometryFileName));
    c.push_back(Text("UI", &S::SetUIName));
    c.push_back(Text("Full Name", &S::SetFullName));
    c.push_back(Text("refits", &S::SetRefits));
    return c;
}

std::string Quoted(const char* cell)
{
    return std::string("\"") + cell + "\"";
}

}  // namespace

// Built on the first call and left unchanged from then on. The reader holds pointers to these
// elements while it works through the rows, so the vector must not grow or be rebuilt.
const std::vector<tShipSpecColumn>& ShipSpecColumns()
{
    static const std::vector<tShipSpecColumn> columns = MakeColumns();
    return columns;
}

// A null result is not an error to the reader: it keeps the column's place and skips its cells.
const tShipSpecColumn* FindShipSpecColumn(std::string_view title)
{
    for (const tShipSpecColumn& column : ShipSpecColumns()) {
        // A header cell loses its trailing blanks as every cell does, so "Stealth (+ECM) "
        // is matched without its own.
        std::string_view own = column.fTitle;
        while (!own.empty() && own.back() == ' ')
            own.remove_suffix(1);
        if (own == title)
            return &column;
    }
    return nullptr;
}

// The kind is looked at first. Integer, real and text cells are done there, and only custom and
// indexed ones go on to the rule.
bool ApplyShipSpecCell(const tShipSpecColumn& column, const char* cell, tShipSpecs& spec, tMountScratch& scratch,
                       std::string& why)
{
    switch (column.fKind) {
    case tColumnKind::kInteger:
        spec.*column.fInteger = ParseSpecLong(cell, column.fDefault);
        return true;
    case tColumnKind::kReal:
        spec.*column.fReal = ParseSpecReal(cell, 0.0f);
        return true;
    case tColumnKind::kText:
        (spec.*column.fText)(cell);
        return true;
    case tColumnKind::kCustom:
    case tColumnKind::kIndexed:
        break;
    }
    switch (column.fRule) {
    case tColumnRule::kRace:
        // The member already holds -1 when the row is rejected, so the caller must drop the whole
        // record on false.
        spec.fRaceType = LookupName(cell, kRaceNames, -1);
        if (spec.fRaceType < 0) {
            why = "unknown race " + Quoted(cell);
            return false;
        }
        return true;
    case tColumnRule::kHullType:
        // Unlike race and class type, an unknown hull type does not reject the row. The record
        // keeps -1, and special role and turn mode work the same way.
        spec.fHullType = LookupName(cell, kHullTypeNames, -1);
        return true;
    case tColumnRule::kClassType:
        spec.fClassType = LookupName(cell, kClassTypeNames, -1);
        if (spec.fClassType < 0) {
            why = "unknown class type " + Quoted(cell);
            return false;
        }
        return true;
    case tColumnRule::kSpecialRole:
        spec.fSpecialRole = LookupName(cell, kSpecialRoleNames, -1);
        return true;
    case tColumnRule::kTurnMode:
        spec.fTurnMode = LookupName(cell, kTurnModeNames, -1);
        return true;
    case tColumnRule::kShield: {
        // Whole-number division drops the remainder: a cell of 25 gives each facing 12.
        const int32_t value = ParseSpecLong(cell, 0) / 2;
        spec.SetShield(column.fIndex1, value);
        spec.SetShield(column.fIndex2, value);
        return true;
    }
    case tColumnRule::kWeapon:
        // Nothing reaches the record yet. The mount and type wait until the "Arc" cell, so a
        // weapon column with no "Arc" after it leaves no trace.
        scratch.fMount = column.fIndex1;
        scratch.fType = LookupWeaponCode(cell);
        return true;
    case tColumnRule::kNum:
        scratch.fCount = ParseSpecLong(cell, 0);
        return true;
    case tColumnRule::kArc:
        scratch.fArc = LookupArcCode(cell);
        // The header has to order the three columns as weapon, "Num", "Arc". With "Weapon 12",
        // then a "Num" of 2, this writes count 2, the kept type and this arc to mount 12.
        spec.SetWeaponCount(scratch.fMount, scratch.fCount);
        spec.SetWeaponType(scratch.fMount, scratch.fType);
        spec.SetWeaponArc(scratch.fMount, scratch.fArc);
        return true;
    case tColumnRule::kFighterBay:
        spec.SetFighterBay(column.fIndex1, ParseSpecLong(cell, 0));
        return true;
    case tColumnRule::kFighterType:
        spec.SetFighterType(column.fIndex1, cell);
        return true;
    case tColumnRule::kRLWarp:
        // One cell gives both sides the same value: 15 means 15 left and 15 right.
        spec.fLeftWarp = ParseSpecLong(cell, 0);
        spec.fRightWarp = spec.fLeftWarp;
        return true;
    case tColumnRule::kPlain:
        break;
    }
    return true;
}
