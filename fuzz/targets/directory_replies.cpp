// Input bytes as the replies to one directory request, the version listing, the campaign
// servers' listing as the log-on reads it, or the firewall request: the first byte picks
// the operation, then each reply is a u16 length
// and its bytes. Each reply is judged as the request framework judges it (a read past
// its end counts as the server's failure) until one ends the exchange. The verdict is
// a status the operation can end with or the next server, never a read past the bytes;
// a listing holds at most its bound of entities, the versions taken from it hold
// their latest, and the campaign servers read from it are services with a record, newest
// first, without a server password.
#include "FuzzSupport.h"
#include "Meta/WON/WonLogon.h"
#include "online/WONAPI/DetectFirewallOp.h"
#include "online/WONAPI/DirEntityOps.h"
#include "online/WONAPI/GetDirOp.h"
#include "online/WONAPI/VersionOps.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace WONAPI;

// An operation whose reply check runs on bytes of the input.
template <class tOp>
class Judged : public tOp {
public:
    using tOp::tOp;
    WONStatus Judge(const std::vector<uint8_t>& reply)
    {
        this->fReply.Reset(new ByteBuffer(reply.data(), static_cast<uint32_t>(reply.size())));
        try {
            return this->CheckResponse();
        } catch (const ReadBufferException&) {
            return WS_ServerReq_TryNextServer;
        }
    }
};

class TakenVersions : public GetVersionOp {
public:
    using GetVersionOp::GetVersionOp;
    void Take(const GetDirOp& listing) { ProcessListing(listing); }
};

// Runs the replies through the operation's check: the last verdict.
template <class tOp>
WONStatus Exchange(tOp& op, nFuzz::tReader& input)
{
    WONStatus verdict = WS_ServerReq_Recv;
    while (verdict == WS_ServerReq_Recv && !input.Empty())
        verdict = op.Judge(input.Bytes(input.U16()));
    return verdict;
}

bool IsShortStatus(WONStatus status)
{
    return status >= -32768 && status <= 32767;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader input(data, size);
    const uint8_t choice = input.U8();
    const SmartPtr<ServerContext> context(new ServerContext);
    WONStatus verdict = WS_None;
    switch (choice % 8) {
    case 0:
    case 1: {
        SmartPtr<Judged<AddServiceOp>> add(new Judged<AddServiceOp>(context));
        add->SetFlags(choice % 7 == 0 ? 8 : 0x10);
        verdict = Exchange(*add, input);
        nFuzz::Observe(add->GetNetAddress().GetPort());
        break;
    }
    case 2: {
        SmartPtr<Judged<ServiceModifyDataObjectsOp>> change(new Judged<ServiceModifyDataObjectsOp>(context));
        verdict = Exchange(*change, input);
        break;
    }
    case 3: {
        SmartPtr<Judged<RemoveServiceOp>> remove(new Judged<RemoveServiceOp>(context));
        verdict = Exchange(*remove, input);
        break;
    }
    case 4: {
        SmartPtr<Judged<RenewServiceOp>> renew(new Judged<RenewServiceOp>(context));
        verdict = Exchange(*renew, input);
        break;
    }
    case 5:
    case 6:
    case 7: {
        SmartPtr<Judged<GetDirOp>> list(new Judged<GetDirOp>(context));
        verdict = Exchange(*list, input);
        if (list->GetDirEntityList().size() > GetDirOp::kMaxEntities)
            nFuzz::Fail("a listing beyond its bound");
        if (verdict != WS_ServerReq_TryNextServer && verdict != WS_ServerReq_Recv && verdict > 0)
            nFuzz::Fail("a listing ended with a status no reply gives");
        for (const DirEntityPtr& entity : list->GetDirEntityList()) {
            nFuzz::Observe(entity->GetNetAddress().GetPort());
            nFuzz::Observe(entity->fDataObjects.size());
        }
        if (choice % 8 == 7) {
            size_t services = 0;
            for (const DirEntityPtr& entity : list->GetDirEntityList())
                services += entity->IsService() ? 1 : 0;
            const std::vector<tWonLogon::tServerEntry> servers = tWonLogon::ReadServerList(list->GetDirEntityList());
            if (servers.size() > services)
                nFuzz::Fail("more campaign servers than listed services");
            for (size_t i = 0; i < servers.size(); ++i) {
                if (!servers[i].fCampaignInfo.GetServerPassword().empty())
                    nFuzz::Fail("a listed campaign server keeps its password");
                if (i > 0 && servers[i - 1].fTime < servers[i].fTime)
                    nFuzz::Fail("the campaign servers are not newest first");
                nFuzz::Observe(servers[i].fCampaignInfo.GetCampaignName().size());
            }
        }
        if (choice % 8 == 6) {
            // The listing's end as the version check takes it.
            list->Finish(verdict == WS_Success ? WS_Success : WS_ServerReq_FailedAllServers);
            SmartPtr<TakenVersions> version(new TakenVersions(context, "QuorvaneCommand2KX"));
            version->Take(*list);
            const std::set<std::string> versions = version->GetVersions();
            const std::string latest = version->GetLatestVersion();
            if (verdict != WS_Success && !versions.empty())
                nFuzz::Fail("versions from a failed listing");
            if (!versions.empty() && !latest.empty() && version->CheckVersion(latest) != 2)
                nFuzz::Fail("the latest version does not check as the latest");
            for (const std::string& each : versions) {
                if (version->CheckVersion(each) == 0)
                    nFuzz::Fail("a listed version checks as unlisted");
            }
        }
        return 0;
    }
    }
    if (verdict != WS_ServerReq_TryNextServer && verdict != WS_ServerReq_Recv && verdict != WS_None &&
        !IsShortStatus(verdict))
        nFuzz::Fail("a status reply ended with a status no reply gives");
    // The firewall request's reply from the rest.
    SmartPtr<Judged<DetectFirewallOp>> detect(new Judged<DetectFirewallOp>(context));
    const WONStatus detected = detect->Judge(input.Bytes(input.U16()));
    if (detected != WS_ServerReq_TryNextServer && !IsShortStatus(detected))
        nFuzz::Fail("a detection reply ended with a status no reply gives");
    nFuzz::Observe(static_cast<uint64_t>(verdict) ^ static_cast<uint64_t>(detected));
    return 0;
}
