// A refresh of 1,000 campaign stand-ins on loopback through ServerListStep with 10 slots,
// against a plain poll loop that sends "\status\" to the same servers with 10 outstanding
// and splits each answer into a plain map, in the same run (goal: at most 1.5 times); and
// storing the 1,000 recorded answers into the key pool, against splitting the same bytes
// into std::unordered_maps (goal: at most 2 times).
#include "Ratio.h"
#include "online/serverlist/gserverlist.h"
#include "tools/fakesvc/CampaignService.h"
#include "tools/fakesvc/StandinLoop.h"

#include <benchmark/benchmark.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kServers = 1000;
constexpr int kSlots = 10;
constexpr uint32_t kLoopback = 0x7F000001;

void Ignore(ServerList*, int, void*, void*, void*) {}

// Reads the text as alternating keys and values between backslashes, so "\a\1\b\2" gives a=1 and
// b=2. Keys and values are copied into the map, which therefore outlives the caller's buffer. A
// key that comes twice keeps its last value.
std::unordered_map<std::string, std::string> Split(std::string_view text)
{
    std::unordered_map<std::string, std::string> pairs;
    // Without this the empty text before the first backslash would count as a key, and every later
    // key and value would swap roles: "\a\1" would give the value "a" to an empty key, then take
    // "1" as a key.
    if (!text.empty() && text.front() == '\\')
        text.remove_prefix(1);
    while (!text.empty()) {
        const size_t keyEnd = text.find('\\');
        const std::string key(text.substr(0, keyEnd));
        std::string value;
        // A last key with no backslash after it is still stored, with an empty value; clearing the
        // text ends the loop.
        if (keyEnd == std::string_view::npos) {
            text = {};
        } else {
            text.remove_prefix(keyEnd + 1);
            const size_t valueEnd = text.find('\\');
            value = std::string(text.substr(0, valueEnd));
            // The npos case needs its own branch: npos + 1 wraps to 0, so substr would return the
            // same text again and the loop would not end.
            text = valueEnd == std::string_view::npos ? std::string_view{} : text.substr(valueEnd + 1);
        }
        // A closing "\final\" parses as the key "final" with an empty value, and is dropped here.
        if (!key.empty() && key != "queryid" && key != "final")
            pairs[key] = value;
    }
    return pairs;
}

// The loop's clock reads fNow through the captured this, so the object has to stay where it was
// built. fCampaigns is declared after fLoop and so is destroyed before it.
struct tStandins {
    tStandins() { fCampaigns.mOpen(fLoop, kServers); }
    uint64_t fNow = 5000;
    nFakeSvc::tStandinLoop fLoop{kLoopback, [this] { return fNow; }};
    nFakeSvc::tCampaignService fCampaigns{nFakeSvc::tCampaignService::tSettings{"qv2kx7", "quorvane2", "1.0", 0, 0}};
};

// The list's refresh: the servers as the master would list them, then querying to idle.
void Refresh(tStandins& standins)
{
    ServerList* list = ServerListCreate("quorvane2", "quorvane2", "qv2kx7", kSlots, Ignore, 0, nullptr);
    for (uint16_t port : standins.fCampaigns.mPorts())
        ServerListAddServer(list, kLoopback, port, qt_status);
    // The list is put into its querying state by hand: a socket opened for each slot, then the
    // slot count and the state set, all before the first ServerListStep.
    for (int i = 0; i < kSlots; ++i)
        list->updatelist[i].socket.Open(nPlatform::tNetSocket::eKind::kDatagram);
    list->slotsCreated = kSlots;
    list->state = sl_querying;
    while (ServerListGetState(list) != sl_idle) {
        standins.fLoop.mStep(0);
        ServerListStep(list);
    }
    ServerListDestroy(list);
}

// The plain loop: 10 sockets, each sending "\status\" to the next server and splitting its answer.
void PlainRefresh(tStandins& standins)
{
    const std::vector<uint16_t>& ports = standins.fCampaigns.mPorts();
    nPlatform::tNetSocket sockets[kSlots];
    // 1 from the moment a socket sends its query until a packet with "\final\" comes back on it,
    // which limits each socket to one server at a time.
    int busy[kSlots];
    size_t next = 0;
    std::vector<std::unordered_map<std::string, std::string>> answers;
    for (int i = 0; i < kSlots; ++i) {
        sockets[i].Open(nPlatform::tNetSocket::eKind::kDatagram);
        busy[i] = 0;
    }
    int outstanding = 0;
    char buffer[1500];
    while (next < ports.size() || outstanding > 0) {
        for (int i = 0; i < kSlots; ++i) {
            if (busy[i] == 0 && next < ports.size()) {
                size_t sent = 0;
                // 8 is the length of "\status\" without its terminating zero: six letters and two
                // backslashes.
                sockets[i].SendTo(kLoopback, ports[next++], "\\status\\", 8, sent);
                busy[i] = 1;
                ++outstanding;
            }
        }
        standins.fLoop.mStep(0);
        pollfd fds[kSlots];
        for (int i = 0; i < kSlots; ++i)
            fds[i] = pollfd{sockets[i].Handle(), POLLIN, 0};
        ::poll(fds, kSlots, 0);
        for (int i = 0; i < kSlots; ++i) {
            if ((fds[i].revents & POLLIN) == 0)
                continue;
            size_t received = 0;
            uint32_t address = 0;
            uint16_t port = 0;
            bool truncated = false;
            // A failed receive leaves the socket busy, so it is polled again on the next pass.
            if (sockets[i].ReceiveFrom(buffer, sizeof buffer, received, address, port, truncated) != 0)
                continue;
            // Splitting is done per packet: an answer that came in two packets would leave two
            // maps.
            answers.push_back(Split(std::string_view(buffer, received)));
            if (std::string_view(buffer, received).find("\\final\\") != std::string_view::npos) {
                busy[i] = 0;
                --outstanding;
            }
        }
    }
    benchmark::DoNotOptimize(answers.data());
}

void BM_ServerListRefreshOfAThousandStandins(benchmark::State& state)
{
    // Built once, outside the measured lambdas, so opening the 1,000 servers isn't timed and both
    // sides query the same ones.
    tStandins standins;
    nBench::Ratio(
        state, [&] { Refresh(standins); }, [&] { PlainRefresh(standins); }, "list_over_plain_loop");
}
BENCHMARK(BM_ServerListRefreshOfAThousandStandins)->Unit(benchmark::kMillisecond);

void BM_ServerListStoringAThousandAnswers(benchmark::State& state)
{
    tStandins standins;
    std::vector<std::string> answers;
    // Answers are collected before measuring, so producing them costs neither side. Both sides
    // then read entries 0 to 999.
    for (int i = 0; i < kServers; ++i)
        for (const std::string& packet : standins.fCampaigns.mAnswer(static_cast<size_t>(i), "\\status\\"))
            answers.push_back(packet);
    nBench::Ratio(
        state,
        [&] {
            ServerList* list = ServerListCreate("quorvane2", "quorvane2", "qv2kx7", kSlots, Ignore, 0, nullptr);
            for (int i = 0; i < kServers; ++i) {
                // Ports 1000 to 1999 give each entry its own address and port pair, and fit in 16
                // bits.
                ListedServer* server = ServerListAddServer(list, kLoopback, static_cast<uint16_t>(1000 + i), qt_status);
                ListedServerStoreAnswer(server, answers[static_cast<size_t>(i)].data(),
                                        answers[static_cast<size_t>(i)].size());
            }
            // Creating and destroying the list is part of the measured time, just as the other
            // side builds and frees its maps within its lambda.
            ServerListDestroy(list);
        },
        [&] {
            std::vector<std::unordered_map<std::string, std::string>> maps;
            // Reserving keeps the vector from reallocating, so its growth adds nothing to the
            // baseline.
            maps.reserve(kServers);
            for (int i = 0; i < kServers; ++i)
                maps.push_back(Split(answers[static_cast<size_t>(i)]));
            benchmark::DoNotOptimize(maps.data());
        },
        "pool_over_unordered_maps");
}
BENCHMARK(BM_ServerListStoringAThousandAnswers)->Unit(benchmark::kMillisecond);

}  // namespace
