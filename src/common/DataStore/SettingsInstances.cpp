/*
 * Keeps the common, server and client settings objects in global pointers, and forwards each
 * class's Instance and ResetInstance to its pointer.
 */
#include "common/DataStore/SettingsInstances.h"

#include "common/DataStore/CleanupGlobalPointer.h"

namespace {

// Constant initialisation makes the pointers ready before any dynamic initialiser runs, even one
// in another source file.
constinit tGlobalPointer<tCommonSettings> gCommonSettings;
constinit tGlobalPointer<tServerSettings> gServerSettings;
constinit tGlobalPointer<tClientSettings> gClientSettings;
// Static objects are destroyed in reverse order, so the client cleanup goes first and the common
// one last.
tCleanupGlobalPointer<tCommonSettings> gCommonCleanup(gCommonSettings);
tCleanupGlobalPointer<tServerSettings> gServerCleanup(gServerSettings);
tCleanupGlobalPointer<tClientSettings> gClientCleanup(gClientSettings);

}  // namespace

tCommonSettings* tCommonSettings::Instance()
{
    return gCommonSettings.Get();
}

void tCommonSettings::ResetInstance()
{
    gCommonSettings.Reset();
}

tServerSettings* tServerSettings::Instance()
{
    return gServerSettings.Get();
}

void tServerSettings::ResetInstance()
{
    gServerSettings.Reset();
}

tClientSettings* tClientSettings::Instance()
{
    return gClientSettings.Get();
}

// Pointers obtained earlier from Instance must not be used after this.
void tClientSettings::ResetInstance()
{
    gClientSettings.Reset();
}
