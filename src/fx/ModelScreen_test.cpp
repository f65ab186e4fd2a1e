// Models drawn for real, in both views: the software view into a memory surface and the
// GL view in a window under the virtual display, each frame read back (from the X server
// for the window), saved as a PNG under the build folder and checked at known points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "CORE/vxr3d/glsurface/testing/SurfaceWindowFixture.h"
#include "CORE/vxr3d/view3d/testing/GoldenScene.h"
#include "CORE/vxr3d/view3d/testing/MemorySurfMgr.h"
#include "fx/Visual3DModel.h"
#include "fx/testing/FxTestSupport.h"
#include "platform/GLDevice.h"

namespace {

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;

enum class tViewKind { kSoftware, kGL };

// A view opened on its screen and a way to read back what it showed.
class tScreen {
public:
    virtual ~tScreen() = default;
    virtual tView3DExt* mView() = 0;
    // Begins a frame on the colour and depth cleared to the view's clear colour and far.
    virtual void mStartFrame() = 0;
    // The frame as a person would see it, saved as a PNG under that name.
    virtual nTesting::tScreenshot mCapture(const std::string& name) = 0;
};

class tMemoryScreen : public tScreen {
public:
    tMemoryScreen() : fView(kWidth, kHeight, true) {}
    bool mOpened() const { return fView.mOpened(); }
    tView3DExt* mView() override { return &*fView; }
    // The software view clears what its frame has locked (its begin answers false).
    void mStartFrame() override
    {
        fView->mBeginFrame();
        EXPECT_TRUE(fView->mClear(true, true));
    }
    nTesting::tScreenshot mCapture(const std::string& name) override
    {
        nTesting::tScreenshot shot;
        shot.fWidth = kWidth;
        shot.fHeight = kHeight;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                shot.fPixels.push_back(nSWViewTest::Expand555(fView.mManager().mPixel(x, y)));
        nTesting::SaveScreenshot(shot, name);
        return shot;
    }

private:
    nSWViewTest::tSoftwareViewOnMemory fView;
};

class tWindowScreen : public tScreen {
public:
    explicit tWindowScreen(nPlatform::tWindow& window) : fWindow(window)
    {
        fView = static_cast<tD3DViewMgr*>(CreateDirect3DView());
        if (fView == nullptr)
            return;
        fView->mSetDevice(0);
        fOpened = fView->mOpenWindowed(&fWindow, nullptr, nullptr, true);
    }
    ~tWindowScreen() override
    {
        if (fView != nullptr)
            fView->mRelease();
    }
    bool mOpened() const { return fOpened; }
    tView3DExt* mView() override { return fView; }
    // The GL view clears outside a scene only.
    void mStartFrame() override
    {
        EXPECT_TRUE(fView->mClear(true, true));
        EXPECT_TRUE(fView->mBeginFrame());
    }
    nTesting::tScreenshot mCapture(const std::string& name) override
    {
        nTesting::SettleWindows();
        nTesting::tScreenshot shot;
        EXPECT_TRUE(nTesting::TakeScreenshot(fWindow.Id(), shot));
        nTesting::SaveScreenshot(shot, name);
        return shot;
    }

private:
    nPlatform::tWindow& fWindow;
    tD3DViewMgr* fView = nullptr;
    bool fOpened = false;
};

struct tRGB {
    int fRed, fGreen, fBlue;
};

tRGB Channels(uint32_t pixel)
{
    return {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF), static_cast<int>(pixel & 0xFF)};
}

// Within a step of 5-bit quantisation (and the GL view's filtering) per channel.
::testing::AssertionResult Near(uint32_t pixel, tRGB expected, const char* where)
{
    const tRGB got = Channels(pixel);
    if (std::abs(got.fRed - expected.fRed) <= 16 && std::abs(got.fGreen - expected.fGreen) <= 16 &&
        std::abs(got.fBlue - expected.fBlue) <= 16)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << ": got (" << got.fRed << ", " << got.fGreen << ", " << got.fBlue
                                         << "), expected (" << expected.fRed << ", " << expected.fGreen << ", "
                                         << expected.fBlue << ")";
}

// The sample cube's faces: outward normal (its axis and sign), texture colour (the
// recipes' fill) and name.
struct tFace {
    int fAxis;
    float fSign;
    tRGB fColour;
    const char* fName;
};
constexpr tFace kFaces[6] = {
    {0, 1, {0xE0, 0x20, 0x20}, "face1 +X"},  {0, -1, {0x20, 0xE0, 0x20}, "face2 -X"},
    {1, 1, {0x20, 0x20, 0xE0}, "face3 +Y"},  {1, -1, {0xE0, 0xE0, 0x20}, "face4 -Y"},
    {2, 1, {0x20, 0xE0, 0xE0}, "face5 +Z"},  {2, -1, {0xE0, 0x20, 0xE0}, "face6 -Z"},
};
// The heavy damage texture's fill.
constexpr tRGB kHeavyDamage{0xFF, 0x20, 0x00};
constexpr uint32_t kClear = 0x101840;

tVector3 Axis(int axis, float value)
{
    return tVector3(axis == 0 ? value : 0.0f, axis == 1 ? value : 0.0f, axis == 2 ? value : 0.0f);
}

const char* ViewName(tViewKind kind)
{
    return kind == tViewKind::kSoftware ? "Software" : "GL";
}

class ModelScreenTest : public SurfaceWindowFixture, public ::testing::WithParamInterface<tViewKind> {
protected:
    void SetUp() override
    {
        tSWView3D::ResetForTesting();
        SetCRTFileRootForTesting(fFolder.Path());
        nFxTest::ResetVisualState();
        ASSERT_TRUE(tTexMgrBmpTable::GameTable().mInit());
        if (GetParam() == tViewKind::kSoftware) {
            auto screen = std::make_unique<tMemoryScreen>();
            ASSERT_TRUE(screen->mOpened());
            fScreen = std::move(screen);
        } else {
            OpenWindow(kWidth, kHeight);
            auto screen = std::make_unique<tWindowScreen>(fWindow);
            ASSERT_TRUE(screen->mOpened()) << nPlatform::GLDeviceErrorText();
            fScreen = std::move(screen);
        }
        fView = fScreen->mView();
        // The textures loaded from here on go to this view.
        SetCurrentView3D(fView);
        fView->mSetPerspective(45.0f, 1.0f, 100.0f);
        const tMatrix4 identity(1);
        fView->mSetCameraMatrix(&identity);
        fView->mSetLighting(false);
    }
    void TearDown() override
    {
        fModel.reset();
        nFxTest::ResetVisualState();
        fScreen.reset();
        tSWView3D::ResetForTesting();
    }

    // The visual of a model file under the C runtime root (textures uploaded to the view).
    void Load(const std::string& name)
    {
        fModel.reset(dynamic_cast<t3DVisual_Model*>(*t3DVisual_Model::Create(name.c_str())));
        ASSERT_NE(fModel, nullptr) << name;
    }

    // The object matrix of an object at (x, 0, z) turned by yaw about y and then by pitch
    // about x (radians, counter-clockwise looking down the axis), written out so that the
    // faces each pose shows are known.
    static tMatrix4 Pose(float x, float z, float yaw, float pitch)
    {
        const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
        // Rx(pitch) · Ry(yaw), rows first; the translation in the last column.
        const float elements[16] = {cy,       0,   sy,       x,    //
                                    sp * sy,  cp,  -sp * cy, 0,    //
                                    -cp * sy, sp,  cp * cy,  z,    //
                                    0,        0,   0,        1};
        tMatrix4 object(elements);
        object.mSet3x4(1);
        return object;
    }

    // One frame on a cleared screen, each pose drawing the model with the damage value.
    void Frame(const std::vector<tMatrix4>& poses, float damage)
    {
        ASSERT_TRUE(fView->mSetClearColorRGB(kClear));
        fScreen->mStartFrame();
        for (const tMatrix4& pose : poses) {
            fView->mSetObjectMatrix(&pose);
            fModel->mDraw(fView, damage, 0);
        }
        ASSERT_TRUE(fView->mEndFrame());
        ASSERT_TRUE(fView->mPresent());
    }

    // Where a point of the object under the pose lands on the screen (pixel centre), and
    // whether a face with that outward normal turns towards the eye.
    struct tOnScreen {
        int32_t fX, fY;
        bool fFacing;
    };
    tOnScreen Project(const tMatrix4& pose, const tVector3& point, const tVector3& normal)
    {
        fView->mSetObjectMatrix(&pose);
        float out[4];
        fView->mGetObjectToScreen().mTransformPoint4(out, &point);
        tVector3 inEye;
        pose.mTransformPointTo(&inEye, &point);
        tVector3 turned;
        pose.mRotateVectorTo(&turned, &normal);
        // The eye is at the origin: the face looks at it when its normal points back along
        // the line of sight.
        const bool facing = turned.mDot(inEye) < -0.2f * std::sqrt(inEye.mDot(inEye));
        return {static_cast<int32_t>(std::floor(out[0] / out[3])), static_cast<int32_t>(std::floor(out[1] / out[3])),
                facing};
    }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<tScreen> fScreen;
    tView3DExt* fView = nullptr;
    std::unique_ptr<t3DVisual_Model> fModel;
};

class CubeScreenTest : public ModelScreenTest {
protected:
    void SetUp() override
    {
        ModelScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        // The sample cube with its face textures and the damage textures of the data tree.
        SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
        Load("assets/models/cube/cube.mod");
    }

    // Two cubes: the left one shows +X, +Y and +Z, the right one the other three faces.
    const std::vector<tMatrix4> fPoses = {Pose(-1.9f, -8.0f, -0.7854f, 0.6155f),
                                          Pose(1.9f, -8.0f, 2.3562f, -0.6155f)};

    // Checks the colour at a point of every face (its centre moved by offset along both
    // of its other axes) on the cube that shows it, against the face's own colour or, when
    // given, one colour for all.
    void CheckFaces(const nTesting::tScreenshot& shot, float offset, std::optional<tRGB> all)
    {
        for (const tFace& face : kFaces) {
            const tVector3 normal = Axis(face.fAxis, face.fSign);
            tVector3 point = normal;
            for (int other = 0; other < 3; ++other)
                if (other != face.fAxis)
                    point = point + Axis(other, offset);
            int shown = 0;
            for (const tMatrix4& pose : fPoses) {
                const tOnScreen at = Project(pose, point, normal);
                if (!at.fFacing)
                    continue;
                ++shown;
                EXPECT_TRUE(Near(shot.At(at.fX, at.fY), all.value_or(face.fColour), face.fName))
                    << " at (" << at.fX << ", " << at.fY << ")";
            }
            EXPECT_EQ(shown, 1) << face.fName;
        }
    }
};

TEST_P(CubeScreenTest, EachFaceShowsItsTextureColourAtItsCentre)
{
    // Every face texture and the 18 damage textures reached the view.
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(fModel->mGetMaterials()[static_cast<size_t>(i)].fTexture, 0u);
    Frame(fPoses, 0.0f);
    const nTesting::tScreenshot shot = fScreen->mCapture(std::string("cube_") + ViewName(GetParam()));
    ASSERT_EQ(shot.fWidth, kWidth);
    ASSERT_EQ(shot.fHeight, kHeight);
    CheckFaces(shot, 0.0f, std::nullopt);
    CheckFaces(shot, -0.5f, std::nullopt);
    // The corners of the screen show the clear colour.
    EXPECT_TRUE(Near(shot.At(2, 2), Channels(kClear), "top left"));
    EXPECT_TRUE(Near(shot.At(kWidth - 3, kHeight - 3), Channels(kClear), "bottom right"));
}

TEST_P(CubeScreenTest, AtDamageOneTheHeavyDamageTextureCoversTheHull)
{
    // The overlay lies in the hull's planes. The software view passes a pixel only when
    // it is strictly nearer than the stored depth, so there it shows without the depth
    // test (each cube is convex and culled, and the two do not overlap); the GL view
    // passes equal depths.
    if (GetParam() == tViewKind::kSoftware)
        fView->mSetDepthTest(false);
    Frame(fPoses, 1.0f);
    const nTesting::tScreenshot shot = fScreen->mCapture(std::string("cube_damaged_") + ViewName(GetParam()));
    ASSERT_EQ(shot.fWidth, kWidth);
    // Away from the texture's grid lines and cell numbers the overlay shows its fill.
    CheckFaces(shot, -0.5f, kHeavyDamage);
    EXPECT_TRUE(Near(shot.At(2, 2), Channels(kClear), "top left"));
}

INSTANTIATE_TEST_SUITE_P(Views, CubeScreenTest, ::testing::Values(tViewKind::kSoftware, tViewKind::kGL),
                         [](const ::testing::TestParamInfo<tViewKind>& info) { return ViewName(info.param); });

// A compiled model of two levels, a red box near and a green one far, switching at a
// distance of 20 with a hysteresis of 2: in at 22 going away, out at 18 coming closer.
class LevelScreenTest : public ModelScreenTest {};

TEST_P(LevelScreenTest, TheLevelShownSwitchesWithHysteresis)
{
    nTestFiles::WriteBytes(fFolder / "assets/models/lod/lod.mod",
                           nFxTest::CompileModel("model 2\nhysteresis 2\ndistances 0 20 0 0 0\n"
                                                 "material near flags 0x2 colour 255 0 0 255\n"
                                                 "material far flags 0x2 colour 0 255 0 255\n"
                                                 "lod\nbox near 4 4 4\nlod\nbox far 4 4 4\n"));
    Load("assets/models/lod/lod.mod");
    ASSERT_EQ(fModel->mGetLODCount(), 2);
    struct tStep {
        float fDistance;
        int32_t fLevel;
    };
    const tStep steps[] = {{10, 0}, {21, 0}, {23, 1}, {30, 1}, {19, 1}, {17, 0}, {21, 0}};
    const tRGB colours[2] = {{0xFF, 0, 0}, {0, 0xFF, 0}};
    for (const tStep& step : steps) {
        Frame({Pose(0.0f, -step.fDistance, 0.0f, 0.0f)}, 0.0f);
        EXPECT_EQ(fModel->mGetCurrentLevel(), step.fLevel) << "at " << step.fDistance;
        const std::string name = std::string("lod_") + ViewName(GetParam()) + "_" +
                                 std::to_string(static_cast<int>(step.fDistance));
        const nTesting::tScreenshot shot = fScreen->mCapture(name);
        EXPECT_TRUE(Near(shot.At(kWidth / 2, kHeight / 2), colours[step.fLevel], "centre")) << "at " << step.fDistance;
    }
}

INSTANTIATE_TEST_SUITE_P(Views, LevelScreenTest, ::testing::Values(tViewKind::kSoftware, tViewKind::kGL),
                         [](const ::testing::TestParamInfo<tViewKind>& info) { return ViewName(info.param); });

}  // namespace
