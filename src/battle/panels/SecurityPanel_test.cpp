// The security panel on the kit's ship: marines sent through the transporter of the ship
// driven here (at most 25, none without parties), the raid pause, the capture mode that
// outlives the panel and that missions of flag 0x10 refuse, and a new target clearing the
// raid queue.
#include "battle/panels/SecurityPanel.h"

#include "battle/panels/testing/PanelKit.h"
#include "battle/screen/InterfaceServices.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"

#include <gtest/gtest.h>

namespace nSecurityPanelTest {
namespace {

class tMission : public tState_Namespace_Tactical::tInterfaceServices {
public:
    // The flags come from a plain field, so a test can change the mission in the middle of its
    // run.
    uint32_t mGetMissionFlags() override { return fFlags; }
    uint32_t fFlags = 0;
};

class SecurityPanelTest : public nPanelKit::tPanelKit {
protected:
    void SetUp() override
    {
        tPanelKit::SetUp();
        // The capture mode is static and outlives every panel, so it is switched off before and
        // after each test; otherwise one test's choice would decide the next one's scene name.
        tSecurityPanel::SetCaptureMode(false);
        tState_Namespace_Tactical::SetInterfaceServices(&fMission);
        fSet.fBridgeGroup = fSet.Add(new tBridgeGroupSystem(&fSet, nullptr, nullptr, 0));
        fSet.fBridgeGroup->SetBoardingParties(30, true);
        fSet.fTransporters = fSet.Add(new tTransporterSystem(&fSet, nullptr, nullptr, 0));
        fSet.fSecurity = fSet.Add(new tSecurityOfficerSystem(&fSet, nullptr, nullptr, 0));
        fTarget = fWorld.AddShip(kShip + 5, {100, 0, 0});
    }
    void TearDown() override
    {
        tSecurityPanel::SetCaptureMode(false);
        // fMission dies with the fixture, so the global pointer to it is taken back here.
        tState_Namespace_Tactical::SetInterfaceServices(nullptr);
        tPanelKit::TearDown();
    }
    static void Press(tSecurityPanel& panel, uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        panel.HandleEvent(event);
    }
    tTransporterSystem& Transporters() { return *fSet.fTransporters; }

    tMission fMission;
    tEntityShip* fTarget = nullptr;
};

}  // namespace

TEST_F(SecurityPanelTest, SendingMarinesSendsAtMostTwentyFiveAndNoneWithoutParties)
{
    tSecurityPanel panel;
    EXPECT_EQ(panel.GetPanelNumber(), 5);
    struct tCase {
        int16_t fParties;
        uint32_t fCode;
        int32_t fMen;
    };
    // The cases trace the limit: 30 parties send 25 men, 7 send all 7, and 0 leave the count at
    // the -1 set beforehand. The order for one marine is not held back by the parties: with 0
    // aboard it still sets 1 man.
    for (const tCase& c :
         {tCase{30, tSecurityPanel::kSendAllMarines, 25}, tCase{7, tSecurityPanel::kSendAllMarines, 7},
          tCase{0, tSecurityPanel::kSendAllMarines, -1}, tCase{0, tSecurityPanel::kSendOneMarine, 1}}) {
        // Both values are put back for each case, since a refused order is recognised only by the
        // transporter keeping them: -1 men and mission 0.
        Transporters().SetNumberOfMen(-1);
        Transporters().SetTransporterMission(0);
        fSet.fBridgeGroup->SetBoardingParties(c.fParties, true);
        Press(panel, c.fCode);
        EXPECT_EQ(Transporters().GetNumberOfMen(), c.fMen) << c.fParties;
        EXPECT_EQ(Transporters().GetTransporterMission(), c.fMen > 0 ? tSecurityPanel::kMarineMission : 0);
    }
    // With 30 parties aboard the order would set 25 men, so a count that stays at -1 can only come
    // from observing.
    fSet.fBridgeGroup->SetBoardingParties(30, true);
    Transporters().SetNumberOfMen(-1);
    fServices.fObserverMode = true;
    Press(panel, tSecurityPanel::kSendAllMarines);
    EXPECT_EQ(Transporters().GetNumberOfMen(), -1) << "not driven here";
}

TEST_F(SecurityPanelTest, ThePauseInvertsTheOfficersFlag)
{
    tSecurityPanel panel;
    // The same code is sent twice: the first press suspends the raids and the second lets them run
    // again.
    Press(panel, tSecurityPanel::kPauseRaids);
    EXPECT_TRUE(fSet.fSecurity->AreRaidsSuspended());
    Press(panel, tSecurityPanel::kPauseRaids);
    EXPECT_FALSE(fSet.fSecurity->AreRaidsSuspended());
}

TEST_F(SecurityPanelTest, TheCaptureModeOutlivesThePanelButNotAMultiMission)
{
    {
        // The inner scopes destroy each panel before the next is built, so whatever the second one
        // finds must come from the static mode and not from a member.
        tSecurityPanel panel;
        EXPECT_EQ(panel.GetSceneName(), "A3_SECURITY");
        Press(panel, tSecurityPanel::kCapture);
        EXPECT_EQ(panel.GetSceneName(), "A3_SECURITY_CAPTURE");
    }
    {
        tSecurityPanel panel;
        EXPECT_TRUE(tSecurityPanel::IsCaptureMode());
        EXPECT_EQ(panel.GetSceneName(), "A3_SECURITY_CAPTURE");
        Press(panel, tSecurityPanel::kHitAndRun);
        EXPECT_EQ(panel.GetSceneName(), "A3_SECURITY");
        // Capture is switched on again on purpose, so that the false expected after the mission
        // flag is set cannot be a leftover of the hit and run press.
        Press(panel, tSecurityPanel::kCapture);
    }
    fMission.fFlags = tSecurityPanel::kMultiMissionFlag;
    tSecurityPanel panel;
    EXPECT_FALSE(tSecurityPanel::IsCaptureMode());
    EXPECT_EQ(panel.GetSceneName(), "A3_MultiSECURITY");
    // Pressing capture under the flag must change neither the mode nor the scene name.
    Press(panel, tSecurityPanel::kCapture);
    EXPECT_FALSE(tSecurityPanel::IsCaptureMode());
    EXPECT_EQ(panel.GetSceneName(), "A3_MultiSECURITY");
}

TEST_F(SecurityPanelTest, ANewTargetClearsTheRaidQueueAndNoTargetNamesTheEmptySchematic)
{
    tSecurityPanel panel;
    // No target has been set yet, which the panel reports as id -1 with the two "NoTgt" scenes.
    EXPECT_EQ(panel.GetTargetId(), -1);
    EXPECT_EQ(panel.GetHullScene(), "NoTgtHull");
    EXPECT_EQ(panel.GetSystemsScene(), "NoTgtSys");
    EXPECT_FALSE(panel.HasSchematic());

    // Two raids are queued while there is no target, so the count of 0 at the end shows that the
    // change of target emptied the queue.
    ASSERT_TRUE(fSet.fSecurity->AddRaidTarget(3));
    ASSERT_TRUE(fSet.fSecurity->AddRaidTarget(4));
    fShip->SetTargetID(fTarget->fID);
    AdvanceMillis(400.0);
    panel.Update();
    EXPECT_EQ(panel.GetTargetId(), fTarget->fID);
    EXPECT_EQ(fSet.fSecurity->GetRaidTargetCount(), 0);
    EXPECT_EQ(panel.GetOccupiedRaidSlots(), 0);
}

}  // namespace nSecurityPanelTest
