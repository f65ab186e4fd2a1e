#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/RequestChatServerInfo.h"

#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tRequestChatServerInfo::tRequestChatServerInfoResponse::tRequestChatServerInfoResponse() = default;
tRequestChatServerInfo::tRequestChatServerInfoResponse::~tRequestChatServerInfoResponse() = default;

void tRequestChatServerInfo::tRequestChatServerInfoResponse::WriteBody(nDataStore::tOutput& output) const
{
    tResponse::WriteBody(output);
    output << fServerInfo << fInitialGroup << fAwayFlags;
}

void tRequestChatServerInfo::tRequestChatServerInfoResponse::ReadBody(nDataStore::tInput& input)
{
    tResponse::ReadBody(input);
    input >> fServerInfo >> fInitialGroup >> fAwayFlags;
}

}  // namespace nStoredProcedureArguments
