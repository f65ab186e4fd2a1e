// Effects: the effects pass over 500 live sprites of five classes (explosion puffs,
// fissures, mine blasts, pulsars, Ethranians), placed about the camera, updated and
// drawn into the counting view, against a plain loop over arrays that makes the same
// camera transforms, frame picks, setting changes and vertex calls into the same view;
// and the pass over 10,000 live effects that are all culled against a walk of a vector
// of the same effects' records that updates each, drops the finished ones and puts each
// sphere through the same activity check and test.
#include "CountingView3D.h"
#include "Ratio.h"
#include "fx/FxEthranian.h"
#include "fx/FxExplosion.h"
#include "fx/FxFissure.h"
#include "fx/FxMineBlast.h"
#include "fx/FxPulsar.h"
#include "fx/FxSprite.h"
#include "fx/FxSystem.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kMixed = 500;
constexpr int32_t kCulled = 10000;

enum tKind : int32_t { kPuff, kRift, kBlast, kPulsar, kBeings, kKinds };

struct tPlaced {
    tKind fKind;
    tVector3 fAt;
    float fValue;
};

std::vector<tPlaced> Placements()
{
    std::vector<tPlaced> placed;
    for (int32_t i = 0; i < kMixed; ++i) {
        const float a = static_cast<float>(i) * 0.37f;
        placed.push_back({static_cast<tKind>(i % kKinds),
                          {std::cos(a) * 40.0f, std::sin(a) * 30.0f, -100.0f - static_cast<float>(i % 50)},
                          static_cast<float>(i % 10) * 0.1f});
    }
    return placed;
}

// The baseline's sprite: the settings, the camera-space point, the quad and the
// settings back, as the classes make them.
void PlainSprite(tView3D& view, const tVector3& at, uint32_t texture, const nFxSprite::tCell& c, float h, int32_t shade,
                 bool hint)
{
    const bool additive = view.mSetAdditive(true);
    const int32_t cull = view.mSetCullMode(0);
    const int32_t previousShade = view.mSetShadeMode(shade);
    const bool previousHint = hint ? view.mSetHintFlag(true) : false;
    const tMatrix4 identity{1};
    view.mSetCameraMatrix(&identity);
    view.mSetObjectMatrix(&identity);
    tVector3 p = at;
    tFxSystem::fCameraMatrix.mTransformPoint(&p);
    view.mBindTexture(texture);
    view.mColor(1.0f, 1.0f, 1.0f);
    if (view.mBegin(7)) {
        view.mTexCoord(c.fU0, c.fV1);
        view.mVertex(p.fX - h, p.fY - h, p.fZ);
        view.mTexCoord(c.fU1, c.fV1);
        view.mVertex(p.fX + h, p.fY - h, p.fZ);
        view.mTexCoord(c.fU1, c.fV0);
        view.mVertex(p.fX + h, p.fY + h, p.fZ);
        view.mTexCoord(c.fU0, c.fV0);
        view.mVertex(p.fX - h, p.fY + h, p.fZ);
        view.mEnd();
    }
    if (hint)
        view.mSetHintFlag(previousHint);
    view.mSetAdditive(additive);
    view.mSetCullMode(cull);
    view.mSetShadeMode(previousShade);
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
}

float Fraction(float x)
{
    return x - std::floor(x);
}

void BM_MixedSprites(benchmark::State& state)
{
    tCountingView3D view;
    OpenEffectsView(view);
    tFxSystem::fNow = 3.3f;
    const std::vector<tPlaced> placed = Placements();
    for (const tPlaced& p : placed) {
        tFx_Base* effect = nullptr;
        switch (p.fKind) {
        case kPuff:
            effect = tFx_Explosion::Create();
            break;
        case kRift:
            effect = tFx_Fissure::Create();
            break;
        case kBlast:
            effect = tFx_MineBlast::Create(1.0f);
            break;
        case kPulsar:
            effect = tFx_Pulsar::Create();
            break;
        default:
            effect = tFx_Ethranian::Create();
            break;
        }
        effect->Setup(p.fAt, p.fAt, p.fValue);
    }
    // The baseline's arrays: positions, values and the blasts' creation times and radii.
    std::vector<tVector3> at;
    std::vector<float> values, radii(placed.size(), 0.0f);
    for (const tPlaced& p : placed) {
        at.push_back(p.fAt);
        values.push_back(p.fValue);
    }
    const float created = tFxSystem::fNow;
    const auto rift = nFxSprite::AtlasCells<16>(4, 64, 50);
    const auto grid = nFxSprite::AtlasCells<16>(4, 64, 64);
    const auto beings = nFxSprite::AtlasCells<32>(6, 42, 42);
    const auto ours = [&] { tFxSystem::DrawEffects(view); };
    const auto plain = [&] {
        tFxSystem::fCameraMatrix = *view.mGetCameraMatrix();
        for (size_t i = 0; i < placed.size(); ++i)
            if (placed[i].fKind == kBlast)
                radii[i] = (tFxSystem::fNow - created) * 10.0f;
        view.mSetDepthTest(true);
        view.mSetDepthWrite(false);
        // Newest first, as the list is.
        for (size_t k = placed.size(); k-- > 0;) {
            const float t = tFxSystem::fNow;
            switch (placed[k].fKind) {
            case kPuff: {
                const int32_t f = static_cast<int32_t>(std::clamp(std::nearbyint(values[k] * 15.0f), 0.0f, 15.0f));
                const float u = 0.25f * static_cast<float>(f % 4), v = 0.25f * static_cast<float>(3 - f / 4);
                PlainSprite(view, at[k], tFxSystem::fTextures[3], {u, v, u + 0.25f, v + 0.25f}, 1.0f, 3, false);
                break;
            }
            case kRift: {
                const float a = Fraction(t * 2.0f);
                PlainSprite(view, at[k], 0, rift[static_cast<size_t>(a < 1.0f ? a * 16.0f : 15.0f)], 50.0f, 3, false);
                break;
            }
            case kBlast: {
                const float age = std::min(t - created, 1.0f);
                const int32_t f = static_cast<int32_t>(std::floor(age / 0.8f * 15.0f));
                if (f < 15) {
                    const nFxSprite::tCell& c = grid[static_cast<size_t>(f)];
                    PlainSprite(view, at[k], 0, {c.fU0, c.fV1, c.fU1, c.fV0}, 12.0f, 5, true);
                }
                break;
            }
            case kPulsar: {
                const float a = Fraction(t * 0.8f);
                const int32_t f = a < 1.0f ? static_cast<int32_t>(std::floor(32.0f * a)) : 31;
                PlainSprite(view, at[k], 0, grid[static_cast<size_t>(f % 16)], 35.0f, 3, false);
                break;
            }
            default: {
                const float a = Fraction(t * 0.8f);
                const int32_t f = a < 1.0f ? static_cast<int32_t>(std::floor(32.0f * a)) : 31;
                PlainSprite(view, at[k], 0, beings[static_cast<size_t>(f)], 3.5f, 3, false);
                break;
            }
            }
        }
        view.mSetDepthWrite(true);
    };
    nBench::Ratio(state, ours, plain, "pass/plain");
    state.counters["drawn"] = static_cast<double>(view.fDrawn) / static_cast<double>(state.iterations());
    tFxSystem::Cleanup();
}
BENCHMARK(BM_MixedSprites)->Unit(benchmark::kMicrosecond);

void BM_CulledPass(benchmark::State& state)
{
    tCountingView3D view;
    OpenEffectsView(view);
    const tFxSystem::tSphereTest test = [](const tVector3& centre, float radius) { return centre.fZ + radius > 0.0f; };
    tFxSystem::SetSphereTest(test);
    // The baseline's records: the state the pass reads of each effect.
    struct tRecord {
        tVector3 fCentre;
        float fRadius;
        bool fFinished, fCull;
    };
    std::vector<tRecord> records;
    for (int32_t i = 0; i < kCulled; ++i) {
        const tVector3 at{static_cast<float>(i % 100), static_cast<float>(i / 100), -50.0f};
        tFx_Explosion* effect = tFx_Explosion::Create();
        effect->Setup(at, at, 0.5f);
        records.push_back({effect->Position(), effect->Radius(), effect->IsFinished(), effect->Culls()});
    }
    // What the explosion's update does to its state: nothing (it picks its cell from the
    // phase when it draws), so the plain call costs nothing either.
    const auto update = [](tRecord& record) { (void)record; };
    int32_t shown = 0;
    const auto ours = [&] { tFxSystem::DrawEffects(view); };
    // The same per-effect work as the pass, without its list and virtual calls: the
    // update of every running effect, the removal of finished ones, and the activity
    // check and the sphere test before each would-be draw.
    const auto plain = [&] {
        for (tRecord& record : records)
            if (!record.fFinished)
                update(record);
        std::erase_if(records, [](const tRecord& record) { return record.fFinished; });
        for (const tRecord& record : records)
            if (!(record.fCull && !record.fFinished && !test(record.fCentre, record.fRadius)))
                ++shown;
    };
    nBench::Ratio(state, ours, plain, "pass/plain");
    benchmark::DoNotOptimize(shown);
    tFxSystem::SetSphereTest({});
    tFxSystem::Cleanup();
}
BENCHMARK(BM_CulledPass)->Unit(benchmark::kMicrosecond);

}  // namespace
