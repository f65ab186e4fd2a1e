// Damaged font files: the font is skipped, or stays listed without the damaged glyph (or,
// for a damaged name, without any key), and nothing reads outside the file.
#include "Vantor/UI/Text/FontStore.h"
#include "Vantor/UI/Text/FontTestSupport.h"
#include "Vantor/UI/Text/UniFont.h"
#include "platform/LittleEndian.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// How far the damage reaches: the file is refused and not counted; the font loads but cannot
// supply 'A'; or the font is counted yet answers to no key and no name.
enum class eOutcome { kSkipped, kGlyphAAbsent, kNeverMatches };

// One way to spoil a font that was valid when written, with the result expected from the store.
struct tDamage {
    const char* fName;
    bool fNamed;  // damage a type 3 font of face 201
    std::function<void(std::vector<uint8_t>&)> fDamage;
    eOutcome fOutcome;
};

// GoogleTest calls this to show a parameter, so a failing case is reported by its name.
void PrintTo(const tDamage& damage, std::ostream* out)
{
    *out << damage.fName;
}

// The layout fontgen's writer gives the test font of 'A' and 'B'.
constexpr size_t kTypeAt = 8;
constexpr size_t kFirstAt = 16;
constexpr size_t kLastAt = 18;
constexpr size_t kHeightAt = 20;
// Two characters need two 4-byte offsets, so the record of 'A' begins at 32 + 8 = 40. It holds a
// 2-byte tag, the width at 42 and the bitmap size at 46.
constexpr size_t kTableAt = 32;
constexpr size_t kGlyphAAt = kTableAt + 8;
constexpr size_t kWidthAAt = kGlyphAAt + 2;
constexpr size_t kSizeAAt = kGlyphAAt + 6;

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    nPlatform::PutLittleEndian(bytes.data() + at, value);
}

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at)
{
    return nPlatform::GetLittleEndian<uint32_t>(bytes.data() + at);
}

class DamagedFonts : public nFontTest::FontFolder, public testing::WithParamInterface<tDamage> {};

// Spoils one font, lists it ahead of a good one and loads both. The order matters: the good font
// must load after the bad one has gone through the same reader.
TEST_P(DamagedFonts, AreSkippedOrLoseTheGlyph)
{
    const tDamage& damage = GetParam();
    // The second-lowest byte of the key is the face: 0xC9 is 201, which a named font must carry in
    // its file, while the plain fonts use face 2.
    const uint32_t key = damage.fNamed ? 0x1C908u : 0x10208u;
    std::vector<uint8_t> bytes = nFontGen::WriteGlyphFont(damage.fNamed ? nFontTest::MakeNamedFont(key, u"Damaged")
                                                                        : nFontTest::MakeFont(key, 'A', 'B'));
    damage.fDamage(bytes);
    nTestFiles::WriteBytes(fTemp / "bad.fnt", bytes);
    WriteFont("good.fnt", nFontTest::MakeFont(0x10209u, 'A', 'B'));
    WriteList("bad.fnt\ngood.fnt\n");
    ASSERT_EQ(GetFontStore().mLoad(), tFontStore::kLoaded);
    // The good font has to deliver its glyph whatever happened to the file listed before it.
    EXPECT_NE(tUniFont(2, 1, 9).mGetGlyph('A'), nullptr);
    const uint32_t wanted = damage.fNamed ? 0x1C908u : 0x10208u;
    switch (damage.fOutcome) {
    case eOutcome::kSkipped:
        EXPECT_EQ(GetFontStore().mGetFontCount(), 1u);
        EXPECT_EQ(GetFontStore().mGetGlyph('A', wanted), nullptr);
        break;
    case eOutcome::kGlyphAAbsent:
        EXPECT_EQ(GetFontStore().mGetFontCount(), 2u);
        EXPECT_EQ(GetFontStore().mGetGlyph('A', wanted), nullptr);
        EXPECT_EQ(GetFontStore().mGetGlyph('A', wanted), nullptr);  // tried again, absent again
        // 'B' is asked for after 'A' has failed twice, so a failed glyph read must leave the
        // reader able to serve the same file again.
        EXPECT_NE(GetFontStore().mGetGlyph('B', wanted), nullptr);
        break;
    case eOutcome::kNeverMatches:
        // The font still counts as listed, which tells this outcome from a refused file.
        EXPECT_EQ(GetFontStore().mGetFontCount(), 2u);
        EXPECT_EQ(GetFontStore().mGetGlyph('A', wanted), nullptr);
        EXPECT_EQ(GetFontStore().mGetGlyph('B', 0x1C908u), nullptr);
        // A name that could not be read, or whose font lacks face 201, must not be registered
        // either.
        EXPECT_EQ(GetFontStore().mFaceFromName(tString("Damaged")), 0);
        break;
    }
}

// Each row changes as little as possible, so that one check of the loader decides the case. A cut
// to 38 bytes leaves 6 of the 8 table bytes, and a last character of 0xFFFF asks for 65471
// offsets, far more than the file holds. The huge values would pass if sizes were multiplied or
// added in 32 bits. The last row sets byte 13, the face byte of the key stored at 12, to 7.
const tDamage kDamages[] = {
    {"WrongMagic", false, [](std::vector<uint8_t>& b) { b[0] = 'P'; }, eOutcome::kSkipped},
    {"Type0", false, [](std::vector<uint8_t>& b) { Put32(b, kTypeAt, 0); }, eOutcome::kSkipped},
    {"Type4", false, [](std::vector<uint8_t>& b) { Put32(b, kTypeAt, 4); }, eOutcome::kSkipped},
    {"LastBelowFirst", false,
     [](std::vector<uint8_t>& b) {
         // With the range turned round the count is 65 - 66 + 1 = 0, which fits in any file; only
         // the comparison of first and last refuses it.
         nPlatform::PutLittleEndian<uint16_t>(b.data() + kFirstAt, 'B');
         nPlatform::PutLittleEndian<uint16_t>(b.data() + kLastAt, 'A');
     },
     eOutcome::kSkipped},
    {"HeaderCut", false, [](std::vector<uint8_t>& b) { b.resize(20); }, eOutcome::kSkipped},
    {"OffsetTableCut", false, [](std::vector<uint8_t>& b) { b.resize(kTableAt + 6); }, eOutcome::kSkipped},
    {"RangeLargerThanFile", false,
     [](std::vector<uint8_t>& b) { nPlatform::PutLittleEndian<uint16_t>(b.data() + kLastAt, 0xFFFF); },
     eOutcome::kSkipped},
    {"HeightAbsurd", false, [](std::vector<uint8_t>& b) { Put32(b, kHeightAt, 0x7FFFFFFFu); }, eOutcome::kSkipped},
    {"GlyphOffsetPastTheEnd", false,
     [](std::vector<uint8_t>& b) { Put32(b, kTableAt, static_cast<uint32_t>(b.size()) + 100); },
     eOutcome::kGlyphAAbsent},
    {"GlyphOffsetHuge", false, [](std::vector<uint8_t>& b) { Put32(b, kTableAt, 0xFFFFFFF0u); },
     eOutcome::kGlyphAAbsent},
    {"GlyphRecordCut", false, [](std::vector<uint8_t>& b) { Put32(b, kTableAt, static_cast<uint32_t>(b.size()) - 6); },
     eOutcome::kGlyphAAbsent},
    {"BitmapSizeLargerThanTheFile", false,
     [](std::vector<uint8_t>& b) { Put32(b, kSizeAAt, static_cast<uint32_t>(b.size())); }, eOutcome::kGlyphAAbsent},
    {"BitmapSizeHuge", false, [](std::vector<uint8_t>& b) { Put32(b, kSizeAAt, 0xFFFFFFFFu); },
     eOutcome::kGlyphAAbsent},
    {"BitmapSmallerThanItsRows", false, [](std::vector<uint8_t>& b) { Put32(b, kSizeAAt, 8); },
     eOutcome::kGlyphAAbsent},
    {"WidthNegative", false, [](std::vector<uint8_t>& b) { Put32(b, kWidthAAt, 0xFFFFFFFFu); },
     eOutcome::kGlyphAAbsent},
    {"WidthWiderThanItsBitmap", false, [](std::vector<uint8_t>& b) { Put32(b, kWidthAAt, 40); },
     eOutcome::kGlyphAAbsent},
    {"NameCountPastTheEnd", true,
     [](std::vector<uint8_t>& b) { Put32(b, Get32(b, 4), static_cast<uint32_t>(b.size())); }, eOutcome::kNeverMatches},
    {"NameCountHuge", true, [](std::vector<uint8_t>& b) { Put32(b, Get32(b, 4), 0xFFFFFFFFu); },
     eOutcome::kNeverMatches},
    {"NameOffsetPastTheEnd", true, [](std::vector<uint8_t>& b) { Put32(b, 4, static_cast<uint32_t>(b.size()) + 1); },
     eOutcome::kNeverMatches},
    {"NamedFontWithoutFace201", true, [](std::vector<uint8_t>& b) { b[13] = 7; }, eOutcome::kNeverMatches},
};

INSTANTIATE_TEST_SUITE_P(Fonts, DamagedFonts, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<tDamage>& info) { return std::string(info.param.fName); });

}  // namespace
