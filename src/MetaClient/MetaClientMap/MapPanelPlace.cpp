// The map panel's place: tab 0 of the panel manager, made by its creator.
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanelCreator.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrSlots.h"

tMetaClientMapPanel* tPanelMgr::GetMapPanel() const
{
    return dynamic_cast<tMetaClientMapPanel*>(GetTabPanel(0));
}

namespace {

const bool kMapPanelPlaced = [] {
    nPanelMgrSlots::RegisterTabPanel(
        0, [] { return dynamic_cast<tMetaClientMapPanel*>(tMetaClientMapPanelCreator().CreateHandler()); });
    return true;
}();

}  // namespace
