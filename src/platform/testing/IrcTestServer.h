#pragma once
// Test support: an ngircd of its own on loopback, configured in a test folder (a free
// port; nick lengths, penalties and connections per address without limits; PAM, Ident
// and DNS off), started with "ngircd -n -f <config>" and ready once a connect succeeds.
// Another port is tried when it cannot listen. Ended with SIGTERM (or killed by a test).
// Not used by the programs.
#include "platform/testing/FolderTestSupport.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace nPlatform {

class tIrcTestServer {
public:
    static constexpr int kReadyWaitMs = 20000;

    tIrcTestServer() = default;
    ~tIrcTestServer();
    tIrcTestServer(const tIrcTestServer&) = delete;
    tIrcTestServer& operator=(const tIrcTestServer&) = delete;

    // The program on PATH or in the system's sbin folders; "" when there is none.
    static std::string FindProgram();

    // Starts the server; false with a reason.
    bool mStart(std::string& error);
    uint16_t mPort() const { return fPort; }
    // Starts the server again on the port it had (after mStop or mKill).
    bool mRestart(std::string& error);
    // SIGKILL at once (a server that dies mid-session).
    void mKill();
    // SIGTERM and wait.
    void mStop();
    const std::string& mConfigPath() const { return fConfigPath; }

private:
    bool mStartOn(const std::string& program, uint16_t port, std::string& error);
    void mEnd(int signal);

    tTestFolder fFolder;
    std::string fConfigPath;
    pid_t fChild = -1;
    uint16_t fPort = 0;
};

}  // namespace nPlatform
