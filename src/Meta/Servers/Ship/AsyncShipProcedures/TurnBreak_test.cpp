// The ship server's turn break on the bench: the news of each class and fighter of the
// year that begins, once, in table order, before the acknowledgement.
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Ship/testing/ShipServerTest.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nServerTest {
namespace {

using namespace nStoredProcedureArguments;

class tShipTurnBreakTest : public tShipRelayTest {
protected:
    void SetUp() override
    {
        tShipRelayTest::SetUp();
        StartWithFakes(Table({Row("XA", "FRIGATE", 1), Row("XB", "DESTROYER", 0), Row("XC", "HEAVY_CRUISER", 1),
                              Row("XP", "PF", 1), Row("XD", "CARRIER", 2)}),
                       Table({Fighter("F-A", 1), Fighter("F-B", 0)}), 3, 1);
        fNews = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kNews).GetBytes());
        fBench->WaitFor([this] { return !Server()->IsTemporary(); }, "the ship server's publication");
    }
    // The turn break at turn; the number of stories at its acknowledgement.
    size_t TurnBreak(int32_t turn)
    {
        std::optional<size_t> stories;
        fClock->OnMessage(tTurnAnnouncement::kAcknowledgeMessageID,
                          [&](const tReceived&) { stories = fNews->Count(3); });
        fBench->InjectRecord(*Server(), 1, tTurnAnnouncement(Turn(turn), true), nSwitch::tOrigin::Local());
        fBench->WaitFor([&] { return stories.has_value(); }, "the acknowledgement");
        fClock->OnMessage(tTurnAnnouncement::kAcknowledgeMessageID, {});
        return *stories;
    }
    std::vector<tNewsStory> Stories() const
    {
        std::vector<tNewsStory> stories;
        for (const tReceived& received : fNews->Received()) {
            tReportNewsRequest report;
            if ((received.fMessageID & 0xFFFF) == 3 && ReadRecord(received.fBytes, report))
                stories.push_back(report.GetNewsStory());
        }
        return stories;
    }

    tFakeRelay* fNews = nullptr;
};

TEST_F(tShipTurnBreakTest, ANewYearAnnouncesItsClassesThenItsFightersInTableOrderBeforeTheAcknowledgement)
{
    EXPECT_EQ(TurnBreak(4), 3U);
    EXPECT_EQ(Relay().GetCurrentTime(), Turn(4));
    const std::vector<tNewsStory> stories = Stories();
    ASSERT_EQ(stories.size(), 3U);
    // A story travels with its English text (the German beside it stays with the sender).
    const std::vector<std::string> texts = {"New ship available: XA - 'FRIGATE'.",
                                            "New ship available: XC - 'HEAVY_CRUISER'.",
                                            "New fighter available: 'F-A'."};
    for (size_t i = 0; i < stories.size(); ++i) {
        EXPECT_EQ(stories[i].GetText(0), texts[i]);
        EXPECT_EQ(stories[i].GetCategory(), 0);
        EXPECT_EQ(stories[i].GetUrgency(), 3);
        EXPECT_EQ(stories[i].GetPersistence(), 3);
    }
    // The rest of the year brings nothing; the first year's rows never come.
    EXPECT_EQ(TurnBreak(5), 3U);
    EXPECT_EQ(TurnBreak(8), 4U);
    EXPECT_EQ(Stories().back().GetText(0), "New ship available: XD - 'CARRIER'.");
}

}  // namespace
}  // namespace nServerTest
