// The short campaign mission of the Draketh (race mask 0x2), "Picket" (Picket.h):
// a Sevrani raider comes at the picket.
#include "Picket.h"

namespace {

const nCampaignMission::tEmpire& CampaignEmpire()
{
    static const nCampaignMission::tEmpire empire{0x2, "SFF", 0x4};
    return empire;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tPicket)
