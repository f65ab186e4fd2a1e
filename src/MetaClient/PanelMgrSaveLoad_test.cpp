/*
 * Runs the save and load dialog over a real file database manager in a temporary folder, with a
 * fake user interface that records rows, selections and shown scenes. The fixture creates a
 * campaign and makes its manager the one the dialog uses; a test then writes saves, opens the
 * dialog, posts events and lets Update handle them. Saves made directly through the manager have
 * to exist before the dialog opens, because it fills its lists at that moment. The campaign's name
 * and race are the values the tests later expect in the name field and the race column.
 */
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "MetaClient/testing/FakePanels.h"
#include "common/Log/LogTestSupport.h"
#include "common/Timer/DateAndTime.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nPanelMgrSaveLoadTest {

using namespace nMetaClientTest;
namespace fs = std::filesystem;

// The ids of the name, race and date lists, in column order.
constexpr int32_t kNames = 0x10009;
constexpr int32_t kRaces = 0x1000A;
constexpr int32_t kDates = 0x1000B;

// Leaves the campaign list without the entry of the save named "short".
class tShortCampaignList : public tVQXFileDatabaseMgr {
public:
    void AddDatabaseFolder(const std::string& folder) override
    {
        // Calls the base of the base class for this one folder, which passes over
        // tVQXFileDatabaseMgr's own handling: the save is listed but gets no campaign entry.
        if (fs::path(folder).filename() == "short")
            nDatabase::tFileDatabaseMgr::AddDatabaseFolder(folder);
        else
            tVQXFileDatabaseMgr::AddDatabaseFolder(folder);
    }
};

// A single-player campaign running on a database in a fresh folder, in UTC.
class PanelMgrSaveLoadTest : public PanelMgrFixture {
protected:
    void SetUp() override
    {
        PanelMgrFixture::SetUp();
        const char* zone = std::getenv("TZ");
        // The value is copied because a later setenv may invalidate the pointer getenv returned.
        // An unset variable is kept apart from an empty one, so TearDown can unset it again.
        fOldZone = zone != nullptr ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the changed TZ.
        tzset();
        UseManager(*tVQXFileDatabaseMgr::Instance());
    }
    void TearDown() override
    {
        fManager->CloseDatabase();
        // The override is removed before the instance it may point to is reset.
        nMetaClient::SetCampaignDatabases(nullptr);
        tVQXFileDatabaseMgr::ResetInstance();
        if (fOldZone)
            setenv("TZ", fOldZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        PanelMgrFixture::TearDown();
    }

    void UseManager(tVQXFileDatabaseMgr& manager)
    {
        // A manager in use has its database closed before another one scans the same folder.
        if (fManager != nullptr)
            fManager->CloseDatabase();
        fManager = &manager;
        nMetaClient::SetCampaignDatabases(&manager);
        manager.ScanDatabases(fFolder.Path());
        tCampaignInfo campaign;
        campaign.SetCampaignName("Vehlani Rising");
        // Race 2 is the one the race column shows as "Sevrani".
        campaign.SetCharacterRace(2);
        manager.SetCurrentCampaignInfo(campaign);
        manager.CreateCampaignDatabase(campaign);
    }

    tPanelMgr& Open()
    {
        tPanelMgr& manager = EnterAs(4);
        manager.OpenSaveLoad();
        return manager;
    }

    std::vector<std::string> Column(int32_t id) { return fUI.fRows[id]; }

    nPlatform::tTestFolder fFolder;
    tVQXFileDatabaseMgr* fManager = nullptr;
    std::optional<std::string> fOldZone;
};

TEST_F(PanelMgrSaveLoadTest, WithoutSavesTheColumnsAreEmptyAndLoadAndDeleteGreyed)
{
    tPanelMgr& manager = Open();
    EXPECT_TRUE(fUI.mIsShown("SavenLoad"));
    EXPECT_TRUE(fUI.mIsShown("MetaSavedGamesList"));
    EXPECT_EQ(manager.GetCurrentTab(), -1);
    // The dialog hides the tab that was open on entering, here the map.
    EXPECT_EQ(CountIn(FakeLog(), "Hide map"), 1u);
    for (int32_t id : {kNames, kRaces, kDates}) {
        EXPECT_TRUE(Column(id).empty()) << id;
        EXPECT_EQ(fUI.fNotifying.count(id), 1u) << id;
    }
    EXPECT_FALSE(fUI.mIsAvailable("SavenLoad/LoadGame"));
    EXPECT_FALSE(fUI.mIsAvailable("SavenLoad/DeleteGame"));
    EXPECT_EQ(manager.GetSelectedSave(), -1);
    // With no save to select, the name field keeps the current campaign's name.
    EXPECT_EQ(manager.GetSaveName(), "Vehlani Rising");
}

// A selection held before the dialog opens, and the row expected once it is filled.
struct tSelectionCase {
    int32_t fSelected;
    int32_t fRow;
};

class PanelMgrSaveSelection : public PanelMgrSaveLoadTest, public testing::WithParamInterface<tSelectionCase> {};

TEST_P(PanelMgrSaveSelection, ThreeSavesListTheirRowsAndTheSelectionIsClamped)
{
    for (const char* name : {"one", "two", "three"})
        fManager->SaveDatabase(name);
    // Open() is not used here because the selection has to be set between entering and opening.
    tPanelMgr& manager = EnterAs(4);
    manager.SetSelectedSave(GetParam().fSelected);
    manager.OpenSaveLoad();
    ASSERT_EQ(Column(kNames).size(), 3u);
    EXPECT_EQ(Column(kRaces), (std::vector<std::string>(3, "Sevrani")));
    EXPECT_EQ(manager.GetSelectedSave(), GetParam().fRow);
    for (int32_t id : {kNames, kRaces, kDates})
        EXPECT_EQ(fUI.fSelected[id], GetParam().fRow) << id;
    EXPECT_TRUE(fUI.mIsAvailable("SavenLoad/LoadGame"));
    EXPECT_TRUE(fUI.mIsAvailable("SavenLoad/DeleteGame"));
}

// With three saves the rows are 0 to 2: 7 is clamped to 2, -1 to 0, and 1 stays.
INSTANTIATE_TEST_SUITE_P(Selections, PanelMgrSaveSelection,
                         testing::Values(tSelectionCase{7, 2}, tSelectionCase{-1, 0}, tSelectionCase{1, 1}));

TEST_F(PanelMgrSaveLoadTest, TheSaveTimeIsWrittenInFullWithoutLeadingZeros)
{
    fManager->SaveDatabase("dated");
    nDatabase::tFileDatabaseMgr::tDatabaseInfo info;
    info.fName = "dated";
    info.fDate = tDateAndTime(2002, 3, 3, 9, 5, 0, 0);
    // Overwrites the information the save wrote, so that the date is a known one: 9:05 on 3 March
    // 2002 appears as "2002.3.3.9.5".
    fManager->WriteDatabaseInfo(info, fFolder / "saves/dated");
    Open();
    EXPECT_EQ(Column(kDates), std::vector<std::string>{"2002.3.3.9.5"});
}

TEST_F(PanelMgrSaveLoadTest, AColumnSelectionSelectsTheRowInAllThreeAndOtherIdsAreIgnored)
{
    for (const char* name : {"one", "two", "three"})
        fManager->SaveDatabase(name);
    tPanelMgr& manager = Open();
    // The handler reads the row from the list itself, so the fake's selection is set before the
    // event is posted.
    fUI.fSelected[kRaces] = 1;
    PostSelection(kRaces);
    manager.Update();
    EXPECT_EQ(manager.GetSelectedSave(), 1);
    EXPECT_EQ(fUI.fSelected[kNames], 1);
    EXPECT_EQ(fUI.fSelected[kDates], 1);
    // This id is none of the three columns; had it been handled, the selected save would have
    // become 2.
    fUI.fSelected[0x1000D] = 2;
    PostSelection(0x1000D);
    manager.Update();
    EXPECT_EQ(manager.GetSelectedSave(), 1);
}

// A typed name and the folder name expected for it.
struct tNameCase {
    const char* fTyped;
    const char* fSaved;
};

class PanelMgrSaveNames : public PanelMgrSaveLoadTest, public testing::WithParamInterface<tNameCase> {};

TEST_P(PanelMgrSaveNames, TheNameIsMadeSafeAndAnEmptyOrDotNameTakesTheCampaignsName)
{
    tPanelMgr& manager = Open();
    manager.SetSaveName(GetParam().fTyped);
    Post(tPanelMgr::kSaveGame);
    manager.Update();
    EXPECT_TRUE(fs::is_directory(fFolder / ("saves/" + std::string(GetParam().fSaved)))) << GetParam().fTyped;
    // The dialog is filled again after the save, so the new save is its single row.
    ASSERT_EQ(Column(kNames), std::vector<std::string>{GetParam().fSaved});
    EXPECT_EQ(manager.GetSelectedSave(), 0);
    EXPECT_EQ(fUI.fSelected[kNames], 0);
}

INSTANTIATE_TEST_SUITE_P(Names, PanelMgrSaveNames,
                         testing::Values(tNameCase{"a:b*c", "a_b_c"}, tNameCase{"", "Vehlani Rising"},
                                         tNameCase{".", "Vehlani Rising"}, tNameCase{"..", "Vehlani Rising"},
                                         tNameCase{"first turn", "first turn"}));

TEST_F(PanelMgrSaveLoadTest, AShorterCampaignListIsReportedAndTheShorterListShown)
{
    for (const char* name : {"long", "short"})
        fManager->SaveDatabase(name);
    tShortCampaignList shorter;
    // The saves were written through the usual manager; this one scans the same folder and lists
    // both, but has a campaign entry for just one.
    UseManager(shorter);
    ASSERT_EQ(shorter.GetDatabases(true).size(), 2u);
    ASSERT_EQ(shorter.GetCampaignList().size(), 1u);
    const tTestLogFile log(tTestLogFile::kErrorsOnly);
    Open();
    const std::string logged = log.Messages();
    EXPECT_NE(logged.find("campaignCount == dbList.size()"), std::string::npos) << logged;
    // The check reports and does not stop the filling, so the one row both lists share is shown.
    EXPECT_EQ(Column(kNames).size(), 1u);
    EXPECT_EQ(Column(kDates).size(), 1u);
    fManager->CloseDatabase();
    // The shorter manager is a local object, so the fixture is pointed back at the process's
    // instance before it goes out of scope; TearDown still uses fManager.
    UseManager(*tVQXFileDatabaseMgr::Instance());
}

TEST_F(PanelMgrSaveLoadTest, LoadSetsTheLoadIndexAndBeginsTheShutdownAndDeleteRemovesTheSave)
{
    for (const char* name : {"one", "two"})
        fManager->SaveDatabase(name);
    tPanelMgr& manager = Open();
    // Row 1 is the last of two, so deleting it leaves a selection past the end, which the refill
    // clamps to 0.
    fUI.fSelected[kNames] = 1;
    Post(0x202, kNames);
    Post(tPanelMgr::kDeleteGame);
    manager.Update();
    EXPECT_EQ(Column(kNames).size(), 1u);
    EXPECT_EQ(fManager->GetDatabases(true).size(), 1u);
    EXPECT_EQ(manager.GetSelectedSave(), 0);
    Post(tPanelMgr::kLoadGame);
    manager.Update();
    // The load index is the selected row, 0 after the deletion.
    EXPECT_EQ(gLoadIndex, 0);
    EXPECT_TRUE(manager.IsShuttingDown());
    EXPECT_FALSE(fUI.mIsShown("SavenLoad"));
    EXPECT_EQ(CountIn(FakeLog(), "~map"), 1u);
}

}  // namespace nPanelMgrSaveLoadTest
