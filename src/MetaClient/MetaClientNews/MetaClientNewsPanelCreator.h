#pragma once
// Makes the news panel, published as "MetaClientNewsPanel" followed by the player's
// log-on name.
#include "MetaClient/MetaClientCreator.h"

class tMetaClientNewsPanelCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "MetaClientNewsPanel";

    tMetaClientNewsPanelCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
