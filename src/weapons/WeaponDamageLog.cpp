/*
 * Builds a trace line whole in memory and hands it to the file in one write, so a shot costs one
 * open, one write and one close. Both public calls test the switch first and do nothing more while
 * it is off.
 */
#include "weapons/WeaponDamageLog.h"

#include "common/ProcessSwitches.h"
#include "platform/FileAccess.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace nWeapons {

namespace {

void AppendLine(std::string_view text)
{
    // The name has no folder, so the line lands in whatever folder is current at the time of the
    // shot.
    std::FILE* file = nPlatform::OpenStream(kWeaponDamageLogName, "a+");
    if (file == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

void AppendNumber(std::string& line, int32_t value)
{
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room.
    char text[16];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    line.append(text, result.ptr);
}

// As "%f" prints a double in the C locale: six decimals, a point.
void AppendFixed(std::string& line, float value)
{
    // The largest float has 39 digits before the point; sign, point and six decimals bring it to
    // 47.
    char text[400];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    line.append(text, result.ptr);
}

}  // namespace

void LogWeaponDamage(int32_t shipID, int32_t targetID, float distance, int32_t damage, std::string_view name)
{
    if (!nCommon::ProcessSwitches().fWeaponDamageLog)
        return;
    std::string line(name);
    line += " fired from # ";
    AppendNumber(line, shipID);
    line += " at # ";
    AppendNumber(line, targetID);
    line += " at ";
    AppendFixed(line, distance);
    line += " ticks away and did ";
    AppendNumber(line, damage);
    line += " points of damage \n";
    AppendLine(line);
}

void LogWeaponText(std::string_view text)
{
    if (nCommon::ProcessSwitches().fWeaponDamageLog)
        AppendLine(text);
}

}  // namespace nWeapons
