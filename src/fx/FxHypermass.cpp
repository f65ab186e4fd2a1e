/*
 * Builds square funnel-shaped grids and draws one of them for each hypermass. The constructor
 * acquires both sky textures, Setup starts the effect and stores its place, and Draw does nothing
 * before that. Draw sets the view up, measures the distance to the camera, lets GridAt pick a grid
 * and puts the settings back. The grids are constant once built and shared by all effects; the
 * swirl is worked out anew at each draw from the effect clock.
 */
#include "fx/FxHypermass.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSystem.h"
#include "fx/present/FxState.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr uint32_t kTextureCap = 0x20;
constexpr float kE = 2.7182817f;
constexpr float kSkyRepeat = 0.046875f;

tFxSystem::tClassTexture gTintedSky{tFx_Hypermass::kTintedSky};
tFxSystem::tClassTexture gSky{tFx_Hypermass::kSky};

// The brightness of a point sunk by s.
float Brightness(float s)
{
    // Rises from 0 at the rim to about 1 within the first unit of depth, then fades to 0 at the
    // bottom: 0.5 gives 0.5, 16 gives 0.5, 32 gives 0.
    const float k = s < 1.0f ? s : 1.0f - s * (1.0f / 32.0f);
    return std::clamp(k, 0.0f, 1.0f);
}

// Gives grids of different N one function type, so that a single table can hold them.
template <int32_t N>
const tHypermassGrid& GridOf()
{
    return tHypermass<N>::Instance();
}

tVector3 UnitCross(const tVector3& a, const tVector3& b)
{
    tVector3 n = a.mCross(b);
    n.mNormalize();
    return n;
}

}  // namespace

template <int32_t N>
int32_t gBuilds = 0;

template <int32_t N>
const tHypermass<N>& tHypermass<N>::Instance()
{
    static const tHypermass grid;
    return grid;
}

template <int32_t N>
int32_t tHypermass<N>::Builds()
{
    return gBuilds<N>;
}

template <int32_t N>
tHypermass<N>::tHypermass()
{
    ++gBuilds<N>;
    // N times the root of 2. For N = 16 that is 22.6, so a point one cell from the centre sinks 32
    // / e^(1/22.6), about 30.6.
    const float fallOff = std::sqrt(static_cast<float>(2 * N * N));
    const float cell = kWidth * (1.0f / static_cast<float>(N));
    // Index N / 2 is the centre, so the grid reaches one cell less on the positive side: for N =
    // 16 from -32 to 28.
    const auto c = [](int32_t k) { return static_cast<float>(k - N / 2); };
    std::array<float, static_cast<size_t>(N * N)> sink{};
    // The outermost points are skipped and keep a sink of 0, which gives a flat rim.
    for (int32_t i = 1; i < N - 1; ++i)
        for (int32_t j = 1; j < N - 1; ++j) {
            const int32_t r2 = (j - N / 2) * (j - N / 2) + (i - N / 2) * (i - N / 2);
            sink[static_cast<size_t>(i * N + j)] = kDepth / std::pow(kE, static_cast<float>(r2) / fallOff);
        }
    // Only the lookup of the sink wraps round; point keeps the true position beyond the edge, so
    // rim points have four proper neighbours for their normals.
    const auto wrap = [](int32_t k) { return k < 0 ? k + N : (k >= N ? k - N : k); };
    const auto point = [&](int32_t i, int32_t j) {
        return tVector3(c(j) * cell, c(i) * cell, -sink[static_cast<size_t>(wrap(i) * N + wrap(j))] - 2.0f);
    };
    for (int32_t i = 0; i < N; ++i)
        for (int32_t j = 0; j < N; ++j) {
            tEntry& e = fGrid[static_cast<size_t>(i * N + j)];
            const tVector3 p0 = point(i, j);
            const tVector3 d1 = point(i - 1, j) - p0, d2 = point(i, j + 1) - p0;
            const tVector3 d3 = point(i + 1, j) - p0, d4 = point(i, j - 1) - p0;
            e.fPoint = p0;
            // Averages the unit normals of the four faces around the point. The order of the cross
            // products makes flat ground face +Z. The result is not normalized again, so it is
            // shorter than 1 where the faces differ.
            e.fNormal = (UnitCross(d1, d2) + UnitCross(d2, d3) + UnitCross(d3, d4) + UnitCross(d4, d1)) / 4.0f;
            e.fSink = sink[static_cast<size_t>(i * N + j)];
            e.fA = c(j) * cell * kSkyRepeat;
            e.fB = c(i) * cell * kSkyRepeat;
            e.fK = Brightness(-p0.fZ - 2.0f);
        }
}

template <int32_t N>
void tHypermass<N>::Draw(tView3D& view) const
{
    const bool tinted = (view.mGetCaps() & kTextureCap) != 0;
    const float t = tFxSystem::fNow * 0.25f;
    std::array<nFxSprite::tUV, static_cast<size_t>(N * N)> uv;
    for (size_t n = 0; n < fGrid.size(); ++n) {
        const tEntry& e = fGrid[n];
        // The clock turns all points at the same rate, a quarter radian per unit; depth adds a
        // fixed angle, up to 6.4 radians at the centre, which twists the sky into a spiral.
        const float theta = t + e.fSink * 0.2f;
        const float cs = std::cos(theta), sn = std::sin(theta);
        // Worked out once per point, since an inner point is shared by six triangles.
        uv[n] = {e.fA * cs - e.fB * sn, e.fA * sn + e.fB * cs};
    }
    if (!view.mBegin(4))
        return;
    const auto vertex = [&](int32_t i, int32_t j) {
        const size_t n = static_cast<size_t>(i * N + j);
        const tEntry& e = fGrid[n];
        if (tinted)
            view.mColor(0.0f, 0.3f * e.fK, 1.0f * e.fK);
        else
            view.mColor(e.fK, e.fK, e.fK);
        view.mNormalV(&e.fNormal);
        view.mTexCoord(uv[n].fU, uv[n].fV);
        view.mVertexV(&e.fPoint);
    };
    for (int32_t i = 0; i < N - 1; ++i)
        for (int32_t j = 0; j < N - 1; ++j) {
            // Both triangles of a cell run the same way round, so culling treats them alike.
            vertex(i, j);
            vertex(i + 1, j);
            vertex(i, j + 1);
            vertex(i, j + 1);
            vertex(i + 1, j);
            vertex(i + 1, j + 1);
        }
    view.mEnd();
}

template class tHypermass<12>;
template class tHypermass<16>;
template class tHypermass<20>;
template class tHypermass<24>;
template class tHypermass<28>;
template class tHypermass<32>;
template class tHypermass<36>;

tFx_Hypermass* tFx_Hypermass::Create()
{
    return new (std::nothrow) tFx_Hypermass();
}

tFx_Hypermass::tFx_Hypermass()
{
    fCull = true;
    gTintedSky.Acquire();
    gSky.Acquire();
}

const tHypermassGrid* tFx_Hypermass::GridAt(float squaredDistance, bool tinted)
{
    struct tLevel {
        float fDistance;
        const tHypermassGrid& (*fGrid)();
    };
    static constexpr std::array<tLevel, 7> kLevels{{
        {75, &GridOf<36>},
        {150, &GridOf<32>},
        {225, &GridOf<28>},
        {300, &GridOf<24>},
        {450, &GridOf<20>},
        {750, &GridOf<16>},
        {1600, &GridOf<12>},
    }};
    // Applied to squared distances, so it halves the range: 75 becomes 37.5. The levels must stay
    // in rising order, as the first one that is strictly larger wins.
    const float scale = tinted ? 1.0f : 0.25f;
    for (const tLevel& level : kLevels)
        if (level.fDistance * level.fDistance * scale > squaredDistance)
            return &level.fGrid();
    return nullptr;
}

void tFx_Hypermass::Setup(const tVector3& a, const tVector3& b, float scale)
{
    Start();
    fAt = a;
    fSecond = b;
    fValue = scale;
    // Unlike fAt, where the grid is drawn, this lies 32 lower.
    fPosition = a + tVector3(0, 0, -32.0f);
    fRadius = 32.0f;
}

void tFx_Hypermass::Draw(tView3D& view)
{
    if (!fStarted)
        return;
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&nFxSprite::Identity());
    const bool tinted = (view.mGetCaps() & kTextureCap) != 0;
    // Each setter hands back the former value, which is put back after drawing.
    const bool additive = view.mSetAdditive(tinted);
    const int32_t shade = view.mSetShadeMode(5);
    const int32_t cull = view.mSetCullMode(1);
    const bool hint = view.mSetHintFlag(true);
    tMatrix4 object{1};
    object.mTranslateLocal(fAt.fX, fAt.fY, fAt.fZ);
    view.mSetObjectMatrix(&object);
    view.mBindTexture(tinted ? gTintedSky.Handle() : gSky.Handle());
    // In camera space the camera is the origin, so the dot product is the squared distance.
    // Without a grid the settings are still put back.
    tVector3 p = fAt;
    tFxSystem::fCameraMatrix.mTransformPoint(&p);
    if (const tHypermassGrid* grid = GridAt(p.mDot(p), tinted))
        grid->Draw(view);
    view.mSetHintFlag(hint);
    view.mSetAdditive(additive);
    view.mSetCullMode(cull);
    view.mSetShadeMode(shade);
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&nFxSprite::Identity());
}
