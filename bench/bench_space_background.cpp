// The space background of a hardware-view frame drawn into the counting view: the
// space model (a far shell of 256 triangles), the 350 stars, the dust square and the
// enabled nebula's two sky copies, against one textured quad under the same state
// changes as the four layers make (the floor under the frame's drawing); and the star
// field alone against a plain loop over a copy of the same stars that makes the same
// setting changes, transforms and range-tests each point and hands the view the same
// grey and vertex. The camera stands still, so no star respawns in either.
// Ours and the baseline stay out of line, so that callgrind counts each apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "CORE/vxr3d/math/Matrix4.h"
#include "CountingView3D.h"
#include "Ratio.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "fx/FxSprite.h"
#include "fx/Nebula.h"
#include "fx/SpaceBackground.h"
#include "fx/TexMgrBmpTable.h"
#include "fx/testing/VisualState.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/modc/ModelSource.h"
#include "tools/modc/ModelWriter.h"
#include "tools/vqximg/ImageRecipe.h"
#include "tools/vqximg/ImageWriter.h"

namespace {

constexpr uint32_t kHardwareCaps = 63;
const float kHalfView = static_cast<float>(std::tan(15.0 * std::numbers::pi / 180.0));

std::string ShellName() { return "shell.mod"; }

// The sample tree's part the background reads, in a temporary folder: the far shell
// and the dust and sky textures.
class tBackgroundData {
public:
    tBackgroundData()
    {
        SetCRTFileRootForTesting(fFolder.Path());
        nFxTest::ResetVisualState();
        fReady = tTexMgrBmpTable::GameTable().mInit();
        nTestFiles::WriteBytes(fFolder / "assets/models/space/shell.mod",
                               nModc::WriteModel(nModc::ParseModel(
                                   "model 500\nmaterial m flags 2 colour 40 40 60 255\nlod\nsphere m 500 8 16\n",
                                   "shell.mdl")));
        const auto texture = [this](const std::string& name) {
            const std::string recipe = "format bmp\nsize 64 64\ndepth 24\nfill 0 0 64 64 #606070\n";
            nTestFiles::WriteBytes(fFolder / ("assets/textures/" + name),
                                   nVqxImg::WriteImage(nVqxImg::DrawRecipe(recipe, "solid.recipe")));
        };
        texture("spacedustlight.BMP");
        texture("spacedustheavy.BMP");
        texture("skybgnd-mono.BMP");
        SetSpaceModelNamer(&ShellName);
        LoadSpaceModel();
        LoadDustTextures();
        SetSpaceBackdropShown(true);
        SetSpaceDustLevel(2);
        gNebula->mSetEnabled(true);
    }
    ~tBackgroundData()
    {
        gNebula->mSetEnabled(false);
        ReleaseDustTextures();
        ReleaseSpaceModel();
        SetSpaceModelNamer(nullptr);
        nFxTest::ResetVisualState();
    }
    tBackgroundData(const tBackgroundData&) = delete;
    tBackgroundData& operator=(const tBackgroundData&) = delete;

    bool fReady = false;

private:
    nPlatform::tTestFolder fFolder;
};

// A camera 300 units above the battle plane, looking down on it.
void OpenView(tCountingView3D& view)
{
    view.mOpen(640, 480);
    view.mSetPerspective(45.0f, 1.0f, 1000.0f);
    view.fCaps = kHardwareCaps;
    tMatrix4 camera{1};
    camera.mTranslateGlobal(5.0f, -7.0f, -300.0f);
    view.mSetCameraMatrix(&camera);
}

void DrawBackground(tView3D& view, const tVector3& focus)
{
    DrawSpaceModelLayer(&view);
    DrawSpaceBackdropLayer(&view);
    DrawSpaceDustLayer(&view, &focus);
    gNebula->mDraw(&view);
}

void BM_BackgroundFrame(benchmark::State& state)
{
    const tBackgroundData data;
    tQuietCountingView3D view;
    OpenView(view);
    if (!data.fReady || SpaceModel() == nullptr) {
        state.SkipWithError("the background's model or textures did not load");
        return;
    }
    const tVector3 focus(0, 0, 0);
    // The first frame places the stars and acquires the sky texture.
    DrawBackground(view, focus);
    view.fDrawn = 0;
    const uint32_t texture = 1;
    const auto ours = [&] [[gnu::noinline]] () { DrawBackground(view, focus); };
    // The four layers' setting changes around one textured quad.
    const auto floor = [&] [[gnu::noinline]] () {
        const tMatrix4 camera = *view.mGetCameraMatrix();
        // The model layer.
        view.mSetDepthBuffer(false);
        tMatrix4 turn = camera;
        turn.mSetTranslation(0, 0, 0);
        view.mSetCameraMatrix(&turn);
        view.mSetObjectMatrix(&nFxSprite::Identity());
        const int32_t cull = view.mSetCullMode(1);
        const int32_t shade = view.mSetShadeMode(3);
        const bool additive = view.mSetAdditive(false);
        view.mSetCameraMatrix(&camera);
        view.mSetAdditive(additive);
        view.mSetObjectMatrix(&nFxSprite::Identity());
        view.mSetShadeMode(shade);
        view.mSetCullMode(cull);
        view.mSetDepthBuffer(true);
        // The star field.
        view.mSetDepthWrite(false);
        {
            const nFxSprite::tSpriteSettings settings(view, 3);
            view.mSetCameraMatrix(&nFxSprite::Identity());
            view.mSetObjectMatrix(&nFxSprite::Identity());
            view.mBindTexture(0);
            view.mSetCameraMatrix(&camera);
        }
        view.mSetDepthWrite(true);
        // The dust, with the one quad.
        view.mSetDepthBuffer(false);
        {
            const nFxSprite::tSpriteSettings settings(view, 3);
            view.mSetObjectMatrix(&nFxSprite::Identity());
            view.mBindTexture(texture);
            view.mColor(0.2f, 0.2f, 0.2f);
            if (view.mBegin(7)) {
                nFxSprite::Corner(view, -2, -2, -400, -400, 0);
                nFxSprite::Corner(view, -2, 2, -400, 400, 0);
                nFxSprite::Corner(view, 2, 2, 400, 400, 0);
                nFxSprite::Corner(view, 2, -2, 400, -400, 0);
                view.mEnd();
            }
        }
        view.mSetDepthBuffer(true);
        // The nebula.
        {
            const bool nebulaAdditive = view.mSetAdditive(true);
            const int32_t nebulaShade = view.mSetShadeMode(3);
            const int32_t nebulaCull = view.mSetCullMode(0);
            view.mSetCameraMatrix(&nFxSprite::Identity());
            view.mSetObjectMatrix(&nFxSprite::Identity());
            view.mSetDepthBuffer(false);
            view.mBindTexture(texture);
            view.mSetAdditive(nebulaAdditive);
            view.mSetCullMode(nebulaCull);
            view.mSetShadeMode(nebulaShade);
            view.mSetCameraMatrix(&camera);
            view.mSetDepthBuffer(true);
        }
    };
    nBench::Ratio(state, ours, floor, "frame/quad");
    state.counters["drawn"] = static_cast<double>(view.fDrawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BackgroundFrame)->Unit(benchmark::kMicrosecond);

void BM_StarField(benchmark::State& state)
{
    tQuietCountingView3D view;
    OpenView(view);
    // The first draw places the stars; the baseline walks a copy of them.
    DrawSpaceBackdropLayer(&view);
    std::array<tVector3, kSpaceStarCount> stars;
    std::copy(SpaceStars(), SpaceStars() + kSpaceStarCount, stars.begin());
    int64_t respawned = 0;
    const auto ours = [&] [[gnu::noinline]] () { DrawSpaceBackdropLayer(&view); };
    const auto plain = [&] [[gnu::noinline]] () {
        view.mSetDepthWrite(false);
        const bool additive = view.mSetAdditive(true);
        const int32_t cull = view.mSetCullMode(0);
        const int32_t shade = view.mSetShadeMode(3);
        const tMatrix4 camera = *view.mGetCameraMatrix();
        view.mSetCameraMatrix(&nFxSprite::Identity());
        view.mSetObjectMatrix(&nFxSprite::Identity());
        int32_t width = 0, height = 0;
        view.mGetViewport(&width, &height, nullptr, nullptr);
        const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
        view.mBindTexture(0);
        if (view.mBegin(0)) {
            for (tVector3& star : stars) {
                tVector3 p;
                camera.mTransformPointTo(&p, &star);
                const float depth = -p.fZ;
                const float reach = depth * kHalfView * 1.4f;
                if (depth > 290.0f || depth < 40.0f || std::abs(p.fY) > reach || std::abs(p.fX) > reach * aspect)
                    ++respawned;
                const float g = std::clamp(1.0f - (depth - 40.0f) / 250.0f, 0.0f, 1.0f);
                view.mColor(g, g, g);
                view.mVertexV(&p);
            }
            view.mEnd();
        }
        view.mSetCameraMatrix(&camera);
        view.mSetAdditive(additive);
        view.mSetCullMode(cull);
        view.mSetShadeMode(shade);
        view.mSetDepthWrite(true);
    };
    nBench::Ratio(state, ours, plain, "stars/plain");
    if (respawned != 0)
        state.SkipWithError("a star left the view of the still camera");
}
BENCHMARK(BM_StarField)->Unit(benchmark::kMicrosecond);

}  // namespace
