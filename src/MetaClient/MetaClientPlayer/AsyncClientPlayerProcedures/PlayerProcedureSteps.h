#pragma once
// The steps the player relay's procedures share: the player's character ID, the
// checked address of a server and the procedure's log line.
#include "common/Database/ID.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"

namespace nAsyncClientPlayerProcedures {

// The player's character ID; invalid without a character.
nDatabase::tID PlayerCharacterID();

// The address when it names an object; otherwise the check of the text is reported
// under the source and line, and null is answered.
tRefPtr<nSwitch::tAddress> CheckedAddress(const tRefPtr<nSwitch::tAddress>& address, const char* text,
                                          const char* source, int line);

// "MetaClient: k..." to the Info log.
void LogStep(const char* text);

}  // namespace nAsyncClientPlayerProcedures
