// The first campaign mission of the Draketh (race mask 0x2), "Errand" (Errand.h): a
// Sevrani raider tries to stop the courier.
#include "Errand.h"

namespace {

const nCampaignMission::tEmpire& CampaignEmpire()
{
    static const nCampaignMission::tEmpire empire{0x2, "SFF", 0x4};
    return empire;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tErrand)
