// The first campaign mission of the Sevrani (race mask 0x4), "Errand" (Errand.h): a
// Pardaxi raider tries to stop the courier.
#include "Errand.h"

namespace {

const nCampaignMission::tEmpire& CampaignEmpire()
{
    static const nCampaignMission::tEmpire empire{0x4, "PFF", 0x8};
    return empire;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tErrand)
