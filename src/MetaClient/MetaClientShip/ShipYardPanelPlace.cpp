// The ship yard panel's place: tab 4 of the panel manager, made by its creator.
#include "MetaClient/MetaClientShip/MetaClientShipPanel.h"
#include "MetaClient/MetaClientShip/MetaClientShipPanelCreator.h"
#include "MetaClient/PanelMgrSlots.h"

namespace {

const bool kShipYardPanelPlaced = [] {
    nPanelMgrSlots::RegisterTabPanel(tMetaClientShipPanel::kTab, [] {
        return dynamic_cast<tMetaClientShipPanel*>(tMetaClientShipPanelCreator().CreateHandler());
    });
    return true;
}();

}  // namespace
