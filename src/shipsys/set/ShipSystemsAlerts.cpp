// The full set's alert states and the orders that act on all its weapons at once.
// Alert orders come from the panels and the AI, which run where the ship is driven; the
// voices play only on the local player's ship.
#include "network/msg/NetMsgEntity.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/RedAlertPreset.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/WeaponMaker.h"
#include "shipsys/systems/ShieldGroup.h"

#include <memory>

namespace {

constexpr uint8_t kYellowAlert = 1;
constexpr uint8_t kRedAlert = 2;
// The voice-over requests of the player's ship on a change of alert.
constexpr int32_t kRedAlertRequest = 0;
constexpr int32_t kYellowAlertRequest = 1;

// Fire status codes the orders tell apart.
constexpr int32_t kShipSystemsAlertsFired = 0;
constexpr int32_t kTooClose = 1;
constexpr int32_t kOutOfRange = 2;
constexpr int32_t kOutOfRangeSound = 351;

constexpr const char* kShipSystemsAlertsWeaselWarning = "WeaselWarning";
constexpr int32_t kWeaselWarningVariant = 3;
constexpr float kWeaselWarningInterval = 0.25f;

struct tAlertVoices {
    int32_t fYellow;
    int32_t fRed;
};

// By race index; races 3 and 4 take their ids crosswise.
constexpr tAlertVoices kAlertVoices[] = {
    {302, 301}, {304, 303}, {306, 305}, {310, 309}, {308, 307}, {312, 311}, {315, 314}, {317, 316},
};
constexpr tAlertVoices kDefaultVoices{302, 301};

// Race 3 gets yellow 310 and red 309. A race outside 0 to 7, such as -1 or 8, gets the default
// pair rather than reading past the table.
tAlertVoices VoicesOf(int32_t race)
{
    constexpr int32_t kRaces = static_cast<int32_t>(sizeof kAlertVoices / sizeof kAlertVoices[0]);
    return race >= 0 && race < kRaces ? kAlertVoices[race] : kDefaultVoices;
}

}  // namespace

// Returns before the race lookup on any ship but the local player's, so callers need no check of
// their own for this sound.
void tShipSystemsExt::PlayAlertVoice(bool red)
{
    tShipServices& services = GetServices();
    if (!services.IsPlayerShip())
        return;
    const tAlertVoices voices = VoicesOf(services.GetShipRace());
    services.Presentation().PlayShipSound(red ? voices.fRed : voices.fYellow);
}

// Runs the action on each mount that has both a weapon and a system table entry, in rising index
// order. The null checks come first because the action receives references. Without a weapon maker
// it does nothing at all.
template <class tAction>
void tShipSystemsExt::ForEachWeapon(tAction action)
{
    tWeaponMaker* maker = GetWeaponMaker();
    if (maker == nullptr)
        return;
    for (int32_t index = kFirstWeaponIndex; index <= kLastWeaponIndex; ++index) {
        // The weapon view starts at 0 while the system table uses the full index: mount 49 is slot
        // 0 here and mount 73 is slot 24.
        tBaseWeapon* weapon = fWeapons[index - kFirstWeaponIndex];
        if (weapon != nullptr && fTable[index] != nullptr)
            action(*maker, *weapon, *fTable[index]);
    }
}

// The voices depend on the old state, so the comparison must come before the assignment. A
// repeated order stays silent but still raises the shields. Weapons are left as they are, even
// when coming down from red.
void tShipSystemsExt::SetYellowAlert()
{
    tShipServices& services = GetServices();
    if (fAlertState != kYellowAlert) {
        PlayAlertVoice(false);
        if (services.IsPlayerShip())
            services.Presentation().SubmitVoiceRequest(kYellowAlertRequest);
    }
    fAlertState = kYellowAlert;
    if (tShieldGroup* group = GetShieldGroup())
        group->RaiseShields();
}

// Only the voices are limited to a change of state. A repeated red alert raises the shields,
// selects the weapons and loads the preset again.
void tShipSystemsExt::SetRedAlert()
{
    tShipServices& services = GetServices();
    if (fAlertState != kRedAlert) {
        PlayAlertVoice(true);
        if (services.IsPlayerShip())
            services.Presentation().SubmitVoiceRequest(kRedAlertRequest);
    }
    fAlertState = kRedAlert;
    if (tShieldGroup* group = GetShieldGroup())
        group->RaiseShields();
    ForEachWeapon([](tWeaponMaker& maker, tBaseWeapon& weapon, tIndividualShipSystem& system) {
        // A weapon system with no health left is neither selected nor put on line.
        if (system.GetHealth() <= 0)
            return;
        maker.SetSelected(weapon, true);
        system.SetOnLine();
    });
    // The preset acts where the ship is driven, and only for a ship no AI commands.
    if (services.IsShipDrivenHere() && !services.IsShipDrivenByAI()) {
        // Assigning a new run destroys an earlier one that was still pending. The run is kept as a
        // member because ApplyPendingRedAlert applies it later, once the preset reports ready.
        fRedAlertRun = std::make_unique<tRedAlertPreset>(*this);
        fRedAlertRun->LoadPreset();
    }
}

// Reverses the weapon part of red alert: working weapons are deselected and taken off line, while
// those without health are skipped.
void tShipSystemsExt::StandDown()
{
    LowerShields();
    ForEachWeapon([](tWeaponMaker& maker, tBaseWeapon& weapon, tIndividualShipSystem& system) {
        if (system.GetHealth() <= 0)
            return;
        maker.SetSelected(weapon, false);
        system.SetOffLine();
    });
}

void tShipSystemsExt::HandleBreakDown(const tNetMsg_kBreakDown& message)
{
    // Only the value 1 marks the ship broken down; any other value clears the state. The red alert
    // voice plays for each such message, even if the ship was already broken down.
    if (message.fFlag == 1) {
        PlayAlertVoice(true);
        fBrokenDown = true;
    } else {
        fBrokenDown = false;
    }
}

// Unlike the alert orders, this ignores health and leaves the systems' on-line state alone.
void tShipSystemsExt::SelectAllWeapons(bool selected)
{
    ForEachWeapon([selected](tWeaponMaker& maker, tBaseWeapon& weapon, tIndividualShipSystem&) {
        maker.SetSelected(weapon, selected);
    });
}

void tShipSystemsExt::SetWeaponsTarget(int32_t target)
{
    ForEachWeapon([target](tWeaponMaker& maker, tBaseWeapon& weapon, tIndividualShipSystem&) {
        maker.SetTargetID(weapon, target);
    });
}

// Settles the shoot-to-disable setting before any weapon fires, then handles each mount's result
// separately, so one call can fire some weapons and be refused by others.
void tShipSystemsExt::FireWeapons(bool wholeMount, bool allWeapons)
{
    // The officer's flag starts set: by default the set does not shoot to disable.
    if (const tWeaponsOfficerSystem* officer = GetWeaponsOfficer())
        SetShootToDisable(!officer->GetFireMode());
    tShipServices& services = GetServices();
    ForEachWeapon([&](tWeaponMaker& maker, tBaseWeapon& weapon, tIndividualShipSystem&) {
        if (!allWeapons && !maker.IsSelected(weapon))
            return;
        const int32_t status = maker.Fire(weapon, wholeMount);
        if (status == kShipSystemsAlertsFired) {
            // Firing gives up the ship's wild weasel, where -1 means it has none. The warning is
            // shown only to the player, but the weasel is spent for any ship.
            if (services.GetShipWildWeasel() != -1) {
                if (services.IsPlayerShip())
                    services.Presentation().ShowScrollingMessage(kShipSystemsAlertsWeaselWarning, kWeaselWarningVariant,
                                                                 kWeaselWarningInterval);
                services.SpendShipWildWeasel();
            }
            if (tHelmOfficerSystem* helm = GetHelmOfficer())
                helm->EndRecovery();
        } else if (status == kTooClose || status == kOutOfRange) {
            // Both range failures share one sound, and other status codes pass silently.
            services.Presentation().PlaySound(kOutOfRangeSound);
        }
    });
}

bool tShipSystemsExt::AnyWeaponReady(bool all)
{
    bool ready = false;
    ForEachWeapon([&](tWeaponMaker& maker, tBaseWeapon& weapon, tIndividualShipSystem&) {
        // ForEachWeapon cannot stop early, so once a weapon has passed, the rest return here.
        // Without this test a later weapon would overwrite the true result.
        if (ready || (!all && !maker.IsSelected(weapon)))
            return;
        // A weapon must pass all three checks, and a range status of 0 is the passing one.
        ready = maker.IsReady(weapon) && maker.IsTargetInArc(weapon) && maker.CheckRange(weapon) == 0;
    });
    return ready;
}

void tShipSystemsExt::ApplyPendingRedAlert()
{
    // The null test must stay first, since the later ones dereference the run. When any condition
    // fails the run is kept, so a later call can still apply it.
    if (fRedAlertRun == nullptr || !fRedAlertRun->IsPresetReady() || fAlertState != kRedAlert ||
        fRedAlertRun->IsApplied() || !fRedAlertRun->IsOverride())
        return;
    fRedAlertRun->ApplyPreset();
    // Dropping the run makes HasPendingRedAlert answer false and keeps the preset from being
    // applied twice.
    fRedAlertRun.reset();
}

bool tShipSystemsExt::HasPendingRedAlert() const
{
    return fRedAlertRun != nullptr;
}
