#pragma once
// For the cases of the request records: a return address, the written form of a record
// under the default framing (version bytes and class check words, which the campaign
// leaves out), and a value case that compares two records by it.
#include "Meta/MetaDatabase/testing/ValueCase.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/Streamable.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nRecordTest {

// Switch 5, object 12.
inline tRefPtr<nSwitch::tAddress> ReturnAddress()
{
    return tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 12));
}

inline std::vector<uint8_t> FramedForm(const nDataStore::tStreamable& value)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    output.SetFlags(nDataStore::tOutput::kWriteVersion | nDataStore::tOutput::kWriteClassCRC, true);
    nDataStore::WriteStreamable(output, value);
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

inline bool SameFramedForm(const nDataStore::tStreamable& a, const nDataStore::tStreamable& b)
{
    return FramedForm(a) == FramedForm(b);
}

// A case of a record class compared by its framed form and, when given, by what the
// form does not show.
template <class T, std::unique_ptr<T> (*kFilled)()>
tValueCase RequestCase(const char* name, bool (*same)(const nDataStore::tStreamable&,
                                                     const nDataStore::tStreamable&) = &SameFramedForm)
{
    return {name, [] { return std::unique_ptr<nDataStore::tStreamable>(kFilled()); },
            [] { return std::unique_ptr<nDataStore::tStreamable>(std::make_unique<T>()); }, same};
}

}  // namespace nRecordTest
