#pragma once
// Channels handed to the chat server to add to its list (no answer). The chat server
// does not take it from anyone: it registers no procedure for it.
//
// Body after the request header: the channels (u32 count, each nested).
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatChannel.h"
#include "switch/RequestWithResponse.h"

#include <vector>

namespace nStoredProcedureArguments {

class tSubmitChatChannelsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tSubmitChatChannelsRequest, ".?AVtSubmitChatChannelsRequest@nStoredProcedureArguments@@")

    tSubmitChatChannelsRequest();
    explicit tSubmitChatChannelsRequest(std::vector<tChatChannel> channels);
    ~tSubmitChatChannelsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const std::vector<tChatChannel>& GetChannels() const { return fChannels; }

private:
    std::vector<tChatChannel> fChannels;
};

}  // namespace nStoredProcedureArguments
