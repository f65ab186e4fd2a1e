/*
 * Streams the chat server answer in two steps, the base class's part with the result and then this
 * record's own fields.
 */
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/RequestChatServerInfo.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

namespace nStoredProcedureArguments {

tRequestChatServerInfo::tRequestChatServerInfoResponse::tRequestChatServerInfoResponse() = default;
tRequestChatServerInfo::tRequestChatServerInfoResponse::~tRequestChatServerInfoResponse() = default;

void tRequestChatServerInfo::tRequestChatServerInfoResponse::WriteBody(nDataStore::tOutput& output) const
{
    // The base part goes first, unlike in tGetChatChannelsRequest::tResponse, which skips it.
    tResponse::WriteBody(output);
    WriteFields(output, fServerInfo, fInitialGroup, fAwayFlags);
}

void tRequestChatServerInfo::tRequestChatServerInfoResponse::ReadBody(nDataStore::tInput& input)
{
    // Has to run before ReadFields, or the result word would be taken as the address length.
    tResponse::ReadBody(input);
    ReadFields(input, fServerInfo, fInitialGroup, fAwayFlags);
}

}  // namespace nStoredProcedureArguments
