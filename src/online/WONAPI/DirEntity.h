#pragma once
// One entity of a directory listing, the get flags that say which of its fields a reply
// carries, and the directory messages' shared fields: the header (u8 5, u16 service,
// u16 message type), data objects (a narrow type text and a block of data with a u16
// length) and addresses (a block with a u8 length holding the six-byte form).
// Reading an entity reserves nothing ahead of the bytes: every field is read, and a
// field past the end throws ReadBufferException.
#include "online/WONAPI/Buffers.h"
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/RefCount.h"

#include <cstdint>
#include <string>
#include <vector>

namespace WONAPI {

// Get flags of a listing.
constexpr uint32_t kDirGetDirsOnly = 0x1;
constexpr uint32_t kDirGetServices = 0x2;
constexpr uint32_t kDirGetRecursive = 0x4;
constexpr uint32_t kDirGetType = 0x10;
constexpr uint32_t kDirGetDisplayName = 0x20;
constexpr uint32_t kDirGetTime = 0x40;
constexpr uint32_t kDirGetValue80 = 0x80;
constexpr uint32_t kDirGetValue100 = 0x100;
constexpr uint32_t kDirGetDataObjectTypes = 0x200;
constexpr uint32_t kDirGetDataObjectData = 0x400;
constexpr uint32_t kDirGetDataObjects = 0x800;
constexpr uint32_t kDirGetValue2000 = 0x2000;
constexpr uint32_t kDirGetDirPath = 0x10000;
constexpr uint32_t kDirGetDirName = 0x20000;
constexpr uint32_t kDirGetDirVisible = 0x40000;
constexpr uint32_t kDirGetServicePath = 0x1000000;
constexpr uint32_t kDirGetServiceName = 0x2000000;
constexpr uint32_t kDirGetServiceAddress = 0x4000000;

// Services and message types of the directory and the firewall detector.
constexpr uint8_t kServerHeaderType = 5;
constexpr uint16_t kDirService = 2;
constexpr uint16_t kDirStatusReply = 1;
constexpr uint16_t kDirEntityListReply = 3;
constexpr uint16_t kDirListDirectory = 103;
constexpr uint16_t kDirRenewEntity = 205;
constexpr uint16_t kDirRemoveEntity = 209;
constexpr uint16_t kDirAddEntity = 215;
constexpr uint16_t kDirModifyDataObjects = 305;

// The longest texts and blocks the length fields allow.
constexpr size_t kMaxNarrowText = 0xFF;
constexpr size_t kMaxWideText = 0xFFFF;
constexpr size_t kMaxDataBlock = 0xFFFF;
constexpr size_t kMaxListCount = 0xFFFF;

struct DirDataObject {
    std::string fDataType;
    SmartPtr<ByteBuffer> fData;
};
using DirDataObjectList = std::vector<DirDataObject>;

class DirEntity : public RefCount {
public:
    static constexpr char kService = 'S';
    static constexpr char kDirectory = 'D';

    // The first six bytes of the address block; invalid without one of six bytes.
    NetAddress GetNetAddress() const;
    bool IsService() const { return fType == kService; }
    bool IsDirectory() const { return fType == kDirectory; }

    char fType = 0;
    std::u16string fPath;
    std::u16string fName;
    std::u16string fDisplayName;
    uint32_t fValue100 = 0;
    uint32_t fTime = 0;  // seconds since 1970
    uint32_t fValue80 = 0;
    uint32_t fValue2000 = 0;
    bool fVisible = false;
    SmartPtr<ByteBuffer> fNetAddress;
    DirDataObjectList fDataObjects;
};
using DirEntityPtr = SmartPtr<DirEntity>;
using DirEntityList = std::vector<DirEntityPtr>;

// Reads one entity's fields as the reply's flags give them.
void ReadDirEntity(ReadBuffer& reader, uint32_t flags, DirEntity& entity);

// Writes the header of a message to a service.
void AppendServerHeader(WriteBuffer& out, uint16_t service, uint16_t messageType);
// True when the next five bytes are the header of the service and message type; throws
// when fewer are left.
bool ReadServerHeader(ReadBuffer& reader, uint16_t service, uint16_t messageType);
// An address as a block with a u8 length: its six-byte form.
void AppendDirAddress(WriteBuffer& out, const NetAddress& address);
// A block with a u8 length read as an address: invalid when shorter than six bytes.
NetAddress ReadDirAddress(ReadBuffer& reader);
// Whether the texts and blocks fit their length fields.
bool FitsWide(const std::u16string& text);
bool FitsNarrow(const std::string& text);
bool FitsDataObject(const DirDataObject& object);
void AppendDataObject(WriteBuffer& out, const DirDataObject& object);

}  // namespace WONAPI
