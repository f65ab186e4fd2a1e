#pragma once
// The messenger server's relay, published at once: procedure 2 (servers only) relays a
// message to the client of a logged-on character, of a ship's owner, or of every
// logged-on human player, under "MessengerRelayNameC" and the account's log-on name.
#include "Meta/Servers/Relay.h"

class tMessengerRelayS : public tRelay {
    QV_CLASS_KEY(tMessengerRelayS, ".?AVtMessengerRelayS@@")

public:
    static constexpr const char* kClientRelayName = "MessengerRelayNameC";

    bool IsReady() override;
    void RegisterCreators() override;
};
