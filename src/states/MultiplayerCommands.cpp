// The lobby's commands (start, leaving, ready, team, race, computer players, boot, chat,
// clipboard, chat colour) and the session events.
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "missions/GameInfo.h"
#include "missions/SetupScript.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "platform/ClipboardText.h"
#include "platform/TextCase.h"
#include "states/ConnectionParts.h"
#include "states/FrontEndServices.h"
#include "states/Multiplayer.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "ui/MessageBoxes.h"

#include <algorithm>
#include <functional>

namespace tState_Namespace_Multiplayer {

namespace {

using nConnectionParts::SetText;
using nConnectionParts::Text;
using nConnectionParts::UIText;

// The game type StartBattle sets before the battle; the paths that quit the game set it back to 0.
constexpr int32_t kNetworkGame = 2;
// Compared with GetConnectionType in mGoBack, where this kind of connection asks for confirmation
// even when no other player would be left behind.
constexpr uint32_t kModemConnection = 3;
// Indexed directly by race number, so the order must follow the race numbers 0 to 7. mRace brings
// the race into range before it looks up an entry.
constexpr const char* kRaceCursors[] = {"starrow", "vorkesh", "svr3", "pardaxi", "vessori", "ruvash", "qeh", "tovashi"};

// The state a rejected player goes back to.
const char* RejectTarget()
{
    // Read on the machine that sends the refusal. RejectPlayer puts the resulting state name into
    // the message, so a player refused over IP or IPX is pointed to the browser and others to the
    // connection screen.
    const uint32_t type = FrontEndNetControl().GetConnectionType();
    return type == tNetControl::kConnectionIP || type == tNetControl::kConnectionIPX ? "GameBrowser"
                                                                                     : "GameConnections";
}

}  // namespace

// Turns a command id into a slot, position or race by subtracting the first id of its block. The
// blocks lie back to back, so every upper bound is exclusive: 0x10010 is past kFirstReady + 6 =
// 0x1000E and gives team button 2. False comes back for start, confirmed start, going back,
// leaving and the supply dock, which can take the player away from the current view; other handled
// commands give true.
bool tState_Multiplayer::mHandleCommand(const tGameEvent& event)
{
    const uint32_t code = event.fType;
    if (code >= kFirstReady && code < kFirstReady + kSlots) {
        mReady(static_cast<int32_t>(code - kFirstReady));
    } else if (code >= kFirstTeam && code < kFirstTeam + kSlots) {
        mTeam(static_cast<int32_t>(code - kFirstTeam));
    } else if (code >= kFirstRace && code < kFirstRace + kSlots) {
        mRace(static_cast<int32_t>(code - kFirstRace));
    } else if (code >= kFirstType && code < kFirstType + kSlots) {
        // Only the host may add or remove computer players. On other machines the press is
        // swallowed and still counts as handled.
        if (fHost)
            HandleTypeButton(static_cast<int32_t>(code - kFirstType));
    } else if (code >= kFirstBoot && code < kFirstBoot + kSlots) {
        if (fHost)
            mBoot(static_cast<int32_t>(code - kFirstBoot));
    } else if (code >= kFirstLoadFleet && code < kFirstLoadFleet + kBoxedPositions) {
        mChoosePosition(static_cast<int32_t>(code - kFirstLoadFleet));
    } else if (code >= kFirstFleetReady && code < kFirstFleetReady + kBoxedPositions) {
        mPositionInUse(static_cast<int32_t>(code - kFirstFleetReady));
    } else if (code >= kFirstFleetView && code < kFirstFleetView + kSlots) {
        mViewFleet(static_cast<int32_t>(code - kFirstFleetView));
    } else if (code >= kFirstBrowserRace && code < kFirstBrowserRace + kRaces) {
        mBrowserRace(static_cast<int32_t>(code - kFirstBrowserRace));
    } else if (code >= kDreadnought && code <= kFrigate) {
        Navigate(code);
    } else {
        switch (code) {
        case kPaste:
            mPaste();
            break;
        case kCopy:
            mCopy();
            break;
        case kCmdExitGame:
            FrontEndGame().mSetGameType(0);
            FrontEndNetControl().mCloseSession();
            ResetPlayer();
            QuitGameFromScreen();
        case kStart:
            // mReady activates the start control without asking who the host is, so this test is
            // what keeps other machines from starting the battle.
            if (!fHost)
                return false;
            mStart();
            return false;
        case kGoBack:
            mGoBack();
            return false;
        case kTakeShip:
            mTakeShip();
            break;
        case kSendChat:
            mChat();
            break;
        case kChatMode: {
            const int32_t value = mControlValue(kChatMode) + 1;
            PressControl(kChatMode, value);
            // The mode is read back from the control rather than taken from value, so fTeamOnly
            // follows what the control really holds after the press.
            fTeamOnly = mControlValue(kChatMode) != 0;
            break;
        }
        case kConfirmStart:
            mConfirmStart();
            return false;
        case kTextColour:
            mChatColour();
            break;
        case kConfirmGoBack:
            mLeave();
            return false;
        case kSeePrior:
            mBrowse(false);
            break;
        case kSeeNext:
            mBrowse(true);
            break;
        case kHullPrior:
            PreviousHullType(4);
            break;
        case kHullNext:
            NextHullType(4);
            break;
        case kSupplyDock:
            mOpenSupplyDock();
            return false;
        default:
            // Ids without a case of their own, such as the name and limit edits, go to the general
            // screen handling.
            OnEvent(event);
            break;
        }
    }
    return true;
}

// Replaces the whole chat line instead of inserting at the cursor, and leaves it alone if the
// clipboard gives no text or the focus is elsewhere.
void tState_Multiplayer::mPaste()
{
    std::string text;
    if (!nPlatform::GetClipboardText(kMaxPaste, text))
        return;
    if (ScreenControls().mHasFocus(kChatEdit))
        SetText(fChat, text);
}

void tState_Multiplayer::mCopy()
{
    nPlatform::SetClipboardText(ScreenControls().mHasFocus(kChatEdit) ? Text(fChat) : std::string());
}

// The control holds an index, the player object the 16-bit colour value. The settings keep the
// index, after the range check, so a stray control value is never stored.
void tState_Multiplayer::mChatColour()
{
    int32_t index = mControlValue(kTextColour);
    if (index < 0 || index >= static_cast<int32_t>(kChatColours.size()))
        index = 0;
    fColourIndex = index;
    MultiplayerServices().mPlayer().SetPlayerColor(kChatColours[static_cast<std::size_t>(index)]);
    GetINIMgr()->mSetInt("UI", "ChatColor", index);
}

// Starts at once only if every occupied slot is ready. Otherwise the first slot that isn't ready
// becomes the boot candidate and the confirm control appears; the battle then waits for
// mConfirmStart.
void tState_Multiplayer::mStart()
{
    if (fPlayerCount < 1) {
        mShowUIText("MultiError", 0);
        return;
    }
    for (int32_t s = 0; s < kSlots; ++s) {
        // Open slots never hold up the start. All six slots are looked at, not just the first
        // fPlayerCount.
        if (mSlotType(s) == kOpenSlot || mControlValue(static_cast<int32_t>(kFirstReady) + s) != 0)
            continue;
        // The false sends this reminder to everyone, even while the chat mode is set to team only.
        FrontEndNetControl().SendChat(UIText("MultiError", 7), false, true);
        // Setting the boot button to 1 puts the slot in the same armed state as a press by the
        // host, so releasing the button later reaches the booting branch of mBoot.
        PressControl(static_cast<int32_t>(kFirstBoot) + s, 1);
        fBootCandidate = s;
        fConfirmTime = Now();
        ActivateControl(kConfirmStart, true);
        ScreenControls().mFocusControl(kConfirmStart);
        return;
    }
    StartBattle();
}

// Goes ahead without those who aren't ready: each such slot with a player id is refused, then the
// battle starts. The local slot is skipped, so this machine never refuses itself.
void tState_Multiplayer::mConfirmStart()
{
    for (int32_t s = 0; s < std::min(fPlayerCount, static_cast<int32_t>(kSlots)); ++s) {
        if (s == fLocalSlot || mControlValue(static_cast<int32_t>(kFirstReady) + s) != 0)
            continue;
        const int32_t id = fSlots[static_cast<std::size_t>(s)].fPlayerId;
        if (id < 1)
            continue;
        RejectPlayer(s);
    }
    // The pending question is cleared before the start, so neither the candidate nor the confirm
    // time outlives it.
    fConfirmTime = 0;
    fBootCandidate = -1;
    ActivateControl(kConfirmStart, false);
    StartBattle();
}

// Reached from mStart when all are ready, or from mConfirmStart. The set-up is built from the
// lobby's present state before the game is started, so changes to slots or fleets must be made
// earlier.
void tState_Multiplayer::StartBattle()
{
    FrontEndGame().mSetGameType(kNetworkGame);
    fRefresh = false;
    ScreenUI().mHideScene(kHostScene);
    BuildGameSetup();
    tMultiplayerServices& services = MultiplayerServices();
    tVQXPlayer& player = services.mPlayer();
    const int32_t base = services.mPlayerIdBase();
    // Ship numbers follow on from this machine's base: with base 100 and three ships they are 100,
    // 101 and 102. The cap keeps the loop within the six fleet positions.
    const uint32_t ships = std::min<uint32_t>(player.GetNumOfShips(), kPositions);
    for (uint32_t i = 0; i < ships; ++i)
        player.SetShipID(base + static_cast<int32_t>(i), i);
    services.mStartGame(fHost);
}

// Undoes one step at a time: first a half-written chat line, then an open sub-scene, and only then
// the lobby itself. Leaving needs a confirmation if others depend on this machine or a modem is in
// use.
void tState_Multiplayer::mGoBack()
{
    tNetControl& net = FrontEndNetControl();
    if (ScreenControls().mHasFocus(kChatEdit) && !Text(fChat).empty()) {
        ScreenControls().mFocusControl(0);
        SetText(fChat, "");
        return;
    }
    // This compares pointers, not text, so fCurrentScene has to be set from the class's scene
    // constants; an equal string from elsewhere would not match.
    if (net.GetLobbyFlag() && fCurrentScene == kScene) {
        mCloseAndQuit();
    }
    if (GoBackScene())
        return;
    const bool modem = net.GetConnectionType() == kModemConnection;
    // A host alone in the lobby leaves without being asked. With two or more players, its
    // departure would end the session for the others, so the confirm control is shown and mLeave
    // does the rest.
    if ((fHost && fPlayerCount > 1) || modem) {
        ActivateControl(kConfirmGoBack, true);
        ScreenControls().mFocusControl(kConfirmGoBack);
        fConfirmTime = Now();
        // Variant 5 is for a modem connection alone. A host with other players gets variant 4,
        // even over a modem.
        mShowUIText("MultiError", modem && !(fHost && fPlayerCount > 1) ? 5 : 4);
        return;
    }
    ResetPlayer();
    ReturnToPreviousScreen();
}

void tState_Multiplayer::mCloseAndQuit()
{
    FrontEndGame().mSetGameType(0);
    FrontEndNetControl().mCloseSession();
    QuitGameFromScreen();
}

void tState_Multiplayer::mLeave()
{
    if (FrontEndNetControl().GetLobbyFlag())
        mCloseAndQuit();
    ResetPlayer();
    ReturnToPreviousScreen();
}

// Empties the local player's fleet and the computer fleets, so that nothing chosen here carries
// over after leaving the lobby.
void tState_Multiplayer::ResetPlayer()
{
    tMultiplayerServices& services = MultiplayerServices();
    tVQXPlayer& player = services.mPlayer();
    player.ResetFleet();
    player.RegisterShipNames();
    // Ships are removed from the last to the first, for example 2, 1, 0, so that removing one
    // can't shift the index of those still to go.
    for (uint32_t n = std::min<uint32_t>(player.GetNumOfShips(), kPositions); n > 0; --n)
        player.RemoveShip(n - 1);
    services.mGameInfo().ClearComputerFleets();
}

// Sets the ready box of any slot, but announces the change only for the local player and for
// computer players. For another human's slot it stops after the box, since that player's own
// machine sends the value.
void tState_Multiplayer::SetSlotReady(int32_t slot, bool ready)
{
    PressControl(static_cast<int32_t>(kFirstReady) + slot, ready ? 1 : 0);
    tNetControl& net = FrontEndNetControl();
    int32_t playerId = 0;
    if (mIsComputerSlot(slot)) {
        // The computer fleet's record holds its own ready mark, which must agree with the box and
        // the message.
        if (tComputerFleet* record = FindComputerFleet(slot))
            record->fReady = ready ? 1 : 0;
        playerId = fSlots[static_cast<std::size_t>(slot)].fPlayerId;
    } else if (slot == fLocalSlot) {
        playerId = net.GetLocalPlayerId();
    } else {
        return;
    }
    tNetMsg_kSetPlayerReady body;
    body.fPlayerId = playerId;
    body.fReady = ready ? 1 : 0;
    net.QueueMsg(body, tNetMsgId::kSetPlayerReady, -1, -1.0);
    mNoteOwnValue(playerId, [&] { net.SetPlayerReady(playerId, body.fReady); });
}

void tState_Multiplayer::mNoteOwnValue(int32_t playerId, const std::function<void()>& store)
{
    // What this machine decided shows in its own list at once, as its message will set it
    // everywhere, so that a refresh before the message has run shows no older value.
    if (playerId >= 1 && playerId <= kSlots)
        store();
}

// Sends the whole state of a slot in one message. mReady calls it after the fleet has been
// compacted, so the ship count and points describe the final fleet.
void tState_Multiplayer::mSendPlayerInfo(int32_t s)
{
    const tSlot& slot = fSlots[static_cast<std::size_t>(s)];
    tNetMsg_kPlayerInfo body;
    body.fPlayerId = slot.fPlayerId;
    // The names mislead here: fTeam carries the slot number, while the team chosen in the lobby
    // travels as fTag. mWelcomeNewcomer uses the two fields in the same way.
    body.fTeam = s;
    body.fTag = mControlValue(static_cast<int32_t>(kFirstTeam) + s);
    body.fRace = slot.fRace;
    body.fFleetValue1 = CountPresentShips(s);
    body.fFleetValue2 = slot.fFleetPoints;
    body.fReady = 1;
    body.fFleetPointLimit = mLimitOf(s);
    body.fSpecChecksum = slot.fSpecChecksum;
    body.fScriptChecksum = slot.fScriptChecksum;
    body.fModelSizeChecksum = slot.fModelSizeChecksum;
    body.fOptionFlag = 1;
    FrontEndNetControl().QueueMsg(body, tNetMsgId::kPlayerInfo, -1, -1.0);
}

// The box has already changed when this runs, so its value is the state the player wants. A
// refusal therefore has to set the box back to 0 itself.
void tState_Multiplayer::mReady(int32_t s)
{
    int32_t value = mControlValue(static_cast<int32_t>(kFirstReady) + s);
    // An automatic multiplayer run counts as ready whatever the box says, but still has to pass
    // the checks below.
    if (FrontEndGame().mIsAutoRun() && FrontEndGame().mIsMultiPlayer())
        value = 1;
    if (value == 0) {
        mSetSlotNotReady(s);
        if (fHost)
            ActivateControl(kStart, false);
        return;
    }
    mSetHelp("");
    // Points equal to the limit are accepted; only a fleet above it is turned down.
    if (fSlots[static_cast<std::size_t>(s)].fFleetPoints > mLimitOf(s)) {
        mShowUIText("MultiError", 1);
        PressControl(static_cast<int32_t>(kFirstReady) + s, 0);
        return;
    }
    // An empty fleet is refused only if the mission gives each player ships; with fShipsPerPlayer
    // at 0 a player can be ready without one.
    if (CountPresentShips(s) == 0 && fShipsPerPlayer > 0) {
        mShowUIText("MultiError", 3);
        PressControl(static_cast<int32_t>(kFirstReady) + s, 0);
        return;
    }
    ActivateControl(kStart, true);
    SetSlotReady(s, true);
    CompactFleet(s);
    // The speed text is cut to the range 0 to 11: "15" becomes 11, and a text with no leading
    // digits becomes 0.
    MultiplayerServices().mSetClockSpeed(std::clamp(NumberOfText(Text(fGameSpeed)), 0, 11));
    if (s == fLocalSlot) {
        tVQXPlayer& player = MultiplayerServices().mPlayer();
        player.SetPlayerType(static_cast<uint32_t>(std::max(mSlotType(s), 0)));
        player.SetSlot(s);
    }
    mSendPlayerInfo(s);
    BuildGameSetup();
}

// Bits 3 to 8 of the mission flags each close one team, bit 3 being team 0. The search starts at
// the given team and wraps after 5. With flags 0x18, teams 0 and 1 are closed, so a search from 0
// gives 2. If all six are closed the answer is 0.
int32_t tState_Multiplayer::NextFreeTeam(int32_t team) const
{
    if ((fMissionFlags & 0x1F8) == 0x1F8)
        return 0;
    int32_t t = team >= 0 && team < kTeams ? team : 0;
    for (int32_t step = 0; step < kTeams; ++step) {
        if ((fMissionFlags & (8 << t)) == 0)
            return t;
        t = (t + 1) % kTeams;
    }
    return 0;
}

void tState_Multiplayer::mTeam(int32_t s)
{
    // With every team closed the button does nothing. This also holds before the mission is known,
    // as kUnknownMissionFlags, 510 or 0x1FE, has all six bits set.
    if ((fMissionFlags & 0x1F8) == 0x1F8)
        return;
    const int32_t id = static_cast<int32_t>(kFirstTeam) + s;
    // Moves at least one team on before searching, so a press on team 5 starts looking at 0. If
    // only the current team is open, the search comes round to it again.
    const int32_t team = NextFreeTeam((mControlValue(id) + 1) % kTeams);
    PressControl(id, team);
    if (tComputerFleet* record = FindComputerFleet(s))
        record->fTeam = team;
    tNetMsg_kSetPlayerTag body;
    body.fPlayerId =
        s == fLocalSlot ? FrontEndNetControl().GetLocalPlayerId() : fSlots[static_cast<std::size_t>(s)].fPlayerId;
    body.fTag = team;
    FrontEndNetControl().QueueMsg(body, tNetMsgId::kSetPlayerTag, -1, -1.0);
    // A changed team withdraws the ready mark, so the player has to confirm the new choice.
    mSetSlotNotReady(s);
}

// Steps to the next race and wraps from 7 to 0. Where the value is kept depends on the slot: a
// computer player's in its fleet record, the local player's in the player object, along with the
// matching cursor.
void tState_Multiplayer::mRace(int32_t s)
{
    const int32_t id = static_cast<int32_t>(kFirstRace) + s;
    int32_t race = mControlValue(id) + 1;
    if (race < 0 || race >= kRaces)
        race = 0;
    PressControl(id, race);
    tSlot& slot = fSlots[static_cast<std::size_t>(s)];
    slot.fRace = race;
    int32_t playerId = slot.fPlayerId;
    if (mIsComputerSlot(s)) {
        if (tComputerFleet* record = FindComputerFleet(s))
            record->fRace = race;
    } else if (s == fLocalSlot) {
        MultiplayerServices().mPlayer().SetRace(static_cast<uint32_t>(race));
        fLocalRace = race;
        MultiplayerServices().mSelectCursorSet(kRaceCursors[race]);
        playerId = FrontEndNetControl().GetLocalPlayerId();
    }
    mSendRace(playerId, race);
    mNoteOwnValue(playerId, [&] { FrontEndNetControl().SetPlayerRace(playerId, race); });
    mSetSlotNotReady(s);
    // The refresh comes later, and mNoteOwnValue has by then put the new race into the session's
    // list, so the slot doesn't jump back to the old one.
    fRefresh = true;
}

// Takes the first of five names that no computer fleet bears. If all five are in use, the last one
// is returned and so appears twice.
std::string tState_Multiplayer::mComputerName()
{
    std::string name;
    for (int32_t variant = 0; variant < kComputerNames; ++variant) {
        name = UIText(tSetupScript::kComputerNamesKey, variant);
        bool used = false;
        for (const auto& record : MultiplayerServices().mGameInfo().ComputerFleets())
            used = used || record->fName == name;
        if (!used)
            break;
    }
    return name;
}

// The name is picked before the fleet record is added, so the new record can't count as a user of
// its own name.
void tState_Multiplayer::mAddComputerPlayer(int32_t s)
{
    tNetControl& net = FrontEndNetControl();
    const std::string name = mComputerName();
    const int32_t id = static_cast<int32_t>(net.AddAIPlayer(name));
    tComputerFleet& record = MultiplayerServices().mGameInfo().AddComputerFleet();
    record.fName = name;
    record.fReady = 0;
    // The slot follows from the id the session hands out, not from the button pressed: id 3
    // belongs to slot 2.
    record.fSlot = id - 1;
    record.fFleetPoints = 0;
    record.fTeam = mControlValue(static_cast<int32_t>(kFirstTeam) + s);
    ActivateControl(kFirstFleetView, true);
    net.SetAIPlayerCount(static_cast<uint8_t>(net.GetComputerPlayerCount() + 1));
}

// The id and the record's index are both fetched before anything is dropped, because the later
// steps still need them to clear the right fleet.
void tState_Multiplayer::mRemoveComputerFleet(int32_t s)
{
    tNetControl& net = FrontEndNetControl();
    int32_t index = -1;
    if (FindComputerFleet(s, &index) != nullptr) {
        const int32_t id = fSlots[static_cast<std::size_t>(s)].fPlayerId;
        net.DropPlayer(id);
        MultiplayerServices().mGameInfo().RemoveComputerFleet(index);
        SetText(fSlots[static_cast<std::size_t>(s)].fName, "");
        PressControl(static_cast<int32_t>(kFirstFleetView) + s, 0);
        MultiplayerServices().mPlayer().ClearSideFleet(static_cast<uint32_t>(id));
    }
    // The removed fleet may be the one on show, so the view returns to the local player's fleet
    // and all the view buttons are released.
    fViewedFleet = 0;
    mSetFleetTitle(false);
    for (int32_t k = 0; k < kSlots; ++k)
        PressControl(static_cast<int32_t>(kFirstFleetView) + k, 0);
    ShowFleet(fLocalSlot);
    UpdateSupplyDockButton();
    const uint8_t count = net.GetComputerPlayerCount();
    // The count is an unsigned byte; without the test, 0 minus 1 would wrap to 255.
    net.SetAIPlayerCount(count > 0 ? static_cast<uint8_t>(count - 1) : 0);
}

// Human slots are left alone here; a human is removed through the boot button.
void tState_Multiplayer::HandleTypeButton(int32_t s)
{
    const int32_t type = mSlotType(s);
    if (type == kOpenSlot)
        mAddComputerPlayer(s);
    else if (type == kComputerSlot)
        mRemoveComputerFleet(s);
}

// Refuses the player and queues the reason, but leaves the actual drop to mDropRejected. The id is
// remembered rather than the slot, since a refresh may refill the slots in between.
void tState_Multiplayer::RejectPlayer(int32_t s)
{
    tNetControl& net = FrontEndNetControl();
    const int32_t id = fSlots[static_cast<std::size_t>(s)].fPlayerId;
    net.RefusePlayer(id);
    tNetMsg_kRejectPlayer body;
    body.fReasonKey = tString(RejectTarget());
    net.QueueMsgToPlayer(id, body, tNetMsgId::kRejectPlayer, -1, -1.0);
    fRejected.push_back(id);
}

void tState_Multiplayer::mDropRejected()
{
    for (int32_t id : fRejected)
        FrontEndNetControl().DropPlayer(id);
    fRejected.clear();
}

// Booting takes two steps: a press arms the slot and notes the time, and releasing the button
// carries it out, provided the same slot is still the candidate. Slot 0 can't be booted this way,
// as the candidate must be at least 1.
void tState_Multiplayer::mBoot(int32_t s)
{
    if (mControlValue(static_cast<int32_t>(kFirstBoot) + s) == 1) {
        fBootCandidate = s;
        fConfirmTime = Now();
        return;
    }
    // Only the armed candidate is booted.
    if (fBootCandidate < 1 || fBootCandidate != s)
        return;
    FrontEndNetControl().SendChat(UIText("RejectPlayer", 0, "playerName", mSlotName(s)), fTeamOnly, true);
    RejectPlayer(s);
    fBootCandidate = -1;
}

// Sending also commits the lobby's edit fields: the local player's name and the fleet names on
// every machine, and on the host the point limits and computer players' names too. That happens
// even if the chat line is empty.
void tState_Multiplayer::mChat()
{
    tNetControl& net = FrontEndNetControl();
    const std::string text = Text(fChat);
    if (!text.empty()) {
        // The help command, in upper or lower case, stays on this machine and only asks for the
        // welcome text.
        if (nPlatform::EqualNoCase(text, "/HELP"))
            fWelcome = true;
        else
            net.SendChat(text, fTeamOnly, false);
        SetText(fChat, "");
    }
    ScreenControls().mFocusControl(kChatEdit);
    const std::string name = mSlotName(fLocalSlot);
    if (!name.empty()) {
        net.RenamePlayer(net.GetLocalPlayerId(), name);
        MultiplayerServices().mPlayer().SetPlayerName(tString(name.c_str()));
    }
    if (!fHost) {
        StoreFleetNames();
        return;
    }
    for (int32_t s = 0; s < std::min(fPlayerCount, static_cast<int32_t>(kSlots)); ++s) {
        tSlot& slot = fSlots[static_cast<std::size_t>(s)];
        if (slot.fPlayerId < 1)
            continue;
        tNetMsg_kSetPlayerBPVLimit body;
        body.fPlayerId = slot.fPlayerId;
        // Text that doesn't start with digits gives a limit of 0, and large numbers stop at
        // 99999999.
        body.fFleetPointLimit = NumberOfText(Text(slot.fLimitEdit));
        net.QueueMsg(body, tNetMsgId::kSetPlayerBPVLimit, -1, -1.0);
    }
    for (int32_t s = 0; s < std::min(fPlayerCount, static_cast<int32_t>(kSlots)); ++s) {
        if (!mIsComputerSlot(s))
            continue;
        tSlot& slot = fSlots[static_cast<std::size_t>(s)];
        const std::string newName = Text(slot.fNameEdit);
        // An empty edit keeps the present name. Otherwise the record, the session and the slot's
        // shown name are changed together so that they agree.
        if (newName.empty())
            continue;
        if (tComputerFleet* record = FindComputerFleet(s))
            record->fName = newName;
        net.RenamePlayer(slot.fPlayerId, newName);
        SetText(slot.fName, newName);
    }
    StoreFleetNames();
}

// Only the host hands out places. Both the slot and the first team are the id less one, so player
// 3 gets slot 2 and team 2.
void tState_Multiplayer::mWelcomeNewcomer(int32_t playerId)
{
    tNetControl& net = FrontEndNetControl();
    if (!fHost)
        return;
    net.WelcomePlayer(playerId);
    tNetMsg_kSetPlayerTeam team;
    team.fPlayerId = playerId;
    team.fTeam = playerId - 1;
    net.QueueMsg(team, tNetMsgId::kSetPlayerTeam, -1, -1.0);
    tNetMsg_kSetPlayerTag tag;
    tag.fPlayerId = playerId;
    tag.fTag = playerId - 1;
    net.QueueMsg(tag, tNetMsgId::kSetPlayerTag, -1, -1.0);
}

// Works through the waiting session events, then the connection events. False means the leave
// timer has been started; the events behind that one are not taken in this call.
bool tState_Multiplayer::HandleSessionEvents()
{
    tNetControl& net = FrontEndNetControl();
    int32_t player = 0;
    for (int32_t event = net.PollSessionEvent(player); event != 0; event = net.PollSessionEvent(player)) {
        if (event == 1) {
            mWelcomeNewcomer(player);
        } else if (event == 2) {
            fRefresh = true;
            if (const tNetPlayerEntry* entry = net.FindPlayer(player)) {
                mClearChatList();
                if (!entry->fName.empty())
                    mShowUIText("JoinStatus", 4, "playerName", entry->fName);
                else
                    mShowUIText("JoinStatus", 4);
            }
            // Losing the host ends the session for this machine too. It waits kLeaveWait, 2000000
            // microseconds, longer than when the local player is the one removed.
            if (net.IsPlayerHost(player)) {
                mArmLeave(kLeaveWait);
                return false;
            }
            if (player == net.GetLocalPlayerId()) {
                mArmLeave(0);
                return false;
            }
            ClearSlots();
        } else if (event == 3) {
            // The players come first, then the session, and the set-up last, as it is built from
            // both; only then does the host assign the player a place.
            RefreshPlayers();
            RefreshSession();
            BuildGameSetup();
            mWelcomeNewcomer(player);
        }
    }
    for (int32_t event = net.PollConnectionEvent(); event != 0; event = net.PollConnectionEvent()) {
        if (event == 5) {
            mClearChatList();
            mShowUIText("ModemStatus", 5);
            mArmLeave(0);
            return false;
        }
    }
    return true;
}

}  // namespace tState_Namespace_Multiplayer
