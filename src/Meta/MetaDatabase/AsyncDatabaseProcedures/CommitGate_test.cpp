/*
 * Runs the commit gate through a whole database server and checks that an answer leaves only after
 * the change it reports is on disk. The tests send requests, wait for the answers, then read the
 * journal file itself and compare the ids found there with the ids answered. Further cases cover a
 * journal that can no longer grow, a server without a journal, and a process that ends without
 * saving. The order matters throughout: the file is read after the answers have arrived, so an id
 * absent from it would belong to an answer sent too early.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/CommitGate.h"

#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/DatabaseJournal.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "platform/FileAccess.h"
#include "platform/testing/ProcessTestSupport.h"
#include "platform/testing/ResourceLimitTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace nCommitGateTest {
namespace {

using nDatabaseServerTest::tDatabaseServerBench;
using nStoredProcedureArguments::tReportNewsRequest;

constexpr uint32_t kAddNews = 61;

// The default of 1 gives the server a journal. With 0 there is none and GetJournal returns null,
// which the test without a journal relies on.
nCampaignTest::tCampaignSettings Journaled(int32_t journal = 1)
{
    nCampaignTest::tCampaignSettings settings;
    settings.fJournal = journal;
    return settings;
}

// The number goes into both the title and the time, so a story can be recognised after a restart:
// Story(500) must read back with 500 seconds.
tNewsStory Story(int32_t second)
{
    tNewsStory story("Story " + std::to_string(second), 0, 1, 1, 0);
    story.SetTime(second, 0);
    return story;
}

// Reads through the backend, not through a request, so looking at the stored news adds no answer
// to the asker's count. The default id selects no single story: four added stories come back as
// four.
std::vector<tNewsStory> Stored(tDatabaseServerBench& server)
{
    std::vector<tNewsStory> news;
    server.Backend()->GetNews(nDatabase::tID(), news);
    return news;
}

// The ids of the records put by the frames of the journal file.
std::set<uint32_t> PutInJournal(const std::string& path)
{
    nDatabase::tFileBytes bytes;
    nDatabase::ReadWholeFile(path, bytes);
    // A set, because several frames may put the same record; count() on the result is therefore 0
    // or 1.
    std::set<uint32_t> ids;
    for (const auto& frame : nDatabase::tDatabaseJournal::Scan(bytes.data(), bytes.size()).fFrames)
        if (frame.fKind == nDatabase::tDatabaseJournal::kPut)
            ids.insert(frame.fID);
    return ids;
}

TEST(tCommitGateTest, TheAnswersOfOnePoolPassAreSentAfterOneFlushThatHoldsTheirChanges)
{
    tDatabaseServerBench server(Journaled());
    ASSERT_TRUE(server.Launch());
    nDatabase::tDatabaseJournal* journal = server.Records().GetJournal();
    ASSERT_NE(journal, nullptr);
    // Taken after the launch, so that any flush made while starting is left out of the comparison.
    const uint64_t syncs = journal->SyncCount();
    for (int32_t i = 0; i < 4; ++i)
        server.Send(kAddNews, tReportNewsRequest(Story(100 + i), server.AskerAddress(), kAddNews));
    // One pass of the one-thread pool runs the four requests, then the commit.
    server.Pump();
    // Has to stop the test on a mismatch: with no answers at all, the loop below would check
    // nothing and pass.
    ASSERT_EQ(server.Asker().Count(), 4u);
    // Four changes cost one flush, not four: the count grows from syncs to syncs + 1.
    EXPECT_EQ(journal->SyncCount(), syncs + 1);
    EXPECT_FALSE(journal->HasPending());
    const std::set<uint32_t> journaled = PutInJournal(journal->GetPath());
    for (const nServerTest::tReceived& received : server.Asker().Received()) {
        tReportNewsRequest::tReportNewsRequestResponse answer;
        ASSERT_TRUE(nServerTest::ReadRecord(received.fBytes, answer));
        EXPECT_EQ(journaled.count(answer.GetNewsStory().GetID().Get()), 1u);
    }
    EXPECT_EQ(Stored(server).size(), 4u);
}

TEST(tCommitGateTest, OnManyThreadsEveryAnsweredChangeIsInTheJournal)
{
    tDatabaseServerBench server(Journaled(), nServerTest::tServerTestBench::kUnlimited);
    ASSERT_TRUE(server.Launch());
    nDatabase::tDatabaseJournal* journal = server.Records().GetJournal();
    ASSERT_NE(journal, nullptr);
    const uint64_t syncs = journal->SyncCount();
    constexpr size_t kRequests = 24;
    // The requests are sent without waiting in between, so several procedures can change records
    // while another one's commit is under way.
    for (size_t i = 0; i < kRequests; ++i)
        server.Send(kAddNews, tReportNewsRequest(Story(int32_t(100 + i)), server.AskerAddress(), kAddNews));
    server.WaitForAnswers(kRequests);
    const std::set<uint32_t> journaled = PutInJournal(journal->GetPath());
    // Ids are gathered in a set, so a size of 24 also proves that no two answers carry the same
    // id.
    std::set<uint32_t> answered;
    for (const nServerTest::tReceived& received : server.Asker().Received()) {
        tReportNewsRequest::tReportNewsRequestResponse answer;
        ASSERT_TRUE(nServerTest::ReadRecord(received.fBytes, answer));
        answered.insert(answer.GetNewsStory().GetID().Get());
    }
    EXPECT_EQ(answered.size(), kRequests);
    for (const uint32_t id : answered)
        EXPECT_EQ(journaled.count(id), 1u) << id;
    // How the threads share flushes varies from run to run, so only the bounds are fixed: at least
    // one flush, and at most one for each of the 24 requests.
    EXPECT_GT(journal->SyncCount(), syncs);
    EXPECT_LE(journal->SyncCount(), syncs + kRequests);
}

TEST(tCommitGateTest, AJournalThatCannotBeWrittenGivesWayToAWholeSaveBeforeTheAnswer)
{
    nCampaignTest::tCampaignSettings settings = Journaled();
    settings.fAutoSaveFrequency = 0;
    tDatabaseServerBench server(settings);
    ASSERT_TRUE(server.Launch());
    nDatabase::tDatabaseJournal* journal = server.Records().GetJournal();
    using nStoredProcedureArguments::tTurnRequest;
    tTurnRequest::tTurnResponse locked;
    tTurnRequest::tTurnResponse unlocked;
    // Request 3 locks the campaign information and request 4 writes it back and unlocks it. A
    // failed ASSERT in here leaves only this lambda, not the test.
    const auto cycle = [&](const std::string& description) {
        ASSERT_TRUE(server.Ask(3, tTurnRequest(server.AskerAddress(), 3), locked));
        tCampaignInfo next = locked.GetCampaignInfo();
        next.SetDescription(description);
        ASSERT_TRUE(server.Ask(4, tTurnRequest(server.AskerAddress(), 4, next), unlocked));
    };
    // The one record changed again and again: the journal outgrows the file.
    for (int i = 0; i < 20; ++i)
        cycle("round " + std::to_string(i));
    const std::string file =
        tVQXFileDatabaseMgr::Instance()->GetWorkingFolder() + "/" + nDatabase::tStreamDatabaseStorage::kDefaultFileName;
    const uint64_t journalBytes = std::filesystem::file_size(journal->GetPath());
    // The limit below applies to the database file as well. This margin makes sure that the file
    // still fits under it when the journal does not.
    ASSERT_GT(journalBytes, std::filesystem::file_size(file) + 2048);
    // The lock is taken before the limit is set, so that only the write-back runs into it.
    ASSERT_TRUE(server.Ask(3, tTurnRequest(server.AskerAddress(), 3), locked));
    tCampaignInfo next = locked.GetCampaignInfo();
    next.SetDescription("kept");
    {
        // Leaves the journal 16 bytes to grow, too few for a frame with the record. With a journal
        // of 10000 bytes the limit is 10016, while the database file is below 7952 and can be
        // written whole.
        nPlatform::tScopedResourceLimit disk(nPlatform::tLimitedResource::kFileSize, journalBytes + 16);
        ASSERT_TRUE(disk.mApplied());
        ASSERT_TRUE(server.Ask(4, tTurnRequest(server.AskerAddress(), 4, next), unlocked));
    }
    EXPECT_EQ(unlocked.GetResult(), 1u);
    // Saved whole instead: the file holds the change, the journal nothing.
    EXPECT_EQ(std::filesystem::file_size(journal->GetPath()), 0u);
    EXPECT_FALSE(journal->HasPending());
    nDatabase::tFileBytes bytes;
    ASSERT_TRUE(nDatabase::ReadWholeFile(file, bytes));
    const std::string text(bytes.begin(), bytes.end());
    // The earlier descriptions run from "round 0" to "round 19", so this text can only come from
    // the last change.
    EXPECT_NE(text.find("kept"), std::string::npos);
}

TEST(tCommitGateTest, WithoutAJournalEveryAnswerGoesAtOnce)
{
    tDatabaseServerBench server(Journaled(0));
    ASSERT_TRUE(server.Launch());
    EXPECT_EQ(server.Records().GetJournal(), nullptr);
    tReportNewsRequest::tReportNewsRequestResponse answer;
    ASSERT_TRUE(server.Ask(kAddNews, tReportNewsRequest(Story(100), server.AskerAddress(), kAddNews), answer));
    EXPECT_TRUE(answer.GetNewsStory().GetID().IsValid());
}

TEST(tCommitGateTest, ADatabaseProcessEndedWithoutSavingResumesItsWorkingCopyWithEveryAnsweredChange)
{
    tDatabaseServerBench server(Journaled());
    // The first run ends as a killed process would, right after its answer.
    const nPlatform::tChildEnd end = nPlatform::RunInChild([&] {
        if (!server.Launch())
            return 1;
        tReportNewsRequest::tReportNewsRequestResponse answer;
        if (!server.Ask(kAddNews, tReportNewsRequest(Story(500), server.AskerAddress(), kAddNews), answer))
            return 2;
        return answer.GetNewsStory().GetID().IsValid() ? 0 : 3;
    });
    ASSERT_TRUE(end.mExitedWith(0));
    ASSERT_TRUE(server.Launch());
    const std::vector<tNewsStory> news = Stored(server);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].GetDetailTime().GetSeconds(), 500);
    // The story is among the records again and the journal has no put left, so the resumed change
    // is no longer carried by the journal alone.
    EXPECT_TRUE(PutInJournal(server.Records().GetJournal()->GetPath()).empty());
    // The journal belongs to the working copy: a save holds none.
    EXPECT_FALSE(nPlatform::NameExists(server.Folder().Save() + "/" + nDatabase::tDatabaseJournal::kDefaultFileName));
}

}  // namespace
}  // namespace nCommitGateTest
