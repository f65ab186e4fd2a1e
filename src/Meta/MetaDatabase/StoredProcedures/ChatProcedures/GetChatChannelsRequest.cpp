/*
 * Streams the channel list and the shared suffix, leaving out the base class's part on both sides.
 */
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/GetChatChannelsRequest.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tGetChatChannelsRequest::tResponse::tResponse() = default;
tGetChatChannelsRequest::tResponse::~tResponse() = default;

void tGetChatChannelsRequest::tResponse::WriteBody(nDataStore::tOutput& output) const
{
    // No call to the base WriteBody: adding one here would shift the fields for the reader.
    WriteFields(output, fChannels, fChannelSuffix);
}

void tGetChatChannelsRequest::tResponse::ReadBody(nDataStore::tInput& input)
{
    ReadFields(input, fChannels, fChannelSuffix);
}

}  // namespace nStoredProcedureArguments
