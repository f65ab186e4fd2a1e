#pragma once
// The null connection of a local game (connection type 8): nothing is opened,
// mCreateSession makes the local player host with id 1, and every payload sent goes
// back to the local player alone, at its next mReceive.
#include "network/transport/InProcessNet.h"

class tNullNet final : public tInProcessNet {
public:
    explicit tNullNet(tNetClockSource& clock) : tInProcessNet(clock, "Null") {}

    uint32_t mCreateSession(const iString& name, uint32_t unused, const iString& password, uint16_t playerLimit,
                            const void* userData, uint32_t userDataSize) override;
    uint32_t mJoinSession(const tNetGuid* session, uint32_t unused, const iString& password) override;

private:
    uint32_t mRoute(int32_t to, const void* payload, uint32_t size) override;
};
