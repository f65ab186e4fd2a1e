#pragma once
// What every campaign request record shares beyond its base (nSwitch::tRequestWithResponse,
// nSwitch::tResponse or a plain streamable):
// - lists: u32 count, then each element in its own encoding (streamables framed); the
//   reader empties the list and checks the count against the bytes left (framing and
//   the least body of each element) before it reserves room: counts come from peers;
// - ID-keyed maps: u32 count, then per entry in ascending key order the framed key and
//   the value; the reader empties the map, checks the count the same way, and a
//   repeated key keeps the later value;
// - the versioned read: the version the framing left is the layout to read and the
//   record holds its current version from then on; a version it does not know is
//   reported ("0" at the record's own source and line) and nothing more is read;
// - the odd forms: a request whose own field comes first, then a has-return byte and
//   the request header only when that byte is set; requests and answers that write no
//   header or no result word at all, and answers that are plain streamables, write
//   their fields alone (their WriteBody does not call the base's).
#include "Meta/Servers/Values/HexPoint.h"
#include "common/DataStore/Encoding.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace nStoredProcedureArguments {

// The fewest bytes of a value's body: for a count read from a peer. A streamable class
// gives its kLeastBodySize, or the value is specialised below or beside the class.
template <class T>
struct tLeastBody {
    static constexpr uint32_t kSize = T::kLeastBodySize;
};
template <nDataStore::tPlainValue T>
struct tLeastBody<T> {
    static constexpr uint32_t kSize = sizeof(T);
};
template <>
struct tLeastBody<std::string> {
    static constexpr uint32_t kSize = 4;
};
template <>
struct tLeastBody<nDatabase::tID> {
    static constexpr uint32_t kSize = 4;
};
template <>
struct tLeastBody<tHexPoint> {
    static constexpr uint32_t kSize = tHexPoint::kBodySize;
};
// An update: its id, lock id and the state's byte count.
template <>
struct tLeastBody<nDatabase::tDatabaseObjectUpdate> {
    static constexpr uint32_t kSize = 4 + 4 + 4;
};

// The fewest bytes a value takes on the input: framing (by the flags) and least body.
template <class T>
uint32_t LeastOnStream(const nDataStore::tInput& input, uint32_t leastBody = tLeastBody<T>::kSize)
{
    if constexpr (nDataStore::tStreamableValue<T>)
        return nDataStore::tLeastSize<T>::Of(input) + leastBody;
    else
        return nDataStore::tLeastSize<T>::Of(input);
}

template <class T>
void WriteList(nDataStore::tOutput& output, const std::vector<T>& list)
{
    nDataStore::WriteSequence(output, list);
}

// Empties the list, then reads count fresh elements; leastBody for elements whose least
// body the class alone does not fix (one with versions, say). A read that fails leaves
// the elements read so far.
template <class T>
void ReadList(nDataStore::tInput& input, std::vector<T>& list, uint32_t leastBody = tLeastBody<T>::kSize)
{
    list.clear();
    uint32_t count = 0;
    input.BufferTransfer32(count);
    input.CheckCount(count, LeastOnStream<T>(input, leastBody));
    list.reserve(count);
    // Read in place: records with locks copy when moved.
    for (uint32_t i = 0; i < count; ++i)
        input >> list.emplace_back();
}

template <class V>
using tIDMap = std::map<nDatabase::tID, V>;

// In ascending key order (the ids compare as unsigned values).
template <class V>
void WriteIDMap(nDataStore::tOutput& output, const tIDMap<V>& map)
{
    output.WriteU32(static_cast<uint32_t>(map.size()));
    for (const auto& [key, value] : map)
        output << key << value;
}

template <class V>
void ReadIDMap(nDataStore::tInput& input, tIDMap<V>& map, uint32_t leastValueBody = tLeastBody<V>::kSize)
{
    map.clear();
    uint32_t count = 0;
    input.BufferTransfer32(count);
    input.CheckCount(count, LeastOnStream<nDatabase::tID>(input) + LeastOnStream<V>(input, leastValueBody));
    for (uint32_t i = 0; i < count; ++i) {
        nDatabase::tID key;
        V value;
        input >> key >> value;
        map.insert_or_assign(std::move(key), std::move(value));
    }
}

// One field in its encoding: lists and ID-keyed maps as above, anything else by its
// stream operator (plain values by their width, texts counted, streamables framed).
template <class T>
void PutField(nDataStore::tOutput& output, const T& field)
{
    output << field;
}
template <class T>
void PutField(nDataStore::tOutput& output, const std::vector<T>& list)
{
    WriteList(output, list);
}
template <class V>
void PutField(nDataStore::tOutput& output, const tIDMap<V>& map)
{
    WriteIDMap(output, map);
}
template <class T>
void TakeField(nDataStore::tInput& input, T& field)
{
    input >> field;
}
template <class T>
void TakeField(nDataStore::tInput& input, std::vector<T>& list)
{
    ReadList(input, list);
}
template <class V>
void TakeField(nDataStore::tInput& input, tIDMap<V>& map)
{
    ReadIDMap(input, map);
}

// A record's fields in their order.
template <class... T>
void WriteFields(nDataStore::tOutput& output, const T&... fields)
{
    (PutField(output, fields), ...);
}
template <class... T>
void ReadFields(nDataStore::tInput& input, T&... fields)
{
    (TakeField(input, fields), ...);
}

// The base's part (a request's header, an answer's result), then the record's fields.
template <class tBase, class... T>
void WriteAfter(nDataStore::tOutput& output, const tBase& record, const T&... fields)
{
    record.tBase::WriteBody(output);
    WriteFields(output, fields...);
}
template <class tBase, class... T>
void ReadAfter(nDataStore::tInput& input, tBase& record, T&... fields)
{
    record.tBase::ReadBody(input);
    ReadFields(input, fields...);
}

// Where a record reports what it checks: the source name and line of the report.
struct tReportSite {
    const char* fSource;
    int fLine;
};

// The version to read the record's fields in, at most current; the record holds current
// from then on. Any other version is reported ("0" at the site) and answers none: the
// caller reads nothing more and the record keeps what it held.
std::optional<uint8_t> TakeKnownVersion(nDataStore::tStreamable& record, uint8_t current, const tReportSite& site);

// A request's header after its own field: a has-return byte, 1 when an answer can be
// given (a valid return address), then the request header only then.
void WriteHeaderAfterField(nDataStore::tOutput& output, const nSwitch::tRequestWithResponse& request);
// Any non-zero has-return byte reads the header; a zero one leaves a request that
// wants no answer.
void ReadHeaderAfterField(nDataStore::tInput& input, nSwitch::tRequestWithResponse& request);

}  // namespace nStoredProcedureArguments
