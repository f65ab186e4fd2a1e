/*
 * Tests the settings store through real files in test folders. Some tests write values through a
 * store and read them back or compare the file's exact text; others start from a prepared file, to
 * see what is kept and what counts as damaged. The process-wide store is checked in a second run
 * of this program, because its path is fixed at the first use.
 */
#include "platform/SettingsStore.h"

#include "platform/testing/FileModeTestSupport.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace nSettingsStoreTest {

namespace {

using nPlatform::ReadFileText;
using nPlatform::tSettingsStore;
using nPlatform::tTestFolder;

TEST(SettingsStore, MissingFileHasNoValues)
{
    tTestFolder folder;
    // The folder none does not exist either, and reading must not need it.
    tSettingsStore store(folder / "none/registry.ini");
    EXPECT_FALSE(store.GetDword("SOFTWARE\\Merrowind\\Debug", "Serial"));
    EXPECT_FALSE(store.GetString("SOFTWARE\\Merrowind\\Debug", "Serial"));
}

TEST(SettingsStore, ValuesRoundTripAndKeysMatchCaseInsensitively)
{
    tTestFolder folder;
    std::string path = folder / "config/quorvane/registry.ini";
    {
        tSettingsStore store(path);
        EXPECT_TRUE(store.SetDword("SOFTWARE\\Merrowind\\Debug", "Serial", 0xDEADBEEF));
        EXPECT_TRUE(store.SetDword("SOFTWARE\\Merrowind\\Debug", "Zero", 0));
        // Holds characters that need care: backslashes, quotes, a line break, and an = inside the
        // data.
        EXPECT_TRUE(store.SetString("SOFTWARE\\Merrowind\\Debug", "LogFile", "C:\\log \"a\"\nb=c"));
        EXPECT_TRUE(store.SetString("SOFTWARE\\Other", "Empty", ""));
    }
    // A second store object, so the values can only have come from the file.
    tSettingsStore store(path);
    EXPECT_EQ(store.GetDword("software\\merrowind\\DEBUG", "serial"), 0xDEADBEEFu);
    EXPECT_EQ(store.GetDword("SOFTWARE\\Merrowind\\Debug", "Zero"), 0u);
    EXPECT_EQ(store.GetString("SOFTWARE\\Merrowind\\Debug", "LogFile"), "C:\\log \"a\"\nb=c");
    EXPECT_EQ(store.GetString("SOFTWARE\\Other", "Empty"), "");
    // Wrong kind or wrong key: no value.
    EXPECT_FALSE(store.GetString("SOFTWARE\\Merrowind\\Debug", "Serial"));
    EXPECT_FALSE(store.GetDword("SOFTWARE\\Merrowind\\Debug", "LogFile"));
    EXPECT_FALSE(store.GetDword("SOFTWARE\\Other", "Serial"));
}

TEST(SettingsStore, FileFormatIsPlainText)
{
    tTestFolder folder;
    std::string path = folder / "registry.ini";
    tSettingsStore store(path);
    store.SetDword("SOFTWARE\\Merrowind\\Debug", "Port", 2);
    store.SetString("SOFTWARE\\Merrowind\\Debug", "Name", "x");
    // This write changes the line in place: Port stays above Name, and 31 is written as 0000001f.
    store.SetDword("SOFTWARE\\Merrowind\\Debug", "Port", 31);
    EXPECT_EQ(ReadFileText(path), "[SOFTWARE\\Merrowind\\Debug]\nPort=dword:0000001f\nName=\"x\"\n");
}

TEST(SettingsStore, WritingKeepsEveryOtherLine)
{
    tTestFolder folder;
    folder.Write("registry.ini", "; hand-written\n[A]\nx=dword:1\nodd line\n\n[B]\ny=\"old\"\n[a]\nlater=dword:2\n");
    tSettingsStore store(folder / "registry.ini");
    EXPECT_EQ(store.GetDword("A", "later"), 2u);  // every section of a key counts
    EXPECT_TRUE(store.SetString("B", "y", "new"));
    // A has two sections; the new value goes into the first, after the odd line and before the
    // blank one.
    EXPECT_TRUE(store.SetDword("A", "z", 3));
    EXPECT_TRUE(store.SetDword("C", "w", 4));
    EXPECT_EQ(ReadFileText(folder / "registry.ini"),
              "; hand-written\n[A]\nx=dword:1\nodd line\nz=dword:00000003\n\n[B]\ny=\"new\"\n[a]\n"
              "later=dword:2\n\n[C]\nw=dword:00000004\n");
}

TEST(SettingsStore, CrLfLinesOfAnEditedFileStayAsTheyWere)
{
    tTestFolder folder;
    folder.Write("registry.ini", "[A]\r\nx=dword:1\r\n");
    tSettingsStore store(folder / "registry.ini");
    EXPECT_EQ(store.GetDword("A", "x"), 1u);
    EXPECT_TRUE(store.SetDword("A", "y", 2));
    // The old lines keep their \r\n, while the added line ends in a plain \n.
    EXPECT_EQ(ReadFileText(folder / "registry.ini"), "[A]\r\nx=dword:1\r\ny=dword:00000002\n");
    EXPECT_EQ(store.GetDword("A", "y"), 2u);
}

TEST(SettingsStore, DamagedValuesReadAsAbsent)
{
    tTestFolder folder;
    // big is one past the 32-bit range, neg has a sign, hex has no hexadecimal digit and none has
    // no digits at all. open lacks its closing quote, badesc uses an unknown escape and bare has
    // no quotes.
    folder.Write("registry.ini", "[K]\nbig=dword:100000000\nneg=dword:-1\nhex=dword:zz\nnone=dword:\n"
                                 "open=\"unterminated\nbadesc=\"a\\qb\"\nbare=text\n[broken\nkeyless\n");
    tSettingsStore store(folder / "registry.ini");
    for (const char* name : {"big", "neg", "hex", "none"})
        EXPECT_FALSE(store.GetDword("K", name)) << name;
    for (const char* name : {"open", "badesc", "bare"})
        EXPECT_FALSE(store.GetString("K", name)) << name;
}

TEST(SettingsStore, RefusesNamesThatWouldBreakTheFile)
{
    tTestFolder folder;
    std::string path = folder / "registry.ini";
    tSettingsStore store(path);
    EXPECT_FALSE(store.SetDword("K", "a=b", 1));
    EXPECT_FALSE(store.SetDword("K", "a\nb", 1));
    // Written as it stands, this key would close its own section line and open a second section.
    EXPECT_FALSE(store.SetDword("K]\n[L", "a", 1));
    EXPECT_FALSE(store.SetDword("", "a", 1));
    EXPECT_FALSE(store.SetDword("K", "", 1));
    // The names are checked before a folder or file is made, so a refusal leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SettingsStore, UnwritableFileReportsFailureAndLeavesOldFile)
{
    tTestFolder folder;
    folder.Write("locked/registry.ini", "[K]\nv=dword:00000001\n");
    std::string path = folder / "locked/registry.ini";
    nPlatform::tReadOnly locked(folder / "locked");
    ASSERT_TRUE(locked.mApplied());
    tSettingsStore store(path);
    bool written = store.SetDword("K", "v", 2);
    locked.mRestore();
    if (!nPlatform::RunningAsSuperUser()) {  // root writes anyway
        EXPECT_FALSE(written);
        EXPECT_EQ(store.GetDword("K", "v"), 1u);
    }
}

// Names the variable that carries the expected path to the second run; when it is not set, the
// child test skips itself.
constexpr const char* kExpectedVariable = "QV_SETTINGS_STORE_CHILD";

// The child side of the test below: the store of the process is made at its first use,
// which an earlier test of the same program may have made, so the check runs in a
// program of its own; skipped when not started by it.
TEST(SettingsStoreChild, DefaultFileIsTheOneTheEnvironmentNames)
{
    const char* expected = std::getenv(kExpectedVariable);
    if (expected == nullptr)
        GTEST_SKIP() << "run by SettingsStore.DefaultFileFollowsTheEnvironment";
    EXPECT_EQ(tSettingsStore::Instance().FilePath(), expected);
    // Ends the program with a code of its own: 42 tells the parent that the check ran and passed,
    // which the 0 of a skipped test would not.
    std::exit(::testing::Test::HasFailure() ? 3 : 42);
}

TEST(SettingsStore, DefaultFileFollowsTheEnvironment)
{
    tTestFolder folder;
    const std::string chosen = folder / "chosen.ini";
    // Both variables get the same path: one steers the store, the other tells the child what to
    // expect.
    const nPlatform::tChildEnd end =
        nPlatform::RunThisProgramAgain({"--gtest_filter=SettingsStoreChild.DefaultFileIsTheOneTheEnvironmentNames"},
                                       {{"QUORVANE_REGISTRY", chosen}, {kExpectedVariable, chosen}});
    EXPECT_TRUE(end.mExitedWith(42));
}

}  // namespace

}  // namespace nSettingsStoreTest
