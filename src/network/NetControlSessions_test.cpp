// The network control's connections and sessions over a transport that counts its
// calls and answers scripted results.
#include "app/INIMgr.h"
#include "network/NetControl.h"
#include "network/testing/CountingNet.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using nNetControlTest::tCountingNet;

namespace {

// Each test starts with a control that already has its settings and a counting transport and has
// been connected once, with no connection selected yet. The transport records what it was last
// given and counts calls by name, so a test can check both what the control asked for and that it
// asked for nothing more.
class NetControlSessions : public ::testing::Test {
protected:
    NetControlSessions()
    {
        // The two passwords differ from what the tests type in, so a password seen at the
        // transport shows which source it came from.
        fFolder.Write("VQX.INI", "[Network]\r\nModemPassword=dialtone\r\nSerialPassword=nullmodem\r\n");
        EXPECT_TRUE(fSettings.mOpen((fFolder / "VQX.INI").c_str()));
        fControl.mSetSettings(&fSettings);
        fControl.mSetTransport(&fNet);
        // The settings and the transport are handed over before this call, because connecting
        // initialises that transport and passes it the control's callback.
        fControl.mConnect();
    }

    // A missing key reads as "(none)", which keeps it apart from a key with an empty value. The
    // buffer starts zeroed and its last byte is withheld from the call, so the text ends in a
    // zero.
    std::string Setting(const char* key)
    {
        char buffer[300] = {};
        fSettings.mGetString("Network", key, "(none)", buffer, sizeof(buffer) - 1);
        return buffer;
    }

    // Of the GUID's bytes this sets just the first, which is enough for a test to tell from
    // fJoined which session was chosen, even when two share a name.
    static tNetSessionBase Session(const std::string& name, uint8_t guidByte)
    {
        tNetSessionBase session;
        session.fName = name;
        session.fGuid.fBytes[0] = guidByte;
        session.fMaxPlayers = 6;
        session.fCurrentPlayers = 2;
        return session;
    }

    // The control holds pointers to the settings and the transport. Declared last, it is destroyed
    // first, while both still exist.
    nPlatform::tTestFolder fFolder;
    tINIMgr fSettings;
    tCountingNet fNet;
    tNetControl fControl;
};

TEST_F(NetControlSessions, ConnectingHandsTheTransportTheSink)
{
    EXPECT_EQ(fControl.GetSessionState(), tNetControl::kStateInitialised);
    EXPECT_EQ(fNet.fCallback, &fControl.Callback());
    // A second connect while initialised does nothing.
    fControl.mConnect();
    // The one call counted is the constructor's.
    EXPECT_EQ(fNet.Calls("Initialise"), 1);
}

TEST_F(NetControlSessions, SelectingTheSelectedConnectionCallsNothing)
{
    EXPECT_TRUE(fControl.mSelectConnection(tNetControl::kConnectionIP));
    EXPECT_EQ(fNet.fSelected, "IP");
    EXPECT_EQ(fControl.GetSessionState(), tNetControl::kStateConnection);
    // Asking again for the selected type answers true from the control's own state; the
    // transport's count stays at 1.
    EXPECT_TRUE(fControl.mSelectConnection(tNetControl::kConnectionIP));
    EXPECT_EQ(fNet.Calls("SelectConnection"), 1);
    // A refused selection keeps what was selected.
    fNet.Script("SelectConnection", kNetAlreadySelected);
    // The answer is true although the modem was not taken, so a caller that needs to know what is
    // selected must read GetConnectionType. The transport was asked this time, hence the count of
    // 2.
    EXPECT_TRUE(fControl.mSelectConnection(tNetControl::kConnectionModem));
    EXPECT_EQ(fControl.GetConnectionType(), tNetControl::kConnectionIP);
    EXPECT_EQ(fNet.Calls("SelectConnection"), 2);
}

TEST_F(NetControlSessions, TwoPlayerLinksHostTheirOwnSessionWithTheirPassword)
{
    // Modem and serial links replace the typed name with a fixed one, take the password from the
    // INI and allow two players. IP hosts under the typed name and password with a limit of six.
    const struct {
        uint32_t fType;
        const char* fName;
        uint16_t fLimit;
        const char* fPassword;
    } kCases[] = {
        {tNetControl::kConnectionModem, "Modem Session", 2, "dialtone"},
        {tNetControl::kConnectionSerial, "Serial Session", 2, "nullmodem"},
        {tNetControl::kConnectionIP, "Mine", 6, "typed"},
    };
    for (const auto& c : kCases) {
        // A new transport and control for each case keep the recorded name, limit and password of
        // one case from satisfying the next.
        tCountingNet net;
        tNetControl control;
        control.mSetSettings(&fSettings);
        control.mSetTransport(&net);
        control.mConnect();
        ASSERT_TRUE(control.mSelectConnection(c.fType));
        control.SetSessionNameAndPassword("Mine", "typed");
        // The id must be in place before the session opens, since opening is when the control
        // takes over the transport's local id.
        net.fLocalId = 3;
        ASSERT_TRUE(control.mOpenSession()) << c.fName;
        EXPECT_EQ(net.fCreatedName, c.fName);
        EXPECT_EQ(net.fPlayerLimit, c.fLimit);
        EXPECT_EQ(net.fPassword, c.fPassword);
        EXPECT_EQ(net.fUserDataSize, tNetControl::tSessionParams::kSize);
        // The fixture's INI has no PlayerName, and this is the name the player gets without one.
        EXPECT_EQ(net.fShortName, "Player1");
        EXPECT_EQ(control.GetLocalPlayerId(), 3);
        EXPECT_TRUE(control.mInSession());
        // The state is a set of flags: hosting is added to the connection flag and does not
        // replace it.
        EXPECT_EQ(control.GetSessionState(), tNetControl::kStateConnection | tNetControl::kStateHosting);
    }
}

TEST_F(NetControlSessions, AFailedHostingChangesNothing)
{
    fControl.mSelectConnection(tNetControl::kConnectionIP);
    // With creation refused, the control must not add the hosting flag or take a player id; it
    // stays on the selected connection, where hosting could be tried again.
    fNet.Script("CreateSession", kNetCheckFailed);
    EXPECT_FALSE(fControl.mOpenSession());
    EXPECT_FALSE(fControl.mInSession());
    EXPECT_EQ(fControl.GetSessionState(), tNetControl::kStateConnection);
    EXPECT_EQ(fControl.GetLocalPlayerId(), -1);
}

TEST_F(NetControlSessions, HostingIpxWritesTheSessionName)
{
    fControl.mSelectConnection(tNetControl::kConnectionIPX);
    fControl.SetSessionNameAndPassword("Lan Party", "");
    ASSERT_TRUE(fControl.mOpenSession());
    // The name is read back through the same settings object the control was given, where the
    // fixture wrote no SessionName.
    EXPECT_EQ(Setting("SessionName"), "Lan Party");
}

TEST_F(NetControlSessions, JoiningFindsTheSessionByItsExactName)
{
    fControl.mSelectConnection(tNetControl::kConnectionIP);
    // Two sessions share the wanted name and differ in their GUID byte, 2 and 3. The join below
    // must take the first in the transport's order, so fJoined begins with 2.
    fNet.fSessions = {Session("other", 1), Session("Wanted", 2), Session("Wanted", 3)};
    fControl.SetSessionNameAndPassword("wanted", "pw");
    // No session of that name (the case differs): 1, nothing changed, no join asked.
    EXPECT_EQ(fControl.mJoinSession(), 1);
    EXPECT_EQ(fNet.Calls("JoinSession"), 0);
    EXPECT_FALSE(fControl.mInSession());
    EXPECT_EQ(fControl.GetSessionState(), tNetControl::kStateConnection);
    fControl.SetSessionNameAndPassword("Wanted", "pw");
    // A scripted result serves one call. Result 1136 makes the join answer 2, the other failure
    // answers 1, and the third attempt, with nothing scripted, succeeds with 0. Neither failure
    // may leave the control in a session, or the later attempts would start from a wrong state.
    fNet.Script("JoinSession", 1136);
    EXPECT_EQ(fControl.mJoinSession(), 2);
    fNet.Script("JoinSession", kNetCheckFailed);
    EXPECT_EQ(fControl.mJoinSession(), 1);
    EXPECT_FALSE(fControl.mInSession());
    fNet.fLocalId = 4;
    EXPECT_EQ(fControl.mJoinSession(), 0);
    EXPECT_EQ(fNet.fJoined.fBytes[0], 2);
    EXPECT_EQ(fNet.fPassword, "pw");
    EXPECT_EQ(fControl.GetLocalPlayerId(), 4);
    EXPECT_EQ(fControl.GetSessionState(), tNetControl::kStateConnection | tNetControl::kStateJoined);
}

TEST_F(NetControlSessions, AModemJoinWaitsForASessionAndUsesTheModemPassword)
{
    fControl.mSelectConnection(tNetControl::kConnectionModem);
    // With no session listed yet the join answers 1 after a single enumeration. It does not block,
    // so the caller has to ask again until a session turns up.
    EXPECT_EQ(fControl.mJoinSession(), 1);
    EXPECT_EQ(fNet.Calls("EnumSessions"), 1);
    fNet.fSessions = {Session("Modem Session", 5)};
    EXPECT_EQ(fControl.mJoinSession(), 0);
    // No password was typed in this test; the one used comes from the INI, as it does when hosting
    // over a modem.
    EXPECT_EQ(fNet.fPassword, "dialtone");
    EXPECT_EQ(fNet.fJoined.fBytes[0], 5);
}

TEST_F(NetControlSessions, LeavingIpKeepsTheConnectionAndLeavingAModemClosesIt)
{
    fControl.mSelectConnection(tNetControl::kConnectionIP);
    ASSERT_TRUE(fControl.mOpenSession());
    // A count other than zero is set so that the check after leaving proves it was reset.
    fControl.SetComputerPlayerCount(2);
    fControl.mLeaveSession();
    // Leaving gives kStateConnected, a different value from the kStateConnection that
    // mLeaveToConnection returns to. The IP connection stays selected and the transport's
    // connection is not closed.
    EXPECT_EQ(fControl.GetSessionState(), tNetControl::kStateConnected);
    EXPECT_EQ(fControl.GetConnectionType(), tNetControl::kConnectionIP);
    EXPECT_FALSE(fControl.mInSession());
    EXPECT_EQ(fControl.GetComputerPlayerCount(), 0);
    EXPECT_EQ(fNet.Calls("CloseConnection"), 0);

    tCountingNet modem;
    tNetControl control;
    control.mSetSettings(&fSettings);
    control.mSetTransport(&modem);
    control.mConnect();
    control.mSelectConnection(tNetControl::kConnectionModem);
    modem.fLocalId = 2;
    ASSERT_TRUE(control.mOpenSession());
    control.mLeaveSession();
    // Over a modem, leaving undoes everything: no state flags, no local id, no connection type,
    // and a transport that has been shut down.
    EXPECT_EQ(control.GetSessionState(), 0u);
    EXPECT_EQ(control.GetLocalPlayerId(), -1);
    EXPECT_EQ(control.GetConnectionType(), tNetControl::kConnectionNone);
    EXPECT_EQ(modem.Calls("LeaveSession"), 1);
    EXPECT_EQ(modem.Calls("HangUp"), 2);  // the link's, then the connection's
    EXPECT_EQ(modem.Calls("CloseConnection"), 1);
    EXPECT_EQ(modem.Calls("Shutdown"), 1);
    // The wait painter runs while the transport leaves, and only then.
    EXPECT_TRUE(modem.fPainterWhileLeaving);
    EXPECT_FALSE(IsPleaseWaitPainterRunning());
}

TEST_F(NetControlSessions, LeavingToTheConnectionAbandonsAnIpSession)
{
    fControl.mSelectConnection(tNetControl::kConnectionIP);
    ASSERT_TRUE(fControl.mOpenSession());
    fControl.mLeaveToConnection();
    // This way out calls AbandonSession on the transport and ends in the state that selecting the
    // connection gave, from which a session can be hosted or joined.
    EXPECT_EQ(fNet.Calls("AbandonSession"), 1);
    EXPECT_EQ(fControl.GetSessionState(), tNetControl::kStateConnection);
    EXPECT_FALSE(fControl.mInSession());
}

TEST_F(NetControlSessions, EnumerationKeepsTheTransportsOrderAndCutsLongNames)
{
    fControl.mSelectConnection(tNetControl::kConnectionIP);
    tNetSessionBase longName = Session(std::string(250, 'n'), 7);
    tNetControl::tSessionParams params;
    params.fScenarioId = 0xBEEF;
    params.fMapIndex = 3;
    params.fGameSpeed = 4;
    params.fPointLimit = 0x1234;
    params.fFlags = 9;
    const auto bytes = params.mWrite();
    // The ten written bytes go to the front of the user data, which is where the enumeration
    // decodes fParams from.
    std::copy(bytes.begin(), bytes.end(), longName.fUserData.begin());
    fNet.fSessions = {Session("first", 1), longName};
    bool found = false;
    const auto& sessions = fControl.EnumerateSessions(found, 0);
    EXPECT_TRUE(found);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].fName, "first");
    // A name of 250 characters is cut to its first 199; the entry is kept, not dropped.
    EXPECT_EQ(sessions[1].fName, std::string(199, 'n'));
    EXPECT_EQ(sessions[1].fParams, params);
    EXPECT_EQ(sessions[1].fCurrentPlayers, 2);
    fNet.Script("EnumSessions", kNetNoSessionGuid);
    // This result alone turns found to false. Any caller must also check the list, since the
    // failure scripted next sets found back to true and returns an empty list.
    fControl.EnumerateSessions(found, 0);
    EXPECT_FALSE(found);
    fNet.Script("EnumSessions", kNetCheckFailed);
    EXPECT_TRUE(fControl.EnumerateSessions(found, 0).empty());
    EXPECT_TRUE(found);
}

TEST_F(NetControlSessions, SessionParametersAreTenLittleEndianBytes)
{
    struct tCase {
        tNetControl::tSessionParams fParams;
        std::array<uint8_t, 10> fBytes;
    };
    tNetControl::tSessionParams game;
    game.fScenarioId = 0xB473;
    game.fMapIndex = 2;
    game.fGameSpeed = 7;
    game.fEra = 1;
    game.fPointLimit = 300;
    game.fFlags = tNetControl::tSessionParams::kHideRacesFlag | tNetControl::tSessionParams::kHidePointsFlag;
    tNetControl::tSessionParams widest;
    widest.fScenarioId = 0xFFFF;
    widest.fMapIndex = widest.fGameSpeed = widest.fEra = widest.fVersion = widest.fFlags = 0xFF;
    widest.fPointLimit = 0xFFFF;
    // The layout is scenario in bytes 0 and 1, map 2, speed 3, era 4, a zero in 5, point limit in
    // 6 and 7, version 8 and flags 9. Scenario 0xB473 gives 73 B4, and limit 300, which is 0x012C,
    // gives 2C 01. The 0x2E is the version's default, as the second row shows.
    const std::vector<tCase> cases = {
        {game, {0x73, 0xB4, 0x02, 0x07, 0x01, 0x00, 0x2C, 0x01, 0x2E, 0x03}},
        {tNetControl::tSessionParams(), {0, 0, 0, 0, 0, 0, 0, 0, 0x2E, 0}},
        {widest, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // Checking both directions keeps a swapped field from passing: writing and reading could agree
    // with each other and still both be wrong against the bytes.
    for (const tCase& c : cases) {
        EXPECT_EQ(c.fParams.mWrite(), c.fBytes);
        EXPECT_EQ(tNetControl::tSessionParams::Read(c.fBytes.data()), c.fParams);
    }
    // Byte 5 is written 0 whatever was read there.
    std::array<uint8_t, 10> fifth = cases[0].fBytes;
    fifth[5] = 0x55;
    EXPECT_EQ(tNetControl::tSessionParams::Read(fifth.data()).mWrite(), cases[0].fBytes);
    const tNetControl::tSessionParams params = game;
    const std::array<uint8_t, 10> expected = cases[0].fBytes;
    // The open session's parameters need ten bytes of application data.
    fNet.fInfo.fUserDataLength = 9;
    tNetControl::tSessionParams read;
    // Nine bytes are one short of a record, so the read is refused as a whole. A null name asks
    // for the open session.
    EXPECT_FALSE(fControl.GetSessionParams(read, nullptr));
    fNet.fInfo.fUserDataLength = 10;
    std::copy(expected.begin(), expected.end(), fNet.fInfo.fUserData.begin());
    EXPECT_TRUE(fControl.GetSessionParams(read, nullptr));
    EXPECT_EQ(read, params);
}

TEST_F(NetControlSessions, AnEnumeratedSessionOfFewerThanTenBytesHasNoRecord)
{
    tNetSessionBase shortData = Session("Short", 3);
    // Nine bytes of data do not make a record, yet the session is still listed; mHasParams tells
    // the two apart.
    shortData.mSetLimitAndData(6, "123456789", 9);
    tNetSessionBase whole = Session("Peer Game", 4);
    // Sixteen bytes are more than a record needs. The record counts as present, and fDataLength
    // keeps the full 16.
    whole.mSetLimitAndData(6, "0123456789abcdef", 16);
    fNet.fSessions = {shortData, whole};
    bool found = false;
    const auto& sessions = fControl.EnumerateSessions(found, 0);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_FALSE(sessions[0].mHasParams());
    EXPECT_TRUE(sessions[1].mHasParams());
    EXPECT_EQ(sessions[1].fDataLength, 16);
    // The session is found by its name in any case.
    fNet.fInfo.fUserDataLength = 10;
    tNetControl::tSessionParams read;
    const std::string name = "PEER game";
    EXPECT_TRUE(fControl.GetSessionParams(read, &name));
    // One letter short of the name is no match: case is ignored here, but the whole name must
    // agree. Joining, by contrast, compares case as well.
    const std::string other = "Peer Gam";
    EXPECT_FALSE(fControl.GetSessionParams(read, &other));
}

TEST_F(NetControlSessions, ConnectingAnswersTheTransportsResult)
{
    fControl.mSelectConnection(tNetControl::kConnectionIP);
    fNet.Script("Connect", kNetCheckFailed);
    EXPECT_FALSE(fControl.mConnectPlain());
    EXPECT_FALSE(fControl.IsConnectedToSession());
    // The failure before this was scripted for one call, so this attempt goes through. The port is
    // 27200 because the INI has no SessionPort.
    EXPECT_TRUE(fControl.mConnectDirectIP("10.0.0.5"));
    EXPECT_EQ(fNet.fConnectFirst, "DIRECTIP");
    EXPECT_EQ(fNet.fConnectSecond, "10.0.0.5");
    EXPECT_EQ(fNet.fConnectPort, 27200);
    // The new port takes effect at the next connect without selecting or initialising again, so
    // the setting is read when connecting.
    fSettings.mSetInt("Network", "SessionPort", 2350);
    EXPECT_TRUE(fControl.mConnectDirectIP("10.0.0.5"));
    EXPECT_EQ(fNet.fConnectPort, 2350);
    EXPECT_TRUE(fControl.IsConnectedToSession());
    // A null second argument reaches the transport as "HOST".
    EXPECT_TRUE(fControl.mConnectTo("modem", nullptr));
    EXPECT_EQ(fNet.fConnectSecond, "HOST");
    // The arguments run port, baud, data bits, parity, stop bits, while the text built from them
    // puts parity before data. Swapping "8" and "none" would still compile.
    EXPECT_TRUE(fControl.mOpenSerialPort("COM1", "57600", "8", "none", "1"));
    EXPECT_EQ(fNet.fConnectSecond, "baud=57600 parity=none data=8 stop=1");
}

TEST_F(NetControlSessions, ConnectionsAreOnlyWhatTheTransportOffers)
{
    EXPECT_EQ(fControl.GetConnectionNames(), std::vector<std::string>{"Null"});
    std::string name;
    // The lobby type shares the name "IP", so a name does not identify one type. Type 7 has no
    // name and answers false.
    EXPECT_TRUE(tNetControl::GetConnectionName(tNetControl::kConnectionLobby, name));
    EXPECT_EQ(name, "IP");
    EXPECT_FALSE(tNetControl::GetConnectionName(7, name));
    // Without devices the result is a null pointer, not an empty list, so callers must test it
    // before use.
    EXPECT_EQ(fControl.GetDeviceNames(), nullptr);
    fNet.fDevices = {"COM1"};
    ASSERT_NE(fControl.GetDeviceNames(), nullptr);
    EXPECT_EQ(fControl.GetDeviceNames()->front(), "COM1");
}

TEST_F(NetControlSessions, TheApplicationIdentifierLiesAsItsGuidInMemory)
{
    const uint8_t* id = tNetControl::GetApplicationId();
    // A GUID's first field is a 32-bit number stored low byte first, so byte 0 is its lowest byte
    // and byte 3 its highest. The last eight bytes lie in the order they are written.
    EXPECT_EQ(id[0], 0xC0);
    EXPECT_EQ(id[3], 0xDB);
    EXPECT_EQ(id[15], 0x8F);
}

}  // namespace

namespace {

// No transport is set here, so mInit has to supply one itself, and mShutdown must let go of it
// again.
TEST(NetControlInit, SettingsAndTheProcesssTransportAreTakenUp)
{
    nPlatform::tTestFolder folder;
    folder.Write("VQX.INI", "[Network]\r\nPlayerName=Kirra\r\nSessionName=Night Raid\r\nNetDebug=1\r\n");
    tINIMgr settings;
    ASSERT_TRUE(settings.mOpen((folder / "VQX.INI").c_str()));
    tNetControl control;
    // The settings come before mInit, which takes the session name from them; the name is checked
    // before anything is connected.
    control.mSetSettings(&settings);
    control.mInit();
    EXPECT_NE(control.mTransport(), nullptr);
    EXPECT_EQ(control.GetSessionName(), "Night Raid");
    control.mConnect();
    ASSERT_TRUE(control.mSelectConnection(kNetConnectionNull));
    ASSERT_TRUE(control.mOpenSession());
    // Despite its name, this returns a pointer to a player entry, here the local player's, with
    // the name read from the INI.
    const tNetPlayerEntry* local = control.GetPlayerCount();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->fName, "Kirra");
    control.mShutdown();
    EXPECT_EQ(control.mTransport(), nullptr);
    EXPECT_EQ(control.GetSessionState(), 0u);
}

}  // namespace
