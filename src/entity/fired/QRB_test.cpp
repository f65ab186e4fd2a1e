// QRB spheres: arming after the build-up with the mode's sound, no damage, the end.
#include "entity/fired/QRB.h"

#include "entity/testing/WeaponTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nQRBTest {

namespace {

using nWeaponTest::tWeaponWorld;

constexpr int32_t kShooter = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kRemote = nShipTest::tFlightWorld::kRemoteID;

// The fixed handle 77 lets a test check that the stop call hands back exactly what the start call
// returned.
class tSphereSound : public nEntityTest::tRecordingSound {
public:
    uint32_t mStartSphereSound(int32_t kind, int32_t entityId) override
    {
        fStarted.push_back({kind, entityId});
        return 77;
    }
    void mStopSphereSound(uint32_t handle, int32_t kind, int32_t entityId) override
    {
        fStopped.push_back({static_cast<int32_t>(handle), kind, entityId});
    }
    std::vector<std::pair<int32_t, int32_t>> fStarted;
    std::vector<std::vector<int32_t>> fStopped;
};

// A world with one ship and spheres set up without a launcher. The shooter's id decides whether
// this machine controls the sphere: kShooter is the local ship, kRemote the other machine's.
struct tSphereWorld : tWeaponWorld {
    explicit tSphereWorld(int32_t shooter = kShooter) : fShooter(shooter)
    {
        AddWeaponShip(shooter);
        fSlots.fSound = &fSphereSound;
    }
    // The entities go while fSphereSound still exists. Left to the base's destructor, they would
    // go after that member was destroyed, with the sound slot still pointing at it.
    ~tSphereWorld() { fManager.RemoveAllEntities(); }
    tEntity_QRB* Sphere(uint8_t mode, int32_t id = 1100)
    {
        tEntity_QRB* sphere = tEntity_QRB::Allocate();
        sphere->fManager = &fManager;
        sphere->SetupQRB(id, fShooter, -1, mode, nullptr, 0, 30.0f);
        EXPECT_TRUE(fManager.AddEntity(sphere));
        return sphere;
    }
    int32_t fShooter;
    tSphereSound fSphereSound;
};

struct tArmCase {
    uint8_t fMode;
    int32_t fVariant;  // -1 none
};

class QRBArming : public testing::TestWithParam<tArmCase> {};

TEST_P(QRBArming, ArmsInTheFirstFramePastTheBuildUp)
{
    tSphereWorld world;
    tEntity_QRB* sphere = world.Sphere(GetParam().fMode);
    // This sound belongs to the set-up: it is already recorded before the first step.
    EXPECT_EQ(world.fSphereSound.fPlayed, (std::vector<std::pair<int32_t, int32_t>>{{37, kShooter}}));
    EXPECT_FLOAT_EQ(sphere->GetArmFraction(), 1.0f - 1.0f / 1.125f);
    world.Step(0.124f);
    EXPECT_FALSE(sphere->IsArmed());
    world.Step(0.002f);
    EXPECT_TRUE(sphere->IsArmed());
    if (GetParam().fVariant < 0) {
        EXPECT_TRUE(world.fSphereSound.fStarted.empty());
        return;
    }
    EXPECT_EQ(world.fSphereSound.fStarted, (std::vector<std::pair<int32_t, int32_t>>{{GetParam().fVariant, kShooter}}));
}

// Modes 1, 2 and 4 give variants 0, 1 and 2, and mode 0 gives 3. Mode 3 has two bits set and
// matches none of them, so it arms without a sphere sound.
INSTANTIATE_TEST_SUITE_P(
    Modes, QRBArming, testing::Values(tArmCase{1, 0}, tArmCase{2, 1}, tArmCase{4, 2}, tArmCase{0, 3}, tArmCase{3, -1}),
    [](const testing::TestParamInfo<tArmCase>& info) { return "Mode" + std::to_string(info.param.fMode); });

TEST(QRB, IsGreyGrowsAtTheMountAndTakesNoDamage)
{
    tSphereWorld world;
    tEntity_QRB* sphere = world.Sphere(1);
    const nFxTest::tRecordingFx* effect = world.fFx.Last("QRB");
    ASSERT_EQ(effect, nullptr);  // no launcher to size it
    world.Step(0.5f);
    // After 0.5 s of 1.125 s the growth is about 0.444.
    EXPECT_FLOAT_EQ(sphere->GetGrowth(), 0.5f / 1.125f);
    const int32_t health = sphere->GetHealth();
    sphere->ApplyDamage(0, 500, 1, 0, kRemote);
    EXPECT_EQ(sphere->GetHealth(), health);
    EXPECT_TRUE(sphere->fIsAlive);
}

TEST(QRB, EndsWithoutItsShooter)
{
    tSphereWorld world;
    world.Sphere(1);
    // The step that follows is far shorter than the sphere's life, so only the missing shooter can
    // end it. The sphere is then looked up by id, since its pointer may no longer be valid.
    world.fManager.RemoveEntity(kShooter);
    world.Step(0.01f);
    EXPECT_EQ(world.fManager.GetEntity(1100), nullptr);
}

TEST(QRB, DestroyStopsTheSoundAndOnlyTheControllerSendsTheKill)
{
    tSphereWorld world;
    tEntity_QRB* sphere = world.Sphere(2);
    // The step passes the 0.125 s build-up, so the sphere is armed and its sound runs; mode 2
    // gives the variant 1 seen in the stop.
    world.Step(0.2f);
    sphere->Destroy();
    EXPECT_EQ(world.fSphereSound.fStopped, (std::vector<std::vector<int32_t>>{{77, 1, kShooter}}));
    ASSERT_EQ(world.fSent.Of(20).size(), 1u);
    EXPECT_EQ(world.fSent.Of(20)[0].fTarget, 1100);
    EXPECT_EQ(world.fSent.Of(20)[0].fBody, (std::vector<uint8_t>{1}));

    // Here the shooter is the other machine's ship. Destroy still ends the local copy but sends no
    // kill.
    tSphereWorld remote(kRemote);
    tEntity_QRB* copy = remote.Sphere(2, 4100);
    copy->Destroy();
    EXPECT_TRUE(remote.fSent.Of(20).empty());
    EXPECT_FALSE(copy->fIsAlive);
}

TEST(QRB, ItsShipIsCoveredWhileAnArmedSphereStands)
{
    tSphereWorld world;
    tEntityShip* ship = tEntityShip::Of(world.fManager.GetEntity(kShooter));
    ASSERT_NE(ship, nullptr);
    tEntity_QRB* sphere = world.Sphere(2);
    ship->NoteQRBSphere(1100);
    int32_t reach = -1;
    EXPECT_FALSE(ship->GetQRBCoverage(reach)) << "still building up";
    world.Step(0.2f);
    ASSERT_TRUE(sphere->IsArmed());
    EXPECT_TRUE(ship->GetQRBCoverage(reach));
    EXPECT_EQ(reach, 1) << "mode bit 2: radius setting 1";
    sphere->Destroy();
    // Reset to -1 so that the check below shows an uncovered ship leaves the caller's value alone.
    reach = -1;
    EXPECT_FALSE(ship->GetQRBCoverage(reach));
    EXPECT_EQ(reach, -1);
}

TEST(QRB, LightFadesFromAHundred)
{
    tSphereWorld world;
    tEntity_QRB* sphere = world.Sphere(1);
    tEntityLight light;
    sphere->GetLight(0, light);
    EXPECT_EQ(light.fRange, 100.0f);
    // The clock is set directly, without a step, so only the light's own fade is measured: half
    // the range is left after 0.0125 s, and at 1 s it rests at 0 instead of going negative.
    world.fGameSeconds = 0.0125;
    sphere->GetLight(0, light);
    EXPECT_FLOAT_EQ(light.fRange, 50.0f);
    world.fGameSeconds = 1.0;
    sphere->GetLight(0, light);
    EXPECT_EQ(light.fRange, 0.0f);
}

}  // namespace

}  // namespace nQRBTest
