/*
 * Builds a ship class's scene name from its UI name or, failing that, its race and hull, then cuts
 * it to length.
 */
#include "ui/ShipSpecLabel.h"

#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecs.h"

#include <cstring>

std::string BuildShipSpecLabel(const tShipSpecs& spec, std::string_view base)
{
    std::string out(base);
    // The field may be full with no terminator, so the scan stops at its size.
    const std::size_t uiLength = strnlen(spec.fUIName, sizeof spec.fUIName);
    if (uiLength > 0) {
        out.append(spec.fUIName, uiLength);
    } else {
        if (spec.fRaceType >= 0 && spec.fRaceType < kLetteredRaceCount)
            out.push_back(kRaceLetters[spec.fRaceType]);
        if (spec.fHullType >= 0 && spec.fHullType < kHullTypeCount)
            out.append(kHullTypeNames[static_cast<std::size_t>(spec.fHullType)]);
    }
    if (out.size() > kShipSpecLabelLength)
        out.resize(kShipSpecLabelLength);
    return out;
}
