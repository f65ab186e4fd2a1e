// The ship's own command handler: gates, sounds, voices, property bits, fire cues and
// the checks on the ids a peer names.
#include "entity/testing/ShipMessageTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace nEntityShipMessagesTest {

namespace {

using nShipTest::Send;
using nShipTest::SendEmpty;
using nShipTest::tShipWorld;

constexpr int32_t kShip = tShipWorld::kShip;
constexpr int32_t kOther = tShipWorld::kOther;

size_t Count(tEntityMgr& manager)
{
    return nShipTest::CountEntities(manager);
}

// The same target order is sent twice, disabled and then enabled. Only the second may change the
// target from -1, which shows that the disabled state alone stopped the first. Warp-out must start
// even while disabled.
TEST(ShipMessages, ADisabledShipIgnoresTargetOrdersButRunsStopAndWarpOut)
{
    tShipWorld world;
    world.Systems(kShip).fDisabled = true;
    tNetMsg_kSelectTarget target;
    target.fTarget = kOther;
    Send(*world.fShip, 28, target);
    EXPECT_EQ(world.fShip->GetTargetID(), -1);
    world.fShip->SetCurrentThrust(3.0f);
    SendEmpty(*world.fShip, 33);
    SendEmpty(*world.fShip, 55);
    EXPECT_EQ(world.fShip->GetWarpOutStarted(), 1);

    world.Systems(kShip).fDisabled = false;
    Send(*world.fShip, 28, target);
    EXPECT_EQ(world.fShip->GetTargetID(), kOther);
}

// The second message must leave the count of cue 133 at 1, which proves the latch and not just the
// flag.
TEST(ShipMessages, WarpOutStartsOnceAndNeverForShipZero)
{
    tShipWorld world;
    SendEmpty(*world.fShip, 55);
    SendEmpty(*world.fShip, 55);
    EXPECT_EQ(world.fShip->GetWarpOutStarted(), 1);
    EXPECT_EQ(world.Played(133), 1);
    // Id 0 is the one the handler excludes: neither the flag nor the cue count may change.
    tEntityShip* first = world.AddShipOf(new tEntityShip(world.fManager), 0, {0, 50, 0});
    SendEmpty(*first, 55);
    EXPECT_EQ(first->GetWarpOutStarted(), 0);
    EXPECT_EQ(world.Played(133), 1);
}

TEST(ShipMessages, TargetableAndCanTargetSetAndClearTheirBits)
{
    tShipWorld world;
    tNetMsg_kShipTargetable on;
    // Cleared first, so that the later checks for true can only pass through the set messages.
    on.fOn = 0;
    Send(*world.fShip, 61, on);
    EXPECT_FALSE(world.fShip->HasPropertyFlag(0x2));
    Send(*world.fShip, 62, on);
    EXPECT_FALSE(world.fShip->HasPropertyFlag(0x10));
    on.fOn = 1;
    Send(*world.fShip, 61, on);
    Send(*world.fShip, 62, on);
    EXPECT_TRUE(world.fShip->HasPropertyFlag(0x2));
    EXPECT_TRUE(world.fShip->HasPropertyFlag(0x10));
}

// Three sends take the three ways through the handler: another ship's id is dropped, this ship's
// id plays the voice, and the private flag sends the cue to the ready check while the voice list
// stays at one.
TEST(ShipMessages, VoiceRunsOnlyOnTheNamedShip)
{
    tShipWorld world;
    tNetMsg_kSendVoice voice;
    voice.fShipID = kOther;
    voice.fCue = 36;
    Send(*world.fShip, 101, voice);
    EXPECT_TRUE(world.fVoiceCues.empty());
    voice.fShipID = kShip;
    Send(*world.fShip, 101, voice);
    EXPECT_EQ(world.fVoiceCues, std::vector<int32_t>{36});
    voice.fPrivate = 1;
    Send(*world.fShip, 101, voice);
    EXPECT_EQ(world.fReadyChecks, std::vector<int32_t>{36});
    EXPECT_EQ(world.fVoiceCues.size(), 1u);
}

// The window is 0.1 s: with a gap of 0.05 s the second shot is silent, with 0.15 s it sounds,
// hence 1 and 2 cues.
TEST(ShipMessages, DirectFireCueIsRateLimitedOnTheRealClock)
{
    tShipWorld world;
    tNetMsg_kCreateDirect fire;
    fire.fTargetID = kOther;
    fire.fWeaponKind = 6;
    fire.fWeaponIndex = 50;
    const double gaps[] = {0.05, 0.15};
    const size_t expected[] = {1, 2};
    int32_t id = 1100;
    for (int32_t i = 0; i < 2; ++i) {
        world.fVoiceCues.clear();
        // A full second passes first, so the window left by the previous round cannot silence this
        // round's first shot.
        world.fRealMicros += 1000000.0;
        // Each shot needs a fresh id; a used one would be refused and would make no cue for the
        // wrong reason.
        fire.fNewEntityID = id++;
        Send(*world.fShip, 6, fire);
        world.fRealMicros += gaps[i] * 1000000.0;
        fire.fNewEntityID = id++;
        Send(*world.fShip, 6, fire);
        EXPECT_EQ(world.fVoiceCues.size(), expected[i]) << "gap " << gaps[i];
    }
}

TEST(ShipMessages, ANewIdOutOfRangeTakenOrForeignMakesNothing)
{
    tShipWorld world;
    tNetMsg_kCreateDirect fire;
    fire.fTargetID = kOther;
    fire.fWeaponKind = 8;
    fire.fWeaponIndex = 50;
    const size_t before = Count(world.fManager);
    // In turn: above the range, below it, taken, free but with another owner, and taken by the
    // firing ship itself.
    for (int32_t id : {20000, -1, kOther, kOther + 1, kShip}) {
        fire.fNewEntityID = id;
        Send(*world.fShip, 6, fire);
    }
    EXPECT_EQ(Count(world.fManager), before);
    // The counterpart: a free id of the ship's own owner works with the same payload, so only the
    // ids caused the refusals above.
    fire.fNewEntityID = kShip + 1;
    Send(*world.fShip, 6, fire);
    EXPECT_NE(world.fManager.GetEntity(kShip + 1), nullptr);
}

TEST(ShipMessages, CorrectionIsIgnoredHereAndDroppedWithANaN)
{
    tShipWorld world;
    tEntityShip& remote = *static_cast<tEntityShip*>(world.fManager.GetEntity(kOther));
    tNetMsg_kCorrectPos correct;
    correct.fPosition = {500, 0, 0};
    Send(*world.fShip, 4, correct);
    EXPECT_EQ(world.fShip->GetPosition(), tVector3(0, 0, 0));
    // One non-finite field, here a rate and not the position, must drop the whole correction: the
    // remote ship stays at 100.
    correct.fRollRate = std::nanf("");
    Send(remote, 4, correct);
    EXPECT_EQ(remote.GetPosition(), tVector3(100, 0, 0));
    correct.fRollRate = 0.0f;
    Send(remote, 4, correct);
    EXPECT_EQ(remote.GetPosition(), tVector3(500, 0, 0));
}

}  // namespace

}  // namespace nEntityShipMessagesTest
