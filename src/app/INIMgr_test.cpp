/*
 * Checks the INI manager against real files in test folders: how values parse, which calls change
 * the file, and what is answered with no file or with garbage in it. The shared fixture writes a
 * small file and opens it in a manager of its own, so most tests leave the global manager alone.
 * Tests of what is written save or close the manager first and then compare the text read back
 * from disk. The last ones cover the process-wide rule flags and the choice of VQX.INI by folder,
 * and put that shared state back afterwards.
 */
#include "app/INIMgr.h"

#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "app/testing/ShellTestSupport.h"
#include "common/ProcessSwitches.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>

namespace {

class INIMgrTest : public nShellTest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The values are picked for the parser: fps has blanks and a ';' after its digit, CatchAll
        // a letter, big eleven digits, and the two -1 values a sign that only the signed get
        // accepts.
        fFolder.Write("VQX.INI", "[Debug]\r\nfps=1   ; shown\r\nCatchAll=1x\r\nbig=12345678901\r\n[3D]\r\nlowres=-1\r\n"
                                 "ambientlighting=0.300000\r\n[UI]\r\nVQBMode=-1\r\n");
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // manager without a file.
        ASSERT_TRUE(fManager.mOpen((fFolder / "VQX.INI").c_str()));
    }

    nPlatform::tTestFolder fFolder;
    // Declared after the folder and so destroyed before it: the destructor's save and close still
    // find the folder object alive.
    tINIMgr fManager;
};

// The default and the expected value are 64 bits wide so that one table can hold both signed and
// unsigned 32-bit numbers.
struct tReadCase {
    const char* fName;
    const char* fSection;
    const char* fKey;
    bool fSigned;
    int64_t fDefault;
    int64_t fExpected;
};

// Found by the test framework through the type's namespace; failures then show the case's name
// instead of the raw bytes of the struct.
void PrintTo(const tReadCase& c, std::ostream* out)
{
    *out << c.fName;
}

class INIMgrReadTest : public INIMgrTest, public testing::WithParamInterface<tReadCase> {};

TEST_P(INIMgrReadTest, ValuesReadAsTheRulesSay)
{
    const tReadCase& c = GetParam();
    if (c.fSigned)
        EXPECT_EQ(fManager.mGetSigned(c.fSection, c.fKey, static_cast<int32_t>(c.fDefault)), c.fExpected);
    else
        EXPECT_EQ(fManager.mGetInt(c.fSection, c.fKey, static_cast<uint32_t>(c.fDefault)), c.fExpected);
}

// Where a value must be refused, the default differs from the number a lenient parser would give:
// CatchAll=1x with default 7 must give 7, not 1, and lowres=-1 read unsigned with default 0 must
// give 0.
const tReadCase kReadCases[] = {
    {"CommentAfterBlanks", "Debug", "fps", false, 0, 1}, {"TrailingLetter", "Debug", "CatchAll", false, 7, 7},
    {"ElevenDigits", "Debug", "big", false, 3, 3},       {"UnsignedMinusOne", "3D", "lowres", false, 0, 0},
    {"SignedMinusOne", "UI", "VQBMode", true, 0, -1},    {"MissingKey", "3D", "windowed", false, 5, 5},
    {"MissingSection", "Mouse", "async", false, 1, 1},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, INIMgrReadTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<tReadCase>& info) { return std::string(info.param.fName); });

TEST_F(INIMgrTest, AStringIsCutToTheLengthAsked)
{
    // Five bytes are the least that length 4 allows: "0.300000" is cut to the four characters
    // "0.30" and the zero takes the fifth. The x's show that the buffer was really written.
    char buffer[5] = "xxxx";
    EXPECT_EQ(fManager.mGetString("3D", "ambientlighting", "0.30", buffer, 4), 4u);
    EXPECT_STREQ(buffer, "0.30");
    char missing[16] = {};
    // The default is cut at the ';' just like a value from the file, so "dflt;x" arrives as "dflt"
    // although 15 characters were allowed.
    fManager.mGetString("3D", "none", "dflt;x", missing, 15);
    EXPECT_STREQ(missing, "dflt");
}

TEST_F(INIMgrTest, AMissingSectionGivesTheDefaultAndOnlyASetAddsIt)
{
    EXPECT_EQ(fManager.mGetInt("Sound", "GlobalVolume", 9), 9u);
    // The file is written when something changed; the section read stays out of it.
    EXPECT_TRUE(fManager.mSetInt("Debug", "fps", 0));
    // The counterpart to the read of Sound: a set on a missing section makes it, so only Network
    // may turn up in the saved text.
    EXPECT_TRUE(fManager.mSetInt("Network", "SimProtocol", 2));
    fManager.mClose();
    const std::string text = nPlatform::ReadFileText(fFolder / "VQX.INI");
    EXPECT_EQ(text.find("[Sound]"), std::string::npos) << text;
    EXPECT_NE(text.find("[Network]\r\nSimProtocol=2\r\n"), std::string::npos) << text;
}

// A player's file as the game leaves it at exit: the shell reads many keys the file
// lacks, then writes back the three volumes, which have not changed.
TEST(INIMgrLookups, ReadingMissingKeysLeavesThePlayersFileByteForByte)
{
    // Holds a leading comment, a blank line between sections and a comment after a value, which a
    // save must carry over unchanged.
    const std::string original =
        "; player settings\r\n[3D]\r\nlowres=2\r\nwindowed=1\r\n\r\n[Sound]\r\nGlobalVolume=80\r\n"
        "MusicVolume=40\r\nVoiceVolume=60\r\n[Network]\r\nSimProtocol=1 ; lan\r\n";
    nPlatform::tTestFolder folder;
    folder.Write("VQX.INI", original);
    tINIMgr manager;
    ASSERT_TRUE(manager.mOpen((folder / "VQX.INI").c_str()));

    // Missing sections first, then missing keys of sections the file has (any case).
    const char* const kMissing[][2] = {{"Mouse", "hwblit"},
                                       {"Mouse", "async"},
                                       {"UI", "VQBMode"},
                                       {"UI", "PlanetCollisions"},
                                       {"UI", "QuickTip"},
                                       {"UI", "Grid"},
                                       {"Debug", "CatchAll"},
                                       {"Debug", "fps"},
                                       {"Debug", "ScreenShot"},
                                       {"Debug", "NetTime"},
                                       {"Models", "DisplayScale"},
                                       {"IPAddress", "NumOfEntries"},
                                       {"3D", "ZBuffer"},
                                       {"3D", "backdrop"},
                                       {"3D", "spacedust"},
                                       {"3D", "ambientlighting"},
                                       {"Sound", "Disable"},
                                       {"Sound", "MaxChannels"},
                                       {"Network", "HideRaceFromOthers"},
                                       {"network", "HideBPVFromOthers"}};
    static_assert(std::size(kMissing) == 20);
    for (const auto& [section, key] : kMissing) {
        SCOPED_TRACE(std::string(section) + " " + key);
        // Neither 7 nor -7 is a value in the file, so a result of 7 or -7 can only be the default.
        // The -7 also passes through the unsigned cast in mGetSigned and must come back negative.
        EXPECT_EQ(manager.mGetInt(section, key, 7), 7u);
        EXPECT_EQ(manager.mGetSigned(section, key, -7), -7);
        char buffer[8] = {};
        // Length 7 would allow all six characters of "0.30;x"; the count of 4 shows that the ';'
        // ended the copy.
        EXPECT_EQ(manager.mGetString(section, key, "0.30;x", buffer, 7), 4u);
        EXPECT_STREQ(buffer, "0.30");
    }
    // Without these two reads, a file that failed to parse would pass the checks above, since
    // everything would look missing.
    EXPECT_EQ(manager.mGetInt("3D", "lowres", 0), 2u) << "present keys still read";
    EXPECT_EQ(manager.mGetInt("Network", "SimProtocol", 0), 1u);

    // The shutdown's write-back makes the file changed, so it is saved as a whole.
    EXPECT_TRUE(manager.mSetInt("Sound", "GlobalVolume", 80));
    EXPECT_TRUE(manager.mSetInt("Sound", "MusicVolume", 40));
    EXPECT_TRUE(manager.mSetInt("Sound", "VoiceVolume", 60));
    manager.mSave();
    // Compared once while the file is still open and again after mClose, which saves a second
    // time.
    EXPECT_EQ(nPlatform::ReadFileText(folder / "VQX.INI"), original);
    manager.mClose();
    EXPECT_EQ(nPlatform::ReadFileText(folder / "VQX.INI"), original);
}

TEST_F(INIMgrTest, SetsAreWrittenBackOnClose)
{
    EXPECT_TRUE(fManager.mSetInt("Sound", "GlobalVolume", -3));
    // Above 2147483647, the signed 32-bit maximum, so the text shows that mSetUnsigned writes the
    // value without a sign.
    EXPECT_TRUE(fManager.mSetUnsigned("Sound", "MusicVolume", 4000000000u));
    EXPECT_TRUE(fManager.mSetString("Sound", "Name", "a b"));
    // A line feed inside a value would split it over two lines of the file, so the set is refused.
    EXPECT_FALSE(fManager.mSetString("Sound", "Bad", "a\nb"));
    EXPECT_FALSE(fManager.mSetInt(nullptr, "x", 1));
    fManager.mClose();
    const std::string text = nPlatform::ReadFileText(fFolder / "VQX.INI");
    EXPECT_NE(text.find("GlobalVolume=-3"), std::string::npos) << text;
    EXPECT_NE(text.find("MusicVolume=4000000000"), std::string::npos) << text;
    EXPECT_NE(text.find("Name=a b"), std::string::npos) << text;
}

TEST(INIMgr, WithoutAFileEveryGetGivesItsDefaultAndEverySetFails)
{
    tINIMgr manager;
    EXPECT_EQ(manager.mGetInt("3D", "lowres", 4), 4u);
    EXPECT_EQ(manager.mGetSigned("UI", "VQBMode", -2), -2);
    char buffer[8] = "x";
    // Unlike the numeric gets, the string get does not hand over its default without a file: it
    // reports 0 characters.
    EXPECT_EQ(manager.mGetString("3D", "ambientlighting", "0.30", buffer, 7), 0u);
    EXPECT_FALSE(manager.mSetInt("Sound", "GlobalVolume", 1));
    EXPECT_FALSE(manager.mSetUnsigned("Sound", "GlobalVolume", 1));
    EXPECT_FALSE(manager.mSetString("Sound", "GlobalVolume", "1"));
    nPlatform::tTestFolder folder;
    // The folder exists but the file does not, so the open fails and the manager goes on answering
    // defaults.
    EXPECT_EQ(manager.mOpen((folder / "missing.ini").c_str()), nullptr);
    EXPECT_EQ(manager.mGetInt("3D", "lowres", 4), 4u);
}

TEST(INIMgr, GarbageGivesEveryDefault)
{
    nPlatform::tTestFolder folder;
    std::string garbage;
    // 7919 is odd, so its multiples run through all 256 byte values in each block of 256 steps.
    // The 4096 bytes thus hold zeros, line ends, brackets and '=' signs, 16 times each.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919) & 0xFF);
    folder.Write("VQX.INI", garbage);
    tINIMgr manager;
    manager.mOpen((folder / "VQX.INI").c_str());
    EXPECT_EQ(manager.mGetInt("Debug", "CatchAll", 1), 1u);
    EXPECT_EQ(manager.mGetInt("3D", "lowres", 0), 0u);
    EXPECT_EQ(manager.mGetSigned("UI", "PlanetCollisions", 1), 1);
    char buffer[51] = {};
    // Depends on the open above having worked: with no file the zeroed buffer would stay empty
    // instead of receiving "0.30".
    manager.mGetString("3D", "ambientlighting", "0.30", buffer, 50);
    EXPECT_STREQ(buffer, "0.30");
}

TEST(INIMgr, TheRuleFlagsAreProcessSwitchesPutBackByTheReset)
{
    EXPECT_FALSE(IsVQBMode());
    EXPECT_TRUE(ArePlanetCollisionsOn());
    SetVQBMode(true);
    SetPlanetCollisions(false);
    EXPECT_TRUE(nCommon::ProcessSwitches().fRulesMode.load());
    EXPECT_FALSE(nCommon::ProcessSwitches().fPlanetCollisions.load());
    // Also leaves the flags at their defaults for tests that run later in the same process.
    nCommon::ResetProcessSwitches();
    EXPECT_FALSE(IsVQBMode());
    EXPECT_TRUE(ArePlanetCollisionsOn());
}

class VqxIniTest : public nFileInterfaceTest::FileTest {
protected:
    void TearDown() override
    {
        // The global manager outlives the test. Left open, it would make the next OpenVqxIni
        // return at once with this test's file.
        GetINIMgr()->mClose();
        FileTest::TearDown();
    }
};

TEST_F(VqxIniTest, TheFileOpenedIsTheOneOfTheCurrentFolder)
{
    MakeFile("prog/VQX.INI", "[3D]\r\nlowres=2\r\n");
    MakeFile("work/VQX.INI", "[3D]\r\nlowres=3\r\n");
    EXPECT_EQ(VqxIniPath(), At("work/VQX.INI"));
    ASSERT_TRUE(OpenVqxIni());
    // The two files differ only in this number, so 3 shows that the one in work was read, and 2
    // would mean the one in prog.
    EXPECT_EQ(GetINIMgr()->mGetInt("3D", "lowres", 0), 3u);
}

}  // namespace
