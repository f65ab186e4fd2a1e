#pragma once
// tFx_Hypermass: a hypermass hazard, a funnel dug into a sheet of sky 64 units wide
// centred under its position: the grid's points sink along a bell 32 deep, the sky swirls
// faster with depth on the effect clock, tinted blue (grey without the view's texture
// capability, bit 0x20) and lit. The density follows the distance from the camera, one of
// seven grids of N × N points, N = 12 to 36 (tHypermass<N>), each built on first use and
// kept. Setup takes the position (the other two values are kept, not drawn); the owner
// finishes it.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>
#include <cstdint>

// One grid's drawing, with the caller's object matrix, texture and render settings.
class tHypermassGrid {
public:
    virtual ~tHypermassGrid() = default;
    // (N - 1)² × 2 triangles with colour, normal and texture coordinate per vertex.
    virtual void Draw(tView3D& view) const = 0;
    virtual int32_t Size() const = 0;
};

template <int32_t N>
class tHypermass : public tHypermassGrid {
public:
    static_assert(N % 2 == 0 && N >= 4);
    static constexpr float kDepth = 32.0f;
    static constexpr float kWidth = 64.0f;

    struct tEntry {
        tVector3 fPoint;
        tVector3 fNormal;
        float fSink;
        // The texture coordinate before the swirl, and the brightness.
        float fA, fB, fK;
    };

    // The grid, built by the first call.
    static const tHypermass& Instance();
    // How many times the grid has been built in this run (1 once it is used).
    static int32_t Builds();

    void Draw(tView3D& view) const override;
    int32_t Size() const override { return N; }
    const tEntry& Entry(int32_t i, int32_t j) const { return fGrid[static_cast<size_t>(i * N + j)]; }

private:
    tHypermass();

    std::array<tEntry, static_cast<size_t>(N* N)> fGrid{};
};

class tFx_Hypermass : public tFx_Base {
public:
    static constexpr const char* kTintedSky = "assets/textures/skybgnd-mono.BMP";
    static constexpr const char* kSky = "assets/textures/SkyBgnd.bmp";

    // Null when allocation fails; not started. The first after start-up or Cleanup loads
    // the two skies.
    static tFx_Hypermass* Create();

    // The grid drawn at a squared camera distance: on a view with the texture capability
    // N = 36 below 75², 32 below 150², ... 12 below 1600²; otherwise each threshold a
    // quarter. Null beyond the last.
    static const tHypermassGrid* GridAt(float squaredDistance, bool tinted);

    void Setup(const tVector3& a, const tVector3& b, float scale) override;
    void Draw(tView3D& view) override;

private:
    tFx_Hypermass();

    tVector3 fAt{0, 0, 0};
    tVector3 fSecond{0, 0, 0};
    float fValue = 0.0f;
};

extern template class tHypermass<12>;
extern template class tHypermass<16>;
extern template class tHypermass<20>;
extern template class tHypermass<24>;
extern template class tHypermass<28>;
extern template class tHypermass<32>;
extern template class tHypermass<36>;
