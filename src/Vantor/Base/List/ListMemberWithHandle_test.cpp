/*
 * Tests the handle-linked list through two small derived lists that supply the handle lookup, and
 * through the plain base, which has none. tTableList maps a handle to a slot in its own vector and
 * serves the link tests; its mHandles reads the list in both directions, so each call also checks
 * the links and the count. The deletion tests use members that count their destruction, since the
 * list's count alone cannot show whether an object was deleted.
 */
#include "Vantor/Base/List/ListMemberWithHandle.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nListMemberWithHandleTest {

namespace {

struct tSlot : tListMemberWithHandle {
    void mEmptyHook(int32_t position) override { fPosition = position; }
    int32_t fPosition = -1;
};

// A handle list over a table: a handle is an index into the table.
class tTableList : public tDynamicMemoryFreeListViaHandles {
public:
    explicit tTableList(int count) : fSlots(static_cast<size_t>(count))
    {
        // Handles are set only after the vector is built, because a copied member would start
        // without one.
        for (int i = 0; i < count; ++i)
            fSlots[static_cast<size_t>(i)].mSetHandle(i);
    }
    // Must run here, while fSlots exists and lookups still reach this class; the base destructor
    // could only forget the links.
    ~tTableList() override { mRemoveAll(); }

    tMember* mGetMember(int32_t handle) const override
    {
        if (handle < 0 || handle >= static_cast<int32_t>(fSlots.size()))
            return nullptr;
        // The interface returns a changeable member from a const method, so the constness of the
        // vector element has to be cast away.
        return const_cast<tSlot*>(&fSlots[static_cast<size_t>(handle)]);
    }
    tSlot& mSlot(int i) { return fSlots[static_cast<size_t>(i)]; }

    std::vector<int32_t> mHandles() const
    {
        std::vector<int32_t> handles;
        for (int32_t h = mGetHead(); h != kNoHandle; h = mGetNext(h))
            handles.push_back(h);
        std::vector<int32_t> back;
        for (int32_t h = mGetTail(); h != kNoHandle; h = mGetPrev(h))
            back.insert(back.begin(), h);
        EXPECT_EQ(handles, back);
        EXPECT_EQ(static_cast<int32_t>(handles.size()), mGetCount());
        return handles;
    }

private:
    // Sized once by the constructor. Growing it would copy the slots, and copies lose their handle
    // and links.
    std::vector<tSlot> fSlots;
};

struct tCounted : tListMemberWithHandle {
    explicit tCounted(int* destroyed) : fDestroyed(destroyed) {}
    ~tCounted() override { ++*fDestroyed; }
    int* fDestroyed;
};

}  // namespace

TEST(ListViaHandles, AddInsertRemove)
{
    tTableList list(8);
    EXPECT_EQ(list.mGetHead(), -1);
    EXPECT_EQ(list.mGetTail(), -1);
    EXPECT_EQ(list.mGetHeadMember(), nullptr);

    EXPECT_TRUE(list.mAddFirst(2));
    // Slot 2 is the head and has no prev, so only the comparison with fHead reveals that it is
    // already linked.
    EXPECT_FALSE(list.mAddFirst(2)) << "second add";
    EXPECT_FALSE(list.mAddLast(&list.mSlot(2)));
    EXPECT_TRUE(list.mAddLast(&list.mSlot(4)));
    EXPECT_TRUE(list.mInsertAfter(2, 3));
    // Slot 2 is still the head, so this takes the mAddFirst path and turns 2, 3, 4 into 1, 2, 3,
    // 4.
    EXPECT_TRUE(list.mInsertBefore(1, 2));
    EXPECT_TRUE(list.mInsertAfter(4, 5));
    EXPECT_TRUE(list.mInsertBefore(&list.mSlot(6), nullptr));
    EXPECT_TRUE(list.mInsertAfter(nullptr, &list.mSlot(0)));
    EXPECT_EQ(list.mHandles(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));

    EXPECT_EQ(list.mGetAt(3), &list.mSlot(3));
    EXPECT_EQ(list.mGetAt(7), nullptr);
    EXPECT_EQ(list.mIndexOf(5), 5);
    // Slot 7 exists in the table of 8 but was never added, so the lookup succeeds and the search
    // fails.
    EXPECT_EQ(list.mIndexOf(7), -1);
    EXPECT_TRUE(list.mContains(&list.mSlot(6)));
    EXPECT_FALSE(list.mContains(7));
    EXPECT_EQ(list.mGetNextWrapped(6), 0);
    EXPECT_EQ(list.mGetPrevWrapped(0), 6);
    EXPECT_EQ(list.mGetNextMemberWrapped(6), &list.mSlot(0));
    EXPECT_EQ(list.mGetPrevMemberWrapped(&list.mSlot(0)), &list.mSlot(6));
    EXPECT_EQ(list.mGetPrevMember(3), &list.mSlot(2));
    EXPECT_EQ(list.mGetNextMember(&list.mSlot(6)), nullptr);
    EXPECT_EQ(list.mGetPrev(nullptr), -1);

    list.mRenumber();
    EXPECT_EQ(list.mSlot(4).fPosition, 4);

    // The three removals cover the head, the tail and a member with two neighbours.
    EXPECT_TRUE(list.mRemove(0));
    EXPECT_TRUE(list.mRemove(6));
    EXPECT_TRUE(list.mRemove(&list.mSlot(3)));
    EXPECT_FALSE(list.mRemove(3));
    EXPECT_FALSE(list.mRemove(7));
    EXPECT_EQ(list.mHandles(), (std::vector<int32_t>{1, 2, 4, 5}));
    EXPECT_EQ(list.mSlot(3).mGetPrev(), -1);
    EXPECT_EQ(list.mSlot(3).mGetNext(), -1);
    EXPECT_EQ(list.mSlot(3).mGetHandle(), 3) << "removal keeps the member's own handle";

    list.mRemoveAll();
    EXPECT_TRUE(list.mIsEmpty());
    EXPECT_EQ(list.mGetHead(), -1);
    EXPECT_EQ(list.mGetTail(), -1);
}

TEST(ListViaHandles, MemberWithoutHandleIsRefused)
{
    tTableList list(2);
    list.mAddLast(0);
    tSlot loose;
    EXPECT_EQ(loose.mGetHandle(), -1);
    // Linking it would store -1 in a neighbour, which reads as the end of the list.
    EXPECT_FALSE(list.mAddLast(&loose));
    EXPECT_FALSE(list.mAddFirst(&loose));
    EXPECT_FALSE(list.mInsertAfter(&list.mSlot(0), &loose));
    EXPECT_EQ(list.mHandles(), (std::vector<int32_t>{0}));
}

TEST(ListViaHandles, BaseListReachesNoMember)
{
    int destroyed = 0;
    auto* member = new tCounted(&destroyed);
    // Without a handle mIsFree would refuse the member, and the list would have no head to fail
    // on.
    member->mSetHandle(5);
    {
        tDynamicMemoryFreeListViaHandles list;
        for (int32_t h : {-1, 0, 5, 100})
            EXPECT_EQ(list.mGetMember(h), nullptr);
        EXPECT_TRUE(list.mAddFirst(member)) << "the first member needs no neighbour";
        EXPECT_EQ(list.mGetHead(), 5);
        EXPECT_EQ(list.mGetHeadMember(), nullptr);
        list.mDeleteAll();  // cannot reach the member: deletes nothing
        EXPECT_EQ(destroyed, 0);
    }  // the destructor must not spin on a head it cannot reach
    EXPECT_EQ(destroyed, 0);
    delete member;
    EXPECT_EQ(destroyed, 1);
}

TEST(ListViaHandles, DeleteAllDestroysMembers)
{
    int destroyed = 0;
    struct tOwningList : tDynamicMemoryFreeListViaHandles {
        std::vector<tCounted*> fTable;
        tMember* mGetMember(int32_t handle) const override
        {
            if (handle < 0 || handle >= static_cast<int32_t>(fTable.size()))
                return nullptr;
            return fTable[static_cast<size_t>(handle)];
        }
    } list;
    for (int i = 0; i < 3; ++i) {
        list.fTable.push_back(new tCounted(&destroyed));
        list.fTable.back()->mSetHandle(i);
        // The table entry and its handle must be in place first, since adding by handle looks the
        // member up through mGetMember.
        list.mAddLast(i);
    }
    EXPECT_EQ(list.mGetCount(), 3);
    list.mDeleteAll();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(list.mGetCount(), 0);
    // The table still holds three pointers to deleted members; the list itself is already empty,
    // so its destructor looks none of them up.
    list.fTable.clear();
}

}  // namespace nListMemberWithHandleTest
