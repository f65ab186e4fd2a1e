// The battle camera manager's Update for 10,000 frames on each of the five cameras (a
// followed ship with a locked target, the turn and zoom keys held), against a plain loop
// that looks up the same two entities and makes the same matrix and vector operations
// for the same views, eyes and look points in the same run (the ratio is what matters).
// Both build their look-at matrices with BuildLookAtMatrix.
#include "Ratio.h"
#include "battle/screen/CameraMath.h"
#include "battle/screen/CameraMgrEx.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>

namespace {

using namespace tState_Namespace_Tactical;

constexpr int32_t kFrames = 10000;
// The camera numbers are not contiguous: 4 is left out. The item count at the end of the benchmark
// multiplies by 5, so it has to follow the length of this list.
constexpr int32_t kCameras[] = {0, 1, 2, 3, 5};
// Seconds per frame for both sides: the clock reports it to the manager, and the plain loop scales
// its turn and zoom steps by it.
constexpr float kFrame = 0.02f;

class tBody : public tPhysicalEntity {
public:
    tBody(int32_t id, const tVector3& position, float radius)
    {
        fID = id;
        AddClassification(kEntityShip);
        SetPosition(position);
        fRadius = radius;
    }
    int32_t GetClassType() const override { return 1; }
};

// Time stands still unless the benchmark raises fNow, so each run sees the same frame length
// whatever the machine's speed.
class tBenchClock final : public tCameraClock {
public:
    double NowSeconds() const override { return fNow; }
    float FrameSeconds() const override { return kFrame; }
    double fNow = 10.0;
};

// The member order matters: cameras is built from references to manager and clock, so both are
// declared before it.
struct tScene {
    tScene()
    {
        manager.SetPlayer(1);
        manager.SetHostPlayer(1);
        auto* ship = new tBody(1024, {100, 200, 0}, 40);
        ship->SetRotation(0, 700, 0);
        ship->SetTargetID(1025);
        manager.AddEntity(ship);
        manager.AddEntity(new tBody(1025, {1800, -900, 0}, 30));
        manager.SetPlayersShip(1024);
        cameras.SetViewportSize(800, 600);
    }
    tEntityMgr manager;
    tBenchClock clock;
    tCameraMgrEx cameras{manager, clock};
};

// The plain loop's chase view: the frame along direction, pitched, the eye on its z.
bool PlainChase(const tVector3& centre, const tVector3& direction, float pitch, float distance, float radius,
                tMatrix4& view)
{
    // The cross product with the z axis has no length when direction is zero or vertical, and then
    // there is no view. For direction (1, 0, 0) right is (0, -1, 0), and the next cross product
    // gives forward (1, 0, 0), level even if direction was not.
    tVector3 right = direction.mCross({0, 0, 1});
    if (!right.mNormalize())
        return false;
    const tVector3 forward = tVector3(0, 0, 1).mCross(right);
    // The columns are right, forward, world up and the centre, so a point on the frame's z axis
    // lands above the centre until the pitch tilts it.
    const float elements[16] = {right.fX, forward.fX, 0, centre.fX, right.fY, forward.fY, 0, centre.fY,
                                right.fZ, forward.fZ, 1, centre.fZ, 0,        0,          0, 1};
    tMatrix4 frame(elements);
    frame.mSet3x4(1);
    frame.mRotateXRad(pitch);
    const tVector3 local{0, 0, distance};
    tVector3 eye;
    frame.mTransformPointTo(&eye, &local);
    if (!BuildLookAtMatrix(eye, centre, forward, view))
        return false;
    // At the centre's depth half the picture is distance * kTanHalfFieldOfView high. Moving the
    // view down by that less radius leaves the centre one radius inside the edge.
    view.mTranslateGlobal(0, -(distance * kTanHalfFieldOfView - radius), 0);
    return true;
}

// The yaw and distance carry over from frame to frame, so a camera's run has to start from a fresh
// object.
struct tPlainCameras {
    float yaw = DegreesToRadians(270.0f);
    float pitch = DegreesToRadians(70.0f);
    float distance = 132.0f;
    float height = 100.0f;
    tMatrix4 view{1};
    tVector3 eye{0, 0, 0};
    tVector3 look{0, 0, 0};
    bool lookValid = false;
    tCameraPlane plane{{0, 0, 1}, {0, 0, 0}};

    // Both entities are used without a null check, so the manager must hold a player ship whose
    // target ID resolves.
    void Frame(const tEntityMgr& manager, int32_t camera, float scaleX, float scaleY)
    {
        tPhysicalEntity* ship = tPhysicalEntity::Of(manager.GetPlayerShip());
        tPhysicalEntity* target = tPhysicalEntity::Of(manager.GetEntity(ship->GetTargetID()));
        // Half a turn per second, which is 3.6 degrees in a frame of 0.02 s; the zoom below moves
        // 4 units a frame.
        const float turn = 3.14159265f * kFrame;
        const float zoom = 200.0f * kFrame;
        const tVector3 centre = ship->GetPosition() + ship->GetRenderOffset();
        const tVector3 targetCentre = target->GetPosition() + target->GetRenderOffset();
        tMatrix4 next;
        bool ok = false;
        if (camera == 0) {
            yaw += turn;
            // From 132 in steps of 4 the limit of 460 is reached after 82 frames, and the
            // remaining frames only turn.
            distance = std::min(distance + zoom, 460.0f);
            tMatrix4 frame(1);
            frame.mTranslateLocal(centre.fX, centre.fY, centre.fZ);
            frame.mRotateZRad(yaw);
            frame.mRotateXRad(pitch);
            const tVector3 eyeLocal{0, 0, distance};
            // One unit along y from the eye: subtracting the transformed eye from this transformed
            // point cancels the translation and leaves the rotated up direction.
            const tVector3 upLocal{0, 1, distance};
            tVector3 at;
            tVector3 upPoint;
            frame.mTransformPointTo(&at, &eyeLocal);
            frame.mTransformPointTo(&upPoint, &upLocal);
            ok = BuildLookAtMatrix(at, centre, upPoint - at, next);
        } else if (camera == 1 || camera == 5) {
            const tVector3& position = ship->GetPosition();
            const float margin = 1.5f * target->GetRadius();
            // The margin keeps the whole target in the picture, not just its centre. Here it is
            // 45, so across is 1700 + 45 = 1745 and along is 1100 + 45 = 1145; the axis that needs
            // more height after scaling decides.
            const float across = std::fabs(target->GetPosition().fX - position.fX) + margin;
            const float along = std::fabs(target->GetPosition().fY - position.fY) + margin;
            const float minimum = std::max(scaleY * along, scaleX * across);
            const float h = std::min(std::max(height, minimum), 8050.0f);
            ok = BuildLookAtMatrix(position + tVector3(0, 0, h), position, {0, 1, 0}, next);
        } else if (camera == 2) {
            (void)ship->GetHeadingVector();
            // Framed on the ship and facing the target; the last branch swaps the two, framing the
            // target and facing the ship.
            ok = PlainChase(centre, targetCentre - centre, DegreesToRadians(80.0f), 300.0f, ship->GetRadius(), next);
        } else {
            ok = PlainChase(targetCentre, centre - targetCentre, DegreesToRadians(80.0f), 300.0f,
                            target->GetRadius() + 5.0f, next);
        }
        // A failed build leaves the last view, eye and look point in place.
        if (!ok)
            return;
        view = next;
        const tVector3 origin{0, 0, 0};
        const tVector3 ahead{0, 0, 100000.0f};
        tVector3 axis;
        // The view maps the world to eye space, so its inverse takes the origin back to the eye
        // and the far point to a spot 100,000 units along the line of sight.
        view.mInverseTransformPointTo(&eye, &origin);
        view.mInverseTransformPointTo(&axis, &ahead);
        // The look point is where that line meets the level plane z = 10; lookValid tells whether
        // it does.
        plane.mSetPoint({0, 0, 10.0f});
        lookValid = plane.mIntersectLine(eye, axis, look);
    }
};

void BM_CameraUpdate(benchmark::State& state)
{
    tScene scene;
    tPlainCameras plain;
    float sum = 0.0f;
    nBench::Ratio(
        state,
        [&] {
            for (const int32_t camera : kCameras) {
                // Each camera starts its 10,000 frames from a reset state, as the plain side does
                // with its new object.
                scene.cameras.Reset(camera);
                for (int32_t frame = 0; frame < kFrames; ++frame) {
                    // The clock moves and both inputs are given before Update, every frame, to act
                    // as keys held down.
                    scene.clock.fNow += kFrame;
                    scene.cameras.TurnInput(1);
                    scene.cameras.ZoomInput(1);
                    scene.cameras.Update();
                }
                // Feeding a result of each run into sum, which DoNotOptimize then uses, keeps the
                // compiler from dropping the work.
                sum += scene.cameras.GetEyePosition().fZ;
            }
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            for (const int32_t camera : kCameras) {
                plain = tPlainCameras();
                for (int32_t frame = 0; frame < kFrames; ++frame)
                    plain.Frame(scene.manager, camera, scene.cameras.ProjectionScaleX(),
                                scene.cameras.ProjectionScaleY());
                sum += plain.eye.fZ;
            }
            benchmark::DoNotOptimize(sum);
        },
        "camera_update_over_plain_loop");
    state.SetItemsProcessed(state.iterations() * kFrames * 5);
}

}  // namespace

BENCHMARK(BM_CameraUpdate)->Unit(benchmark::kMillisecond);
