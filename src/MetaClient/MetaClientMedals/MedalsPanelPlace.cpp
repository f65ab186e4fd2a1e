// The medals panel's place: tab 5 of the panel manager, made by its creator.
#include "MetaClient/MetaClientMedals/MedalsPanel.h"
#include "MetaClient/MetaClientMedals/MedalsPanelCreator.h"
#include "MetaClient/PanelMgrSlots.h"

namespace {

const bool kMedalsPanelPlaced = [] {
    nPanelMgrSlots::RegisterTabPanel(tMedalsPanel::kTab,
                                     [] { return dynamic_cast<tMedalsPanel*>(tMedalsPanelCreator().CreateHandler()); });
    return true;
}();

}  // namespace
