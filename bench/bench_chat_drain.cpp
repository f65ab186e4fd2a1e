// The chat panel's Update moving a burst of 1,000 lines from the chat mailbox into the
// chat window's store (the chat pool), against storing the same lines straight into the
// pool. Goal: at most 1.5 times the direct stores.
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientChat/MetaClientChatPanel.h"
#include "MetaClient/PanelMgr.h"
#include "Ratio.h"
#include "ui/MessageBoxes.h"
#include "ui/MessagePool.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000;

void BM_ChatDrainAgainstDirectStores(benchmark::State& state)
{
    nServerTest::tServerTestBench bench;
    tClientChatData& mailbox = tClientChatData::Instance();
    mailbox.Clear();
    ChatPool().Reset();
    std::vector<tChatLine> lines;
    for (int i = 0; i < kLines; ++i)
        lines.push_back({"bob: line " + std::to_string(i) + " of the burst in the campaign's channel",
                         static_cast<uint32_t>(0x20C8C8 + i % 7)});
    {
        // The chat off: no controller, the drain alone.
        auto panel = std::make_unique<tMetaClientChatPanel>();
        auto drain = [&] { panel->Update(); };
        auto store = [&] {
            for (const tChatLine& line : lines)
                AddChatLine(tString(line.fText), tMetaClientChatPanel::ToWindowColour(line.fColor));
        };
        nBench::RatioPrepared(
            state,
            [&] {
                for (const tChatLine& line : lines)
                    mailbox.PushLine(line);
            },
            [&] { nBench::RunOurs(drain); }, [&] { nBench::RunBaseline(store); }, "drain_over_direct_stores");
        if (!mailbox.HasNoLines() || ChatPool().GetCount() != tMessagePool::kMaxLines)
            state.SkipWithError("the burst did not reach the chat pool");
        tMetaClientChatPanel* made = panel.release();
        if (made->RequestDelete(nullptr))
            delete made;
    }
    mailbox.Clear();
    ChatPool().Reset();
    tPanelMgr::ResetInstance();
    bench.ShutDown();
}
BENCHMARK(BM_ChatDrainAgainstDirectStores)->Unit(benchmark::kMicrosecond);

}  // namespace
