/*
 * Checks that asset records survive the trip through the cast writer and the cast manager, and
 * pins the exact bytes of a few of them. Fill gives an asset values according to its class,
 * Written turns it into bytes, and the parameterized test compares those bytes before and after
 * the trip, once for version 152 and once for 153. The remaining tests build single assets or
 * scripts and look at record layout, defaults and which kinds hold a script.
 */
#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Cast/ByteStream.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nCastTest::Narrow;
using AssetKindsTest = nCastTest::CastTest;

// Code whose header announces named entries: E = 9, one named entry.
tScriptCode SomeScript()
{
    tScriptCode script;
    script.fVariables.push_back({"score", 1});
    script.fVariables.push_back({"label", 7});
    script.fWord = 0xABCD;
    // The length is passed with the bytes because the first byte is zero: a string taken up to its
    // terminator would be empty.
    const char code[] = {0, 9, 0, 1, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
    script.fCode = tString(code, static_cast<int32_t>(sizeof code));
    script.fEntryNames[tString("pressed")] = 24;
    return script;
}

tTextRecord SomeText()
{
    tTextRecord text;
    text.fText = "label";
    text.fStyleWord = 0x01000100;
    text.fColors[0] = 0x7FFF;
    text.fColors[2] = 0x1F;
    text.fStringId = 3;
    return text;
}

// Gives every field a value other than its default.
void Fill(tAsset& asset, uint16_t version)
{
    asset.fVersion = version;
    asset.fName = "member";
    // Records older than the current version hold no class name, so one is set only where it would
    // be written.
    if (version >= tAsset::kCurrentVersion)
        asset.fClassName = "tGameWidget";
    // The casts are separate tests rather than else branches because one asset can match several:
    // a tBmpAsset is also a tCastItem and gets the values of both blocks.
    if (auto* a = dynamic_cast<tCastItem*>(&asset)) {
        a->fSize = 28;
        a->fOffset = 14;
    }
    if (auto* a = dynamic_cast<tBmpAsset*>(&asset)) {
        a->fByteA = 7;
        a->fByteB = 9;
    }
    if (auto* a = dynamic_cast<tGenericBmpAsset*>(&asset))
        a->fText = "generic bitmap";
    if (auto* a = dynamic_cast<tBoundAsset*>(&asset)) {
        a->fWidth = 320;
        a->fHeight = 200;
    }
    if (auto* a = dynamic_cast<tBrowserAsset*>(&asset)) {
        a->fText = "page.htm";
        a->fWord = 5;
    }
    if (auto* a = dynamic_cast<tStaticTextAsset*>(&asset))
        a->fTextRecord = SomeText();
    if (auto* a = dynamic_cast<tGenericRectAsset*>(&asset))
        a->fText = "rect";
    // Null for the kinds that hold no script, which skip this step.
    if (tScriptCode* script = asset.mGetControlPart())
        *script = SomeScript();
    if (auto* a = dynamic_cast<tButtonAsset*>(&asset)) {
        a->fOptions = tControlAsset::kHitAnywhere;
        a->fLabel = SomeText();
        a->fTargetName = "target";
        a->fTargetId = 12;
    }
    // The three lists have different lengths (2, 1 and 3), so lists read in the wrong order would
    // change the bytes.
    const tSpriteLists lists{{1, 2}, {3}, {4, 5, 6}};
    if (auto* a = dynamic_cast<tPushBtnAsset*>(&asset))
        a->fSprites = lists;
    if (auto* a = dynamic_cast<tValueBtnAsset*>(&asset)) {
        a->fLargestValue = 4;
        a->fSprites = lists;
    }
    if (auto* a = dynamic_cast<tPushRectAsset*>(&asset))
        a->fSize = tPoint16{40, 20};
    if (auto* a = dynamic_cast<tTextButtonAsset*>(&asset)) {
        a->fCaptionSize = tPoint16{60, 16};
        a->fColours.fColours[11] = 0x1234;
    }
    if (auto* a = dynamic_cast<tTextEditAsset*>(&asset)) {
        a->fPoint = tPoint16{100, 12};
        a->fText = "edit";
        a->fTextRecord = SomeText();
        a->fColours.fColours[5] = 0x4321;
        a->fWord = 8;
    }
    if (auto* a = dynamic_cast<tSliderAsset*>(&asset)) {
        a->fPoint = tPoint16{8, 100};
        a->fWord = 3;
        a->fText = "volume";
    }
    if (auto* a = dynamic_cast<tScrollBoxAsset*>(&asset)) {
        a->fPoint = tPoint16{200, 300};
        a->fWordA = 1;
        a->fWordB = 2;
        a->fText = "list";
    }
    if (auto* a = dynamic_cast<tNavigatorAsset*>(&asset)) {
        a->fSize = tPoint16{50, 40};
        a->fBoundName = "box";
        a->fBackground = 2;
        a->fViewRect = 3;
    }
    if (auto* a = dynamic_cast<tVisGroupAsset*>(&asset)) {
        a->fGroupWord = 0x55;
        // The last word of the second cell is 9 rather than the default 0, so that losing it would
        // show.
        a->fCells = {{1, 10, 20, 0}, {2, 30, 40, 9}};
    }
    if (auto* a = dynamic_cast<tRadioGroupAsset*>(&asset))
        a->fNotifierName = "choice";
    if (auto* a = dynamic_cast<tTableAsset*>(&asset)) {
        a->fArea = tPoint16{300, 200};
        // The fourth argument is the column gap, which the test reads back as 6. The two cells
        // added next are expected in the order of the calls, the named one second.
        a->mSetLayout(2, 1, 4, 6, 12);
        a->mAddCell(1, "", 2);
        a->mAddCell(0, "named", 3);
    }
}

// Two assets count as equal in these tests when mWrite gives the same bytes for both, so the asset
// classes need no comparison operator.
std::vector<uint8_t> Written(const tAsset& asset)
{
    tByteStream stream;
    asset.mWrite(stream);
    return stream.mGetBytes();
}

class EveryKind : public AssetKindsTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(EveryKind, EveryKindWrittenByTheCastWriterReadsBackEqual)
{
    const uint16_t version = GetParam();
    // These six of the numbers 1 to 26 have no class: CreateAsset gives null for them, and 20
    // assets reach the writer.
    const std::vector<uint16_t> noClass = {2, 6, 7, 14, 19, 20};
    tCastWriter writer;
    std::vector<std::vector<uint8_t>> expected;
    for (uint16_t kind = 1; kind <= 26; ++kind) {
        std::unique_ptr<tAsset> asset = CreateAsset(kind, 1);
        if (std::find(noClass.begin(), noClass.end(), kind) != noClass.end()) {
            EXPECT_EQ(asset, nullptr) << kind;
            continue;
        }
        ASSERT_NE(asset, nullptr) << kind;
        EXPECT_EQ(asset->fKind, kind);
        Fill(*asset, version);
        // The reader numbers assets by their place in the cast, not by kind: as kind 2 is skipped,
        // kind 3 becomes id 2.
        asset->fId = static_cast<uint32_t>(expected.size() + 1);
        // Has to come after the id is set and before the move below, which hands the asset to the
        // writer.
        expected.push_back(Written(*asset));
        writer.mAdd(std::move(asset));
    }
    Put("kinds.x5", writer.mCastBytes());
    ASSERT_TRUE(fCasts.mOpen("kinds.x5"));
    ASSERT_EQ(fCasts.mGetAssetCount(), expected.size());
    for (uint32_t id = 1; id <= fCasts.mGetAssetCount(); ++id) {
        const tAsset* read = fCasts.mGetCast(id);
        ASSERT_NE(read, nullptr) << id;
        // Compares one written form with another, so a field that mWrite left out would go
        // unnoticed here; the fields checked further down are compared directly.
        EXPECT_EQ(Written(*read), expected[id - 1]) << "kind " << read->fKind;
        EXPECT_EQ(Narrow(read->fName), "member");
        EXPECT_EQ(read->fVersion, version);
    }
    // Spot checks that the fields arrived where they belong.
    const auto ofKind = [&](uint16_t kind) -> tAsset* {
        // Gives the first asset of the kind. The pointer needs no null test because the loop above
        // has already asserted it for each id.
        for (uint32_t id = 1; id <= fCasts.mGetAssetCount(); ++id)
            if (fCasts.mGetCast(id)->fKind == kind)
                return fCasts.mGetCast(id);
        return nullptr;
    };
    auto* table = dynamic_cast<tTableAsset*>(ofKind(24));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->fCells.size(), 2u);
    EXPECT_EQ(Narrow(table->fCells[1].fMemberName), "named");
    EXPECT_EQ(table->fColumnGap, 6);
    auto* button = dynamic_cast<tPushBtnAsset*>(ofKind(8));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->fSprites.fHighlighted, (std::vector<uint32_t>{4, 5, 6}));
    EXPECT_EQ(Narrow(button->fTargetName), "target");
    EXPECT_EQ(button->fScript.fEntryNames.size(), 1u);
}

// The tests appear with the suffixes Version152 and Version153. gtest needs suffixes that are
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Versions, EveryKind, ::testing::Values(uint16_t{152}, uint16_t{153}),
                         [](const ::testing::TestParamInfo<uint16_t>& info) {
                             return "Version" + std::to_string(info.param);
                         });

// Each value takes the width at the same place in the second list: 2 writes a u16, anything else a
// u32. Values {13, 1} with widths {2, 4} give 0D 00 01 00 00 00. The width list must be at least
// as long as the value list, since its iterator is not compared with the end.
std::vector<uint8_t> Bytes(std::initializer_list<uint32_t> values, std::initializer_list<int> widths)
{
    tByteStream stream;
    auto width = widths.begin();
    for (uint32_t v : values) {
        if (*width == 2)
            stream << static_cast<uint16_t>(v);
        else
            stream << v;
        ++width;
    }
    return stream.mGetBytes();
}

TEST(AssetRecords, AVersion152BoundRecordHoldsIdVersionSizeThenTheName)
{
    tCastWriter writer;
    auto bound = std::make_unique<tBoundAsset>(13, 1);
    bound->fVersion = 152;
    bound->fName = "ab";
    // Set so that a writer storing it in spite of the old version would fail the comparison.
    bound->fClassName = "ignored";
    bound->fWidth = 7;
    bound->fHeight = 9;
    writer.mAdd(std::move(bound));
    // Kind, id, version, width, height and name length take 2+4+2+2+2+4 = 16 bytes; the two
    // letters bring the record to 18.
    std::vector<uint8_t> want = Bytes({13, 1, 152, 7, 9, 2}, {2, 4, 2, 2, 2, 4});
    want.push_back('a');
    want.push_back('b');
    EXPECT_EQ(writer.mRecordBytes(), want) << "no class name in an old record";
}

TEST(AssetRecords, ARadioGroupEndsWithItsNotifierNameFromVersion153)
{
    for (uint16_t version : {uint16_t{152}, uint16_t{153}}) {
        tCastWriter writer;
        auto radio = std::make_unique<tRadioGroupAsset>(17, 1);
        radio->fVersion = version;
        radio->fName = "nm";
        radio->fNotifierName = "notify";
        writer.mAdd(std::move(radio));
        const std::vector<uint8_t> bytes = writer.mRecordBytes();
        // Ten bytes suit both versions: a length of 6 and "notify", or four zero bytes, a length
        // of 2 and "nm". The expected strings state their length because the literals contain zero
        // bytes.
        const std::string tail(bytes.end() - 10, bytes.end());
        EXPECT_EQ(tail, version == 153 ? std::string("\x06\0\0\0notify", 10) : std::string("\0\0\0\0\x02\0\0\0nm", 10))
            << version;
    }
}

TEST(AssetRecords, NewAssetsStartWithTheirDefaults)
{
    tValueBtnAsset value(10, 1);
    EXPECT_EQ(value.fLargestValue, 1);
    tTableAsset table(24, 1);
    EXPECT_EQ(table.fRowGap, 5);
    EXPECT_EQ(table.fColumnGap, 5);
    EXPECT_EQ(table.fColumns, 0);
    EXPECT_EQ(table.fRows, 0);
    EXPECT_EQ(value.fVersion, 153);
    // 7 lies within the range of kinds but has no class, while 27 lies past its end.
    EXPECT_EQ(CreateAsset(7, 1), nullptr);
    EXPECT_EQ(CreateAsset(1, 0), nullptr) << "no asset for id 0";
    EXPECT_EQ(CreateAsset(27, 1), nullptr);
    EXPECT_TRUE(CreateAsset(22, 1)->mIsGroupKind());
    EXPECT_FALSE(CreateAsset(8, 1)->mIsGroupKind());
}

TEST(AssetRecords, OnlyControlsAndGroupsCarryAScript)
{
    const tScriptCode script = SomeScript();
    for (uint16_t kind : {uint16_t{3}, uint16_t{8}, uint16_t{11}, uint16_t{17}, uint16_t{23}}) {
        std::unique_ptr<tAsset> asset = CreateAsset(kind, 1);
        // The call goes through tAsset; the word read back below shows that it reached the asset's
        // own script.
        asset->mSetScript(script);
        ASSERT_NE(asset->mGetControlPart(), nullptr) << kind;
        EXPECT_EQ(asset->mGetControlPart()->fWord, script.fWord);
    }
    for (uint16_t kind : {uint16_t{1}, uint16_t{13}, uint16_t{24}})
        EXPECT_EQ(CreateAsset(kind, 1)->mGetControlPart(), nullptr) << kind;
}

TEST(AssetRecords, AScriptWithoutNamedEntriesStoresNoEntryTable)
{
    tScriptCode script;
    script.fCode = tString("\0\x08\0\x01", 4);  // E = 8: the old header holds no entries
    script.fEntryNames[tString("lost")] = 1;
    tByteStream out;
    script.mWrite(out);
    // The four code bytes and twelve bytes of other fields make 16; a stored entry would add to
    // that.
    EXPECT_EQ(out.mGetBytes().size(), 4u + 4u + 4u + 4u);
    // A new stream starts at position 0, whereas out stands behind the last byte it wrote.
    tByteStream in(out.mGetBytes());
    tScriptCode read;
    read.mRead(in);
    EXPECT_TRUE(read.fEntryNames.empty());
}

}  // namespace
