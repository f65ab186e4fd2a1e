#pragma once
// The client asks the chat server (procedure 2) for the campaign's chat channels. The
// answer carries no result code on the wire: its reader keeps 1.
//
// The request is its header only. Answer (no result word): the channels (u32 count,
// each nested), the suffix of the campaign's channel names (string: "@" and the
// campaign's name).
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatChannel.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nStoredProcedureArguments {

class tGetChatChannelsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetChatChannelsRequest, ".?AVtGetChatChannelsRequest@nStoredProcedureArguments@@")

    class tResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tResponse, ".?AVtResponse@tGetChatChannelsRequest@nStoredProcedureArguments@@")

        tResponse();
        ~tResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        const std::vector<tChatChannel>& GetChannels() const { return fChannels; }
        void SetChannels(const std::vector<tChatChannel>& channels) { fChannels = channels; }
        const std::string& GetChannelSuffix() const { return fChannelSuffix; }
        void SetChannelSuffix(const std::string& suffix) { fChannelSuffix = suffix; }

    private:
        std::vector<tChatChannel> fChannels;
        std::string fChannelSuffix;
    };

    tGetChatChannelsRequest() = default;
    tGetChatChannelsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : tRequestWithResponse(returnAddress, returnMessageID)
    {
    }
};

}  // namespace nStoredProcedureArguments
