#pragma once
// The directory stand-in's tree in memory: directories with their data objects, and in
// each its services, every service bound to the source address that added it and living
// for its lifespan (0: without end). Seeded from a text file, one entry a line:
//   dir <path>
//   data <path> <type> [<data>]
//   service <path> <name> <a.b.c.d:port>
//   version <product> <version>        (a data object typed by the version, under
//                                       /Version/<product>)
// Times are the caller's milliseconds.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nFakeSvc {

struct tDataObject {
    std::string fType;
    std::string fData;
    bool operator==(const tDataObject&) const = default;
};

struct tDirService {
    std::u16string fName;
    std::u16string fDisplayName;
    std::string fAddress;   // the wire form: u16 port, u32 IPv4 address, both network order
    uint32_t fOwner = 0;    // the source address that added it
    uint64_t fExpires = 0;  // 0: never
    uint32_t fLifespan = 0;
    uint32_t fAdded = 0;  // seconds since 1970
    std::vector<tDataObject> fData;
};

struct tDirNode {
    std::u16string fName;
    std::u16string fPath;
    std::vector<tDataObject> fData;
    std::map<std::u16string, std::unique_ptr<tDirNode>> fDirs;
    std::vector<tDirService> fServices;
};

class tDirectoryTree {
public:
    tDirectoryTree();

    // A path's components between slashes (empty ones skipped); "/" is the root.
    tDirNode* mFind(const std::u16string& path);
    tDirNode& mMake(const std::u16string& path);
    tDirService* mFindService(tDirNode& node, const std::u16string& name, const std::string& address);
    // Drops the services whose lifespan has passed.
    void mExpire(uint64_t nowMs);
    std::size_t mServiceCount() const;

    // Adds the seed file's entries (owned by owner, without end); false with the line's
    // number when one is not understood.
    bool mLoadSeed(const std::string& path, uint32_t owner, std::string& error);

private:
    tDirNode fRoot;
};

// The wire form of an IPv4 address (host byte order) and port.
std::string SixByteAddress(uint32_t address, uint16_t port);

}  // namespace nFakeSvc
