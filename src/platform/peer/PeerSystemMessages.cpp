/*
 * Turns system messages into flat byte records and back. Nothing in the bytes names a field, so a
 * writer and its reader must agree on order and widths, and a change to one needs the same change
 * in the other. The record readers fetch all fields into locals, check once at the end that the
 * record was whole and of the right type, and only then fill the caller's values. ReadSystemType
 * looks at the leading type alone, which lets a receiver choose the matching reader.
 */
#include "platform/peer/PeerSystemMessages.h"

namespace nPlatform {

namespace {

void WriteNames(tPeerWriter& writer, const tPeerName& name)
{
    writer.Text(name.fShort);
    writer.Text(name.fLong);
}

// Two statements keep the order fixed, short name before long, as WriteNames puts them. The limit
// bounds what a length taken from the bytes can ask for.
tPeerName ReadNames(tPeerReader& reader)
{
    tPeerName name;
    name.fShort = reader.Text(kPeerNameLimit);
    name.fLong = reader.Text(kPeerNameLimit);
    return name;
}

}  // namespace

bool ReadSystemType(const void* data, uint32_t size, uint32_t& type)
{
    tPeerReader reader(data, size);
    const uint32_t read = reader.U32();
    // Checks only that the four bytes were there, as more may follow: 05 00 00 00 and a long tail
    // gives 5, while three bytes give false.
    if (!reader.Ok())
        return false;
    type = read;
    return true;
}

// The type comes from the record and is not checked here, but ReadPlayerRecord takes create and
// destroy only. For Anya with 36 bytes of data the record has 78 bytes: 20 for five numbers, 6 and
// 12 for the names with their lengths, 40 for the data with its length.
std::vector<uint8_t> WritePlayerRecord(const tPeerPlayerRecord& record)
{
    tPeerWriter writer;
    writer.U32(record.fType);
    writer.U32(record.fPlayerType);
    writer.U32(record.fId);
    writer.U32(record.fFlags);
    writer.U32(record.fCurrentPlayers);
    WriteNames(writer, record.fName);
    writer.Block(record.fData);
    return std::move(writer.Bytes());
}

bool ReadPlayerRecord(const void* data, uint32_t size, tPeerPlayerRecord& record)
{
    tPeerReader reader(data, size);
    tPeerPlayerRecord read;
    read.fType = reader.U32();
    read.fPlayerType = reader.U32();
    read.fId = reader.U32();
    read.fFlags = reader.U32();
    read.fCurrentPlayers = reader.U32();
    read.fName = ReadNames(reader);
    read.fData = reader.Block(kPeerDataLimit);
    // One check covers all the reads above, so a record cut short anywhere is caught here before
    // record is touched.
    if (!reader.Done() || (read.fType != kSysCreatePlayerOrGroup && read.fType != kSysDestroyPlayerOrGroup))
        return false;
    record = std::move(read);
    return true;
}

// For messages that say all by their type: 0x101 becomes 01 01 00 00.
std::vector<uint8_t> WriteTypeRecord(uint32_t type)
{
    tPeerWriter writer;
    writer.U32(type);
    return std::move(writer.Bytes());
}

std::vector<uint8_t> WritePlayerDataRecord(uint32_t playerType, tDpid id, const std::vector<uint8_t>& data)
{
    tPeerWriter writer;
    writer.U32(kSysSetPlayerOrGroupData);
    writer.U32(playerType);
    writer.U32(id);
    writer.Block(data);
    return std::move(writer.Bytes());
}

bool ReadPlayerDataRecord(const void* data, uint32_t size, uint32_t& playerType, tDpid& id,
                          std::vector<uint8_t>& playerData)
{
    tPeerReader reader(data, size);
    const uint32_t type = reader.U32();
    const uint32_t readType = reader.U32();
    const tDpid readId = reader.U32();
    // Read into a local like the ids, so a record that fails the check below changes none of the
    // three out values.
    std::vector<uint8_t> bytes = reader.Block(kPeerDataLimit);
    if (!reader.Done() || type != kSysSetPlayerOrGroupData)
        return false;
    playerType = readType;
    id = readId;
    playerData = std::move(bytes);
    return true;
}

std::vector<uint8_t> WritePlayerNameRecord(uint32_t playerType, tDpid id, const tPeerName& name)
{
    tPeerWriter writer;
    writer.U32(kSysSetPlayerOrGroupName);
    writer.U32(playerType);
    writer.U32(id);
    WriteNames(writer, name);
    return std::move(writer.Bytes());
}

bool ReadPlayerNameRecord(const void* data, uint32_t size, uint32_t& playerType, tDpid& id, tPeerName& name)
{
    tPeerReader reader(data, size);
    const uint32_t type = reader.U32();
    const uint32_t readType = reader.U32();
    const tDpid readId = reader.U32();
    tPeerName readName = ReadNames(reader);
    // Data and name records begin with the same three numbers, so the type has to be compared as
    // well.
    if (!reader.Done() || type != kSysSetPlayerOrGroupName)
        return false;
    playerType = readType;
    id = readId;
    name = std::move(readName);
    return true;
}

std::vector<uint8_t> WriteSessionDescRecord(const tPeerSessionDesc& desc)
{
    tPeerWriter writer;
    writer.U32(kSysSetSessionDesc);
    // The false leaves the password out. ReadSessionDescRecord passes the same false, and the two
    // must match or the fields would no longer line up.
    WriteSessionDesc(writer, desc, false);
    return std::move(writer.Bytes());
}

bool ReadSessionDescRecord(const void* data, uint32_t size, tPeerSessionDesc& desc)
{
    tPeerReader reader(data, size);
    const uint32_t type = reader.U32();
    tPeerSessionDesc read;
    // The order counts: the description has to be read before Done can tell whether the record
    // ended with it.
    if (!ReadSessionDesc(reader, read, false) || !reader.Done() || type != kSysSetSessionDesc)
        return false;
    desc = std::move(read);
    return true;
}

std::vector<uint8_t> WriteChatRecord(const tPeerChatRecord& chat)
{
    tPeerWriter writer;
    writer.U32(kSysChat);
    writer.U32(chat.fFrom);
    writer.U32(chat.fTo);
    writer.U32(chat.fFlags);
    writer.Text(chat.fText);
    return std::move(writer.Bytes());
}

bool ReadChatRecord(const void* data, uint32_t size, tPeerChatRecord& chat)
{
    tPeerReader reader(data, size);
    const uint32_t type = reader.U32();
    tPeerChatRecord read;
    read.fFrom = reader.U32();
    read.fTo = reader.U32();
    read.fFlags = reader.U32();
    // 0xFFFF is the most a u16 length can state, so chat text has no tighter limit here.
    read.fText = reader.Text(0xFFFF);
    if (!reader.Done() || type != kSysChat)
        return false;
    chat = std::move(read);
    return true;
}

}  // namespace nPlatform
