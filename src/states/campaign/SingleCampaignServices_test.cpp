// The program's single-player campaign services over the process's campaign file
// database manager in a folder of the test's: the saves and their campaigns listed, a
// save made current, a refused index, deleted; and no stack to launch.
#include "states/campaign/SingleCampaignServices.h"

#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nSingleCampaignServicesTest {

using nCampaignScreens::SingleCampaignServices;
using nCampaignScreens::tSingleCampaignServices;

// Works on the process's own database manager and current folder, so SetUp and TearDown have to
// put both back for the tests that follow.
class ProgramSingleCampaignServices : public testing::Test {
protected:
    void SetUp() override
    {
        // The old folder is read before the change, since TearDown needs it to return. The tests
        // scan a relative path, which lands inside the test folder only while that folder is
        // current.
        fSavedFolder = nPlatform::CurrentFolder();
        ASSERT_TRUE(nPlatform::ChangeFolder(fFolder.Path()));
        nCampaignScreens::SetSingleCampaignServices(nullptr);
        nMetaClient::SetCampaignDatabases(nullptr);
    }
    void TearDown() override
    {
        // The manager goes first, while the folder its relative path was scanned in is still the
        // current one.
        tVQXFileDatabaseMgr::ResetInstance();
        nPlatform::ChangeFolder(fSavedFolder);
    }
    static std::vector<std::string> Names(tSingleCampaignServices& services)
    {
        std::vector<std::string> names;
        for (const nCampaignScreens::tSavedCampaign& save : services.mSavedCampaigns())
            names.push_back(save.fName);
        return names;
    }
    // A campaign made current and saved under its name.
    static void MakeSave(tSingleCampaignServices& services, const std::string& name, int32_t race)
    {
        tCampaignInfo campaign;
        campaign.SetCampaignName(name);
        campaign.GetRaceList() = {race};
        // The save two lines down goes through the manager's instance, so the campaign's database
        // has to be created, and so made current, before it.
        services.mCreateCampaignDatabase(campaign);
        tVQXFileDatabaseMgr::Instance()->SaveDatabase(name);
    }

    nPlatform::tTestFolder fFolder;
    std::string fSavedFolder;
};

TEST_F(ProgramSingleCampaignServices, SavesAreListedWithTheirCampaignsMadeCurrentAndDeleted)
{
    tSingleCampaignServices& services = SingleCampaignServices();
    services.mScanDatabases(".\\MetaAssets\\db");
    EXPECT_TRUE(nPlatform::IsFolder(fFolder / "MetaAssets/db/saves"));
    EXPECT_TRUE(services.mSavedCampaigns().empty());
    MakeSave(services, "Road", 1);
    MakeSave(services, "Far", 3);
    services.mScanDatabases(".\\MetaAssets\\db");
    std::vector<std::string> names = Names(services);
    ASSERT_EQ(names.size(), 2u);
    const std::vector<tCampaignInfo> campaigns = services.mCampaignList();
    ASSERT_EQ(campaigns.size(), 2u);
    // No order of the saves is assumed. The two lists only have to agree index by index, and the
    // expected race follows from the name: 1 for "Road", 3 for "Far".
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(campaigns[i].GetCampaignName(), names[i]);
        EXPECT_EQ(campaigns[i].GetRaceList(), (std::vector<int32_t>{names[i] == "Road" ? 1 : 3}));
    }
    EXPECT_TRUE(services.mMakeCurrent(1));
    // With two saves the valid indices are 0 and 1, so 7 is refused.
    EXPECT_FALSE(services.mMakeCurrent(7));
    // Save 1 was made current above, so the one deleted here is the other; after the new scan
    // names[1] alone remains.
    services.mDeleteDatabase(0);
    services.mScanDatabases(".\\MetaAssets\\db");
    EXPECT_EQ(Names(services), (std::vector<std::string>{names[1]}));
    EXPECT_EQ(services.mValidName("a/b:c"), "a_b_c");
}

TEST_F(ProgramSingleCampaignServices, WithoutAStackNothingLaunchesAndTheStackIsDown)
{
    tSingleCampaignServices& services = SingleCampaignServices();
    ASSERT_FALSE(services.mHasStack());
    // The progress callback is empty and would throw if called, so this also shows that no launch
    // is reported.
    EXPECT_FALSE(services.mLaunchNextServer({}));
    EXPECT_FALSE(services.mAreAddressesKnown());
    // No stack counts as fully down, so a caller waiting for the shutdown's end does not wait
    // forever.
    EXPECT_TRUE(services.mIsFullyDown());
    services.mRunQueuedItems();
    EXPECT_FALSE(services.mHasController());
    EXPECT_EQ(services.mLogOnState(), tSingleCampaignServices::kFailed);
    EXPECT_EQ(services.mRemainingSeconds(), 0.0);
}

}  // namespace nSingleCampaignServicesTest
