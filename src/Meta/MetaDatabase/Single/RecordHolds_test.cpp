// Holds on the campaign's records: all or nothing, waits, refused write-backs, expiry,
// operations that throw, the one-thread pool and many threads at once.
#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "Meta/MetaDatabase/Single/testing/CampaignDatabaseTestSupport.h"
#include "Meta/MetaDatabase/Turn.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/Callback.h"
#include "common/Thread/ThreadEvent.h"
#include "common/Thread/ThreadPool.h"
#include "platform/testing/TimingTestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using nAsyncDatabaseProcedure::tCharacterList;
using nAsyncDatabaseProcedure::tIDList;
using nCampaignTest::tOpenCampaign;

std::atomic<int32_t> gNow{1000000};
int32_t FakeNow()
{
    return gNow;
}

std::string StoredName(tOpenCampaign& campaign, const nDatabase::tID& id)
{
    tServCharacter character;
    campaign.Database().GetCharacter(id, &character, true);
    return character.GetCharacterName();
}

// Adds count characters; their ids.
tIDList AddCrowd(tOpenCampaign& campaign, int count)
{
    tIDList ids;
    for (int i = 0; i < count; ++i) {
        tServCharacter character;
        character.SetCharacterName("crowd");
        campaign.Database().AddCharacter(&character);
        ids.push_back(character.GetID());
    }
    return ids;
}

TEST(RecordHoldsTest, ASecondReadForUpdateWaitsForTheReleaseAndTakesTheWholeSet)
{
    tOpenCampaign campaign;
    const nCampaignTest::tCampaignRecords& ids = campaign.Ids();
    tCharacterList first;
    campaign.Database().GetCharacters({ids.fOnLine}, first, false);
    ASSERT_EQ(first.size(), 1u);

    tCharacterList second;
    std::thread other([&] { campaign.Database().GetCharacters({ids.fAway, ids.fOnLine}, second, false); });
    first[0].SetCharacterName("changed while held");
    campaign.Database().UpdateCharacter(first[0]);
    other.join();

    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].GetID(), ids.fOnLine);
    EXPECT_EQ(second[0].GetCharacterName(), "changed while held");  // taken only after the write-back
    EXPECT_EQ(second[1].GetID(), ids.fAway);
    for (tServCharacter& character : second) {
        EXPECT_NE(character.GetLockID(), 0u);
        campaign.Database().UnlockCharacter(&character);
    }
}

TEST(RecordHoldsTest, AWriteBackWithoutTheHoldIsRefusedAndChangesNothing)
{
    tOpenCampaign campaign;
    tServCharacter copy;
    campaign.Database().GetCharacter(campaign.Ids().fOnLine, &copy, true);
    copy.SetCharacterName("not held");
    EXPECT_THROW(campaign.Database().UpdateCharacter(copy), nDatabase::tAccessViolationOnNonLockedObject);
    EXPECT_THROW(campaign.Database().ApplyCharacterUpdate(nDatabase::tDatabaseObjectUpdate(&copy)),
                 nDatabase::tAccessViolationOnNonLockedObject);
    EXPECT_EQ(StoredName(campaign, campaign.Ids().fOnLine), "Ann");

    tCharacterList held;
    campaign.Database().GetCharacters({campaign.Ids().fOnLine}, held, false);
    campaign.Database().UnlockCharacter(&held[0]);
    held[0].SetCharacterName("released");
    EXPECT_THROW(campaign.Database().UpdateCharacter(held[0]), nDatabase::tAccessViolationOnNonLockedObject);
    EXPECT_EQ(StoredName(campaign, campaign.Ids().fOnLine), "Ann");
}

TEST(RecordHoldsTest, AHoldExpiresAfterFiveMinutesAndTheSweepSaysSo)
{
    nDatabase::tDatabase::SetTimeSource(&FakeNow);
    tOpenCampaign campaign;
    const tTestLogFile log;
    tCharacterList held;
    campaign.Database().GetCharacters({campaign.Ids().fOnLine}, held, false);
    gNow += 299;
    campaign.Records().CheckLockTimeouts(0);
    EXPECT_EQ(campaign.Records().LockRecordCount(), 1u);
    gNow += 2;
    campaign.Records().CheckLockTimeouts(0);
    EXPECT_EQ(campaign.Records().LockRecordCount(), 0u);
    EXPECT_NE(log.Messages().find("Lock timed out!  (ServCharacter)"), std::string::npos) << log.Messages();
    held[0].SetCharacterName("too late");
    EXPECT_THROW(campaign.Database().UpdateCharacter(held[0]), nDatabase::tAccessViolationOnNonLockedObject);
    nDatabase::tDatabase::ResetSettings();
}

TEST(RecordHoldsTest, AnOperationThatThrowsReleasesTheHoldsItTook)
{
    tOpenCampaign campaign;
    tTurn next;  // so that the current turn is written back, which calls the listener
    next.SetTurn(int32_t(nCampaignTest::kClosingTurn));
    campaign.Records().Create(next);
    campaign.Database().SetCampaignInfoListener(
        [](const tCampaignInfo&) { throw std::runtime_error("the listener refuses"); });
    nAsyncDatabaseProcedure::tAuctionItemList items;
    EXPECT_THROW(campaign.Database().GetClosedAuctionItems(items), std::runtime_error);
    campaign.Database().SetCampaignInfoListener(nullptr);

    EXPECT_EQ(campaign.Records().LockRecordCount(), 0u);
    nAsyncDatabaseProcedure::tRecordQuery<tAuctionItem> every;
    nAsyncDatabaseProcedure::tAuctionItemList free;
    campaign.Records().Query(every.Get(), free, false);  // no wait: only what is free
    EXPECT_EQ(free.size(), 2u);
    for (tAuctionItem& item : free)
        campaign.Database().UnlockAuctionItem(&item);
}

// A job for the pool's queue.
class tJob : public tCallback<int32_t> {
public:
    explicit tJob(std::function<void()> work) : fWork(std::move(work)) {}
    void Call(int32_t) override
    {
        fWork();
        ++fRuns;
    }
    int fRuns = 0;

private:
    std::function<void()> fWork;
};

TEST(RecordHoldsTest, OnAOneThreadPoolAWaitRunsTheQueuedJobThatFreesTheRecord)
{
    tThreadPool::Instance()->SetMaxThreadCount(1);
    {
        tOpenCampaign campaign;
        ASSERT_TRUE(campaign.Records().IsSingleThreaded());
        tCharacterList first;
        campaign.Database().GetCharacters({campaign.Ids().fOnLine}, first, false);
        tJob release([&] {
            first[0].SetCharacterName("written by the job");
            campaign.Database().UpdateCharacter(first[0]);
        });
        tThreadPool::Instance()->Queue(&release, 0);

        tCharacterList second;
        campaign.Database().GetCharacters({campaign.Ids().fOnLine}, second, false);
        EXPECT_EQ(release.fRuns, 1);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].GetCharacterName(), "written by the job");
        campaign.Database().UnlockCharacter(&second[0]);
    }
    tThreadPool::Instance()->SetMaxThreadCount(tThreadPool::kUnlimitedThreads);
}

TEST(RecordHoldsTest, FourThreadsTakingOverlappingSetsAllFinishAndLeaveNoHold)
{
    constexpr int kThreads = 4, kRounds = 10000, kCharacters = 100, kSetSize = 10;
    // The scene lives on the heap, shared with the threads: should they not finish, the
    // test fails after its bound and leaves them behind with all that they use.
    struct tScene {
        tOpenCampaign fCampaign;
        tIDList fCharacters;
        std::atomic<int> fNextRound{0};
        std::mutex fMutex;
        std::condition_variable fDone;
        int fFinished = 0;
    };
    const auto scene = std::make_shared<tScene>();
    scene->fCharacters = AddCrowd(scene->fCampaign, kCharacters);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([scene, t] {
            const tIDList& characters = scene->fCharacters;
            for (int round = scene->fNextRound++; round < kRounds; round = scene->fNextRound++) {
                const int start = (round * 37 + t * 5) % (kCharacters - kSetSize + 1);
                const tIDList set(characters.begin() + start, characters.begin() + start + kSetSize);
                tCharacterList held;
                scene->fCampaign.Database().GetCharacters(set, held, false);
                for (tServCharacter& character : held)
                    scene->fCampaign.Database().UnlockCharacter(&character);
            }
            std::lock_guard<std::mutex> lock(scene->fMutex);
            ++scene->fFinished;
            scene->fDone.notify_all();
        });
    bool finished = false;
    {
        std::unique_lock<std::mutex> lock(scene->fMutex);
        // A ceiling, not a pacing: a livelock or a lost wake-up fails here instead of hanging.
        finished = scene->fDone.wait_for(lock, std::chrono::seconds(30), [&] { return scene->fFinished == kThreads; });
    }
    if (!finished) {
        for (std::thread& thread : threads)
            thread.detach();
        FAIL() << "the threads did not finish: " << scene->fNextRound.load() << " rounds begun";
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(scene->fCampaign.Records().LockRecordCount(), 0u);
}

// Waits for the flag, at most a generous bound that only guards against a hang.
bool WaitUntil(std::mutex& mutex, std::condition_variable& changed, const std::function<bool()>& done)
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(60), done);
}

// A hold for a large set among threads that keep taking small sets of it: before each
// round the small takers have each taken a set, so the large one must wait; it must not
// wait for ever for a moment when all its records are free at once (they never are while
// the others keep asking), but take them as their holders let go.
TEST(RecordHoldsTest, AHoldForALargeSetIsNotStarvedByThreadsTakingSmallSetsOfIt)
{
    constexpr int kTakers = 8, kRounds = 100, kCharacters = 12, kSetSize = 4, kCopies = 128;
    struct tScene {
        tOpenCampaign fCampaign;
        tIDList fCharacters;
        std::atomic<bool> fStop{false};
        std::mutex fMutex;
        std::condition_variable fChanged;
        int fRound = 0;      // the round the takers are to take a set in
        int fTaken = 0;      // takers that took a set in this round
        int fLargeDone = 0;  // rounds the large hold has finished
    };
    const auto scene = std::make_shared<tScene>();
    scene->fCharacters = AddCrowd(scene->fCampaign, kCharacters);
    std::vector<std::thread> threads;
    for (int t = 0; t < kTakers; ++t)
        threads.emplace_back([scene, t] {
            const tIDList& characters = scene->fCharacters;
            int counted = 0;  // the last round this taker counted a set in
            for (int n = 0; !scene->fStop; ++n) {
                const int start = (t * 2 + n) % (kCharacters - kSetSize + 1);
                const tIDList set(characters.begin() + start, characters.begin() + start + kSetSize);
                tCharacterList held;
                scene->fCampaign.Database().GetCharacters(set, held, false);
                {
                    std::lock_guard<std::mutex> lock(scene->fMutex);
                    if (counted < scene->fRound) {
                        counted = scene->fRound;
                        ++scene->fTaken;
                        scene->fChanged.notify_all();
                    }
                }
                // Some work while holding: the sets are held most of the time.
                std::size_t copied = 0;
                for (int k = 0; k < kCopies; ++k)
                    copied += tCharacterList(held).size();
                EXPECT_EQ(copied, std::size_t(kCopies * kSetSize));
                for (tServCharacter& character : held)
                    scene->fCampaign.Database().UnlockCharacter(&character);
            }
        });
    std::thread large([scene] {
        for (int round = 1; round <= kRounds && !scene->fStop; ++round) {
            {
                std::unique_lock<std::mutex> lock(scene->fMutex);
                scene->fTaken = 0;
                scene->fRound = round;
                scene->fChanged.wait(lock, [&] { return scene->fTaken == kTakers || scene->fStop; });
            }
            tCharacterList held;
            scene->fCampaign.Database().GetCharacters(scene->fCharacters, held, false);
            EXPECT_EQ(held.size(), std::size_t(kCharacters));
            for (tServCharacter& character : held)
                scene->fCampaign.Database().UnlockCharacter(&character);
            std::lock_guard<std::mutex> lock(scene->fMutex);
            ++scene->fLargeDone;
            scene->fChanged.notify_all();
        }
    });
    const bool finished = WaitUntil(scene->fMutex, scene->fChanged, [&] { return scene->fLargeDone == kRounds; });
    int done = 0;
    {
        std::lock_guard<std::mutex> lock(scene->fMutex);
        done = scene->fLargeDone;
    }
    scene->fStop = true;
    scene->fChanged.notify_all();
    if (!finished) {
        // The large hold starves: the takers stop asking, so it ends, and so do they.
        large.join();
        for (std::thread& thread : threads)
            thread.join();
        FAIL() << "the large hold starved in round " << done + 1 << " of " << kRounds;
    }
    large.join();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(scene->fCampaign.Records().LockRecordCount(), 0u);
}

// A holder's further request takes a free record that an earlier waiter waits for along
// with one the holder holds: it is not made to wait behind that waiter, which then takes
// both once the holder lets go.
TEST(RecordHoldsTest, AHoldersNextRecordIsNotKeptFromItByAWaiterForWhatItHolds)
{
    tOpenCampaign campaign;
    const nCampaignTest::tCampaignRecords& ids = campaign.Ids();
    tCharacterList first;
    campaign.Database().GetCharacters({ids.fOnLine}, first, false);
    ASSERT_EQ(first.size(), 1u);
    std::atomic<bool> waiting{false};
    tCharacterList both;
    std::thread waiter([&] {
        waiting = true;
        campaign.Database().GetCharacters({ids.fOnLine, ids.fAway}, both, false);
    });
    // The waiter waits on the held record's event.
    nDatabase::tDatabaseObject* held = campaign.Records().Find(ids.fOnLine);
    ASSERT_TRUE(nPlatform::WaitFor([&] { return waiting && WaitingCount(held->GetLockEvent()->GetHandle()) == 1; }));
    tCharacterList second;
    campaign.Database().GetCharacters({ids.fAway}, second, false);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0].GetLockID(), 0u);
    campaign.Database().UnlockCharacter(&second[0]);
    campaign.Database().UnlockCharacter(&first[0]);
    waiter.join();
    ASSERT_EQ(both.size(), 2u);
    for (tServCharacter& character : both)
        campaign.Database().UnlockCharacter(&character);
    EXPECT_EQ(campaign.Records().LockRecordCount(), 0u);
}

}  // namespace
