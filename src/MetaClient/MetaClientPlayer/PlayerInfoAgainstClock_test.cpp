// The player information panel against the landed database and clock servers of the
// sample's single-player profile in this process: the panel made by its creator is
// published and registered, takes the clock's time, and a turn break asked of the clock
// reaches it as the next turn, which it acknowledges, so the clock completes the break.
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/CauseTurnBreak.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientPlayer/PlayerInfoPanel.h"
#include "MetaClient/MetaClientPlayer/PlayerInfoPanelCreator.h"
#include "MetaClient/testing/SampleCampaignServers.h"
#include "platform/testing/FolderTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace nPlayerInfoAgainstClockTest {

using nMetaClientTest::MapPanelFixture;
using nServerTest::tFakeRelay;

constexpr uint32_t kCauseTurnBreak = 4;
constexpr uint32_t kCausedAnswer = 1;
constexpr uint32_t kHeartbeatStepMs = 10;

class PlayerInfoAgainstClock : public MapPanelFixture {
protected:
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        nMetaClientTest::WriteSampleCampaign(fFolder, {"Database", "ClockServer"});
        ASSERT_TRUE(fServers.Start(fFolder, Pump())) << "the servers' launch";
    }
    void TearDown() override
    {
        if (fPanel != nullptr && fPanel->RequestDelete(nullptr))
            delete fPanel;
        fPanel = nullptr;
        EXPECT_TRUE(fServers.Stop(Pump())) << "the servers' shutdown";
        MapPanelFixture::TearDown();
    }

    // Pumps, stepping the heartbeat clock while done does not hold; false once more than
    // budgetMs of heartbeat time was stepped.
    bool PumpWithin(uint32_t budgetMs, const std::function<bool()>& done)
    {
        for (uint32_t stepped = 0;; stepped += kHeartbeatStepMs) {
            PumpAll();
            PumpAll();
            if (done())
                return true;
            if (stepped >= budgetMs)
                return false;
            fBench->Clock().Advance(kHeartbeatStepMs);
        }
    }

    nMetaClientTest::tSampleCampaignServers::tPump Pump()
    {
        return [this](uint32_t budgetMs, const std::function<bool()>& done) { return PumpWithin(budgetMs, done); };
    }

    nPlatform::tTestFolder fFolder;
    nMetaClientTest::tSampleCampaignServers fServers;
    tPlayerInfoPanel* fPanel = nullptr;
};

TEST_F(PlayerInfoAgainstClock, ThePanelTakesTheClocksTimeAndItsTurnBreakWhichItAcknowledges)
{
    fPanel = dynamic_cast<tPlayerInfoPanel*>(tPlayerInfoPanelCreator().CreateHandler());
    ASSERT_NE(fPanel, nullptr);
    PumpUntil([&] { return fPanel->GetCurrentTime().IsValid(); }, "the clock's time");
    const int32_t first = fPanel->GetCurrentTime().GetTurn();

    tFakeRelay& asker = fBench->Fake("turn break asker");
    nSwitch::tSwitch::Instance()->Send(*tAddressMgr::Instance()->GetClockRelayAddress(), kCauseTurnBreak,
                                       nStoredProcedureArguments::tCauseTurnBreak(asker.GetAddress(), kCausedAnswer));
    // The break completes once every registrant acknowledged it, the panel among them:
    // well inside the clock's wait of 10 s for a missing acknowledgement.
    ASSERT_TRUE(PumpWithin(5000, [&] { return asker.Count(kCausedAnswer) == 1; })) << "the completed turn break";
    EXPECT_EQ(fPanel->GetCurrentTime().GetTurn(), first + 1);
    tCurrentTime seen;
    fPanel->GetCampaignTime(seen);
    EXPECT_EQ(seen.GetTurn(), first + 1);
}

}  // namespace nPlayerInfoAgainstClockTest
