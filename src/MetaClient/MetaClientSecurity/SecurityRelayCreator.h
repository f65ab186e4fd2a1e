#pragma once
// Makes the client's security relay, named "SecurityRelayC" followed by the player's
// log-on name; the campaign selector makes one for each online log-on and keeps it.
#include "MetaClient/MetaClientCreator.h"

#include <string>

class tSecurityRelayCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "SecurityRelayC";

    // The relay checks the program file given (the running executable by default).
    tSecurityRelayCreator();
    explicit tSecurityRelayCreator(std::string programPath);
    nSwitch::tDataHandler* MakeHandler() override;

private:
    std::string fProgramPath;
};
