/*
 * Tests the channel name functions from a table of texts, and the campaign name lookup against
 * real files. The lookup depends on the current folder and on the shared server settings, so its
 * fixture sets up both for each test and puts them back afterwards.
 */
#include "Meta/MetaDatabase/ChatChannelNames.h"

#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace nChatChannelNames;

// One call of a function from text to text, with the result it must give.
struct tNameCase {
    const char* fName;
    std::string (*fOperation)(const std::string&);
    const char* fInput;
    const char* fExpected;
};

void PrintTo(const tNameCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ChatChannelNameTest : public ::testing::TestWithParam<tNameCase> {};

TEST_P(ChatChannelNameTest, Gives)
{
    EXPECT_EQ(GetParam().fOperation(GetParam().fInput), GetParam().fExpected);
}

// Fixes the channel, so that the two-argument Decorate fits the table's one-argument function
// pointer.
std::string DecorateLobby(const std::string& campaign)
{
    return Decorate(campaign, "Lobby");
}

// Two "@" show that the split is at the first: "Lobby@Alpha@Beta" gives "Lobby" and "@Alpha@Beta",
// which join to the whole again. Stripping touches only the start, so "x@y" stays as it is.
INSTANTIATE_TEST_SUITE_P(Names, ChatChannelNameTest,
                         ::testing::Values(tNameCase{"Decorate", &DecorateLobby, "Alpha", "Lobby@Alpha"},
                                           tNameCase{"DecorateEmptyCampaign", &DecorateLobby, "", "Lobby@"},
                                           tNameCase{"Suffix", &CampaignSuffix, "Alpha", "@Alpha"},
                                           tNameCase{"BaseOfTwoAts", &ChannelBaseName, "Lobby@Alpha@Beta", "Lobby"},
                                           tNameCase{"CampaignPartOfTwoAts", &ChannelCampaignPart, "Lobby@Alpha@Beta",
                                                     "@Alpha@Beta"},
                                           tNameCase{"BaseWithoutAt", &ChannelBaseName, "Lobby", "Lobby"},
                                           tNameCase{"CampaignPartWithoutAt", &ChannelCampaignPart, "Lobby", ""},
                                           tNameCase{"StripTwoAts", &StripLeadingAt, "@@x", "x"},
                                           tNameCase{"StripOnlyAts", &StripLeadingAt, "@@", ""},
                                           tNameCase{"StripEmpty", &StripLeadingAt, "", ""},
                                           tNameCase{"StripNone", &StripLeadingAt, "x@y", "x@y"}),
                         [](const ::testing::TestParamInfo<tNameCase>& info) { return std::string(info.param.fName); });

// The server settings and campaign files in a folder of the test's own, which is the
// current folder while the test runs.
class CampaignTemplateNameTest : public ::testing::Test {
protected:
    // The settings and asset paths are relative, so the current folder is moved to the test's own
    // before any settings are selected.
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("Assets/campaigns/Alpha.gf", "Name = \"Alpha\"\r\nEra = 2\r\n");
        // Backslashes and another case than the folder on disk, "Assets/campaigns", so the lookup
        // has to resolve the spelling to find the file.
        SetKeys("\"assets\\Campaigns\\\"", "\"Alpha.gf\"");
    }
    void TearDown() override
    {
        // Leaves the folder before fFolder is destroyed, as some systems refuse to remove a
        // current folder.
        std::filesystem::current_path(fOldFolder);
        // The settings are one shared instance; dropping it keeps this test's keys from reaching
        // the next.
        tServerSettings::ResetInstance();
    }
    // The two settings as .gf values; null leaves a key out.
    void SetKeys(const char* folder, const char* file)
    {
        // Each settings section is a file of its own, whose Name is the first part of the key:
        // "Assets/Paths" and Campaigns make "Assets/Paths/Campaigns".
        fFolder.Write("Profiles/Paths.gf", std::string("Name = Assets/Paths\r\n") +
                                               (folder ? std::string("Campaigns = ") + folder + "\r\n" : ""));
        fFolder.Write("Profiles/Setup.gf", std::string("Name = ServerSetup/Settings\r\n") +
                                               (file ? std::string("CampaignFile = ") + file + "\r\n" : ""));
        // Selecting the profile comes after both files are written, so that the settings take up
        // the new values.
        tServerSettings::Instance()->SelectProfile("");
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

// The file is rewritten between calls without touching the settings, so "Beta" shows that its
// content is not kept from the first call. A file without a "Name" gives an empty text.
TEST_F(CampaignTemplateNameTest, TheFileNamedByTheSettingsGivesItsName)
{
    EXPECT_EQ(GetCampaignTemplateName(), "Alpha");
    fFolder.Write("Assets/campaigns/Alpha.gf", "Name = \"Beta\"\r\n");
    EXPECT_EQ(GetCampaignTemplateName(), "Beta");
    fFolder.Write("Assets/campaigns/Alpha.gf", "Description = \"no name\"\r\n");
    EXPECT_EQ(GetCampaignTemplateName(), "");
}

TEST_F(CampaignTemplateNameTest, AMissingFileOrKeyGivesNothing)
{
    SetKeys("\"assets\\Campaigns\\\"", "\"Gamma.gf\"");
    EXPECT_EQ(GetCampaignTemplateName(), "");
    // Without the folder, the path is just "Alpha.gf" in the test folder, where no such file lies.
    SetKeys(nullptr, "\"Alpha.gf\"");
    EXPECT_EQ(GetCampaignTemplateName(), "");
    // Without a file name the lookup returns before it builds a path.
    SetKeys("\"assets\\Campaigns\\\"", nullptr);
    EXPECT_EQ(GetCampaignTemplateName(), "");
    // Joined as they stand: no separator is added.
    SetKeys("\"assets\\Campaigns\"", "\"Alpha.gf\"");
    // The joined path ends in "CampaignsAlpha.gf", which does not exist, although the folder and
    // the file each do.
    EXPECT_EQ(GetCampaignTemplateName(), "");
}

}  // namespace
