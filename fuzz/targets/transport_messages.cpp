// Arbitrary transport messages of every kind from arbitrary DPIDs (unknown ones, the
// session's host, this player, another player) and arbitrary system records (a player
// created, destroyed, its data changed, any other type) through a joined transport's
// receive handlers, then mReceive into buffers of any capacity and mEnumPlayers. Nothing
// crashes or writes past a buffer; this player is renumbered only by the player the
// table holds as the host, to an id from 1 to 6; the received-message queue stays within
// its bounds; the list comes in increasing ids from 1 to 6.
#include "FuzzSupport.h"
#include "ScriptedTransport.h"
#include "network/transport/TransportRecords.h"
#include "platform/peer/PeerSystemMessages.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint8_t kGuard = 0xA5;

nPlatform::tDpid Sender(nFuzz::tScriptedTransport& at, uint8_t who)
{
    switch (who % 4) {
    case 0:
        return nFuzz::kScriptedHost;
    case 1:
        return nFuzz::kScriptedOther;
    case 2:
        return at.fSelf;
    default:
        return 30 + who;
    }
}

bool HeldAsHost(nFuzz::tScriptedTransport& at, nPlatform::tDpid dpid)
{
    const auto& players = at.fTransport->mPlayers();
    const auto entry = players.find(dpid);
    return entry != players.end() && entry->second->fData.fHost != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace direct_play;
    using namespace nPlatform;
    nFuzz::tScriptedTransport& at = nFuzz::ScriptedTransport();
    nFuzz::tReader input(data, size);
    while (!input.Empty()) {
        const uint8_t op = input.U8();
        switch (op % 5) {
        case 0: {
            // A transport message: its kind, length field and payload as given.
            const tDpid from = Sender(at, input.U8());
            const uint32_t kind = input.U8() % 6;
            std::vector<uint8_t> payload = input.Bytes(input.U16() % 2048);
            std::vector<uint8_t> message =
                WriteTransportMessage(kind, payload.data(), static_cast<uint32_t>(payload.size()));
            if ((op & 0x80) != 0 && message.size() >= 8) {
                const uint32_t length = input.U32();
                for (int at8 = 0; at8 < 4; ++at8)
                    message[4 + at8] = static_cast<uint8_t>(length >> (8 * at8));
            }
            if ((op & 0x40) != 0)
                message.resize(input.U8() % (message.size() + 1));
            const uint32_t before = at.fTransport->mGetLocalPlayerId();
            const bool fromHost = HeldAsHost(at, from);
            at.fScript.fQueued.push_back({from, (op & 0x20) != 0 ? at.fSelf : 0, message});
            at.fTransport->mReceiveMessages();
            const uint32_t after = at.fTransport->mGetLocalPlayerId();
            if (after != before && (!fromHost || !UsablePlayerId(after)))
                std::abort();
            break;
        }
        case 1: {
            // A system record: a player created or destroyed, its data, or raw bytes of any type.
            const uint8_t which = input.U8();
            std::vector<uint8_t> record;
            if (which % 4 < 2) {
                tPeerPlayerRecord player;
                player.fType = which % 4 == 0 ? kSysCreatePlayerOrGroup : kSysDestroyPlayerOrGroup;
                player.fPlayerType = input.U8() % 3;
                player.fId = Sender(at, input.U8());
                player.fFlags = input.U32();
                player.fData = input.Bytes(input.U8() % 48);
                record = WritePlayerRecord(player);
            } else if (which % 4 == 2) {
                record = WritePlayerDataRecord(kPlayerTypePlayer, Sender(at, input.U8()), input.Bytes(input.U8() % 48));
            } else {
                record = input.Bytes(input.U8());
            }
            if ((which & 0x80) != 0)
                record.resize(input.U8() % (record.size() + 1));
            const uint32_t before = at.fTransport->mGetLocalPlayerId();
            at.fScript.fQueued.push_back({kDpidSystem, at.fSelf, record});
            at.fTransport->mReceiveMessages();
            if (at.fTransport->mGetLocalPlayerId() != before)
                std::abort();  // only an assignment renumbers
            break;
        }
        case 2: {
            // Taken into a buffer of any capacity, with guard bytes after it.
            const uint32_t capacity = input.U16() % 4096;
            std::vector<uint8_t> buffer(capacity + 16, kGuard);
            int32_t to = 0;
            uint32_t from = 0;
            uint32_t got = 0;
            const uint32_t result = at.fTransport->mReceive(0, 0, to, from, buffer.data(), capacity, got);
            for (uint32_t at16 = capacity; at16 < capacity + 16; ++at16)
                if (buffer[at16] != kGuard)
                    std::abort();
            if (result == 0 && got != 0 && (!UsablePlayerId(from) || to < 0 || to > 6))
                std::abort();
            if (result == 2101 && from != 0)
                std::abort();
            break;
        }
        case 3: {
            tNetBase::tPlayers players;
            at.fTransport->mEnumPlayers(players, nullptr, 0);
            uint32_t last = 0;
            for (const tPlayer& player : players) {
                if (player.fPlayerId <= last || !UsablePlayerId(player.fPlayerId))
                    std::abort();
                last = player.fPlayerId;
            }
            break;
        }
        default: {
            // The session's players as the layer lists them, back as they were.
            std::vector<tScriptedPeerSession::tScript::tPlayer> own;
            for (const auto& player : at.fScript.fPlayers)
                if (player.fId == at.fSelf)
                    own.push_back(player);
            nTransportTest::SetScriptedSessionPlayers(at.fScript);
            at.fScript.fPlayers.insert(at.fScript.fPlayers.end(), own.begin(), own.end());
            at.fTransport->mRefreshPlayers();
            break;
        }
        }
        if (at.fTransport->mReceivedRecords() > tDirectPlay::kMostReceivedRecords)
            std::abort();
    }
    at.fScript.fSent.clear();
    at.fScript.fSentEx.clear();
    at.fScript.fQueued.clear();
    return 0;
}
