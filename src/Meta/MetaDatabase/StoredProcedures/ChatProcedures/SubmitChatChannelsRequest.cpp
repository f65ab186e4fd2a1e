#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/SubmitChatChannelsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

namespace nStoredProcedureArguments {

tSubmitChatChannelsRequest::tSubmitChatChannelsRequest() = default;

tSubmitChatChannelsRequest::tSubmitChatChannelsRequest(std::vector<tChatChannel> channels)
    : fChannels(std::move(channels))
{
}

tSubmitChatChannelsRequest::~tSubmitChatChannelsRequest() = default;

void tSubmitChatChannelsRequest::WriteBody(nDataStore::tOutput& output) const
{
    tRequestWithResponse::WriteBody(output);
    WriteFields(output, fChannels);
}

void tSubmitChatChannelsRequest::ReadBody(nDataStore::tInput& input)
{
    tRequestWithResponse::ReadBody(input);
    ReadFields(input, fChannels);
}

}  // namespace nStoredProcedureArguments
