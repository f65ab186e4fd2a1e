// The player's relays against the landed servers in this process: the database, clock,
// notification, news, messenger, character, economy, ship and map servers of the
// sample's single-player profile. Alice is created and logged on through the character
// server; her player relay fills her character and her supply dock at its start; her
// rank and prestige changed by the character server's update, as the score server
// makes it, reach her record through events 11 and 7, and a medal awarded by the
// character server through event 12; a message of type 7 the messenger server sends her
// gives its chat line, its dialog and a story the news server holds.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/AwardMedal.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/SendMetaMessage.h"
#include "MetaClient/MessageDialog.h"
#include "MetaClient/MetaClientMessenger/MessengerRelayC.h"
#include "MetaClient/MetaClientMessenger/MessengerRelayCreator.h"
#include "MetaClient/MetaClientPlayer/PlayerRelayC.h"
#include "MetaClient/MetaClientPlayer/PlayerRelayCCreator.h"
#include "MetaClient/testing/ServersInProcessFixture.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nPlayerAgainstServersTest {

using namespace nStoredProcedureArguments;
using nMetaClientTest::ServersInProcessFixture;
using nServerTest::tFakeRelay;

// The character server's procedures a server uses.
constexpr uint32_t kGetForUpdate = 9;
constexpr uint32_t kUpdate = 10;
constexpr uint32_t kAwardMedal = 13;
// The news server's stories for a client.
constexpr uint32_t kGetNews = 2;
constexpr uint32_t kFetchedAnswer = 11;
constexpr uint32_t kUpdatedAnswer = 12;
constexpr uint32_t kNewsAnswer = 13;

class PlayerAgainstServers : public ServersInProcessFixture {
protected:
    PlayerAgainstServers()
        : ServersInProcessFixture({"Database", "ClockServer", "ShipServer", "NewsServer", "NotifyServer",
                                   "MessengerServer", "CharacterServer", "EconomyServer", "MapServer"})
    {
    }
    void BeforeShutdown() override
    {
        for (nSwitch::tDataHandler* relay :
             {static_cast<nSwitch::tDataHandler*>(fPlayer), static_cast<nSwitch::tDataHandler*>(fMessenger)})
            if (relay != nullptr && relay->RequestDelete(nullptr))
                delete relay;
        fPlayer = nullptr;
        fMessenger = nullptr;
        tMessageDialogGlobal::ResetInstance();
    }
    static tClientCharacter Stored()
    {
        tClientCharacter copy;
        auto character = ProgramPlayer().GetLockedCharacter();
        copy = *character;
        return copy;
    }
    static size_t DockShips()
    {
        auto dock = ProgramPlayer().GetLockedSupplyDock();
        return dock->GetShips().size();
    }

    tPlayerRelayC* fPlayer = nullptr;
    tMessengerRelayC* fMessenger = nullptr;
};

TEST_F(PlayerAgainstServers, TheRelaysFollowAlicesCharacterAndShowTheMessengersMessage)
{
    const tTestLogFile log;
    const std::optional<tClientCharacter> alice = CreateAndLogOnAlice();
    ASSERT_TRUE(alice);
    const nDatabase::tID id = alice->GetID();
    ASSERT_TRUE(id.IsValid());
    // What the log-on leaves the client: her ID and log-on name; the relay fetches the rest.
    auto* character = new tClientCharacter;
    character->SetID(id);
    character->SetLogonName("alice");
    ProgramPlayer().SetCharacter(character);
    EnterAs(4);

    fPlayer = dynamic_cast<tPlayerRelayC*>(tPlayerRelayCCreator().CreateHandler());
    fMessenger = dynamic_cast<tMessengerRelayC*>(tMessengerRelayCreator().CreateHandler());
    ASSERT_NE(fPlayer, nullptr);
    ASSERT_NE(fMessenger, nullptr);
    ASSERT_TRUE(PumpWithin(10000, [&] { return Stored().GetCharacterName() == "Alice" && DockShips() > 0; }))
        << "her character and supply dock";
    const tClientCharacter filled = Stored();
    EXPECT_EQ(filled.GetLogonName(), "alice");
    std::vector<nDatabase::tID> ships;
    filled.GetShipIDs(ships);
    EXPECT_EQ(ships.size(), DockShips());

    // The score server's way: her record taken for update, changed, written back, and
    // events 11 and 7 published.
    tFakeRelay& scorer = fBench->Fake("scorer");
    const tRefPtr<nSwitch::tAddress> characters = tAddressMgr::Instance()->GetCharacterRelayAddress();
    std::optional<tGetCharactersRequest::tGetCharactersResponse> taken =
        Ask<tGetCharactersRequest::tGetCharactersResponse>(
            characters, kGetForUpdate, tGetCharactersRequest(scorer.GetAddress(), kFetchedAnswer, id, false), scorer,
            kFetchedAnswer);
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->GetCharacters().size(), 1u);
    std::vector<tServCharacter> changed = taken->GetCharacters();
    const int32_t rank = changed[0].GetRank() + 2;
    const int32_t prestige = changed[0].GetCurrentPrestige() + 250;
    changed[0].SetRank(rank);
    changed[0].SetCurrentPrestige(prestige);
    tUpdateCharactersRequest update(scorer.GetAddress(), kUpdatedAnswer);
    update.AddDatabaseObjectUpdates(changed);
    const std::optional<tUpdateCharactersRequest::tUpdateCharactersResponse> updated =
        Ask<tUpdateCharactersRequest::tUpdateCharactersResponse>(characters, kUpdate, update, scorer, kUpdatedAnswer);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->GetResult(), 0u);
    tNotifierAgent notifier;
    notifier.NotifyCharacterEvent11(id);
    notifier.NotifyCharacterPrestigeChanged(id);
    EXPECT_TRUE(PumpWithin(10000,
                           [&] {
                               const tClientCharacter now = Stored();
                               return now.GetRank() == rank && now.GetCurrentPrestige() == prestige;
                           }))
        << "her rank " << Stored().GetRank() << " and prestige " << Stored().GetCurrentPrestige();

    // A medal (its bit) awarded by the character server, which publishes event 12 itself.
    nSwitch::tSwitch::Instance()->Send(*characters, kAwardMedal, tAwardMedal(id, 1u << 5));
    EXPECT_TRUE(PumpWithin(10000, [&] { return Stored().HasMedal(5); })) << "her medal";

    // The messenger server's message for her.
    SendMetaMessage("Welcome aboard", id, 7, 0);
    EXPECT_TRUE(PumpWithin(10000, [&] {
        return tMessageDialogGlobal::Exists() && tMessageDialogGlobal::Instance().GetTitle() == "Messenger";
    })) << "the dialog";
    EXPECT_EQ(tMessageDialogGlobal::Instance().GetMessage(), "Welcome aboard");
    EXPECT_EQ(fMapServices.fChat, std::vector<std::string>{"*** Welcome aboard *** 255"});
    tFakeRelay& reader = fBench->Fake("news reader");
    const tRefPtr<nSwitch::tAddress> news = tAddressMgr::Instance()->GetNewsRelayAddress();
    bool held = false;
    EXPECT_TRUE(PumpWithin(10000, [&] {
        const std::optional<tGetNewsRequest::tGetNewsResponse> stories = Ask<tGetNewsRequest::tGetNewsResponse>(
            news, kGetNews,
            tGetNewsRequest(reader.GetAddress(), kNewsAnswer, nDatabase::tID(tGetNewsRequest::kAllNews)), reader,
            kNewsAnswer);
        if (stories)
            for (const tNewsStory& story : stories->GetNewsStories())
                held = held || (!story.GetIdiom().GetTexts().empty() &&
                                story.GetIdiom().GetTexts().front() == "*** Welcome aboard ***");
        return held;
    })) << "the story";

    EXPECT_EQ(fPlayer->RefusedCount(), 0u);
    EXPECT_EQ(fMessenger->RefusedCount(), 0u);
    const std::string logged = log.Contents();
    EXPECT_EQ(Count(logged, "refused"), 0u) << logged;
    EXPECT_EQ(Count(logged, "Did not get"), 0u) << logged;
    EXPECT_EQ(Count(logged, "more then one"), 0u) << logged;
}

}  // namespace nPlayerAgainstServersTest
