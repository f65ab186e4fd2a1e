// The sample "fleet battle 100": 50 ships against 50, each race a carrier with its
// fighters, a refitted and a plain heavy cruiser, four light cruisers, eight destroyers
// and ten frigates.
#include "FleetBattle.h"

namespace {

const tFleetShape& FleetShape()
{
    static const tFleetShape shape{"fleet battle 100",
                                   {{"CV", 1}, {"CA2", 1}, {"CA", 1}, {"CL", 4}, {"DD", 8}, {"FF", 10}}};
    return shape;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tFleetBattle)
