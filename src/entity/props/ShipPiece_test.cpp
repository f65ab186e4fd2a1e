// Ship wreck pieces over a fake broken model of two parts (part 0 with arc points, part 1
// with a mesh only), on a world whose real-time clock and local generator the tests set.
#include "entity/props/ShipPiece.h"

#include "entity/binding/EntityNeighbours.h"
#include "entity/props/ElectricSparkTrait.h"
#include "entity/props/PlasmaVent.h"
#include "entity/testing/EntityFakes.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using nEntityTest::tWorld;

// Counts references and records draws in memory. fRefs starts at 1 for the test itself, so
// releases by the pieces never bring it to zero and no piece deletes a model it did not allocate.
class tFakeBrokenModel : public tShipPieces {
public:
    int32_t Count() const override { return 2; }
    bool OwnedByUser() const override { return false; }
    void AddRef() override { ++fRefs; }
    bool Release() override { return --fRefs == 0; }
    float Radius() const override { return 20.0f; }
    bool Centre(int32_t piece, tVector3& out) const override
    {
        out = fCentres[static_cast<std::size_t>(piece)];
        return true;
    }
    bool NamedPoint(const char* name, tVector3& out) const override
    {
        const auto found = fPoints.find(name);
        if (found == fPoints.end())
            return false;
        out = found->second;
        return true;
    }
    bool Meshes(int32_t piece, std::vector<std::vector<tVector3>>& meshes) const override
    {
        meshes = fMeshes[static_cast<std::size_t>(piece)];
        return true;
    }
    void DrawPiece(tView3D*, int32_t piece, int32_t style) override { fDrawn.push_back({piece, style}); }

    int32_t fRefs = 1;
    // Piece 0 sits at the origin and takes the random drift; piece 1 has a centre of length 10 and
    // flies outward.
    tVector3 fCentres[2] = {{0, 0, 0}, {6, 8, 0}};
    // Arc1a has no Arc1b beside it, which forces piece 1 onto the mesh search.
    std::map<std::string, tVector3> fPoints = {{"Arc0a", {1, 2, 3}}, {"Arc0b", {4, 5, 6}}, {"Arc1a", {9, 9, 9}}};
    std::vector<std::vector<tVector3>> fMeshes[2] = {
        {{{0, 0, 0}, {1, 0, 0}}},
        {{{6, 8, 1}, {10, 8, 0}, {6, 8, 0.5f}}, {{0, 0, 0}, {20, 0, 0}, {0, 30, 0}}},
    };
    std::vector<std::pair<int32_t, int32_t>> fDrawn;
};

// Ties one settable draw value and one time to the world. The lambdas capture this, so the struct
// must stay where it was constructed.
struct tPieceWorld {
    tPieceWorld()
    {
        world.fSlots.fLocalUnitFloat = [this] { return fDraw; };
        world.fSlots.fAppSeconds = [this] { return fRealMicros / 1.0e6; };
        world.fRealMicros = fRealMicros;
    }
    // Sets both clocks together: the application clock reads fRealMicros through its lambda, while
    // the world's own copy has to be written.
    void At(double seconds)
    {
        fRealMicros = seconds * 1.0e6;
        world.fRealMicros = fRealMicros;
    }
    tEntity_ShipPiece* Make(int32_t index)
    {
        tMatrix4 ship(1);
        ship.mSetTranslation(100, 200, 300);
        return tEntity_ShipPiece::Allocate(world.fManager, &model, index, ship, 2);
    }
    // Returned for every local draw, so one value decides spin, drift and both trait thresholds at
    // once.
    float fDraw = 0.0f;
    double fRealMicros = 5.0e6;
    tFakeBrokenModel model;
    tWorld world;
};

TEST(ShipPiece, AnIndexEqualToTheCountGivesNone)
{
    tPieceWorld w;
    EXPECT_EQ(w.Make(2), nullptr);
    EXPECT_EQ(w.Make(-1), nullptr);
    EXPECT_EQ(tEntity_ShipPiece::Allocate(w.world.fManager, nullptr, 0, tMatrix4(1), 0), nullptr);
    EXPECT_EQ(w.model.fRefs, 1);
}

TEST(ShipPiece, APieceAtTheOriginDriftsDownAtRandomAndOthersFlyOutAtThreeUnits)
{
    tPieceWorld w;
    // The y and z drift is draw * 2.25 - 3, giving -3, -1.875 and -0.75, so the bound is met
    // exactly at a draw of 1.
    for (const float draw : {0.0f, 0.5f, 1.0f}) {
        w.fDraw = draw;
        std::unique_ptr<tEntity_ShipPiece> piece(w.Make(0));
        ASSERT_NE(piece, nullptr);
        EXPECT_LE(piece->GetVelocity().fY, -0.75f);
        EXPECT_LE(piece->GetVelocity().fZ, -0.75f);
        EXPECT_EQ(piece->GetPosition(), tVector3(100, 200, 300));
        EXPECT_EQ(piece->GetClassType(), 0);
        EXPECT_EQ(piece->fProperties, 0x1u);
        EXPECT_TRUE(piece->OnlyDraws());
        EXPECT_EQ(piece->GetRadius(), 20.0f);
    }
    // The loop's pieces released their references at the end of each pass, leaving this one's and
    // the test's own.
    std::unique_ptr<tEntity_ShipPiece> out(w.Make(1));
    EXPECT_NEAR(out->GetVelocity().fX, 1.8f, 1e-5f);
    EXPECT_NEAR(out->GetVelocity().fY, 2.4f, 1e-5f);
    // Each piece holds the model; the last to go lets it go.
    EXPECT_EQ(w.model.fRefs, 2);
    out.reset();
    EXPECT_EQ(w.model.fRefs, 1);
}

TEST(ShipPiece, LivesThirtySecondsOfRealTime)
{
    tPieceWorld w;
    w.At(5.0);
    std::unique_ptr<tEntity_ShipPiece> piece(w.Make(1));
    ASSERT_NE(piece, nullptr);
    // Ten seconds after birth at 5, moving 1.8 per second along x gives 18.
    w.At(15.0);
    piece->PostUpdate();
    EXPECT_TRUE(piece->fIsAlive);
    EXPECT_NEAR(piece->GetPosition().fX, 100 + 18.0f, 1e-3f);
    w.At(34.999);
    piece->PostUpdate();
    EXPECT_TRUE(piece->fIsAlive);
    // Thirty seconds exactly makes the life fraction 1, which already counts as ended.
    w.At(35.0);
    piece->PostUpdate();
    EXPECT_FALSE(piece->fIsAlive);
}

TEST(ShipPiece, PartZeroTakesItsArcFromItsPointsAndPartOneFromItsMesh)
{
    tFakeBrokenModel model;
    tVector3 a, b;
    ASSERT_TRUE(tEntity_ShipPiece::ArcEnds(model, 0, a, b));
    EXPECT_EQ(a, tVector3(1, 2, 3));
    EXPECT_EQ(b, tVector3(4, 5, 6));
    // Part 1 has only Arc1a: its mesh's farthest pair from each mesh's last corner.
    ASSERT_TRUE(tEntity_ShipPiece::ArcEnds(model, 1, a, b));
    // The second mesh ends in {0, 30, 0}, whose squared distance to {20, 0, 0} is 400 + 900 =
    // 1300; the first mesh manages only 16.25.
    EXPECT_EQ(a, tVector3(0, 30, 0));
    EXPECT_EQ(b, tVector3(20, 0, 0));
    // The vent's vertex is the one nearest the part's centre.
    tVector3 vent;
    ASSERT_TRUE(tEntity_ShipPiece::VentVertex(model, 1, {6, 8, 0}, vent));
    // Squared distances in the first mesh are 1, 16 and 0.25, so its last vertex wins.
    EXPECT_EQ(vent, tVector3(6, 8, 0.5f));
}

TEST(ShipPiece, CarriesAnArcOfThirtySecondsAndAVentThatFollowItsDrawMatrix)
{
    tPieceWorld w;
    // Above both thresholds, 0.3 for the arc and 0.6 for the vent.
    w.fDraw = 0.9f;
    std::unique_ptr<tEntity_ShipPiece> piece(w.Make(0));
    ASSERT_NE(piece, nullptr);
    tETrait_ElectricSpark* arc = nullptr;
    tETrait_PlasmaVent* vent = nullptr;
    for (tETrait* trait = piece->FirstTrait(); trait != nullptr; trait = trait->fNext) {
        arc = arc != nullptr ? arc : dynamic_cast<tETrait_ElectricSpark*>(trait);
        vent = vent != nullptr ? vent : dynamic_cast<tETrait_PlasmaVent*>(trait);
    }
    ASSERT_NE(arc, nullptr);
    ASSERT_NE(vent, nullptr);
    EXPECT_EQ(arc->GetLifetime(), 30.0f);
    EXPECT_TRUE(arc->HasMatrixSource());
    // Comparing addresses shows the traits read the piece's live matrix rather than a copy.
    EXPECT_EQ(arc->Placement(), &piece->GetDrawMatrix());
    EXPECT_EQ(vent->Placement(), &piece->GetDrawMatrix());
    EXPECT_FLOAT_EQ(vent->GetHalfSize(), 20.0f * 0.075f * 0.5f);
    // No draws above the thresholds: neither.
    w.fDraw = 0.2f;
    std::unique_ptr<tEntity_ShipPiece> bare(w.Make(0));
    EXPECT_EQ(bare->FirstTrait(), nullptr);
}

TEST(ShipPiece, TheDrawTurnsAboutThePiecesCentre)
{
    tPieceWorld w;
    std::unique_ptr<tEntity_ShipPiece> piece(w.Make(1));
    // One second after creation. The draw of 0 gives a spin of -512 on each axis, so the matrix
    // checked below really is turned.
    w.At(6.0);
    piece->PostUpdate();
    const tMatrix4& m = piece->BuildDrawMatrix();
    // The centre stays where the unturned piece has it.
    tVector3 centre{6, 8, 0}, seen;
    m.mTransformPointTo(&seen, &centre);
    // Position has moved to {101.8, 202.4, 300}, so the centre belongs at {107.8, 210.4, 300}.
    const tVector3 expected = piece->GetPosition() + centre;
    EXPECT_NEAR(seen.fX, expected.fX, 1e-3f);
    EXPECT_NEAR(seen.fY, expected.fY, 1e-3f);
    EXPECT_NEAR(seen.fZ, expected.fZ, 1e-3f);
    piece->Draw(nullptr);
    EXPECT_EQ(w.model.fDrawn, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
}

}  // namespace
