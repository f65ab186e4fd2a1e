#pragma once
// Makes the supply dock panel, published as "MetaClientSupplyDockPanel" followed by the
// player's log-on name.
#include "MetaClient/MetaClientCreator.h"

class tMetaClientSupplyDockPanelCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "MetaClientSupplyDockPanel";

    tMetaClientSupplyDockPanelCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
