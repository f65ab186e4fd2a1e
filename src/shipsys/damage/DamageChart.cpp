/*
 * Gives target codes their trace names and appends trace lines to text files. Chart and WeaponHit
 * check the process-wide switch and pass the line to AppendTo, each with its own file name.
 * CodeName does not depend on the switch, and no stream stays open between lines.
 */
#include "shipsys/damage/DamageChart.h"

#include "common/ProcessSwitches.h"
#include "platform/FileAccess.h"
#include "shipsys/damage/DamageTrace.h"

#include <cstdio>

namespace nDamageChart {

namespace {

struct tNamedCode {
    int32_t fCode;
    const char* fName;
};

constexpr tNamedCode kNames[] = {
    {0, "kBridgeGroupHardPoint"},
    {5, "kSensorGroupHardPoint"},
    {8, "kHullGroupHardPoint"},
    {12, "kExcessDamageHardPoint"},
    {13, "kTransporterHardPoint"},
    {14, "kTractorHardPoint"},
    {16, "kShuttleBayHardPoint"},
    {17, "kFighterBayHardPoint"},
    {18, "kEngineGroupHardPoint"},
    {24, "kBatteryHardPoint"},
    {25, "kLabHardPoint"},
    {26, "kBarracksHardPoint"},
    {27, "kCargoHardPoint"},
    {28, "kShieldGroupHardPoint"},
    {35, "kArmorHardPoint"},
    {36, "kCloakHardPoint"},
    {37, "kDamageControlGroupHardPoint"},
    {40, "kOfficerGroupHardPoint"},
    {48, "kProbeHardPoint"},
    {kAnyWeapon_ForDamageOnly, "kAnyWeapon_ForDamageOnly"},
    {kDrone_ForDamageOnly, "kDrone_ForDamageOnly"},
    {kHvyWpn_ForDamageOnly, "kHvyWpn_ForDamageOnly"},
    {kAnyWarp_ForDamageOnly, "kAnyWarp_ForDamageOnly"},
    {kLumenar_ForDamageOnly, "kLumenar_ForDamageOnly"},
    {kForwardHull_ForDamageOnly, "kForwardHull_ForDamageOnly"},
    {kCenterHull_ForDamageOnly, "kCenterHull_ForDamageOnly"},
    {kAftHull_ForDamageOnly, "kAftHull_ForDamageOnly"},
    {kLeftWarp_ForDamageOnly, "kLeftWarp_ForDamageOnly"},
    {kRightWarp_ForDamageOnly, "kRightWarp_ForDamageOnly"},
    {kCenterWarp_ForDamageOnly, "kCenterWarp_ForDamageOnly"},
    {kAPR_ForDamageOnly, "kAPR_ForDamageOnly"},
    {kImpulse_ForDamageOnly, "kImpulse_ForDamageOnly"},
    {kBridge_ForDamageOnly, "kBridge_ForDamageOnly"},
    {kFlagBridge_ForDamageOnly, "kFlagBridge_ForDamageOnly"},
    {kEmergencyBridge_ForDamageOnly, "kEmergencyBridge_ForDamageOnly"},
    {kSensor_ForDamageOnly, "kSensor_ForDamageOnly"},
    {kScanner_ForDamageOnly, "kScanner_ForDamageOnly"},
    {kDamageControl_ForDamageOnly, "kDamageControl_ForDamageOnly"},
    {kAuxilliaryControl_ForDamageOnly, "kAuxilliaryControl_ForDamageOnly"},
    {kTractor_ForDamageOnly, "kTractor_ForDamageOnly"},
};

// Opens and closes the file for each line. "a+" creates a missing file and adds behind existing
// text; fclose flushes, so earlier lines survive a crash. If the file cannot be opened, the line
// is dropped silently. The view's size sets the length, so no closing null is needed.
void AppendTo(const char* file, std::string_view line)
{
    std::FILE* stream = nPlatform::OpenStream(file, "a+");
    if (stream == nullptr)
        return;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fclose(stream);
}

}  // namespace

// Expects the code without its mark bit: 93 is found, but 93 | 128 = 221 matches no row and gives
// the error text.
const char* CodeName(int32_t code)
{
    for (const tNamedCode& named : kNames)
        if (named.fCode == code)
            return named.fName;
    return "No System (Error)";
}

}  // namespace nDamageChart

namespace nDamageTrace {

// Read again for each line, so a change of the switch takes effect with the next one.
bool IsOn()
{
    return nCommon::ProcessSwitches().fDamageTrace.load();
}

void Chart(std::string_view line)
{
    if (IsOn())
        nDamageChart::AppendTo(kChartFile, line);
}

void WeaponHit(std::string_view line)
{
    if (IsOn())
        nDamageChart::AppendTo(kWeaponHitFile, line);
}

}  // namespace nDamageTrace
