/*
 * Checks that campaign states can be looked up by name whatever the case, and that the state found
 * reports its own exact spelling. Each parameter row is one lookup and the name expected back.
 */
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "states/SupplyDockControls.h"

#include <gtest/gtest.h>

namespace nCampaignRegistryTest {

struct tRegistered {
    const char* fLookup;
    const char* fName;
};

class CampaignRegistryTest : public testing::TestWithParam<tRegistered> {};

TEST_P(CampaignRegistryTest, TheStateIsFoundByItsNameInAnyCase)
{
    tGameState* state = tGameStateMgr::FindStateByName(GetParam().fLookup);
    // A fatal check, since the next line dereferences the state.
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(state->GetName(), GetParam().fName);
}

// Test names come from fLookup, which must be unique and alphanumeric here; fName would clash, as
// "SupplyDock" and "supplydock" expect the same state.
INSTANTIATE_TEST_SUITE_P(
    States, CampaignRegistryTest,
    testing::Values(tRegistered{"SupplyDock", tState_Namespace_SupplyDock::kSupplyDockState},
                    tRegistered{"supplydock", "SupplyDock"}, tRegistered{"MEDALS", "Medals"},
                    tRegistered{"MetaLogOn", "MetaLogOn"}, tRegistered{"campaignselector", "CampaignSelector"},
                    tRegistered{"PersonalCampaignSetup", "PersonalCampaignSetup"},
                    tRegistered{"New_VRace", "New_VRace"}, tRegistered{"campaign", "campaign"},
                    tRegistered{"runcampaign", "RunCampaign"}, tRegistered{"ContinueCampaign", "ContinueCampaign"},
                    tRegistered{"SingleCampaignSelector", "SingleCampaignSelector"},
                    tRegistered{"singlecampaignscreen", "SingleCampaignScreen"}),
    [](const testing::TestParamInfo<tRegistered>& info) { return std::string(info.param.fLookup); });

}  // namespace nCampaignRegistryTest
