#pragma once
// Test support: a client panel with two creators that count their procedures' runs:
// code 5, which the panel sends only itself, and code 6, a server's.
#include "MetaClient/MetaClientPanel.h"
#include "switch/AsyncProcedure.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace nMetaClientTest {

// Counts its one run and ends.
class tCountingProcedure : public nSwitch::tAsyncProcedure {
public:
    tCountingProcedure(std::atomic<int>& runs, uint16_t code)
    {
        AddState(code, [this, &runs](const nDataStore::tBuffer*) {
            ++runs;
            Finish();
        });
        Next();
    }
};

class tSelfSendingPanel : public tMetaClientPanel {
public:
    static constexpr uint16_t kSelfSent = 5;
    static constexpr uint16_t kServers = 6;

    void RegisterCreators() override
    {
        for (uint16_t code : {kSelfSent, kServers})
            AddCreator(static_cast<int16_t>(code), [this, code] {
                return tRefPtr<nSwitch::tAsyncProcedure>(new tCountingProcedure(fRuns[code - kSelfSent], code));
            });
    }
    // The runs of codes 5 and 6.
    std::atomic<int> fRuns[2] = {0, 0};

protected:
    std::vector<uint16_t> SelfSentCodes() const override { return {kSelfSent}; }
};

}  // namespace nMetaClientTest
