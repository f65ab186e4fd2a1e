#pragma once
// Test support: a client's requests that do not read. ExpectUnreadableRequestsEnd sends
// kMaxClientProcedures + 1 of them to one id of a relay from the client's origin (its
// link and account) and waits until each is dealt with: every one is reported (as the
// dispatcher's exception, or refused by the state's own rule where the id takes no
// body) and its procedure ends, so none is refused by the link's cap and the relay holds
// no more procedures than before. A test then shows that a valid request of the same
// client is answered.
#include "Meta/Servers/Relay.h"
#include "Meta/Servers/testing/ServerBenchTest.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "common/Log/LogTestSupport.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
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

// The refusals of the link's cap in the log so far.
inline size_t CapRefusalsIn(const tTestLogFile& log)
{
    const std::string text = log.Messages();
    const std::string reason = "live requests already";
    size_t count = 0;
    for (size_t at = text.find(reason); at != std::string::npos; at = text.find(reason, at + 1))
        ++count;
    return count;
}

inline void ExpectUnreadableRequestsEnd(tServerTestBench& bench, tRelay& relay, const nSwitch::tOrigin& client,
                                        uint32_t id, const tTestLogFile& log)
{
    const size_t live = relay.ProcedureCount();
    const size_t dealtWith = CaughtIn(log) + RefusalsIn(log);
    const size_t capped = CapRefusalsIn(log);
    const size_t sent = tRelay::kMaxClientProcedures + 1;
    for (size_t i = 0; i < sent; ++i)
        bench.Inject(*relay.GetAddress(), id, kUnreadableRequest, client);
    bench.WaitFor([&] { return CaughtIn(log) + RefusalsIn(log) >= dealtWith + sent; },
                  "each unreadable request reported or refused");
    EXPECT_EQ(CaughtIn(log) + RefusalsIn(log), dealtWith + sent) << "id " << id << ": each reported once";
    EXPECT_EQ(CapRefusalsIn(log), capped) << "id " << id << ": none refused by the link's cap";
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
