#pragma once
// For the tests and the record node: one streamable case (a filled value, a fresh one to
// read into, the comparison of their fields).
#include "common/DataStore/Streamable.h"

#include <memory>

namespace nRecordTest {

struct tValueCase {
    const char* fName;
    std::unique_ptr<nDataStore::tStreamable> (*fFilled)();
    std::unique_ptr<nDataStore::tStreamable> (*fFresh)();
    bool (*fSame)(const nDataStore::tStreamable&, const nDataStore::tStreamable&);
};

template <class T>
std::unique_ptr<nDataStore::tStreamable> FreshValue()
{
    return std::make_unique<T>();
}

}  // namespace nRecordTest
