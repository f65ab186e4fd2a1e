#pragma once
// Makes the player information panel, published as "PlayerInfoPanel" followed by the
// player's log-on name.
#include "MetaClient/MetaClientCreator.h"

class tPlayerInfoPanelCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "PlayerInfoPanel";

    tPlayerInfoPanelCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
