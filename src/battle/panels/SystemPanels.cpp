/*
 * Turns the events of the sensor and tractor panels into orders for the ship's systems, and shows
 * the tractor's state on its controls. Orders go only to the driven system and are dropped when
 * there is none, while the display reads the shown system or the one given to the constructor.
 * After an engage or mode order the tractor's state is read back, so the controls follow what the
 * system accepted and not what was pressed.
 */
#include "battle/panels/SystemPanels.h"

#include "battle/panels/PanelShip.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "weapons/BaseWeapon.h"

namespace nSystemPanels {
namespace {

// Event codes in each block of direct level buttons. The ECM block runs from 0x100AF to 0x100B4
// and the ECCM block starts at 0x100B5, so a larger count would make the ECM test take ECCM codes.
constexpr int32_t kLevels = 6;

// Gives null for a null system as well as for one of another class, so callers need one check.
tTractorSystem* AsTractor(tIndividualShipSystem* system)
{
    return dynamic_cast<tTractorSystem*>(system);
}

}  // namespace
}  // namespace nSystemPanels

void SwitchSystemOn(tIndividualShipSystem& system)
{
    system.SetOnLine();
    // The mode is set again to its present value, and only after the system was told to go on
    // line.
    if (auto* weapon = dynamic_cast<tBaseWeapon*>(&system))
        weapon->SetMode(weapon->GetMode());
}

void SwitchSystemOff(tIndividualShipSystem& system)
{
    system.SetOffLine();
}

tSensorPanel::tSensorPanel(tIndividualShipSystem& system)
{
    SetScene(nArea6::kSensorScene);
    KeepSystem(&system);
    // Inside a constructor this virtual call runs tSensorPanel's own version, even for a derived
    // class.
    PickGauges();
}

void tSensorPanel::PickGauges()
{
    tEntityShip* ship = nBattlePanels::PanelPlayerShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    // With no ship or no systems to ask, both controls are left as they are.
    if (set == nullptr || set->GetCloak() != nullptr)
        return;
    Conceal("cSensorCloak");
    Conceal("cCloakButton");
}

void tSensorPanel::HandleEvent(const tGameEvent& event)
{
    // Must stay ahead of the ship lookup: the driven ship is used below without a null check, on
    // the ground that a driven system has one.
    if (DrivenSystem() == nullptr)
        return;
    tEntityShip* ship = nBattlePanels::PanelDrivenShip();
    tShipSystems* set = ship->GetSystems();
    tSensorGroupSystem* sensors = set != nullptr ? set->GetSensorGroup() : nullptr;
    if (sensors == nullptr)
        return;
    const uint32_t code = event.fType;
    if (code == kECMRadio || code == kECCMRadio) {
        // Radio choices count from 1 and levels from 0, so choice 4 asks for level 3. A choice
        // below 1 orders nothing.
        const int32_t choice = RadioValue(code == kECMRadio ? "ECMRadio" : "ECCMRadio");
        if (choice < 1)
            return;
        if (code == kECMRadio)
            sensors->SetDesiredECM(choice - 1);
        else
            sensors->SetDesiredECCM(choice - 1);
    } else if (code >= kSetECMto1 && code < kSetECMto1 + nSystemPanels::kLevels) {
        // The direct buttons start at level 1: 0x100AF gives 1 and 0x100B4 gives 6. Level 0 comes
        // only from the radio.
        sensors->SetDesiredECM(static_cast<int32_t>(code - kSetECMto1) + 1);
    } else if (code >= kSetECCMto1 && code < kSetECCMto1 + nSystemPanels::kLevels) {
        sensors->SetDesiredECCM(static_cast<int32_t>(code - kSetECCMto1) + 1);
    }
}

tTractorPanel::tTractorPanel(tIndividualShipSystem& system)
{
    SetScene(nArea6::kTractorScene);
    KeepSystem(&system);
    tTractorSystem* tractor = nSystemPanels::AsTractor(&system);
    if (tractor == nullptr)
        return;
    ShowMode(tractor->GetTractorMode());
    nBattlePanels::PanelServices().mSetControlValue(kEngageControl, tractor->IsOnLine() ? 1 : 0);
    SetRadio("mTractorPower", tractor->GetPowerLevel());
    // The rotate mode counts from 0 and its radio from 1, whereas the power level is shown
    // unshifted.
    SetRadio("mTractorRotate", tractor->GetRotateMode() + 1);
}

// Expects 0 or 1, as the hold control gets the complement: 1 lights escape and clears hold.
void tTractorPanel::ShowMode(int32_t escape) const
{
    tState_Namespace_Tactical::tBattleScreenServices& services = nBattlePanels::PanelServices();
    services.mSetControlValue(kHoldControl, 1 - escape);
    services.mSetControlValue(kEscapeControl, escape);
}

void tTractorPanel::Update()
{
    if (tTractorSystem* tractor = nSystemPanels::AsTractor(ShownSystem()))
        nBattlePanels::PanelServices().mSetControlValue(kEngageControl, tractor->IsOnLine() ? 1 : 0);
}

void tTractorPanel::HandleEvent(const tGameEvent& event)
{
    tTractorSystem* tractor = nSystemPanels::AsTractor(DrivenSystem());
    if (tractor == nullptr)
        return;
    tState_Namespace_Tactical::tBattleScreenServices& services = nBattlePanels::PanelServices();
    switch (event.fType) {
    case kTractorEngage:
        if (!tractor->IsOnLine()) {
            SwitchSystemOn(*tractor);
            if (tractor->IsOnLine())
                services.mSetControlValue(static_cast<int32_t>(kTractorEngage), 1);
        } else {
            SwitchSystemOff(*tractor);
            if (!tractor->IsOnLine())
                services.mSetControlValue(static_cast<int32_t>(kTractorEngage), 0);
        }
        break;
    case kTractorEscape:
    case kTractorHold:
        tractor->SetTractorMode(event.fType == kTractorEscape ? 1 : 0);
        ShowMode(tractor->GetTractorMode());
        break;
    case kTractorPower: {
        const int32_t level = RadioValue("mTractorPower");
        // Levels outside 0 to kLevelCount - 1 are dropped before they reach the tractor.
        if (level >= 0 && level < tTractorSystem::kLevelCount)
            tractor->PowerLevelValue().SetAndNotify(level);
        break;
    }
    default:
        // The three rotation codes become 0, 1 and 2 in the message. The tractor is not changed
        // here, and other events fall through unanswered.
        if (event.fType >= kTractorRotateLeft && event.fType <= kTractorRotateRight)
            services.mQueueMessage({static_cast<int32_t>(tNetMsgId::kRotateTractor),
                                    nBattlePanels::PanelDrivenShip()->fID,
                                    0.0,
                                    {static_cast<int32_t>(event.fType - kTractorRotateLeft)}});
        break;
    }
}
