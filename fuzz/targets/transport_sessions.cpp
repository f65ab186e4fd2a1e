// Arbitrary session descriptions, lobby settings blocks and session system records from
// a scripted layer: through the session enumeration and its records, the session info,
// the lobby settings reader and the transport's system-message handler. Nothing crashes
// or reads past what was given; a record is cut within its bounds.
#include "FuzzSupport.h"
#include "ScriptedTransport.h"
#include "network/transport/LobbySettings.h"
#include "platform/peer/PeerTypes.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace nPlatform;
    nFuzz::tScriptedTransport& at = nFuzz::ScriptedTransport();
    nFuzz::tReader input(data, size);
    const uint8_t mode = input.U8();
    const std::vector<uint8_t> rest = input.Bytes(size);
    switch (mode % 3) {
    case 0: {
        // Descriptions as the layer's records carry them, listed by the enumeration.
        at.fScript.fSessions.clear();
        tPeerReader reader(rest.data(), rest.size());
        for (int count = 0; count < 8 && reader.Left() > 0; ++count) {
            tPeerSessionDesc desc;
            if (!ReadSessionDesc(reader, desc, true))
                break;
            at.fScript.fSessions.push_back(desc);
        }
        tNetBase::tSessions sessions;
        at.fTransport->mEnumSessions(0, sessions, 1);
        if (sessions.size() != at.fScript.fSessions.size())
            std::abort();
        for (const auto& session : sessions) {
            tNetSessionBase record;
            at.fTransport->mGetSessionInfo(&session->fGuid, record);
            if (record.fUserDataLength > tNetSessionBase::kUserDataSize)
                std::abort();
        }
        break;
    }
    case 1: {
        direct_play::tLobbySettings settings;
        if (direct_play::ReadLobbySettings(rest.data(), static_cast<uint32_t>(rest.size()), settings) &&
            direct_play::WriteLobbySettings(settings).size() != rest.size())
            std::abort();  // a block reads whole or not at all
        break;
    }
    default:
        // A system record as the layer queues it.
        at.fScript.fQueued.push_back({kDpidSystem, at.fSelf, rest});
        at.fTransport->mReceiveMessages();
        at.fScript.fQueued.clear();
        at.fScript.fSent.clear();
        break;
    }
    return 0;
}
