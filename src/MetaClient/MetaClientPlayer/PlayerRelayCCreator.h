#pragma once
// Makes the player relay, published as "PlayerRelayC" followed by the player's log-on
// name.
#include "MetaClient/MetaClientCreator.h"

class tPlayerRelayCCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "PlayerRelayC";

    tPlayerRelayCCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
