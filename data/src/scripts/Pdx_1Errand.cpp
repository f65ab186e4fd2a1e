// The first campaign mission of the Pardaxi (race mask 0x8), "Errand" (Errand.h): a
// Vehlani raider tries to stop the courier.
#include "Errand.h"

namespace {

const nCampaignMission::tEmpire& CampaignEmpire()
{
    static const nCampaignMission::tEmpire empire{0x8, "VFF", 0x1};
    return empire;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tErrand)
