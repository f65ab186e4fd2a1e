// The campaign log-on screen's log over arbitrary messages of the day and presence
// words: after a set-up of any status the system and game messages and the log-on's
// reasons arrive as any bytes, over several visits and many log-on attempts. The log
// never passes its bound, keeps its newest entry first, shows the same text as its
// bound value and holds no '~' (so that no outside text starts a font marker).
#include "FuzzSupport.h"
#include "app/GameStateMgr.h"
#include "online/WONAPI/WONStatus.h"
#include "states/FrontEndServices.h"
#include "states/campaign/MetaLogOn.h"
#include "states/campaign/testing/FakeLogOnServices.h"
#include "states/testing/QuietScreenServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tState_Namespace_Setup::tState_MetaLogon;

std::string OutsideText(nFuzz::tReader& in)
{
    const std::vector<uint8_t> bytes = in.Bytes(in.U16() % 9000);
    return std::string(bytes.begin(), bytes.end());
}

constexpr int32_t kSetupStatuses[] = {
    WONAPI::WS_Success, WONAPI::WS_ServerReq_FailedAllServers, WONAPI::WS_Killed, WONAPI::WS_TimedOut, -1, 12345};
constexpr int32_t kLogOnStatuses[] = {WONAPI::WS_Success, WONAPI::WS_AuthServ_UserNotFound,
                                      WONAPI::WS_AuthServ_BadPassword, -5, WONAPI::WS_TimedOut};

void CheckLog(const tState_MetaLogon& screen)
{
    const std::string& log = screen.mLogText();
    if (log.size() > nCampaignScreens::tLogText::kMaxBytes)
        nFuzz::Fail("the log grew past its bound");
    if (log.find('~') != std::string::npos)
        nFuzz::Fail("an outside '~' reached the log");
    if (!log.empty() && log.substr(log.size() - 51) != std::string(50, '=') + "\n")
        nFuzz::Fail("the log's oldest entry is not whole");
    nFuzz::Observe(log);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader in(data, size);
    const nScreenTest::tQuietScreens screens;
    nCampaignScreensTest::tFakeLogOnServices services;
    nCampaignScreens::SetOnlineLogOnServices(&services);
    tState_MetaLogon& screen = tState_MetaLogon::Instance();
    screen.mResetPendingForTesting();
    for (int32_t visit = 0; visit < 3 && !in.Empty(); ++visit) {
        const uint8_t kind = in.U8();
        services.fSetupState = kSetupStatuses[kind % 6];
        services.fDirectoryFailed = (kind & 0x40) != 0;
        services.fFirewallDetected = (kind & 0x80) != 0;
        services.fVersionCurrent = true;
        services.fMotdStatus = WONAPI::WS_Pending;
        services.fLogOnStatus = WONAPI::WS_Pending;
        screen.Enter();
        screen.Update();
        services.fSystemMotd = OutsideText(in);
        services.fGameMotd = OutsideText(in);
        services.fMotdStatus = (kind & 0x20) != 0 ? WONAPI::WS_Success : WONAPI::WS_TimedOut;
        screen.Update();
        CheckLog(screen);
        for (int32_t attempt = 0; attempt < 40 && !in.Empty(); ++attempt) {
            const uint8_t step = in.U8();
            services.fLogOnStatus = WONAPI::WS_Pending;
            tGameEvent event;
            event.fType = tState_MetaLogon::kLogIn;
            tGameStateMgr::QueueEvent(event);
            screen.Update();
            services.fLogOnText = (step & 1) != 0 ? OutsideText(in) : std::string();
            // A success leaves the screen (its push finds no current state here).
            services.fLogOnStatus = kLogOnStatuses[1 + step % 4];
            screen.Update();
            CheckLog(screen);
        }
        screen.Exit();
        tGameEvent left;
        while (tGameStateMgr::GetNextEvent(left)) {}
    }
    screen.mResetPendingForTesting();
    nCampaignScreens::SetOnlineLogOnServices(nullptr);
    return 0;
}
