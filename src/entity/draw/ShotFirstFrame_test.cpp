// The shots that can end at the first 1/30 s step after their message (Lumenar and
// fusion beams, QXL waves, the Vortane charge at close range) with the game's effects:
// the frame drawn between the message and that step shows each one, lit and of some
// size, and the frame after the step has it gone.
#include "entity/testing/SeekerTestSupport.h"
#include "entity/testing/ShipMessageTestSupport.h"
#include "entity/testing/WeaponTestSupport.h"
#include "fx/FxFusionCannon.h"
#include "fx/FxGameCreators.h"
#include "fx/FxLumenar.h"
#include "fx/FxQXLWave.h"
#include "fx/FxSystem.h"
#include "fx/FxVortane.h"
#include "fx/testing/FxCallView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <typeinfo>

namespace {

constexpr int32_t kShooter = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kTarget = nShipTest::tFlightWorld::kRemoteID;
constexpr uint8_t kCreateDirect = 6;
constexpr uint8_t kCreateQXLFire = 7;
constexpr uint8_t kCreateSeeker = 10;

// The largest extent of the drawn vertices along any axis, and the brightest colour
// component they were given.
void Measure(const nFxTest::tFxCallView& view, float& extent, float& brightest)
{
    extent = 0.0f, brightest = 0.0f;
    for (const auto& a : view.fVertices) {
        brightest = std::max({brightest, a.fColour.fX, a.fColour.fY, a.fColour.fZ});
        for (const auto& b : view.fVertices)
            extent = std::max(
                {extent, std::abs(a.fAt.fX - b.fAt.fX), std::abs(a.fAt.fY - b.fAt.fY), std::abs(a.fAt.fZ - b.fAt.fZ)});
    }
}

TEST(ShotFirstFrame, EachShortShotIsDrawnInTheFrameAfterItsMessage)
{
    struct tCase {
        uint8_t fMessage;
        uint8_t fKind;
        int32_t fDamage;
        const std::type_info& fClass;
    };
    const tCase kCases[] = {
        {kCreateDirect, 8, 9, typeid(tFx_Lumenar)},   {kCreateDirect, 14, 9, typeid(tFx_FusionCannon)},
        {kCreateQXLFire, 23, 9, typeid(tFx_QXLWave)}, {kCreateQXLFire, 23, 1002, typeid(tFx_QXLWave)},
        {kCreateQXLFire, 23, 0, typeid(tFx_QXLWave)}, {kCreateSeeker, 16, 9, typeid(tFx_Vortane)},
    };
    nFxTest::tFxClock clock;
    clock.Set(1.0);
    for (const tCase& c : kCases) {
        const std::string name = std::string(c.fClass.name()) + " " + std::to_string(c.fDamage);
        tFxGameCreators creators;
        {
            nWeaponTest::tWeaponWorld world;
            world.fManager.Services().fEffects = &creators;
            tEntityShip* ship = world.AddWeaponShip(kShooter);
            // Close enough for the charge to reach its target in one step.
            world.AddWeaponShip(kTarget, {c.fMessage == kCreateSeeker ? 12.0f : 100.0f, 0, 0});
            world.Systems(kShooter).AddWeaponAt(1, c.fKind)->SetMountPoint({0, 2, 0});
            tNetMsg_kCreateDirect direct;
            direct.fTargetID = kTarget;
            direct.fNewEntityID = 1100;
            direct.fWeaponKind = c.fKind;
            direct.fWeaponIndex = 50;
            direct.fMaxDamage = c.fDamage;
            tNetMsg_kCreateSeeker seeker;
            seeker.fTargetID = kTarget;
            seeker.fNewEntityID = 1100;
            seeker.fWeaponKind = c.fKind;
            seeker.fWeaponIndex = 50;
            seeker.fMaxDamage = static_cast<int16_t>(c.fDamage);
            if (c.fMessage == kCreateSeeker)
                nShipTest::Send(*ship, c.fMessage, seeker);
            else
                nShipTest::Send(*ship, c.fMessage, direct);
            ASSERT_NE(world.fManager.GetEntity(1100), nullptr) << name;

            // The frame drawn after the message.
            nFxTest::tFxCallView view;
            clock.Set(1.0 + 1.0 / 60.0);
            tFxSystem::DrawEffects(view);
            int32_t shots = 0;
            for (tFx_Base* effect = tFxSystem::fLiveEffects; effect != nullptr; effect = effect->Next()) {
                if (typeid(*effect) != c.fClass)
                    continue;
                ++shots;
                nFxTest::tFxCallView alone;
                effect->Draw(alone);
                float extent = 0.0f, brightest = 0.0f;
                Measure(alone, extent, brightest);
                EXPECT_FALSE(alone.fPrimitives.empty()) << name;
                EXPECT_GE(extent, 1.0f) << name;
                EXPECT_GT(brightest, 0.1f) << name;
            }
            EXPECT_EQ(shots, 1) << name;

            // The step ends the shot (a seeker at the touch of the target, which another
            // machine drives, by that machine's contact); the next frame lets its effect go.
            world.Step(1.0f / 30.0f);
            if (c.fMessage == kCreateSeeker) {
                auto* seeker = dynamic_cast<tEntity_Seeker*>(world.fManager.GetEntity(1100));
                ASSERT_NE(seeker, nullptr) << name;
                nSeekerTest::DeliverContact(world.fManager, *seeker, kTarget, world.fGameSeconds);
                world.Step(1.0f / 30.0f);
            }
            EXPECT_EQ(world.fManager.GetEntity(1100), nullptr) << name;
            world.fManager.RemoveAllEntities();
        }
        // What was stopped rather than finished (the charge's blast) plays out first.
        nFxTest::tFxCallView after;
        clock.Set(10.0);
        tFxSystem::DrawEffects(after);
        tFxSystem::DrawEffects(after);
        EXPECT_EQ(tFxSystem::LiveCount(), 0) << name;
        clock.Set(1.0);
    }
    tFxSystem::Cleanup();
}

}  // namespace
