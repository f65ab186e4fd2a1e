#pragma once
// Makes the mission relay of the controller, published as "MissionRelayNameC" followed by
// the player's log-on name, so that the servers address each character's relay.
#include "MetaClient/MetaClientCreator.h"

class tMissionCtrlC;

class tMissionRelayCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "MissionRelayNameC";

    explicit tMissionRelayCreator(tMissionCtrlC* controller) : tMetaClientCreator(kName), fControl(controller) {}
    nSwitch::tDataHandler* MakeHandler() override;

private:
    tMissionCtrlC* fControl;
};
