/*
 * Runs the event log through a recording sink and compares what arrives with what was reported.
 * The cases cover the fields of a record, several sources open at once, null handles and the
 * exchange of one sink for another.
 */
#include "platform/EventLog.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace nPlatform;

// Installs a sink for one test and removes it afterwards, so nothing reaches the
// host's system log.
class EventLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetEventSink([this](const tEventRecord& record) { fRecords.push_back(record); });
    }
    // The sink holds a pointer to this fixture, so it has to go before the fixture is destroyed.
    void TearDown() override { SetEventSink({}); }
    std::vector<tEventRecord> fRecords;
};

TEST_F(EventLogTest, ReportsReachTheSinkWithTheirSourceAndFields)
{
    tEventSource source = OpenEventSource("QuorvaneEvents");
    ASSERT_NE(source, nullptr);
    // The values include an empty text, the largest category and event id, and "%s %d", which must
    // arrive unexpanded.
    const struct {
        tEventType fType;
        uint16_t fCategory;
        uint32_t fEventId;
        const char* fText;
    } kCases[] = {
        {tEventType::kError, 1, 0x400F0001u, "an error"},
        {tEventType::kWarning, 2, 7, "a warning"},
        {tEventType::kInformation, 0, 0, ""},
        {tEventType::kAuditSuccess, 65535, 0xFFFFFFFFu, "audit %s %d"},
        {tEventType::kAuditFailure, 3, 9, "line one\nline two"},
    };
    for (const auto& c : kCases)
        EXPECT_TRUE(ReportEvent(source, c.fType, c.fCategory, c.fEventId, c.fText));
    CloseEventSource(source);

    // Asserted first, since the loop below indexes fRecords by case number.
    ASSERT_EQ(fRecords.size(), std::size(kCases));
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fRecords[i].fSource, "QuorvaneEvents");
        EXPECT_EQ(fRecords[i].fType, kCases[i].fType);
        EXPECT_EQ(fRecords[i].fCategory, kCases[i].fCategory);
        EXPECT_EQ(fRecords[i].fEventId, kCases[i].fEventId);
        EXPECT_EQ(fRecords[i].fText, kCases[i].fText);
    }
}

TEST_F(EventLogTest, EachSourceReportsUnderItsOwnNameAndANullOneFails)
{
    // Both sources are open together, and the second is the last one opened. The record takes its
    // name from the handle passed in, so the first still reports as "First" after the second has
    // closed.
    tEventSource first = OpenEventSource("First");
    tEventSource second = OpenEventSource("Second");
    EXPECT_TRUE(ReportEvent(second, tEventType::kInformation, 0, 0, "b"));
    CloseEventSource(second);
    EXPECT_TRUE(ReportEvent(first, tEventType::kInformation, 0, 0, "a"));
    CloseEventSource(first);
    ASSERT_EQ(fRecords.size(), 2u);
    EXPECT_EQ(fRecords[0].fSource, "Second");
    EXPECT_EQ(fRecords[1].fSource, "First");

    EXPECT_FALSE(ReportEvent(nullptr, tEventType::kError, 0, 0, "lost"));
    EXPECT_FALSE(EventLogErrorText().empty());
    // The null handle is refused before the sink is reached, so the count stays at 2.
    EXPECT_EQ(fRecords.size(), 2u);
    CloseEventSource(nullptr);
}

TEST_F(EventLogTest, ARemovedSinkIsCalledNoMore)
{
    std::vector<tEventRecord> other;
    // Takes the place of the sink from SetUp, which is why fRecords stays empty to the end.
    SetEventSink([&other](const tEventRecord& record) { other.push_back(record); });
    tEventSource source = OpenEventSource("Replaced");
    EXPECT_TRUE(ReportEvent(source, tEventType::kWarning, 0, 0, "to the new sink"));
    CloseEventSource(source);
    // The sink refers to the local vector, so it must be removed before the test returns.
    SetEventSink({});
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].fText, "to the new sink");
    EXPECT_TRUE(fRecords.empty());
}

}  // namespace
