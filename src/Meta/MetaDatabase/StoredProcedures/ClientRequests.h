#pragma once
// Who sent it, the records' half: what a record that came from a client may ask, and
// the record made safe to run. Records from this process or a server pass unchanged.
// From a client, one rule per class decides:
// - lookups and changes of a character pass only for the client's own character;
// - the character request passes only under the client's account, its IP address text
//   emptied (the character server sets the link's peer address);
// - requests that name no one pass; a turn-break or notify registration may not take
//   a server's name;
// - what servers fill (rates, factors, times) is put back to its defaults;
// - every other class is refused, and so is a wanted answer to any switch but the
//   client's own link.
// Relays call it on every record before they run it.
#include "common/DataStore/Streamable.h"
#include "common/Database/ID.h"
#include "switch/Origin.h"

#include <string>

namespace nStoredProcedureArguments {

// True when the record may run (perhaps changed); false with the reason otherwise.
// ownCharacter is the client's character (invalid while it has none).
bool AdmitFromClient(nDataStore::tStreamable& record, const nSwitch::tOrigin& origin,
                     const nDatabase::tID& ownCharacter, std::string& reason);

}  // namespace nStoredProcedureArguments
