// The plasma vent and arc traits on a world of fakes, on a clock the tests set.
#include "CORE/vxr3d/math/Matrix4.h"
#include "entity/props/ElectricSparkTrait.h"
#include "entity/props/PlasmaVent.h"
#include "entity/testing/EntityFakes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using nEntityTest::tProbeBody;
using nEntityTest::tWorld;

constexpr double kStart = 100.0;

void ExpectNear(const tVector3& a, const tVector3& b)
{
    EXPECT_NEAR(a.fX, b.fX, 1e-6f);
    EXPECT_NEAR(a.fY, b.fY, 1e-6f);
    EXPECT_NEAR(a.fZ, b.fZ, 1e-6f);
}

// A probe body on a world whose clock is fNow and whose random numbers come from fDraws. The
// world's slots capture this, so the struct must stay where it was built.
struct tVentWorld {
    tVentWorld()
    {
        world.fSlots.fAppSeconds = [this] { return fNow; };
        world.fSlots.fLocalUnitFloat = [this] {
            // The draws are handed out in a cycle, and an empty list gives 0 each time, which
            // makes a test without draws fully predictable.
            const float value = fDraws.empty() ? 0.0f : fDraws[fNext % fDraws.size()];
            ++fNext;
            return value;
        };
        body = new tProbeBody(1024);
        EXPECT_TRUE(world.fManager.AddEntity(body));
    }

    // Makes the trait through the registry by name and hands it to the body. The returned pointer
    // is good only until the trait leaves, since a finished trait is deleted; tests then look at
    // FirstTrait instead.
    template <class T>
    T* Attach(const char* name)
    {
        auto* trait = dynamic_cast<T*>(tETrait_Creator::Create(name));
        EXPECT_NE(trait, nullptr);
        EXPECT_TRUE(body->AddTrait(trait));
        return trait;
    }

    tETrait_PlasmaVent* Vent(float width = 1.0f)
    {
        auto* vent = Attach<tETrait_PlasmaVent>("tETrait_PlasmaVent");
        tVector3 setup[2] = {{0, 0, 0}, {0, 0, 1}};
        EXPECT_EQ(vent->HandleMessage(tETrait::kTraitSetup, setup, &width), 1u);
        return vent;
    }

    // The clock and the draws are declared before the world, so they are destroyed after it and
    // the slots' captures stay valid while it is torn down.
    double fNow = kStart;
    std::vector<float> fDraws;
    std::size_t fNext = 0;
    tWorld world;
    tProbeBody* body = nullptr;
};

TEST(PlasmaVent, AParticleDiesInTheStepItsAgeReachesTwoPointThreeFive)
{
    tVentWorld w;
    tETrait_PlasmaVent* vent = w.Vent();
    EXPECT_DOUBLE_EQ(vent->GetRate(), 0.2);  // five seconds for a draw of 0
    // One spawn step after the start is the first spawn time, so exactly one particle exists, with
    // age 0.
    w.fNow = kStart + static_cast<double>(tETrait_PlasmaVent::kSpawnStep);
    vent->Update();
    ASSERT_EQ(vent->LiveCount(), 1);
    const tVentParticle& first = vent->Particles()[0];
    EXPECT_EQ(first.fAge, 0.0f);
    // Both steps are exact binary fractions: 2.25 + 0.09375 = 2.34375, just short of 2.35, so the
    // particle must still live. The next step of 0.0078125 takes it to 2.3515625, past the limit.
    for (const double dt : {2.25, 0.09375}) {
        w.fNow += dt;
        vent->Update();
    }
    EXPECT_FALSE(first.fDead);
    EXPECT_EQ(first.fFrame, 23);
    EXPECT_NEAR(tETrait_PlasmaVent::GreyOf(first.fAge), 0.02f, 0.005f);
    // Moved along its direction while it lived.
    EXPECT_NEAR(first.fPos.mLength(), 2.34375f, 1e-4f);
    w.fNow += 0.0078125;
    // The clock goes from about 2.3604 to 2.3682 s after the start, and the 142nd spawn time,
    // about 2.3667, falls between. That is why a spawn is due in the very step that frees the
    // slot; the reference now shows the new particle.
    vent->Update();
    // It died, and its slot, the first free one, took the step's spawn at once.
    EXPECT_LT(first.fAge, 0.0078125f);
    EXPECT_LT(first.fPos.mLength(), 0.01f);
}

TEST(PlasmaVent, SpawnsSixtyASecondThenLeavesWhenTheLastParticleHasDied)
{
    tVentWorld w;
    tETrait_PlasmaVent* vent = w.Vent();
    w.fNow = kStart + 1.0;
    vent->Update();
    // Spawn times in steps of the single-precision sixtieth: 60 of them pass 1 s.
    EXPECT_EQ(vent->LiveCount(), 59);
    EXPECT_NEAR(vent->GetLastSpawn(), kStart + 1.0, 1.0 / 60.0);
    // The spawning ends at five seconds; the last particles die 2.35 s later.
    for (int32_t step = 0; step < 6 * 60 && w.body->FirstTrait() != nullptr; ++step) {
        w.fNow += 1.0 / 60.0 * 2;
        w.body->PostUpdate();
    }
    EXPECT_EQ(w.body->FirstTrait(), nullptr);
    EXPECT_GT(w.fNow, kStart + 5.0 + 2.3);
}

// A matrix source that has no matrix to give, standing for a trait that cannot be placed.
const tMatrix4* NoMatrix(void*)
{
    return nullptr;
}

TEST(PlasmaVent, WithoutAPlacementItNeverAgesSpawnsOrLeaves)
{
    tVentWorld w;
    tETrait_PlasmaVent* vent = w.Vent();
    // The message carries the address of the function pointer, so the source needs a variable of
    // its own. The body does have a transform, yet the null from the source must win over it.
    tTraitMatrixSource source = NoMatrix;
    EXPECT_EQ(vent->HandleMessage(tETrait::kTraitMatrixSource, &source, nullptr), 1u);
    // A hundred seconds is far beyond the five of spawning, so a vent that aged at all would have
    // left by then.
    for (int32_t step = 0; step < 100; ++step) {
        w.fNow += 1.0;
        w.body->PostUpdate();
    }
    EXPECT_EQ(w.body->FirstTrait(), vent);
    EXPECT_EQ(vent->LiveCount(), 0);
    // A setup without its data leaves at the first update.
    vent->HandleMessage(tETrait::kTraitSetup, nullptr, nullptr);
    w.body->PostUpdate();
    EXPECT_EQ(w.body->FirstTrait(), nullptr);
}

// The order is checked twice: once with all depths equal, where only the pool order can decide,
// and once with mixed depths, where the smaller view z comes first and equal ones fall back to the
// pool order.
TEST(PlasmaVent, DrawsByCameraDepthWithEqualDepthsInPoolOrder)
{
    tVentWorld w;
    tETrait_PlasmaVent* vent = w.Vent(2.0f);
    w.fNow = kStart + 0.5;
    vent->Update();
    // Half a second holds 30 sixtieths, but the single-precision step is slightly longer than a
    // true sixtieth, so the 30th spawn time lies just past it and 29 remain.
    ASSERT_EQ(vent->LiveCount(), 29);
    tMatrix4 camera;
    camera.mSetIdentity();
    vent->SortForDrawing(camera);
    // Every particle at one depth: pool order.
    for (int32_t i = 1; i < vent->LiveCount(); ++i)
        EXPECT_LT(vent->Live()[i - 1], vent->Live()[i]);

    tVentWorld spread;
    // Eight draws used in a cycle give particles at differing depths and some that repeat a depth.
    spread.fDraws = {0.5f, 0.9f, 0.1f, 0.3f, 0.7f, 0.2f, 0.6f, 0.6f};
    tETrait_PlasmaVent* other = spread.Vent(2.0f);
    spread.fNow = kStart + 0.5;
    other->Update();
    other->SortForDrawing(camera);
    int32_t ties = 0;
    for (int32_t i = 1; i < other->LiveCount(); ++i) {
        const tVentParticle* a = other->Live()[i - 1];
        const tVentParticle* b = other->Live()[i];
        EXPECT_LE(a->fViewPos.fZ, b->fViewPos.fZ);
        if (a->fViewPos.fZ == b->fViewPos.fZ) {
            ++ties;
            EXPECT_LT(a, b);
        }
    }
    // Without at least one tie the check of equal depths above would have passed without testing
    // anything.
    EXPECT_GT(ties, 0);
}

TEST(ElectricSpark, ArcsShorterThanHalfAUnitHaveNoPointsAndLeave)
{
    tVentWorld w;
    auto* spark = w.Attach<tETrait_ElectricSpark>("tETrait_ElectricSpark");
    tVector3 ends[2] = {{0, 0, 0}, {0.49f, 0, 0}};
    float lifetime = 1.0f;
    // The 0 returned reports that no arc could be built; the trait stays on the body until its
    // next update, which removes it.
    EXPECT_EQ(spark->HandleMessage(tETrait::kTraitSetup, ends, &lifetime), 0u);
    EXPECT_EQ(spark->PointCount(), 0);
    w.body->PostUpdate();
    EXPECT_EQ(w.body->FirstTrait(), nullptr);

    // Uneven draws would show up as moved points, so they prove that the two ends are left out of
    // the jitter. At exactly 0.5 the arc has its two ends and no middle.
    w.fDraws = {0.9f, 0.1f, 0.7f};
    spark = w.Attach<tETrait_ElectricSpark>("tETrait_ElectricSpark");
    ends[1] = {0.5f, 0, 0};
    EXPECT_EQ(spark->HandleMessage(tETrait::kTraitSetup, ends, &lifetime), 1u);
    ASSERT_EQ(spark->PointCount(), 2);
    w.body->PostUpdate();
    ExpectNear(spark->Points()[0], tVector3(0, 0, 0));
    ExpectNear(spark->Points()[1], tVector3(0.5f, 0, 0));
}

TEST(ElectricSpark, PushesItsMiddleOffByUpToHalfAStepAndLivesItsLifetime)
{
    tVentWorld w;
    w.fDraws = {1.0f};
    auto* spark = w.Attach<tETrait_ElectricSpark>("tETrait_ElectricSpark");
    tVector3 ends[2] = {{0, 0, 0}, {2.25f, 0, 0}};
    float lifetime = 1.0f;
    ASSERT_EQ(spark->HandleMessage(tETrait::kTraitSetup, ends, &lifetime), 1u);
    ASSERT_EQ(spark->PointCount(), 9);
    // Nine points make eight steps of 2.25 / 8 = 0.28125, and the jitter is one such step.
    EXPECT_FLOAT_EQ(spark->GetJitter(), 2.25f / 8.0f);
    w.fNow = kStart + 1.0;
    w.body->PostUpdate();
    // At exactly its lifetime the arc is still there; it leaves only once the age is greater, as
    // at 1.001 below.
    ASSERT_EQ(w.body->FirstTrait(), spark);
    const float half = spark->GetJitter() * 0.5f;
    EXPECT_EQ(spark->Points()[0], tVector3(0, 0, 0));
    // A draw of 1 gives the full push of half a step, 0.140625, on each axis checked: x is 1.125 +
    // 0.140625 = 1.265625.
    EXPECT_NEAR(spark->Points()[4].fX, 4 * 2.25f / 8.0f + half, 1e-6f);
    EXPECT_NEAR(spark->Points()[4].fY, half, 1e-6f);
    ExpectNear(spark->Points()[8], tVector3(2.25f, 0, 0));
    w.fNow = kStart + 1.001;
    w.body->PostUpdate();
    EXPECT_EQ(w.body->FirstTrait(), nullptr);
}

}  // namespace
