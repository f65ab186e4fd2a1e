#pragma once
// The client asks the chat server (procedure 4) where its IRC server is. The answer,
// whose result the chat server leaves at 1, carries the server information, the group
// to enter first and each player's away flag by chat nick name.
//
// The request is its header only. Answer after the result: the server information
// nested, the initial group (string), the away flags (u32 count, then in nick order
// each nick (string) and its flag (bool); a nick read twice keeps the later flag).
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatServerInfo.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <map>
#include <string>

namespace nStoredProcedureArguments {

class tRequestChatServerInfo : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tRequestChatServerInfo, ".?AVtRequestChatServerInfo@nStoredProcedureArguments@@")

    class tRequestChatServerInfoResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tRequestChatServerInfoResponse,
                     ".?AVtRequestChatServerInfoResponse@tRequestChatServerInfo@nStoredProcedureArguments@@")

        using tAwayFlags = std::map<std::string, bool>;

        tRequestChatServerInfoResponse();
        ~tRequestChatServerInfoResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        const nChat::tServerInfo& GetServerInfo() const { return fServerInfo; }
        void SetServerInfo(const nChat::tServerInfo& info) { fServerInfo = info; }
        const std::string& GetInitialGroup() const { return fInitialGroup; }
        void SetInitialGroup(const std::string& group) { fInitialGroup = group; }
        const tAwayFlags& GetAwayFlags() const { return fAwayFlags; }
        void SetAwayFlags(const tAwayFlags& flags) { fAwayFlags = flags; }

    private:
        nChat::tServerInfo fServerInfo;
        std::string fInitialGroup;
        tAwayFlags fAwayFlags;
    };

    tRequestChatServerInfo() = default;
    tRequestChatServerInfo(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : tRequestWithResponse(returnAddress, returnMessageID)
    {
    }
};

}  // namespace nStoredProcedureArguments
