// The hand-written class keys of the request, answer and event records: each names the
// class it is declared in, scopes and all, and no two classes share one.
#include "Meta/MetaDatabase/testing/ValueSets.h"

#include <cstdlib>
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {

// The compiler's name of the class, for comparing with the key only.
std::string CompilerName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const std::string text = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return text;
}

TEST(RequestClassKeysTest, EveryKeyNamesItsOwnClass)
{
    std::map<uint32_t, std::string> classes;
    for (const nRecordTest::tValueCase& c : nRecordTest::FindValueSet("requests")->fCases) {
        const std::unique_ptr<nDataStore::tStreamable> record = c.fFresh();
        const nDataStore::tClassKey& key = record->ClassKey();
        SCOPED_TRACE(c.fName);
        EXPECT_EQ(key.QualifiedName(), CompilerName(typeid(*record)));
        EXPECT_EQ(&key.Type(), &typeid(*record));
        const auto [known, added] = classes.emplace(key.CRC(), key.QualifiedName());
        EXPECT_TRUE(added || known->second == key.QualifiedName()) << known->second;
    }
}

}  // namespace
