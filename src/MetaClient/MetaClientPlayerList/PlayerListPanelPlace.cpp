// The player list's place: side bar panel 0 of the panel manager (online only), made by
// its creator, and its control row.
#include "MetaClient/MetaClientPlayerList/MetaClientPlayerListPanel.h"
#include "MetaClient/MetaClientPlayerList/MetaClientPlayerListPanelCreator.h"
#include "MetaClient/PanelMgrSlots.h"

namespace {

const bool kPlayerListPlaced = [] {
    nPanelMgrSlots::RegisterSideBarPanel(
        tMetaClientPlayerListPanel::kSideBarIndex,
        [] { return dynamic_cast<tMetaClientPlayerListPanel*>(tMetaClientPlayerListPanelCreator().CreateHandler()); },
        true);
    nPanelMgrSlots::RegisterControlRows(tMetaClientPlayerListPanel::kControlRowsOrder,
                                        tMetaClientPlayerListPanel::GetControlTable());
    return true;
}();

}  // namespace

nSwitch::tDataHandler* tMetaClientPlayerListPanelCreator::MakeHandler()
{
    return new tMetaClientPlayerListPanel;
}
