/*
 * Drives the sensor and tractor panels of area 6 through presses and radio choices, then reads
 * back the ship systems, the recorded controls and the recorded messages. The fixture puts a
 * system into the ship's set and its slot before a test shows the panel, which is picked by system
 * kind. Both tests end in observer mode, where a press must change nothing.
 */
#include "battle/panels/SystemPanels.h"

#include "battle/panels/testing/Area6Kit.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/TractorSystem.h"

#include <gtest/gtest.h>
#include <vector>

namespace nSystemPanelsTest {
namespace {

class SystemPanelsTest : public nArea6Kit::tArea6Kit {
protected:
    // Builds a group of one whole sensor system and updates it once, so that it has a stored
    // rating to share out between ECM and ECCM.
    tSensorGroupSystem& Sensors()
    {
        const std::vector<tSystemDescriptor> members = {WholeSystem(kKindSensors, 3 * 128)};
        fSet.fSensorGroup =
            fSet.Add(new tSensorGroupSystem(&fSet, nullptr, members.data(), static_cast<int32_t>(members.size())));
        fSet.fSensorGroup->SetKind(kKindSensorGroup);
        // One paced update takes the rating: the engine clock moves past the next check.
        fSetServices.fEngineTime += 200000.0;
        fSet.fSensorGroup->Update(0.05f);
        return *fSet.fSensorGroup;
    }
    tTractorSystem& Tractor()
    {
        const tSystemDescriptor descriptor = WholeSystem(kKindTractors, 2 * tIndividualShipSystem::kHealthPerBox);
        fSet.fTractor = fSet.Add(new tTractorSystem(&fSet, nullptr, &descriptor, 1));
        fSet.fTractor->SetKind(kKindTractorGroup);
        return *fSet.fTractor;
    }
};

TEST_F(SystemPanelsTest, TheSensorPanelSetsTheSensorGroupsWarfarePoints)
{
    tSensorGroupSystem& sensors = Sensors();
    ASSERT_EQ(sensors.GetStoredSensorRating(), 6);
    ShowArea6PanelOfKind(kKindSensorGroup);
    ASSERT_EQ(Scene(), "A6_SENSOR");
    EXPECT_TRUE(Concealed("cSensorCloak")) << "no cloak";
    EXPECT_TRUE(Concealed("cCloakButton"));
    // The commands run on from the one for a single point, so + 1 asks for 2 points and + 5 for 6.
    Press(tSensorPanel::kSetECCMto1 + 1);
    EXPECT_EQ(sensors.GetDesiredECCM(), 2);
    // Six ECM points use up the whole rating of 6, so the 2 ECCM points set before must go.
    Press(tSensorPanel::kSetECMto1 + 5);
    EXPECT_EQ(sensors.GetDesiredECM(), 6);
    EXPECT_EQ(sensors.GetDesiredECCM(), 0) << "the group's maximum";
    // The radio counts from no points: choice 3 means 2 points. ECM then drops from 6 to 4 to keep
    // the sum at 6.
    Choose("A6_SENSOR.ECCMRadio", 3, tSensorPanel::kECCMRadio);
    EXPECT_EQ(sensors.GetDesiredECCM(), 2);
    Choose("A6_SENSOR.ECMRadio", -1, tSensorPanel::kECMRadio);
    EXPECT_EQ(sensors.GetDesiredECM(), 4) << "an unreadable radio changes nothing";

    // Opened for the cloak, the panel sets the ship's sensor group.
    fSet.fCloak = fSet.Add(new tCloakSystem(&fSet, nullptr, nullptr, 0));
    fSet.fCloak->SetKind(kKindCloak);
    // Both panels use the same scene name, so an entry left from the first would let the check
    // below pass by itself.
    fServices.fScenes.clear();
    ShowArea6PanelOfKind(kKindCloak);
    ASSERT_EQ(Scene(), "A6_SENSOR");
    EXPECT_FALSE(Concealed("cSensorCloak"));
    Press(tSensorPanel::kSetECMto1);
    EXPECT_EQ(sensors.GetDesiredECM(), 1);
    fServices.fObserverMode = true;
    Press(tSensorPanel::kSetECMto1 + 2);
    EXPECT_EQ(sensors.GetDesiredECM(), 1) << "not driven here";
}

TEST_F(SystemPanelsTest, TheTractorsControlsFollowItsModesAndTheRotationGoesAsAMessage)
{
    tTractorSystem& tractor = Tractor();
    tractor.SetTractorMode(1);
    tractor.SetPowerLevel(3);
    tractor.SetRotateMode(2);
    ShowArea6PanelOfKind(kKindTractorGroup);
    ASSERT_EQ(Scene(), "A6_TRACTOR");
    // Mode 1 sets the escape control and mode 0 the hold control, with the other one at 0.
    EXPECT_EQ(fServices.fControls[tTractorPanel::kHoldControl], 0);
    EXPECT_EQ(fServices.fControls[tTractorPanel::kEscapeControl], 1);
    EXPECT_EQ(fServices.fControls[tTractorPanel::kEngageControl], 0);
    // The power template equals the level, while the rotation template is one above the mode: 2
    // gives 3.
    EXPECT_EQ(Template("A6_TRACTOR.mTractorPower"), 3);
    EXPECT_EQ(Template("A6_TRACTOR.mTractorRotate"), 3);

    Press(tTractorPanel::kTractorHold);
    EXPECT_EQ(tractor.GetTractorMode(), 0);
    EXPECT_EQ(fServices.fControls[tTractorPanel::kHoldControl], 1);
    EXPECT_EQ(fServices.fControls[tTractorPanel::kEscapeControl], 0);
    Press(tTractorPanel::kTractorEngage);
    EXPECT_TRUE(tractor.IsOnLine());
    EXPECT_EQ(fServices.fControls[static_cast<int32_t>(tTractorPanel::kTractorEngage)], 1);
    // The control of the command itself is checked right after the press, kEngageControl only
    // after an Update.
    CurrentArea6Panel()->Update();
    EXPECT_EQ(fServices.fControls[tTractorPanel::kEngageControl], 1);
    Press(tTractorPanel::kTractorEngage);
    EXPECT_FALSE(tractor.IsOnLine());

    // Level 5 is taken first; -1, 6 and 1000 must then be refused and leave the 5 in place.
    for (const int32_t level : {5, -1, 6, 1000}) {
        Choose("A6_TRACTOR.mTractorPower", level, tTractorPanel::kTractorPower);
        EXPECT_EQ(tractor.GetPowerLevel(), 5) << level;
    }

    // Emptied so that the counts below cover the rotation messages alone: left sends 0, right
    // sends 2.
    fServices.fMessages.clear();
    Press(tTractorPanel::kTractorRotateLeft);
    ASSERT_EQ(fServices.fMessages.size(), 1u);
    EXPECT_EQ(fServices.fMessages[0], (tState_Namespace_Tactical::tBattleNetMessage{
                                          static_cast<int32_t>(tNetMsgId::kRotateTractor), kShip, 0.0, {0}}));
    EXPECT_EQ(tractor.GetRotateMode(), 2) << "nothing changes here";
    Press(tTractorPanel::kTractorRotateRight);
    EXPECT_EQ(fServices.fMessages.back().fFields, std::vector<int32_t>{2});
    fServices.fObserverMode = true;
    Press(tTractorPanel::kTractorRotateLeft);
    EXPECT_EQ(fServices.fMessages.size(), 2u) << "not driven here";
}

}  // namespace
}  // namespace nSystemPanelsTest
