// The move procedures of the database server.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MoveProcedures.h"

#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/testing/MoveBench.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestAssignCombatDamagePrestige.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using namespace nStoredProcedureArguments;
using nDatabase::tID;
using tEvents = std::vector<std::pair<uint32_t, uint32_t>>;

// Every accepted request carries this start time in seconds, so a stored completion can be checked
// exactly as kNow plus the seconds of the case.
constexpr uint32_t kNow = 1000000;
// The hex a character without a move reads back as its destination, and the hex in the answer to a
// completion that found no move.
const tHexPoint kNowhere(-1, -1);

// Puts a move under way by writing the fields directly, without procedure 47. The destination is
// always (4, 3), so the tests start such a mover on its neighbour (4, 4).
void Moving(tServCharacter& character)
{
    character.SetMoveDestination(tHexPoint(4, 3));
    character.SetMoveCompletes(kNow + 5);
}
void MustPlay(tServCharacter& character)
{
    character.SetMustPlay(true);
}

// One refused move: fChange, which may be null, alters the character before it is added, and
// fResult is the code expected back.
struct tMoveCase {
    const char* fName;
    tHexPoint fFrom;
    tHexPoint fTo;
    void (*fChange)(tServCharacter&);
    uint32_t fResult;
    // Whom the request names: the added character, a default id that is not valid, or an id that
    // no character has.
    enum eWho { kAdded, kInvalid, kUnknown } fWho = kAdded;
};

class tMoveRefusalTest : public ::testing::TestWithParam<tMoveCase> {
protected:
    tMoveBench fServer;
};

// A refusal must leave no trace: the answer echoes the asked id and hex with time 0, the character
// keeps its fields, and neither the notifier nor the clock hears of it.
TEST_P(tMoveRefusalTest, TheMoveIsRefusedWithItsCodeAndChangesNothing)
{
    ASSERT_TRUE(fServer.Launched());
    const tMoveCase& c = GetParam();
    const tID added = fServer.AddMover("Mover", c.fFrom, c.fChange);
    // Taken after fChange has been applied, so a character already moving must keep its old
    // destination and completion, not merely have none.
    const tServCharacter before = fServer.Character(added);
    const tID asked = c.fWho == tMoveCase::kAdded ? added : c.fWho == tMoveCase::kUnknown ? tID(9999) : tID();
    const tMoveAnswer answer = fServer.Move(47, asked, c.fTo, kNow);
    EXPECT_EQ(answer.GetResult(), c.fResult);
    EXPECT_EQ(answer.GetCharacterID(), asked);
    EXPECT_EQ(answer.GetHex(), c.fTo);
    // Zero even for a character already moving, whose stored completion is kNow + 5; the answer
    // does not reveal that time.
    EXPECT_EQ(answer.GetTime(), 0u);
    const tServCharacter after = fServer.Character(added);
    EXPECT_EQ(after.GetMoveDestination(), before.GetMoveDestination());
    EXPECT_EQ(after.GetMoveCompletes(), before.GetMoveCompletes());
    EXPECT_EQ(after.GetLocation(), before.GetLocation());
    // The server is pumped before the counts are read, so a message sent after the answer would
    // still show up.
    fServer.Pump();
    EXPECT_EQ(fServer.fNotify.Count(), 0u);
    EXPECT_EQ(fServer.fClock.Count(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());
}

// Some cases fix the order of the checks: the own hex gives 6 when standing still but 4 while
// moving, so the moving check comes before the reach check. Others fix the hex layout: from even
// column 4 the side neighbours lie at the same row or one above, so (3, 5) is out of reach from
// (4, 4); from odd column 5 they lie at the same row or one below, so (4, 3) is out of reach from
// (5, 4). The last four step off a map of 10 columns and 8 rows.
INSTANTIATE_TEST_SUITE_P(Refusals, tMoveRefusalTest,
                         ::testing::Values(tMoveCase{"OwnHex", {4, 4}, {4, 4}, nullptr, 6},
                                           tMoveCase{"OwnHexWhileMoving", {4, 4}, {4, 4}, &Moving, 4},
                                           tMoveCase{"Moving", {4, 4}, {5, 4}, &Moving, 4},
                                           tMoveCase{"MustPlay", {4, 4}, {4, 3}, &MustPlay, 5},
                                           tMoveCase{"InvalidID", {4, 4}, {4, 3}, nullptr, 3, tMoveCase::kInvalid},
                                           tMoveCase{"UnknownID", {4, 4}, {4, 3}, nullptr, 3, tMoveCase::kUnknown},
                                           tMoveCase{"EvenColumnLowerCorner", {4, 4}, {3, 5}, nullptr, 6},
                                           tMoveCase{"OddColumnUpperCorner", {5, 4}, {4, 3}, nullptr, 6},
                                           tMoveCase{"TwoColumnsAway", {4, 4}, {6, 4}, nullptr, 6},
                                           tMoveCase{"NegativeColumn", {0, 0}, {-1, 0}, nullptr, 6},
                                           tMoveCase{"NegativeRow", {0, 0}, {0, -1}, nullptr, 6},
                                           tMoveCase{"ColumnIsWidth", {9, 4}, {10, 4}, nullptr, 6},
                                           tMoveCase{"RowIsHeight", {4, 7}, {4, 8}, nullptr, 6}),
                         [](const ::testing::TestParamInfo<tMoveCase>& info) { return std::string(info.param.fName); });

// One accepted move: the delay is in milliseconds, the speeds belong to the start and target
// hexes, and fSeconds is the whole number of seconds added to kNow.
struct tTimingCase {
    const char* fName;
    tHexPoint fFrom;
    tHexPoint fTo;
    int32_t fDelay;
    double fFromSpeed;
    double fToSpeed;
    uint32_t fSeconds;
    bool fDelayWritten = true;  // else the delay is the missing key's
};

class tMoveTimingTest : public ::testing::TestWithParam<tTimingCase> {
protected:
    tMoveBench fServer;
};

// Checks the same completion in the answer and in the stored character, then that one notification
// went out and no turn break was asked for.
TEST_P(tMoveTimingTest, TheAcceptedMoveIsStoredPublishedAndAnsweredWithItsCompletion)
{
    ASSERT_TRUE(fServer.Launched());
    const tTimingCase& c = GetParam();
    // When the setting is left out, kDefaultMoveDelay applies and the 0 in the case is not used.
    if (c.fDelayWritten)
        fServer.WriteMoveSettings("MovementDelayInMilliseconds = " + std::to_string(c.fDelay) + "\r\n");
    fServer.SetSpeed(c.fFrom, c.fFromSpeed);
    fServer.SetSpeed(c.fTo, c.fToSpeed);
    const tID id = fServer.AddMover("Mover", c.fFrom);
    const tMoveAnswer answer = fServer.Move(47, id, c.fTo, kNow);
    EXPECT_EQ(answer.GetResult(), 2u);
    EXPECT_EQ(answer.GetCharacterID(), id);
    EXPECT_EQ(answer.GetHex(), c.fTo);
    EXPECT_EQ(answer.GetTime(), kNow + c.fSeconds);
    EXPECT_EQ(answer.GetLogon(), "Mover");
    const tServCharacter stored = fServer.Character(id);
    EXPECT_EQ(stored.GetMoveDestination(), c.fTo);
    EXPECT_EQ(stored.GetMoveCompletes(), kNow + c.fSeconds);
    // Accepting a move stores only where it leads; the location changes when procedure 48
    // completes it.
    EXPECT_EQ(stored.GetLocation(), c.fFrom);
    // The notification travels apart from the answer and may arrive later, so it is waited for
    // before its content is compared.
    fServer.Bench().WaitFor([&] { return fServer.fNotify.Count() == 1; }, "the move published");
    EXPECT_EQ(fServer.Notified(), (tEvents{{0, 4}}));
    EXPECT_EQ(fServer.fClock.Count(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());
}

// The completion is the delay times the mean speed, cut to whole seconds. Speeds 1 and 2 give
// 60000 * 1.5 = 90000 ms, so 90 s; 1500 ms at speed 1 drops the half second and gives 1 s. A
// negative mean and a NaN both give 0, so the move completes at kNow itself. The missing delay
// gives 60000 * 2 = 120 s.
INSTANTIATE_TEST_SUITE_P(Timing, tMoveTimingTest,
                         ::testing::Values(tTimingCase{"SpeedsOneAndTwo", {4, 4}, {5, 4}, 60000, 1.0, 2.0, 90},
                                           tTimingCase{"HalfSecondDropped", {4, 4}, {3, 3}, 1500, 1.0, 1.0, 1},
                                           tTimingCase{"NegativeSpeeds", {4, 4}, {5, 3}, 60000, -1.0, -2.0, 0},
                                           tTimingCase{"NaNSpeed", {5, 4}, {4, 5}, 60000, std::nan(""), 1.0, 0},
                                           tTimingCase{"OddColumnLowerNeighbour", {5, 4}, {6, 5}, 2000, 1.0, 1.0, 2},
                                           tTimingCase{"DelayMissing", {4, 4}, {4, 3}, 0, 2.0, 2.0, 120, false}),
                         [](const ::testing::TestParamInfo<tTimingCase>& info) {
                             // GoogleTest builds the test's name from this, so it must be unique
                             // in the suite and hold only letters, digits and underscores.
                             return std::string(info.param.fName);
                         });

class tMoveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fServer.Launched()); }
    // Sends without collecting the answer, unlike fServer.Move, so a test can look at the servers
    // while the move still waits for the clock.
    void SendMove(uint32_t id, const tID& character, const tHexPoint& to)
    {
        fServer.Send(id, tMetaMapMoveRequest(fServer.AskerAddress(), id, character, to, kNow));
    }

    tMoveBench fServer;
};

// Fixes the order with turn breaks on: the move is published, then the clock is asked, and the
// asker hears only after the clock's reply.
TEST_F(tMoveTest, WithTurnBreaksTheAnswerFollowsTheClocksReply)
{
    fServer.WriteMoveSettings("", "CauseTurnBreakOnMove = 1\r\n");
    size_t notifiedFirst = 0;
    size_t answeredFirst = 0;
    // The counts are taken at the moment the clock receives message 4; read after the answer, they
    // could no longer tell which came first.
    fServer.fClock.OnMessage(4, [&](const tReceived&) {
        notifiedFirst = fServer.fNotify.Count();
        answeredFirst = fServer.Asker().Count();
    });
    fServer.fClock.AnswerResult(4, 0);
    const tID id = fServer.AddMover("Mover", tHexPoint(4, 4));
    SendMove(47, id, tHexPoint(4, 3));
    fServer.WaitForAnswers(1);
    EXPECT_EQ(fServer.fClock.Count(4), 1u);
    EXPECT_EQ(notifiedFirst, 1u);
    EXPECT_EQ(answeredFirst, 0u);
    tMoveAnswer answer;
    ASSERT_TRUE(nServerTest::ReadRecord(fServer.Asker().Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), 2u);
    EXPECT_TRUE(fServer.NothingHeld());
}

// A clock that never replies delays the answer by the configured 500 ms but does not turn the
// accepted move into a failure.
TEST_F(tMoveTest, WithASilentClockTheAnswerFollowsTheWait)
{
    fServer.WriteMoveSettings("TurnBreakWaitMs = 500\r\n", "CauseTurnBreakOnMove = 1\r\n");
    const tID id = fServer.AddMover("Mover", tHexPoint(4, 4));
    SendMove(47, id, tHexPoint(4, 3));
    // The request must have reached the clock before time is advanced, or the wait might start
    // only after the advance and end later than expected.
    fServer.Bench().WaitFor([&] { return fServer.fClock.Count(4) == 1; }, "the turn break asked for");
    fServer.Pump();
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());  // nothing is held while the clock is awaited
    // One millisecond short of the limit nothing may be answered; the next single millisecond
    // brings the answer.
    fServer.Bench().Clock().Advance(499);
    fServer.Pump();
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    fServer.Bench().Clock().Advance(1);
    fServer.WaitForAnswers(1);
    tMoveAnswer answer;
    ASSERT_TRUE(nServerTest::ReadRecord(fServer.Asker().Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetResult(), 2u);
    // The procedure must also be gone from the handler, not left waiting for a reply that will not
    // come.
    EXPECT_EQ(fServer.Handler()->ProcedureCount(), 0u);
}

// A known character without a move is a success with an empty answer, while an invalid or unknown
// id gives 3. None of the three requests may reach another server.
TEST_F(tMoveTest, ACompletionOfACharacterNotMovingAnswersZeroAndChangesNothing)
{
    const tID id = fServer.AddMover("Mover", tHexPoint(4, 4));
    const tMoveAnswer answer = fServer.Move(48, id, tHexPoint(), 0);
    EXPECT_EQ(answer.GetResult(), 0u);
    // The empty id tells this answer apart from a real landing, which has the same result 0 but
    // names the character.
    EXPECT_FALSE(answer.GetCharacterID().IsValid());
    EXPECT_EQ(answer.GetHex(), kNowhere);
    EXPECT_EQ(fServer.Character(id).GetLocation(), tHexPoint(4, 4));
    EXPECT_EQ(fServer.Move(48, tID(), tHexPoint(), 0).GetResult(), 3u);
    EXPECT_EQ(fServer.Move(48, tID(9999), tHexPoint(), 0).GetResult(), 3u);
    fServer.Pump();
    EXPECT_EQ(fServer.fNotify.Count() + fServer.fMap.Count() + fServer.fMatcher.Count(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());
}

// Runs the landing with flag bit 9 set and then clear; only the first sends a prestige request,
// which must reach the map server before the matcher is asked.
TEST_F(tMoveTest, ACompletedMoveLandsPublishesAndAsksForPrestigeBeforeTheMatch)
{
    for (bool owed : {true, false}) {
        SCOPED_TRACE(owed);
        // Both rounds share one server and its fakes keep counting, so each round compares against
        // the counts at its start.
        const size_t mapBefore = fServer.fMap.Count();
        const size_t matchBefore = fServer.fMatcher.Count();
        const size_t notifiedBefore = fServer.fNotify.Count();
        const tID id = fServer.AddMover("Mover", tHexPoint(4, 4), [&](tServCharacter& character) {
            Moving(character);
            // Set to a real hex so that reading kNowhere after the landing proves it was cleared.
            character.SetLastMustPlayLocation(tHexPoint(4, 4));
            character.SetFlagBit9(owed);
        });
        size_t prestigeFirst = 0;
        // Notes how many prestige requests (message 22) this round had brought when the match
        // request arrived. It writes to a variable of this round, so the wait for the matcher
        // below must finish before the round ends.
        fServer.fMatcher.OnMessage(2, [&](const tReceived&) { prestigeFirst = fServer.fMap.Count(22) - mapBefore; });
        const tMoveAnswer answer = fServer.Move(48, id, tHexPoint(), 0);
        EXPECT_EQ(answer.GetResult(), 0u);
        EXPECT_EQ(answer.GetCharacterID(), id);
        EXPECT_EQ(answer.GetHex(), tHexPoint(4, 3));
        EXPECT_EQ(answer.GetTime(), 0u);
        const tServCharacter landed = fServer.Character(id);
        EXPECT_EQ(landed.GetLocation(), tHexPoint(4, 3));
        EXPECT_EQ(landed.GetLastMustPlayLocation(), kNowhere);
        EXPECT_EQ(landed.GetMoveDestination(), kNowhere);
        EXPECT_EQ(landed.GetMoveCompletes(), 0u);
        fServer.Bench().WaitFor([&] { return fServer.fMatcher.Count() == matchBefore + 1; }, "the match asked for");
        fServer.Bench().WaitFor([&] { return fServer.fNotify.Count() == notifiedBefore + 2; }, "the landing published");
        // The list covers every notification since launch, so the second round sees its own pair
        // after that of the first. In each pair event 15 precedes event 4.
        EXPECT_EQ(fServer.Notified(), owed ? (tEvents{{0, 15}, {0, 4}}) : (tEvents{{0, 15}, {0, 4}, {0, 15}, {0, 4}}));
        EXPECT_EQ(fServer.fMap.Count() - mapBefore, owed ? 1u : 0u);
        EXPECT_EQ(prestigeFirst, owed ? 1u : 0u);
        tMissionMatchEvent match;
        ASSERT_TRUE(nServerTest::ReadRecord(fServer.fMatcher.Received().back().fBytes, match));
        EXPECT_EQ(match.GetCharacterID(), id);
        EXPECT_EQ(match.GetReason(), 1u);
        if (owed) {
            tRequestAssignCombatDamagePrestige prestige;
            ASSERT_TRUE(nServerTest::ReadRecord(fServer.fMap.Received().back().fBytes, prestige));
            EXPECT_EQ(prestige.GetCharacterID(), id);
        }
        EXPECT_TRUE(fServer.NothingHeld());
    }
}

// With a null return address both the request and the completion still change the character; only
// the answer is dropped.
TEST_F(tMoveTest, WithoutReturnAddressTheMoveIsStillCarriedOutAndAnsweredByNobody)
{
    const tID id = fServer.AddMover("Mover", tHexPoint(4, 4));
    fServer.Send(47, tMetaMapMoveRequest(tRefPtr<nSwitch::tAddress>(), 47, id, tHexPoint(4, 3), kNow));
    // There is no answer to wait for, so the test pumps the server until it can read the stored
    // change.
    fServer.Pump();
    EXPECT_EQ(fServer.Character(id).GetMoveDestination(), tHexPoint(4, 3));
    fServer.Send(48, tMetaMapMoveRequest(tRefPtr<nSwitch::tAddress>(), 48, id, tHexPoint(), 0));
    fServer.Pump();
    EXPECT_EQ(fServer.Character(id).GetLocation(), tHexPoint(4, 3));
    EXPECT_EQ(fServer.Asker().Count(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());
    EXPECT_EQ(fServer.Handler()->ProcedureCount(), 0u);
}

// Procedure 49 is sent with an empty body, first with no one moving and then with two movers and
// one character standing still.
TEST_F(tMoveTest, TheMovesUnderWayGoToTheMapServerAndNothingWhenNoneMoves)
{
    fServer.Bench().Inject(*fServer.Handler()->GetAddress(), 49, "", nSwitch::tOrigin::Local());
    fServer.Pump();
    EXPECT_EQ(fServer.fMap.Count(), 0u);
    const tID first = fServer.AddMover("First", tHexPoint(4, 4), &Moving);
    fServer.AddMover("Still", tHexPoint(2, 2));
    const tID second = fServer.AddMover("Second", tHexPoint(1, 1), [](tServCharacter& character) {
        character.SetMoveDestination(tHexPoint(1, 2));
        character.SetMoveCompletes(kNow + 9);
    });
    fServer.Bench().Inject(*fServer.Handler()->GetAddress(), 49, "", nSwitch::tOrigin::Local());
    fServer.Bench().WaitFor([&] { return fServer.fMap.Count() == 2; }, "the moves handed on");
    const std::vector<tReceived> sent = fServer.fMap.Received();
    // The moves are expected in the order the characters were added, each with its stored
    // completion rather than a newly computed one.
    const std::vector<std::pair<tID, uint32_t>> expected = {{first, kNow + 5}, {second, kNow + 9}};
    for (size_t i = 0; i < sent.size(); ++i) {
        tMoveAnswer answer;
        ASSERT_TRUE(nServerTest::ReadRecord(sent[i].fBytes, answer));
        EXPECT_EQ(sent[i].fMessageID, 7u);
        // Each move goes out in the form of an accepted answer, with result 2, although nobody
        // asked for it now.
        EXPECT_EQ(answer.GetResult(), 2u);
        EXPECT_EQ(answer.GetCharacterID(), expected[i].first);
        EXPECT_EQ(answer.GetTime(), expected[i].second);
    }
    EXPECT_EQ(fServer.Asker().Count(), 0u);
}

// Two characters on separate routes move at once on an unlimited thread pool; every answer must
// succeed and nothing may stay held.
TEST(tMoveConcurrencyTest, TwoCharactersMoveBackAndForthOnAManyThreadPool)
{
    tMoveBench server(nServerTest::tServerTestBench::kUnlimited);
    ASSERT_TRUE(server.Launched());
    const tID ids[2] = {server.AddMover("First", tHexPoint(4, 4)), server.AddMover("Second", tHexPoint(1, 1))};
    // Index 0 is the starting hex. Round 0 goes to index 1, round 1 back to index 0, and so on.
    const tHexPoint hexes[2][2] = {{{4, 4}, {4, 3}}, {{1, 1}, {1, 2}}};
    size_t answers = 0;
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < 2; ++i)
            server.Send(47, tMetaMapMoveRequest(server.AskerAddress(), 47, ids[i], hexes[i][(round + 1) % 2], kNow));
        // The total grows by two per step, up to 40 after ten rounds. Both moves must be accepted
        // before their completions are sent, since a completion that finds no move changes
        // nothing.
        server.WaitForAnswers(answers += 2);
        for (int i = 0; i < 2; ++i)
            server.Send(48, tMetaMapMoveRequest(server.AskerAddress(), 48, ids[i], tHexPoint(), 0));
        server.WaitForAnswers(answers += 2);
    }
    // The two answers of a step may arrive in either order, so each is judged by its message id
    // and not by its position.
    for (const tReceived& received : server.Asker().Received()) {
        tMoveAnswer answer;
        ASSERT_TRUE(nServerTest::ReadRecord(received.fBytes, answer));
        EXPECT_EQ(answer.GetResult(), (received.fMessageID == 47 ? 2u : 0u));
    }
    for (int i = 0; i < 2; ++i) {
        // With the even round count of 10 the index is 0, so both characters end where they began.
        EXPECT_EQ(server.Character(ids[i]).GetLocation(), hexes[i][kRounds % 2]);
        EXPECT_FALSE(server.Character(ids[i]).HasMoveDestination());
    }
    EXPECT_TRUE(server.NothingHeld());
}

}  // namespace
}  // namespace nDatabaseServerTest
