#pragma once
// A counted list of nested records: u32 count, then each record framed by the stream's
// flags. The count comes from a peer, so it is checked against the bytes left (the
// framing and the least body of each record) before any room is reserved.
#include "common/DataStore/Encoding.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <vector>

namespace nShipRecords {

template <class T>
void WriteRecordList(nDataStore::tOutput& output, const std::vector<T>& records)
{
    nDataStore::WriteSequence(output, records);
}

template <class T>
void ReadRecordList(nDataStore::tInput& input, std::vector<T>& records, uint32_t leastBodySize)
{
    records.clear();
    uint32_t count = 0;
    input.BufferTransfer32(count);
    input.CheckCount(count, nDataStore::tLeastSize<T>::Of(input) + leastBodySize);
    // Each record is read in its place: a copy may stamp what it copies (a character's
    // log-on time). The room is reserved, so nothing already read moves.
    records.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        records.emplace_back();
        try {
            nDataStore::ReadStreamable(input, records.back());
        } catch (...) {
            records.pop_back();  // the list keeps the records read whole
            throw;
        }
    }
}

}  // namespace nShipRecords
