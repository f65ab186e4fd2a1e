#pragma once
// For the area headers of the set "requests": the return address of the filled
// requests and the two forms of a case.
#include "Meta/MetaDatabase/testing/ValueCase.h"
#include "switch/Address.h"
#include "switch/testing/RecordTestSupport.h"

#include <memory>
#include <vector>

namespace nRecordTest {

// The return address of the filled requests: switch 1 (the record node's own, the
// first link the central admits), object 9.
constexpr int32_t kCaseReturnSwitch = 1;
inline tRefPtr<nSwitch::tAddress> CaseReturnAddress()
{
    return tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(kCaseReturnSwitch, 9));
}
constexpr uint32_t kCaseReturnMessageID = (4u << 16) | 2u;

inline bool SameWritten(const nDataStore::tStreamable& a, const nDataStore::tStreamable& b)
{
    return nSwitchTest::Framed(a, 3) == nSwitchTest::Framed(b, 3);
}

// A case compared by its written form alone.
template <class T, std::unique_ptr<T> (*kFilled)()>
tValueCase WrittenCase(const char* name)
{
    return {name, [] { return std::unique_ptr<nDataStore::tStreamable>(kFilled()); }, &FreshValue<T>, &SameWritten};
}

// A case that also keeps values it does not write (or reads into a record built for it).
template <class T, std::unique_ptr<T> (*kFilled)(), bool (*kHeld)(const T&, const T&),
          std::unique_ptr<nDataStore::tStreamable> (*kFresh)() = &FreshValue<T>>
tValueCase HeldCase(const char* name)
{
    return {name, [] { return std::unique_ptr<nDataStore::tStreamable>(kFilled()); }, kFresh,
            [](const nDataStore::tStreamable& a, const nDataStore::tStreamable& b) {
                return SameWritten(a, b) && kHeld(dynamic_cast<const T&>(a), dynamic_cast<const T&>(b));
            }};
}

inline void AppendCases(std::vector<tValueCase>& cases, const std::vector<tValueCase>& more)
{
    cases.insert(cases.end(), more.begin(), more.end());
}

}  // namespace nRecordTest
