// The short campaign mission of the Sevrani (race mask 0x4), "Picket" (Picket.h):
// a Pardaxi raider comes at the picket.
#include "Picket.h"

namespace {

const nCampaignMission::tEmpire& CampaignEmpire()
{
    static const nCampaignMission::tEmpire empire{0x4, "PFF", 0x8};
    return empire;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tPicket)
