#pragma once
// The chat panel's start-up (code 0): asks the chat server where its IRC server is (its
// procedure 4, answered at code 2), then for the campaign's channels (its procedure 2,
// answered at code 1), hands both to the controller, connects it and passes on the away
// flags the chat server knows. The joins follow the controller's log-on.
#include "switch/AsyncProcedure.h"

#include <cstdint>
#include <map>
#include <string>

class tMetaClientChatCtlrC;
class tMetaClientChatPanel;

namespace nAsyncChatPanelProcedures {

class tInitialize : public nSwitch::tAsyncProcedure {
public:
    // The chat server's procedures and the codes their answers come back at.
    static constexpr uint32_t kServerInfoProcedure = 4;
    static constexpr uint32_t kChannelsProcedure = 2;
    static constexpr int16_t kServerInfoAnswer = 2;
    static constexpr int16_t kChannelsAnswer = 1;
    // The away flags taken from the chat server's answer.
    static constexpr size_t kMaxAwayEntries = 4096;

    explicit tInitialize(tMetaClientChatPanel* panel);

private:
    void AskServerInfo(const nDataStore::tBuffer* data);
    void AskChannels(const nDataStore::tBuffer* data);
    void StartChat(const nDataStore::tBuffer* data);

    tMetaClientChatPanel* fPanel;
    tMetaClientChatCtlrC* fController;
    std::map<std::string, uint8_t> fAwayFlags;
};

void RegisterChatPanelCreators(tMetaClientChatPanel& panel);

}  // namespace nAsyncChatPanelProcedures
