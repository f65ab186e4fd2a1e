/*
 * Builds and streams the description of a chat server as a flat run of five fields, with the port
 * as the one number among four texts.
 */
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatServerInfo.h"

#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

#include <utility>

namespace nChat {

// Four parameters are plain strings, so exchanged arguments compile; follow the order address,
// nick name, name, verbose name around the port.
tServerInfo::tServerInfo(std::string address, uint32_t port, std::string nickName, std::string name,
                         std::string verboseName)
    : tStreamable(kVersion),
      fAddress(std::move(address)),
      fPort(port),
      fNickName(std::move(nickName)),
      fName(std::move(name)),
      fVerboseName(std::move(verboseName))
{
}

tServerInfo::~tServerInfo() = default;

void tServerInfo::WriteBody(nDataStore::tOutput& output) const
{
    nStoredProcedureArguments::WriteFields(output, fAddress, fPort, fNickName, fName, fVerboseName);
}

void tServerInfo::ReadBody(nDataStore::tInput& input)
{
    nStoredProcedureArguments::ReadFields(input, fAddress, fPort, fNickName, fName, fVerboseName);
}

}  // namespace nChat
