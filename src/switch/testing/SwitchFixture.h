#pragma once
// Test support: the fixture of tests that set up the process's switch. Stream flags 0
// and 8 and a one-thread pool before each test; the switch a test made is shut down
// after it.
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Thread/ThreadPool.h"
#include "switch/Switch.h"

#include <gtest/gtest.h>

namespace nSwitchTest {

class tSwitchFixture : public testing::Test {
protected:
    void SetUp() override
    {
        nDataStore::tOutput::SetDefaultFlags(0);
        nDataStore::tInput::SetDefaultFlags(8);
        tThreadPool::Instance()->SetMaxThreadCount(1);
    }
    void TearDown() override
    {
        nSwitch::tSwitch::BeginShutdown();
        Pump();
        EXPECT_TRUE(nSwitch::tSwitch::Shutdown());
        Pump();
    }
    static void Pump() { tThreadPool::Instance()->RunQueued(true); }
};

}  // namespace nSwitchTest
