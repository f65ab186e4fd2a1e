// The news panel's place: tab 2 of the panel manager, made by its creator.
#include "MetaClient/MetaClientNews/MetaClientNewsPanel.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanelCreator.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrSlots.h"

tMetaClientNewsPanel* tPanelMgr::GetNewsPanel() const
{
    return dynamic_cast<tMetaClientNewsPanel*>(GetTabPanel(tMetaClientNewsPanel::kTab));
}

namespace {

const bool kNewsPanelPlaced = [] {
    nPanelMgrSlots::RegisterTabPanel(tMetaClientNewsPanel::kTab, [] {
        return dynamic_cast<tMetaClientNewsPanel*>(tMetaClientNewsPanelCreator().CreateHandler());
    });
    return true;
}();

}  // namespace
