// The sender check over the entity manager's id scheme, one table: host player 1, the
// local machine player 2, a third player 3.
#include "entity/core/EntityMgr.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetSenderRule.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One row of the table: the frame's id, target and body, the player it comes from, and the answer
// expected for that sender. The body is held by value, so a row shares no bytes with another.
struct tRuleCase {
    // Also becomes the name of the generated test, so it must be unique in the table and hold only
    // characters that gtest accepts in a name.
    const char* fName;
    uint8_t fId;
    // The entity id put in the frame's header. The ship creation rows (id 12) use -1 here and
    // carry the id that decides in the body instead.
    int32_t fTarget;
    // Raw bytes rather than a message, so that a row can also give a body shorter than its
    // message, such as the four bytes for id 14 that are refused even from the host.
    std::vector<uint8_t> fBody;
    int32_t fSender;
    bool fRuns;
};

// Turns a message into the bytes a frame carries, using the message's own writer, so the rows
// follow its layout without spelling it out.
template <class T>
std::vector<uint8_t> Body(const T& message)
{
    std::array<uint8_t, 1024> bytes{};
    // The writer returns how many bytes it used. Only those are copied out, since a body padded to
    // 1024 bytes would no longer have the message's true length.
    const int32_t written = tNetMsg::mStreamOut(message, bytes.data(), bytes.size());
    return {bytes.begin(), bytes.begin() + written};
}

// Only the source varies between the damage rows. A source of 0x00030BB8 has 3000 in its low 16
// bits, a ship of player 1, and the row expects player 1 to be accepted. The plain values 16384
// and 20000 belong to no player and give nobody a right to send.
std::vector<uint8_t> Damage(int32_t source)
{
    tNetMsg_kDamage damage;
    damage.fAmount = 10;
    damage.fSourceID = source;
    return Body(damage);
}

// Sets the id alone and leaves the other fields at their defaults. The rows expect 6200 to pass
// from player 3, whose block holds it, and -1 to pass from the host but from neither guest.
std::vector<uint8_t> CreateShip(int32_t id)
{
    tNetMsg_kCreateShipFromSpec create;
    create.fEntityID = id;
    return Body(create);
}

// Body for rows whose answer turns on the id, target and sender: with these same four bytes, id 28
// aimed at 6144 runs from player 3 and not from player 1.
const std::vector<uint8_t> kWord(4, 0);

// Boarders of mode, for the ship, with flag.
std::vector<uint8_t> Men(int32_t mode, int32_t ship, int32_t flag)
{
    // The rows change one value at a time. With mode 0 and flag 1 the owner of the ship named here
    // may send as well as the target's owner; mode 1 or flag 0 takes that right away again.
    tNetMsg_kTransportMen men;
    men.fMode = mode;
    men.fTargetShipID = ship;
    men.fFlag = flag;
    return Body(men);
}

// A tractor change naming the ship, engaging or releasing.
std::vector<uint8_t> Tractor(int32_t ship, uint8_t engage)
{
    // With ship 3000 and a target of player 3, player 1 is accepted when engage is 0 and refused
    // when it is 1, so both values need a row.
    tNetMsg_kTractorChangeMessage change;
    change.fTargetID = ship;
    change.fEngage = engage;
    return Body(change);
}

// Holds no state of its own: each row builds its own manager and frame, so the rows can run in any
// order.
class SenderRules : public ::testing::TestWithParam<tRuleCase> {};

// Runs one row against a guest's view, where host, local machine and third player are three
// different numbers. A rule that mixed up two of these roles would therefore give a wrong answer
// in some row.
TEST_P(SenderRules, RunsOnlyFromTheMachinesItsRuleNames)
{
    const tRuleCase& c = GetParam();
    tEntityMgr manager;
    // Asserted rather than expected, because the answers for sender 2 mean nothing unless this
    // machine is player 2.
    ASSERT_TRUE(manager.SetPlayer(2));
    // Gives the ids below 1024 an owner. The rows with id 5 depend on it.
    manager.SetHostPlayer(1);
    tNetFrame frame;
    // The header keeps the id as a signed byte. The ids in the table go up to 101, so the cast
    // changes none of them.
    frame.fHeader.fMessageId = static_cast<int8_t>(c.fId);
    frame.fHeader.fTarget = c.fTarget;
    frame.fBody = c.fBody;
    EXPECT_EQ(SenderMayRun(manager, c.fSender, frame), c.fRuns);
}

// Ship 3000 is player 1's (1024 to 3583), 3584 player 2's, 6144 player 3's.
INSTANTIATE_TEST_SUITE_P(
    Rules, SenderRules,
    ::testing::Values(tRuleCase{"DamageFromTheTargetsController", 14, 3584, Damage(-1), 2, true},
                      tRuleCase{"DamageFromTheHostForAHostShooter", 14, 3584, Damage(500), 1, true},
                      tRuleCase{"DamageFromThePackedSourcesOwner", 14, 3584, Damage(0x00030BB8), 1, true},
                      tRuleCase{"DamageNotFromAThirdPlayer", 14, 3584, Damage(500), 3, false},
                      tRuleCase{"DamageOfNoSourceNotFromAnother", 14, 3584, Damage(-1), 1, false},
                      tRuleCase{"DamageSourceBetweenCountsForNoOne", 14, 3584, Damage(20000), 1, false},
                      tRuleCase{"DamageSourceOfTheTableTopCountsForNoOne", 14, 3584, Damage(16384), 3, false},
                      tRuleCase{"DamageWithAShortBody", 14, 3584, {0, 0, 10, 0}, 1, false},
                      tRuleCase{"TractorFromTheTargetsOwner", 16, 6144, {}, 3, true},
                      tRuleCase{"TractorNotFromAnother", 16, 6144, {}, 2, false},
                      tRuleCase{"KillFromTheTargetsOwner", 20, 3000, {1}, 1, true},
                      tRuleCase{"KillNotFromAnother", 20, 3000, {1}, 2, false},
                      tRuleCase{"KillOfAHostIdFromTheHost", 20, 5, {1}, 1, true},
                      tRuleCase{"WarOnlyLocally", 50, 3584, {0, 0, 0, 0}, 2, true},
                      tRuleCase{"WarNotFromAPeer", 50, 3584, {0, 0, 0, 0}, 1, false},
                      tRuleCase{"WarNotFromAThirdPlayer", 50, 6144, {0, 0, 0, 0}, 3, false},
                      tRuleCase{"WarToALocalCaptainLocally", 50, 16400, {0, 0, 0, 0}, 2, true},
                      tRuleCase{"WarToALocalCaptainNotFromThePeerOfItsShip", 50, 16400, {0, 0, 0, 0}, 1, false},
                      tRuleCase{"CalculationOnlyLocally", 41, -1, std::vector<uint8_t>(9, 0), 2, true},
                      tRuleCase{"CalculationNotFromTheHost", 41, -1, std::vector<uint8_t>(9, 0), 1, false},
                      tRuleCase{"CalculationNotFromAThirdPlayer", 41, 16384, std::vector<uint8_t>(9, 0), 3, false},
                      tRuleCase{"AnyAimedAtALocalIdNotFromAPeer", 38, 16384, {0, 0, 0, 0}, 3, false},
                      tRuleCase{"AnyAimedAtALocalIdFromThisMachine", 38, 16384, {0, 0, 0, 0}, 2, true},
                      tRuleCase{"HostsAimedAtTheLastLocalIdNotFromTheHost", 61, 17407, {1}, 1, false},
                      tRuleCase{"AnyAimedAtADrawnIdNotFromAPeer", 38, 17408, {0, 0, 0, 0}, 3, false},
                      tRuleCase{"AnyAimedAtADrawnIdFromThisMachine", 38, 17408, {0, 0, 0, 0}, 2, true},
                      tRuleCase{"HostsAimedAtTheLastDrawnIdNotFromTheHost", 61, 19967, {1}, 1, false},
                      tRuleCase{"AnyAimedPastTheDrawnIdsAsBefore", 38, 19968, {0, 0, 0, 0}, 3, true},
                      tRuleCase{"TargetOfALocalIdFromNoOne", 28, 16384, kWord, 2, false},
                      tRuleCase{"TargetNotFromThisMachineForAnothersShip", 28, 6144, kWord, 2, false},
                      tRuleCase{"AsteroidsFromTheHost", 9, -1, {}, 1, true},
                      tRuleCase{"AsteroidsFromThisMachinesOwnQueue", 9, -1, {}, 2, true},
                      tRuleCase{"AsteroidsNotFromAnotherGuest", 9, -1, {}, 3, false},
                      tRuleCase{"ShipOfTheSendersBlock", 12, -1, CreateShip(6200), 3, true},
                      tRuleCase{"ShipOfAnotherMachinesBlock", 12, -1, CreateShip(3584), 3, false},
                      tRuleCase{"ShipOfTheHostsFirstIdsFromTheHost", 12, -1, CreateShip(5), 1, true},
                      tRuleCase{"ShipToBeAssignedFromTheHost", 12, -1, CreateShip(-1), 1, true},
                      tRuleCase{"ShipToBeAssignedNotFromAGuest", 12, -1, CreateShip(-1), 3, false},
                      tRuleCase{"ShipToBeAssignedNotFromTheLocalGuest", 12, -1, CreateShip(-1), 2, false},
                      tRuleCase{"ShipOfAnotherNegativeIdNotFromAGuest", 12, -1, CreateShip(-2), 3, false},
                      tRuleCase{"ShipOfAnyBlockFromTheHost", 12, -1, CreateShip(3584), 1, true},
                      tRuleCase{"ShipWithAShortBody", 12, -1, std::vector<uint8_t>(29, 0xFF), 1, false},
                      tRuleCase{"DeepScanFromAnyone", 38, 3584, {0, 0, 0, 0}, 3, true},
                      tRuleCase{"RotateTractorFromTheOwner", 27, 6144, {2}, 3, true},
                      tRuleCase{"RotateTractorNotFromAnother", 27, 6144, {2}, 1, false},
                      tRuleCase{"TargetFromTheOwner", 28, 6144, kWord, 3, true},
                      tRuleCase{"TargetNotFromTheHost", 28, 6144, kWord, 1, false},
                      tRuleCase{"StopFromTheOwner", 33, 6144, {}, 3, true},
                      tRuleCase{"StopNotFromAnother", 33, 6144, {}, 2, false},
                      tRuleCase{"BombFromTheOwner", 34, 6144, std::vector<uint8_t>(28, 0), 3, true},
                      tRuleCase{"BombNotFromAnother", 34, 6144, std::vector<uint8_t>(28, 0), 1, false},
                      tRuleCase{"MenFromTheOwner", 35, 6144, Men(1, 3000, 0), 3, true},
                      tRuleCase{"BoardersFromTheShuttleShipsOwner", 35, 6144, Men(0, 3000, 1), 1, true},
                      tRuleCase{"BoardersWithFlagZeroNotFromIt", 35, 6144, Men(0, 3000, 0), 1, false},
                      tRuleCase{"BoardersOfAnotherModeNotFromIt", 35, 6144, Men(1, 3000, 1), 1, false},
                      tRuleCase{"BoardersNotFromAThirdMachine", 35, 6144, Men(0, 3000, 1), 2, false},
                      tRuleCase{"BoardersWithAShortBody", 35, 6144, {0, 0, 0, 0, 0xB8, 0x0B, 0, 0}, 1, false},
                      tRuleCase{"TractorEngageFromTheTargetsOwner", 16, 6144, Tractor(3000, 1), 3, true},
                      tRuleCase{"TractorEngageNotFromTheBodyShipsOwner", 16, 6144, Tractor(3000, 1), 1, false},
                      tRuleCase{"TractorReleaseFromTheBodyShipsOwner", 16, 6144, Tractor(3000, 0), 1, true},
                      tRuleCase{"TractorReleaseNotFromAThirdMachine", 16, 6144, Tractor(3000, 0), 2, false},
                      tRuleCase{"TractorReleaseWithAShortBody", 16, 6144, {0xB8, 0x0B, 0, 0}, 1, false},
                      tRuleCase{"TargetableFromTheHost", 61, 6144, {1}, 1, true},
                      tRuleCase{"TargetableNotFromTheOwner", 61, 6144, {1}, 3, false},
                      tRuleCase{"CanTargetFromTheHost", 62, 6144, {1}, 1, true},
                      tRuleCase{"CanTargetNotFromAGuest", 62, 6144, {1}, 2, false},
                      tRuleCase{"GameEventFromTheHost", 63, 6144, {}, 1, true},
                      tRuleCase{"GameEventNotFromTheOwner", 63, 6144, {}, 3, false},
                      tRuleCase{"SystemManagerMessageFromTheHost", 90, 6144, kWord, 1, true},
                      tRuleCase{"SystemManagerMessageNotFromTheOwner", 90, 6144, kWord, 3, false},
                      tRuleCase{"StoresMessageFromTheHost", 94, 6144, std::vector<uint8_t>(12, 0), 1, true},
                      tRuleCase{"StoresMessageNotFromTheOwner", 94, 6144, std::vector<uint8_t>(12, 0), 3, false},
                      tRuleCase{"VoiceFromAnyone", 101, 6144, std::vector<uint8_t>(9, 0), 2, true}),
    [](const ::testing::TestParamInfo<tRuleCase>& info) { return std::string(info.param.fName); });

// Speed, movement orders and warp-out run on the machine that drives the ship.
class ShipOrderSenders : public ::testing::TestWithParam<uint8_t> {};

// The target is the first id of player 3's block, so player 3 alone should pass. The host and the
// local machine are both tried, to show that neither role replaces owning the ship.
TEST_P(ShipOrderSenders, RunOnlyFromTheShipsOwner)
{
    tEntityMgr manager;
    ASSERT_TRUE(manager.SetPlayer(2));
    manager.SetHostPlayer(1);
    tNetFrame frame;
    frame.fHeader.fMessageId = static_cast<int8_t>(GetParam());
    frame.fHeader.fTarget = 6144;
    // The same four zero bytes serve for each of the ids, as the answer should depend on the
    // target's owner and not on the content.
    const std::vector<uint8_t> body(4, 0);
    frame.fBody = body;
    // Checks the table entry as well as the outcome, so a failure shows whether the rule assigned
    // to the id changed or the way it is applied.
    EXPECT_EQ(kSenderRule[GetParam()].fRule, tSenderRule::kOwnerOfTarget);
    EXPECT_TRUE(SenderMayRun(manager, 3, frame));
    EXPECT_FALSE(SenderMayRun(manager, 1, frame));
    EXPECT_FALSE(SenderMayRun(manager, 2, frame));
}

// To put another message under the same rule, add its id here; the test body needs no change.
INSTANTIATE_TEST_SUITE_P(Ids, ShipOrderSenders, ::testing::Values(1, 2, 4, 21, 23, 24, 25, 55),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                             // to_string widens the byte to an int, so id 21 gives Id21 and not a
                             // control character.
                             return "Id" + std::to_string(info.param);
                         });

// Pins the edges of the id ranges that the rows above build on. The six player blocks hold 2560
// ids each: 1024 + 6 * 2560 = 16384, the first id after them.
TEST(SenderFacts, IdsZeroToTenTwentyThreeAreTheHosts)
{
    tEntityMgr manager;
    ASSERT_TRUE(manager.SetPlayer(3));
    EXPECT_EQ(manager.OwnerOfId(0), -1);  // no host known yet
    manager.SetHostPlayer(4);
    // 1023 is the last id of the host's range and 1024 the first of player 1's block, which stays
    // player 1's although the host is player 4.
    EXPECT_EQ(manager.OwnerOfId(1023), 4);
    EXPECT_EQ(manager.OwnerOfId(1024), 1);
    EXPECT_EQ(manager.OwnerOfId(16383), 6);
    // Ids past the last block and negative ids both answer -1, the same value as for an unknown
    // host.
    EXPECT_EQ(manager.OwnerOfId(16384), -1);
    EXPECT_EQ(manager.OwnerOfId(-1), -1);
    EXPECT_EQ(manager.LocalPlayer(), 3);
    // Makes the local player the host, replacing the 4 set before.
    manager.SetHost();
    EXPECT_EQ(manager.HostPlayer(), 3);
    // No entity was added to this manager, so an id inside a player's block still has no deciding
    // entity.
    EXPECT_EQ(manager.DecidingEntityOf(3584), -1);
}

}  // namespace
