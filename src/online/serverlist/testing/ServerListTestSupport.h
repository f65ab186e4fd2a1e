#pragma once
// Test support of the server list and the query reporter: the online settings written
// into a test folder (the current one while a test runs), a library tick that moves only
// when a test moves it, and a datagram peer on loopback polled on the test's thread.
#include "common/DataStore/SettingsInstances.h"
#include "online/WONAPI/Tick.h"
#include "online/testing/LoopbackSettings.h"
#include "platform/NetSocket.h"
#include "platform/testing/FolderTestSupport.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace nServerListTest {

using nOnlineTest::kHangMs;
inline constexpr const char* kGameKey = "qv2kx7";
inline constexpr uint32_t kLoopback = 0x7F000001;

// The library's tick as the tests set it.
inline uint32_t gTick = 1000;
inline uint32_t SteppedTick()
{
    return gTick;
}

// Settings: for each section name ("OnlineServices/MasterServer", …) its "Key = value"
// lines; server sections in ServerSettings.gf's profiles, client ones in ClientSettings.gf's.
using tSections = std::map<std::string, std::vector<std::string>>;
inline void WriteOnlineSettings(const nPlatform::tTestFolder& folder, const tSections& server,
                                const tSections& client = {})
{
    const std::string n = "\r\n";
    std::error_code error;
    std::filesystem::remove_all(folder / "ServerProfiles", error);
    std::filesystem::remove_all(folder / "ClientProfiles", error);
    folder.Write("ServerSettings.gf", "ProfilesPath = ServerProfiles" + n);
    folder.Write("ClientSettings.gf", "ProfilesPath = ClientProfiles" + n);
    const auto write = [&](const std::string& root, const tSections& sections) {
        int i = 0;
        for (const auto& [name, lines] : sections) {
            std::string text = "Name = " + name + n;
            for (const std::string& line : lines)
                text += line + n;
            folder.Write(root + "/S" + std::to_string(i++) + ".gf", text);
        }
        if (sections.empty())
            folder.Write(root + "/Empty.gf", "Other = 1" + n);
    };
    write("ServerProfiles", server);
    write("ClientProfiles", client);
    tServerSettings::ResetInstance();
    tServerSettings::Instance()->SelectProfile("");
    tClientSettings::ResetInstance();
}

using nOnlineTest::Loopback;

// A test in its own current folder with the stepped tick.
struct tOnlineFolderTest : testing::Test {
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        gTick = 1000;
        WONAPI::SetTickSource(SteppedTick);
    }
    void TearDown() override
    {
        WONAPI::SetTickSource(nullptr);
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
        tClientSettings::ResetInstance();
    }
    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

// One datagram socket on loopback.
class tDatagramPeer {
public:
    explicit tDatagramPeer(uint16_t port = 0, uint32_t address = kLoopback)
    {
        EXPECT_EQ(fSocket.Open(nPlatform::tNetSocket::eKind::kDatagram), 0);
        fBound = fSocket.BindTo(address, port, false) == 0;
    }
    bool mBound() const { return fBound; }
    uint16_t mPort() const { return fSocket.LocalPort(); }
    void mSendTo(uint16_t port, const std::string& bytes, uint32_t address = kLoopback)
    {
        size_t sent = 0;
        EXPECT_EQ(fSocket.SendTo(address, port, bytes.data(), bytes.size(), sent), 0);
    }
    // One datagram when one waits now.
    bool mTake(std::string& bytes, uint16_t* from = nullptr)
    {
        if (fSocket.WaitReadable(0) != nPlatform::tNetSocket::eWait::kReady)
            return false;
        char buffer[65536];
        size_t received = 0;
        uint32_t address = 0;
        uint16_t port = 0;
        bool truncated = false;
        if (fSocket.ReceiveFrom(buffer, sizeof buffer, received, address, port, truncated) != 0)
            return false;
        bytes.assign(buffer, received);
        if (from != nullptr)
            *from = port;
        return true;
    }
    // Waits (bounded) for one datagram.
    bool mWait(std::string& bytes, uint16_t* from = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        while (std::chrono::steady_clock::now() < end) {
            if (mTake(bytes, from))
                return true;
            (void)fSocket.WaitReadable(50);
        }
        return false;
    }
    nPlatform::tNetSocket& mSocket() { return fSocket; }

private:
    nPlatform::tNetSocket fSocket;
    bool fBound = false;
};

}  // namespace nServerListTest
