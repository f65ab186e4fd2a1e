#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/GetChatChannelsRequest.h"

#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tGetChatChannelsRequest::tResponse::tResponse() = default;
tGetChatChannelsRequest::tResponse::~tResponse() = default;

void tGetChatChannelsRequest::tResponse::WriteBody(nDataStore::tOutput& output) const
{
    output << fChannels << fChannelSuffix;
}

void tGetChatChannelsRequest::tResponse::ReadBody(nDataStore::tInput& input)
{
    input >> fChannels >> fChannelSuffix;
}

}  // namespace nStoredProcedureArguments
