// Input bytes as a client's file check at the security server on the bench, over a
// reference folder of three files: a byte picks the form (the bytes as they are, or a
// well-formed request of the first CRCs with the rest XORed over its bytes) and one the
// sender (this process, a server link, the client on the servers' own switch). Nothing
// may crash, the reference may not change, and every answer reads with a status of 0
// or 1 and a text no longer than the message and a report of every reference file.
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerifyClientRequest.h"
#include "Meta/Servers/Security/SecurityWatchdog.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "platform/FileAccess.h"
#include "switch/SwitchThreadState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using nStoredProcedureArguments::tVerifyClientRequest;
using tVerifyResponse = tVerifyClientRequest::tVerifyClientRequestResponse;

class tFuzzSecurityWatchdog : public tSecurityWatchdog {
public:
    nSwitch::tDataHandler* MakeHandler() override { return new tSecurityRelayS(nFuzz::InFolder("reference")); }
};

struct tServer {
    tServer()
    {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        nPlatform::MakeFolder(nFuzz::InFolder("reference"));
        nFuzz::WriteFile("alpha", 5, "reference/A.TXT");
        nFuzz::WriteFile("bravo", 5, "reference/b.dat");
        nFuzz::WriteFile("charlie", 7, "reference/c.scr");
        fBench = std::make_unique<nServerTest::tServerTestBench>();
        fClient = &fBench->FakeClient("alice", "ClientRelayName");
        fWatchdog.Launch();
        fBench->Pump();
        fRelay = static_cast<tSecurityRelayS*>(fWatchdog.GetRelay());
        fReference = fRelay->GetController()->GetReference().GetFileCRCs();
    }

    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    nServerTest::tFakeClientRelay* fClient = nullptr;
    tFuzzSecurityWatchdog fWatchdog;
    tSecurityRelayS* fRelay = nullptr;
    tVerification::tFileCRCs fReference;
};

tServer& Server()
{
    // Kept to the end of the process: the switch outlives every input.
    static tServer* server = new tServer;
    return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tServer& server = Server();
    nFuzz::tReader reader(data, size);
    const bool wellFormed = reader.U8() % 2 == 1;
    const uint8_t sender = reader.U8() % 3;
    std::string payload = reader.Rest();
    if (wellFormed) {
        tVerification record;
        for (const auto& [name, crc] : server.fReference)
            record.GetFileCRCs()[name] = crc;
        payload = nFuzz::XorOver(
            nServerTest::BytesOfRecord(tVerifyClientRequest(server.fClient->GetAddress(), 2, record)), payload);
    }
    nSwitch::tOrigin origin = sender == 0   ? nSwitch::tOrigin::Local()
                              : sender == 1 ? nSwitch::tOrigin::Server(1)
                                            : server.fClient->Origin();
    const size_t before = server.fClient->Count();
    server.fBench->Inject(*tAddressMgr::Instance()->GetSecurityRelayAddress(), 2, payload, origin);
    server.fBench->Pump();
    if (server.fRelay->GetController()->GetReference().GetFileCRCs() != server.fReference)
        nFuzz::Fail("the reference changed");
    const auto received = server.fClient->Received();
    for (size_t i = before; i < received.size(); ++i) {
        tVerifyResponse response;
        if (!nServerTest::ReadRecord(received[i].fBytes, response))
            continue;  // the bytes named another answer code
        if (response.GetStatus() > 1)
            nFuzz::Fail("an answer's status is neither 0 nor 1");
        size_t longest = 0;
        for (const auto& [name, crc] : server.fReference)
            longest += name.size() + std::string("| Found Bad CRC | ").size();
        if (response.GetMessage().size() > longest)
            nFuzz::Fail("an answer's text is longer than a report of every reference file");
        nFuzz::Observe(response.GetMessage());
    }
    return 0;
}
