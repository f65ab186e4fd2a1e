/*
 * Checks that the state manager finds the front-end states by name whatever the letter case, and
 * that each reports its own spelling. The lookups are test parameters, so every state gets a
 * separate result. A last test covers a state created on the spot.
 */
#include "app/GameStateMgr.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nScreenTest::ScreenTest;

struct tRegistered {
    const char* fLookup;
    const char* fName;
};

class RegistryTest : public ScreenTest, public testing::WithParamInterface<tRegistered> {};

TEST_P(RegistryTest, TheStateIsFoundByItsNameInAnyCase)
{
    tGameState* state = tGameStateMgr::FindStateByName(GetParam().fLookup);
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(state->GetName(), GetParam().fName);
}

INSTANTIATE_TEST_SUITE_P(
    States, RegistryTest,
    testing::Values(tRegistered{"startup", "startup"}, tRegistered{"SelectGame", "SelectGame"},
                    tRegistered{"cs_setup", "CS_setup"}, tRegistered{"CREDITS", "Credits"}, tRegistered{"Load", "load"},
                    tRegistered{"endskirmish", "EndSkirmish"}, tRegistered{"FILMROOM", "FilmRoom"},
                    tRegistered{"gameconnections", "GameConnections"}, tRegistered{"NetSetup", "netsetup"},
                    tRegistered{"ipandipx", "IPandIPX"}, tRegistered{"customizemultiplayer", "CustomizeMultiplayer"},
                    tRegistered{"GAMEBROWSER", "GameBrowser"}, tRegistered{"MultiPlayer", "multiplayer"}),
    [](const testing::TestParamInfo<tRegistered>& info) {
        // GoogleTest allows only letters, digits and underscores in these names and advises
        // against underscores, so cs_setup becomes csxsetup.
        std::string name = info.param.fLookup;
        for (char& c : name)
            if (c == '_')
                c = 'x';
        return name;
    });

// Creating the recording state is enough to make it findable, here through a capitalised name.
TEST_F(ScreenTest, TacticalReachesTheStateNamedTactical)
{
    nShellTest::tRecordingState tactical("tactical", nullptr);
    EXPECT_EQ(tGameStateMgr::FindStateByName("Tactical"), &tactical);
}

}  // namespace
