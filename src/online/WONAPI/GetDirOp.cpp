/*
 * Writes one listing request, then turns each reply into entities appended to a shared list.
 * RunHook empties that list before the base class calls BuildRequest, and CheckResponse passes
 * each reply to ReadReply. The status ReadReply returns asks for a further reply, ends the run or
 * gives up on this server.
 */
#include "online/WONAPI/GetDirOp.h"

namespace WONAPI {

namespace {

constexpr uint8_t kLastReply = 0x80;

}  // namespace

void GetDirOp::RunHook()
{
    fEntities.clear();
    DirRequestOp::RunHook();
}

WONStatus GetDirOp::BuildRequest()
{
    if (!FitsWide(fPath) || fDataTypes.size() > kMaxListCount)
        return WS_InvalidMessage;
    for (const std::string& type : fDataTypes) {
        if (!FitsNarrow(type))
            return WS_InvalidMessage;
    }
    // A local copy keeps the caller's flags unchanged: asking for services together with
    // kDirGetRecursive adds kDirGetType to this request only.
    uint32_t flags = fFlags;
    if ((flags & kDirGetServices) != 0 && (flags & (kDirGetDirsOnly | kDirGetRecursive)) != 0)
        flags |= kDirGetType;
    WriteBuffer out(4);
    AppendServerHeader(out, kDirService, kDirListDirectory);
    out.AppendLong(flags);
    out.AppendShort(0);
    out.AppendWString(fPath, 2);
    out.AppendShort(static_cast<uint16_t>(fDataTypes.size()));
    for (const std::string& type : fDataTypes)
        out.AppendString(type, 1);
    out.ToByteBuffer(fRequest);
    return WS_ServerReq_Recv;
}

WONStatus GetDirOp::CheckResponse()
{
    return ReadReply(fReply->data(), fReply->length());
}

WONStatus GetDirOp::ReadReply(const uint8_t* data, uint32_t length)
{
    ReadBuffer reader(data, length);
    if (!ReadServerHeader(reader, kDirService, kDirEntityListReply))
        return WS_ServerReq_TryNextServer;
    const WONStatus status = static_cast<int16_t>(reader.ReadShort());
    if (status < 0)
        return status;
    const uint8_t sequence = reader.ReadByte();
    const uint32_t flags = reader.ReadLong();
    const uint16_t count = reader.ReadShort();
    for (uint16_t i = 0; i < count; ++i) {
        // The limit spans all replies gathered so far: entity 65536 is still stored, the next one
        // fails the server.
        if (fEntities.size() >= kMaxEntities)
            return WS_ServerReq_TryNextServer;
        DirEntityPtr entity(new DirEntity);
        ReadDirEntity(reader, flags, *entity);
        fEntities.push_back(entity);
    }
    return (sequence & kLastReply) != 0 ? WS_Success : WS_ServerReq_Recv;
}

}  // namespace WONAPI
