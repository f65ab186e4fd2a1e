// The sample break-up model as the pieces a destroyed ship breaks into.
#include "entity/draw/BrokenModel.h"

#include "entity/props/ShipPiece.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SampleModels.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(BrokenModel, TheSampleBreakUpModelGivesPartZeroItsArcPointsAndPartOneItsMesh)
{
    t3DVisual* visual = nEntityTest::LoadSampleModel("assets/models/ship/ship_BRK.mod");
    ASSERT_NE(visual, nullptr);
    auto* model = new tBrokenModel(*visual);
    if (visual->mRelease())  // the model keeps its own reference
        delete visual;
    ASSERT_EQ(model->Count(), 2);
    EXPECT_GT(model->Radius(), 0.0f);
    tVector3 a, b;
    ASSERT_TRUE(tEntity_ShipPiece::ArcEnds(*model, 0, a, b));
    EXPECT_EQ(a, tVector3(-0.6f, 0.3f, 1.3f));
    EXPECT_EQ(b, tVector3(0.6f, -0.3f, 0.2f));
    ASSERT_TRUE(tEntity_ShipPiece::ArcEnds(*model, 1, a, b));
    EXPECT_GT((a - b).mLength(), 0.5f);
    tVector3 centre, vent;
    ASSERT_TRUE(model->Centre(1, centre));
    EXPECT_TRUE(tEntity_ShipPiece::VentVertex(*model, 1, centre, vent));
    // A piece keeps the model after the placeholder lets it go.
    nEntityTest::tWorld world;
    std::unique_ptr<tEntity_ShipPiece> piece(tEntity_ShipPiece::Allocate(world.fManager, model, 1, tMatrix4(1), 0));
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(model->Release());
    piece.reset();  // the last reference: the model and its visual go
}

}  // namespace
