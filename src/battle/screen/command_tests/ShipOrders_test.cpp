// The ship orders of the battle screen on the player's ship: the speed and cloak repeat
// limits, the helm's messages, firing and its notices, the alert levels, the shield
// reinforcements and point defence.
#include "battle/screen/BattleNetMessages.h"
#include "battle/screen/PointDefence.h"
#include "battle/screen/command_tests/CommandTestWorld.h"
#include "entity/ship/EntityControlShip.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "weapons/StandInWeapon.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace nShipOrdersTest {

using namespace nCommandTest;
using tState_Namespace_Tactical::FloatField;
using tState_Namespace_Tactical::tBattleNetMessage;

class ShipOrders : public tCommandKit {
protected:
    // The sound calls that play a sample, cut down to the part from the word on, so that a call
    // ending in "sample 354" gives just "sample 354". Calls without the word between blanks are
    // left out, and the order of the calls is kept.
    std::vector<std::string> Samples() const
    {
        std::vector<std::string> samples;
        for (const std::string& call : fSound->fCalls)
            if (call.find(" sample ") != std::string::npos)
                samples.push_back(call.substr(call.find("sample")));
        return samples;
    }
};

TEST_F(ShipOrders, SpeedStepsLeaveAtMostOncePerTenthOfASecond)
{
    // The step at 0.05 s is dropped and the one at 0.12 s leaves. That one comes just 0.07 s after
    // the dropped step, so a dropped step does not start the wait again.
    const tBattleNetMessage faster{2, kShip, 250.0, {FloatField(1.0f)}};
    const tBattleNetMessage slower{2, kShip, 250.0, {FloatField(-1.0f)}};
    Run(0x1000D);
    AdvanceMillis(50.0);
    Run(0x1000D);
    AdvanceMillis(70.0);
    Run(0x1000E);
    EXPECT_EQ(fServices.fMessages, (std::vector<tBattleNetMessage>{faster, slower})) << "steps at 0, 0.05 and 0.12 s";

    fServices.fMessages.clear();
    fServices.fSessionState = 0;
    // Half a second is well past the repeat limit, so the silence that follows comes from the
    // missing session and not from the wait.
    AdvanceMillis(500.0);
    Run(0x1000D);
    EXPECT_TRUE(fServices.fMessages.empty()) << "no session, no speed order";
}

TEST_F(ShipOrders, NothingIsOrderedOfAShipThisMachineDoesNotDrive)
{
    struct tCase {
        const char* fWhat;
        int32_t fFilmState;
        bool fObserver;
    };
    for (const tCase& c : {tCase{"film", 2, false}, tCase{"observer", 0, true}}) {
        SCOPED_TRACE(c.fWhat);
        fServices.fFilmState = c.fFilmState;
        fServices.fObserverMode = c.fObserver;
        // Both records are emptied for each case, as the orders take two ways: the speed step
        // shows up in the services' messages, dock and hold among the messages the world has sent.
        fServices.fMessages.clear();
        fWorld.fSent.fSent.clear();
        AdvanceMillis(1000.0);
        Run(0x1000D);
        Run(0x10041);
        Run(0x10042);
        EXPECT_TRUE(fServices.fMessages.empty());
        EXPECT_TRUE(SentIds().empty());
    }
}

TEST_F(ShipOrders, TheHelmHeadsTowardTheHoverPointAndMovesToTheClickedPoint)
{
    struct tCase {
        int32_t fX, fY;
        int16_t fHeading;
    };
    // Headings are whole numbers: a point along +X gives 0 and one along +Y, a quarter turn on,
    // gives 2048.
    for (const tCase& c : {tCase{100, 0, 0}, tCase{0, 100, 2048}}) {
        fWorld.fSent.fSent.clear();
        fServices.fMouseX = c.fX;
        fServices.fMouseY = c.fY;
        // Both clocks move on by the same second, 1000 ms on one and 1000000 microseconds on the
        // other, so the second heading order comes a full second after the first.
        AdvanceMillis(1000.0);
        fWorld.fRealMicros += 1000000.0;
        Run(0x10023);
        EXPECT_EQ(SentIds(), std::vector<int32_t>{23}) << c.fX << ", " << c.fY;
        EXPECT_EQ(fShip->LastMoveInDirection().fDirection, c.fHeading);
    }
    fWorld.fSent.fSent.clear();
    fServices.fMouseX = 0;
    fServices.fMouseY = 0;
    Run(0x10023);
    EXPECT_TRUE(SentIds().empty()) << "the hover point on the ship gives no heading";

    // The mouse still rests at (0, 0), yet the order goes to (40, 30, 0): a move takes the point
    // carried by the command, not the hover point. The height stays 0.
    Run(0x10024, 0, 40, 30);
    EXPECT_EQ(SentIds(), std::vector<int32_t>{24});
    EXPECT_EQ(fShip->LastMoveTo().fPosition, tVector3(40.0f, 30.0f, 0.0f));
    fWorld.fSent.fSent.clear();
    Run(0x10024, 0, 900, 30);
    EXPECT_TRUE(SentIds().empty()) << "outside the view";
}

// Dock sends message 25 and hold sends 21, in the order of the commands, and both carry the ship's
// current target as their entity.
TEST_F(ShipOrders, DockAndHoldSendTheTarget)
{
    fShip->SetTargetID(4000);
    Run(0x10041);
    Run(0x10042);
    EXPECT_EQ(SentIds(), (std::vector<int32_t>{25, 21}));
    EXPECT_EQ(fShip->LastOrbit().fEntityID, 4000);
    EXPECT_EQ(fShip->LastHoldPosition().fEntityID, 4000);
}

TEST_F(ShipOrders, DockAndHoldSetTheHelmsOrderState)
{
    tEntityControl* control = fShip->GetControl();
    // A ship without a control gives a null helm here, so the test stops at the assertion below
    // instead of calling through a null pointer.
    tEntityControlShip* helm = control != nullptr ? control->AsShipHelm() : nullptr;
    ASSERT_NE(helm, nullptr);
    EXPECT_EQ(helm->GetOrderState(), 0);
    // Each order replaces the state of the one before: 0 with no order, 1 after dock, 2 after
    // hold, with no step back to 0 between them.
    Run(0x10041);
    EXPECT_EQ(helm->GetOrderState(), 1);
    Run(0x10042);
    EXPECT_EQ(helm->GetOrderState(), 2);
}

TEST_F(ShipOrders, CloakTogglesWaitThreeQuartersOfASecond)
{
    // The cloak lives on this test's stack and the set merely points to it. The pointer is cleared
    // at the end so that the set does not keep the address of a destroyed system. Other tests here
    // do the same with their systems.
    tCloakSystem cloak(&fSet, nullptr, nullptr, 0);
    cloak.SetCloakCost(10);
    fSet.fCloak = &cloak;
    // The checks compare with the starting state, so they hold whether the cloak begins on-line or
    // not. The press at 0.8 s counts although it follows the dropped one by 0.3 s: the wait runs
    // from the last toggle that was carried out.
    const bool first = cloak.IsOnLine();
    Run(0x10050);
    EXPECT_NE(cloak.IsOnLine(), first) << "at 0";
    AdvanceMillis(500.0);
    Run(0x10050);
    EXPECT_NE(cloak.IsOnLine(), first) << "at 0.5: dropped";
    AdvanceMillis(300.0);
    Run(0x10050);
    EXPECT_EQ(cloak.IsOnLine(), first) << "at 0.8";
    fSet.fCloak = nullptr;
}

TEST_F(ShipOrders, FiringPlaysItsSoundAndExplainsARefusal)
{
    Run(0x10107);
    EXPECT_EQ(fSet.fCalls, std::vector<std::string>{"fire 00"});
    // From here the ship reports a cloak, so the next fire command must not reach the set. Its
    // call list stays at the one shot fired before.
    fShip->SetCloakReport({1, 6, false});
    Run(0x10013);
    EXPECT_EQ(fSet.fCalls.size(), 1u) << "no fire while cloaked";
    ASSERT_EQ(fServices.fTexts.size(), 1u);
    // rfind with position 0 matches at the start of the text only, so this is a test of the
    // prefix. The digits after "0." are left open.
    EXPECT_EQ(fServices.fTexts[0].rfind("key NoFireCloak FFFF0000 0.", 0), 0u) << fServices.fTexts[0];
    // Two entries for two commands: the refused shot plays the same sample as the one that was
    // fired.
    EXPECT_EQ(Samples(), (std::vector<std::string>{"sample 354", "sample 354"}));

    // Without a session the command still plays the sample, the third by now, but it gives no
    // second notice: the text count stays at 1.
    fServices.fSessionState = 0;
    Run(0x10013);
    EXPECT_EQ(Samples().size(), 3u) << "the sound plays without a session";
    EXPECT_EQ(fServices.fTexts.size(), 1u);
}

// (control value, command, session state) and the set's calls, the control and the
// ship event after.
struct tAlertCase {
    int32_t fControl;
    uint32_t fCode;
    int32_t fSession;
    std::vector<std::string> fCalls;
    int32_t fLevel;
};

TEST_F(ShipOrders, AlertCommandsCallTheSetInTurn)
{
    // With a session, leaving red (2) first calls "standdown", and going from yellow (1) to 0
    // first calls "lower"; then comes the call for the new level. For example, 2 with 0x1000F
    // gives "standdown", "yellow" and level 1. Without a session the set hears at most "clear",
    // yet the level changes all the same.
    const std::vector<tAlertCase> cases = {
        {2, 0x1000F, 1, {"standdown", "yellow"}, 1},
        {0, 0x1000F, 1, {"yellow"}, 1},
        {0, 0x10010, 1, {"red"}, 2},
        {1, 0x10011, 1, {"lower", "clear"}, 0},
        {2, 0x10011, 1, {"standdown", "clear"}, 0},
        {1, 0x10011, 0, {"clear"}, 0},
        {2, 0x1000F, 0, {}, 1},
        {0, 0x10010, 0, {}, 2},
    };
    // The team set here comes back as the second number of the ship event, beside the event's
    // code, the ship and the new level.
    fShip->SetTeam(2, 0);
    for (const tAlertCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.fControl) + " " + std::to_string(c.fCode) + " " + std::to_string(c.fSession));
        fSet.fCalls.clear();
        fServices.fShipEvents.clear();
        fServices.fInterfaceEvents.clear();
        // The control holds the level before the command and the chosen level after it. The
        // screen's shown alert and the ship event must name that same level, with or without a
        // session.
        fServices.fControls[0x1009B] = c.fControl;
        fServices.fSessionState = c.fSession;
        Run(c.fCode);
        EXPECT_EQ(fSet.fCalls, c.fCalls);
        EXPECT_EQ(fServices.fControls[0x1009B], c.fLevel);
        EXPECT_EQ(State().GetAlertShown(), c.fLevel);
        EXPECT_EQ(fServices.fShipEvents, (std::vector<std::array<int32_t, 4>>{{0x200, 2, kShip, c.fLevel}}));
        EXPECT_EQ(fServices.fInterfaceEvents, std::vector<uint32_t>{0x100});
    }
}

// Reinforced shields before, the command's index and the reinforced shields after.
struct tShieldCase {
    std::set<int32_t> fBefore;
    int32_t fIndex;
    std::set<int32_t> fAfter;
};

TEST_F(ShipOrders, ShieldCommandsReinforceFacingsAndGroups)
{
    // Index 0 to 5 names a single facing, 42 plus the index, and toggles it. Index 6 to 9 names a
    // group: 6 is 42, 43 and 47; 7 is 44 to 46; 8 is 43 and 44; 9 is 46 and 47. A group with a
    // facing missing is filled up, so {42, 43} with 6 gains 47. A complete group is dropped and
    // other facings stay, so {46, 47, 42} with 9 leaves {42}.
    const std::vector<tShieldCase> cases = {
        {{}, 0, {42}},
        {{42}, 0, {}},
        {{}, 5, {47}},
        {{44}, 2, {}},
        {{42, 43}, 6, {42, 43, 47}},
        {{42, 43, 47}, 6, {}},
        {{45}, 7, {44, 45, 46}},
        {{44, 45, 46}, 7, {}},
        {{43}, 8, {43, 44}},
        {{43, 44}, 8, {}},
        {{46}, 9, {46, 47}},
        {{46, 47, 42}, 9, {42}},
    };
    for (const tShieldCase& c : cases) {
        SCOPED_TRACE(c.fIndex);
        fShields.fReinforced = c.fBefore;
        // The shield commands follow one another from 0x10125, so index 9 gives 0x1012E, the last
        // one before the point defence command 0x1012F.
        Run(0x10125 + static_cast<uint32_t>(c.fIndex));
        EXPECT_EQ(fShields.fReinforced, c.fAfter);
    }
}

TEST_F(ShipOrders, PointDefenceLeavesTheThirdAndGreatBeamsInItWhenSwitchedOff)
{
    std::vector<tBaseWeapon*> beams;
    const auto mount = [this](int32_t type, int32_t index) {
        tBaseWeapon* weapon = fSet.AddWeapon(new tStandInWeapon(&fSet, tBaseWeapon::tSpecRecord{type, 0, 0}), index);
        weapon->SetKind(type);
        return weapon;
    };
    // The five beam kinds sit at consecutive weapon indexes, 33 at the first one and 37 four
    // places on. The weapon of kind 0 at index 60 is the control: its firing mode 3 must survive
    // both commands.
    for (int32_t type : {33, 34, 35, 36, 37})
        beams.push_back(mount(type, tShipSystems::kFirstWeaponIndex + type - 33));
    tBaseWeapon* other = mount(0, 60);
    other->SetFiringMode(3);
    Run(0x1012F);
    for (tBaseWeapon* beam : beams)
        EXPECT_EQ(beam->GetFiringMode(), 12) << beam->GetKind();
    EXPECT_EQ(other->GetFiringMode(), 3) << "no beam";
    EXPECT_EQ(fWorld.fVoiceCues, std::vector<int32_t>{25});
    EXPECT_TRUE(tState_Namespace_Tactical::IsPointDefenceOn(*fShip));
    Run(0x1012F);
    // The order is that of the kinds 33 to 37. Switching off moves 33, 34 and 37 to mode 13, while
    // 35 and 36 stay in 12, the mode that switching on gave to all five.
    const std::vector<int32_t> modes = {13, 13, 12, 12, 13};
    for (size_t i = 0; i < beams.size(); ++i)
        EXPECT_EQ(beams[i]->GetFiringMode(), modes[i]) << beams[i]->GetKind();
    // Point defence counts as off although two beams are still in mode 12, so the answer cannot
    // come from looking for a beam in that mode.
    EXPECT_FALSE(tState_Namespace_Tactical::IsPointDefenceOn(*fShip));
    EXPECT_EQ(fWorld.fVoiceCues, std::vector<int32_t>{25}) << "no cue when switched off";
}

// Beams that stay in point defence when it is switched off do not keep it on: the
// ship's flag says what was chosen last.
TEST_F(ShipOrders, PointDefenceOfOnlyTheBeamsThatStayInItStillSwitchesOff)
{
    std::vector<tBaseWeapon*> beams;
    for (int32_t type : {35, 36}) {
        beams.push_back(fSet.AddWeapon(new tStandInWeapon(&fSet, tBaseWeapon::tSpecRecord{type, 0, 0}),
                                       tShipSystems::kFirstWeaponIndex + type - 35));
        beams.back()->SetKind(type);
    }
    // On, off and on again. The beams of kind 35 and 36 show mode 12 after each press, so their
    // modes cannot tell the three states apart. If the toggle went by them, the second press would
    // find point defence on and the third would too.
    const std::vector<bool> flags = {true, false, true};
    for (size_t i = 0; i < flags.size(); ++i) {
        SCOPED_TRACE(i);
        Run(0x1012F);
        EXPECT_EQ(fShip->GetPointDefenceFlag(), flags[i]);
        EXPECT_EQ(tState_Namespace_Tactical::IsPointDefenceOn(*fShip), flags[i]);
        for (tBaseWeapon* beam : beams)
            EXPECT_EQ(beam->GetFiringMode(), 12) << beam->GetKind();
    }
    EXPECT_EQ(fWorld.fVoiceCues, (std::vector<int32_t>{25, 25})) << "a cue each time it goes on";
}

TEST_F(ShipOrders, DefenceTractorsGoToTheMostOrToNone)
{
    // Three boxes of 128 each, matching the most of 3 beams that is set on the wanted value below.
    const tSystemDescriptor descriptor = WholeSystem(kKindTractors, 3 * 128);
    tTractorSystem tractor(&fSet, nullptr, &descriptor, 1);
    tractor.SeekerBeamsWanted().mSetMax(3.0f);
    fSet.fTractor = &tractor;
    struct tCase {
        float fBefore;
        float fAfter;
        bool fCue;
    };
    // Anything below the most goes up to it, with voice cue 26: 0, 1 and 2 all become 3. Only a
    // value already at 3 falls to 0, and then there is no cue.
    for (const tCase& c :
         {tCase{0.0f, 3.0f, true}, tCase{3.0f, 0.0f, false}, tCase{1.0f, 3.0f, true}, tCase{2.0f, 3.0f, true}}) {
        SCOPED_TRACE(c.fBefore);
        fWorld.fVoiceCues.clear();
        tractor.SeekerBeamsWanted().mSetValue(c.fBefore);
        Run(0x10132);
        EXPECT_EQ(tractor.SeekerBeamsWanted().Get(), c.fAfter);
        EXPECT_EQ(fWorld.fVoiceCues, c.fCue ? std::vector<int32_t>{26} : std::vector<int32_t>{});
    }
    fSet.fTractor = nullptr;
}

TEST_F(ShipOrders, PanelCommandsShowTheSystemsAreaSixPanelOnlyWhileThePanelsAreIn)
{
    auto* panels = dynamic_cast<nBattleKit::tKitInterface*>(State().mInterface());
    ASSERT_NE(panels, nullptr);
    const tSystemDescriptor descriptor = WholeSystem(kKindTractors, 2 * 128);
    tTractorSystem tractor(&fSet, nullptr, &descriptor, 1);
    // The tractor system exists here but the set does not point to it yet, so the command finds no
    // system to show.
    Run(0x10146);
    EXPECT_TRUE(panels->fArea6Panels.empty()) << "no tractor";
    fSet.fTractor = &tractor;
    Run(0x10146);
    Run(0x10145);
    // The kinds are listed in the order of the commands: 0x10146 shows the tractors' panel, then
    // 0x10145 the shields'.
    EXPECT_EQ(panels->fArea6Panels, (std::vector<int32_t>{tractor.GetKind(), fShields.GetKind()}));
    panels->fArea6Panels.clear();
    // Two states that block the panel are tried one after the other: first the panels are sliding,
    // then they stand still with slide state 0. Each must drop the command by itself, so the
    // sliding flag is cleared before the second try.
    panels->fSliding = true;
    Run(0x10146);
    panels->fSliding = false;
    panels->fSlideState = 0;
    Run(0x10146);
    EXPECT_TRUE(panels->fArea6Panels.empty()) << "sliding, then slid out";
    // The slide state was last set to 0 above, where the tractor command showed nothing. The red
    // alert command adds its panel even so.
    Run(0x10010);
    EXPECT_EQ(panels->fArea6Panels, std::vector<int32_t>{nBattleKit::tKitInterface::kMultiPanel})
        << "red alert shows the selected weapons' panel";
    fSet.fTractor = nullptr;
}

TEST_F(ShipOrders, ElectronicWarfareCommandsAskForTheirPoints)
{
    constexpr int32_t kBox = 128;
    const std::vector<tSystemDescriptor> descriptors = {WholeSystem(kKindSensors, 11 * kBox),
                                                        WholeSystem(kKindScanners, 3 * kBox),
                                                        WholeSystem(kKindSpecialSensors, kBox)};
    // The sensor group gets three descriptors, for sensors, scanners and special sensors. The
    // vector holding them is declared first and so outlives the group that is built from its data.
    tSensorGroupSystem sensors(&fSet, nullptr, descriptors.data(), static_cast<int32_t>(descriptors.size()));
    fSet.fSensorGroup = &sensors;
    fSetServices.fEngineTime += 200000.0;
    sensors.Update(0.05f);
    // 0x10122 asks for 6 points of ECM, 0x10124 for an even 3 and 3, and 0x10123 for 6 points of
    // ECCM. The even split stands in the middle so that each command has a value to change.
    Run(0x10122);
    EXPECT_EQ(sensors.GetDesiredECM(), 6);
    Run(0x10124);
    EXPECT_EQ(sensors.GetDesiredECM(), 3);
    EXPECT_EQ(sensors.GetDesiredECCM(), 3);
    Run(0x10123);
    EXPECT_EQ(sensors.GetDesiredECCM(), 6);
    fSet.fSensorGroup = nullptr;
}

TEST_F(ShipOrders, TheHelmOfficerSendsItsModeChanges)
{
    fSetServices.fHasShip = true;
    tHelmOfficerSystem helm(&fSet, nullptr, nullptr, 0);
    fSet.SetHelmOfficer(&helm);
    Run(0x1003F);
    Run(0x10040);
    const auto sent = fSetServices.fNet.Sent(tNetMsgId::kEnableShipModeChange);
    ASSERT_EQ(sent.size(), 2u);
    std::vector<int32_t> modes;
    for (const auto& message : sent) {
        // The sent message is read back from its bytes through the field table, so the test checks
        // what would arrive and not just what was asked for. A result above 0 means that the body
        // could be read.
        tNetMsg_kEnableShipModeChange body;
        ASSERT_TRUE(tNetMsg::mStreamIn(&body, tNetMsg_kEnableShipModeChange::mGetFieldTable(), message.fBody.data(),
                                       message.fBody.size()) > 0);
        modes.push_back(body.fValue);
    }
    EXPECT_EQ(modes, (std::vector<int32_t>{10, 6})) << "emergency deceleration, erratic manoeuvres";
    fSet.SetHelmOfficer(nullptr);
}

TEST_F(ShipOrders, EngineDoublingAsksTheEngineeringOfficerForTheOverload)
{
    fSetServices.fHasShip = true;
    // This first command finds no engineering officer and must send nothing. The count of exactly
    // one message further down covers both commands, so a message sent from here would fail it.
    Run(0x10061);
    tEngineeringOfficerSystem engineer(&fSet, nullptr, nullptr, 0);
    tEngineGroupSystem engines(&fSet, nullptr, nullptr, 0);
    fSet.fEngineeringOfficer = &engineer;
    fSet.fEngines = &engines;
    Run(0x10061);
    const auto sent = fSetServices.fNet.Sent(tNetMsgId::kEnableShipModeChange);
    ASSERT_EQ(sent.size(), 1u) << "none without the engineering officer";
    tNetMsg_kEnableShipModeChange body;
    ASSERT_TRUE(tNetMsg::mStreamIn(&body, tNetMsg_kEnableShipModeChange::mGetFieldTable(), sent[0].fBody.data(),
                                   sent[0].fBody.size()) > 0);
    EXPECT_EQ(body.fValue, 8);
    EXPECT_EQ(body.fMode, 1) << "the overload is off, so it is asked on";
    // The request is addressed to the ship itself.
    EXPECT_EQ(sent[0].fTarget, fSetServices.fShipID);
    fSet.fEngines = nullptr;
    fSet.fEngineeringOfficer = nullptr;
}

// The weapon commands and the firing mode, on-line state and shots after.
TEST_F(ShipOrders, AllWeaponCommandsReachEveryWeapon)
{
    std::vector<tStandInWeapon*> weapons;
    for (int32_t index : {49, 60, 72}) {
        weapons.push_back(fSet.AddWeapon(new tStandInWeapon(&fSet, tBaseWeapon::tSpecRecord{0, 0, 0}), index));
        weapons.back()->SetKind(0);
    }
    // Mode 1 is set first, so that the mode 0 checked after the next command is a change and not
    // just what a new weapon might start with. The third command takes the weapons off-line and
    // leaves the firing mode unchecked.
    Run(0x100EF);
    for (tStandInWeapon* weapon : weapons)
        EXPECT_EQ(weapon->GetFiringMode(), 1);
    Run(0x100EE);
    for (tStandInWeapon* weapon : weapons)
        EXPECT_EQ(weapon->GetFiringMode(), 0);
    Run(0x100ED);
    for (tStandInWeapon* weapon : weapons)
        EXPECT_FALSE(weapon->IsOnLine());
}

TEST_F(ShipOrders, TheTransporterBombKeyAimsOnlyWithABombAboard)
{
    tWeaponsOfficerSystem officer(&fSet, nullptr, nullptr, 0);
    fSet.SetWeaponsOfficer(&officer);
    Run(0x100CE);
    // The mouse mode is read after a frame has passed, in both halves of the test, so the check
    // without a bomb is as strict as the one with bombs.
    Frame();
    EXPECT_EQ(State().GetMouseMode(), 0) << "no bomb";
    officer.SetTransporterBombs(2);
    Run(0x100CE);
    Frame();
    EXPECT_EQ(State().GetMouseMode(), 1);
    EXPECT_EQ(fServices.fCursors.back(), "TransOK");
    fSet.SetWeaponsOfficer(nullptr);
}

TEST_F(ShipOrders, LayMineAsksTheWeaponsOfficerForATransporterBombOnceAMineIsReady)
{
    fSetServices.fHasShip = true;
    tWeaponsOfficerSystem officer(&fSet, nullptr, nullptr, 0);
    fSet.SetWeaponsOfficer(&officer);
    officer.SetTransporterBombs(2);
    // The command comes too early, before a mine is ready. Exactly one message is expected at the
    // end, so this early command must not be kept and carried out later as a second mine.
    Run(0x1004E);
    officer.PayHolding(0.0f, 0.0f);
    EXPECT_TRUE(fSetServices.fNet.Sent(tNetMsgId::kLayMine).empty()) << "no mine ready";
    // A large second payment makes the mine ready, which the assertion confirms before the command
    // is given again.
    officer.PayHolding(0.0f, 1000.0f);
    ASSERT_TRUE(officer.IsMineReady());
    Run(0x1004E);
    // The officer gets a PayHolding call after each command before the messages are read. Paying
    // nothing is enough here, as the mine was paid for above. The mine takes one of the 2 bombs
    // and leaves 1.
    officer.PayHolding(0.0f, 0.0f);
    const auto mines = fSetServices.fNet.Sent(tNetMsgId::kLayMine);
    ASSERT_EQ(mines.size(), 1u);
    tNetMsg_kLayMine body;
    ASSERT_GT(
        tNetMsg::mStreamIn(&body, tNetMsg_kLayMine::mGetFieldTable(), mines[0].fBody.data(), mines[0].fBody.size()), 0);
    EXPECT_EQ(body.fMineType, 0) << "a transporter bomb without Shift";
    EXPECT_EQ(officer.GetTransporterBombs(), 1);
    fSet.SetWeaponsOfficer(nullptr);
}

// A click in the transport aim at the surface reach from the ship lays the transporter
// bomb there; a little farther, nothing.
TEST_F(ShipOrders, TransportToPointReachesFiftyFromTheShipsSurface)
{
    constexpr int32_t kTarget = 4000;
    fSetServices.fHasShip = true;
    fSetServices.fShipID = kShip;
    fSetServices.fTargetID = kTarget;
    fSetServices.fOthers[kTarget] = {{30, 0, 0}, 0, -1};
    fSetServices.fShips[kTarget] = {};
    fSetServices.fSurfaceDistances[kShip] = 10.0f;
    const std::vector<tSystemDescriptor> sensing = {
        WholeSystem(kKindSensors, 3 * 128), WholeSystem(kKindScanners, 3 * 128), WholeSystem(kKindSpecialSensors, 128)};
    tSensorGroupSystem sensors(&fSet, nullptr, sensing.data(), static_cast<int32_t>(sensing.size()));
    ASSERT_GE(sensors.GetSensorRating(), 6) << "every lock holds";
    const tSystemDescriptor transporting = WholeSystem(kKindTransporters, 6 * 128);
    tTransporterSystem transporters(&fSet, nullptr, &transporting, 1);
    int32_t bombs = 3;
    // The supply answers true while bombs remain and takes one each time: three calls succeed and
    // a fourth would be refused. It captures the count by reference, so the calls share it.
    transporters.SetBombSupply([&bombs] { return bombs-- > 0; });
    tWeaponsOfficerSystem officer(&fSet, nullptr, nullptr, 0);
    officer.SetTransporterBombs(3);
    fSet.fSensorGroup = &sensors;
    fSet.fTransporters = &transporters;
    fSet.SetWeaponsOfficer(&officer);
    fSetServices.fEngineTime += 200000.0;
    transporters.Update(1.0f);
    ASSERT_TRUE(transporters.CanTransport());

    struct tCase {
        float fRadius;
        size_t fMines;
    };
    // The click lies 60 from the ship's centre. With radius 9.9 the surface is 50.1 away and
    // nothing is laid; with 10.0 it is exactly 50 away, which still counts as in reach. Sent
    // messages are not cleared between the cases, so the refused one has to come first.
    for (const tCase& c : {tCase{9.9f, 0}, tCase{10.0f, 1}}) {
        SCOPED_TRACE(c.fRadius);
        fShip->SetRadius(c.fRadius);
        Run(0x10029, 0, 60, 0);
        const auto mines = fSetServices.fNet.Sent(tNetMsgId::kLayMine);
        ASSERT_EQ(mines.size(), c.fMines) << "the point lies " << 60.0f - c.fRadius << " from the surface";
    }
    tNetMsg_kLayMine body;
    const auto mines = fSetServices.fNet.Sent(tNetMsgId::kLayMine);
    ASSERT_GT(
        tNetMsg::mStreamIn(&body, tNetMsg_kLayMine::mGetFieldTable(), mines[0].fBody.data(), mines[0].fBody.size()), 0);
    EXPECT_EQ(body.fPosition, tVector3(60.0f, 0.0f, 0.0f));
    fSet.SetWeaponsOfficer(nullptr);
    fSet.fTransporters = nullptr;
    fSet.fSensorGroup = nullptr;
}

// A wild weasel leaves only with one aboard and the bay ready, with the launch sound.
TEST_F(ShipOrders, AWildWeaselLaunchesOnlyWithOneAboardAndTheBayReady)
{
    fSetServices.fHasShip = true;
    fSetServices.fShipID = kShip;
    const tSystemDescriptor whole = WholeSystem(kKindShuttleBay, 4 * 128);
    tShuttleBaySystem bay(&fSet, nullptr, &whole, 1);
    fSet.fShuttleBay = &bay;
    struct tCase {
        int32_t fWeasels;
        float fReadiness;
        size_t fLaunched;
    };
    // Each of the first two cases fails one condition: no weasel with a ready bay, then a weasel
    // with the bay at 0.5. Only the third meets both, so one seeker message and sample 131 are
    // expected there and nothing in the others.
    for (const tCase& c : {tCase{0, 1.0f, 0}, tCase{1, 0.5f, 0}, tCase{1, 1.0f, 1}}) {
        SCOPED_TRACE(std::to_string(c.fWeasels) + " " + std::to_string(c.fReadiness));
        fSound->fCalls.clear();
        fSetServices.fNet.fQueued.clear();
        bay.SetWildWeaselCount(c.fWeasels);
        bay.GetBayReadiness(0)->mSetValue(c.fReadiness);
        Run(0x10057);
        EXPECT_EQ(fSetServices.fNet.Sent(tNetMsgId::kCreateSeeker).size(), c.fLaunched);
        EXPECT_EQ(Samples(), c.fLaunched != 0 ? std::vector<std::string>{"sample 131"} : std::vector<std::string>{})
            << "the launch sound with the launch only";
    }
    // The launch in the last case used up the one weasel aboard.
    EXPECT_EQ(bay.GetWildWeaselCount(), 0);
    fSet.fShuttleBay = nullptr;
}

TEST_F(ShipOrders, FleeNeedsTheSession)
{
    Run(0x10012);
    fServices.fSessionState = 0;
    Run(0x10012);
    // Two commands but a single "flee": the second, given without a session, never reached the
    // set.
    EXPECT_EQ(fSet.fCalls, std::vector<std::string>{"flee"});
}

}  // namespace nShipOrdersTest
