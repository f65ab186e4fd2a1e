// Message bodies into one link between switches over the online library's sockets, as
// its socket would hand them on. The first byte picks the link: 0 accepted by a central
// switch's listener (challenged), 1 outgoing (attached to a recording directory), 2 a
// watchdog's; then each body is a u16 length and its bytes. The listener admits a
// server by its proof under a fixed key and only the client "fuzz@example.org" with
// session key 7, under the nickname "fuzz". Whatever arrives, nothing escapes the link,
// no server is admitted (the challenge is random) and a client only as "fuzz".
#include "FuzzSupport.h"
#include "Meta/WON/CampaignLinkAdmission.h"
#include "Meta/WON/WONInterSwitchConnection.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Thread/ThreadPool.h"
#include "switch/Switch.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/LinkTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace nSwitch;

// A listener without sockets: the target makes its links.
class tFuzzServer : public tInterSwitchServer {
public:
    using tInterSwitchServer::tInterSwitchServer;
    bool IsListening() const override { return fListening; }
    void Close() override
    {
        fListening = false;
        ClosePending();
    }
    bool IsClosed() const override { return !fListening; }
    bool Listen() override
    {
        fListening = true;
        return true;
    }

private:
    bool fListening = false;
};

void ClientCheck(const std::string& email, uint32_t sessionKey, const tCampaignLinkAdmission::tClientAnswer& answer)
{
    answer(email == "fuzz@example.org" && sessionKey == 7, "fuzz", "");
}

void Drain()
{
    tThreadPool::Instance()->RunQueued(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::SetUpSwitchProcess();
    nFuzz::tReader input(data, size);
    const uint8_t kind = input.U8() % 3;
    tRefPtr<tWONInterSwitchConnection> link;
    tRefPtr<tFuzzServer> server;
    if (kind == 1) {
        link = tRefPtr<tWONInterSwitchConnection>(new tWONInterSwitchConnection(
            WONAPI::NetAddress(0x7F000001, 1), tLinkCredentials::Server(std::vector<uint8_t>(32, 'k'))));
        link->SetSwitchDirectory(tRefPtr<tLinkDirectory>(new nSwitchTest::tRecordingDirectory), 0, tOrigin::Server(0));
    } else {
        tRefPtr<tLinkAdmission> admission(new tCampaignLinkAdmission(std::vector<uint8_t>(32, 'k'), &ClientCheck));
        server = tRefPtr<tFuzzServer>(new tFuzzServer(admission));
        tSwitch::SetupCentral(tRefPtr<tInterSwitchServer>(server.Get()), 60);
        // A socket that never connects: what the link sends stays queued on it.
        WONAPI::SmartPtr<WONAPI::QueueSocket> socket(new WONAPI::QueueSocket(WONAPI::AsyncSocket::TCP));
        link = tRefPtr<tWONInterSwitchConnection>(
            new tWONInterSwitchConnection(socket, tRefPtr<tInterSwitchServer>(server.Get()), kind == 2));
        if (kind == 0 && server->AddWaitingConnection(tRefPtr<tInterSwitchConnection>(link.Get())))
            link->SendChallenge();
    }
    while (!input.Empty()) {
        const std::vector<uint8_t> body = input.Bytes(input.U16());
        link->HandleMessage(body.data(), static_cast<uint32_t>(body.size()));
        Drain();
        const tOrigin origin = link->GetOrigin();
        if (origin.fKind == tOrigin::kServer && kind != 1)
            nFuzz::Fail("a link was admitted as a server without the key");
        if (origin.fKind == tOrigin::kClient && origin.fAccount != "fuzz")
            nFuzz::Fail("a client was admitted under a name of its own");
        if (kind == 2 && link->IsAccepted())
            nFuzz::Fail("a watchdog link was admitted");
    }
    link->Close();
    Drain();
    if (server) {
        tSwitch::BeginShutdown();
        Drain();
        while (!tSwitch::Shutdown())
            Drain();
    }
    return 0;
}
