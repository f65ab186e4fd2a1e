/*
 * Checks the model manager's size lookups and checksum against size files written by each test.
 * The fixture gives every test a new tModelMgr, so no cached table or checksum carries over.
 * Because the manager caches both, the order of writing a file and calling the manager is part of
 * what is tested. Expected checksums come from a separate bitwise CRC, and the parameterized cases
 * inspect the parsed table directly.
 */
#include "fx/ModelMgr.h"

#include "fx/testing/FxTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nFxTest::FxTest;

// CRC-32, polynomial 0x04C11DB7, most significant bit first, one bit at a time.
uint32_t BitwiseCrc(const std::vector<uint8_t>& bytes, uint32_t crc)
{
    // Each byte enters at the top eight bits; whenever a set bit is shifted out, the polynomial is
    // folded in. The result is not inverted at the end.
    for (const uint8_t byte : bytes) {
        crc ^= uint32_t{byte} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

class ModelMgrTest : public FxTest {
protected:
    void WriteSizes(const std::string& text) { WriteText("assets/models/model.siz", text); }

    tModelMgr fManager;
};

TEST_F(ModelMgrTest, IsTheCommonLibrarysCrc)
{
    const tCRC32& crc = fManager;
    EXPECT_EQ(crc.Update(0xFFFFFFFFu, "a", 1), BitwiseCrc({'a'}, 0xFFFFFFFFu));
}

TEST_F(ModelMgrTest, NamesAreFoundUnderLowerCaseBackslashKeys)
{
    WriteSizes("assets\\models\\abc\\abc.mod\t2.5\n"
               "assets\\models\\Big\\big.mod\t7\n"
               "assets/models/fwd/fwd.mod\t3\n");
    EXPECT_FLOAT_EQ(fManager.GetModelSize("assets/models/Abc/abc.mod"), 2.5f);
    EXPECT_FLOAT_EQ(fManager.GetModelSize("ASSETS\\MODELS\\ABC\\ABC.MOD"), 2.5f);
    // Only the lookup name is normalised: it asks for big\big.mod while the table keeps
    // Big\big.mod as written, so even the file's own spelling misses on the next line.
    EXPECT_EQ(fManager.GetModelSize("assets/models/Big/big.mod"), 0.0f);
    EXPECT_EQ(fManager.GetModelSize("assets\\models\\Big\\big.mod"), 0.0f);
    EXPECT_EQ(fManager.GetModelSize("assets/models/fwd/fwd.mod"), 0.0f);
    EXPECT_EQ(fManager.GetModelSize("assets/models/none/none.mod"), 0.0f);
}

TEST_F(ModelMgrTest, TheSecondLineOfAKeyWins)
{
    // The middle line ends in CR LF to cover the carriage return being dropped.
    WriteSizes("a.mod\t1.0\nb.mod\t4\r\na.mod\t2.0\n");
    EXPECT_FLOAT_EQ(fManager.GetModelSize("a.mod"), 2.0f);
    EXPECT_FLOAT_EQ(fManager.GetModelSize("b.mod"), 4.0f);
}

TEST_F(ModelMgrTest, TheTableIsReadOnce)
{
    WriteSizes("a.mod\t1.0\n");
    EXPECT_FLOAT_EQ(fManager.GetModelSize("a.mod"), 1.0f);
    WriteSizes("a.mod\t9.0\n");
    // The table is no longer empty, so the rewritten file is not opened; 9.0 would appear only
    // after mReset.
    EXPECT_FLOAT_EQ(fManager.GetModelSize("a.mod"), 1.0f);
}

TEST_F(ModelMgrTest, AChangedFileKeepsTheFirstChecksumAndCountsAsChanged)
{
    WriteSizes("a.mod\t1.0\n");
    const uint32_t first = fManager.GetModelSizeCrc();
    EXPECT_EQ(first, BitwiseCrc(Read("assets/models/model.siz"), 0xFFFFFFFFu));
    EXPECT_EQ(first, fManager.FileCRC(fFolder / "assets/models/model.siz", 0xFFFFFFFFu));
    EXPECT_FALSE(fManager.HasModelSizeChanged());
    WriteSizes("a.mod\t1.5\n");
    EXPECT_EQ(fManager.GetModelSizeCrc(), first);
    // The comparison does not store the new sum, so the old one is still returned afterwards.
    EXPECT_TRUE(fManager.HasModelSizeChanged());
    EXPECT_EQ(fManager.GetModelSizeCrc(), first);
}

TEST_F(ModelMgrTest, TheChangeTestCachesTheChecksumFirst)
{
    WriteSizes("a.mod\t1.0\n");
    // With nothing cached, both sides of the comparison are computed from the same file, and the
    // call leaves the sum cached.
    EXPECT_FALSE(fManager.HasModelSizeChanged());
    const uint32_t cached = fManager.GetModelSizeCrc();
    EXPECT_EQ(cached, BitwiseCrc(Read("assets/models/model.siz"), 0xFFFFFFFFu));
}

TEST_F(ModelMgrTest, WithoutASizeFileEverythingIsZero)
{
    EXPECT_EQ(fManager.GetModelSize("assets/models/abc/abc.mod"), 0.0f);
    // The 0 of a missing file is cached like any other sum, since only kNoChecksum means not
    // computed yet. Once a file exists, its sum is compared with that 0.
    EXPECT_EQ(fManager.GetModelSizeCrc(), 0u);
    EXPECT_FALSE(fManager.HasModelSizeChanged());
    // The table is tried again by the next lookup; the checksum stays cached.
    WriteSizes("assets\\models\\abc\\abc.mod\t2\n");
    EXPECT_FLOAT_EQ(fManager.GetModelSize("assets/models/abc/abc.mod"), 2.0f);
    EXPECT_EQ(fManager.GetModelSizeCrc(), 0u);
    EXPECT_TRUE(fManager.HasModelSizeChanged());
}

// A case with fSize 0 expects a wholly empty table and its fKey is not looked at, so an entry
// whose number is 0 cannot be expressed here.
struct tLineCase {
    const char* fName;
    std::string fText;
    const char* fKey;
    float fSize;  // 0: nothing added
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's bytes.
void PrintTo(const tLineCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ModelMgrLineTest : public ModelMgrTest, public ::testing::WithParamInterface<tLineCase> {};

TEST_P(ModelMgrLineTest, LinesYieldAKeyAndANumberOrNothing)
{
    WriteSizes(GetParam().fText);
    // The lookup serves only to load the table; its result does not matter.
    fManager.GetModelSize("x");
    if (GetParam().fSize == 0.0f) {
        EXPECT_TRUE(fManager.mGetTable().empty());
    } else {
        // Stops the test when the key is missing, as at() would then throw.
        ASSERT_EQ(fManager.mGetTable().count(GetParam().fKey), 1u);
        EXPECT_FLOAT_EQ(fManager.mGetTable().at(GetParam().fKey), GetParam().fSize);
    }
}

const std::string kLongKey(126, 'k');

// BlankBeforeNumber passes because any run of blanks may separate key and number. In the last case
// 127 z's fill a piece that has no number, and the rest of the line parses alone as b.mod with 6.
INSTANTIATE_TEST_SUITE_P(
    Lines, ModelMgrLineTest,
    ::testing::Values(tLineCase{"Plain", "a.mod\t2.5\n", "a.mod", 2.5f},
                      tLineCase{"NoNumber", "a.mod\t\n", "a.mod", 0.0f},
                      tLineCase{"NotANumber", "a.mod\tbig\n", "a.mod", 0.0f},
                      tLineCase{"KeyOnly", "a.mod\n", "a.mod", 0.0f}, tLineCase{"Empty", "\n\n", "", 0.0f},
                      tLineCase{"BlankBeforeNumber", "a.mod 3\n", "a.mod", 3.0f},
                      tLineCase{"NoLineEnd", "a.mod\t4", "a.mod", 4.0f},
                      // 126 key characters and a tab fill the first 127-character piece; the
                      // number forms a piece of its own without a key.
                      tLineCase{"LongLineCut", kLongKey + "\t5\n", "k", 0.0f},
                      tLineCase{"LongLineSecondPiece", std::string(127, 'z') + "b.mod\t6\n", "b.mod", 6.0f}),
    [](const ::testing::TestParamInfo<tLineCase>& info) { return std::string(info.param.fName); });

TEST_F(ModelMgrTest, ALongLineIsReadInPiecesOf127Characters)
{
    // The first line splits into the key with its tab and then "5"; the 300 q's split into 127,
    // 127 and 46 plus the line feed. None of these pieces has both key and number, so only c.mod
    // is added.
    WriteSizes(kLongKey + "\t5\n" + std::string(300, 'q') + "\n" + "c.mod\t1\n");
    EXPECT_FLOAT_EQ(fManager.GetModelSize("c.mod"), 1.0f);
    EXPECT_EQ(fManager.GetModelSize(kLongKey), 0.0f);
    // Only the keys a piece gives: at most 127 characters each.
    for (const auto& [key, size] : fManager.mGetTable())
        EXPECT_LE(key.size(), 127u) << key;
}

}  // namespace
