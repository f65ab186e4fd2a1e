/*
 * Lets the player edit the stores of the first ships on separate lines and writes to the player
 * only when the edits are accepted. Enter shows the scene and asks for a rebuild; the first Update
 * then makes the lines from the ships' snapshots, and each Update feeds the queued events to
 * HandleEvent. Line i always stands for ship i, which the total, the choice of a ship and Apply
 * all rely on. Apply and Exit both delete the lines, so the edits must be written before the state
 * is left.
 */
#include "states/campaign/SupplyDock.h"

#include "MetaClient/ClientUI.h"
#include "MetaClient/PanelMgr.h"
#include "app/GameStateMgr.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"
#include "states/FrontEndScreen.h"
#include "states/SupplyDockControls.h"
#include "states/campaign/CampaignKeys.h"

#include <algorithm>
#include <limits>
#include <string>

namespace tState_Namespace_SupplyDock {

namespace {

using nMetaClient::ClientUI;

// Event types up to this are the low input (mouse buttons and the like).
constexpr uint32_t kLowInput = 8;
// The hull types whose ships carry PFs among their fighters.
constexpr int32_t kPFTender = 18;

// An event code and the control that posts it. Enter and Exit walk the same table, so a button
// added to it is both bound and unbound.
struct tBinding {
    uint32_t fCode;
    const char* fControl;
};
constexpr tBinding kCommands[] = {{tState_SupplyDock::kRadio, "SpacedockRadio"},
                                  {tState_SupplyDock::kReset, "Reset"},
                                  {tState_SupplyDock::kDone, "Done"}};

// The rates of a line: the defaults and the fighter classes the ship can carry, in the
// table's order, each at its specification's cost. A ship whose specification is not
// found carries none.
tStoresState::tItemRates RatesFor(const tShipSystemMask& snapshot, const char* className, int32_t race)
{
    tStoresState::tItemRates rates;
    tShipSpecs spec;
    // The snapshot's own class name wins; the player's class name serves only when that is empty.
    const std::string name = !snapshot.GetClassName().empty() ? snapshot.GetClassName() : std::string(className);
    if (name.empty() || !ShipSpecManager().FindSpec(name.c_str(), spec))
        return rates;
    const bool includePFs = spec.fHullType == kPFTender;
    const std::vector<std::string> classes =
        FighterSpecMgr().BuildFighterList(race, GameInfo().GetDifficultyYear(), true, includePFs);
    for (const std::string& fighter : classes) {
        tShipSpecs fighterSpec;
        // A fighter without a specification is left out of the list. A negative cost becomes 0
        // before the cast, as -1 would otherwise turn into 4294967295.
        if (ShipSpecManager().FindSpec(fighter.c_str(), fighterSpec))
            rates.fFighterTypes.emplace_back(fighter, static_cast<uint32_t>(std::max(0, fighterSpec.fBPV)));
    }
    return rates;
}

// Its initialiser is what counts: it constructs the state during static initialisation instead of
// at the first call of Instance.
const tState_SupplyDock& kInstance = tState_SupplyDock::Instance();

}  // namespace

tState_SupplyDock& tState_SupplyDock::Instance()
{
    static tState_SupplyDock state;
    return state;
}

const char* tState_SupplyDock::GetName() const
{
    return kSupplyDockState;
}

// Gives null for an index outside the array and for an empty slot, so callers may pass
// fSelectedShip while it is still -1.
tSupplyDockShipInfo* tState_SupplyDock::GetLine(int32_t index) const
{
    return index >= 0 && index < kLines ? fLines[static_cast<size_t>(index)].get() : nullptr;
}

bool tState_SupplyDock::Enter()
{
    DeleteLines();
    for (const tBinding& binding : kCommands)
        ClientUI().mBindCommand(static_cast<int32_t>(binding.fCode), binding.fControl);
    ClientUI().mBindText(kTotalText);
    ClientUI().mShowSceneAt(kSupplyDockScene, true, kSupplyDockControls.data(), kSupplyDockWidth, kSupplyDockHeight);
    fSelectedKind = 0;
    ClientUI().mSetTemplateControlValue(kSupplyDockScene, kRadioControl, 0);
    // With no ship selected, the first ChooseShip has no previous row to switch off.
    fSelectedShip = -1;
    // The lines are not built here but at the start of the next Update, before it reads any event.
    fRebuild = true;
    ClientUI().mSetControlText(kSupplyDockTotalCost, "0");
    return true;
}

bool tState_SupplyDock::Exit()
{
    DeleteLines();
    ClientUI().mUnbindText(kTotalText);
    for (const tBinding& binding : kCommands)
        ClientUI().mUnbindCommand(binding.fControl);
    ClientUI().mUnloadScene(kSupplyDockScene);
    return true;
}

// Rewrites the event's type in place, so HandleEvent sees a command of this screen. Any other key
// keeps its type.
void tState_SupplyDock::FilterKeyDown(tGameEvent& event)
{
    if (event.fKey == kKeyEnter)
        event.fType = kLeaveByEnter;
    else if (event.fKey == kKeyEscape)
        event.fType = kLeaveByEscape;
    else if ((event.fKey == nCampaignKeys::kPageUp || event.fKey == nCampaignKeys::kPageDown) &&
             nCampaignKeys::DebugKeysOn())
        event.fType = event.fKey == nCampaignKeys::kPageUp ? kPageUp : kPageDown;
}

// Adds each ship's class cost, its extra value and the line's purchases. ApplyTo needs stores to
// write to, so it gets a scratch copy that is thrown away and the player stays unchanged. Three
// ships with no class cost, 5 extra each and one purchase of 1 give 16.
int64_t tState_SupplyDock::TotalCost(tVQXPlayer& player)
{
    int64_t total = 0;
    for (int32_t i = 0; i < fLineCount; ++i) {
        tSupplyDockShipInfo* line = GetLine(i);
        if (line == nullptr)
            continue;
        const auto index = static_cast<uint32_t>(i);
        tStoresState scratch;
        total += player.GetClassBPV(player.GetShipClassName(index));
        total += player.GetShipExtraValue(index);
        total += line->ApplyTo(scratch);
    }
    return total;
}

void tState_SupplyDock::Update()
{
    tVQXPlayer& player = ProgramPlayer();
    bool changed = false;
    if (fRebuild) {
        fRebuild = false;
        BuildLines(player);
        changed = true;
    }
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event)) {
        if (event.fType <= kLowInput)
            continue;
        // The state has left: the remaining events stay queued for the next one, and the total is
        // not refreshed, since after Apply there are no lines and it would read 0.
        if (!HandleEvent(event))
            return;
        changed = true;
    }
    // The total changes only with the lines and the events that reach them.
    if (changed)
        ClientUI().mSetText(kTotalText, std::to_string(TotalCost(player)));
}

bool tState_SupplyDock::HandleEvent(const tGameEvent& event)
{
    // Null while no ship is selected or the player has none; the cases below then ignore commands
    // meant for a line.
    tSupplyDockShipInfo* chosen = GetLine(fSelectedShip);
    const uint32_t type = event.fType;
    switch (type) {
    case kLeaveByEnter:
    case kLeaveByEscape:
        tGameStateMgr::PopState();
        return false;
    case kPageUp:
        return true;
    case kRadio:
        // The radio counts from 1 and the items from 0, so radio value 2 asks for item 1. The kind
        // stored is the one the line reports back.
        if (chosen != nullptr)
            fSelectedKind =
                chosen->SelectItem(ClientUI().mGetTemplateControlValue(kSupplyDockScene, kRadioControl) - 1);
        return true;
    case kReset:
        if (chosen != nullptr)
            chosen->ResetSelectedItem();
        return true;
    case kDone:
        // Must come before the pop, because Exit deletes the lines that hold the purchases.
        Apply(ProgramPlayer());
        tGameStateMgr::PopState();
        return false;
    default:
        break;
    }
    // Each range holds one code per line: with three lines, 0x11004 to 0x11006 choose rows 0 to 2,
    // and so do 0x1100A to 0x1100C. Every other code goes to the chosen line.
    if (type >= kRowRadio && type < kRowRadio + kLines)
        ChooseShip(static_cast<int32_t>(type - kRowRadio));
    else if (type >= kRepair && type < kRepair + kLines)
        ChooseShip(static_cast<int32_t>(type - kRepair));
    else if (chosen != nullptr)
        chosen->HandleCommand(event);
    return true;
}

// Leaves fSelectedShip alone, so a rebuild can choose the same ship again; until then GetLine
// gives null for it.
void tState_SupplyDock::DeleteLines()
{
    for (std::unique_ptr<tSupplyDockShipInfo>& line : fLines)
        line.reset();
    fLineCount = 0;
}

void tState_SupplyDock::BuildLines(tVQXPlayer& player)
{
    DeleteLines();
    // Compared as unsigned, then cast once the value is small: five ships give three lines.
    const int32_t ships = static_cast<int32_t>(std::min<uint32_t>(player.GetNumOfShips(), kLines));
    const tControlTableEntry* table = tPanelMgr::Instance().GetControlTable();
    while (fLineCount < ships) {
        const auto index = static_cast<uint32_t>(fLineCount);
        // Stops at the first ship without a snapshot instead of skipping it, which keeps line and
        // ship indices equal.
        const tShipSystemMask* snapshot = player.GetShipSnapshot(index);
        if (snapshot == nullptr)
            break;
        const char* className = player.GetShipClassName(index);
        const std::string name = className != nullptr ? className : "";
        // Held in a local because callChars points into it until the line is made.
        const tString callName = player.GetShipCallName(index);
        const char* callChars = callName.mGetChars();
        const auto race = static_cast<int32_t>(player.GetRace());
        fLines[index] = std::make_unique<tSupplyDockShipInfo>(
            kSupplyDockScene, table, kRadioControl, fLineCount, snapshot->GetDamageState(), snapshot->GetStoresState(),
            snapshot->GetOfficerList(), name, callChars != nullptr ? callChars : "", 0,
            RatesFor(*snapshot, name.c_str(), race), race, 0u);
        ++fLineCount;
    }
    // Keeps the earlier choice if that line still exists, otherwise takes the first.
    if (fLineCount > 0)
        ChooseShip(fSelectedShip >= 0 && fSelectedShip < fLineCount ? fSelectedShip : 0);
}

// Moves the choice to another row and carries the kind of stores shown along with it. An index
// without a line changes nothing.
void tState_SupplyDock::ChooseShip(int32_t index)
{
    tSupplyDockShipInfo* line = index < fLineCount ? GetLine(index) : nullptr;
    if (line == nullptr)
        return;
    int32_t kind = fSelectedKind;
    if (index == fSelectedShip) {
        line->SetRowActive(true);
    } else if (tSupplyDockShipInfo* previous = GetLine(fSelectedShip)) {
        // Read before the row is switched off, since an inactive line reports -1.
        kind = previous->GetSelectedItem();
        previous->SetRowActive(false);
    }
    fSelectedShip = index;
    // The line may lack the wanted kind and show another, so the kind it returns is kept: asked
    // for missiles, a ship without them shows its shuttles.
    fSelectedKind = line->Activate(kind);
}

// Writes one cost per line, 0 when nothing was bought, and leaves the cost slots past the last
// line as they were.
void tState_SupplyDock::Apply(tVQXPlayer& player)
{
    for (int32_t i = 0; i < fLineCount; ++i) {
        tSupplyDockShipInfo* line = GetLine(i);
        if (line == nullptr)
            continue;
        const auto index = static_cast<uint32_t>(i);
        tStoresState scratch;
        SupplyDockShipCosts[index] = line->ApplyTo(scratch);
        tStoresState::tMissileInfo& missiles = scratch.GetMissileInfo();
        missiles.Rebuild(missiles.fTotalCapacity);
        if (tShipSystemMask* snapshot = player.GetShipSnapshot(index)) {
            // The stores are set on a copy, which then replaces the player's snapshot as a whole.
            tShipSystemMask edited = *snapshot;
            edited.SetParts(nullptr, &scratch, nullptr);
            player.SetShipSnapshot(edited, index);
        }
    }
    // With the lines gone, a second call would write nothing.
    DeleteLines();
}

}  // namespace tState_Namespace_SupplyDock
