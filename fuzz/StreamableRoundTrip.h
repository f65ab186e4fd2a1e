#pragma once
// The round trip of the record targets, as peers send records: the first byte picks
// the class (modulo the class count) and the flags (the campaign's 0/8 or the
// library's 3/7), the rest is read into a fresh object. What was read is written, read
// back into another fresh object and written again: the two writes must be the same
// bytes, and what was written must read back whole (else the run aborts). A refused
// read, or a value that its class refuses to write, ends the run there.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Streamable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace nFuzz {

using tMakeStreamable = std::function<std::unique_ptr<nDataStore::tStreamable>(uint32_t index)>;
using tSeeStreamable = std::function<void(nDataStore::tStreamable& first)>;

// The framed bytes the object writes under the output flags.
nDataStore::tBuffer WrittenStreamable(const nDataStore::tStreamable& object, uint32_t flags);

// The round trip of one class over the bytes as they are, under the given flags.
void RoundTripWithFlags(const uint8_t* data, std::size_t size, uint32_t outputFlags, uint32_t inputFlags,
                        const std::function<std::unique_ptr<nDataStore::tStreamable>()>& make,
                        const tSeeStreamable& see);

// See runs on the first object once it is read, before it is written.
void RoundTripStreamable(const uint8_t* data, std::size_t size, uint32_t classCount, const tMakeStreamable& make,
                         const tSeeStreamable& see);

}  // namespace nFuzz
