/*
 * Runs a real ngircd on the loopback address as a child process for tests. Starting finds the
 * program, picks a port, writes a configuration into the test folder, spawns the server and polls
 * until it accepts a connection. fChild holds the running process and is -1 once it has been
 * reaped; fPort outlives a stop, which is what lets a restart use the same address.
 */
#include "platform/testing/IrcTestServer.h"

#include "platform/Socket.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace nPlatform {

namespace {

// Port 0 has the system choose a free one. Another process may take it before the server does, so
// mStart tries up to eight times, asking anew each time.
uint16_t FreeLoopbackPort()
{
    tSocketListener listener;
    if (listener.Listen("127.0.0.1", 0) != eSocketResult::kOk)
        return 0;
    return listener.LocalPort();
}

bool IsExecutable(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

tIrcTestServer::~tIrcTestServer()
{
    mStop();
}

std::string tIrcTestServer::FindProgram()
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (IsExecutable(folder + "/ngircd"))
            return folder + "/ngircd";
    // The sbin folders are often not in an ordinary user's PATH.
    for (const char* candidate : {"/usr/sbin/ngircd", "/usr/local/sbin/ngircd", "/sbin/ngircd"})
        if (IsExecutable(candidate))
            return candidate;
    return "";
}

bool tIrcTestServer::mStart(std::string& error)
{
    const std::string program = FindProgram();
    if (program.empty()) {
        error = "ngircd is not installed (scripts/install-deps.sh)";
        return false;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        const uint16_t port = FreeLoopbackPort();
        if (port != 0 && mStartOn(program, port, error))
            return true;
    }
    return false;
}

bool tIrcTestServer::mRestart(std::string& error)
{
    const uint16_t port = fPort;
    return port != 0 && mStartOn(FindProgram(), port, error);
}

bool tIrcTestServer::mStartOn(const std::string& program, uint16_t port, std::string& error)
{
    // A running server must end first: a restart needs its port, and fChild can hold only one
    // process.
    mStop();
    std::ostringstream config;
    config << "[Global]\n"
           << "\tName = irc.test.local\n"
           << "\tInfo = Test server\n"
           << "\tListen = 127.0.0.1\n"
           << "\tPorts = " << port << "\n"
           << "\tMotdPhrase = Test\n"
           << "[Limits]\n"
           << "\tMaxNickLength = 31\n"
           << "\tMaxPenaltyTime = 0\n"
           << "\tMaxConnectionsIP = 0\n"
           << "\tPingTimeout = 120\n"
           << "[Options]\n"
           << "\tPAM = no\n"
           << "\tIdent = no\n"
           << "\tDNS = no\n";
    fFolder.Write("ngircd.conf", config.str());
    fConfigPath = fFolder / "ngircd.conf";
    // -n keeps the server in the foreground, so the spawned process is the server itself and can
    // be watched and signalled by its id.
    std::vector<std::string> args = {program, "-n", "-f", fConfigPath};
    std::vector<char*> argv;
    // argv points into args, which must stay unchanged until the spawn.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "ngircd could not be started";
        return false;
    }
    fChild = child;
    fPort = port;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyWaitMs);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        // An early end, as when the port is taken, is noticed at once instead of after the whole
        // wait. This call also reaps the child, so its id must be forgotten.
        if (::waitpid(fChild, &status, WNOHANG) == fChild) {
            fChild = -1;
            error = "ngircd ended at start (port " + std::to_string(port) + ")";
            return false;
        }
        tSocketStream probe;
        if (probe.Connect("127.0.0.1", port, 200) == eSocketResult::kOk)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "ngircd did not listen in time";
    mKill();
    return false;
}

void tIrcTestServer::mKill()
{
    mEnd(SIGKILL);
}

void tIrcTestServer::mStop()
{
    mEnd(SIGTERM);
}

void tIrcTestServer::mEnd(int signal)
{
    // The check also protects other processes, since kill with -1 signals all that the caller may
    // signal.
    if (fChild <= 0)
        return;
    ::kill(fChild, signal);
    int status = 0;
    ::waitpid(fChild, &status, 0);
    fChild = -1;
}

}  // namespace nPlatform
