// Holds on the campaign's records: all or nothing, waits, refused write-backs, expiry,
// operations that throw, the one-thread pool and many threads at once.
#include "Meta/MetaDatabase/Single/testing/CampaignDatabaseTestSupport.h"

#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "Meta/MetaDatabase/Turn.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/Callback.h"
#include "common/Thread/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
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
    EXPECT_EQ(second[0].GetCharacterName(), "changed while held");   // taken only after the write-back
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
    tTurn next;   // so that the current turn is written back, which calls the listener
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
    campaign.Records().Query(every.Get(), free, false);   // no wait: only what is free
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
    for (int i = 0; i < kCharacters; ++i) {
        tServCharacter character;
        character.SetCharacterName("crowd");
        scene->fCampaign.Database().AddCharacter(&character);
        scene->fCharacters.push_back(character.GetID());
    }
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

}  // namespace
