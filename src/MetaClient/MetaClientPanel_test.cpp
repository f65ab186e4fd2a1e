/*
 * Checks the client panels from creation to shutdown: the name a creator publishes, the open and
 * close hooks, the greying of a navigator button, the sender check, and what entering and leaving
 * the campaign state does to notifications and mission results. Two colour packing helpers are
 * tested at the end. The tests that need message traffic set up a bench, pump it before they look
 * at the outcome, and shut it down last, after the handlers they made have been given up.
 */
#include "MetaClient/MetaClientPanel.h"

#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/ColorWords.h"
#include "MetaClient/MetaClientCreator.h"
#include "MetaClient/testing/FakePanels.h"
#include "MetaClient/testing/SelfSendingPanel.h"
#include "common/Log/LogTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMetaClientPanelTest {

using namespace nMetaClientTest;
using nServerTest::tServerTestBench;

// Makes recording panels under the bare base name, so any log-on found in a published name was
// added by CreateHandler and not by this class.
class tFakePanelCreator : public tMetaClientCreator {
public:
    explicit tFakePanelCreator(std::string name) : tMetaClientCreator(std::move(name)) {}
    nSwitch::tDataHandler* MakeHandler() override { return new tRecordingPanel(GetBaseName()); }
};

class MetaClientPanelTest : public PanelMgrFixture {};

TEST_F(MetaClientPanelTest, CreatorsPublishTheBaseNameFollowedByTheLogOn)
{
    tServerTestBench bench;
    std::vector<nSwitch::tDataHandler*> made;
    for (const char* account : {"alice", "bob"}) {
        LogOn(account, 0);
        // The creator is a temporary that is gone after this statement, while the handler it made
        // lives on until the loop at the end.
        made.push_back(tFakePanelCreator("PlayerRelayC").CreateHandler());
        ASSERT_NE(made.back(), nullptr) << account;
    }
    bench.Pump();
    EXPECT_EQ(made[0]->GetUniqueName().GetBytes(), "PlayerRelayCalice");
    EXPECT_EQ(made[1]->GetUniqueName().GetBytes(), "PlayerRelayCbob");
    for (const char* name : {"PlayerRelayCalice", "PlayerRelayCbob"}) {
        nSwitch::tUniqueName unique;
        unique.SetFromCString(name);
        const auto* entry = nSwitch::tSwitch::Instance()->GetObjectDirectory().FindNameInfo(unique);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(entry->fAddress) << name;
    }
    // An empty base name stays empty although bob is still logged on; the log-on is not used as a
    // name by itself.
    made.push_back(tFakePanelCreator("").CreateHandler());
    ASSERT_NE(made.back(), nullptr);
    EXPECT_TRUE(made.back()->GetUniqueName().IsEmpty());
    // A true result from RequestDelete leaves the deletion to the caller; on false the handler
    // must not be deleted here.
    for (nSwitch::tDataHandler* handler : made)
        if (handler->RequestDelete(nullptr))
            delete handler;
    bench.ShutDown();
}

TEST_F(MetaClientPanelTest, WithoutACharacterTheCreatorReportsAndMakesNothing)
{
    const tTestLogFile log(tTestLogFile::kErrorsOnly);
    ProgramPlayer().SetCharacter(nullptr);
    // Cleared after the character is removed, so the final check sees only what CreateHandler
    // caused: no panel was built, not even briefly.
    FakeLog().clear();
    EXPECT_EQ(tFakePanelCreator("PlayerRelayC").CreateHandler(), nullptr);
    const std::string logged = log.Messages();
    EXPECT_NE(logged.find("character"), std::string::npos) << logged;
    EXPECT_NE(logged.find("MetaClientCreator"), std::string::npos) << logged;
    EXPECT_TRUE(FakeLog().empty());
}

TEST_F(MetaClientPanelTest, OpenAndCloseRunTheirHooksEveryTime)
{
    tRecordingPanel panel("p");
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_TRUE(panel.IsEnabled());
    EXPECT_EQ(panel.GetSceneWidth(), 800);
    EXPECT_EQ(panel.GetSceneHeight(), 600);
    EXPECT_TRUE(panel.IsReady());
    panel.Open();
    // The repeated calls are the point: two opens and two closes must give two Show and two Hide
    // entries, so the open flag does not suppress a hook.
    panel.Open();
    EXPECT_TRUE(panel.IsOpen());
    panel.Close();
    panel.Close();
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_EQ(CountIn(FakeLog(), "Show p"), 2u);
    EXPECT_EQ(CountIn(FakeLog(), "Hide p"), 2u);
}

TEST_F(MetaClientPanelTest, SetEnabledFalseGreysTheNavigatorButtonOfItsTab)
{
    GameInfo().SetGameType(4);
    tPanelMgr& manager = tPanelMgr::Instance();
    ASSERT_TRUE(tGameStateMgr::PushState(&manager));
    tMetaClientPanel* map = manager.GetTabPanel(0);
    ASSERT_NE(map, nullptr);
    map->SetEnabled(false);
    EXPECT_FALSE(map->IsEnabled());
    EXPECT_FALSE(fUI.mIsAvailable("InitialMeta/MetaMain_Map"));
}

struct tSenderCase {
    uint16_t fCode;
    uint8_t fSender;  // the bench's origins: 0 local, 1 server, 2 and 3 clients
    // True expects one run and no refusal; false expects no run, one refusal and a logged text.
    bool fRuns;
};

class MetaClientPanelSender : public PanelMgrFixture, public testing::WithParamInterface<tSenderCase> {};

TEST_P(MetaClientPanelSender, SelfSentCodesRunOnlyFromThisProcessAndClientsReachNothing)
{
    const tTestLogFile log;
    tServerTestBench bench;
    auto* panel = new tSelfSendingPanel;
    panel->RegisterCreators();
    const tSenderCase& c = GetParam();
    panel->HandleMessage(c.fCode, nullptr, nServerTest::BenchOrigin(c.fSender));
    bench.Pump();
    // Codes 5 and 6 count in slots 0 and 1. The panel is new for every case, so a count can only
    // come from the one message handed in above.
    EXPECT_EQ(panel->fRuns[c.fCode - 5].load(), c.fRuns ? 1 : 0);
    EXPECT_EQ(panel->RefusedCount(), c.fRuns ? 0u : 1u);
    if (!c.fRuns)
        EXPECT_NE(log.Messages().find("refused"), std::string::npos) << log.Messages();
    if (panel->RequestDelete(nullptr))
        delete panel;
    bench.ShutDown();
}

// Code 5 is the self-sent one: it runs from origin 0 and is refused even from the server. Code 6
// also runs from the server, but from neither client.
INSTANTIATE_TEST_SUITE_P(Origins, MetaClientPanelSender,
                         testing::Values(tSenderCase{5, 0, true}, tSenderCase{5, 1, false}, tSenderCase{5, 2, false},
                                         tSenderCase{6, 0, true}, tSenderCase{6, 1, true}, tSenderCase{6, 2, false},
                                         tSenderCase{6, 3, false}));

TEST_F(MetaClientPanelTest, EnteringPublishesEvent13OfTheCharacterAndResultsGoOnOnlyWhileRunning)
{
    tServerTestBench bench;
    // Stands in for the server's notify relay under its published name, so the event sent on
    // entering can be caught and read back.
    nServerTest::tFakeRelay& notify = bench.Fake(" *~Server~* tNotifyRelayS");
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        // The ID must be set before the state is pushed, because the event carries it as its extra
        // ID. The inner block gives the character's lock back before the push.
        character->SetID(nDatabase::tID(42));
    }
    ForwardMissionResultsIfRunning();
    EXPECT_EQ(fServices.fForwarded, 0);
    GameInfo().SetGameType(4);
    tPanelMgr& manager = tPanelMgr::Instance();
    ASSERT_TRUE(tGameStateMgr::PushState(&manager));
    bench.Pump();
    // Has to stop the test on failure, since the next lines index the first received message.
    ASSERT_EQ(notify.Count(), 1u);
    EXPECT_EQ(notify.Received()[0].fMessageID, 3u);
    nStoredProcedureArguments::tNotifyEvent event;
    ASSERT_TRUE(nServerTest::ReadRecord(notify.Received()[0].fBytes, event));
    EXPECT_EQ(event.GetCategory(), 0u);
    EXPECT_EQ(event.GetNotifyEvent(), 13u);
    EXPECT_EQ(event.GetExtraID(), 42u);
    ForwardMissionResultsIfRunning();
    EXPECT_EQ(fServices.fForwarded, 1);
    // From here results are held back again: the count stays at 1, the one forwarded while the
    // state was running.
    manager.BeginShutdown();
    ForwardMissionResultsIfRunning();
    EXPECT_EQ(fServices.fForwarded, 1);
    bench.ShutDown();
}

TEST(ColorWords, FifteenBitWordsCarryBit31AndTwentyFourBitWordsRedLow)
{
    EXPECT_EQ(MakeColor15(255, 255, 255), 0x80007FFFu);
    EXPECT_EQ(MakeColor15(0, 0, 0), 0x80000000u);
    // The channels are scaled by 31/255 and cut, not shifted: 128, 64 and 8 give 15.56, 7.78 and
    // 0.97, hence 15, 7 and 0. A shift by three would give 16, 8 and 1.
    EXPECT_EQ(MakeColor15(128, 64, 8), 0x80000000u | 15u << 10 | 7u << 5);
    // The channel order is the reverse of the 15-bit word: red 1 sits in the lowest byte and blue
    // 3 in the highest, whereas red takes the top five colour bits above.
    EXPECT_EQ(MakeColor24(1, 2, 3), 0x030201u);
}

}  // namespace nMetaClientPanelTest
