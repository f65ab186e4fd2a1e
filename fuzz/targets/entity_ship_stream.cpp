// A ship's "Entity ship:" block read in the binary form from arbitrary bytes: no read
// looks past its bytes, the class name stays a terminated text whose group path is
// empty or safe, and what was read writes and reads back to the same bytes.
#include "FuzzSupport.h"
#include "common/DataStore/FieldStream.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/ShipTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Written(tEntityShip& ship)
{
    tFieldStream stream(1u << 20);
    ship.Stream(stream, tFieldStream::kWrite);
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nShipTest::tRecordingMaker maker;
    tEntityMgr manager;
    std::vector<uint8_t> bytes(data, data + size);
    tFieldStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.SetWriteLength(static_cast<uint32_t>(bytes.size()));
    tEntityShip ship(manager);
    ship.Stream(stream, 0);
    if (std::memchr(ship.GetClassName(), '\0', tEntityShip::kClassNameSize) == nullptr)
        std::abort();
    const std::string path = ship.WeaponGroupsPath();
    if (!path.empty() && (path.find("..") != std::string::npos || path.find('/') != std::string::npos))
        std::abort();

    const std::string first = Written(ship);
    std::vector<uint8_t> again(first.begin(), first.end());
    tFieldStream reread(again.data(), static_cast<uint32_t>(again.size()));
    reread.SetWriteLength(static_cast<uint32_t>(again.size()));
    tEntityShip back(manager);
    back.Stream(reread, 0);
    if (Written(back) != first)
        std::abort();
    nFuzz::Observe(ship.GetClassName());
    return 0;
}
