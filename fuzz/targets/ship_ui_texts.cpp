// The ship texts of the battle panels: a fleet row's ship name and a ship class's scene
// name. The input, split at zero bytes, gives the class name, the ship name, the class's
// UI name and the scene name's base, one byte a character; its first two bytes are also
// the race and the hull type (signed). The UI name fills the record's whole field when
// it is long, without a terminator. Both names must stay within their lengths and keep
// what they are built from in front.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "entity/specs/ShipSpecs.h"
#include "ui/FleetShipName.h"
#include "ui/ShipSpecLabel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts(4);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            if (++part == parts.size())
                break;
            continue;
        }
        parts[part].push_back(static_cast<char>(data[i]));
    }
    const int32_t race = size > 0 ? static_cast<int8_t>(data[0]) : 0;
    const int32_t hull = size > 1 ? static_cast<int8_t>(data[1]) : 0;

    const std::string shown = FormatShipName(parts[0], parts[1], race);
    if (shown.size() > kFleetShipNameLength)
        std::abort();
    nFuzz::Observe(shown.size());

    tShipSpecs spec;
    std::memcpy(spec.fUIName, parts[2].data(), std::min(parts[2].size(), sizeof spec.fUIName));
    spec.fRaceType = race;
    spec.fHullType = hull;
    const std::string label = BuildShipSpecLabel(spec, parts[3]);
    if (label.size() > kShipSpecLabelLength)
        std::abort();
    // The base leads, as far as it fits.
    const size_t lead = std::min(parts[3].size(), kShipSpecLabelLength);
    if (label.compare(0, lead, parts[3], 0, lead) != 0)
        std::abort();
    nFuzz::Observe(label.size());
    return 0;
}
