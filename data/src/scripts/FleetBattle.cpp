// The sample "fleet battle": each race a carrier with its fighters, a heavy cruiser, two
// destroyers and two frigates, 24 ships in all.
#include "FleetBattle.h"

namespace {

const tFleetShape& FleetShape()
{
    static const tFleetShape shape{"fleet battle", {{"CV", 1}, {"CA", 1}, {"DD", 2}, {"FF", 2}}};
    return shape;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tFleetBattle)
