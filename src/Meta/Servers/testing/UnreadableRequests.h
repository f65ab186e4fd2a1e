#pragma once
// Test support: a client's requests that do not read. ExpectUnreadableRequestsEnd sends
// kMaxClientProcedures + 1 of them to one id of a relay from the client and waits until
// each is dealt with: every one is reported as the dispatcher's exception and its
// procedure ends, so none is refused by the link's cap and the relay holds no more
// procedures than before. A test then shows that a valid request of the same client is
// answered.
#include "Meta/Servers/Relay.h"
#include "Meta/Servers/testing/ServerBenchTest.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace nServerTest {

// Bytes that read as no request (a field's length past the payload's end).
inline const std::string kUnreadableRequest("\xff\xff\xff", 3);

// The dispatcher's reports of an exception in the log so far.
inline size_t CaughtIn(const tTestLogFile& log)
{
    const std::string text = log.Messages();
    size_t count = 0;
    const std::string heading = "Exception caught in tAsyncDataHandler";
    for (size_t at = text.find(heading); at != std::string::npos; at = text.find(heading, at + 1))
        ++count;
    return count;
}

inline void ExpectUnreadableRequestsEnd(tServerTestBench& bench, tRelay& relay, const tFakeClientRelay& client,
                                        uint32_t id, const tTestLogFile& log)
{
    const size_t live = relay.ProcedureCount();
    const size_t caught = CaughtIn(log);
    const size_t refused = RefusalsIn(log);
    const size_t sent = tRelay::kMaxClientProcedures + 1;
    for (size_t i = 0; i < sent; ++i)
        client.SendBytes(*relay.GetAddress(), id, kUnreadableRequest);
    bench.WaitFor([&] { return CaughtIn(log) + RefusalsIn(log) >= caught + refused + sent; },
                  "each unreadable request reported or refused");
    EXPECT_EQ(CaughtIn(log), caught + sent) << "id " << id;
    EXPECT_EQ(RefusalsIn(log), refused) << "id " << id << ": no request refused by the link's cap";
    EXPECT_EQ(relay.ProcedureCount(), live) << "id " << id << ": no procedure left alive";
}

// Waits until the valid request's answer came (answered) or a refusal was logged; true
// when it was answered.
inline bool AnsweredNotRefused(tServerTestBench& bench, const tTestLogFile& log, const std::function<bool()>& answered)
{
    const size_t refused = RefusalsIn(log);
    bench.WaitFor([&] { return answered() || RefusalsIn(log) > refused; }, "the valid request's answer or refusal");
    return answered();
}

}  // namespace nServerTest
