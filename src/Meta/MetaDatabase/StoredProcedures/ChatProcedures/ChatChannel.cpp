/*
 * Builds a channel from its two name parts and streams them as two separate strings, so the reader
 * gets the split back and not just the joined name.
 */
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatChannel.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

#include <utility>

tChatChannel::tChatChannel(std::string name, std::string nameSuffix)
    : tStreamable(kVersion),
      fName(std::move(name)),
      fNameSuffix(std::move(nameSuffix))
{
}

tChatChannel::~tChatChannel() = default;

void tChatChannel::WriteBody(nDataStore::tOutput& output) const
{
    // Must match the order in ReadBody.
    nStoredProcedureArguments::WriteFields(output, fName, fNameSuffix);
}

void tChatChannel::ReadBody(nDataStore::tInput& input)
{
    nStoredProcedureArguments::ReadFields(input, fName, fNameSuffix);
}
