/*
 * Keeps at most one panel alive for area 6 of the battle screen and picks its class from the kind
 * number of the system to show. The Show functions delete the old panel, which conceals its scene,
 * then build and install the next one and reveal it; events and ticks go to whichever panel is
 * installed. A panel remembers its system as ship id, weapon mount and kind rather than as a
 * pointer, and looks it up again on each use, so a system that has gone yields null. The current
 * panel, the shields flag and the tick stamp live in one module-wide record.
 */
#include "battle/panels/Area6Panel.h"

#include "app/GameStateMgr.h"
#include "battle/panels/MultiplePanels.h"
#include "battle/panels/PanelShip.h"
#include "battle/panels/ShieldsPanel.h"
#include "battle/panels/ShuttlePanel.h"
#include "battle/panels/SystemPanels.h"
#include "battle/panels/TransporterPanel.h"
#include "battle/panels/WeaponPanels.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "weapons/BaseWeapon.h"

#include <memory>
#include <utility>

namespace nArea6Panel {
namespace {

struct tModule {
    // Owned; deleted by DeleteArea6Panel (never at exit: the services may be gone).
    tArea6Panel* fCurrent = nullptr;
    // Whether the last system shown got a shields panel; ShowArea6Panel reads it before
    // overwriting it, to decide if the shield selection starts afresh.
    bool fShieldsLast = false;
    // In the microseconds of the services' clock. Area6Tick may set it off from the current time
    // by a share of the turn.
    double fStamp = 0.0;
};

tModule& Module()
{
    static tModule module;
    return module;
}

// The ship system of a kind that a panel of area 6 shows, outside the weapon mounts.
tIndividualShipSystem* SystemOfKind(tShipSystems& set, int32_t kind)
{
    // The order decides between systems of equal kind: the first match here wins, and the general
    // table is searched only if none of these match.
    tIndividualShipSystem* candidates[] = {set.GetShieldGroup(),    set.GetForeShield(),   set.GetRightForeShield(),
                                           set.GetRightAftShield(), set.GetAftShield(),    set.GetLeftAftShield(),
                                           set.GetLeftForeShield(), set.GetSensorGroup(),  set.GetCloak(),
                                           set.GetTractor(),        set.GetTransporters(), set.GetShuttleBay()};
    for (tIndividualShipSystem* system : candidates)
        if (system != nullptr && system->GetKind() == kind)
            return system;
    for (int32_t i = 0; i < tShipSystems::kSystemTableSize; ++i)
        if (tIndividualShipSystem* system = set.GetSystem(i); system != nullptr && system->GetKind() == kind)
            return system;
    return nullptr;
}

// Never returns null: a kind outside every range gets the empty panel. A weapon of kind 3 falls in
// 2 to 5 and gets the disruptor panel, while kind 6 matches nothing and ends in the empty one.
std::unique_ptr<tArea6Panel> MakePanel(tIndividualShipSystem& system)
{
    const int32_t kind = system.GetKind();
    auto* weapon = dynamic_cast<tBaseWeapon*>(&system);
    if (weapon != nullptr) {
        if (kind == 0)
            return std::make_unique<tQuellonPanel>(*weapon);
        if (kind >= 2 && kind <= 5)
            return std::make_unique<tDisruptorPanel>(*weapon);
        if (kind == 7)
            return std::make_unique<tFusionPanel>(*weapon);
        if (kind == 9)
            return std::make_unique<tVortanePanel>(*weapon);
        if (kind >= 11 && kind <= 15)
            return std::make_unique<tPlasmaPanel>(*weapon);
        if (kind == 16 || (kind >= 38 && kind <= 40))
            return std::make_unique<tAMDPanel>(*weapon);
        if (kind == 17)
            return std::make_unique<tQRBPanel>(*weapon);
        if (kind == 18)
            return std::make_unique<tQXLPanel>(*weapon);
        if (kind >= 33 && kind <= 37)
            return std::make_unique<tLumenarPanel>(*weapon);
    }
    // From here on the object need not be a weapon. A weapon whose kind was not matched above, say
    // 22, also falls through to these tests and gets the missile panel.
    if ((kind >= 21 && kind <= 30) || kind == 50)
        return std::make_unique<tMissilePanel>(system);
    if (kind >= 41 && kind <= 47)
        return std::make_unique<tShieldsPanel>(system);
    if (kind == 48 || kind == 76 || kind == 77)
        return std::make_unique<tSensorPanel>(system);
    if (kind == 73 || kind == 75)
        return std::make_unique<tTractorPanel>(system);
    if (kind == 19 || kind == 51)
        return std::make_unique<tShuttlePanel>(system);
    if (kind == 72)
        return std::make_unique<tTransporterPanel>(system);
    return std::make_unique<tEmptyPanelA6>();
}

void Replace(std::unique_ptr<tArea6Panel> panel)
{
    DeleteArea6Panel();
    Module().fCurrent = panel.release();
}

}  // namespace
}  // namespace nArea6Panel

// Concealing goes through the panel services, so a panel must be deleted while they still exist.
tArea6Panel::~tArea6Panel()
{
    Hide();
}

// True if the alert status is already at the level. Otherwise it only queues the alert event and
// returns false, so the caller's action does not go ahead on this call: at status 1, level 2
// queues the red alert.
bool tArea6Panel::RequireAlert(int32_t level)
{
    if (nBattlePanels::PanelServices().mGetControlValue(nArea6::kAlertStatus) >= level)
        return true;
    tGameEvent event;
    event.fType = level == 1 ? nArea6::kYellowAlert : nArea6::kRedAlert;
    tGameStateMgr::QueueEvent(event);
    return false;
}

void tArea6Panel::Hide()
{
    // The name is needed for concealing, so it is cleared afterwards; a second Hide, such as the
    // destructor's, then conceals nothing.
    if (fSceneName != nullptr)
        Conceal(fSceneName);
    fSceneName = nullptr;
    fShipId = -1;
    fMount = -1;
    fKind = -1;
}

void tArea6Panel::Show()
{
    if (fSceneName == nullptr)
        return;
    Reveal(fSceneName);
    PickGauges();
}

void tArea6Panel::KeepSystem(tIndividualShipSystem* system)
{
    // Cleared first, so each early return leaves the panel with no system kept.
    fShipId = -1;
    fMount = -1;
    fKind = -1;
    tEntityShip* ship = nBattlePanels::PanelPlayerShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (system == nullptr || set == nullptr)
        return;
    for (int32_t mount = tShipSystems::kFirstWeaponIndex; mount <= tShipSystems::kLastWeaponIndex; ++mount)
        if (set->GetWeapon(mount) == system)
            fMount = mount;
    // A system outside the mounts is later found by kind alone. It is kept only if that search
    // returns this very object; otherwise the panel would show another system of the same kind.
    if (fMount < 0 && nArea6Panel::SystemOfKind(*set, system->GetKind()) != system)
        return;
    fShipId = ship->fID;
    fKind = system->GetKind();
}

tIndividualShipSystem* tArea6Panel::SystemOf(tEntityShip* ship) const
{
    if (ship == nullptr || ship->fID != fShipId || fShipId < 0)
        return nullptr;
    tShipSystems* set = ship->GetSystems();
    if (set == nullptr)
        return nullptr;
    tIndividualShipSystem* system = fMount >= 0 ? set->GetWeapon(fMount) : nArea6Panel::SystemOfKind(*set, fKind);
    // The mount may by now hold a weapon of another kind, which this panel was not built for.
    return system != nullptr && system->GetKind() == fKind ? system : nullptr;
}

tIndividualShipSystem* tArea6Panel::ShownSystem() const
{
    return SystemOf(nBattlePanels::PanelPlayerShip());
}

tBaseWeapon* tArea6Panel::ShownWeapon() const
{
    return dynamic_cast<tBaseWeapon*>(ShownSystem());
}

// Checks the driven ship against the same kept id, so a driven ship with a different id gives
// null, not its own system of that kind.
tIndividualShipSystem* tArea6Panel::DrivenSystem() const
{
    return SystemOf(nBattlePanels::PanelDrivenShip());
}

tBaseWeapon* tArea6Panel::DrivenWeapon() const
{
    return dynamic_cast<tBaseWeapon*>(DrivenSystem());
}

// Returns -1 when the panel has no scene, without asking the services.
int32_t tArea6Panel::RadioValue(const char* radio) const
{
    if (fSceneName == nullptr)
        return -1;
    return nBattlePanels::PanelServices().mGetTemplateControlValue(fSceneName, radio);
}

void tArea6Panel::SetRadio(const char* radio, int32_t value) const
{
    if (fSceneName != nullptr)
        nBattlePanels::PanelServices().mSetTemplateControlValue(fSceneName, radio, value);
}

void tArea6Panel::Conceal(const char* name)
{
    nBattlePanels::PanelServices().mConcealScene(name);
}

void tArea6Panel::Reveal(const char* name)
{
    nBattlePanels::PanelServices().mRevealScene(name);
}

void ShowArea6Panel(tIndividualShipSystem* system)
{
    using namespace nArea6Panel;
    // The old panel goes before the new one is built, so its concealing cannot hide a scene the
    // new panel reveals.
    DeleteArea6Panel();
    if (system == nullptr) {
        Replace(std::make_unique<tEmptyPanelA6>());
    } else {
        std::unique_ptr<tArea6Panel> panel = MakePanel(*system);
        auto* shields = dynamic_cast<tShieldsPanel*>(panel.get());
        // Moving from one shield system straight to another keeps the selection; coming from
        // another kind of panel resets it.
        if (shields != nullptr && !Module().fShieldsLast)
            shields->ResetSelection();
        Module().fShieldsLast = shields != nullptr;
        Replace(std::move(panel));
    }
    Module().fCurrent->Show();
}

// Without a player ship or its systems the area is left with no panel at all, whereas
// ShowArea6Panel falls back to the empty one.
void ShowArea6MultiPanel()
{
    using namespace nArea6Panel;
    DeleteArea6Panel();
    tEntityShip* ship = nBattlePanels::PanelPlayerShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return;
    // Stays -1 when no mounted weapon is selected, which leads to the plain tMultiplePanel in the
    // default case.
    int32_t family = -1;
    for (int32_t mount = tShipSystems::kFirstWeaponIndex; mount <= tShipSystems::kLastWeaponIndex; ++mount) {
        const tBaseWeapon* weapon = set->GetWeapon(mount);
        if (weapon == nullptr || !weapon->IsSelected())
            continue;
        const int32_t own = MultiFamilyOf(weapon->GetKind());
        family = family < 0 || family == own ? own : MultiFamilyOf(-1);
    }
    std::unique_ptr<tMultiplePanel> panel;
    switch (family) {
    case 0:
        panel = std::make_unique<tMultiQuellonPanel>();
        break;
    case 2:
        panel = std::make_unique<tMultiDisruptorPanel>();
        break;
    case 7:
        panel = std::make_unique<tMultiFusionPanel>();
        break;
    case 9:
        panel = std::make_unique<tMultiVortanePanel>();
        break;
    case 11:
        panel = std::make_unique<tMultiPlasmaPanel>();
        break;
    case 17:
        panel = std::make_unique<tMultiQRBPanel>();
        break;
    case 18:
        panel = std::make_unique<tMultiQXLPanel>();
        break;
    case 33:
        panel = std::make_unique<tMultiLumenarPanel>();
        break;
    default:
        panel = std::make_unique<tMultiplePanel>();
        break;
    }
    // Taken before the move empties the pointer; the object itself lives on under the module's
    // ownership.
    tMultiplePanel& shown = *panel;
    Replace(std::move(panel));
    shown.RefreshChoice();
    shown.Show();
    Module().fShieldsLast = false;
}

// A missing ship, missing systems or an absent kind all pass null on, which shows the empty panel.
void ShowArea6PanelOfKind(int32_t kind)
{
    tEntityShip* ship = nBattlePanels::PanelPlayerShip();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    ShowArea6Panel(set != nullptr ? nArea6Panel::SystemOfKind(*set, kind) : nullptr);
}

void DeleteArea6Panel()
{
    // The pointer is cleared before the destructor runs, so code called from it sees no current
    // panel. With none installed this does nothing.
    delete std::exchange(nArea6Panel::Module().fCurrent, nullptr);
}

bool Area6HandleEvent(const tGameEvent& event)
{
    tArea6Panel* panel = nArea6Panel::Module().fCurrent;
    if (panel != nullptr && nBattlePanels::PanelPlayerShip() != nullptr)
        panel->HandleEvent(event);
    // False whether or not a panel received the event.
    return false;
}

void Area6Tick()
{
    nArea6Panel::tModule& module = nArea6Panel::Module();
    tState_Namespace_Tactical::tBattleScreenServices& services = nBattlePanels::PanelServices();
    const double now = services.mRealTimeMicros();
    if (now - module.fStamp < nArea6::kTickInterval)
        return;
    // The next update waits for the interval plus this shift: with an interval of 100 and a shift
    // of 20, an update at 1000 is followed by one at 1120 at the earliest. The stamp moves on even
    // with no panel installed.
    module.fStamp = now + services.mEntities().TurnFraction() * nArea6::kTickTurnFactor;
    if (module.fCurrent == nullptr)
        return;
    if (nBattlePanels::PanelPlayerShip() != nullptr)
        module.fCurrent->Update();
    else
        DeleteArea6Panel();
}

tArea6Panel* CurrentArea6Panel()
{
    return nArea6Panel::Module().fCurrent;
}

bool LastArea6PanelWasShields()
{
    return nArea6Panel::Module().fShieldsLast;
}

double Area6TickStamp()
{
    return nArea6Panel::Module().fStamp;
}

// Takes ownership, so the panel must come from new; it is installed without being shown.
void SetArea6PanelForTesting(tArea6Panel* panel)
{
    DeleteArea6Panel();
    nArea6Panel::Module().fCurrent = panel;
}

void ResetArea6ForTesting()
{
    // Must precede the reset, which would otherwise drop the owning pointer without deleting the
    // panel.
    DeleteArea6Panel();
    nArea6Panel::Module() = {};
}
