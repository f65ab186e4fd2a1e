// The texture cells and constants the effects hold from start-up, one row per table: its
// frame count, the texture size its texels are divided by, and its first and last
// frames in texels (left, first v, right, second v; the first v the larger).
#include "fx/FxADDBlast.h"
#include "fx/FxCorpses.h"
#include "fx/FxDisruptor.h"
#include "fx/FxDisruptorMuzzleFlash.h"
#include "fx/FxDisruptorTexture.h"
#include "fx/FxDrone.h"
#include "fx/FxEthranian.h"
#include "fx/FxFissure.h"
#include "fx/FxFusionCannon.h"
#include "fx/FxHypermass.h"
#include "fx/FxMineBlast.h"
#include "fx/FxPlasma.h"
#include "fx/FxPulsar.h"
#include "fx/FxQRB.h"
#include "fx/FxQRBImpact.h"
#include "fx/FxQXLPulse.h"
#include "fx/FxQXLWave.h"
#include "fx/FxQuellon.h"
#include "fx/FxShockwave.h"
#include "fx/FxSystem.h"
#include "fx/FxTractor.h"
#include "fx/FxVortane.h"
#include "fx/FxVortaneBlast.h"
#include "fx/FxYorlExplosion.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using nFxSprite::tCell;
using tTexels = std::array<int32_t, 4>;

// One expected table. The cells are held as a vector so that arrays of different lengths, cell
// functions and single constants can all go through the same checks; fReader only labels failures.
struct tTableRow {
    const char* fReader;
    std::vector<tCell> fCells;
    float fDivisor;
    size_t fCount;
    tTexels fFirst, fLast;
};

// kCount is deduced from the argument, so tables of 8, 12, 15, 16 or 32 cells all come out as the
// one type a row holds.
template <size_t kCount>
std::vector<tCell> Cells(const std::array<tCell, kCount>& cells)
{
    return std::vector<tCell>(cells.begin(), cells.end());
}

// Cells first to first + count - 1 of a reader's cell function.
std::vector<tCell> CellRange(tCell (*cell)(int32_t), int32_t first, int32_t count)
{
    std::vector<tCell> cells;
    // The end is exclusive: first 32 with count 4 reads cells 32 to 35, which is how the plasma
    // sparks are taken from the same function as the plasma frames.
    for (int32_t n = first; n < first + count; ++n)
        cells.push_back(cell(n));
    return cells;
}

std::vector<tCell> DroneCells(bool trail)
{
    std::vector<tCell> cells;
    // One cell is taken from each entry of kRows, so the count of 5 in the two drone rows also
    // pins the length of kRows.
    for (const tFx_Drone::tRow& row : tFx_Drone::kRows)
        cells.push_back(trail ? row.fTrail : row.fGlow);
    return cells;
}

std::vector<tCell> FlashFrames()
{
    std::vector<tCell> cells;
    // FlashFrame yields one cell per index, so frames 0 to 7 are gathered here in playing order.
    for (int32_t f = 0; f < 8; ++f)
        cells.push_back(nFxDisruptor::FlashFrame(f));
    return cells;
}

std::vector<tCell> CorpseFrames()
{
    std::vector<tCell> cells;
    // The strips are laid end to end in their own order, so the row's first frame is the first
    // cell of the first strip and its last frame the last cell of the last strip.
    for (const auto& strip : tFx_Corpses::Strips())
        cells.insert(cells.end(), strip.begin(), strip.end());
    return cells;
}

// A cell in texels: each coordinate times the divisor, which must give a whole number.
tTexels Texels(const tCell& cell, float divisor)
{
    const float values[4] = {cell.fU0 * divisor, cell.fV0 * divisor, cell.fU1 * divisor, cell.fV1 * divisor};
    tTexels texels{};
    for (size_t i = 0; i < 4; ++i) {
        // Rounding comes before the cast because a product can land a hair under its whole number,
        // and plain truncation would then give 62 for 63.
        texels[i] = static_cast<int32_t>(std::lround(values[i]));
        // The comparison allows a few units in the last place, enough for the division and
        // multiplication, yet a cell off by half a texel fails. It does not stop the test, so the
        // other coordinates are still checked.
        EXPECT_FLOAT_EQ(values[i], static_cast<float>(texels[i]));
    }
    return texels;
}

std::vector<tTableRow> Rows()
{
    // The divisor must be the one the reader used: the two QRB tables divide by 255, the others by
    // 256 or 128. In a 4 × 4 grid of 64-texel cells the last frame is column 3, row 3, hence {192,
    // 63, 255, 0}; the fissure's rows are only 50 high, so its last starts at 255 - 150 = 105.
    // Plasma and PlasmaSpark share one grid six cells wide: cell 31 is column 1 of row 5, from u
    // 42, and cells 32 to 35 follow in columns 2 to 5, from u 84 to u 210.
    return {
        {"ADDBlast", CellRange(tFx_ADDBlast::FlashCell, 0, 15), 256, 15, {0, 255, 63, 192}, {128, 63, 191, 0}},
        {"ADDBlastStreak", {tFx_ADDBlast::kStreak}, 256, 1, {192, 39, 255, 22}, {192, 39, 255, 22}},
        {"Corpses", CorpseFrames(), 256, 16, {0, 191, 31, 160}, {224, 159, 255, 128}},
        {"DisruptorMuzzleFlash", FlashFrames(), 128, 8, {0, 63, 31, 32}, {96, 31, 127, 0}},
        {"Disruptor", {nFxDisruptor::kGlow, nFxDisruptor::kStrip}, 128, 2, {0, 95, 127, 64}, {0, 127, 127, 96}},
        {"Drone", DroneCells(false), 256, 5, {128, 255, 191, 192}, {192, 127, 255, 64}},
        {"DroneTrail", DroneCells(true), 256, 5, {0, 255, 21, 128}, {88, 255, 109, 128}},
        {"QRB", CellRange(tFx_QRB::Cell, 0, 16), 255, 16, {1, 254, 62, 193}, {193, 62, 254, 1}},
        {"QRBImpact", CellRange(tFx_QRBImpact::Cell, 0, 16), 255, 16, {0, 255, 63, 192}, {192, 63, 255, 0}},
        {"FusionCannon", Cells(tFx_FusionCannon::FlashFrames()), 256, 8, {0, 127, 63, 64}, {192, 63, 255, 0}},
        {"FusionCannonTongue",
         Cells(tFx_FusionCannon::TongueFrames()),
         256,
         16,
         {0, 255, 31, 192},
         {224, 191, 255, 128}},
        {"VortaneBlast", Cells(tFx_VortaneBlast::FlashFrames()), 256, 12, {0, 255, 63, 192}, {192, 127, 255, 64}},
        {"Fissure", Cells(tFx_Fissure::Frames()), 256, 16, {0, 255, 63, 206}, {192, 105, 255, 56}},
        {"Vortane", Cells(tFx_Vortane::Frames()), 256, 8, {0, 63, 63, 32}, {192, 31, 255, 0}},
        {"VortaneGlow", {tFx_Vortane::Glow()}, 256, 1, {224, 95, 255, 64}, {224, 95, 255, 64}},
        {"MineBlast", Cells(tFx_MineBlast::Frames()), 256, 15, {0, 255, 63, 192}, {128, 63, 191, 0}},
        {"YorlExplosion", Cells(tFx_YorlExplosion::Frames()), 256, 16, {0, 255, 63, 192}, {192, 63, 255, 0}},
        {"Ethranian", Cells(tFx_Ethranian::Frames()), 256, 32, {0, 255, 41, 214}, {42, 45, 83, 4}},
        {"Plasma", CellRange(tFx_Plasma::Cell, 0, 32), 256, 32, {0, 255, 41, 214}, {42, 45, 83, 4}},
        {"PlasmaSpark", CellRange(tFx_Plasma::Cell, 32, 4), 256, 4, {84, 45, 125, 4}, {210, 45, 251, 4}},
        {"Quellon", CellRange(tFx_Quellon::GlowCell, 0, 12), 256, 12, {0, 191, 63, 128}, {192, 63, 255, 0}},
        {"QuellonRay", {tFx_Quellon::kRayCell}, 256, 1, {64, 255, 127, 192}, {64, 255, 127, 192}},
        {"QXLPulse", Cells(tFx_QXLPulse::Frames()), 256, 16, {0, 255, 63, 192}, {192, 63, 255, 0}},
        {"QXLWave", CellRange(tFx_QXLWave::BeamCell, 0, 4), 256, 4, {4, 255, 59, 0}, {196, 255, 251, 0}},
        {"Tractor", {tFx_Tractor::kRing}, 256, 1, {192, 191, 255, 128}, {192, 191, 255, 128}},
        {"Pulsar", Cells(tFx_Pulsar::Frames()), 256, 16, {0, 255, 63, 192}, {192, 63, 255, 0}},
        {"Shockwave",
         {tFx_Shockwave::Flash(), tFx_Shockwave::Glow(), tFx_Shockwave::Ring()},
         256,
         3,
         {64, 125, 127, 64},
         {1, 94, 62, 33}},
        {"Shockwave2", Cells(tFx_Shockwave2::Frames()), 256, 16, {0, 255, 63, 192}, {192, 63, 255, 0}},
        {"Shockwave2Ring", Cells(tFx_Shockwave2::RingFrames()), 256, 16, {2, 253, 61, 194}, {194, 61, 253, 2}},
    };
}

TEST(FxFrameTables, EveryTableHoldsItsFramesInOrder)
{
    for (const tTableRow& row : Rows()) {
        // Names the table in each failure below, including those raised inside Texels, which knows
        // nothing of the row.
        SCOPED_TRACE(row.fReader);
        // This one must stop the test: front() and back() on an empty vector are undefined.
        ASSERT_EQ(row.fCells.size(), row.fCount);
        EXPECT_EQ(Texels(row.fCells.front(), row.fDivisor), row.fFirst);
        EXPECT_EQ(Texels(row.fCells.back(), row.fDivisor), row.fLast);
        // The cells between the first and last are checked too: whole texels, u rising from left
        // to right and v falling from the first edge to the second.
        for (const tCell& cell : row.fCells) {
            const tTexels t = Texels(cell, row.fDivisor);
            EXPECT_LT(t[0], t[2]);
            EXPECT_GT(t[1], t[3]);
        }
    }
}

// The impact's third row ends one texel above where the grid would put it; its other
// rows are the plain grid.
TEST(FxFrameTables, ImpactThirdRowEndsAtSixtyThree)
{
    for (int32_t k = 0; k < 16; ++k) {
        const int32_t c = k % 4, r = k / 4;
        // For k = 9, c is 1 and r is 2, so the expected cell is {64, 127, 127, 63}; the plain grid
        // formula would end it at 192 - 128 = 64.
        const int32_t v1 = r == 2 ? 63 : 192 - 64 * r;
        EXPECT_EQ(Texels(tFx_QRBImpact::Cell(k), 255), (tTexels{64 * c, 255 - 64 * r, 64 * c + 63, v1})) << k;
    }
}

// The grids run row by row from the row of the largest v, left to right in a row.
TEST(FxFrameTables, GridFramesRunRowByRowFromTheTop)
{
    const std::array<tCell, 32>& cells = tFx_Ethranian::Frames();
    for (int32_t k = 0; k < 32; ++k) {
        // Six cells of 42 texels fill 252 of the 256, so the column is k mod 6. Cell 8 is column
        // 2, row 1: {84, 213, 125, 172}.
        const int32_t c = k % 6, r = k / 6;
        EXPECT_EQ(Texels(cells[static_cast<size_t>(k)], 256),
                  (tTexels{42 * c, 255 - 42 * r, 42 * c + 41, 214 - 42 * r}))
            << k;
    }
    const std::array<tCell, 16>& fissure = tFx_Fissure::Frames();
    // Each row starts 50 texels below the one before and covers 50, both ends counted, hence the
    // 49. Frame 5 is column 1, row 1: {64, 205, 127, 156}.
    const int32_t tops[4] = {255, 205, 155, 105};
    for (int32_t k = 0; k < 16; ++k) {
        const int32_t c = k % 4, r = k / 4;
        EXPECT_EQ(Texels(fissure[static_cast<size_t>(k)], 256), (tTexels{64 * c, tops[r], 64 * c + 63, tops[r] - 49}))
            << k;
    }
}

TEST(FxFrameTables, ConstantsAreTheEffectsSizes)
{
    EXPECT_FLOAT_EQ(tFx_Disruptor::kHalfLength, 7.5f);
    EXPECT_FLOAT_EQ(tFx_Disruptor::kHalfWidth, 0.225f);
    EXPECT_FLOAT_EQ(tFx_Disruptor::kGlowHalfSize, 0.225f);
    // The Vortane bolt is 4 units long and 1 wide.
    EXPECT_FLOAT_EQ(tFx_Vortane::kHalfWidth, 0.5f);
    EXPECT_FLOAT_EQ(tFx_Vortane::kHalfLength, 2.0f);
    EXPECT_FLOAT_EQ(2.0f * tFx_Drone::kGlowHalfSize, 1.0f);
    // The product comes to 0.96.
    EXPECT_FLOAT_EQ(tFx_Drone::kFadeTime, 0.03f * 64 * 0.5f);
    EXPECT_FLOAT_EQ(tFx_Drone::kTrailWidth, 0.4f);
    EXPECT_FLOAT_EQ(tFx_Plasma::kSparkPeak, 0.02125f);
    // The spark's life is twice its peak value: 2 × 0.02125 = 0.0425.
    EXPECT_FLOAT_EQ(tFx_Plasma::kSparkLife, 0.0425f);
    EXPECT_FLOAT_EQ(tFx_Quellon::kSlowest, 8.0f * 3.14159265359f);
    EXPECT_FLOAT_EQ(tFx_Quellon::kFastest, 16.0f * 3.14159265359f);
    EXPECT_FLOAT_EQ(tFx_VortaneBlast::kPi, 3.14159265359f);
    EXPECT_EQ(tFx_Tractor::kBeamColour, tVector3(0.3f, 0.36f, 0.98f));
}

// The seven hypermass grids and the QRB impact's dome of 8 × 8 points are built on
// first use, once each, and kept.
template <int32_t... N>
void ExpectHypermassGridsBuiltOnce(std::integer_sequence<int32_t, N...>)
{
    // Equal addresses show that both calls returned the same object, and the build count that it
    // was made a single time. The fold below runs this for each N in turn, and N is also the size
    // the grid must report.
    const auto once = [](const tHypermassGrid& first, const tHypermassGrid& again, int32_t builds, int32_t size) {
        EXPECT_EQ(&again, &first) << size;
        EXPECT_EQ(first.Size(), size);
        EXPECT_EQ(builds, 1) << size;
    };
    (once(tHypermass<N>::Instance(), tHypermass<N>::Instance(), tHypermass<N>::Builds(), N), ...);
}

TEST(FxFrameTables, GridsAreBuiltOnceOnFirstUse)
{
    // The drawing's choice by distance reaches every grid, twice.
    for (int32_t pass = 0; pass < 2; ++pass)
        for (const float distance : {10.0f, 100.0f, 200.0f, 250.0f, 400.0f, 700.0f, 1000.0f})
            ASSERT_NE(tFx_Hypermass::GridAt(distance * distance, true), nullptr) << distance;
    // Runs after the distance loop on purpose: the order in which a call's arguments are evaluated
    // is unspecified, so Builds() could be read before either Instance() call. With the grids
    // already built, the count is settled.
    ExpectHypermassGridsBuiltOnce(std::integer_sequence<int32_t, 12, 16, 20, 24, 28, 32, 36>{});

    // The address is taken before any impact is created here, so the comparison below would notice
    // a grid rebuilt elsewhere by Create.
    const tFx_QRBImpact::tGrid& dome = tFx_QRBImpact::Grid();
    for (int32_t made = 0; made < 2; ++made)
        delete tFx_QRBImpact::Create(30.0f);
    EXPECT_EQ(&tFx_QRBImpact::Grid(), &dome);
    EXPECT_EQ(tFx_QRBImpact::GridBuilds(), 1);
    // Rows times points in a row: 8 × 8.
    EXPECT_EQ(dome.size() * dome[0].size(), 64u);
    // The effect system is static and outlives the test, so it is cleaned up last, once the
    // impacts have been deleted.
    tFxSystem::Cleanup();
}

}  // namespace
