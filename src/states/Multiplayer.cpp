/*
 * Runs the multiplayer lobby screen, from entering it to leaving for a game, the supply dock or
 * the previous screen. RefreshSession and RefreshPlayers copy the network session and its player
 * list into fParams and fSlots, and from there into bound texts and screen controls, and
 * BuildGameSetup turns that state into the setup held by the game info. Update drives this while
 * the screen is up: events first, then network changes, then the timers. Much depends on fHost,
 * fLocalSlot and fInSupplyDock; the last makes Exit and Enter keep the lobby's state across a
 * visit to the dock.
 */
#include "states/Multiplayer.h"

#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "app/PauseClock.h"
#include "entity/specs/ShipSpecManager.h"
#include "missions/GameInfo.h"
#include "missions/SetupScript.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "states/ConnectionParts.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "ui/MessageBoxes.h"

#include <algorithm>

namespace tState_Namespace_Multiplayer {

namespace {

using tLobby = tState_Multiplayer;
using nConnectionParts::SetText;
using nConnectionParts::Text;

const char kLobbyName[] = "multiplayer";

// The command names the scenes' controls fire, and the codes they post.
const tCommandEntry kLobbyCommands[] = {
    {0x10005, "StartGame"},    {0x10006, "GoBack"},       {0x10007, "NextOne"},      {0x10008, "Player1Ready"},
    {0x10009, "Player2Ready"}, {0x1000A, "Player3Ready"}, {0x1000B, "Player4Ready"}, {0x1000C, "Player5Ready"},
    {0x1000D, "Player6Ready"}, {0x1000E, "Player1Team"},  {0x1000F, "Player2Team"},  {0x10010, "Player3Team"},
    {0x10011, "Player4Team"},  {0x10012, "Player5Team"},  {0x10013, "Player6Team"},  {0x10014, "Player1Race"},
    {0x10015, "Player2Race"},  {0x10016, "Player3Race"},  {0x10017, "Player4Race"},  {0x10018, "Player5Race"},
    {0x10019, "Player6Race"},  {0x1001A, "Player1Type"},  {0x1001B, "Player2Type"},  {0x1001C, "Player3Type"},
    {0x1001D, "Player4Type"},  {0x1001E, "Player5Type"},  {0x1001F, "Player6Type"},  {0x10021, "ChatMode"},
    {0x10025, "ConfirmStart"}, {0x10022, "BPVLimit"},     {0x10023, "MaxPlayers"},   {0x1002B, "ShipReady1"},
    {0x1002C, "ShipReady2"},   {0x1002D, "ShipReady3"},   {0x10031, "Boot1"},        {0x10032, "Boot2"},
    {0x10033, "Boot3"},        {0x10034, "Boot4"},        {0x10035, "Boot5"},        {0x10036, "Boot6"},
    {0x10037, "Fleet1"},       {0x10038, "Fleet2"},       {0x10039, "Fleet3"},       {0x1003A, "Fleet4"},
    {0x1003B, "Fleet5"},       {0x1003C, "Fleet6"},       {0x10028, "LoadFleet1"},   {0x10029, "LoadFleet2"},
    {0x1002A, "LoadFleet3"},   {0x1003E, "Vehlani"},      {0x1003F, "Draketh"},      {0x10040, "Sevrani"},
    {0x10041, "Pardaxi"},      {0x10042, "Vessori"},      {0x10043, "Ruvash"},       {0x10044, "QEH"},
    {0x10045, "Tovashi"},      {0x1004A, "Dreadnought"},  {0x1004B, "HeavyCruiser"}, {0x1004C, "LightCruiser"},
    {0x1004D, "Frigate"},      {0x10046, "PrevHull"},     {0x10047, "NextHull"},     {0x10048, "PrevHullType"},
    {0x10049, "NextHullType"}, {0x1005A, "SupplyDock"},   {0x10026, "ChatColor"},    {0x10027, "ConfirmGoBack"},
};
// Pins the number of rows, so adding or removing a command has to be matched here on purpose.
static_assert(std::size(kLobbyCommands) == 68);

// Ids for one kind of control run without gaps in slot order, because the code reaches a slot's
// control as the first id plus the slot: with 0x10008 as the first, slot 2 is 0x1000A,
// cPlayer3Ready. Two names may share an id, as cPlayer1Race and cEmpire1Name do. The row with the
// null name ends the table and must stay last.
const tControlTableEntry kLobbyControls[] = {
    {0x10000, "cVesselProfile"},   {0x10001, "cTurnClass"},       {0x10002, "cMoveCost"},
    {0x10005, "cMultiStart"},      {0x10006, "MULTI_GOBACK"},     {0x10008, "cPlayer1Ready"},
    {0x10009, "cPlayer2Ready"},    {0x1000A, "cPlayer3Ready"},    {0x1000B, "cPlayer4Ready"},
    {0x1000C, "cPlayer5Ready"},    {0x1000D, "cPlayer6Ready"},    {0x1000E, "cPlayer1Team"},
    {0x1000F, "cPlayer2Team"},     {0x10010, "cPlayer3Team"},     {0x10011, "cPlayer4Team"},
    {0x10012, "cPlayer5Team"},     {0x10013, "cPlayer6Team"},     {0x10014, "cPlayer1Race"},
    {0x10015, "cPlayer2Race"},     {0x10016, "cPlayer3Race"},     {0x10017, "cPlayer4Race"},
    {0x10018, "cPlayer5Race"},     {0x10019, "cPlayer6Race"},     {0x10014, "cEmpire1Name"},
    {0x10015, "cEmpire2Name"},     {0x10016, "cEmpire3Name"},     {0x10017, "cEmpire4Name"},
    {0x10018, "cEmpire5Name"},     {0x10019, "cEmpire6Name"},     {0x1001A, "cPlayer1Type"},
    {0x1001B, "cPlayer2Type"},     {0x1001C, "cPlayer3Type"},     {0x1001D, "cPlayer4Type"},
    {0x1001E, "cPlayer5Type"},     {0x1001F, "cPlayer6Type"},     {0x10021, "cChatMode"},
    {0x10022, "cBPVLimit"},        {0x10024, "cChatTextEdit"},    {0x10025, "cConfirmStart"},
    {0x10026, "cTextColor"},       {0x10027, "cConfirmGoBack"},   {0x10028, "cLoadFleet1"},
    {0x10029, "cLoadFleet2"},      {0x1002A, "cLoadFleet3"},      {0x1002B, "cFleetReady1"},
    {0x1002C, "cFleetReady2"},     {0x1002D, "cFleetReady3"},     {0x1002E, "FleetName1"},
    {0x1002F, "FleetName2"},       {0x10030, "FleetName3"},       {0x10031, "cBoot1"},
    {0x10032, "cBoot2"},           {0x10033, "cBoot3"},           {0x10034, "cBoot4"},
    {0x10035, "cBoot5"},           {0x10036, "cBoot6"},           {0x10037, "cFleet1"},
    {0x10038, "cFleet2"},          {0x10039, "cFleet3"},          {0x1003A, "cFleet4"},
    {0x1003B, "cFleet5"},          {0x1003C, "cFleet6"},          {0x1003D, "cFleetTitle"},
    {0x10046, "cSeePrior"},        {0x10047, "cSeeNext"},         {0x10048, "cHullPrior"},
    {0x10049, "cHullNext"},        {0x1004A, "cDreadnought"},     {0x1004B, "cHeavyCruiser"},
    {0x1004C, "cLightCruiser"},    {0x1004D, "cFrigate"},         {0x1004E, "cMaxBPV1"},
    {0x1004F, "cMaxBPV2"},         {0x10050, "cMaxBPV3"},         {0x10051, "cMaxBPV4"},
    {0x10052, "cMaxBPV5"},         {0x10053, "cMaxBPV6"},         {0x10054, "cAIPlayer1"},
    {0x10055, "cAIPlayer2"},       {0x10056, "cAIPlayer3"},       {0x10057, "cAIPlayer4"},
    {0x10058, "cAIPlayer5"},       {0x10059, "cAIPlayer6"},       {0x1005A, "cSupplyDock"},
    {0x1005B, "MPHullType"},       {0x1005C, "cAIPlayer1BD"},     {0x1005D, "cAIPlayer2BD"},
    {0x1005E, "cAIPlayer3BD"},     {0x1005F, "cAIPlayer4BD"},     {0x10060, "cAIPlayer5BD"},
    {0x10061, "cAIPlayer6BD"},     {0x10062, "cEditPlayerName1"}, {0x10063, "cEditPlayerName2"},
    {0x10064, "cEditPlayerName3"}, {0x10065, "cEditPlayerName4"}, {0x10066, "cEditPlayerName5"},
    {0x10067, "cEditPlayerName6"}, {kControlTableEnd, nullptr},
};

// The one lobby object lives as long as the program, so whatever a visit leaves in its fields is
// still there at the next Enter, which has to reset what must not carry over.
tState_Multiplayer gLobby;

// Takes 64 bits so that both signed and unsigned 32-bit values widen without changing their value.
std::string Decimal(int64_t value)
{
    return std::to_string(value);
}

}  // namespace

const tControlTableEntry* LobbyControlTable()
{
    return kLobbyControls;
}

int64_t tState_Multiplayer::Now()
{
    // 0 stands for a timer that is not running, so the clock's first instant counts as 1.
    return std::max<int64_t>(static_cast<int64_t>(GetRealTimer().Now()), 1);
}

// Reads the digits at the start of a text and stops at the first other character: "120 x" gives
// 120, while "", "x120" and "-5" all give 0.
int32_t tState_Multiplayer::NumberOfText(const std::string& text)
{
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // The cap also keeps the arithmetic within 32 bits: the largest value that can enter the
        // next round is 99999999, and 99999999 * 10 + 9 is 999999999, which still fits.
        value = std::min(value * 10 + (c - '0'), 99999999);
    }
    return value;
}

tState_Multiplayer::tState_Multiplayer() : tFrontEndScreen(kLobbyCommands, kLobbyName) {}

void tState_Multiplayer::mResetLobbyForTesting()
{
    mResetForTesting();
    fInSupplyDock = false;
    fSceneStack.clear();
    fCurrentScene = kScene;
    fBrowser.reset();
    fMissionFlags = kUnknownMissionFlags;
    fShipsPerPlayer = 0;
    fFleetTitle = false;
    fColourIndex = 0;
    fHost = false;
    // A negative setting makes DrawOverlay read the INI value again.
    fNetTimeSetting = -1;
    fRejected.clear();
    fParams = tNetControl::tSessionParams();
    fOwnFleet = tFleet{};
    for (auto& row : fExtraPoints)
        row.fill(0);
}

tState_Multiplayer& tState_Multiplayer::Instance()
{
    return gLobby;
}

const char* tState_Multiplayer::GetName() const
{
    return kLobbyName;
}

// The slot counts from 0 and is not checked here, so callers must pass one below kSlots.
std::string tState_Multiplayer::mSlotName(int32_t slot) const
{
    return Text(fSlots[static_cast<std::size_t>(slot)].fName);
}

std::string tState_Multiplayer::mHelpText() const
{
    return Text(fHelp);
}

std::string tState_Multiplayer::mChatText() const
{
    return Text(fChat);
}

void tState_Multiplayer::mSetChatText(const std::string& text)
{
    SetText(fChat, text);
}

// Looks a shown text up by the name it is bound under. Numbers in the names count from 1, so
// "ShipBPV3" reads slot 2. An unknown name gives an empty string, the same as a known text that is
// empty; player names, help and chat are not covered and have their own getters.
std::string tState_Multiplayer::mText(const char* name) const
{
    const std::string key = name;
    if (key == "SessionName")
        return Text(fSessionName);
    if (key == "Scenario")
        return Text(fScenario);
    if (key == "NumOfMaxPlayers")
        return Text(fMaxPlayersText);
    if (key == "GameSpeed")
        return Text(fGameSpeed);
    if (key == "SessionTime")
        return Text(fSessionTime);
    for (int32_t n = 0; n < kPositions; ++n) {
        if (key == "FleetType" + std::to_string(n + 1))
            return Text(fFleetTypes[static_cast<std::size_t>(n)]);
        if (key == "FleetName" + std::to_string(n + 1))
            return Text(fFleetNames[static_cast<std::size_t>(n)]);
    }
    for (int32_t s = 0; s < kSlots; ++s) {
        const tSlot& slot = fSlots[static_cast<std::size_t>(s)];
        const std::string n = std::to_string(s + 1);
        if (key == "ShipBPV" + n)
            return Text(slot.fShownPoints);
        if (key == "MaxBPV" + n)
            return Text(slot.fLimit);
        if (key == "MaxBPVEdit" + n)
            return Text(slot.fLimitEdit);
        if (key == "cEditPlayerName" + n)
            return Text(slot.fNameEdit);
    }
    return {};
}

// Ties the lobby's texts and numbers to the names the scenes use for them. Each name is also kept
// in fValueNames, which is the list mUnbindValues later works from, so a value bound by another
// route would not be released.
void tState_Multiplayer::mBindValues()
{
    tScreenControls& controls = ScreenControls();
    fValueNames.clear();
    auto bind = [&](tNotifier& value, std::string name) {
        fValueNames.push_back(std::move(name));
        controls.mBindValue(&value, fValueNames.back().c_str());
    };
    // Reserving first keeps the strings from moving as the list grows, so the name pointers passed
    // to mBindValue stay good. The total is six names per slot, nine single ones and two per fleet
    // position; if it ever passes 64, this number must rise with it.
    fValueNames.reserve(64);
    for (int32_t s = 0; s < kSlots; ++s) {
        tSlot& slot = fSlots[static_cast<std::size_t>(s)];
        const std::string n = std::to_string(s + 1);
        bind(slot.fName, "PlayerName" + n);
        bind(slot.fShownPoints, "ShipBPV" + n);
        bind(slot.fLimit, "MaxBPV" + n);
        bind(slot.fNameEdit, "cEditPlayerName" + n);
        bind(slot.fLimitEdit, "MaxBPVEdit" + n);
        bind(slot.fPing, "PlayerPing" + n);
    }
    bind(fChat, "ChatText");
    bind(fHelp, "MultiplayerHelp");
    bind(fSessionName, "SessionName");
    bind(fScenario, "Scenario");
    bind(fMaxPlayersText, "NumOfMaxPlayers");
    bind(fGameSpeed, "GameSpeed");
    bind(fSessionTime, "SessionTime");
    bind(fCredit, "CurrentCredit");
    bind(fCurrentPoints, "CurrentBPV");
    for (int32_t n = 0; n < kPositions; ++n) {
        bind(fFleetTypes[static_cast<std::size_t>(n)], "FleetType" + std::to_string(n + 1));
        bind(fFleetNames[static_cast<std::size_t>(n)], "FleetName" + std::to_string(n + 1));
    }
}

// Emptying the list afterwards makes a second call do nothing.
void tState_Multiplayer::mUnbindValues()
{
    for (const std::string& name : fValueNames)
        ScreenControls().mUnbindValue(name.c_str());
    fValueNames.clear();
}

void tState_Multiplayer::mRegisterCommands()
{
    mBindCommands();
}

void tState_Multiplayer::mReleaseCommandNames()
{
    mReleaseCommands();
}

void tState_Multiplayer::ActivateControl(int32_t id, bool shown)
{
    ScreenControls().mShowControl(id, shown);
}

void tState_Multiplayer::PressControl(int32_t id, int32_t value)
{
    ScreenControls().mSetControlValue(id, value);
}

// For some of the state the control is the only store: ready marks and slot types are not kept in
// tSlot, so BuildGameSetup reads them back from here after PressControl has set them.
int32_t tState_Multiplayer::mControlValue(int32_t id) const
{
    return ScreenControls().mGetControlValue(id);
}

int32_t tState_Multiplayer::mSlotType(int32_t slot) const
{
    return mControlValue(static_cast<int32_t>(kFirstType) + slot);
}

// The limit is kept as its shown text and parsed on demand; a slot whose text was cleared
// therefore has a limit of 0.
int32_t tState_Multiplayer::mLimitOf(int32_t slot) const
{
    return NumberOfText(Text(fSlots[static_cast<std::size_t>(slot)].fLimit));
}

void tState_Multiplayer::mSetHelp(const std::string& text)
{
    SetText(fHelp, text);
}

void tState_Multiplayer::mShowUIText(const char* key, int32_t variant, const char* tag, const std::string& value)
{
    mSetHelp(nConnectionParts::UIText(key, variant, tag, value));
}

void tState_Multiplayer::mClearChatList()
{
    ClearChatBox();
}

uint32_t tState_Multiplayer::mSpecChecksum() const
{
    return ShipSpecManager().GetTableCRC();
}

uint32_t tState_Multiplayer::mScriptChecksum() const
{
    return FrontEndNetControl().mLocalScriptChecksum();
}

uint32_t tState_Multiplayer::mModelSizeChecksum() const
{
    return FrontEndNetControl().mLocalModelSizeChecksum();
}

// Sends the race along with this machine's three checksums. They come back in the player entries,
// where mFillPlayerSlot stores them per slot.
void tState_Multiplayer::mSendRace(int32_t playerId, int32_t race)
{
    tNetMsg_kSetPlayerRace body;
    body.fPlayerId = playerId;
    body.fRace = race;
    body.fSpecChecksum = mSpecChecksum();
    body.fScriptChecksum = mScriptChecksum();
    body.fModelSizeChecksum = mModelSizeChecksum();
    FrontEndNetControl().QueueMsg(body, tNetMsgId::kSetPlayerRace, -1, -1.0);
}

// The current scene must be set before the last call, because mShowHostScene does nothing unless
// the main scene is the current one.
void tState_Multiplayer::mShowMainScene()
{
    fCurrentScene = kScene;
    ScreenUI().mShowSceneAt(kScene, true, kLobbyControls, kSceneWidth, kSceneHeight);
    mShowHostScene();
}

void tState_Multiplayer::mShowHostScene()
{
    // The host's part lies over the main scene; a client never shows it.
    if (fHost && fCurrentScene == kScene)
        ScreenUI().mShowSceneAt(kHostScene, false, kLobbyControls, kSceneWidth, kSceneHeight);
}

void tState_Multiplayer::mHideAIControls()
{
    for (int32_t s = 0; s < kSlots; ++s) {
        const std::string n = std::to_string(s + 1);
        ScreenUI().mShowSceneControl(fCurrentScene, ("cAIPlayer" + n).c_str(), false);
        ScreenUI().mShowSceneControl(fCurrentScene, ("cAIPlayer" + n + "BD").c_str(), false);
    }
}

// Hides the per-slot controls that belong to the host. mFillPlayerSlot shows those that apply to
// an occupied slot again, so a player refresh has to come after this call, not before it.
void tState_Multiplayer::mHideHostControls()
{
    for (int32_t s = 0; s < kSlots; ++s) {
        ActivateControl(static_cast<int32_t>(kFirstBoot) + s, false);
        ActivateControl(static_cast<int32_t>(kFirstFleetView) + s, false);
        ActivateControl(static_cast<int32_t>(kFirstAIMarker) + s, false);
        ActivateControl(static_cast<int32_t>(kFirstMaxBPV) + s, false);
    }
}

// Relies on fLocalSlot, which mFillPlayerSlot sets when it meets the local player. Called before
// the player refresh, it could spare the wrong slot.
void tState_Multiplayer::HideOtherNameEdits()
{
    for (int32_t s = 0; s < kSlots; ++s) {
        if (s == fLocalSlot)
            continue;
        ActivateControl(static_cast<int32_t>(kFirstAIButton) + s, false);
        ActivateControl(static_cast<int32_t>(kFirstNameEdit) + s, false);
    }
}

// Has two ways in. Coming back from the supply dock, it rebuilds the scenes around the slots,
// fleets and chat that were kept; otherwise it resets the lobby, announces the local race and
// fills the slots anew.
bool tState_Multiplayer::Enter()
{
    tNetControl& net = FrontEndNetControl();
    tMultiplayerServices& services = MultiplayerServices();
    tVQXPlayer& player = services.mPlayer();
    FrontEndGame().mSetGameType(2);
    player.SetApplySnapshots(true);
    net.SetAIPlayerCount(0);
    services.mSetCharacterTeam(0);
    fAutoReadyDone = false;
    // Bounded to the slots on screen, since ShowSlotRights compares it with slot numbers. Outside
    // a session the earlier value stays.
    if (net.mInSession())
        fMaxPlayers = std::clamp<int32_t>(net.mGetSessionList().fMaxPlayers, 0, kSlots);

    if (fInSupplyDock) {
        mBindValues();
        mRegisterCommands();
        mShowMainScene();
        // No longer matching the session's scenario, this makes the next RefreshSession load the
        // mission's texts, flags and clock speed again.
        fCachedScenario = -1;
        ScreenUI().mShowSceneAt(kIconsScene, false, nullptr, kSceneWidth, kSceneHeight);
        ScreenUI().mHideScene(kIconsScene);
        // mShowMainScene above still used the host mark of the last visit, so the mark is read now
        // and the host scene is tried once more.
        fHost = net.mIsHost();
        mShowHostScene();
        // The session comes before the players because mFillPlayerSlot consults the mission flags
        // that this call loads.
        RefreshSession();
        RedrawMain();
        ShowSlotRights();
        mBackFromSupplyDock();
        for (int32_t s = 0; s < kSlots; ++s) {
            PressControl(static_cast<int32_t>(kFirstRace) + s, 0);
            PressControl(static_cast<int32_t>(kFirstTeam) + s, NextFreeTeam(s));
        }
        HideOtherNameEdits();
        // With the flag down, the next Exit takes the full way out and ResetSlots clears
        // everything again.
        fInSupplyDock = false;
        const int32_t colour = player.GetPlayerColor();
        // Turns the player's colour back into its place in the list for the colour control. A
        // colour that is not in the list selects the first entry.
        const auto at = std::find(kChatColours.begin(), kChatColours.end(), colour);
        fColourIndex = at == kChatColours.end() ? 0 : static_cast<int32_t>(at - kChatColours.begin());
        PressControl(kTextColour, fColourIndex);
        return true;
    }

    services.mSetupScript().ClearComputerFleets();
    fScriptName.clear();
    // Must be settled before the race is sent and before the players are refreshed, as both use
    // this field for the local player.
    fLocalRace = 0;
    mBindValues();
    mRegisterCommands();
    fCachedScenario = -1;
    mShowMainScene();
    ScreenUI().mShowSceneAt(kIconsScene, false, nullptr, kSceneWidth, kSceneHeight);
    ScreenUI().mHideScene(kIconsScene);
    fHost = net.mIsHost();
    mShowHostScene();
    // ResetSlots needs the mission's ships per player from this call to decide which fleet
    // controls are usable. It then blanks the session texts and drops the cached scenario, so the
    // refresh in Update writes those texts afresh.
    RefreshSession();
    ResetSlots();
    PressControl(kChatMode, 0);
    fTeamOnly = mControlValue(kChatMode) != 0;
    mClearChatList();
    net.ClearSessionChatLog();
    fRefresh = true;
    fPosition = 0;
    fViewedFleet = 0;
    mSetFleetTitle(false);
    fBootCandidate = -1;
    // Zero means not running, so neither timer of an earlier visit can fire in this one.
    fConfirmTime = fLeaveTime = 0;
    fWelcome = true;
    int32_t colour = GetINIMgr()->mGetSigned("UI", "ChatColor", 0);
    // The index comes from the INI file, so anything outside the colour list falls back to the
    // first colour before it is used.
    if (colour < 0 || colour >= static_cast<int32_t>(kChatColours.size()))
        colour = 0;
    player.SetPlayerColor(kChatColours[static_cast<std::size_t>(colour)]);
    fColourIndex = colour;
    PressControl(kTextColour, colour);
    const int32_t local = net.GetLocalPlayerId();
    mSendRace(local, fLocalRace);
    // Writes the race and checksums straight into the local slot, so it does not wait for the sent
    // message to show up in the player list. The id counts from 1 and may lie outside the slots,
    // hence the test.
    if (local >= 1 && local <= kSlots) {
        tSlot& slot = fSlots[static_cast<std::size_t>(local - 1)];
        slot.fRace = fLocalRace;
        slot.fSpecChecksum = mSpecChecksum();
        slot.fScriptChecksum = mScriptChecksum();
        slot.fModelSizeChecksum = mModelSizeChecksum();
    }
    RefreshPlayers();
    player.SetRace(0);
    services.mSelectCursorSet("starrow");
    for (int32_t s = 0; s < kSlots; ++s)
        PressControl(static_cast<int32_t>(kFirstRace) + s, 0);
    HideOtherNameEdits();
    net.SendTransportNotice();
    return true;
}

// Empties the slots, the player's own fleet, credit and extra points. While fInSupplyDock is set
// these are kept, and just the rights, session settings, texts and buttons are brought back to
// their starting state.
void tState_Multiplayer::ResetSlots()
{
    if (!fInSupplyDock) {
        for (int32_t s = 0; s < kSlots; ++s) {
            tSlot& slot = fSlots[static_cast<std::size_t>(s)];
            SetText(slot.fName, "");
            ScreenControls().mSetControlDisabled(static_cast<int32_t>(kFirstReady) + s, true);
            PressControl(static_cast<int32_t>(kFirstReady) + s, 0);
            PressControl(static_cast<int32_t>(kFirstType) + s, kOpenSlot);
            SetText(slot.fShownPoints, "0");
            slot.fFleetPoints = 0;
            slot.fShipCount = 0;
            SetText(slot.fLimit, "");
            slot.fPing.Set(0);
            PressControl(static_cast<int32_t>(kFirstTeam) + s, NextFreeTeam(s));
        }
        ShowSlotRights();
        if (fHost)
            mHideHostControls();
        fPlayerCount = 0;
        fLocalSlot = 0;
    } else {
        ShowSlotRights();
    }
    CopySessionSettings();
    // Only positions the mission provides for can be filled: with two ships per player, positions
    // 0 and 1 are usable and position 2 is disabled.
    for (int32_t k = 0; k < kBoxedPositions; ++k) {
        const bool usable = k < fShipsPerPlayer;
        ScreenControls().mSetControlDisabled(static_cast<int32_t>(kFirstLoadFleet) + k, !usable);
        ScreenControls().mSetControlDisabled(static_cast<int32_t>(kFirstFleetName) + k, !usable);
    }
    if (!fInSupplyDock) {
        tVQXPlayer& player = MultiplayerServices().mPlayer();
        player.ResetCareer(nullptr, -1);
        player.SetCredit(0);
        for (int32_t n = 0; n < kPositions; ++n) {
            fOwnFleet[static_cast<std::size_t>(n)] = tShipRecord{};
            SetText(fFleetTypes[static_cast<std::size_t>(n)], "");
            SetText(fFleetNames[static_cast<std::size_t>(n)], "");
            if (n < kBoxedPositions)
                PressControl(static_cast<int32_t>(kFirstFleetReady) + n, 0);
        }
        for (auto& row : fExtraPoints)
            row.fill(0);
    }
    SetText(fSessionName, "");
    SetText(fScenario, "");
    SetText(fMaxPlayersText, "");
    // The player count is never negative, so -1 differs from it and the next RefreshSession writes
    // the "players/most" text again.
    fShownPlayers = fShownMaxPlayers = -1;
    // The next session refresh shows them again.
    fCachedScenario = -1;
    mHideAIControls();
    if (fHost) {
        mHideHostControls();
        ActivateControl(kStart, false);
        ActivateControl(kConfirmStart, false);
    } else {
        ScreenUI().mHideScene(kHostScene);
    }
    UpdateSupplyDockButton();
}

// Locks ready, team and race for all slots. mFillPlayerSlot then unlocks them where this machine
// may choose, so calling this after a refresh takes those rights away until the next one.
void tState_Multiplayer::ShowSlotRights()
{
    for (int32_t s = 0; s < kSlots; ++s) {
        const std::string n = std::to_string(s + 1);
        ScreenControls().mSetControlDisabled(static_cast<int32_t>(kFirstReady) + s, true);
        ScreenUI().mEnableSceneControl(fCurrentScene, ("MULTI_PLAYER_TEAM_" + n).c_str(), false);
        ScreenUI().mEnableSceneControl(fCurrentScene, ("MULTI_PLAYER_RACE_" + n).c_str(), false);
        // The slot type is the host's to change, only for slots below the session's player limit
        // and only if the mission leaves bit 4 clear. With a limit of 4, slots 0 to 3 qualify.
        const bool typeUsable = fHost && s < fMaxPlayers && (fMissionFlags & 4) == 0;
        ScreenUI().mEnableSceneControl(fCurrentScene, ("MULTI_PLAYER_" + n).c_str(), typeUsable);
    }
}

// Clears what the slots show but, unlike ResetSlots, leaves team choices, the local slot, the
// fleets and the session texts as they are.
void tState_Multiplayer::ClearSlots()
{
    for (int32_t s = 0; s < kSlots; ++s) {
        tSlot& slot = fSlots[static_cast<std::size_t>(s)];
        SetText(slot.fName, "");
        PressControl(static_cast<int32_t>(kFirstReady) + s, 0);
        PressControl(static_cast<int32_t>(kFirstType) + s, kOpenSlot);
        SetText(slot.fShownPoints, "0");
        SetText(slot.fLimit, "");
        slot.fFleetPoints = 0;
        slot.fShipCount = 0;
        slot.fPing.Set(0);
    }
    ShowSlotRights();
}

// Copies one network player entry into its slot and sets the rights that go with it. Player ids
// count from 1, so id 3 fills slot 2; the caller must already have checked that the id lies within
// the slots.
void tState_Multiplayer::mFillPlayerSlot(const tNetPlayerEntry& entry, bool local)
{
    const int32_t s = entry.fPlayerId - 1;
    tSlot& slot = fSlots[static_cast<std::size_t>(s)];
    tScreenControls& controls = ScreenControls();
    const std::string n = std::to_string(s + 1);
    // The name stays untouched while its edit field has the focus, so a refresh does not replace
    // it in the middle of typing.
    if (!controls.mHasFocus(static_cast<int32_t>(kFirstNameEdit) + s)) {
        SetText(slot.fName, entry.fName);
        PressControl(static_cast<int32_t>(kFirstType) + s, kHumanSlot);
    }
    slot.fPlayerId = entry.fPlayerId;
    const bool human = entry.fParticipant != 0;
    if (human) {
        PressControl(static_cast<int32_t>(kFirstType) + s, kHumanSlot);
        // A slot taken by a human cannot be given another type, even by the host.
        ScreenUI().mEnableSceneControl(fCurrentScene, ("MULTI_PLAYER_" + n).c_str(), false);
    } else {
        PressControl(static_cast<int32_t>(kFirstType) + s, kComputerSlot);
    }
    // The race has three sources. The entry's value, or 0 if out of range, is the default; for a
    // computer slot the host prefers its own fleet record; for the local player fLocalRace always
    // wins.
    slot.fRace = entry.fRace >= 0 && entry.fRace < kRaces ? entry.fRace : 0;
    if (local)
        slot.fRace = fLocalRace;
    else if (const tComputerFleet* record = fHost && !human ? FindComputerFleet(s) : nullptr)
        slot.fRace = std::clamp(record->fRace, 0, kRaces - 1);
    PressControl(static_cast<int32_t>(kFirstRace) + s, slot.fRace);
    slot.fSpecChecksum = entry.fSpecChecksum;
    slot.fScriptChecksum = entry.fScriptChecksum;
    slot.fModelSizeChecksum = entry.fModelSizeChecksum;
    // A count outside the fleet's size is taken as 0 instead of being cut to the nearest bound,
    // while negative points become 0.
    slot.fShipCount = entry.fFleetValue1 >= 0 && entry.fFleetValue1 <= kPositions ? entry.fFleetValue1 : 0;
    slot.fFleetPoints = std::max(entry.fFleetValue2, 0);
    // The team chosen in the lobby travels as the tag; before one is chosen, the team.
    const int32_t chosen = entry.fTag >= 0 ? entry.fTag : entry.fTeam;
    // A tag of -1 with team 2 gives 2; a number beyond the known teams gives 0. NextFreeTeam has
    // the last word on what the control shows.
    const int32_t team = chosen >= 0 && chosen < kTeams ? chosen : 0;
    PressControl(static_cast<int32_t>(kFirstTeam) + s, NextFreeTeam(team));
    PressControl(static_cast<int32_t>(kFirstReady) + s, entry.fReady != 0 ? 1 : 0);
    const tLobbySetup* setup = MultiplayerServices().mGameInfo().GetSetup();
    // Without a positive limit of its own, a player gets the session's: an entry of 0 under a
    // session limit of 400 shows 400. That value sits in the header BuildGameSetup fills, so a
    // setup must have been built before any slot is filled.
    const int32_t limit = entry.fFleetPointLimit > 0 ? entry.fFleetPointLimit : static_cast<int32_t>(setup->fHeader[2]);
    const std::string limitText = Decimal(limit);
    SetText(slot.fLimit, limitText);
    // The bounds keep the conversion defined where long has 32 bits, since 1e9 is below
    // 2147483647.
    slot.fPing.Set(static_cast<long>(std::clamp(entry.fLatency, -1e9, 1e9)));
    // The mask covers six neighbouring bits, 0x008 to 0x100, and all of them must be set. With
    // 0x1F0, for instance, one is clear and the local player may still choose team and race.
    const bool allTeamsClosed = (fMissionFlags & 0x1F8) == 0x1F8;
    if (local) {
        if (!allTeamsClosed) {
            ScreenUI().mEnableSceneControl(fCurrentScene, ("MULTI_PLAYER_TEAM_" + n).c_str(), true);
            ScreenUI().mEnableSceneControl(fCurrentScene, ("MULTI_PLAYER_RACE_" + n).c_str(), true);
        }
        controls.mSetControlDisabled(static_cast<int32_t>(kFirstReady) + s, false);
        fLocalSlot = s;
        // The entry may still carry an older race or checksums, so for the local player this
        // machine's own values replace it.
        slot.fRace = fLocalRace;
        slot.fSpecChecksum = mSpecChecksum();
        slot.fScriptChecksum = mScriptChecksum();
        slot.fModelSizeChecksum = mModelSizeChecksum();
    }
    // What follows are host controls: point limits for everyone, fleet, name, team, race and ready
    // for computer players, and the boot button for other humans.
    if (!fHost)
        return;
    ActivateControl(static_cast<int32_t>(kFirstMaxBPV) + s, true);
    if (!controls.mHasFocus(static_cast<int32_t>(kFirstMaxBPV) + s))
        SetText(slot.fLimitEdit, limitText);
    if (local)
        return;
    if (!human) {
        ActivateControl(static_cast<int32_t>(kFirstFleetView) + s, true);
        ActivateControl(kFirstFleetView, true);
        SetText(slot.fNameEdit, entry.fName);
        ScreenUI().mEnableSceneControl(fCurrentScene, ("MULTI_PLAYER_TEAM_" + n).c_str(), true);
        ScreenUI().mEnableSceneControl(fCurrentScene, ("MULTI_PLAYER_RACE_" + n).c_str(), true);
        controls.mSetControlDisabled(static_cast<int32_t>(kFirstReady) + s, false);
    } else {
        ActivateControl(static_cast<int32_t>(kFirstBoot) + s, true);
    }
}

void tState_Multiplayer::mShowPoints(int32_t s)
{
    tSlot& slot = fSlots[static_cast<std::size_t>(s)];
    const bool own = s == fLocalSlot || (fHost && mIsComputerSlot(s));
    const int32_t race = static_cast<int32_t>(kFirstRace) + s;
    if (own) {
        ActivateControl(race, true);
        SetText(slot.fShownPoints, Decimal(slot.fFleetPoints));
        return;
    }
    ActivateControl(race, (fParams.fFlags & tNetControl::tSessionParams::kHideRacesFlag) == 0);
    if ((fParams.fFlags & tNetControl::tSessionParams::kHidePointsFlag) != 0)
        SetText(slot.fShownPoints, "???");
    else
        SetText(slot.fShownPoints, Decimal(slot.fFleetPoints));
}

// Walks the network's player list, fills the matching slots and rebuilds the game setup from them.
// The order matters, since BuildGameSetup reads the slots and controls filled just before.
void tState_Multiplayer::RefreshPlayers()
{
    tNetControl& net = FrontEndNetControl();
    // A client that sees no players at all gives up on the session and starts to leave. A host
    // carries on with an empty list.
    if (net.GetSessionPlayerCount() < 1 && !fHost) {
        mClearChatList();
        mShowUIText("JoinStatus", 1);
        mArmLeave(0);
        return;
    }
    // Here the leave is started too, but the refresh still runs to its end, so the slots stay
    // current until the timer fires.
    if (net.HasSessionStatusFlag()) {
        mClearChatList();
        mShowUIText("JoinStatus", 7);
        mArmLeave(0);
    }
    const int32_t localId = MultiplayerServices().mPlayer().GetPlayersNetID();
    const int32_t netLocal = net.GetLocalPlayerId();
    int32_t count = 0;
    for (const tNetPlayerEntry* entry = net.RefreshPlayerList(); entry != nullptr; entry = entry->mNext()) {
        ++count;
        if (entry->fPlayerId < 1 || entry->fPlayerId > kSlots)
            continue;
        // The network's local id decides which entry is this player; as long as that id is not
        // positive, the id stored in the player object is used instead.
        mFillPlayerSlot(*entry, entry->fPlayerId == netLocal || (netLocal <= 0 && entry->fPlayerId == localId));
    }
    // Entries with ids outside the slots were counted as well, so the number is cut to the slots
    // before it serves as a loop bound.
    fPlayerCount = std::min(count, static_cast<int32_t>(kSlots));
    for (int32_t s = 0; s < fPlayerCount; ++s)
        mShowPoints(s);
    BuildGameSetup();
}

// If the session has no settings to give, the last known ones stay in fParams and the setup is
// built from them.
void tState_Multiplayer::CopySessionSettings()
{
    tNetControl::tSessionParams params;
    if (FrontEndNetControl().GetCurrentSessionParams(params))
        fParams = params;
    BuildGameSetup();
}

// Brings the session's settings and texts up to date. It is called on every refreshing Update, so
// each part first checks whether anything has changed.
void tState_Multiplayer::RefreshSession()
{
    tNetControl& net = FrontEndNetControl();
    if (!net.mInSession())
        return;
    tNetControl::tSessionParams params;
    if (net.GetCurrentSessionParams(params))
        fParams = params;
    const tNetControl::tNetSessionInfo& session = net.mGetSessionList();
    // The players the last refresh counted; the text changes only when a number does.
    const int32_t most = session.fMaxPlayers;
    if (fShownPlayers != fPlayerCount || fShownMaxPlayers != most) {
        fShownPlayers = fPlayerCount;
        fShownMaxPlayers = most;
        SetText(fMaxPlayersText, Decimal(fPlayerCount) + "/" + Decimal(most));
    }
    // Everything below runs once per scenario, game speed and era included, until the scenario
    // changes or fCachedScenario is set back to -1.
    if (static_cast<int32_t>(fParams.fScenarioId) == fCachedScenario)
        return;
    SetText(fSessionName, session.fName);
    // If no mission matches the hash, this value stands, while the script name, ships per player,
    // description and scenario text keep what they had.
    fMissionFlags = kUnknownMissionFlags;
    const std::optional<tFrontEndMission> mission = FrontEndGame().mFindMissionByHash(fParams.fScenarioId);
    if (mission) {
        fScriptName = mission->fScriptName;
        fShipsPerPlayer = std::clamp(mission->fShipsPerPlayer, 0, static_cast<int32_t>(kPositions));
        fMissionFlags = mission->fMissionFlags;
        fMissionDescription = mission->fDescription;
        SetText(fScenario, mission->fName);
    }
    fCachedScenario = fParams.fScenarioId;
    SetText(fGameSpeed, Decimal(fParams.fGameSpeed));
    // The text shows the session's speed as it is, but the clock is given at most 11: a speed of
    // 15 reads 15 and runs at 11.
    MultiplayerServices().mSetClockSpeed(std::min<int32_t>(fParams.fGameSpeed, 11));
    int32_t era = fParams.fEra;
    // Era 2 and anything above 3 become 3, as does every era when the mission gives a player no
    // ships. With ships, 1 stays 1.
    if (era == 2 || fShipsPerPlayer == 0 || era > 3)
        era = 3;
    MultiplayerServices().mGameInfo().SetDifficulty(era);
}

// Builds a new setup from fParams, the slots and their controls, and hands it to the game info in
// one piece. Anything that changes a ready mark, type, race or fleet shows up there only after
// this runs again.
void tState_Multiplayer::BuildGameSetup()
{
    tLobbySetup setup;
    setup.fHeader = {fParams.fScenarioId, fParams.fMapIndex, fParams.fPointLimit, static_cast<uint32_t>(fLocalSlot)};
    tGameInfo& info = MultiplayerServices().mGameInfo();
    for (int32_t s = 0; s < kSlots; ++s) {
        const std::size_t i = static_cast<std::size_t>(s);
        const tSlot& slot = fSlots[i];
        const bool ready = mControlValue(static_cast<int32_t>(kFirstReady) + s) == 1;
        // A slot that is not ready counts as absent, whatever its type control says; it then gets
        // race -2 and no ships.
        const int32_t type = ready ? mSlotType(s) : 0;
        setup.fTeamNumber[i] = static_cast<uint32_t>(s);
        setup.fTeamNames[i] = tString(mSlotName(s).c_str());
        setup.fTeamPresent[i] = static_cast<uint32_t>(type);
        if (type == 0) {
            setup.fTeamRace[i] = static_cast<uint32_t>(-2);
            setup.fTeamSize[i] = 0;
            continue;
        }
        setup.fTeamRace[i] = static_cast<uint32_t>(slot.fRace);
        int32_t ships = 0;
        if (const tFleet* fleet = GetFleet(s)) {
            // This machine knows its own fleets; another player's count is what it reported.
            const bool own = s == fLocalSlot || (fHost && mIsComputerSlot(s));
            const int32_t most =
                own ? CountPresentShips(s) : std::clamp(slot.fShipCount, 0, static_cast<int32_t>(kPositions));
            for (const tShipRecord& record : *fleet) {
                if (ships >= most)
                    break;
                // Empty positions are skipped without counting, so a fleet with ships in positions
                // 0 and 2 still yields names 0 and 1.
                if (record.fPresent == 0)
                    continue;
                // The name lists hold three entries per slot: the second ship of slot 2 goes to 2
                // * 3 + 1 = 7. Later ships add to the team size but leave no name.
                const std::size_t player = i * 3 + static_cast<std::size_t>(ships % 3);
                if (ships < 3) {
                    setup.fPlayerNames[player] = tString(record.fClassName.c_str());
                    setup.fLogOnNames[player] = tString(record.fShipName.c_str());
                }
                ++ships;
            }
        }
        setup.fTeamSize[i] = static_cast<uint32_t>(ships);
    }
    info.SetSetup(setup);
}

// Puts the main scene back in order after another one covered it. Host controls are hidden first
// and the players refreshed afterwards, so that only those for occupied slots reappear; the
// welcome text returns with the next Update.
void tState_Multiplayer::RedrawMain()
{
    fWelcome = true;
    MultiplayerServices().mPlayer().SetRace(static_cast<uint32_t>(fLocalRace));
    if (fHost) {
        mHideHostControls();
        // The start buttons may stay only while the first slot's ready control is set.
        if (mControlValue(kFirstReady) != 1) {
            ActivateControl(kStart, false);
            ActivateControl(kConfirmStart, false);
        }
    } else {
        ScreenUI().mHideScene(kHostScene);
    }
    mHideAIControls();
    RefreshPlayers();
    mRestoreMainControls();
    mSetHelp("");
    RefreshChatBox();
    HideOtherNameEdits();
}

// The delay comes on top of kLeaveWait, because mRunTimers starts measuring at the stored time.
// Now() is at least 1, so a timer armed with a delay of 0 is still told apart from one that is
// off.
void tState_Multiplayer::mArmLeave(int64_t delay)
{
    // A leave already under way keeps its time.
    if (fLeaveTime == 0)
        fLeaveTime = Now() + delay;
}

// Uses the description RefreshSession stored, which is why Update calls this after refreshing the
// session.
void tState_Multiplayer::mShowWelcome()
{
    std::string text = fMissionDescription;
    text += "\n\n";
    text += nConnectionParts::UIText("MultiEntry", 0);
    mSetHelp(text);
}

// Handles two timers that are off at zero: one withdraws an unanswered confirmation, the other
// carries out an armed leave. It only ever sets stop to true, so the caller has to start it as
// false.
void tState_Multiplayer::mRunTimers(bool& stop)
{
    const int64_t now = Now();
    if (fConfirmTime != 0 && now - fConfirmTime > kConfirmWait) {
        // A boot that was never confirmed gets its button released, and forgetting the candidate
        // keeps a later confirmation from acting on it.
        if (fBootCandidate >= 0)
            PressControl(static_cast<int32_t>(kFirstBoot) + fBootCandidate, 0);
        fConfirmTime = 0;
        fBootCandidate = -1;
        ActivateControl(kConfirmStart, false);
        ActivateControl(kConfirmGoBack, false);
        mSetHelp("");
    }
    if (fLeaveTime != 0 && now - fLeaveTime > kLeaveWait) {
        // Cleared before posting, so the command goes out once. It is the same one the
        // ConfirmGoBack control posts, so both ways of leaving share one path.
        fLeaveTime = 0;
        PostCommand(kConfirmGoBack);
        stop = true;
    }
}

void tState_Multiplayer::Update()
{

    tNetControl& net = FrontEndNetControl();
    if (net.TakeLobbyUpdateFlag()) {
        mSetHelp("");
        RefreshChatBox();
    }
    mDropRejected();
    tGameEvent event;
    // A false result ends the update at once, leaving later events, the refresh and the timers for
    // another call.
    while (NextEvent(event)) {
        if (!mHandleCommand(event))
            return;
    }
    if (fRefresh) {
        // Player slots are refreshed only when the list has changed, whereas the session is looked
        // at every time.
        if (net.TakePlayerListChangedFlag()) {
            if (!HandleSessionEvents())
                return;
            RefreshPlayers();
        }
        RefreshSession();
    }
    bool stop = false;
    mRunTimers(stop);
    if (stop)
        return;
    if (fWelcome) {
        fWelcome = false;
        mShowWelcome();
    }
    if (FrontEndGame().mIsAutoRun() && FrontEndGame().mIsMultiPlayer() && !fAutoReadyDone) {
        // Set before posting, so an automatic run takes its ship once per visit; Enter clears the
        // mark again. The command code carries the player id as an offset, with a negative id
        // counted as 0.
        fAutoReadyDone = true;
        PostCommand(kTakeShip + static_cast<uint32_t>(std::max(net.GetLocalPlayerId(), 0)));
    }
}

// Rewrites the type of a key event in place so that it arrives as a lobby command; other keys pass
// unchanged. Copy and paste need Control, while Enter and Escape work with or without it.
void tState_Multiplayer::FilterKeyDown(tGameEvent& event)
{
    const bool control = (event.fModifiers & tGameEvent::kControl) != 0;
    if (control && (event.fKey == 'C' || event.fKey == 'c'))
        event.fType = kCopy;
    else if (control && (event.fKey == 'V' || event.fKey == 'v'))
        event.fType = kPaste;
    else if (event.fKey == kKeyEnter)
        event.fType = kSendChat;
    else if (event.fKey == kKeyEscape)
        event.fType = kGoBack;
}

void tState_Multiplayer::DrawOverlay(tGLSurface*)
{
    // The INI value is read at the first draw and then kept. Raising a negative value to 0
    // matters, as it would otherwise look unread and be fetched on every draw.
    if (fNetTimeSetting < 0)
        fNetTimeSetting = std::max(GetINIMgr()->mGetSigned("Debug", "NetTime", 0), 0);
    if (fNetTimeSetting >= 1)
        SetText(fSessionTime, Decimal(FrontEndNetControl().GetNetTime()));
}

// Leaves the screen in one of two ways. For the supply dock only the visible scenes are unloaded,
// and bindings, commands, chat log and scene stack stay for the return; otherwise all of them are
// released.
bool tState_Multiplayer::Exit()
{
    tMultiplayerServices& services = MultiplayerServices();
    services.mPlayer().SetApplySnapshots(true);
    mDropRejected();
    if (fInSupplyDock) {
        ScreenUI().mUnloadScene(kHostScene);
        ScreenUI().mUnloadScene(fCurrentScene);
        return true;
    }
    mReleaseCommandNames();
    mUnbindValues();
    ScreenUI().mUnloadScene(kIconsScene);
    ScreenUI().mUnloadScene(kHostScene);
    ScreenUI().mUnloadScene(fCurrentScene);
    // Scenes that lay beneath the current one are still loaded and are unloaded from the top down.
    while (!fSceneStack.empty()) {
        ScreenUI().mUnloadScene(fSceneStack.back());
        fSceneStack.pop_back();
    }
    // Reset only now, because the unloading above needed the scene that was really showing.
    fCurrentScene = kScene;
    FrontEndNetControl().ClearSessionChatLog();
    // Enter set the player's race to 0, so the race chosen in the lobby is handed over here.
    services.mPlayer().SetRace(static_cast<uint32_t>(fLocalRace));
    fBrowser.reset();
    return true;
}

}  // namespace tState_Namespace_Multiplayer
