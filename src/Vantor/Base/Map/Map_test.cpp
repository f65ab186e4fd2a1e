/*
 * Tests the count map with its 256 buckets, the FIFO queue and the queue list that remembers a
 * current element. Keys are small handles compared by id alone, so the tests choose ids that
 * collide in a bucket and tags that tell equal keys apart. BucketIds reads a bucket's order and
 * checks its tail on the way, which catches a link or tail left stale by a move or removal.
 * Failures are thrown as text, which ThrownText hands back for comparison.
 */
#include "Vantor/Base/Map/CountMap.h"
#include "Vantor/Base/Map/Queue.h"
#include "Vantor/Base/Map/QueueList.h"
#include "Vantor/Base/Map/ValueCountMap.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/Base/String/ThrownText.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A handle as the containers see it: an id (none by default) and equality by id.
struct tKey {
    // The id of a default-made key, by which the tests recognise the "no element" answer of mFirst
    // and mNext.
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    tKey() = default;
    explicit tKey(uint32_t id, int tag = 0) : fId(id), fTag(tag) {}
    uint32_t mGetId() const { return fId; }
    // The tag is left out, so tKey(1, 10) equals tKey(1, 30); the queue list test depends on this.
    bool operator==(const tKey& other) const { return fId == other.fId; }
    uint32_t fId = kNone;
    int fTag = 0;
};

using tMap = tValueCountMap<tKey, tString>;
using tBucket = tMap::tBucket;

// Returns the ids from head to tail. An empty bucket must have a null tail; otherwise the tail
// must be the last entry reached and end the chain.
std::vector<uint32_t> BucketIds(const tBucket& bucket)
{
    std::vector<uint32_t> ids;
    for (auto at = bucket.begin(); !(at == bucket.end()); ++at)
        ids.push_back(at->fKey.fId);
    if (ids.empty()) {
        EXPECT_EQ(bucket.mGetTail(), nullptr);
    } else {
        EXPECT_EQ(bucket.mGetTail()->fKey.fId, ids.back());
        EXPECT_EQ(bucket.mGetTail()->fNext, nullptr);
    }
    return ids;
}

}  // namespace

TEST(CountMap, IdsThatDifferBy256ShareABucketAndLookUpMovesToFront)
{
    tMap map;
    map[tKey(3)] = "three";
    map[tKey(259)] = "two-five-nine";
    map[tKey(515)] = "five-one-five";
    map[tKey(4)] = "four";
    // The bucket is the low 8 bits of the id: 3, 259 and 515 all give 3, while 4 gives 4.
    const tBucket& bucket = map.mGetBucket(tKey(3));
    EXPECT_EQ(&bucket, &map.mGetBucket(tKey(259)));
    EXPECT_NE(&bucket, &map.mGetBucket(tKey(4)));
    // A new entry goes in front, so the order is the reverse of insertion.
    EXPECT_EQ(BucketIds(bucket), (std::vector<uint32_t>{515, 259, 3}));

    EXPECT_TRUE(map[tKey(3)] == "three");
    EXPECT_EQ(BucketIds(bucket), (std::vector<uint32_t>{3, 515, 259})) << "the tail moved to the front";
    // 515 now sits between two entries, so this move must join 3 to 259 and leave the tail alone.
    EXPECT_TRUE(map[tKey(515)] == "five-one-five");
    EXPECT_EQ(BucketIds(bucket), (std::vector<uint32_t>{515, 3, 259}));
    EXPECT_TRUE(map.mFind(tKey(259))->fValue == "two-five-nine");
    EXPECT_EQ(BucketIds(bucket), (std::vector<uint32_t>{515, 3, 259})) << "mFind does not reorder";
    EXPECT_EQ(map.mCount(tKey(259)), 1u);
}

TEST(CountMap, CountsAndRemoval)
{
    tMap map;
    EXPECT_EQ(map.mCount(tKey(7)), 0u);
    EXPECT_TRUE(map.begin() == map.end()) << "mCount creates nothing";
    map[tKey(7)];
    EXPECT_EQ(map.mCount(tKey(7)), 1u);
    // Looking a key up again does not raise its count, so the second reference is set by hand.
    map.mFind(tKey(7))->fCount = 2;
    map.mRemove(tKey(7));
    EXPECT_EQ(map.mCount(tKey(7)), 1u) << "a count of 2 keeps the entry";
    map.mRemove(tKey(7));
    EXPECT_EQ(map.mCount(tKey(7)), 0u);
    const tBucket& bucket = map.mGetBucket(tKey(7));
    EXPECT_EQ(bucket.mGetHead(), nullptr);
    EXPECT_EQ(bucket.mGetTail(), nullptr);
    // 263 - 256 = 7, so this entry lands in the bucket just emptied and must become both head and
    // tail.
    map[tKey(263)];
    EXPECT_EQ(BucketIds(bucket), (std::vector<uint32_t>{263}));
    EXPECT_EQ(bucket.mGetHead(), bucket.mGetTail());

    // Two kinds of miss: bucket 7 holds 263 but not 7, and bucket 8 is empty.
    EXPECT_EQ(ThrownText([&] { map.mRemove(tKey(7)); }), "Couldn't find the object to delete");
    EXPECT_EQ(ThrownText([&] { map.mRemove(tKey(8)); }), "Couldn't find the object to delete");
}

TEST(CountMap, RemoveHeadMiddleAndTail)
{
    // A bucket used on its own takes any id, since only the map looks at the low 8 bits.
    tBucket bucket;
    for (uint32_t id : {1u, 2u, 3u, 4u})
        bucket[tKey(id)];
    EXPECT_EQ(BucketIds(bucket), (std::vector<uint32_t>{4, 3, 2, 1}));
    bucket.mRemove(tKey(1));
    EXPECT_EQ(BucketIds(bucket), (std::vector<uint32_t>{4, 3, 2})) << "the previous entry is the new tail";
    bucket.mRemove(tKey(3));
    EXPECT_EQ(BucketIds(bucket), (std::vector<uint32_t>{4, 2}));
    bucket.mRemove(tKey(4));
    EXPECT_EQ(BucketIds(bucket), (std::vector<uint32_t>{2}));
    // The order becomes {5, 2}; the next lookup moves the tail 2 to the front, which leaves 5 as
    // the tail.
    bucket[tKey(5)];
    bucket[tKey(2)];
    EXPECT_EQ(BucketIds(bucket), (std::vector<uint32_t>{2, 5})) << "moving the head's follower updates the tail";
}

TEST(CountMap, MapIteratorWalksBucketsInOrder)
{
    tMap map;
    EXPECT_TRUE(map.begin() == map.end());
    // The end iterator knows its buckets but has index 256, while a default-made one has no
    // buckets at all; the two cases fail on different halves of the same check.
    EXPECT_EQ(ThrownText([&] {
                  auto end = map.end();
                  ++end;
              }),
              "Access to uninitialized or invalid iterator");
    EXPECT_EQ(ThrownText([&] {
                  tMap::iterator none;
                  ++none;
              }),
              "Access to uninitialized or invalid iterator");
    EXPECT_EQ(ThrownText([&] { (void)*map.end(); }), "Dereference of uninitialized or invalid iterator");
    EXPECT_EQ(ThrownText([&] { (void)*tMap::iterator(); }), "Dereference of uninitialized or invalid iterator");
    EXPECT_EQ(ThrownText([&] { (void)*tBucket::iterator(); }), "Access to uninitialized iterator");
    EXPECT_EQ(ThrownText([&] { ++tBucket::iterator(); }), "Access to uninitialized iterator");

    // 0 and 256 share bucket 0, and 255 and 511 share bucket 255. Buckets are walked upwards and
    // the newest entry of each comes first, so 256 precedes 0 and 511 precedes 255.
    for (uint32_t id : {255u, 0u, 256u, 17u, 511u})
        map[tKey(id)];
    std::vector<uint32_t> ids;
    for (auto at = map.begin(); !(at == map.end()); ++at)
        ids.push_back(at->fKey.fId);
    EXPECT_EQ(ids, (std::vector<uint32_t>{256, 0, 17, 511, 255}));
}

TEST(CountMap, SearchByValue)
{
    tMap map;
    map[tKey(1)] = "alpha";
    map[tKey(2)] = "beta";
    // The result is the reference count of the first matching entry, not the number of matches,
    // which is why it reads 2 after mKeyOf.
    EXPECT_EQ(map.mContainsValue(tString("beta")), 1u);
    EXPECT_EQ(map.mContainsValue(tString("gamma")), 0u);
    const tKey key = map.mKeyOf(tString("beta"));
    EXPECT_EQ(key.fId, 2u);
    EXPECT_EQ(map.mCount(tKey(2)), 2u) << "mKeyOf adds a reference";
    EXPECT_EQ(map.mContainsValue(tString("beta")), 2u);
    EXPECT_EQ(ThrownText([&] { map.mKeyOf(tString("gamma")); }), "cannot dereference a non-existant item.");
}

TEST(Queue, FirstInFirstOut)
{
    tQueue<tString> queue;
    EXPECT_TRUE(queue.mIsEmpty());
    EXPECT_EQ(ThrownText([&] { queue.mFront(); }), "Front of an empty queue");
    queue.mPop();  // nothing to drop
    queue.mPush(tString("a"));
    queue.mPush(tString("b"));
    EXPECT_TRUE(queue.mFront() == "a");
    queue.mPop();
    EXPECT_TRUE(queue.mFront() == "b");
    queue.mPop();
    EXPECT_TRUE(queue.mIsEmpty());
    queue.mPush(tString("c"));  // the tail was cleared with the last pop
    EXPECT_TRUE(queue.mFront() == "c");
}

TEST(Queue, CopiesOwnTheirElements)
{
    tQueue<tString> queue;
    queue.mPush(tString("a"));
    queue.mPush(tString("b"));
    {
        tQueue<tString> copy(queue);
        copy.mPop();
        EXPECT_TRUE(copy.mFront() == "b");
        // Starts with an element of its own, to show that assignment drops the old content before
        // copying.
        tQueue<tString> assigned;
        assigned.mPush(tString("z"));
        assigned = queue;
        EXPECT_TRUE(assigned.mFront() == "a");
    }
    // Both copies are destroyed by now; the original can still be read because no node was shared
    // with them.
    EXPECT_TRUE(queue.mFront() == "a");
    queue.mPop();
    EXPECT_TRUE(queue.mFront() == "b");
}

TEST(QueueList, WalkWithRememberedElement)
{
    tQueueList<tKey> list;
    EXPECT_EQ(list.mFirst().fId, tKey::kNone);
    EXPECT_EQ(ThrownText([&] { list.mNext(tKey(1)); }), "Unable to find the requested object");

    list.mPush(tKey(1, 10));
    list.mPush(tKey(2, 20));
    list.mPush(tKey(1, 30));  // same id as the first
    list.mPush(tKey(3, 40));
    // mFirst makes tag 10 current. Each successful step then moves on by one: 10 to 20, 20 to 30,
    // and 30 to 40, where the current element matches id 1 before the search from the head could
    // find tag 10.
    EXPECT_EQ(list.mFirst().fTag, 10);
    EXPECT_EQ(list.mNext(tKey(1)).fTag, 20);
    EXPECT_EQ(list.mNext(tKey(2)).fTag, 30);
    EXPECT_EQ(list.mNext(tKey(1)).fTag, 40) << "the remembered element is tried before the head";
    // Stepping past the last element does not move the current one, so asking again gives the same
    // answer.
    EXPECT_EQ(list.mNext(tKey(3)).fId, tKey::kNone);
    EXPECT_EQ(list.mNext(tKey(3)).fId, tKey::kNone) << "the last element again";
    EXPECT_EQ(ThrownText([&] { list.mNext(tKey(9)); }), "Unable to find the requested object");
    EXPECT_EQ(list.mNext(tKey(3)).fId, tKey::kNone) << "a failed step leaves the current element";

    tQueueList<tKey> copy(list);
    EXPECT_EQ(copy.mNext(tKey(3)).fId, tKey::kNone);
    EXPECT_EQ(copy.mFirst().fTag, 10);
    // The current element here is still tag 40, which does not match id 1, so the search starts at
    // the head, finds tag 10 and returns 20.
    EXPECT_EQ(list.mNext(tKey(1)).fTag, 20) << "the original walks on its own";
}
