#include "ui/UIProcessState.h"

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
    ResetShipFilterLists();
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
