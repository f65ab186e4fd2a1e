// The player information panel over the bench, a fake clock and the recording UI: its
// displays of the character (bank, rank and name, the first three ships and their
// gauges, the date), its start-up with the clock, the turn break that stores the time
// before it acknowledges, and the campaign time the panel manager's seam answers.
#include "MetaClient/MetaClientPlayer/PlayerInfoPanel.h"

#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientMedals/MedalsPanel.h"
#include "MetaClient/MetaClientMedals/MedalsPanelCreator.h"
#include "MetaClient/MetaClientPlayer/AsyncClientPlayerProcedures/PlayerInfoProcedures.h"
#include "MetaClient/MetaClientPlayer/PlayerInfoPanelCreator.h"
#include "MetaClient/testing/PanelMgrTestAccess.h"
#include "common/Log/LogTestSupport.h"
#include "ui/Gauge.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nPlayerInfoPanelTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using namespace nStoredProcedureArguments;
using tShipCache = tServCharacter::tShipCache;
using nAsyncClientPlayerProcedures::tInitialize;
using nServerTest::BenchOrigin;

// Damage is a fraction of full health: 0.25 stores a health of 0.75, which the panel's gauge shows
// as 75.
tShipCache Ship(const std::string& name, uint32_t classType, float damage)
{
    tShipCache ship;
    ship.SetName(name);
    ship.SetClassType(classType);
    ship.SetHealth(1.0F - damage);
    return ship;
}

// A date of the seventh turn of the year 2165 in the second era.
tCurrentTime SomeTime()
{
    // Each call builds an equal value, so tests compare against a fresh one. Its GetEra is 1, as
    // eras count from zero.
    return tCurrentTime(30, 12, 8000, 2163, 0, 2, 20);
}

// Tests make panels through Served or Unserved, or push their own into fHandlers; the fixture then
// deletes them. Displays are checked through the recorded UI texts and log, messages through the
// fake clock.
class PlayerInfoPanelTest : public MapPanelFixture {
protected:
    // The panels go before the base fixture is torn down, since they are served by its bench and
    // UI. A handler is deleted here only when RequestDelete answers true.
    void TearDown() override
    {
        for (nSwitch::tDataHandler* handler : fHandlers)
            if (handler->RequestDelete(nullptr))
                delete handler;
        MapPanelFixture::TearDown();
    }
    // The fake carries the clock's own name, so what a panel sends to the clock arrives here.
    // Tests that watch the start-up take it before they make the panel.
    tFakeRelay& Clock() { return fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes()); }
    // Goes through the creator and pumps before it returns, so the start-up has had its chance to
    // publish and register by the time the test has the panel.
    tPlayerInfoPanel& Served()
    {
        auto* panel = dynamic_cast<tPlayerInfoPanel*>(tPlayerInfoPanelCreator().CreateHandler());
        EXPECT_NE(panel, nullptr);
        fHandlers.push_back(panel);
        PumpAll();
        return *panel;
    }
    // A panel that is not on the switch, for the displays.
    tPlayerInfoPanel& Unserved()
    {
        // Direct construction skips the creator, so no clock is needed. The time stays the default
        // one until the test sets it.
        auto* panel = new tPlayerInfoPanel;
        fHandlers.push_back(panel);
        return *panel;
    }
    // Changes the program player's character, the same one Update reads. The guard ends with this
    // method, so the lock is free again before the test calls Update. The ship list is replaced
    // whole, and no ship of an earlier case remains.
    static void SetCharacter(int32_t prestige, int32_t rank, const std::vector<tShipCache>& ships)
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        character->SetCurrentPrestige(prestige);
        character->SetRank(rank);
        character->SetCharacterName("alice");
        *character->GetShipCache() = ships;
    }
    // Reads the three texts whose IDs follow one another from first, such as 0x10402 to 0x10404
    // for the classes.
    std::vector<std::string> Texts(int32_t first)
    {
        return {fUI.fControlTexts[first], fUI.fControlTexts[first + 1], fUI.fControlTexts[first + 2]};
    }

    std::vector<nSwitch::tDataHandler*> fHandlers;
    // Members of the fixture, so they outlive the panels that point to them, which TearDown
    // deletes.
    tGauge fGauges[tPlayerInfoPanel::kShownShips];
};

TEST_F(PlayerInfoPanelTest, TheControlRowsGiveEachTextItsIdAndTheSecondBankRowIsWrittenNothing)
{
    const nPanelMgrSlots::tControlRows& rows = tPlayerInfoPanel::GetControlTable();
    ASSERT_EQ(tPlayerInfoPanel::GetControlTableSize(), 10u);
    EXPECT_EQ(rows.front(), (std::pair<uint32_t, std::string>{0x10400, "cBank"}));
    EXPECT_EQ(rows[8], (std::pair<uint32_t, std::string>{0x1040B, "cBank"}));
    EXPECT_EQ(rows[9], (std::pair<uint32_t, std::string>{0x1040C, "cTurnNumber"}));
    SetCharacter(5, 0, {});
    tPlayerInfoPanel& panel = Unserved();
    panel.Update();
    // Looking for the key itself tells a text that was never written from one written empty.
    EXPECT_FALSE(fUI.fControlTexts.count(0x1040B));
}

// The classes and names have three entries in each case, padded with empty texts for missing
// ships. The gauge values have one entry per ship shown, so their number also tells how many
// scenes must be revealed.
struct tShipsCase {
    const char* fName;
    std::vector<tShipCache> fShips;
    std::vector<std::string> fClasses;
    std::vector<std::string> fNames;
    std::vector<float> fGaugeValues;
};

TEST_F(PlayerInfoPanelTest, TheDisplaysShowBankCaptainTheFirstThreeShipsAndTheirGauges)
{
    // Five ships check the limit of three: D and E appear nowhere. C has damage 1.0, so its gauge
    // reads 0, yet its scene is still revealed.
    const std::vector<tShipsCase> cases = {
        {"no ship", {}, {"", "", ""}, {"", "", ""}, {}},
        {"one ship", {Ship("Vigil", 3, 0.25F)}, {"Frigate", "", ""}, {"Vigil", "", ""}, {75.0F}},
        {"five ships",
         {Ship("A", 3, 0.0F), Ship("B", 5, 0.5F), Ship("C", 7, 1.0F), Ship("D", 3, 0.0F), Ship("E", 3, 0.0F)},
         {"Frigate", "War Destroyer", "Heavy Cruiser"},
         {"A", "B", "C"},
         {100.0F, 50.0F, 0.0F}},
    };
    // The gauges must be known to the UI before Open, because the panel looks them up when it is
    // shown and keeps the pointers. The temporary panel only lends its scene names.
    for (int32_t i = 0; i < tPlayerInfoPanel::kShownShips; ++i)
        fUI.fSceneGauges[tPlayerInfoPanel().GetSceneNames()[static_cast<size_t>(i)]] = &fGauges[i];
    for (const tShipsCase& shipsCase : cases) {
        SCOPED_TRACE(shipsCase.fName);
        // The reveal and conceal counts below are per case, so the lines of the case before must
        // go.
        fUI.fLog.clear();
        SetCharacter(0x10400, 2, shipsCase.fShips);
        tPlayerInfoPanel& panel = Unserved();
        panel.Open();
        ASSERT_EQ(panel.GetGauges().size(), 3u);
        // Gives each gauge a foreign range and the value 42, so that one the panel leaves alone
        // can be told from one it sets. Update must also bring the range back to 0 to 100 for the
        // gauges it uses.
        for (tGauge& gauge : fGauges) {
            gauge.SetMinimum(-1000.0F);
            gauge.SetMaximum(1000.0F);
            gauge.mSetValue(42.0F);
        }
        panel.Update();
        // 0x10400 is 66560 in decimal, and that is the text expected.
        EXPECT_EQ(fUI.fControlTexts[tPlayerInfoPanel::kBank], std::to_string(0x10400));
        EXPECT_EQ(fUI.fControlTexts[tPlayerInfoPanel::kCaptainName], "Lt. Commander alice");
        EXPECT_EQ(Texts(tPlayerInfoPanel::kClassName1), shipsCase.fClasses);
        EXPECT_EQ(Texts(tPlayerInfoPanel::kShipName1), shipsCase.fNames);
        for (size_t ship = 0; ship < 3; ++ship) {
            const std::string scene = panel.GetSceneNames()[ship];
            // With one ship, scene 0 is revealed and its gauge reads 75, while gauges 1 and 2
            // still hold 42.
            const bool shown = ship < shipsCase.fGaugeValues.size();
            EXPECT_EQ(fUI.mCount("reveal " + scene), shown ? 1u : 0u) << scene;
            // Every scene is concealed once by the update, including those it reveals again
            // afterwards.
            EXPECT_EQ(fUI.mCount("conceal " + scene), 1u) << scene;
            EXPECT_EQ(fGauges[ship].mGetFloatValue(), shown ? shipsCase.fGaugeValues[ship] : 42.0F) << scene;
            if (shown) {
                EXPECT_EQ(fGauges[ship].mGetMinimum(), 0.0F);
                EXPECT_EQ(fGauges[ship].mGetMaximum(), 100.0F);
            }
        }
        panel.Close();
        EXPECT_TRUE(panel.GetGauges().empty());
    }
}

// A health scene that is missing, or shows no gauge, is passed over; the others go on.
TEST_F(PlayerInfoPanelTest, TheConditionDisplaySkipsAMissingSceneAndAMissingGauge)
{
    // Three different states: the first scene cannot be shown at all, the second is shown but has
    // no gauge, and the third has both.
    fUI.fMissing.insert("Ship1Health");
    fUI.fSceneGauges["Ship2Health"] = nullptr;
    fUI.fSceneGauges["Ship3Health"] = &fGauges[2];
    SetCharacter(1, 0, {Ship("A", 4, 0.0F), Ship("B", 4, 0.0F), Ship("C", 4, 0.5F)});
    tPlayerInfoPanel& panel = Unserved();
    panel.Open();
    // The nulls hold their places, so the third ship still meets the third gauge.
    EXPECT_EQ(panel.GetGauges(), (std::vector<tGauge*>{nullptr, nullptr, &fGauges[2]}));
    panel.Update();
    EXPECT_EQ(fUI.mCount("reveal Ship1Health"), 0u);
    // Only the gauge is skipped for the second ship; its scene appears all the same.
    EXPECT_EQ(fUI.mCount("reveal Ship2Health"), 1u);
    EXPECT_EQ(fUI.mCount("reveal Ship3Health"), 1u);
    EXPECT_EQ(fGauges[2].mGetFloatValue(), 50.0F);
}

TEST_F(PlayerInfoPanelTest, TheDateIsTheTimesCyclemarkAndTheEraSetsTheDifficulty)
{
    SetCharacter(1, 0, {});
    tPlayerInfoPanel& panel = Unserved();
    panel.SetCurrentTime(SomeTime());
    // The difficulty starts at 0 and the era is 1, so the check below passes only if Update wrote
    // it. The last expectation pins the era, as an era of 0 would prove nothing.
    GameInfo().SetDifficulty(0);
    panel.Update();
    std::string date;
    SomeTime().GetCyclemarkText(date);
    EXPECT_EQ(fUI.fControlTexts[tPlayerInfoPanel::kTurnNumber], date);
    EXPECT_EQ(GameInfo().GetDifficulty(), static_cast<int32_t>(SomeTime().GetEra()));
    EXPECT_EQ(SomeTime().GetEra(), 1u);
}

TEST_F(PlayerInfoPanelTest, StartUpPublishesThenRegistersForEveryTurnAndStoresTheClocksTime)
{
    const tTestLogFile log;
    tFakeRelay& clock = Clock();
    bool publishedFirst = false;
    const nSwitch::tUniqueName expected("alice", "PlayerInfoPanel");
    // Runs when the registration arrives and looks the panel up in the directory at that moment.
    // Had the panel registered before it was published, the flag would stay false.
    clock.OnMessage(tInitialize::kClockRegister, [&](const tReceived&) {
        publishedFirst = nSwitch::tSwitch::Instance()->GetObjectDirectory().FindNameInfo(expected) != nullptr;
    });
    tPlayerInfoPanel* panel = dynamic_cast<tPlayerInfoPanel*>(tPlayerInfoPanelCreator().CreateHandler());
    ASSERT_NE(panel, nullptr);
    fHandlers.push_back(panel);
    PumpUntil([&] { return clock.Count(tInitialize::kClockRegister) == 1; }, "the registration");
    tRegisterForTurnBreakRequest registration;
    ASSERT_TRUE(ReadRecord(clock.Received().front().fBytes, registration));
    // Until the clock answers, the time is the default one.
    EXPECT_EQ(panel->GetCurrentTime().GetTurn(), -1);
    EXPECT_EQ(panel->GetCurrentTime(), tCurrentTime());
    tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse response;
    response.SetTime(SomeTime());
    ASSERT_TRUE(registration.GetReturnAddress());
    // The answer goes to the address and message ID that the registration itself named, as the
    // real clock would send it.
    fBench->InjectRecord(*registration.GetReturnAddress(), registration.GetReturnMessageID(), response, BenchOrigin(1));
    PumpUntil([&] { return panel->GetCurrentTime() == SomeTime(); }, "the clock's time");

    EXPECT_EQ(panel->GetUniqueName(), expected);
    EXPECT_TRUE(publishedFirst);
    EXPECT_EQ(registration.GetUniqueName(), expected);
    EXPECT_EQ(registration.GetTurnFrequency(), 1u);
    // The low 16 bits are 1, which is also the code of kTurnBreak. The upper half must therefore
    // not be zero, or the clock's answer would carry the same ID as a turn break.
    EXPECT_EQ(registration.GetReturnMessageID() & 0xFFFF, 1u);
    EXPECT_NE(registration.GetReturnMessageID() >> 16, 0u);
    EXPECT_NE(log.Contents().find("MetaClient: kInitialize (Player)"), std::string::npos);

    // The panel manager's seam answers the live panel's time.
    tCurrentTime seen;
    panel->GetCampaignTime(seen);
    EXPECT_EQ(seen, SomeTime());
}

TEST_F(PlayerInfoPanelTest, ATurnBreakStoresTheTimeThenAcknowledgesAndLogsTheTurnLine)
{
    const tTestLogFile log;
    tFakeRelay& clock = Clock();
    tPlayerInfoPanel& panel = Served();
    tCurrentTime atAcknowledgement;
    std::atomic<int> acknowledgements{0};
    // Captures the panel's time when the acknowledgement arrives, which shows that it was stored
    // before the acknowledgement was sent. The counter rises last, so once the test sees 1 the
    // captured time is complete.
    clock.OnMessage(tTurnAnnouncement::kAcknowledgeMessageID, [&](const tReceived&) {
        atAcknowledgement = panel.GetCurrentTime();
        ++acknowledgements;
    });
    fBench->InjectRecord(*panel.GetAddress(), tPlayerInfoPanel::kTurnBreak, tTurnAnnouncement(SomeTime(), true),
                         BenchOrigin(1));
    PumpUntil([&] { return acknowledgements.load() == 1; }, "the acknowledgement");
    EXPECT_EQ(atAcknowledgement, SomeTime());
    const std::string lines = log.Contents();
    EXPECT_NE(lines.find("MetaClient: kTurnBreak (Player)"), std::string::npos);
    EXPECT_NE(lines.find("MetaClient: tPlayerInfoPanel done with turn"), std::string::npos);

    // One that does not read stores nothing and is not acknowledged.
    fBench->Inject(*panel.GetAddress(), tPlayerInfoPanel::kTurnBreak, "\x01", BenchOrigin(1));
    // There is no event to wait for here, so the queue is pumped and the count and time are then
    // checked to be unchanged.
    PumpAll();
    EXPECT_EQ(acknowledgements.load(), 1);
    EXPECT_EQ(panel.GetCurrentTime(), SomeTime());
}

// The program's places hold both panels' makers and the information panel's rows.
TEST(PlayerPanelsPlaces, TheInformationPanelIsFixedPanelZeroWithItsRowsAndTheMedalsTabFive)
{
    // File-scope initializers fill the slots before main runs, so this test needs neither fixture
    // nor panel.
    const nPanelMgrSlots::tSlots& slots = nPanelMgrSlots::Slots();
    EXPECT_TRUE(slots.fFixedPanels.count(tPlayerInfoPanel::kFixedOrder));
    EXPECT_TRUE(slots.fTabPanels.count(tMedalsPanel::kTab));
    // An assertion, since at() below would throw if the rows were missing.
    ASSERT_TRUE(slots.fControlRows.count(tPlayerInfoPanel::kControlRowsOrder));
    EXPECT_EQ(slots.fControlRows.at(tPlayerInfoPanel::kControlRowsOrder), tPlayerInfoPanel::GetControlTable());
}

// Who may send the two player panels their messages: a client link reaches neither, the
// information panel's start-up runs only from this process, its turn break from a server.
struct tOriginCase {
    const char* fName;
    bool fMedals;
    uint16_t fCode;
    // Handed to BenchOrigin: in these cases 1 is a server, such as the clock, while 2 and 3 are
    // clients.
    uint8_t fSender;
    bool fRefused;
};

TEST_F(PlayerInfoPanelTest, AClientOrAForgedSelfSendRunsNothingAndIsCounted)
{
    // A server is refused for the start-up as well, because the panel lists kInitialize among the
    // codes only its own process may send. The same sender is accepted for the turn break.
    const std::vector<tOriginCase> cases = {
        {"information start-up from a client", false, tPlayerInfoPanel::kInitialize, 2, true},
        {"information start-up from a server", false, tPlayerInfoPanel::kInitialize, 1, true},
        {"turn break from a client", false, tPlayerInfoPanel::kTurnBreak, 2, true},
        {"turn break from another player's client", false, tPlayerInfoPanel::kTurnBreak, 3, true},
        {"turn break from the clock", false, tPlayerInfoPanel::kTurnBreak, 1, false},
        {"medals from a client", true, 0, 2, true},
        {"medals code 1 from a client", true, 1, 2, true},
    };
    tFakeRelay& clock = Clock();
    for (const tOriginCase& originCase : cases) {
        SCOPED_TRACE(originCase.fName);
        tMetaClientPanel* panel = nullptr;
        if (originCase.fMedals) {
            panel = dynamic_cast<tMetaClientPanel*>(tMedalsPanelCreator().CreateHandler());
            ASSERT_NE(panel, nullptr);
            fHandlers.push_back(panel);
        } else {
            // A fresh panel for each case starts with the default time, so a time stored in an
            // earlier case cannot satisfy the check at the end.
            panel = &Served();
        }
        PumpAll();
        // Taken after the pump, so the panel's own start-up is already counted. If the injected
        // start-up ran, it would register again and raise the number.
        const size_t registrations = clock.Count(tInitialize::kClockRegister);
        const uint64_t refused = panel->RefusedCount();
        // The same announcement is sent whatever the code, so only the code and the sender decide
        // between the cases.
        fBench->InjectRecord(*panel->GetAddress(), originCase.fCode, tTurnAnnouncement(SomeTime(), false),
                             BenchOrigin(originCase.fSender));
        PumpAll();
        EXPECT_EQ(panel->RefusedCount(), refused + (originCase.fRefused ? 1 : 0));
        EXPECT_EQ(clock.Count(tInitialize::kClockRegister), registrations);
        // Only the information panel keeps a time. It must equal the announced one exactly when
        // the message was accepted.
        if (auto* info = dynamic_cast<tPlayerInfoPanel*>(panel))
            EXPECT_EQ(info->GetCurrentTime() == SomeTime(), !originCase.fRefused);
    }
}

}  // namespace nPlayerInfoPanelTest
