#include "Meta/WON/WonLogon.h"

#include "common/Timer/HeartbeatTimer.h"
#include "online/presence/testing/PresenceTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace nPresenceTest;
using namespace WONAPI;

struct WonLogOn : tStandInTest {
    void SetUp() override
    {
        tStandInTest::SetUp();
        WritePresenceSettings(fFolder, {"Address = " + Loopback(fPresencePort),
                                        "SearchAddress = " + Loopback(fSearchPort), "LogOnTimeoutMs = 1500"});
        auto clock = std::make_unique<tSteppedClock>();
        // Taken before the move: the heartbeat owns the clock from then on, and fClock is valid
        // only until TearDown swaps the real one back.
        fClock = clock.get();
        fRealClock = tHeartbeatData::Instance()->ReplaceClock(std::move(clock));
    }
    void TearDown() override
    {
        tWonLogon::ResetInstance();
        tHeartbeatData::Instance()->ReplaceClock(std::move(fRealClock));
        tStandInTest::TearDown();
    }
    // Frames of 50 ms until the status leaves pending; the last status.
    WONStatus UntilDecided()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        WONStatus status = WS_Pending;
        while ((status = tWonLogon::Instance()->GetLogonStatus()) == WS_Pending &&
               std::chrono::steady_clock::now() < giveUp) {
            fLoop.mStep(1);
            fClock->fNow += 50;
            tHeartbeatTimer::Heartbeat();
        }
        return status;
    }

    tSteppedClock* fClock = nullptr;
    std::unique_ptr<tClock> fRealClock;
};

TEST_F(WonLogOn, TheStatusIsPendingThenTheOutcomeAndLogOffPutsItBack)
{
    struct tCase {
        const char* fPassword;
        WONStatus fStatus;
    };
    for (const tCase& c : {tCase{"secret", WS_Success}, tCase{"wrong", WS_AuthServ_UserNotFound}}) {
        // The second case logs on with the same instance, so LogOff must leave it ready for use.
        // The returned pointer follows the status, as the check after the wait shows.
        const tWonLogon::tStatus* status = tWonLogon::Instance()->LogOn("ann@example.org", c.fPassword, "ann", u"");
        // Still pending for certain: no frame has run, so no answer can have been taken up.
        EXPECT_EQ(status->Get(), WS_Pending);
        EXPECT_EQ(tWonLogon::Instance()->GetLogonStatus(), WS_Pending);
        EXPECT_EQ(UntilDecided(), c.fStatus) << c.fPassword;
        EXPECT_EQ(status->Get(), c.fStatus);
        // Logged on: the account's e-mail and a live session's key, for the campaign's link.
        const uint32_t key = tWonLogon::Instance()->GetLogonSessionKey();
        if (c.fStatus == WS_Success) {
            EXPECT_EQ(tWonLogon::Instance()->GetLogonEmail(), "ann@example.org");
            EXPECT_TRUE(fAccounts.mSessionLive("ann@example.org", static_cast<int>(key)));
        } else {
            EXPECT_EQ(tWonLogon::Instance()->GetLogonEmail(), "");
            EXPECT_EQ(key, 0u);
        }
        EXPECT_EQ(tWonLogon::Instance()->LogOff()->Get(), WS_Success);
        EXPECT_EQ(tWonLogon::Instance()->GetLogonStatus(), WS_None);
        EXPECT_EQ(tWonLogon::Instance()->GetLogonEmail(), "");
        EXPECT_EQ(tWonLogon::Instance()->GetLogonSessionKey(), 0u);
        // The service forgets the session: its key is stale from now on.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        // The service learns of the log-off only when its loop is stepped.
        while (fAccounts.mSessionLive("ann@example.org", static_cast<int>(key)) &&
               std::chrono::steady_clock::now() < giveUp)
            fLoop.mStep(1);
        EXPECT_FALSE(fAccounts.mSessionLive("ann@example.org", static_cast<int>(key)));
    }
}

TEST_F(WonLogOn, AStalledLogOnTimesOutOnTheHeartbeatClockAndDisconnects)
{
    Script("stall");
    tWonLogon::Instance()->LogOn("ann@example.org", "secret", "ann", u"");
    // The clock has not moved since LogOn, as only UntilDecided advances it.
    const uint32_t started = fClock->fNow;
    EXPECT_EQ(UntilDecided(), WS_TimedOut);
    // Time moves in steps of 50 ms, so the two bounds allow 1550 or 1600: past the limit, and by
    // two frames at most.
    EXPECT_GT(fClock->fNow - started, 1500u);
    EXPECT_LE(fClock->fNow - started, 1600u);
    EXPECT_EQ(tWonLogon::Instance()->GetLogonStatus(), WS_TimedOut);
    // The client went with its link.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
    while (fLoop.mConnectionCount() > 0 && std::chrono::steady_clock::now() < giveUp)
        fLoop.mStep(1);
    EXPECT_EQ(fLoop.mConnectionCount(), 0u);
}

}  // namespace
