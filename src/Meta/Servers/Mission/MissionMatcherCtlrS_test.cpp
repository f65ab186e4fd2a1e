// The matcher's controller: the start-up mode Init keeps, the campaign information and
// time it stores, profiles naming no loaded mission.
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"

#include "Meta/Servers/Mission/testing/MissionMatcherTest.h"
#include "common/Debug/Exception.h"

#include <gtest/gtest.h>
#include <string>

namespace nMissionTest {
namespace {

class tMissionMatcherCtlrTest : public tMissionMatcherTest {};

TEST_F(tMissionMatcherCtlrTest, InitKeepsModesZeroToTwoAndReportsAnyOther)
{
    const std::string undefined = "Undefined Startup Mode requested for the MissionMatcherCtlrS::Init() setting mode "
                                  "to fSimState = eManyCharacter.";
    struct tCase {
        int32_t fMode;
        int32_t fKept;
        bool fReported;
    };
    for (const tCase& test :
         {tCase{0, 0, false}, tCase{1, 1, false}, tCase{2, 2, false}, tCase{7, 2, true}, tCase{-1, 2, true}}) {
        Select();
        const size_t before = fLog.Messages().size();
        tMissionMatcherCtlrS controller;
        controller.Init(test.fMode, nullptr);
        EXPECT_EQ(controller.GetStartupMode(), test.fKept) << test.fMode;
        const std::string log = fLog.Messages().substr(before);
        const size_t reported = log.find(undefined);
        const size_t initialized = log.find("Mission Matcher Ctrl Initialized");
        EXPECT_EQ(reported != std::string::npos, test.fReported) << test.fMode;
        ASSERT_NE(initialized, std::string::npos) << test.fMode;
        if (test.fReported) {
            EXPECT_LT(reported, initialized);
        }
    }
}

TEST_F(tMissionMatcherCtlrTest, TheCampaignInformationAndTimeAreStored)
{
    Select();
    tMissionMatcherCtlrS controller;
    EXPECT_TRUE(controller.GetCampaignInfo()->GetMissionList().empty());
    tCampaignInfo info;
    info.GetMissionList() = {"a.scr", "b.scr"};
    controller.SetCampaignInfo(info);
    EXPECT_EQ(controller.GetCampaignInfo()->GetMissionList(), info.GetMissionList());
    const tCurrentTime time(12, 4, 60000, 2163, 0, 7, 20);
    controller.SetCurrentTime(time);
    EXPECT_EQ(controller.GetCurrentTime(), time);
    EXPECT_TRUE(controller.CheckIntegrity());
}

TEST_F(tMissionMatcherCtlrTest, AProfileNamingNoLoadedMissionIsReportedAndRaised)
{
    Select();
    tMissionMatcherCtlrS controller;
    controller.Init(2, nullptr);
    tPreparedMissions prepared;
    controller.ResolveMissionSpecs(prepared);
    prepared.GetMissionProfiles().emplace_back().fInfo.fName = "Met_Convoy";
    EXPECT_THROW(controller.ResolveMissionSpecs(prepared), nException::tBaseException);
    EXPECT_NE(fLog.Messages().find("Unknown mission loaded in tMissionProfiles (Met_Convoy)"), std::string::npos);
    std::vector<tMissionProfile::tMissionInfo> infos(1);
    controller.GetMissionInfos(infos);
    EXPECT_TRUE(infos.empty());
}

TEST_F(tMissionMatcherCtlrTest, DrawsComeFromTheSeam)
{
    Select();
    tMissionMatcherCtlrS controller;
    int32_t next = 0;
    controller.SetRandom([&next] { return next++; });
    EXPECT_EQ(controller.Random(), 0);
    EXPECT_EQ(controller.Random(), 1);
}

}  // namespace
}  // namespace nMissionTest
