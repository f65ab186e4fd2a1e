/*
 * Holds the command tables and the look-ups over them. Names and controls are plain lists handed
 * out as they stand. The handling cases are kept as ranges of codes with a group, and at compile
 * time these are spread into one byte per battle command. A command thus takes two steps:
 * CommandCase turns the code into a case number by one array read, and CaseGroup turns that number
 * into the group of its row. Zero runs through both as the answer for a command without a row,
 * which goes to the interface. The tables are constant, so no set-up call is needed.
 */
#include "battle/screen/BattleCommandTables.h"

#include <array>

namespace tState_Namespace_Tactical {
namespace {

// Names are unique but codes are not: the three SwapArea5AndArea7 names post 0x100DE. A search by
// code would therefore find the first of the three. A name needs no row in kCaseRows: Helm posts
// 0x1010B, which has none and so gets case 0, and ExitGame posts 0x102, below the battle range,
// with the same result.
constexpr tCommandName kCommandNames[] = {
    {0x102, "ExitGame"},
    {0x103, "StartGame"},
    {0x105, "NextOne"},
    {0x104, "GoBack"},
    {0x10106, "Cancel"},
    {0x10105, "CompleteAction"},
    {0x10101, "ConfirmQuit"},
    {0x10103, "ConfirmAbort"},
    {0x10102, "ConfirmNewGame"},
    {0x10104, "CancelQuit"},
    {0x1010A, "EntityPrams"},
    {0x1010B, "Helm"},
    {0x1010C, "Engineer"},
    {0x1010D, "Science"},
    {0x1010E, "Security"},
    {0x1010F, "Weapon"},
    {0x10110, "Comm"},
    {0x10111, "Defense"},
    {0x10112, "2DMap"},
    {0x10113, "ShuttleConversion"},
    {0x10114, "Fleet"},
    {0x10115, "Energy"},
    {0x10116, "Prefs"},
    {0x10117, "QuickTip"},
    {0x10118, "GridSwitch"},
    {0x1011C, "ReviveShip"},
    {0x1011D, "DestroyTarget"},
    {0x1000E, "Slowdown"},
    {0x1000D, "Speedup"},
    {0x10037, "EmergencyRepair"},
    {0x10038, "EngineOpt"},
    {0x10039, "RepairEngine"},
    {0x1003A, "DeepScan"},
    {0x1003B, "SelfDestruct"},
    {0x1003C, "LaunchProbe"},
    {0x1003D, "ProbeOption"},
    {0x1003E, "GoSteady"},
    {0x1003F, "Decelerate"},
    {0x10040, "Maneuver"},
    {0x10041, "Dock"},
    {0x10042, "HoldPosition"},
    {0x10043, "Turn"},
    {0x10044, "MakeUTurn"},
    {0x10045, "TurnSharpRight"},
    {0x10046, "TurnRight"},
    {0x10047, "TurnLeft"},
    {0x10048, "TurnSharpLeft"},
    {0x1004B, "FiringMethod"},
    {0x1004C, "FireToDisable"},
    {0x1004E, "LayMine"},
    {0x10050, "CloakingDevice"},
    {0x10051, "AllWeaponsDisplay"},
    {0x10052, "LumenarWeaponsDisplay"},
    {0x10053, "HeavyWeaponsDisplay"},
    {0x10054, "MissileWeaponsDisplay"},
    {0x10061, "EngineDoubling"},
    {0x10062, "EnginePriority"},
    {0x10063, "WeaponsPriority"},
    {0x10064, "ShieldPriority"},
    {0x10065, "TractorPriority"},
    {0x10066, "ElectronicsPriority"},
    {0x10067, "BatteryPower"},
    {0x10069, "MovementCostDesired"},
    {0x1006A, "WeaponPowerDesired"},
    {0x1006B, "DesireShield"},
    {0x1006C, "TractorGaugeDesired"},
    {0x1006D, "ElecWarPowerDesired"},
    {0x10057, "WildWeaselLaunch"},
    {0x1004D, "PtDefense"},
    {0x10058, "ConvWeas2Shut"},
    {0x10059, "ConvShut2Weas"},
    {0x1005A, "DefTract0"},
    {0x1005B, "DefTract1"},
    {0x1005C, "DefTract2"},
    {0x1005D, "DefTract3"},
    {0x1005E, "DefTract4"},
    {0x1005F, "DefTract5"},
    {0x10060, "DefTract6"},
    {0x10070, "FleetAttackTarget"},
    {0x10071, "FleetCaptureTarget"},
    {0x10072, "FleetDisableTarget"},
    {0x10073, "FleetGoTo"},
    {0x10074, "FleetEscortTarget"},
    {0x10075, "FleetEscortMe"},
    {0x10076, "ActiveShip"},
    {0x10078, "SecurityCapture"},
    {0x10079, "SecurityHitNRun"},
    {0x1007A, "SendAllMarines"},
    {0x1007C, "HitAndRunPause"},
    {0x1006F, "ZoomOutMap"},
    {0x1006E, "ZoomInMap"},
    {0x1007D, "CommEngineer"},
    {0x1007E, "CommMission"},
    {0x1007F, "CommScience"},
    {0x10080, "CommFleet"},
    {0x10085, "CommButton1"},
    {0x10086, "CommButton2"},
    {0x10149, "MissBriefReq"},
    {0x10087, "CameraStatus"},
    {0x10088, "CameraTarget"},
    {0x10089, "FighterButton"},
    {0x1008A, "ShuttleButton"},
    {0x1008B, "ConvertToSuicide"},
    {0x1008C, "ConvertToSensorDecoy"},
    {0x1008D, "ConvertToScatterPack"},
    {0x1008E, "ConvertToAssault"},
    {0x1008F, "ShuttleCancelSuicide"},
    {0x10090, "ShuttleCancelSensorDecoy"},
    {0x10091, "ShuttleCancelScatterPack"},
    {0x10092, "ShuttleCancelAssault"},
    {0x10093, "ShuttleProg1"},
    {0x10094, "ShuttleProg2"},
    {0x10095, "ShuttleProg3"},
    {0x10096, "ShuttleProg4"},
    {0x10097, "FirstMsg"},
    {0x10098, "PrevMsg"},
    {0x10099, "NextMsg"},
    {0x1009A, "LastMsg"},
    {0x10011, "GreenAlert"},
    {0x1000F, "YellowAlert"},
    {0x10010, "RedAlert"},
    {0x10031, "SlidePanels"},
    {0x1009C, "DisruptStatus"},
    {0x1009D, "AMDStatus"},
    {0x1009F, "QRBRadius"},
    {0x100A1, "FighterLaunch"},
    {0x100A2, "FighterOrder"},
    {0x100A3, "FusionStatus"},
    {0x100C0, "ShuttleLaunch"},
    {0x100C1, "ShuttleCommand"},
    {0x100A4, "VortaneStatus"},
    {0x100A5, "MultiStatus"},
    {0x100A6, "LumenarStatus"},
    {0x100A7, "QuellonStatus"},
    {0x100A8, "QXLStatus"},
    {0x100AA, "PlasmaStatus"},
    {0x100A9, "PlasmaType"},
    {0x100AB, "FirePseudo"},
    {0x100AC, "SensorCloak"},
    {0x100AD, "ECMRadio"},
    {0x100AE, "ECCMRadio"},
    {0x100AF, "SetECMto1"},
    {0x100B0, "SetECMto2"},
    {0x100B1, "SetECMto3"},
    {0x100B2, "SetECMto4"},
    {0x100B3, "SetECMto5"},
    {0x100B4, "SetECMto6"},
    {0x100B5, "SetECCMto1"},
    {0x100B6, "SetECCMto2"},
    {0x100B7, "SetECCMto3"},
    {0x100B8, "SetECCMto4"},
    {0x100B9, "SetECCMto5"},
    {0x100BA, "SetECCMto6"},
    {0x100BB, "NormalShield"},
    {0x100BC, "ReinforceShield"},
    {0x100BD, "ReinforceAll"},
    {0x100BE, "ShieldLower"},
    {0x100BF, "ShieldRaise"},
    {0x100D5, "AllShields"},
    {0x100C2, "TractorEngage"},
    {0x100C4, "TractorHold"},
    {0x100C3, "TractorEscape"},
    {0x100C9, "TractorPower"},
    {0x100CA, "TractorRotateLeft"},
    {0x100CB, "TractorRotateStop"},
    {0x100CC, "TractorRotateRight"},
    {0x100CD, "Energize"},
    {0x100CE, "TransporterBomb"},
    {0x1009E, "FireNumber"},
    {0x100D7, "A5Weapons"},
    {0x100D8, "A5Internals"},
    {0x100D9, "QuickCharge"},
    {0x100DA, "ArcsOn"},
    {0x100DB, "ArcsOff"},
    {0x100DC, "SelectAll"},
    {0x100DD, "ShieldPanel"},
    {0x100DE, "SwapArea5AndArea7"},
    {0x100F0, "A7Weapons"},
    {0x100F1, "A7Internals"},
    {0x100DE, "SwapArea5AndArea7Target"},
    {0x100DE, "SwapArea5AndArea7Empty"},
    {0x10107, "StartFire"},
};
// A row added or removed above needs the count in the header changed with it, or the build stops.
static_assert(std::size(kCommandNames) == kCommandNameRows);

// Each row gives the code by which one control is reached. The same text can stand in both tables
// for different codes: CommEngineer as a command posts 0x1007D, while the control CommEngineer is
// reached by 0x10081. The zero row must stay last, as readers get a bare pointer and need the null
// name to stop at.
constexpr tControlTableEntry kControlCommands[] = {
    {0x10117, "A3_SECUR_quicktip"},
    {0x10118, "A3_SECUR_GRID"},
    {0x10088, "A3_CAMERA_TARGET"},
    {0x1004B, "cFiringMethod"},
    {0x1004C, "cFireToDisable"},
    {0x10050, "cCloakingDevice"},
    {0x1004D, "cPtDefense"},
    {0x1003D, "cProbeOption"},
    {0x1003A, "A3_SCIENCE_DEEPSCAN"},
    {0x1003B, "A3_SCIENCE_SELFDEST"},
    {0x10038, "cEngineOpt"},
    {0x10039, "A3_ENGINE_REPAIR"},
    {0x10062, "A3_EnginePriority"},
    {0x10063, "A3_WeaponsPriority"},
    {0x10064, "A3_ShieldPriority"},
    {0x10065, "A3_TractorPriority"},
    {0x10066, "A3_ElectronicsPriority"},
    {0x10067, "A3_Energy_Battery_Box"},
    {0x10068, "A3_ENERGY_BATTERY"},
    {0x10069, "A3_Energy_MoveCostDesired"},
    {0x1006A, "A3_Energy_WeaponsCostDesired"},
    {0x1006B, "A3_Energy_ShieldCostDesired"},
    {0x1006C, "A3_Energy_TractorCostDesired"},
    {0x1006D, "A3_Energy_ElecWarCostDesired"},
    {0x10081, "CommEngineer"},
    {0x10082, "CommMission"},
    {0x10083, "CommScience"},
    {0x10084, "CommFleet"},
    {0x10040, "A3_HELM_ERRATIC"},
    {0x1007C, "A3_HITANDRUNPAUSE"},
    {0x1008A, "A3_AvailShut"},
    {0x10093, "A3_SHUTTLEPROG1"},
    {0x10094, "A3_SHUTTLEPROG2"},
    {0x10095, "A3_SHUTTLEPROG3"},
    {0x10096, "A3_SHUTTLEPROG4"},
    {0x1009B, "cAlertStatus"},
    {0x10031, "A4_FULLSCREEN_TOGGLE"},
    {0x10032, "A4_FULLSCREEN_TOGGLE_640"},
    {0x100AC, "cSensorCloak"},
    {0x1009E, "cDroneOpt"},
    {0x100C5, "TRACTOR_ENGAGE"},
    {0x100C7, "TRACTOR_HOLD"},
    {0x100C6, "TRACTOR_ESCAPE"},
    {0x100CF, "A6_SHIELDS_LEFT"},
    {0x100D0, "A6_SHIELDS_TOPLEFT"},
    {0x100D1, "A6_SHIELDS_TOPRIGHT"},
    {0x100D2, "A6_SHIELDS_RIGHT"},
    {0x100D3, "A6_SHIELDS_BOTTOMRIGHT"},
    {0x100D4, "A6_SHIELDS_BOTTOMLEFT"},
    {0, nullptr},
};
// The extra one is the closing row, which kControlCommandRows leaves out: 49 controls, 50 rows in
// the array.
static_assert(std::size(kControlCommands) == kControlCommandRows + 1);

// The commands the screen handles itself, one case a row: the codes first..last.
struct tCaseRow {
    uint32_t fFirst;
    // Included in the range, so a single command has the same code in both fields.
    uint32_t fLast;
    tCommandGroup fGroup;
};

using G = tCommandGroup;
// A row's case number is its position counted from 1: 0x10003 is case 1, the range 0x1001C to
// 0x1001F is case 27 and the last row, 0x1015C, is case 76. The order need not follow the codes,
// as 0x10107 in eighteenth place shows, but a row put in the middle renumbers those after it.
// Ranges should not overlap, because the later row would take the shared codes. kNothing differs
// from having no row: 0x10025 is dropped, while 0x10028, without a row, goes to the interface.
constexpr tCaseRow kCaseRows[] = {
    {0x10003, 0x10003, G::kGameControl},   // abort to the campaign
    {0x10004, 0x10004, G::kGameControl},   // chat toggle
    {0x10005, 0x10005, G::kGameControl},   // chat cancel
    {0x10006, 0x10006, G::kGameControl},   // team chat toggle
    {0x10007, 0x10007, G::kGameControl},   // camera zoom out
    {0x10008, 0x10008, G::kGameControl},   // camera zoom in
    {0x10009, 0x10009, G::kGameControl},   // camera turn +
    {0x1000A, 0x1000A, G::kGameControl},   // camera turn -
    {0x1000B, 0x1000B, G::kGameControl},   // camera tilt -
    {0x1000C, 0x1000C, G::kGameControl},   // camera tilt +
    {0x1000D, 0x1000D, G::kOrders},        // speed step +1
    {0x1000E, 0x1000E, G::kOrders},        // speed step -1
    {0x1000F, 0x1000F, G::kOrders},        // yellow alert
    {0x10010, 0x10010, G::kOrders},        // red alert
    {0x10011, 0x10011, G::kOrders},        // green alert
    {0x10012, 0x10012, G::kOrders},        // flee
    {0x10013, 0x10013, G::kOrders},        // fire
    {0x10107, 0x10107, G::kOrders},        // start fire
    {0x10014, 0x10014, G::kTargeting},     // next target
    {0x10015, 0x10015, G::kTargeting},     // next ally
    {0x10016, 0x10016, G::kTargeting},     // next enemy
    {0x10017, 0x10017, G::kTargeting},     // nearest enemy
    {0x10018, 0x10018, G::kTargeting},     // nearest hostile seeking weapon
    {0x10019, 0x10019, G::kTargeting},     // deselect
    {0x1001A, 0x1001A, G::kGameControl},   // game speed +1
    {0x1001B, 0x1001B, G::kGameControl},   // game speed -1
    {0x1001C, 0x1001F, G::kGameControl},   // turning and firing speed steps
    {0x10020, 0x10020, G::kOrders},        // suicide shuttle
    {0x10021, 0x10021, G::kOrders},        // general shuttle
    {0x10022, 0x10022, G::kOrders},        // fighters
    {0x1013E, 0x1013E, G::kOrders},        // scatter pack
    {0x10057, 0x10057, G::kOrders},        // wild weasel
    {0x10023, 0x10023, G::kOrders},        // move toward
    {0x10024, 0x10024, G::kOrders},        // move to point
    {0x10025, 0x10026, G::kNothing},       // modified and spare clicks
    {0x10027, 0x10027, G::kTargeting},     // pick entity
    {0x10029, 0x10029, G::kOrders},        // transport to point
    {0x1002C, 0x1002C, G::kGameControl},   // mouse mode 2
    {0x1002E, 0x1002F, G::kGameControl},   // mouse modes 3 and 4
    {0x1002D, 0x1002D, G::kGameControl},   // aim transport
    {0x10030, 0x10030, G::kGameControl},   // camera select
    {0x1003F, 0x1003F, G::kOrders},        // decelerate
    {0x10040, 0x10040, G::kOrders},        // manoeuvre
    {0x10041, 0x10041, G::kOrders},        // orbit
    {0x10042, 0x10042, G::kOrders},        // hold position
    {0x10043, 0x10043, G::kOrders},        // high-energy turn
    {0x1004E, 0x1004E, G::kOrders},        // lay mine
    {0x10050, 0x10050, G::kOrders},        // cloak
    {0x10061, 0x10061, G::kOrders},        // engine doubling
    {0x10077, 0x10077, G::kTargeting},     // quick jump
    {0x100CE, 0x100CE, G::kOrders},        // transporter bomb
    {0x100E1, 0x100E4, G::kTargeting},     // remember target
    {0x100E5, 0x100E8, G::kTargeting},     // recall target
    {0x100E9, 0x100EB, G::kTargeting},     // command fleet ship
    {0x100EC, 0x100EC, G::kOrders},        // fire all weapons
    {0x100ED, 0x100ED, G::kOrders},        // all weapons off line
    {0x100EE, 0x100EE, G::kOrders},        // all weapons normal
    {0x100EF, 0x100EF, G::kOrders},        // all weapons overload
    {0x10101, 0x10101, G::kGameControl},   // confirm quit
    {0x10102, 0x10102, G::kGameControl},   // confirm new game
    {0x10103, 0x10103, G::kGameControl},   // confirm abort
    {0x10104, 0x10104, G::kGameControl},   // cancel quit
    {0x1010A, 0x1010A, G::kEntityParams},  // entity parameters
    {0x1011E, 0x10120, G::kGameControl},   // ship-list filter values
    {0x10122, 0x10122, G::kOrders},        // maximum ECM
    {0x10123, 0x10123, G::kOrders},        // maximum ECCM
    {0x10124, 0x10124, G::kOrders},        // even ECM and ECCM
    {0x10125, 0x1012E, G::kOrders},        // shield reinforcement
    {0x1012F, 0x1012F, G::kOrders},        // point defence
    {0x10132, 0x10132, G::kOrders},        // defensive tractors
    {0x10144, 0x10148, G::kOrders},        // area-6 system panels
    {0x1014A, 0x1014B, G::kGameControl},   // target model scale
    {0x1014C, 0x1014E, G::kGameControl},   // HUD modes
    {0x1014F, 0x10159, G::kGameControl},   // taunts
    {0x1015A, 0x1015A, G::kGameControl},   // fleet bar toggle
    {0x1015C, 0x1015C, G::kGameControl},   // save the Red Alert preset
};
// Signed, to match the byte that CaseGroup compares it with, which is promoted to int.
constexpr int32_t kCaseRowCount = static_cast<int32_t>(std::size(kCaseRows));
// Case numbers are stored in a byte as row + 1. The limit keeps the highest at 254 or below, so
// none wraps round to 0, and 255 stays free as a number no row has.
static_assert(kCaseRowCount < 255);

// Runs in the compiler and writes each row's number over its range of codes. The braces start the
// entries at 0, which is what a code in no range keeps. For the 27th row, index 26, the codes
// 0x1001C to 0x1001F give the offsets 25 to 28, and each of these gets 27. A range outside the
// battle codes would index past the array, which a constant expression does not allow, so such a
// row fails to build.
constexpr std::array<uint8_t, kBattleCommandCount> MakeCaseTable()
{
    std::array<uint8_t, kBattleCommandCount> table{};
    for (int32_t row = 0; row < kCaseRowCount; ++row)
        for (uint32_t code = kCaseRows[row].fFirst; code <= kCaseRows[row].fLast; ++code)
            table[code - kFirstBattleCommand] = static_cast<uint8_t>(row + 1);
    return table;
}
constexpr std::array<uint8_t, kBattleCommandCount> kCaseTable = MakeCaseTable();
// Both ends count: 0x1015C - 0x10003 is 345, and one more makes the 346 entries.
static_assert(kLastBattleCommand - kFirstBattleCommand + 1 == kBattleCommandCount);

}  // namespace

// The span views the static table, so it stays valid for the whole run and the caller has nothing
// to free.
std::span<const tCommandName> CommandNameTable()
{
    return kCommandNames;
}

// No length comes with the pointer. Walk the rows until fName is null, or use kControlCommandRows,
// which does not count the closing row.
const tControlTableEntry* ControlCommandTable()
{
    return kControlCommands;
}

uint8_t CommandCase(uint32_t code)
{
    // The range is tested before the subtraction because the code is unsigned: 0x10002 - 0x10003
    // would wrap to 0xFFFFFFFF and read far outside the table.
    if (code < kFirstBattleCommand || code > kLastBattleCommand)
        return 0;
    return kCaseTable[code - kFirstBattleCommand];
}

tCommandGroup CaseGroup(uint8_t handlingCase)
{
    // Cases start at 1 and rows at 0, hence the - 1 below: case 35, the range 0x10025 to 0x10026,
    // reads row 34 and answers kNothing. Case 0 has to be caught first, as it would read row -1.
    if (handlingCase == 0 || handlingCase > kCaseRowCount)
        return tCommandGroup::kInterface;
    return kCaseRows[handlingCase - 1].fGroup;
}

// One above the highest case number, since 0 counts as a case as well: 76 rows make 77 cases,
// numbered 0 to 76.
int32_t CommandCaseCount()
{
    return kCaseRowCount + 1;
}

}  // namespace tState_Namespace_Tactical
