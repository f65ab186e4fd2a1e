// fakesvc as people and the client tests start it: a real process on loopback.
#include "QvTestPaths.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"
#include "tools/fakesvc/testing/StandinTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace nFakeSvc {
namespace {

// Reads the port lines up to "ready"; false when the program ended first.
bool ReadPorts(nPlatform::tSpawnedProgram& program, std::map<std::string, uint16_t>& ports)
{
    // A line such as "search port 4000" has " port " at 6, so the name is the first 6 characters
    // and the number starts at 12, as the separator is six characters long.
    std::string line;
    while (program.mReadLine(line)) {
        if (line == "ready")
            return true;
        const std::size_t at = line.find(" port ");
        // A line of another shape also gives false, so a caller can't take false alone to mean
        // that the program has exited. Ports read before that point stay in the map.
        if (at == std::string::npos)
            return false;
        ports[line.substr(0, at)] = static_cast<uint16_t>(std::stoul(line.substr(at + 6)));
    }
    return false;
}

TEST(FakeSvcProgram, StartsEveryServiceAndEndsWhenItsInputCloses)
{
    // Without arguments the program starts the seven services checked below, on ports that the
    // test has to learn from its output.
    nPlatform::tSpawnedProgram program(QV_FAKESVC, {});
    ASSERT_TRUE(program.mStarted());
    std::map<std::string, uint16_t> ports;
    ASSERT_TRUE(ReadPorts(program, ports));
    for (const char* name : {"presence", "search", "master", "heartbeat", "directory", "firewall", "motd"}) {
        // The count comes first because ports[name] would insert a missing name with port 0.
        ASSERT_EQ(ports.count(name), 1u) << name;
        EXPECT_NE(ports[name], 0) << name;
    }
    ASSERT_TRUE(program.mWriteLine("script directory stall"));
    std::string line;
    // One answer line is read after each command, so that every answer is matched with the command
    // that caused it.
    ASSERT_TRUE(program.mReadLine(line));
    EXPECT_EQ(line, "ok directory stall");
    ASSERT_TRUE(program.mWriteLine("script nobody here"));
    ASSERT_TRUE(program.mReadLine(line));
    // rfind with position 0 can match at the start only, which makes this a test for the prefix;
    // the rest of the error text is left open.
    EXPECT_EQ(line.rfind("error: ", 0), 0u);
    ASSERT_TRUE(program.mWriteLine("stats"));
    ASSERT_TRUE(program.mReadLine(line));
    EXPECT_EQ(line.rfind("presence logons 0", 0), 0u) << line;
    // The end of input is what tells the program to stop here, so it has to come before the wait.
    program.mCloseInput();
    EXPECT_TRUE(program.mWait().mExitedWith(0));
}

TEST(FakeSvcProgram, EndsWithStatusZeroOnSigterm)
{
    nPlatform::tSpawnedProgram program(QV_FAKESVC, {"--services", "directory,motd"});
    std::map<std::string, uint16_t> ports;
    // Reading up to "ready" first makes the signal arrive at a running program rather than in the
    // middle of its start.
    ASSERT_TRUE(ReadPorts(program, ports));
    // Exactly two entries show that the services left out of the list did not start.
    EXPECT_EQ(ports.size(), 2u);
    ASSERT_TRUE(program.mSendClose());
    EXPECT_TRUE(program.mWait().mExitedWith(0));
}

TEST(FakeSvcProgram, ConfigGivesPortsAccountsAndTheSeed)
{
    nPlatform::tTestFolder folder;
    // The mode set after writing matters: the refusal test below expects a config whose accounts
    // file has mode 0644 to be turned down.
    folder.Write("accounts.txt", "ann@example.org ann 5ebe2294ecd0e0f08eab7690d2a6ee69\n");
    ::chmod((folder / "accounts.txt").c_str(), 0600);
    folder.Write("seed.txt", "version QuorvaneCommand2KX 2.6.6.0\n");
    // A free port, found by binding one and letting it go; another process may take it
    // first, and then the next one is tried.
    std::unique_ptr<nPlatform::tSpawnedProgram> program;
    std::map<std::string, uint16_t> ports;
    uint16_t free = 0;
    // A successful start fills ports, and that ends the loop; a failed one has to leave the map
    // empty for the next try.
    for (int attempt = 0; attempt < 20 && ports.empty(); ++attempt) {
        nPlatform::tNetSocket probe;
        ASSERT_EQ(probe.Open(nPlatform::tNetSocket::eKind::kStream), 0);
        ASSERT_EQ(probe.BindTo(kLoopbackAddress, 0, false), 0);
        free = probe.LocalPort();
        // The probe has to let the port go before the program starts, or the program itself would
        // find it taken.
        probe.Close();
        folder.Write("fakesvc.conf", "gamekey qv2kx7\naccounts " + (folder / "accounts.txt") + "\ndirectory " +
                                         (folder / "seed.txt") + "\ncampaigns 2\nsearch.port " + std::to_string(free) +
                                         "  # fixed\n");
        program = std::make_unique<nPlatform::tSpawnedProgram>(
            QV_FAKESVC, std::vector<std::string>{"--config", folder / "fakesvc.conf"});
        if (!ReadPorts(*program, ports)) {
            // A start that failed midway may have printed some ports already; left in the map,
            // they would end the loop as if it had succeeded.
            ports.clear();
            // The failed program is waited for before the next pass replaces it, and it must have
            // exited by itself.
            EXPECT_TRUE(program->mWait().fExited);
        }
    }
    ASSERT_FALSE(ports.empty());
    EXPECT_EQ(ports["search"], free);
    // The map is keyed by name, so several lines named campaign would still count as 1; this shows
    // that at least one was printed.
    EXPECT_EQ(ports.count("campaign"), 1u);
    // The search server knows the account of the file.
    nPlatform::tNetSocket client;
    ASSERT_EQ(client.Open(nPlatform::tNetSocket::eKind::kStream), 0);
    // The connect may still be under way when the call returns; WaitConnected then puts the
    // outcome in error, so that one assertion covers both cases.
    int error = client.Connect(kLoopbackAddress, free);
    if (error == nPlatform::kWsaInProgress)
        client.WaitConnected(tTestClient::kHangMs, error);
    ASSERT_EQ(error, 0);
    // The doubled backslash gives "valid" an empty value, and the address has to be the one
    // written to accounts.txt.
    const std::string request = "\\valid\\\\email\\ann@example.org\\final\\";
    size_t sent = 0;
    ASSERT_EQ(client.Send(request.data(), request.size(), sent), 0);
    std::string reply;
    // TCP may deliver the reply in pieces, so they are gathered until the server closes. A server
    // that kept the connection open would hold this loop until the wait runs out.
    while (client.WaitReadable(tTestClient::kHangMs) == nPlatform::tNetSocket::eWait::kReady) {
        char buffer[64];
        size_t received = 0;
        if (client.Receive(buffer, sizeof buffer, received) != 0 || received == 0)
            break;
        reply.append(buffer, received);
    }
    EXPECT_EQ(reply, "\\vr\\1\\final\\");
    program->mCloseInput();
    EXPECT_TRUE(program->mWait().mExitedWith(0));
}

TEST(FakeSvcProgram, RefusesBadArgumentsAndConfigs)
{
    nPlatform::tTestFolder folder;
    folder.Write("accounts.txt", "ann@example.org ann 5ebe2294ecd0e0f08eab7690d2a6ee69\n");
    ::chmod((folder / "accounts.txt").c_str(), 0644);
    folder.Write("open.conf", "accounts " + (folder / "accounts.txt") + "\n");
    folder.Write("short.conf", "gamekey abc\n");
    folder.Write("unknown.conf", "colour blue\n");
    // Each case has its own reason to fail: an unknown service, an option without its value, a
    // host name as address, an unknown option, a missing config, an accounts file with mode 0644,
    // a three-character game key and an unknown config word.
    const std::vector<std::vector<std::string>> cases = {
        {"--services", "presence,mail"},
        {"--address"},
        {"--address", "localhost"},
        {"--password", "x"},
        {"--config", folder / "missing.conf"},
        {"--config", folder / "open.conf"},
        {"--config", folder / "short.conf"},
        {"--config", folder / "unknown.conf"},
    };
    for (const auto& arguments : cases) {
        nPlatform::tSpawnedProgram program(QV_FAKESVC, arguments);
        std::string line;
        // A refused start must not print any line, not even a port, before it ends; a line that
        // does appear is shown in the failure.
        EXPECT_FALSE(program.mReadLine(line)) << line;
        const nPlatform::tChildEnd end = program.mWait();
        // Both parts are needed: the program has to exit by itself, and with a status that tells
        // its caller of the failure.
        EXPECT_TRUE(end.fExited && end.fExitCode != 0) << arguments[0];
    }
}

}  // namespace
}  // namespace nFakeSvc
