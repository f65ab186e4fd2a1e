// The explosion and mouth traits on a world of fakes, made through the trait registry.
#include "entity/props/WorldTraits.h"

#include "entity/testing/EntityFakes.h"
#include "fx/present/testing/FxRecorder.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using nEntityTest::tProbeBody;
using nEntityTest::tProbeEntity;
using nEntityTest::tWorld;

// A world with a settable application clock and recorded effects. The recorder is declared before
// the world and so outlives it, which lets a trait destroyed along with the world still finish its
// effect.
struct tTraitWorld {
    tTraitWorld()
    {
        world.fSlots.fAppSeconds = [this] { return fAppSeconds; };
        world.fManager.Services().fEffects = &effects;
    }
    double fAppSeconds = 100.0;
    nFxTest::tFxRecorder effects;
    tWorld world;
};

// Sends the setup before the trait joins its owner, as a trait needs no world to take its offset
// and size. AddTrait then makes the effect and takes the birth time, so the clock must be set
// before this call.
tETrait_Explosion* MakeExplosion(tEntity& owner, const tVector3& offset, float size)
{
    auto* trait = dynamic_cast<tETrait_Explosion*>(tETrait_Creator::Create("tETrait_Explosion"));
    EXPECT_NE(trait, nullptr);
    // The message takes a pointer to non-const data, hence the copy of the offset.
    tVector3 at = offset;
    EXPECT_EQ(trait->HandleMessage(tETrait::kTraitSetup, &at, &size), 1u);
    EXPECT_TRUE(owner.AddTrait(trait));
    return trait;
}

TEST(ExplosionTrait, FollowsAPhysicalOwnerForOneSecondThenLeaves)
{
    tTraitWorld w;
    auto* body = new tProbeBody(1024);
    body->SetPosition({10, 0, 0});
    ASSERT_TRUE(w.world.fManager.AddEntity(body));
    tETrait_Explosion* trait = MakeExplosion(*body, {0, 0, 0}, 4.0f);
    ASSERT_EQ(w.effects.fMade.size(), 1u);
    EXPECT_EQ(w.effects.fMade[0].fName, "Explosion");
    EXPECT_EQ(trait->GetScale(), 4.0f);
    // Kept apart from the trait, because the effect is still looked at after the trait has been
    // deleted.
    nFxTest::tRecordingFx* effect = w.effects.fMade[0].fEffect;
    w.fAppSeconds = 100.5;
    trait->Update();
    ASSERT_EQ(effect->fPlaced.size(), 1u);
    EXPECT_EQ(effect->fPlaced[0].fFrom, body->GetPosition());
    // The phase is the age in seconds: 100.5 - 100.0 = 0.5.
    EXPECT_EQ(effect->fPlaced[0].fPhase, 0.5f);
    w.fAppSeconds = 101.0;
    body->PostUpdate();  // the trait's update: it leaves and is deleted
    EXPECT_EQ(body->FirstTrait(), nullptr);
    EXPECT_EQ(effect->fFinishes, 1);
    // The age is tested before the effect is moved, so the last update finishes the effect without
    // placing it again.
    EXPECT_EQ(effect->fPlaced.size(), 1u);
}

TEST(ExplosionTrait, NeverMovesItsEffectOnAnOwnerThatIsNotPhysical)
{
    tTraitWorld w;
    auto* owner = new tProbeEntity(1030);
    ASSERT_TRUE(w.world.fManager.AddEntity(owner));
    tETrait_Explosion* trait = MakeExplosion(*owner, {1, 2, 3}, 1.0f);
    w.fAppSeconds = 100.25;
    // A quarter of a second in, the trait is alive and has its effect, so only the missing body
    // can be what keeps the effect from being placed.
    trait->Update();
    EXPECT_TRUE(w.effects.fMade[0].fEffect->fPlaced.empty());
    w.fAppSeconds = 102.0;
    owner->PostUpdate();
    EXPECT_EQ(owner->FirstTrait(), nullptr);
}

TEST(ExplosionTrait, WithoutItsEffectStillLeavesAfterOneSecond)
{
    tTraitWorld w;
    // The recorder refuses to make this effect, so the trait joins its owner with a null one and
    // must still age.
    w.effects.fRefused = {"Explosion"};
    auto* body = new tProbeBody(1024);
    ASSERT_TRUE(w.world.fManager.AddEntity(body));
    tETrait_Explosion* trait = MakeExplosion(*body, {}, 1.0f);
    EXPECT_EQ(trait->GetEffect(), nullptr);
    // One millisecond short of the second the trait stays; at 101.0 the age equals the lifetime,
    // which is enough to leave.
    w.fAppSeconds = 100.999;
    body->PostUpdate();
    EXPECT_EQ(body->FirstTrait(), trait);
    w.fAppSeconds = 101.0;
    body->PostUpdate();
    EXPECT_EQ(body->FirstTrait(), nullptr);
}

// At 1.6 runs a second one run takes 0.625 s. Just before its end, 0.624 * 1.6 = 0.9984, times 16
// is 15.97, so frame 15; halfway, 0.3125 gives 0.5 and frame 8.
TEST(MouthTrait, FrameZeroAtMultiplesOfFiveEighthsOfASecond)
{
    EXPECT_EQ(tETrait_DoomsdayMouth::FrameAt(0.0), 0);
    EXPECT_EQ(tETrait_DoomsdayMouth::FrameAt(0.625), 0);
    EXPECT_EQ(tETrait_DoomsdayMouth::FrameAt(1.25), 0);
    EXPECT_EQ(tETrait_DoomsdayMouth::FrameAt(0.624), 15);
    EXPECT_EQ(tETrait_DoomsdayMouth::FrameAt(1.249), 15);
    EXPECT_EQ(tETrait_DoomsdayMouth::FrameAt(0.3125), 8);
}

TEST(MouthTrait, HiddenOnAMonsterThePlayerDrivesShownUnderAI)
{
    tTraitWorld w;
    // The probes live on the stack and join no manager: IsShown asks only the owner, never its
    // world.
    tProbeBody monster(1024, true);
    monster.fHull = 14;
    auto* mouth = dynamic_cast<tETrait_DoomsdayMouth*>(tETrait_Creator::Create("tETrait_DoomsdayMouth"));
    ASSERT_NE(mouth, nullptr);
    int32_t mode = 1;
    tVector3 offset{55, 0, 0};
    // The mouth reads its offset from the second pointer, while the explosion takes its own from
    // the first.
    mouth->HandleMessage(tETrait::kTraitSetup, &mode, &offset);
    EXPECT_EQ(mouth->GetOffset(), tVector3(55, 0, 0));
    ASSERT_TRUE(monster.AddTrait(mouth));
    EXPECT_FALSE(mouth->IsShown());
    monster.SetAIControlled(true);
    EXPECT_TRUE(mouth->IsShown());
    tProbeBody other(1025, true);
    // Neighbouring hull 13 is not under AI either, so the hull alone makes the difference here.
    other.fHull = 13;
    auto* second = tETrait_Creator::Create("tETrait_DoomsdayMouth");
    ASSERT_TRUE(other.AddTrait(second));
    EXPECT_TRUE(static_cast<tETrait_DoomsdayMouth*>(second)->IsShown());
}

}  // namespace
