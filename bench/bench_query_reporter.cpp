// Answering 1,000 "status" queries through the reporter's answer path (key search, the
// four callbacks, packet building, the query id, one send each), against building the
// same texts with snprintf and sending each once, in the same run. Goal: at most 2 times
// the baseline.
#include "Ratio.h"
#include "online/serverlist/gqueryreporting.h"
#include "platform/NetSocket.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kQueries = 1000;
constexpr const char* kBasic = "\\gamename\\quorvane2\\gamever\\1.0\\location\\0\\serverver\\2.6\\validclientver\\2.6";
constexpr const char* kInfo =
    "\\hostname\\Frontier\\hostport\\6000\\mapname\\Early Mid Late\\gametype\\Conquest\\maxnumplayers\\16"
    "\\numplayers\\3\\maxnumloggedonplayers\\64\\numloggedonplayers\\9\\gamemode\\openplaying\\racelist\\1 2"
    "\\password\\\\maxloggedonplayers\\64";

void Basic(char* buffer, int size, void*)
{
    std::snprintf(buffer, static_cast<size_t>(size), "%s", kBasic);
}
void Info(char* buffer, int size, void*)
{
    std::snprintf(buffer, static_cast<size_t>(size), "%s", kInfo);
}
void Empty(char*, int, void*) {}

struct tSink {
    nPlatform::tNetSocket fSocket;
    uint16_t fPort = 0;
};

void Send(const char* packet, size_t length, void* context)
{
    auto* sink = static_cast<tSink*>(context);
    size_t sent = 0;
    (void)sink->fSocket.SendTo(0x7F000001, sink->fPort, packet, length, sent);
}

void BM_QueryReporterStatusAnswers(benchmark::State& state)
{
    // The answers go to a socket nobody reads beyond its buffer: the kernel drops the rest.
    nPlatform::tNetSocket drain;
    drain.Open(nPlatform::tNetSocket::eKind::kDatagram);
    drain.BindTo(0x7F000001, 0, false);
    tSink sink;
    sink.fSocket.Open(nPlatform::tNetSocket::eKind::kDatagram);
    sink.fPort = drain.LocalPort();
    QueryReporter reporter;
    reporter.secretKey = "qv2kx7";
    reporter.basicCallback = Basic;
    reporter.infoCallback = Info;
    reporter.rulesCallback = Empty;
    reporter.playersCallback = Empty;
    int number = 1;
    nBench::Ratio(
        state,
        [&] {
            for (int i = 0; i < kQueries; ++i)
                QueryReporterAnswer(&reporter, "\\status\\", Send, &sink);
        },
        [&] {
            char packet[kQueryReporterPacketSize + 32];
            for (int i = 0; i < kQueries; ++i) {
                const int length =
                    std::snprintf(packet, sizeof packet, "%s%s\\final\\\\queryid\\%d.1", kBasic, kInfo, ++number);
                Send(packet, static_cast<size_t>(length), &sink);
            }
        },
        "reporter_over_snprintf");
}
BENCHMARK(BM_QueryReporterStatusAnswers)->Unit(benchmark::kMillisecond);

}  // namespace
