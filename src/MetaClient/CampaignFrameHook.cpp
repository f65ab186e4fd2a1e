// The campaign client's part of every frame: the holder of the online services exists
// from the first frame, and the UI work the procedures queued runs at its top.
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/OnlineApiHolder.h"
#include "app/ShellHooks.h"

namespace nMetaClient {

namespace {

class tMetaClientFrameHook final : public tCampaignFrameHook {
public:
    void mFrame() override
    {
        RunMainThreadQueue();
        tOnlineApiHolder::Instance();
    }
};

}  // namespace

tCampaignFrameHook& CampaignFrameHook()
{
    static tMetaClientFrameHook hook;
    return hook;
}

void InstallCampaignFrameHook()
{
    SetHook<tCampaignFrameHook>(&CampaignFrameHook());
}

namespace {

const bool kInstalled = [] {
    InstallCampaignFrameHook();
    return true;
}();

}  // namespace

}  // namespace nMetaClient
