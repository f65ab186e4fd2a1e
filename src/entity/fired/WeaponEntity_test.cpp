// The weapon entity base: launch by kind, the hit seed, the stream block and the hash.
#include "entity/fired/WeaponEntity.h"

#include "common/DataStore/FieldStream.h"
#include "entity/core/WorldHash.h"
#include "entity/testing/WeaponTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nWeaponTest::tWeaponWorld;

// Adds a class type and leaves Launch alone, so the tests run the base behaviour.
class tPlainWeapon : public tEntity_Weapon {
public:
    int32_t GetClassType() const override { return 8; }
    using tEntity_Weapon::DrawHitSeed;
};

// Gives two different radii, so the recorded size shows whether the ship was asked about as AI
// controlled.
class tSphereLauncher : public tStandInWeapon {
public:
    explicit tSphereLauncher(tShipSystems* owner) : tStandInWeapon(owner, tSpecRecord{24, 0, 0}) {}
    float GetSphereRadius(bool aiControlled) const override { return aiControlled ? 40.0f : 25.0f; }
};

// One row of the launch table: the kind and flags that go in, and the effect, number, colour and
// maximum age that must come out. fValue is the number recorded for the effect, such as 5 for
// Drone(5) or 2.5 for a fusion cannon, and 0 where the creator takes none.
struct tLaunchCase {
    int32_t fKind;
    uint8_t fFlags;
    const char* fEffect;  // "" for none
    float fValue;
    tVector3 fColour;
    double fMaxAge;
    // The second effect made ("" for none) and its number.
    const char* fMuzzle = "";
    float fMuzzleValue = 0;
};

std::string CaseName(const testing::TestParamInfo<tLaunchCase>& info)
{
    // Googletest needs unique names of letters and digits, so kind 25 with flags 2 becomes
    // Kind25Flags2. Two rows with the same kind and flags would clash.
    return "Kind" + std::to_string(info.param.fKind) + "Flags" + std::to_string(info.param.fFlags);
}

class LaunchTable : public testing::TestWithParam<tLaunchCase> {};

TEST_P(LaunchTable, MakesTheKindsEffectAndColour)
{
    const tLaunchCase& c = GetParam();
    tWeaponWorld world;
    // Team 3 differs from the -1 a weapon has without a shooter, so the team check below proves
    // that it was copied.
    world.AddWeaponShip(1030)->fTeam = 3;
    world.AddWeaponShip(4000, {100, 0, 0});
    world.fGameSeconds = 2.5;
    tPlainWeapon weapon;
    // The weapon is not added to the world, so its manager is set by hand; Launch cannot run
    // before that.
    weapon.fManager = &world.fManager;
    EXPECT_TRUE(weapon.Launch(1100, 1030, 4000, c.fKind, 0, nullptr, c.fFlags, 8.0f));
    EXPECT_EQ(weapon.fID, 1100);
    EXPECT_EQ(weapon.GetTeam(), 3);
    EXPECT_EQ(weapon.GetBirthTime(), 2.5);
    EXPECT_EQ(weapon.GetMaxAge(), c.fMaxAge);
    EXPECT_EQ(weapon.GetColour(), c.fColour);
    // Rows without an effect end here, since the checks further down index the list of made
    // effects.
    if (c.fEffect[0] == '\0') {
        EXPECT_TRUE(world.fFx.fMade.empty());
        EXPECT_EQ(weapon.GetEffect(), nullptr);
        return;
    }
    // Fatal on purpose: a shorter list would make the indexing below run past its end. Only rows
    // with a muzzle effect expect two entries, the bolt first and the flash second.
    ASSERT_EQ(world.fFx.fMade.size(), c.fMuzzle[0] == '\0' ? 1u : 2u);
    EXPECT_EQ(world.fFx.fMade[0].fName, c.fEffect);
    if (c.fMuzzle[0] != '\0') {
        EXPECT_EQ(world.fFx.fMade[1].fName, c.fMuzzle);
        EXPECT_EQ(world.fFx.fMade[1].fValue, c.fMuzzleValue);
        EXPECT_EQ(weapon.GetMuzzleEffect(), world.fFx.fMade[1].fEffect);
    } else {
        EXPECT_EQ(weapon.GetMuzzleEffect(), nullptr);
    }
    EXPECT_EQ(world.fFx.fMade[0].fValue, c.fValue);
    EXPECT_EQ(weapon.GetEffect(), world.fFx.fMade[0].fEffect);
    // Lumenar alone among these effects is made with the weapon's colour, so its recorded vector
    // is compared as well.
    if (std::string(c.fEffect) == "Lumenar") {
        EXPECT_EQ(world.fFx.fMade[0].fVector, c.fColour);
    }
}

constexpr double kAge = tEntity_Weapon::kDefaultMaxAge;

// Flags 2, 1 and 0 cover the three drone looks, and kind 33 with flags 2 shows that this kind
// ignores them. Kinds 38 and 99 lie past the table and get white with no effect. Kind 24 and the
// shuttles are left to their own tests, because they depend on a launcher, a target or a race.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LaunchTable,
    testing::Values(tLaunchCase{0, 0, "Plasma", 0, {1.0f, 0.25f, 0.0f}, kAge},
                    tLaunchCase{1, 0, "Plasma", 1, {1.0f, 0.5f, 0.25f}, kAge},
                    tLaunchCase{2, 0, "Plasma", 2, {1.0f, 1.0f, 0.5f}, kAge},
                    tLaunchCase{16, 0, "Vortane", 0, {1.0f, 1.0f, 0.5f}, kAge},
                    tLaunchCase{17, 0, "Vortane", 0, {1.0f, 1.0f, 0.5f}, kAge},
                    tLaunchCase{4, 0, "Plasma", 3, {0.5f, 1.0f, 0.5f}, kAge},
                    tLaunchCase{28, 0, "Plasma", 4, {0.25f, 0.25f, 1.0f}, kAge},
                    tLaunchCase{7, 0, "Lumenar", 0, {0.88f, 0.55f, 0.0f}, kAge},
                    tLaunchCase{8, 0, "Lumenar", 0, {1.0f, 0.0f, 0.0f}, kAge},
                    tLaunchCase{9, 0, "Lumenar", 0, {1.0f, 1.0f, 1.0f}, kAge},
                    tLaunchCase{10, 0, "Lumenar", 0, {0.61f, 0.01f, 0.74f}, kAge},
                    tLaunchCase{12, 0, "Quellon", 0, {1.0f, 0.25f, 0.0f}, kAge},
                    tLaunchCase{13, 0, "Probe", 0, {0.0f, 1.0f, 0.0f}, kAge},
                    tLaunchCase{18, 0, "Disruptor", 0, {0.25f, 1.0f, 0.25f}, kAge, "DisruptorMuzzleFlash", 0.25f},
                    tLaunchCase{22, 0, "Disruptor", 0, {0.25f, 1.0f, 0.25f}, kAge, "DisruptorMuzzleFlash", 0.25f},
                    tLaunchCase{14, 0, "FusionCannon", 2.5f, {0.5f, 0.5f, 1.0f}, kAge},
                    tLaunchCase{15, 0, "FusionCannon", 1.5f, {0.5f, 0.5f, 1.0f}, kAge},
                    tLaunchCase{23, 0, "QXLWave", 0, {1.0f, 1.0f, 0.5f}, tEntity_Weapon::kQXLMaxAge},
                    tLaunchCase{25, 2, "Drone", 5, {1.0f, 0.0f, 1.0f}, kAge},
                    tLaunchCase{30, 1, "Drone", 2, {0.0f, 0.25f, 1.0f}, kAge},
                    tLaunchCase{34, 0, "Drone", 3, {1.0f, 0.25f, 0.0f}, kAge},
                    tLaunchCase{33, 2, "Drone", 1, {1.0f, 1.0f, 0.0f}, kAge},
                    tLaunchCase{38, 0, "", 0, {1.0f, 1.0f, 1.0f}, kAge},
                    tLaunchCase{99, 0, "", 0, {1.0f, 1.0f, 1.0f}, kAge}),
    CaseName);

TEST(WeaponEntity, ShuttlesWearTheShootersRaceModelAndTheDefaultWithoutAShooter)
{
    tWeaponWorld world;
    world.AddWeaponShip(1030)->SetRace(5);
    // Drops any model requests made while the ship was added, so the count below is the shuttle's
    // alone.
    world.fModelsAsked.clear();
    tPlainWeapon shuttle;
    shuttle.fManager = &world.fManager;
    shuttle.Launch(1100, 1030, -1, 36, 0, nullptr, 0, 0.0f);
    ASSERT_EQ(world.fModelsAsked.size(), 1u);
    EXPECT_EQ(world.fModelsAsked[0], "assets/models/Rms/Rms.mod");
    EXPECT_EQ(shuttle.GetRadius(), 3.0f);
    EXPECT_EQ(shuttle.GetColour(), tVector3(1, 1, 1));

    tPlainWeapon orphan;
    orphan.fManager = &world.fManager;
    // Nothing has the ID 1500, so the launch finds no shooter: the team stays at -1 and race -1
    // falls back to the letter V.
    orphan.Launch(1101, 1500, -1, 37, 0, nullptr, 0, 0.0f);
    EXPECT_EQ(orphan.GetTeam(), -1);
    EXPECT_EQ(world.fModelsAsked.back(), "assets/models/Vms/Vms.mod");
}

TEST(WeaponEntity, QRBSphereTakesTheLaunchersRadiusAndItsImpactTheTargets)
{
    tWeaponWorld world;
    world.AddWeaponShip(1030);
    world.AddWeaponShip(4000, {100, 0, 0})->SetRadius(12.0f);
    auto* launcher = world.Systems(1030).AddWeapon(new tSphereLauncher(&world.Systems(1030)), 50);
    // The mount point is not zero, so a sphere that wrongly took it would show in the offset
    // check.
    launcher->SetMountPoint({1, 2, 3});
    tPlainWeapon sphere;
    sphere.fManager = &world.fManager;
    // Zero damage asks for the sphere. The radius of 25 is the launcher's answer for a ship that
    // is not AI controlled.
    sphere.Launch(1100, 1030, 4000, 24, 0, launcher, 0, 0.0f);
    EXPECT_EQ(sphere.GetOffset(), tVector3(0, 0, 0));
    ASSERT_NE(world.fFx.Last("QRB"), nullptr);
    EXPECT_EQ(world.fFx.fMade.back().fValue, 25.0f);

    tPlainWeapon impact;
    impact.fManager = &world.fManager;
    // The same launch with damage 8 makes the impact instead, whose size of 12 is the target's
    // radius and not the launcher's.
    impact.Launch(1101, 1030, 4000, 24, 0, launcher, 0, 8.0f);
    EXPECT_EQ(world.fFx.fMade.back().fName, "QRBImpact");
    EXPECT_EQ(world.fFx.fMade.back().fValue, 12.0f);

    tPlainWeapon beam;
    beam.fManager = &world.fManager;
    // The same launcher with kind 8 does pass on its mount point, so it is the kind that kept the
    // sphere's offset at zero.
    beam.Launch(1102, 1030, 4000, 8, 0, launcher, 0, 8.0f);
    EXPECT_EQ(beam.GetOffset(), tVector3(1, 2, 3));

    tPlainWeapon noLauncher;
    noLauncher.fManager = &world.fManager;
    // Counted beforehand because earlier launches in this test have already made effects. A sphere
    // with no launcher to size it must add none.
    const size_t made = world.fFx.fMade.size();
    noLauncher.Launch(1103, 1030, 4000, 24, 0, nullptr, 0, 0.0f);
    EXPECT_EQ(world.fFx.fMade.size(), made);
}

TEST(WeaponEntity, HitSeedJoinsTwoDrawsOfTheEntitySequence)
{
    tWeaponWorld world;
    tPlainWeapon weapon;
    weapon.fManager = &world.fManager;
    // Two draws make one seed, the first in the upper 16 bits: 0x1234 and 0x5678 join to
    // 0x12345678. The second pair checks that the next seed takes fresh draws.
    world.fScripted.fNext = {0x1234, 0x5678, 0x7FFF, 0x7FFF};
    EXPECT_EQ(weapon.DrawHitSeed(), 0x12345678u);
    EXPECT_EQ(weapon.DrawHitSeed(), 0x7FFF7FFFu);
}

TEST(WeaponEntity, StreamBlockFollowsThePhysicalOneAndRoundTrips)
{
    tWeaponWorld world;
    world.AddWeaponShip(1030);
    world.fGameSeconds = 1.5;
    tPlainWeapon weapon;
    weapon.fManager = &world.fManager;
    // Kind 23 is used because its maximum age, 0.03125, differs from the default 0.025, so a copy
    // that missed the field would be noticed. The other values differ from their defaults as well,
    // apart from the offset.
    weapon.Launch(1100, 1030, -1, 23, 3, nullptr, 2, 7.5f);

    tFieldStream text(1u << 16);
    weapon.Stream(text, tFieldStream::kWrite | tFieldStream::kText);
    const std::string written(reinterpret_cast<const char*>(text.GetBase()), text.GetWriteLength());
    const auto block = written.find("Entity weapon:");
    ASSERT_NE(block, std::string::npos);
    // The comparison runs from the block's title to the end of the text, so it fixes the order and
    // format of the fields and also that nothing follows them.
    EXPECT_EQ(written.substr(block), "Entity weapon:\n"
                                     "\tfWeaponType = 23\n"
                                     "\tfMode = 3\n"
                                     "\tfFromID = 1030\n"
                                     "\tfMaxDamage = 7.500000\n"
                                     "\tfOffset = x=0.000000 y=0.000000 z=0.000000\n"
                                     "\tfSpecialDamageFlags = 2\n"
                                     "\tfBirthTime = 1.500000\n"
                                     "\tfMaxAge = 0.031250\n");

    // Goes once without the text flag and once with it. Leaving out kWrite makes the second Stream
    // call read, and the copy is not launched, so its values can come only from the stream.
    for (const uint32_t format : {0u, static_cast<uint32_t>(tFieldStream::kText)}) {
        tFieldStream stream(1u << 16);
        weapon.Stream(stream, tFieldStream::kWrite | format);
        tPlainWeapon copy;
        copy.fManager = &world.fManager;
        copy.Stream(stream, format);
        EXPECT_EQ(copy.GetWeaponType(), 23);
        EXPECT_EQ(copy.GetFiringMode(), 3);
        EXPECT_EQ(copy.GetFromID(), 1030);
        EXPECT_EQ(copy.GetMaxDamage(), 7.5f);
        EXPECT_EQ(copy.GetSpecialDamageFlags(), 2);
        EXPECT_EQ(copy.GetBirthTime(), 1.5);
        EXPECT_EQ(copy.GetMaxAge(), tEntity_Weapon::kQXLMaxAge);
    }
}

TEST(WeaponEntity, WorldHashTakesTheStreamedFields)
{
    tWeaponWorld world;
    world.AddWeaponShip(1030);
    // Made with new because the manager keeps it after AddEntity; the stack weapons of the other
    // tests are not added.
    auto* weapon = new tPlainWeapon();
    weapon->fManager = &world.fManager;
    weapon->Launch(1100, 1030, -1, 0, 0, nullptr, 0, 30.0f);
    ASSERT_TRUE(world.fManager.AddEntity(weapon));
    const uint64_t before = WorldStateHash(world.fManager, kWorldHashState);
    // The second launch differs in damage alone, 31 instead of 30, and the game clock has not
    // moved. The changed hash therefore comes from fMaxDamage.
    weapon->Launch(1100, 1030, -1, 0, 0, nullptr, 0, 31.0f);
    EXPECT_NE(WorldStateHash(world.fManager, kWorldHashState), before);
}

}  // namespace
