#include "common/DataStore/SettingsInstances.h"

#include "common/DataStore/CleanupGlobalPointer.h"

#include <mutex>

namespace {

std::mutex gInstanceLock;

template <class T>
T* MakeOnFirstUse(T*& instance)
{
    std::lock_guard<std::mutex> guard(gInstanceLock);
    if (instance == nullptr)
        instance = new T();
    return instance;
}

template <class T>
void Drop(T*& instance)
{
    std::lock_guard<std::mutex> guard(gInstanceLock);
    delete instance;
    instance = nullptr;
}

tCommonSettings* gCommonSettings = nullptr;
tServerSettings* gServerSettings = nullptr;
tClientSettings* gClientSettings = nullptr;
tCleanupGlobalPointer<tCommonSettings> gCommonCleanup(gCommonSettings);
tCleanupGlobalPointer<tServerSettings> gServerCleanup(gServerSettings);
tCleanupGlobalPointer<tClientSettings> gClientCleanup(gClientSettings);

}  // namespace

tCommonSettings* tCommonSettings::Instance()
{
    return MakeOnFirstUse(gCommonSettings);
}

void tCommonSettings::ResetInstance()
{
    Drop(gCommonSettings);
}

tServerSettings* tServerSettings::Instance()
{
    return MakeOnFirstUse(gServerSettings);
}

void tServerSettings::ResetInstance()
{
    Drop(gServerSettings);
}

tClientSettings* tClientSettings::Instance()
{
    return MakeOnFirstUse(gClientSettings);
}

void tClientSettings::ResetInstance()
{
    Drop(gClientSettings);
}
