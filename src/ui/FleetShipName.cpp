/*
 * Joins the race's adjustment, the shortened class name and the shortened ship name into one
 * Cp1252 label and cuts it to length.
 */
#include "ui/FleetShipName.h"

#include "Vantor/Base/String/Cp1252.h"
#include "ui/UIStageStrings.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kPrefixes[] = {"RVQ ", "KVR ", "SNV ", "HMS "};
// Holds for each entry of kPrefixes; a prefix of another length would need its own count.
constexpr std::size_t kPrefixLength = 4;
constexpr std::size_t kClassSkip = 2;

std::string_view ShownShipName(std::string_view name)
{
    for (const std::string_view prefix : kPrefixes)
        if (name.find(prefix) != std::string_view::npos)
            return name.substr(std::min(kPrefixLength, name.size()));
    // isdigit is undefined for negative values, which a plain char above 0x7F can be, hence the
    // cast.
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front())) != 0) {
        const std::size_t space = name.find(' ');
        if (space != std::string_view::npos)
            return name.substr(space + 1);
    }
    return name;
}

}  // namespace

std::string FormatShipName(std::string_view className, std::string_view shipName, int32_t localRace)
{
    std::string out;
    const tString entry("FleetAdjustments");
    // A race of -1 or one past the last variant leaves the adjustment out.
    if (localRace >= 0 && localRace < UIStageVariantCount(entry))
        out = StringToCp1252(UIStageVariant(entry, localRace));
    if (className.size() >= kClassSkip)
        out.append(className.substr(kClassSkip));
    out.push_back(' ');
    out.append(ShownShipName(shipName));
    if (out.size() > kFleetShipNameLength)
        out.resize(kFleetShipNameLength);
    return out;
}
