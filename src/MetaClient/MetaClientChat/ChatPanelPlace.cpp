// The chat panel's place: fixed panel 1 of the panel manager, made by its creator, and
// its control rows.
#include "MetaClient/MetaClientChat/MetaClientChatPanel.h"
#include "MetaClient/MetaClientChat/MetaClientChatPanelCreator.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrSlots.h"

namespace {

const bool kChatPanelPlaced = [] {
    nPanelMgrSlots::RegisterFixedPanel(tMetaClientChatPanel::kFixedOrder, [] {
        return dynamic_cast<tMetaClientChatPanel*>(tMetaClientChatPanelCreator().CreateHandler());
    });
    nPanelMgrSlots::RegisterControlRows(tMetaClientChatPanel::kControlRowsOrder,
                                        tMetaClientChatPanel::GetControlTable());
    return true;
}();

}  // namespace

nSwitch::tDataHandler* tMetaClientChatPanelCreator::MakeHandler()
{
    return new tMetaClientChatPanel;
}

tMetaClientChatPanel* tPanelMgr::GetChatPanel() const
{
    for (tMetaClientPanel* panel : fFixedPanels)
        if (auto* chat = dynamic_cast<tMetaClientChatPanel*>(panel))
            return chat;
    return nullptr;
}
