/*
 * Drives the session list screen through whole frames, with the real tNetControl on top of a
 * scripted, call-counting transport. Faked controls and UI record the rows, bound values and
 * texts. A test fills fNet.fSessions, calls Open, sends commands with Do or moves the clock with
 * Advance, and then reads the rows, the info text, the map display or the current state. The
 * screen is one shared object, so tests that open it again pop it first to pass through Exit and
 * Enter.
 */
#include "states/IPandIPX.h"

#include "app/GameStateMgr.h"
#include "network/NetControl.h"
#include "network/testing/CountingNet.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nNetControlTest::tCountingNet;
using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_IPandIPX::tState_IPandIPX;
using tList = tState_IPandIPX;

// A game whose catalogue knows one mission, of id 77, with two maps (6 and 8 cells a
// side).
tMissionMapDescription Map(const char* name, int32_t side)
{
    // The side length tells the maps apart later: a width of 8 can only be "Belt".
    tMissionMapDescription map;
    map.fName = name;
    map.fWidth = map.fHeight = side;
    return map;
}

class tScenarioGame : public nScreenTest::tFakeGame {
public:
    std::optional<tFrontEndScenario> mFindScenario(uint16_t id) override
    {
        // Other ids give no scenario, which is how the tests get a mission missing from the
        // catalogue.
        if (id != 77)
            return std::nullopt;
        return tFrontEndScenario{"Patrol", {"Nebula", "Belt"}, {Map("Nebula", 6), Map("Belt", 8)}};
    }
};

// Builds a session as the transport would deliver it, with its settings in serialised form. The
// default map index 1 selects "Belt", and mission 0 stands for a session without settings.
tNetSessionBase Session(const std::string& name, uint16_t mission, uint8_t version = tNetControl::kNetVersion,
                        uint8_t map = 1, uint32_t length = 16)
{
    tNetControl::tSessionParams params;
    params.fScenarioId = mission;
    params.fMapIndex = map;
    params.fGameSpeed = 5;
    params.fEra = 2;
    params.fPointLimit = 1500;
    params.fVersion = version;
    // The buffer is zeroed and always full size; length alone decides how much of it the session
    // is given, so a small length imitates a record cut short.
    std::array<uint8_t, 16> data{};
    const auto bytes = params.mWrite();
    std::copy(bytes.begin(), bytes.end(), data.begin());
    tNetSessionBase session;
    session.fName = name;
    session.fCurrentPlayers = 1;
    session.mSetLimitAndData(4, data.data(), length);
    // The first byte is the length of the name, so names of different lengths get different
    // identifiers.
    session.fGuid.fBytes[0] = static_cast<uint8_t>(name.size());
    return session;
}

class SessionListTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the game and net control installed below are the ones in
        // force afterwards.
        ScreenTest::SetUp();
        SetFrontEndGame(&fScenarioGame);
        fControl.mSetTransport(&fNet);
        fControl.mConnect();
        fControl.mSelectConnection(tNetControl::kConnectionIP);
        SetFrontEndNetControl(&fControl);
    }
    // Leaves the screen on top of fMenu with one frame run, which already includes the first
    // search. A failed ASSERT here ends Open but not the calling test.
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("ipandipx"));
        Frame();
    }
    // One frame handles the command. A join needs a second frame, since the first one just records
    // the request.
    void Do(uint32_t code)
    {
        Command(code);
        Frame();
    }
    std::vector<std::string>& Rows() { return fControls.fLists[tList::kSessionList]; }
    tList& Screen() { return tList::Instance(); }

    tScenarioGame fScenarioGame;
    tCountingNet fNet;
    tNetControl fControl;
    tRecordingState fMenu{"TestMenu", nullptr};
    tRecordingState fConnections{"GameConnections", nullptr};
    tRecordingState fLobby{"multiplayer", nullptr};
};

TEST_F(SessionListTest, RowsArePaddedToTheirPixelColumns)
{
    fNet.fSessions = {Session("Peer Game", 77), Session("Bare", 0)};
    Open();
    ASSERT_EQ(Rows().size(), 2u);
    // 6 pixels a character: the name to 175, the title centred in 185-395, "1/4" in
    // 415-515, the speed in 535-580, a space at 630.
    // The title starts at 185 + (210 - 36) / 2 = 272 (46 characters), the counts at 456
    // (76), the speed at 554 (93).
    std::string expected = "Peer Game" + std::string(21, ' ');
    // The 21 spaces above and these 16 form one run of 37: from pixel 54 to 272 the gap is 218,
    // and (218 + 5) / 6 = 37.
    expected += std::string(46 - 30, ' ') + "Patrol";
    expected += std::string(76 - 52, ' ') + "1/4";
    // From pixel 474 to 554 the gap is 80, and (80 + 5) / 6 = 14 spaces, so the speed really
    // begins at 558.
    expected += std::string(93 - 79, ' ') + "5";
    expected += std::string(105 - 94, ' ') + " ";
    EXPECT_EQ(Rows()[0], expected);
    // With mission 0 just the closing column follows the name: (630 - 24) / 6 = 101 spaces.
    EXPECT_EQ(Rows()[1], "Bare" + std::string(101, ' ') + " ");
    // Nothing was picked, so the first session is remembered.
    EXPECT_EQ(Screen().mRemembered(), "Peer Game");
}

TEST_F(SessionListTest, TheInformationTextTellsTheSettings)
{
    fNet.fSessions = {Session("Peer Game", 77)};
    Open();
    EXPECT_TRUE(Screen().mCompatible());
    // The faked texts read as table, index, key and value, and end in a bare "=" when no key is
    // given, hence "GameEra 2=". The blank line after the map belongs to the compatible case.
    EXPECT_EQ(Screen().mInfo(), "SessionInfo 1 scenario=Patrol\nSessionInfo 2 map=Belt\n\nSessionInfo 3 speed=5\n"
                                "SessionInfo 4 tech=GameEra 2=\nSessionInfo 5 bpv=1500");
}

TEST_F(SessionListTest, AnotherVersionIsShownAndItsJoinRefusedBeforeAnyTraffic)
{
    // One version on either side of the program's own, to see both warnings.
    const struct {
        uint8_t fVersion;
        int32_t fWarning;
    } kCases[] = {{45, 0}, {47, 1}};
    for (const auto& c : kCases) {
        fNet.fSessions = {Session("Old Game", 77, c.fVersion)};
        Open();
        EXPECT_FALSE(Screen().mCompatible());
        // The 41 characters are 15 for the first line, 19 for the warning with its blank line, and
        // the 7 of "Session".
        EXPECT_EQ(Screen().mInfo().substr(0, 41),
                  "SessionInfo 6=\nGameVerWarning " + std::to_string(c.fWarning) + "=\n\nSession");
        Do(tList::kJoinGame);
        // A recorded join would run in this frame, so the count of 0 below shows that none was
        // recorded.
        Frame();
        EXPECT_EQ(Screen().mInfo(), "JoinStatus 8=");
        EXPECT_EQ(fNet.Calls("JoinSession"), 0);
        // Popping makes the next case enter the screen afresh.
        ASSERT_TRUE(tGameStateMgr::PopState());
    }
}

TEST_F(SessionListTest, ShortDataHoldsNoRecordAndAMapPastTheListIsLeftOut)
{
    // Nine bytes are too few for a settings record, so the row is the name alone and no text is
    // written.
    fNet.fSessions = {Session("Short", 77, tNetControl::kNetVersion, 1, 9)};
    Open();
    EXPECT_EQ(Rows()[0], "Short" + std::string(100, ' ') + " ");
    EXPECT_EQ(Screen().mInfo(), "");
    ASSERT_TRUE(tGameStateMgr::PopState());
    // Index 9 is past the two maps of mission 77; the other settings are still shown.
    fNet.fSessions = {Session("Far", 77, tNetControl::kNetVersion, 9)};
    Open();
    EXPECT_EQ(Screen().mInfo().find("map="), std::string::npos);
}

// The chosen session's map in the map area; none for a map past the mission's, a
// mission the catalogue lacks, an empty list, or after Exit.
TEST_F(SessionListTest, TheChosenSessionsMapIsDrawnInTheMapArea)
{
    const tRect16 area{420, 306, 700, 456};
    // The screen asks the UI for this rectangle by name and hands it on to the map display.
    fUI.fObjectRects[tList::kMapArea] = area;
    fNet.fSessions = {Session("Peer Game", 77)};
    Open();
    const tMapDisplay& map = Screen().mGetMapDisplay();
    EXPECT_EQ(map.mGetMode(), 1);
    // Width 8 shows that map index 1 was followed.
    EXPECT_EQ(map.mGetMapWidth(), 8);
    EXPECT_EQ(map.mGetArea(), area);
    // Three different ways to reach an empty area: the index check, the catalogue and the empty
    // list.
    const struct {
        const char* fWhat;
        std::vector<tNetSessionBase> fSessions;
    } kEmpty[] = {{"map past the list", {Session("Far", 77, tNetControl::kNetVersion, 9)}},
                  {"unknown mission", {Session("Strange", 78)}},
                  {"empty list", {}}};
    for (const auto& c : kEmpty) {
        // A shown map is restored before each case, so the 0 afterwards comes from the case
        // itself.
        fNet.fSessions = {Session("Peer Game", 77)};
        // 600000 microseconds exceed the 500000 of the refresh interval, so the next frame
        // searches again.
        Advance(600000);
        Frame();
        ASSERT_EQ(map.mGetMode(), 1) << c.fWhat;
        fNet.fSessions = c.fSessions;
        Advance(600000);
        Frame();
        EXPECT_EQ(map.mGetMode(), 0) << c.fWhat;
    }
    fNet.fSessions = {Session("Peer Game", 77)};
    Advance(600000);
    Frame();
    ASSERT_TRUE(tGameStateMgr::PopState());
    // The reference is still valid after the pop because the screen is a static object.
    EXPECT_EQ(map.mGetMode(), 0);
}

TEST_F(SessionListTest, OfTwoSessionsOfOneNameTheLaterKeepsTheSelection)
{
    // The twins differ in their settings but share a name, and the name is all that a later
    // refresh has to go by.
    fNet.fSessions = {Session("A", 77), Session("Twin", 77), Session("Twin", 0)};
    Open();
    // Picks the earlier twin, row 1; the timed refresh below moves the selection to row 2.
    fControls.mSelectListRow(tList::kSessionList, 1);
    Do(tList::kListPick);
    EXPECT_EQ(Screen().mRemembered(), "Twin");
    Advance(600000);
    Frame();
    EXPECT_EQ(fControls.mGetListSelection(tList::kSessionList), 2);
    // The selection vanishes: the first session is taken.
    fNet.fSessions = {Session("B", 0)};
    Advance(600000);
    Frame();
    EXPECT_EQ(Screen().mRemembered(), "B");
    fNet.fSessions.clear();
    Advance(600000);
    Frame();
    // An empty list clears the remembered name, and with it the text.
    EXPECT_EQ(Screen().mInfo(), "");
}

TEST_F(SessionListTest, TheJoinResultsAreReportedAndASuccessGoesToTheLobby)
{
    fNet.fSessions = {Session("Peer Game", 77)};
    // The transport's result decides the case: success ends in the lobby, 1 stays on the list with
    // its message.
    const struct {
        uint32_t fTransport;
        const char* fInfo;
        const char* fState;
    } kCases[] = {{kNetOk, "JoinStatus 0=", "multiplayer"}, {1, "JoinStatus 1=", "IPandIPX"}};
    for (const auto& c : kCases) {
        Open();
        // The screen's password is private, so the test types into it through the value that Enter
        // bound.
        auto* password = dynamic_cast<tValueI<tString>*>(fControls.fBoundValues["SessionPassword"]);
        ASSERT_NE(password, nullptr);
        password->Set(tString("sesame"));
        fNet.Script("JoinSession", c.fTransport);
        Do(tList::kJoinGame);
        // The second frame carries out the join that Do requested.
        Frame();
        EXPECT_STREQ(Current(), c.fState);
        EXPECT_EQ(fNet.fPassword, "sesame");
        // Holds for the failed join as well, because mJoin empties the value before it tries.
        EXPECT_EQ(password->mGetText().mLength(), 0u);
        if (std::string(c.fState) == "IPandIPX")
            EXPECT_EQ(Screen().mInfo(), c.fInfo);
        else
            EXPECT_EQ(fPlayer.fShipIds.back(), std::make_pair(4242, 0));
        // After a success the lobby lies above the list, so two pops may be needed to get back to
        // the menu.
        while (tGameStateMgr::GetCurrentState() != &fMenu)
            ASSERT_TRUE(tGameStateMgr::PopState());
    }
}

// Started by a lobby program the list leaves the session to it: no search, no create,
// no join, and going back keeps the connection.
TEST_F(SessionListTest, StartedByALobbyTheListLeavesTheSessionToIt)
{
    // Reading lobby settings is what makes GetLobbyFlag true for the screen.
    ASSERT_TRUE(fControl.mReadLobbySettings());
    fNet.fSessions = {Session("Peer Game", 77)};
    Open();
    // Each refresh adds a dot of waiting instead of a search.
    EXPECT_EQ(Screen().mInfo(), "JoinStatus 6=\n.");
    // Counted after Open, so that a search caused by one of the commands would show as a
    // difference.
    const int searches = fNet.Calls("EnumSessions");
    for (const uint32_t code : {tList::kCreateGame, tList::kUpdateList, tList::kJoinGame}) {
        // The extra frame gives a wrongly recorded join the chance to run and be counted.
        Do(code);
        Frame();
        EXPECT_STREQ(Current(), "IPandIPX") << code;
    }
    EXPECT_EQ(fNet.Calls("EnumSessions"), searches);
    EXPECT_EQ(fNet.Calls("JoinSession"), 0);
    EXPECT_TRUE(Rows().empty());
    Do(tList::kGoBack);
    EXPECT_STREQ(Current(), "TestMenu");
    // Without a lobby the same command would close the connection.
    EXPECT_EQ(fNet.Calls("CloseConnection"), 0);
}

// The scene's "Exit" button asks to leave, as Escape does.
TEST_F(SessionListTest, TheExitButtonAsksToLeave)
{
    Open();
    // The command table must have tied the button's name to the shared exit code.
    EXPECT_EQ(fUI.fBound["ExitGame"], static_cast<int32_t>(kCmdExitGame));
    Do(kCmdExitGame);
    EXPECT_TRUE(Screen().mIsConfirmingExit());
}

TEST_F(SessionListTest, AFailedSearchReleasesTheConnectionAndGoesBack)
{
    // The failure is scripted before Open, whose own frame makes the first search and so already
    // leaves the screen.
    fNet.Script("EnumSessions", kNetNoSessionGuid);
    Open();
    EXPECT_STREQ(Current(), "GameConnections");
    // The connection was dropped too, so "GameConnections" starts with none selected.
    EXPECT_FALSE(fControl.IsConnectionSelected());
}

}  // namespace
