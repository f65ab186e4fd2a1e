// The notification records' own bytes.
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/GetNotifies.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace nStoredProcedureArguments;
using nRecordTest::Hex;
using nStreamTest::ReadInto;
using nStreamTest::tBytes;
using nStreamTest::Written;

// Four bytes, one and four, with no padding between them: 42 is 2A and travels low byte first.
TEST(NotifyRecordsTest, AnEventIsNineBytes)
{
    EXPECT_EQ(Written(tNotifyEvent(0, 8, 42), 0), Hex("00000000 | 08 | 2A000000"));
    const tNotifyEvent unset;
    EXPECT_EQ(Written(unset, 0), Hex("00000000 00 00000000"));
}

TEST(NotifyRecordsTest, ASubscriptionAloneEndsInOneZeroByte)
{
    const std::unique_ptr<nDatabase::tDatabaseObject> record = nRecordTest::FilledNotify();
    const tNotify& notify = dynamic_cast<const tNotify&>(*record);
    // The expected bytes start from the subscription's own encoding, so this test pins only what
    // the request adds to it: the single has-return byte, 0 here because no return address was
    // given.
    tBytes expected = Written(notify, 0);
    expected.push_back(0);
    const tBytes bytes = Written(tRegisterForNotify(notify), 0);
    EXPECT_EQ(bytes, expected);
    tRegisterForNotify back;
    EXPECT_EQ(ReadInto(back, bytes, nDataStore::tInput::kKeepOwnVersion), bytes.size());
    EXPECT_FALSE(back.WantsResponse());
    EXPECT_EQ(back.GetNotify(), notify);
}

TEST(NotifyRecordsTest, ListingTheSubscriptionsIsTheHeaderAlone)
{
    const tGetNotifies request(tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 12)), 4);
    // A wants byte, then the switch id, the object id and the message id at four bytes each: 1 + 3
    // * 4 = 13.
    EXPECT_EQ(Written(request, 0).size(), 13u);
    // An answer nobody filled holds result 1, then a count of 0 for its empty list.
    EXPECT_EQ(Written(tGetNotifies::tGetNotifiesResponse(), 0), Hex("01000000 00000000"));
}

}  // namespace
