/*
 * Puts the UI glue's global state back by calling each owner's reset in turn, after the libraries
 * below have had theirs.
 */
#include "ui/UIProcessState.h"

#include "Vantor/UI/Text/TextProcessState.h"
#include "entity/specs/ProcessState.h"
#include "network/msg/ProcessState.h"
#include "platform/ResetRound.h"
#include "ui/ButtonGroups.h"
#include "ui/Flasher.h"
#include "ui/HelpMgr.h"
#include "ui/MessagePool.h"
#include "ui/SettingBars.h"
#include "ui/ShipFilterLists.h"
#include "ui/UIStageStrings.h"
#include "ui/VQXAppConnector.h"
#include "ui/WidgetServices.h"

namespace nGlue {

void ResetProcessState()
{
    // A false answer ends the call before any of the state below is touched.
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nText::ResetProcessState, &nShipSpecs::ResetProcessState,
                                                         &nNetwork::ResetProcessState}))
        return;
    ResetShipFilterLists();
    // The connector may be absent; the remaining resets run either way.
    if (tVQXAppConnector* connector = AppConnector()) {
        connector->ClearNamedObjects();
        connector->ClearControlMap();
    }
    ResetWidgetServices();
    ResetFlashState();
    ResetMessagePools();
    ResetDesireValues();
    ClearUIStageStrings();
    FlashGroups() = tFlashGroups{};
    ResetHelpManagers();
}

}  // namespace nGlue
