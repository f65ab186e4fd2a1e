#pragma once
// Test support of the campaign chat's client: the common settings of the chat (colours,
// notices, race channels) in a folder that is the working folder while the fixture
// lives, a logged-on alice of race 3, a stepped heartbeat clock, an empty chat mailbox,
// one ngircd for the suite, and controllers that log on to it through the heartbeat.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "MetaClient/MetaClientChat/MetaClientChatCtlrC.h"
#include "MetaClient/MetaClientMap/testing/SteppedClock.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Timer/HeartbeatTimer.h"
#include "network/VQXPlayer.h"
#include "platform/IrcConnection.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/IrcTestServer.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nChatClientTest {

inline constexpr const char* kDecoration = "@Frontier";

// The chat's common settings: Error is (200, 0, 0), System (0, 200, 0), Broadcast
// (0, 0, 200), Tell (10, 20, 30), Normal (32, 32, 32), Emote (1, 2, 3); ListChannels has
// two values only, so it has no colour.
inline std::string ChatSettingsText()
{
    return "Name = Chat\r\n[General]\r\nSystemServicesGroup = \"SystemServices\"\r\n"
           "[ChannelColor/Normal]\r\nR = 32\r\nG = 32\r\nB = 32\r\n"
           "[ChannelColor/Emote]\r\nR = 1\r\nG = 2\r\nB = 3\r\n"
           "[ChannelColor/Broadcast]\r\nR = 0\r\nG = 0\r\nB = 200\r\n"
           "[ChannelColor/Tell]\r\nR = 10\r\nG = 20\r\nB = 30\r\n"
           "[ChannelColor/Error]\r\nR = 200\r\nG = 0\r\nB = 0\r\n"
           "[ChannelColor/System]\r\nR = 0\r\nG = 200\r\nB = 0\r\n"
           "[ChannelColor/ListChannels]\r\nR = 9\r\nG = 9\r\n"
           "[Notices]\r\nAFKOn = \"AFKOn\"\r\nAFKOff = \"AFKOff\"\r\nStayAlive = \"StayAlive\"\r\n"
           "[Race/Channels]\r\nR0 = \"Terran\"\r\nR1 = \"Kessari\"\r\nR2 = \"Vold\"\r\nR3 = \"Human\"\r\n";
}

inline constexpr uint32_t kErrorColour = 200;
inline constexpr uint32_t kSystemColour = 200 * 256;
inline constexpr uint32_t kBroadcastColour = 200 * 65536;
inline constexpr uint32_t kTellColour = 10 + 20 * 256 + 30 * 65536;
inline constexpr uint32_t kNormalColour = 32 + 32 * 256 + 32 * 65536;

// The campaign's channels as the chat server lists them.
inline std::vector<tChatChannel> Channels()
{
    return {tChatChannel("#Lobby", kDecoration), tChatChannel("#SystemServices", kDecoration),
            tChatChannel("#Human", kDecoration), tChatChannel("#Kessari", kDecoration),
            tChatChannel("#Trade", kDecoration)};
}

// One ngircd for the test program.
inline nPlatform::tIrcTestServer* gIrc = nullptr;

class ChatClientFixture : public testing::Test {
protected:
    static void TearDownTestSuite()
    {
        delete gIrc;
        gIrc = nullptr;
    }
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("CommonSettings.gf", "ProfilesPath = Common\r\n");
        fFolder.Write("Common/Chat.gf", ChatSettingsText());
        tCommonSettings::ResetInstance();
        auto* character = new tClientCharacter;
        character->SetLogonName("alice");
        character->SetCharacterName("alice");
        character->SetRace(3);
        ProgramPlayer().SetCharacter(character);
        fOldClock = tHeartbeatData::Instance()->ReplaceClock(std::make_unique<nMetaClientTest::tSteppedClock>(fNow));
        tClientChatData::Instance().Clear();
    }
    void TearDown() override
    {
        fControllers.clear();
        fObservers.clear();
        tClientChatData::Instance().Clear();
        tHeartbeatData::Instance()->ReplaceClock(std::move(fOldClock));
        ProgramPlayer().SetCharacter(nullptr);
        std::filesystem::current_path(fOldFolder);
        tCommonSettings::ResetInstance();
    }

    // The suite's ngircd, started on first use; false (the test skips) without one.
    static bool Irc()
    {
        if (gIrc != nullptr)
            return true;
        if (nPlatform::tIrcTestServer::FindProgram().empty())
            return false;
        gIrc = new nPlatform::tIrcTestServer;
        std::string error;
        if (!gIrc->mStart(error)) {
            ADD_FAILURE() << error;
            delete gIrc;
            gIrc = nullptr;
            return false;
        }
        return true;
    }

    // A controller that knows the server, the channels and the decoration.
    tMetaClientChatCtlrC& Make(const std::string& name, uint16_t port)
    {
        fControllers.push_back(std::make_unique<tMetaClientChatCtlrC>(nullptr, name));
        tMetaClientChatCtlrC& controller = *fControllers.back();
        controller.SetServerInfo(nChat::tServerInfo("127.0.0.1", port, "ChatSrv", "chatsrv", "Campaign Chat"));
        controller.SetInitialGroup("Lobby");
        controller.SetChannelDecoration(kDecoration);
        controller.SetChannels(Channels());
        return controller;
    }

    // Steps the heartbeat by one think period and lets the observers read. A log-on's
    // heartbeat time moves only once the server has said something (or after a long
    // wait), so that a slow server never runs out the log-on's wait; a test of a silent
    // peer turns that off.
    void Step()
    {
        if (fPaceLogOns)
            for (auto& controller : fControllers)
                if (controller->IsLoggingOn())
                    (void)controller->WaitForInput(10000);
        fNow += tMetaClientChatCtlrC::kThinkMs;
        tHeartbeatTimer::Heartbeat();
        for (auto& observer : fObservers) {
            (void)observer->fConnection->WaitReadable(20);
            observer->fConnection->Think();
        }
        if (fObservers.empty())
            std::this_thread::yield();
    }

    // Steps until done; a generous real-time safety net ends a hung wait.
    bool StepUntil(const std::function<bool()>& done, const char* what)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "never came: " << what;
                return false;
            }
            Step();
        }
        return true;
    }

    // The mailbox's lines moved into fLines.
    void TakeLines()
    {
        tClientChatData& mailbox = tClientChatData::Instance();
        while (!mailbox.HasNoLines())
            fLines.push_back(mailbox.PopLine());
    }
    bool HasLine(const std::string& text)
    {
        TakeLines();
        for (const tChatLine& line : fLines)
            if (line.fText == text)
                return true;
        return false;
    }
    size_t CountLines(const std::string& text)
    {
        TakeLines();
        size_t count = 0;
        for (const tChatLine& line : fLines)
            count += line.fText == text;
        return count;
    }

    // Logged on with both channels joined.
    bool LogOn(tMetaClientChatCtlrC& controller)
    {
        controller.Connect();
        return StepUntil(
                   [&] {
                       return controller.IsLoggedOn() && controller.GetCurrentChannel() == "#Lobby@Frontier" &&
                              CountLines("Communications channel: #SystemServices@Frontier joined") > fJoinedServices;
                   },
                   "the log-on and both joins") &&
               (++fJoinedServices, true);
    }

    // A plain IRC user in the lobby that notes what reaches it.
    struct tObserver {
        nPlatform::tIrcConnection* fConnection = nullptr;
        // "channel <type> <user>: <text>" and "private <type> <user>: <text>".
        std::vector<std::string> fHeard;
        bool fJoined = false;
        ~tObserver()
        {
            if (fConnection != nullptr)
                nPlatform::tIrcConnection::Disconnect(fConnection);
        }
    };
    tObserver& Observe(const std::string& nick)
    {
        fObservers.push_back(std::make_unique<tObserver>());
        tObserver& observer = *fObservers.back();
        nPlatform::tIrcGlobalHandlers handlers;
        handlers.fPrivateMessage = [](nPlatform::tIrcConnection*, const std::string& user, const std::string& text,
                                      int type, void* context) {
            static_cast<tObserver*>(context)->fHeard.push_back("private " + std::to_string(type) + " " + user + ":" +
                                                               text);
        };
        observer.fConnection = nPlatform::tIrcConnection::Connect(
            "127.0.0.1", gIrc->mPort(), nick, "observer", "Observer", handlers, nullptr, nullptr, &observer, true);
        EXPECT_NE(observer.fConnection, nullptr);
        if (observer.fConnection == nullptr)
            return observer;
        nPlatform::tIrcChannelHandlers channel;
        channel.fMessage = [](nPlatform::tIrcConnection*, const std::string&, const std::string& user,
                              const std::string& text, int type, void* context) {
            static_cast<tObserver*>(context)->fHeard.push_back("channel " + std::to_string(type) + " " + user + ":" +
                                                               text);
        };
        EXPECT_TRUE(observer.fConnection->Join(
            "#Lobby@Frontier", "", channel,
            [](nPlatform::tIrcConnection*, bool success, const std::string&, void* context) {
                static_cast<tObserver*>(context)->fJoined = success;
            },
            &observer));
        StepUntil([&] { return observer.fJoined; }, "the observer's join");
        return observer;
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    uint32_t fNow = 1000;
    std::unique_ptr<tClock> fOldClock;
    std::vector<std::unique_ptr<tObserver>> fObservers;
    std::vector<std::unique_ptr<tMetaClientChatCtlrC>> fControllers;
    std::vector<tChatLine> fLines;
    size_t fJoinedServices = 0;
    bool fPaceLogOns = true;
};

}  // namespace nChatClientTest
