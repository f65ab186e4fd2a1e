/*
 * Tests settings loading against real files in a temporary folder. The fixture writes a small
 * profiles tree and makes its folder current before each test, then restores the old folder and
 * resets the process-wide objects. The tests cover profile listing and replacement, in-memory
 * overrides, typed lookups and number parsing, absent files, and the shared instances.
 */
#include "common/DataStore/Settings.h"

#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Runs the test inside its temporary folder: profiles paths are relative to the
// current folder.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("Game.gf", "ProfilesPath = Profiles\r\n");
        // Economy appears here and again under Beta with different entries, which lets a test tell
        // replacement from merging. Multiple and Share differ in form, 1 against 1.0, to give an
        // integer and a real entry.
        fFolder.Write("Profiles/Base.gf", "Name = Economy\r\nRate = 2\r\nMultiple = 1\r\nShare = 1.0\r\n");
        fFolder.Write("Profiles/Lists.gf",
                      "Name = Lists\r\na = 1\r\nb = 2\r\nc = \"x\"\r\nd = 4\r\n[Sub1]\r\n[Sub2]\r\n");
        fFolder.Write("Profiles/Beta/Eco.gf", "Name = Economy\r\nOther = 3\r\n");
        // This file and the two after it cover a Name with two components, a file without a Name,
        // and a file with the wrong extension.
        fFolder.Write("Profiles/Beta/Deep.gf", "Name = Meta/Map\r\nSize = 9\r\n");
        fFolder.Write("Profiles/Beta/NoName.gf", "Stray = 1\r\n");
        fFolder.Write("Profiles/Beta/notes.txt", "Name = Notes\r\n");
        // A profile folder with no files in it must still be listed.
        std::filesystem::create_directories(fFolder / "Profiles/Alpha");
    }
    void TearDown() override
    {
        // Leave the temporary folder before the fixture's member is destroyed, since some
        // platforms refuse to delete the current folder.
        std::filesystem::current_path(fOldFolder);
        // Without these resets, a later test could get an instance built from this test's files.
        tCommonSettings::ResetInstance();
        tServerSettings::ResetInstance();
        tClientSettings::ResetInstance();
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

}  // namespace

TEST_F(SettingsTest, ProfilesAreListedInOrderAndCommonFilesLoad)
{
    tSettings settings("Game.gf", true);
    EXPECT_EQ(settings.GetProfilesPath(), "Profiles");
    // Only sub-folders count as profiles, so Base.gf and Lists.gf, which sit beside them, do not
    // appear.
    EXPECT_EQ(settings.GetProfiles(), (std::vector<std::string>{"Alpha", "Beta"}));
    int32_t rate = -1;
    settings.GetInt("Economy/Rate", &rate);
    EXPECT_EQ(rate, 2);
    EXPECT_TRUE(settings.Exists("Economy"));
    EXPECT_TRUE(settings.Exists("Economy/Rate"));
    EXPECT_FALSE(settings.Exists("Economy/Missing"));
}

TEST_F(SettingsTest, AProfileSectionReplacesTheCommonOne)
{
    tSettings settings("Game.gf", false);
    EXPECT_FALSE(settings.Exists("Economy"));  // nothing before a profile is chosen
    settings.SelectProfile("Beta");
    int32_t rate = -1;
    settings.GetInt("Economy/Rate", &rate);
    // Beta's Economy has no Rate. The common section was replaced whole, so the lookup fails and
    // the variable keeps -1.
    EXPECT_EQ(rate, -1);
    int32_t other = 0;
    settings.GetInt("Economy/Other", &other);
    EXPECT_EQ(other, 3);
    // A Name of several components fills the section at that path.
    int32_t size = 0;
    settings.GetInt("Meta/Map/Size", &size);
    EXPECT_EQ(size, 9);
    // NoName.gf must not spill its entry into the root, and notes.txt must not be read although it
    // has a valid Name.
    EXPECT_FALSE(settings.Exists("Stray"));
    EXPECT_FALSE(settings.Exists("Notes"));

    settings.SelectProfile("");  // rebuilt from disk
    settings.GetInt("Economy/Rate", &rate);
    EXPECT_EQ(rate, 2);
    // Meta came only from Beta, so its absence shows that the tree was started afresh.
    EXPECT_FALSE(settings.Exists("Meta"));
}

TEST_F(SettingsTest, AnEntrySetInMemoryHoldsUntilTheNextProfileAndNeverReachesTheFiles)
{
    tSettings settings("Game.gf", false);
    settings.SelectProfile("Beta");
    settings.SetEntry("Economy/Other", "7", tGFEntry::kInteger);
    // None of these sections exist yet, so this also checks that SetEntry creates the whole path.
    settings.SetEntry("ServerSetup/Settings/CentralSwitchName", "Frontier", tGFEntry::kString);
    int32_t other = 0;
    settings.GetInt("Economy/Other", &other);
    EXPECT_EQ(other, 7);
    std::string name;
    EXPECT_TRUE(settings.GetString("ServerSetup/Settings/CentralSwitchName", &name));
    EXPECT_EQ(name, "Frontier");
    // The file must be byte for byte what SetUp wrote.
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / "Profiles/Beta/Eco.gf"), "Name = Economy\r\nOther = 3\r\n");

    settings.SelectProfile("Beta");
    settings.GetInt("Economy/Other", &other);
    // Selecting the same profile again still reloads from disk: the 7 set in memory gives way to
    // the file's 3.
    EXPECT_EQ(other, 3);
    EXPECT_FALSE(settings.Exists("ServerSetup"));
}

TEST_F(SettingsTest, TypedGettersKeepTheDefaultOnAnotherType)
{
    tSettings settings("Game.gf", true);
    float multiple = 7.0f;
    settings.GetFloat("Economy/Multiple", &multiple);
    // Multiple is written as 1, an integer entry, so GetFloat leaves the 7 in place.
    EXPECT_EQ(multiple, 7.0f);
    settings.GetFloat("Economy/Share", &multiple);
    EXPECT_EQ(multiple, 1.0f);
    std::string text;
    EXPECT_TRUE(settings.GetString("Economy/Rate", &text));
    EXPECT_EQ(text, "2");
    text = "kept";
    EXPECT_FALSE(settings.GetString("Economy/None", &text));
    EXPECT_EQ(text, "kept");

    std::vector<int32_t> values;
    std::vector<std::string> names;
    settings.GetIntValues("Lists", &values, &names);
    // The file's own "Name" entry (unquoted, so an integer entry) starts the walk;
    // the quoted c ends it.
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "a", "b"}));
    // The text of the Name entry is "Lists", which has no leading digits and so converts to 0. The
    // integer d = 4 is absent because it comes after the quoted entry.
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 2}));
    std::map<std::string, int32_t> map;
    settings.GetIntMap("Lists", &map);
    EXPECT_EQ(map.size(), 3u);
    std::vector<std::string> sections;
    settings.GetSectionNames("Lists", &sections);
    EXPECT_EQ(sections, (std::vector<std::string>{"Sub1", "Sub2"}));
    settings.GetSectionNames("Nowhere", &sections);
    // The vector still holds the two names from the previous call; a section that does not exist
    // adds none.
    EXPECT_EQ(sections.size(), 2u);

    EXPECT_EQ(tSettings::ToInt("  -42xyz"), -42);
    EXPECT_EQ(tSettings::ToInt("abc"), 0);
    EXPECT_EQ(tSettings::ToInt("99999999999"), INT32_MAX);
    EXPECT_EQ(tSettings::ToFloat("1.5e2 rest"), 150.0f);
}

TEST_F(SettingsTest, MissingFileOrEmptyProfilesPathLoadNothing)
{
    tSettings missing("Absent.gf", true);
    EXPECT_TRUE(missing.GetProfiles().empty());
    EXPECT_FALSE(missing.Exists("Economy"));
    int32_t value = 5;
    missing.GetInt("Economy/Rate", &value);
    // With no tree at all, a getter behaves as it does for a missing entry.
    EXPECT_EQ(value, 5);

    fFolder.Write("Bare.gf", "Other = 1\r\n");
    tSettings bare("Bare.gf", true);
    // This file opens but has no ProfilesPath, so unlike the absent one it gets as far as creating
    // a tree.
    EXPECT_EQ(bare.GetProfilesPath(), "");
    EXPECT_TRUE(bare.Exists(""));  // an empty tree, never the file-system root's files
    EXPECT_FALSE(bare.Exists("Economy"));
}

TEST_F(SettingsTest, ProcessWideObjects)
{
    fFolder.Write("CommonSettings.gf", "ProfilesPath = Profiles\r\n");
    fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
    fFolder.Write("clientsettings.gf", "ProfilesPath = Profiles\r\n");  // found whatever its case
    EXPECT_EQ(tCommonSettings::Instance(), tCommonSettings::Instance());
    EXPECT_TRUE(tCommonSettings::Instance()->Exists("Economy/Rate"));
    // The profiles folder does hold a common Economy file, so this fails if the server settings
    // load anything at construction.
    EXPECT_FALSE(tServerSettings::Instance()->Exists("Economy"));  // built without loading
    tServerSettings::Instance()->SelectProfile("Beta");
    EXPECT_TRUE(tServerSettings::Instance()->Exists("Economy/Other"));
    EXPECT_TRUE(tClientSettings::Instance()->Exists("Economy/Rate"));
}
