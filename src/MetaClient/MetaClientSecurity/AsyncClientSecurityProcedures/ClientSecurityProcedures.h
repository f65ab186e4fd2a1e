#pragma once
// The security relay's one procedure: started by the relay's own message 0 once its
// list is built, it sends the list to the security server and, on the answer (code 1),
// records the verdict.
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tSecurityRelayC;

namespace nAsyncClientSecurityProcedures {

enum : uint16_t { kInitialize = 0, kVerifyAnswer = 1 };

class tInitialize : public nSwitch::tAsyncProcedure {
public:
    explicit tInitialize(tSecurityRelayC* relay);

private:
    tSecurityRelayC* fRelay;
};

void RegisterCreators(tSecurityRelayC& relay);

}  // namespace nAsyncClientSecurityProcedures
