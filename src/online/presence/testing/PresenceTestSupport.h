#pragma once
// Test support for the presence kit: the settings that name the services, a kit
// connection whose callbacks write what they got as lines, and a bare peer on loopback
// that accepts one link and writes exactly the bytes a test gives, polled on the test's
// thread. Every wait steps the kit (and a stand-in loop, when given) until something
// holds, bounded only against a hang. Not used by the programs.
#include "common/DataStore/SettingsInstances.h"
#include "common/Timer/Clock.h"
#include "online/presence/gp.h"
#include "online/presence/gpi.h"
#include "online/presence/gpiConnect.h"
#include "online/presence/gpiOperation.h"
#include "online/testing/LoopbackSettings.h"
#include "platform/FileAccess.h"
#include "platform/NetSocket.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/fakesvc/Accounts.h"
#include "tools/fakesvc/PresenceService.h"
#include "tools/fakesvc/StandinLoop.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nPresenceTest {

using nOnlineTest::kHangMs;

// A heartbeat clock that moves only when a test moves it.
class tSteppedClock : public tClock {
public:
    uint32_t GetTime() override { return fNow; }
    double GetSeconds() override { return fNow / 1000.0; }
    uint32_t fNow = 1000;
};

// Server settings in folder, the current one: the presence keys as "Key = value" lines.
inline void WritePresenceSettings(const nPlatform::tTestFolder& folder, const std::vector<std::string>& lines)
{
    const std::string n = "\r\n";
    std::string text = "Name = OnlineServices/Presence" + n;
    for (const std::string& line : lines)
        text += line + n;
    folder.Write("ServerSettings.gf", "ProfilesPath = Profiles" + n);
    folder.Write("Profiles/Presence.gf", text);
    tServerSettings::ResetInstance();
    tServerSettings::Instance()->SelectProfile("");
}

using nOnlineTest::Loopback;

// One link accepted on loopback.
class tBarePeer {
public:
    tBarePeer()
    {
        EXPECT_EQ(fListener.Open(nPlatform::tNetSocket::eKind::kStream), 0);
        EXPECT_EQ(fListener.BindTo(0x7F000001, 0, false), 0);
        EXPECT_EQ(fListener.Listen(4), 0);
    }
    uint16_t mPort() const { return fListener.LocalPort(); }
    // Accepts when a link waits; reads what waits.
    void mPump()
    {
        if (!fLink.IsOpen()) {
            uint32_t address = 0;
            uint16_t port = 0;
            if (fListener.Accept(fLink, address, port) != 0)
                return;
        }
        char buffer[8192];
        for (;;) {
            size_t received = 0;
            const int result = fLink.Receive(buffer, sizeof buffer, received);
            if (result != 0 || received == 0) {
                fClosed = fClosed || result != nPlatform::kWsaWouldBlock;
                return;
            }
            fReceived.append(buffer, received);
        }
    }
    bool mConnected() const { return fLink.IsOpen(); }
    void mSend(const std::string& bytes)
    {
        std::size_t at = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        while (at < bytes.size() && std::chrono::steady_clock::now() < giveUp) {
            size_t sent = 0;
            const int result = fLink.Send(bytes.data() + at, bytes.size() - at, sent);
            if (result != 0 && result != nPlatform::kWsaWouldBlock)
                return;
            at += sent;
            if (result == nPlatform::kWsaWouldBlock)
                (void)fLink.WaitWritable(50);
        }
    }
    void mClose() { fLink.Close(); }

    std::string fReceived;
    bool fClosed = false;

private:
    nPlatform::tNetSocket fListener;
    nPlatform::tNetSocket fLink;
};

// A kit connection with every callback kind the tests look at written as a line.
class tKit {
public:
    tKit()
    {
        EXPECT_EQ(PresenceInitialize(&fConnection), GP_NO_ERROR);
        EXPECT_EQ(PresenceSetCallback(&fConnection, GP_ERROR, OnError, this), GP_NO_ERROR);
    }
    ~tKit() { PresenceDestroy(&fConnection); }
    tKit(const tKit&) = delete;
    tKit& operator=(const tKit&) = delete;

    GPIConnection* mRecord() { return static_cast<GPIConnection*>(fConnection); }
    GPResult mConnect(const std::string& nick, const std::string& email, const std::string& password,
                      bool newuser = false)
    {
        return (newuser ? PresenceConnectNewUser : PresenceConnect)(
            &fConnection, nick.c_str(), email.c_str(), password.c_str(), GP_FIREWALL, GP_NON_BLOCKING, OnConnect, this);
    }
    GPResult mCheck(const std::string& email)
    {
        return PresenceCheckEmail(&fConnection, email.c_str(), GP_NON_BLOCKING, OnEmail, this);
    }
    // Steps the kit (and the loop and peer given) until done holds; false on a hang.
    bool mUntil(const std::function<bool()>& done, nFakeSvc::tStandinLoop* loop = nullptr, tBarePeer* peer = nullptr)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            if (loop != nullptr)
                loop->mStep(1);
            if (peer != nullptr)
                peer->mPump();
            PresenceProcess(&fConnection);
        }
        return true;
    }

    GPConnection fConnection = nullptr;
    std::vector<std::string> fEvents;

private:
    static void OnError(GPConnection*, void* arg, void* param)
    {
        const auto* error = static_cast<GPErrorArg*>(arg);
        static_cast<tKit*>(param)->fEvents.push_back("error " + std::to_string(error->result) + " " +
                                                     std::to_string(error->errorCode) + " " +
                                                     std::to_string(error->fatal) + " " + error->errorString);
    }
    static void OnConnect(GPConnection*, void* arg, void* param)
    {
        const auto* response = static_cast<GPConnectResponseArg*>(arg);
        static_cast<tKit*>(param)->fEvents.push_back("connect " + std::to_string(response->result) + " " +
                                                     std::to_string(response->profile));
    }
    static void OnEmail(GPConnection*, void* arg, void* param)
    {
        const auto* response = static_cast<GPIsValidEmailResponseArg*>(arg);
        static_cast<tKit*>(param)->fEvents.push_back("email " + std::to_string(response->result) + " " +
                                                     std::to_string(response->isValid) + " " + response->email);
    }
};

// The presence and search stand-ins in this process with one account (ann, ann@example.org,
// "secret"), the settings naming them, the current folder a fresh one, and a kit made on
// first use.
inline constexpr const char* kSecretMd5 = "5ebe2294ecd0e0f08eab7690d2a6ee69";

struct tStandInTest : testing::Test {
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        std::FILE* accounts = nPlatform::OpenPrivateStream(fFolder / "accounts.txt");
        ASSERT_NE(accounts, nullptr) << nPlatform::FileAccessErrorText();
        std::fputs((std::string("ann@example.org ann ") + kSecretMd5 + "\n").c_str(), accounts);
        std::fclose(accounts);
        std::string error;
        ASSERT_TRUE(fAccounts.mLoad(fFolder / "accounts.txt", error)) << error;
        ASSERT_EQ(fLoop.mListen(fPresence, 0, fPresencePort), 0);
        ASSERT_EQ(fLoop.mListen(fSearch, 0, fSearchPort), 0);
        UseServices(fPresencePort, fSearchPort);
    }
    void TearDown() override
    {
        fKit.reset();
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
    }
    void UseServices(uint16_t presence, uint16_t search)
    {
        WritePresenceSettings(fFolder, {"Address = " + Loopback(presence), "SearchAddress = " + Loopback(search)});
    }
    tKit& Kit()
    {
        if (!fKit)
            fKit = std::make_unique<tKit>();
        return *fKit;
    }
    GPIOperation* Connecting() { return gpiFindConnectOperation(Kit().mRecord()); }
    GPIConnectData& ConnectData() { return *static_cast<GPIConnectData*>(Connecting()->data); }
    bool Until(const std::function<bool()>& done) { return Kit().mUntil(done, &fLoop); }
    bool UntilState(int state)
    {
        return Until([&] { return Kit().mRecord()->connectState == state; });
    }
    // Waits until the log-on message is queued; it is sent at the next step.
    std::string QueuedLogin()
    {
        EXPECT_TRUE(Until([&] { return Connecting() == nullptr || Connecting()->state == GPI_CONNECT_STEP_LOGIN; }));
        return Kit().mRecord()->outputBuffer.data;
    }
    std::string Script(const std::string& line)
    {
        std::string answer;
        std::vector<std::string> words;
        std::size_t at = 0;
        while (at < line.size()) {
            const std::size_t end = std::min(line.find(' ', at), line.size());
            words.push_back(line.substr(at, end - at));
            at = end + 1;
        }
        EXPECT_TRUE(fPresence.mScript(fLoop, words, answer)) << answer;
        return answer;
    }
    void CacheAnn(int profile, int user)
    {
        fFolder.Write("gp.info", "[" + std::to_string(profile) + "]\nuserid=" + std::to_string(user) +
                                     "\nvalid=1\nnick=ann\nemail=ann@example.org\n\n");
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    nFakeSvc::tAccounts fAccounts;
    nFakeSvc::tStandinLoop fLoop;
    nFakeSvc::tPresenceService fPresence{fAccounts, [] { return std::string("SRVCHALLENGE"); }};
    nFakeSvc::tSearchService fSearch{fAccounts};
    uint16_t fPresencePort = 0;
    uint16_t fSearchPort = 0;
    std::unique_ptr<tKit> fKit;
};

}  // namespace nPresenceTest
