#pragma once
// One streamable case of the value sets: a filled value, a fresh one to read into and
// the comparison of their fields.
#include "common/DataStore/Streamable.h"

#include <memory>

namespace nRecordTest {

struct tValueCase {
    const char* fName;
    std::unique_ptr<nDataStore::tStreamable> (*fFilled)();
    std::unique_ptr<nDataStore::tStreamable> (*fFresh)();
    bool (*fSame)(const nDataStore::tStreamable&, const nDataStore::tStreamable&);
};

}  // namespace nRecordTest
