// The mission panel's place: tab 1 of the panel manager, made by its creator, with its
// 21 controls in the manager's control table.
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanelCreator.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrSlots.h"

nSwitch::tDataHandler* tMetaClientMissionPanelCreator::MakeHandler()
{
    return new tMetaClientMissionPanel;
}

tMetaClientMissionPanel* tMetaClientMissionPanel::Find()
{
    return dynamic_cast<tMetaClientMissionPanel*>(tPanelMgr::Instance().GetTabPanel(kTab));
}

namespace {

constexpr int32_t kMissionControlOrder = 1;

const bool kMissionPanelPlaced = [] {
    nPanelMgrSlots::RegisterTabPanel(tMetaClientMissionPanel::kTab, [] {
        return dynamic_cast<tMetaClientMissionPanel*>(tMetaClientMissionPanelCreator().CreateHandler());
    });
    nPanelMgrSlots::tControlRows rows;
    for (uint32_t id = tMetaClientMissionPanel::kFirstPlay; id <= tMetaClientMissionPanel::kLastControl; ++id)
        rows.emplace_back(id, tMetaClientMissionPanel::ControlName(id));
    nPanelMgrSlots::RegisterControlRows(kMissionControlOrder, rows);
    return true;
}();

}  // namespace
