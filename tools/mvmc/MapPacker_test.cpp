/*
 * Tests the packer from both ends: the built mvmc program is run for dumps and refusals, while
 * packing and reading are also called directly. The sample maps must read the same from source and
 * packed file, at full and at narrow widths. Edited sources must then be refused by the program,
 * and damaged packed copies by the reader. The damage helpers find their place through the
 * header's own offsets, and they assume four-byte widths.
 */
#include "tools/mvmc/MapPacker.h"

#include "common/Debug/Exception.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolSupport.h"
#include "tools/common/ToolTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

namespace {

const std::string kDefaultSource = std::string(QV_DATA_SRC_DIR) + "/maps/Default.mvm";
const std::string kFrontierSource = std::string(QV_DATA_SRC_DIR) + "/maps/Frontier.mvm";

// Reads the bytes with the map reader and returns only "Objects" as text, so maps packed at
// different widths compare equal although their "Version" sections differ. A damaged map makes the
// constructor throw, which the damage tests wait for.
std::string ObjectsOf(const std::string& bytes, uint64_t limit = tDataFactory::kDefaultSizeLimit)
{
    std::istringstream input(bytes);
    tDataFactory map(&input, limit);
    std::ostringstream out;
    if (map.GetObjects() != nullptr)
        map.GetObjects()->Write(&out, "");
    return out.str();
}

// Packs within the test process, with four-byte widths unless told otherwise, so the bytes can be
// compared with a file the build produced.
std::string PackFile(const std::string& source, const nMvmc::tWidths& widths = {})
{
    tDataFactory map;
    nMvmc::ReadSource(nTools::ReadWholeFile(source), source, map);
    return nMvmc::Pack(map, widths, source);
}

// One map in both forms: fSource is the path of the text, fPacked that of the binary file already
// built from it.
struct tSample {
    const char* fName;
    std::string fSource;
    std::string fPacked;
};

// GoogleTest calls this to show the parameter in its messages, in place of the struct's raw bytes.
void PrintTo(const tSample& c, std::ostream* out)
{
    *out << c.fName;
}

class MvmcSampleTest : public testing::TestWithParam<tSample> {};

TEST_P(MvmcSampleTest, DumpOfThePackedMapEqualsDumpOfItsSource)
{
    const nToolTest::tProgramRun source = nToolTest::RunProgram(QV_MVMC, {"--dump", GetParam().fSource});
    const nToolTest::tProgramRun packed = nToolTest::RunProgram(QV_MVMC, {"--dump", GetParam().fPacked});
    ASSERT_EQ(source.fExitCode, 0) << source.fOutput;
    ASSERT_EQ(packed.fExitCode, 0) << packed.fOutput;
    EXPECT_EQ(packed.fOutput, source.fOutput);
    // Two empty dumps would also be equal, so a cell known to be in the samples has to appear.
    EXPECT_NE(source.fOutput.find("[Objects/Galaxy/Cells/5]"), std::string::npos);
    // The built file is binary and made the same way again.
    const std::string built = nTools::ReadWholeFile(GetParam().fPacked);
    EXPECT_NE(built.find("type=\"binary\""), std::string::npos);
    // Equal bytes show that the result depends only on the source, and that the built file uses
    // the default widths.
    EXPECT_EQ(PackFile(GetParam().fSource), built);
}

TEST_P(MvmcSampleTest, NarrowWidthsAreRecordedAndReadTheSame)
{
    const std::string narrow = PackFile(GetParam().fSource, nMvmc::ParseWidths("int=2,index=1"));
    const std::string header = narrow.substr(0, narrow.find('\0'));
    // The expected order is the one in which the header holds these entries, not that of
    // tWidths::fSize. Widths that were not named stay at 4.
    EXPECT_NE(header.find("[Version/Data/Sizes]\r\nstring=4\r\nint=2\r\nfloat=4\r\nindex=1\r\n"), std::string::npos)
        << header;
    const std::string wide = nTools::ReadWholeFile(GetParam().fPacked);
    EXPECT_LT(narrow.size(), wide.size());
    EXPECT_EQ(ObjectsOf(narrow), ObjectsOf(wide));
}

const tSample kSamples[] = {
    {"Default", kDefaultSource, std::string(QV_SAMPLE_DATA_DIR) + "/Default.mvm"},
    {"Frontier", kFrontierSource, std::string(QV_SAMPLE_DATA_DIR) + "/assets/maps/Frontier.mvm"},
};

// The lambda supplies the last part of each test's name, so every fName may hold only letters,
// digits and underscores and must be unique in its table.
INSTANTIATE_TEST_SUITE_P(Samples, MvmcSampleTest, testing::ValuesIn(kSamples),
                         [](const testing::TestParamInfo<tSample>& info) { return info.param.fName; });

// Source edits that mvmc refuses, each named by its item.
struct tSourceRefusal {
    const char* fName;
    // Only the first occurrence in the sample is replaced, so the text has to be long enough to
    // hit the intended line.
    const char* fFind;
    const char* fReplace;
    // A part of the expected output; naming the full item path checks that the walk stopped at the
    // right object.
    const char* fMessage;
};

void PrintTo(const tSourceRefusal& c, std::ostream* out)
{
    *out << c.fName;
}

class MvmcRefusalTest : public testing::TestWithParam<tSourceRefusal> {};

TEST_P(MvmcRefusalTest, NamesFileAndItemAndWritesNothing)
{
    std::string source = nTools::ReadWholeFile(kDefaultSource);
    const std::size_t at = source.find(GetParam().fFind);
    // Stops the test if the sample no longer holds the text; otherwise replace would throw on
    // npos.
    ASSERT_NE(at, std::string::npos);
    source.replace(at, std::string(GetParam().fFind).size(), GetParam().fReplace);
    nPlatform::tTestFolder dir;
    const std::string input = dir.Path() + "/Bad.mvm";
    const std::string output = dir.Path() + "/Packed.mvm";
    nTools::WriteOutput(input, source);
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_MVMC, {input, output});
    EXPECT_NE(run.fExitCode, 0);
    EXPECT_NE(run.fOutput.find(input), std::string::npos) << run.fOutput;
    EXPECT_NE(run.fOutput.find(GetParam().fMessage), std::string::npos) << run.fOutput;
    // The folder is fresh, so a file at this path could only come from the run that should have
    // refused.
    EXPECT_FALSE(std::filesystem::exists(output));
}

// MissingObject works by renaming the entry, since the packer ignores names that are not declared.
// 4294967296 is 2 to the power 32: it parses as a 64-bit number, then exceeds the four-byte range.
// A faulty cell class is reported at cell 0, the first one the walk reaches. SkippedLine fails
// earlier, while the source is being read.
const tSourceRefusal kSourceRefusals[] = {
    {"MissingObject", "[Objects/Galaxy/Cells/4]\r\nEconomic=", "[Objects/Galaxy/Cells/4]\r\nEconomical=",
     "\"Objects/Galaxy/Cells/4/Economic\": the declared object is missing"},
    {"ValueTooWide", "Width=3", "Width=4294967296", "\"Objects/Galaxy/Width\": the value 4294967296 does not fit"},
    {"UnknownType", "[Classes/Cell/Strength]\r\ntype=\"int\"", "[Classes/Cell/Strength]\r\ntype=\"long\"",
     "\"Objects/Galaxy/Cells/0/Strength\": the type \"long\""},
    {"ClassContainingItself", "[Classes/Cell/Base]\r\ntype=\"index\"", "[Classes/Cell/Base]\r\ntype=\"Cell\"",
     "the class \"Cell\" contains itself"},
    {"SkippedLine", "Height=2", "Height 2", "no '='"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MvmcRefusalTest, testing::ValuesIn(kSourceRefusals),
                         [](const testing::TestParamInfo<tSourceRefusal>& info) { return info.param.fName; });

TEST(MvmcTest, WidthsAreCheckedOnTheCommandLine)
{
    // Index 1 is float. Zero is the lowest width allowed and 5 is just above the highest.
    EXPECT_EQ(nMvmc::ParseWidths("float=0,string=3").fSize[1], 0);
    EXPECT_NE(nToolTest::ErrorOf([] { nMvmc::ParseWidths("int=5"); }).find("the width"), std::string::npos);
    EXPECT_NE(nToolTest::ErrorOf([] { nMvmc::ParseWidths("long=2"); }).find("long=2"), std::string::npos);
}

// Damaged copies of the packed 3 x 2 sample, each refused by the game's reader.
struct tDamage {
    const char* fName;
    // Takes the intact packed bytes and returns a damaged copy.
    std::function<std::string(const std::string& packed)> fDamage;
    const char* fReason;
    // The size limit given to the reader; TreeAboveTheLimit lowers it and leaves the bytes intact.
    uint64_t fLimit = tDataFactory::kDefaultSizeLimit;
};

void PrintTo(const tDamage& c, std::ostream* out)
{
    *out << c.fName;
}

// The header's text replaced by one of the same length, so the offsets stay right.
std::string EditHeader(const std::string& packed, const std::string& find, const std::string& replace)
{
    std::string damaged = packed;
    const std::size_t at = damaged.find(find);
    // npos is the largest value, so this also fails when the text is absent. It further ensures
    // that the match lies in the header, before the first zero byte.
    EXPECT_LT(at, damaged.find('\0')) << find;
    // A changed length would shift the data block away from its recorded offset. "Cell" is one
    // letter shorter than "index", so that replacement ends in an extra space.
    EXPECT_EQ(find.size(), replace.size());
    if (at != std::string::npos)
        damaged.replace(at, find.size(), replace);
    return damaged;
}

std::size_t DataOffset(const std::string& packed)
{
    // 29 is the length of the searched text: 22 for the section line, 2 for the line end and 5 for
    // "Data=". This needs "Data" to be the section's first entry; stoul then stops at the line
    // end.
    const std::size_t at = packed.find("[Version/Data/Offsets]\r\nData=") + 29;
    return std::stoul(packed.substr(at));
}

// Overwrites every digit of the value after key, so 1234 becomes 0000 or 9999 and the header keeps
// its length.
std::string Digits(const std::string& packed, const char* key, char digit)
{
    const std::size_t at = packed.find(key) + std::string(key).size();
    const std::size_t end = packed.find('\r', at);
    std::string damaged = packed;
    for (std::size_t i = at; i < end; ++i)
        damaged[i] = digit;
    return damaged;
}

// Writes value lowest byte first, as Store does, at an offset counted from the start of the data
// block. Offset 12 lies past three four-byte words, and 0x10000 is written as 00 00 01 00. The
// string is taken by value, so the caller's copy is unchanged.
std::string SetWord(std::string packed, std::size_t offsetInData, uint32_t value)
{
    const std::size_t at = DataOffset(packed) + offsetInData;
    for (int i = 0; i < 4; ++i)
        packed[at + i] = static_cast<char>(value >> (8 * i));
    return packed;
}

class DamagedMapTest : public testing::TestWithParam<tDamage> {};

TEST_P(DamagedMapTest, ThrowsInitFailedWithItsReason)
{
    const std::string packed = PackFile(kDefaultSource);
    const std::string damaged = GetParam().fDamage(packed);
    try {
        ObjectsOf(damaged, GetParam().fLimit);
        // Reached only if the damaged map was read without an exception. An exception of another
        // type is not caught here and fails the test as well.
        FAIL() << "read";
    } catch (const nException::tInitFailed& failure) {
        EXPECT_NE(std::string(failure.what()).find(GetParam().fReason), std::string::npos) << failure.what();
    }
}

// Data block layout of the sample: Name's string offset, Width, Height, the count of
// Cells, then the cells.
const tDamage kDamages[] = {
    {"DataOffsetMissing", [](const std::string& p) { return EditHeader(p, "\r\nData=", "\r\nDat_="); },
     "data offset"},
    {"DataOffsetZero", [](const std::string& p) { return Digits(p, "\r\nData=", '0'); }, "data offset"},
    {"TextOffsetMissing", [](const std::string& p) { return EditHeader(p, "\r\nText=", "\r\nTex_="); },
     "text offset"},
    {"TextOffsetZero", [](const std::string& p) { return Digits(p, "\r\nText=", '0'); }, "text offset"},
    {"WidthOfFive", [](const std::string& p) { return EditHeader(p, "\r\nindex=4", "\r\nindex=5"); },
     "Data/Sizes/index"},
    {"DataOffsetBeyondTheFile", [](const std::string& p) { return Digits(p, "\r\nData=", '9'); },
     "beyond the file"},
    {"CellsCountAboveTheBytesLeft", [](const std::string& p) { return SetWord(p, 12, 0xFFFFFFFFu); },
     "counts 4294967295 elements"},
    {"StringOffsetBeyondTheText", [](const std::string& p) { return SetWord(p, 0, 0x10000u); },
     "beyond the text block"},
    {"StringOver8191Bytes",
     [](const std::string& p) { return p.substr(0, p.rfind("Default")) + std::string(9000, 'a'); },
     "longer than 8191"},
    {"ClassContainingItself",
     [](const std::string& p) { return EditHeader(p, "[Classes/Cell/Base]\r\ntype=\"index\"", "[Classes/Cell/Base]\r\ntype=\"Cell\" "); },
     "contains itself"},
    {"TreeAboveTheLimit", [](const std::string& p) { return p; }, "size limit", 2600},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedMapTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<tDamage>& info) { return info.param.fName; });

TEST(DamagedMapCutTest, DataBlockCutAtEveryByte)
{
    const std::string packed = PackFile(kDefaultSource);
    const std::size_t dataOffset = DataOffset(packed);
    // Searched from the end because the strings come last in the file; the match is the start of
    // the text block.
    const std::size_t textOffset = packed.rfind("Default");
    ASSERT_GT(textOffset, dataOffset);
    // Starts with no data at all and ends one byte short of the full block, so each cut leaves
    // some value incomplete.
    for (std::size_t size = dataOffset; size < textOffset; ++size) {
        SCOPED_TRACE(size);
        EXPECT_THROW(ObjectsOf(packed.substr(0, size)), nException::tInitFailed);
    }
    // Cut exactly at the text block, all numbers are still there, and the reader gives an empty
    // name instead of throwing. This marks the limit of the loop above.
    EXPECT_NE(ObjectsOf(packed.substr(0, textOffset)).find("Name=\"\""), std::string::npos);
}

}  // namespace
