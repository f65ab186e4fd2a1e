#pragma once
// The campaign client's follower of the player's character: it subscribes to the
// notification server's events of the character and answers each with a request to
// the character or ship server (AsyncClientPlayerProcedures/), whose answer it stores
// in the player record; the panels only read the stored values, and learn of them by
// the character events 13 (the character) and 14 (its ships and the supply dock) that
// the relay publishes. At its start it fetches the whole character and the supply dock
// information once.
//
// Who sent it: every creator is server-facing, so a packet of client origin starts or
// reaches nothing; the relay refuses it before any procedure is made, and counts it.
//
// Its procedures run on the switch's threads; the relay's lock is held only in IsReady
// and RegisterCreators.
#include "MetaClient/ServerFacingRelay.h"

#include <cstdint>

class tPlayerRelayC : public tServerFacingRelay {
public:
    static constexpr const char* kSource = "MetaClient\\MetaClientPlayer\\PlayerRelayC";

    tPlayerRelayC();
    ~tPlayerRelayC() override;

    // Publishes the relay, subscribes it to the character's nine events and sends
    // itself the whole-character and supply-dock fetches; answers false (published
    // already).
    bool IsReady() override;
    void RegisterCreators() override;
};
