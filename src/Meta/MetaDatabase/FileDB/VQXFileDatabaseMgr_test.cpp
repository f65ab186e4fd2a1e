/*
 * Runs the campaign's file database manager on a temporary folder and compares its lists, its log
 * and the files it leaves with expected values. The small Put helpers and the info builders spell
 * out the file layouts byte by byte, apart from the campaign's body, which its own class writes.
 * Most tests place files under the saves folder, scan, and then look at the two parallel lists.
 * The others create a campaign database and save it, which also needs a scan first to set the root
 * folder.
 */
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"

#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/Database.h"
#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nDatabase::tFileBytes;
using tInfo = nDatabase::tFileDatabaseMgr::tDatabaseInfo;

void PutU32(tFileBytes& bytes, uint32_t value)
{
    // Lowest byte first: 0x12345678 goes out as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

void PutString(tFileBytes& bytes, const std::string& text)
{
    // The length goes first, as a 32-bit count of bytes, and no terminator follows the text.
    PutU32(bytes, uint32_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A whole description file: its size, then the bytes.
tFileBytes Framed(const tFileBytes& body)
{
    tFileBytes file;
    PutU32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The campaign record's own body, as its class writes it.
tFileBytes CampaignBody(const tCampaignInfo& campaign)
{
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        // WriteBody leaves out the version byte and the check word, so whoever builds a whole
        // record puts those in front.
        campaign.WriteBody(output);
    }
    return tFileBytes(buffer.Data(), buffer.Data() + buffer.Size());
}

// db.info of the older layout: version 0, a check word, the date framed, the campaign framed.
tFileBytes VersionZeroInfo(const tCampaignInfo& campaign, uint32_t date)
{
    tFileBytes body{0};
    // Not taken from the class key, so the scan has to accept a description whose outer check word
    // does not match.
    PutU32(body, 0x12345678u);
    // The date is a streamable of its own: a version byte, its class's check word, then the value.
    body.push_back(0);
    PutU32(body, tDateAndTime::StaticClassKey().CRC());
    PutU32(body, date);
    body.push_back(tCampaignInfo::kVersion);
    PutU32(body, tCampaignInfo::StaticClassKey().CRC());
    const tFileBytes campaignBody = CampaignBody(campaign);
    body.insert(body.end(), campaignBody.begin(), campaignBody.end());
    return Framed(body);
}

// The version can be chosen so that a test can build a description the reader must refuse.
tFileBytes VersionOneInfo(const std::string& name, uint32_t date, uint8_t version = 1)
{
    tFileBytes body{version};
    PutU32(body, tInfo::StaticClassKey().CRC());
    PutString(body, name);
    body.push_back(0);
    PutU32(body, tDateAndTime::StaticClassKey().CRC());
    PutU32(body, date);
    return Framed(body);
}

void WriteBytes(const std::string& path, const tFileBytes& bytes)
{
    // The save's folder may not exist yet, and the file cannot be written without it.
    fs::create_directories(fs::path(path).parent_path());
    nDatabase::WriteFileAtomically(path, bytes);
}

tCampaignInfo Campaign(const std::string& name, const std::string& description)
{
    tCampaignInfo campaign;
    campaign.SetCampaignName(name);
    campaign.SetTemplateName(name);
    campaign.SetDescription(description);
    return campaign;
}

class VQXFileDatabaseMgrTest : public testing::Test {
protected:
    // Closes the database while the test folder still exists; members are destroyed only after
    // TearDown.
    void TearDown() override { fManager.CloseDatabase(); }

    std::string Saves(const std::string& name = "") const { return fFolder / ("saves/" + name); }
    std::vector<std::string> Listed()
    {
        // Scans anew on each call, so both the saves and the campaign list are rebuilt as a side
        // effect.
        fManager.ScanDatabases(fFolder.Path());
        std::vector<std::string> names;
        for (const tInfo* info : fManager.GetDatabases(false))
            names.push_back(info->fName);
        return names;
    }

    // Declared before the manager and so destroyed after it, which keeps the files in place for as
    // long as the manager lives.
    nPlatform::tTestFolder fFolder;
    tVQXFileDatabaseMgr fManager;
};

TEST_F(VQXFileDatabaseMgrTest, AScanOfAnEmptyRootMakesTheSavesFolder)
{
    fManager.ScanDatabases(fFolder.Path());
    EXPECT_TRUE(fs::is_directory(Saves()));
    EXPECT_TRUE(fManager.GetDatabases(false).empty());
    EXPECT_TRUE(fManager.GetCampaignList().empty());
}

TEST_F(VQXFileDatabaseMgrTest, ASaveWithoutVersionIsReadWithoutHeadersUntilACurrentOneIsOpened)
{
    // An empty record store under a plain manager: readable either way.
    {
        // The scope ends the plain manager before its save folders are changed below.
        nDatabase::tFileDatabaseMgr plain("1.0");
        plain.ScanDatabases(fFolder.Path());
        plain.CreateDatabase(tInfo());
        plain.SaveDatabase("old");
        plain.SaveDatabase("new");
    }
    // Without this file the save counts as headerless; the other save gets the current version
    // text instead.
    fs::remove(Saves("old/version.info"));
    nDatabase::WriteFileAtomically(Saves("new/version.info"), std::string_view("2.6.6.0\n"));
    fManager.ScanDatabases(fFolder.Path());
    EXPECT_EQ(fManager.ReadVersionInfo(Saves("old")), "2.0.0.2");

    const std::vector<tInfo*> saves = fManager.GetDatabases(false);
    ASSERT_EQ(saves.size(), 2u);
    // The order of the scan is not assumed, so each save is found by its name.
    const tInfo* old = saves[0]->fName == "old" ? saves[0] : saves[1];
    const tInfo* current = saves[0]->fName == "old" ? saves[1] : saves[0];
    ASSERT_NE(fManager.OpenDatabase(*old), nullptr);
    EXPECT_TRUE(nCommon::ProcessSwitches().fReadWithoutHeaders);
    // Opening the second save must switch the mode off again, as the switch belongs to the process
    // and outlives the first save.
    ASSERT_NE(fManager.OpenDatabase(*current), nullptr);
    EXPECT_FALSE(nCommon::ProcessSwitches().fReadWithoutHeaders);
}

TEST_F(VQXFileDatabaseMgrTest, AnOlderDescriptionIsListedByItsCampaignAndRewritten)
{
    // The folder is named x and the campaign Alpha, so the listed name can only have come from the
    // description.
    WriteBytes(Saves("x/db.info"), VersionZeroInfo(Campaign("Alpha", "first"), 1234));

    EXPECT_EQ(Listed(), std::vector<std::string>{"Alpha"});
    ASSERT_EQ(fManager.GetCampaignList().size(), 1u);
    EXPECT_EQ(fManager.GetCampaignList()[0].GetDescription(), "first");
    // The rewritten file must match byte for byte, with the base class's check word and the date
    // 1234 carried over.
    EXPECT_EQ(nPlatform::ReadFileAsBytes(Saves("x/db.info")), VersionOneInfo("Alpha", 1234));
    tCampaignInfo stored;
    ASSERT_TRUE(fManager.ReadCampaignInfo(stored, Saves("x")));
    EXPECT_EQ(stored.GetCampaignName(), "Alpha");
    EXPECT_EQ(stored.GetDescription(), "first");
}

TEST_F(VQXFileDatabaseMgrTest, AnUnknownVersionLeavesOnlyThatFolderOut)
{
    const tTestLogFile log(tTestLogFile::kErrorsOnly);
    WriteBytes(Saves("a/db.info"), VersionOneInfo("A", 1));
    // Here 2 is both the date and the version; the version is what makes the reader throw.
    WriteBytes(Saves("b/db.info"), VersionOneInfo("B", 2, 2));
    WriteBytes(Saves("c/db.info"), VersionOneInfo("C", 3));

    std::vector<std::string> names = Listed();
    // Sorted because the order in which folders are found is not part of what is tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
    const std::string logged = log.Messages();
    EXPECT_NE(logged.find("Unsupported version"), std::string::npos) << logged;
    EXPECT_NE(logged.find(Saves("b/db.info")), std::string::npos) << logged;
}

TEST_F(VQXFileDatabaseMgrTest, TheCampaignListRunsParallelToTheSaves)
{
    WriteBytes(Saves("a/db.info"), VersionOneInfo("A", 1));
    WriteBytes(Saves("b/db.info"), VersionOneInfo("B", 2));
    WriteBytes(Saves("z/camp.info"), tFileBytes{1, 2, 3});  // no db.info: not listed
    // Only save A gets a campaign file, so B must show the default description at its own index.
    fManager.WriteCampaignInfo(Campaign("A", "with file"), Saves("a"));

    fManager.ScanDatabases(fFolder.Path());
    const std::vector<tInfo*> saves = fManager.GetDatabases(false);
    const std::vector<tCampaignInfo>& campaigns = fManager.GetCampaignList();
    ASSERT_EQ(saves.size(), 2u);
    ASSERT_EQ(campaigns.size(), saves.size());
    // Descriptions are matched through the save at the same index, which holds whichever order the
    // scan gave.
    for (std::size_t i = 0; i < saves.size(); ++i)
        EXPECT_EQ(campaigns[i].GetDescription(),
                  saves[i]->fName == "A" ? "with file" : tCampaignInfo().GetDescription());
    EXPECT_EQ(fManager.GetCampaignInfo(0).GetDescription(), campaigns[0].GetDescription());
}

TEST_F(VQXFileDatabaseMgrTest, AnIndexPastTheListIsReportedAndCreateIsRefused)
{
    const tTestLogFile log(tTestLogFile::kErrorsOnly);
    fManager.ScanDatabases(fFolder.Path());
    // The list is empty, so even index 0 is past its end; the answer is dropped because the report
    // is what counts.
    fManager.GetCampaignInfo(0);
    const std::string logged = log.Messages();
    EXPECT_NE(logged.find("dbInfoIndex < fCampaignList.size()"), std::string::npos) << logged;
    EXPECT_NE(logged.find("VQXFileDatabaseMgr"), std::string::npos) << logged;
    EXPECT_NE(logged.find("281"), std::string::npos) << logged;
    try {
        fManager.CreateDatabase(tInfo());
        ADD_FAILURE() << "no throw";
    } catch (const nException::tBaseException& refused) {
        EXPECT_STREQ(refused.what(), "Should not get here");
    }
}

// Asks for a second save from inside the first one.
class tNestingManager : public tVQXFileDatabaseMgr {
public:
    void WriteSaveFiles(const std::string& folder) override
    {
        // The outer save holds the flag here, so this call returns before it reaches
        // WriteSaveFiles; without the flag the two would call each other without end.
        SaveDatabase("inner");
        tVQXFileDatabaseMgr::WriteSaveFiles(folder);
    }
};

TEST(VQXFileDatabaseMgrSaveTest, ASaveAskedForDuringASaveWritesNothing)
{
    nPlatform::tTestFolder folder;
    tNestingManager manager;
    manager.ScanDatabases(folder.Path());
    manager.CreateCampaignDatabase(Campaign("Alpha", "d"));
    manager.SaveDatabase("outer");
    EXPECT_TRUE(fs::is_directory(folder / "saves/outer"));
    // The outer save finishes as usual, and the refused one must not even leave a folder.
    EXPECT_FALSE(fs::exists(folder / "saves/inner"));
    manager.CloseDatabase();
}

TEST_F(VQXFileDatabaseMgrTest, ASaveWritesTheVersionAndTheCampaignFramed)
{
    fManager.ScanDatabases(fFolder.Path());
    const tCampaignInfo campaign = Campaign("Alpha", "d");
    nDatabase::tDatabase* database = fManager.CreateCampaignDatabase(campaign);
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(fManager.GetCurrentCampaignInfo().GetCampaignName(), "Alpha");
    EXPECT_EQ(fManager.GetCurrentInfo().fName, "Alpha");
    fManager.SaveDatabase("Alpha");

    EXPECT_EQ(nPlatform::ReadFileText(Saves("Alpha/version.info")), "2.6.6.0\n");
    // A framed record is its size, the version byte, the class's check word and then the body.
    tFileBytes expected{tCampaignInfo::kVersion};
    PutU32(expected, tCampaignInfo::StaticClassKey().CRC());
    const tFileBytes body = CampaignBody(campaign);
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(nPlatform::ReadFileAsBytes(Saves("Alpha/camp.info")), Framed(expected));

    // Read under flags 5: a check word of another class is not compared.
    tFileBytes other = Framed(expected);
    // Bytes 0 to 3 are the size and byte 4 the version, so byte 5 is the first of the check word;
    // flipping it leaves size and body intact.
    other[5] ^= 0xFF;
    WriteBytes(Saves("Alpha/camp.info"), other);
    tCampaignInfo read;
    ASSERT_TRUE(fManager.ReadCampaignInfo(read, Saves("Alpha")));
    EXPECT_EQ(read.GetDescription(), "d");
    // A folder without the file answers false and does not throw.
    EXPECT_FALSE(fManager.ReadCampaignInfo(read, Saves("none")));
}

}  // namespace
