/*
 * Checks tGLSprite from both ends: the run-encoded image that mCreate builds from a source
 * surface, and the pixels that mDraw and mDrawPart put on a destination. tSource fills a memory
 * surface from a function of (x, y), the sprite encodes it in a chosen pixel format, and the
 * result is read back as runs through RowRuns or pixel by pixel after a draw. Destinations start
 * out filled with kUntouched, so a pixel written by mistake shows up as clearly as a missing one.
 * Tables of cases drive the encoding, conversion and refusal tests, while the SpriteDrawing
 * fixture shares one small sprite among the placement tests.
 */
#include "CORE/vxr3d/glsurface/GLSprite.h"

#include "CORE/vxr3d/glsurface/PixelConvert.h"
#include "CORE/vxr3d/glsurface/SpriteRunFormat.h"
#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nSurfaceTest::tMemorySurface;
using tRuns = std::vector<tSpriteRun>;

// Fills whole bytes, so a 16-bit pixel left alone reads 0xA5A5. Test pixels that are meant to be
// drawn should differ from it, or a missing write would go unnoticed.
constexpr uint8_t kUntouched = 0xA5;

// Short names for the static makers of tSpriteRun, so that the expected runs in the tables read as
// a list.
constexpr auto Repeat = &tSpriteRun::Repeat;
constexpr auto Literal = &tSpriteRun::Literal;
constexpr auto Transparent = &tSpriteRun::Transparent;

std::vector<tGLColor> TestPalette()
{
    std::vector<tGLColor> palette(kGLPaletteSize);
    // Entry 1 is 0x01030507 + 0x00402010 = 0x01432517. The step also changes the top byte, so
    // entries differ in alpha and a conversion that forces alpha to 0xFF can be told from one that
    // keeps it.
    for (uint32_t i = 0; i < palette.size(); ++i)
        palette[i] = tGLColor::FromARGB(i * 0x01030507u + 0x00402010u);
    return palette;
}

// A source surface whose pixel (x, y) holds raw(x, y); 8-bit sources get TestPalette.
struct tSource {
    tMemorySurface fSurface;

    tSource(const tGLPixFmt& format, int width, int height, const std::function<uint32_t(int, int)>& raw)
        : fSurface(format, width, height)
    {
        // EXPECT and not ASSERT: the fatal form returns from the function, which GoogleTest does
        // not allow in a constructor.
        EXPECT_TRUE(fSurface.mCreated());
        // Asks for a palettized format, not for 8 bits: a custom 8-bit format described by masks
        // goes without a palette, and one test below depends on that.
        if (format.mIsPalettized()) {
            const std::vector<tGLColor> palette = TestPalette();
            EXPECT_TRUE(fSurface->mSetPaletteEntries(0, kGLPaletteSize, palette.data()));
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                fSurface.mSetPixel(x, y, raw(x, y));
    }
};

// The runs of one row of a sprite's image.
tRuns RowRuns(const tGLSprite& sprite, tGLSurface* source, uint32_t row)
{
    tGLPixFmt format = sprite.mGetPixFmt();
    EXPECT_TRUE(source->mLock());
    // With a null output the encoder writes nothing and returns the size of the encoding. That
    // size bounds the reader below, so it must be measured with the sprite's own format and key.
    // The source has to be locked for the call.
    const size_t size = EncodeSpriteRows(nullptr, &format, source, sprite.mIsKeyed(), sprite.mGetKeyValue());
    source->mUnlock();
    const std::optional<tSpriteRunFormat> runs = SpriteRunFormatForDepth(format.mGetBitsPerPixel());
    EXPECT_TRUE(runs);
    // A row that cannot be read becomes an empty list, which fails the caller's comparison with
    // the expected runs and needs no extra check there.
    return ReadSpriteRow(sprite.mGetData(), size, *runs, row, static_cast<uint32_t>(sprite.mGetWidth()))
        .value_or(tRuns{});
}

// --- the run encodings of whole rows, through mCreate ---

struct tRowCase {
    // Also becomes the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* fName;
    std::vector<uint32_t> fIndices;
    bool fKeyed;
    uint32_t fKey;
    tRuns fRuns;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. It prints the case by name in place of a dump of its bytes.
void PrintTo(const tRowCase& c, std::ostream* out)
{
    *out << c.fName;
}

// A run holds at most 63 pixels here: 100 equal ones split into 63 + 37, and 150 keyed ones into
// 63 + 63 + 24. Two equal pixels ahead of different ones do not earn a repeat run, so 1, 1, 2, 3
// stays a single literal.
const std::vector<tRowCase> kRowCases = {
    {"HundredEqualOpaquePixelsAreRepeatsOf63And37",
     std::vector<uint32_t>(100, 5),
     false,
     0,
     {Repeat(63, 5), Repeat(37, 5)}},
    {"AABCIsOneLiteralOf4", {1, 1, 2, 3}, false, 0, {Literal({1, 1, 2, 3})}},
    {"AllKeyRowIsOneTransparentRunPer63Pixels",
     std::vector<uint32_t>(150, 7),
     true,
     7,
     {Transparent(63), Transparent(63), Transparent(24)}},
};

class SpriteRows : public ::testing::TestWithParam<tRowCase> {};

TEST_P(SpriteRows, EncodeForEightBitsAsTheirRunsAndDrawTheirOpaquePixels)
{
    const tRowCase& c = GetParam();
    const int width = static_cast<int>(c.fIndices.size());
    const tGLPixFmt pal8(kPixFmtPal8);
    tSource source(pal8, width, 1, [&c](int x, int) { return c.fIndices[static_cast<size_t>(x)]; });
    tGLSprite sprite;
    ASSERT_TRUE(sprite.mCreate(&pal8, source.fSurface.mGet(), c.fKeyed, c.fKey));
    EXPECT_EQ(RowRuns(sprite, source.fSurface.mGet(), 0), c.fRuns);

    // Drawn at (2, 1) on a surface 4 wider and 3 high, the row has two spare pixels at each end
    // and a spare row above and below, which catches writes outside it.
    tMemorySurface destination(pal8, width + 4, 3, kUntouched);
    ASSERT_TRUE(sprite.mDraw(destination.mGet(), nullptr, 2, 1));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < width + 4; ++x) {
            const bool inside = y == 1 && x >= 2 && x < width + 2;
            const uint32_t index = inside ? c.fIndices[static_cast<size_t>(x - 2)] : kUntouched;
            // Outside the image index is already kUntouched, so the key test matters only inside:
            // there a keyed pixel must leave the fill as it was.
            ASSERT_EQ(destination.mPixel(x, y), c.fKeyed && index == c.fKey ? kUntouched : index) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(EightBit, SpriteRows, ::testing::ValuesIn(kRowCases),
                         [](const ::testing::TestParamInfo<tRowCase>& info) { return std::string(info.param.fName); });

TEST(GLSprite, AThirtyTwoBitRepeatRunIsItsCodeWordAndOnePixel)
{
    const tGLPixFmt format(kPixFmtXRGB8888);
    tSource source(format, 40, 1, [](int, int) { return 0x00123456u; });
    tGLSprite sprite;
    ASSERT_TRUE(sprite.mCreate(&format, source.fSurface.mGet(), false, 0));
    ASSERT_TRUE(source.fSurface->mLock());
    // The one row takes 4 bytes of row table, then 4 bytes of code word and 4 bytes for the single
    // stored pixel, although the run covers 40 pixels.
    EXPECT_EQ(EncodeSpriteRows(nullptr, &format, source.fSurface.mGet(), false, 0), 4u + 8u);
    source.fSurface->mUnlock();
    // Skips the 4-byte row table. The code word is stored low byte first: the count 40 in the
    // first byte and 0x40 in the last mark this repeat run. The pixel 0x00123456 follows in the
    // same byte order.
    EXPECT_EQ(std::vector<uint8_t>(sprite.mGetData() + 4, sprite.mGetData() + 12),
              (std::vector<uint8_t>{40, 0, 0, 0x40, 0x56, 0x34, 0x12, 0x00}));
}

TEST(GLSprite, AnEightBitSourceWithoutPaletteFailsForSixteenBitsAndLeavesTheSpriteEmpty)
{
    // Eight bits per pixel but described by masks, so tSource sets no palette and the sprite has
    // no colours to convert its indices with.
    const tGLPixFmt rgb332(8, 0xE0, 0x1C, 0x03, 0);
    ASSERT_EQ(rgb332.mGetCode(), kPixFmtCustom);
    tSource source(rgb332, 4, 2, [](int x, int) { return static_cast<uint32_t>(x); });
    ASSERT_EQ(source.fSurface->mGetPalette(), nullptr);
    const tGLPixFmt rgb565(kPixFmtRGB565);
    const tGLPixFmt pal8(kPixFmtPal8);

    tGLSprite sprite;
    ASSERT_TRUE(sprite.mCreate(&pal8, source.fSurface.mGet(), false, 0));  // indices need no palette
    EXPECT_EQ(RowRuns(sprite, source.fSurface.mGet(), 0), tRuns({Literal({0, 1, 2, 3})}));
    // The sprite still holds the image made two steps earlier. This failure comes after the old
    // image is released, so the sprite ends up empty, unlike the refusals of a null argument or an
    // unlockable source, which keep the image.
    EXPECT_FALSE(sprite.mCreate(&rgb565, source.fSurface.mGet(), false, 0));
    EXPECT_EQ(sprite.mGetData(), nullptr);
    EXPECT_EQ(sprite.mGetPixFmt().mGetCode(), kPixFmtNone);
    EXPECT_EQ(source.fSurface->mGetLockCount(), 0);
    tMemorySurface destination(rgb565, 8, 8);
    EXPECT_FALSE(sprite.mDraw(destination.mGet(), nullptr, 0, 0));
}

// --- pixel conversions: every pixel of a keyed source drawn onto a destination ---

struct tConversionCase {
    const char* fName;
    int32_t fSourceCode;
    int32_t fDestinationCode;
};

void PrintTo(const tConversionCase& c, std::ostream* out)
{
    *out << c.fName;
}

// Expected pixels are computed, not listed, so a new pair needs only a line here. A 16-bit source
// must be laid out 5-5-5, because SourceColour reads every 16-bit pixel that way; RGB565 would
// therefore not work as a source.
const std::vector<tConversionCase> kConversionCases = {
    {"Pal8ToPal8", kPixFmtPal8, kPixFmtPal8},
    {"Pal8ToRGB565", kPixFmtPal8, kPixFmtRGB565},
    {"Pal8ToRGB555", kPixFmtPal8, kPixFmtRGB555},
    {"Pal8ToARGB8888KeepsTheEntrysAlpha", kPixFmtPal8, kPixFmtARGB8888},
    {"Pal8ToRGB888", kPixFmtPal8, kPixFmtRGB888},
    {"RGB555ToRGB565", kPixFmtRGB555, kPixFmtRGB565},
    {"RGB555ToXRGB8888", kPixFmtRGB555, kPixFmtXRGB8888},
    {"ARGB1555ToRGB555", kPixFmtARGB1555, kPixFmtRGB555},
    {"RGB888ToRGB565", kPixFmtRGB888, kPixFmtRGB565},
    {"RGB888ToARGB8888IsOpaque", kPixFmtRGB888, kPixFmtARGB8888},
    {"XRGB8888ToARGB1555SetsTheAlphaBit", kPixFmtXRGB8888, kPixFmtARGB1555},
    {"XRGB8888ToRGB888", kPixFmtXRGB8888, kPixFmtRGB888},
    {"ARGB8888ToARGB4444", kPixFmtARGB8888, kPixFmtARGB4444},
};

// More than twice the 63 pixels of a full run, so long stretches have to be split. In row 1 the 70
// equal pixels need a second run for the last 7, and 60 keyed pixels and 10 equal ones follow.
constexpr int kSourceWidth = 140;
constexpr int kSourceHeight = 4;

// Raw source pixels: literals, long repeats, keyed stretches and short pairs.
uint32_t RawPixel(int x, int y, uint32_t key, uint32_t bits)
{
    // 32 bits are a case of their own because shifting a 32-bit value by 32 is undefined. For 16
    // bits the mask is 0xFFFF.
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    switch (y) {
    case 0:
        return (static_cast<uint32_t>(x) * 0x9E3779B1u >> 7) & mask;
    case 1:
        return x < 70 ? (0x5A5A5A5Au & mask) : (x < 130 ? key : (0x12345678u & mask));
    case 2:
        // Pixels come in pairs: x 0 and 1 are keyed, 2 and 3 hold 0x01010101 cut to the mask, 4
        // and 5 hold 0x02020202, then 6 and 7 are keyed again. Runs this short make the encoder
        // change kind often.
        return (x / 2) % 3 == 0 ? key : (static_cast<uint32_t>(x / 2) * 0x01010101u & mask);
    default:
        return (x % 5 < 3) ? key : (static_cast<uint32_t>(x) * 0x00A3C5E7u & mask);
    }
}

// The colour a source pixel stands for, as the sprite reads it.
uint32_t SourceColour(const tGLPixFmt& format, uint32_t raw)
{
    // Five-bit channels are shifted up with zeros below, not spread over the full range: raw
    // 0x7C1F gives 0xFFF800F8. Bit 15 of a 16-bit pixel and the top byte of a 32-bit one are
    // dropped and the colour is made opaque; only palette entries bring their own alpha.
    switch (format.mGetBitsPerPixel()) {
    case 8:
        return TestPalette()[raw].mARGB();
    case 16:
        return 0xFF000000u | (raw & 0x1F) << 3 | (raw >> 5 & 0x1F) << 11 | (raw >> 10 & 0x1F) << 19;
    default:
        return 0xFF000000u | (raw & 0xFFFFFF);
    }
}

class SpriteConversions : public ::testing::TestWithParam<tConversionCase> {};

TEST_P(SpriteConversions, DrawTheSourceColoursPackedAndLeaveKeyedPixels)
{
    const tGLPixFmt from(GetParam().fSourceCode);
    const tGLPixFmt to(GetParam().fDestinationCode);
    const uint32_t bits = from.mGetBitsPerPixel();
    // The key is planted in the source as a raw pixel, but mCreate takes it as an index or a
    // colour. For 16 bits raw 0x7C1F therefore becomes the key 0xF800F8, by the same expansion as
    // the pixels.
    const uint32_t rawKey = bits == 8 ? 3 : (bits == 16 ? 0x7C1F : 0x00FF00FF);
    tSource source(from, kSourceWidth, kSourceHeight, [&](int x, int y) { return RawPixel(x, y, rawKey, bits); });
    // The key is a source value: an index, or the colour 0x00RRGGBB.
    const uint32_t key = bits == 8 ? rawKey : SourceColour(from, rawKey) & 0xFFFFFF;
    tGLSprite sprite;
    ASSERT_TRUE(sprite.mCreate(&to, source.fSurface.mGet(), true, key));

    // At (6, 3) on 150 × 8 the image leaves 6 columns on the left, 4 on the right, 3 rows above
    // and 1 below. Reading pixel (0, 0) before the draw gives the fill value at the destination's
    // own depth.
    tMemorySurface destination(to, kSourceWidth + 10, kSourceHeight + 4, kUntouched);
    const uint32_t untouched = destination.mPixel(0, 0);
    ASSERT_TRUE(sprite.mDraw(destination.mGet(), nullptr, 6, 3));
    EXPECT_EQ(destination->mGetLockCount(), 0);
    EXPECT_EQ(source.fSurface->mGetLockCount(), 0);
    for (int y = 0; y < kSourceHeight + 4; ++y)
        for (int x = 0; x < kSourceWidth + 10; ++x) {
            uint32_t expected = untouched;
            const int sx = x - 6;
            const int sy = y - 3;
            if (sx >= 0 && sx < kSourceWidth && sy >= 0 && sy < kSourceHeight) {
                const uint32_t raw = RawPixel(sx, sy, rawKey, bits);
                const uint32_t colour = SourceColour(from, raw);
                // Colours are compared without alpha, so several raw values can match: in a 16-bit
                // source both 0x7C1F and 0xFC1F are keyed. Computing this per pixel also covers
                // pattern pixels that happen to equal the key.
                const bool keyed = bits == 8 ? raw == key : (colour & 0xFFFFFF) == key;
                // A palettized destination receives the index itself; the others receive the
                // colour packed into their format.
                if (!keyed)
                    expected = to.mIsPalettized() ? raw : to.PackPixelRGB(tGLColor::FromARGB(colour));
            }
            ASSERT_EQ(destination.mPixel(x, y), expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Formats, SpriteConversions, ::testing::ValuesIn(kConversionCases),
                         [](const ::testing::TestParamInfo<tConversionCase>& info) {
                             return std::string(info.param.fName);
                         });

// --- placing and clipping ---

// A 16-bit sprite of 20 × 10 whose pixel (x, y) is 0x100 * y + x + 1, keyed nowhere.
class SpriteDrawing : public ::testing::Test {
protected:
    // mCreate must run before a test sets a hot spot, since it resets it. A fatal failure here
    // keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(fSprite.mCreate(&fFormat, fSource.fSurface.mGet(), false, 0));
        ASSERT_TRUE(fDestination.mCreated());
    }

    // The last pixel (19, 9) is 0x914, so every value fits 15 bits, none is 0 and none equals the
    // fill 0xA5A5.
    static uint32_t Pixel(int x, int y) { return static_cast<uint32_t>(0x100 * y + x + 1); }

    // Every destination pixel: the sprite pixel that (x, y) shows when the sprite's
    // pixel (0, 0) is at (originX, originY) and only the given part of the sprite within
    // the given area is drawn; untouched elsewhere.
    void ExpectDrawn(int originX, int originY, const tGLRect& part, const tGLRect& area)
    {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const int sx = x - originX;
                const int sy = y - originY;
                // Area is in destination coordinates and part in sprite coordinates, both with
                // right and bottom excluded. Passing {0, 0, 0, 0} for them therefore expects a
                // destination without a single drawn pixel.
                const bool drawn = x >= area.fLeft && x < area.fRight && y >= area.fTop && y < area.fBottom &&
                                   sx >= part.fLeft && sx < part.fRight && sy >= part.fTop && sy < part.fBottom;
                ASSERT_EQ(fDestination.mPixel(x, y), drawn ? Pixel(sx, sy) : 0xA5A5u) << x << "," << y;
            }
        EXPECT_EQ(fDestination->mGetLockCount(), 0);
    }

    const tGLPixFmt fFormat{kPixFmtRGB555};
    tSource fSource{tGLPixFmt(kPixFmtRGB555), 20, 10, [](int x, int y) {
                        // 5-5-5 pixels whose colour packs back to the same value
                        return Pixel(x, y) & 0x7FFF;
                    }};
    tMemorySurface fDestination{tGLPixFmt(kPixFmtRGB555), 40, 40, kUntouched};
    tGLSprite fSprite;
};

TEST_F(SpriteDrawing, TheHotSpotIsSubtractedFromThePosition)
{
    // Drawing at (5, 5) with the hot spot at (5, 5) puts the image's corner at (0, 0).
    fSprite.mSetHotSpot(5, 5);
    EXPECT_EQ(fSprite.mGetHotX(), 5);
    EXPECT_EQ(fSprite.mGetHotY(), 5);
    ASSERT_TRUE(fSprite.mDraw(fDestination.mGet(), nullptr, 5, 5));
    EXPECT_EQ(fDestination.mPixel(0, 0), Pixel(0, 0));
    ExpectDrawn(0, 0, {0, 0, 20, 10}, {0, 0, 40, 40});
}

TEST_F(SpriteDrawing, PartlyOutsideTheDestinationWritesOnlyTheOverlap)
{
    // Seven columns and three rows are cut off, so destination pixel (0, 0) shows sprite pixel (7,
    // 3), value 0x308. At (35, 36) below, only 5 columns and 4 rows fit.
    ASSERT_TRUE(fSprite.mDraw(fDestination.mGet(), nullptr, -7, -3));
    ExpectDrawn(-7, -3, {0, 0, 20, 10}, {0, 0, 40, 40});
    // Clears what the first draw left; ExpectDrawn checks the whole surface and would report those
    // pixels.
    ASSERT_TRUE(fDestination->mFillRect(0xA5A5, nullptr));
    ASSERT_TRUE(fSprite.mDraw(fDestination.mGet(), nullptr, 35, 36));
    ExpectDrawn(35, 36, {0, 0, 20, 10}, {0, 0, 40, 40});
}

TEST_F(SpriteDrawing, TheClipCutsTheImage)
{
    // The sprite spans x 3 to 22 and y 2 to 11, so the clip cuts all four sides and leaves sprite
    // columns 5 to 13 and rows 2 to 6.
    const tGLRect clip{8, 4, 17, 9};
    ASSERT_TRUE(fSprite.mDraw(fDestination.mGet(), &clip, 3, 2));
    ExpectDrawn(3, 2, {0, 0, 20, 10}, clip);
}

TEST_F(SpriteDrawing, APartIsDrawnAtThePositionFromItsOwnCorner)
{
    ASSERT_TRUE(fSprite.mDrawPart(fDestination.mGet(), nullptr, 10, 10, 4, 3, 9, 5));
    // The image's pixel (4, 3) lands on (10, 10).
    EXPECT_EQ(fDestination.mPixel(10, 10), Pixel(4, 3));
    // The origin is where pixel (0, 0) would lie: 10 - 4 = 6 and 10 - 3 = 7. The part of 9 × 5
    // from (4, 3) ends before (13, 8).
    ExpectDrawn(6, 7, {4, 3, 13, 8}, {0, 0, 40, 40});
}

TEST_F(SpriteDrawing, WhollyOutsideTheClipDrawsNothingAndSucceeds)
{
    const tGLRect clip{0, 0, 10, 10};
    // The sprite starts exactly on the clip's excluded right edge; in the next call it ends
    // exactly at the destination's left edge.
    EXPECT_TRUE(fSprite.mDraw(fDestination.mGet(), &clip, 10, 0));
    EXPECT_TRUE(fSprite.mDraw(fDestination.mGet(), nullptr, -20, 0));
    EXPECT_TRUE(fSprite.mDraw(fDestination.mGet(), nullptr, 0x7FFFFFF0, -0x7FFFFFF0));
    // Position minus hot spot does not fit 32 bits here. Wrapped around it would give the origin
    // (-2, 1), which is on the surface, so a wrapping subtraction would show up as drawn pixels.
    fSprite.mSetHotSpot(-0x7FFFFFFF, 0x7FFFFFFF);
    EXPECT_TRUE(fSprite.mDraw(fDestination.mGet(), nullptr, 0x7FFFFFFF, -0x7FFFFFFF - 1));
    ExpectDrawn(0, 0, {0, 0, 0, 0}, {0, 0, 0, 0});
}

TEST_F(SpriteDrawing, AClipMissingTheDestinationFailsWithTheDestinationUnlocked)
{
    // Starts at the destination's excluded right edge, so clip and destination share no pixel.
    // That is a failure, whereas a sprite lying outside a usable clip succeeds and draws nothing.
    const tGLRect clip{40, 0, 60, 10};
    EXPECT_FALSE(fSprite.mDraw(fDestination.mGet(), &clip, 0, 0));
    const tGLRect empty{5, 5, 5, 9};
    EXPECT_FALSE(fSprite.mDraw(fDestination.mGet(), &empty, 0, 0));
    ExpectDrawn(0, 0, {0, 0, 0, 0}, {0, 0, 0, 0});
}

// A surface whose lock always fails.
class tUnlockableSurface : public tSysMemSurf {
public:
    bool mLock() override { return false; }
};

struct tRefusalCase {
    const char* fName;
    std::function<bool(tGLSprite&, tGLSurface*)> fDraw;
};

void PrintTo(const tRefusalCase& c, std::ostream* out)
{
    *out << c.fName;
}

// The sprite is 20 × 10, so 16 + 5 = 21 and 6 + 5 = 11 each pass the edge by one. In the last case
// 1 + 0x7FFFFFFF overflows an int, and a plain sum turned negative would look as if it fitted.
const std::vector<tRefusalCase> kRefusalCases = {
    {"NoDestination", [](tGLSprite& s, tGLSurface*) { return s.mDraw(nullptr, nullptr, 0, 0); }},
    {"NegativeSourceX", [](tGLSprite& s, tGLSurface* d) { return s.mDrawPart(d, nullptr, 0, 0, -1, 0, 5, 5); }},
    {"NegativeSourceY", [](tGLSprite& s, tGLSurface* d) { return s.mDrawPart(d, nullptr, 0, 0, 0, -1, 5, 5); }},
    {"PartPastTheRight", [](tGLSprite& s, tGLSurface* d) { return s.mDrawPart(d, nullptr, 0, 0, 16, 0, 5, 5); }},
    {"PartPastTheBottom", [](tGLSprite& s, tGLSurface* d) { return s.mDrawPart(d, nullptr, 0, 0, 0, 6, 5, 5); }},
    {"PartWidthOverflowing",
     [](tGLSprite& s, tGLSurface* d) { return s.mDrawPart(d, nullptr, 0, 0, 1, 0, 0x7FFFFFFF, 5); }},
};

// Adds the parameter to the existing fixture, so each case gets a fresh sprite and destination
// from SpriteDrawing.
class SpriteRefusals : public SpriteDrawing, public ::testing::WithParamInterface<tRefusalCase> {};

TEST_P(SpriteRefusals, FailWithoutTouchingTheDestination)
{
    EXPECT_FALSE(GetParam().fDraw(fSprite, fDestination.mGet()));
    ExpectDrawn(0, 0, {0, 0, 0, 0}, {0, 0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(Arguments, SpriteRefusals, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<tRefusalCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST_F(SpriteDrawing, ADestinationOfAnotherFormatOrOneThatCannotBeLockedIsRefused)
{
    // RGB565 has the same pixel size as the sprite's RGB555, so only the difference in format can
    // cause the refusal.
    tMemorySurface rgb565(tGLPixFmt(kPixFmtRGB565), 40, 40, kUntouched);
    EXPECT_FALSE(fSprite.mDraw(rgb565.mGet(), nullptr, 0, 0));
    EXPECT_EQ(rgb565.mBytes(), std::vector<uint8_t>(rgb565.mBytes().size(), kUntouched));

    // The pixels live outside the surface, with a pitch of 80 bytes for 40 pixels of 2, so they
    // can be inspected although the surface refuses to lock.
    std::vector<uint8_t> bytes(80 * 40, kUntouched);
    tUnlockableSurface unlockable;
    ASSERT_TRUE(unlockable.mCreate(fFormat, 40, 40, 80, bytes.data()));
    EXPECT_FALSE(fSprite.mDraw(&unlockable, nullptr, 0, 0));
    EXPECT_EQ(bytes, std::vector<uint8_t>(bytes.size(), kUntouched));
}

TEST(GLSprite, CustomFormatsOfEqualMasksButAnotherPixelSizeAreRefused)
{
    // Equal as formats (code 10 compares masks only), but a 32-bit image drawn as if
    // it fitted 16-bit rows would write past them.
    const tGLPixFmt wide(32, 0x001F, 0x03E0, 0x7C00, 0);
    const tGLPixFmt narrow(16, 0x001F, 0x03E0, 0x7C00, 0);
    ASSERT_EQ(wide.mGetCode(), kPixFmtCustom);
    // States the premise: comparing formats alone does not tell these two apart, so the refusal
    // has to rest on the pixel size as well.
    ASSERT_TRUE(wide == narrow);
    tSource source(tGLPixFmt(kPixFmtRGB888), 30, 2, [](int x, int) { return static_cast<uint32_t>(x * 0x10101); });
    tGLSprite sprite;
    ASSERT_TRUE(sprite.mCreate(&wide, source.fSurface.mGet(), false, 0));
    tMemorySurface destination(narrow, 30, 2, kUntouched);
    EXPECT_FALSE(sprite.mDraw(destination.mGet(), nullptr, 0, 0));
    EXPECT_EQ(destination.mBytes(), std::vector<uint8_t>(destination.mBytes().size(), kUntouched));
}

// --- life cycle ---

TEST(GLSprite, StartsEmptyAndDrawsNothing)
{
    tGLSprite sprite;
    EXPECT_EQ(sprite.mGetData(), nullptr);
    EXPECT_EQ(sprite.mGetPixFmt().mGetCode(), kPixFmtNone);
    EXPECT_EQ(sprite.mGetWidth(), 0);
    EXPECT_EQ(sprite.mGetHotX(), 0);
    tMemorySurface destination(tGLPixFmt(kPixFmtRGB565), 4, 4);
    EXPECT_FALSE(sprite.mDraw(destination.mGet(), nullptr, 0, 0));
}

// Three rows need a table of 3 × 4 = 12 bytes, so the first offset is 12: the first row's runs
// start right behind the table.
TEST(GLSprite, CreateRecordsTheSourceAndKeyAndLeavesTheSourceUnlocked)
{
    const tGLPixFmt pal8(kPixFmtPal8);
    tSource source(pal8, 7, 3, [](int x, int y) { return static_cast<uint32_t>(x + y); });
    tGLSprite sprite;
    // Set before mCreate so that the 0 checked at the end proves a reset and not just the initial
    // value.
    sprite.mSetHotSpot(2, 2);
    ASSERT_TRUE(sprite.mCreate(&pal8, source.fSurface.mGet(), true, 4));
    EXPECT_EQ(sprite.mGetWidth(), 7);
    EXPECT_EQ(sprite.mGetHeight(), 3);
    EXPECT_TRUE(sprite.mIsKeyed());
    EXPECT_EQ(sprite.mGetKeyValue(), 4u);
    EXPECT_EQ(sprite.mGetPixFmt(), pal8);
    EXPECT_EQ(sprite.mGetHotX(), 0);  // the release before encoding resets the hot spot
    EXPECT_EQ(source.fSurface->mGetLockCount(), 0);
    // The row table holds byte offsets from the image's start.
    EXPECT_EQ(nPlatform::GetLittleEndian<uint32_t>(sprite.mGetData()), 12u);
}

TEST(GLSprite, CreateRefusesMissingArgumentsAndSourcesThatCannotBeLocked)
{
    const tGLPixFmt pal8(kPixFmtPal8);
    tSource source(pal8, 4, 4, [](int x, int) { return static_cast<uint32_t>(x); });
    tGLSprite sprite;
    ASSERT_TRUE(sprite.mCreate(&pal8, source.fSurface.mGet(), false, 0));
    const uint8_t* image = sprite.mGetData();
    // A null source or format is refused before anything is released.
    EXPECT_FALSE(sprite.mCreate(&pal8, nullptr, false, 0));
    EXPECT_FALSE(sprite.mCreate(nullptr, source.fSurface.mGet(), false, 0));
    EXPECT_EQ(sprite.mGetData(), image);
    EXPECT_EQ(source.fSurface->mGetLockCount(), 0);
    // Never given any pixels, so it cannot be locked. The sprite must find this out before it lets
    // go of the image it holds.
    tSysMemSurf uncreated;
    EXPECT_FALSE(sprite.mCreate(&pal8, &uncreated, false, 0));
    EXPECT_EQ(sprite.mGetData(), image);
    EXPECT_EQ(EncodeSprite(&pal8, &uncreated, false, 0), nullptr);
}

TEST(GLSprite, ReleaseAndResetEmptyTheSprite)
{
    const tGLPixFmt pal8(kPixFmtPal8);
    tSource source(pal8, 4, 4, [](int x, int) { return static_cast<uint32_t>(x); });
    tGLSprite sprite;
    ASSERT_TRUE(sprite.mCreate(&pal8, source.fSurface.mGet(), true, 1));
    sprite.mSetHotSpot(1, 2);
    sprite.mRelease();
    EXPECT_EQ(sprite.mGetData(), nullptr);
    EXPECT_EQ(sprite.mGetPixFmt().mGetCode(), kPixFmtNone);
    EXPECT_EQ(sprite.mGetHotY(), 0);
    EXPECT_FALSE(sprite.mIsKeyed());
    // Gives mReset an image to free; after mRelease there is none left.
    ASSERT_TRUE(sprite.mCreate(&pal8, source.fSurface.mGet(), false, 0));
    sprite.mReset();  // frees the image it owns (the leak checker watches)
    EXPECT_EQ(sprite.mGetData(), nullptr);
    EXPECT_EQ(sprite.mGetHeight(), 0);
}

TEST(GLSprite, BottomUpSourcesEncodeTheirFirstRowFirst)
{
    std::vector<uint8_t> bytes = {9, 9, 9, 9, 1, 2, 3, 4};  // stored last row first
    tSysMemSurf source;
    const tGLPixFmt pal8(kPixFmtPal8);
    // The pointer names the top row and the negative pitch steps back 4 bytes per row, so row 0 is
    // 1, 2, 3, 4 and row 1 the four nines at the start of the buffer.
    ASSERT_TRUE(source.mCreate(pal8, 4, 2, -4, bytes.data() + 4));
    tGLSprite sprite;
    ASSERT_TRUE(sprite.mCreate(&pal8, &source, false, 0));
    EXPECT_EQ(RowRuns(sprite, &source, 0), tRuns({Literal({1, 2, 3, 4})}));
    EXPECT_EQ(RowRuns(sprite, &source, 1), tRuns({Repeat(4, 9)}));
}

}  // namespace
