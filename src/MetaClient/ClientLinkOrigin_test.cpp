// A forged answer over a client's link to the central switch: what the central switch
// hands on to alice's switch for another client (mallory) comes with mallory's origin,
// which alice's switch keeps and her panels refuse; a server's answer over the same link
// runs. The central end is the central switch's own link code, fed to alice's switch
// through memory.
#include "MetaClient/testing/FakePanels.h"
#include "MetaClient/testing/SelfSendingPanel.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/ControlMessages.h"
#include "switch/Switch.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/LinkTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace nClientLinkOriginTest {

using namespace nSwitch;
using nSwitchTest::tMemoryLink;
using nSwitchTest::tRecordingDirectory;

constexpr int32_t kAlice = 4;

class ClientLinkOrigin : public nMetaClientTest::PanelMgrFixture {
protected:
    void SetUp() override
    {
        nMetaClientTest::PanelMgrFixture::SetUp();
        nDataStore::tOutput::SetDefaultFlags(0);
        nDataStore::tInput::SetDefaultFlags(8);
        tSwitchThreadState::Instance()->SetValue(0);
        tThreadPool::Instance()->Start();
        tThreadPool::Instance()->SetMaxThreadCount(1);
        // Made under the flags in force: a link frames by the flags it was made with.
        fNear.Reset(new tMemoryLink);
        fCentral.Reset(new tMemoryLink);
        fNear->fPeer = fCentral.Get();
        fCentral->fPeer = fNear.Get();
        // The central switch's link to alice's switch, admitted as client "alice".
        fCentral->SetSwitchDirectory(fFromAlice, kAlice, tOrigin::Client(kAlice, "alice"));
        tSwitch::SetupConnected(fNear);
        nDataStore::tBuffer body;
        {
            nDataStore::tOutput output(&body);
            nDataStore::WriteStreamable(output, tAssignSwitchID(kAlice));
        }
        fCentral->Send(tAddress(tAddress::kLocalSwitch, 0), kAssignSwitchIDCode, &body);
        Pump();
        ASSERT_EQ(tSwitch::Instance()->GetSwitchID(), kAlice);
        fPanel = new nMetaClientTest::tSelfSendingPanel;
        fPanel->RegisterCreators();
        const tRefPtr<tAddress> address = tSwitch::Instance()->RegisterLocalObject(fPanel);
        ASSERT_TRUE(address.IsValid());
        fPanelAddress = tAddress(kAlice, address->GetObjectID());
    }
    void TearDown() override
    {
        if (fPanel != nullptr) {
            tSwitch::Instance()->ObjectClosed(fPanel);
            Pump();
            if (fPanel->RequestDelete(nullptr))
                delete fPanel;
        }
        tSwitch::BeginShutdown();
        Pump();
        EXPECT_TRUE(tSwitch::Shutdown());
        Pump();
        nMetaClientTest::PanelMgrFixture::TearDown();
    }
    static void Pump() { tThreadPool::Instance()->RunQueued(true); }

    tRefPtr<tMemoryLink> fNear;
    tRefPtr<tMemoryLink> fCentral;
    tRefPtr<tRecordingDirectory> fFromAlice{new tRecordingDirectory};
    nMetaClientTest::tSelfSendingPanel* fPanel = nullptr;
    tAddress fPanelAddress;
};

TEST_F(ClientLinkOrigin, AnotherClientsForgedAnswerIsRefusedAndAServersRuns)
{
    constexpr uint32_t kAnswer = nMetaClientTest::tSelfSendingPanel::kServers;
    const tTestLogFile log;
    fCentral->Send(fPanelAddress, kAnswer, nullptr, tOrigin::Client(3, "mallory"));
    Pump();
    EXPECT_EQ(fPanel->fRuns[1].load(), 0);
    EXPECT_EQ(fPanel->RefusedCount(), 1u);
    const std::string logged = log.Messages();
    EXPECT_NE(logged.find("a client reaches no panel"), std::string::npos) << logged;
    EXPECT_NE(logged.find("mallory"), std::string::npos) << logged;

    fCentral->Send(fPanelAddress, kAnswer, nullptr, tOrigin::Server(1));
    Pump();
    EXPECT_EQ(fPanel->fRuns[1].load(), 1);
    EXPECT_EQ(fPanel->RefusedCount(), 1u);
    EXPECT_FALSE(fNear->IsClosed());
}

}  // namespace nClientLinkOriginTest
