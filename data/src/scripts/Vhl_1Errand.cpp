// The first campaign mission of the Vehlani (race mask 0x1), "Errand" (Errand.h): a
// Draketh raider tries to stop the courier.
#include "Errand.h"

namespace {

const nCampaignMission::tEmpire& CampaignEmpire()
{
    static const nCampaignMission::tEmpire empire{0x1, "DFF", 0x2};
    return empire;
}

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tErrand)
