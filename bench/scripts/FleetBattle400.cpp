// The benchmarks' "fleet battle 400": each race 100 ships (200 against 200), the shape of
// the sample "fleet battle 100" four times over (four carriers with their fighters, four
// refitted and four plain heavy cruisers, 16 light cruisers, 32 destroyers and 40
// frigates), in rows of 20.
#include "FleetBattle.h"

namespace {

const tFleetShape& FleetShape()
{
    static const tFleetShape shape{
        "fleet battle 400", {{"CV", 4}, {"CA2", 4}, {"CA", 4}, {"CL", 16}, {"DD", 32}, {"FF", 40}}, 20};
    return shape;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tFleetBattle)
