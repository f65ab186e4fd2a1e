// Name records to the central directory of switch 0 and the proxy directory of
// switch 1. Each message: target and code (bit 0: 0 central, 1 proxy; the rest: code
// 0 to 5, 6 the sender's switch is lost), sender, body length, body bytes. The central
// directory hears from its links: 1 and 2 server links, 3 a client's ("mallory"); the
// proxy from this process, its central link (0) and a client link 3. After every
// message: every " *~Server~* " name of the central directory is on this switch or a
// server link's, every name on the central's own switch is a listed handler or message
// cache, and so is every temporary address of the proxy.
#include "FuzzSupport.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Thread/ThreadPool.h"
#include "switch/CentralObjectDirectory.h"
#include "switch/ProxyObjectDirectory.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/RecordingAccess.h"
#include "switch/testing/SwitchTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace nSwitch;

const std::string kServerPrefix = " *~Server~* ";

tOrigin CentralSender(uint8_t sender)
{
    switch (sender % 3) {
    case 0:
        return tOrigin::Server(1);
    case 1:
        return tOrigin::Server(2);
    default:
        return tOrigin::Client(3, "mallory");
    }
}

tOrigin ProxySender(uint8_t sender)
{
    switch (sender % 3) {
    case 0:
        return tOrigin::Local();
    case 1:
        return tOrigin::Server(0);
    default:
        return tOrigin::Client(3, "mallory");
    }
}

// The central link is believed about where a name is, so at the proxy only a temporary
// address (a message cache) is sure to be a listed object.
void Check(tObjectDirectory& directory, bool isCentral)
{
    const int32_t own = directory.GetLocalSwitchID();
    for (const std::string& key : directory.GetNames()) {
        tObjectDirectory::tNameInfo* info = directory.FindNameInfo(nSwitchTest::NameOf(key));
        if (info == nullptr || !info->fAddress)
            std::abort();
        const int32_t at = info->fAddress->GetSwitchID();
        const bool local = at == tAddress::kLocalSwitch || at == own;
        if (isCentral && key.starts_with(kServerPrefix) && !local && at != 1 && at != 2)
            std::abort();
        if (local && (isCentral || info->fAddress->IsTemporary()) &&
            directory.GetLocalObject(info->fAddress->GetObjectID()) == nullptr)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::SetUpSwitchProcess();
    nSwitchTest::tRecordingAccess access;
    nSwitchTest::tRecordingHandler centralSwitch;
    nSwitchTest::tRecordingHandler proxySwitch;
    nSwitchTest::tRecordingHandler relay;
    tCentralObjectDirectory central(&centralSwitch);
    central.SetLocalSwitchID(0);
    tProxyObjectDirectory proxy(&proxySwitch);
    proxy.SetLocalSwitchID(1);
    proxy.SetCentralDirectoryID(tRefPtr<tAddress>(new tAddress(0, 1)));
    proxy.PublishHandler(nSwitchTest::NameOf("relay"), &relay);
    tThreadPool::Instance()->RunQueued(true);
    size_t at = 0;
    while (at + 3 <= size) {
        const bool toProxy = (data[at] & 1) != 0;
        const uint32_t code = (data[at] >> 1) % 7;
        const tOrigin origin = toProxy ? ProxySender(data[at + 1]) : CentralSender(data[at + 1]);
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        nDataStore::tBuffer body;
        body.Append(data + at + 3, static_cast<uint32_t>(length));
        at += 3 + length;
        tObjectDirectory& directory = toProxy ? static_cast<tObjectDirectory&>(proxy) : central;
        if (code == 6) {
            if (origin.fKind != tOrigin::kLocal)
                directory.SwitchClosed(origin.fLinkSwitchID);
        } else {
            directory.HandleMessage(code, &body, origin);
        }
        tThreadPool::Instance()->RunQueued(true);
        Check(central, true);
        Check(proxy, false);
    }
    proxy.ObjectClosed(&relay);
    tThreadPool::Instance()->RunQueued(true);
    return 0;
}
