// The medals tab over the recording UI: its two scenes, the medal buttons of the bits the
// character holds (the low 13 only), and the control name of each medal number.
#include "MetaClient/MetaClientMedals/MedalsPanel.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/testing/FakePanels.h"
#include "network/VQXPlayer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMedalsPanelTest {

using namespace nMetaClientTest;

class MedalsPanelTest : public PanelMgrFixture {
protected:
    // The UI's calls of showing a panel for a character with that medal word.
    std::vector<std::string> ShownWith(uint32_t medals)
    {
        ProgramPlayer().GetLockedCharacter()->SetMedals(medals);
        fUI.fLog.clear();
        tMedalsPanel panel;
        panel.Open();
        std::vector<std::string> calls = fUI.fLog;
        panel.Close();
        return calls;
    }
};

TEST_F(MedalsPanelTest, TheHeldMedalsOfTheLowThirteenBitsAreFixedAfterBothScenes)
{
    struct tCase {
        const char* fName;
        uint32_t fMedals;
        std::vector<std::string> fFixed;
    };
    const std::vector<tCase> cases = {
        {"none", 0, {}},
        {"bits 0, 5 and 12",
         (1u << 0) | (1u << 5) | (1u << 12),
         {"fix Medals/cRankMedals_0 1", "fix Medals/cMissionMedals_0 1", "fix Medals/cSpecialMedals_3 1"}},
        {"bit 13 alone", 1u << 13, {}},
        {"the high bits", 0xFFFFE000u, {}},
    };
    for (const tCase& medalsCase : cases) {
        SCOPED_TRACE(medalsCase.fName);
        std::vector<std::string> expected = {"show MetaMedals 1 800x600", "show Medals 1 800x600"};
        expected.insert(expected.end(), medalsCase.fFixed.begin(), medalsCase.fFixed.end());
        EXPECT_EQ(ShownWith(medalsCase.fMedals), expected);
    }
    // Closing hides the medals scene, then the background.
    ASSERT_GE(fUI.fLog.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(fUI.fLog.end() - 2, fUI.fLog.end()),
              (std::vector<std::string>{"hide Medals", "hide MetaMedals"}));
}

TEST_F(MedalsPanelTest, EachMedalNumberNamesItsRowsButton)
{
    const std::vector<std::pair<int32_t, std::string>> names = {
        {1, "cRankMedals_0"},     {5, "cRankMedals_4"},     {6, "cMissionMedals_0"},  {9, "cMissionMedals_3"},
        {10, "cSpecialMedals_0"}, {13, "cSpecialMedals_3"}, {0, "cSpecialMedals_-10"}};
    for (const auto& [number, name] : names)
        EXPECT_EQ(tMedalsPanel::MedalControlName(number), name) << number;
}

}  // namespace nMedalsPanelTest
