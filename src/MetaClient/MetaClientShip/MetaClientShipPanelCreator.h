#pragma once
// Makes the ship yard panel, published as "MetaClientShipPanel" followed by the
// player's log-on name.
#include "MetaClient/MetaClientCreator.h"

class tMetaClientShipPanelCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "MetaClientShipPanel";

    tMetaClientShipPanelCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
