#pragma once
// Test support: the fixture of the link and listener tests. The online library's core
// with its threads, the stepped heartbeat clock, the process's switch set up per test (a
// one-thread pool, pumped while a test waits) and a link key file of mode 0600.
#include "Meta/WON/testing/RawLinkPeer.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "online/WONAPI/WONAPICore.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/testing/HeartbeatTestSupport.h"
#include "switch/testing/SwitchFixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nWONTest {

inline std::vector<uint8_t> KeyBytes(size_t count, char first = 'k')
{
    std::vector<uint8_t> key(count);
    for (size_t i = 0; i < count; ++i)
        key[i] = static_cast<uint8_t>(first + static_cast<char>(i % 10));
    return key;
}

class tWONLinkFixture : public nSwitchTest::tSwitchFixture {
protected:
    void SetUp() override
    {
        nSwitchTest::tSwitchFixture::SetUp();
        fCore = std::make_unique<WONAPI::WONAPICore>(true, true);
    }
    void TearDown() override
    {
        nSwitchTest::tSwitchFixture::TearDown();
        fCore.reset();
        Pump();
    }

    // Writes a key file of the bytes and mode; its path.
    std::string KeyFile(const std::vector<uint8_t>& key,
                        std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_write)
    {
        const std::string path = fFolder / ("link" + std::to_string(fKeyFiles++) + ".key");
        {
            std::ofstream file(path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(key.data()), static_cast<std::streamsize>(key.size()));
        }
        std::filesystem::permissions(path, mode, std::filesystem::perm_options::replace);
        return path;
    }

    // Waits for the condition, pumping the one-thread pool; false after the bound.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    nSwitchTest::tHeartbeatClock fClock;
    nPlatform::tTestFolder fFolder;
    std::unique_ptr<WONAPI::WONAPICore> fCore;
    int fKeyFiles = 0;
};

}  // namespace nWONTest
