// The character log-on client against the landed servers in this process (the sample's
// single-player profile): a log-on of an account without a character, its creation,
// after which the character server logs the new character on through the published
// log-on relay, and a log-on of the character on line; the panel manager's services
// logging a character on again through a controller of their own.
#include "MetaClient/MetaClientCharacter/CharacterLogOnCtlrC.h"
#include "MetaClient/MetaClientCharacter/CharacterLogOnRelayC.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "MetaClient/PanelMgrServices.h"
#include "MetaClient/testing/SampleCampaignServers.h"
#include "network/VQXPlayer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nLogOnAgainstServersTest {

using nMetaClientTest::MapPanelFixture;
using tCtlr = tCharacterLogOnCtlrC;

constexpr uint32_t kStepMs = 10;
constexpr uint32_t kBudgetMs = 60000;

class LogOnAgainstServers : public MapPanelFixture {
protected:
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        nMetaClientTest::WriteSampleCampaign(
            fFolder, {"Database", "ClockServer", "ShipServer", "NotifyServer", "CharacterServer", "MapServer"});
        ASSERT_TRUE(fServers.Start(fFolder, Pump())) << "the servers' launch";
        fCtlr = std::make_unique<tCtlr>();
    }
    void TearDown() override
    {
        delete gCharacterLogOnCtlr;
        gCharacterLogOnCtlr = nullptr;
        // Her relay goes first: the character server's notice of its loss runs before the
        // stack goes down.
        fCtlr.reset();
        PumpAll();
        EXPECT_TRUE(fServers.Stop(Pump())) << "the servers' shutdown";
        MapPanelFixture::TearDown();
    }
    // Pumps, stepping the heartbeat clock, until done; false past the budget.
    bool Within(const std::function<bool()>& done, uint32_t budgetMs = kBudgetMs)
    {
        for (uint32_t stepped = 0; stepped <= budgetMs; stepped += kStepMs) {
            PumpAll();
            if (done())
                return true;
            fBench->Clock().Advance(kStepMs);
        }
        return false;
    }
    nMetaClientTest::tSampleCampaignServers::tPump Pump()
    {
        return [this](uint32_t budgetMs, const std::function<bool()>& done) { return Within(done, budgetMs); };
    }
    // The log-on statuses seen until the wait ends.
    std::vector<uint32_t> StatusesUntil(const std::function<bool()>& done)
    {
        std::vector<uint32_t> seen{fCtlr->GetLogOnStatus()};
        EXPECT_TRUE(Within([&] {
            if (fCtlr->GetLogOnStatus() != seen.back())
                seen.push_back(fCtlr->GetLogOnStatus());
            return done();
        }));
        return seen;
    }

    nPlatform::tTestFolder fFolder;
    nMetaClientTest::tSampleCampaignServers fServers;
    std::unique_ptr<tCtlr> fCtlr;
};

TEST_F(LogOnAgainstServers, AliceIsCreatedAndLoggedOnThroughTheController)
{
    fCtlr->LogOn("alice", "", "", "127.0.0.1", tCtlr::kLogOnSeconds);
    EXPECT_EQ(StatusesUntil([&] { return fCtlr->GetLogOnStatus() != tCtlr::kWaiting; }),
              (std::vector<uint32_t>{tCtlr::kWaiting, tCtlr::kNoCharacter}));
    ASSERT_NE(fCtlr->GetRelay(), nullptr);
    EXPECT_NE(nSwitch::tSwitch::Instance()->GetObjectDirectory().FindNameInfo(fCtlr->GetRelay()->GetUniqueName()),
              nullptr);

    fCtlr->CreateCharacter("alice", "Alice", "", 0, tCtlr::kCreateSeconds);
    EXPECT_EQ(fCtlr->GetCreateStatus(), tCtlr::kCreating);
    EXPECT_EQ(StatusesUntil([&] {
                  return fCtlr->GetCreateStatus() != tCtlr::kCreating && fCtlr->GetLogOnStatus() != tCtlr::kWaiting;
              }),
              (std::vector<uint32_t>{tCtlr::kWaiting, tCtlr::kLoggedOn}));
    EXPECT_EQ(fCtlr->GetCreateStatus(), tCtlr::kCreated);
    const tClientCharacter alice = fCtlr->GetCharacter();
    EXPECT_TRUE(alice.GetID().IsValid());
    EXPECT_EQ(alice.GetLogonName(), "alice");
    EXPECT_EQ(alice.GetCharacterName(), "Alice");

    // On line now: a further log-on is answered so.
    fCtlr->LogOn("alice", "Alice", "", "127.0.0.1", tCtlr::kLogOnSeconds);
    EXPECT_EQ(StatusesUntil([&] { return fCtlr->GetLogOnStatus() != tCtlr::kWaiting; }),
              (std::vector<uint32_t>{tCtlr::kWaiting, tCtlr::kOnLine}));
    EXPECT_EQ(fCtlr->GetRelay()->RefusedCount(), 0u);
}

TEST_F(LogOnAgainstServers, ThePanelManagersServicesLogTheCharacterOnAgainWithAControllerOfTheirOwn)
{
    fCtlr->LogOn("alice", "", "", "127.0.0.1", tCtlr::kLogOnSeconds);
    ASSERT_TRUE(Within([&] { return fCtlr->GetLogOnStatus() == tCtlr::kNoCharacter; }));
    fCtlr->CreateCharacter("alice", "Alice", "", 0, tCtlr::kCreateSeconds);
    ASSERT_TRUE(Within([&] { return fCtlr->GetLogOnStatus() == tCtlr::kLoggedOn; }));
    const tClientCharacter created = fCtlr->GetCharacter();
    // Her first client's relay goes, as with a stack taken down.
    fCtlr.reset();
    PumpAll();

    nMetaClient::tPanelMgrServices services;
    EXPECT_EQ(services.CharacterLogOnStatus(), tCtlr::kNone);
    services.LogOnCharacter("alice", "Alice", "127.0.0.1");
    ASSERT_NE(dynamic_cast<tCtlr*>(gCharacterLogOnCtlr), nullptr);
    EXPECT_EQ(services.CharacterLogOnStatus(), tCtlr::kWaiting);
    ASSERT_TRUE(Within([&] { return services.CharacterLogOnStatus() != tCtlr::kWaiting; }));
    EXPECT_EQ(services.CharacterLogOnStatus(), tCtlr::kLoggedOn);
    services.TakeLoggedOnCharacter();
    tLockedPtrGuard<tClientCharacter> player = ProgramPlayer().GetLockedCharacter();
    ASSERT_NE(player.Get(), nullptr);
    EXPECT_EQ(player->GetID(), created.GetID());
    EXPECT_EQ(player->GetCharacterName(), "Alice");
    EXPECT_EQ(player->GetLogonName(), "alice");
}

}  // namespace nLogOnAgainstServersTest
