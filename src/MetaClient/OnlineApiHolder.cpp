#include "MetaClient/OnlineApiHolder.h"

#include "online/WONAPI/WONAPICore.h"

tOnlineApiHolder& tOnlineApiHolder::Instance()
{
    static tOnlineApiHolder holder;
    return holder;
}

void tOnlineApiHolder::ResetInstance()
{
    Instance().Release();
}

tOnlineApiHolder::tOnlineApiHolder() = default;

tOnlineApiHolder::~tOnlineApiHolder() = default;

void tOnlineApiHolder::Start()
{
    if (fCore)
        return;
    // Pump thread, threads started, the socket thread that waits in one poll.
    fCore = std::make_unique<WONAPI::WONAPICore>(true, true, true);
}

void tOnlineApiHolder::Release()
{
    fCore.reset();
}
