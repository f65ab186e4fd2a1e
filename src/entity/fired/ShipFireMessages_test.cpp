// The ship's handler of the fire messages: shots, spheres and anti-drone blasts from
// their messages, made, launched from the weapon, placed and registered.
#include "entity/fired/Seeker.h"
#include "entity/testing/ShipMessageTestSupport.h"
#include "entity/testing/WeaponTestSupport.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace nShipFireMessagesTest {

namespace {

using nWeaponTest::tWeaponWorld;

constexpr int32_t kShooter = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kTarget = nShipTest::tFlightWorld::kRemoteID;
constexpr uint8_t kCreateDirect = 6;
// Carries the same message body as kCreateDirect; the number alone decides which class of shot is
// made.
constexpr uint8_t kCreateQXLFire = 7;
constexpr uint8_t kCreateQRB = 8;
constexpr uint8_t kCreateSeekerAtPoint = 11;

using nShipTest::Send;

// A world with the shooter at the origin, which is the ship receiving every message, and its
// target 100 along x. The shooter has a weapon of kind 8 in place 1. Messages name weapons by a
// number 49 higher than the place used here: 50 means place 1 and 51 means place 2.
struct tShipWorld : tWeaponWorld {
    tShipWorld()
    {
        fShip = AddWeaponShip(kShooter);
        AddWeaponShip(kTarget, {100, 0, 0});
        Systems(kShooter).AddWeaponAt(1, 8)->SetMountPoint({0, 2, 0});
    }
    tEntityShip* fShip;
};

TEST(ShipFireMessages, DirectAndQXLFireLaunchTheirShotFromTheWeapon)
{
    tShipWorld world;
    tNetMsg_kCreateDirect direct;
    direct.fTargetID = kTarget;
    direct.fNewEntityID = 1100;
    direct.fWeaponKind = 8;
    direct.fWeaponIndex = 50;
    direct.fMode = 1;
    direct.fMaxDamage = 9;
    direct.fSpecialDamageFlags = 4;
    Send(*world.fShip, kCreateDirect, direct);
    // The cast checks two things at once: that an entity is registered under the message's ID, and
    // that it has the right class.
    const auto* beam = dynamic_cast<tEntity_DirectFire*>(world.fManager.GetEntity(1100));
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->GetFromID(), kShooter);
    EXPECT_EQ(beam->GetTargetID(), kTarget);
    EXPECT_EQ(beam->GetMaxDamage(), 9.0f);
    EXPECT_EQ(beam->GetSpecialDamageFlags(), 4);
    // The offset is the weapon's mount point, which shows that the shot was launched from the
    // weapon the message named.
    EXPECT_EQ(beam->GetOffset(), tVector3(0, 2, 0));

    direct.fNewEntityID = 1101;
    direct.fWeaponKind = 23;
    Send(*world.fShip, kCreateQXLFire, direct);
    EXPECT_NE(dynamic_cast<tEntity_QXLFire*>(world.fManager.GetEntity(1101)), nullptr);

    direct.fNewEntityID = 1102;
    direct.fWeaponIndex = 51;  // no weapon there
    Send(*world.fShip, kCreateDirect, direct);
    // A weapon number with nothing behind it must leave no entity, not a shot without a weapon.
    EXPECT_EQ(world.fManager.GetEntity(1102), nullptr);
}

TEST(ShipFireMessages, QRBSphereTakesTheMessagesSize)
{
    tShipWorld world;
    world.Systems(kShooter).AddWeaponAt(2, 24);
    tNetMsg_kCreateQRB message;
    message.fTargetID = kTarget;
    message.fNewEntityID = 1100;
    message.fWeaponIndex = 51;
    message.fMode = 2;
    message.fSize = 6.5f;
    Send(*world.fShip, kCreateQRB, message);
    const auto* sphere = dynamic_cast<tEntity_QRB*>(world.fManager.GetEntity(1100));
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->GetFiringMode(), 2);
    ASSERT_NE(world.fFx.Last("QRB"), nullptr);
    // The size comes straight from the message, so the effect has to receive it unchanged.
    EXPECT_EQ(world.fFx.Last("QRB")->fSize, 6.5f);
    EXPECT_EQ(world.fFx.Last("QRB")->fColour, tVector3(0.25f, 0.25f, 0.25f));
}

TEST(ShipFireMessages, KindFortyThreeAtAPointIsAnAntiDroneBlast)
{
    tShipWorld world;
    tNetMsg_kCreateSeekerAtPoint message;
    message.fTargetID = kTarget;
    message.fNewEntityID = 1100;
    message.fWeaponKind = 43;
    message.fMaxDamage = 20;
    message.fPoint = {5, 6, 7};
    Send(*world.fShip, kCreateSeekerAtPoint, message);
    // The blast does not take the ID offered in the message, so a lookup by 1100 finds nothing and
    // the loop below searches the entity list by class type.
    EXPECT_EQ(world.fManager.GetEntity(1100), nullptr);
    ASSERT_NE(world.fFx.Last("ADDBlast"), nullptr);
    tEntity* blast = world.fManager.FirstEntity();
    while (blast != nullptr && blast->GetClassType() != tEntity_ADDBlast::kClassType)
        blast = blast->fNextEntity;
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->GetPosition(), tVector3(5, 6, 7));
    // The loop stopped on the blast's own class type, which is what makes this static cast valid.
    EXPECT_EQ(static_cast<tEntity_ADDBlast*>(blast)->GetBlastTarget(), kTarget);
}

// A shot of 25 or 31.25 ms ends at the first 1/30 s step after its message, before it
// would place its effect there: each places it as it is made, for the frame drawn
// between, and the frame after the step has it finished.
TEST(ShipFireMessages, EachShotPlacesItsEffectAsItIsMade)
{
    constexpr uint8_t kCreateSeeker = 10;
    // One shot: the message and weapon to send, the effect it must create, where that effect
    // starts, and the phase it must be placed with.
    struct tCase {
        uint8_t fMessage;
        uint8_t fKind;
        int32_t fDamage;
        const char* fEffect;
        bool fFromMount;
        float fPhase;
    };
    const tCase kCases[] = {
        // Lumenar and fusion beams from the mount to the target's centre, as at their hit.
        {kCreateDirect, 8, 9, "Lumenar", true, 0.165f},
        {kCreateDirect, 14, 9, "FusionCannon", true, 0.165f},
        // QXL waves between the ships at their brightest; a ranging one in its narrow form.
        {kCreateQXLFire, 23, 9, "QXLWave", false, 0.5f},
        {kCreateQXLFire, 23, 1002, "QXLWave", false, 0.5f},
        {kCreateQXLFire, 23, 0, "QXLWave", false, -0.5f},
    };
    for (const tCase& c : kCases) {
        tShipWorld world;
        // Place 2 is free in the fixture, so each case puts its own kind there and names it as 51
        // in the message.
        world.Systems(kShooter).AddWeaponAt(2, c.fKind)->SetMountPoint({0, 2, 0});
        tNetMsg_kCreateDirect direct;
        direct.fTargetID = kTarget;
        direct.fNewEntityID = 1100;
        direct.fWeaponKind = c.fKind;
        direct.fWeaponIndex = 51;
        direct.fMaxDamage = c.fDamage;
        Send(*world.fShip, c.fMessage, direct);
        const nFxTest::tRecordingFx* effect = world.fFx.Last(c.fEffect);
        ASSERT_NE(effect, nullptr) << c.fEffect;
        // No step has run yet, so this single placing can only come from the handling of the
        // message.
        ASSERT_EQ(effect->fPlaced.size(), 1u) << c.fEffect;
        tVector3 from = world.fShip->GetPosition();
        // Beams start at the mount point turned into world coordinates; the waves start at the
        // ship's own position.
        if (c.fFromMount)
            world.fShip->LocalToWorld(from, {0, 2, 0}, false);
        EXPECT_EQ(effect->fPlaced[0].fFrom, from) << c.fEffect;
        EXPECT_EQ(effect->fPlaced[0].fTo, tVector3(100, 0, 0)) << c.fEffect;
        EXPECT_FLOAT_EQ(effect->fPlaced[0].fPhase, c.fPhase) << c.fEffect << " " << c.fDamage;
        EXPECT_EQ(effect->fRuns, 1) << c.fEffect;
        // A step of 33.3 ms is longer than both lives, so the shot is over at its first step. The
        // count of placings must stay at one, and the effect is finished exactly once.
        world.Step(1.0f / 30.0f);
        EXPECT_EQ(world.fManager.GetEntity(1100), nullptr) << c.fEffect;
        EXPECT_EQ(effect->fPlaced.size(), 1u) << c.fEffect;
        EXPECT_EQ(effect->fFinishes, 1) << c.fEffect;
    }
    // The Vortane charge: its bolt at the launch point along its flight.
    tShipWorld world;
    world.Systems(kShooter).AddWeaponAt(2, 16);
    tNetMsg_kCreateSeeker seeker;
    seeker.fTargetID = kTarget;
    seeker.fNewEntityID = 1100;
    seeker.fWeaponKind = 16;
    seeker.fWeaponIndex = 51;
    seeker.fMaxDamage = 9;
    Send(*world.fShip, kCreateSeeker, seeker);
    const auto* charge = dynamic_cast<tEntity_Seeker*>(world.fManager.GetEntity(1100));
    ASSERT_NE(charge, nullptr);
    const nFxTest::tRecordingFx* bolt = world.fFx.Last("Vortane");
    ASSERT_NE(bolt, nullptr);
    ASSERT_EQ(bolt->fPlaced.size(), 1u);
    EXPECT_EQ(bolt->fPlaced[0].fFrom, charge->GetPosition());
    // The second vector is a direction here, not an end point as with the beams above.
    EXPECT_EQ(bolt->fPlaced[0].fTo, charge->GetDirection());
    // Two zero vectors would pass the comparison above, so the direction must also have a length.
    EXPECT_GT(bolt->fPlaced[0].fTo.mLength(), 0.0f);
    EXPECT_EQ(bolt->fRuns, 1);
}

TEST(WeaponEntityLife, ADeadShotDoesNothingAndALifeOfZeroIsOver)
{
    tShipWorld world;
    tEntity_DirectFire* beam = tEntity_DirectFire::Allocate();
    // This beam is built without a message, so it gets its manager by hand before it is launched
    // and added.
    beam->fManager = &world.fManager;
    beam->Launch(1100, kShooter, kTarget, 8, 0, nullptr, 0, 9.0f);
    ASSERT_TRUE(world.fManager.AddEntity(beam));
    world.fGameSeconds = 0.01;
    beam->fIsAlive = false;
    // With the flag cleared, PostUpdate has to return without aiming the beam or sending anything.
    beam->PostUpdate();
    EXPECT_FALSE(beam->IsAimed());
    EXPECT_TRUE(world.fSent.Of(14).empty());
    beam->fIsAlive = true;
    // 0.01 seconds of a life of 0.025 is 0.4. The beam is made alive again first, so that the age
    // is read from a running shot.
    EXPECT_DOUBLE_EQ(beam->AgeFraction(), 0.4);
    // A life of zero cannot be divided by, so the fraction is defined as 1, meaning the life is
    // over. The derived type exists only to set that life.
    struct tNoLife : tEntity_DirectFire {
        tNoLife() { fMaxAge = 0.0; }
    };
    EXPECT_EQ(tNoLife().AgeFraction(), 1.0);
}

}  // namespace

}  // namespace nShipFireMessagesTest
