/*
 * Builds the request for one directory entry and turns the reply into the run's status.
 * BuildRequest checks sizes, then writes the header and lets the operation's WriteBody add the
 * rest; CheckResponse hands fields behind a good status to ReadAfterStatus. fDataLock guards
 * fAddress where it is read back and where a reply replaces it.
 */
#include "online/WONAPI/DirEntityOps.h"

namespace WONAPI {

NetAddress DirEntityOp::GetNetAddress() const
{
    AutoCrit lock(fDataLock);
    return fAddress;
}

void DirEntityOp::WriteEntry(WriteBuffer& out) const
{
    out.AppendWString(fPath, 2);
    out.AppendWString(fName, 2);
    AppendDirAddress(out, fAddress);
}

WONStatus DirEntityOp::BuildRequest()
{
    // This has to pass before WriteBody runs, which casts list sizes to u16: 65,536 objects would
    // go out as a count of 0.
    if (!FitsWide(fPath) || !FitsWide(fName) || !CanWrite())
        return WS_InvalidMessage;
    WriteBuffer out(4);
    AppendServerHeader(out, kDirService, MessageType());
    WriteBody(out);
    out.ToByteBuffer(fRequest);
    return WS_ServerReq_Recv;
}

WONStatus DirEntityOp::CheckResponse()
{
    ReadBuffer reader(fReply->data(), fReply->length());
    // A reply of another service or type counts as this server's failure, so the run goes on to
    // the next.
    if (!ReadServerHeader(reader, kDirService, kDirStatusReply))
        return WS_ServerReq_TryNextServer;
    // The cast restores the sign: 0xFB4D becomes -1203, which skips the fields after the status.
    const WONStatus status = static_cast<int16_t>(reader.ReadShort());
    if (status >= 0)
        ReadAfterStatus(reader);
    return status;
}

void AddEntityOp::AddDataObject(const std::string& type, const SmartPtr<ByteBuffer>& data)
{
    fDataObjects.push_back(DirDataObject{type, data});
}

bool AddEntityOp::CanWrite() const
{
    if (!FitsWide(fDisplayName) || fDataObjects.size() > kMaxListCount)
        return false;
    for (const DirDataObject& object : fDataObjects) {
        if (!FitsDataObject(object))
            return false;
    }
    return true;
}

void AddEntityOp::WriteBody(WriteBuffer& out) const
{
    // The flags come before the entry.
    out.AppendByte(fFlags);
    WriteEntry(out);
    out.AppendWString(fDisplayName, 2);
    out.AppendLong(fLifespan);
    out.AppendShort(static_cast<uint16_t>(fDataObjects.size()));
    for (const DirDataObject& object : fDataObjects)
        AppendDataObject(out, object);
    out.AppendShort(0);  // the empty trailing list
}

void AddEntityOp::ReadAfterStatus(ReadBuffer& reader)
{
    if ((fFlags & kReturnAddress) == 0)
        return;
    // Read before locking, so the lock covers just the assignment. A block under six bytes
    // replaces the address with an invalid one.
    const NetAddress recorded = ReadDirAddress(reader);
    AutoCrit lock(fDataLock);
    fAddress = recorded;
}

void EntityModifyDataObjectsOp::AddChange(const DirDataObject& object, uint16_t position, bool flag)
{
    fChanges.push_back(Change{object, position, flag});
}

bool EntityModifyDataObjectsOp::CanWrite() const
{
    if (fChanges.size() > kMaxListCount)
        return false;
    for (const Change& change : fChanges) {
        if (!FitsDataObject(change.fObject))
            return false;
    }
    return true;
}

void EntityModifyDataObjectsOp::WriteBody(WriteBuffer& out) const
{
    WriteEntry(out);
    out.AppendShort(static_cast<uint16_t>(fChanges.size()));
    for (const Change& change : fChanges) {
        out.AppendShort(change.fPosition);
        out.AppendBool(change.fFlag);
        AppendDataObject(out, change.fObject);
    }
}

}  // namespace WONAPI
