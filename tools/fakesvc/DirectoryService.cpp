/*
 * Serves a tree of directories and services over a binary protocol in which each message starts
 * with its own length. Bytes gather in a connection until mReceived finds a whole message and
 * gives it to mHandle, which reads the type and then lists, adds, changes, renews or removes
 * entries of the tree. The peer's address goes along as the owner: a request can replace, change
 * or remove an entry only from the address that added it. Replies are sent in the order of the
 * requests, and a message that cannot be read ends the connection.
 */
#include "DirectoryService.h"

#include "online/WONAPI/Buffers.h"

#include <algorithm>
#include <ctime>

namespace nFakeSvc {

namespace {

constexpr uint8_t kHeader = 5;
constexpr uint16_t kDirectoryService = 2;
constexpr uint16_t kStatusReply = 1;
constexpr uint16_t kEntityListReply = 3;
// Negative statuses travel as 16-bit two's complement: -1201 is sent as 0xFB4F. Success is 0.
constexpr int16_t kDirNotFound = -1200;
constexpr int16_t kServiceNotFound = -1201;
constexpr int16_t kServiceExists = -1203;

std::string Framed(WONAPI::WriteBuffer& buffer)
{
    // The bytes are copied out with an explicit length, so zero bytes in the message survive and
    // the string does not depend on the buffer.
    WONAPI::SmartPtr<WONAPI::ByteBuffer> bytes;
    buffer.ToByteBuffer(bytes);
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->length());
}

void StartReply(WONAPI::WriteBuffer& buffer, uint16_t type)
{
    buffer.AppendByte(kHeader);
    buffer.AppendShort(kDirectoryService);
    buffer.AppendShort(type);
}

// With an address, the reply also carries one length byte and the text, which leaves room for 255
// characters. A null address adds nothing, not even a zero length.
std::string StatusReply(int16_t status, const std::string* address = nullptr)
{
    WONAPI::WriteBuffer buffer(4);
    StartReply(buffer, kStatusReply);
    buffer.AppendShort(static_cast<uint16_t>(status));
    if (address != nullptr) {
        buffer.AppendByte(static_cast<uint8_t>(address->size()));
        buffer.AppendBytes(address->data(), static_cast<uint32_t>(address->size()));
    }
    return Framed(buffer);
}

struct tServiceKey {
    std::u16string fPath;
    std::u16string fName;
    std::string fAddress;
};

// The reads follow the order of the fields in the message: path, name, address. The service branch
// of WriteEntity writes them in the same order and with the same size arguments.
tServiceKey ReadKey(WONAPI::ReadBuffer& in)
{
    tServiceKey key;
    in.ReadWString(key.fPath, 2);
    in.ReadWString(key.fName, 2);
    in.ReadString(key.fAddress, 1);
    return key;
}

tDataObject ReadDataObject(WONAPI::ReadBuffer& in)
{
    tDataObject object;
    in.ReadString(object.fType, 1);
    in.ReadString(object.fData, 2);
    return object;
}

// One entity of a listing: a directory or a service in it.
struct tEntity {
    // For a service this is the directory that holds it; for a directory it is the entry itself,
    // with fService null. Both point into the tree, which must not change while the listing is
    // written.
    const tDirNode* fDir = nullptr;
    const tDirService* fService = nullptr;
};

void WriteEntity(WONAPI::WriteBuffer& out, const tEntity& entity, uint32_t flags, const std::vector<std::string>& types)
{
    const char type = entity.fService != nullptr ? 'S' : 'D';
    // Stays 0 when the type byte is not asked for, because the layout may then depend only on the
    // flags, which the client also knows.
    const char written = (flags & 0x10) != 0 ? type : 0;
    if ((flags & 0x10) != 0)
        out.AppendByte(static_cast<uint8_t>(type));
    // Written in the layout the client reads it by.
    const bool asService = written == 'S' || (flags & 0x5) == 0;
    // Without the type byte, flags that ask for services alone give the service layout, and flags
    // that ask for no services give the directory layout. A mixed request such as 0x3 gives
    // neither, so path, name and address are left out.
    const bool asDirectory = !asService && (written == 'D' || (flags & 0x2) == 0);
    const std::u16string& path = entity.fDir->fPath;
    const std::u16string& name = entity.fService != nullptr ? entity.fService->fName : entity.fDir->fName;
    if (asService) {
        if ((flags & 0x1000000) != 0)
            out.AppendWString(path, 2);
        if ((flags & 0x2000000) != 0)
            out.AppendWString(name, 2);
        if ((flags & 0x4000000) != 0) {
            const std::string address = entity.fService != nullptr ? entity.fService->fAddress : std::string();
            out.AppendString(address, 1);
        }
    } else if (asDirectory) {
        if ((flags & 0x10000) != 0)
            out.AppendWString(path, 2);
        if ((flags & 0x20000) != 0)
            out.AppendWString(name, 2);
        if ((flags & 0x40000) != 0)
            out.AppendBool(true);
    }
    // The order of these tests is the order of the fields in the message, not that of the bits, so
    // they cannot be rearranged. A directory has no display name of its own and repeats its name.
    if ((flags & 0x20) != 0)
        out.AppendWString(entity.fService != nullptr ? entity.fService->fDisplayName : entity.fDir->fName, 2);
    if ((flags & 0x100) != 0)
        out.AppendLong(0);
    if ((flags & 0x40) != 0)
        out.AppendLong(entity.fService != nullptr ? entity.fService->fAdded : 0);
    if ((flags & 0x80) != 0)
        out.AppendLong(entity.fService != nullptr ? entity.fService->fLifespan : 0);
    if ((flags & 0x2000) != 0)
        out.AppendLong(0);
    if ((flags & 0x800) != 0) {
        const std::vector<tDataObject>& all = entity.fService != nullptr ? entity.fService->fData : entity.fDir->fData;
        std::vector<const tDataObject*> chosen;
        for (const tDataObject& object : all)
            if (types.empty() || std::find(types.begin(), types.end(), object.fType) != types.end())
                chosen.push_back(&object);
        // The count is that of the objects left after the filter, and it is written even if
        // neither their types nor their data are asked for. An empty type list lets every object
        // through.
        out.AppendShort(static_cast<uint16_t>(chosen.size()));
        for (const tDataObject* object : chosen) {
            if ((flags & 0x200) != 0)
                out.AppendString(object->fType, 1);
            if ((flags & 0x400) != 0)
                out.AppendString(object->fData, 2);
        }
    }
}

std::string Listing(tDirectoryTree& tree, WONAPI::ReadBuffer& in)
{
    const uint32_t flags = in.ReadLong();
    (void)in.ReadShort();
    std::u16string path;
    in.ReadWString(path, 2);
    std::vector<std::string> types;
    for (uint16_t count = in.ReadShort(); count > 0; --count) {
        types.emplace_back();
        in.ReadString(types.back(), 1);
    }
    const tDirNode* node = tree.mFind(path);
    // A missing directory is answered with the status alone: no sequence byte, flags or count
    // follow.
    if (node == nullptr) {
        WONAPI::WriteBuffer buffer(4);
        StartReply(buffer, kEntityListReply);
        buffer.AppendShort(static_cast<uint16_t>(kDirNotFound));
        return Framed(buffer);
    }
    // 0x1 the directory itself, 0x2 its services, 0x4 its directories.
    std::vector<tEntity> entities;
    if ((flags & 0x1) != 0)
        entities.push_back({node, nullptr});
    if ((flags & 0x2) != 0)
        for (const tDirService& service : node->fServices)
            entities.push_back({node, &service});
    if ((flags & 0x4) != 0)
        for (const auto& [name, child] : node->fDirs)
            entities.push_back({child.get(), nullptr});
    std::string replies;
    std::size_t at = 0;
    uint8_t sequence = 1;
    // The body runs at least once, so an empty result still gets a reply: count 0 and sequence
    // byte 0x81, which is number 1 with the last-reply bit 0x80 set.
    do {
        const std::size_t count = std::min(tDirectoryService::kEntitiesPerReply, entities.size() - at);
        const bool last = at + count == entities.size();
        WONAPI::WriteBuffer buffer(4);
        StartReply(buffer, kEntityListReply);
        buffer.AppendShort(0);
        buffer.AppendByte(static_cast<uint8_t>((sequence & 0x7F) | (last ? 0x80 : 0)));
        // Each reply repeats the flags of the request, the same value by which WriteEntity chose
        // the fields.
        buffer.AppendLong(flags);
        buffer.AppendShort(static_cast<uint16_t>(count));
        for (std::size_t i = 0; i < count; ++i)
            WriteEntity(buffer, entities[at + i], flags, types);
        replies += Framed(buffer);
        at += count;
        ++sequence;
    } while (at < entities.size());
    return replies;
}

}  // namespace

// An empty clock function falls back to the system time in seconds; a caller can pass its own to
// control the time that services are stamped with.
tDirectoryService::tDirectoryService(tDirectoryTree& tree, tWallClock wallClock)
    : fTree(tree),
      fWallClock(wallClock ? std::move(wallClock)
                           : tWallClock([] { return static_cast<uint32_t>(std::time(nullptr)); }))
{
}

bool tDirectoryService::mHandle(const uint8_t* message, std::size_t length, uint32_t source, uint64_t nowMs,
                                std::string& replies)
{
    // Expiry runs before any lookup, so no pointer into the tree taken below can be upset by it.
    fTree.mExpire(nowMs);
    try {
        WONAPI::ReadBuffer in(message, static_cast<uint32_t>(length));
        // Each read moves the buffer on, so the three tests must stay in this order. The length in
        // the message counts its own four bytes and must equal the size handed in.
        if (in.ReadLong() != length || in.ReadByte() != kHeader || in.ReadShort() != kDirectoryService)
            return false;
        const uint16_t type = in.ReadShort();
        // Counts every message with a valid header, including those whose type is then rejected.
        ++fRequests;
        if (type == 103) {
            replies = Listing(fTree, in);
            return true;
        }
        if (type == 215) {
            const uint8_t flags = in.ReadByte();
            tServiceKey key = ReadKey(in);
            tDirService service;
            in.ReadWString(service.fDisplayName, 2);
            service.fLifespan = in.ReadLong();
            for (uint16_t count = in.ReadShort(); count > 0; --count)
                service.fData.push_back(ReadDataObject(in));
            (void)in.ReadShort();
            service.fName = key.fName;
            service.fAddress = key.fAddress;
            service.fOwner = source;
            // Two clocks are in use: the stamp shown to clients is wall time in seconds, while the
            // expiry is counted on the caller's millisecond clock.
            service.fAdded = fWallClock();
            // A lifespan of 30 at time 5000 expires at 35000. The product is formed in 64 bits
            // because it passes 32 bits from 4294968 seconds on. A lifespan of 0 is stored as
            // expiry 0.
            service.fExpires = service.fLifespan == 0 ? 0 : nowMs + uint64_t{service.fLifespan} * 1000;
            tDirNode& node = fTree.mMake(key.fPath);
            tDirService* existing = fTree.mFindService(node, key.fName, key.fAddress);
            // The same path, name and address from another source is refused and leaves the entry
            // untouched. The owner itself overwrites its entry in place, so repeating the request
            // makes no duplicate.
            if (existing != nullptr && existing->fOwner != source) {
                ++fRefused;
                replies = StatusReply(kServiceExists);
                return true;
            }
            if (existing != nullptr)
                *existing = service;
            else
                node.fServices.push_back(service);
            replies = StatusReply(0, (flags & 0x10) != 0 ? &service.fAddress : nullptr);
            return true;
        }
        if (type != 305 && type != 209 && type != 205)
            return false;
        // The three remaining types all begin with the key of an existing service, so it is read
        // and looked up once for them.
        const tServiceKey key = ReadKey(in);
        tDirNode* node = fTree.mFind(key.fPath);
        tDirService* service = node == nullptr ? nullptr : fTree.mFindService(*node, key.fName, key.fAddress);
        // Another source's entry answers as a missing one.
        if (service != nullptr && service->fOwner != source)
            service = nullptr;
        // Kept as a flag because removal below destroys the entry that service points to; the
        // reply must not look at the pointer again.
        const bool found = service != nullptr;
        if (type == 305) {
            struct tChange {
                uint16_t fPosition;
                bool fInsert;
                tDataObject fObject;
            };
            // All changes are read before one is applied, so a message that breaks off midway
            // throws with the service unchanged. They are read for a missing service too.
            std::vector<tChange> changes;
            for (uint16_t count = in.ReadShort(); count > 0; --count) {
                tChange change;
                change.fPosition = in.ReadShort();
                change.fInsert = in.ReadBool();
                change.fObject = ReadDataObject(in);
                changes.push_back(change);
            }
            if (service != nullptr) {
                // Insert at the position, or replace the object there (past the end: append).
                for (const tChange& change : changes) {
                    // With two objects, position 5 becomes 2 and the object is appended, even if a
                    // replacement was asked for. Each change sees the list as the previous ones
                    // left it.
                    const std::size_t at = std::min<std::size_t>(change.fPosition, service->fData.size());
                    if (change.fInsert || at == service->fData.size())
                        service->fData.insert(service->fData.begin() + static_cast<std::ptrdiff_t>(at), change.fObject);
                    else
                        service->fData[at] = change.fObject;
                }
            }
        } else if (type == 205) {
            const uint32_t lifespan = in.ReadLong();
            if (service != nullptr) {
                service->fLifespan = lifespan;
                // The new lifespan runs from now, not from when the service was added, and fAdded
                // keeps its old value.
                service->fExpires = lifespan == 0 ? 0 : nowMs + uint64_t{lifespan} * 1000;
            }
        } else if (found) {
            // The entry is matched by its address in the list, so just this one goes. A service
            // that was found implies that node is not null.
            std::erase_if(node->fServices, [&](const tDirService& s) { return &s == service; });
        }
        if (!found)
            ++fRefused;
        replies = StatusReply(found ? 0 : kServiceNotFound);
        return true;
    } catch (const WONAPI::ReadBufferException&) {
        // A message shorter than its fields claim ends up here, and the caller then aborts the
        // connection.
        return false;
    }
}

void tDirectoryService::mReceived(tStandinLoop& loop, tConnection& connection)
{
    // While stalled, input is thrown away, so the client stays connected without an answer and
    // returning to normal does not answer old requests.
    if (fStalled) {
        connection.fIn.clear();
        return;
    }
    while (connection.fIn.size() >= 4) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(connection.fIn.data());
        // Lowest byte first: 0D 00 00 00 is 13. The top byte is widened before the shift, since a
        // value from 0x80 up would not fit a signed int.
        const uint32_t length = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24);
        // The smallest message is 9 bytes: length 4, header 1, service 2 and type 2. The upper
        // limit stops a false length from making the connection wait for data without end.
        if (length < 9 || length > kMaxUnread) {
            connection.fSocket.Abort();
            return;
        }
        // The rest of the message has not arrived; what is there stays in the buffer for the next
        // call.
        if (connection.fIn.size() < length)
            return;
        std::string replies;
        if (!mHandle(bytes, length, connection.fPeerAddress, loop.mNow(), replies)) {
            connection.fSocket.Abort();
            return;
        }
        // Only now may the message be removed, as mHandle was reading straight from this buffer.
        // The loop then takes up any further message that came in the same read.
        connection.fIn.erase(0, length);
        connection.mSend(replies);
    }
}

bool tDirectoryService::mScript(tStandinLoop&, const std::vector<std::string>& words, std::string& answer)
{
    // Only a single known word changes the state; anything else is answered with the list of
    // scripts.
    if (words.size() == 1 && (words[0] == "stall" || words[0] == "normal")) {
        fStalled = words[0] == "stall";
        answer = "directory " + words[0];
        return true;
    }
    answer = "directory scripts: stall, normal";
    return false;
}

std::string tDirectoryService::mStats() const
{
    return "directory requests " + std::to_string(fRequests) + " refused " + std::to_string(fRefused) + " services " +
           std::to_string(fTree.mServiceCount());
}

}  // namespace nFakeSvc
