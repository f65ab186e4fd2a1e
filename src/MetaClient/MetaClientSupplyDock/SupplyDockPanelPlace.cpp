// The supply dock panel's place: tab 3 of the panel manager, made by its creator.
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanel.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanelCreator.h"
#include "MetaClient/PanelMgrSlots.h"

namespace {

const bool kSupplyDockPanelPlaced = [] {
    nPanelMgrSlots::RegisterTabPanel(tMetaClientSupplyDockPanel::kTab, [] {
        return dynamic_cast<tMetaClientSupplyDockPanel*>(tMetaClientSupplyDockPanelCreator().CreateHandler());
    });
    return true;
}();

}  // namespace
