// One process step's handling of 200 buddy status messages that arrived in one receive
// (cut at "\final\", keys read, the profile table changed), against cutting the same
// bytes at "\final\" with std::string_view::find and reading their keys with a plain
// search, in the same run. Goal: at most 3 times the baseline.
#include "Ratio.h"
#include "online/presence/gpi.h"
#include "online/presence/gpiProfile.h"

#include <benchmark/benchmark.h>
#include <string>
#include <string_view>

namespace {

constexpr int kMessages = 200;

std::string Burst()
{
    std::string bytes;
    for (int i = 0; i < kMessages; ++i)
        bytes += "\\bm\\100\\f\\" + std::to_string(1000 + i) + "\\msg\\|s|" + std::to_string(i % 4) +
                 "|ss|In a campaign|ls|Border Wars|ip|16777343|p|6500\\final\\";
    return bytes;
}

std::string_view Value(std::string_view message, std::string_view key)
{
    const std::size_t at = message.find(key);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = at + key.size();
    return message.substr(start, message.find('\\', start) - start);
}

void BM_PresenceStepBuddyBurst(benchmark::State& state)
{
    const std::string burst = Burst();
    GPConnection connection = nullptr;
    PresenceInitialize(&connection);
    auto* record = static_cast<GPIConnection*>(connection);
    record->infoCaching = false;
    record->connectState = GPI_CONNECTED;
    std::size_t keys = 0;
    nBench::RatioPrepared(
        state, [&] { record->inputBuffer.data = burst; },
        [&] { benchmark::DoNotOptimize(gpiProcessInput(&connection)); },
        [&] {
            std::string_view rest = burst;
            std::size_t at = 0;
            while ((at = rest.find("\\final\\")) != std::string_view::npos) {
                const std::string_view message = rest.substr(0, at);
                const std::string_view text = Value(message, "\\msg\\");
                keys += Value(message, "\\bm\\").size() + Value(message, "\\f\\").size() + Value(text, "|s|").size() +
                        Value(text, "|ss|").size() + Value(text, "|ls|").size() + Value(text, "|ip|").size() +
                        Value(text, "|p|").size();
                rest.remove_prefix(at + 7);
            }
            benchmark::DoNotOptimize(keys);
        },
        "step_over_plain_cut");
    if (record->numProfiles != kMessages || record->fatalError)
        state.SkipWithError("the burst was not handled");
    PresenceDestroy(&connection);
}
BENCHMARK(BM_PresenceStepBuddyBurst);

}  // namespace
