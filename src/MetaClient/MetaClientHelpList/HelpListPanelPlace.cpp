// The help list's place: side bar panel 1 of the panel manager, made by its creator, and
// its control row.
#include "MetaClient/MetaClientHelpList/MetaClientHelpListPanel.h"
#include "MetaClient/MetaClientHelpList/MetaClientHelpListPanelCreator.h"
#include "MetaClient/PanelMgrSlots.h"

namespace {

const bool kHelpListPlaced = [] {
    nPanelMgrSlots::RegisterSideBarPanel(
        tMetaClientHelpListPanel::kSideBarIndex,
        [] { return dynamic_cast<tMetaClientHelpListPanel*>(tMetaClientHelpListPanelCreator().CreateHandler()); },
        false);
    nPanelMgrSlots::RegisterControlRows(tMetaClientHelpListPanel::kControlRowsOrder,
                                        tMetaClientHelpListPanel::GetControlTable());
    return true;
}();

}  // namespace

nSwitch::tDataHandler* tMetaClientHelpListPanelCreator::MakeHandler()
{
    return new tMetaClientHelpListPanel;
}
