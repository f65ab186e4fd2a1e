/*
 * Makes a new mission relay bound to the creator's controller.
 */
#include "MetaClient/MetaClientMission/MissionRelayCreator.h"

#include "MetaClient/MetaClientMission/MissionRelayC.h"

nSwitch::tDataHandler* tMissionRelayCreator::MakeHandler()
{
    return new tMissionRelayC(fControl);
}
