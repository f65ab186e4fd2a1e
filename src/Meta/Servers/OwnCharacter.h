#pragma once
// The own-character check of relays that do not know a client's character: the record
// is admitted for the character it names, then the character server (id 8) is asked
// for that character, and the request goes on only when the answer holds exactly that
// character logged on under the client's account. Requests of servers and of this
// process skip the check.
//
// A procedure's first state calls AskOwnCharacter and, when it answers kAsked, waits in
// the state of answerCode; that state calls ConfirmOwnCharacter with the answer. A
// refusal is a Warning naming origin and reason; nothing is sent, nothing answered.
#include "Meta/Servers/Relay.h"
#include "common/DataStore/Buffer.h"
#include "common/Database/ID.h"
#include "switch/AsyncProcedure.h"
#include "switch/Origin.h"

#include <cstdint>

namespace nOwnCharacter {

enum eCheck : uint8_t { kNotNeeded, kAsked, kRefused };

eCheck AskOwnCharacter(tRelay& relay, nSwitch::tAsyncProcedure& procedure, nDataStore::tStreamable& record,
                       const nSwitch::tOrigin& origin, const nDatabase::tID& character, int16_t answerCode);
bool ConfirmOwnCharacter(tRelay& relay, const nDataStore::tBuffer* answer, const nSwitch::tOrigin& origin,
                         const nDatabase::tID& character);

}  // namespace nOwnCharacter
