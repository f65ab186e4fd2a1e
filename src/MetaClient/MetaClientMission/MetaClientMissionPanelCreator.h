#pragma once
// Makes the mission panel, published as "MetaClientMissionPanel" followed by the
// player's log-on name.
#include "MetaClient/MetaClientCreator.h"

class tMetaClientMissionPanelCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "MetaClientMissionPanel";

    tMetaClientMissionPanelCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
