// The lobby's fleets: the own fleet and the computer players' fleets, their point
// totals, the ship choice in the lobby's sub-scenes over the ship browser, and the
// supply dock.
#include "app/GameStateMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/specs/ShipSpecManager.h"
#include "missions/GameInfo.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "states/ConnectionParts.h"
#include "states/FrontEndServices.h"
#include "states/Multiplayer.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"

#include <algorithm>

namespace tState_Namespace_Multiplayer {

namespace {

using nConnectionParts::SetText;
using nConnectionParts::Text;
using nConnectionParts::UIText;

// The hull types in stepping order and what "MPHullType" shows for each.
constexpr std::array<int32_t, 4> kHullOrder{0, 2, 3, 4};

// Frigate maps to 0, a valid hull type, so callers must test the result with >= 0. A command that
// is no hull button gives -1, which Navigate uses to ignore it.
int32_t HullOfButton(uint32_t command)
{
    switch (command) {
    case tState_Multiplayer::kDreadnought:
        return 4;
    case tState_Multiplayer::kHeavyCruiser:
        return 3;
    case tState_Multiplayer::kLightCruiser:
        return 2;
    case tState_Multiplayer::kFrigate:
        return 0;
    default:
        return -1;
    }
}

// Turns a hull type into its index in kHullOrder, the number the hull type control is set to: type
// 3 gives place 2. A type not in the order, such as 1, falls back to place 0, so the result is
// usable as an index.
int32_t HullPlace(int32_t hullType)
{
    const auto at = std::find(kHullOrder.begin(), kHullOrder.end(), hullType);
    return at == kHullOrder.end() ? 0 : static_cast<int32_t>(at - kHullOrder.begin());
}

}  // namespace

// The flag does more than set the title control: EquippedSlot reads it to decide whose fleet the
// ship choice, point and supply dock code works on.
void tState_Multiplayer::mSetFleetTitle(bool on)
{
    fFleetTitle = on;
    PressControl(kFleetTitle, on ? 1 : 0);
}

void tState_Multiplayer::mRestoreMainControls()
{
    // The main scene comes back from its cast with its controls' first values: the
    // lobby's own values go on them again (the slots' by the player refresh).
    mSetFleetTitle(fFleetTitle);
    // The view buttons act as a radio group, so just the viewed fleet's button is pressed.
    for (int32_t n = 0; n < kSlots; ++n)
        PressControl(static_cast<int32_t>(kFirstFleetView) + n, n == fViewedFleet ? 1 : 0);
    // The boxes are cleared and locked first because ShowFleet draws nothing for a slot without a
    // fleet; where there is one, it unlocks the boxes that hold a ship.
    for (int32_t p = 0; p < kBoxedPositions; ++p) {
        PressControl(static_cast<int32_t>(kFirstFleetReady) + p, 0);
        ScreenControls().mSetControlDisabled(static_cast<int32_t>(kFirstFleetReady) + p, true);
    }
    ShowFleet(EquippedSlot());
    PressControl(kChatMode, fTeamOnly ? 1 : 0);
    PressControl(kTextColour, fColourIndex);
}

// Picks the slot being edited: the viewed one while the fleet title is on, else the local
// player's. The clamp keeps the result usable as an index into fSlots, so a slot of -1 becomes 0.
int32_t tState_Multiplayer::EquippedSlot() const
{
    const int32_t slot = fFleetTitle ? fViewedFleet : fLocalSlot;
    return std::clamp(slot, 0, static_cast<int32_t>(kSlots) - 1);
}

tComputerFleet* tState_Multiplayer::FindComputerFleet(int32_t slot, int32_t* index)
{
    // Set before the range check, so a caller that passes an index gets -1 even when the slot is
    // refused.
    if (index != nullptr)
        *index = -1;
    if (slot < 0 || slot >= kSlots)
        return nullptr;
    // The record is looked up by the slot's name, not its number, so the result depends on the
    // name the slot has at the time of the call.
    return MultiplayerServices().mGameInfo().FindComputerFleet(mSlotName(slot), index);
}

// Returns the live fleet, not a copy, so writes through the pointer change the lobby's own data. A
// slot that is neither the local one nor has a computer fleet record gives null, which callers
// have to test.
tState_Multiplayer::tFleet* tState_Multiplayer::GetFleet(int32_t slot)
{
    if (slot == fLocalSlot)
        return &fOwnFleet;
    tComputerFleet* record = FindComputerFleet(slot);
    return record != nullptr ? &record->fShips : nullptr;
}

// Counts ticked positions. A ship whose box was just cleared is left out here but still counted by
// CountChosenShips until CompactFleet removes it.
int32_t tState_Multiplayer::CountPresentShips(int32_t slot)
{
    const tFleet* fleet = GetFleet(slot);
    if (fleet == nullptr)
        return 0;
    return static_cast<int32_t>(
        std::count_if(fleet->begin(), fleet->end(), [](const tShipRecord& record) { return record.fPresent != 0; }));
}

// Goes by hull type, where -1 marks an empty position, so a ship counts whether or not its present
// flag is set.
int32_t tState_Multiplayer::CountChosenShips(int32_t slot)
{
    const tFleet* fleet = GetFleet(slot);
    if (fleet == nullptr)
        return 0;
    return static_cast<int32_t>(
        std::count_if(fleet->begin(), fleet->end(), [](const tShipRecord& record) { return record.fHullType != -1; }));
}

// Searches just the positions before k, so a new ship fills a gap instead of leaving one: with
// position 0 taken and 1 free, choosing 2 gives 1. With no gap, k itself comes back even if
// occupied, and the ship there is replaced.
int32_t tState_Multiplayer::FirstFreePosition(int32_t slot, int32_t k)
{
    const tFleet* fleet = GetFleet(slot);
    if (fleet == nullptr)
        return k;
    for (int32_t p = 0; p < std::min(k, static_cast<int32_t>(kPositions) - 1); ++p)
        if ((*fleet)[static_cast<std::size_t>(p)].fHullType == -1)
            return p;
    return k;
}

// Adds each counted ship's class value and the extra points of its position: a class worth 100
// with 12 extra adds 112. A boxed position that is not ticked adds nothing, its extra points
// included. A slot without a fleet totals 0.
int32_t tState_Multiplayer::FleetPoints(int32_t slot)
{
    const tFleet* fleet = GetFleet(slot);
    if (fleet == nullptr)
        return 0;
    const tVQXPlayer& player = MultiplayerServices().mPlayer();
    int32_t total = 0;
    for (int32_t p = 0; p < kPositions; ++p) {
        const tShipRecord& record = (*fleet)[static_cast<std::size_t>(p)];
        // A position's box shows its present flag (the box may be in a scene not shown).
        const bool inUse = p >= kBoxedPositions || record.fPresent != 0;
        if (!inUse || record.fClassName.empty())
            continue;
        total += player.GetClassBPV(record.fClassName.c_str()) + mExtraPoints(slot, p);
    }
    return total;
}

// Recounts the fleet, stores the total in the slot and sends it with the ship count. Call it after
// the records and extra points have been changed, since it reads both. The slot must be a valid
// index into fSlots.
void tState_Multiplayer::SendFleetInfo(int32_t slot)
{
    const int32_t total = FleetPoints(slot);
    // The computer fleet's record gets the total just while that fleet is the one on view; the
    // slot entry below gets it in either case.
    if (fFleetTitle && slot == fViewedFleet)
        if (tComputerFleet* record = FindComputerFleet(slot))
            record->fFleetPoints = total;
    tSlot& entry = fSlots[static_cast<std::size_t>(slot)];
    entry.fFleetPoints = total;
    tNetMsg_kSetPlayerFleetInfo body;
    // The own fleet goes out under the id the network control reports, a computer fleet under the
    // id stored in its slot.
    body.fPlayerId = slot == fLocalSlot ? FrontEndNetControl().GetLocalPlayerId() : entry.fPlayerId;
    body.fFleetValue1 = CountPresentShips(slot);
    body.fFleetValue2 = total;
    FrontEndNetControl().QueueMsg(body, tNetMsgId::kSetPlayerFleetInfo, -1, -1.0);
    // The lambda holds body and total by reference, so it has to run before this function returns.
    mNoteOwnValue(body.fPlayerId,
                  [&] { FrontEndNetControl().SetPlayerFleetInfo(body.fPlayerId, body.fFleetValue1, total); });
}

// Drops the positions whose present flag is off and closes the gaps. With ships at 0 and 2 and
// position 1 cleared, the ship at 2 moves to 1 and the last position becomes empty.
void tState_Multiplayer::CompactFleet(int32_t slot)
{
    tFleet* fleet = GetFleet(slot);
    if (fleet == nullptr)
        return;
    tVQXPlayer& player = MultiplayerServices().mPlayer();
    const bool computer = slot != fLocalSlot;
    const int32_t playerId = fSlots[static_cast<std::size_t>(slot)].fPlayerId;
    // Runs from the last position down, because a removal shifts just the positions from p upward;
    // the lower ones still to be visited keep their numbers.
    for (int32_t p = kPositions - 1; p >= 0; --p) {
        tShipRecord& record = (*fleet)[static_cast<std::size_t>(p)];
        if (record.fPresent != 0)
            continue;
        // An empty position has no ship to remove from the player object, so only its record is
        // closed up.
        if (record.fHullType != -1) {
            if (computer)
                player.RemoveComputerShip(playerId, static_cast<uint32_t>(p));
            else
                player.RemoveShip(static_cast<uint32_t>(p));
        }
        for (int32_t q = p; q + 1 < kPositions; ++q) {
            (*fleet)[static_cast<std::size_t>(q)] = (*fleet)[static_cast<std::size_t>(q + 1)];
            // Extra points belong to the ship and move with its record; otherwise FleetPoints
            // would add them to the wrong ship.
            mExtraPoints(slot, q) = mExtraPoints(slot, q + 1);
        }
        (*fleet)[kPositions - 1] = tShipRecord{};
        mExtraPoints(slot, kPositions - 1) = 0;
    }
    // All fleets share one set of controls, so they are redrawn only if this slot is the one they
    // show.
    const bool titleOn = fFleetTitle;
    if ((!titleOn && slot == fLocalSlot) || (titleOn && slot == fViewedFleet))
        ShowFleet(slot);
}

// Fills one position's controls from its record. Positions from kBoxedPositions on have no box, so
// just their two texts are set.
void tState_Multiplayer::ShowShipRecord(const tShipRecord& record, int32_t position)
{
    const std::size_t p = static_cast<std::size_t>(position);
    SetText(fFleetTypes[p], record.fClassName);
    if (position < kBoxedPositions) {
        PressControl(static_cast<int32_t>(kFirstFleetReady) + position, record.fPresent);
        // An empty position's box is locked, so it cannot be ticked as present without a ship.
        ScreenControls().mSetControlDisabled(static_cast<int32_t>(kFirstFleetReady) + position, record.fHullType == -1);
    }
    SetText(fFleetNames[p], record.fShipName);
}

// Without a fleet the controls stay as they are, so a caller switching fleets must blank them
// first, as mViewFleet does.
void tState_Multiplayer::ShowFleet(int32_t slot)
{
    if (const tFleet* fleet = GetFleet(slot))
        for (int32_t p = 0; p < kPositions; ++p)
            ShowShipRecord((*fleet)[static_cast<std::size_t>(p)], p);
}

// Copies the names in the text fields back into the fleet they belong to. It relies on fFleetTitle
// and fViewedFleet still describing what is on screen, so it must run before either changes.
void tState_Multiplayer::StoreFleetNames()
{
    const bool computer = fFleetTitle;
    tFleet* fleet = &fOwnFleet;
    if (computer) {
        tComputerFleet* record = FindComputerFleet(fViewedFleet);
        fleet = record != nullptr ? &record->fShips : nullptr;
    }
    if (fleet != nullptr) {
        tVQXPlayer& player = MultiplayerServices().mPlayer();
        for (int32_t p = 0; p < kPositions; ++p) {
            const std::string name = Text(fFleetNames[static_cast<std::size_t>(p)]);
            (*fleet)[static_cast<std::size_t>(p)].fShipName = name;
            // Names of the own ships also go to the player object; a computer fleet's names are
            // kept in its record.
            if (!computer)
                player.SetShipCallName(tString(name.c_str()), static_cast<uint32_t>(p));
        }
    }
    BuildGameSetup();
}

// The dock needs its state to be registered, at least one chosen ship in the edited fleet and the
// lowest bit of fMissionFlags. Chosen ships count even when unticked.
void tState_Multiplayer::UpdateSupplyDockButton()
{
    const bool registered = tGameStateMgr::FindStateByName(kSupplyDockState) != nullptr;
    const bool usable = registered && CountChosenShips(EquippedSlot()) > 0 && (fMissionFlags & 1) != 0;
    ScreenControls().mSetControlDisabled(kSupplyDock, !usable);
}

// Rebuilds the reserved names from scratch, so names of ships that were replaced or removed become
// free again. The own and the computer fleets share one set of reserved names.
void tState_Multiplayer::CollectShipNames()
{
    tEntityNameManager& names = MultiplayerServices().mShipNames();
    names.ForgetReservedNames();
    auto take = [&](const tFleet& fleet) {
        for (const tShipRecord& record : fleet)
            if (!record.fShipName.empty())
                names.ReserveName(tString(record.fShipName.c_str()));
    };
    take(fOwnFleet);
    for (const auto& record : MultiplayerServices().mGameInfo().ComputerFleets())
        take(record->fShips);
}

// A class is allowed from its first year on: one first available in year 50 passes when the game's
// year is 50 but not at 49. An empty or unknown class name is refused.
bool tState_Multiplayer::IsShipAllowed(const std::string& className)
{
    tShipSpecs spec;
    if (className.empty() || !ShipSpecManager().FindSpec(className.c_str(), spec))
        return false;
    return spec.fFirstYearAvailable <= MultiplayerServices().mGameInfo().GetDifficultyYear();
}

// Tells whether the race has an allowed class of this hull type. Matching classes count towards
// kMaxClasses even when the year rules them out, so a class past that limit is not considered.
bool tState_Multiplayer::IsHullAvailable(int32_t race, int32_t hullType)
{
    const tShipSpecManager& table = ShipSpecManager();
    int32_t listed = 0;
    for (int32_t n = 0; n < table.GetSpecCount() && listed < tShipUI::kMaxClasses; ++n) {
        const tShipSpecs* spec = table.GetSpecByIndex(n);
        if (spec == nullptr || spec->fRaceType != race || spec->fHullType != hullType)
            continue;
        ++listed;
        if (IsShipAllowed(spec->fClassName))
            return true;
    }
    return false;
}

// Hides the scene being left instead of unloading it and remembers it for GoBackScene. The main
// scene shares the screen with the host scene, so both are hidden.
void tState_Multiplayer::mPushCurrentScene()
{
    if (fCurrentScene == kScene)
        ScreenUI().mHideScene(kHostScene);
    ScreenUI().mHideScene(fCurrentScene);
    fSceneStack.push_back(fCurrentScene);
}

// Neither hides nor remembers the scene being left; mPushCurrentScene does that and has to run
// first if going back should work.
void tState_Multiplayer::mShowSubScene(const char* scene)
{
    ScreenUI().mShowSceneAt(scene, true, LobbyControlTable(), kSceneWidth, kSceneHeight);
    fCurrentScene = scene;
}

// Leaves the current scene and opens the one the command leads to. Position and race commands open
// the library with hull type 0, hull buttons with their own type, and kTakeShip returns to the
// main scene.
void tState_Multiplayer::Navigate(uint32_t command)
{
    mPushCurrentScene();
    if (command == kTakeShip) {
        mShowMainScene();
    } else if (command >= kFirstLoadFleet && command < kFirstLoadFleet + kBoxedPositions) {
        // The library reads the race from the player object, so a computer fleet's race has to be
        // set there before it opens. The clamp keeps a stored race within 0 to kRaces - 1.
        if (fFleetTitle)
            if (const tComputerFleet* record = FindComputerFleet(fViewedFleet))
                MultiplayerServices().mPlayer().SetRace(
                    static_cast<uint32_t>(std::clamp(record->fRace, 0, kRaces - 1)));
        ShowVesselLibrary(0);
    } else if (command >= kFirstBrowserRace && command < kFirstBrowserRace + 6) {
        ShowVesselLibrary(0);
    } else if (HullOfButton(command) >= 0) {
        ShowVesselLibrary(HullOfButton(command));
    }
    // Back on the main scene the trip is over: the sub-scenes are unloaded and the stack emptied,
    // so the next trip does not return into old scenes.
    if (fCurrentScene == kScene) {
        for (const char* scene : {kLibraryScene, kHullScene, kRaceScene})
            ScreenUI().mUnloadScene(scene);
        fSceneStack.clear();
        RedrawMain();
    }
}

// Returns false on the main scene, where there is nothing to go back to, and true once a step back
// was made.
bool tState_Multiplayer::GoBackScene()
{
    if (fCurrentScene == kScene)
        return false;
    ScreenUI().mUnloadScene(fCurrentScene);
    // An empty stack leads to the main scene, so a sub-scene can be left even if nothing was
    // pushed before it.
    if (fSceneStack.empty()) {
        mShowMainScene();
    } else {
        fCurrentScene = fSceneStack.back();
        fSceneStack.pop_back();
        if (fCurrentScene == kScene)
            mShowMainScene();
        else
            mShowSubScene(fCurrentScene);
    }
    if (fCurrentScene == kScene) {
        fSceneStack.clear();
        RedrawMain();
    }
    return true;
}

// The browser is created on first use and set up anew on later calls, so callers may use fBrowser
// without a test afterwards.
void tState_Multiplayer::mLoadBrowser(int32_t race, int32_t hullType)
{
    if (!fBrowser)
        fBrowser.emplace();
    fBrowser->mSetup(race, hullType, tString(kBrowserTemplate), nullptr);
}

// Moves until an allowed class is current and stays put if it already is one, unlike mBrowse,
// which moves at least once. The step count stops the loop when no class is allowed.
void tState_Multiplayer::mStepToAllowed(bool next)
{
    if (!fBrowser)
        return;
    const int32_t count = fBrowser->mGetCount();
    for (int32_t step = 0; step < count && !IsShipAllowed(fBrowser->mClassName(fBrowser->mGetIndex())); ++step) {
        if (next)
            fBrowser->mNext();
        else
            fBrowser->mPrevious();
    }
}

// Opens the ship browser for the player object's current race, which callers therefore set
// beforehand.
void tState_Multiplayer::ShowVesselLibrary(int32_t hullType)
{
    mShowSubScene(kLibraryScene);
    fHullType = hullType;
    mLoadBrowser(static_cast<int32_t>(MultiplayerServices().mPlayer().GetRace()), hullType);
    int32_t allowed = 0;
    for (int32_t n = 0; n < fBrowser->mGetCount(); ++n)
        allowed += IsShipAllowed(fBrowser->mClassName(n)) ? 1 : 0;
    // With a single allowed class there is nothing to step to, so both buttons are locked.
    ScreenControls().mSetControlDisabled(kSeePrior, allowed == 1);
    ScreenControls().mSetControlDisabled(kSeeNext, allowed == 1);
    // The control takes the place in the stepping order, not the hull type: type 4 is shown as 3.
    PressControl(kHullTypeShown, HullPlace(hullType));
    mStepToAllowed(true);
}

// Steps at least once, then on past classes that are not allowed: from A, with B not allowed, the
// next one is C. The loop ends after one step per class at the latest.
void tState_Multiplayer::mBrowse(bool next)
{
    if (!fBrowser || fBrowser->mGetCount() == 0)
        return;
    const int32_t count = fBrowser->mGetCount();
    for (int32_t step = 0; step < count; ++step) {
        if (next)
            fBrowser->mNext();
        else
            fBrowser->mPrevious();
        if (IsShipAllowed(fBrowser->mClassName(fBrowser->mGetIndex())))
            break;
    }
}

// Goes to the next hull type, wrapping from the last place to the first, and repeats while the
// race has no allowed class there. The depth limits the repeats: 3 allows four tries, one for each
// hull type. When it runs out, the last type tried stays shown.
void tState_Multiplayer::NextHullType(int32_t depth)
{
    const int32_t place = (HullPlace(fHullType) + 1) % static_cast<int32_t>(kHullOrder.size());
    fHullType = kHullOrder[static_cast<std::size_t>(place)];
    PressControl(kHullTypeShown, place);
    mLoadBrowser(static_cast<int32_t>(MultiplayerServices().mPlayer().GetRace()), fHullType);
    mStepToAllowed(true);
    if (!IsShipAllowed(fBrowser->mClassName(fBrowser->mGetIndex())) && depth > 0)
        NextHullType(depth - 1);
}

void tState_Multiplayer::PreviousHullType(int32_t depth)
{
    const int32_t count = static_cast<int32_t>(kHullOrder.size());
    // Adding count before taking 1 away keeps the remainder from going negative: place 0 gives (0
    // + 4 - 1) % 4 = 3.
    const int32_t place = (HullPlace(fHullType) + count - 1) % count;
    fHullType = kHullOrder[static_cast<std::size_t>(place)];
    PressControl(kHullTypeShown, place);
    mLoadBrowser(static_cast<int32_t>(MultiplayerServices().mPlayer().GetRace()), fHullType);
    mStepToAllowed(true);
    if (!IsShipAllowed(fBrowser->mClassName(fBrowser->mGetIndex())) && depth > 0)
        PreviousHullType(depth - 1);
}

void tState_Multiplayer::ShowRaceScene()
{
    mShowSubScene(kRaceScene);
}

void tState_Multiplayer::ShowHullScene()
{
    mShowSubScene(kHullScene);
    const int32_t race = static_cast<int32_t>(MultiplayerServices().mPlayer().GetRace());
    // The loop relies on the hull commands being consecutive numbers, from kDreadnought as the
    // lowest to kFrigate as the highest.
    for (uint32_t button = kDreadnought; button <= kFrigate; ++button)
        ScreenControls().mSetControlDisabled(static_cast<int32_t>(button),
                                             !IsHullAvailable(race, HullOfButton(button)));
}

// Stores the race in the player object, the slot and, for a computer fleet, its record. This comes
// before Navigate, which opens the library for the player object's race. The race must be 0 to 5
// to fall in Navigate's range of race commands.
void tState_Multiplayer::mBrowserRace(int32_t race)
{
    MultiplayerServices().mPlayer().SetRace(static_cast<uint32_t>(race));
    const int32_t slot = EquippedSlot();
    fSlots[static_cast<std::size_t>(slot)].fRace = race;
    if (slot != fLocalSlot)
        if (tComputerFleet* record = FindComputerFleet(slot))
            record->fRace = race;
    Navigate(kFirstBrowserRace + static_cast<uint32_t>(race));
}

void tState_Multiplayer::mChoosePosition(int32_t k)
{
    ScreenUI().mShowSceneAt(kIconsScene, false, nullptr, kSceneWidth, kSceneHeight);
    ScreenUI().mHideScene(kIconsScene);
    const int32_t slot = EquippedSlot();
    mSetSlotNotReady(slot);
    // The ship may land before the position clicked, so mTakeShip uses fPosition. Navigate still
    // gets k, as it tests only the command's range.
    fPosition = FirstFreePosition(slot, k);
    Navigate(kFirstLoadFleet + static_cast<uint32_t>(k));
}

// Writes the browser's current class into the record and then into the player object. It uses
// fBrowser without a test, so the caller must have checked it, as mTakeShip does.
void tState_Multiplayer::AssignShip(tShipRecord& record, int32_t slot, int32_t position)
{
    const std::string className = fBrowser->mClassName(fBrowser->mGetIndex());
    tVQXPlayer& player = MultiplayerServices().mPlayer();
    const tString picked = MultiplayerServices().mShipNames().PickName(className.c_str());
    record.fPresent = 1;
    record.fClassName = className;
    record.fHullType = fHullType;
    // The picked name may hold no characters pointer, and a string must not be built from null.
    record.fShipName = picked.mGetChars() != nullptr ? picked.mGetChars() : "";
    ShowShipRecord(record, position);
    const uint32_t p = static_cast<uint32_t>(position);
    if (slot != fLocalSlot) {
        // A computer ship is stored by this one call under its player id; the steps below are for
        // the own fleet.
        player.SetComputerShip(fSlots[static_cast<std::size_t>(slot)].fPlayerId, p, fHullType, className.c_str(),
                               record.fShipName.c_str());
        return;
    }
    player.SetShip(className.c_str(), fHullType, p, nullptr, 0);
    // The ship count grows to cover the position and is not lowered here: position 2 with a count
    // of 2 raises it to 3.
    if (player.GetNumOfShips() <= p)
        player.SetNumOfShips(p + 1);
    player.PrepareShip(p, 0, 0, 1);
    player.SetShipCallName(tString(record.fShipName.c_str()), p);
}

void tState_Multiplayer::mTakeShip()
{
    const int32_t slot = EquippedSlot();
    tFleet* fleet = GetFleet(slot);
    const int32_t position = std::clamp(fPosition, 0, static_cast<int32_t>(kPositions) - 1);
    // Only a class the era allows is taken; without one the browser stopped where it began.
    if (fleet == nullptr || !fBrowser || !IsShipAllowed(fBrowser->mClassName(fBrowser->mGetIndex()))) {
        // Nothing is assigned or sent in this case; the lobby just returns to its main scene with
        // the fleet unchanged.
        Navigate(kTakeShip);
        UpdateSupplyDockButton();
        return;
    }
    AssignShip((*fleet)[static_cast<std::size_t>(position)], slot, position);
    if (slot != fLocalSlot)
        if (tComputerFleet* record = FindComputerFleet(slot))
            record->fRace = static_cast<int32_t>(MultiplayerServices().mPlayer().GetRace());
    // Extra points of a ship that stood here before must not pass to the new one. They are cleared
    // before SendFleetInfo adds up the total.
    mExtraPoints(slot, position) = 0;
    SendFleetInfo(slot);
    // Runs after the new ship has its name, so that name is reserved for later picks.
    CollectShipNames();
    Navigate(kTakeShip);
    UpdateSupplyDockButton();
}

// Takes the box's new value into the record. Clearing a box removes the ship for good, since
// CompactFleet drops positions that are not present.
void tState_Multiplayer::mPositionInUse(int32_t k)
{
    const int32_t slot = EquippedSlot();
    tFleet* fleet = GetFleet(slot);
    if (fleet == nullptr) {
        UpdateSupplyDockButton();
        return;
    }
    (*fleet)[static_cast<std::size_t>(k)].fPresent =
        mControlValue(static_cast<int32_t>(kFirstFleetReady) + k) != 0 ? 1 : 0;
    SendFleetInfo(slot);
    mSetSlotNotReady(slot);
    UpdateSupplyDockButton();
    // Comes last because it shifts the records, after which k may stand for another ship.
    CompactFleet(slot);
}

void tState_Multiplayer::mViewFleet(int32_t k)
{
    // The names on screen still belong to the fleet shown so far, so they are saved before
    // fViewedFleet and the title change.
    StoreFleetNames();
    fViewedFleet = k;
    for (int32_t n = 0; n < kSlots; ++n)
        PressControl(static_cast<int32_t>(kFirstFleetView) + n, 0);
    PressControl(static_cast<int32_t>(kFirstFleetView) + k, 1);
    // Everything is blanked first, or a slot without a fleet would go on showing the previous
    // fleet's ships.
    for (int32_t p = 0; p < kPositions; ++p) {
        SetText(fFleetTypes[static_cast<std::size_t>(p)], "");
        SetText(fFleetNames[static_cast<std::size_t>(p)], "");
        if (p < kBoxedPositions) {
            PressControl(static_cast<int32_t>(kFirstFleetReady) + p, 0);
            ScreenControls().mSetControlDisabled(static_cast<int32_t>(kFirstFleetReady) + p, true);
        }
    }
    // Button 0 turns the title off, so EquippedSlot gives the local player's slot; button 2, for
    // example, gives slot 2.
    mSetFleetTitle(k != 0);
    const int32_t slot = EquippedSlot();
    if (GetFleet(slot) != nullptr)
        ShowFleet(slot);
    UpdateSupplyDockButton();
}

// Hands the edited fleet's credit and extra points to the player object, then pushes the dock's
// state. If that state is not registered, nothing happens.
void tState_Multiplayer::mOpenSupplyDock()
{
    if (tGameStateMgr::FindStateByName(kSupplyDockState) == nullptr)
        return;
    // mBackFromSupplyDock restores the title from this, so that it finds the same slot again.
    fSavedFleetView = fFleetTitle ? 1 : 0;
    const int32_t slot = EquippedSlot();
    tVQXPlayer& player = MultiplayerServices().mPlayer();
    // The credit is what the limit leaves over: a limit of 1000 and a fleet of 850 give 150, while
    // a fleet of 1100 gives 0, not a negative number.
    player.SetCredit(std::max(0, mLimitOf(slot) - FleetPoints(slot)));
    for (int32_t p = 0; p < kPositions; ++p)
        player.SetShipExtraValue(static_cast<uint32_t>(mExtraPoints(slot, p)), static_cast<uint32_t>(p));
    mSetSlotNotReady(slot);
    if (slot != fLocalSlot)
        player.LoadComputerFleet(fSlots[static_cast<std::size_t>(slot)].fPlayerId);
    FrontEndNetControl().SendChat(UIText("SelectShip", 0, "playerName", mSlotName(fLocalSlot)), false, true);
    // Set before the push, so it already holds while the state is being changed, and taken back if
    // the push is refused.
    fInSupplyDock = true;
    if (!PushIfCurrent(kSupplyDockState))
        fInSupplyDock = false;
}

// Undoes the steps of mOpenSupplyDock. The title comes first, because EquippedSlot depends on it
// and the rest works on that slot.
void tState_Multiplayer::mBackFromSupplyDock()
{
    mSetFleetTitle(fSavedFleetView != 0);
    const int32_t slot = EquippedSlot();
    // Counterpart of LoadComputerFleet in mOpenSupplyDock; it runs before the fleet is drawn and
    // its points are counted.
    if (slot != fLocalSlot)
        MultiplayerServices().mPlayer().StoreComputerFleet(fSlots[static_cast<std::size_t>(slot)].fPlayerId);
    ShowFleet(slot);
    const std::array<int32_t, 6> costs = MultiplayerServices().mRefitCosts();
    // Costs are added to the points already held, so visits add up: 10 held and 5 new give 15. The
    // cost array has six entries, so kPositions must not exceed that.
    for (int32_t p = 0; p < kPositions; ++p)
        mExtraPoints(slot, p) += costs[static_cast<std::size_t>(p)];
    // Sent after the costs are added, so the total includes them.
    SendFleetInfo(slot);
}

}  // namespace tState_Namespace_Multiplayer
