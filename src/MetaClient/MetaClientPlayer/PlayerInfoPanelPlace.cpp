// The player information panel's place: fixed panel 0 of the panel manager, made by its
// creator, its control rows, and the campaign time the panel manager's seam answers.
#include "MetaClient/MetaClientPlayer/PlayerInfoPanel.h"
#include "MetaClient/MetaClientPlayer/PlayerInfoPanelCreator.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrServices.h"
#include "MetaClient/PanelMgrSlots.h"

namespace {

const bool kPlayerInfoPanelPlaced = [] {
    nPanelMgrSlots::RegisterFixedPanel(tPlayerInfoPanel::kFixedOrder, [] {
        return dynamic_cast<tPlayerInfoPanel*>(tPlayerInfoPanelCreator().CreateHandler());
    });
    nPanelMgrSlots::RegisterControlRows(tPlayerInfoPanel::kControlRowsOrder, tPlayerInfoPanel::GetControlTable());
    return true;
}();

}  // namespace

tPlayerInfoPanel* tPanelMgr::GetPlayerInfoPanel() const
{
    for (tMetaClientPanel* panel : fFixedPanels)
        if (auto* info = dynamic_cast<tPlayerInfoPanel*>(panel))
            return info;
    return nullptr;
}

void nMetaClient::tPanelMgrServices::GetCampaignTime(tCurrentTime& value)
{
    tPlayerInfoPanel::ReadLiveCampaignTime(value);
}
