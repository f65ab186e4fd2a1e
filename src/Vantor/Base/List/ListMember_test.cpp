/*
 * Checks a doubly linked list whose links live in the members themselves. The tests link small
 * tagged items, change the list and read the order back through Tags, which also compares the
 * backward links and the count. A refused operation returns false and must leave the list as it
 * was. The list's destructor unlinks members without deleting them, while mDeleteAll destroys
 * them, so that call is for heap items only.
 */
#include "Vantor/Base/List/ListMember.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A member that can be told apart by its tag, counts its own destruction in a shared counter if
// given one, and keeps the index that mRenumber hands it.
struct tItem : tListMember {
    explicit tItem(int tag = 0, int* destroyed = nullptr) : fTag(tag), fDestroyed(destroyed) {}
    ~tItem() override
    {
        if (fDestroyed)
            ++*fDestroyed;
    }
    void mSetIndex(int32_t index) override { fIndex = index; }

    int fTag;
    int* fDestroyed;
    int32_t fIndex = -1;
};

// The casts hold only because every member these tests link is a tItem.
std::vector<int> Tags(const tDynamicMemoryFreeList& list)
{
    std::vector<int> tags;
    for (tListMember* at = list.mGetHead(); at != nullptr; at = at->mGetNext())
        tags.push_back(static_cast<tItem*>(at)->fTag);
    // The backward links must agree with the forward ones.
    std::vector<int> back;
    // Walks from the tail and inserts at the front, so a correct list gives the forward order
    // again: 3, 2, 1 is collected as {1, 2, 3}.
    for (tListMember* at = list.mGetTail(); at != nullptr; at = at->mGetPrev())
        back.insert(back.begin(), static_cast<tItem*>(at)->fTag);
    EXPECT_EQ(tags, back);
    EXPECT_EQ(static_cast<int32_t>(tags.size()), list.mGetCount());
    return tags;
}

}  // namespace

TEST(ListMember, SecondAddIsRefused)
{
    tDynamicMemoryFreeList list;
    tItem a(1), b(2);
    EXPECT_TRUE(list.mAddFirst(&a));
    EXPECT_FALSE(list.mAddFirst(&a)) << "the only member: null links, but it is the head";
    EXPECT_FALSE(list.mAddLast(&a));
    EXPECT_TRUE(list.mAddLast(&b));
    EXPECT_FALSE(list.mAddLast(&b));
    EXPECT_FALSE(list.mAddFirst(&b));
    EXPECT_FALSE(list.mInsertAfter(nullptr, &b));
    EXPECT_FALSE(list.mInsertBefore(&a, nullptr));
    EXPECT_FALSE(list.mAddFirst(nullptr));
    EXPECT_EQ(list.mGetCount(), 2);
    EXPECT_EQ(Tags(list), (std::vector<int>{1, 2}));
    // The items are declared after the list and so are destroyed before it. Emptying the list here
    // keeps it from holding pointers to dead items when its own destructor runs.
    list.mRemoveAll();
}

TEST(ListMember, AddInsertAndPositions)
{
    tDynamicMemoryFreeList list;
    tItem a(1), b(2), c(3), d(4), e(5), f(6);
    EXPECT_TRUE(list.mInsertAfter(nullptr, &c));   // null after: in front
    // The new member is the first argument of mInsertBefore but the second of mInsertAfter.
    EXPECT_TRUE(list.mInsertBefore(&e, nullptr));  // null before: at the end
    EXPECT_TRUE(list.mAddFirst(&a));
    EXPECT_TRUE(list.mInsertAfter(&a, &b));
    EXPECT_TRUE(list.mInsertBefore(&d, &e));
    EXPECT_TRUE(list.mInsertAfter(&e, &f));  // after the tail
    EXPECT_EQ(Tags(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(list.mGetTail(), &f);

    EXPECT_EQ(list.mGetAt(0), &a);
    EXPECT_EQ(list.mGetAt(5), &f);
    EXPECT_EQ(list.mGetAt(6), nullptr);
    EXPECT_EQ(list.mGetAt(-1), nullptr);
    EXPECT_EQ(list.mIndexOf(&d), 3);
    EXPECT_TRUE(list.mContains(&f));
    EXPECT_EQ(list.mGetNextWrapped(&f), &a);
    EXPECT_EQ(list.mGetPrevWrapped(&a), &f);
    EXPECT_EQ(list.mGetNext(&b), &c);
    EXPECT_EQ(list.mGetPrev(&b), &a);
    EXPECT_EQ(list.mGetNext(nullptr), nullptr);
    EXPECT_EQ(list.mGetPrevWrapped(nullptr), nullptr);

    tDynamicMemoryFreeList other;
    // The stranger is linked, but into another list, so being linked is not enough to count as a
    // member of this one.
    tItem stranger(9);
    other.mAddLast(&stranger);
    EXPECT_EQ(list.mIndexOf(&stranger), -1);
    EXPECT_FALSE(list.mContains(&stranger));

    list.mRenumber();
    EXPECT_EQ(a.fIndex, 0);
    EXPECT_EQ(f.fIndex, 5);
    list.mRemoveAll();
    other.mRemoveAll();
}

TEST(ListMember, WrappedInOneMemberList)
{
    tDynamicMemoryFreeList list;
    tItem a(1);
    list.mAddLast(&a);
    EXPECT_EQ(list.mGetNextWrapped(&a), &a);
    EXPECT_EQ(list.mGetPrevWrapped(&a), &a);
    list.mRemove(&a);
}

TEST(ListMember, Remove)
{
    tDynamicMemoryFreeList list;
    tItem a(1), b(2), c(3), never(9);
    EXPECT_FALSE(list.mRemove(&never));
    EXPECT_FALSE(list.mRemove(nullptr));
    list.mAddLast(&a);
    EXPECT_TRUE(list.mRemove(&a));
    EXPECT_TRUE(list.mIsEmpty());
    EXPECT_EQ(list.mGetHead(), nullptr);
    EXPECT_EQ(list.mGetTail(), nullptr);
    EXPECT_TRUE(a.IsUnlinked());
    EXPECT_EQ(a.mGetNext(), nullptr);

    list.mAddLast(&a);
    list.mAddLast(&b);
    list.mAddLast(&c);
    EXPECT_TRUE(list.mRemove(&b));
    EXPECT_EQ(Tags(list), (std::vector<int>{1, 3}));
    EXPECT_TRUE(list.mRemove(&c));
    EXPECT_EQ(list.mGetTail(), &a);
    EXPECT_EQ(a.mGetNext(), nullptr);
    // The second removal of c must be refused without lowering the count, which stays at 1 for a.
    EXPECT_FALSE(list.mRemove(&c));
    EXPECT_EQ(list.mGetCount(), 1);
    EXPECT_TRUE(list.mAddFirst(&b)) << "a removed member can be added again";
    EXPECT_EQ(Tags(list), (std::vector<int>{2, 1}));
    list.mInit();
    EXPECT_EQ(list.mGetCount(), 0);
    EXPECT_EQ(list.mGetHead(), nullptr);
}

TEST(ListMember, DeleteAllDestroysAndDestructorUnlinks)
{
    int destroyed = 0;
    {
        // The inner scope makes the list's destructor run before the checks that follow it.
        tDynamicMemoryFreeList list;
        for (int i = 0; i < 3; ++i)
            list.mAddLast(new tItem(i, &destroyed));
        list.mDeleteAll();
        EXPECT_EQ(destroyed, 3);
        EXPECT_EQ(list.mGetCount(), 0);
        EXPECT_EQ(list.mGetHead(), nullptr);
    }
    // Declared outside the next scope so that they outlive the list; they share the counter, which
    // would pass 3 if the list deleted them.
    tItem a(1, &destroyed), b(2, &destroyed);
    {
        tDynamicMemoryFreeList list;
        list.mAddLast(&a);
        list.mAddLast(&b);
    }
    EXPECT_EQ(destroyed, 3) << "the list's destructor deletes nothing";
    EXPECT_TRUE(a.IsUnlinked());
    EXPECT_TRUE(b.IsUnlinked());
    EXPECT_EQ(a.mGetNext(), nullptr);
}

TEST(ListMember, CopyOfAMemberStartsUnlinked)
{
    tDynamicMemoryFreeList list;
    tItem a(1), b(2);
    list.mAddLast(&a);
    list.mAddLast(&b);
    // b is the tail and has a link back to a; the copy takes the tag 2 but none of the links, so
    // it can be added beside its source.
    tItem copy(b);
    EXPECT_TRUE(copy.IsUnlinked());
    EXPECT_EQ(copy.mGetNext(), nullptr);
    EXPECT_TRUE(list.mAddLast(&copy));
    EXPECT_EQ(Tags(list), (std::vector<int>{1, 2, 2}));
    list.mRemoveAll();
}
