// The benchmarks' "fleet battle 12": the fleet battle at its smallest, each race a heavy
// cruiser, a destroyer and a frigate (12 ships in all).
#include "FleetBattle.h"

namespace {

const tFleetShape& FleetShape()
{
    static const tFleetShape shape{"fleet battle 12", {{"CA", 1}, {"DD", 1}, {"FF", 1}}};
    return shape;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tFleetBattle)
