// The short campaign mission of the Pardaxi (race mask 0x8), "Picket" (Picket.h):
// a Vehlani raider comes at the picket.
#include "Picket.h"

namespace {

const nCampaignMission::tEmpire& CampaignEmpire()
{
    static const nCampaignMission::tEmpire empire{0x8, "VFF", 0x1};
    return empire;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tPicket)
