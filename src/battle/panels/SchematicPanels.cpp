/*
 * Keeps two ship schematics, one in area 5 and one in area 7, in step with the ships their shadows
 * follow. A shadow supplies the hull, race and subject; the panel turns these into scene names,
 * shows the scenes and binds their button groups to the shadow. On each due update the shadow is
 * refreshed first, and if its ship differs from the shown one, Rebuild takes the old scenes down
 * and Show puts the new ones up. Both panels live in one module object, which also holds the scene
 * names used to construct them. The battle screen reaches them through the callbacks set in
 * RegisterSchematics.
 */
#include "battle/panels/SchematicPanels.h"

#include "Vantor/UI/Core/VisObject.h"
#include "app/GameStateMgr.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/PanelShip.h"
#include "battle/panels/SchematicShadows.h"
#include "battle/screen/BattlePanelRegistry.h"
#include "battle/screen/BattleScreenServices.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/TacticalInterface.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipEnums.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ShieldSystem.h"
#include "ui/ButtonGroups.h"
#include "ui/ShipSceneName.h"
#include "ui/UISceneHelpers.h"
#include "ui/UIStage.h"

namespace nSchematicPanels {
namespace {

using namespace nSchematics;

// The scene names outlive the panels, so a name set while no panel exists is picked up by the next
// one constructed.
struct tModule {
    std::string fArea5Weapons = "A5_WEAPONS";
    std::string fArea7Weapons = "A7_WEAPONS";
    std::string fArea7Empty = "A7_EMPTY";
    std::unique_ptr<tArea5Schematic> fArea5;
    std::unique_ptr<tArea7Schematic> fArea7;
};

tModule& Module()
{
    // Built on first use, which makes it ready for any caller regardless of the order in which
    // other statics are initialised.
    static tModule module;
    return module;
}

// A hull outside the name table gives an empty string, so a scene name built from it is the bare
// prefix.
std::string HullName(int32_t hull)
{
    return hull >= 0 && hull < kHullTypeCount ? kHullTypeNames[static_cast<size_t>(hull)] : "";
}

// Null comes back both for a null object and for one that is not a button group; callers test for
// it or hand it on to PrepareGroup, which accepts null.
tVarButtonGroup* AsGroup(tObjBase* object)
{
    return dynamic_cast<tVarButtonGroup*>(object);
}

// The group's bounds follow its children and its buttons take the prefix.
void PrepareGroup(tVarButtonGroup* group, const char* prefix)
{
    if (group == nullptr)
        return;
    group->mFitBoundsToChildren(false);
    group->mBindPrefix(prefix);
}

}  // namespace
}  // namespace nSchematicPanels

using namespace nSchematicPanels;
using namespace nSchematics;

tSchematicPanel::tSchematicPanel()
{
    // Shown and at once concealed, so the scene is set up without being seen; the destructor hides
    // it again.
    UIShowScene("systemicons", nullptr);
    UIConcealScene("systemicons");
}

tSchematicPanel::~tSchematicPanel()
{
    UIHideScene("systemicons");
    ForgetGroups();
    if (!fWeaponsScene.empty())
        UIHideScene(fWeaponsScene.c_str());
    if (!fEmptyScene.empty())
        UIHideScene(fEmptyScene.c_str());
    // The shadow is a member and goes only after this body, so the reconnector lets go of it first
    // and is not left with a dangling target.
    fReconnector.mSetTarget(nullptr);
}

// Zero and negative scene indices both become 0, which keeps a failed lookup from turning into a
// huge unsigned base.
uint32_t tSchematicPanel::TemplateIndex() const
{
    const int32_t index = UIGetSceneIndex(fTemplate.c_str());
    return index > 0 ? static_cast<uint32_t>(index) : 0u;
}

void tSchematicPanel::TakeShadow(int32_t kind, const char* prefix)
{
    fPrefix = prefix;
    // The call returns the address of a slot that holds the new shadow. The panel takes the
    // pointer over and the slot is set to null, leaving a single owner.
    tShadowBase** made = CreateShipShadow(kind);
    fShadow.reset(*made);
    *made = nullptr;
    if (fShadow != nullptr)
        fShadow->PublishValues();
    fReconnector.mSetTextParameter(prefix);
    fReconnector.mSetTarget(fShadow.get());
}

// Clears the shared flash groups only where they point at this shadow's own panels, so the other
// area's entries survive. The comparison needs the shadow's panel pointers, which is why
// ForgetPanels comes last.
void tSchematicPanel::ForgetGroups()
{
    if (fShadow != nullptr) {
        tFlashGroups& groups = FlashGroups();
        if (groups.fFirst != nullptr && groups.fFirst == fShadow->WeaponsPanel())
            groups.fFirst = nullptr;
        if (groups.fSecond != nullptr && groups.fSecond == fShadow->SystemsPanel())
            groups.fSecond = nullptr;
        fShadow->ForgetPanels();
    }
}

// Creates whatever scenes are still lacking, then sets visibility from fMode: 1 reveals the
// weapons scene, 0 the empty one. Any other mode, such as the 2 set by the internals events,
// leaves the visibility of both as it was. Repeated calls are cheap because fEmptyShown and fBuilt
// guard the creation steps.
void tSchematicPanel::Show()
{
    const uint32_t base = TemplateIndex();
    if (!fEmptyShown) {
        fEmptyShown = true;
        UIShowSceneAtOwner(fEmptyScene.c_str(), "", fOwner, base, nullptr);
        UIRevealScene(fEmptyScene.c_str());
    }
    if (fShadow != nullptr && !fBuilt) {
        tVisObject* weapons = UIShowSceneAtOwner(fWeaponsScene.c_str(), "", fOwner, base, nullptr);
        // The ship's scenes lie at the weapons scene's place in the area's template.
        const tString place(fWeaponsScene.c_str());
        if (weapons != nullptr && !fHorizontalsScene.empty())
            UIShowSceneAtOwner(fHorizontalsScene.c_str(), place, weapons, base, nullptr);
        // The hull scene and the later ones hang on the weapons scene, so without that scene
        // nothing else of the ship is shown or bound.
        tVarButtonGroup* hull = weapons != nullptr && !fHullScene.empty()
                                    ? AsGroup(UIShowSceneAtOwner(fHullScene.c_str(), place, weapons, base, nullptr))
                                    : nullptr;
        if (fArcRadio != nullptr && weapons != nullptr)
            if (auto* radio = dynamic_cast<tVQXRadio*>(UIShowSceneAtOwner(fArcRadio, "", weapons, base, nullptr))) {
                // The radio's selected item and the shadow's arcs are set together, so a newly
                // built schematic starts with arcs off.
                radio->mSelectItem(2);
                fShadow->ShowArcs(false);
            }
        tVarButtonGroup* icons = nullptr;
        // Weapon buttons are bound only when the hull scene came up as a button group; otherwise
        // icons stays null and cannot serve as the fallback for the systems below.
        if (hull != nullptr) {
            fShadow->BindShields(hull);
            PrepareGroup(hull, fPrefix);
            icons = !fWeaponIconsScene.empty()
                        ? AsGroup(UIShowSceneAtOwner(fWeaponIconsScene.c_str(), place, weapons, base, nullptr))
                        : nullptr;
            fShadow->BindWeapons(icons);
        }
        if (weapons != nullptr) {
            // The internal systems' buttons are the weapons scene's, or else the ship's
            // weapon buttons' group's.
            tVarButtonGroup* systems = AsGroup(weapons);
            fShadow->BindSystems(systems != nullptr ? systems : icons);
            PrepareGroup(systems, fPrefix);
            // Set only once the weapons scene exists, so if it failed to come up the next Show
            // tries again.
            fBuilt = true;
        }
        PrepareGroup(icons, fPrefix);
    }
    if (fMode == 1) {
        UIRevealScene(fWeaponsScene.c_str());
        UIConcealScene(fEmptyScene.c_str());
    } else if (fMode == 0) {
        UIRevealScene(fEmptyScene.c_str());
        UIConcealScene(fWeaponsScene.c_str());
    }
}

// Only mode 1 conceals the weapons scene; modes 0 and 2 both conceal the empty one.
void tSchematicPanel::HideCurrent()
{
    UIConcealScene(fMode == 1 ? fWeaponsScene.c_str() : fEmptyScene.c_str());
}

void tSchematicPanel::HideAll()
{
    // The groups are forgotten while their scenes are still up, so no flash group or shadow is
    // left pointing into a hidden scene.
    ForgetGroups();
    UIHideScene(fWeaponsScene.c_str());
    UIHideScene(fEmptyScene.c_str());
    // Makes the next Show create the empty scene again. fBuilt is left alone here; Rebuild clears
    // it when the ship's scenes are to be made anew.
    fEmptyShown = false;
}

// Chooses scene names for the shadow's present hull and shows them. A hull outside the table falls
// back to the empty scene in mode 0; every other hull sets mode 1, which also ends an internals
// view.
void tSchematicPanel::Rebuild()
{
    if (fShadow == nullptr)
        return;
    // Must come before fMode changes, because HideCurrent picks the scene to conceal from the old
    // mode.
    HideCurrent();
    fMode = 1;
    const int32_t hull = fShadow->GetHullType();
    if (hull < 0 || hull >= kHullTypeCount) {
        fHullType = -1;
        fRace = -1;
        fHorizontalsScene.clear();
        fHullScene.clear();
        fWeaponIconsScene.clear();
        HideAll();
        fMode = 0;
        Show();
        return;
    }
    fHullType = hull;
    HideAll();
    fBuilt = false;
    // The bare prefix stays unless a ship's own scene name replaces it below.
    fWeaponIconsScene = "WEAPONS_";
    // These hulls take their names from the ship itself, including its race and its own schematic
    // name. If the shadow has no ship, only the unknown hull falls back to a generic name; for the
    // others nothing is shown after HideAll.
    if (hull <= kHullPlanet || hull == kHullUnknown) {
        const tEntityShip* ship = fShadow->GetSubject();
        if (ship != nullptr) {
            fRace = fShadow->GetRace();
            const std::string& own = ship->GetSchematicName();
            fHorizontalsScene = BuildShipSceneName("HORIZONTALS_", ship->GetRace(), hull, own).substr(0, kNameLimit);
            fHullScene = BuildShipSceneName("HULL_", ship->GetRace(), hull, own).substr(0, kNameLimit);
            fWeaponIconsScene = BuildShipSceneName("WEAPONS_", ship->GetRace(), hull, own).substr(0, kNameLimit);
            Show();
        } else if (hull == kHullUnknown) {
            fHorizontalsScene = "HORIZONTALS_" + HullName(hull);
            fHullScene = "HULL_" + HullName(hull);
            Show();
        }
        return;
    }
    // The remaining hulls need no ship object: prefix and table name make the scene name, cut to
    // kNameLimit characters.
    fHorizontalsScene = ("HORIZONTALS_" + HullName(hull)).substr(0, kNameLimit);
    fHullScene = ("HULL_" + HullName(hull)).substr(0, kNameLimit);
    Show();
}

void tSchematicPanel::Reset()
{
    if (fShadow == nullptr)
        return;
    fShadow->Unwatch();
    fHullType = -1;
    // Differs from the -1 that Rebuild stores when there is no ship. A panel showing hull -1 and
    // race -1 would see no change in a shadow reporting the same, but after a reset the race
    // comparison, -1 against -2, forces a rebuild.
    fRace = -2;
}

// Scenes already up are not moved here; the stored name takes effect through TemplateIndex when
// Show next creates a scene.
void tSchematicPanel::SetTemplate(const std::string& templateName)
{
    UISetSceneTemplate(fWeaponsScene.c_str(), templateName.c_str());
    UISetSceneTemplate(fEmptyScene.c_str(), templateName.c_str());
    fTemplate = templateName.substr(0, kNameLimit);
}

// A true result also uses up the turn, as it moves the stamp on, so call it once per update and
// only when the work will follow.
bool tSchematicPanel::UpdateDue()
{
    tState_Namespace_Tactical::tBattleScreenServices& services = nBattlePanels::PanelServices();
    const double now = services.mRealTimeMicros();
    if (now - fStamp < kUpdateInterval)
        return false;
    // Part of the present turn fraction is added to the stamp. The next update is therefore due
    // kUpdateInterval plus fraction times kUpdateTurnFactor after this one; at fraction 0 it is
    // the plain interval.
    fStamp = now + services.mEntities().TurnFraction() * kUpdateTurnFactor;
    return true;
}

void tSchematicPanel::RebuildAndRefresh()
{
    const tEntityShip* subject = fShadow != nullptr ? fShadow->GetSubject() : nullptr;
    fSubjectId = subject != nullptr ? subject->fID : -1;
    // An owner placed at a negative x skips the rebuild, though the reconnector is still
    // refreshed; without an owner the rebuild goes ahead. The qualified call matters: the area
    // panels' own Rebuild calls this method, so reaching theirs from here would recurse without
    // end.
    if (fOwner == nullptr || fOwner->mGetPosition().fX >= 0)
        tSchematicPanel::Rebuild();
    fReconnector.mRefresh();
}

namespace nSchematicPanels {
namespace {

// Whether the shadow's ship, hull or race moved away from the shown one.
bool ShownShipChanged(const tShadowBase& shadow, int32_t hull, int32_t race, int32_t subjectId)
{
    const tEntityShip* subject = shadow.GetSubject();
    return shadow.GetHullType() != hull || shadow.GetRace() != race ||
           (subject != nullptr ? subject->fID : -1) != subjectId;
}

}  // namespace
}  // namespace nSchematicPanels

// Area 5.

tArea5Schematic::tArea5Schematic(tObjBase* owner)
{
    fWeaponsScene = Module().fArea5Weapons;
    fTemplate = "A5_TEMPLATE";
    fEmptyScene = "A5_EMPTY";
    fArcRadio = "ArcToggle";
    fOwner = owner;
    // The shadow has to be in place before Show, which creates the ship's scenes only when there
    // is one. The names above are set first for the same reason.
    TakeShadow(0, "PlayerSchem");
    tSchematicPanel::Show();
}

void tArea5Schematic::Rebuild()
{
    RebuildAndRefresh();
}

void tArea5Schematic::Update()
{
    // UpdateDue stands last so that a panel without a shadow does not move its stamp.
    if (fShadow == nullptr || !UpdateDue())
        return;
    fShadow->Update();
    if (ShownShipChanged(*fShadow, fHullType, fRace, fSubjectId))
        Rebuild();
}

// Returns true when the event is used up. The module offers an event to area 7 only after false
// comes back from here.
bool tArea5Schematic::HandleEvent(const tGameEvent& event)
{
    if (fShadow == nullptr)
        return false;
    const int32_t key = event.fKey;
    const int32_t data = static_cast<int32_t>(event.fData[0]);
    switch (event.fType) {
    case kAddToGroup:
        fShadow->AddToWeaponGroup(key, data);
        return true;
    case kRemoveFromGroup:
        fShadow->RemoveFromWeaponGroup(key, data);
        return true;
    case tGameEvent::kKeyDown:
        // Acts on the key but reports it as not taken, so the key press still reaches the other
        // handlers.
        fShadow->FinishPowerUp();
        return false;
    case kA5Weapons:
    case kA5Internals:
        fMode = event.fType == kA5Weapons ? 1 : 2;
        Show();
        return true;
    case kArcsOn:
    case kArcsOff:
        fShadow->ShowArcs(event.fType == kArcsOn);
        return true;
    case kSelectAll:
        // Works on the driven ship, whereas the shield panel below uses the player's ship. Without
        // a driven ship the panels are still shown and refreshed.
        if (tEntityShip* driven = nBattlePanels::PanelDrivenShip();
            driven != nullptr && driven->GetSystems() != nullptr)
            driven->GetSystems()->SelectAllWeapons(true);
        ShowArea6MultiPanel();
        fShadow->RefreshWeaponsPanel();
        return true;
    case kShieldPanel:
        if (tEntityShip* player = nBattlePanels::PanelPlayerShip();
            player != nullptr && player->GetSystems() != nullptr) {
            ShowArea6Panel(player->GetSystems()->GetForeShield());
            tGameEvent clear;
            clear.fType = kClearFacingSelection;
            // Queued rather than handled on the spot, so the facing selection is cleared after the
            // shield panel has been put up.
            tGameStateMgr::QueueEvent(clear);
        }
        return true;
    case kStoreGroup:
        fShadow->StoreWeaponGroup(key);
        return true;
    case kSelectGroup:
        fShadow->SelectWeaponGroup(key);
        return true;
    default:
        return false;
    }
}

// Area 7.

tArea7Schematic::tArea7Schematic(tObjBase* owner)
{
    fWeaponsScene = Module().fArea7Weapons;
    fTemplate = "A7_TEMPLATE";
    fEmptyScene = Module().fArea7Empty;
    fOwner = owner;
    TakeShadow(1, "OtherShip");
    tSchematicPanel::Show();
}

void tArea7Schematic::Rebuild()
{
    RebuildAndRefresh();
}

void tArea7Schematic::Update()
{
    // Without a player ship the update is skipped before UpdateDue runs, so the stamp stays put
    // and the first update after a ship appears is not held back by it.
    if (fShadow == nullptr || nBattlePanels::PanelPlayerShip() == nullptr || !UpdateDue())
        return;
    fShadow->Update();
    if (ShownShipChanged(*fShadow, fHullType, fRace, fSubjectId))
        Rebuild();
}

// Needs no shadow test, as Show checks for one itself and the observer switch does not use it.
bool tArea7Schematic::HandleEvent(const tGameEvent& event)
{
    switch (event.fType) {
    case kA7Weapons:
    case kA7Internals:
        fMode = event.fType == kA7Weapons ? 1 : 2;
        Show();
        return true;
    case kObserverOff:
    case kObserverOn:
        tState_Namespace_Tactical::tState_Tactical::SetObserver(event.fType == kObserverOn);
        return true;
    default:
        return false;
    }
}

// The module.

void SetArea5SceneName(const std::string& weapons)
{
    // Kept for panels made later; a panel that already exists gets the name as well, but its
    // scenes change only when they are next created.
    Module().fArea5Weapons = weapons.substr(0, kSceneNameLimit);
    if (Module().fArea5)
        Module().fArea5->SetWeaponsSceneName(weapons);
}

void SetArea7SceneNames(const std::string& weapons, const std::string& empty)
{
    Module().fArea7Weapons = weapons.substr(0, kSceneNameLimit);
    Module().fArea7Empty = empty.substr(0, kSceneNameLimit);
    if (Module().fArea7) {
        Module().fArea7->SetWeaponsSceneName(weapons);
        Module().fArea7->SetEmptySceneName(empty);
    }
}

void MakeSchematics(tObjBase* owner)
{
    // The old panels must go before new ones are constructed. Assigning straight over them would
    // run the old destructors last, and these would hide scenes of the same names that the new
    // panels had just shown.
    DeleteSchematics();
    Module().fArea5 = std::make_unique<tArea5Schematic>(owner);
    Module().fArea7 = std::make_unique<tArea7Schematic>(owner);
}

// Harmless when no panels exist, so MakeSchematics can call it unconditionally.
void DeleteSchematics()
{
    Module().fArea5.reset();
    Module().fArea7.reset();
}

tArea5Schematic* Area5Schematic()
{
    return Module().fArea5.get();
}

tArea7Schematic* Area7Schematic()
{
    return Module().fArea7.get();
}

// The callbacks capture nothing and look the panels up in the module at each call, so they stay
// valid while panels are deleted and made again.
void RegisterSchematics(tState_Namespace_Tactical::tBattlePanelRegistry& registry)
{
    tState_Namespace_Tactical::tBattlePanelRegistry::tSchematics& schematics = registry.fSchematics;
    schematics.fMake = [](tState_Namespace_Tactical::tState_Tactical& state) {
        tUIStage* stage = GetGameUIStage();
        tState_Namespace_Tactical::tTacticalInterface* layout = state.mInterface();
        // If the stage or the layout is missing, the panels are still made, with a null owner.
        MakeSchematics(stage != nullptr && layout != nullptr ? stage->mFindControl(layout->GetLayoutName(), "")
                                                             : nullptr);
    };
    schematics.fDelete = [] { DeleteSchematics(); };
    schematics.fReset = [] {
        if (Module().fArea5)
            Module().fArea5->Reset();
        if (Module().fArea7)
            Module().fArea7->Reset();
    };
    schematics.fRebuildArea5 = [] {
        if (Module().fArea5)
            Module().fArea5->Rebuild();
    };
    schematics.fUpdate = [] {
        if (Module().fArea5)
            Module().fArea5->Update();
        if (Module().fArea7)
            Module().fArea7->Update();
    };
    schematics.fEvent = [](const tGameEvent& event) {
        // Area 5 goes first, and an event it takes never reaches area 7.
        bool taken = Module().fArea5 && Module().fArea5->HandleEvent(event);
        if (!taken && Module().fArea7)
            taken = Module().fArea7->HandleEvent(event);
        return taken;
    };
    schematics.fSetTemplates = [](const tString& area5, const tString& area7) {
        // A null string leaves that area's template unchanged.
        if (Module().fArea5 && area5.mGetChars() != nullptr)
            Module().fArea5->SetTemplate(area5.mGetChars());
        if (Module().fArea7 && area7.mGetChars() != nullptr)
            Module().fArea7->SetTemplate(area7.mGetChars());
    };
    schematics.fSetArea5SceneName = [](const tString& weapons) {
        // A null string becomes an empty name here, since building a std::string from a null
        // pointer is undefined.
        SetArea5SceneName(weapons.mGetChars() != nullptr ? weapons.mGetChars() : "");
    };
    schematics.fSetArea7SceneNames = [](const tString& weapons, const tString& empty) {
        SetArea7SceneNames(weapons.mGetChars() != nullptr ? weapons.mGetChars() : "",
                           empty.mGetChars() != nullptr ? empty.mGetChars() : "");
    };
}
