#pragma once
// The campaign client's end of the messenger server: the server addresses it by its
// unique name and sends it each message for the player (code 2), which its procedure
// shows in the ways the message's type asks for (AsyncClientMessengerProcedures/).
//
// Who sent it: its creator is server-facing, so a packet of client origin starts
// nothing; the relay refuses it before any procedure is made, and counts it.
#include "MetaClient/ServerFacingRelay.h"

#include <cstdint>

class tMessengerRelayC : public tServerFacingRelay {
public:
    tMessengerRelayC();
    ~tMessengerRelayC() override;

    // Ready at once: the creator publishes the relay.
    bool IsReady() override;
    void RegisterCreators() override;
};
