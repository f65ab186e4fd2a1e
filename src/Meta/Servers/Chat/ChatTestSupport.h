/*
 * Gives chat tests a controlled surrounding: settings on disk, a real or scripted IRC peer, and a
 * loop that drives a controller through connecting. Write must run before the code under test
 * reads its settings, because it also resets the settings singletons. The test user needs the
 * shared server to be running, while the refusing peer stands alone and acts only when Serve is
 * called. Everything is polled from the test's own loop, so each wait has to give the other side
 * its turn.
 */
#pragma once
// Test support of the chat server's tests: the settings folder (server and common
// settings, the campaign file "Frontier"), one ngircd per suite, a user of the test's
// own on it, and a peer that accepts and answers every nick with "in use".
#include "Meta/Servers/Chat/ChatCtlrS.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/IrcConnection.h"
#include "platform/Socket.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/IrcTestServer.h"
#include "switch/testing/SwitchTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nChatTest {

struct tChatSettings {
    std::string fAddress = "127.0.0.1";
    int fPort = 0;  // 0: leave the key out
    // Zero leaves the key out of the file, as it does for the port.
    int fChannelsPerConnection = 10;
    std::string fCampaign = "Frontier";
    std::string fInitialGroup = "Lobby";
    // Written as numbered keys from Race0 upwards, in this order; an empty list leaves the section
    // without entries.
    std::vector<std::string> fRaces;
};

// The settings files in a folder that is the working folder while it lives.
class tChatFolder {
public:
    // The old folder is remembered before the change, so the destructor can go back to it.
    tChatFolder() : fOld(std::filesystem::current_path()) { std::filesystem::current_path(fFolder.Path()); }
    ~tChatFolder()
    {
        // Leaves the test folder before fFolder is destroyed, since members are destroyed only
        // after this body has run.
        std::filesystem::current_path(fOld);
        // Both singletons are dropped so that the next test does not see settings from this
        // folder.
        tServerSettings::ResetInstance();
        tCommonSettings::ResetInstance();
    }

    // Lays out a server profile "Test" and a common profile, then makes the singletons start
    // afresh from them. It may be called again with other values, as it writes the same file names
    // each time.
    void Write(const tChatSettings& s)
    {
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        std::string chat = "Name = Chat\r\n[IRCServers]\r\n";
        // An empty address leaves the key out, so a test can see what happens without one.
        if (!s.fAddress.empty())
            chat += "Address = \"" + s.fAddress + "\"\r\n";
        if (s.fPort != 0)
            chat += "Port = " + std::to_string(s.fPort) + "\r\n";
        chat += "[Server]\r\nNickName = \"ChatSrv\"\r\nName = \"chatsrv\"\r\nVerboseName = \"Campaign Chat\"\r\n";
        if (s.fChannelsPerConnection != 0)
            chat += "NumChannelsPerNick = " + std::to_string(s.fChannelsPerConnection) + "\r\n";
        fFolder.Write("Profiles/Test/Chat.gf", chat);
        fFolder.Write("Profiles/Test/Paths.gf", "Name = Assets/Paths\r\nCampaigns = \"assets\\campaigns\\\"\r\n");
        // The campaign file's name is fixed. Changing fCampaign alters only the Name inside that
        // file.
        fFolder.Write("Profiles/Test/Setup.gf", "Name = ServerSetup/Settings\r\nCampaignFile = \"Frontier.gf\"\r\n");
        fFolder.Write("assets/campaigns/Frontier.gf", "Name = \"" + s.fCampaign + "\"\r\n");
        fFolder.Write("CommonSettings.gf", "ProfilesPath = Common\r\n");
        std::string common = "Name = Chat\r\n[General]\r\nInitialGroup = \"" + s.fInitialGroup +
                             "\"\r\nSystemServicesGroup = \"SystemServices\"\r\n[Notices]\r\nAFKOn = \"afk on\"\r\n"
                             "AFKOff = \"afk off\"\r\nStayAlive = \"still here\"\r\n[Race/Channels]\r\n";
        // Two races "A" and "B" become Race0 = "A" and Race1 = "B" under the last section opened
        // above.
        for (size_t i = 0; i < s.fRaces.size(); ++i)
            common += "Race" + std::to_string(i) + " = \"" + s.fRaces[i] + "\"\r\n";
        fFolder.Write("Common/Chat.gf", common);
        // The reset follows the last file written, so an instance created from here on finds the
        // complete set.
        tServerSettings::ResetInstance();
        tCommonSettings::ResetInstance();
        // Matches the Profiles/Test folder used above.
        tServerSettings::Instance()->SelectProfile("Test");
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOld;
};

// One ngircd for the suite (a skipped test when none is installed).
inline nPlatform::tIrcTestServer* gIrc = nullptr;

inline void StartIrc()
{
    // Returns quietly when a server already runs or no program is found. Tests must therefore
    // check gIrc before using it.
    if (gIrc != nullptr || nPlatform::tIrcTestServer::FindProgram().empty())
        return;
    gIrc = new nPlatform::tIrcTestServer;
    std::string error;
    // A failed start is reported as a test failure, and the pointer goes back to null so that it
    // never refers to a server that did not start.
    if (!gIrc->mStart(error)) {
        ADD_FAILURE() << error;
        delete gIrc;
        gIrc = nullptr;
    }
}

inline void StopIrc()
{
    delete gIrc;
    // Nulling the pointer lets a later StartIrc start a new server; stopping without one is
    // harmless, as deleting null does nothing.
    gIrc = nullptr;
}

// A user on the suite's ngircd, seeing channel texts, parts and quits.
class tTestUser {
public:
    struct tSeen {
        std::vector<std::string> fTexts;  // "<channel> <type> <text>"
        std::vector<std::string> fParts;  // "<channel> <nick>"
        std::vector<std::string> fRaw;
        // One entry per finished join: "+" and the channel on success, "-" and the channel on
        // failure.
        std::vector<std::string> fJoins;
    };

    // Needs a running suite server, because the port is read through gIrc without a check.
    explicit tTestUser(const std::string& nick)
    {
        nPlatform::tIrcGlobalHandlers handlers;
        // The handlers capture nothing and find their data through the context pointer. That
        // pointer is the address of fSeen, so the user must stay where it was built.
        handlers.fRaw = [](nPlatform::tIrcConnection*, const std::string& line, void* context) {
            static_cast<tSeen*>(context)->fRaw.push_back(line);
        };
        fIrc = nPlatform::tIrcConnection::Connect("127.0.0.1", gIrc->mPort(), nick, "tester", "Test User", handlers,
                                                  nullptr, nullptr, &fSeen, true);
    }
    ~tTestUser() { nPlatform::tIrcConnection::Disconnect(fIrc); }

    // Blocks until the join is answered and tells whether it succeeded. The message and part
    // handlers are given for this channel along with the request.
    bool Join(const std::string& channel)
    {
        nPlatform::tIrcChannelHandlers handlers;
        handlers.fMessage = [](nPlatform::tIrcConnection*, const std::string& channel, const std::string&,
                               const std::string& text, int type, void* context) {
            static_cast<tSeen*>(context)->fTexts.push_back(channel + " " + std::to_string(type) + " " + text);
        };
        handlers.fParted = [](nPlatform::tIrcConnection*, const std::string& channel, const std::string& user,
                              const std::string&,
                              void* context) { static_cast<tSeen*>(context)->fParts.push_back(channel + " " + user); };
        // Joins of earlier channels are already in the list, so only growth beyond this count
        // shows the new answer.
        const size_t before = fSeen.fJoins.size();
        // False here means the request was not taken, so there is no answer to wait for.
        if (!fIrc->Join(
                channel, "", handlers,
                [](nPlatform::tIrcConnection*, bool success, const std::string& channel, void* context) {
                    static_cast<tSeen*>(context)->fJoins.push_back((success ? "+" : "-") + channel);
                },
                &fSeen))
            return false;
        Until([&] { return fSeen.fJoins.size() > before; }, "the test user's join");
        return fSeen.fJoins.back() == "+" + channel;
    }
    // Thinks until done (bounded by the hang guard).
    void Until(const std::function<bool()>& done, const char* what)
    {
        nSwitchTest::WaitUntil(
            [&] {
                fIrc->WaitReadable(20);
                // Think runs the handlers that fill fSeen, so it has to come before the condition
                // is tested.
                fIrc->Think();
                return done();
            },
            what);
    }
    nPlatform::tIrcConnection* Irc() { return fIrc; }
    tSeen& Seen() { return fSeen; }

private:
    tSeen fSeen;
    nPlatform::tIrcConnection* fIrc = nullptr;
};

// Accepts every connection and answers each NICK with 433 (or, silent, nothing at all).
class tRefusingPeer {
public:
    explicit tRefusingPeer(bool silent = false) : fSilent(silent)
    {
        // Port 0 lets the system choose; tests read the result from Port and put it in the
        // settings.
        EXPECT_EQ(fListener.Listen("127.0.0.1", 0), nPlatform::eSocketResult::kOk);
    }
    uint16_t Port() const { return fListener.LocalPort(); }
    // Takes what arrived and answers it.
    void Serve()
    {
        nPlatform::tSocketStream stream;
        // Takes every connection waiting now and then goes on, so one call can serve several.
        while (fListener.Accept(stream) == nPlatform::eSocketResult::kOk) {
            fStreams.push_back(std::move(stream));
            // Keeps fInput in step with fStreams: the same index means the same connection.
            fInput.emplace_back();
        }
        for (size_t i = 0; i < fStreams.size(); ++i) {
            char buffer[4096];
            size_t received = 0;
            // Reads until nothing more is ready or a receive yields no bytes.
            while (fStreams[i].Receive(buffer, sizeof buffer, received) == nPlatform::eSocketResult::kOk &&
                   received > 0)
                fInput[i].append(buffer, received);
            // Handles whole lines only. From "NICK bob\r\nUSE" it takes "NICK bob" and leaves
            // "USE" for the next call.
            for (size_t end = fInput[i].find("\r\n"); end != std::string::npos; end = fInput[i].find("\r\n")) {
                const std::string line = fInput[i].substr(0, end);
                fInput[i].erase(0, end + 2);
                // Searching backwards from position 0 can match only at the start of the line. The
                // nick is what follows those five characters.
                if (line.rfind("NICK ", 0) == 0) {
                    fNicks.push_back(line.substr(5));
                    // A silent peer still records the nick but sends nothing, which leaves the
                    // connecting side waiting.
                    if (!fSilent) {
                        const std::string answer = ":peer 433 * " + line.substr(5) + " :Nickname already in use\r\n";
                        size_t sent = 0;
                        fStreams[i].Send(answer.data(), answer.size(), sent);
                    }
                }
            }
        }
    }
    // Nicks in the order they were handled, over all connections and with repeats kept.
    const std::vector<std::string>& Nicks() const { return fNicks; }
    // Streams are never removed, so this counts every connection accepted so far, including closed
    // ones.
    size_t Accepted() const { return fStreams.size(); }

private:
    bool fSilent;
    nPlatform::tSocketListener fListener;
    std::vector<nPlatform::tSocketStream> fStreams;
    std::vector<std::string> fInput;
    std::vector<std::string> fNicks;
};

// Steps a controller's connect and joins as the initialising procedure does, waiting
// for the IRC peer's traffic between steps (serve: the scripted peer's turn).
inline void DriveConnect(tChatCtlrS& controller, const std::function<void()>& serve = {}, bool waitForTraffic = true)
{
    controller.BeginConnect();
    nSwitchTest::WaitUntil(
        [&] {
            // The scripted peer goes first, so its answers can already be on the way when the
            // controller waits and steps.
            if (serve)
                serve();
            // Passing false skips this wait, so the connect is stepped without pausing for
            // traffic.
            if (waitForTraffic)
                controller.WaitForPending(200);
            return controller.StepConnect();
        },
        "the chat connect");
    // Called whether or not the connect succeeded, since a true StepConnect only says that it is
    // over.
    controller.BeginJoins();
    nSwitchTest::WaitUntil(
        [&] {
            controller.WaitForPending(200);
            return controller.StepJoins();
        },
        "the chat joins");
}

}  // namespace nChatTest
