/*
 * Shows one ship of the fleet by polling the shared tFleetWorld, and turns clicks into changes to
 * that world. LoadRow creates the scenes hidden and caches the controls in them, SetShip binds a
 * ship, Layout places and shows the scenes, and repeated Refresh calls step the slide and update
 * the gauges and names. Clicks come in through mHandleEvent and are sorted out by mClick. The row
 * keeps only ids of ships and asks the world again in each step, because a ship may be gone by
 * then. The cached controls belong to the scenes, so UnloadScenes clears both together.
 */
#include "ui/FleetEntry.h"

#include "Vantor/UI/Core/UIEvent.h"
#include "Vantor/UI/Core/VisObject.h"
#include "lockstep/RandomSequence.h"
#include "ui/BattleButtons.h"
#include "ui/FleetShipName.h"
#include "ui/Gauge.h"
#include "ui/Toggles.h"
#include "ui/UISceneHelpers.h"
#include "ui/VQXStatic.h"
#include "ui/WidgetServices.h"

#include <cstdio>

namespace {

// Not owned, and null until SetFleetWorld is called, so methods here check it before use.
tFleetWorld* gFleetWorld = nullptr;
// Shared by the rows: row 0 writes it in LoadRow and Layout adds it for whichever row is placed,
// so row 0 has to load before any row is laid out.
int16_t gFirstRowTop = 0;

// Indexed by eScene, as is kActionsScene; a scene added to the enum needs an entry at the same
// place in both tables.
constexpr const char* kSceneBases[] = {"FCtrl_BG",   "FCtrl_Ship", "FCtrl_Ship", "FCtrl_Target",
                                       "FCtrl_Disc", "FCtrl_Disc", "FCtrl_Weap", "FCtrl_Weap"};
constexpr bool kActionsScene[] = {false, false, true, false, false, true, false, true};
constexpr const char* kOrderNames[] = {"Attack", "Capture", "Defend", "Tractor"};
// Goes with kOrderNames index by index and is not in rising order: Capture sends 3 and Defend
// sends 2.
constexpr int32_t kOrders[] = {1, 3, 2, 4};
constexpr const char* kFormationNames[] = {"Loose", "Medium", "Tight"};
// The cue for the first formation button; the three buttons give 8, 9 and 10.
constexpr int32_t kFirstFormationVoice = 8;
constexpr const char* kWeaponModeNames[] = {"Offline", "Normal", "Overload", "Special", "Stealth"};
constexpr int32_t kStealthMode = 4;
// Has entries for modes 0 to 3 only, so mClick must rule out kStealthMode before it indexes this
// table.
constexpr eFleetWeapons kWeaponActions[] = {eFleetWeapons::kDisarm, eFleetWeapons::kArmNormal,
                                            eFleetWeapons::kArmOverload, eFleetWeapons::kArm};

// The first object of the kind in the tree below the object (the object excluded).
template <class T>
T* FindFirst(tObjBase* object)
{
    if (object == nullptr)
        return nullptr;
    // Depth first: a child's whole subtree is searched before its next sibling, so the order of
    // objects in a scene decides which match is returned.
    for (tObjBase* child = object->mGetFirstChild(); child != nullptr; child = child->mGetNext()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (T* found = FindFirst<T>(child))
            return found;
    }
    return nullptr;
}

// The value button below the object bound by the name.
tValueBtn* FindButton(tObjBase* object, const char* name)
{
    if (object == nullptr)
        return nullptr;
    for (tObjBase* child = object->mGetFirstChild(); child != nullptr; child = child->mGetNext()) {
        // An object of that name that is not a tValueBtn is passed over, but its children are
        // still searched.
        if (auto* button = dynamic_cast<tValueBtn*>(child); button != nullptr && button->mGetName() == name)
            return button;
        if (tValueBtn* found = FindButton(child, name))
            return found;
    }
    return nullptr;
}

// Gives the button's slot or -1. Empty slots are skipped, so a button missing from the scene
// cannot match.
template <size_t N>
int32_t IndexOf(const std::array<tValueBtn*, N>& buttons, const tObjBase* target)
{
    for (size_t i = 0; i < N; ++i)
        if (buttons[i] != nullptr && buttons[i] == target)
            return static_cast<int32_t>(i);
    return -1;
}

void Show(tObjBase* object)
{
    object->mMarkShown();
    object->mInvalidate();
}

// Accepts null, so a lookup result can be passed on unchecked.
void Press(tValueBtn* button)
{
    if (button != nullptr)
        button->mPress(button->mGetPosition());
}

}  // namespace

tFleetWorld* FleetWorld()
{
    return gFleetWorld;
}
void SetFleetWorld(tFleetWorld* world)
{
    gFleetWorld = world;
}

int16_t tFleetEntry::FirstRowTop()
{
    return gFirstRowTop;
}

tFleetEntry::tFleetEntry() = default;

tFleetEntry::~tFleetEntry()
{
    // A virtual call in a destructor runs this class's version, so a derived class that overrides
    // UnloadScenes has to clean up in its own destructor.
    UnloadScenes();
}

std::string tFleetEntry::SceneName(eScene scene, int32_t row)
{
    char name[64];
    // Rows count from 0 but scene names from 1: for row 0, kShip gives "FCtrl_Ship1" and
    // kShipActions gives "FCtrl_Ship1_Actions".
    std::snprintf(name, sizeof name, kActionsScene[scene] ? "%s%d_Actions" : "%s%d", kSceneBases[scene], row + 1);
    return name;
}

void tFleetEntry::LoadRow(int32_t row, tObjBase* parent, tObjBase* target)
{
    // UnloadScenes and SlideBy rebuild the scene names from fRow, so it must not change while the
    // scenes are loaded.
    fRow = row;
    const uint32_t templateScene = target != nullptr ? static_cast<uint32_t>(target->mGetAssetId()) : 0;
    for (int32_t s = 0; s < kSceneCount; ++s) {
        const tString name(SceneName(static_cast<eScene>(s), row));
        fScenes[s] = UIShowSceneAtOwner(name, name, parent, templateScene, nullptr);
        // A scene may be missing, and its slot then stays null; the others wait hidden until
        // Layout has placed them.
        if (fScenes[s] != nullptr)
            fScenes[s]->mHide();
    }
    // Read before Layout ever moves the background. Taken afterwards, it would already contain the
    // row offset that Layout adds.
    if (row == 0 && fScenes[kBackground] != nullptr)
        gFirstRowTop = fScenes[kBackground]->mGetPosition().fY;
    for (size_t i = 0; i < fOrderButtons.size(); ++i)
        fOrderButtons[i] = FindButton(fScenes[kShipActions], kOrderNames[i]);
    fShipGauge = FindFirst<tGauge>(fScenes[kShip]);
    fShipName = FindFirst<tVQXStatic>(fScenes[kShip]);
    fTargetGauge = FindFirst<tGauge>(fScenes[kTarget]);
    fTargetName = FindFirst<tVQXStatic>(fScenes[kTarget]);
    fTargetOrder = FindFirst<tMultiStateText>(fScenes[kTarget]);
    // Refresh passes fHealth on unscaled, so the gauges must run from 0 to 1.
    for (tGauge* gauge : {fShipGauge, fTargetGauge})
        if (gauge != nullptr) {
            gauge->SetMinimum(0.0f);
            gauge->SetMaximum(1.0f);
        }
    for (size_t i = 0; i < fFormationButtons.size(); ++i)
        fFormationButtons[i] = FindButton(fScenes[kDisciplineActions], kFormationNames[i]);
    // The panels name it "StartFireFleet"; it is the discipline scene's first fire button.
    fFireButton = FindFirst<tVQXFireButton>(fScenes[kDiscipline]);
    for (size_t i = 0; i < fWeaponButtons.size(); ++i)
        fWeaponButtons[i] = FindButton(fScenes[kWeaponsActions], kWeaponModeNames[i]);
    fStealthToggle = FindButton(fScenes[kWeapons], "Stealth");
}

tValueBtn* tFleetEntry::ShipNameButton()
{
    // Only a hit is cached; while no scene has the button, each call searches again, in eScene
    // order.
    if (fShipNameButton == nullptr)
        for (tVisObject* scene : fScenes)
            if ((fShipNameButton = FindButton(scene, "ShipName")) != nullptr)
                break;
    return fShipNameButton;
}

tValueBtn* tFleetEntry::FindFormationButton()
{
    if (fFormationButton == nullptr)
        for (tVisObject* scene : fScenes)
            if ((fFormationButton = FindButton(scene, "InFormation")) != nullptr)
                break;
    return fFormationButton;
}

std::string tFleetEntry::DisplayName(const tFleetShip& ship) const
{
    const tFleetWorld* world = FleetWorld();
    return FormatShipName(ship.fClassName, ship.fShipName, world != nullptr ? world->LocalRace() : 0);
}

void tFleetEntry::SetShip(int32_t ship)
{
    tFleetWorld* world = FleetWorld();
    // A null world or a negative id leaves a default tFleetShip, which must report that it does
    // not exist, since world is used without a check further down.
    const tFleetShip facts = world != nullptr && ship >= 0 ? world->Ship(ship) : tFleetShip{};
    tValueBtn* button = ShipNameButton();
    if (!facts.fExists) {
        if (auto* picture = dynamic_cast<tVarImageBtn*>(button))
            picture->mSetBlank(0);
        if (button != nullptr)
            button->mSetDisabled(1);
        // With the id at -1, Layout does nothing and Refresh returns false until another ship is
        // set.
        fShipId = -1;
        fTargetId = -1;
        return;
    }
    fShipId = ship;
    const std::string name = DisplayName(facts);
    if (button != nullptr) {
        button->mSetDisabled(0);
        if (auto* picture = dynamic_cast<tVarImageBtn*>(button))
            picture->mSetTemplatePicture(tString(name));
    }
    if (fShipName != nullptr)
        fShipName->mSetText(tString(name));
    const tFleetEntryState entry = world->FleetEntry(ship);
    if (tValueBtn* formation = FindFormationButton(); formation != nullptr && entry.fExists)
        formation->SetCommand(entry.fInFormation ? 1 : 0);
    // Refresh shows this target until SetShip or SetTargetId changes it, unless the ship's captain
    // supplies one.
    fTargetId = facts.fTarget;
}

void tFleetEntry::Layout()
{
    tFleetWorld* world = FleetWorld();
    if (world == nullptr || fShipId < 0)
        return;
    if (!world->Ship(fShipId).fExists) {
        HideScenes();
        return;
    }
    const tFleetEntryState entry = world->FleetEntry(fShipId);
    if (!entry.fExists || fScenes[kBackground] == nullptr)
        return;
    const tRect16& bounds = fScenes[kBackground]->mGetBounds();
    const int32_t height = bounds.fBottom - bounds.fTop;
    // Stacks the rows against the bottom of a six-row panel. With a height of 30 and two ships,
    // row 0 lies at 30 * (6 - 2 + 0) = 120 and row 1 at 150 below the first row's top; the last
    // row always ends up five heights down.
    const int32_t y = height * (kMaxRows - entry.fSize + fRow) + gFirstRowTop;
    for (tVisObject* scene : fScenes) {
        if (scene == nullptr)
            continue;
        scene->mMoveTo(scene->mGetPosition().fX, y);
        FitParentToChildren(scene);
        Show(scene);
    }
    if (fScenes[kShipActions] != nullptr)
        fScenes[kShipActions]->SetCommand(entry.fOrder);
    if (fScenes[kDisciplineActions] != nullptr)
        fScenes[kDisciplineActions]->SetCommand(entry.fFormation);
    // Weapon modes count from 0 and this scene's command from 1, so mode 0 sets 1. Formations need
    // no shift, as mClick already stores them from 1.
    if (fScenes[kWeaponsActions] != nullptr)
        fScenes[kWeaponsActions]->SetCommand(entry.fWeaponMode + 1);
    if (fStealthToggle != nullptr)
        fStealthToggle->SetCommand(entry.fStealth ? 1 : 0);
}

void tFleetEntry::HideScenes()
{
    for (tVisObject* scene : fScenes)
        if (scene != nullptr)
            scene->mHide();
}

void tFleetEntry::UnloadScenes()
{
    for (int32_t s = 0; s < kSceneCount; ++s) {
        // Scenes are unloaded by name, not by pointer, which is why the name must come out the
        // same as in LoadRow.
        if (fScenes[s] != nullptr)
            UIUnloadScene(tString(SceneName(static_cast<eScene>(s), fRow)));
        fScenes[s] = nullptr;
    }
    // These pointed into the unloaded scenes. Left set, the two lazy lookups would return the old
    // buttons after the next LoadRow instead of searching again.
    fShipNameButton = nullptr;
    fFormationButton = nullptr;
    fShipGauge = fTargetGauge = nullptr;
    fShipName = fTargetName = nullptr;
    fTargetOrder = nullptr;
    fOrderButtons = {};
    fFormationButtons = {};
    fWeaponButtons = {};
    fStealthToggle = nullptr;
    fFireButton = nullptr;
}

void tFleetEntry::OnCommand(int32_t code)
{
    tFleetWorld* world = FleetWorld();
    if (world == nullptr)
        return;
    if (code == kTakeControlCommand) {
        // Without a player ship the command is swallowed and control does not change.
        if (WidgetPlayerShipId() >= 0)
            world->TakeControl(fShipId);
        return;
    }
    // Any other command only serves as a moment to let go of a ship that no longer exists, and
    // only while its button is down.
    if (tValueBtn* button = ShipNameButton();
        button != nullptr && button->GetValue() != 0 && !world->Ship(fShipId).fExists)
        SetShip(-1);
}

void tFleetEntry::GotoLocation(const tVector3& point)
{
    tFleetWorld* world = FleetWorld();
    tValueBtn* button = ShipNameButton();
    if (world == nullptr || button == nullptr || button->GetValue() == 0)
        return;
    if (!world->Ship(fShipId).fExists)
        SetShip(-1);
    world->MoveTo(fShipId, point);
    world->HudText("FleetGotoLoc");
}

void tFleetEntry::ReleaseShipButton()
{
    // Pressed only while its value is nonzero, so a row that is not selected receives no press.
    if (tValueBtn* button = ShipNameButton(); button != nullptr && button->GetValue() != 0)
        Press(button);
}

void tFleetEntry::SlideBy(float duration, int32_t dx, int32_t dy)
{
    // One entry for each mover, in the order of fMovers. The scenes travel different distances in
    // the same time: with dx at 100 the first three move 100, the target 66 and the discipline
    // scenes 33, as the division drops the fraction. dy is the same for them all.
    const struct {
        eScene fScene;
        int32_t fDx;
    } slides[] = {{kBackground, dx},     {kShip, dx},           {kShipActions, dx},
                  {kTarget, dx * 2 / 3}, {kDiscipline, dx / 3}, {kDisciplineActions, dx / 3}};
    for (size_t i = 0; i < fMovers.size(); ++i)
        fMovers[i].StartMoveBy(tString(SceneName(slides[i].fScene, fRow)), duration, static_cast<float>(slides[i].fDx),
                               static_cast<float>(dy));
    fSliding = 1;
}

bool tFleetEntry::mHandleEvent(tUIEvent& event)
{
    if (event.mType() != nUIEvent::kCommand)
        return tRadioGroup::mHandleEvent(event);
    // The clicked object is read from the event at offset 4. A click that mClick does not know is
    // returned as unhandled and is not offered to tRadioGroup.
    return mClick(event.mObject<tObjBase>(4));
}

bool tFleetEntry::mClick(tObjBase* target)
{
    tFleetWorld* world = FleetWorld();
    if (target == nullptr || world == nullptr)
        return false;
    if (target == ShipNameButton()) {
        // Without Shift the panel releases the ship buttons first. The press has to follow, or the
        // release could undo it; with Shift the other rows keep their state, so several can be
        // selected.
        if (!WidgetShiftDown() && fPanel != nullptr)
            fPanel->ReleaseShipButtons();
        SetTemplateControlValue(tString("A3_FLEET"), tString("FleetGroup"), 0);
        Press(ShipNameButton());
        return true;
    }
    const tFleetShip ship = world->Ship(fShipId);
    const tFleetEntryState entry = world->FleetEntry(fShipId);
    if (!ship.fExists || !entry.fExists)
        return false;
    if (tValueBtn* formation = FindFormationButton(); formation != nullptr && target == formation) {
        // The press changes the button's value, which is then sent to the world. The world's
        // answer is read back, so the button shows what was really stored.
        Press(formation);
        world->SetInFormation(fShipId, formation->GetValue() != 0);
        formation->SetCommand(world->FleetEntry(fShipId).fInFormation ? 1 : 0);
        return true;
    }
    if (const int32_t i = IndexOf(fOrderButtons, target); i >= 0) {
        world->SetOrder(fShipId, kOrders[i]);
        return true;
    }
    if (const int32_t i = IndexOf(fFormationButtons, target); i >= 0) {
        world->SetFormation(fShipId, i + 1);
        world->VoiceCue(kFirstFormationVoice + i);
        return true;
    }
    if (const int32_t i = IndexOf(fWeaponButtons, target); i >= 0) {
        if (i != kStealthMode) {
            world->SetWeaponMode(fShipId, i);
            // For an AI-controlled ship only the mode is stored; other ships also get the matching
            // weapon action at once.
            if (!ship.fAIControlled)
                world->SetWeapons(fShipId, kWeaponActions[i]);
        }
        return true;
    }
    if (fStealthToggle != nullptr && target == fStealthToggle) {
        world->SetStealth(fShipId, fStealthToggle->GetValue() != 0);
        return true;
    }
    if (fFireButton != nullptr && target == fFireButton) {
        // An AI-controlled ship with a captain selects the captain's target before firing. Other
        // ships fire only when uncloaked, with systems and allowed to; the click counts as handled
        // even if nothing is fired.
        if (ship.fAIControlled) {
            if (ship.fHasCaptain)
                world->SelectTarget(fShipId, ship.fCaptainTarget);
            world->Fire(fShipId);
        } else if (!ship.fCloaked && ship.fHasSystems && ship.fMayFire) {
            world->Fire(fShipId);
        }
        return true;
    }
    return false;
}

bool tFleetEntry::Refresh()
{
    if (fSliding != 0) {
        bool moving = false;
        // Step stands on the left so that it runs for each mover; with the operands swapped, the
        // first one still moving would keep the rest from being stepped.
        for (tSlideMover& mover : fMovers)
            moving = mover.Step() || moving;
        fSliding = moving ? 1 : 0;
    }
    const double now = WidgetRealTime();
    if (now - fNextRefresh < kRefreshMicros)
        return true;
    // Holds the time of this refresh plus the jitter, and the check above adds the fixed wait.
    // With a fraction of 0.5 at 1,000,000 it becomes 1,050,000, and the next refresh runs from
    // 1,250,000. The jitter keeps the rows from refreshing together.
    fNextRefresh = now + LocalRandom().mRandomFraction() * kJitterMicros;
    tFleetWorld* world = FleetWorld();
    const tFleetShip ship = world != nullptr && fShipId >= 0 ? world->Ship(fShipId) : tFleetShip{};
    if (!ship.fExists)
        return false;
    const tFleetEntryState entry = world->FleetEntry(fShipId);
    if (fShipGauge != nullptr && fShipName != nullptr) {
        fShipGauge->mSetValue(ship.fHealth);
        fShipGauge->mRefresh();
        fShipName->mSetText(tString(DisplayName(ship)));
    }
    int32_t shown = fTargetId;
    // Under orders 1 and 3, Attack and Capture, the captain's assigned target is shown; under
    // other orders it is the current one.
    if (ship.fAIControlled && ship.fHasCaptain)
        shown = entry.fOrder == 1 || entry.fOrder == 3 ? ship.fCaptainTarget : ship.fCaptainCurrentTarget;
    const tFleetShip target = shown >= 0 ? world->Ship(shown) : tFleetShip{};
    if (fTargetGauge != nullptr && fTargetName != nullptr) {
        if (target.fExists) {
            fTargetGauge->mSetValue(target.fHealth);
            fTargetGauge->mRefresh();
            fTargetName->mSetText(tString(DisplayName(target)));
            if (fTargetOrder != nullptr)
                fTargetOrder->SetCommand(entry.fOrder);
        } else {
            // Without this the name and health of the last target would stay on screen.
            fTargetName->mSetText(tString(""));
            fTargetGauge->mSetValue(0.0f);
            fTargetGauge->mRefresh();
            if (fTargetOrder != nullptr)
                fTargetOrder->SetCommand(0);
        }
    }
    if (fFireButton != nullptr && entry.fExists) {
        // The byte needs an existing target as well as permission to fire, and is written for each
        // ship; only AI-controlled ones switch the button to it.
        fFireButton->mSetOwnEnabled(target.fExists && ship.fMayFire ? 1 : 0);
        fFireButton->mSetUseOwn(ship.fAIControlled ? 1 : 0);
    }
    return true;
}
