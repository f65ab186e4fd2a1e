#pragma once
// The chat server's relay, owning its controller. IsReady subscribes the relay to any
// character's log-off (message 5) and starts procedure 0, which connects to IRC and
// makes the channels on the heartbeat (see tChatCtlrS) and then publishes the relay.
// Procedures: 2 tRequestChatChannels and 4 tRequestServerInfo (clients too, answered on
// the client's own switch only), 5 tCharacterLoggedOff (servers and this process only:
// the character server's humans-only lookup of the character, whose name's away flag is
// cleared). 1 and 3 are not registered; tAcceptChatChannels (adds submitted channels)
// is not registered either, since any sender could then add channels every client is
// told of.
#include "Meta/Servers/Chat/ChatCtlrS.h"
#include "Meta/Servers/Relay.h"
#include "switch/AsyncProcedure.h"

#include <memory>

class tChatRelayS : public tRelay {
    QV_CLASS_KEY(tChatRelayS, ".?AVtChatRelayS@@")

public:
    static constexpr uint32_t kLoggedOffMessage = 5;

    tChatRelayS();
    ~tChatRelayS() override;

    bool IsReady() override;
    void RegisterCreators() override;

    tChatCtlrS* GetController() { return fController.get(); }

private:
    std::unique_ptr<tChatCtlrS> fController;
};

namespace nAsyncChatProcedures {

// Reads a tSubmitChatChannelsRequest (state 3) and adds each channel; no answer.
tRefPtr<nSwitch::tAsyncProcedure> MakeAcceptChatChannels(tChatRelayS* relay);

}  // namespace nAsyncChatProcedures
