/*
 * Runs a tAIManager inside a test peer that supplies the ships, the teams, a settable world and a
 * recording crew. Many steps do not call the manager at all: making a team, moving a ship,
 * changing a relation or destroying a ship must reach it through the entity and team hooks. An
 * admiral exists as soon as its team does, while a captain appears here only after CreateCaptain
 * or an order. Steps within a test build on the state left by the earlier ones, so their order
 * matters.
 */
#include "ai/manager/AIManager.h"

#include "ai/admiral/AIAdmiral.h"
#include "ai/orders/Commands.h"
#include "ai/testing/AIPeerTestSupport.h"
#include "entity/core/EntityMgr.h"

#include <gtest/gtest.h>

namespace nAI {
namespace {

using nAITest::tAIPeer;

// The peer is a base class, so tests name its members (fAI, fPeer, fWorld, fCrew) directly. The
// framework constructs a new fixture for each test, so no teams or captains carry over.
class AIManagerTest : public ::testing::Test, public tAIPeer {};

TEST_F(AIManagerTest, TheSkillIsTheFactorSaveForAlliesOfThePlayerAndTheOnlineCampaign)
{
    fWorld.fLocalTeam = 3;
    // Asking for team 3 makes it, so that the relations set below have a team at both ends.
    fPeer.fTeams.GetTeam(3);
    fAI->SetSkill(0.5f);
    struct tCase {
        int32_t fRelation;
        int32_t fGameType;
        float fSkill;
    };
    // Relations 1 to 3 override the factor and 4, just past that range, does not. At relation 6
    // the game type decides: 5 gives 1.0, while 0 and 4 leave 0.5.
    const tCase cases[] = {{2, 0, 1.0f}, {1, 0, 1.0f}, {3, 0, 1.0f}, {4, 0, 0.5f},
                           {6, 0, 0.5f}, {6, 5, 1.0f}, {6, 4, 0.5f}};
    for (const tCase& c : cases) {
        fPeer.fTeams.SetRelation(kTeamA, 3, c.fRelation);
        fWorld.fGameType = c.fGameType;
        EXPECT_EQ(fAI->CaptainSkill(kTeamA), c.fSkill) << c.fRelation << " " << c.fGameType;
    }
    // A captain made now takes it.
    fPeer.fTeams.SetRelation(kTeamA, 3, 6);
    // The loop ended on game type 4. With relation 6 and type 0 the factor applies, so a captain
    // at 0.5 shows that its skill came through CaptainSkill and is not the default 1.0.
    fWorld.fGameType = 0;
    tEntity& ship = AddShip(kTeamA, {0, 0, 0});
    ASSERT_TRUE(fAI->CreateCaptain(&ship));
    EXPECT_EQ(CaptainOf(ship)->GetSkill(), 0.5f);
}

TEST_F(AIManagerTest, ItsFlightPathsLiveInTheEntitiesRecords)
{
    tEntity& ship = AddShip(kTeamA, {5, 6, 7});
    EXPECT_EQ(fAI->FlightPaths().GetHorizon(), 1.0f);
    tShipFlightPath* path = fAI->FlightPaths().GetShipFlightPath(ship.fID, 0, kManoeuvreStraight, true);
    ASSERT_NE(path, nullptr);
    // The ship's own position is the start of the first segment, so the path was forecast for this
    // ship.
    EXPECT_EQ(path->Segment(0).fStart, tVector3(5, 6, 7));
    tAIData* record = fAI->GetAIData(ship.fID, false);
    ASSERT_NE(record, nullptr);
    // The record hands out its paths by a base type; the cast reaches the store's own array and
    // also checks which kind of store the cache put there.
    auto* store = dynamic_cast<tFlightPathStore*>(record->GetFlightPaths());
    ASSERT_NE(store, nullptr);
    // The same address means that the cache keeps the forecast in the record itself and not in a
    // second copy.
    EXPECT_EQ(store->fOwn[kManoeuvreStraight].get(), path);
}

// The predicted path is what ship stacking (drawing) asks: it reads the forecast the AI
// keeps and makes, rebuilds or stamps nothing, so that a display switch leaves the AI's
// records, and so its decisions, as they were.
TEST_F(AIManagerTest, ThePredictedPathIsTheMinimumRangeOfThePairThatTheAIKeeps)
{
    // Offsets of 40 and 30 on two axes put the ships sqrt(1600 + 900) = 50 apart.
    tEntity& a = AddShip(kTeamA, {0, 0, 0});
    tEntity& b = AddShip(kTeamB, {40, 30, 0});
    float time = -1.0f;
    float distance = -1.0f;
    EXPECT_FALSE(fAI->PredictedPath(7, a.fID, b.fID, time, distance));
    // time started at -1, so 0 shows that a refused request still resets its output.
    EXPECT_EQ(time, 0.0f);
    EXPECT_FALSE(fAI->PredictedPath(4, a.fID, 99, time, distance));
    // Before the AI forecasts the pair, there is nothing to read, and asking makes no record.
    EXPECT_FALSE(fAI->PredictedPath(4, a.fID, b.fID, time, distance));
    EXPECT_EQ(a.GetAIData(), nullptr);
    EXPECT_EQ(b.GetAIData(), nullptr);
    tPathQuery query;
    query.fOwnID = a.fID;
    query.fMode = tPathQuery::kOtherEntity;
    query.fOtherID = b.fID;
    query.fManoeuvre = kManoeuvreKeepTurn;
    // This lets MinimumRange build the forecasts that PredictedPath would not. The later read is
    // compared exactly, since it must return the kept result.
    query.fCreate = 1;
    float expectedTime = 0.0f;
    float expected = 0.0f;
    fAI->FlightPaths().MinimumRange(query, &expectedTime, &expected);
    ASSERT_TRUE(fAI->PredictedPath(4, a.fID, b.fID, time, distance));
    EXPECT_EQ(distance, expected);
    EXPECT_EQ(time, expectedTime);
    // Two ships standing still stay 50 apart.
    EXPECT_NEAR(distance, 50.0f, 0.01f);
    // The other way round the AI keeps nothing yet, and still nothing is made.
    const auto* record = dynamic_cast<const tAIData*>(b.GetAIData());
    // The query gave b a record too, as the other ship of the pair. Its path pointer is noted
    // before the reversed question, so that a store made or replaced by the question would show.
    ASSERT_NE(record, nullptr);
    const tAIFlightPaths* paths = record->GetFlightPaths();
    EXPECT_FALSE(fAI->PredictedPath(4, b.fID, a.fID, time, distance));
    EXPECT_EQ(record->GetFlightPaths(), paths);
}

TEST_F(AIManagerTest, EveryTeamHasOneMachineLocalAdmiral)
{
    // Both teams of the peer already have their admirals, without a call from this test.
    EXPECT_EQ(fAI->Admirals().size(), 2u);
    tAIAdmiral* admiral = fAI->GetAdmiralOfTeam(kTeamA);
    ASSERT_NE(admiral, nullptr);
    EXPECT_EQ(admiral->GetClassType(), 17);
    EXPECT_TRUE(admiral->IsClassification(kEntityAIAdmiral));
    EXPECT_TRUE(nEntityIds::IsMachineLocalID(admiral->fID));
    // A second request succeeds without making anything: the pointer and the count stay the same.
    EXPECT_TRUE(fAI->CreateAdmiralForTeam(kTeamA));
    EXPECT_EQ(fAI->GetAdmiralOfTeam(kTeamA), admiral);
    EXPECT_EQ(fAI->Admirals().size(), 2u);
    // A team whose admiral id names an entity without the admiral bit has none.
    tEntity& ship = AddShip(kTeamB, {0, 0, 0});
    // Team 5 got an admiral of its own when it was made. Overwriting the id with a ship's shows
    // that the lookup checks what kind of entity it finds, not just that one exists.
    fPeer.fTeams.GetTeam(5)->SetAdmiralID(ship.fID);
    EXPECT_EQ(fAI->GetAdmiralOfTeam(5), nullptr);
    EXPECT_EQ(fAI->GetAdmiralOfTeam(7), nullptr);
    EXPECT_TRUE(fAI->RemoveAdmiralOfTeam(kTeamB));
    // The first call already removed the admiral, so the repeat reports false.
    EXPECT_FALSE(fAI->RemoveAdmiralOfTeam(kTeamB));
    EXPECT_EQ(fAI->GetAdmiralOfTeam(kTeamB), nullptr);
}

TEST_F(AIManagerTest, ANewAdmiralTakesTheMembersOfTeamsAtWarAsContacts)
{
    // A new team stands at war with every other (the team manager's default).
    SetRelation(kTeamA, kTeamB, 5);
    const tEntity& first = AddShip(kTeamA, {0, 0, 0});
    const tEntity& second = AddShip(kTeamA, {50, 0, 0});
    const tEntity& third = AddShip(kTeamB, {90, 0, 0});
    EXPECT_TRUE(fAI->GetAdmiralOfTeam(kTeamA)->Contacts().empty());
    // Making the team is the trigger: its admiral must gather ships that joined their teams before
    // it existed, not only later arrivals.
    fPeer.fTeams.GetTeam(4);
    const tAIAdmiral* admiral = fAI->GetAdmiralOfTeam(4);
    ASSERT_NE(admiral, nullptr);
    EXPECT_EQ(
        admiral->Contacts(),
        (std::vector<tAIContact>{{first.fID, kTeamA, 1, 0}, {second.fID, kTeamA, 1, 0}, {third.fID, kTeamB, 1, 0}}));
    // A team that is no longer at war leaves.
    SetRelation(4, kTeamB, 2);
    // Three contacts less B's one ship leave the two of A, with which team 4 is still at war.
    EXPECT_EQ(admiral->Contacts().size(), 2u);
}

TEST_F(AIManagerTest, ContactsFollowMembersAndRelations)
{
    SetRelation(kTeamA, kTeamB, 5);
    const tEntity& a = AddShip(kTeamA, {0, 0, 0});
    const tEntity& b = AddShip(kTeamB, {90, 0, 0});
    const tAIAdmiral& admiralA = *fAI->GetAdmiralOfTeam(kTeamA);
    const tAIAdmiral& admiralB = *fAI->GetAdmiralOfTeam(kTeamB);
    EXPECT_TRUE(admiralA.Contacts().empty());
    // One change must reach both admirals: each gains the other team's ship, although both ships
    // joined while the pair was neutral.
    SetRelation(kTeamA, kTeamB, 6);
    EXPECT_EQ(admiralA.Contacts(), (std::vector<tAIContact>{{b.fID, kTeamB, 1, 0}}));
    EXPECT_EQ(admiralB.Contacts(), (std::vector<tAIContact>{{a.fID, kTeamA, 1, 0}}));
    // A member that joins a team at war is everyone's contact at once; one that leaves is
    // no one's.
    tEntity& late = AddShip(kTeamB, {120, 0, 0});
    EXPECT_EQ(admiralA.Contacts().size(), 2u);
    fPeer.fTeams.GetTeam(5);
    // Team 5 starts at war with A too. Without this line the moved ship would leave A's list as a
    // member of B and return to it as a member of 5.
    SetRelation(kTeamA, 5, 2);
    late.SetTeam(5, 0);
    EXPECT_EQ(admiralA.Contacts().size(), 1u);
    // Leaving war works in both directions: A loses b, its last contact, and B loses a.
    SetRelation(kTeamA, kTeamB, 3);
    EXPECT_TRUE(admiralA.Contacts().empty());
    // Team 5 stands at war with B (the default): B keeps the newcomer only.
    EXPECT_EQ(admiralB.Contacts(), (std::vector<tAIContact>{{late.fID, 5, 1, 0}}));
}

TEST_F(AIManagerTest, StancesAreSetOnlyTowardsTeamsAtWarAndDecideWhatIsTargetable)
{
    SetRelation(kTeamA, kTeamB, 5);
    tAIAdmiral& admiral = *fAI->GetAdmiralOfTeam(kTeamA);
    // The pair reads 5, so the call is refused and the stance keeps its initial 3.
    EXPECT_FALSE(fAI->SetAdmiralStance(kTeamA, kTeamB, 2));
    EXPECT_EQ(admiral.GetStance(kTeamB), 3u);
    const tEntity& other = AddShip(kTeamB, {0, 0, 0});
    struct tCase {
        int32_t fRelation;
        uint32_t fStance;
        bool fWithout, fWith;  // IsTargetable without and with neutrals
    };
    // At war, stance 0 blocks the target while 1 and 3 allow it. With stance 3, relations 5 and 7
    // need neutrals to be included, and 2 is refused either way.
    const tCase cases[] = {{6, 3, true, true},  {6, 0, false, false}, {6, 1, true, true},
                           {5, 3, false, true}, {2, 3, false, false}, {7, 3, false, true}};
    for (const tCase& c : cases) {
        // A stance can be set only at war, so each round returns to 6, sets the stance and only
        // then moves to the relation under test.
        SetRelation(kTeamA, kTeamB, 6);
        ASSERT_TRUE(fAI->SetAdmiralStance(kTeamA, kTeamB, c.fStance));
        SetRelation(kTeamA, kTeamB, c.fRelation);
        EXPECT_EQ(admiral.IsTargetable(&other, false), c.fWithout) << c.fRelation << " " << c.fStance;
        EXPECT_EQ(admiral.IsTargetable(&other, true), c.fWith) << c.fRelation << " " << c.fStance;
    }
    EXPECT_TRUE(admiral.SelectTarget(-1, true, nullptr, false).IsEmpty());
}

TEST_F(AIManagerTest, CaptainsAreMadeOnlyForShipsThisMachineDrives)
{
    tEntity& own = AddShip(kTeamA, {0, 0, 0});
    // An id of player 2's block: driven there.
    tEntity& theirs = AddShip(kTeamA, {100, 0, 0}, nEntityIds::FirstIdOfPlayer(2));
    const tCommandHalt halt(5);
    // A refusal must leave no trace. The order is tried as well because it makes a missing captain
    // for an own ship; here the ship must keep captain id -1 and stay out of the AI's control.
    EXPECT_FALSE(fAI->CreateCaptain(&theirs));
    EXPECT_EQ(fAI->GetCaptainOfEntity(theirs.fID), nullptr);
    EXPECT_FALSE(fAI->GiveOrderToShip(theirs.fID, halt));
    EXPECT_EQ(theirs.GetCaptainID(), -1);
    EXPECT_FALSE(theirs.IsAIControlled());
    EXPECT_FALSE(fAI->CreateCaptain(nullptr));

    // An order makes the captain of an own ship; it serves the team's admiral.
    EXPECT_TRUE(fAI->GiveOrderToShip(own.fID, halt));
    tAICaptain* captain = CaptainOf(own);
    ASSERT_NE(captain, nullptr);
    EXPECT_EQ(fAI->GetCaptainOfEntity(own.fID), captain);
    EXPECT_TRUE(own.IsAIControlled());
    EXPECT_TRUE(nEntityIds::IsMachineLocalID(captain->fID));
    EXPECT_EQ(captain->GetClassType(), 18);
    EXPECT_TRUE(captain->HasPropertyFlag(1) && captain->HasPropertyFlag(4));
    EXPECT_EQ(captain->GetAdmiralID(), fAI->GetAdmiralOfTeam(kTeamA)->fID);
    // The admiral lists captains by the captain's own entity id, not by the ship's.
    EXPECT_EQ(fAI->GetAdmiralOfTeam(kTeamA)->Captains(), (std::list<int32_t>{captain->fID}));
    EXPECT_EQ(fAI->CaptainCount(), 1);
    EXPECT_EQ(fAI->Timers().Count(), 1);
    // The halt order is the current command, so the order that caused the captain to be made is
    // not lost in making it.
    EXPECT_EQ(captain->CurrentCode(), 3);

    // The player takes the ship and hands it back.
    own.TakeFromAI();
    // The captain is held, not removed: the same object goes on when the ship is released.
    EXPECT_TRUE(captain->IsOnHold());
    own.ReleaseToAI();
    EXPECT_FALSE(captain->IsOnHold());
    EXPECT_TRUE(own.IsAIControlled());

    // The ship's end ends its captain.
    const int32_t captainID = captain->fID;
    // The id was copied beforehand because the captain pointer may not be used once the captain is
    // gone. The checks follow a simulation step and look the captain up by id.
    own.Destroy();
    fPeer.Step(1000.0, 0.03f);
    EXPECT_EQ(fPeer.fManager.GetEntity(captainID), nullptr);
    EXPECT_EQ(fAI->CaptainCount(), 0);
    EXPECT_EQ(fAI->Timers().Count(), 0);
    EXPECT_TRUE(fAI->GetAdmiralOfTeam(kTeamA)->Captains().empty());
}

TEST_F(AIManagerTest, AShipMovedToAnotherTeamTakesItsCaptainToThatAdmiral)
{
    tEntity& ship = AddShip(kTeamA, {0, 0, 0});
    ASSERT_TRUE(fAI->CreateCaptain(&ship));
    const int32_t captain = ship.GetCaptainID();
    // Changing the ship's team is enough; the manager hears of it through its hook. The captain
    // must be moved and not remade, so the id saved above is expected in B's list, and the
    // captain's link back to its admiral must agree.
    ship.SetTeam(kTeamB, 0);
    EXPECT_TRUE(fAI->GetAdmiralOfTeam(kTeamA)->Captains().empty());
    EXPECT_EQ(fAI->GetAdmiralOfTeam(kTeamB)->Captains(), (std::list<int32_t>{captain}));
    EXPECT_EQ(CaptainOf(ship)->GetAdmiralID(), fAI->GetAdmiralOfTeam(kTeamB)->fID);
}

TEST_F(AIManagerTest, TheCaptainsThinkingTimersRiseAfterEachFrame)
{
    tEntity& ship = AddShip(kTeamA, {0, 0, 0});
    ASSERT_TRUE(fAI->CreateCaptain(&ship));
    fPeer.fGameSeconds = 0.0;
    // A lone timer has no offset in the spread, so it is due at once.
    EXPECT_DOUBLE_EQ(fAI->Timers().DueTime(0), 0.0);
    fAI->Update();
    // The update at 0.0 found the timer due and moved it on by one period, which stands in here
    // for reading the flag.
    EXPECT_DOUBLE_EQ(fAI->Timers().DueTime(0), 0.05);
}

}  // namespace
}  // namespace nAI

namespace nAI {
namespace {

TEST_F(AIManagerTest, ACarriersOrderAndAWithdrawalReachTheCaptainsWhereDriven)
{
    tEntity& carrier = AddShip(kTeamA, {0, 0, 0});
    tEntity& craft = AddShip(kTeamA, {20, 0, 0});
    tEntity& theirs = AddShip(kTeamA, {40, 0, 0}, nEntityIds::FirstIdOfPlayer(2));
    const tEntity& target = AddShip(kTeamB, {100, 0, 0});
    fAI->OrderCraft(carrier, 3, craft.fID, target.fID);
    // OrderCraft returns nothing, so the missing captain checked below is the only sign that an
    // order for a craft driven elsewhere was dropped.
    fAI->OrderCraft(carrier, 3, theirs.fID, target.fID);
    tAICaptain* captain = CaptainOf(craft);
    ASSERT_NE(captain, nullptr);
    EXPECT_EQ(captain->CurrentCode(), kCommandTacticSnipe);
    EXPECT_EQ(captain->GetCommandTarget(), target.fID);
    EXPECT_EQ(theirs.GetCaptainID(), -1);
    // Discards what the crew recorded for the first order, so that the next front entry belongs to
    // the withdrawal.
    fCrew.Take();
    fAI->DisengageCaptain(craft, true);
    EXPECT_EQ(captain->CurrentCode(), kCommandDisengage);
    EXPECT_EQ(fCrew.Take().front(), "style 0");
    fAI->DisengageCaptain(craft, false);
    // Calling off the withdrawal leaves no command at all; the earlier order does not come back.
    EXPECT_EQ(captain->CurrentCode(), -1);
}

TEST_F(AIManagerTest, AIDataRecordsComeFromTheManagersSlots)
{
    const tEntity& ship = AddShip(kTeamA, {0, 0, 0});
    tAIData* record = fAI->GetAIData(ship.fID, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetEntityID(), ship.fID);
    // The other transient value still finds the same record and takes no second slot.
    EXPECT_EQ(fAI->GetAIData(ship.fID, true), record);
    EXPECT_EQ(fAI->DataSlots().UsedCount(), 1);
    EXPECT_EQ(fAI->GetAIData(9999, false), nullptr);
}

}  // namespace
}  // namespace nAI

namespace nAI {
namespace {

TEST_F(AIManagerTest, MissionUnitsJoinTheirSidesDesignationData)
{
    fWorld.fLocalTeam = kTeamA;
    SetRelation(kTeamA, kTeamB, 6);
    fPeer.fTeams.GetTeam(7);
    // Relation 7 to the local player's team gives side -1, which is why unit 30 is refused below.
    fPeer.fTeams.SetRelation(kTeamA, 7, 7);
    EXPECT_TRUE(fAI->AddUnit(10, kTeamA, 120.0f, 3));
    EXPECT_TRUE(fAI->AddUnit(20, kTeamB, 80.0f, 1));
    EXPECT_FALSE(fAI->AddUnit(30, 7, 80.0f, 1));
    fAI->AddPriorityUnit(10, kTeamA);
    fAI->AddPriorityUnit(20, kTeamB);
    // Units and priority units on both sides are not enough; the data reads ready only after the
    // threats below.
    EXPECT_FALSE(fAI->Designation().UnitData().IsReady());
    EXPECT_TRUE(fAI->AddThreat(kTeamA, kTeamB, 20, 80.0f));
    // Stance 0 of B's admiral keeps A's unit off B's threats. The same call succeeds once the
    // stance is back at 3.
    ASSERT_TRUE(fAI->SetAdmiralStance(kTeamB, kTeamA, 0));
    EXPECT_FALSE(fAI->AddThreat(kTeamB, kTeamA, 10, 120.0f));
    ASSERT_TRUE(fAI->SetAdmiralStance(kTeamB, kTeamA, 3));
    EXPECT_TRUE(fAI->AddThreat(kTeamB, kTeamA, 10, 120.0f));
    EXPECT_TRUE(fAI->Designation().UnitData().IsReady());
    ASSERT_NE(fAI->Designation().UnitData().FindUnit(10), nullptr);
    // The refused unit left nothing behind in the data.
    EXPECT_EQ(fAI->Designation().UnitData().FindUnit(30), nullptr);
}

}  // namespace
}  // namespace nAI
