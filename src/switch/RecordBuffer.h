#pragma once
// A record as a message body and back: streamed under the process's default output
// flags into a fresh buffer; read from a payload (none reads as empty) under the
// default input flags. Reading throws what the input throws on a short or bad body.
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/DataStore/Streamable.h"

namespace nSwitch {

inline nDataStore::tBuffer StreamedBuffer(const nDataStore::tStreamable& object)
{
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        nDataStore::WriteStreamable(output, object);
    }
    return buffer;
}

template <class T>
T ReadRecord(const nDataStore::tBuffer* data)
{
    nDataStore::tBuffer copy = data != nullptr ? *data : nDataStore::tBuffer();
    nDataStore::tInput input(&copy);
    T record;
    nDataStore::ReadStreamable(input, record);
    return record;
}

}  // namespace nSwitch
