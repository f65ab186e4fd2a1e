// The character server's client-facing ids each take more requests that do not read than
// a link has places, and the client's valid request is answered after them.
#include "Meta/Servers/testing/UnreadableRequests.h"

#include "Meta/Servers/Character/testing/CharacterServerTest.h"

#include <gtest/gtest.h>

namespace nServerTest {
namespace nCharacterUnreadable {

using namespace nStoredProcedureArguments;

class tCharacterUnreadableTest : public tCharacterServerTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(tCharacterUnreadableTest, EachEndsAndTheClientsValidRequestIsAnswered)
{
    Start({Character(8, "mallory")});
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", tCharacterCtlrS::kLogOnRelayName);
    fBench->WaitFor([&] { return mallory.Count(2) == 1; }, "mallory's log-on");
    ExpectUnreadableRequestsEnd(*fBench, Relay(), mallory.Origin(), GetParam(), fLog);
    mallory.SendRecord(*Server(), 20, tGetCharacterRankRequest(mallory.GetAddress(), 20, nDatabase::tID(8)));
    EXPECT_TRUE(AnsweredNotRefused(*fBench, fLog, [&] { return mallory.Count(20) == 1; }));
}

INSTANTIATE_TEST_SUITE_P(ClientFacingIds, tCharacterUnreadableTest, testing::Values(2, 3, 8, 15, 16, 18, 19, 20, 21));

}  // namespace nCharacterUnreadable
}  // namespace nServerTest
