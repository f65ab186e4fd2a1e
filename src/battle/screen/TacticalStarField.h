#pragma once
// The field of point stars behind everything in the battle: built once per battle on a
// sphere around the origin and drawn each frame as one point primitive that moves with
// 1/400 of the camera's motion. The positions draw the presentation generator
// (RandomUnitFloat), the colours the C runtime's generator; neither is a sequence that
// the machines of a battle share.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>
#include <memory>

class tView3D;

namespace tState_Namespace_Tactical {

class tTacticalStarField {
public:
    // The share of the camera's translation the stars move with.
    static constexpr float kParallax = 0.0025f;

    tTacticalStarField() = default;
    tTacticalStarField(const tTacticalStarField&) = delete;
    tTacticalStarField& operator=(const tTacticalStarField&) = delete;
    ~tTacticalStarField() { Clear(); }

    // Frees what the field held, then spreads count stars evenly over the sphere of the radius.
    void Build(float radius, int32_t count);
    void Clear();
    // Nothing with a null view.
    void Draw(tView3D* view) const;

    int32_t Count() const { return fCount; }
    const tVector3* Positions() const { return fPositions.get(); }
    // Bytes blue, green, red, alpha from the lowest up.
    const uint32_t* Colours() const { return fColours.get(); }

private:
    int32_t fCount = 0;
    std::unique_ptr<tVector3[]> fPositions;
    std::unique_ptr<uint32_t[]> fColours;
};

// One star's colour from the C runtime's generator: a grey of 9 to 255, about one star
// in 64 bluer and about one in 256 fully red.
uint32_t DrawStarColour();
// The colour of an accepted green byte (9 to 255) and the second draw k.
uint32_t StarColour(uint32_t green, uint32_t k);

}  // namespace tState_Namespace_Tactical
