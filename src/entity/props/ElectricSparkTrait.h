#pragma once
// tETrait_ElectricSpark: a flickering lightning arc between two points that a ship or
// a ship piece carries for a while (ship damage gives one a second, a piece thirty):
// points every quarter unit along the line, each pushed off it at random by up to half
// a step, most in the middle and not at all at the ends, drawn again at random every
// simulation step of the application clock. Its placement is a matrix source's or its
// physical owner's transform. An arc shorter than half a unit, or a setup without its
// data, keeps no points and leaves at its first update. It only draws: its draws are
// the machine-local generator's.
#include "CORE/vxr3d/math/Vector3.h"
#include "entity/core/ETrait.h"

#include <cstdint>
#include <memory>

class tMatrix4;

class tETrait_ElectricSpark : public tETrait {
public:
    // Farther than this (squared camera distance) the arc is a plain line.
    static constexpr float kFarSquared = 2500.0f;

    // kTraitSetup: a points to the two ends, b to the lifetime in seconds; 0 when the
    // arc is too short or memory runs out, else 1. kTraitMatrixSource: a points to the
    // supplier, b is its context.
    uint32_t HandleMessage(uint32_t code, void* a, void* b) override;
    void Update() override;
    void Draw(tView3D* view) override;
    const char* GetName() const override { return "tETrait_ElectricSpark"; }

    // The source's matrix, else the physical owner's transform; null for neither.
    const tMatrix4* Placement() const;
    // Points per arc between two ends: four a unit, none below two.
    static int32_t PointsOf(const tVector3& start, const tVector3& end);

    int32_t PointCount() const { return fNumPoints; }
    const tVector3* Points() const { return fPoints.get(); }
    float GetJitter() const { return fJitter; }
    float GetLifetime() const { return fLifetime; }
    bool HasMatrixSource() const { return fMatrixSource != nullptr; }

private:
    double Now() const;

    float fJitter = 1.0f;
    std::unique_ptr<float[]> fWeights;
    std::unique_ptr<tVector3[]> fPoints;
    int32_t fNumPoints = 0;
    double fStartTime = 0.0;
    tVector3 fStart{0, 0, 0};
    tVector3 fEnd{0, 0, 0};
    tVector3 fStep{0, 0, 0};
    float fLifetime = 1.0f;
    tTraitMatrixSource fMatrixSource = nullptr;
    void* fMatrixContext = nullptr;
};
