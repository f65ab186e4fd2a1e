// The turn's map work on the bench over a stored 4 x 4 map with fakes of the clock, the
// database, the character server, the news and notification servers: the turn break's
// steps and their order, the stores of a hex and of the matrix, the computer fleets'
// moves and battles, a battle's outcome and its follow-up, base victory points, the
// base computer characters and their repair, and who may ask.
#include "Meta/MetaDatabase/CompressedPosition.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MoveAIRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/ProcessBattleRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestBaseTransitionVictoryPointAdjustment.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestChangeHexAttribute.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/TakeCensusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/testing/MapBench.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace nMapTurnBreakTest {

using namespace nMapTest;
using namespace nStoredProcedureArguments;
using namespace nAsyncMapProcedures;

constexpr uint32_t kAlice = 1;
// A roaming computer character is logged on, whereas a base one carries the base flag instead. The
// tests rely on the difference to show which of them a procedure touches.
constexpr uint32_t kComputer = tServCharacter::kAI | tServCharacter::kLoggedOn;
constexpr uint32_t kBaseComputer = tServCharacter::kAI | tServCharacter::kBaseAI;

// Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Start puts up the servers over a stored map, the helpers send one message and let the bench run,
// and the tests then look at what the fakes received. StoredHex reads the database's side and
// Ctlr() the map server's memory; comparing the two shows whether a refused store left the memory
// alone.
class MapTurnBreakTest : public tMapBenchTest {
protected:
    std::string Logged() const { return fLog.Messages(); }
    // Down before the next row of a table.
    void Restart()
    {
        // The watchdog stops first so that it does not run on while the bench is torn down. The
        // store is replaced last, because the servers use the old one until the bench is gone.
        fWatchdog->Shutdown();
        fWatchdog.reset();
        fBench.reset();
        fStore = std::make_shared<tMapStore>();
    }

    // A stored 4 x 4 map of empire 3; (0, 0) neutral with a planet; (3, 3) the single hex
    // of empire 2 with a starbase; every hex 100 base and 60 current victory points.
    // Alice (human, empire 3) at (1, 1).
    void Start(const std::string& metaMap = "", const std::string& score = "",
               nServerTest::tServerTestBench::ePool pool = nServerTest::tServerTestBench::kOneThread)
    {
        // Profiles, map and characters must all be in place before Launch, since the servers read
        // them as they start.
        WriteProfile(metaMap);
        fFolder.Write("Profiles/Test/Score.gf", "Name = Score" + kEnd + score);
        fStore->fDescription = tMetaMapDesc(4, 4, true);
        // Each exception gives column, row and control first; its fifth number is the planet and
        // its sixth the base. All other hexes belong to empire 3.
        fStore->fHexes = Grid(4, 4, 3, {{0, 0, 15, 0, 1, 0}, {3, 3, 2, 0, 0, 1}});
        for (tMetaMapHex& hex : fStore->fHexes) {
            hex.SetBaseVictoryPoints(100);
            hex.SetCurrentVictoryPoints(60);
        }
        PutCharacter(Character(kAlice, "alice", tHexPoint(1, 1), 3));
        Launch(kPublished, pool);
        fAliceMissions = &fBench->FakeClient("alice", "MissionRelayNameC");
    }
    // Returns a copy made under the lock, because the fake database may be writing on another
    // thread. A position that is not on the map gives a default hex.
    tMetaMapHex StoredHex(int32_t column, int32_t row)
    {
        std::scoped_lock lock(fStore->fMutex);
        for (const tMetaMapHex& hex : fStore->fHexes)
            if (hex.GetPosition() == tHexPoint(column, row))
                return hex;
        return tMetaMapHex();
    }
    // Injected with the local origin, which the map server accepts; the last test sends the same
    // kind of record from a client and sees it refused. The turn in it is 3.
    void Announce()
    {
        fBench->InjectRecord(Own(), kTurnBreak, tTurnAnnouncement(tCurrentTime(3, 4, 60000, 2163, 0, 7, 20), true),
                             nSwitch::tOrigin::Local());
        fBench->Pump();
    }
    // Pumps first so that news still on its way is included.
    std::vector<std::string> EnglishNews()
    {
        fBench->Pump();
        std::vector<std::string> texts;
        for (const auto& request : RecordsOf<tReportNewsRequest>(*fNews, 3))
            texts.push_back(request.GetNewsStory().GetIdiom().GetText(0));
        return texts;
    }
    // Counts over all news since the start, not since the last call, so a phrase expected once
    // must not have turned up in an earlier step.
    size_t NewsContaining(const std::string& part)
    {
        const std::vector<std::string> texts = EnglishNews();
        return size_t(std::count_if(texts.begin(), texts.end(),
                                    [&](const std::string& text) { return text.find(part) != std::string::npos; }));
    }
    // The notification events of the category and event.
    std::vector<uint32_t> Notified(uint32_t category, uint8_t event)
    {
        // The extra id names what the event is about: a packed position for a changed hex, a
        // character's id for a character. Like the news, the events add up from the start.
        fBench->Pump();
        std::vector<uint32_t> extras;
        for (const tNotifyEvent& notice : RecordsOf<tNotifyEvent>(*fNotify, 3))
            if (notice.GetCategory() == category && notice.GetNotifyEvent() == event)
                extras.push_back(notice.GetExtraID());
        return extras;
    }
    // Answers are looked up by code, so each battle in a test needs a code of its own; with a
    // repeated one, two answers would be found. The value 99 stands for no single answer and
    // matches no expected result.
    uint32_t Battle(const tHexPoint& hex, uint32_t kind, uint32_t empire, bool pureAI = false, uint16_t code = 1)
    {
        Ask(kProcessBattle, tProcessBattleRequest(tRefPtr<nSwitch::tAddress>(), 0, hex, kind, empire, 15, pureAI),
            code);
        const auto answers = Answers<tProcessBattleRequest::tProcessBattleRequestResponse>(code);
        return answers.size() == 1 ? answers.front().GetResult() : 99;
    }
    // Nothing answers this request, so the pump is what makes sure its effects are in the store
    // before the test looks. Operation 0 adds a base's points and 1 takes them away.
    void Adjust(const tHexPoint& hex, uint32_t baseType, uint32_t empire, uint32_t operation)
    {
        fBench->InjectRecord(Own(), kBaseTransition,
                             tRequestBaseTransitionVictoryPointAdjustment(hex, baseType, empire, operation),
                             nSwitch::tOrigin::Local());
        fBench->Pump();
    }

    // Belongs to the bench, so it is good only until Restart; the next Start sets it again.
    tFakeClientRelay* fAliceMissions = nullptr;
};

// Each step is recognised by a message with which it reaches another server, and is noted under
// the number of its map procedure.
TEST_F(MapTurnBreakTest, ATurnRunsItsStepsInOrderAndAcknowledgesAtTheEnd)
{
    Start();
    // The fakes may call back on other threads, so the list is guarded on both sides.
    std::mutex mutex;
    std::vector<std::string> steps;
    auto note = [&](const char* step) {
        return [&mutex, &steps, step](const tReceived&) {
            std::scoped_lock lock(mutex);
            steps.emplace_back(step);
        };
    };
    // The hooks go in after Start, so that the stores and the census of the start-up are not noted
    // as steps of the turn.
    fDatabase->OnMessage(45, note("20"));
    fDatabase->OnMessage(46, note("21"));
    fCharacterServer->OnMessage(7, note("15"));
    fCharacterServer->OnMessage(12, note("16"));
    fNews->OnMessage(3, note("news"));
    fClock->OnMessage(5, note("acknowledged"));
    Announce();
    std::scoped_lock lock(mutex);
    // An ASSERT and not an EXPECT, because the iterators below need at least four entries.
    ASSERT_GE(steps.size(), 6u);
    // Only these four have a fixed order. The news and the acknowledgement may come in either
    // order, so they are merely counted.
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 4),
              (std::vector<std::string>{"20", "21", "15", "16"}));
    // The economic report (the first one is always due) and the acknowledgement follow.
    EXPECT_GE(std::count(steps.begin() + 4, steps.end(), "news"), 1);
    EXPECT_EQ(std::count(steps.begin() + 4, steps.end(), "acknowledged"), 1);
    EXPECT_EQ(Relay().GetCurrentTurn(), 3u);
}

// With one thread, a step that blocked while waiting for another would hang the turn. With the
// unlimited pool steps may overlap, which would show a dependence on the single thread's order.
TEST_F(MapTurnBreakTest, AWholeTurnPassesOnOneThreadAndOnAnUnlimitedPool)
{
    using nServerTest::tServerTestBench;
    const std::vector<tServerTestBench::ePool> pools{tServerTestBench::kOneThread, tServerTestBench::kUnlimited};
    for (size_t row = 0; row < pools.size(); ++row) {
        SCOPED_TRACE(row);
        // The fixture is fresh for the first row, so only the second needs the restart.
        if (row != 0)
            Restart();
        Start("", "", pools[row]);
        // Without a computer character no move would be stored, and the count of message 10 below
        // would stay at 0.
        PutCharacter(FleetCharacter(11, 3, tHexPoint(0, 3), kComputer, {10}));
        // The start-up's own stores and census come before.
        const size_t stored = fDatabase->Count(46);
        const size_t asked = fCharacterServer->Count(7);
        Announce();
        // Waits for the event itself, as work in the unlimited pool may still be running.
        fBench->WaitFor([this] { return fClock->Count(5) == 1; }, "the acknowledgement");
        // The cooled matrix stored (and again by the lone fleet's battle), the census taken
        // and the fleet's move stored before the acknowledgement; the economic report told
        // (on its own message, maybe after it).
        EXPECT_GT(fDatabase->Count(46), stored);
        // One turn takes one census, and the single fleet's move goes out in one store.
        EXPECT_EQ(fCharacterServer->Count(7), asked + 1);
        EXPECT_EQ(fCharacterServer->Count(10), 1u);
        fBench->WaitFor([this] { return NewsContaining(" total economic points.") >= 1; }, "the economic report");
        EXPECT_EQ(fClock->Count(5), 1u);
    }
}

// Runs once with the store accepted and once refused. Sevrani is listed with 3, so its 25 becomes
// 22, while an unlisted race loses the default 10: 25 becomes 15 and 4 stops at 0. When the store
// is refused the controller still holds 25 and 4.
TEST_F(MapTurnBreakTest, TheStoredMatrixIsCooledAndAFailedStoreLeavesTheControllersOwn)
{
    for (uint32_t result : {0u, 1u}) {
        SCOPED_TRACE(result);
        Start("[PoliticalTensionDec]" + kEnd + "Sevrani = 3" + kEnd);
        // Rows and entries by position, as the database keeps them.
        const int32_t sevrani = tMapCtlrS::ParseRaceName("Sevrani");
        // Some row other than the listed one, whatever number the name parses to.
        const int32_t other = sevrani == 0 ? 1 : 0;
        tPoliticalTensionMatrix matrix;
        for (int32_t race = 0; race < 4; ++race) {
            auto& entries = matrix.GetRows().emplace_back(race).GetEntries();
            // The last entry is below the default decrease and so shows the stop at 0. The ratios
            // start at 0, so a ratio of 1 later can only come from working them out again.
            for (int32_t j = 0; j < 4; ++j)
                entries.emplace_back(j, j == 3 ? 4 : 25, 0.0f);
        }
        {
            std::scoped_lock lock(fStore->fMutex);
            fStore->fMatrix = matrix;
            fStore->fResults[46] = result;
        }
        // The controller gets the same values as the store, so that after a refusal unchanged
        // numbers prove it kept its own matrix.
        Ctlr().SetPoliticalTensionMatrix(matrix);
        const size_t censuses = fCharacterServer->Count(7);
        Announce();
        const tPoliticalTensionMatrix held = Ctlr().GetPoliticalTensionMatrix();
        // An ASSERT, since the rows are indexed below.
        ASSERT_EQ(held.GetRows().size(), 4u);
        EXPECT_EQ(held.GetRows()[size_t(sevrani)].GetEntries()[0].GetValue(), result == 0 ? 22 : 25);
        EXPECT_EQ(held.GetRows()[size_t(other)].GetEntries()[0].GetValue(), result == 0 ? 15 : 25);
        EXPECT_EQ(held.GetRows()[size_t(other)].GetEntries()[3].GetValue(), result == 0 ? 0 : 4);
        if (result == 0)
            EXPECT_FLOAT_EQ(held.GetRows()[size_t(other)].GetEntries()[0].GetRatio(), 1.0f);
        // The census and the acknowledgement come in both rounds: a refused matrix does not stop
        // the turn.
        EXPECT_EQ(fCharacterServer->Count(7), censuses + 1);
        EXPECT_EQ(fClock->Count(5), 1u);
        Restart();
    }
}

// Control goes from 3 to 7 with the store accepted and then refused. A refusal must reach the
// asker as the result, leave the controller at 3 and notify nobody.
TEST_F(MapTurnBreakTest, AHexIsStoredAnnouncedAndAnsweredFailuresIncluded)
{
    for (uint32_t result : {0u, 1u}) {
        SCOPED_TRACE(result);
        Start();
        fStore->fResults[43] = result;
        // A copy, so the change stays out of the controller until the update procedure puts it
        // there.
        tMetaMapHex changed = Ctlr().GetHex(2, 1);
        changed.SetPoliticalControl(7);
        Ask(kUpdateHex, tMetaMapHexUpdateRequest(tRefPtr<nSwitch::tAddress>(), 0, changed));
        const auto answers = Answers<tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse>();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers.front().GetResult(), result);
        EXPECT_EQ(Ctlr().GetHex(2, 1).GetPoliticalControl(), result == 0 ? 7u : 3u);
        EXPECT_EQ(Notified(2, 0).size(), result == 0 ? 1u : 0u);
        if (result == 0)
            EXPECT_EQ(Notified(2, 0).front(), tCompressedPosition(2, 1).GetPacked());
        Restart();
    }
}

// Only the human alice is on the map. The request must still be answered, or a turn break would
// wait for ever at this step; no move is stored and no hex is taken for a battle.
TEST_F(MapTurnBreakTest, WithoutComputerCharactersNothingMoves)
{
    Start();
    Ask(kMoveAIs, tMoveAIRequest(tRefPtr<nSwitch::tAddress>(), 0));
    EXPECT_EQ(Answers<tMoveAIRequest::tMoveAIRequestResponse>().size(), 1u);
    EXPECT_EQ(fCharacterServer->Count(10), 0u);
    EXPECT_EQ(fDatabase->Count(42), 0u);
}

// Three fleets could each bring a battle, but the budget allows two. The counts are read straight
// after the answer, so the test also shows that the answer waits for the battles.
TEST_F(MapTurnBreakTest, ComputerFleetsMoveAndTheirEncountersAreResolvedWithinTheBudget)
{
    Start("[Census]" + kEnd + "MaxBattlesPerTurn = 2" + kEnd);
    // Three computer characters alone in separate hexes far from alice, each one battle.
    PutCharacter(FleetCharacter(11, 3, tHexPoint(0, 3), kComputer, {10}));
    PutCharacter(FleetCharacter(12, 3, tHexPoint(3, 0), kComputer, {10}));
    PutCharacter(FleetCharacter(13, 4, tHexPoint(3, 2), kComputer, {10}));
    Ask(kMoveAIs, tMoveAIRequest(tRefPtr<nSwitch::tAddress>(), 0));
    fBench->WaitFor([this] { return Answers<tMoveAIRequest::tMoveAIRequestResponse>().size() == 1; },
                    "the moves' answer");
    // One store carries the moves of all three fleets. Event 15 comes once for the whole move and
    // event 4 once for each fleet.
    EXPECT_EQ(fCharacterServer->Count(10), 1u);
    EXPECT_EQ(Notified(0, 15).size(), 1u);
    EXPECT_EQ(Notified(0, 4).size(), 3u);
    // The test does not foresee where a fleet goes. It checks instead that the stored place and
    // the controller's record agree.
    for (uint32_t id : {11u, 12u, 13u}) {
        const tHexPoint moved = StoredCharacter(id).GetLocation();
        tHexPoint recorded;
        ASSERT_TRUE(Ctlr().GetCharacterLocation(nDatabase::tID(id), recorded));
        EXPECT_EQ(recorded, moved);
    }
    // Two battles of the possible ones: each took and wrote back a hex.
    EXPECT_EQ(fDatabase->Count(42), 2u);
    EXPECT_EQ(fDatabase->Count(43), 2u);
}

// One failure must not break the chain: both battles are tried, both are logged, and the moves are
// still answered, so a turn break could go on.
TEST_F(MapTurnBreakTest, AFailedBattleIsLoggedAndTheNextIsSent)
{
    Start();
    // The database refuses every hex for update: each battle fails.
    PutCharacter(FleetCharacter(11, 3, tHexPoint(0, 3), kComputer, {10}));
    PutCharacter(FleetCharacter(12, 3, tHexPoint(3, 0), kComputer, {10}));
    fStore->fResults[42] = 1;
    Ask(kMoveAIs, tMoveAIRequest(tRefPtr<nSwitch::tAddress>(), 0));
    fBench->WaitFor([this] { return Answers<tMoveAIRequest::tMoveAIRequestResponse>().size() == 1; },
                    "the moves' answer");
    EXPECT_EQ(fDatabase->Count(42), 2u);
    EXPECT_EQ(Occurrences(Logged(), "tMoveAIs::OnBattleProcessed did not get back a success"), 2u);
}

// A neutral hex falls in two victories of empire 2. The first takes 60 points down to 25 and
// leaves it neutral, the second uses up the rest and hands it over.
TEST_F(MapTurnBreakTest, ABattleChangesItsHexAndTellsTheNews)
{
    Start();
    // Kind 0 changes nothing but takes and writes back the matrix and the hex.
    const size_t matrices = fDatabase->Count(45);
    const size_t stored = fDatabase->Count(46);
    EXPECT_EQ(Battle(tHexPoint(0, 0), 0, 2), 0u);
    EXPECT_EQ(StoredHex(0, 0).GetPoliticalControl(), 15u);
    EXPECT_EQ(StoredHex(0, 0).GetCurrentVictoryPoints(), 60u);
    // Even a battle without effect stores the matrix and the hex it took, each once.
    EXPECT_EQ(fDatabase->Count(45), matrices + 1);
    EXPECT_EQ(fDatabase->Count(46), stored + 1);
    EXPECT_EQ(fDatabase->Count(42), 1u);
    EXPECT_EQ(fDatabase->Count(43), 1u);
    // Kind 1 of empire 2 at difficulty 0: 60 - 35 = 25, above the threshold 0.
    EXPECT_EQ(Battle(tHexPoint(0, 0), 1, 2, false, 2), 0u);
    EXPECT_EQ(StoredHex(0, 0).GetCurrentVictoryPoints(), 25u);
    EXPECT_EQ(NewsContaining("has been attacked by the"), 1u) << ::testing::PrintToString(EnglishNews());
    // 25 - 35 falls below the threshold, so this time the control changes.
    EXPECT_EQ(Battle(tHexPoint(0, 0), 1, 2, false, 3), 0u);
    EXPECT_EQ(StoredHex(0, 0).GetPoliticalControl(), 2u);
    // The new owner has to show in the controller as well as in the store.
    EXPECT_EQ(Ctlr().GetHex(0, 0).GetPoliticalControl(), 2u);
    EXPECT_EQ(NewsContaining("has been taken by the"), 1u) << ::testing::PrintToString(EnglishNews());
}

// Two failures at different depths. A position off the map is turned down before the matrix is
// even taken, so message 45 is not sent. A refused hex store comes at the end, and the controller
// then keeps its 60 points.
TEST_F(MapTurnBreakTest, NoLocationAndAFailedHexUpdateAnswerFailure)
{
    Start();
    const size_t matrices = fDatabase->Count(45);
    EXPECT_EQ(Battle(tHexPoint(-1, -1), 1, 2, true), 1u);
    EXPECT_EQ(fDatabase->Count(45), matrices);
    fStore->fResults[43] = 1;
    EXPECT_EQ(Battle(tHexPoint(1, 2), 1, 4, false, 2), 1u);
    EXPECT_EQ(Ctlr().GetHex(1, 2).GetCurrentVictoryPoints(), 60u);
    EXPECT_EQ(Occurrences(Logged(), "could not update the hex!"), 1u);
}

// The threshold is half of the 100 base points, here 50. The lost hex turns neutral and does not
// go to the winner, its base character turns with it, and the loss of the last hex is announced to
// the humans of other empires.
TEST_F(MapTurnBreakTest, ACapturedBaseTurnsItsCharactersAndALostEmpireIsToldToEveryHuman)
{
    Start("[Battle]" + kEnd + "MinVictoryPointsForPlayerVictory = 0.5" + kEnd);
    PutCharacter(FleetCharacter(20, 2, tHexPoint(3, 3), kBaseComputer, {100}, 16));
    // Of the same empire as character 20 but on another hex, so it must stay with empire 2.
    PutCharacter(FleetCharacter(21, 2, tHexPoint(2, 2), kBaseComputer, {100}, 16));
    // A second human in a third empire shows that the event is not sent to the winner's side
    // alone.
    tServCharacter bob = Character(2, "bob", tHexPoint(2, 2), 4);
    PutCharacter(bob);
    tFakeClientRelay& bobMissions = fBench->FakeClient("bob", "MissionRelayNameC");
    // Empire 3 wins at (3, 3), the single hex of empire 2: 60 - 35 is below 50.
    EXPECT_EQ(Battle(tHexPoint(3, 3), 1, 3), 0u);
    fBench->WaitFor([&] { return bobMissions.Count(7) == 1; }, "bob's campaign event");
    EXPECT_EQ(StoredHex(3, 3).GetPoliticalControl(), 15u);
    EXPECT_EQ(StoredCharacter(20).GetPoliticalControl(), 15);
    EXPECT_EQ(StoredCharacter(20).GetRace(), 15);
    EXPECT_EQ(StoredCharacter(21).GetPoliticalControl(), 2);
    // Only the character on the lost hex is announced as changed.
    EXPECT_EQ(Notified(0, 10), std::vector<uint32_t>{20});
    for (tFakeClientRelay* relay : {fAliceMissions, &bobMissions}) {
        const auto events = RecordsOf<tDisplayCampaignEvent>(*relay, 7);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events.front().GetEventType(), 8u);
        EXPECT_EQ(events.front().GetEmpire(), 2u);
    }
    EXPECT_EQ(NewsContaining("has lost control of sector (3,3)"), 1u) << ::testing::PrintToString(EnglishNews());
}

// The base's own hex gains the primary 10 points, to 110 base and 70 current. Neighbours of the
// same empire gain the secondary 5, to 65, while a neighbour of another empire stays at 60.
TEST_F(MapTurnBreakTest, ABaseRaisesItsHexAndTheOwnNeighbours)
{
    const std::string score = "[StarBase/Transition/VictoryPoints]" + kEnd + "Primary = 10" + kEnd + "Secondary = 5" +
                              kEnd + "[Base/Transition]" + kEnd + "MinimumVictoryPoints = 55" + kEnd;
    Start("", score);
    {
        // Changed in the store alone, not in the controller, so the 60 points expected below show
        // that the owner is read from the database.
        std::scoped_lock lock(fStore->fMutex);
        for (tMetaMapHex& hex : fStore->fHexes)
            if (hex.GetPosition() == tHexPoint(2, 1))
                hex.SetPoliticalControl(4);
    }
    // Around (2, 2): (1, 1), (2, 1) of empire 4, (3, 1), (3, 2), (2, 3), (1, 2).
    Adjust(tHexPoint(2, 2), 1, 3, 0);
    EXPECT_EQ(StoredHex(2, 2).GetBaseVictoryPoints(), 110u);
    EXPECT_EQ(StoredHex(2, 2).GetCurrentVictoryPoints(), 70u);
    for (const tHexPoint& raised :
         {tHexPoint(1, 1), tHexPoint(3, 1), tHexPoint(3, 2), tHexPoint(2, 3), tHexPoint(1, 2)})
        EXPECT_EQ(StoredHex(raised.GetColumn(), raised.GetRow()).GetCurrentVictoryPoints(), 65u);
    EXPECT_EQ(StoredHex(2, 1).GetCurrentVictoryPoints(), 60u);
    EXPECT_EQ(StoredHex(0, 0).GetCurrentVictoryPoints(), 60u);
    // A removal stops at the minimum.
    Adjust(tHexPoint(2, 2), 1, 3, 1);
    // Two removals take the base points from 110 to 90, which the minimum does not touch. The
    // current points go from 70 to 60, and the second removal stops at 55 where it would have
    // reached 50.
    Adjust(tHexPoint(2, 2), 1, 3, 1);
    EXPECT_EQ(StoredHex(2, 2).GetBaseVictoryPoints(), 90u);
    EXPECT_EQ(StoredHex(2, 2).GetCurrentVictoryPoints(), 55u);
    // In a corner the off-map neighbours are thrown out.
    const size_t before = Occurrences(Logged(), "Throwing out a bad OnChangeHexAttribute request");
    // Of the six neighbours of (0, 3), (0, 2), (1, 2) and (1, 3) are on the map, while (-1, 2),
    // (-1, 3) and (0, 4) are not, which makes three log lines. The hex itself still rises by 10.
    Adjust(tHexPoint(0, 3), 1, 3, 0);
    EXPECT_EQ(Occurrences(Logged(), "Throwing out a bad OnChangeHexAttribute request"), before + 3);
    EXPECT_EQ(StoredHex(0, 3).GetCurrentVictoryPoints(), 70u);
}

// A change that turns out to be unsupported still ends with the hex written back, so message 43
// goes up by one while the points stay the same.
TEST_F(MapTurnBreakTest, AnUnsupportedChangeWritesItsHexBackUnchanged)
{
    Start();
    struct tCase {
        uint32_t fAttribute;
        uint32_t fOperation;
        uint32_t fAction;
        const char* fLine;
    };
    // One row for each thing that can be unknown: the attribute 2, the political action 4 and the
    // operation 7. The other numbers of each row stay at values that bring the request as far as
    // that check.
    for (const tCase& row : std::vector<tCase>{{2, 0, 1, "Attribute change: 2 not supported"},
                                               {3, 0, 4, "Unknown political action requested"},
                                               {3, 7, 1, "Operation: 7 not supported"}}) {
        SCOPED_TRACE(row.fLine);
        const size_t written = fDatabase->Count(43);
        // The payload's 50 points would show in the hex's 60 if the change were applied after all.
        fBench->InjectRecord(Own(), kChangeHexAttribute,
                             tRequestChangeHexAttribute(row.fAttribute, row.fOperation,
                                                        tRequestChangeHexAttribute::tPlayLoad(50, row.fAction, 3),
                                                        tHexPoint(1, 2)),
                             nSwitch::tOrigin::Local());
        fBench->Pump();
        EXPECT_EQ(fDatabase->Count(43), written + 1);
        EXPECT_EQ(StoredHex(1, 2).GetCurrentVictoryPoints(), 60u);
        EXPECT_EQ(Occurrences(Logged(), row.fLine), 1u);
    }
}

// There are two places for a base character, the base at (1, 1) and the planet at (2, 2). Of 30
// and 31 the first stays. 32 differs from 34 in its last number and 33 in having two ships, so
// only 34 fits. 35 stands where there is no base, and 36 is no base character and is left alone.
TEST_F(MapTurnBreakTest, TheRepairKeepsOneFittingBaseCharacterPerBase)
{
    for (uint32_t storeResult : {0u, 1u}) {
        SCOPED_TRACE(storeResult);
        WriteProfile();
        // The last argument says that the repair has not been done yet, which is what makes the
        // launch run it.
        fStore->fDescription = tMetaMapDesc(4, 4, false);
        fStore->fHexes = Grid(4, 4, 3, {{1, 1, 3, 0, 0, 1}, {2, 2, 3, 0, 2, 0}});
        fStore->fResults[40] = storeResult;
        // The log lives on across Restart, so the second round has to compare with the count
        // before it.
        const size_t repairs = Occurrences(Logged(), "Fix BaseAIBug: Keeping 2 and removing 4 Base AIs");
        PutCharacter(FleetCharacter(30, 3, tHexPoint(1, 1), kBaseComputer, {100}, 16));
        PutCharacter(FleetCharacter(31, 3, tHexPoint(1, 1), kBaseComputer, {100}, 16));
        PutCharacter(FleetCharacter(32, 3, tHexPoint(2, 2), kBaseComputer, {100}, 15));
        PutCharacter(FleetCharacter(33, 3, tHexPoint(2, 2), kBaseComputer, {100, 100}, 18));
        PutCharacter(FleetCharacter(34, 3, tHexPoint(2, 2), kBaseComputer, {100}, 18));
        PutCharacter(FleetCharacter(35, 3, tHexPoint(0, 3), kBaseComputer, {100}, 16));
        PutCharacter(FleetCharacter(36, 3, tHexPoint(0, 3), kComputer, {100}, 16));
        Launch();
        fBench->WaitFor([this] { return fDatabase->Count(40) == 1; }, "the repair's store");
        std::vector<uint32_t> left;
        {
            std::scoped_lock lock(fStore->fMutex);
            for (const auto& [id, character] : fStore->fCharacters)
                left.push_back(id);
            // A refused store leaves the mark unset although the characters are gone, so a later
            // launch would run the repair again.
            EXPECT_EQ(fStore->fDescription.GetCorrectedBaseAIs(), storeResult == 0);
        }
        EXPECT_EQ(left, (std::vector<uint32_t>{30, 34, 36}));
        EXPECT_EQ(Occurrences(Logged(), "Fix BaseAIBug: Keeping 2 and removing 4 Base AIs"), repairs + 1);
        Restart();
        std::scoped_lock lock(fStore->fMutex);
        fStore->fCharacters.clear();
    }
}

// One base with one fitting character leaves nothing to remove, so no removal is sent. The mark
// must be set all the same, or each launch would repeat the repair.
TEST_F(MapTurnBreakTest, WithNothingToRemoveTheRepairOnlyMarks)
{
    WriteProfile();
    fStore->fDescription = tMetaMapDesc(4, 4, false);
    fStore->fHexes = Grid(4, 4, 3, {{1, 1, 3, 0, 0, 1}});
    PutCharacter(FleetCharacter(30, 3, tHexPoint(1, 1), kBaseComputer, {100}, 16));
    Launch();
    fBench->WaitFor([this] { return fStore->fDescription.GetCorrectedBaseAIs(); }, "the repair's mark");
    EXPECT_EQ(fDatabase->Count(25), 0u);
}

// No map is stored, so the servers build it from the map file. Two of its 16 cells carry something
// to guard, a planet and a base, and each gets one character.
TEST_F(MapTurnBreakTest, ANewMapMakesOneBaseCharacterPerBase)
{
    WriteProfile();
    std::vector<tFileCell> cells(16, tFileCell{0, 10});
    cells[0].fPlanet = 1;
    cells[5].fBase = 1;
    fFolder.Write("maps/Current.mvm", MapFileText({"Draketh"}, 4, 4, cells));
    Launch();
    fBench->WaitFor([this] { return fCharacterServer->Count(4) >= 1; }, "the base characters");
    std::vector<tAICharacterParameters> based;
    for (const auto& request : RecordsOf<tCreateAICharactersRequest>(*fCharacterServer, 4))
        for (const tAICharacterParameters& parameters : request.GetParameters())
            if (parameters.GetIsBase())
                based.push_back(parameters);
    ASSERT_EQ(based.size(), 2u);
    // The team numbers of base characters start at 1000, whereas the census numbers its creations
    // from 100.
    EXPECT_EQ(based[0].GetMissionTeam(), 1000u);
    EXPECT_EQ(based[1].GetMissionTeam(), 1001u);
}

// The other tests send records like these with the local origin; here they come from a client.
// Each of the four must be refused before it touches the database or the turn.
TEST_F(MapTurnBreakTest, AClientCannotForceTheTurnsWork)
{
    Start();
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", kViewPortHandlerName);
    const size_t refusals = Refusals();
    const size_t matrices = fDatabase->Count(45);
    mallory.SendRecord(Own(), kProcessBattle,
                       tProcessBattleRequest(mallory.GetAddress(), 0, tHexPoint(0, 0), 1, 9, 15, false));
    mallory.SendRecord(
        Own(), kChangeHexAttribute,
        tRequestChangeHexAttribute(3, 0, tRequestChangeHexAttribute::tPlayLoad(500, 1, 3), tHexPoint(1, 2)));
    // Announces turn 9, so a turn still at 0 below shows that the record was not taken up.
    mallory.SendRecord(Own(), kTurnBreak, tTurnAnnouncement(tCurrentTime(9, 4, 60000, 2163, 0, 7, 20), true));
    mallory.SendRecord(Own(), kTakeCensus, tTakeCensusRequest(mallory.GetAddress(), 0, 100, 100));
    fBench->Pump();
    EXPECT_EQ(Refusals(), refusals + 4);
    EXPECT_EQ(fDatabase->Count(42), 0u);
    // A battle or a turn break that had started would have taken the matrix and raised this count.
    EXPECT_EQ(fDatabase->Count(45), matrices);
    EXPECT_EQ(StoredHex(0, 0).GetPoliticalControl(), 15u);
    EXPECT_EQ(Relay().GetCurrentTurn(), 0u);
    EXPECT_EQ(fClock->Count(5), 0u);
}

}  // namespace nMapTurnBreakTest
