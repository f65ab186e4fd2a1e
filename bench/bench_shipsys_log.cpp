// A message into the communications officer's full log (90 messages, 18 of each kind;
// the oldest of the kind goes and the log text is rebuilt from the latest 18 shown),
// against appending the same 18 texts to one std::string; the goal is a ratio of 4 at
// most.
#include "Ratio.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

std::string MessageText(int i)
{
    return "Ship " + std::to_string(100 + i) + " reports contact bearing " + std::to_string(i * 7 % 360);
}

void AddMessageToAFullLog(benchmark::State& state)
{
    tCommunicationsOfficerSystem officer(nullptr, nullptr, nullptr, 1);
    std::vector<tString> texts;
    std::vector<std::string> plain;
    for (int i = 0; i < 90; ++i) {
        plain.push_back(MessageText(i));
        texts.emplace_back(plain.back().c_str());
        officer.AddMessage(i % tCommunicationsOfficerSystem::kMessageKinds, texts.back());
    }
    int next = 0;
    std::string log;
    nBench::Ratio(
        state,
        [&] {
            officer.AddMessage(next % tCommunicationsOfficerSystem::kMessageKinds, texts[static_cast<size_t>(next)]);
            next = (next + 1) % 90;
            benchmark::DoNotOptimize(officer.LogTextValue().mGetText().mLength());
        },
        [&] {
            log.clear();
            for (int i = 0; i < tCommunicationsOfficerSystem::kShownMessages; ++i) {
                log += "...";
                log += plain[static_cast<size_t>((next + i) % 90)];
            }
            benchmark::DoNotOptimize(log.data());
        },
        "log_over_string");
}
BENCHMARK(AddMessageToAFullLog);

}  // namespace
