#pragma once
// The log-on relay's procedures: the character server's answer to a log-on (code 2) and
// to a creation (code 3), each read as a character response whose result becomes the
// controller's status with the character (result 2 sets nothing).
#include "switch/AsyncProcedure.h"

#include <cstdint>
#include <optional>

class tCharacterLogOnRelayC;
class tCharacterLogOnCtlrC;

namespace nAsyncClientCharacterProcedures {

// The status of a log-on answer's result, or none for result 2.
std::optional<uint32_t> LogOnStatus(uint32_t result);
// The creation status of a creation answer's result, or none for result 2.
std::optional<uint32_t> CreateStatus(uint32_t result);

class tCharacterLoggedOn : public nSwitch::tAsyncProcedure {
public:
    static constexpr const char* kSource =
        "MetaClient\\MetaClientCharacter\\AsyncClientCharacterProcedures\\AsyncClientCharacterProcedures_"
        "CharacterLoggedOn";
    tCharacterLoggedOn(tCharacterLogOnRelayC* relay, tCharacterLogOnCtlrC* ctlr);
};

class tCharacterCreated : public nSwitch::tAsyncProcedure {
public:
    static constexpr const char* kSource =
        "MetaClient\\MetaClientCharacter\\AsyncClientCharacterProcedures\\AsyncClientCharacterProcedures_"
        "CharacterCreated";
    tCharacterCreated(tCharacterLogOnRelayC* relay, tCharacterLogOnCtlrC* ctlr);
};

void RegisterCreators(tCharacterLogOnRelayC& relay);

}  // namespace nAsyncClientCharacterProcedures
