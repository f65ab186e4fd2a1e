/*
 * Packs enumeration requests and replies into datagrams, unpacks them again, and builds the mesh's
 * data packet. Each decoder reads the fields in the order its encoder writes them, so the two have
 * to change together. It fills a local value and hands that over only once the whole datagram has
 * passed, so a refused one leaves the caller's object untouched.
 */
#include "platform/peer/PeerEnumeration.h"

#include "platform/peer/PeerProtocol.h"

namespace nPlatform {

std::vector<uint8_t> EncodeDataPacket(tDpid from, tDpid to, const void* payload, uint32_t size)
{
    tPeerWriter writer;
    writer.U8(static_cast<uint8_t>(ePeerKind::kData));
    writer.U32(from);
    writer.U32(to);
    writer.Raw(payload, size);
    return std::move(writer.Bytes());
}

std::vector<uint8_t> EncodeEnumRequest(const tEnumRequest& request)
{
    tPeerWriter writer;
    writer.U32(kEnumRequestMagic);
    writer.U16(kPeerVersion);
    writer.Guid(request.fApplication);
    writer.U64(request.fNonce);
    writer.U32(request.fFlags);
    return std::move(writer.Bytes());
}

bool DecodeEnumRequest(const void* data, std::size_t size, tEnumRequest& request)
{
    tPeerReader reader(data, size);
    const uint32_t magic = reader.U32();
    const uint16_t version = reader.U16();
    tEnumRequest read;
    read.fApplication = reader.Guid();
    read.fNonce = reader.U64();
    read.fFlags = reader.U32();
    // Magic and version are judged only after the last field, so a datagram cut short fails here
    // and the reads above need no checks of their own.
    if (!reader.Done() || magic != kEnumRequestMagic || version != kPeerVersion)
        return false;
    request = read;
    return true;
}

std::vector<uint8_t> EncodeEnumReply(const tEnumReply& reply)
{
    tPeerWriter writer;
    writer.U32(kEnumReplyMagic);
    writer.U16(kPeerVersion);
    writer.U64(reply.fNonce);
    WriteSessionDesc(writer, reply.fDesc, false);
    writer.U8(reply.fPasswordRequired ? 1 : 0);
    writer.U16(reply.fLinkPort);
    // The count stands before the players but is known only after the loop, so they gather in a
    // writer of their own.
    tPeerWriter players;
    uint16_t count = 0;
    for (const auto& [id, name] : reply.fPlayers) {
        // A player takes 4 bytes of DPID, 2 of name length and the name: "Kiri" takes 10.
        const std::size_t next = players.Bytes().size() + 4 + 2 + name.size();
        // The 2 is the count field still to be written. The first player that does not fit, or
        // whose name is over the limit, ends the list; later ones are not tried.
        if (writer.Bytes().size() + 2 + next > kEnumReplyLimit || name.size() > kPeerNameLimit || count == 0xFFFF)
            break;
        players.U32(id);
        players.Text(name);
        ++count;
    }
    writer.U16(count);
    writer.Raw(players.Bytes().data(), players.Bytes().size());
    return std::move(writer.Bytes());
}

bool DecodeEnumReply(const void* data, std::size_t size, tEnumReply& reply)
{
    if (size > kEnumReplyLimit)
        return false;
    tPeerReader reader(data, size);
    const uint32_t magic = reader.U32();
    const uint16_t version = reader.U16();
    tEnumReply read;
    read.fNonce = reader.U64();
    ReadSessionDesc(reader, read.fDesc, false);
    read.fPasswordRequired = reader.U8() != 0;
    read.fLinkPort = reader.U16();
    const uint16_t count = reader.U16();
    // Ok stops the loop at a failed read, so a count of 65535 in a short datagram does not append
    // that many entries.
    for (uint16_t i = 0; i < count && reader.Ok(); ++i) {
        const tDpid id = reader.U32();
        std::string name = reader.Text(kPeerNameLimit);
        read.fPlayers.emplace_back(id, std::move(name));
    }
    if (!reader.Done() || magic != kEnumReplyMagic || version != kPeerVersion || read.fDesc.fName.size() > 0xFFFF)
        return false;
    reply = std::move(read);
    return true;
}

bool AcceptsPlayers(const tPeerSessionDesc& desc)
{
    if ((desc.fFlags & (kSessionJoinDisabled | kSessionNewPlayersDisabled)) != 0)
        return false;
    // A maximum of 0 means no limit; with 6, five current players leave room and six do not.
    return desc.fMaxPlayers == 0 || desc.fCurrentPlayers < desc.fMaxPlayers;
}

}  // namespace nPlatform
