#include "Vantor/UI/Cast/CastMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/Base/String/ThrownText.h"
#include "Vantor/UI/Cast/ByteStream.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Scene/UIStringTable.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Stage/X5EngineErr.h"

namespace {

std::string Narrow(const tString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

std::vector<uint8_t> Sprite2x2()
{
    tUISpriteImage image;
    image.fWidth = 2;
    image.fHeight = 2;
    image.fPixels = {1, 2, 3, 4};
    return WriteUISprite(image);
}

std::unique_ptr<tBoundAsset> Bound(const char* name, uint16_t w, uint16_t h, uint16_t version = 153)
{
    auto asset = std::make_unique<tBoundAsset>(13, 1);
    asset->fName = name;
    asset->fWidth = w;
    asset->fHeight = h;
    asset->fVersion = version;
    return asset;
}

std::unique_ptr<tBmpAsset> Bmp(const char* name)
{
    auto asset = std::make_unique<tBmpAsset>(1, 1);
    asset->fName = name;
    return asset;
}

// The message of the error an action raises, or what it threw as text.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const tX5EngineErr& error) {
        return Narrow(error.mGetMessage());
    } catch (const char* text) {
        return text;
    }
    return "(none)";
}

class CastMgrTest : public nFileInterfaceTest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // Each key reads as itself, so that a test sees which one was raised.
        std::string table;
        for (const char* key : {"tX5Error_X5CAST_OpeningFile", "tX5Error_X5CAST_CorruptHeader",
                                "tX5Error_X5CAST_BadTag", "tX5Error_X5CAST_ReadSprite", "tX5Error_X5CAST_ReadCast",
                                "tX5Error_X5CAST_ReadSound", "tX5Error_X5CAST_BadSoundFreq",
                                "tX5Error_X5CAST_BadSoundFormat", "tX5Error_X5CAST_ReadPalette"}) {
            for (char c : "|" + std::string(key) + "|" + key + "\r\n") {
                table += '\0';
                table += c;
            }
        }
        MakeFile("prog/ux5.txt", table);
        fStrings.mLoad("ux5.txt", false);
        tUIStringTable::Install(&fStrings);
    }
    void TearDown() override
    {
        fCasts.mClose();
        tUIStringTable::Install(nullptr);
        FileTest::TearDown();
    }

    void Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        MakeFile("prog/" + name, std::string(bytes.begin(), bytes.end()));
    }

    twDebugPart fDebug;  // registered before the fixture starts the parts
    tUIStringTable fStrings;
    tCastMgr fCasts;
};

TEST_F(CastMgrTest, BothMagicSpellingsOpenAndIdsNamesAndNullsFollowTheRecords)
{
    tCastWriter writer;
    writer.mAdd(Bound("box", 10, 20));
    writer.mAddItem(Bmp("pic"), Sprite2x2());
    writer.mAdd(Bound("box", 30, 40, 152));
    for (uint32_t magic : {tCastMgr::kMagic, tCastMgr::kReversedMagic}) {
        Put("menu.x5", writer.mCastBytes(magic));
        ASSERT_TRUE(fCasts.mOpen("menu.x5"));
        EXPECT_EQ(fCasts.mGetAssetCount(), 3u);
        EXPECT_EQ(fCasts.mGetCast(0), nullptr);
        EXPECT_EQ(fCasts.mGetCast(4), nullptr);
        auto* first = dynamic_cast<tBoundAsset*>(fCasts.mGetCast(1));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->fId, 1u);
        EXPECT_EQ(first->fWidth, 10);
        auto* old = dynamic_cast<tBoundAsset*>(fCasts.mGetCast(3));
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->fVersion, 152);
        EXPECT_EQ(Narrow(old->fName), "box");
        EXPECT_EQ(old->fClassName.mLength(), 0);
        EXPECT_EQ(old->fHeight, 40);
        EXPECT_EQ(fCasts.mFindByName("box"), 3u) << "the later asset of a name wins";
        EXPECT_EQ(fCasts.mFindByName("pic"), 2u);
        EXPECT_EQ(fCasts.mFindByName("none"), 0u);
        EXPECT_EQ(fCasts.mGetCasts().size(), 1u);
        EXPECT_EQ(Narrow(fCasts.mGetCasts()[0].fName), "menu");
    }
}

TEST_F(CastMgrTest, HeaderFaultsRaiseTheirKeys)
{
    tCastWriter writer;
    writer.mAdd(Bound("a", 1, 1));
    Put("deep.x5", writer.mCastBytes(tCastMgr::kMagic, 8));
    EXPECT_EQ(ErrorOf([&] { fCasts.mOpen("deep.x5"); }), "???") << "the table has no text for this key";
    Put("tag.x5", writer.mCastBytes(0x12345678));
    EXPECT_EQ(ErrorOf([&] { fCasts.mOpen("tag.x5"); }), "tX5Error_X5CAST_BadTag");
    Put("cut.x5", {'M', 'D', 'M', '!', 0, 0});
    EXPECT_EQ(ErrorOf([&] { fCasts.mOpen("cut.x5"); }), "tX5Error_X5CAST_CorruptHeader");
    EXPECT_EQ(ErrorOf([&] { fCasts.mOpen("absent.x5"); }), "tX5Error_X5CAST_OpeningFile absent.x5");
}

TEST_F(CastMgrTest, AnUpperCaseQdxIsACastAndAnIndexOpensItsCastsByBareName)
{
    tCastWriter main;
    main.mAddItem(Bmp("one"), Sprite2x2());
    main.mAdd(Bound("two", 1, 1));
    tCastWriter second;
    second.mAdd(Bound("three", 2, 2));
    second.mAddItem(Bmp("four"), Sprite2x2());
    Put("main.x5", main.mCastBytes());
    Put("extra.x5", second.mCastBytes());
    Put("casts.qdx", WriteCastIndex({{"art\\menu\\main", &main}, {"extra", &second}}));
    // A name of its own: the file system matches names without regard to case.
    Put("single.QDX", main.mCastBytes());
    Put("single.x5", main.mCastBytes());  // the file id 1 then selects

    ASSERT_TRUE(fCasts.mOpen("single.QDX"));
    EXPECT_STREQ(fCasts.mGetPath(), "single.x5");
    EXPECT_EQ(fCasts.mGetAssetCount(), 2u);

    ASSERT_TRUE(fCasts.mOpen("casts.qdx"));
    EXPECT_EQ(fCasts.mGetAssetCount(), 4u);
    EXPECT_STREQ(fCasts.mGetPath(), "main.x5");
    EXPECT_EQ(fCasts.mFindByName("four"), 4u);
    EXPECT_EQ(fCasts.mResolveId(3, 2), 4u);
    EXPECT_EQ(fCasts.mResolveId(1, 2), 2u);
    EXPECT_EQ(fCasts.mResolveId(9, 2), 2u);
    EXPECT_EQ(fCasts.mResolveId(3, 0), 0u);
    ASSERT_NE(fCasts.mLockSprite(4), nullptr);
    EXPECT_STREQ(fCasts.mGetPath(), "extra.x5");
    fCasts.mUnlockSprite(4);
    ASSERT_NE(fCasts.mLockSprite(1), nullptr);
    EXPECT_STREQ(fCasts.mGetPath(), "main.x5");
    fCasts.mUnlockSprite(1);
}

TEST_F(CastMgrTest, ASpriteKeepsItsDataUntilTheLastUnlock)
{
    tCastWriter writer;
    writer.mAddItem(Bmp("pic"), Sprite2x2());
    writer.mAdd(Bound("box", 1, 1));
    writer.mAddItem(Bmp("bad"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21});
    Put("s.x5", writer.mCastBytes());
    ASSERT_TRUE(fCasts.mOpen("s.x5"));
    void* data = fCasts.mLockSprite(1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(fCasts.mLockSprite(1), data);
    fCasts.mUnlockSprite(1);
    EXPECT_EQ(fCasts.mFindItemData(1), data);
    EXPECT_TRUE(fCasts.mGetCastItem(1)->fLockCount == 1);
    EXPECT_TRUE(fCasts.mUnlockItem(1));
    EXPECT_EQ(fCasts.mFindItemData(1), nullptr);
    EXPECT_FALSE(fCasts.mUnlockItem(1));
    EXPECT_EQ(fCasts.mGetCastItem(1)->fLockCount, 0);

    EXPECT_EQ(ErrorOf([&] { fCasts.mLockSprite(2); }), "tX5Error_X5CAST_ReadSprite");
    EXPECT_EQ(ErrorOf([&] { fCasts.mLockSprite(3); }), "tX5Error_X5CAST_ReadSprite") << "refused by validation";
    EXPECT_EQ(fCasts.mFindItemData(3), nullptr);
}

TEST_F(CastMgrTest, SoundInfoReadsThreeHeaderBytesAndPalettesMustBe1024Bytes)
{
    struct tSound {
        uint8_t fChannels, fRate, fBits;
        uint32_t fWantRate, fWantFormat;
    };
    const tSound sounds[] = {{1, 0x22, 8, 22050, 1}, {1, 0x11, 16, 11025, 3}, {2, 0x44, 8, 44100, 2},
                             {2, 0x22, 16, 22050, 4}};
    tCastWriter writer;
    for (const tSound& s : sounds)
        writer.mAddItem(std::make_unique<tCastItem>(4, 1), MakeSoundData(s.fChannels, s.fRate, s.fBits, {1, 2, 3}));
    const uint32_t badRate = writer.mAddItem(std::make_unique<tCastItem>(4, 1), MakeSoundData(1, 0x56, 8, {}));
    const uint32_t badFormat = writer.mAddItem(std::make_unique<tCastItem>(4, 1), MakeSoundData(3, 0x22, 8, {}));
    std::vector<uint8_t> palette(1024);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>(i * 7);
    const uint32_t good = writer.mAddItem(std::make_unique<tCastItem>(5, 1), palette);
    const uint32_t small = writer.mAddItem(std::make_unique<tCastItem>(5, 1), std::vector<uint8_t>(1023));
    Put("snd.x5", writer.mCastBytes());
    ASSERT_TRUE(fCasts.mOpen("snd.x5"));

    for (uint32_t id = 1; id <= 4; ++id) {
        tSoundInfo info;
        ASSERT_TRUE(fCasts.mGetSoundInfo(id, info));
        EXPECT_EQ(info.fRate, sounds[id - 1].fWantRate);
        EXPECT_EQ(info.fFormat, sounds[id - 1].fWantFormat);
        EXPECT_EQ(info.fOffset, fCasts.mGetCastItem(id)->fOffset + 78);
        EXPECT_EQ(info.fSize, 3u);
        EXPECT_EQ(info.fPath, "snd.x5");
    }
    tSoundInfo info;
    EXPECT_EQ(ErrorOf([&] { fCasts.mGetSoundInfo(badRate, info); }), "tX5Error_X5CAST_BadSoundFreq");
    EXPECT_EQ(ErrorOf([&] { fCasts.mGetSoundInfo(badFormat, info); }), "tX5Error_X5CAST_BadSoundFormat");
    EXPECT_FALSE(fCasts.mGetSoundInfo(good, info)) << "not a sound";

    uint8_t out[1024] = {};
    ASSERT_TRUE(fCasts.mReadPalette(good, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 1024), palette);
    EXPECT_EQ(ErrorOf([&] { fCasts.mReadPalette(small, out); }), "tX5Error_X5CAST_ReadPalette");
}

TEST_F(CastMgrTest, AKindWithoutClassEndsItsCastButKeepsTheIdsAndTheNextCast)
{
    tCastWriter first;
    first.mAdd(Bound("a", 1, 1));
    first.mAddRaw(7, {0, 0, 0, 0});
    first.mAdd(Bound("b", 1, 1));
    tCastWriter second;
    second.mAdd(Bound("c", 1, 1));
    Put("first.x5", first.mCastBytes());
    Put("second.x5", second.mCastBytes());
    Put("all.qdx", WriteCastIndex({{"first", &first}, {"second", &second}}));
    tDebugPart::tCaptureText capture;
    ASSERT_TRUE(fCasts.mOpen("all.qdx"));
    const std::string text = capture.mText();
    const size_t at = text.find("error: bad asset!");
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find("error: bad asset!", at + 1), std::string::npos) << "once";
    EXPECT_EQ(fCasts.mGetAssetCount(), 4u);
    EXPECT_NE(fCasts.mGetCast(1), nullptr);
    EXPECT_EQ(fCasts.mGetCast(2), nullptr);
    EXPECT_EQ(fCasts.mGetCast(3), nullptr);
    ASSERT_NE(fCasts.mGetCast(4), nullptr);
    EXPECT_EQ(Narrow(fCasts.mGetCast(4)->fName), "c");
    EXPECT_EQ(fCasts.mFindByName("c"), 4u);
}

struct tDamage {
    const char* fName;
    std::function<void(std::vector<uint8_t>&)> fDamage;
};
void PrintTo(const tDamage& d, std::ostream* out) { *out << d.fName; }

class CastDamage : public CastMgrTest, public ::testing::WithParamInterface<tDamage> {};

// Directory of the damaged cast: 14 header + 2x2 sprite (28 bytes) = 42.
TEST_P(CastDamage, RaisesOrEndsTheCastWithoutCrashing)
{
    tCastWriter writer;
    writer.mAddItem(Bmp("pic"), Sprite2x2());
    writer.mAdd(Bound("box", 1, 1));
    std::vector<uint8_t> bytes = writer.mCastBytes();
    GetParam().fDamage(bytes);
    Put("bad.x5", bytes);
    try {
        fCasts.mOpen("bad.x5");
        // Opened: every lock either gives validated data or raises.
        for (uint32_t id = 1; id <= fCasts.mGetAssetCount(); ++id)
            if (fCasts.mGetCastItem(id) != nullptr) {
                try {
                    fCasts.mLockSprite(id);
                    fCasts.mUnlockSprite(id);
                } catch (const tX5EngineErr&) {
                }
            }
    } catch (const tX5EngineErr&) {
    } catch (const char* text) {
        EXPECT_TRUE(std::string(text) == "file read error" || std::string(text) == "file seek error") << text;
    }
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

const tDamage kDamages[] = {
    {"HeaderCut", [](std::vector<uint8_t>& b) { b.resize(9); }},
    {"DirectoryPastTheEnd", [](std::vector<uint8_t>& b) { Put32(b, 10, 0x7FFFFFF0); }},
    {"CountPastTheFile", [](std::vector<uint8_t>& b) { Put32(b, 46, 0xFFFFFFFF); }},
    {"RecordsCut", [](std::vector<uint8_t>& b) { b.resize(b.size() - 5); }},
    {"NameLengthPastTheFile", [](std::vector<uint8_t>& b) { Put32(b, 42 + 8 + 2 + 4 + 2, 0x7FFFFFFF); }},
    {"ItemOffsetPastTheEnd", [](std::vector<uint8_t>& b) {
         // First record: kind, id, version, name "pic" (4 + 3), class "" (4), size, offset.
         Put32(b, 42 + 8 + 2 + 4 + 2 + 7 + 4 + 4, 0xFFFFFFF0);
     }},
    {"ItemSizePastTheEnd", [](std::vector<uint8_t>& b) { Put32(b, 42 + 8 + 2 + 4 + 2 + 7 + 4, 0x7FFFFFFF); }},
    {"SpriteHeaderDamaged", [](std::vector<uint8_t>& b) { b[14] = 0xFF; b[15] = 0x7F; }},
};

INSTANTIATE_TEST_SUITE_P(Casts, CastDamage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<tDamage>& info) { return std::string(info.param.fName); });

TEST_F(CastMgrTest, EveryKindBuiltSoFarReadsBackEqualInBothVersions)
{
    for (uint16_t version : {uint16_t{152}, uint16_t{153}}) {
        tCastWriter writer;
        auto browser = std::make_unique<tBrowserAsset>(12, 1);
        browser->fWidth = 5;
        browser->fText = "url";
        browser->fWord = 99;
        auto text = std::make_unique<tStaticTextAsset>(21, 1);
        text->fTextRecord.fText = "hello";
        text->fTextRecord.fColors[2] = 0x123456;
        text->fTextRecord.fStringId = 7;
        auto rect = std::make_unique<tGenericRectAsset>(25, 1);
        rect->fText = "generic";
        auto bmp = std::make_unique<tGenericBmpAsset>(26, 1);
        bmp->fText = "gb";
        bmp->fByteA = 3;
        std::vector<tAsset*> written = {browser.get(), text.get(), rect.get(), bmp.get()};
        for (tAsset* a : written) {
            a->fVersion = version;
            a->fName = "n";
            if (version >= 153)
                a->fClassName = "tSomething";
        }
        writer.mAdd(std::move(browser));
        writer.mAdd(std::move(text));
        writer.mAdd(std::move(rect));
        writer.mAddItem(std::move(bmp), Sprite2x2());
        Put("kinds.x5", writer.mCastBytes());
        ASSERT_TRUE(fCasts.mOpen("kinds.x5"));
        ASSERT_EQ(fCasts.mGetAssetCount(), 4u);
        for (uint32_t id = 1; id <= 4; ++id) {
            // Written again, each read asset gives the bytes it was read from.
            tByteStream again;
            tByteStream original;
            fCasts.mGetCast(id)->mWrite(again);
            written[id - 1]->mWrite(original);
            EXPECT_EQ(again.mGetBytes(), original.mGetBytes()) << version << " " << id;
            EXPECT_EQ(Narrow(fCasts.mGetCast(id)->fName), "n");
        }
    }
}

}  // namespace
