#pragma once
// Makes the log-on relay of the controller, published as "CharacterLogOnRelayNameC"
// followed by the player's log-on name: the character server logs the account's
// character on while that name has its object.
#include "MetaClient/MetaClientCreator.h"

class tCharacterLogOnCtlrC;

class tCharacterLogOnRelayCreator : public tMetaClientCreator {
public:
    static constexpr const char* kName = "CharacterLogOnRelayNameC";

    explicit tCharacterLogOnRelayCreator(tCharacterLogOnCtlrC* controller)
        : tMetaClientCreator(kName),
          fControl(controller)
    {
    }
    nSwitch::tDataHandler* MakeHandler() override;

private:
    tCharacterLogOnCtlrC* fControl;
};
