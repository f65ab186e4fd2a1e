// Input bytes as packets to a client panel on the bench's switch: each a sender byte
// (this process, a server link, the clients alice and mallory), a message id and a
// body. The panel's creator 5 is one it sends only itself, 6 a server's. Nothing may
// crash, a client's packet never runs a procedure, and code 5 runs only from this
// process.
#include "FuzzSupport.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/testing/SelfSendingPanel.h"
#include "common/Log/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using nMetaClientTest::tSelfSendingPanel;

struct tBench {
    tBench()
    {
        nLog::tLog::Instance()->SetLogFile(false, "");
        fPanel->RegisterCreators();
    }
    nServerTest::tServerTestBench fBench;
    tSelfSendingPanel* fPanel = new tSelfSendingPanel;
};

tBench& Bench()
{
    static tBench* bench = new tBench;
    return *bench;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tBench& bench = Bench();
    nFuzz::tReader reader(data, size);
    while (!reader.Empty()) {
        const uint8_t sender = reader.U8() % 4;
        const uint32_t id = reader.U32();
        const std::string body = reader.Text(64);
        const int before[2] = {bench.fPanel->fRuns[0].load(), bench.fPanel->fRuns[1].load()};
        nDataStore::tBuffer buffer = nSwitchTest::BufferOf(body);
        bench.fPanel->HandleMessage(id, body.empty() ? nullptr : &buffer, nServerTest::BenchOrigin(sender));
        bench.fBench.Pump();
        if (sender >= 2 && (bench.fPanel->fRuns[0] != before[0] || bench.fPanel->fRuns[1] != before[1]))
            nFuzz::Fail("a client's packet ran a panel procedure");
        if (sender != 0 && bench.fPanel->fRuns[0] != before[0])
            nFuzz::Fail("a self-sent code ran from another sender");
    }
    return 0;
}
