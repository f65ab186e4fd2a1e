// The script interpreter running an arithmetic and branch loop of 10^6 iterations
// (acc += n * 3; n -= 1; until n is 0), against the same loop in plain C++ in the same
// run. The counter is the ratio, interpreter over plain C++.
#include "Vantor/UI/Script/Assembler.h"
#include "Vantor/UI/Script/Machine.h"
#include "Vantor/UI/Script/ScriptVariable.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int32_t kIterations = 1000000;

const char* const kLoop = R"(
.event 0 s
.var n int
.var acc int
s:   var n
     pushl 1000000
     store
     var acc
     push 0
     store
l:   var acc
     var acc
     load
     var n
     load
     push 3
     mul
     add
     store
     var n
     var n
     load
     push 1
     sub
     store
     var n
     load
     jz out
     jmp l
out: end
)";

int32_t PlainLoop()
{
    uint32_t acc = 0;
    for (int32_t n = kIterations; n != 0; --n) {
        acc += static_cast<uint32_t>(n) * 3u;
        benchmark::DoNotOptimize(acc);
    }
    return static_cast<int32_t>(acc);
}

void BM_ScriptLoop(benchmark::State& state)
{
    tScriptCode code;
    tScriptAsmError error;
    if (!tScriptAssembler::mAssemble(kLoop, code, error)) {
        state.SkipWithError(error.fMessage.c_str());
        return;
    }
    tMachine machine;
    machine.mLoadScript(code);
    using tClock = std::chrono::steady_clock;
    tClock::duration ours{}, plain{};
    for (auto _ : state) {
        const auto t0 = tClock::now();
        machine.mRunScript(nullptr, 0, 0);
        const auto t1 = tClock::now();
        const int32_t expected = PlainLoop();
        const auto t2 = tClock::now();
        ours += t1 - t0;
        plain += t2 - t1;
        if (FindScriptVariable("acc", 1)->fInteger != expected)
            state.SkipWithError("the script's sum differs");
    }
    if (plain.count() > 0)
        state.counters["script_over_cpp"] = static_cast<double>(ours.count()) / static_cast<double>(plain.count());
    ClearGlobalObjectMap();
}

BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond);

}  // namespace
