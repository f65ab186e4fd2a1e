// The player relay's place: relay 0 of the panel manager, made by its creator.
#include "MetaClient/MetaClientPlayer/PlayerRelayC.h"
#include "MetaClient/MetaClientPlayer/PlayerRelayCCreator.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/PanelMgrSlots.h"

tPlayerRelayC* tPanelMgr::GetPlayerRelay() const
{
    return fRelays.empty() ? nullptr : dynamic_cast<tPlayerRelayC*>(fRelays.front());
}

namespace {

const bool kPlayerRelayPlaced = [] {
    nPanelMgrSlots::RegisterRelay(0, [] { return tPlayerRelayCCreator().CreateHandler(); });
    return true;
}();

}  // namespace
