/*
 * Tests how the single-player campaign database starts, saves itself and refuses to start, using
 * real files in a campaign folder. Each test writes settings and a template through the fixture,
 * constructs tAsyncDatabaseSingle, which reads them, and then checks the records or the save's
 * files. The file manager is a singleton that outlives a database object, so a test that starts a
 * second time must reset it in between, or the second start would take over the state of the
 * first. Inner scopes matter as well: a database saves, or does not save, when it is destroyed.
 */
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"

#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/MetaDatabase/Single/testing/CampaignFixture.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/Database.h"
#include "common/Database/StreamDatabaseStorage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nAsyncDatabaseProcedure::tAsyncDatabaseSingle;
using nCampaignTest::tCampaignFolder;
using nCampaignTest::tCampaignSettings;

std::vector<tCampaignInfo> Campaigns(tAsyncDatabaseSingle& database)
{
    std::vector<tCampaignInfo> infos;
    database.GetCampaignInfo(infos, true);
    return infos;
}

// The empty id list asks for every character.
std::size_t CharacterCount(tAsyncDatabaseSingle& database)
{
    nAsyncDatabaseProcedure::tCharacterList characters;
    database.GetCharacters({}, characters, true);
    return characters.size();
}

// The name is of no importance; the tests look at how many characters survive.
void AddCharacter(tAsyncDatabaseSingle& database)
{
    tServCharacter character;
    character.SetCharacterName("Zed");
    database.AddCharacter(&character);
}

// What the start finds, makes or takes over.
enum class tStart { kLoadsTheSave, kGermanMakesItsOwn, kMakesAndSaves, kTakesOverTheManagers, kExitWithoutSave };

struct tStartCase {
    const char* fName;
    tStart fStart;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const tStartCase& c, std::ostream* out)
{
    *out << c.fName;
}

class AsyncDatabaseSingleStartTest : public testing::TestWithParam<tStartCase> {
protected:
    // Runs before the folder member is destroyed, so the manager lets go of the files while they
    // still exist.
    void TearDown() override { tVQXFileDatabaseMgr::ResetInstance(); }

    tCampaignFolder fFolder;
};

TEST_P(AsyncDatabaseSingleStartTest, OpensMakesOrTakesOverTheCampaign)
{
    tCampaignSettings settings;
    switch (GetParam().fStart) {
    case tStart::kLoadsTheSave: {
        {
            tAsyncDatabaseSingle first;
            AddCharacter(first);
        }  // saved at exit
        // With the template gone, the second start cannot make a new campaign, so what it opens
        // must come from the save.
        fs::remove(fFolder / "t/a.mct");
        tVQXFileDatabaseMgr::ResetInstance();
        tAsyncDatabaseSingle second;
        ASSERT_TRUE(second.IsOpen()) << second.GetOpenFailure();
        // The character was added after the campaign was made, so finding it proves that the save
        // at exit was loaded.
        EXPECT_EQ(CharacterCount(second), 1u);
        ASSERT_EQ(Campaigns(second).size(), 1u);
        EXPECT_EQ(Campaigns(second)[0].GetCampaignName(), "Alpha");
        break;
    }
    case tStart::kGermanMakesItsOwn: {
        {
            tAsyncDatabaseSingle english;
            AddCharacter(english);
        }
        tVQXFileDatabaseMgr::ResetInstance();
        // The settings are rewritten before the second start, since they are read when the
        // database is constructed.
        settings.fEnglish = 0;
        fFolder.Write(settings);
        tAsyncDatabaseSingle german;
        EXPECT_EQ(german.GetAutoSaveName(), "Automatisch gespeichert");
        ASSERT_TRUE(german.IsOpen()) << german.GetOpenFailure();
        // The English save holds one character. None here shows that this campaign was made new
        // and the other save was not loaded.
        EXPECT_EQ(CharacterCount(german), 0u);
        ASSERT_EQ(Campaigns(german).size(), 1u);
        EXPECT_EQ(Campaigns(german)[0].GetDescription(), "A tiny campaign");
        EXPECT_TRUE(fs::is_directory(fFolder.Save("Automatisch gespeichert")));
        break;
    }
    // The checks run while the database is still open, so the files come from the save made at the
    // start and not from the one at exit.
    case tStart::kMakesAndSaves: {
        tAsyncDatabaseSingle database;
        ASSERT_TRUE(database.IsOpen()) << database.GetOpenFailure();
        EXPECT_EQ(database.GetAutoSaveName(), "Auto Save");
        for (const char* file :
             {nDatabase::tStreamDatabaseStorage::kDefaultFileName, "db.info", "version.info", "camp.info"})
            EXPECT_TRUE(fs::is_regular_file(fFolder.Save() + "/" + file)) << file;
        tCampaignInfo saved;
        // Reads the description back from the disk, not from the open database.
        ASSERT_TRUE(tVQXFileDatabaseMgr::Instance()->ReadCampaignInfo(saved, fFolder.Save()));
        EXPECT_EQ(saved.GetCampaignName(), "Alpha");
        break;
    }
    case tStart::kTakesOverTheManagers: {
        tVQXFileDatabaseMgr* manager = tVQXFileDatabaseMgr::Instance();
        manager->ScanDatabases(fFolder / "db");
        tCampaignInfo campaign;
        campaign.SetCampaignName("Taken");
        // The manager now has a current database before the start, which is what leads to the
        // takeover.
        nDatabase::tDatabase* current = manager->CreateCampaignDatabase(campaign);
        {
            tAsyncDatabaseSingle database;
            EXPECT_EQ(database.GetDatabase(), current);
            // No save at the start, and none after the scope below, although a character is added
            // and saving on exit is left at the fixture's default.
            EXPECT_FALSE(fs::exists(fFolder.Save()));
            AddCharacter(database);
        }
        EXPECT_FALSE(fs::exists(fFolder.Save()));
        // The database closes what it took over, so the manager is left without a current one.
        EXPECT_EQ(manager->GetCurrentDatabase(), nullptr);
        break;
    }
    case tStart::kExitWithoutSave: {
        // The save made together with the campaign still happens; this setting stops just the one
        // at exit.
        settings.fAutoSaveOnExit = 0;
        fFolder.Write(settings);
        {
            tAsyncDatabaseSingle first;
            AddCharacter(first);
        }
        tVQXFileDatabaseMgr::ResetInstance();
        tAsyncDatabaseSingle second;
        ASSERT_TRUE(second.IsOpen()) << second.GetOpenFailure();
        // The character came after the first save and was lost with the first run, while the
        // campaign itself, checked next, is there.
        EXPECT_EQ(CharacterCount(second), 0u);
        EXPECT_EQ(Campaigns(second).size(), 1u);
        break;
    }
    }
}

const tStartCase kStartCases[] = {
    {"ASaveNamedAutoSaveIsLoaded", tStart::kLoadsTheSave},
    {"GermanLooksForItsOwnName", tStart::kGermanMakesItsOwn},
    {"WithoutASaveTheCampaignIsMadeAndSaved", tStart::kMakesAndSaves},
    {"TheManagersDatabaseIsTakenOverNeverSaved", tStart::kTakesOverTheManagers},
    {"WithoutSaveOnExitTheLastSaveStays", tStart::kExitWithoutSave},
};

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AsyncDatabaseSingleStartTest, testing::ValuesIn(kStartCases),
                         [](const testing::TestParamInfo<tStartCase>& info) { return info.param.fName; });

TEST(AsyncDatabaseSingleRefusalTest, WithoutAFolderNothingIsOpenedAndTheCurrentFolderStays)
{
    tCampaignSettings settings;
    settings.fHasPath = false;
    tCampaignFolder folder(settings);
    // This file stands for whatever was in the folder before; a start without a configured path
    // must leave it alone.
    nDatabase::WriteFileAtomically(folder / "keep.txt", std::string_view("mine"));
    {
        tAsyncDatabaseSingle database;
        EXPECT_FALSE(database.IsOpen());
        // The failure text has to name the missing setting, so that a user can find it.
        EXPECT_NE(database.GetOpenFailure().find("Database/FileDB/Path"), std::string::npos);
    }
    // Checked after the scope, so that the destruction of a database that never opened is covered
    // too.
    EXPECT_EQ(nPlatform::ReadFileText(folder / "keep.txt"), "mine");
    EXPECT_FALSE(fs::exists(folder / "saves"));
    tVQXFileDatabaseMgr::ResetInstance();
}

TEST(AsyncDatabaseSingleRefusalTest, WithoutATemplateNothingIsMadeOrSaved)
{
    tCampaignSettings settings;
    settings.fHasTemplate = false;
    tCampaignFolder folder(settings);
    {
        tAsyncDatabaseSingle database;
        EXPECT_FALSE(database.IsOpen());
        // The failure names the template that could not be found.
        EXPECT_NE(database.GetOpenFailure().find("t/a.mct"), std::string::npos) << database.GetOpenFailure();
    }
    EXPECT_FALSE(fs::exists(folder.Save()));
    tVQXFileDatabaseMgr::ResetInstance();
}

// fTurns and fSaved run in parallel: the entry at an index tells whether the lock in that turn
// saves. Both must have the same length, as the test indexes them together.
struct tAutoSaveCase {
    const char* fName;
    int32_t fFrequency;
    std::vector<int32_t> fTurns;
    std::vector<bool> fSaved;
};

void PrintTo(const tAutoSaveCase& c, std::ostream* out)
{
    *out << c.fName;
}

class AsyncDatabaseSingleAutoSaveTest : public testing::TestWithParam<tAutoSaveCase> {
protected:
    void TearDown() override { tVQXFileDatabaseMgr::ResetInstance(); }

    tCampaignFolder fFolder;
};

TEST_P(AsyncDatabaseSingleAutoSaveTest, TurnBreaksSaveFromTheFourthOnAtMultiplesOfTheFrequency)
{
    const tAutoSaveCase& c = GetParam();
    tCampaignSettings settings;
    settings.fAutoSaveFrequency = c.fFrequency;
    // Without this a save at exit could blur the picture; the turn breaks are what is tested.
    settings.fAutoSaveOnExit = 0;
    fFolder.Write(settings);
    tAsyncDatabaseSingle database;
    ASSERT_TRUE(database.IsOpen()) << database.GetOpenFailure();
    // A file of the save's folder is gone once the folder has been replaced by a save.
    const std::string marker = fFolder.Save() + "/marker";
    for (std::size_t i = 0; i < c.fTurns.size(); ++i) {
        std::vector<tCampaignInfo> infos;
        // Read with a hold, as the turn is changed and written back below.
        database.GetCampaignInfo(infos, false);
        ASSERT_EQ(infos.size(), 1u);
        tCurrentTime time = infos[0].GetCurrentTime();
        time.SetTurn(uint32_t(c.fTurns[i]));
        infos[0].SetCurrentTime(time);
        // Ends the hold, which LockCurrentTurn needs before it can lock the same record.
        database.UpdateCampaignInfo(&infos[0]);
        // Written anew for each turn, because a save in the turn before has removed it.
        nDatabase::WriteFileAtomically(marker, std::string_view("x"));

        tCampaignInfo locked;
        // This is the call that may save, depending on the turn and on how many turn breaks came
        // before.
        database.LockCurrentTurn(locked);
        EXPECT_EQ(locked.GetCurrentTime().GetTurn(), c.fTurns[i]);
        EXPECT_EQ(!fs::exists(marker), c.fSaved[i]) << "turn " << c.fTurns[i];
        // Written back unchanged, to unlock the turn for the next round's held read.
        database.UpdateCampaignInfo(&locked);
    }
}

// Two conditions meet in the first row: 4 and 6 are multiples of 2 but come as the second and
// third break, so the first save is at turn 8, the fourth. In the second row, turn 4 is the fourth
// break and saves, 5 is odd and does not, and 6 saves again. A frequency of zero or below turns
// the saves off.
const tAutoSaveCase kAutoSaveCases[] = {
    {"EveryOtherTurn", 2, {2, 4, 6, 8, 10}, {false, false, false, true, true}},
    {"OddTurnsAreSkipped", 2, {1, 2, 3, 4, 5, 6}, {false, false, false, true, false, true}},
    {"FrequencyZeroNeverSaves", 0, {1, 2, 3, 4, 5, 6}, {false, false, false, false, false, false}},
    {"NegativeFrequencyNeverSaves", -2, {2, 4, 6, 8}, {false, false, false, false}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AsyncDatabaseSingleAutoSaveTest, testing::ValuesIn(kAutoSaveCases),
                         [](const testing::TestParamInfo<tAutoSaveCase>& info) { return info.param.fName; });

}  // namespace
