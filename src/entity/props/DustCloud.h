#pragma once
// tEntity_DustCloud: a patch of space dust on a battle map: 128 grains in a flat box of
// 100 × 100 × 40 units about the cloud, drawn as small turning textured squares within
// 250 units of the camera, as grey points up to 500 and not at all farther. A plain
// entity that only draws: nothing collides with it, it is outside the world hash, and
// its grains come from the machine-local generator, so the clouds of two machines
// scatter differently.
#include "entity/core/Entity.h"

#include <array>
#include <cstdint>

class tEntityMgr;

class tEntity_DustCloud : public tEntity {
public:
    static constexpr int32_t kClassType = 0;
    static constexpr int32_t kGrains = 128;
    static constexpr float kHalfSize = 50.0f;
    static constexpr float kDepth = 40.0f;
    static constexpr float kHalfGrain = 0.15f;
    // Squared camera distances: squares up to the first, points up to the second.
    static constexpr float kSquaresReach = 62500.0f;
    static constexpr float kPointsReach = 250000.0f;

    enum class tLook : int32_t { kNothing, kPoints, kSquares };

    explicit tEntity_DustCloud(tEntityMgr& manager);

    // A cloud with the id at the position, registered; nothing when it cannot be made
    // or registered.
    static void CreateDustCloud(tEntityMgr& manager, const tVector3& at, int32_t id);
    // The radius of every cloud: sqrt(H² + H²) truncated, 70.
    static float CloudRadius();
    // How a cloud shows at a squared camera distance.
    static tLook LookAt(float squaredDistance);
    // The four corner offsets (x, y) of a grain square at application-clock seconds t,
    // turned once in about 12 seconds; shared by every cloud and worked out again only
    // when t changes.
    static const std::array<std::array<float, 2>, 4>& GetCorners(double t);

    int32_t GetClassType() const override { return kClassType; }
    bool OnlyDraws() const override { return true; }
    void Draw(tView3D* view) override;

    const std::array<tVector3, kGrains>& Grains() const { return fGrains; }

private:
    std::array<tVector3, kGrains> fGrains;
};
