// A character's move on the bench: refusals reach the client once, an accepted move
// gives a departure and an arrival notice with the wait taken on the bench clock (a
// size request meanwhile is answered on the one pool thread), the combat-damage bonus
// on arrival, and who may ask.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/ProcessBattleRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestAssignCombatDamagePrestige.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestBaseTransitionVictoryPointAdjustment.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/TakeCensusRequest.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/testing/MapBench.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMapMovesTest {

using namespace nMapTest;
using namespace nStoredProcedureArguments;
using namespace nAsyncMapProcedures;

constexpr uint32_t kAlice = 1;
constexpr uint32_t kMallory = 2;

uint32_t Now()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

// Each test calls Start, scripts the database's answers with AnswerMove where a move is involved,
// sends messages through a fake client and then reads what that client received. The fake database
// counts messages by code: 47 is the move check and 48 the completion.
class MapMovesTest : public tMapBenchTest {
protected:
    // A stored 4 x 4 map of empire 3 with a planet at (1, 1) and a starbase at (2, 2);
    // alice and mallory of empire 3 at (1, 1); their view-port handlers.
    void Start(const std::string& score = "")
    {
        WriteProfile();
        if (!score.empty())
            fFolder.Write("Profiles/Test/Score.gf", "Name = Score" + kEnd + score);
        fStore->fDescription = tMetaMapDesc(4, 4, true);
        // The third number is the owner. Hex (3, 3) belongs to empire 5 and has a planet, which
        // gives the bonus test a foreign hex with a base; hexes not listed belong to empire 3 and
        // have none.
        fStore->fHexes = Grid(4, 4, 3, {{1, 1, 3, 0, 1, 0}, {2, 2, 3, 0, 0, 1}, {3, 3, 5, 0, 1, 0}});
        PutCharacter(Character(kAlice, "alice", tHexPoint(1, 1), 3));
        PutCharacter(Character(kMallory, "mallory", tHexPoint(1, 1), 3));
        Launch();
        fAlice = &fBench->FakeClient("alice", kViewPortHandlerName);
        fMallory = &fBench->FakeClient("mallory", kViewPortHandlerName);
    }
    // The sending client and the character are separate arguments, so that a test can let one
    // player ask for another's character.
    void Move(tFakeClientRelay& client, uint32_t character, const tHexPoint& destination)
    {
        client.SendRecord(*ByName(), kMoveRequest,
                          tMetaMapMoveRequest(client.GetAddress(), 0, nDatabase::tID(character), destination, 0));
        fBench->Pump();
    }
    std::vector<tMoveResponse> Notices(const tFakeClientRelay& client)
    {
        fBench->Pump();
        return RecordsOf<tMoveResponse>(client, kClientMoveResponse);
    }
    // Sets both database answers. The lock is needed because the bench may be reading them on
    // another thread. The arrival is worked out when the move is asked for, not when this is
    // called, and in 64 bits so that a negative offset can be added.
    void AnswerMove(uint32_t result, int64_t arrivalFromNow)
    {
        std::scoped_lock lock(fStore->fMutex);
        fStore->fMove = [result, arrivalFromNow](const tMetaMapMoveRequest& move) {
            tMoveResponse answer(move.GetCharacterID(), move.GetDestination(),
                                 static_cast<uint32_t>(int64_t(Now()) + arrivalFromNow), "alice");
            answer.SetResult(result);
            return answer;
        };
        // The completion reports hex (1, 2) whatever the move asked for, so a test can tell that
        // the arrival comes from this answer.
        fStore->fCompletion = [](const tMetaMapMoveRequest& move) {
            tMoveResponse answer(move.GetCharacterID(), tHexPoint(1, 2), 0, "");
            answer.SetResult(0);
            return answer;
        };
    }

    tFakeClientRelay* fAlice = nullptr;
    tFakeClientRelay* fMallory = nullptr;
};

TEST_F(MapMovesTest, RefusalsReachTheClientOnceWithTheDatabasesCode)
{
    Start();
    for (uint32_t code : {6u, 4u}) {
        AnswerMove(code, 0);
        // The notices of the earlier round are still in the list, so each round checks for exactly
        // one more.
        const size_t before = Notices(*fAlice).size();
        Move(*fAlice, kAlice, tHexPoint(1, 1));
        const auto notices = Notices(*fAlice);
        ASSERT_EQ(notices.size(), before + 1) << code;
        EXPECT_EQ(notices.back().GetResult(), code);
        EXPECT_EQ(notices.back().GetTime(), 0u);
    }
    // A refused move must never be completed.
    EXPECT_EQ(fDatabase->Count(48), 0u);
}

TEST_F(MapMovesTest, AnAcceptedMoveWaitsTheTravelTimeWithoutHoldingTheThread)
{
    Start();
    AnswerMove(2, 60);
    Move(*fAlice, kAlice, tHexPoint(1, 2));
    auto notices = Notices(*fAlice);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().GetResult(), 2u);
    // The clock may tick over between the scripted arrival and the procedure's own reading of it,
    // so 60 seconds may be reported as slightly less.
    EXPECT_GE(notices.front().GetTime(), 58u);
    EXPECT_LE(notices.front().GetTime(), 60u);
    // During the journey the one pool thread answers at once.
    Ask(kRequestMapSize, tMetaMapSizeRequest());
    ASSERT_EQ(Answers<tMetaMapSizeRequest::tResponse>().size(), 1u);
    EXPECT_EQ(fDatabase->Count(48), 0u);
    // The bench clock is moved by the time actually announced. For 60 seconds this is 59999
    // milliseconds, at which the completion must not have been asked for; the one millisecond that
    // follows brings it.
    fBench->Clock().Advance(notices.front().GetTime() * 1000 - 1);
    fBench->Pump();
    EXPECT_EQ(fDatabase->Count(48), 0u);
    fBench->Clock().Advance(1);
    fBench->WaitFor([this] { return Notices(*fAlice).size() == 2; }, "the arrival notice");
    notices = Notices(*fAlice);
    EXPECT_EQ(notices.back().GetResult(), 0u);
    EXPECT_EQ(notices.back().GetHex(), tHexPoint(1, 2));
    tHexPoint location;
    ASSERT_TRUE(Ctlr().GetCharacterLocation(nDatabase::tID(kAlice), location));
    EXPECT_EQ(location, tHexPoint(1, 2));
}

TEST_F(MapMovesTest, AnArrivalInThePastIsCompletedAtOnceAndACompletionForNoOneIsStillNoticed)
{
    Start();
    AnswerMove(2, -10);
    {
        // This must follow AnswerMove, which sets a completion of its own that would otherwise
        // replace this one.
        std::scoped_lock lock(fStore->fMutex);
        fStore->fCompletion = [](const tMetaMapMoveRequest&) {
            tMoveResponse answer(nDatabase::tID(), tHexPoint(-1, -1), 0, "");
            answer.SetResult(0);
            return answer;
        };
    }
    Move(*fAlice, kAlice, tHexPoint(1, 2));
    const auto notices = Notices(*fAlice);
    ASSERT_EQ(notices.size(), 2u);
    // The arrival was 10 seconds ago, so the departure notice shows 0 and not a wrapped value, and
    // the arrival notice follows without the bench clock being moved.
    EXPECT_EQ(notices.front().GetTime(), 0u);
    EXPECT_EQ(notices.back().GetHex(), tHexPoint(-1, -1));
    tHexPoint location;
    // The empty ID is recorded like any other, at the hex the completion named.
    ASSERT_TRUE(Ctlr().GetCharacterLocation(nDatabase::tID(), location));
    EXPECT_EQ(location, tHexPoint(-1, -1));
}

TEST_F(MapMovesTest, TheCombatDamageBonusIsPaidOnAnOwnHexWithAPlanetOrAStarbase)
{
    Start("[Misc]" + kEnd + "CombatDamageBonus = 25" + kEnd);
    struct tCase {
        tHexPoint fLocation;
        int32_t fPrestige;
        uint32_t fFlags;
    };
    // Flags 0x280 hold the pending bonus 0x200 and an unrelated bit 0x80 that must survive. The
    // own planet and the own starbase give 100 + 25 = 125 and leave 0x80. The own hex without a
    // base and the foreign planet leave both values untouched.
    const std::vector<tCase> cases = {{tHexPoint(1, 1), 125, 0x80},
                                      {tHexPoint(2, 2), 125, 0x80},
                                      {tHexPoint(0, 0), 100, 0x280},
                                      {tHexPoint(3, 3), 100, 0x280}};
    for (const tCase& row : cases) {
        SCOPED_TRACE(row.fLocation.GetColumn());
        // The character is stored anew for each row, so an earlier payment or a cleared flag does
        // not carry over.
        tServCharacter alice = Character(kAlice, "alice", row.fLocation, 3);
        alice.SetCurrentPrestige(100);
        alice.SetFlags(alice.GetFlags() | 0x280);
        PutCharacter(alice);
        const size_t written = fCharacterServer->Count(10);
        fBench->InjectRecord(Own(), kAssignCombatDamagePrestige,
                             tRequestAssignCombatDamagePrestige(nDatabase::tID(kAlice)), nSwitch::tOrigin::Local());
        fBench->Pump();
        // One write is expected in every row, including those where nothing is paid.
        EXPECT_EQ(fCharacterServer->Count(10), written + 1);
        const tServCharacter stored = StoredCharacter(kAlice);
        EXPECT_EQ(stored.GetCurrentPrestige(), row.fPrestige);
        EXPECT_EQ(stored.GetFlags() & 0x280, row.fFlags);
    }
}

TEST_F(MapMovesTest, ClientsReachOnlyTheirOwnMovesAndTheClientFacingQueries)
{
    Start();
    AnswerMove(6, 0);
    Move(*fMallory, kAlice, tHexPoint(1, 2));
    EXPECT_EQ(fDatabase->Count(47), 0u);
    EXPECT_TRUE(Notices(*fMallory).empty());
    // Counted after Mallory's attempt to move Alice, so that the five messages below account for
    // exactly five more.
    const size_t refusals = Refusals();
    // Had the update been let through, hex (0, 0) would now belong to 9; the check below expects
    // the 3 it started with, and no message 43 at the database.
    tMetaMapHex taken = Ctlr().GetHex(0, 0);
    taken.SetPoliticalControl(9);
    fMallory->SendRecord(Own(), kUpdateHex, tMetaMapHexUpdateRequest(fMallory->GetAddress(), 0, taken));
    fMallory->SendRecord(Own(), kBaseTransition, tRequestBaseTransitionVictoryPointAdjustment());
    fMallory->SendRecord(Own(), kTakeCensus, tTakeCensusRequest(fMallory->GetAddress(), 0, 5, 5));
    fMallory->SendRecord(Own(), kProcessBattle, tProcessBattleRequest());
    fMallory->SendRecord(Own(), kRandomNews, tTakeCensusRequest());
    fBench->Pump();
    EXPECT_EQ(Refusals(), refusals + 5);
    EXPECT_EQ(fDatabase->Count(43), 0u);
    EXPECT_EQ(Ctlr().GetHex(0, 0).GetPoliticalControl(), 3u);
    EXPECT_TRUE(Notices(*fMallory).empty());
    // Alice's own move runs.
    Move(*fAlice, kAlice, tHexPoint(1, 1));
    // The count was 0 after Mallory's attempt, so this one request is Alice's. The scripted code 6
    // then comes back to her as a refusal.
    EXPECT_EQ(fDatabase->Count(47), 1u);
    ASSERT_EQ(Notices(*fAlice).size(), 1u);
    EXPECT_EQ(Notices(*fAlice).front().GetResult(), 6u);
}

}  // namespace nMapMovesTest
