// Campaign map files: the input is read as a map (text or binary form) with a small
// size limit; a map the reader takes is written as text and read again, which must
// give the same "Objects". A refusal is a tInitFailed, a tree the text form cannot
// hold is refused by the writer; nothing else may happen.
#include "FuzzSupport.h"
#include "Meta/Servers/Values/DataFactory.h"
#include "common/Debug/Exception.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr uint64_t kLimit = 1 << 20;

std::string ObjectsText(const tDataFactory& map)
{
    std::ostringstream out;
    if (map.GetObjects() != nullptr)
        map.GetObjects()->Write(&out, "");
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    tDataFactory map(kLimit);
    try {
        map.Read(&input);
    } catch (const nException::tInitFailed& failure) {
        nFuzz::Observe(std::string(failure.what()));
        return 0;
    }
    std::string objects;
    std::string text;
    try {
        objects = ObjectsText(map);
        std::ostringstream out;
        map.Write(&out, "");
        text = out.str();
    } catch (const nException::tBaseException& failure) {
        nFuzz::Observe(std::string(failure.what()));
        return 0;
    }
    std::istringstream again(text);
    tDataFactory reread(&again, kLimit);
    if (ObjectsText(reread) != objects)
        std::abort();
    return 0;
}
