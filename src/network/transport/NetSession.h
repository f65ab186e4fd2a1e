#pragma once
// The session record the transport hands the network control, and the events it
// reports back through the callback the control sets.
#include "network/transport/NetPlayer.h"

#include <array>
#include <cstdint>
#include <cstring>

class tNetSessionBase {
public:
    static constexpr std::size_t kUserDataSize = 340;

    virtual ~tNetSessionBase() = default;

    // The player limit, and the user data cut at the record's size (none without data).
    void mSetLimitAndData(uint16_t playerLimit, const void* userData, uint32_t userDataSize)
    {
        fMaxPlayers = playerLimit;
        const uint32_t size = userDataSize < kUserDataSize ? userDataSize : static_cast<uint32_t>(kUserDataSize);
        fUserData.fill(0);
        if (userData != nullptr && size > 0)
            std::memcpy(fUserData.data(), userData, size);
        fUserDataLength = static_cast<uint16_t>(userData != nullptr ? size : 0);
    }

    iString fName;
    tNetGuid fGuid;
    uint32_t fFlags = 0;
    uint16_t fMaxPlayers = 0;
    uint16_t fCurrentPlayers = 0;
    std::array<uint8_t, kUserDataSize> fUserData{};
    uint16_t fUserDataLength = 0;
};

// Event codes of the callback.
enum tNetEventCode : uint32_t {
    kNetPlayerJoined = 5000,
    kNetPlayerLeft = 5001,
    kNetPlayerKicked = 5002,
    kNetPlayerTimedOut = 5003,
    kNetPlayerIdSolved = 5005,
    kNetSessionCreated = 5100,
    kNetSessionRemoved = 5101,
    kNetSessionDataChanged = 5102,
    kNetSessionHostChanged = 5103,
    kNetConnected = 5200,
    kNetConnectionLost = 5201,
    kNetLineCreated = 5202,
    kNetModemDialTone = 5303,
    kNetModemRinging = 5311,
    kNetRequest = 6001,
    kNetRequestAnswer = 6100,
};

class tNetCallback {
public:
    virtual ~tNetCallback() = default;
    virtual void mPlayerEvent(uint32_t code, const tPlayer& player) = 0;
    virtual void mSessionEvent(uint32_t code, const iString& name, uint32_t flags, const tNetGuid& session) = 0;
    // The answer the transport passes on: kNetRequestAnswer for a request, else 0.
    virtual uint32_t mConnectionEvent(uint32_t code) = 0;
};
