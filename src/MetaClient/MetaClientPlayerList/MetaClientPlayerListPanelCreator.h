#pragma once
// Makes the player list, published as "MetaClientPlayerListPanel" followed by the
// player's log-on name.
#include "MetaClient/MetaClientCreator.h"

class tMetaClientPlayerListPanelCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "MetaClientPlayerListPanel";

    tMetaClientPlayerListPanelCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
