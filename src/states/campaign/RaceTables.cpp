#include "states/campaign/RaceTables.h"

#include "states/campaign/CampaignJoinServices.h"
#include "ui/UIFont.h"

namespace nCampaignScreens {

void SelectRaceLook(int32_t index)
{
    SelectUIFont(index);
    CampaignJoinServices().mSelectCursor(RaceLook(index).fCursorSet);
}

}  // namespace nCampaignScreens
