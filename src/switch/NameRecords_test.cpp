/*
 * Pins the byte layout of the name records and checks the class keys that identify them. Each
 * record kind is described by one tRecordCase, and the parameterized tests run every case through
 * writing, reading back and truncated input. Separate tests fix the message codes, compare the
 * library's class keys with each other and scan the source folder for a forbidden expression. The
 * expected bytes are written out by hand, so a change made to writer and reader alike still fails
 * here.
 */
#include "switch/NameRecords.h"

#include "common/DataStore/ClassKey.h"
#include "common/Debug/Exception.h"
#include "switch/Address.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"
#include "switch/UniqueName.h"
#include "switch/testing/RecordTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace nSwitch;
using namespace nSwitchTest;

tUniqueName Ab()
{
    tUniqueName name;
    name.SetBytes("ab");
    return name;
}

// The name "ab" (length 2, then 0x61 0x62) followed by the address 3, 7, with numbers stored
// lowest byte first.
const tBytes kNameAndAddress{0x02, 0x00, 0x00, 0x00, 0x61, 0x62, 0x03, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00};

// Takes head by value, so the shared constant passed in stays unchanged.
tBytes Joined(tBytes head, const tBytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// One record kind: a filled record, its bytes under flags 0, a fresh record to read
// into and the comparison of two of them.
struct tRecordCase {
    const char* fName;
    // Functions rather than finished objects, because a case is copied as a test parameter and a
    // unique_ptr cannot be.
    std::function<std::unique_ptr<nDataStore::tStreamable>()> fMake;
    std::function<std::unique_ptr<nDataStore::tStreamable>()> fMakeEmpty;
    std::function<bool(const nDataStore::tStreamable&, const nDataStore::tStreamable&)> fEqual;
    tBytes fBytes;
    // In these cases framing adds 5 bytes for each object, the record itself included: name and
    // address make three objects, so 14 bytes become 29.
    std::size_t fFramedSize;   // under flags 3
};

void PrintTo(const tRecordCase& c, std::ostream* out)
{
    *out << c.fName;
}

// The casts are unchecked, so both arguments must really be of type T; each case ensures this by
// making its two records of the type it compares.
template <class T>
bool SameAs(const nDataStore::tStreamable& left, const nDataStore::tStreamable& right)
{
    return static_cast<const T&>(left) == static_cast<const T&>(right);
}

// Serves the three records that share one body; they differ in class key only, so bytes and framed
// size are the same.
template <class T>
tRecordCase NameAndAddressCase(const char* name)
{
    return tRecordCase{name, [] { return std::make_unique<T>(Ab(), tAddress(3, 7)); },
                       [] { return std::make_unique<T>(); }, &SameAs<T>, kNameAndAddress, 29};
}

// The second address adds 8 bytes, 22 in all, and a fourth framed object: 22 + 4 * 5 = 42.
tRecordCase UnPublishCase()
{
    return tRecordCase{
        "UnPublishUniqueName",
        [] { return std::make_unique<tUnPublishUniqueName>(Ab(), tAddress(3, 7), tAddress(3, 1)); },
        [] { return std::make_unique<tUnPublishUniqueName>(); }, &SameAs<tUnPublishUniqueName>,
        Joined(kNameAndAddress, {0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}), 42};
}

tRecordCase ClosedCase()
{
    return tRecordCase{"UniqueNameClosed", [] { return std::make_unique<tUniqueNameClosed>(Ab()); },
                       [] { return std::make_unique<tUniqueNameClosed>(); }, &SameAs<tUniqueNameClosed>,
                       tBytes{0x02, 0x00, 0x00, 0x00, 0x61, 0x62}, 16};
}

tRecordCase FindCase()
{
    return tRecordCase{"FindUniqueName",
                       [] {
                           auto find = std::make_unique<tFindUniqueName>(tRefPtr<tAddress>(new tAddress(4, 1)), 3);
                           // Set afterwards because the constructor takes only the return address
                           // and message ID.
                           find->fName = Ab();
                           return find;
                       },
                       [] { return std::make_unique<tFindUniqueName>(); }, &SameAs<tFindUniqueName>,
                       tBytes{0x01, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02,
                              0x00, 0x00, 0x00, 0x61, 0x62},
                       34};
}

class NameRecordTest : public testing::TestWithParam<tRecordCase> {};

TEST_P(NameRecordTest, BytesWithoutFraming)
{
    EXPECT_EQ(Framed(*GetParam().fMake(), 0), GetParam().fBytes);
}

// The size returned by the reader must equal the whole input, so a field left unread would show
// even if the records compared equal.
TEST_P(NameRecordTest, FramedUnderThreeReadsBackEqualUnderSeven)
{
    const tRecordCase& c = GetParam();
    const auto record = c.fMake();
    const tBytes framed = Framed(*record, 3);
    EXPECT_EQ(framed.size(), c.fFramedSize);
    const auto back = c.fMakeEmpty();
    EXPECT_EQ(ReadFramed(framed, 7, *back), framed.size());
    EXPECT_TRUE(c.fEqual(*record, *back));
}

// Tries every length from 0 up to one byte short of complete. The cuts fall inside numbers and
// text as well as between fields, and none may pass as a shorter record.
TEST_P(NameRecordTest, EveryCutThrowsOutOfBounds)
{
    const tRecordCase& c = GetParam();
    for (std::size_t size = 0; size < c.fBytes.size(); ++size) {
        const tBytes cut(c.fBytes.begin(), c.fBytes.begin() + static_cast<std::ptrdiff_t>(size));
        const auto back = c.fMakeEmpty();
        EXPECT_THROW(ReadFramed(cut, 8, *back), nException::tOutOfBounds) << "cut at " << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Records, NameRecordTest,
                         testing::Values(NameAndAddressCase<tPublishUniqueName>("PublishUniqueName"),
                                         NameAndAddressCase<tFindUniqueName::tResponse>("FindUniqueNameResponse"),
                                         NameAndAddressCase<tUniqueNameReplaced>("UniqueNameReplaced"),
                                         UnPublishCase(), ClosedCase(), FindCase()),
                         [](const testing::TestParamInfo<tRecordCase>& info) { return std::string(info.param.fName); });

// The codes travel as message IDs between switches, so renumbering the enum would make peers take
// one record for another.
TEST(NameRecordCodesTest, CodesOfTheSixRecords)
{
    EXPECT_EQ(kPublishUniqueNameCode, 0u);
    EXPECT_EQ(kUnPublishUniqueNameCode, 1u);
    EXPECT_EQ(kFindUniqueNameCode, 2u);
    EXPECT_EQ(kFindUniqueNameResponseCode, 3u);
    EXPECT_EQ(kUniqueNameReplacedCode, 4u);
    EXPECT_EQ(kUniqueNameClosedCode, 5u);
}

TEST(ClassKeyListTest, EveryKeyOfTheLibraryIsWellFormedAndUnique)
{
    // Listed by hand: a new streamable class is checked only once its key is added here.
    const nDataStore::tClassKey* keys[] = {
        &tAddress::StaticClassKey(),           &tUniqueName::StaticClassKey(),
        &tRequestWithResponse::StaticClassKey(), &nSwitch::tResponse::StaticClassKey(),
        &tPublishUniqueName::StaticClassKey(), &tUnPublishUniqueName::StaticClassKey(),
        &tFindUniqueName::StaticClassKey(),    &tFindUniqueName::tResponse::StaticClassKey(),
        &tUniqueNameReplaced::StaticClassKey(), &tUniqueNameClosed::StaticClassKey(),
    };
    std::set<std::string> texts;
    std::set<uint32_t> checks;
    for (const nDataStore::tClassKey* key : keys) {
        EXPECT_TRUE(nDataStore::IsValidClassKeyText(key->KeyText())) << key->KeyText();
        EXPECT_TRUE(texts.insert(key->KeyText()).second) << key->KeyText();
        // Tested apart from the texts, since two different texts can still give the same 32-bit
        // check value.
        EXPECT_TRUE(checks.insert(key->CRC()).second) << key->KeyText();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(key->QualifiedName().rfind("nSwitch::", 0), 0u) << key->QualifiedName();
    }
    // The nested response shares its short name with nSwitch::tResponse, so the enclosing class
    // has to be part of both its qualified name and its key text.
    EXPECT_EQ(tFindUniqueName::tResponse::StaticClassKey().QualifiedName(), "nSwitch::tFindUniqueName::tResponse");
    EXPECT_EQ(std::string(tFindUniqueName::tResponse::StaticClassKey().KeyText()),
              ".?AVtResponse@tFindUniqueName@nSwitch@@");
}

TEST(ClassKeyListTest, NoRunTimeTypeNamesInTheLibrary)
{
    // Class names that travel come from class keys only.
    const std::string needle = std::string("type") + "id(";
    // The search text above is joined from two pieces so that this file does not contain it and
    // cannot match itself.
    const std::filesystem::path folder = std::filesystem::path(QV_SWITCH_SOURCE_DIR);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        const std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp")
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find(needle), std::string::npos) << entry.path();
    }
    // Without this the test would pass on a folder that holds no sources at all.
    EXPECT_GT(files, 10);
}

}  // namespace
