// The turn and time records' own bytes and the acknowledgement of a turn break.
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/CauseTurnBreak.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/ToggleTimeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/Log/LogTestSupport.h"
#include "switch/testing/RecordingAccess.h"

#include <gtest/gtest.h>

namespace {

using namespace nStoredProcedureArguments;
using nRecordTest::Hex;
using nStreamTest::Written;

tRefPtr<nSwitch::tAddress> Address(int32_t switchID, int32_t objectID)
{
    return tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(switchID, objectID));
}

TEST(TimeRecordsTest, ATurnBreakRequestIsItsHeaderAlone)
{
    // The message id (3 << 16) | 7 is 0x00030007, so it ends the header as 07 00 03 00, low byte
    // first. Nothing may follow it, since the request adds no field of its own.
    EXPECT_EQ(Written(tCauseTurnBreak(Address(5, 12), (3u << 16) | 7u), 0), Hex("01 05000000 0C000000 07000300"));
}

TEST(TimeRecordsTest, AnEmptyUniqueNameIsACountOfZeroBeforeTheFrequency)
{
    const tRegisterForTurnBreakRequest request(Address(5, 12), 7, nSwitch::tUniqueName(), 4);
    // The bars part header, name and frequency. An empty name still takes four bytes; were it left
    // out, the reader would take the frequency for the name's count.
    EXPECT_EQ(Written(request, 0), Hex("01 05000000 0C000000 07000000 | 00000000 | 04000000"));
}

TEST(TimeRecordsTest, AnyNonZeroToggleByteRuns)
{
    tToggleTimeRequest toggle(false);
    // The toggle starts as false, so the true below can only come from the byte read. The value 2
    // shows that a flag is tested against zero and not compared with 1.
    EXPECT_EQ(nStreamTest::ReadInto(toggle, Hex("02"), 8), 1u);
    EXPECT_TRUE(toggle.GetRun());
    EXPECT_EQ(Written(tToggleTimeRequest(false), 0), Hex("00"));
}

// A free function, because the hook is a plain function pointer and cannot hold the address
// itself.
tRefPtr<nSwitch::tAddress> ClockAt7And4()
{
    return Address(7, 4);
}

tRefPtr<nSwitch::tAddress> NoClock()
{
    return {};
}

TEST(TurnAnnouncementTest, AcknowledgesOnlyWhenTheClockAsks)
{
    nSwitchTest::tRecordingAccess access;
    tTurnAnnouncement::SetClockAddressLookup(&ClockAt7And4);
    // With the flag clear nothing may be sent even though a clock can be found.
    tTurnAnnouncement(tCurrentTime(), false).Acknowledge();
    EXPECT_TRUE(access.fSent.empty());
    tTurnAnnouncement(tCurrentTime(), true).Acknowledge();
    ASSERT_EQ(access.fSent.size(), 1u);
    EXPECT_EQ(access.fSent[0].fSwitchID, 7);
    EXPECT_EQ(access.fSent[0].fObjectID, 4);
    // The number is written out and not taken from kAcknowledgeMessageID, so a change of that
    // constant fails here.
    EXPECT_EQ(access.fSent[0].fMessageID, 5u);
    EXPECT_TRUE(access.fSent[0].fBytes.empty());
}

TEST(TurnAnnouncementTest, WithoutAClockItReportsAndSendsNothing)
{
    nSwitchTest::tRecordingAccess access;
    tTestLogFile log;
    // Needs a null lookup, while the test above leaves one set: the process-wide hook has to be
    // reset between tests. The second call then has a lookup that finds no clock, which reaches
    // the other report.
    tTurnAnnouncement(tCurrentTime(), true).Acknowledge();
    tTurnAnnouncement::SetClockAddressLookup(&NoClock);
    tTurnAnnouncement(tCurrentTime(), true).Acknowledge();
    EXPECT_TRUE(access.fSent.empty());
    EXPECT_NE(log.Messages().find("a clock address lookup failed the validate"), std::string::npos) << log.Messages();
    EXPECT_NE(log.Messages().find("the clock's address failed the validate"), std::string::npos) << log.Messages();
}

}  // namespace
