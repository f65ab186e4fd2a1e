/*
 * Checks item bags through their public calls: hiding and removal by name, lookups by kind,
 * copying, the byte accounting and the walk over tags. The accounting test zeroes the process-wide
 * counters first, so that earlier tests do not show in its sums.
 */
#include "Vantor/Base/StrMgr/ItemBag.h"

#include "Vantor/Base/StrMgr/TagInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemBag, TheNewestItemOfANameIsVisible)
{
    tItemBag bag;
    EXPECT_TRUE(bag.mAddLong(1, "x"));
    EXPECT_TRUE(bag.mAddLong(2, "x"));
    int32_t value = 0;
    EXPECT_TRUE(bag.mGetLong(value, "x"));
    EXPECT_EQ(value, 2);
    // Removes only the newest x, which brings the 1 back into view.
    EXPECT_TRUE(bag.mRemoveItem("x"));
    EXPECT_TRUE(bag.mGetLong(value, "x"));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(bag.mRemoveItem("x"));
    EXPECT_FALSE(bag.mGetLong(value, "x"));
    EXPECT_FALSE(bag.mRemoveItem("x"));
    EXPECT_FALSE(bag.mGetLong(value, "X"));  // names compare exactly
}

TEST(ItemBag, KindsAndCopies)
{
    tItemBag bag;
    bag.mAddByte(0xAB, "b");
    bag.mAddLong(-5, "l");
    bag.mAddCharArray("text", "c");
    bag.mAddTString(tString(u"wide"), "s");
    uint8_t byte = 0;
    int32_t value = 0;
    char buffer[5];
    tString s;
    EXPECT_TRUE(bag.mGetByte(byte, "b"));
    EXPECT_EQ(byte, 0xAB);
    EXPECT_FALSE(bag.mGetLong(value, "b"));  // another kind
    EXPECT_TRUE(bag.mGetCharArray(buffer, sizeof buffer, "c"));
    EXPECT_STREQ(buffer, "text");
    EXPECT_FALSE(bag.mGetCharArray(buffer, 4, "c"));  // too small for the text and its NUL
    EXPECT_TRUE(bag.mGetTString(s, "s"));
    EXPECT_TRUE(s == tString("wide"));

    tItemBag copy;
    // mAssign has to remove this item before it copies.
    copy.mAddLong(9, "old");
    copy.mAssign(bag);
    EXPECT_FALSE(copy.mGetLong(value, "old"));
    EXPECT_TRUE(copy.mGetLong(value, "l"));
    EXPECT_EQ(value, -5);
    // The copy lists the items in reverse.
    std::vector<std::string> names;
    for (tBaseItemBag* item = copy.mGetFirst(); item; item = item->mGetNext())
        names.push_back(item->mGetName());
    // The source lists s, c, l, b; each copy goes to the head, so b, copied last, comes first.
    EXPECT_EQ(names, (std::vector<std::string>{"b", "l", "c", "s"}));
}

TEST(ItemBag, BytesAreCounted)
{
    ResetItemBagCountersForTesting();
    {
        tItemBag bag;
        EXPECT_EQ(GetItemBagBytes(), 12);
        bag.mAddByte(1, "ab");          // 20 + 1 + 3
        bag.mAddLong(1, "l");           // 20 + 4 + 2
        bag.mAddCharArray("xyz", "c");  // 20 + 4 + 2
        EXPECT_EQ(GetItemBagBytes(), 12 + 24 + 26 + 26);
        tString wide(u"abc");
        bag.mAddTString(wide, "s");
        EXPECT_EQ(GetItemBagBytes(), 12 + 24 + 26 + 26 + 20 + wide.mGetStorageSize() + 2);
        // One bag and four items.
        EXPECT_EQ(GetItemBagCreated(), 5);
        bag.mRemoveItem("ab");
        EXPECT_EQ(GetItemBagDestroyed(), 1);
    }
    EXPECT_EQ(GetItemBagBytes(), 0);
    // The 22 are the tString item's 20 plus its name "s" with the NUL; its storage size is left
    // out, so this is a lower bound.
    EXPECT_GE(GetItemBagPeakBytes(), 12 + 24 + 26 + 26 + 22);
    EXPECT_EQ(GetItemBagCreated(), GetItemBagDestroyed());
}

TEST(TagBag, TagsAreFoundAndWalked)
{
    tTagBag bag;
    // The bag deletes both tags, so the test must not.
    auto* first = new tIntTag(1);
    auto* second = new tIntTag(2);
    bag.mAddTag(first, "a");
    bag.mAddLong(5, "not a tag");
    bag.mAddTag(second, "b");
    tTagInfo* found = nullptr;
    EXPECT_TRUE(bag.mFindTag(found, "a"));
    EXPECT_EQ(found, first);
    EXPECT_FALSE(bag.mFindTag(found, "not a tag"));
    tBaseItemBag* cursor = nullptr;
    EXPECT_EQ(bag.mNextTag(cursor), second);
    // The walk steps over the long item between the two tags.
    EXPECT_EQ(bag.mNextTag(cursor), first);
    EXPECT_EQ(bag.mNextTag(cursor), nullptr);
}

}  // namespace
