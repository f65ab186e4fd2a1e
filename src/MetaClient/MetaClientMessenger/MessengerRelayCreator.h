#pragma once
// Makes the messenger relay, published as "MessengerRelayNameC" followed by the
// player's log-on name: the messenger server builds the same name from the recipient's
// log-on name.
#include "MetaClient/MetaClientCreator.h"

class tMessengerRelayCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "MessengerRelayNameC";

    tMessengerRelayCreator() : tMetaClientCreator(kName) {}
    nSwitch::tDataHandler* MakeHandler() override;
};
