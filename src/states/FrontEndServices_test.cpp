#include "states/FrontEndServices.h"

#include <gtest/gtest.h>

#include "app/INIMgr.h"
#include "missions/GameInfo.h"
#include "missions/records/DebugScriptSettings.h"
#include "platform/testing/FolderTestSupport.h"

namespace {

TEST(FrontEndGameServices, TheVersionIsTheGameInformationsAndTheSwitchesAreTheScriptDebugSettings)
{
    EXPECT_EQ(FrontEndGame().mGetVersionString(), tGameInfo::GetVersionString());
    nPlatform::tTestFolder folder;
    folder.Write("VQX.INI", "[DebugScripts]\r\nAutoRunScript=1\r\nMultiPlayer=1\r\n");
    ASSERT_TRUE(GetINIMgr()->mOpen((folder / "VQX.INI").c_str()));
    tDebugScriptSettings::ResetInstance();
    EXPECT_TRUE(FrontEndGame().mIsAutoRun());
    EXPECT_TRUE(FrontEndGame().mIsMultiPlayer());
    GetINIMgr()->mClose();
    tDebugScriptSettings::ResetInstance();
    EXPECT_FALSE(FrontEndGame().mIsAutoRun());
    EXPECT_FALSE(FrontEndGame().mIsMultiPlayer());
}

}  // namespace
