/*
 * Checks the chain of pages, the lists of lines in them and the binding of logs. Most tests work
 * on the process's own log through the static page functions and read a list back from its head,
 * so expected texts stand in reverse order of adding. The counts of living pages and messages are
 * process-wide, so they are compared with values taken at the start of a test.
 */
#include "missions/log/MissionLog.h"

#include "common/DataStore/FieldStream.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class MissionLogTest : public ::testing::Test {
protected:
    // The process's log outlives each test, so pages left in it would be found by the next one.
    void TearDown() override { tMissionLogPage::ClearLog(); }

    static std::vector<std::string> Read(const tMissionLogPage& page, int32_t list)
    {
        std::vector<std::string> lines;
        // Following fNext from the head gives the newest line first.
        for (const tLogMessage* message = page.List(list); message != nullptr; message = message->fNext)
            lines.emplace_back(message->GetText().mGetChars());
        return lines;
    }
};

TEST_F(MissionLogTest, PagesChainNewestFirstAndDeletingTheNewestMakesTheOlderOneNewest)
{
    tMissionLogPage* a = tMissionLogPage::NewPage();
    tMissionLogPage* b = tMissionLogPage::NewPage();
    tMissionLogPage* c = tMissionLogPage::NewPage();
    EXPECT_EQ(tMissionLogPage::Newest(), c);
    EXPECT_EQ(tMissionLogPage::Current(), c);
    EXPECT_EQ(c->Older(), b);
    EXPECT_EQ(b->Older(), a);
    EXPECT_EQ(a->Older(), nullptr);
    EXPECT_EQ(a->Newer(), b);
    EXPECT_EQ(b->Newer(), c);
    // Page c is both newest and current. Its older neighbour b becomes the newest, but the log is
    // left without a current page.
    delete c;
    EXPECT_EQ(tMissionLogPage::Newest(), b);
    EXPECT_EQ(b->Newer(), nullptr);
    EXPECT_EQ(tMissionLogPage::Current(), nullptr);
}

TEST_F(MissionLogTest, ClearLogLeavesNoPageNorMessage)
{
    const int32_t pages = tMissionLogPage::PagesAlive();
    const int32_t messages = tMissionLogPage::MessagesAlive();
    for (int i = 0; i < 4; ++i) {
        tMissionLogPage* page = tMissionLogPage::NewPage();
        page->AddDebriefingLine("d");
        page->AddMapAreaLine("m");
        page->AddPersonalDataLine("p");
    }
    EXPECT_EQ(tMissionLogPage::PagesAlive(), pages + 4);
    // Four pages with three lines each make 12 messages.
    EXPECT_EQ(tMissionLogPage::MessagesAlive(), messages + 12);
    tMissionLogPage::ClearLog();
    EXPECT_EQ(tMissionLogPage::Current(), nullptr);
    EXPECT_EQ(tMissionLogPage::Newest(), nullptr);
    EXPECT_EQ(tMissionLogPage::PagesAlive(), pages);
    EXPECT_EQ(tMissionLogPage::MessagesAlive(), messages);
}

TEST_F(MissionLogTest, EachAddPutsItsKindAtTheHeadOfItsList)
{
    // Each row pairs an add function with the list and the kind it must use, so a mix-up between
    // two of them shows.
    struct tCase {
        void (tMissionLogPage::*fAdd)(const tString&);
        int32_t fList;
        uint32_t fKind;
    };
    for (const tCase& row :
         {tCase{&tMissionLogPage::AddDebriefingLine, 2, 5}, tCase{&tMissionLogPage::AddMapAreaLine, 4, 6},
          tCase{&tMissionLogPage::AddPersonalDataLine, 3, 7}}) {
        // A fresh page for each row lets the loop below expect the other four lists to be empty.
        tMissionLogPage& page = *tMissionLogPage::NewPage();
        for (const char* text : {"a", "b", "c"})
            (page.*row.fAdd)(text);
        SCOPED_TRACE(row.fList);
        EXPECT_EQ(Read(page, row.fList), (std::vector<std::string>{"c", "b", "a"}));
        EXPECT_EQ(page.List(row.fList)->GetKind(), row.fKind);
        EXPECT_EQ(page.List(row.fList)->GetScore(nullptr), 0);
        for (int32_t other = 0; other < tMissionLogPage::kLists; ++other) {
            if (other != row.fList) {
                EXPECT_EQ(page.List(other), nullptr);
            }
        }
    }
}

TEST_F(MissionLogTest, ScriptLinesGoToTheCurrentPageAndANullTextAddsNothing)
{
    const int32_t messages = tMissionLogPage::MessagesAlive();
    // With no page open, a null text must neither add a line nor open a page.
    tMissionLogPage::AddScriptLine(nullptr);
    EXPECT_EQ(tMissionLogPage::Current(), nullptr);
    EXPECT_EQ(tMissionLogPage::MessagesAlive(), messages);

    tMissionLogPage* older = tMissionLogPage::NewPage();
    tMissionLogPage* current = tMissionLogPage::NewPage();
    const tString line("line");
    tMissionLogPage::AddScriptLine(&line);
    tMissionLogPage::AddScriptLine(nullptr);
    // Exactly one line is expected: the second call had a null text.
    EXPECT_EQ(Read(*current, 2), (std::vector<std::string>{"line"}));
    EXPECT_EQ(older->List(2), nullptr);
}

TEST_F(MissionLogTest, ALineWithNoCurrentPageOpensOne)
{
    const tString line("first");
    tMissionLogPage::AddScriptLine(&line);
    ASSERT_NE(tMissionLogPage::Current(), nullptr);
    EXPECT_EQ(Read(*tMissionLogPage::Current(), 2), (std::vector<std::string>{"first"}));
}

TEST_F(MissionLogTest, DeletingAMessageJoinsItsNeighbours)
{
    tMissionLogPage& page = *tMissionLogPage::NewPage();
    for (const char* text : {"a", "b", "c"})
        page.AddMapAreaLine(text);
    // The list reads c, b, a from its head, so this is b. A message in the middle can be deleted
    // directly because its neighbours' links are all that must change; the page's head pointer
    // stays right.
    tLogMessage* middle = page.List(4)->fNext;
    delete middle;
    EXPECT_EQ(Read(page, 4), (std::vector<std::string>{"c", "a"}));
    // The backward link must be joined as well: a now points back to c.
    EXPECT_EQ(page.List(4)->fNext->fPrev, page.List(4));
}

// Each machine's log keeps its own pages while it is bound; the process's log is bound
// again when no other is, and a page deleted while another log is bound leaves its own.
TEST_F(MissionLogTest, EachBoundLogKeepsItsOwnPagesAndTheProcesssComesBack)
{
    tMissionLogPage* processPage = tMissionLogPage::NewPage();
    // The baseline already includes the process's page.
    const int32_t pages = tMissionLogPage::PagesAlive();
    {
        // Both logs are declared outside the binding scopes, so they keep their pages from one
        // binding to the next.
        tMissionLog a;
        tMissionLog b;
        tMissionLogPage* aPage = nullptr;
        {
            const tMissionLogBinding bound(a);
            // The process's log has a current page at this point, so null shows that the lookup
            // now goes to a.
            EXPECT_EQ(tMissionLogPage::Current(), nullptr);
            const tString line("a's line");
            tMissionLogPage::AddScriptLine(&line);
            // The line opened this page in a's log; the pointer is kept to delete the page later
            // under another binding.
            aPage = tMissionLogPage::Current();
            ASSERT_NE(aPage, nullptr);
        }
        // The end of the scope bound the earlier log again, and its current page is unchanged.
        EXPECT_EQ(tMissionLogPage::Current(), processPage);
        {
            const tMissionLogBinding bound(b);
            EXPECT_EQ(tMissionLogPage::Newest(), nullptr);
            tMissionLogPage::NewPage();
            tMissionLogPage::NewPage();
            // A's page goes from a's log, not from b's.
            delete aPage;
            // Deleting a's page must leave b's pointers alone.
            EXPECT_NE(tMissionLogPage::Current(), nullptr);
            tMissionLogPage::ClearLog();
            EXPECT_EQ(tMissionLogPage::Newest(), nullptr);
        }
        {
            const tMissionLogBinding bound(a);
            // The deletion made while b was bound did reach a's own pointers.
            EXPECT_EQ(tMissionLogPage::Newest(), nullptr);
            EXPECT_EQ(tMissionLogPage::Current(), nullptr);
            // This page is left in place on purpose, so that a's destructor has something to
            // delete.
            tMissionLogPage::NewPage()->AddPersonalDataLine("kept");
        }
        // Only the page just added to a remains beyond the baseline, since b was cleared and a's
        // first page deleted.
        EXPECT_EQ(tMissionLogPage::PagesAlive(), pages + 1);
    }
    // A log takes its pages with it.
    EXPECT_EQ(tMissionLogPage::PagesAlive(), pages);
    EXPECT_EQ(tMissionLogPage::Newest(), processPage);
    // Pages of the other logs were not chained to the process's page.
    EXPECT_EQ(processPage->Older(), nullptr);
}

TEST_F(MissionLogTest, AStringMessageStreamsItsText)
{
    // The round trip runs once for each of two stream forms. The same form must be passed for
    // writing and reading; only the write flag differs.
    for (const uint32_t form : {0u, tFieldStream::kText}) {
        tStringMessage written(5, "report");
        tFieldStream stream(256);
        written.Stream(stream, form | tFieldStream::kWrite);
        tStringMessage read(5, "");
        read.Stream(stream, form);
        EXPECT_EQ(std::string(read.GetText().mGetChars()), "report");
    }
}

}  // namespace
