/*
 * Exercises shade tables mostly through the textures that hold them. Textures with equal palettes
 * must meet at one table, and a palette edit must move a texture to a matching table or a new one.
 * Further tests check pixel values by level, format and gamma, and that a rebuild keeps the
 * table's address. The settings and the list are process-wide, so the fixture resets them around
 * each test and expects an empty list at the end.
 */
#include "CORE/vxr3d/common/ShadeTable.h"

#include "CORE/vxr3d/common/TexInfo.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using tPalette = std::array<tGLColor, kGLPaletteSize>;

tPalette Grey(uint8_t shift = 0)
{
    tPalette palette{};
    for (int i = 0; i < kGLPaletteSize; ++i) {
        // The cast wraps at 256: index 250 with shift 10 gives grey 4.
        const auto v = static_cast<uint8_t>(i + shift);
        palette[static_cast<size_t>(i)] = tGLColor::FromRGB(v, v, v);
    }
    return palette;
}

// Walks the list, so a table shared by several textures counts once.
int TablesInList()
{
    int count = 0;
    for (tShadeTable* table = tShadeTable::GetFirst(); table; table = table->mGetNext())
        ++count;
    return count;
}

class ShadeTableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetShadeTableSettings(); }
    void TearDown() override
    {
        ResetShadeTableSettings();
        // Textures local to a test body are gone by now, so a table still listed means a reference
        // was not released.
        EXPECT_EQ(TablesInList(), 0) << "a table outlived its textures";
    }
};

TEST_F(ShadeTableTest, IdenticalPalettesShareOneTable)
{
    const tPalette palette = Grey();
    auto* first = new tTexInfo;
    auto* second = new tTexInfo;
    ASSERT_TRUE(first->mInit(8, 8, palette.data()));
    // Another size with the same palette: sharing depends on the colours alone.
    ASSERT_TRUE(second->mInit(16, 4, palette.data()));
    tShadeTable* shared = first->mGetShadeTable();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(second->mGetShadeTable(), shared);
    EXPECT_EQ(shared->mGetRefCount(), 2);
    EXPECT_EQ(TablesInList(), 1);

    EXPECT_EQ(first->mRelease(), 0);
    EXPECT_EQ(TablesInList(), 1);
    // Reading the table is still valid here, because the second texture holds the remaining
    // reference.
    EXPECT_EQ(shared->mGetRefCount(), 1);
    EXPECT_EQ(second->mRelease(), 0);
    EXPECT_EQ(TablesInList(), 0);
}

TEST_F(ShadeTableTest, ChangingAPaletteEntryMovesTheTextureToAnotherTable)
{
    const tPalette palette = Grey();
    tPalette changed = palette;
    changed[5] = tGLColor::FromRGB(200, 10, 10);
    tTexInfo first;
    tTexInfo second;
    tTexInfo third;
    ASSERT_TRUE(first.mInit(4, 4, palette.data()));
    ASSERT_TRUE(second.mInit(4, 4, palette.data()));
    ASSERT_TRUE(third.mInit(4, 4, changed.data()));
    tShadeTable* shared = first.mGetShadeTable();
    tShadeTable* other = third.mGetShadeTable();
    ASSERT_NE(shared, other);
    ASSERT_EQ(TablesInList(), 2);

    // The edited palette now equals the third texture's, so first joins that table and gives up
    // its share of the old one.
    ASSERT_TRUE(first.mSetPaletteEntries(5, 1, &changed[5]));
    EXPECT_EQ(first.mGetShadeTable(), other);
    EXPECT_EQ(other->mGetRefCount(), 2);
    EXPECT_EQ(shared->mGetRefCount(), 1);
    EXPECT_EQ(first.mGetPalette()[5], changed[5]);

    const tGLColor fresh = tGLColor::FromRGB(1, 2, 3);
    // No table matches this palette, so a new one is built, while the old one loses its only
    // remaining reference and is freed. The list therefore stays at two.
    ASSERT_TRUE(second.mSetPaletteEntries(0, 1, &fresh));
    EXPECT_NE(second.mGetShadeTable(), other);
    EXPECT_TRUE(second.mGetShadeTable()->mHasPalette(second.mGetPalette()));
    EXPECT_EQ(second.mGetShadeTable()->mGetRefCount(), 1);
    // The old table lost its last texture.
    EXPECT_EQ(TablesInList(), 2);

    // Writing the same values keeps the table.
    tShadeTable* kept = second.mGetShadeTable();
    ASSERT_TRUE(second.mSetPaletteEntries(0, 1, &fresh));
    EXPECT_EQ(second.mGetShadeTable(), kept);
    EXPECT_EQ(kept->mGetRefCount(), 1);
    // Entries 255 and 256 are asked for, and the palette ends at 255.
    EXPECT_FALSE(second.mSetPaletteEntries(255, 2, &fresh));
}

TEST_F(ShadeTableTest, LevelsRunFromTheColourDownToOneThirtySecond)
{
    SetShadeTableFormat(tGLPixFmt(kPixFmtRGB565));
    tPalette palette = Grey();
    palette[0] = tGLColor::FromRGB(255, 255, 255);
    palette[1] = tGLColor::FromRGB(64, 128, 0);
    tTexInfo texture;
    ASSERT_TRUE(texture.mInit(2, 2, palette.data()));
    const tShadeTable* table = texture.mGetShadeTable();
    EXPECT_EQ(table->mGetPixel(31, 0), 0xFFFF);
    // 255 / 32 is 7.97, rounded to 8. In 5-6-5 that is 1, 2 and 1: 0x0800 + 0x0040 + 0x0001.
    EXPECT_EQ(table->mGetPixel(0, 0), 0x0841);  // (8, 8, 8)
    const tGLPixFmt format(kPixFmtRGB565);
    EXPECT_EQ(table->mGetPixel(31, 1), format.PackPixelRGB(tGLColor::FromRGB(64, 128, 0)));
    // Level 15 holds 16/32: 32 and 64.
    EXPECT_EQ(table->mGetPixel(15, 1), format.PackPixelRGB(tGLColor::FromRGB(32, 64, 0)));
    EXPECT_EQ(texture.mGetShadePixels(), table->mGetPixels());
    // Rows are 256 pixels long, so this is level 31, index 0.
    EXPECT_EQ(texture.mGetShadePixels()[31 * 256], 0xFFFF);
}

TEST_F(ShadeTableTest, FormatAndGammaChangesRebuildTablesInPlace)
{
    tPalette palette = Grey();
    palette[0] = tGLColor::FromRGB(255, 255, 255);
    palette[1] = tGLColor::FromRGB(128, 128, 128);
    tTexInfo texture;
    ASSERT_TRUE(texture.mInit(2, 2, palette.data()));
    const tShadeTable* table = texture.mGetShadeTable();
    EXPECT_EQ(GetShadeTableFormat().mGetCode(), kPixFmtRGB555);
    // White in 5-5-5 fills 15 bits and leaves the top bit clear.
    EXPECT_EQ(table->mGetPixel(31, 0), 0x7FFF);

    SetShadeTableFormat(tGLPixFmt(kPixFmtRGB565));
    // Same address after the format change: the texture's pointer stays good without being told.
    EXPECT_EQ(texture.mGetShadeTable(), table);
    EXPECT_EQ(table->mGetPixel(31, 0), 0xFFFF);

    EXPECT_FALSE(SetShadeTableGamma(0.0f));
    EXPECT_FALSE(SetShadeTableGamma(10.5f));
    // The refused values, one at the open lower bound and one above 10, left the gamma alone.
    EXPECT_EQ(GetShadeTableGamma(), 1.0f);
    ASSERT_TRUE(SetShadeTableGamma(2.0f));
    // (128 / 255)^2 * 255 = 64.25: 64 in every channel.
    EXPECT_EQ(table->mGetPixel(31, 1), tGLPixFmt(kPixFmtRGB565).PackPixelRGB(tGLColor::FromRGB(64, 64, 64)));
    // White is 1.0 before the power, so no gamma changes it.
    EXPECT_EQ(table->mGetPixel(31, 0), 0xFFFF);
}

TEST_F(ShadeTableTest, TextureInitChecksItsSizeAndKeepsItsTexels)
{
    const tPalette palette = Grey();
    tTexInfo texture;
    EXPECT_EQ(texture.mGetPixFmt()->mGetCode(), kPixFmtPal8);
    ASSERT_NE(texture.mGetPalette(), nullptr);
    // Before a successful mInit the texture has a format and a palette but no texels to lock.
    EXPECT_FALSE(texture.mLock());
    EXPECT_FALSE(texture.mInit(0, 32, palette.data()));
    EXPECT_FALSE(texture.mInit(64, 0, palette.data()));
    // The product of the two sides is a positive 4, so each side has to be checked by itself.
    EXPECT_FALSE(texture.mInit(-2, -2, palette.data()));
    EXPECT_FALSE(texture.mInit(64, 32, nullptr));
    // The refused calls left neither a buffer nor a table reference behind.
    EXPECT_EQ(texture.mGetTexels(), nullptr);
    EXPECT_EQ(texture.mGetShadeTable(), nullptr);

    ASSERT_TRUE(texture.mInit(64, 32, palette.data()));
    // 2 to the power 6 is 64.
    EXPECT_EQ(texture.mGetWidthLog2(), 6);
    EXPECT_EQ(texture.mGetTexWidth(), 64);
    EXPECT_EQ(texture.mGetTexHeight(), 32);
    EXPECT_EQ(*texture.mGetBounds(), (tGLRect{0, 0, 64, 32}));
    ASSERT_TRUE(texture.mLock());
    EXPECT_EQ(texture.mGetBits(), texture.mGetTexels());
    EXPECT_EQ(texture.mGetPitch(), 64);
    texture.mUnlock();

    // The same texel count keeps the buffer.
    uint8_t* texels = texture.mGetTexels();
    // 32 * 64 and 64 * 32 are both 2048 texels, so only the shape changes.
    ASSERT_TRUE(texture.mInit(32, 64, palette.data()));
    EXPECT_EQ(texture.mGetTexels(), texels);
    EXPECT_EQ(texture.mGetWidthLog2(), 5);
    ASSERT_TRUE(texture.mInit(8, 8, palette.data()));
    EXPECT_EQ(texture.mGetWidthLog2(), 3);
    // Three successful inits with one palette still leave a single reference, so each repeat gave
    // back the one before.
    EXPECT_EQ(texture.mGetShadeTable()->mGetRefCount(), 1);

    // A texture owns its texels: describing other memory is refused.
    uint8_t other[16] = {};
    EXPECT_FALSE(texture.mCreate(tGLPixFmt(kPixFmtPal8), 4, 4, 4, other, nullptr, 0));
    texture.mSetFlags(1, 2);
    EXPECT_EQ(texture.mGetFlagA(), 1);
    EXPECT_EQ(texture.mGetFlagB(), 2);
}

}  // namespace
