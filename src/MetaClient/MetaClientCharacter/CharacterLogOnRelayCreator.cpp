/*
 * Each MakeHandler call returns a new relay bound to the creator's controller.
 */
#include "MetaClient/MetaClientCharacter/CharacterLogOnRelayCreator.h"

#include "MetaClient/MetaClientCharacter/CharacterLogOnRelayC.h"

nSwitch::tDataHandler* tCharacterLogOnRelayCreator::MakeHandler()
{
    return new tCharacterLogOnRelayC(fControl);
}
