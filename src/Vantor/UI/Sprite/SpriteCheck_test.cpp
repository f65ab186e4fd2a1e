// Damaged sprites: every case is refused, drawing it draws nothing, and (under the
// address sanitizer) checking it reads nothing outside the item, which is copied into
// a heap block of exactly its size.
#include "Vantor/UI/Sprite/SpriteBlit.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "platform/LittleEndian.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using tBytes = std::vector<uint8_t>;
using R = tUISpriteRun;
using nPlatform::GetLittleEndian;
using nPlatform::PutLittleEndian;

// Builds an intact 4 x 2 sprite for the given depth and encoding. The cases below patch fixed
// positions in its written bytes, so a change of size or runs here moves what they hit.
tUISpriteImage Good(int16_t bits, int16_t encoding)
{
    tUISpriteImage image;
    image.fWidth = 4;
    image.fHeight = 2;
    image.fBitsPerPixel = bits;
    image.fEncoding = encoding;
    if (bits == 8)
        image.fPalette.assign(256, 0x1234);
    if (encoding != nUISprite::kRunLength) {
        image.fPixels.assign(8, 3);
    } else if (bits == 32) {
        // The weight stream skips one pixel and draws three, so each colour stream carries exactly
        // 3 values. A row takes 4 + 2 + 2 + 5 = 13 bytes.
        for (int r = 0; r < 2; ++r)
            image.fStreams.push_back({tUISpriteRow{R::Literal({1, 2, 3})}, tUISpriteRow{R::Repeat(3, 4)},
                                      tUISpriteRow{R::Repeat(3, 5)},
                                      tUISpriteRow{R::Transparent(1), R::Literal({10, 20, 30})}});
    } else {
        // Two repeated and two literal pixels cover the width of 4 in five units: 5 bytes at 8
        // bits, 10 at 16.
        for (int r = 0; r < 2; ++r)
            image.fRows.push_back({R::Repeat(2, 7), R::Literal({1, 2})});
    }
    return image;
}

// Offsets of the parts after the header.
size_t TableAt(const tBytes& s)
{
    // The depth is read back from the sprite, so this must be called before a case overwrites that
    // field. The result is 532 for 8 bits and 20 otherwise, which is the row table of run-length
    // sprites and the pixels of raw ones.
    return nUISprite::kHeaderSize + (GetLittleEndian<int16_t>(s.data() + 10) == 8 ? nUISprite::kPaletteSize : 0);
}

void SetDataBytes(tBytes& s, uint32_t n)
{
    PutLittleEndian(s.data() + 16, n);
}
// Shortens the sprite and corrects its byte count to match, so that the check gets past kTooShort
// and reaches the later tests. n must be at least the header size.
void Truncate(tBytes& s, size_t n)
{
    s.resize(n);
    SetDataBytes(s, static_cast<uint32_t>(n - nUISprite::kHeaderSize));
}

// One case: fDamage changes the bytes written from fImage, and CheckSprite must then answer
// fExpected.
struct tDamage {
    std::string fName;
    tUISpriteImage fImage;
    std::function<void(tBytes&)> fDamage;
    tSpriteCheck fExpected;
};

// Each case starts from its own intact sprite and does one kind of damage, so the expected result
// can be traced to that damage alone.
std::vector<tDamage> Damages()
{
    std::vector<tDamage> all;
    // 32-bit raw is left out: the check asks for no pixel bytes there, so a byte count below the
    // layout cannot occur.
    const std::pair<int16_t, int16_t> layouts[] = {{8, 0}, {8, 1}, {16, 0}, {16, 1}, {8, 2}, {16, 2}, {32, 2}};
    for (const auto& [bits, encoding] : layouts) {
        const std::string tag = std::to_string(bits) + (encoding == 2 ? "Runs" : "Raw" + std::to_string(encoding));
        // The byte count keeps its old value and now promises one byte more than there is.
        all.push_back({tag + "ShorterThanItsByteCount", Good(bits, encoding), [](tBytes& s) { s.pop_back(); },
                       tSpriteCheck::kTooShort});
        // For runs, 7 bytes are one short of the smallest table here, 2 rows x 4 bytes. For raw
        // sprites, 5 bytes are fewer than the 8 pixels need at either depth.
        all.push_back(
            {tag + "ByteCountBelowTheLayout", Good(bits, encoding),
             [](tBytes& s) { Truncate(s, TableAt(s) + (GetLittleEndian<int16_t>(s.data() + 14) == 2 ? 7 : 5)); },
             tSpriteCheck::kBytesBelowLayout});
        all.push_back({tag + "UnknownDepth", Good(bits, encoding),
                       [](tBytes& s) { PutLittleEndian<int16_t>(s.data() + 10, 24); }, tSpriteCheck::kBadHeader});
        all.push_back({tag + "UnknownEncoding", Good(bits, encoding),
                       [](tBytes& s) { PutLittleEndian<int16_t>(s.data() + 14, 3); }, tSpriteCheck::kBadHeader});
        all.push_back({tag + "NegativeHeight", Good(bits, encoding),
                       [](tBytes& s) { PutLittleEndian<int16_t>(s.data() + 2, -1); }, tSpriteCheck::kBadHeader});
        // The remaining cases need a row table, runs or a checked opacity, which only run-length
        // sprites have.
        if (encoding != 2)
            continue;
        all.push_back({tag + "RowOffsetPastTheItem", Good(bits, encoding),
                       [](tBytes& s) {
                           // Patches the second row's entry, the red one at 32 bits where a row
                           // has four offsets, so the first row must be walked and accepted before
                           // the failure is found.
                           PutLittleEndian<uint32_t>(s.data() + TableAt(s) +
                                                         (GetLittleEndian<int16_t>(s.data() + 10) == 32 ? 16 : 4),
                                                     0x10000);
                       },
                       tSpriteCheck::kRowOutside});
        // Cuts the last value off the last literal, in the weight stream at 32 bits, while its
        // control still counts it.
        all.push_back(
            {tag + "RunPastTheItem", Good(bits, encoding),
             [](tBytes& s) { Truncate(s, s.size() - (GetLittleEndian<int16_t>(s.data() + 10) == 16 ? 2 : 1)); },
             tSpriteCheck::kRunOutside});
        all.push_back({tag + "OpacityAbove255", Good(bits, encoding),
                       [](tBytes& s) { PutLittleEndian<int16_t>(s.data() + 12, 256); }, tSpriteCheck::kBadHeader});
    }
    // Runs of count 0 and transparent runs without the repeat flag.
    {
        // Two rows make a table of 8 bytes, so TableAt + 8 is the first row's first control.
        tUISpriteImage image = Good(8, 2);
        all.push_back({"8RunsCountZero", image, [](tBytes& s) { s[TableAt(s) + 8] = 0x40; }, tSpriteCheck::kBadRun});
        all.push_back({"8RunsTransparentWithoutRepeat", image, [](tBytes& s) { s[TableAt(s) + 8] = 0x82; },
                       tSpriteCheck::kBadRun});
        tUISpriteImage words = Good(16, 2);
        all.push_back({"16RunsTransparentWithoutRepeat", words,
                       [](tBytes& s) { PutLittleEndian<uint16_t>(s.data() + TableAt(s) + 8, 0x8002); },
                       tSpriteCheck::kBadRun});
        all.push_back({"16RunsCountZero", words,
                       [](tBytes& s) { PutLittleEndian<uint16_t>(s.data() + TableAt(s) + 8, 0x4000); },
                       tSpriteCheck::kBadRun});
        // With four offsets for each of two rows the table takes 32 bytes, so TableAt + 32 is the
        // control of the first red stream, a literal of 3 that becomes 0x83.
        tUISpriteImage blend = Good(32, 2);
        all.push_back({"32ColourStreamWithTheTransparentBit", blend, [](tBytes& s) { s[TableAt(s) + 32] = 0x83; },
                       tSpriteCheck::kBadRun});
        all.push_back({"32WeightStreamOffsetPastTheItem", blend,
                       [](tBytes& s) { PutLittleEndian<uint32_t>(s.data() + TableAt(s) + 12, 0xFFFFFFF0u); },
                       tSpriteCheck::kRowOutside});
        // The last row's blue stream starts on the item's last byte, a literal of 30.
        all.push_back({"32ColourStreamRunsPastTheItem", blend,
                       [](tBytes& s) {
                           // The 26 stream bytes put the new offset at 25, which is still inside
                           // the data, so the offset passes and the run itself has to be refused.
                           const size_t streams = TableAt(s) + 32;
                           PutLittleEndian<uint32_t>(s.data() + TableAt(s) + 16 + 8,
                                                     static_cast<uint32_t>(s.size() - 1 - streams));
                       },
                       tSpriteCheck::kRunOutside});
    }
    // One byte less than the 20-byte header, so no field may be read.
    all.push_back({"ShorterThanTheHeader", Good(16, 0), [](tBytes& s) { s.resize(19); }, tSpriteCheck::kTooShort});
    return all;
}

TEST(SpriteCheck, TheGoodLayoutsPass)
{
    // Includes 32-bit raw, which passes although it is not drawn.
    const std::pair<int16_t, int16_t> layouts[] = {{8, 0}, {8, 1}, {16, 0}, {16, 1}, {8, 2}, {16, 2}, {32, 2}, {32, 0}};
    for (const auto& [bits, encoding] : layouts) {
        const tBytes sprite = WriteUISprite(Good(bits, encoding));
        EXPECT_EQ(CheckSprite(sprite.data(), sprite.size()), tSpriteCheck::kGood) << bits << "/" << encoding;
    }
}

TEST(SpriteCheck, EveryDamagedSpriteIsRefusedAndDrawsNothing)
{
    for (const tDamage& d : Damages()) {
        SCOPED_TRACE(d.fName);
        tBytes sprite = WriteUISprite(d.fImage);
        // The damage is done to the vector first because it may change the size; the heap block is
        // then allocated to fit.
        d.fDamage(sprite);
        // Exactly the item's bytes on the heap: a read past them is caught.
        auto item = std::make_unique<uint8_t[]>(sprite.size());
        std::copy(sprite.begin(), sprite.end(), item.get());
        EXPECT_EQ(CheckSprite(item.get(), sprite.size()), d.fExpected)
            << SpriteCheckText(CheckSprite(item.get(), sprite.size()));
        // A uniform fill lets the comparison below show any pixel that a refused draw has changed.
        std::vector<uint16_t> buffer(64, 0x0421);
        EXPECT_FALSE(
            DrawSpriteChecked(item.get(), sprite.size(), 0, 0, 0, 0, 8, 8, buffer.data(), 16, 8, false, 0, true));
        EXPECT_EQ(buffer, std::vector<uint16_t>(64, 0x0421));
        EXPECT_FALSE(SpriteHitTestChecked(item.get(), sprite.size(), 1, 1));
    }
}

TEST(SpriteCheck, AValidatedSpriteIsDrawnByTheCheckedForm)
{
    const tBytes sprite = WriteUISprite(Good(16, 2));
    std::vector<uint16_t> buffer(64, 0x0421);
    EXPECT_TRUE(
        DrawSpriteChecked(sprite.data(), sprite.size(), 0, 0, 0, 0, 8, 8, buffer.data(), 16, 8, false, 0, true));
    // The first row is 7, 7, 1, 2: index 0 comes from the repeat and index 3 from the end of the
    // literal, so both kinds of run are covered.
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(buffer[3], 2);
}

}  // namespace
