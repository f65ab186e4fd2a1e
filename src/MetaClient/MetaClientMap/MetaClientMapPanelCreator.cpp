/*
 * Hands each caller a newly allocated map panel and keeps no pointer itself.
 */
#include "MetaClient/MetaClientMap/MetaClientMapPanelCreator.h"

#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"

nSwitch::tDataHandler* tMetaClientMapPanelCreator::MakeHandler()
{
    return new tMetaClientMapPanel;
}
