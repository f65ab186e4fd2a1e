// The post-mission team update on the bench over fakes of the database, the ship
// server and the mission matcher: destroyed, surviving, planet and base ships, base
// repair, replacements and the wait for all of their answers, the deaths of computer
// characters and the match event that ends a player's mission.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/MoveToNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/BaseRequests.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RequestPostMissionTeamUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/KillShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"
#include "Meta/Servers/Score/testing/ScoreBench.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nScoreTest {
namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kKell = 9;
constexpr int32_t kBaseFlag = 1;
constexpr int32_t kPlanetFlag = 2;

// Builds a ship whose loss is expressed by one box: alive = false empties the single kExcessDamage
// box and leaves the bridge at its full 20. Spare parts stand at 2 of 10, so 8 are missing when a
// base is resupplied. Race 3 comes back as the political control in the replacement requests.
tShip TeamShip(uint32_t id, int32_t flags, int32_t classType, int32_t bpv, bool alive)
{
    tShip ship;
    ship.SetID(nDatabase::tID(id));
    ship.SetFlags(flags);
    ship.SetClassType(classType);
    ship.SetBPV(bpv);
    ship.SetRace(3);
    tDamageState& damage = ship.GetDamageState();
    damage.fSystemMaximum[tDamageState::kExcessDamage] = 1;
    damage.fSystemBoxes[tDamageState::kExcessDamage] = alive ? 1 : 0;
    damage.fSystemMaximum[tDamageState::kBridge] = 20;
    damage.fSystemBoxes[tDamageState::kBridge] = 20;
    tStoresState& stores = ship.GetStoresState();
    stores.fStockMaximum[tStoresState::kSpareParts] = 10;
    stores.fStockCount[tStoresState::kSpareParts] = 2;
    return ship;
}

// Fixture that plays the database for the procedure. A test calls Begin, fills *fStored, calls
// Send with the reported ships and then WaitForTheEnd, after which the recorded requests are
// compared.
class tTeamUpdateTest : public tScoreBenchTest {
protected:
    // The first argument holds keys for the [Base] section, read as Score/Base/...; the second
    // holds keys for [AssignShips] in Ship.gf, read as Ship/AssignShips/.... The ship server gets
    // no answer here, so a test with a total loss of a player has to supply one itself.
    void Begin(const std::string& baseAndShips = "", const std::string& shipKeys = "")
    {
        fFolder.Write("Profiles/Test/Ship.gf", "Name = Ship" + kEnd + "[AssignShips]" + kEnd + shipKeys);
        Start("[Base]" + kEnd + baseAndShips);
        // The handler shares ownership of the vector instead of copying it, so ships put into
        // *fStored after Begin are still found.
        std::shared_ptr<std::vector<tShip>> stored = fStored;
        tStore store = fStore;
        AnswerRequest<tGetShipsRequest>(*fDatabase, 6, [stored](const tGetShipsRequest& request) {
            tGetShipsRequest::tGetShipsResponse response;
            // The outer loop runs over the stored ships, so the response keeps their order
            // whatever the order of the requested IDs. An empty request gives an empty response.
            for (const tShip& ship : *stored)
                for (const nDatabase::tID& id : request.GetShipIDs())
                    if (ship.GetID() == id)
                        response.GetShips().push_back(ship);
            return response;
        });
        AnswerRequest<tUpdateShipsRequest>(
            *fDatabase, 7, [](const tUpdateShipsRequest&) { return tUpdateShipsRequest::tUpdateShipsResponse(); },
            [store] { return store->Result(7); });
        AnswerRequest<tKillShipsRequest>(
            *fDatabase, 11, [](const tKillShipsRequest&) { return tKillShipsRequest::tKillShipsResponse(); });
        // Echoes the requested IDs, because the procedure takes the ID for its notification from
        // the response and treats an empty list as a failure.
        AnswerRequest<tKillCharactersRequest>(*fDatabase, 25, [](const tKillCharactersRequest& request) {
            return tKillCharactersRequest::tKillCharactersResponse(request.GetCharacterIDs());
        });
    }
    void Send(bool ai, const std::vector<tShip>& reported)
    {
        fBench->InjectRecord(
            *Server(), 3,
            tRequestPostMissionTeamUpdate(nDatabase::tID(kKell), ai, reported, tCompressedPosition(12, 7), 0xFFFFFFFFu),
            nSwitch::tOrigin::Local());
    }
    // Until the procedure and what it sent itself have ended.
    void WaitForTheEnd()
    {
        // A count of 0 also holds before the procedure has begun, so the wait needs fProcedureSeen
        // as evidence that it ran. The Pump afterwards lets the last messages reach the fakes.
        fBench->WaitFor([this] { return Relay().ProcedureCount() == 0 && fProcedureSeen(); }, "the team update's end");
        fBench->Pump();
    }
    // Rebuilds the ships from the update request by copying each update onto a blank ship. Unless
    // there was exactly one update request the result is empty, so a size check in the test also
    // catches a missing or a repeated write.
    std::vector<tShip> Written() const
    {
        const std::vector<tUpdateShipsRequest> updates = RecordsOf<tUpdateShipsRequest>(*fDatabase, 7);
        std::vector<tShip> ships;
        if (updates.size() != 1)
            return ships;
        for (const nDatabase::tDatabaseObjectUpdate& update : updates[0].GetUpdates()) {
            tShip ship;
            update.CopyTo(&ship);
            ships.push_back(ship);
        }
        return ships;
    }
    std::vector<nDatabase::tID> Killed() const
    {
        const std::vector<tKillShipsRequest> kills = RecordsOf<tKillShipsRequest>(*fDatabase, 11);
        return kills.empty() ? std::vector<nDatabase::tID>{} : kills[0].GetShipIDs();
    }
    std::vector<tMissionMatchEvent> MatchEvents() const { return RecordsOf<tMissionMatchEvent>(*fMatcher, 2); }

    std::shared_ptr<std::vector<tShip>> fStored = std::make_shared<std::vector<tShip>>();
    // By default a fetch of the ships counts as evidence. It is a replaceable function so that a
    // test can wait for a later request instead.
    std::function<bool()> fProcedureSeen = [this] { return fDatabase->Count(6) > 0; };
};

// Both ships are reported destroyed, yet only ship 2 enters the destroyed list. That makes 1 of 2,
// so the procedure takes the partial-loss path: no replacement request, no killed character, one
// deleted ship.
TEST_F(tTeamUpdateTest, APlanetIsNeverDestroyedAndTheCharacterLives)
{
    Begin();
    *fStored = {TeamShip(1, kPlanetFlag, 18, 50, true), TeamShip(2, 0, 5, 120, true)};
    Send(false, {TeamShip(1, kPlanetFlag, 18, 50, false), TeamShip(2, 0, 5, 120, false)});
    WaitForTheEnd();
    const std::vector<tShip> written = Written();
    ASSERT_EQ(written.size(), 2U);
    EXPECT_EQ(written[0].GetID(), nDatabase::tID(2)) << "the destroyed ship first, as stored";
    EXPECT_EQ(written[0].GetDamageStateConst(), TeamShip(2, 0, 5, 120, true).GetDamageStateConst());
    EXPECT_EQ(written[1].GetID(), nDatabase::tID(1));
    EXPECT_EQ(written[1].GetDamageStateConst(), TeamShip(1, kPlanetFlag, 18, 50, true).GetDamageStateConst());
    EXPECT_EQ(Killed(), (std::vector<nDatabase::tID>{nDatabase::tID(2)}));
    EXPECT_EQ(fDatabase->Count(25), 0U);
    EXPECT_EQ(fShips->Count(8), 0U);
    ASSERT_EQ(MatchEvents().size(), 1U);
    EXPECT_EQ(MatchEvents()[0].GetReason(), 3U);
    const std::vector<std::pair<uint32_t, uint32_t>> events = NotifyEvents();
    // The pairs follow the order of the calls: NotifyShipRemoved before the deletion is requested,
    // then NotifyHexChanged and NotifyCharacterEvent6 once it has been answered.
    EXPECT_EQ(events, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {2, 0}, {0, 6}}));
}

// fBase holds the setting lines, fCurrent the bridge boxes before the repair and fRepaired those
// expected after it, out of 20.
struct tRepairCase {
    const char* fName;
    std::string fBase;
    int8_t fCurrent;
    int8_t fRepaired;
};

class tBaseRepairTest : public tTeamUpdateTest, public testing::WithParamInterface<tRepairCase> {};

// The report equals the stored ship, so any difference in what is written comes from the repair
// and the resupply. The character is a computer one, which shows that the repair does not depend
// on a player.
TEST_P(tBaseRepairTest, ASurvivingBaseIsRepairedAndResupplied)
{
    const tRepairCase& c = GetParam();
    Begin(c.fBase);
    tShip stored = TeamShip(1, kBaseFlag, 14, 200, true);
    stored.GetDamageState().fSystemBoxes[tDamageState::kBridge] = c.fCurrent;
    *fStored = {stored};
    // Waits for the write itself, the request this test examines.
    fProcedureSeen = [this] { return fDatabase->Count(7) > 0; };
    Send(true, {stored});
    WaitForTheEnd();
    const std::vector<tShip> written = Written();
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].GetDamageStateConst().fSystemBoxes[tDamageState::kBridge], c.fRepaired);
    EXPECT_EQ(written[0].GetStoresStateConst().fStockCount[tStoresState::kSpareParts], 6) << "2 + max(1, 8 x 0.5)";
    EXPECT_TRUE(MatchEvents().empty()) << "a computer character";
}

// With 5 of 20 boxes, 15 are missing and a quarter of that is 3.75, cut to 3. RatioAbove takes 3
// over the minimum 2 and gets 8; MinimumAbove takes 5 over 3 and gets 10. CappedAtMaximum starts
// at 19, where the minimum 2 would give 21, and stops at 20.
INSTANTIATE_TEST_SUITE_P(
    Table, tBaseRepairTest,
    testing::Values(tRepairCase{"RatioAbove",
                                "PostBattleRepairRatio = 0.25" + kEnd + "PostBattleMinimumRepair = 2" + kEnd +
                                    "PostBattleResupplyRatio = 0.5" + kEnd + "PostBattleMinimumResupply = 1" + kEnd,
                                5, 8},
                    tRepairCase{"MinimumAbove",
                                "PostBattleRepairRatio = 0.25" + kEnd + "PostBattleMinimumRepair = 5" + kEnd +
                                    "PostBattleResupplyRatio = 0.5" + kEnd + "PostBattleMinimumResupply = 1" + kEnd,
                                5, 10},
                    tRepairCase{"CappedAtMaximum",
                                "PostBattleRepairRatio = 0.25" + kEnd + "PostBattleMinimumRepair = 2" + kEnd +
                                    "PostBattleResupplyRatio = 0.5" + kEnd + "PostBattleMinimumResupply = 1" + kEnd,
                                19, 20}),
    [](const testing::TestParamInfo<tRepairCase>& info) { return std::string(info.param.fName); });

// fLost lists the BPV of the ships lost, fAsked the expected minimum and maximum BPV of the
// requests in the order they are sent.
struct tReplaceCase {
    const char* fName;
    std::string fKeys;
    std::vector<int32_t> fLost;
    std::vector<std::pair<uint32_t, uint32_t>> fAsked;
};

class tReplacementTest : public tTeamUpdateTest, public testing::WithParamInterface<tReplaceCase> {};

TEST_P(tReplacementTest, APlayerWhoLostEverythingGetsItsMostValuableShipsBack)
{
    const tReplaceCase& c = GetParam();
    Begin("", c.fKeys);
    std::vector<tShip> reported;
    uint32_t id = 1;
    for (int32_t bpv : c.fLost) {
        fStored->push_back(TeamShip(id, 0, 5, bpv, true));
        // The stored and the reported ship must share an ID to be paired, so the ID is raised
        // here, after its second use.
        reported.push_back(TeamShip(id++, 0, 5, bpv, false));
    }
    // Set before Send, because the procedure stays in its replacement state until the requests
    // have been answered.
    fShips->AnswerResult(8, 0);
    Send(false, reported);
    WaitForTheEnd();
    std::vector<std::pair<uint32_t, uint32_t>> asked;
    for (const tRequestAssignShip& request : RecordsOf<tRequestAssignShip>(*fShips, 8)) {
        asked.emplace_back(request.GetMinimumBPV(), request.GetMaximumBPV());
        EXPECT_EQ(request.GetPoliticalControl(), 3U);
        EXPECT_EQ(request.GetEmpireEconomicBonus(), 1U);
    }
    EXPECT_EQ(asked, c.fAsked);
    // The lost ships are deleted in full, including those for which no replacement was asked.
    EXPECT_EQ(Killed().size(), c.fLost.size());
    EXPECT_EQ(fCharacterServer->Count(14), 1U) << "moved to the nearest base";
    EXPECT_EQ(MatchEvents().size(), 1U);
}

// Losses of 120, 120 and 80 have two distinct values. A setting of 5 is first limited to the 3
// lost ships, then the values run out after two requests. A setting of 0 is raised to 1, and a
// missing key gives the default 1. In the Penalty case 125 x 0.75 = 93.75 is cut to 93.
INSTANTIATE_TEST_SUITE_P(
    Table, tReplacementTest,
    testing::Values(tReplaceCase{"Two", "NumberOfShipsReplaced = 2" + kEnd, {120, 120, 80}, {{120, 120}, {80, 80}}},
                    tReplaceCase{
                        "FiveStillTwo", "NumberOfShipsReplaced = 5" + kEnd, {120, 120, 80}, {{120, 120}, {80, 80}}},
                    tReplaceCase{"ZeroIsOne", "NumberOfShipsReplaced = 0" + kEnd, {120, 120, 80}, {{120, 120}}},
                    tReplaceCase{"MissingIsOne", "", {120, 80}, {{120, 120}}},
                    tReplaceCase{"Penalty", "DeathShipBPVPenalty = 0.75" + kEnd, {125}, {{93, 125}}}),
    [](const testing::TestParamInfo<tReplaceCase>& info) { return std::string(info.param.fName); });

// The answers are given by hand, one at a time, to look at the procedure between them. Two
// different values, 120 and 80, are needed, since equal ones would merge into one request.
TEST_F(tTeamUpdateTest, TheReplacementStateTakesEveryAnswerBeforeItGoesOn)
{
    Begin("", "NumberOfShipsReplaced = 2" + kEnd);
    *fStored = {TeamShip(1, 0, 5, 120, true), TeamShip(2, 0, 5, 80, true)};
    Send(false, {TeamShip(1, 0, 5, 120, false), TeamShip(2, 0, 5, 80, false)});
    // Both requests must have arrived before the first is answered, or the list read below would
    // be short.
    fBench->WaitFor([this] { return fShips->Count(8) == 2; }, "the two replacement requests");
    const std::vector<tRequestAssignShip> requests = RecordsOf<tRequestAssignShip>(*fShips, 8);
    tRequestAssignShip::tRequestAssignShipResponse answer;
    answer.SetResult(0);
    requests[0].Respond(answer);
    fBench->Pump();
    EXPECT_EQ(fDatabase->Count(11), 0U) << "still waiting for the second answer";
    // The first answer has been delivered, and the procedure is still there with one of two
    // answers counted.
    EXPECT_EQ(Relay().ProcedureCount(), 1U);
    requests[1].Respond(answer);
    WaitForTheEnd();
    EXPECT_EQ(fDatabase->Count(11), 1U);
    EXPECT_EQ(fCharacterServer->Count(14), 1U);
    EXPECT_EQ(fLog.Messages().find("no state"), std::string::npos);
}

// The only ship is lost, so destroyed equals reported, and the computer character is killed where
// a player would get replacements. The events come from NotifyCharacterEvent2 and
// NotifyCharacterListChanged, in that order, after the database has answered.
TEST_F(tTeamUpdateTest, AComputerCharacterThatLostEverythingIsKilled)
{
    Begin();
    *fStored = {TeamShip(1, 0, 5, 120, true)};
    fProcedureSeen = [this] { return fDatabase->Count(25) > 0; };
    Send(true, {TeamShip(1, 0, 5, 120, false)});
    WaitForTheEnd();
    const std::vector<tKillCharactersRequest> kills = RecordsOf<tKillCharactersRequest>(*fDatabase, 25);
    ASSERT_EQ(kills.size(), 1U);
    EXPECT_EQ(kills[0].GetCharacterIDs(), (std::vector<nDatabase::tID>{nDatabase::tID(kKell)}));
    EXPECT_EQ(NotifyEvents(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2}, {0, 15}}));
    EXPECT_TRUE(MatchEvents().empty());
    EXPECT_EQ(fShips->Count(8), 0U);
}

// With nothing destroyed the procedure ends right after the ships are written: one character
// event, no deletion, and the match event sent by OnEnd.
TEST_F(tTeamUpdateTest, APlayerWithoutLossesIsMatchedAgain)
{
    Begin();
    *fStored = {TeamShip(1, 0, 5, 120, true)};
    Send(false, {TeamShip(1, 0, 5, 120, true)});
    WaitForTheEnd();
    EXPECT_EQ(NotifyEvents(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 6}}));
    ASSERT_EQ(MatchEvents().size(), 1U);
    EXPECT_EQ(MatchEvents()[0].GetCharacterID(), nDatabase::tID(kKell));
    EXPECT_EQ(MatchEvents()[0].GetReason(), 3U);
    EXPECT_EQ(fDatabase->Count(11), 0U);
}

// Covers the empty check in OnShipsWritten. Zero destroyed of zero reported must not pass for a
// total loss, which would send a replacement request.
TEST_F(tTeamUpdateTest, APlayerReportedWithNoShipsLostNothing)
{
    Begin();
    Send(false, {});
    WaitForTheEnd();
    EXPECT_EQ(NotifyEvents(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 6}}));
    EXPECT_EQ(MatchEvents().size(), 1U);
    EXPECT_EQ(fShips->Count(8), 0U);
}

// The reported ship differs from the stored one in its spare parts alone, 7 against 2, so the
// write must carry 7 with the damage unchanged.
TEST_F(tTeamUpdateTest, EqualDamageKeepsTheStoredDamageAndTakesTheReportedStores)
{
    Begin();
    *fStored = {TeamShip(1, 0, 5, 120, true)};
    tShip reported = TeamShip(1, 0, 5, 120, true);
    reported.GetStoresState().fStockCount[tStoresState::kSpareParts] = 7;
    Send(false, {reported});
    WaitForTheEnd();
    const std::vector<tShip> written = Written();
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].GetDamageStateConst(), TeamShip(1, 0, 5, 120, true).GetDamageStateConst());
    EXPECT_EQ(written[0].GetStoresStateConst().fStockCount[tStoresState::kSpareParts], 7);
}

// The write is answered with result 2, and anything but 0 is a failure. The ship is reported lost,
// so without the early end a replacement would be asked for; instead no notification goes out and
// the match event still comes from OnEnd.
TEST_F(tTeamUpdateTest, AFailedShipUpdateEndsAndThePlayerIsMatchedAgain)
{
    Begin();
    fStore->SetResult(7, 2);
    *fStored = {TeamShip(1, 0, 5, 120, true)};
    Send(false, {TeamShip(1, 0, 5, 120, false)});
    WaitForTheEnd();
    EXPECT_NE(fLog.Messages().find("Tried to update ships, but failed"), std::string::npos);
    EXPECT_EQ(fDatabase->Count(11), 0U);
    EXPECT_EQ(fShips->Count(8), 0U);
    EXPECT_TRUE(NotifyEvents().empty());
    EXPECT_EQ(MatchEvents().size(), 1U);
}

}  // namespace
}  // namespace nScoreTest
