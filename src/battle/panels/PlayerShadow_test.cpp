/*
 * Checks the player shadow from both ends: what the controls read from its named values, and what
 * reaches the ship when a control changes one. The panel kit supplies the ship, its system set,
 * the message services and the area-6 seam. A typical test puts systems or weapons into the set,
 * binds the player, changes the ship's side and looks the values up by name. Values that are
 * mirrored must follow at once, while computed ones need a call of Refresh first. The player has
 * to go before the sets it observes, which the tear-down and the target test both see to.
 */
#include "battle/panels/PlayerShadow.h"

#include "Vantor/UI/Cast/CastTestSupport.h"
#include "battle/panels/testing/PanelKit.h"
#include "battle/screen/BattleNetMessages.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "ui/UIControlHelpers.h"
#include "values/StringValue.h"
#include "weapons/LumenarBank.h"
#include "weapons/PlasmaDRackTube.h"
#include "weapons/StandInWeapon.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nPlayerShadowTest {
namespace {

// The 96 names the controls may watch, in the order they are published.
const std::vector<std::string>& AllNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"PlayerRace", "WeaponArc", "WeaponHealth"};
        // Appends a family of four. With firstPlain the first name carries no digit, as in
        // "VrtStatus", "VrtStatus2" and so on.
        const auto four = [&n](const std::string& stem, bool firstPlain) {
            for (int i = 1; i <= 4; ++i)
                n.push_back(stem + (firstPlain && i == 1 ? "" : std::to_string(i)));
        };
        four("DisruptStatus", false);
        n.push_back("ShuttleStatus1");
        four("QRBStatus", false);
        four("FusionStatus", false);
        four("VrtStatus", true);
        four("MissileStatus", false);
        n.push_back("MultStatus1");
        four("QuellonStatus", false);
        four("PlasmaStatus", false);
        four("QXLStatus", false);
        // The sum is 3 names at the start, 8 families of 4, 2 single gauges and these 59, which
        // makes 96.
        for (const char* name :
             {"AMDStatus1",        "PlasmaDStatus1", "ScanPower",       "CloakPower",       "CloakStatus",
              "SpeedPower",        "DesireSpeed",    "MovementCost",    "ShieldEnergy",     "DesireShield",
              "ShieldPower",       "ExcessPower",    "HealthBar",       "BatteryIndicator", "TotalDesiredSystemPower",
              "TotalPowerUsed",    "PowerBar",       "PlayerShipPower", "DesiredLumenar",   "DesiredQRBRate",
              "QRBCapacitor",      "WeaponPower",    "TractorPower",    "OtherSysPower",    "ElecWarPower",
              "HeavyWeaponPower",  "DesiredTractor", "DesiredOtherSys", "DesiredElecWar",   "SystemPower",
              "DesireSystemPower", "NumShuttles",    "NumWeasels",      "QuickCharge",      "ECMstatus",
              "ECCMstatus",        "TargetECM",      "TargetECCM",      "TractorReady",     "NumProbes",
              "ProbeEnergy",       "MineTime",       "HETBar",          "NumSpareParts",    "RepairProgress",
              "Transporter1",      "Transporter2",   "Transporter3",    "Transporter4",     "Transporter5",
              "Transporter6",      "PseudoGauge",    "NumMissiles",     "NumBombs",         "EngineRepairProg",
              "NumFighters",       "NumAwayTeams",   "NumMines",        "NumPlasma"})
            n.push_back(name);
        return n;
    }();
    return names;
}

// A science officer whose charge the test sets.
class tChargedScience : public tScienceOfficerSystem {
public:
    // The base is built without descriptors; the tests need only its charge, which Refresh reads
    // through GetCharge.
    tChargedScience(tShipSystems* owner) : tScienceOfficerSystem(owner, nullptr, nullptr, 0) {}
    void Charge(float charge) { fCharge = charge; }
};

using nPanelKit::tPanelSet;

// Creates the player on first use, so a test can fill the set before anything is bound to it. The
// name lookups report a missing or wrongly typed value as a test failure and carry on.
class PlayerShadowTest : public nPanelKit::tPanelKit {
protected:
    static constexpr int32_t kOther = kShip + 1;

    void SetUp() override
    {
        tPanelKit::SetUp();
        // A desired speed other than 0 lets the tests tell a mirrored value from an untouched one.
        fSet.DesiredSpeedValue()->mSetValue(4.0f);
    }
    void TearDown() override
    {
        // The player goes first, while the values its shadows are attached to still exist.
        fPlayer.reset();
        // Puts the second ship's own set back if a test left a borrowed one in place, so the kit
        // tears down the ship as it made it.
        if (fOther != nullptr)
            tEntityShipTestAccess::Systems(*fOther) = fOtherOwnSet;
        tPanelKit::TearDown();
    }
    tActualPlayer& Player()
    {
        if (!fPlayer)
            fPlayer = std::make_unique<tActualPlayer>();
        return *fPlayer;
    }
    // Refresh follows the binding at once, so the computed values are filled in as well as the
    // mirrored ones.
    void Bind()
    {
        Player().BindShip(fShip);
        Player().Refresh();
    }
    tMinMaxFloat& Float(const char* name)
    {
        auto* value = dynamic_cast<tMinMaxFloat*>(Player().mFind(name));
        EXPECT_NE(value, nullptr) << name;
        static tMinMaxFloat none;
        return value != nullptr ? *value : none;
    }
    int32_t Int(const char* name)
    {
        auto* value = dynamic_cast<tValue<int32_t>*>(Player().mFind(name));
        EXPECT_NE(value, nullptr) << name;
        // -999 matches no value the tests expect, so a failed lookup can't pass as a right answer.
        return value != nullptr ? value->Get() : -999;
    }
    // The tests count on a new beam being selected and on line without further calls; otherwise
    // RefreshMultiple would leave it out.
    tLumenarBank* AddBeam(int32_t mount, int32_t arcCode)
    {
        auto* bank = fSet.AddWeapon(new tLumenarBank(&fSet, tBaseWeapon::tSpecRecord{6, 0, 0}), mount);
        bank->SetArcCode(arcCode);
        return bank;
    }

    tEntityShip* fOther = nullptr;
    tShipSystems* fOtherOwnSet = nullptr;
    std::unique_ptr<tActualPlayer> fPlayer;
};

TEST_F(PlayerShadowTest, EveryNameResolvesOnlyAfterBinding)
{
    // Keeps the list and the published count in step, so a name added to one alone is noticed.
    ASSERT_EQ(AllNames().size(), static_cast<size_t>(nPlayerShadow::kNameCount));
    // Before a ship is bound the connector must know none of the names.
    for (const std::string& name : AllNames())
        EXPECT_EQ(Player().mFind(name), nullptr) << name;
    Bind();
    for (const std::string& name : AllNames())
        EXPECT_NE(Player().mFind(name), nullptr) << name;
    // A control attaches through the connector by name.
    tShadowFloat control;
    tMinMaxFloat shown;
    // The target is set before connecting, so the value 4 has somewhere to arrive as soon as the
    // control is attached.
    control.SetTarget(&shown);
    Player().mConnect(&control, "DesireSpeed");
    EXPECT_EQ(shown.GetFloatValue(), 4.0f);
}

TEST_F(PlayerShadowTest, MissingSystemsShowZeroAndTheCloakItsEngineBoxes)
{
    // Bound with no engines, cloak, bay or probes in the set: the names must still resolve,
    // showing zeros and the cloak code for "none".
    Bind();
    EXPECT_EQ(Int("NumShuttles"), 0);
    EXPECT_EQ(Int("NumWeasels"), 0);
    EXPECT_EQ(Int("NumProbes"), 0);
    EXPECT_EQ(Float("ProbeEnergy").GetFloatValue(), 0.0f);
    EXPECT_EQ(Int("CloakStatus"), 3);
    EXPECT_EQ(Float("CloakPower").mGetMax(), 0.0f);

    // 640 health is 5 boxes of 128, the maximum expected of "CloakPower" below.
    const tSystemDescriptor impulse = WholeSystem(kKindImpulse, 640);
    fSet.fEngines = fSet.Add(new tEngineGroupSystem(&fSet, nullptr, &impulse, 1));
    ASSERT_EQ(fSet.fEngines->GetMaxHealth(), 640);
    fSet.fCloak = fSet.Add(new tCloakSystem(&fSet, nullptr, nullptr, 0));
    fSet.fCloak->SetCloakCost(1);
    fSet.fCloak->SetOnLine();
    ASSERT_TRUE(fSet.fCloak->IsOnLine());
    // The systems were added after the binding, and a plain Refresh finds them because it asks the
    // set for them each time.
    Player().Refresh();
    EXPECT_EQ(Int("CloakStatus"), 1);
    EXPECT_EQ(Float("CloakPower").mGetMax(), 5.0f);
    EXPECT_EQ(Float("CloakPower").GetFloatValue(), 5.0f);
    // Off line is told apart from absent: the code becomes 0, not 3, and the power drops to 0.
    fSet.fCloak->SetOffLine();
    Player().Refresh();
    EXPECT_EQ(Int("CloakStatus"), 0);
    EXPECT_EQ(Float("CloakPower").GetFloatValue(), 0.0f);
}

TEST_F(PlayerShadowTest, TheScanLevelFollowsTheScienceOfficersCharge)
{
    auto* science = fSet.Add(new tChargedScience(&fSet));
    fSet.fScience = science;
    Bind();
    struct tCase {
        float fCharge;
        float fScan;
    };
    // The cases take a partial charge, the exact threshold, a charge far above it, and last a
    // return to 0, which shows that the gauge also falls.
    for (const tCase& c : {tCase{1.5f, 1.5f * 0.3333f}, tCase{3.0f, 1.0f}, tCase{7.0f, 1.0f}, tCase{0.0f, 0.0f}}) {
        science->Charge(c.fCharge);
        Player().Refresh();
        EXPECT_FLOAT_EQ(Float("ScanPower").GetFloatValue(), c.fScan) << c.fCharge;
    }
    // Pins the factor by its product, since the first case computes its expectation with the same
    // expression.
    EXPECT_NEAR(1.5f * 0.3333f, 0.49995f, 1e-6f);
}

// Follows a dragged value through its write-back in three situations: the ship driven here, an
// observer, and no player ship. The message count and the shield value, once changed, must stay
// put in the last two.
TEST_F(PlayerShadowTest, DraggedValuesReachOnlyTheShipDrivenHere)
{
    Bind();
    EXPECT_EQ(fSet.DesiredSpeedValue()->GetFloatValue(), 4.0f) << "binding leaves the desired speed";
    EXPECT_TRUE(fServices.fMessages.empty());

    // Writing the published value is what a drag bar does; the write-back turns it into one
    // message and leaves the ship's own value alone.
    Float("DesireSpeed").mSetValue(6.0f);
    ASSERT_EQ(fServices.fMessages.size(), 1u);
    const tState_Namespace_Tactical::tBattleNetMessage& order = fServices.fMessages[0];
    EXPECT_EQ(order.fId, static_cast<int32_t>(tNetMsgId::kAdjustSpeedAbs));
    EXPECT_EQ(order.fTarget, kShip);
    EXPECT_EQ(order.fDelay, 250.0);
    ASSERT_EQ(order.fFields.size(), 1u);
    EXPECT_EQ(tState_Namespace_Tactical::FieldFloat(order.fFields[0]), 6.0f);
    EXPECT_EQ(fSet.DesiredSpeedValue()->GetFloatValue(), 4.0f) << "the speed goes as an order only";

    // A change of the ship's own value comes back through the mirror: no order.
    fSet.DesiredSpeedValue()->mSetValue(5.0f);
    // The mirror brings the change to the control's side without sending it out again, which would
    // otherwise make an endless exchange of orders.
    EXPECT_EQ(Float("DesireSpeed").GetFloatValue(), 5.0f);
    EXPECT_EQ(fServices.fMessages.size(), 1u);

    // The shield power takes the other way: it reaches the set directly through its setter,
    // without a message.
    Float("DesireShield").mSetValue(7.0f);
    EXPECT_EQ(fSet.DesiredPowerForShieldsValue()->GetFloatValue(), 7.0f);

    // Observing, the player's ship is not driven here.
    fServices.fObserverMode = true;
    Float("DesireSpeed").mSetValue(2.0f);
    Float("DesireShield").mSetValue(1.0f);
    EXPECT_EQ(fServices.fMessages.size(), 1u);
    EXPECT_EQ(fSet.DesiredPowerForShieldsValue()->GetFloatValue(), 7.0f);
    // Observing is switched off again, so that only the missing player ship can hold back the
    // writes that follow.
    fServices.fObserverMode = false;

    // Without a player ship the write-backs are released.
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(-1));
    // With no player ship Refresh calls ReleaseShip. The names still resolve afterwards, but
    // writing them changes nothing on the ship.
    Player().Refresh();
    Float("DesireSpeed").mSetValue(3.0f);
    Float("DesireShield").mSetValue(3.0f);
    EXPECT_EQ(fServices.fMessages.size(), 1u);
    EXPECT_EQ(fSet.DesiredPowerForShieldsValue()->GetFloatValue(), 7.0f);
}

TEST_F(PlayerShadowTest, SeveralSelectedWeaponsShowTheArcOfTheirCombinedMask)
{
    AddBeam(59, 6);
    AddBeam(60, 28);
    Bind();
    // Forgets the panels asked for during binding, so the checks below see only what the refreshes
    // ask for.
    fSeam.fShown.clear();
    Player().SelectMultiple();
    Player().Refresh();
    EXPECT_EQ(Int("WeaponArc"), 4) << "0x03F | 0x0FF = 0x0FF, first at code 4";
    // With two weapons selected the panel for several stays, so no other one may be requested.
    EXPECT_TRUE(fSeam.fShown.empty());

    // A mask no code has keeps the arc.
    auto* third = AddBeam(61, 37);
    // 0x0FF | 0x70F is 0x7FF, which stands nowhere in the table; the assertion keeps the next
    // check meaningful should the table change.
    ASSERT_EQ(nPlayerShadow::ArcCodeOfMask(0x0FF | nPlayerShadow::ArcMask(37)), -1);
    Player().Refresh();
    EXPECT_EQ(Int("WeaponArc"), 4);

    // One selected weapon shows its own panel; none clears it.
    fSet.GetWeapon(59)->SetSelected(false);
    fSet.GetWeapon(60)->SetSelected(false);
    Player().Refresh();
    // The third beam is the only one left, so it must be the weapon handed to the seam.
    ASSERT_EQ(fSeam.fShown.size(), 1u);
    EXPECT_EQ(fSeam.fShown[0], third);
    third->SetSelected(false);
    Player().Refresh();
    // A null panel is the request to show nothing.
    ASSERT_EQ(fSeam.fShown.size(), 2u);
    EXPECT_EQ(fSeam.fShown[1], nullptr);
}

TEST_F(PlayerShadowTest, ArcMasksAndTheirCodes)
{
    // The two codes used in the test of several weapons, checked here against the table itself.
    EXPECT_EQ(nPlayerShadow::ArcMask(6) | nPlayerShadow::ArcMask(28), 0x0FFu);
    EXPECT_EQ(nPlayerShadow::ArcCodeOfMask(0x0FF), 4);
    EXPECT_EQ(nPlayerShadow::ArcCodeOfMask(0x123), -1);
    // -1 and 70 lie just outside the table on either side.
    EXPECT_EQ(nPlayerShadow::ArcMask(-1), 0u);
    EXPECT_EQ(nPlayerShadow::ArcMask(70), 0u);
    // Code 57 is the last row with a mask; the rows after it are 0.
    EXPECT_EQ(nPlayerShadow::ArcMask(57), 0x3FFu);
}

TEST_F(PlayerShadowTest, SixOfEightTransportersFeedTheirRecords)
{
    // 8 * 128 health makes eight transporters, two more than the player publishes.
    const tSystemDescriptor transporters = WholeSystem(kKindTransporters, 8 * 128);
    fSet.fTransporters = fSet.Add(new tTransporterSystem(&fSet, nullptr, &transporters, 1));
    Bind();
    for (int i = 1; i <= 6; ++i) {
        auto* record = dynamic_cast<tValueTransporterStat*>(Player().mFind("Transporter" + std::to_string(i)));
        ASSERT_NE(record, nullptr);
        // The record's state must equal what the system reports; the names count from 1, the
        // system from 0.
        EXPECT_EQ(record->Get().fState, fSet.fTransporters->GetTransporterStatus(i - 1)) << i;
    }
    // The seventh exists on the ship but has no published name.
    EXPECT_EQ(Player().mFind("Transporter7"), nullptr);
}

TEST_F(PlayerShadowTest, ANewTargetReattachesTheTargetsSensorValues)
{
    fOther = fWorld.AddShip(kOther, {100, 0, 0});
    // Declared before the set that uses them, so they outlive it.
    nShipSysTest::tFakeShipServices otherServices;
    tPanelSet otherSet{otherServices};
    const std::vector<tSystemDescriptor> members = {WholeSystem(kKindSensors, 128)};
    otherSet.fSensorGroup =
        otherSet.Add(new tSensorGroupSystem(&otherSet, nullptr, members.data(), static_cast<int32_t>(members.size())));
    otherSet.fSensorGroup->ECMStatus().mSetRange(0.0f, 10.0f);
    otherSet.fSensorGroup->ECMStatus().mSetValue(3.0f);
    // The ship's own set is kept aside and has to be put back before otherSet, a local, goes out
    // of scope.
    fOtherOwnSet = tEntityShipTestAccess::Systems(*fOther);
    tEntityShipTestAccess::Systems(*fOther) = &otherSet;
    Bind();
    // Without a target the value reads 0, though the other ship already has 3.
    EXPECT_EQ(Float("TargetECM").GetFloatValue(), 0.0f);
    fShip->SetTargetID(kOther);
    // Refresh notices the changed target id and attaches the shadows to the other ship's sensors.
    Player().Refresh();
    EXPECT_EQ(Float("TargetECM").GetFloatValue(), 3.0f);
    // No Refresh comes between this change and its check, so only an attached shadow can deliver
    // the 4.
    otherSet.fSensorGroup->ECMStatus().mSetValue(4.0f);
    EXPECT_EQ(Float("TargetECM").GetFloatValue(), 4.0f) << "mirrored, not refreshed";
    fShip->SetTargetID(-1);
    Player().Refresh();
    EXPECT_EQ(Float("TargetECM").GetFloatValue(), 0.0f);
    // The player must detach from the other set's values before that set is destroyed at the end
    // of the test.
    fPlayer.reset();
    tEntityShipTestAccess::Systems(*fOther) = fOtherOwnSet;
    // Tells the tear-down that nothing is left to restore.
    fOther = nullptr;
}

// Runs one beam through the cases of the health code. The same repair order gives 2 where the ship
// is driven and 3 elsewhere, and 63 health rounds down to no box, which gives 1. Code 0 for a
// ready weapon is not among them.
TEST_F(PlayerShadowTest, TheWeaponHealthCodes)
{
    auto* beam = AddBeam(59, 0);
    struct tCase {
        const char* fLabel;
        bool fOnLine;
        bool fDrivenHere;
        bool fRepair;
        int32_t fHealth;
        int32_t fCode;
    };
    const tCase cases[] = {
        {"off line", false, true, false, 128, 2},
        {"under repair here", true, true, true, 128, 2},
        {"under repair elsewhere", true, false, true, 128, 3},
        {"below one box", true, true, false, 63, 1},
        {"whole, not ready", true, true, false, 128, 3},
        {"elsewhere, whole", true, false, false, 128, 3},
    };
    for (const tCase& c : cases) {
        // The beam is reused, so each case sets health, repair order and line state anew.
        beam->SetMaxHealth(128);
        beam->SetHealth(c.fHealth);
        if (c.fRepair)
            beam->SetRepairOrder(tRepairableShipSystem::kRepairFully, 0);
        else
            beam->CancelRepair();
        if (c.fOnLine)
            beam->SetOnLine();
        else
            beam->SetOffLine();
        // Confirms that the repair order was really given or withdrawn, since the expected code
        // depends on it.
        ASSERT_EQ(beam->HasRepairOrder(), c.fRepair) << c.fLabel;
        EXPECT_EQ(nPlayerShadow::GetWeaponHealthCode(*beam, c.fDrivenHere), c.fCode) << c.fLabel;
    }
}

TEST_F(PlayerShadowTest, APlasmaDRacksRefreshWritesTheRackTexts)
{
    auto* rack = fSet.AddWeapon(new tPlasmaDRackTube(&fSet, tBaseWeapon::tSpecRecord{38, 0, 0}), 50);
    rack->SetLastElementIndex(0);
    tValueI<tString> ready;
    // The rack texts are shown through named objects, so the test registers a text of its own as
    // "AMDReady" and reads it. Bind creates the player only after that.
    UISetNamedObject(&ready, "AMDReady");
    Bind();
    Player().SelectPlasmaD(rack);
    EXPECT_EQ(Player().GetShownMount(), 50);
    // The selection itself writes the count, before any further Refresh.
    EXPECT_EQ(nCastTest::Narrow(ready.mGetText()), std::to_string(rack->GetNumberLoaded()));
    rack->SetLastElementIndex(2);
    // Makes sure the count has changed and the text is out of date; otherwise the last check would
    // pass without the refresh doing anything.
    ASSERT_NE(nCastTest::Narrow(ready.mGetText()), std::to_string(rack->GetNumberLoaded()));
    Player().Refresh();
    EXPECT_EQ(nCastTest::Narrow(ready.mGetText()), std::to_string(rack->GetNumberLoaded()))
        << "the refresh wrote the ready count";
    // The text is local to the test, so its name is withdrawn before it goes.
    UITakeOwnNamedObject(&ready, "AMDReady");
}

TEST_F(PlayerShadowTest, NumPlasmaFollowsTheLauncherAfterItsSelection)
{
    auto* launcher = fSet.AddWeapon(new tStandInWeapon(&fSet, tBaseWeapon::tSpecRecord{12, 0, 0}), 51);
    tValue<int32_t>* shots = launcher->GetSpecialShotsValue();
    ASSERT_NE(shots, nullptr);
    shots->SetAndNotify(2);
    Bind();
    // The launcher already has 2 shots, but until it is selected the name shows the placeholder's
    // 0.
    EXPECT_EQ(Int("NumPlasma"), 0);
    Player().SelectPlasma(launcher);
    EXPECT_EQ(Int("NumPlasma"), 2);
    // Changed without a Refresh: the shadow now watches the launcher's own count.
    shots->SetAndNotify(1);
    EXPECT_EQ(Int("NumPlasma"), 1);
}

TEST_F(PlayerShadowTest, ShadowsOfAShipThatGoesAreDetached)
{
    Bind();
    auto* speed = fSet.DesiredSpeedValue();
    // Proves that something was attached, so that the empty list below means a detachment.
    EXPECT_FALSE(speed->mGetNotifiees().empty());
    // The speed value belongs to the set and outlives the player; a shadow left in its list would
    // be told of changes after its destruction.
    fPlayer.reset();
    EXPECT_TRUE(speed->mGetNotifiees().empty()) << "the shadow detaches itself when it goes";
}

}  // namespace
}  // namespace nPlayerShadowTest
