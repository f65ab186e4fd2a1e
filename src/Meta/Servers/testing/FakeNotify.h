#pragma once
// Test support: the (category, event) pairs of the notification events a fake
// notification server received, in order.
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/testing/ServerTestBench.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace nServerTest {

inline std::vector<std::pair<uint32_t, uint32_t>> NotifyEventsOf(const tFakeRelay& notify)
{
    std::vector<std::pair<uint32_t, uint32_t>> events;
    for (const tReceived& received : notify.Received()) {
        nStoredProcedureArguments::tNotifyEvent event;
        if (ReadRecord(received.fBytes, event))
            events.emplace_back(event.GetCategory(), event.GetNotifyEvent());
    }
    return events;
}

}  // namespace nServerTest
