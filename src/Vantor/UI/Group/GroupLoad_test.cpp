// Groups, radio groups, images and sequences made from a cast written in the test.
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Fader/BtnBase.h"
#include "Vantor/UI/Group/FindDescendant.h"
#include "Vantor/UI/Group/RadioGroup.h"
#include "Vantor/UI/Group/SeqScene.h"
#include "Vantor/UI/Group/VisSprite.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Scene/ObjectCreators.h"
#include "Vantor/UI/StaticText/StaticText.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The ids are the items' places in the cast, counted from 1 in the order SetUp adds them, so an
// item put in between shifts every later id.
constexpr uint32_t kImage = 1;   // a 2 x 2 image
constexpr uint32_t kImage2 = 2;  // another
constexpr uint32_t kValue = 3;   // a value button showing image 1
constexpr uint32_t kGroup = 4;   // the value button at (10, 20) and image 2's object at (30, 5)
constexpr uint32_t kRadio = 5;   // two value buttons
// A tBoundAsset, used as a member that exists but is no image.
constexpr uint32_t kNotImage = 6;
constexpr uint32_t kTrack = 9;       // images 7 to 9: a track button's three
constexpr uint32_t kSequence = 10;   // one frame: the track button in slot 0, image 1 in slot 1
constexpr uint32_t kText = 11;       // a 40 x 12 static text
constexpr uint32_t kTextGroup = 12;  // the static text at (3, 4)

// Low byte first: 0x1234 is written as 0x34, 0x12.
void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Builds the raw bytes of the sequence item: six words, a byte equal to the number of records, the
// records and the trailer. That is 12 + 1 + 2 * 9 + 32 = 63 bytes.
std::vector<uint8_t> OneFrame()
{
    std::vector<uint8_t> data;
    for (uint16_t v : {1, 2, 0xFFFF, 0xFFFF, 10, 0})
        Put16(data, v);
    data.push_back(2);
    // A record starts with its slot; the third number is the member and the last two are its
    // place, so the track button goes to (4, 6).
    const std::vector<std::vector<uint16_t>> records = {{0, 2, kTrack, 4, 6}, {1, 1, kImage, 0, 0}};
    for (const std::vector<uint16_t>& record : records) {
        // The slot takes one byte and the four numbers after it take two each, which makes 9 bytes
        // a record.
        data.push_back(static_cast<uint8_t>(record[0]));
        for (size_t i = 1; i < record.size(); ++i)
            Put16(data, record[i]);
    }
    data.resize(data.size() + 4 * 8, 0);  // the trailer, empty
    return data;
}

class GroupLoadTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        tCastWriter writer;
        auto image = std::make_unique<tBmpAsset>(1, 0);
        image->fName = "first";
        writer.mAddItem(std::move(image), nCastTest::Sprite2x2());
        writer.mAddItem(std::make_unique<tBmpAsset>(1, 0), nCastTest::Sprite2x2());
        auto value = std::make_unique<tValueBtnAsset>(10, 0);
        value->fLargestValue = 1;
        value->fSprites.fNormal = {kImage, kImage2};
        value->fName = "value";
        writer.mAdd(std::move(value));
        auto group = std::make_unique<tVisGroupAsset>(3, 0);
        group->fGroupWord = 0x55;
        // A cell names its member by id, followed by x and y. The bounds expected of the group
        // follow from these numbers.
        group->fCells = {tGroupCell{kValue, 10, 20, 0}, tGroupCell{kImage2, 30, 5, 0}};
        writer.mAdd(std::move(group));
        auto radio = std::make_unique<tRadioGroupAsset>(17, 0);
        // Both cells use the same member, so the group gets two separate buttons with one asset
        // id.
        radio->fCells = {tGroupCell{kValue, 0, 0, 0}, tGroupCell{kValue, 20, 0, 0}};
        writer.mAdd(std::move(radio));
        writer.mAdd(std::make_unique<tBoundAsset>(13, 0));
        for (int i = 0; i < 3; ++i)
            writer.mAddItem(std::make_unique<tBmpAsset>(1, 0), nCastTest::Sprite2x2());
        // The sequence is a plain item of kind 22 with hand-made bytes, so its layout is fixed by
        // OneFrame.
        writer.mAddItem(std::make_unique<tCastItem>(22, 0), OneFrame());
        auto text = std::make_unique<tStaticTextAsset>(21, 0);
        text->fWidth = 40;
        text->fHeight = 12;
        writer.mAdd(std::move(text));
        auto textGroup = std::make_unique<tVisGroupAsset>(3, 0);
        textGroup->fCells = {tGroupCell{kText, 3, 4, 0}};
        writer.mAdd(std::move(textGroup));
        Put("groups.x5", writer.mCastBytes());
        ASSERT_TRUE(gCastMgr.mOpen("groups.x5"));
        SetCurrentUIStage(&fScene);
    }
    void TearDown() override
    {
        SetCurrentUIStage(nullptr);
        gCastMgr.mClose();
        CastTest::TearDown();
    }
    // The id must name a cast item, because the result of the cast is used without a null check.
    uint16_t Locks(uint32_t id) { return dynamic_cast<tCastItem*>(gCastMgr.mGetCast(id))->fLockCount; }

    tMainStage fScene;
};

TEST_F(GroupLoadTest, AGroupAssetMakesItsMembersAtTheirPlacesAndStartsThem)
{
    std::unique_ptr<tObjBase> made(gCastMgr.mGetCast(kGroup)->mCreateObject(kGroup));
    auto* group = dynamic_cast<tVisGroup*>(made.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->mGetAssetId(), static_cast<int32_t>(kGroup));
    EXPECT_EQ(group->mGetOptions(), 0x55u);
    ASSERT_EQ(group->mGetChildCount(), 2u);
    auto* button = dynamic_cast<tValueBtn*>(FindDescendantById(group, kValue));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mGetPosition(), (tPoint16{10, 20}));
    EXPECT_EQ(button->mGetShownSprite(), kImage);
    // An image member is a plain image object: it shows nothing until given an image.
    tObjBase* image = FindDescendantById(group, kImage2);
    ASSERT_NE(dynamic_cast<tVisSprite*>(image), nullptr);
    EXPECT_EQ(image->mGetPosition(), (tPoint16{30, 5}));
    // The union takes the empty image object's place too.
    EXPECT_EQ(group->mGetBounds(), MakeRect16(10, 5, 30, 22));

    EXPECT_EQ(FindDescendantByName(group, tString("value")), button);
    EXPECT_EQ(FindDescendantByName(group, tString("nothing")), nullptr);
    EXPECT_EQ(FindDescendantById(group, kGroup), group);
    EXPECT_EQ(FindDescendantById(group, 99), nullptr);
    // The children are deleted while the group still exists; the unique_ptr then deletes the group
    // itself.
    DeleteChildren(group);
}

TEST_F(GroupLoadTest, GroupsAreMadeOnlyForGroupKinds)
{
    std::unique_ptr<tObjBase> radio(CreateGroupForAsset(kRadio));
    ASSERT_NE(dynamic_cast<tRadioGroup*>(radio.get()), nullptr);
    EXPECT_TRUE(IsVisGroup(radio.get()));
    EXPECT_EQ(radio->mGetAssetId(), static_cast<int32_t>(kRadio));
    EXPECT_EQ(radio->mGetChildCount(), 0u);  // made, not loaded

    // A member that is no group, id 0 and an id past the last member all give null.
    EXPECT_EQ(CreateGroupForAsset(kValue), nullptr);
    EXPECT_EQ(CreateGroupForAsset(0), nullptr);
    EXPECT_EQ(CreateGroupForAsset(99), nullptr);
    // The button's asset makes no object by itself, while CreateObjectForKind does when it is
    // given kind 10.
    EXPECT_EQ(gCastMgr.mGetCast(kValue)->mCreateObject(kValue), nullptr);
    std::unique_ptr<tObjBase> button(CreateObjectForKind(10, kValue));
    EXPECT_FALSE(IsVisGroup(button.get()));
    // The kind alone chooses the class: 22 gives a sequence scene although the id names a value
    // button.
    std::unique_ptr<tObjBase> scene(CreateObjectForKind(22, kValue));
    EXPECT_NE(dynamic_cast<tSeqScene*>(scene.get()), nullptr);
    std::unique_ptr<tObjBase> sprite(CreateObjectForKind(1, kImage));
    EXPECT_NE(dynamic_cast<tVisSprite*>(sprite.get()), nullptr);
    // These kinds give null even though the id passed with them names a real member.
    for (uint16_t kind : {2, 4, 14, 19, 20, 27})
        EXPECT_EQ(CreateObjectForKind(kind, kImage), nullptr) << kind;
}

TEST_F(GroupLoadTest, AStaticTextMemberIsMadeAsAStaticTextOfItsAssetsSize)
{
    std::unique_ptr<tObjBase> made(gCastMgr.mGetCast(kTextGroup)->mCreateObject(kTextGroup));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->mGetChildCount(), 1u);
    auto* text = dynamic_cast<tStaticText*>(FindDescendantById(made.get(), kText));
    ASSERT_NE(text, nullptr);
    // The place comes from the cell and the size from the asset: 3 + 40 = 43 and 4 + 12 = 16.
    EXPECT_EQ(text->mGetBounds(), MakeRect16(3, 4, 43, 16));
    DeleteChildren(made.get());
}

TEST_F(GroupLoadTest, ARadioGroupLoadedFromItsAssetSelectsAmongItsButtons)
{
    std::unique_ptr<tObjBase> made(gCastMgr.mGetCast(kRadio)->mCreateObject(kRadio));
    auto* radio = dynamic_cast<tRadioGroup*>(made.get());
    ASSERT_NE(radio, nullptr);
    ASSERT_EQ(radio->mGetChildCount(), 2u);
    radio->SetCommand(2);
    EXPECT_EQ(radio->mGetSelected(), radio->mGetFirstChild());
    // Command 2 picks the first child in list order, and its value becomes 1, the largest its
    // asset allows.
    EXPECT_EQ(radio->mGetFirstChild()->GetValue(), 1);
    DeleteChildren(radio);
}

TEST_F(GroupLoadTest, SetSpriteKeepsOneLockedImageAndZeroOnlyClears)
{
    tVisSprite sprite;
    sprite.mMoveTo(5, 6);
    sprite.mSetSprite(kImage);
    EXPECT_EQ(sprite.mGetSpriteId(), kImage);
    // The object takes the image's size and keeps its place: (5, 6) plus 2 x 2 ends at (7, 8).
    EXPECT_EQ(sprite.mGetBounds(), MakeRect16(5, 6, 7, 8));
    EXPECT_EQ(Locks(kImage), 1);
    sprite.mSetSprite(kImage);  // shown already: no second lock
    EXPECT_EQ(Locks(kImage), 1);

    sprite.mSetSprite(kImage2);
    // Changing the image gives back the old lock as the new one is taken, so a sprite holds one
    // lock at most.
    EXPECT_EQ(Locks(kImage), 0);
    EXPECT_EQ(Locks(kImage2), 1);

    sprite.mSetSprite(0u);
    EXPECT_EQ(sprite.mGetSpriteId(), 0u);
    EXPECT_EQ(sprite.mGetSprite(), nullptr);
    EXPECT_EQ(Locks(kImage2), 0);

    // A member that is no image shows nothing and is not kept.
    sprite.mSetSprite(kNotImage);
    EXPECT_EQ(sprite.mGetSpriteId(), 0u);
    {
        tVisSprite held;
        held.mSetSprite(kImage);
    }
    EXPECT_EQ(Locks(kImage), 0);  // given back by the destructor
}

TEST_F(GroupLoadTest, ASequenceShowsItsSlotsImagesAndHoldsThemWhileLoaded)
{
    auto scene = std::make_unique<tSeqScene>();
    scene->mLoadFromAsset(static_cast<int32_t>(kSequence));
    ASSERT_EQ(scene->mGetChildCount(), 2u);
    auto* track = dynamic_cast<tBtnBase*>(scene->mGetLastChild());  // slot 0 lies deepest
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->mGetAssetId(), static_cast<int32_t>(kTrack));
    // The record names only image 9. The button takes three ids in a row ending there: 9 normal, 8
    // hover and 7 pressed.
    EXPECT_EQ(track->mGetSpriteId(tBtnBase::kNormal), kTrack);
    EXPECT_EQ(track->mGetSpriteId(tBtnBase::kPressed), kTrack - 2);
    EXPECT_EQ(track->mGetSpriteId(tBtnBase::kHover), kTrack - 1);
    EXPECT_EQ(track->mGetBounds(), MakeRect16(4, 6, 6, 8));
    EXPECT_NE(static_cast<tObjBase*>(track)->mGetState() & tObjBase::kMouse, 0u);
    tObjBase* image = scene->mGetFirstChild();
    EXPECT_EQ(image->mGetSprite(), gCastMgr.mFindItemData(kImage));
    // The image starts at (0, 0) and the track button ends at (4 + 2, 6 + 2), which gives the
    // union (0, 0, 6, 8).
    EXPECT_EQ(scene->mGetBounds(), MakeRect16(0, 0, 6, 8));
    // While the scene is loaded one lock or more will do; after it is gone the count must be
    // exactly 0.
    EXPECT_GE(Locks(kImage), 1);
    // Deleting the scene alone must give back the locks on its slots' images and on the sequence
    // item, so DeleteChildren is not called first.
    scene.reset();
    EXPECT_EQ(Locks(kImage), 0);
    EXPECT_EQ(Locks(kTrack), 0);
    EXPECT_EQ(Locks(kSequence), 0);
}

}  // namespace
