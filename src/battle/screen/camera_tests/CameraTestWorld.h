/*
 * Gives the camera tests a small world whose time moves only when a test says so. A test adds
 * bodies to the entity manager, sets inputs on the camera manager and calls Frame, which advances
 * the clock and then updates the cameras. The camera manager reads that same entity manager and
 * clock, so changes made between frames take effect at the next one. The matrix helpers check the
 * resulting views.
 */
#pragma once
// The cameras' test world: an entity world of fakes that player 1 plays in, a clock the
// test moves, and a camera manager over both.
#include "battle/screen/CameraMgrEx.h"
#include "entity/testing/EntityFakes.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace nCameraTest {

using tState_Namespace_Tactical::tCameraMgrEx;

class tFakeCameraClock final : public tState_Namespace_Tactical::tCameraClock {
public:
    double NowSeconds() const override { return fNow; }
    float FrameSeconds() const override { return fFrame; }
    double fNow = 100.0;
    float fFrame = 0.05f;
};

// A physical entity standing for a destroyed ship.
class tWreck final : public nEntityTest::tProbeBody {
public:
    tWreck(int32_t id, int32_t deadShip) : tProbeBody(id, false, 29), fDeadShip(deadShip) {}
    // Links the wreck to the ship it replaces, so a camera can go on from the lost ship's ID.
    int32_t GetDeadShipID() const override { return fDeadShip; }
    int32_t fDeadShip;
};

struct tCameraWorld {
    static constexpr int32_t kPlayerShip = 1024;

    tCameraWorld() { EXPECT_TRUE(fWorld.fManager.SetPlayer(1)); }

    template <class T = nEntityTest::tProbeBody>
    T* Add(T* body, const tVector3& position, float radius)
    {
        // Position and radius are set before the entity manager learns of the body.
        body->SetPosition(position);
        body->SetRadius(radius);
        EXPECT_TRUE(fWorld.fManager.AddEntity(body));
        return body;
    }
    nEntityTest::tProbeBody* AddShip(int32_t id, const tVector3& position, float radius)
    {
        return Add(new nEntityTest::tProbeBody(id, true, 1), position, radius);
    }
    nEntityTest::tProbeBody* AddPlayerShip(const tVector3& position, float radius)
    {
        nEntityTest::tProbeBody* ship = AddShip(kPlayerShip, position, radius);
        // The ship must already be in the manager, as it is chosen by ID.
        EXPECT_TRUE(fWorld.fManager.SetPlayersShip(kPlayerShip));
        return ship;
    }
    // The clock moves on by a frame, then the cameras update.
    void Frame()
    {
        fClock.fNow += fClock.fFrame;
        fCameras.Update();
    }
    void Frames(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            Frame();
    }

    nEntityTest::tWorld fWorld;
    tFakeCameraClock fClock;
    // Declared last because it is built from the two members above, and so it is also destroyed
    // before them.
    tCameraMgrEx fCameras{fWorld.fManager, fClock};
};

inline bool IsFiniteMatrix(const tMatrix4& m)
{
    for (int32_t i = 0; i < 16; ++i)
        if (!std::isfinite(m.mGetElement(i / 4, i % 4)))
            return false;
    return true;
}

inline void ExpectMatrixNear(const tMatrix4& actual, const tMatrix4& expected, float tolerance)
{
    // Index 11 is row 2, column 3. A tolerance of 0 asks for equal values, and a NaN fails at any
    // tolerance.
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.mGetElement(i / 4, i % 4), expected.mGetElement(i / 4, i % 4), tolerance) << "element " << i;
}

}  // namespace nCameraTest
