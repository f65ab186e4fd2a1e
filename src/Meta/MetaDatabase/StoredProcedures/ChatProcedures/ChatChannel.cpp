#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatChannel.h"

#include "common/DataStore/Encoding.h"

#include <utility>

tChatChannel::tChatChannel(std::string name, std::string nameSuffix)
    : tStreamable(kVersion), fName(std::move(name)), fNameSuffix(std::move(nameSuffix))
{
}

tChatChannel::~tChatChannel() = default;

void tChatChannel::WriteBody(nDataStore::tOutput& output) const
{
    output << fName << fNameSuffix;
}

void tChatChannel::ReadBody(nDataStore::tInput& input)
{
    input >> fName >> fNameSuffix;
}
