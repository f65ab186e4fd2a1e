// The multiplayer lobby on machines of one loopback session: the lobby runs on one of
// them (the host Ann or the guest Bob) over the front end's recording screen; the other
// machines dispatch what it sends, so what they list shows what arrived.
#include "states/Multiplayer.h"

#include "app/GameStateMgr.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/transport/NetSession.h"
#include "states/testing/LobbyScreenTest.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace nMultiplayerTestFile {

using nMultiplayerTest::ClashMission;
using nMultiplayerTest::ClashRecord;
using tLobby = tState_Namespace_Multiplayer::tState_Multiplayer;
using LobbyTest = nMultiplayerTest::LobbyScreenTest;

TEST_F(LobbyTest, EnterSendsTheLocalRaceAndTheThreeChecksums)
{
    // Two machines join and the lobby runs on index 1, Bob's. Player ids start at 1 and slots at
    // 0, so Bob is entry 2 in the lists but slot 1 in the lobby.
    Join(2, 1);
    Open();
    ASSERT_STREQ(Current(), "multiplayer");
    // Read from Ann's machine, so the values below have really been sent and are not just Bob's
    // local copies.
    const tNetPlayerEntry* bob = Machine(0).Entry(2);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->fRace, 0);
    EXPECT_EQ(bob->fSpecChecksum, ShipSpecManager().GetTableCRC());
    EXPECT_EQ(bob->fScriptChecksum, nMultiplayerTest::kScriptChecksum);
    EXPECT_EQ(bob->fModelSizeChecksum, nMultiplayerTest::kModelSizeChecksum);
    EXPECT_EQ(Lobby().mLocalSlot(), 1);
    EXPECT_EQ(Lobby().mSlotName(0), "Ann");
    EXPECT_EQ(Lobby().mSlotName(1), "Bob");
    EXPECT_EQ(fGame.fGameTypes.front(), 2);
    EXPECT_TRUE(fUI.mIsShown("multiplayer"));
    EXPECT_FALSE(fUI.mIsShown("HostSettings")) << "a client shows no host's part";
    // The welcome text: the mission's description, two line breaks, the entry text.
    EXPECT_EQ(Lobby().mHelpText(), "Hold the gate\n\nMultiEntry 0=");
}

TEST_F(LobbyTest, TheChatColourSettingSelectsItsTableEntryAndAnyOtherIsTheFirst)
{
    // Each row gives the setting, the colour stored in the player record and the index the control
    // shows. 9 and -1 lie outside the six entries and fall back to entry 0.
    const struct {
        const char* fSetting;
        int32_t fColour;
        int32_t fShown;
    } kCases[] = {{"0", 0x003E, 0}, {"1", 0x64C0, 1}, {"2", 0x1BE0, 2}, {"3", 0x4D80, 3},
                  {"4", 0x3472, 4}, {"5", 0x1A60, 5}, {"9", 0x003E, 0}, {"-1", 0x003E, 0}};
    for (const auto& c : kCases) {
        Settings(std::string("[UI]\r\nChatColor=") + c.fSetting + "\r\n");
        Join(2, 0);
        Open();
        EXPECT_EQ(fServices.fPlayer.GetPlayerColor(), c.fColour) << c.fSetting;
        EXPECT_EQ(Value(tLobby::kTextColour), c.fShown) << c.fSetting;
        // The lobby is left before its network is destroyed, so each case starts from a fresh
        // session and a fresh entry.
        tGameStateMgr::SwitchState(&fMenu);
        fNetwork.reset();
    }
}

TEST_F(LobbyTest, TheKeyFilterTurnsClipboardEnterAndEscapeKeysIntoCommands)
{
    // Letters count in both cases, but only with Control. The last two rows keep their type,
    // because a plain c or a shifted v must still reach the edit as typing.
    const struct {
        int32_t fKey;
        uint32_t fModifiers;
        uint32_t fType;
    } kCases[] = {{'C', tGameEvent::kControl, 0x10004},
                  {'c', tGameEvent::kControl, 0x10004},
                  {'V', tGameEvent::kControl, 0x10003},
                  {'v', tGameEvent::kControl, 0x10003},
                  {kKeyEnter, 0, 0x10020},
                  {kKeyEscape, 0, 0x10006},
                  {'c', 0, tGameEvent::kKeyDown},
                  {'v', tGameEvent::kShift, tGameEvent::kKeyDown}};
    for (const auto& c : kCases) {
        tGameEvent event;
        event.fType = tGameEvent::kKeyDown;
        event.fKey = c.fKey;
        event.fModifiers = c.fModifiers;
        // The filter rewrites the event in place, so the changed type is its whole result.
        Lobby().FilterKeyDown(event);
        EXPECT_EQ(event.fType, c.fType) << c.fKey;
    }
}

TEST_F(LobbyTest, HiddenPointsShowAsQuestionMarksForOtherHumansButNotTheHostsComputerPlayers)
{
    // Three machines, with the lobby on the host's, in a session that hides both points and races.
    Join(3, 0, ClashRecord(tNetControl::tSessionParams::kHidePointsFlag | tNetControl::tSessionParams::kHideRacesFlag));
    Open();
    Click(tLobby::kFirstType + 3, 0);
    ASSERT_EQ(Lobby().mSlotName(3), "AIPlayers 0=");
    tNetMsg_kSetPlayerFleetInfo fleet;
    fleet.fPlayerId = 2;
    fleet.fFleetValue1 = 1;
    fleet.fFleetValue2 = 140;
    // Bob reports his own fleet, while the host below reports for the computer player, whose id 4
    // follows the three humans.
    Machine(1).fNet.QueueMsg(fleet, tNetMsgId::kSetPlayerFleetInfo, -1, -1.0);
    fleet.fPlayerId = 4;
    fleet.fFleetValue2 = 200;
    Here().fNet.QueueMsg(fleet, tNetMsgId::kSetPlayerFleetInfo, -1, -1.0);
    Lobby().mSetRefresh(true);
    Step();
    Lobby().RefreshPlayers();
    EXPECT_EQ(Lobby().mText("ShipBPV2"), "???");
    // The third human has sent no fleet and still shows the marks, so they do not give away
    // whether a fleet exists.
    EXPECT_EQ(Lobby().mText("ShipBPV3"), "???");
    EXPECT_EQ(Lobby().mText("ShipBPV4"), "200");
    EXPECT_FALSE(Shown(tLobby::kFirstRace + 1)) << "another human's race is hidden";
    EXPECT_TRUE(Shown(tLobby::kFirstRace + 3)) << "the host's computer player's race shows";
    EXPECT_TRUE(Shown(tLobby::kFirstRace + 0));
}

TEST_F(LobbyTest, TheLimitShowsTheEntrysOrTheSetupsDefaultAndAFocusedNameEditKeepsItsText)
{
    Join(2, 1);
    Open();
    tNetMsg_kSetPlayerBPVLimit limit;
    limit.fPlayerId = 2;
    limit.fFleetPointLimit = 350;
    // The limit comes from the host's machine but names player 2, so Bob's lobby gets it through
    // his entry.
    Machine(0).fNet.QueueMsg(limit, tNetMsgId::kSetPlayerBPVLimit, -1, -1.0);
    Step();
    Lobby().RefreshPlayers();
    EXPECT_EQ(Lobby().mText("MaxBPV2"), "350");
    // Without a limit of its own the host's row shows the set-up's, the session's 500.
    EXPECT_EQ(fServices.fInfo.GetSetup()->fHeader[2], 500u);
    EXPECT_EQ(Lobby().mText("MaxBPV1"), "500");
    // A refresh must not overwrite an edit while someone types in it. The rename below therefore
    // leaves the focused first row at its old text.
    fControls.mFocusControl(tLobby::kFirstNameEdit);
    Machine(0).fNet.RenamePlayer(1, "Annabel");
    Step();
    Lobby().RefreshPlayers();
    EXPECT_EQ(Lobby().mSlotName(0), "Ann");
}

TEST_F(LobbyTest, ValuesAPeerSetsOutsideTheirRangesCountAsTheFirstOrNone)
{
    // The lobby runs on the third machine, which watches the values that the second sends about
    // itself.
    Join(3, 2);
    Open();
    tNetMsg_kSetPlayerRace race;
    race.fPlayerId = 2;
    // Races run from 0 to 7, so 9 has no race behind it and is shown as race 0.
    race.fRace = 9;
    Machine(1).fNet.QueueMsg(race, tNetMsgId::kSetPlayerRace, -1, -1.0);
    tNetMsg_kSetPlayerTeam team;
    team.fPlayerId = 2;
    // Teams run from 0 to 5, so 7 is shown as team 0.
    team.fTeam = 7;
    Machine(1).fNet.QueueMsg(team, tNetMsgId::kSetPlayerTeam, -1, -1.0);
    tNetMsg_kSetPlayerFleetInfo fleet;
    fleet.fPlayerId = 2;
    // A fleet has six positions, so a count of 9 is taken as 0. The points beside it are judged on
    // their own and stay 75.
    fleet.fFleetValue1 = 9;
    fleet.fFleetValue2 = 75;
    Machine(1).fNet.QueueMsg(fleet, tNetMsgId::kSetPlayerFleetInfo, -1, -1.0);
    tNetMsg_kSetPlayerBPVLimit limit;
    limit.fPlayerId = 2;
    // A negative limit counts as no limit of its own, so the row shows the session's 500.
    limit.fFleetPointLimit = -5;
    Machine(0).fNet.QueueMsg(limit, tNetMsgId::kSetPlayerBPVLimit, -1, -1.0);
    Step();
    // The entry keeps the raw 9: the range is applied when the lobby reads the entry, not when the
    // message arrives. Other code that reads entries directly has to expect such values.
    ASSERT_EQ(Here().Entry(2)->fRace, 9);
    Lobby().RefreshPlayers();
    EXPECT_EQ(Lobby().mSlot(1).fRace, 0);
    EXPECT_EQ(Value(tLobby::kFirstRace + 1), 0);
    EXPECT_EQ(Value(tLobby::kFirstTeam + 1), 0);
    EXPECT_EQ(Lobby().mSlot(1).fShipCount, 0);
    EXPECT_EQ(Lobby().mText("ShipBPV2"), "75");
    EXPECT_EQ(Lobby().mText("MaxBPV2"), "500");
}

TEST_F(LobbyTest, TheNetworkClockShowsWhenTheDebugSettingAsks)
{
    // Written before the lobby opens, so the setting is in place by the time the overlay is drawn.
    Settings("[Debug]\r\nNetTime=1\r\n");
    Join(2, 0);
    Open();
    Lobby().DrawOverlay(nullptr);
    EXPECT_FALSE(Lobby().mText("SessionTime").empty());
}

TEST_F(LobbyTest, AClientOfAnEmptySessionShowsJoinStatusOneAndLeaves)
{
    Join(2, 1);
    Open();
    // Leaving empties this machine's player list, which the refresh takes as having no session
    // left.
    Here().fNet.mLeaveSession();
    Lobby().RefreshPlayers();
    EXPECT_EQ(Lobby().mHelpText(), "JoinStatus 1=");
    // The clock counts microseconds, so this is 1 ms past the two seconds for which the status
    // stays up.
    Advance(2001000);
    Frame();
    Frame();
    EXPECT_STREQ(Current(), "TestMenu");
}

TEST_F(LobbyTest, ALockedSessionShowsJoinStatusSevenAndLeaves)
{
    // Declared before the control that points at it, so it is destroyed after that control.
    nNetControlTest::tCountingNet counting;
    tNetControl net;
    net.mSetTransport(&counting);
    net.mConnect();
    ASSERT_TRUE(net.mSelectConnection(tNetControl::kConnectionIP));
    // Local id 2 makes this machine Bob, a client, so the lock below is seen from a guest's side.
    counting.fLocalId = 2;
    counting.fPlayers = {nNetControlTest::Player(1, "Ann", 1), nNetControlTest::Player(2, "Bob")};
    counting.fSessions.resize(1);
    // The listed session carries the name the control looks for, so that the join below finds it.
    counting.fSessions[0].fName = net.GetSessionName();
    ASSERT_EQ(net.mJoinSession(), 0);
    SetFrontEndNetControl(&net);
    Open();
    EXPECT_EQ(Lobby().mSlotName(1), "Bob");
    // The lock is set after the lobby has been entered, so it is the refresh that must notice it.
    counting.fInfo.fFlags = tNetControl::kLockFlags;
    Lobby().RefreshPlayers();
    EXPECT_EQ(Lobby().mHelpText(), "JoinStatus 7=");
    Advance(2001000);
    Frame();
    Frame();
    EXPECT_STREQ(Current(), "TestMenu");
}

TEST_F(LobbyTest, ALostLineShowsModemStatusFiveAndLeaves)
{
    Join(2, 1);
    Open();
    // The event is raised straight on the callback, since a loopback session has no line to lose.
    Here().fNet.Callback().mConnectionEvent(kNetConnectionLost);
    // False tells the caller that the session is over, so the rest of the frame's work on it can
    // be skipped.
    EXPECT_FALSE(Lobby().HandleSessionEvents());
    EXPECT_EQ(Lobby().mHelpText(), "ModemStatus 5=");
    Advance(2001000);
    Frame();
    Frame();
    EXPECT_STREQ(Current(), "TestMenu");
}

TEST_F(LobbyTest, TheSessionRefreshTakesEraSpeedPlayersAndTitle)
{
    // Eras 0, 1 and 2 give the years 3, 7 and 9999. The last row shows that a mission with no
    // ships per player uses 9999 even in era 1.
    const struct {
        uint8_t fEra;
        int32_t fShipsPerPlayer;
        int32_t fYear;
    } kCases[] = {{0, 3, 0}, {1, 3, 7}, {2, 3, 9999}, {1, 0, 9999}};
    for (const auto& c : kCases) {
        // The mission has to be replaced before the join and entry, which take their values from
        // it.
        fGame.fMissions = {ClashMission(1, c.fShipsPerPlayer)};
        Join(2, 0, ClashRecord(0, c.fEra));
        Open();
        EXPECT_EQ(fServices.fInfo.GetDifficultyYear(), c.fYear) << int(c.fEra);
        EXPECT_EQ(fServices.fSpeeds.back(), 7);
        EXPECT_EQ(Lobby().mText("GameSpeed"), "7");
        EXPECT_EQ(Lobby().mText("NumOfMaxPlayers"), "2/6");
        EXPECT_EQ(Lobby().mText("Scenario"), "Clash");
        tGameStateMgr::SwitchState(&fMenu);
        fNetwork.reset();
    }
}

TEST_F(LobbyTest, NextFreeTeamSkipsClosedTeamsAndWraps)
{
    // Bit 3 + t of the flags closes team t, so 0x18 closes teams 0 and 1, and 0x100 closes team 5.
    // Asking for 5 with all three closed wraps past 0 and 1 to 2. An open team is returned as
    // asked, 4 for 4. With every team closed, or for a team outside the range such as 9, the
    // answer is 0.
    const struct {
        int32_t fFlags;
        int32_t fTeam;
        int32_t fFree;
    } kCases[] = {{0x18, 0, 2}, {0x18, 1, 2}, {0x18 | 0x100, 5, 2}, {0x1F8, 3, 0}, {0, 4, 4}, {0, 9, 0}};
    for (const auto& c : kCases) {
        Lobby().mSetMissionFlags(c.fFlags);
        EXPECT_EQ(Lobby().NextFreeTeam(c.fTeam), c.fFree) << c.fFlags << " " << c.fTeam;
    }
}

TEST_F(LobbyTest, TheTeamButtonDoesNothingWhenEveryTeamIsClosed)
{
    // 0x1F8 sets bits 3 to 8, which closes all six teams, so the button has nowhere to go.
    fGame.fMissions = {ClashMission(1 | 0x1F8)};
    Join(2, 0);
    Open();
    const int32_t before = Value(tLobby::kFirstTeam);
    Do(tLobby::kFirstTeam);
    EXPECT_EQ(Value(tLobby::kFirstTeam), before);
}

TEST_F(LobbyTest, RaceCyclesWithTheCursorSetAndSendsTheRaceUnready)
{
    Join(2, 1);
    Open();
    // Listed in the order they are reached: the first name belongs to race 1 and the last to race
    // 0, where the eighth press wraps.
    const char* cursors[] = {"vorkesh", "svr3", "pardaxi", "vessori", "ruvash", "qeh", "tovashi", "starrow"};
    for (int32_t n = 0; n < 8; ++n) {
        // Ticked on the control alone, without a message, so every press starts from a box that
        // looks ready.
        fControls.mSetControlValue(tLobby::kFirstReady + 1, 1);
        Do(tLobby::kFirstRace + 1);
        const int32_t race = (n + 1) % 8;
        EXPECT_EQ(Value(tLobby::kFirstRace + 1), race);
        EXPECT_EQ(fServices.fCursors.back(), cursors[n]);
        EXPECT_EQ(Machine(0).Entry(2)->fRace, race);
        EXPECT_EQ(Machine(0).Entry(2)->fReady, 0);
        EXPECT_EQ(static_cast<int32_t>(fServices.fPlayer.GetRace()), race);
    }
}

TEST_F(LobbyTest, ReadyOverTheLimitOrWithoutAShipIsRefusedAndSendsNothing)
{
    Join(2, 1);
    Open();
    // No ship while the mission sets three per player.
    Click(tLobby::kFirstReady + 1, 1);
    // A refused ready does three things that belong together: it explains itself, unticks the box
    // and leaves the host's entry as it was.
    EXPECT_EQ(Lobby().mHelpText(), "MultiError 3=");
    EXPECT_EQ(Value(tLobby::kFirstReady + 1), 0);
    EXPECT_EQ(Machine(0).Entry(2)->fReady, 0);
    // A fleet over the limit.
    fServices.fInfo.SetDifficulty(3);
    Lobby().mSetRefresh(false);
    // The ship is written straight into the lobby's list, so this case does not depend on the
    // library.
    auto& own = const_cast<tLobby::tFleet&>(Lobby().mOwnFleet());
    own[0] = {1, 4, "VDN", "Anvil"};
    fControls.mSetControlValue(tLobby::kFirstFleetReady, 1);
    // The dreadnought's 200 and these 400 make 600, which is over the limit of 500.
    Lobby().mExtraPoints(1, 0) = 400;
    Lobby().SendFleetInfo(1);
    Click(tLobby::kFirstReady + 1, 1);
    EXPECT_EQ(Lobby().mHelpText(), "MultiError 1=");
    EXPECT_EQ(Value(tLobby::kFirstReady + 1), 0);
    EXPECT_EQ(Machine(0).Entry(2)->fReady, 0);
    // Within the limit: 46 carries the slot's values.
    Lobby().mExtraPoints(1, 0) = 0;
    // The totals must be sent again after the change, as the ready check works with the slot's
    // values.
    Lobby().SendFleetInfo(1);
    Click(tLobby::kFirstReady + 1, 1);
    EXPECT_EQ(Lobby().mHelpText(), "");
    const tNetPlayerEntry* bob = Machine(0).Entry(2);
    EXPECT_EQ(bob->fReady, 1);
    // One ship worth 200 points under a limit of 500, so the ready is accepted and the host gets
    // all three values with it.
    EXPECT_EQ(bob->fFleetValue1, 1);
    EXPECT_EQ(bob->fFleetValue2, 200);
    EXPECT_EQ(bob->fFleetPointLimit, 500);
    EXPECT_EQ(fServices.fInfo.GetSetup()->fTeamPresent[1], 2u);
    EXPECT_EQ(fServices.fInfo.GetSetup()->fTeamSize[1], 1u);
}

TEST_F(LobbyTest, ChatEscapeHelpAndPaste)
{
    Join(2, 1);
    Open();
    // With the chat edit focused, Escape clears the typed text and does not leave the lobby.
    fControls.mFocusControl(tLobby::kChatEdit);
    Lobby().mSetChatText("half typed");
    Key(kKeyEscape);
    Step();
    EXPECT_EQ(Lobby().mChatText(), "");
    EXPECT_STREQ(Current(), "multiplayer");
    // Emptied so that the line counts below start from 0.
    Machine(0).fNet.ClearChat();
    for (const char* help : {"/help", "/HELP"}) {
        Lobby().mSetChatText(help);
        Key(kKeyEnter);
        Step();
        EXPECT_EQ(Lobby().mHelpText(), "Hold the gate\n\nMultiEntry 0=");
        // The command is answered locally in either case of letters and must not reach the other
        // players as chat.
        EXPECT_EQ(Machine(0).fNet.GetChatLineCount(), 0u);
    }
    fControls.mFocusControl(tLobby::kChatEdit);
    // 500 characters is the longest paste accepted. One more and the whole text is refused, not
    // cut to fit.
    fClipboard.fText = std::string(500, 'p');
    Do(tLobby::kPaste);
    EXPECT_EQ(Lobby().mChatText().size(), 500u);
    // Cleared first, so an empty edit after the next paste shows that nothing was inserted.
    Lobby().mSetChatText("");
    fClipboard.fText = std::string(501, 'p');
    Do(tLobby::kPaste);
    EXPECT_EQ(Lobby().mChatText(), "");
    Lobby().mSetChatText("hello all");
    Key(kKeyEnter);
    Step();
    ASSERT_EQ(Machine(0).fNet.GetChatLineCount(), 1u);
    int32_t colour = 0;
    EXPECT_EQ(Machine(0).fNet.GetChatLine(0, colour), "Bob : hello all");
}

TEST_F(LobbyTest, TheHostsChatSendsEachLimitAndRenamesItsComputerPlayers)
{
    Join(2, 0);
    Open();
    Click(tLobby::kFirstType + 2, 0);
    Step();
    Lobby().mSetRefresh(true);
    Step();
    ASSERT_EQ(Lobby().mSlotName(2), "AIPlayers 0=");
    auto& slots = const_cast<tLobby::tSlot&>(Lobby().mSlot(1));
    // Text is put into the edits directly, as though the host had typed it. Nothing is sent until
    // the chat line goes out.
    nConnectionParts::SetText(slots.fLimitEdit, "320");
    nConnectionParts::SetText(const_cast<tLobby::tSlot&>(Lobby().mSlot(2)).fNameEdit, "Baron");
    Lobby().mSetChatText("go");
    Key(kKeyEnter);
    Step();
    // Sending any chat line also sends the edited limits, so Bob's own machine now lists 320.
    EXPECT_EQ(Machine(1).Entry(2)->fFleetPointLimit, 320);
    EXPECT_EQ(Lobby().mSlotName(2), "Baron");
    ASSERT_EQ(fServices.fInfo.ComputerFleets().size(), 1u);
    // The new name must reach the computer player's record as well as the slot, as the record is
    // kept separately from the player list.
    EXPECT_EQ(fServices.fInfo.ComputerFleets()[0]->fName, "Baron");
}

TEST_F(LobbyTest, ComputerPlayersTakeTheNamesInOrderAndRemovingOneDropsIt)
{
    Join(2, 0);
    Open();
    // Two computer players are added in a row and take the first two names in that order.
    Click(tLobby::kFirstType + 2, 0);
    Click(tLobby::kFirstType + 3, 0);
    Lobby().mSetRefresh(true);
    Step();
    EXPECT_EQ(Lobby().mSlotName(2), "AIPlayers 0=");
    EXPECT_EQ(Lobby().mSlotName(3), "AIPlayers 1=");
    EXPECT_EQ(Here().fNet.GetAIPlayerCount(), 2);
    EXPECT_EQ(Value(tLobby::kFirstType + 2), tLobby::kComputerSlot);
    // Removing the first: dropped, its record gone; the next added takes its name again.
    Do(tLobby::kFirstType + 2);
    Lobby().mSetRefresh(true);
    Step();
    // Bob's machine has to read its list again before the dropped player, id 3, is missing from
    // it.
    Machine(1).fNet.RefreshPlayerList();
    EXPECT_EQ(Machine(1).Entry(3), nullptr);
    ASSERT_EQ(fServices.fInfo.ComputerFleets().size(), 1u);
    EXPECT_EQ(fServices.fInfo.ComputerFleets()[0]->fName, "AIPlayers 1=");
    EXPECT_EQ(Here().fNet.GetAIPlayerCount(), 1);
    // The first name no computer player uses is given again.
    Click(tLobby::kFirstType + 4, 0);
    ASSERT_EQ(fServices.fInfo.ComputerFleets().size(), 2u);
    // The new record goes to the end of the list, so the order of the records need not follow the
    // order of the names.
    EXPECT_EQ(fServices.fInfo.ComputerFleets()[1]->fName, "AIPlayers 0=");
}

TEST_F(LobbyTest, AClientsStartDoesNothing)
{
    Join(2, 1);
    Open();
    // Starting belongs to the host: from a client it neither starts the battle nor offers the
    // confirmation.
    Do(tLobby::kStart);
    EXPECT_TRUE(fServices.fStarts.empty());
    EXPECT_FALSE(Shown(tLobby::kConfirmStart));
}

TEST_F(LobbyTest, TheHostsStartWithAnUnreadyPlayerArmsItsBootForTenSeconds)
{
    Join(2, 0);
    Open();
    EXPECT_TRUE(fUI.mIsShown("HostSettings"));
    Do(tLobby::kStart);
    EXPECT_TRUE(fServices.fStarts.empty());
    EXPECT_EQ(Value(tLobby::kFirstBoot), 1);
    // No one is ready, the host included, so the first unready slot is the host's own, 0.
    EXPECT_EQ(Lobby().mBootCandidate(), 0);
    EXPECT_TRUE(Shown(tLobby::kConfirmStart));
    int32_t colour = 0;
    ASSERT_GE(Machine(1).fNet.GetChatLineCount(), 1u);
    // The warning goes out as chat, so it is the last line on the other machine.
    EXPECT_EQ(Machine(1).fNet.GetChatLine(Machine(1).fNet.GetChatLineCount() - 1, colour), "MultiError 7=");
    // 1 ms past the ten seconds. The box, the candidate and the confirmation have to be reset
    // together, or a later click could act on an old choice.
    Advance(10001000);
    Frame();
    EXPECT_EQ(Value(tLobby::kFirstBoot), 0);
    EXPECT_EQ(Lobby().mBootCandidate(), -1);
    EXPECT_FALSE(Shown(tLobby::kConfirmStart));
}

TEST_F(LobbyTest, ConfirmingTheStartRejectsAndDropsTheUnreadyAndStartsWithTheShipIds)
{
    Join(3, 0);
    Open();
    // Cid is ready, Bob is not.
    tNetMsg_kSetPlayerReady ready;
    ready.fPlayerId = 3;
    ready.fReady = 1;
    // Sent from the third machine for itself, so the host learns of it as it would in a real
    // session.
    Machine(2).fNet.QueueMsg(ready, tNetMsgId::kSetPlayerReady, -1, -1.0);
    Step();
    Lobby().RefreshPlayers();
    // Ships are put straight into the player record, since the start gives ids to what is found
    // there.
    fServices.fPlayer.SetShip("VCA", 3, 0, "Anvil", 0);
    fServices.fPlayer.SetShip("VFF", 0, 1, "Spark", 0);
    fServices.fPlayer.SetNumOfShips(2);
    Do(tLobby::kConfirmStart);
    // The refusal leaves first; the drop follows a frame later.
    Step();
    // The refused player is sent to the game browser, while the ready one stays where he is.
    EXPECT_EQ(Machine(1).fPushed, std::vector<std::string>{"GameBrowser"});
    EXPECT_TRUE(Machine(2).fPushed.empty());
    Machine(2).fNet.RefreshPlayerList();
    EXPECT_EQ(Machine(2).Entry(2), nullptr);
    ASSERT_EQ(fServices.fStarts, std::vector<bool>{true});
    // Ids count up from the first id of the local player's block, one for each position: 1024,
    // then 1025.
    EXPECT_EQ(fServices.fPlayer.GetShipID(0), 1024);
    EXPECT_EQ(fServices.fPlayer.GetShipID(1), 1025);
}

TEST_F(LobbyTest, BootActsOnlyOnTheArmedSlot)
{
    Join(3, 0);
    Open();
    // Ticking a boot box only arms that slot; the player is removed when the same box is unticked.
    Click(tLobby::kFirstBoot + 1, 1);
    EXPECT_EQ(Lobby().mBootCandidate(), 1);
    // Slot 2 was not armed, so unticking its box must leave its player alone.
    Click(tLobby::kFirstBoot + 2, 0);
    EXPECT_TRUE(Machine(2).fPushed.empty());
    Click(tLobby::kFirstBoot + 1, 0);
    EXPECT_EQ(Machine(1).fPushed, std::vector<std::string>{"GameBrowser"});
    EXPECT_TRUE(Machine(2).fPushed.empty());
    // The candidate is cleared after the boot, so a second click finds nothing armed.
    EXPECT_EQ(Lobby().mBootCandidate(), -1);
}

TEST_F(LobbyTest, LeavingAsTheHostWithPlayersAsksFirst)
{
    Join(2, 0);
    Open();
    // With another player present the first press only asks, and the confirming button does the
    // leaving.
    Do(tLobby::kGoBack);
    EXPECT_STREQ(Current(), "multiplayer");
    EXPECT_EQ(Lobby().mHelpText(), "MultiError 4=");
    EXPECT_TRUE(Shown(tLobby::kConfirmGoBack));
    Do(tLobby::kConfirmGoBack);
    EXPECT_STREQ(Current(), "TestMenu");
}

TEST_F(LobbyTest, AModemMachineIsAskedBeforeLeaving)
{
    nNetControlTest::tCountingNet modem;
    // The connection type decides the question here: a modem gets message 5 instead of the host's
    // message 4.
    modem.fConnections = {"Modem"};
    tNetControl net;
    net.mSetTransport(&modem);
    net.mConnect();
    ASSERT_TRUE(net.mSelectConnection(tNetControl::kConnectionModem));
    SetFrontEndNetControl(&net);
    Open();
    Do(tLobby::kGoBack);
    EXPECT_EQ(Lobby().mHelpText(), "MultiError 5=");
    EXPECT_STREQ(Current(), "multiplayer");
}

TEST_F(LobbyTest, TheHostLeavingMakesAClientLeaveFourSecondsLater)
{
    Join(2, 1);
    Open();
    Machine(0).fNet.mCloseSession();
    Step();
    Step();
    // The message names the host who left, and the delay before leaving starts running.
    EXPECT_EQ(Lobby().mHelpText(), "JoinStatus 4 playerName=Ann");
    Advance(3000000);
    Frame();
    EXPECT_STREQ(Current(), "multiplayer");
    // 3 s and 1.001 s together pass the four seconds, while 3 s alone were not enough.
    Advance(1001000);
    Frame();
    Frame();
    EXPECT_STREQ(Current(), "TestMenu");
}

TEST_F(LobbyTest, AClientWhosePlayerWasDroppedLeavesTwoSecondsLater)
{
    Join(3, 1);
    Open();
    // Player 2 is the lobby's own player, so its machine finds itself missing from the session.
    Machine(0).fNet.DropPlayer(2);
    Step();
    Step();
    Advance(1000000);
    Frame();
    EXPECT_STREQ(Current(), "multiplayer");
    // 1 s and 1.001 s together pass the two seconds, half the wait used when the host leaves.
    Advance(1001000);
    Frame();
    Frame();
    EXPECT_STREQ(Current(), "TestMenu");
}

}  // namespace nMultiplayerTestFile
