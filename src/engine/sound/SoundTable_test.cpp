// The engine sound table read into the sound-file manager: class lines, sound lines and
// their columns, the load filters, repeated numbers, class lists, line ends and the
// refusals, over test-written tables and a small WAV.
#include "engine/sound/SoundTableText.h"
#include "engine/sound/testing/SoundManagerTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// The 24 columns of a sound line; changed ones by their column number (1 to 24). The
// last is never empty: a CR right after its TAB would be a line end in its place.
std::string SoundLine(int32_t number, const std::string& file, const std::map<int, std::string>& changed = {},
                      const char* end = "\r\n")
{
    // The index is the column number less one: the file is column 3, the set list 13, the sound
    // number 14, the variant list 15 and the class list 18.
    std::vector<std::string> columns = {
        "wave", "", file, "", "d", "", "", "", "",  "n", "", "1", "0", std::to_string(number),
        "-1",   "", "",   "", "",  "", "", "", "0", "0"};
    // Column 18 lands on index 17. A key outside 1 to 24 would write outside the vector, as
    // nothing checks it here.
    for (const auto& [column, text] : changed)
        columns[static_cast<size_t>(column - 1)] = text;
    std::string line;
    for (size_t i = 0; i < columns.size(); ++i)
        line += (i == 0 ? "" : "\t") + columns[i];
    return line + end;
}

// The fixture shared by the table cases and the format test. Its helpers are public because the
// case bodies are lambdas outside the class that reach them through a reference.
class SoundTableTest : public nSoundTest::SoundManagerTest {
public:
    void SetUp() override
    {
        SoundManagerTest::SetUp();
        // The formats are registered before each test, since the sound lines name "wave" in their
        // first column. The 13 entries have the indexes 0 to 12.
        ASSERT_EQ(RegisterStandardFormats(), 13);
    }

    // Writes the table and loads it with the filters.
    void Load(const std::string& text, long setFilter = 0, long variantFilter = -1)
    {
        // Every call writes the same file name, so a case can load several tables in turn through
        // one manager.
        fFolder.Write("table.txt", text);
        const std::string path = fFolder / "table.txt";
        fManager.mLoadSoundTable(path.c_str(), setFilter, variantFilter);
    }
    bool Defined(int32_t n)
    {
        const tAFPlayInfo* info = fManager.mGetPlayInfo(n);
        // Play info alone is not enough: a number whose info holds no audio file counts as
        // undefined.
        return info != nullptr && info->mGetAudioFileHandle() != tAFPlayInfo::kNoHandle;
    }
    // Info and File dereference without a check, so the number must have loaded. Cases that are
    // unsure assert Defined first, which ends the case before a null is followed.
    const tAFPlayInfo& Info(int32_t n) { return *fManager.mGetPlayInfo(n); }
    tBasicAudioFile& File(int32_t n) { return *fAudio.mGetAudioFile(Info(n).mGetAudioFileHandle()); }
};

// A failed ASSERT in fRun returns from that lambda alone, so the rest of its case is skipped.
struct tCase {
    const char* fName;
    std::function<void(SoundTableTest&)> fRun;
};

// The instantiation below takes its range from this vector's size, so a new entry runs without
// further registration.
const std::vector<tCase> kCases = {
    {"the engines class registers rule 1 and 1.5 s, and a class list names it",
     [](SoundTableTest& t) {
         // The fields after "class" are name, number, maximum, rule and time. The time 1.5 comes
         // back as 1500000.0, a million times the written value. Column 18 refers to the class by
         // its name.
         t.Load("class\tengines\t3\t2\tlower only\t1.5\r\n" + SoundLine(4, t.Wave(), {{18, "engines"}}));
         const tAudioFileClass* engines = t.fPriorities.mGetClassByNumber(3);
         ASSERT_NE(engines, nullptr);
         EXPECT_EQ(engines->mGetMaxChannels(), 2);
         EXPECT_EQ(engines->mGetRule(), tAudioFileClass::kLowerOnly);
         EXPECT_EQ(engines->mGetStartInterval(), 1500000.0);
         ASSERT_TRUE(t.Defined(4));
         ASSERT_EQ(t.Info(4).mGetClassCount(), 1);
         // The play info keeps what mFindClass returns for class number 3, so the comparison goes
         // through that call.
         EXPECT_EQ(t.Info(4).mGetClasses()[0], t.fPriorities.mFindClass(3));
     }},
    {"short class lines take rule 2 and time 0, or are dropped before the maximum",
     [](SoundTableTest& t) {
         // Each line drops one more field: class 4 ends after the rule, class 5 after the maximum
         // and class 6 after the number. Class 7 has both numbers but an empty name, and class 8
         // has its keyword in capitals.
         t.Load("class\tafterRule\t4\t3\tnever\r\nclass\tafterMax\t5\t6\r\nclass\tnoMax\t6\r\n"
                "class\t\t7\t1\r\nCLASS\t\"quoted\"\t8\t1\t\"never\r\n");
         ASSERT_NE(t.fPriorities.mGetClassByNumber(4), nullptr);
         EXPECT_EQ(t.fPriorities.mGetClassByNumber(4)->mGetRule(), tAudioFileClass::kNever);
         EXPECT_EQ(t.fPriorities.mGetClassByNumber(4)->mGetStartInterval(), 0.0);
         ASSERT_NE(t.fPriorities.mGetClassByNumber(5), nullptr);
         EXPECT_EQ(t.fPriorities.mGetClassByNumber(5)->mGetRule(), tAudioFileClass::kLowerOrEqual);
         EXPECT_EQ(t.fPriorities.mGetClassByNumber(5)->mGetMaxChannels(), 6);
         EXPECT_EQ(t.fPriorities.mGetClassByNumber(6), nullptr);
         EXPECT_EQ(t.fPriorities.mGetClassByNumber(7), nullptr);
         ASSERT_NE(t.fPriorities.mGetClassByNumber(8), nullptr);
         // Leading quotes are skipped before the rule word is compared.
         EXPECT_EQ(t.fPriorities.mGetClassByNumber(8)->mGetRule(), tAudioFileClass::kNever);
     }},
    {"a set list of 2 and 5 loads for 0, 2 and 5, not 3; a list 0 for every filter",
     [](SoundTableTest& t) {
         // Sound 1 lists two sets separated by a semicolon; sound 2 lists 0, which matches
         // whatever filter is given.
         const std::string table = SoundLine(1, t.Wave(), {{13, "2;5"}}) + SoundLine(2, t.Wave(), {{13, "0"}});
         for (const long filter : {0L, 2L, 5L, 3L}) {
             // Filter 3 runs right after filter 5 has loaded sound 1, so without unloading, an
             // entry left from that run could hide the refusal.
             t.fManager.mUnloadAll();
             t.Load(table, filter);
             EXPECT_EQ(t.Defined(1), filter != 3) << filter;
             EXPECT_TRUE(t.Defined(2)) << filter;
         }
         EXPECT_STREQ(t.Info(2).mGetSetList(), "0");
     }},
    {"an empty set column loads only for set 0 and stores 0",
     [](SoundTableTest& t) {
         // An empty column is stored as "0" but is not matched like a written 0: filter 2 refuses
         // it here, while the case above loads a written 0 for filter 2.
         t.Load(SoundLine(1, t.Wave(), {{13, ""}}), 2);
         EXPECT_FALSE(t.Defined(1));
         t.Load(SoundLine(1, t.Wave(), {{13, ""}}), 0);
         ASSERT_TRUE(t.Defined(1));
         EXPECT_STREQ(t.Info(1).mGetSetList(), "0");
     }},
    {"with variant filter 7 an empty variant column is skipped; with -1 it loads and stores -1",
     [](SoundTableTest& t) {
         // Filter 7 finds its number second in the list "3,7", while the empty column does not
         // match it. The set filter stays 0, so the variant column alone decides.
         t.Load(SoundLine(1, t.Wave(), {{15, ""}}) + SoundLine(2, t.Wave(), {{15, "3,7"}}), 0, 7);
         EXPECT_FALSE(t.Defined(1));
         EXPECT_TRUE(t.Defined(2));
         t.Load(SoundLine(1, t.Wave(), {{15, ""}}), 0, -1);
         ASSERT_TRUE(t.Defined(1));
         EXPECT_STREQ(t.Info(1).mGetVariantList(), "-1");
     }},
    {"the same number twice: the first wins, an empty number right after redefines it",
     [](SoundTableTest& t) {
         // Both lines carry the number 9. The file count of 1 shows that the refused second line
         // leaves no audio file behind.
         t.Load(SoundLine(9, t.Wave(), {{9, "first"}}) + SoundLine(9, t.Wave(), {{9, "second"}}));
         EXPECT_STREQ(t.Info(9).mGetText(), "first");
         EXPECT_EQ(t.fAudio.mGetAudioFileCount(), 1);
         // The change to column 14 replaces the 0 passed as the number, so the third line has none
         // of its own and takes the 9 of the line before it.
         t.Load(SoundLine(9, t.Wave(), {{9, "first"}}) + SoundLine(9, t.Wave(), {{9, "second"}}) +
                SoundLine(0, t.Wave(), {{9, "third"}, {14, ""}}));
         EXPECT_STREQ(t.Info(9).mGetText(), "third");
         // What the number held first is given back.
         EXPECT_EQ(t.fAudio.mGetAudioFileCount(), 1);
         EXPECT_EQ(t.fGroups.mGetGroupCount(), 1);
     }},
    {"five declared classes add four; an undeclared one is skipped",
     [](SoundTableTest& t) {
         std::string table;
         for (int32_t c = 1; c <= 5; ++c)
             table += "class\tc" + std::to_string(c) + "\t" + std::to_string(c) + "\t4\r\n";
         // The list mixes a space, a comma, a semicolon and quotes as separators. The first four
         // classes fill the entry, and c5 brings the one limit message.
         t.Load(table + SoundLine(1, t.Wave(), {{18, "c1 c2,c3;\"c4\" c5"}}) +
                SoundLine(2, t.Wave(), {{18, "c2 undeclared"}}));
         EXPECT_EQ(t.Info(1).mGetClassCount(), 4);
         EXPECT_EQ(t.Count("We've hit the class limit!"), 1);
         // The unknown name takes no place in the list: c2 is the sole entry and raises no second
         // limit message.
         ASSERT_EQ(t.Info(2).mGetClassCount(), 1);
         EXPECT_EQ(t.Info(2).mGetClasses()[0], t.fPriorities.mFindClass(2));
     }},
    {"LF-only line ends merge lines: the next line is read as the rest of the entry",
     [](SoundTableTest& t) {
         // Without a CR the first line does not end, so the text of sound 2 is taken into the
         // entry of sound 1, which still loads.
         t.Load(SoundLine(1, t.Wave(), {}, "\n") + SoundLine(2, t.Wave(), {}, "\n"));
         EXPECT_TRUE(t.Defined(1));
         EXPECT_FALSE(t.Defined(2));
         // The numbers 3 and 4 are new, so the entry left by the first load cannot make these
         // checks pass.
         t.Load(SoundLine(3, t.Wave()) + SoundLine(4, t.Wave()));
         EXPECT_TRUE(t.Defined(3));
         EXPECT_TRUE(t.Defined(4));
     }},
    {"the sound type: streaming, looping, 3D, fixed frequency, retained and software",
     [](SoundTableTest& t) {
         // Sound 1 keeps the default columns. Sound 2 changes columns 5 and 10 and gives the
         // frequency a range from 100 to 200, and its type no longer has the fixed-frequency flag.
         t.Load(SoundLine(1, t.Wave()) + SoundLine(2, t.Wave(), {{5, "x"}, {10, "y"}, {19, "100"}, {20, "200"}}) +
                SoundLine(3, t.Wave(), {{11, "3"}, {8, "4"}}) + SoundLine(4, t.Wave(), {{11, "3"}}));
         using F = tSoundChannelFormat;
         EXPECT_EQ(t.File(1).mGetSoundType(), F::kStatic | F::kFixedFrequency | F::kRetained | F::kSoftware);
         EXPECT_TRUE(t.Info(1).mIsKindD());
         EXPECT_EQ(t.File(2).mGetSoundType(), F::kStatic | F::kLooping | F::k3D | F::kRetained);
         EXPECT_TRUE(t.Info(2).mIs3D());
         EXPECT_EQ(t.File(3).mGetSoundType(), F::kStreaming | F::kFixedFrequency);
         // Column 8 of sound 3 holds 4, and the offset is the distance from the sound's own
         // number: 4 - 3 = 1.
         EXPECT_EQ(t.Info(3).mGetChainOffset(), 1);
         EXPECT_EQ(t.File(4).mGetSoundType(), F::kStreaming | F::kFixedFrequency);
         // Sounds 3 and 4 both have 3 in column 11 and so share one channel group. With one group
         // each for sounds 1 and 2, the count is 3.
         EXPECT_EQ(t.Info(4).mGetChannelGroupHandle(), t.Info(3).mGetChannelGroupHandle());
         EXPECT_EQ(t.fGroups.mGetGroupCount(), 3);
     }},
    {"frequency and volume ranges default from their lower column; variations count on their leader",
     [](SoundTableTest& t) {
         // Columns 20 and 22 stay empty, so each upper bound takes the lower one. The volume range
         // is then 40 to 40, which makes the random result predictable.
         t.Load(SoundLine(1, t.Wave(), {{19, "11025"}, {21, "40"}, {23, "7"}, {24, "8"}}) +
                SoundLine(2, t.Wave(), {{7, "1"}}) + SoundLine(3, t.Wave(), {{7, "1"}}) +
                SoundLine(4, t.Wave(), {{7, "70000"}}));
         EXPECT_EQ(t.Info(1).mGetFrequencyMin(), 11025);
         EXPECT_EQ(t.Info(1).mGetFrequencyMax(), 11025);
         EXPECT_EQ(t.fManager.mRandomVolumeOf(1), 40);
         EXPECT_EQ(t.Info(1).mGetOptionValue1(), 7.0);
         EXPECT_EQ(t.Info(1).mGetOptionValue2(), 8.0);
         // Sounds 2 and 3 name sound 1 in column 7 and raise its count to 2. Sound 4 names 70000,
         // which brings the message and adds nothing.
         EXPECT_EQ(t.Info(1).mGetVariationCount(), 2);
         EXPECT_EQ(t.Count("Randomizing some bad stuff"), 1);
     }},
    {"refusals: missing file, file column empty or short line, bad number, missing leader, too many classes",
     [](SoundTableTest& t) {
         // The bad lines come before the class lines, so the class checks below also show that
         // loading goes on after a refusal. Sound 5 has an existing file but names 99 in column
         // 11, a number that no line here defines.
         std::string table = SoundLine(1, t.Wave() + ".missing") + SoundLine(2, "") + "wave\t\t" + t.Wave() + "\r\n" +
                             SoundLine(70000, t.Wave()) + SoundLine(-3, t.Wave()) +
                             SoundLine(5, t.Wave(), {{11, "99"}}) + SoundLine(6, t.Wave(), {{20, ""}}).substr(0, 40) +
                             "\r\nunknown\tline\r\n";
         // The classes are numbered 101 to 133, one more than the 32 that fit, so 132 is kept and
         // 133 is refused.
         for (int32_t c = 1; c <= 33; ++c)
             table += "class\tk" + std::to_string(c) + "\t" + std::to_string(100 + c) + "\t4\r\n";
         t.Load(table);
         EXPECT_EQ(t.Count("Could not open file"), 1);
         EXPECT_EQ(t.Count("Possible File Error"), 4);
         EXPECT_EQ(t.Count("Could not do create function"), 1);
         EXPECT_EQ(t.Count("Too many classes!"), 1);
         EXPECT_EQ(t.fPriorities.mGetClassByNumber(133), nullptr);
         EXPECT_NE(t.fPriorities.mGetClassByNumber(132), nullptr);
         // The refused lines leave neither play info nor an audio file behind, and that includes
         // sound 5, whose file does exist.
         EXPECT_EQ(t.fManager.mGetPlayInfoCapacity(), 0);
         EXPECT_EQ(t.fAudio.mGetAudioFileCount(), 0);
     }},
    {"no name at all, a missing and an empty table",
     [](SoundTableTest& t) {
         // This call must come first: once a name has been given, a null name stands for that one.
         t.fManager.mLoadSoundTable(nullptr, 0, -1);
         EXPECT_EQ(t.Count("Hey -- what are you trying to pull!"), 1);
         const std::string missing = t.fFolder / "none.txt";
         t.fManager.mLoadSoundTable(missing.c_str(), 0, -1);
         EXPECT_EQ(t.Count("trouble opening file"), 1);
         t.Load("");
         EXPECT_EQ(t.Count("the file had no size?"), 1);
         // The name is kept: a null name reads the same file again.
         t.fFolder.Write("table.txt", SoundLine(1, t.Wave()));
         t.fManager.mLoadSoundTable(nullptr, 0, -1);
         EXPECT_TRUE(t.Defined(1));
         // After the load the part's user flag is set and its read lock has been given back.
         EXPECT_TRUE(t.fPart.mGetUserFlag());
         EXPECT_FALSE(t.fPart.mIsReadLockHeld());
     }},
};

// Adds an index parameter to the fixture, which TEST_P needs; the plain fixture still serves
// TEST_F below.
class SoundTableCase : public SoundTableTest, public testing::WithParamInterface<size_t> {};

TEST_P(SoundTableCase, ReadsAsTheTableSays)
{
    const tCase& c = kCases[GetParam()];
    // The parameter is just an index, so the trace puts the case's name into each failure message.
    SCOPED_TRACE(c.fName);
    c.fRun(*this);
}

// The end of Range is exclusive, so the last index is size - 1.
INSTANTIATE_TEST_SUITE_P(Cases, SoundTableCase, testing::Range<size_t>(0, kCases.size()));

TEST_F(SoundTableTest, TheStandardFormatsAreFoundWhateverTheirCaseAndQuotes)
{
    ASSERT_EQ(fManager.mGetFormatCount(), 13);
    // The search strips blanks and quotes in the caller's own buffer, so it needs writable text.
    // Afterwards the buffer reads "Wave" up to its terminator.
    std::string name = " \"Wave\" ";
    EXPECT_EQ(fManager.mFindFormat(name.data()), 0);
    EXPECT_STREQ(name.c_str(), "Wave");
    std::string last = "PCM44K16M";
    EXPECT_EQ(fManager.mFindFormat(last.data()), 12);
    EXPECT_EQ(fManager.mFindFormat(nullptr), -1);
    // 13 standard formats and 51 added ones make 64, which fills the table, so the next one is
    // refused.
    for (int32_t i = 0; i < 51; ++i)
        EXPECT_TRUE(fManager.mAddFormat("x", nullptr, nullptr, 0, 0, 0, 0));
    EXPECT_FALSE(fManager.mAddFormat("x", nullptr, nullptr, 0, 0, 0, 0));
    EXPECT_EQ(fManager.mGetFormatEntry(12)->fSelect, &CreateChannelGroup);
    EXPECT_EQ(fManager.mGetFormatEntry(12)->fFlag, 1);
}

TEST(SoundTableTextTest, TokensAndComparisons)
{
    EXPECT_TRUE(SameTextNoCase("Lower Only", "lower only"));
    EXPECT_FALSE(SameTextNoCase("lower", "lower only"));
    // 123 ('{') folds to 91 ('['); '@' does not fold to '`'.
    EXPECT_TRUE(SameTextNoCase("{", "["));
    EXPECT_FALSE(SameTextNoCase("@", "`"));
    EXPECT_TRUE(SamePrefixNoCase("eng", "ENGINES", 3));
    // The text ends at index 3, before the 7 characters asked for, so a shorter text never
    // matches.
    EXPECT_FALSE(SamePrefixNoCase("engines", "eng", 7));
    const char* text = "ab,c";
    EXPECT_EQ(FindCharOrEnd(text, ','), text + 2);
    // There is no semicolon in the text, so the result points at its terminator, 4 characters in.
    EXPECT_EQ(FindCharOrEnd(text, ';'), text + 4);
    EXPECT_EQ(FindCharOrEnd(nullptr, ';'), nullptr);

    tPart::tRegistrySandbox sandbox;
    tBasicSoundFileManager manager;
    const std::string table = "a\tb\r\n\r\nc d\tend";
    // The count includes the zero byte: 14 characters and 1 make 15, and reading the whole table
    // brings it to 0.
    int32_t remaining = static_cast<int32_t>(table.size()) + 1;
    // Four bytes hold the longest tokens here, "c d" and "end", with their zero byte.
    char token[4];
    std::vector<std::string> tokens;
    const char* at = table.c_str();
    while (at != nullptr) {
        // The call that returns null has still written the last token, so the token is stored
        // before the loop tests the pointer.
        at = manager.mNextToken(token, at, sizeof token, remaining, '\t');
        tokens.emplace_back(token);
    }
    // The two CRLF pairs after "b" give a single "\n" token between them.
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "\n", "c d", "end"}));
    EXPECT_EQ(remaining, 0);
    remaining = 7;
    // With LF as the separator the tab stays in the token, yet the CR still ends it. Four
    // characters are used up, CR included, so 7 drops to 3.
    at = manager.mNextToken(token, "x\ty\rz", sizeof token, remaining, '\n');
    EXPECT_STREQ(token, "x\ty");
    EXPECT_STREQ(at, "z");
    EXPECT_EQ(remaining, 3);
}

}  // namespace
