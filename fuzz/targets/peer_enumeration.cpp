// Session enumeration datagrams: arbitrary bytes as requests and replies, read alone and
// by a hosting session object (whose answers go to the discard port on loopback) and by
// an enumerating one. What reads is written again and reads the same.
#include "FuzzSupport.h"
#include "platform/NetSocket.h"
#include "platform/peer/EnetPeerSession.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace nPlatform;

tEnetPeerSession& Host()
{
    static tEnetPeerSession* host = [] {
        PeerStartUp();
        auto* session = new tEnetPeerSession;
        tNetSocket probe;
        probe.Open(tNetSocket::eKind::kDatagram);
        probe.Bind(0, false);
        tPeerOptions options;
        options.fSessionPort = probe.LocalPort();
        probe.Close();
        session->SetOptions(options);
        session->InitializeConnection(kTcpIpProvider.fBytes.data(), 16, 0);
        tPeerSessionDesc desc;
        desc.fName = "Fuzzed";
        desc.fPassword = "secret";
        session->Open(desc, kOpenCreate);
        return session;
    }();
    return *host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tEnumRequest request;
    if (DecodeEnumRequest(data, size, request)) {
        const std::vector<uint8_t> again = EncodeEnumRequest(request);
        tEnumRequest reread;
        if (!DecodeEnumRequest(again.data(), again.size(), reread) || reread.fNonce != request.fNonce)
            nFuzz::Fail("an enumeration request did not read back");
    }
    tEnumReply reply;
    if (DecodeEnumReply(data, size, reply)) {
        if (!reply.fDesc.fPassword.empty())
            nFuzz::Fail("a reply carried a password");
        const std::vector<uint8_t> again = EncodeEnumReply(reply);
        tEnumReply reread;
        if (!DecodeEnumReply(again.data(), again.size(), reread) || reread.fDesc.fName != reply.fDesc.fName ||
            reread.fPlayers.size() > reply.fPlayers.size())
            nFuzz::Fail("an enumeration reply did not read back");
        nFuzz::Observe(reply.fPlayers.size());
    }
    Host().TakeDatagram(false, data, size);
    Host().TakeDatagram(true, data, size);
    nFuzz::Observe(Host().Counters().fEnumerationDropped);
    return 0;
}
