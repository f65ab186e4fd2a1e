/*
 * Hands the program path fixed at construction to each relay it makes, taking it from
 * nPlatform::ProgramPath() when the caller gives none.
 */
#include "MetaClient/MetaClientSecurity/SecurityRelayCreator.h"

#include "MetaClient/MetaClientSecurity/SecurityRelayC.h"
#include "platform/Folders.h"

#include <utility>

tSecurityRelayCreator::tSecurityRelayCreator() : tSecurityRelayCreator(nPlatform::ProgramPath()) {}

tSecurityRelayCreator::tSecurityRelayCreator(std::string programPath)
    : tMetaClientCreator(kName),
      fProgramPath(std::move(programPath))
{
}

nSwitch::tDataHandler* tSecurityRelayCreator::MakeHandler()
{
    return new tSecurityRelayC(fProgramPath);
}
