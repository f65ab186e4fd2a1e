/*
 * Moves directory fields between wire bytes and objects: one entity of a listing, the message
 * header, addresses and data objects. The order of an entity's fields is fixed and the flags
 * choose which are present, so a wrong flag or a swapped read shifts all that follows. The writers
 * here don't check sizes, so callers run the Fits functions first, as the length fields are only
 * one or two bytes wide.
 */
#include "online/WONAPI/DirEntity.h"

#include <cstring>

namespace WONAPI {

namespace {

NetAddress AddressOfBlock(const uint8_t* bytes, uint32_t length)
{
    NetAddress address;
    if (bytes == nullptr || length < 6)
        return address;
    NetAddress::SixByte six{};
    std::memcpy(six.data(), bytes, six.size());
    address.SetSixByte(six);
    return address;
}

}  // namespace

NetAddress DirEntity::GetNetAddress() const
{
    return fNetAddress ? AddressOfBlock(fNetAddress->data(), fNetAddress->length()) : NetAddress();
}

void ReadDirEntity(ReadBuffer& reader, uint32_t flags, DirEntity& entity)
{
    if ((flags & kDirGetType) != 0)
        entity.fType = static_cast<char>(reader.ReadByte());
    // Without kDirGetDirsOnly and kDirGetRecursive an entity is a service whatever its type says:
    // under flags 0x2000010 a 'D' still reads a service name.
    const bool service = entity.fType == DirEntity::kService || (flags & (kDirGetDirsOnly | kDirGetRecursive)) == 0;
    // With kDirGetServices set, an entity typed neither 'S' nor 'D' can be neither kind: under
    // flags 0x6 it skips both branches and takes the common fields alone.
    const bool directory = !service && (entity.fType == DirEntity::kDirectory || (flags & kDirGetServices) == 0);
    if (service) {
        if ((flags & kDirGetServicePath) != 0)
            reader.ReadWString(entity.fPath, 2);
        if ((flags & kDirGetServiceName) != 0)
            reader.ReadWString(entity.fName, 2);
        if ((flags & kDirGetServiceAddress) != 0)
            reader.ReadByteBuffer(entity.fNetAddress, 1);
    } else if (directory) {
        if ((flags & kDirGetDirPath) != 0)
            reader.ReadWString(entity.fPath, 2);
        if ((flags & kDirGetDirName) != 0)
            reader.ReadWString(entity.fName, 2);
        if ((flags & kDirGetDirVisible) != 0)
            entity.fVisible = reader.ReadBool();
    }
    if ((flags & kDirGetDisplayName) != 0)
        reader.ReadWString(entity.fDisplayName, 2);
    if ((flags & kDirGetValue100) != 0)
        entity.fValue100 = reader.ReadLong();
    if ((flags & kDirGetTime) != 0)
        entity.fTime = reader.ReadLong();
    if ((flags & kDirGetValue80) != 0)
        entity.fValue80 = reader.ReadLong();
    if ((flags & kDirGetValue2000) != 0)
        entity.fValue2000 = reader.ReadLong();
    if ((flags & kDirGetDataObjects) != 0) {
        // An object is added even when neither object flag is set and it takes no bytes, so a
        // count of 2 then gives two empty objects.
        const uint16_t count = reader.ReadShort();
        for (uint16_t i = 0; i < count; ++i) {
            DirDataObject object;
            if ((flags & kDirGetDataObjectTypes) != 0)
                reader.ReadString(object.fDataType, 1);
            if ((flags & kDirGetDataObjectData) != 0)
                reader.ReadByteBuffer(object.fData, 2);
            entity.fDataObjects.push_back(std::move(object));
        }
    }
}

void AppendServerHeader(WriteBuffer& out, uint16_t service, uint16_t messageType)
{
    out.AppendByte(kServerHeaderType);
    out.AppendShort(service);
    out.AppendShort(messageType);
}

bool ReadServerHeader(ReadBuffer& reader, uint16_t service, uint16_t messageType)
{
    // All three fields are read before the comparison, so the reader stands five bytes on whether
    // or not they match.
    const uint8_t header = reader.ReadByte();
    const uint16_t readService = reader.ReadShort();
    const uint16_t readType = reader.ReadShort();
    return header == kServerHeaderType && readService == service && readType == messageType;
}

void AppendDirAddress(WriteBuffer& out, const NetAddress& address)
{
    const NetAddress::SixByte six = address.GetSixByte();
    out.AppendByte(static_cast<uint8_t>(six.size()));
    out.AppendBytes(six.data(), static_cast<uint32_t>(six.size()));
}

NetAddress ReadDirAddress(ReadBuffer& reader)
{
    const uint8_t length = reader.ReadByte();
    // The whole block is consumed whatever its length, so the fields after a four-byte or an
    // eight-byte address still line up.
    const uint8_t* bytes = reader.ReadBytes(length);
    return AddressOfBlock(bytes, length);
}

bool FitsWide(const std::u16string& text)
{
    return text.size() <= kMaxWideText;
}

bool FitsNarrow(const std::string& text)
{
    return text.size() <= kMaxNarrowText;
}

bool FitsDataObject(const DirDataObject& object)
{
    // A null block passes, since it is written as a length of 0.
    return FitsNarrow(object.fDataType) && (!object.fData || object.fData->length() <= kMaxDataBlock);
}

void AppendDataObject(WriteBuffer& out, const DirDataObject& object)
{
    out.AppendString(object.fDataType, 1);
    out.AppendBuffer(object.fData, 2);
}

}  // namespace WONAPI
