// The battle screen's 3D pass: the view set-up, the viewport layout and its text boxes,
// the order of one frame's drawing, the published matrices and values, the head-up
// display's markers, the reticles and the pause sign.
#include "battle/screen/TacticalRenderPass.h"

#include "battle/screen/testing/RenderKit.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nTacticalRenderPassTest {

using namespace tState_Namespace_Tactical;
using namespace nRenderKit;

// Renders whole frames into a recording view and checks the order and the values of the calls that
// reach it. The fixture lays out an 800 x 600 viewport, puts a camera 100 units above the plane
// and adds the player's ship, its target and a mine. Frame then prepares the view, forgets those
// calls and renders, so a recording holds the scene alone, and Summary shortens it to names that
// can be compared as a list. Results also go into a published frame shared by the whole program,
// which is why the fixture resets it first. A second fixture swaps in a test set of ship systems
// for the markers and reticles.
constexpr int32_t kOwn = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kEnemy = 2001;
constexpr int32_t kMine = 2002;
constexpr int32_t kAsteroid = 2003;

// A body that logs its drawing into the view's calls.
class tLoggedBody : public nEntityTest::tProbeBody {
public:
    tLoggedBody(int32_t id, bool ship, int32_t type) : tProbeBody(id, ship, type) {}
    void Draw(tView3D* view) override
    {
        // The pointer cast finds out whether the view can take a log entry. A null or different
        // view gives null and the body draws nothing, so it can stand in any draw path.
        if (auto* logged = dynamic_cast<tPassView*>(view); logged != nullptr)
            logged->mLog("draw", {float(fID)});
    }
};

// The frame in short: the kit's names, the primitives ("points n" and "quads n" with
// their vertex counts, "lines" once for a run of line primitives), the lights of
// direction (0, 0, -1) as "frame light", orthographic and perspective set-ups.
std::vector<std::string> Summary(const tPassView& view)
{
    // Calls outside this list, such as state changes and texture binds, are dropped from the
    // summary, so a test of order does not depend on them.
    static const char* const kKept[] = {"model layer", "backdrop", "dust",  "effects",    "nebula",
                                        "draw",        "shields",  "mine",  "qrb",        "turn arc",
                                        "goals",       "reticle",  "ortho", "perspective"};
    std::vector<std::string> out;
    // Kind -1 means that no primitive is open, so stray vertices and ends are ignored.
    int32_t kind = -1, vertices = 0;
    for (const tViewCall& call : view.fCalls) {
        if (call.fName == "begin") {
            kind = static_cast<int32_t>(call.fValues[0]);
            vertices = 0;
        } else if (call.fName == "vertex" && kind >= 0) {
            ++vertices;
        } else if (call.fName == "end" && kind >= 0) {
            // Grid and well lines come as several primitives. Folding neighbours into one entry
            // keeps the expected order independent of how many there are.
            if (kind == 1) {
                if (out.empty() || out.back() != "lines")
                    out.push_back("lines");
            } else {
                out.push_back((kind == 0 ? "points " : "quads ") + std::to_string(vertices));
            }
            // Closing the primitive here lets the next begin start a fresh count.
            kind = -1;
        } else if (call.fName == "light direction" && call.fValues[3] == -1.0f && call.fValues[2] == 0.0f) {
            // The values are the light's number, the three parts of its direction and its
            // brightness. Number and brightness are kept, so light 0 at brightness 4 becomes
            // "frame light 0 4". Lights with another direction fall through and are dropped.
            out.push_back(tViewCall{"frame light", {call.fValues[0], call.fValues[4]}}.mText());
        } else {
            for (const char* name : kKept)
                if (call.fName == name)
                    out.push_back(call.mText());
        }
    }
    return out;
}

class RenderPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The published frame outlives a test. Without the reset, the tests that expect its
        // starting values, such as a far distance of 0, would depend on what ran before them.
        ResetPublishedFrame();
        fView.mOpen(800, 600);
        // The full area has to be set before SetViewRect, which clips the request to it and would
        // otherwise have nothing to clip against.
        fPass.fFullArea = {0, 0, 800, 600};
        ASSERT_TRUE(fPass.SetViewRect({0, 0, 800, 600}));
        // The star count is the one that appears as "points 1000" in the expected frames.
        fPass.fStars.Build(500.0f, 1000);
        // Matrix and eye describe the same camera in two ways: moving the world by -100 equals an
        // eye at +100. A change to one needs the same change to the other.
        fServices.fCamera.fView.mTranslateLocal(0.0f, 0.0f, -100.0f);
        fServices.fCamera.fEye = tVector3(0.0f, 0.0f, 100.0f);
        // The player's ship is a real ship, not a logging body, so the expected lists hold no
        // "draw" entry for it. Its markers and target reticle are what show that it takes part.
        tEntityShip* own = fWorld.AddShip(kOwn, {0, 0, 0});
        own->AddProperty(kPropertyDrawn);
        own->SetTargetID(kEnemy);
        Body(kEnemy, true, 16, {30, 0, 0});
        Body(kMine, false, 19, {-30, 0, 0});
        // The ship is made the player's own after it has been added, because the manager is given
        // just its id.
        ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kOwn));
    }
    tLoggedBody* Body(int32_t id, bool ship, int32_t type, const tVector3& at)
    {
        auto* body = new tLoggedBody(id, ship, type);
        body->SetPosition(at);
        body->SetRadius(10.0f);
        body->AddProperty(kPropertyDrawn);
        EXPECT_TRUE(fWorld.fManager.AddEntity(body));
        return body;
    }
    // One frame: the set-up, then the scene.
    void Frame()
    {
        // The clearing and camera calls of the set-up are forgotten here; the test of PrepareView
        // calls it directly to see them.
        fPass.PrepareView(&fView);
        fView.mForgetCalls();
        fPass.Render3D(&fView, fInputs);
    }

    // Members are built in the order they are declared. The services take the view and the world's
    // manager, so both have to stand above them.
    nShipTest::tFlightWorld fWorld;
    tPassView fView;
    tKitRenderServices fServices{fView, fWorld.fManager};
    tTacticalRenderPass fPass;
    // These defaults turn the head-up display and the grid on. Tests change single fields before
    // calling Frame.
    tRenderInputs fInputs{1, true, false, false, {}, {}};
};

TEST_F(RenderPass, PrepareViewClearsThenPlacesTheUpdatedCamera)
{
    fView.mForgetCalls();
    fPass.PrepareView(&fView);
    const std::vector<std::string> calls = fView.mCallTexts();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "clear colour 0 0 0");
    EXPECT_EQ(calls[1], "clear 1 1");
    EXPECT_EQ(calls[2], "camera update");
    // The values run row by row, so the -100 in the twelfth place is the shift along z. It comes
    // after "camera update", so the camera is brought up to date before its matrix is handed to
    // the view.
    EXPECT_EQ(calls[3], tViewCall({"camera", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -100, 0, 0, 0, 1}}).mText());
}

TEST_F(RenderPass, AViewRectIsClippedToTheFullAreaOrRefused)
{
    // The boxes hang from the viewport's lower and right edges: with a bottom of 600 the lower
    // boxes end at 580, and with a right edge of 500 the wide box ends at 490.
    struct tCase {
        tGLRect fRequest;
        int32_t fClientHeight;
        bool fApplied;
        tGLRect fViewport;
        std::vector<tGLRect> fBoxes;
    };
    // Client heights 600 and 640 give the same boxes, and 641 switches to taller ones: the first
    // grows from 100 to 160 and the second from 200 to 300, while the third keeps its 150 and
    // moves up. The request from -100 to 500 is cut at 0. One that starts at the full area's right
    // edge, or has no width, leaves nothing to show and is refused.
    const tCase cases[] = {
        {{0, 0, 800, 600},
         600,
         true,
         {0, 0, 800, 600},
         {{10, 480, 233, 580}, {500, 380, 790, 580}, {10, 320, 233, 470}}},
        {{0, 0, 800, 600},
         640,
         true,
         {0, 0, 800, 600},
         {{10, 480, 233, 580}, {500, 380, 790, 580}, {10, 320, 233, 470}}},
        {{0, 0, 800, 600},
         641,
         true,
         {0, 0, 800, 600},
         {{10, 420, 233, 580}, {500, 280, 790, 580}, {10, 260, 233, 410}}},
        {{-100, 100, 500, 900},
         600,
         true,
         {0, 100, 500, 600},
         {{10, 480, 233, 580}, {200, 380, 490, 580}, {10, 320, 233, 470}}},
        {{800, 0, 900, 600}, 600, false, {0, 0, 800, 600}, {}},
        {{100, 100, 100, 200}, 600, false, {0, 0, 800, 600}, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fRequest.fLeft << " " << c.fRequest.fTop << " " << c.fRequest.fRight << " "
                                        << c.fRequest.fBottom << " at height " << c.fClientHeight);
        // Starting from the full viewport makes a refusal visible, since the old rectangle must
        // then survive. This call lays out boxes and sends view calls too, so both records are
        // emptied after it.
        ASSERT_TRUE(fPass.SetViewRect({0, 0, 800, 600}));
        fServices.fClientHeight = c.fClientHeight;
        fServices.fBoxes.clear();
        fView.mForgetCalls();
        const tViewVolume before = fPass.fFrame.fVolume;
        EXPECT_EQ(fPass.SetViewRect(c.fRequest), c.fApplied);
        EXPECT_EQ(fPass.fViewport, c.fViewport);
        EXPECT_EQ(fServices.fBoxes, c.fBoxes);
        // A refused rectangle must leave no trace: no view calls, no boxes and an unchanged view
        // volume.
        if (!c.fApplied) {
            EXPECT_TRUE(fView.fCalls.empty());
            EXPECT_EQ(fPass.fFrame.fVolume.fCameraPlanes, before.fCameraPlanes);
            continue;
        }
        const float w = float(c.fViewport.mWidth()), h = float(c.fViewport.mHeight());
        // The view gets size before position. The projector and the camera are told the same size,
        // because points picked in the window would miss the drawn scene if they differed.
        EXPECT_EQ(fView.mCallTexts(),
                  (std::vector<std::string>{
                      tViewCall{"viewport", {w, h, float(c.fViewport.fLeft), float(c.fViewport.fTop)}}.mText(),
                      "perspective 30 1 30000", tViewCall{"projector", {30, 1, w, h}}.mText(),
                      tViewCall{"camera viewport", {w, h}}.mText()}));
        // A volume set up separately with the same angle, distances and rectangle gives the planes
        // to compare with.
        tViewVolume expected;
        expected.Setup(30.0f, 1.0f, 30000.0f, c.fViewport);
        EXPECT_EQ(fPass.fFrame.fVolume.fCameraPlanes, expected.fCameraPlanes);
    }
}

TEST_F(RenderPass, WithoutAViewNothingIsLaidOut)
{
    // The fixture has already laid out the full viewport, so the failed call has something to
    // spoil; the rectangle has to stay as it was.
    fServices.fHasView = false;
    fView.mForgetCalls();
    EXPECT_FALSE(fPass.SetViewRect({0, 0, 400, 300}));
    EXPECT_EQ(fPass.fViewport, (tGLRect{0, 0, 800, 600}));
    EXPECT_TRUE(fView.fCalls.empty());
}

TEST_F(RenderPass, ReapplyingTakesTheViewportElseTheFullAreaElseNothing)
{
    struct tCase {
        tGLRect fViewport, fFullArea;
        std::string fViewportCall;
    };
    // An empty viewport falls back to the full area, and with both empty the view is not touched.
    // In the first case the height is 600 - 100 = 500.
    const tCase cases[] = {
        {{0, 100, 400, 600}, {0, 0, 800, 600}, "viewport 400 500 0 100"},
        {{}, {0, 0, 800, 600}, "viewport 800 600 0 0"},
        {{}, {}, ""},
    };
    for (const tCase& c : cases) {
        // The fields are written directly, because SetViewRect would refuse an empty rectangle and
        // keep the old one.
        fPass.fViewport = c.fViewport;
        fPass.fFullArea = c.fFullArea;
        fView.mForgetCalls();
        fPass.ReapplyViewRect();
        const std::vector<tViewCall> calls = fView.mCallsNamed("viewport");
        if (c.fViewportCall.empty())
            EXPECT_TRUE(fView.fCalls.empty());
        else
            EXPECT_EQ(calls.empty() ? "" : calls[0].mText(), c.fViewportCall);
    }
}

TEST_F(RenderPass, OneFrameDrawsInItsFixedOrder)
{
    // Both bodies lie 30 units to a side of the point under the eye and so are equally far from
    // it. This order therefore pins the tie: 2002, which was added later, is drawn first.
    const std::vector<std::string> entities = {"draw 2002", "draw 2001"};
    const std::string own = std::to_string(kOwn);
    struct tCase {
        const char* fName;
        uint32_t fCaps;
        bool fDisabled;
        int32_t fCamera;
        bool fGrid;
        bool fLook;
        std::vector<std::string> fExpected;
    };
    // The markable list in drawing order, far to near.
    const std::vector<std::string> hud = {"shields 2001", "shields " + own, "mine 2002", "turn arc " + own,
                                          "goals " + own};
    const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // The numbers after the id are the outlined flag and the level. Level 5 is that of a ship with
    // no sensor lock and no shift, as the level test below works out. The orthographic set-up has
    // to surround the reticles, and the perspective has to return after them for the next frame.
    const std::vector<std::string> reticles = {"ortho 0 0 800 600 -1 1", "reticle 2001 0 5", "perspective 30 1 30000"};
    const std::vector<std::string> noReticles = {"ortho 0 0 800 600 -1 1", "perspective 30 1 30000"};
    // The capability sets differ in the bit worth 32: without it the frame light is brighter, 4 in
    // place of 1.5, and no reticle is drawn. Disabled graphics leave just the reticle stage.
    // Camera 5 loses both grid and dust, while hiding the grid keeps the dust. Without a look
    // point the entities and their markers go too, but the own ship's turn arc and goals remain.
    const tCase cases[] = {
        {"hardware", 63, false, 0, true, true,
         join({{"model layer", "points 1000", "backdrop", "lines", "dust 0 0 0"},
               entities,
               {"frame light 0 1.5"},
               hud,
               {"effects", "nebula"},
               reticles})},
        {"software", 31, false, 0, true, true,
         join({{"model layer", "points 1000", "backdrop", "lines", "dust 0 0 0"},
               entities,
               {"frame light 0 4"},
               hud,
               {"effects", "nebula"},
               noReticles})},
        {"graphics disabled", 63, true, 0, true, true, reticles},
        {"camera 5", 63, false, 5, true, true,
         join({{"model layer", "points 1000", "backdrop"},
               entities,
               {"frame light 0 1.5"},
               hud,
               {"effects", "nebula"},
               reticles})},
        {"grid hidden", 63, false, 0, false, true,
         join({{"model layer", "points 1000", "backdrop", "dust 0 0 0"},
               entities,
               {"frame light 0 1.5"},
               hud,
               {"effects", "nebula"},
               reticles})},
        {"no look point", 31, false, 0, true, false,
         join({{"model layer", "points 1000", "backdrop", "frame light 0 4", "turn arc " + own, "goals " + own,
                "effects", "nebula"},
               noReticles})},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        // The cases share one fixture, so each of these settings is written for each case; one
        // left out would carry over from the case before.
        fView.fCaps = c.fCaps;
        fServices.fGraphicsDisabled = c.fDisabled;
        fServices.fCamera.fIndex = c.fCamera;
        fServices.fCamera.fHasLook = c.fLook;
        fInputs.fGridShown = c.fGrid;
        Frame();
        EXPECT_EQ(Summary(fView), c.fExpected);
    }
}

TEST_F(RenderPass, ANullViewDoesNothingAndTheListsKeepTheirCounts)
{
    // A normal frame first fills the lists. The check that something was drawn matters, because
    // equal counts of zero would prove nothing.
    Frame();
    const int32_t drawn = fPass.fLists.fDepth.fCount, boxes = fPass.fLists.fScreenRects.fCount;
    ASSERT_GT(drawn, 0);
    // This is a copy, since the published frame is changed in place and a reference would compare
    // it with itself.
    const tPublishedFrame before = PublishedFrame();
    fPass.Render3D(nullptr, fInputs);
    EXPECT_EQ(fPass.fLists.fDepth.fCount, drawn);
    EXPECT_EQ(fPass.fLists.fScreenRects.fCount, boxes);
    EXPECT_EQ(PublishedFrame().fNoiseFlip, before.fNoiseFlip);
}

TEST_F(RenderPass, TheFrameLightIsTheOnlyLightAfterTheEntities)
{
    Frame();
    const std::vector<std::string> calls = fView.mCallTexts();
    // The software view's frame light: 4.
    const auto frame = std::find(calls.begin(), calls.end(), "light direction 0 0 0 -1 4");
    ASSERT_NE(frame, calls.end());
    // The two calls after the match are read next, so the recording has to reach that far. They
    // switch light 0 on and light 1 off.
    ASSERT_LT(frame + 3, calls.end());
    EXPECT_EQ(frame[1], "light on 0 1");
    EXPECT_EQ(frame[2], "light on 1 0");
}

TEST_F(RenderPass, TheMatricesMapCameraPointsToWindowPixels)
{
    Frame();
    const tPublishedFrame& published = PublishedFrame();
    // The matrix gives a point with four parts, and dividing by the fourth makes it pixels.
    // Without the division the result would still be scaled by the distance.
    const auto window = [&](const tVector3& camera, float& x, float& y) {
        float q[4];
        published.fScreen.mTransformPoint4(q, &camera);
        x = q[0] / q[3];
        y = q[1] / q[3];
    };
    float x = 0, y = 0, xAbove = 0, yAbove = 0;
    // The camera looks along -z, so this point is straight ahead and lands in the middle of the
    // 800 x 600 window. The next one is 10 higher and needs a smaller y, because window y grows
    // downward.
    window({0, 0, -100}, x, y);
    EXPECT_NEAR(x, 400.0f, 1e-3f);
    EXPECT_NEAR(y, 300.0f, 1e-3f);
    window({0, 10, -100}, xAbove, yAbove);
    EXPECT_LT(yAbove, y);
    tMatrix4 product(0);
    // The combined matrix is the screen matrix times the camera's, in that order. It is compared
    // without tolerance, because the same product of the same inputs gives the same bits.
    published.fScreen.mSetProduct(&product, &fServices.fCamera.fView);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_EQ(published.fScreenView.mGetElement(r, c), product.mGetElement(r, c));
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_EQ(published.fCamera.mGetElement(r, c), fServices.fCamera.fView.mGetElement(r, c));
}

TEST_F(RenderPass, ThePublishedVolumeIsThePreviousFrames)
{
    EXPECT_EQ(PublishedFrame().fVolume.fFar, 0.0f);
    Frame();
    // The first frame publishes the volume as SetViewRect left it, before its update.
    EXPECT_EQ(PublishedFrame().fVolume.fEye.fZ, 0.0f);
    // This copy keeps the volume that the second frame should publish. The published eye height
    // goes from 0 to that of the first camera, 100, while the pass's own volume has already moved
    // on to 200.
    const tViewVolume first = fPass.fFrame.fVolume;
    fServices.fCamera.fEye = tVector3(0.0f, 0.0f, 200.0f);
    Frame();
    EXPECT_EQ(PublishedFrame().fVolume.fEye.fZ, first.fEye.fZ);
    EXPECT_EQ(fPass.fFrame.fVolume.fEye.fZ, 200.0f);
}

TEST_F(RenderPass, TheDrawTimeAndFlipFlagChangeOncePerFrameOutsideHudModeZero)
{
    fServices.fEffectTime = 12.5f;
    // The pause is on throughout, so the missing sign in mode 0 comes from the display mode and
    // not from a running game.
    fServices.fPaused = true;
    fInputs.fHudMode = 0;
    Frame();
    // The draw time is still the reset value of -1, though the effect time stands at 12.5: mode 0
    // leaves both published values alone.
    EXPECT_EQ(PublishedFrame().fPreviousDrawTime, -1.0f);
    EXPECT_FALSE(PublishedFrame().fNoiseFlip);
    // No markers, reticles or pause sign, and the projection stays as laid out.
    EXPECT_EQ(Summary(fView),
              (std::vector<std::string>{"model layer", "points 1000", "backdrop", "lines", "dust 0 0 0", "draw 2002",
                                        "draw 2001", "frame light 0 4", "effects", "nebula"}));
    // Textured quads bring texture coordinates with them, so their absence confirms that no pause
    // sign was drawn.
    EXPECT_TRUE(fView.mCallsNamed("texcoord").empty());
    fInputs.fHudMode = 1;
    // The flag starts false and turns over once per frame, hence true, false, true. Moving the
    // time on by 1 each round shows that it is published anew and not left from the frame before.
    for (const bool flip : {true, false, true}) {
        fServices.fEffectTime += 1.0f;
        Frame();
        EXPECT_EQ(PublishedFrame().fNoiseFlip, flip);
        EXPECT_EQ(PublishedFrame().fPreviousDrawTime, fServices.fEffectTime);
    }
}

// Gives the player's ship a test set of systems, so that its kinds, sensor lock and sensor shift
// can be chosen freely. The view gets the capabilities with which reticles are drawn.
class RenderPassMarkers : public RenderPass {
protected:
    void SetUp() override
    {
        RenderPass::SetUp();
        fShip = static_cast<tEntityShip*>(fWorld.fManager.GetEntity(kOwn)->AsShipObject());
        // The ship's own set is remembered so that TearDown can put it back.
        fOwnSet = tEntityShipTestAccess::Systems(*fShip);
        tEntityShipTestAccess::Systems(*fShip) = &fSet;
        fView.fCaps = 63;
    }
    // The test set belongs to this fixture and is destroyed before the world in the base class. If
    // it stayed in place, the ship would be left pointing at a set that no longer exists.
    void TearDown() override { tEntityShipTestAccess::Systems(*fShip) = fOwnSet; }

    std::vector<std::string> Named(const char* name)
    {
        std::vector<std::string> texts;
        for (const tViewCall& call : fView.mCallsNamed(name))
            texts.push_back(call.mText());
        return texts;
    }

    nShipSysTest::tFakeShipServices fShipServices;
    // The set is built on the fake services, so they have to be declared first.
    tTestShipSystems fSet{fShipServices};
    tEntityShip* fShip = nullptr;
    tShipSystems* fOwnSet = nullptr;
};

TEST_F(RenderPassMarkers, HudMarkersRunUnderTheirShadesAndRestoreTheView)
{
    // Kind 17 gets a "qrb" marker and kind 3 does not. With two of kind 17 the marker is expected
    // twice, which shows that it is drawn per system and not per ship.
    for (const int32_t kind : {17, 3, 17})
        fSet.Add(new tIndividualShipSystem())->SetKind(kind);
    // These values differ from the 3 and 0 set at the start of the markers, so the last two calls
    // can match just by restoring what was here before.
    fView.mSetShadeMode(4);
    fView.mSetCullMode(1);
    fView.mForgetCalls();
    // The list is filled by hand and the markers are drawn directly, without a frame to rebuild
    // it. The shields follow its order, so here the own ship comes before 2001, the reverse of a
    // whole frame.
    fPass.fLists.fMarkable = {fWorld.fManager.GetEntity(kOwn), fWorld.fManager.GetEntity(kEnemy),
                              fWorld.fManager.GetEntity(kMine)};
    fPass.DrawHudMarkers(&fView);
    const std::string own = std::to_string(kOwn);
    // The shade and the blending are set again before each group after the shields, so no group
    // depends on what the one before left behind. At the end blending goes off and depth writing
    // comes back on before the caller's modes are restored.
    EXPECT_EQ(fView.mCallTexts(),
              (std::vector<std::string>{
                  "shade 3",      "cull 0",         "depth buffer 1",  "depth write 0",      "blending 1",
                  "shade 5",      "shields " + own, "shields 2001",    "blending 1",         "shade 3",
                  "mine 2002",    "blending 1",     "shade 3",         "qrb " + own + " 17", "qrb " + own + " 17",
                  "blending 1",   "shade 3",        "turn arc " + own, "blending 1",         "shade 3",
                  "goals " + own, "blending 0",     "depth write 1",   "depth buffer 1",     "cull 1",
                  "shade 4"}));
}

TEST_F(RenderPassMarkers, TheTargetReticleLevelFollowsTheSensors)
{
    struct tCase {
        uint32_t fCaps;
        bool fSet;
        bool fLock;
        int32_t fShift;
        std::vector<std::string> fReticles;
    };
    // With a lock the level is the shift itself, 2. Without one 5 is added: 2 + 5 = 7. A ship
    // without systems gets level 0, and a view without the capability worth 32 draws no reticle
    // whatever the level.
    const tCase cases[] = {
        {63, true, true, 2, {"reticle 2001 0 2"}},
        {63, true, false, 2, {"reticle 2001 0 7"}},
        {63, false, false, 2, {"reticle 2001 0 0"}},
        {31, true, true, 2, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fCaps << " " << c.fSet << " " << c.fLock);
        fView.fCaps = c.fCaps;
        // A null set can be left behind here, because TearDown restores the ship's own set in any
        // case.
        tEntityShipTestAccess::Systems(*fShip) = c.fSet ? &fSet : nullptr;
        fSet.fSensorLockActive = c.fLock;
        fSet.SetSensorShifts(c.fShift, 0);
        Frame();
        EXPECT_EQ(Named("reticle"), c.fReticles);
    }
}

TEST_F(RenderPassMarkers, TheOutlinedReticleNeedsAHoveredEntityAndNoHoveredMarker)
{
    struct tCase {
        tScreenRectEntry fEntity, fMarker;
        std::vector<std::string> fReticles;
    };
    // An entry is a rectangle, its centre and an entity id.
    const tScreenRectEntry mine{390, 290, 410, 310, 400, 300, kMine};
    const tScreenRectEntry target{390, 290, 410, 310, 400, 300, kEnemy};
    const tScreenRectEntry marker{0, 0, 10, 10, 5, 5, kMine};
    // The second reticle is the outlined one at level 0. It is left out when the hovered entity is
    // already the target, when a marker is hovered, when the rectangle is empty and when the id
    // belongs to no entity. The target's own reticle stays in all five cases.
    const tCase cases[] = {
        {mine, {}, {"reticle 2001 0 5", "reticle 2002 1 0"}},
        {target, {}, {"reticle 2001 0 5"}},
        {mine, marker, {"reticle 2001 0 5"}},
        {{0, 0, 0, 0, 0, 0, kMine}, {}, {"reticle 2001 0 5"}},
        {{0, 0, 10, 10, 5, 5, 9999}, {}, {"reticle 2001 0 5"}},
    };
    for (const tCase& c : cases) {
        fInputs.fHoveredEntity = c.fEntity;
        fInputs.fHoveredMarker = c.fMarker;
        Frame();
        EXPECT_EQ(Named("reticle"), c.fReticles) << c.fEntity.fEntityId;
    }
}

TEST_F(RenderPassMarkers, ThePauseSignIsOneQuadAtTheViewportCentre)
{
    // An arbitrary handle that is easy to recognise as "bind 77" in the recording.
    fServices.fPauseTexture = 77;
    struct tCase {
        bool fPaused, fQuitMenu;
        bool fSign;
    };
    // The sign needs a pause without the quit menu, so the two refusals each break one of those
    // conditions.
    for (const tCase& c : {tCase{true, false, true}, tCase{true, true, false}, tCase{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.fPaused << " " << c.fQuitMenu);
        fServices.fPaused = c.fPaused;
        fInputs.fQuitMenuShown = c.fQuitMenu;
        Frame();
        std::vector<std::string> calls = fView.mCallTexts();
        const auto ortho = std::find(calls.begin(), calls.end(), "ortho 0 0 800 600 -1 1");
        ASSERT_NE(ortho, calls.end());
        // The scene's own calls are cut off up to the orthographic set-up. Otherwise a quad drawn
        // earlier in the frame could be taken for the sign.
        calls.erase(calls.begin(), ortho);
        EXPECT_EQ(calls.back(), "perspective 30 1 30000");
        const auto begin = std::find(calls.begin(), calls.end(), "begin 7");
        if (!c.fSign) {
            EXPECT_EQ(begin, calls.end());
            continue;
        }
        ASSERT_NE(begin, calls.end()) << testing::PrintToString(calls);
        const std::string identityText =
            tViewCall{"camera", std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}.mText();
        // The range starts at the identity camera, which the sign needs because its corners are
        // given in window pixels. Under the frame's camera they would be moved by the view.
        const std::vector<std::string> before(std::find(calls.begin(), calls.end(), identityText), begin);
        EXPECT_EQ(before,
                  (std::vector<std::string>{identityText, "object 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", "shade 3", "cull 0",
                                            "blending 1", "depth buffer 0", "bind 77", "color 1 1 1"}));
        // The sign is 128 x 48 pixels about the centre (400, 300): 400 - 64 = 336 to 464 across
        // and 300 - 24 = 276 to 324 down. The second texture coordinate falls from 51/255 to
        // 18/255 as window y grows.
        const float uA = 70.0f / 255.0f, uB = 187.0f / 255.0f, vA = 51.0f / 255.0f, vB = 18.0f / 255.0f;
        // Four pairs of texture coordinate and vertex plus the end make nine calls, so the tenth
        // after begin is the first state being put back.
        const std::vector<std::string> quad(begin + 1, begin + 10);
        EXPECT_EQ(quad, (std::vector<std::string>{tViewCall{"texcoord", {uA, vA}}.mText(), "vertex 336 276 0",
                                                  tViewCall{"texcoord", {uB, vA}}.mText(), "vertex 464 276 0",
                                                  tViewCall{"texcoord", {uB, vB}}.mText(), "vertex 464 324 0",
                                                  tViewCall{"texcoord", {uA, vB}}.mText(), "vertex 336 324 0", "end"}));
        // Then the view's states and the frame's camera again.
        EXPECT_EQ(begin[10], "depth buffer 1");
        const std::string frameCamera =
            tViewCall{"camera", std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -100, 0, 0, 0, 1}}.mText();
        // The frame's camera, with its shift of -100, has to return just before the closing
        // perspective call, or whatever is drawn next would still use the sign's identity camera.
        EXPECT_EQ(calls[calls.size() - 2], frameCamera);
    }
}

}  // namespace nTacticalRenderPassTest
