/*
 * Checks the map reader on small maps built in memory, and the name helpers of nMapFile. BinaryMap
 * joins a header, a data block and a text block into one file string, which is read back through a
 * string stream. Two tables drive the parameterised tests: one lists packed values with the tree
 * entry they must become, the other lists broken files with a piece of the expected message. The
 * remaining tests compare the written text of whole trees, so they depend on line ends and on the
 * order of entries.
 */
#include "Meta/Servers/Values/DataFactory.h"

#include "Meta/Servers/Values/MapNames.h"
#include "common/Debug/Exception.h"
#include "common/Log/LogTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace {

const std::string kCR = "\r\n";

// A binary map by hand: the header's own lines (after Version's type, offsets and
// widths), a zero byte, the data block at D and the text block at D + T.
std::string BinaryMap(const std::string& widths, const std::string& rest, const std::string& data,
                      const std::string& text)
{
    std::string header;
    std::size_t dataOffset = 0;
    // The offset is part of the header whose length it gives, so it is repeated until it settles.
    // With 199 other characters, "0" gives 201, three digits then give 203, and 203 gives itself
    // again.
    for (int round = 0; round < 4; ++round) {
        header = "[Version]" + kCR + "Data/type=\"binary\"" + kCR + "Data/Offsets/Data=" + std::to_string(dataOffset) +
                 kCR + "Data/Offsets/Text=" + std::to_string(data.size()) + kCR + widths + rest;
        dataOffset = header.size() + 1;
    }
    // The zero byte is built by count, since a literal "\0" would be taken as an empty string.
    return header + std::string(1, '\0') + data + text;
}

const std::string kWidths4 = "Data/Sizes/int=4\r\nData/Sizes/float=4\r\nData/Sizes/string=4\r\nData/Sizes/index=4\r\n";

std::string Declare(const std::string& name, const std::string& type, const std::string& range = "")
{
    return "[Declare/" + name + "]" + kCR + "type=\"" + type + "\"" + kCR +
           (range.empty() ? "" : "range=\"" + range + "\"" + kCR);
}

// Read unpacks only when all four top sections exist, so the cases name these even when empty;
// BinaryMap adds "Version".
const std::string kTopSections = "[Classes]" + kCR + "[Declare]" + kCR + "[Objects]" + kCR;

std::string Text(tGFSection& section)
{
    std::ostringstream out;
    section.Write(&out, "");
    return out.str();
}

std::string ObjectsText(tDataFactory& factory)
{
    // The substitute text lets a missing section fail a comparison instead of crashing the test.
    return factory.GetObjects() == nullptr ? std::string("(none)") : Text(*factory.GetObjects());
}

// The stream may end with this function, because the constructor has read it completely.
std::unique_ptr<tDataFactory> ReadMap(const std::string& text)
{
    std::istringstream input(text);
    return std::make_unique<tDataFactory>(&input);
}

struct tValueCase {
    const char* fName;
    std::string fFile;
    const char* fPath;  // below "Objects"
    const char* fValue;
    int32_t fType;
};

void PrintTo(const tValueCase& c, std::ostream* out)
{
    *out << c.fName;
}

class DataFactoryValueTest : public testing::TestWithParam<tValueCase> {};

TEST_P(DataFactoryValueTest, BinaryValueEntersTheTree)
{
    std::istringstream input(GetParam().fFile);
    tDataFactory factory(&input);
    tGFSection* objects = factory.GetObjects();
    ASSERT_NE(objects, nullptr);
    std::string value;
    // No entry type is expected to be -1, so a type that was never filled in fails the check.
    int32_t type = -1;
    ASSERT_TRUE(objects->GetEntryValue(GetParam().fPath, &value, &type)) << Text(factory);
    EXPECT_EQ(value, GetParam().fValue);
    EXPECT_EQ(type, GetParam().fType);
}

// The constants used here must stand above this table, as they are initialised in file order. Data
// with zero bytes gets an explicit length, or it would end at the first one. Traced: 00 00 C0 3F
// is 0x3FC00000, which is 1.5; string offset 1 in "\0AB\0" starts at A; the class lists B before
// A, so B takes 7 and A takes 9.
const tValueCase kValueCases[] = {
    {"IntOfWidthTwo", BinaryMap("Data/Sizes/int=2" + kCR, kTopSections + Declare("N", "int"), "\x34\x12", ""), "N",
     "4660", tGFEntry::kInteger},
    {"IntOfWidthFourIsSigned", BinaryMap(kWidths4, kTopSections + Declare("N", "int"), "\xFB\xFF\xFF\xFF", ""), "N",
     "-5", tGFEntry::kInteger},
    {"IndexOfWidthOne", BinaryMap("Data/Sizes/index=1" + kCR, kTopSections + Declare("I", "index"), "\xFE", ""), "I",
     "254", tGFEntry::kInteger},
    {"FloatWithSixDecimals",
     BinaryMap(kWidths4, kTopSections + Declare("F", "float"), std::string("\x00\x00\xC0\x3F", 4), ""), "F", "1.500000",
     tGFEntry::kReal},
    {"StringOntoText",
     BinaryMap(kWidths4, kTopSections + Declare("S", "string"), std::string("\x01\0\0\0", 4), std::string("\0AB\0", 4)),
     "S", "AB", tGFEntry::kString},
    {"StringOntoZero",
     BinaryMap(kWidths4, kTopSections + Declare("S", "string"), std::string("\0\0\0\0", 4), std::string("\0AB\0", 4)),
     "S", "", tGFEntry::kString},
    {"ArrayWithColonIsAList",
     BinaryMap("Data/Sizes/int=1" + kCR, kTopSections + Declare("L", "int", "array:7"), "\x02\x05\x06", ""), "L/1", "6",
     tGFEntry::kInteger},
    {"ClassMembersInClassOrder",
     BinaryMap("Data/Sizes/int=1" + kCR,
               "[Classes/Pair]" + kCR + "type=\"class\"" + kCR + "[Classes/Pair/B]" + kCR + "type=\"int\"" + kCR +
                   "[Classes/Pair/A]" + kCR + "type=\"int\"" + kCR + "[Objects]" + kCR + Declare("P", "Pair"),
               "\x07\x09", ""),
     "P/A", "9", tGFEntry::kInteger},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataFactoryValueTest, testing::ValuesIn(kValueCases),
                         [](const testing::TestParamInfo<tValueCase>& info) { return info.param.fName; });

// The count 0 is one byte, and N must then read the 3 right behind it, which shows that an empty
// list takes nothing more.
TEST(DataFactoryTest, EmptyListMakesOnlyItsSection)
{
    std::istringstream input(BinaryMap("Data/Sizes/int=1" + kCR,
                                       kTopSections + Declare("L", "int", "array") + Declare("N", "int"),
                                       std::string("\x00\x03", 2), ""));
    tDataFactory factory(&input);
    tGFSection* list = factory.GetObjects()->FindSection("L");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetFirstChild(), nullptr);
    EXPECT_EQ(tDataFactory::EntryText(factory.GetObjects(), "N"), "3");
}

// The 13 data bytes are W in two bytes, the list count 2 in two, the floats 0x40200000 (2.5) and
// 0xBF800000 (-1.0), and a one-byte string offset 0. The written form puts S before the list F,
// because entries come before sub-sections.
TEST(DataFactoryTest, BinaryReadRewritesTheHeaderAndWritesAMapThatReadsBackAlike)
{
    std::istringstream input(
        BinaryMap("Data/Sizes/int=2\r\nData/Sizes/float=4\r\nData/Sizes/string=1\r\n",
                  "Warning=\"Do not manually edit this file.\"" + kCR + kTopSections + Declare("W", "int") +
                      Declare("F", "float", "array") + Declare("S", "string"),
                  std::string("\x05\x00\x02\x00\x00\x00\x20\x40\x00\x00\x80\xBF\x00", 13), std::string("hi\0", 3)));
    tDataFactory factory(&input);
    tGFSection* version = factory.GetVersion();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(tDataFactory::EntryText(version, "Data/type"), "text");
    EXPECT_EQ(version->FindEntry("Warning"), nullptr);
    EXPECT_EQ(version->FindSection("Data/Sizes"), nullptr);
    EXPECT_EQ(version->FindSection("Data/Offsets"), nullptr);
    EXPECT_EQ(ObjectsText(factory), "[Objects]\r\nW=5\r\nS=\"hi\"\r\n[Objects/F]\r\n0=2.500000\r\n1=-1.000000\r\n");

    const std::string written = Text(factory);
    auto reread = ReadMap(written);
    EXPECT_EQ(ObjectsText(*reread), ObjectsText(factory));
    // Compares the whole file, so the rewritten header has to survive the round trip too.
    EXPECT_EQ(Text(*reread), written);
}

TEST(DataFactoryTest, AnObjectKeepsOneEntryOfANameAndWritesAMapThatReadsBackAlike)
{
    // The second line names the same entry through an empty path component.
    std::istringstream input("[Objects/A]\r\nRegion=3\r\n\\Region=4\r\n");
    tGFReadReport report;
    tDataFactory factory;
    // Read is called by hand because the constructor takes no report. The first value stays and
    // the second line is reported under its path as written.
    factory.Read(&input, &report);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].fPath, "Objects/A/\\Region");
    EXPECT_EQ(ObjectsText(factory), "[Objects/A]\r\nRegion=3\r\n");

    auto reread = ReadMap(Text(factory));
    EXPECT_EQ(ObjectsText(*reread), ObjectsText(factory));
}

TEST(DataFactoryTest, TextFileWithoutDataTypeLoadsAsWritten)
{
    // All four sections are there, so it is the missing data type, not a missing section, that
    // keeps this file from being unpacked.
    const std::string file = "[Version]\r\nFileVersion=1\r\n[Classes]\r\n[Declare/N]\r\ntype=\"int\"\r\n"
                             "[Objects]\r\nN=12\r\n";
    std::istringstream input(file);
    tDataFactory factory(&input);
    EXPECT_EQ(Text(factory), file);
    EXPECT_EQ(factory.GetBinaryDataOffset(), 0);
}

TEST(DataFactoryTest, SetDataTypeNeedsAVersionSection)
{
    tDataFactory empty;
    EXPECT_FALSE(empty.SetDataType(tDataFactory::kBinary));
    std::istringstream input("[Version]\r\nFileVersion=1\r\n");
    tDataFactory factory(&input);
    ASSERT_TRUE(factory.SetDataType(tDataFactory::kBinary));
    // The path "Data/Offsets/Data" turns into nested sections when written. The order of the
    // widths follows the order in which SetDataType sets them.
    EXPECT_EQ(Text(*factory.GetVersion()),
              "[Version]\r\nFileVersion=1\r\nWarning=\"Do not manually edit this file.\"\r\n"
              "[Version/Data]\r\ntype=\"binary\"\r\n[Version/Data/Offsets]\r\nData=0\r\nText=0\r\n"
              "[Version/Data/Sizes]\r\nstring=4\r\nint=4\r\nfloat=4\r\nindex=4\r\n");
    EXPECT_EQ(tDataFactory::DataTypeIndex("binary"), 1);
    // The comparison is exact, so a capital letter already makes it text.
    EXPECT_EQ(tDataFactory::DataTypeIndex("Binary"), 0);
    EXPECT_EQ(tDataFactory::SizeTypeIndex("index"), 3);
    EXPECT_EQ(tDataFactory::SizeTypeIndex("class"), -1);
}

TEST(DataFactoryTest, LookupsByDeclarationType)
{
    std::istringstream input("[Version]\r\n[Classes/Pair]\r\ntype=\"class\"\r\n[Classes/Pair/A]\r\ntype=\"int\"\r\n"
                             "[Declare/N]\r\ntype=\"int\"\r\n[Declare/P]\r\ntype=\"Pair\"\r\n"
                             "[Objects/P]\r\nA=1\r\n[Objects/N]\r\nx=1\r\n");
    tDataFactory factory(&input);
    std::string type;
    // "Pair" names a class and gives its section; "int" has no class section, so the same call
    // gives null below.
    EXPECT_EQ(factory.GetClassOfDeclaration(factory.FindDeclarationOfType("Pair"), &type), factory.FindClass("Pair"));
    EXPECT_EQ(type, "Pair");
    EXPECT_EQ(factory.GetClassOfDeclaration(factory.FindDeclarationOfType("int")), nullptr);
    EXPECT_EQ(factory.FindObjectOfType("P", "Pair"), factory.FindObject("P"));
    EXPECT_EQ(factory.FindObjectOfType("P", "int"), nullptr);
    // P is declared after N but stands first in "Objects", and that is the order that counts.
    EXPECT_EQ(factory.FirstObject(), factory.FindObject("P"));
    EXPECT_EQ(factory.FindObject("Q"), nullptr);
}

struct tRefusalCase {
    const char* fName;
    std::string fFile;
    const char* fReason;
    // Small enough for short files to exceed it, and left out by the cases that need no other
    // limit.
    uint64_t fLimit = 4096;
};

void PrintTo(const tRefusalCase& c, std::ostream* out)
{
    *out << c.fName;
}

class DataFactoryRefusalTest : public testing::TestWithParam<tRefusalCase> {};

TEST_P(DataFactoryRefusalTest, ThrowsInitFailedNamingTheFault)
{
    std::istringstream input(GetParam().fFile);
    try {
        tDataFactory factory(&input, GetParam().fLimit);
        // Reached only when the file was accepted; the tree's text then shows what was read. An
        // exception of another type is not caught and fails the test as well.
        FAIL() << "read " << Text(factory);
    } catch (const nException::tInitFailed& failure) {
        EXPECT_NE(std::string(failure.what()).find(GetParam().fReason), std::string::npos) << failure.what();
    }
}

// Each file is meant to pass the checks that come before its own. StringTooLong therefore raises
// the limit, or its 8192 characters would fail on file size. In TreeAboveTheLimit the count 255
// equals the 255 bytes left and passes, and elements of width 0 take no data; each costs at least
// 64 + 1 + 1 = 66, so the tree passes 4096 long before the list ends.
const tRefusalCase kRefusalCases[] = {
    {"NoDataOffset", "[Version]\r\nData/type=\"binary\"\r\nData/Offsets/Text=1\r\n" + kTopSections, "data offset"},
    {"TextOffsetZero",
     "[Version]\r\nData/type=\"binary\"\r\nData/Offsets/Data=60\r\nData/Offsets/Text=0\r\n" + kTopSections,
     "text offset"},
    {"WidthOfFive", BinaryMap("Data/Sizes/float=5" + kCR, kTopSections, "x", ""), "Data/Sizes/float"},
    {"OffsetIsNoNumber",
     "[Version]\r\nData/type=\"binary\"\r\nData/Offsets/Data=6x\r\nData/Offsets/Text=1\r\n" + kTopSections,
     "no number"},
    {"StringBeyondTheText",
     BinaryMap(kWidths4, kTopSections + Declare("S", "string"), std::string("\x09\0\0\0", 4), "ab"),
     "beyond the text block"},
    {"StringTooLong",
     BinaryMap(kWidths4, kTopSections + Declare("S", "string"), std::string(4, '\0'), std::string(8192, 'a')),
     "longer than 8191", 1 << 20},
    {"StringTheTextCannotHold",
     BinaryMap(kWidths4, kTopSections + Declare("S", "string"), std::string(4, '\0'), "a//b"), "cannot hold"},
    {"FloatNaN", BinaryMap(kWidths4, kTopSections + Declare("F", "float"), std::string("\x00\x00\xC0\x7F", 4), ""),
     "finite"},
    {"CountAboveTheBytesLeft",
     BinaryMap("Data/Sizes/int=1" + kCR, kTopSections + Declare("L", "int", "array"), "\x05\x01\x02", ""),
     "counts 5 elements with 2 bytes left"},
    {"ClassContainingItself",
     BinaryMap("Data/Sizes/int=1" + kCR,
               "[Classes/Loop]" + kCR + "type=\"class\"" + kCR + "[Classes/Loop/Again]" + kCR + "type=\"Loop\"" + kCR +
                   "[Objects]" + kCR + Declare("L", "Loop"),
               "\x01", ""),
     "contains itself"},
    {"DataCut", BinaryMap("Data/Sizes/int=4" + kCR, kTopSections + Declare("N", "int"), "\x01\x02", ""),
     "data block ends"},
    {"TreeAboveTheLimit",
     BinaryMap("Data/Sizes/int=1\r\nData/Sizes/index=0\r\n",
               kTopSections + Declare("L", "index", "array") + Declare("Filler", "int"),
               "\xFF" + std::string(255, '\0'), ""),
     "size limit"},
    {"FileAboveTheLimit", std::string(5000, 'x'), "larger than the size limit"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DataFactoryRefusalTest, testing::ValuesIn(kRefusalCases),
                         [](const testing::TestParamInfo<tRefusalCase>& info) { return info.param.fName; });

TEST(MapNamesTest, NameListsStopAtTheFirstMissingNumber)
{
    // Number 1 is missing, so the entry under 2 is not reached. The file has no "Version" and is
    // simply kept as parsed text.
    std::istringstream input("[Classes/Regions]\r\n0=\"Vehlani\"\r\n2=\"QEH\"\r\n");
    tDataFactory factory(&input);
    EXPECT_EQ(nMapFile::ReadNameList(factory.FindSection("Classes/Regions")), std::vector<std::string>{"Vehlani"});
    EXPECT_TRUE(nMapFile::ReadNameList(nullptr).empty());
}

TEST(MapNamesTest, NamesGiveTheirValues)
{
    // Cell 7 in rows of 5 is column 2 of row 1, as 7 = 1 * 5 + 2. A row length of 0 gives the
    // default point instead of a division by zero.
    EXPECT_EQ(nMapFile::CellPosition(7, 5), tHexPoint(2, 1));
    EXPECT_EQ(nMapFile::CellPosition(7, 0), tHexPoint());
    // Two spellings lead to the same bit, while an unknown terrain name gives no value at all
    // rather than 0.
    EXPECT_EQ(nMapFile::TerrainFlag("Blackhole1"), 0x40000u);
    EXPECT_EQ(nMapFile::TerrainFlag("Black Hole"), 0x40000u);
    EXPECT_EQ(nMapFile::TerrainFlag("Lava"), std::nullopt);
    EXPECT_EQ(nMapFile::PlanetFlag("Asteroid Base 3"), 0x800u);
    EXPECT_EQ(nMapFile::BaseFlag("Listening Post"), 0x10u);
    EXPECT_EQ(nMapFile::BaseFlag("Starbase"), 1u);
    EXPECT_EQ(nMapFile::RegionEmpire("Neutral"), 15);
    // Set up before the unknown region is looked up, because the message that lookup logs is what
    // the last check searches for.
    tTestLogFile log;
    EXPECT_EQ(nMapFile::RegionEmpire("Nowhere"), nMapFile::kNoEmpire);
    EXPECT_NE(log.Messages().find("region name"), std::string::npos) << log.Messages();
}

}  // namespace
