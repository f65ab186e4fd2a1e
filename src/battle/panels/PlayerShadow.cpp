/*
 * Binds the values the battle panels read by name to the systems of one ship, and carries the
 * player's changes back to it. Mirrors listen to a ship value and copy it into a published value
 * owned here; for six rows a write-back listens to that published value and hands changes to
 * WriteBack, which checks them and orders the ship. BindShip runs the sequence: reset, publish,
 * wire targets, attach to the ship, publish the rest. The bound ship is remembered by id and
 * system set, and both are compared again before an adapter is handed out or an order is given.
 */
#include "battle/panels/PlayerShadow.h"

#include "battle/panels/Area6PanelSeam.h"
#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleNetMessages.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/power/BatterySystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/UIBayAdapters.h"
#include "shipsys/set/UIShipSystemAdapter.h"
#include "shipsys/systems/ProbeSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "values/StringValue.h"

#include <algorithm>
#include <cmath>

namespace nPlayerShadowBinding {
namespace {

using tSource = tMinMaxFloat* (*)(tShipSystems&);

// A value of the system set, its published name, the text it is also written as (null:
// none) and its write-back (-1: none).
struct tSetRow {
    // The name under which PublishRest publishes the row's entry in fSetValues.
    const char* fName;
    // Becomes the mirror's name in WireTargets. It may differ from the published name:
    // TractorPower is written as TractorGauge.
    const char* fText;
    // Counterpart of kWriteBackRows and must agree with it: DesiredLumenar is row 12 and has 3
    // here, and kWriteBackRows[3] is 12.
    int32_t fWriteBack;
    // Takes the set as an argument, so the table itself holds no pointer into a ship. It may
    // answer null, as the rows that go through List do when the set has no system list.
    tSource fSource;
};

// May be null; the rows that use it test for that before taking the address of a member.
tIndividualShipSystemList* List(tShipSystems& set)
{
    return set.GetSystemList();
}

// clang-format off
const tSetRow kSetRowTable[tActualPlayer::kSetRows] = {
    {"SpeedPower", nullptr, -1, [](tShipSystems& s) { return s.CurrentSpeedValue(); }},
    {"DesireSpeed", nullptr, 0, [](tShipSystems& s) { return s.DesiredSpeedValue(); }},
    {"MovementCost", "MovementCost", -1, [](tShipSystems& s) { return s.PowerUsedForSpeedValue(); }},
    {"ShieldEnergy", nullptr, -1, [](tShipSystems& s) { return s.PowerUsedForShieldsValue(); }},
    {"DesireShield", nullptr, 1, [](tShipSystems& s) { return s.DesiredPowerForShieldsValue(); }},
    {"ShieldPower", "ShieldPower", -1, [](tShipSystems& s) { return s.ShieldReserveValue(); }},
    {"ExcessPower", "ExcessPower", -1, [](tShipSystems& s) { return s.ExcessPowerValue(); }},
    {"HealthBar", nullptr, -1, [](tShipSystems& s) { return s.HealthValue(); }},
    {"BatteryIndicator", nullptr, -1, [](tShipSystems& s) { return s.BatteryChargeRatioValue(); }},
    {"TotalDesiredSystemPower", nullptr, 2, [](tShipSystems& s) { return s.TotalDesiredPowerValue(); }},
    {"TotalPowerUsed", "TotalPowerUsed", -1, [](tShipSystems& s) { return s.TotalPowerUsedValue(); }},
    {"PowerBar", nullptr, -1, [](tShipSystems& s) { return s.EnginePowerRatioValue(); }},
    {"DesiredLumenar", nullptr, 3, [](tShipSystems& s) { return s.DesiredLumenarRateValue(); }},
    {"DesiredQRBRate", nullptr, 4, [](tShipSystems& s) { return s.DesiredQRBRateValue(); }},
    {"QRBCapacitor", nullptr, -1, [](tShipSystems& s) { return s.QRBChargeValue(); }},
    {"WeaponPower", "WeaponPower", -1, [](tShipSystems& s) { return List(s) ? &List(s)->WeaponsUsed() : nullptr; }},
    {"TractorPower", "TractorGauge", -1, [](tShipSystems& s) { return List(s) ? &List(s)->TractorUsed() : nullptr; }},
    {"OtherSysPower", "OtherSysPower", -1, [](tShipSystems& s) { return List(s) ? &List(s)->OtherUsed() : nullptr; }},
    {"ElecWarPower", "ElecWarPower", -1,
     [](tShipSystems& s) { return List(s) ? &List(s)->SensorGroupUsed() : nullptr; }},
    {"HeavyWeaponPower", nullptr, -1, [](tShipSystems& s) { return List(s) ? &List(s)->WeaponsAsked() : nullptr; }},
    {"DesiredTractor", nullptr, -1, [](tShipSystems& s) { return List(s) ? &List(s)->TractorAsked() : nullptr; }},
    {"DesiredOtherSys", nullptr, -1, [](tShipSystems& s) { return List(s) ? &List(s)->OtherAsked() : nullptr; }},
    {"DesiredElecWar", nullptr, -1,
     [](tShipSystems& s) { return List(s) ? &List(s)->SensorGroupAsked() : nullptr; }},
    {"SystemPower", nullptr, -1, [](tShipSystems& s) { return List(s) ? &List(s)->TotalUsed() : nullptr; }},
    {"DesireSystemPower", nullptr, 5, [](tShipSystems& s) { return List(s) ? &List(s)->TotalAsked() : nullptr; }},
};
// clang-format on

// The set row of each write-back.
constexpr int32_t kWriteBackRows[tActualPlayer::kWriteBacks] = {1, 4, 9, 12, 13, 24};
// The published row before which "PlayerShipPower" is published.
constexpr int32_t kShipPowerBeforeRow = 12;

// Indexed by the family constants, so the rows must keep the order of those constants. The names
// are spelled out because they follow no single pattern: the first Vortane name has no number.
const char* const kStatusNames[tActualPlayer::kFamilies][4] = {
    {"DisruptStatus1", "DisruptStatus2", "DisruptStatus3", "DisruptStatus4"},
    {"QRBStatus1", "QRBStatus2", "QRBStatus3", "QRBStatus4"},
    {"FusionStatus1", "FusionStatus2", "FusionStatus3", "FusionStatus4"},
    {"VrtStatus", "VrtStatus2", "VrtStatus3", "VrtStatus4"},
    {"MissileStatus1", "MissileStatus2", "MissileStatus3", "MissileStatus4"},
    {"QuellonStatus1", "QuellonStatus2", "QuellonStatus3", "QuellonStatus4"},
    {"PlasmaStatus1", "PlasmaStatus2", "PlasmaStatus3", "PlasmaStatus4"},
    {"QXLStatus1", "QXLStatus2", "QXLStatus3", "QXLStatus4"},
};

// Paired by index with fTextValues and fTextShadows in WireTargets; moving a name shows another
// value under it.
const char* const kTextNames[tActualPlayer::kTexts] = {"MissileReady", "MissileReload", "RackNumber", "TotalMarines",
                                                       "AMDReady",     "AMDPerRack",    "AMDReloads"};

// Sent along in the speed order that WriteBack queues.
constexpr double kSpeedOrderDelay = 250.0;

}  // namespace
}  // namespace nPlayerShadowBinding

using namespace nPlayerShadowBinding;

// Handles the ship value going away while this mirror still listens to it. Rows without a
// write-back have a null fWriteBack and go straight to the base handling.
void tActualPlayer::tMirror::mOnNotify(int32_t code)
{
    // The ship value goes: its write-back must not reach it any more.
    if (code == tNotifier::kDetached && fWriteBack != nullptr)
        fWriteBack->SetTarget(nullptr);
    // Comes after the cut, so whatever the base class does to the published value on a detach
    // cannot turn into an order.
    tShadowGaugeStr::mOnNotify(code);
}

// Stores nothing: as the target of a write-back it turns a written value into a call with its own
// row number, 0 to 5. Without an owner the value is dropped.
void tActualPlayer::tOrderValue::mSetValue(float value)
{
    if (fOwner != nullptr)
        fOwner->WriteBack(fRow, value);
}

// Ties the six write-backs together once for the object's lifetime. The orders keep a pointer to
// this object and the mirrors keep pointers into fWriteBacks, so the object must stay at one
// address.
tActualPlayer::tActualPlayer()
{
    for (int32_t i = 0; i < kWriteBacks; ++i) {
        fOrders[static_cast<size_t>(i)].fOwner = this;
        fOrders[static_cast<size_t>(i)].fRow = i;
        // The mirror is found by set row, the write-back by its own number: for i = 2 the mirror
        // of row 9 gets write-back 2.
        fSetMirrors[static_cast<size_t>(kWriteBackRows[i])].fWriteBack = &fWriteBacks[static_cast<size_t>(i)];
    }
    for (tValueTransporterStat& stat : fTransporters)
        stat.Set(tTransData{-1, 0.0f, 0.0f, 0.0f});
}

// Cuts the write-backs while all members still exist, so that no change during their destruction
// is passed on as an order.
tActualPlayer::~tActualPlayer()
{
    ReleaseShip();
}

// Answers the adapter of a system, building it on the first request and the same one afterwards. A
// null system, or one that belongs to another set than the bound one, gets null. The adapter stays
// owned here and ends with DropAdapters, so callers must not keep the pointer across a change of
// ship.
tUIShipSystem* tActualPlayer::SystemAdapter(tIndividualShipSystem* system)
{
    tShipSystems* set = BoundSystems();
    if (system == nullptr || set == nullptr || system->GetOwner() != set)
        return nullptr;
    // The index operator adds an empty slot for a new system; the reference lets the next step
    // fill that slot in place.
    std::unique_ptr<tUIShipSystemAdapter>& adapter = fAdapters[system];
    if (!adapter)
        adapter = std::make_unique<tUIShipSystemAdapter>(*system);
    return adapter.get();
}

// Compares addresses and never reads through the system pointer. It uses find, so asking about an
// unknown system adds no slot.
bool tActualPlayer::IsAdapterOf(const tUIShipSystem& adapter, const tIndividualShipSystem* system) const
{
    const auto found = fAdapters.find(system);
    return found != fAdapters.end() && found->second.get() == &adapter;
}

// The bay is looked up on each call, but the adapter is built just once. It is not compared with
// the bay found, so it relies on DropAdapters having run whenever another ship was attached.
tUIShuttleBay* tActualPlayer::ShuttleBayAdapter()
{
    tShipSystems* set = BoundSystems();
    tShuttleBaySystem* bay = set != nullptr ? set->GetShuttleBay() : nullptr;
    if (bay == nullptr)
        return nullptr;
    if (!fBayAdapter)
        fBayAdapter = std::make_unique<tUIShuttleBayAdapter>(*bay);
    return fBayAdapter.get();
}

// Follows the same pattern as the shuttle bay: null without a bound set or transporters, otherwise
// one adapter kept until DropAdapters.
tUITransporter* tActualPlayer::TransporterAdapter()
{
    tShipSystems* set = BoundSystems();
    tTransporterSystem* transporters = set != nullptr ? set->GetTransporters() : nullptr;
    if (transporters == nullptr)
        return nullptr;
    if (!fTransporterAdapter)
        fTransporterAdapter = std::make_unique<tUITransporterAdapter>(*transporters);
    return fTransporterAdapter.get();
}

// The adapters were built on systems of the bound set, so this must run whenever that set changes.
// Pointers handed out earlier are dead afterwards.
void tActualPlayer::DropAdapters()
{
    fAdapters.clear();
    fBayAdapter.reset();
    fTransporterAdapter.reset();
}

// Touches just the adapters that were asked for before; none is built here.
void tActualPlayer::RefreshAdapters()
{
    for (auto& [system, adapter] : fAdapters)
        adapter->mRefresh();
    if (fBayAdapter)
        fBayAdapter->mRefresh();
    if (fTransporterAdapter)
        fTransporterAdapter->mRefresh();
}

// Finds the ship again by id on each call instead of keeping a pointer to it. fBoundSet is only
// compared, never read through, so a ship that is gone, or that has since received another set,
// answers null.
tShipSystems* tActualPlayer::BoundSystems() const
{
    tEntityShip* ship = fShipId >= 0 ? nBattlePanels::PanelShipById(fShipId) : nullptr;
    return ship != nullptr && ship->GetSystems() == fBoundSet ? ship->GetSystems() : nullptr;
}

// Leaves the state of no ship: id -1 makes BoundSystems answer null, and with it the three adapter
// getters. Write-backs are cut first so that nothing is ordered while the rest is cleared.
void tActualPlayer::ReleaseShip()
{
    for (tShadowDragBar& writeBack : fWriteBacks)
        writeBack.SetTarget(nullptr);
    DropAdapters();
    fShipId = -1;
    fBoundSet = nullptr;
}

// Turns a changed published value into an order to the ship. The row is the write-back number, not
// the set row. An order passes only if the player drives the bound ship and that ship still has
// the bound set.
void tActualPlayer::WriteBack(int32_t row, float value)
{
    tEntityShip* ship = nBattlePanels::PanelDrivenShip();
    // Finiteness is tested before the clamp because a NaN compares false with both limits and
    // would come through it unchanged.
    if (ship == nullptr || ship->fID != fShipId || !std::isfinite(value))
        return;
    tShipSystems* set = ship->GetSystems();
    if (set == nullptr || set != fBoundSet)
        return;
    tMinMaxFloat* source = kSetRowTable[kWriteBackRows[row]].fSource(*set);
    if (source == nullptr)
        return;
    // Limits the request to the ship value's own range: with a range of 0 to 30, a request of 35
    // becomes 30. Clamping comes before the comparison below, so a request beyond a limit already
    // reached gives no order.
    value = std::clamp(value, source->mGetMin(), source->mGetMax());
    // The mirror's own copy of the ship's value comes back here unchanged: no order.
    if (!FloatMovedEnough(source->GetFloatValue(), value))
        return;
    switch (row) {
    // Speed is not set on the ship here; it is queued as a message with the ship's id, the delay
    // and the value.
    case 0:
        tState_Namespace_Tactical::BattleScreenServices().mQueueMessage(
            {static_cast<int32_t>(tNetMsgId::kAdjustSpeedAbs),
             ship->fID,
             kSpeedOrderDelay,
             {tState_Namespace_Tactical::FloatField(value)}});
        break;
    case 1:
        set->SetDesiredPowerForShields(value);
        break;
    // Write-back 3 is set row 12, DesiredLumenar.
    case 3:
        set->SetDesiredLumenarRate(value);
        break;
    case 4:
        set->SetDesiredQRBRate(value);
        break;
    // Write-backs 2 and 5, the two desired system power totals, have no setter of their own here
    // and are written straight into the ship's value.
    default:
        source->mSetValue(value);
        break;
    }
}

// Brings the weapon gauges back to empty before another ship is shown.
void tActualPlayer::ResetWeaponValues()
{
    const auto reset = [](tMinMaxFloat& value) {
        // The range goes first, so the zero is set against the new limits and not those left by
        // the previous ship.
        value.mSetRange(0.0f, 1.0f);
        value.mSetValue(0.0f);
    };
    for (int32_t family = 0; family < kFamilies; ++family) {
        // The four QRB values keep their range and value, though PublishFirst publishes them like
        // the others.
        if (family == kQRB)
            continue;
        for (tMinMaxFloat& value : fStatus[static_cast<size_t>(family)])
            reset(value);
    }
    for (tMinMaxFloat* value : {&fMultStatus1, &fAMDStatus1, &fPlasmaDStatus1, &fShuttleStatus1})
        reset(*value);
    fWeaponHealth.SetAndNotify(0);
}

// Publishes the values that BindShip has set or reset itself and that need no mirror. The order is
// written out by hand and differs from that of kStatusNames, with single gauges between the
// families.
void tActualPlayer::PublishFirst()
{
    SetNamedValue(&fPlayerRace, "PlayerRace");
    SetNamedValue(&fWeaponArc, "WeaponArc");
    SetNamedValue(&fWeaponHealth, "WeaponHealth");
    // Publishes the four mounts of one family under the names of its row.
    const auto family = [this](int32_t f) {
        for (int32_t i = 0; i < 4; ++i)
            SetNamedValue(&fStatus[static_cast<size_t>(f)][static_cast<size_t>(i)], kStatusNames[f][i]);
    };
    family(kDisruptor);
    SetNamedValue(&fShuttleStatus1, "ShuttleStatus1");
    for (int32_t f : {kQRB, kFusion, kVortane, kMissile})
        family(f);
    SetNamedValue(&fMultStatus1, "MultStatus1");
    for (int32_t f : {kQuellon, kPlasma, kQXL})
        family(f);
    SetNamedValue(&fAMDStatus1, "AMDStatus1");
    SetNamedValue(&fPlasmaDStatus1, "PlasmaDStatus1");
    SetNamedValue(&fScanPower, "ScanPower");
    SetNamedValue(&fCloakPower, "CloakPower");
    SetNamedValue(&fCloakStatus, "CloakStatus");
}

// Runs last in BindShip, after the mirrors have been attached, and also when there is no ship.
void tActualPlayer::PublishRest()
{
    for (int32_t row = 0; row < kSetRows; ++row) {
        // Puts PlayerShipPower between row 11, PowerBar, and row 12, DesiredLumenar. Inserting a
        // row above this point means moving the constant and kWriteBackRows too.
        if (row == kShipPowerBeforeRow)
            SetNamedValue(&fShipPower, "PlayerShipPower");
        SetNamedValue(&fSetValues[static_cast<size_t>(row)], kSetRowTable[row].fName);
    }
    SetNamedValue(&fNumShuttles, "NumShuttles");
    SetNamedValue(&fNumWeasels, "NumWeasels");
    SetNamedValue(&fQuickCharge, "QuickCharge");
    SetNamedValue(&fECM, "ECMstatus");
    SetNamedValue(&fECCM, "ECCMstatus");
    SetNamedValue(&fTargetECM, "TargetECM");
    SetNamedValue(&fTargetECCM, "TargetECCM");
    SetNamedValue(&fTractorReady, "TractorReady");
    SetNamedValue(&fNumProbes, "NumProbes");
    SetNamedValue(&fProbeEnergy, "ProbeEnergy");
    SetNamedValue(&fMineTime, "MineTime");
    SetNamedValue(&fHETBar, "HETBar");
    SetNamedValue(&fSpareParts, "NumSpareParts");
    SetNamedValue(&fRepairProgress, "RepairProgress");
    // Names count from 1 while the array counts from 0: index 0 is published as Transporter1.
    for (int32_t i = 0; i < kTransporters; ++i)
        SetNamedValue(&fTransporters[static_cast<size_t>(i)], "Transporter" + std::to_string(i + 1));
    SetNamedValue(&fPseudoGauge, "PseudoGauge");
    SetNamedValue(&fNumMissiles, "NumMissiles");
    SetNamedValue(&fNumBombs, "NumBombs");
    SetNamedValue(&fEngineRepairProg, "EngineRepairProg");
    SetNamedValue(&fNumFighters, "NumFighters");
    SetNamedValue(&fNumAwayTeams, "NumAwayTeams");
    SetNamedValue(&fNumMines, "NumMines");
    SetNamedValue(&fNumPlasma, "NumPlasma");
}

// Sets up the side of each link that does not depend on the ship. A target is where a shadow
// writes, a subject is what it listens to; mirrors get their target here and their subject in
// AttachSystems, AttachTarget or AttachToShip. Texts get the names they are written under.
void tActualPlayer::WireTargets()
{
    for (int32_t row = 0; row < kSetRows; ++row) {
        tMirror& mirror = fSetMirrors[static_cast<size_t>(row)];
        mirror.SetTarget(&fSetValues[static_cast<size_t>(row)]);
        // Rows without a text get an empty name rather than a null pointer.
        mirror.SetName(kSetRowTable[row].fText != nullptr ? kSetRowTable[row].fText : "");
    }
    fShipPowerShadow.SetTarget(&fShipPower);
    // The text name PowerBar carries the engine power, while the published value PowerBar is set
    // row 11, the engine power ratio.
    fShipPowerText.SetName("PowerBar");
    fNumShuttlesShadow.SetTarget(&fNumShuttles);
    fNumWeaselsShadow.SetTarget(&fNumWeasels);
    fQuickChargeShadow.SetTarget(&fQuickCharge);
    fNumProbesShadow.SetTarget(&fNumProbes);
    fNumMissilesShadow.SetTarget(&fNumMissiles);
    fNumBombsShadow.SetTarget(&fNumBombs);
    fNumPlasmaShadow.SetTarget(&fNumPlasma);
    fECMShadow.SetTarget(&fECM);
    fECCMShadow.SetTarget(&fECCM);
    fTargetECMShadow.SetTarget(&fTargetECM);
    fTargetECCMShadow.SetTarget(&fTargetECCM);
    fTractorReadyShadow.SetTarget(&fTractorReady);
    fProbeEnergyShadow.SetTarget(&fProbeEnergy);
    fMineTimeShadow.SetTarget(&fMineTime);
    fHETBarShadow.SetTarget(&fHETBar);
    fSparePartsShadow.SetTarget(&fSpareParts);
    fRepairProgressShadow.SetTarget(&fRepairProgress);
    fPseudoGaugeShadow.SetTarget(&fPseudoGauge);
    for (int32_t i = 0; i < kTransporters; ++i)
        fTransporterShadows[static_cast<size_t>(i)].SetTarget(&fTransporters[static_cast<size_t>(i)]);
    const char* const commTexts[3] = {"CommText", "CommText1", "CommText2"};
    for (int32_t i = 0; i < 3; ++i)
        fCommTexts[static_cast<size_t>(i)].SetName(commTexts[i]);
    fMinesText.SetName("NumMines");
    fECMRadio.SetNames("A6_SENSOR", "ECMRadio", 1);
    fECCMRadio.SetNames("A6_SENSOR", "ECCMRadio", 1);
    // These texts listen to values owned here, so they can be wired fully without a ship.
    for (int32_t i = 0; i < kTexts; ++i) {
        fTextShadows[static_cast<size_t>(i)].SetName(kTextNames[i]);
        fTextShadows[static_cast<size_t>(i)].SetSubject(&fTextValues[static_cast<size_t>(i)]);
    }
    // Write-backs run against the mirrors: their subject is the published value. Their target,
    // which lets an order through, is set in AttachSystems once the ship offers a source.
    for (int32_t i = 0; i < kWriteBacks; ++i)
        fWriteBacks[static_cast<size_t>(i)].SetSubject(&fSetValues[static_cast<size_t>(kWriteBackRows[i])]);
}

// Moves the panels to another ship, or to none when given null. Targets are wired before subjects
// are attached, so that a ship value passed on by a mirror has its published value to land in.
void tActualPlayer::BindShip(tEntityShip* ship)
{
    fPlayerRace.SetAndNotify(tState_Namespace_Tactical::BattleScreenServices().mGetPlayerRace());
    fTractorOnLine = false;
    // The placeholders are the subjects used for systems a ship lacks, so they are set to zero
    // before anything listens to them anew.
    fIntPlaceholder.SetAndNotify(0);
    fFloatPlaceholder.mSetValue(0.0f);
    ResetWeaponValues();
    PublishFirst();
    WireTargets();
    if (ship != nullptr)
        AttachToShip(*ship);
    else
        ReleaseShip();
    PublishRest();
}

// Points the mirrors at the values of one system set. Where the code has a fallback, a missing
// system is replaced by a placeholder of the same value type, so its gauge reads zero instead of
// the last ship's value.
void tActualPlayer::AttachSystems(tShipSystems& set)
{
    for (int32_t row = 0; row < kSetRows; ++row) {
        tShadowDragBar* writeBack = fSetMirrors[static_cast<size_t>(row)].fWriteBack;
        // Cut before the subject changes: otherwise the new ship's value, arriving in the
        // published value, could be sent out as if the player had asked for it.
        if (writeBack != nullptr)
            writeBack->SetTarget(nullptr);
        tMinMaxFloat* source = kSetRowTable[row].fSource(set);
        // Without a system list, rows 15 to 24 all listen to the placeholder.
        fSetMirrors[static_cast<size_t>(row)].SetSubject(source != nullptr ? source : &fFloatPlaceholder);
        // Orders open again just for a row with a real source. The pointer difference gives the
        // write-back's index: for the address of fWriteBacks[3] it is 3, which selects fOrders[3].
        if (writeBack != nullptr && source != nullptr)
            writeBack->SetTarget(&fOrders[static_cast<size_t>(writeBack - fWriteBacks.data())]);
    }
    // One engine value feeds both the published power and its text, so the two use the same
    // fallback.
    tValue<float>* power = set.EnginePowerValue();
    fShipPowerShadow.SetSubject(power != nullptr ? power : &fFloatPlaceholder);
    fShipPowerText.SetSubject(power != nullptr ? power : &fFloatPlaceholder);

    tShuttleBaySystem* bay = set.GetShuttleBay();
    tValue<int32_t>* shuttles = bay != nullptr ? bay->GetShuttleCountValue() : nullptr;
    tValue<int32_t>* weasels = bay != nullptr ? bay->GetWildWeaselCountValue() : nullptr;
    fNumShuttlesShadow.SetSubject(shuttles != nullptr ? shuttles : &fIntPlaceholder);
    fNumWeaselsShadow.SetSubject(weasels != nullptr ? weasels : &fIntPlaceholder);
    tBatterySystem* battery = set.GetBattery();
    fQuickChargeShadow.SetSubject(battery != nullptr ? &battery->StatusValue() : &fIntPlaceholder);
    // The gauges listen to the current settings, the radios to the desired ones.
    if (tSensorGroupSystem* sensors = set.GetSensorGroup()) {
        fECMShadow.SetSubject(&sensors->ECMStatus());
        fECCMShadow.SetSubject(&sensors->ECCMStatus());
        fECMRadio.SetSubject(&sensors->DesiredECMStatus());
        fECCMRadio.SetSubject(&sensors->DesiredECCMStatus());
    } else {
        fECMShadow.SetSubject(&fFloatPlaceholder);
        fECCMShadow.SetSubject(&fFloatPlaceholder);
    }
    if (tTractorSystem* tractor = set.GetTractor())
        fTractorReadyShadow.SetSubject(&tractor->StrengthRatio());
    tProbeSystem* probes = set.GetProbes();
    fNumProbesShadow.SetSubject(probes != nullptr ? &probes->ProbesLeftValue() : &fIntPlaceholder);
    fProbeEnergyShadow.SetSubject(probes != nullptr ? &probes->ChargeValue() : &fFloatPlaceholder);
    tWeaponsOfficerSystem* weapons = set.GetWeaponsOfficer();
    fMineTimeShadow.SetSubject(weapons != nullptr ? &weapons->MineReadiness() : &fFloatPlaceholder);
    fMinesText.SetSubject(weapons != nullptr ? &weapons->TransporterBombs() : &fIntPlaceholder);
    if (tHelmOfficerSystem* helm = set.GetHelmOfficer())
        fHETBarShadow.SetSubject(&helm->TurnProgress());
    if (tEngineeringOfficerSystem* engineer = set.GetEngineeringOfficer()) {
        fSparePartsShadow.SetSubject(&engineer->EmergencyRepairsValue());
        fRepairProgressShadow.SetSubject(&engineer->RepairProgress());
    }
    if (tCommunicationsOfficerSystem* comm = set.GetCommunicationsOfficer()) {
        fCommTexts[0].SetSubject(&comm->LogTextValue());
        fCommTexts[1].SetSubject(&comm->HailLineAValue());
        fCommTexts[2].SetSubject(&comm->HailLineBValue());
    }
}

// Follows the sensors of the player's target, apart from the bound ship. No target, no system set
// or no sensor group each leads to the placeholder, so both values read zero.
void tActualPlayer::AttachTarget(tEntityShip* target)
{
    tShipSystems* set = target != nullptr ? target->GetSystems() : nullptr;
    tSensorGroupSystem* sensors = set != nullptr ? set->GetSensorGroup() : nullptr;
    fTargetECMShadow.SetSubject(sensors != nullptr ? &sensors->ECMStatus() : &fFloatPlaceholder);
    fTargetECCMShadow.SetSubject(sensors != nullptr ? &sensors->ECCMStatus() : &fFloatPlaceholder);
}

// Makes the ship the bound one and moves the shadows to it. The adapters of the previous ship go
// first, then id and set are stored together, since BoundSystems and WriteBack compare both.
void tActualPlayer::AttachToShip(tEntityShip& ship)
{
    DropAdapters();
    fShipId = ship.fID;
    fBoundSet = ship.GetSystems();
    // Forgets the mount and status shown for the previous ship.
    fShownMount = -1;
    fShownStatus = {};
    tShipSystems* set = ship.GetSystems();
    if (set != nullptr)
        AttachSystems(*set);
    // These four start on placeholders, and the three mounts at -1, because no mount has been
    // picked for the new ship yet.
    fPseudoGaugeShadow.SetSubject(&fFloatPlaceholder);
    fNumMissilesShadow.SetSubject(&fIntPlaceholder);
    fNumBombsShadow.SetSubject(&fIntPlaceholder);
    fNumPlasmaShadow.SetSubject(&fIntPlaceholder);
    fMissileMount = -1;
    fAMDMount = -1;
    fPlasmaDMount = -1;
    // All transporters go to the placeholder first, so those without a timer on this ship do not
    // keep the previous ship's. The loop below then replaces the ones that have a timer and sets
    // their state.
    for (tShadowTrans& transporter : fTransporterShadows)
        transporter.SetSubject(&fFloatPlaceholder);
    if (tTransporterSystem* transporters = set != nullptr ? set->GetTransporters() : nullptr) {
        for (int32_t i = 0; i < kTransporters; ++i) {
            if (tMinMaxFloat* timer = transporters->GetTransporterTimer(i)) {
                fTransporterShadows[static_cast<size_t>(i)].SetSubject(timer);
                fTransporterShadows[static_cast<size_t>(i)].SetState(transporters->GetTransporterStatus(i));
            }
        }
    }
    Area6PanelSeam().ShowArea6Panel(nullptr);
    fScanPower.mSetRange(0.0f, 1.0f);
    tScienceOfficerSystem* science = set != nullptr ? set->GetScienceOfficer() : nullptr;
    const float charge = science != nullptr ? science->GetCharge() : 0.0f;
    // Scales a charge of 0 to 3 to the range 0 to 1: a charge of 2 gives 0.6666. From 3 upwards it
    // is set to 1 outright, since 3 times 0.3333 is 0.9999 and would leave the gauge just short of
    // full. Without a science officer it is 0.
    fScanPower.mSetValue(charge >= 3.0f ? 1.0f : charge * 0.3333f);
    fEngineRepairProg.mSetMax(1.0f);
}

namespace nPlayerShadowBinding {
namespace {
// Owns the single instance; null until first asked for and after DestroyActualPlayer.
tActualPlayer* gActualPlayer = nullptr;
}  // namespace
}  // namespace nPlayerShadowBinding

// Builds the instance on first use. The answer is a reference to the pointer itself, so assigning
// to it would replace the instance for everyone.
tActualPlayer*& GetActualPlayer()
{
    if (gActualPlayer == nullptr)
        gActualPlayer = new tActualPlayer;
    return gActualPlayer;
}

// May be called without an instance, as deleting null does nothing. Clearing the pointer lets a
// later GetActualPlayer build a new one instead of answering a dead one.
void DestroyActualPlayer()
{
    delete gActualPlayer;
    gActualPlayer = nullptr;
}
