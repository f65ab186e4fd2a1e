#pragma once
// Test support: the outside services of the campaign's process tests on loopback, an
// ngircd of the test's own and fakesvc with an empty account file (its owner's alone)
// and the services named; online_probe's settings over them; and the master's listing
// of a campaign as online_probe reads it. Not used by the programs.
#include "online/serverlist/testing/ServerListTestSupport.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/IrcTestServer.h"
#include "platform/testing/ProcessTestSupport.h"
#include "tools/fakesvc/testing/StandinTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nServerHostTest {

inline std::string Loopback(uint16_t port)
{
    return "127.0.0.1:" + std::to_string(port);
}

class tOnlineStandIns {
public:
    // False with the reason; ngircd missing is told by NoIrc.
    bool mStart(const std::string& fakesvc, const std::string& services, const std::string& moreConfig,
                std::string& error)
    {
        if (!fIrc.mStart(error))
            return false;
        // The stand-in's account file, readable by its owner only (fakesvc refuses others).
        std::FILE* accounts = nPlatform::OpenPrivateStream(fFolder / "accounts.txt");
        if (accounts == nullptr) {
            error = "accounts.txt: " + nPlatform::FileAccessErrorText();
            return false;
        }
        std::fclose(accounts);
        fFolder.Write("fakesvc.conf", "gamekey qv2kx7\naccounts " + (fFolder / "accounts.txt") + "\n" + moreConfig);
        fFakeSvc = std::make_unique<nPlatform::tSpawnedProgram>(
            fakesvc, std::vector<std::string>{"--services", services, "--config", fFolder / "fakesvc.conf"});
        if (!nFakeSvc::ReadStandinPorts(*fFakeSvc, fPorts)) {
            error = "fakesvc did not start";
            return false;
        }
        return true;
    }
    static bool NoIrc() { return nPlatform::tIrcTestServer::FindProgram().empty(); }
    // Ends fakesvc as its tests do (its input closed): whether it ended with 0.
    bool mEnd()
    {
        if (!fFakeSvc)
            return true;
        fFakeSvc->mCloseInput();
        const bool ended = fFakeSvc->mWait().mExitedWith(0);
        fFakeSvc.reset();
        return ended;
    }

    uint16_t mPort(const std::string& service) { return fPorts[service]; }
    uint16_t mIrcPort() const { return fIrc.mPort(); }
    const nPlatform::tTestFolder& mFolder() const { return fFolder; }

    // online_probe's folder: the presence services, the master and the query ports from
    // the base up.
    void mWriteProbeSettings(const nPlatform::tTestFolder& probe, uint16_t queryBase)
    {
        nServerListTest::WriteOnlineSettings(
            probe,
            {{"OnlineServices/Presence",
              {"Address = " + Loopback(fPorts["presence"]), "SearchAddress = " + Loopback(fPorts["search"])}},
             {"OnlineServices/MasterServer",
              {"Address = " + Loopback(fPorts["master"]), "HeartbeatAddress = " + Loopback(fPorts["heartbeat"])}},
             {"OnlineServices/ServerInfo", {"GameName = quorvane2"}},
             {"OnlineServices/ServerList", {"GameKey = qv2kx7", "LanBroadcastAddress = 127.255.255.255"}}},
            {{"OnlineServices/Connection", {"Port = " + std::to_string(queryBase)}}});
    }

private:
    nPlatform::tIrcTestServer fIrc;
    nPlatform::tTestFolder fFolder;
    std::unique_ptr<nPlatform::tSpawnedProgram> fFakeSvc;
    std::map<std::string, uint16_t> fPorts;
};

// A free UDP port, the base the info server's reporter binds from upward.
inline uint16_t FreeQueryBase()
{
    nServerListTest::tDatagramPeer free(0, 0);
    return free.mPort();
}

// Lists the campaigns with online_probe until the line of "Frontier" holds the text
// (each listing a whole refresh of the master's list; their number bounded against a
// hang); that line.
inline std::string ListedUntil(const std::string& onlineProbe, const nPlatform::tTestFolder& probe,
                               const std::string& text)
{
    std::string listed;
    for (int i = 0; i < 200 && listed.find(text) == std::string::npos; ++i) {
        nPlatform::tSpawnedProgram list(onlineProbe, {"--settings", probe.Path(), "servers"});
        std::string line;
        while (list.mReadLine(line) && line != "done" && line != "still updating")
            if (line.rfind("Frontier ", 0) == 0)
                listed = line;
        EXPECT_TRUE(list.mWait().fExited);
    }
    return listed;
}

}  // namespace nServerHostTest
