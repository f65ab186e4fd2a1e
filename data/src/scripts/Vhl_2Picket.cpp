// The short campaign mission of the Vehlani (race mask 0x1), "Picket" (Picket.h):
// a Draketh raider comes at the picket.
#include "Picket.h"

namespace {

const nCampaignMission::tEmpire& CampaignEmpire()
{
    static const nCampaignMission::tEmpire empire{0x1, "DFF", 0x2};
    return empire;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tPicket)
