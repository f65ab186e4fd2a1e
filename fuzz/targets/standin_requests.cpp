// The stand-ins' request readers: the input's first byte picks the stand-in (presence,
// search, master list, master heartbeat, campaign server, directory, firewall, message
// of the day), the rest is what a client sent it. Every reader answers, refuses or
// waits for more; none reads past the bytes, and memory stays within the connection's
// bound.
#include "FuzzSupport.h"
#include "tools/fakesvc/Accounts.h"
#include "tools/fakesvc/CampaignService.h"
#include "tools/fakesvc/DirectoryService.h"
#include "tools/fakesvc/FirewallService.h"
#include "tools/fakesvc/MasterService.h"
#include "tools/fakesvc/MotdService.h"
#include "tools/fakesvc/PresenceService.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using namespace nFakeSvc;

tStandinLoop& Loop()
{
    static tStandinLoop loop;
    return loop;
}

// Feeds the bytes to service over a connection without a socket, as the loop does.
void Feed(tStandinService& service, const std::string& bytes, bool greet)
{
    tConnection connection;
    connection.fService = &service;
    connection.fPeerAddress = kLoopbackAddress;
    if (greet)
        service.mAccepted(Loop(), connection);
    connection.fIn = bytes.substr(0, kMaxUnread);
    service.mReceived(Loop(), connection);
    nFuzz::Observe(connection.fOut);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader input(data, size);
    const uint8_t choice = input.U8() % 8;
    const std::string bytes = input.Rest();
    static tAccounts accounts = [] {
        tAccounts made;
        made.mAdd("ann@example.org", "ann", "5ebe2294ecd0e0f08eab7690d2a6ee69");
        return made;
    }();
    switch (choice) {
    case 0: {
        tPresenceService presence(accounts, [] { return std::string("SRVCHALLENGE"); });
        Feed(presence, bytes, true);
        break;
    }
    case 1: {
        tSearchService search(accounts);
        Feed(search, bytes, false);
        break;
    }
    case 2: {
        tMasterService master("qv2kx7");
        Feed(master, bytes, true);
        break;
    }
    case 3: {
        tMasterService master("qv2kx7");
        // A heartbeat and then the bytes as its answer from the same sender.
        master.mDatagram(Loop(), -1, bytes, kLoopbackAddress, 4000);
        master.mDatagram(Loop(), -1, "\\heartbeat\\4000\\gamename\\g", kLoopbackAddress, 4000);
        master.mDatagram(Loop(), -1, bytes, kLoopbackAddress, 4000);
        nFuzz::Observe(master.mListed(Loop().mNow()).size());
        break;
    }
    case 4: {
        // Kept for the process: the loop holds its socket.
        static tCampaignService* const campaigns = [] {
            tCampaignService::tSettings settings;
            settings.fGameKey = "qv2kx7";
            auto* made = new tCampaignService(settings);
            if (made->mOpen(Loop(), 1) != 0)
                __builtin_trap();
            return made;
        }();
        for (const std::string& packet : campaigns->mAnswer(0, bytes))
            nFuzz::Observe(packet);
        break;
    }
    case 5: {
        tDirectoryTree tree;
        tree.mMake(u"/Servers/Firewall")
            .fServices.push_back({u"FirewallDetector",
                                  u"FirewallDetector",
                                  SixByteAddress(kLoopbackAddress, 5000),
                                  kLoopbackAddress,
                                  0,
                                  0,
                                  0,
                                  {{"type", "data"}}});
        tree.mMake(u"/Version/QuorvaneCommand2KX").fData.push_back({"2.6.6.0", ""});
        tDirectoryService directory(tree, [] { return 1600000000u; });
        std::string replies;
        nFuzz::Observe(directory.mHandle(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kLoopbackAddress,
                                         1000, replies));
        nFuzz::Observe(replies);
        Feed(directory, bytes, false);
        break;
    }
    case 6: {
        uint16_t port = 0;
        uint32_t wait = 0;
        nFuzz::Observe(
            tFirewallService::ReadRequest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), port, wait));
        nFuzz::Observe(wait);
        break;
    }
    default: {
        static const std::string folder = [] {
            std::filesystem::create_directories(nFuzz::InFolder("sys"));
            nFuzz::WriteFile("1News", 5, "sys/motd.txt");
            return nFuzz::Folder();
        }();
        tMotdService motd(folder);
        Feed(motd, bytes, false);
        nFuzz::Observe(motd.mAnswer(bytes.substr(0, tMotdService::kMaxRequest)));
        break;
    }
    }
    return 0;
}
