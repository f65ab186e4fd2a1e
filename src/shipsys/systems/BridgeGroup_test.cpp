// The bridges and the boarding fight: parties coming aboard and leaving, the bouts on
// the combat table, the boarders taking the bridges, the capture message and the
// capture itself, the pacing of bouts and the group's streams.
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/BoardingCombatTable.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/BridgeSystems.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBox = tIndividualShipSystem::kHealthPerBox;
constexpr int32_t kOwnTeam = 1;
constexpr int32_t kEnemyTeam = 4;
// 3584 is 0x0E00, which makes its bytes easy to recognise in the body of the capture message.
constexpr int32_t kAttacker = 3584;

// Gives each test a ship of team 1 with one bridge of three boxes, a hostile ship (kAttacker) and
// a ship of its own side (2048). Tests that need other bridges build a second group with Make on
// the same services, so dice, messages and team changes are shared between the groups.
class BridgeGroupTest : public testing::Test {
protected:
    BridgeGroupTest()
    {
        fServices.fTeam = kOwnTeam;
        fServices.fOthers[kAttacker].fTeam = kEnemyTeam;
        fServices.fOthers[2048].fTeam = kOwnTeam;
        fGroup = Make({WholeSystem(kKindBridge, 3 * kBox)});
    }

    // An empty list gives a group without bridges, which the boarders can capture without having
    // to take anything first.
    std::unique_ptr<tBridgeGroupSystem> Make(std::vector<tSystemDescriptor> entries)
    {
        return std::make_unique<tBridgeGroupSystem>(&fOwner, nullptr, entries.data(),
                                                    static_cast<int32_t>(entries.size()));
    }
    // Dice the next rolls give, in order.
    void Dice(std::initializer_list<int32_t> dice)
    {
        // Scripted dice are used up across groups and bouts, so a test must give exactly as many
        // as its bouts roll, or later rolls shift.
        for (int32_t die : dice)
            fServices.fSequence.ScriptBelow(die, 6);
    }
    const std::vector<nShipSysTest::tRecordingNetQueue::tQueued>& Sent() const { return fServices.fNet.fQueued; }

    // The order of these three matters: the owner is built from the services and the group takes
    // the owner's address, so the group has to be destroyed first.
    nShipSysTest::tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fOwner{fServices};
    std::unique_ptr<tBridgeGroupSystem> fGroup;
};

// What differs between the kinds of bridge; the other terms are checked as equal for all of them
// in the test body.
struct tMemberCase {
    const char* fName;
    int32_t fKind;
    int32_t fRepairImportance;
};

class BridgeMember : public BridgeGroupTest, public testing::WithParamInterface<tMemberCase> {};

}  // namespace

TEST(BoardingCombatTable, HoldsTheRowsOfOneToTenParties)
{
    // Checked at compile time, which also proves that the lookup can be used in constant
    // expressions.
    static_assert(BoardingCasualties(1, 4) == 1 && BoardingCasualties(5, 0) == 1 && BoardingCasualties(10, 5) == 6);
    // The row index is one less than the number of parties: index 2 is the row of three parties,
    // index 7 that of eight.
    EXPECT_EQ(BoardingCombatTable[2], (std::array<int8_t, 6>{0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(BoardingCombatTable[7], (std::array<int8_t, 6>{1, 2, 2, 3, 4, 5}));
    // Neither end of the range may reach the array: 0 parties would give index -1, and 11 would
    // give index 10, one past the last row.
    EXPECT_EQ(BoardingCasualties(0, 3), 0);
    EXPECT_EQ(BoardingCasualties(11, 3), 0);
}

TEST_P(BridgeMember, IsMadeFromItsEntryWithItsKindsTerms)
{
    // The sensors entry comes first to show that a kind the group does not know is skipped without
    // ending the loop over the entries.
    auto group = Make({WholeSystem(kKindSensors, kBox), WholeSystem(GetParam().fKind, 2 * kBox)});
    ASSERT_NE(group->GetSubSystems(), nullptr);
    auto* member = dynamic_cast<tBridgeTypeSystem*>(group->GetSubSystems()->First());
    ASSERT_NE(member, nullptr);
    // No second member: the sensors entry left nothing in the list.
    EXPECT_EQ(tIndividualShipSystemList::Next(member), nullptr);
    EXPECT_EQ(member->GetKind(), GetParam().fKind);
    EXPECT_EQ(member->GetPowerPriority(), 20);
    EXPECT_EQ(member->GetPowerCategory(), 2);
    EXPECT_EQ(member->GetRepairCostPerBox(), 6);
    EXPECT_EQ(member->GetRepairImportance(), GetParam().fRepairImportance);
    EXPECT_EQ(member->GetMaxHealth(), 2 * kBox);
    // Two boxes at 20000 each. The group's own value adds the marines on top of this.
    EXPECT_EQ(member->GetTotalBPV(), 2 * 20000);
    EXPECT_FALSE(member->IsLostToAttacker());
    EXPECT_EQ(group->GetKind(), kKindBridgeGroup);
    EXPECT_EQ(group->GetPowerPriority(), 20);
    // The group's health comes from its one member; the skipped sensors box adds nothing.
    EXPECT_EQ(group->GetMaxHealth(), 2 * kBox);
}

// The names become part of the test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, BridgeMember,
                         testing::Values(tMemberCase{"Bridge", kKindBridge, 0},
                                         tMemberCase{"FlagBridge", kKindFlagBridge, 0},
                                         tMemberCase{"EmergencyBridge", kKindEmergencyBridge, 0},
                                         tMemberCase{"AuxilliaryControl", kKindAuxilliaryControl, 6}),
                         [](const testing::TestParamInfo<tMemberCase>& info) { return info.param.fName; });

TEST_F(BridgeGroupTest, PartiesOfFriendsJoinTheMarinesAndTheFirstHostileNamesTheAttacker)
{
    EXPECT_EQ(fGroup->GetPrimaryAttacker(), -1);
    EXPECT_EQ(fGroup->GetHomeTeam(), kOwnTeam);
    EXPECT_TRUE(fGroup->AddBoardingParties(2, kOwnTeam, 2048));
    EXPECT_EQ(fGroup->GetBoardingParties(true), 2);
    // Friends who come aboard do not count as attackers, whatever ship they came from.
    EXPECT_EQ(fGroup->GetPrimaryAttacker(), -1);
    EXPECT_TRUE(fGroup->AddBoardingParties(3, kEnemyTeam, kAttacker));
    // The second landing comes from another ship while boarders are already aboard, so it adds its
    // 3 parties but leaves the attacker as it was.
    EXPECT_TRUE(fGroup->AddBoardingParties(3, kEnemyTeam, 4000));
    EXPECT_EQ(fGroup->GetBoardingParties(false), 6);
    EXPECT_EQ(fGroup->GetPrimaryAttacker(), kAttacker);
    // The relation of the teams cannot be asked without a ship, so even hostile parties are turned
    // away.
    fServices.fHasShip = false;
    EXPECT_FALSE(fGroup->AddBoardingParties(1, kEnemyTeam, kAttacker));
    EXPECT_FALSE(fGroup->RemoveFriendlyParties(1, kOwnTeam));
}

TEST_F(BridgeGroupTest, RemovingMorePartiesThanAreAboardChangesNothing)
{
    fGroup->SetBoardingParties(3, true);
    // Four parties are 128 units against the 96 aboard. The refusal must leave all 96, not clamp
    // them to 0.
    EXPECT_FALSE(fGroup->RemoveFriendlyParties(4, kOwnTeam));
    EXPECT_EQ(fGroup->GetFriendlyStrength(), 96.0f);
    // Taking exactly what is aboard is allowed: only a result below 0 is refused.
    EXPECT_TRUE(fGroup->RemoveFriendlyParties(3, kOwnTeam));
    EXPECT_EQ(fGroup->GetFriendlyStrength(), 0.0f);
    fGroup->SetBoardingParties(3, true);
    // 96 - 64 leaves 32 units, one party. The second call asks for 160 units and is clamped at 0
    // instead of refused.
    EXPECT_EQ(fGroup->KillFriendlyParties(2), 1);
    EXPECT_EQ(fGroup->KillFriendlyParties(5), 0);
    EXPECT_EQ(fGroup->GetFriendlyStrength(), 0.0f);
}

TEST_F(BridgeGroupTest, ManyDefendersRollTheirTensThenTheRestThenTheBoardersRoll)
{
    fGroup->SetBoardingParties(25, true);
    fGroup->SetBoardingParties(3, false);
    // Row 10 at 5 and 4, row 5 at 3 against the boarders; row 3 at 2 against the defenders.
    Dice({5, 4, 3, 2});
    // The count of draws proves the number of rolls: two for the twenty, one for the remaining
    // five and one for the three boarders.
    const uint32_t before = fServices.fSequence.fScaledDraws;
    fGroup->Fight();
    EXPECT_EQ(fServices.fSequence.fScaledDraws, before + 4);
    // Casualties are units, not parties: 13 units off 96 leave 83, which is 2 whole parties and a
    // part.
    EXPECT_EQ(fGroup->GetHostileStrength(), 96.0f - 6 - 5 - 2);
    // Row 3 at a die of 2 costs a single unit of the 800.
    EXPECT_EQ(fGroup->GetFriendlyStrength(), 800.0f - 1);
}

TEST_F(BridgeGroupTest, HalfAPartyCountsAsNoneForTheFightAndTheCount)
{
    fGroup->SetBoardingParties(1, true);
    fGroup->SetBoardingParties(9, false);
    // 32 - 5 - 5 - 5 - 1: row 9 at 5 three times, then at 0.
    Dice({0, 5, 5, 5, 0});
    // The defenders roll in the first bout only, a 0 that costs nothing. After it they hold 27
    // units, less than a party, so the other three bouts use one die each.
    for (int32_t bout = 0; bout < 4; ++bout)
        fGroup->Fight();
    ASSERT_EQ(fGroup->GetFriendlyStrength(), 16.0f);
    // The 16 units are still there, but the count in whole parties rounds them down to 0.
    EXPECT_EQ(fGroup->GetBoardingParties(true), 0);
    // No friendly roll: one die, the boarders'.
    const uint32_t before = fServices.fSequence.fScaledDraws;
    Dice({0});
    fGroup->Fight();
    EXPECT_EQ(fServices.fSequence.fScaledDraws, before + 1);
    // The boarders have lost nothing in five bouts, since the one roll against them gave 0.
    EXPECT_EQ(fGroup->GetHostileStrength(), 9 * 32.0f);
}

TEST_F(BridgeGroupTest, BoardersHitTheEmergencyBridgeFirstThenAuxiliaryControl)
{
    // The bridge is listed first on purpose: the order in which members fall comes from the group,
    // not from the descriptors.
    auto group = Make({WholeSystem(kKindBridge, 4 * kBox), WholeSystem(kKindEmergencyBridge, kBox),
                       WholeSystem(kKindAuxilliaryControl, 3 * kBox)});
    // The first hit takes the one-box emergency bridge. The second is too few for the three boxes
    // of auxiliary control and costs it half a box, so the bridge behind it is untouched.
    EXPECT_FALSE(group->DamageBridges(2));
    EXPECT_TRUE(group->GetEmergencyBridge()->IsLostToAttacker());
    EXPECT_FALSE(group->GetAuxilliaryControl()->IsLostToAttacker());
    EXPECT_EQ(group->GetAuxilliaryControl()->GetHealth(), 3 * kBox - kBox / 2);
    EXPECT_EQ(group->GetBridge()->GetHealth(), 4 * kBox);
    EXPECT_FALSE(group->AllBridgesLost());
    // Enough hits take every bridge.
    EXPECT_TRUE(group->DamageBridges(20));
    EXPECT_TRUE(group->GetBridge()->IsLostToAttacker());
}

TEST_F(BridgeGroupTest, BeatenDefendersGoToMinusOneAndLoseNothingWhileBridgesHold)
{
    fGroup->SetBoardingParties(1, true);
    fGroup->SetBoardingParties(9, false);
    // Row 1 at 0 against the boarders, row 9 at 5 (five units) six times, then at 1 (two).
    Dice({0, 5, 5, 5, 5, 5, 5});
    // Only the first bout uses a die for the single defending party. The six rolls of the boarders
    // cost 30 of its 32 units.
    for (int32_t bout = 0; bout < 6; ++bout)
        fGroup->Fight();
    ASSERT_EQ(fGroup->GetFriendlyStrength(), 2.0f);
    // The same fight again on a group without bridges, with one more die for the bout that ends
    // it.
    auto group = Make({});
    group->SetBoardingParties(9, false);
    group->SetBoardingParties(1, true);
    Dice({0, 5, 5, 5, 5, 5, 5, 1});
    for (int32_t bout = 0; bout < 6; ++bout)
        group->Fight();
    ASSERT_EQ(group->GetFriendlyStrength(), 2.0f);
    group->Fight();
    // Exactly 0 becomes -1.0: beaten. Without bridges that is the capture at once.
    EXPECT_EQ(group->GetFriendlyStrength(), -1.0f);
    // Without members DamageBridges answers true straight away, so the same bout that beats the
    // defenders sends the message.
    EXPECT_TRUE(group->IsCapturePending());

    // With a bridge left the defenders stand at 0 and the bridge takes the hits.
    Dice({1});
    // The last 2 units fall here, and the boarders go on to the bridge in the same bout.
    fGroup->Fight();
    EXPECT_EQ(fGroup->GetFriendlyStrength(), 0.0f);
    // Two hits against three boxes do not take the bridge; they cost two half boxes, one box in
    // all.
    EXPECT_EQ(fGroup->GetBridge()->GetHealth(), 2 * kBox);
    EXPECT_FALSE(fGroup->IsCapturePending());
}

TEST_F(BridgeGroupTest, AShipWithoutBridgesSendsOneCaptureFromTheDriverWhilePending)
{
    auto group = Make({});
    group->SetBoardingParties(5, false);
    group->SetPrimaryAttacker(kAttacker);
    // No marines were ever aboard, so the first bout already finds the defence at 0 and calls for
    // the capture. The second does so again, but the pending flag holds it back.
    group->Fight();
    group->Fight();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].fId, tBridgeGroupSystem::kCaptureShipId);
    EXPECT_EQ(Sent()[0].fTarget, fServices.fShipID);
    EXPECT_EQ(Sent()[0].fDelay, 0.0);
    // The id of the attacker, 3584 or 0x0E00, in four bytes with the lowest first.
    EXPECT_EQ(Sent()[0].fBody, (std::vector<uint8_t>{0x00, 0x0E, 0x00, 0x00}));
    // Once it has run, a new beaten defence may send again.
    group->Capture(kAttacker);
    EXPECT_FALSE(group->IsCapturePending());

    // A copy on a machine that does not drive the ship fights the bout like any other but must not
    // send, or the ship would be captured by two messages.
    fServices.fDrivenHere = false;
    auto copy = Make({});
    copy->SetBoardingParties(5, false);
    copy->Fight();
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(BridgeGroupTest, ACaptureSwapsTheSidesMovesTheShipAndARecaptureBringsItHome)
{
    // The player is put on the attacker's side, since the warning is shown only to a player whose
    // team has just gained the ship.
    fServices.fPlayerShipTeam = kEnemyTeam;
    fServices.fOthers[kAttacker].fTeam = kEnemyTeam;
    fServices.fShipValue = 150;
    fGroup->SetBoardingParties(2, true);
    fGroup->SetBoardingParties(6, false);
    EXPECT_FALSE(fGroup->IsCaptured());
    fGroup->Capture(kAttacker);
    // The six boarding parties are now the marines, and the two parties of the old crew count as
    // the boarders.
    EXPECT_EQ(fGroup->GetFriendlyStrength(), 192.0f);
    EXPECT_EQ(fGroup->GetHostileStrength(), 64.0f);
    EXPECT_EQ(fServices.fTeam, kEnemyTeam);
    // The home team is still team 1 while the ship is on team 4, which is what makes it captured.
    EXPECT_TRUE(fGroup->IsCaptured());
    using tNote = std::pair<uint32_t, int32_t>;
    EXPECT_EQ(fServices.fShipScriptNotes, (std::vector<tNote>{{2u, kEnemyTeam}}));
    EXPECT_EQ(fServices.fHailsCleared, (std::vector<int32_t>{kAttacker}));
    EXPECT_EQ(fServices.fCaptainOrders, (std::vector<bool>{true}));
    EXPECT_EQ(fServices.fSounds, (std::vector<int32_t>{116}));
    using tScrolling = nShipSysTest::tFakeShipServices::tScrolling;
    EXPECT_EQ(fServices.fScrollingMessages, (std::vector<tScrolling>{{"CaptureWarning", 0, 0.25f}}));
    // The value is booked on the counter of the home team, although the ship has moved to the
    // other side.
    EXPECT_EQ((fServices.fTeamCounters[{kOwnTeam, 0}]), 150);
    using tCue = std::pair<int32_t, int32_t>;
    EXPECT_EQ(fServices.fVoiceCues, (std::vector<tCue>{{kAttacker, 39}}));
    EXPECT_EQ(fServices.fCapturesCounted, 1);

    // The home team's marines take it back.
    fServices.fOthers[2048].fTeam = kOwnTeam;
    // Without this change the recapture would show no warning and play no sound, as the ship goes
    // back to team 1.
    fServices.fPlayerShipTeam = kOwnTeam;
    fGroup->Capture(2048);
    EXPECT_EQ(fServices.fTeam, kOwnTeam);
    EXPECT_FALSE(fGroup->IsCaptured());
    EXPECT_EQ(fServices.fCaptainOrders, (std::vector<bool>{true, false}));
    // The recapture plays its sound through the plain call, where the capture used the ship's; the
    // fake keeps the two in separate lists.
    EXPECT_EQ(fServices.fPlainSounds, (std::vector<int32_t>{116}));
    EXPECT_EQ(fServices.fScrollingMessages.back(), (tScrolling{"CaptureWarning", 1, 0.25f}));
    // The recapture takes off the same 150 that the capture added.
    EXPECT_EQ((fServices.fTeamCounters[{kOwnTeam, 0}]), 0);
    EXPECT_EQ(fServices.fCapturesCounted, 2);
}

TEST_F(BridgeGroupTest, ACaptureByTheShipsOwnTeamChangesNothing)
{
    fGroup->SetBoardingParties(2, true);
    fGroup->SetBoardingParties(6, false);
    // Ship 2048 is on team 1 like the ship itself, so Capture returns before the swap. With the
    // swap the defenders would trade places with the boarders for no reason.
    fGroup->Capture(2048);
    EXPECT_EQ(fGroup->GetFriendlyStrength(), 64.0f);
    EXPECT_EQ(fGroup->GetHostileStrength(), 192.0f);
    EXPECT_EQ(fServices.fTeamChanges, 0);
    EXPECT_TRUE(fServices.fVoiceCues.empty());
    EXPECT_FALSE(fGroup->IsCaptured());
}

TEST_F(BridgeGroupTest, WithoutAShipACaptureOnlySwapsAndTheShipCountsCaptured)
{
    fGroup->SetBoardingParties(2, true);
    fServices.fHasShip = false;
    fGroup->Capture(kAttacker);
    // The swap is done before the ship is looked at, so the two parties of marines end up as
    // boarders even here.
    EXPECT_EQ(fGroup->GetHostileStrength(), 64.0f);
    EXPECT_EQ(fServices.fTeamChanges, 0);
    // This comes from the missing ship alone, since no team has changed.
    EXPECT_TRUE(fGroup->IsCaptured());
}

TEST_F(BridgeGroupTest, BoutsComeOnPacedChecksAtMostOnceAnImpulse)
{
    fGroup->SetBoardingParties(1, false);
    // Thirty defenders roll three times on row 10, where the lowest result is 1, so a bout costs
    // the boarder at least 3 units whatever the dice. That lets the test tell a bout by the
    // strength alone.
    fGroup->SetBoardingParties(30, true);
    // The first check sets the next one to now + r x 100000 µs; r = 0.5 here.
    fServices.fSequence.ScriptFraction(0.5);
    fServices.fEngineTime = 100000.0;
    fGroup->Update(0.01f);
    // The countdown starts at 0, so the first 0.01 takes it below 0: a bout is fought and the full
    // impulse is set.
    EXPECT_DOUBLE_EQ(fGroup->GetTurnsTillNextFight(), tBridgeGroupSystem::kBoutTurns);
    // The first check fought a bout, then took the reference strength.
    EXPECT_EQ(fGroup->GetReferenceStrength(), 3 * 32.0f + fGroup->GetFriendlyStrength());
    const float afterFirst = fGroup->GetHostileStrength();
    // Not yet 100000 µs past the next-check time (150000): no check; the step waits.
    fServices.fEngineTime = 249999.0;
    fGroup->Update(0.005f);
    EXPECT_DOUBLE_EQ(fGroup->GetTurnsTillNextFight(), tBridgeGroupSystem::kBoutTurns);
    // Checks with less than an impulse gathered: the countdown runs, no bout.
    fServices.fSequence.ScriptFraction(0.0);
    fServices.fEngineTime = 250000.0;
    fGroup->Update(0.005f);
    // Both steps of 0.005 arrive together, the one that waited and the present one: 0.03125 - 0.01
    // = 0.02125.
    EXPECT_NEAR(fGroup->GetTurnsTillNextFight(), 0.02125, 1e-6);
    fServices.fSequence.ScriptFraction(0.0);
    fServices.fEngineTime = 350000.0;
    fGroup->Update(0.02f);
    // Another 0.02 leaves 0.00125, still not below 0, so the strength of the boarders must be the
    // same as after the first bout.
    EXPECT_NEAR(fGroup->GetTurnsTillNextFight(), 0.00125, 1e-6);
    EXPECT_EQ(fGroup->GetHostileStrength(), afterFirst);
    // The impulse is full at the next check: a bout, and the countdown starts again.
    fGroup->SetBoardingParties(1, false);
    fServices.fSequence.ScriptFraction(0.0);
    fServices.fEngineTime = 450000.0;
    fGroup->Update(0.01f);
    // The step of 0.01 goes 0.00875 past the end of the impulse. That excess is dropped, so the
    // countdown is back at exactly one impulse.
    EXPECT_DOUBLE_EQ(fGroup->GetTurnsTillNextFight(), tBridgeGroupSystem::kBoutTurns);
    EXPECT_LT(fGroup->GetHostileStrength(), 32.0f);
}

TEST_F(BridgeGroupTest, TheControlRatioAndValueFollowBridgesAndMarines)
{
    // No reference strength has been taken yet, which gives 0 rather than a division by -1.
    EXPECT_EQ(fGroup->GetControlRatio(), 0.0f);
    fGroup->SetBoardingParties(1, true);
    fServices.fEngineTime = 1.0e6;
    // A step of 0 brings no time, so no bout is due, but the check still takes the reference:
    // three boxes and one party, 128 units.
    fGroup->Update(0.0f);
    EXPECT_EQ(fGroup->GetControlRatio(), 1.0f);
    fGroup->KillFriendlyParties(1);
    EXPECT_FLOAT_EQ(fGroup->GetControlRatio(), 96.0f / 128.0f);
    fGroup->SetBoardingParties(4, true);
    // Three boxes at 20000 each and four parties at 1 each.
    EXPECT_EQ(fGroup->GetTotalBPV(), 3 * 20000 + 4);
}

namespace {

// Writes the system as text and returns what was written. Writing the change stream also clears
// the mark of a changed group, which the tests of the strengths rely on.
std::string Written(tIndividualShipSystem& system, uint32_t flags)
{
    tFieldStream stream(4096u);
    system.Stream(stream, flags | tIndividualShipSystem::kStreamText, tFieldStream::kWrite | tFieldStream::kText);
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

}  // namespace

TEST_F(BridgeGroupTest, TheChangeStreamCarriesLossesAndStrengthsAndTheHealthStreamNone)
{
    fGroup->SetBoardingParties(2, true);
    fGroup->SetBoardingParties(1, false);
    // The group's own field of this name stays 0, so a 1 in the text below can only come from the
    // bridge: the members are part of the group's stream.
    fGroup->GetBridge()->SetLostToAttacker();
    const std::string changes = Written(*fGroup, tIndividualShipSystem::kStreamChanges);
    for (const char* field : {"fFriendlyBParties = 64", "fUnFriendlyBParties = 32", "fIsLosttoAttacker = 1"})
        EXPECT_NE(changes.find(field), std::string::npos) << field << "\n" << changes;
    // The countdown matters to the machine that runs the fight and is left to the complete stream.
    EXPECT_EQ(changes.find("fTurnsTillNextFight"), std::string::npos);
    const std::string complete = Written(*fGroup, tIndividualShipSystem::kStreamComplete);
    for (const char* field : {"fNumberOfSubShips", "fTargetPosition", "fTurnsTillNextFight", "fPrimaryAttacker Array"})
        EXPECT_NE(complete.find(field), std::string::npos) << field;
    // The health stream skips the group's own fields altogether, strengths included.
    const std::string health = Written(*fGroup, tIndividualShipSystem::kStreamHealth);
    EXPECT_EQ(health.find("BParties"), std::string::npos);
    EXPECT_EQ(health.find("fIsLosttoAttacker"), std::string::npos);

    // A copy reads the change stream.
    auto copy = Make({WholeSystem(kKindBridge, 3 * kBox)});
    tFieldStream stream(4096u);
    fGroup->Stream(stream, tIndividualShipSystem::kStreamChanges, tFieldStream::kWrite);
    std::string bytes(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
    tFieldStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // A reader has to be told how many of its bytes are valid before it starts.
    in.SetWriteLength(static_cast<uint32_t>(bytes.size()));
    copy->ReadStream(in, tIndividualShipSystem::kStreamChanges);
    EXPECT_EQ(copy->GetFriendlyStrength(), 64.0f);
    EXPECT_EQ(copy->GetHostileStrength(), 32.0f);
    EXPECT_TRUE(copy->GetBridge()->IsLostToAttacker());
}

TEST_F(BridgeGroupTest, TheGroupsOwnStreamsHoldTheirFieldsInOrder)
{
    // Without members the text holds nothing but the group's own fields, so it can be compared as
    // a whole.
    auto group = Make({});
    group->SetBoardingParties(2, true);
    group->SetBoardingParties(1, false);
    group->SetPrimaryAttacker(kAttacker);
    const std::string changes = Written(*group, tIndividualShipSystem::kStreamChanges);
    const std::string complete = Written(*group, tIndividualShipSystem::kStreamComplete);
    // A group without members has no health to stream.
    EXPECT_EQ(Written(*group, tIndividualShipSystem::kStreamHealth), "");
    // After the base's state fields (which end with fMode).
    const auto own = [](const std::string& text) { return text.substr(text.find("fMode = 0\n") + 10); };
    EXPECT_EQ(own(changes),
              "\tfIsLosttoAttacker = 0\n\tfFriendlyBParties = 64.000000\n\tfUnFriendlyBParties = 32.000000\n");
    std::string array;
    // All eight entries are written under one and the same name, so only their number and place
    // tell them apart.
    for (int32_t i = 0; i < 8; ++i)
        array += "\tfPrimaryAttacker Array = 0\n";
    // A field added to the group, or moved, fails here; that is the sign that the format of the
    // stream has changed. The countdown is 0 because no check has run.
    EXPECT_EQ(own(complete), "\tfNumberOfSubShips = 0\n\tfBridgeCommandType = 0\n\tfBridgeCommandAttitude = 0\n"
                             "\tfTargetPosition = x=0.000000 y=0.000000 z=0.000000\n\tfIsLosttoAttacker = 0\n"
                             "\tfFriendlyBParties = 64.000000\n\tfUnFriendlyBParties = 32.000000\n"
                             "\tfPrimaryAttacker = 3584\n\tfTurnsTillNextFight = 0.000000\n" +
                                 array);
}

namespace {

// Every change of the strengths marks the group, so the driver's broadcast carries it to
// the copies on the other machines.
struct tStrengthChangeCase {
    const char* fName;
    // A plain function pointer, so the lambdas below cannot capture anything; what they need are
    // constants.
    void (*fChange)(tBridgeGroupSystem& group);
};

class BridgeStrengthChange : public BridgeGroupTest, public testing::WithParamInterface<tStrengthChangeCase> {};

TEST_P(BridgeStrengthChange, MarksTheGroupChanged)
{
    fGroup->SetBoardingParties(3, true);
    fGroup->SetBoardingParties(2, false);
    // The two calls above have marked the group already. Writing the changes clears the mark,
    // without which the test would pass for a change that marks nothing.
    Written(*fGroup, tIndividualShipSystem::kStreamChanges);
    ASSERT_FALSE(fGroup->IsChanged());
    // Used by the bout alone: three defenders and two boarders roll one die each. The other cases
    // leave both dice lying.
    Dice({2, 2});
    GetParam().fChange(*fGroup);
    EXPECT_TRUE(fGroup->IsChanged());
}

// Each case has to be a change that takes effect. The capture therefore names the hostile ship, as
// one by the ship's own side returns before it marks the group.
INSTANTIATE_TEST_SUITE_P(
    Changes, BridgeStrengthChange,
    testing::Values(tStrengthChangeCase{"Set", [](tBridgeGroupSystem& g) { g.SetBoardingParties(5, false); }},
                    tStrengthChangeCase{"FriendsComeAboard",
                                        [](tBridgeGroupSystem& g) { g.AddBoardingParties(1, kOwnTeam, 2048); }},
                    tStrengthChangeCase{"BoardersComeAboard",
                                        [](tBridgeGroupSystem& g) { g.AddBoardingParties(1, kEnemyTeam, kAttacker); }},
                    tStrengthChangeCase{"PartiesLeave",
                                        [](tBridgeGroupSystem& g) { g.RemoveFriendlyParties(1, kOwnTeam); }},
                    tStrengthChangeCase{"PartiesKilled", [](tBridgeGroupSystem& g) { g.KillFriendlyParties(1); }},
                    tStrengthChangeCase{"ABout", [](tBridgeGroupSystem& g) { g.Fight(); }},
                    tStrengthChangeCase{"ACapture", [](tBridgeGroupSystem& g) { g.Capture(kAttacker); }}),
    [](const testing::TestParamInfo<tStrengthChangeCase>& info) { return std::string(info.param.fName); });

}  // namespace
