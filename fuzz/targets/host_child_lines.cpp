// A campaign host's child output through the line reader and the hosted process: the
// first byte picks a server or the central switch and the sizes of the pieces the rest
// arrives in. No line is longer than the cut, and only the process's own ready line (a
// server) or "listening <address>" followed by "listed <campaign>" (the central switch)
// make it ready; nothing else changes its state.
#include "FuzzSupport.h"
#include "Meta/ServerHost/HostedProcess.h"
#include "platform/OutputLines.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool central = (data[0] & 1) != 0;
    const size_t piece = 1 + (data[0] >> 1);
    tHostedProcess process({central ? "CentralSwitch" : "ShipServer", central}, 1);
    process.MarkStarting(0);
    nPlatform::tOutputLines cutter;
    std::vector<std::string> lines;
    bool listening = false;
    const auto take = [&] {
        for (const std::string& line : lines) {
            if (line.size() > nPlatform::tOutputLines::kMaxLineBytes)
                std::abort();
            const bool wasStarting = process.State() == tHostedProcess::eState::kStarting;
            const bool madeReady = process.TakeLine(line);
            const bool expected =
                wasStarting &&
                (central ? listening && line.rfind("listed ", 0) == 0 && line.size() > 7 : line == "ready ShipServer");
            if (madeReady != expected ||
                (!madeReady &&
                 process.State() != (wasStarting ? tHostedProcess::eState::kStarting : tHostedProcess::eState::kReady)))
                std::abort();
            if (central && wasStarting && line.rfind("listening ", 0) == 0 && line.size() > 10)
                listening = true;
            nFuzz::Observe(static_cast<uint64_t>(line.size()));
        }
        lines.clear();
    };
    for (size_t at = 1; at < size; at += piece) {
        cutter.Add(reinterpret_cast<const char*>(data + at), size - at < piece ? size - at : piece, lines);
        take();
    }
    cutter.Finish(lines);
    take();
    return 0;
}
