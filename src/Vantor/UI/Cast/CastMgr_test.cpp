/*
 * Checks opening, id numbering, locking and error reporting of tCastMgr on casts that tCastWriter
 * builds in memory and Put stores in the program folder. A test adds assets, writes the bytes,
 * opens the file by name and then works by id, so the order of the mAdd calls fixes the ids
 * expected later. Failures are compared as text: the fixture's string table maps an error key to
 * its own name, and ErrorOf returns that name. The tests use the fixture's fCasts, except the
 * last, which opens gCastMgr because the object tree asks that one.
 */
#include "Vantor/UI/Cast/CastMgr.h"

#include "Vantor/UI/Cast/ByteStream.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Core/AssetSource.h"
#include "Vantor/UI/Core/ObjBase.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nCastTest::ErrorOf;
using nCastTest::Narrow;
using nCastTest::Sprite2x2;
using CastMgrTest = nCastTest::CastTest;

// The version decides the record's layout: tCastWriter puts the name after the record when the
// version is below tAsset::kCurrentVersion, which tests reach by passing 152 instead of 153.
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

TEST_F(CastMgrTest, BothMagicSpellingsOpenAndIdsNamesAndNullsFollowTheRecords)
{
    tCastWriter writer;
    writer.mAdd(Bound("box", 10, 20));
    writer.mAddItem(Bmp("pic"), Sprite2x2());
    writer.mAdd(Bound("box", 30, 40, 152));
    // The second pass opens over the first without mClose, so a count of 3 also shows that a new
    // open replaces the earlier assets; appending would give 6.
    for (uint32_t magic : {tCastMgr::kMagic, tCastMgr::kReversedMagic}) {
        Put("menu.x5", writer.mCastBytes(magic));
        ASSERT_TRUE(fCasts.mOpen("menu.x5"));
        EXPECT_EQ(fCasts.mGetAssetCount(), 3u);
        // Ids start at 1, so 0 and 4 are the nearest ids on either side of the three records.
        EXPECT_EQ(fCasts.mGetCast(0), nullptr);
        EXPECT_EQ(fCasts.mGetCast(4), nullptr);
        auto* first = dynamic_cast<tBoundAsset*>(fCasts.mGetCast(1));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->fId, 1u);
        EXPECT_EQ(first->fWidth, 10);
        auto* old = dynamic_cast<tBoundAsset*>(fCasts.mGetCast(3));
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->fVersion, 152);
        // A version 152 record has its name behind the record, so this shows the reader fetched it
        // from there. Leaving those bytes unread would misplace any record that follows.
        EXPECT_EQ(Narrow(old->fName), "box");
        EXPECT_EQ(old->fClassName.mLength(), 0);
        EXPECT_EQ(old->fHeight, 40);
        EXPECT_EQ(fCasts.mFindByName("box"), 3u) << "the later asset of a name wins";
        EXPECT_EQ(fCasts.mFindByName("pic"), 2u);
        EXPECT_EQ(fCasts.mFindByName("none"), 0u);
        EXPECT_EQ(fCasts.mGetCasts().size(), 1u);
        // A plain cast gets a directory entry as well, named after its file without the extension.
        EXPECT_EQ(Narrow(fCasts.mGetCasts()[0].fName), "menu");
    }
}

TEST_F(CastMgrTest, HeaderFaultsRaiseTheirKeys)
{
    tCastWriter writer;
    writer.mAdd(Bound("a", 1, 1));
    Put("deep.x5", writer.mCastBytes(tCastMgr::kMagic, 8));
    EXPECT_EQ(ErrorOf([&] { fCasts.mOpen("deep.x5"); }), "???") << "the table has no text for this key";
    // With a text for the key, the message is that text; the depth is checked before
    // the directory, which lies past the end here.
    MakeFile("prog/keys.txt", nCastTest::KeyTable({"tX5Error_X5CAST_WrongBitDepth"}));
    fStrings.mLoad("keys.txt", false);
    std::vector<uint8_t> deep = writer.mCastBytes(tCastMgr::kMagic, 8);
    // Fourteen bytes are exactly the header: 4 for the magic, 6 for three u16 and 4 for D. Offset
    // 10 is the low byte of D, so D changes from 14 to 255, far past the end of the file.
    deep.resize(14);
    deep[10] = 0xFF;
    Put("deep.x5", deep);
    EXPECT_EQ(ErrorOf([&] { fCasts.mOpen("deep.x5"); }), "tX5Error_X5CAST_WrongBitDepth");
    Put("tag.x5", writer.mCastBytes(0x12345678));
    EXPECT_EQ(ErrorOf([&] { fCasts.mOpen("tag.x5"); }), "tX5Error_X5CAST_BadTag");
    // Six bytes hold a valid magic and one u16, so the tag can be read and the failure falls in
    // the rest of the header.
    Put("cut.x5", {'M', 'D', 'M', '!', 0, 0});
    EXPECT_EQ(ErrorOf([&] { fCasts.mOpen("cut.x5"); }), "tX5Error_X5CAST_CorruptHeader");
    // This message has the file name behind the key's text, unlike the other header errors.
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
    // The folders in the first entry must be dropped, since the file was stored as plain main.x5.
    // Ids become 1 and 2 for main, 3 and 4 for extra.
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
    // A relative id counts from the start of the cast that holds the first argument. Id 3 lies in
    // the second cast, with two ids before it, so 2 becomes 2 + 2 = 4; id 1 lies in the first, so
    // 2 stays 2. Id 9 is in no cast and leaves the number unchanged, and a relative id of 0 stays
    // 0.
    EXPECT_EQ(fCasts.mResolveId(3, 2), 4u);
    EXPECT_EQ(fCasts.mResolveId(1, 2), 2u);
    EXPECT_EQ(fCasts.mResolveId(9, 2), 2u);
    EXPECT_EQ(fCasts.mResolveId(3, 0), 0u);
    // Item data lies in each cast's own file, so locking id 4 has to switch the open file to
    // extra.x5, and locking id 1 afterwards has to switch it back.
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
    // The second lock returns the same pointer and only raises the count to 2; loading again would
    // leave the first caller with a different block.
    EXPECT_EQ(fCasts.mLockSprite(1), data);
    fCasts.mUnlockSprite(1);
    EXPECT_EQ(fCasts.mFindItemData(1), data);
    EXPECT_TRUE(fCasts.mGetCastItem(1)->fLockCount == 1);
    // mUnlockItem reports whether there was a lock to give back. This call takes the count from 1
    // to 0 and frees the data; the next one finds 0, returns false and must not take the count to
    // -1.
    EXPECT_TRUE(fCasts.mUnlockItem(1));
    EXPECT_EQ(fCasts.mFindItemData(1), nullptr);
    EXPECT_FALSE(fCasts.mUnlockItem(1));
    EXPECT_EQ(fCasts.mGetCastItem(1)->fLockCount, 0);

    // Id 2 exists but is a bound asset without sprite data, while id 3 has 21 bytes that load but
    // do not form a sprite. Both end in the same key, and the refused data must not stay loaded.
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
    // The rate codes 0x11, 0x22 and 0x44 stand for 11025, 22050 and 44100. The format number is
    // the channel count, plus 2 for 16-bit samples: mono 8-bit gives 1, stereo 16-bit gives 2 + 2
    // = 4.
    const tSound sounds[] = {
        {1, 0x22, 8, 22050, 1}, {1, 0x11, 16, 11025, 3}, {2, 0x44, 8, 44100, 2}, {2, 0x22, 16, 22050, 4}};
    tCastWriter writer;
    for (const tSound& s : sounds)
        writer.mAddItem(std::make_unique<tCastItem>(4, 1), MakeSoundData(s.fChannels, s.fRate, s.fBits, {1, 2, 3}));
    // Each bad sound has one wrong field, the rate code 0x56 or a channel count of 3, so that the
    // key raised can only come from that field.
    const uint32_t badRate = writer.mAddItem(std::make_unique<tCastItem>(4, 1), MakeSoundData(1, 0x56, 8, {}));
    const uint32_t badFormat = writer.mAddItem(std::make_unique<tCastItem>(4, 1), MakeSoundData(3, 0x22, 8, {}));
    std::vector<uint8_t> palette(1024);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>(i * 7);
    const uint32_t good = writer.mAddItem(std::make_unique<tCastItem>(5, 1), palette);
    // One byte short of the required 1024, the closest size that must be refused.
    const uint32_t small = writer.mAddItem(std::make_unique<tCastItem>(5, 1), std::vector<uint8_t>(1023));
    Put("snd.x5", writer.mCastBytes());
    ASSERT_TRUE(fCasts.mOpen("snd.x5"));

    for (uint32_t id = 1; id <= 4; ++id) {
        tSoundInfo info;
        ASSERT_TRUE(fCasts.mGetSoundInfo(id, info));
        EXPECT_EQ(info.fRate, sounds[id - 1].fWantRate);
        EXPECT_EQ(info.fFormat, sounds[id - 1].fWantFormat);
        // The info points past the 78-byte sound header straight at the samples, so the size is
        // the item's 81 bytes less 78, which leaves 3.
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
    // Kind 7 has no class, so the reader cannot tell that its record is four bytes long. It gives
    // up on this cast here, and "b" behind it keeps id 3 but stays null.
    first.mAddRaw(7, {0, 0, 0, 0});
    first.mAdd(Bound("b", 1, 1));
    tCastWriter second;
    second.mAdd(Bound("c", 1, 1));
    Put("first.x5", first.mCastBytes());
    Put("second.x5", second.mCastBytes());
    Put("all.qdx", WriteCastIndex({{"first", &first}, {"second", &second}}));
    // The capture has to exist before mOpen, because the message is traced while the records are
    // read.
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
    // Id 4 shows that the lost records still count: "c" follows the three ids of the first cast
    // and is read from its own position in the index.
    ASSERT_NE(fCasts.mGetCast(4), nullptr);
    EXPECT_EQ(Narrow(fCasts.mGetCast(4)->fName), "c");
    EXPECT_EQ(fCasts.mFindByName("c"), 4u);
}

std::vector<uint8_t> BadSprite()
{
    return std::vector<uint8_t>(21, 0xFF);
}

TEST_F(CastMgrTest, ASequenceLocksItsMembersAndTheLastUnlockReleasesThem)
{
    // A second cast holds the sequence: its relative ids resolve past the first cast.
    tCastWriter first;
    first.mAdd(Bound("pad", 1, 1));
    tCastWriter second;
    for (const char* name : {"s1", "s2", "s3", "s4"})
        second.mAddItem(Bmp(name), Sprite2x2());
    // Frame 0: a three-sprite track ending at member 3; frame 1: member 4; type 5 none.
    const uint32_t seq = second.mAddItem(std::make_unique<tCastItem>(22, 1),
                                         MakeSequenceData(2, {{{0, 2, 3, 0, 0}}, {{1, 1, 4, 0, 0}, {1, 5, 9, 0, 0}}}));
    Put("first.x5", first.mCastBytes());
    Put("second.x5", second.mCastBytes());
    Put("all.qdx", WriteCastIndex({{"first", &first}, {"second", &second}}));
    ASSERT_TRUE(fCasts.mOpen("all.qdx"));
    // The writer returned 5, the id within the second cast; the one asset of the first cast comes
    // before it, which makes 6.
    const uint32_t sequence = 1 + seq;
    ASSERT_NE(fCasts.mLockSequence(sequence), nullptr);
    for (uint32_t id = 2; id <= 5; ++id)
        EXPECT_EQ(fCasts.mGetCastItem(id)->fLockCount, 1) << id;
    ASSERT_NE(fCasts.mLockSequence(sequence), nullptr);
    EXPECT_EQ(fCasts.mGetCastItem(2)->fLockCount, 1) << "members are locked at the first lock only";
    // The count goes from 2 to 1 here, so data and members must stay; only the next unlock
    // releases them.
    fCasts.mUnlockSequence(sequence);
    EXPECT_NE(fCasts.mFindItemData(sequence), nullptr);
    fCasts.mUnlockSequence(sequence);
    EXPECT_EQ(fCasts.mFindItemData(sequence), nullptr);
    for (uint32_t id = 2; id <= 5; ++id) {
        EXPECT_EQ(fCasts.mGetCastItem(id)->fLockCount, 0) << id;
        EXPECT_EQ(fCasts.mFindItemData(id), nullptr) << id;
    }
    fCasts.mUnlockSequence(sequence);  // nothing left to release
    EXPECT_EQ(fCasts.mGetCastItem(sequence)->fLockCount, 0);
}

struct tSequenceCase {
    const char* fName;
    uint16_t fSprite;  // the type-2 entry's last member
    std::string fError;
};
// GoogleTest finds this overload by the argument's namespace and prints the case name; without it
// the parameter would appear as raw bytes.
void PrintTo(const tSequenceCase& c, std::ostream* out)
{
    *out << c.fName;
}

class SequenceFailure : public CastMgrTest, public ::testing::WithParamInterface<tSequenceCase> {};

// Members 1 and 3 are sprites, 2 is refused by validation, 4 is a sound.
TEST_P(SequenceFailure, UnlocksWhatItLockedAndFreesTheSequence)
{
    tCastWriter writer;
    writer.mAddItem(Bmp("good"), Sprite2x2());
    writer.mAddItem(Bmp("bad"), BadSprite());
    writer.mAddItem(Bmp("good2"), Sprite2x2());
    writer.mAddItem(std::make_unique<tCastItem>(4, 1), MakeSoundData(1, 0x22, 8, {}));
    // The single type 2 entry makes the sequence use the three members fSprite - 2 to fSprite. The
    // sequence itself is member 5.
    const uint32_t seq =
        writer.mAddItem(std::make_unique<tCastItem>(22, 1), MakeSequenceData(1, {{{0, 2, GetParam().fSprite, 0, 0}}}));
    Put("seq.x5", writer.mCastBytes());
    ASSERT_TRUE(fCasts.mOpen("seq.x5"));
    // The second round proves that the first left nothing behind: a count stuck at 1 would make
    // the next lock take the data as loaded and raise no error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(ErrorOf([&] { fCasts.mLockSequence(seq); }), GetParam().fError);
        EXPECT_EQ(fCasts.mFindItemData(seq), nullptr);
        EXPECT_EQ(fCasts.mGetCastItem(seq)->fLockCount, 0) << "a later lock tries again";
        EXPECT_EQ(fCasts.mGetCastItem(1)->fLockCount, 0);
        EXPECT_EQ(fCasts.mFindItemData(1), nullptr);
        EXPECT_EQ(fCasts.mGetCastItem(3)->fLockCount, 0);
    }
}

// Sprite 3 needs members 1 to 3 and fails at 2 after 1 was locked. Sprite 5 needs 3 to 5 and meets
// the sound at 4 with 3 locked. Sprite 1 would need -1 and 0, which lie before the cast, and 60000
// lies far behind its five members.
const tSequenceCase kSequenceCases[] = {
    {"MemberFailsValidation", 3, "tX5Error_X5CAST_ReadSprite"},
    {"MemberIsNoSprite", 5, "tX5Error_X5CAST_ReadSprite"},
    {"MembersBeforeTheCast", 1, "tX5Error_X5CAST_ReadSprite"},
    {"MembersPastTheCast", 60000, "tX5Error_X5CAST_ReadSprite"},
};

INSTANTIATE_TEST_SUITE_P(Members, SequenceFailure, ::testing::ValuesIn(kSequenceCases),
                         [](const ::testing::TestParamInfo<tSequenceCase>& info) {
                             // The name becomes part of the test's name, so a case name must be
                             // unique and use only letters and digits.
                             return std::string(info.param.fName);
                         });

TEST_F(CastMgrTest, ASequenceWhoseDataCannotBeReadGetsItsLockCountBack)
{
    tCastWriter writer;
    auto sequence = std::make_unique<tCastItem>(22, 1);
    // The offset lies far past the end of this small file. The item goes in through mAdd, since
    // mAddItem would overwrite offset and size with real ones.
    sequence->fOffset = 1000000;
    sequence->fSize = 12;
    writer.mAdd(std::move(sequence));
    Put("s.x5", writer.mCastBytes());
    ASSERT_TRUE(fCasts.mOpen("s.x5"));
    EXPECT_EQ(ErrorOf([&] { fCasts.mLockSequence(1); }), "tX5Error_X5CAST_ReadSequence");
    EXPECT_EQ(fCasts.mGetCastItem(1)->fLockCount, 0);
    // Only id 1 exists; an unknown id raises the same key as unreadable data.
    EXPECT_EQ(ErrorOf([&] { fCasts.mLockSequence(2); }), "tX5Error_X5CAST_ReadSequence");
}

// The object tree asks the global manager: a member number of an object in the second
// cast of an index names a member of that cast, not of the first.
TEST_F(CastMgrTest, TheGlobalManagerResolvesMembersInTheObjectsOwnCast)
{
    tCastWriter main;
    main.mAdd(Bound("one", 1, 1));
    main.mAdd(Bound("two", 1, 1));
    tCastWriter second;
    second.mAdd(Bound("three", 2, 2, 152));
    second.mAddItem(Bmp("four"), Sprite2x2());
    Put("main.x5", main.mCastBytes());
    Put("extra.x5", second.mCastBytes());
    Put("casts.qdx", WriteCastIndex({{"main", &main}, {"extra", &second}}));
    tUIAssetSource* source = GetUIAssetSource();
    ASSERT_NE(source, nullptr);
    tObjBase object;
    object.mSetAssetId(3);
    // Without casts the answers are those of no source at all.
    EXPECT_EQ(object.mAbsoluteAssetId(2), 2);
    EXPECT_EQ(object.mGetAssetVersion(), tUIAssetSource::kDefaultVersion);

    // The fixture's fCasts has no part here: the source answers from gCastMgr, which is why the
    // answers change only with this call.
    ASSERT_TRUE(gCastMgr.mOpen("casts.qdx"));
    // Object id 3 is the first of the second cast, so its member 2 is 2 + 2 = 4. Moving the object
    // to id 1 below turns the same number into 2.
    EXPECT_EQ(object.mAbsoluteAssetId(2), 4);
    EXPECT_EQ(object.mAbsoluteAssetId(0), 0);
    EXPECT_EQ(object.mGetAssetVersion(), 152);
    object.mSetAssetId(1);
    EXPECT_EQ(object.mAbsoluteAssetId(2), 2);
    EXPECT_EQ(object.mGetAssetVersion(), 153);
    tString name;
    ASSERT_TRUE(source->mAssetName(4, name));
    EXPECT_EQ(Narrow(name), "four");
    EXPECT_FALSE(source->mAssetName(5, name));
    EXPECT_FALSE(source->mAssetName(-1, name));

    // A held sprite given back through the source is unlocked once.
    void* held = gCastMgr.mLockSprite(4);
    ASSERT_NE(held, nullptr);
    source->mReleaseSprite(held);
    EXPECT_EQ(gCastMgr.mGetCastItem(4)->fLockCount, 0);
    // Releasing the same pointer again must find no lock to give back; the count stays 0 instead
    // of dropping to -1.
    source->mReleaseSprite(held);
    EXPECT_EQ(gCastMgr.mGetCastItem(4)->fLockCount, 0);
    // TearDown closes only fCasts, so the global manager has to be closed here or its casts would
    // remain for later tests.
    gCastMgr.mClose();
}

}  // namespace
