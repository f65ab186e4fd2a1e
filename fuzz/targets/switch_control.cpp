// Control messages to object 0 of a central switch with three admitted links (1 and
// 2 server links, 3 a client's). Each message: code (0 to 7), sender (0 this process,
// 1 to 3 that link, with the origin it was admitted with), body length, body bytes.
// Whatever arrives, the central switch keeps its ID 0 and its own central directory,
// and no link is left open with a pending request of its own.
#include "FuzzSupport.h"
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
using nSwitchTest::tMemoryLink;
using nSwitchTest::tRecordingDirectory;

tOrigin OriginOf(uint8_t sender)
{
    switch (sender % 4) {
    case 1:
        return tOrigin::Server(1);
    case 2:
        return tOrigin::Server(2);
    case 3:
        return tOrigin::Client(3, "mallory");
    default:
        return tOrigin::Local();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::SetUpSwitchProcess();
    tSwitch::SetupLocal();
    tSwitch& theSwitch = *tSwitch::Instance();
    std::vector<tRefPtr<tMemoryLink>> nears;
    std::vector<tRefPtr<tMemoryLink>> fars;
    for (int i = 1; i <= 3; ++i) {
        tRefPtr<tMemoryLink> near(new tMemoryLink);
        tRefPtr<tMemoryLink> far(new tMemoryLink);
        near->fPeer = far.Get();
        far->SetSwitchDirectory(tRefPtr<tLinkDirectory>(new tRecordingDirectory), 0, tOrigin::Server(0));
        theSwitch.AdmitLink(near, i == 3 ? tOrigin::kClient : tOrigin::kServer, i == 3 ? "mallory" : "");
        nears.push_back(near);
        fars.push_back(far);
    }
    size_t at = 0;
    while (at + 3 <= size) {
        const uint32_t code = data[at] % 8;
        const tOrigin origin = OriginOf(data[at + 1]);
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        nDataStore::tBuffer body;
        body.Append(data + at + 3, static_cast<uint32_t>(length));
        at += 3 + length;
        theSwitch.HandleMessage(code, &body, origin);
        tThreadPool::Instance()->RunQueued(true);
        const tRefPtr<tAddress> central = theSwitch.GetObjectDirectory().GetCentralDirectoryID();
        if (theSwitch.GetSwitchID() != 0 || !central || central->GetSwitchID() != 0 || central->GetObjectID() != 1)
            std::abort();
    }
    if (theSwitch.GetSwitchDirectory().PendingIPRequestCount() != 0)
        std::abort();
    for (tRefPtr<tMemoryLink>& far : fars)
        far->Close();
    tSwitch::BeginShutdown();
    tThreadPool::Instance()->RunQueued(true);
    while (!tSwitch::Shutdown())
        tThreadPool::Instance()->RunQueued(true);
    return 0;
}
