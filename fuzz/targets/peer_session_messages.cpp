// Arbitrary packets into the handlers of a session host and of a member joined to it on
// loopback: from an admitted link (the other machine's) and from a link not admitted.
// The host's group, with its player in it, takes membership packets. Nothing crashes or
// reads past a packet, and a packet from a link not admitted changes nothing of the
// session: players, groups and their members, description, waiting messages.
#include "FuzzSupport.h"
#include "platform/NetSocket.h"
#include "platform/peer/EnetPeerSession.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace nPlatform;

// Two sessions in one process, joined over loopback. Pair() sets them up once, and each input then
// drains one of them, snapshots it with State(), hands it a single packet and compares.
struct tPair {
    tEnetPeerSession fHost;
    tEnetPeerSession fMember;
};

// Both ends go through here with the same port: the host opens its session on it and the member
// looks for the session there. The options are set before the connection is initialised.
void Initialise(tEnetPeerSession& session, uint16_t port)
{
    tPeerOptions options;
    options.fSessionPort = port;
    session.SetOptions(options);
    session.InitializeConnection(kTcpIpProvider.fBytes.data(), 16, 0);
}

// Built on the first call and never freed, so what an admitted packet changes carries over into
// later inputs of the same process.
tPair& Pair()
{
    static tPair* pair = [] {
        PeerStartUp();
        auto* made = new tPair;
        // Binding to port 0 lets the system pick a free port. The probe is closed before the
        // sessions are set up, so that the host can take that port.
        tNetSocket probe;
        probe.Open(tNetSocket::eKind::kDatagram);
        probe.Bind(0, false);
        const uint16_t port = probe.LocalPort();
        probe.Close();
        Initialise(made->fHost, port);
        Initialise(made->fMember, port);
        tPeerSessionDesc desc;
        desc.fName = "Fuzzed";
        desc.fFlags = kSessionMigrateHost | kSessionKeepAlive;
        made->fHost.Open(desc, kOpenCreate);
        tDpid id = 0;
        made->fHost.CreatePlayer(id, tPeerName{"Host", ""}, {}, nullptr, 0, 0);
        // Kept apart because the member's CreatePlayer below writes to id again, while the group
        // needs the host's own player.
        const tDpid hostPlayer = id;
        for (int round = 0; round < 20; ++round) {
            std::vector<tPeerSessionDesc> found;
            made->fMember.EnumSessions(
                tPeerSessionDesc{}, 100,
                [&](const tPeerSessionDesc* at, uint32_t&, uint32_t) {
                    // The callback can be called with no description, so the pointer is tested
                    // before it is copied.
                    if (at != nullptr)
                        found.push_back(*at);
                    return false;
                },
                kEnumSessionsAll);
            if (!found.empty() && made->fMember.Open(found[0], kOpenJoin) == kDpOk)
                break;
        }
        made->fMember.CreatePlayer(id, tPeerName{"Member", ""}, {}, nullptr, 0, 0);
        tDpid group = 0;
        made->fHost.CreateGroup(group, tPeerName{"Fuzzed group", ""}, nullptr, 0, 0);
        made->fHost.AddPlayerToGroup(group, hostPlayer);
        return made;
    }();
    return *pair;
}

using tState = std::tuple<std::vector<std::tuple<tDpid, std::string, std::string>>, std::string, uint32_t, uint32_t,
                          std::vector<std::pair<tDpid, std::vector<tDpid>>>>;

// Snapshot that is compared with !=. The lists keep enumeration order, so a mere reordering of
// players, groups or members would count as a change too.
tState State(tEnetPeerSession& session)
{
    tState state;
    session.EnumPlayers(
        nullptr,
        [&](tDpid id, uint32_t, const tPeerName& name, uint32_t) {
            std::get<0>(state).emplace_back(id, name.fShort, name.fLong);
            return true;
        },
        0);
    tPeerSessionDesc desc;
    session.GetSessionDesc(desc);
    std::get<1>(state) = desc.fName;
    std::get<2>(state) = desc.fFlags;
    session.GetMessageQueue(0, 0, 2, &std::get<3>(state), nullptr);
    // Group ids are gathered first and their members listed afterwards, so no enumeration runs
    // inside another's callback.
    std::vector<tDpid> groups;
    session.EnumGroups(
        nullptr,
        [&](tDpid id, uint32_t, const tPeerName&, uint32_t) {
            groups.push_back(id);
            return true;
        },
        0);
    for (const tDpid group : groups) {
        std::vector<tDpid> members;
        session.EnumGroupPlayers(
            group,
            [&](tDpid id, uint32_t, const tPeerName&, uint32_t) {
                members.push_back(id);
                return true;
            },
            0);
        std::get<4>(state).emplace_back(group, members);
    }
    return state;
}

void Drain(tEnetPeerSession& session)
{
    std::vector<uint8_t> buffer(kPeerMessageLimit + 64);
    for (;;) {
        tDpid from = 0;
        tDpid to = 0;
        // Receive takes size by reference, so it is set back to the full buffer length before each
        // call.
        uint32_t size = static_cast<uint32_t>(buffer.size());
        if (session.Receive(from, to, kReceiveAll, buffer.data(), size) != kDpOk)
            return;
        nFuzz::Observe(from + to + size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tPair& pair = Pair();
    nFuzz::tReader reader(data, size);
    const uint8_t choice = reader.U8();
    const uint8_t channel = reader.U8() & 1;
    const std::vector<uint8_t> packet = reader.Bytes(size);
    // Bit 0 of choice picks the session and bit 1 the link: 3 sends to the member as the host's
    // machine, 2 to the host as machine 2, and 0 to the host from link 0, which is not admitted.
    tEnetPeerSession& session = (choice & 1) != 0 ? pair.fMember : pair.fHost;
    const bool admitted = (choice & 2) != 0;
    const uint32_t other = &session == &pair.fHost ? 2 : session.HostMachineId();
    // Emptied before the snapshot, so messages left from setup or an earlier input are not part of
    // the comparison.
    Drain(session);
    const tState before = State(session);
    session.TakePacket(admitted ? other : 0, channel, packet.data(), packet.size());
    // Only the link that is not admitted is held to this, since an admitted packet may rightly
    // change players, groups or the queue. The comparison has to come before the second Drain,
    // which would take away a wrongly queued message.
    if (!admitted && State(session) != before)
        nFuzz::Fail("a packet from a link not admitted changed the session");
    Drain(session);
    return 0;
}
