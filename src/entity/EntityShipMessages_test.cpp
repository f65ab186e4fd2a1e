// The ship's own command handler: gates, sounds, voices, property bits, fire cues and
// the checks on the ids a peer names.
#include "entity/testing/WeaponTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>

namespace {

using nWeaponTest::tWeaponWorld;

constexpr int32_t kShip = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kOther = nShipTest::tFlightWorld::kRemoteID;

// Streams the message into bytes and hands them straight to the ship's handler, so the body is
// parsed as a received one would be, but no sender rule is applied. A failed ASSERT leaves only
// this helper, not the calling test.
template <class T>
void Send(tEntityShip& ship, uint8_t id, const T& message)
{
    std::array<uint8_t, 256> body{};
    const int32_t written = tNetMsg::mStreamOut(message, body.data(), body.size());
    ASSERT_GT(written, 0);
    tNetMsg_Header header;
    header.fMessageId = static_cast<int8_t>(id);
    header.fTarget = ship.fID;
    ship.HandleMessage(header, std::span<const uint8_t>(body.data(), static_cast<size_t>(written)));
}

// For commands that carry no body: the handler gets a header and an empty span.
void SendEmpty(tEntityShip& ship, uint8_t id)
{
    tNetMsg_Header header;
    header.fMessageId = static_cast<int8_t>(id);
    header.fTarget = ship.fID;
    ship.HandleMessage(header, {});
}

// Walks the manager's linked list, so a test can tell that a refused message added no entity.
size_t Count(tEntityMgr& manager)
{
    size_t count = 0;
    for (tEntity* entity = manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        ++count;
    return count;
}

// Two ships 100 apart, the first being the player's, with sounds and ready checks recorded.
struct tShipWorld : tWeaponWorld {
    tShipWorld()
    {
        fManager.Services().fSound = &fSound;
        fManager.Services().fReadyCheckPost = [this](int32_t cue) { fReadyChecks.push_back(cue); };
        fShip = AddShipOf(new tEntityShip(fManager), kShip, {0, 0, 0});
        // fLast is the newest set made, so it must be stored before the second ship is built and
        // replaces it.
        fSets[kShip] = fMaker.fLast;
        AddShipOf(new tEntityShip(fManager), kOther, {100, 0, 0});
        fSets[kOther] = fMaker.fLast;
        Systems(kShip).AddWeaponAt(1, 8);
        // Comes after the ship is added, and lets its voice cues through, since PlayVoiceCue is
        // silent for other ships.
        EXPECT_TRUE(fManager.SetPlayersShip(kShip));
    }
    int32_t Played(int32_t sound) const
    {
        return static_cast<int32_t>(std::count_if(fSound.fPlayed.begin(), fSound.fPlayed.end(),
                                                  [sound](const auto& p) { return p.first == sound; }));
    }
    nEntityTest::tRecordingSound fSound;
    std::vector<int32_t> fReadyChecks;
    tEntityShip* fShip;
};

// The disabled flag blocks message 28, leaving the target at -1, while message 55 still starts the
// warp-out.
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

    // The same order now works, so it was the flag that held it back and not the message.
    world.Systems(kShip).fDisabled = false;
    Send(*world.fShip, 28, target);
    EXPECT_EQ(world.fShip->GetTargetID(), kOther);
}

// The second 55 neither counts nor plays sound 133 again. A ship with ID 0 refuses the order
// silently, so the sound count stays at 1.
TEST(ShipMessages, WarpOutStartsOnceAndNeverForShipZero)
{
    tShipWorld world;
    SendEmpty(*world.fShip, 55);
    SendEmpty(*world.fShip, 55);
    EXPECT_EQ(world.fShip->GetWarpOutStarted(), 1);
    EXPECT_EQ(world.Played(133), 1);
    tEntityShip* first = world.AddShipOf(new tEntityShip(world.fManager), 0, {0, 50, 0});
    SendEmpty(*first, 55);
    EXPECT_EQ(first->GetWarpOutStarted(), 0);
    EXPECT_EQ(world.Played(133), 1);
}

// Message 61 drives bit 0x2 and message 62 bit 0x10. Both are cleared first and then set, so each
// direction is seen to work.
TEST(ShipMessages, TargetableAndCanTargetSetAndClearTheirBits)
{
    tShipWorld world;
    tNetMsg_kShipTargetable on;
    on.fFlag = 0;
    Send(*world.fShip, 61, on);
    EXPECT_FALSE(world.fShip->HasPropertyFlag(0x2));
    Send(*world.fShip, 62, on);
    EXPECT_FALSE(world.fShip->HasPropertyFlag(0x10));
    on.fFlag = 1;
    Send(*world.fShip, 61, on);
    Send(*world.fShip, 62, on);
    EXPECT_TRUE(world.fShip->HasPropertyFlag(0x2));
    EXPECT_TRUE(world.fShip->HasPropertyFlag(0x10));
}

// All three messages are delivered to kShip; the ship named in fWord1 decides whether it speaks.
// With fByte at 1 the cue goes to the ready check instead, so the voice list keeps its single
// entry.
TEST(ShipMessages, VoiceRunsOnlyOnTheNamedShip)
{
    tShipWorld world;
    tNetMsg_kSendVoice voice;
    voice.fWord1 = kOther;
    voice.fWord2 = 36;
    Send(*world.fShip, 101, voice);
    EXPECT_TRUE(world.fVoiceCues.empty());
    voice.fWord1 = kShip;
    Send(*world.fShip, 101, voice);
    EXPECT_EQ(world.fVoiceCues, std::vector<int32_t>{36});
    voice.fByte = 1;
    Send(*world.fShip, 101, voice);
    EXPECT_EQ(world.fReadyChecks, std::vector<int32_t>{36});
    EXPECT_EQ(world.fVoiceCues.size(), 1u);
}

// Two shots 0.05 s apart give one cue, and 0.15 s apart give two, so the limit lies between them.
TEST(ShipMessages, DirectFireCueIsRateLimitedOnTheRealClock)
{
    tShipWorld world;
    tNetMsg_kCreateDirect fire;
    fire.fWord1 = kOther;
    fire.fByte1 = 6;
    fire.fByte2 = 50;
    const double gaps[] = {0.05, 0.15};
    const size_t expected[] = {1, 2};
    int32_t id = 1100;
    for (int32_t i = 0; i < 2; ++i) {
        world.fVoiceCues.clear();
        // A full second passes first, so the previous round's shot cannot silence this one.
        world.fRealMicros += 1000000.0;
        fire.fWord2 = id++;
        Send(*world.fShip, 6, fire);
        world.fRealMicros += gaps[i] * 1000000.0;
        // Each shot needs a new ID, as one already taken makes nothing.
        fire.fWord2 = id++;
        Send(*world.fShip, 6, fire);
        EXPECT_EQ(world.fVoiceCues.size(), expected[i]) << "gap " << gaps[i];
    }
}

// The refused IDs are far too high, negative, held by either ship, or next to the other ship's and
// so not this one's to give out.
TEST(ShipMessages, ANewIdOutOfRangeTakenOrForeignMakesNothing)
{
    tShipWorld world;
    tNetMsg_kCreateDirect fire;
    fire.fWord1 = kOther;
    fire.fByte1 = 8;
    fire.fByte2 = 50;
    const size_t before = Count(world.fManager);
    for (int32_t id : {20000, -1, kOther, kOther + 1, kShip}) {
        fire.fWord2 = id;
        Send(*world.fShip, 6, fire);
    }
    EXPECT_EQ(Count(world.fManager), before);
    // A free ID beside the ship's own succeeds with the otherwise identical message, so the
    // refusals came from the IDs alone.
    fire.fWord2 = kShip + 1;
    Send(*world.fShip, 6, fire);
    EXPECT_NE(world.fManager.GetEntity(kShip + 1), nullptr);
}

// The local ship keeps its place, since its own machine decides where it is. For the remote ship,
// one NaN drops the whole message, the valid position included; with 0 in its place the ship moves
// to 500.
TEST(ShipMessages, CorrectionIsIgnoredHereAndDroppedWithANaN)
{
    tShipWorld world;
    tEntityShip& remote = *static_cast<tEntityShip*>(world.fManager.GetEntity(kOther));
    tNetMsg_kCorrectPos correct;
    correct.fPosition = {500, 0, 0};
    Send(*world.fShip, 4, correct);
    EXPECT_EQ(world.fShip->GetPosition(), tVector3(0, 0, 0));
    correct.fValue1 = std::nanf("");
    Send(remote, 4, correct);
    EXPECT_EQ(remote.GetPosition(), tVector3(100, 0, 0));
    correct.fValue1 = 0.0f;
    Send(remote, 4, correct);
    EXPECT_EQ(remote.GetPosition(), tVector3(500, 0, 0));
}

}  // namespace
