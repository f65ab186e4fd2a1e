/*
 * Feeds arbitrary bytes to a streamable's reader and holds the class to its own output.
 * RoundTripStreamable turns the first byte into a class and a flag pair, and RoundTripWithFlags
 * does the passes through WrittenStreamable and ReadWhole. The input itself is never compared with
 * what is written, only the first write with the second.
 */
#include "StreamableRoundTrip.h"

#include "FuzzSupport.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Exception.h"

#include <cstdlib>
#include <cstring>
#include <exception>

namespace nFuzz {

nDataStore::tBuffer WrittenStreamable(const nDataStore::tStreamable& object, uint32_t flags)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    output.SetFlags(flags, true);
    nDataStore::WriteStreamable(output, object);
    return buffer;
}

namespace {

// Catches nothing, so an exception while reading back the object's own output leaves
// RoundTripWithFlags too, unlike a refusal of the input.
void ReadWhole(nDataStore::tStreamable& object, nDataStore::tBuffer& buffer, uint32_t flags)
{
    nDataStore::tInput input(&buffer);
    input.SetFlags(flags, true);
    nDataStore::ReadStreamable(input, object);
    if (input.GetPosition() != buffer.Size())
        std::abort();
}

}  // namespace

void RoundTripWithFlags(const uint8_t* data, std::size_t size, uint32_t outputFlags, uint32_t inputFlags,
                        const std::function<std::unique_ptr<nDataStore::tStreamable>()>& make,
                        const tSeeStreamable& see)
{
    nDataStore::tBuffer received;
    received.Append(data, static_cast<uint32_t>(size));
    std::unique_ptr<nDataStore::tStreamable> first = make();
    try {
        nDataStore::tInput input(&received);
        input.SetFlags(inputFlags, true);
        nDataStore::ReadStreamable(input, *first);
        // Bytes left over in the input are accepted here; only ReadWhole insists on the end.
        Observe(input.GetPosition());
    } catch (const std::exception& error) {
        Observe(error.what());
        return;
    }
    if (see)
        see(*first);
    nDataStore::tBuffer written;
    try {
        written = WrittenStreamable(*first, outputFlags);
    } catch (const nException::tBaseException& error) {
        Observe(error.what());
        return;
    }
    std::unique_ptr<nDataStore::tStreamable> second = make();
    ReadWhole(*second, written, inputFlags);
    const nDataStore::tBuffer again = WrittenStreamable(*second, outputFlags);
    // Sizes are compared first so that memcmp stays inside both buffers.
    if (again.Size() != written.Size() ||
        (written.Size() > 0 && std::memcmp(again.Data(), written.Data(), written.Size()) != 0))
        std::abort();
    Observe(again.Size());
}

void RoundTripStreamable(const uint8_t* data, std::size_t size, uint32_t classCount, const tMakeStreamable& make,
                         const tSeeStreamable& see)
{
    if (size == 0)
        return;
    const uint32_t index = data[0] % classCount;
    // The quotient's parity picks the flags independently of the class: with 5 classes, byte 8
    // gives class 3 with 3/7, byte 13 class 3 with 0/8. The class count must not be zero.
    const bool libraryFlags = (data[0] / classCount) % 2 != 0;
    RoundTripWithFlags(
        data + 1, size - 1, libraryFlags ? 3 : 0, libraryFlags ? 7 : 8, [&] { return make(index); }, see);
}

}  // namespace nFuzz
