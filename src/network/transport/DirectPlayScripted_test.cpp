/*
 * Runs the transport against a scripted session layer and checks what it passes down: flags,
 * waits, message bytes, player data and result codes. The fixture owns one script that plays both
 * parts, holding the answers the layer gives and recording the calls it gets. A test first selects
 * and connects a provider, then enumerates, creates or joins, and reads the script and the
 * recorded events afterwards. The lobby test puts a double in front of the same script, so that
 * sessions opened through a lobby land in the same record. The helper tests at the end need no
 * connection and call conversions and lookups directly.
 */
#include "network/transport/DirectPlay.h"
#include "network/transport/LobbySettings.h"
#include "network/transport/NetClock.h"
#include "network/transport/NetDebugLog.h"
#include "network/transport/TransportTestSupport.h"
#include "platform/peer/PeerSystemMessages.h"
#include "platform/peer/testing/ScriptedPeerSession.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace nDirectPlayScriptedTest {

using namespace direct_play;
using namespace nPlatform;
using nTransportTest::tRecordedEvents;

// The join tests spell the same sixteen bytes as a tNetGuid, so a change here has to be made there
// too.
const tPeerGuid kInstance{{7, 7, 7, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

// A transport connected over IP to a scripted layer, in a folder of its own.
class ScriptedSessions : public ::testing::Test {
protected:
    // Order matters: the folder and its settings file are in place before the transport is built,
    // and the session factory is set before mInitialise, so the transport gets scripted sessions
    // from the start. A failed ASSERT in SetUp makes the framework skip the test body.
    void SetUp() override
    {
        fWas = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("VQX.INI", fIni);
        fScript.fProviders = {{kTcpIpProvider, {'t', 'c', 'p'}, "TCP/IP"}, {kProviderSimulator, {'s'}, "Sim"}};
        SetPeerSessionFactory([this] { return std::make_unique<tScriptedPeerSession>(fScript); });
        fTransport = std::make_unique<tDirectPlay>(&fClock);
        fTransport->mSetCallback(&fEvents);
        fTransport->mSetPlayerNames("Kirra", "");
        ASSERT_EQ(fTransport->mInitialise(), 0u);
        tNetBase::tNames names;
        ASSERT_EQ(fTransport->mEnumConnections(names), 0u);
    }
    // The ASSERTs in this helper end the helper, not the test that called it. The scripted
    // description is filled in here so that enumeration, joining and session queries have a named
    // session to work with.
    void mConnect(const char* name = "IP")
    {
        ASSERT_EQ(fTransport->mSelectConnection(name), 0u);
        ASSERT_EQ(fTransport->mConnect("", "127.0.0.1", 2300), 0u);
        fScript.fDesc.fInstance = kInstance;
        fScript.fDesc.fName = "Duel";
    }
    // The transport goes first, while the script, clock and event recorder it uses still exist.
    // The working folder is restored before fFolder is destroyed, because some platforms refuse to
    // remove a folder that is still current.
    void TearDown() override
    {
        fTransport->mShutdown();
        fTransport.reset();
        SetPeerSessionFactory({});
        std::filesystem::current_path(fWas);
    }

    // SetUp writes this text after the constructors have run, so a derived fixture changes the
    // settings by assigning it in its constructor.
    std::string fIni = "[Network]\nLanBroadcast=0\n";
    tTestFolder fFolder;
    std::filesystem::path fWas;
    // Shared with the sessions the factory makes. Tests may change the answers between two calls
    // to the transport and read the recorded calls at any point.
    tScriptedPeerSession::tScript fScript;
    tSteppingNetClock fClock;
    tRecordedEvents fEvents;
    // Declared last and so destroyed first, since it was given pointers to fClock and fEvents.
    std::unique_ptr<tDirectPlay> fTransport;
};

TEST_F(ScriptedSessions, EnumerationOpeningAndCreation)
{
    mConnect();
    tNetBase::tSessions sessions;
    // A stale entry, put in to show that an enumeration finding no sessions still empties the
    // caller's list.
    sessions.push_back(std::make_unique<tNetSessionBase>());
    EXPECT_EQ(fTransport->mEnumSessions(0, sessions, 1), 0u);
    EXPECT_TRUE(sessions.empty());
    ASSERT_EQ(fScript.fEnumerations.size(), 1u);
    EXPECT_EQ(fScript.fEnumerations[0].first, 0xC1u);   // available, password required, status
    EXPECT_EQ(fScript.fEnumerations[0].second, 2000u);  // the guaranteed time-out and a second
    EXPECT_EQ(fTransport->mEnumSessions(0, sessions, 0), 0u);
    // A last argument of 0 instead of 1 adds one bit to the same search: 0xC1 + 0x10 = 0xD1.
    EXPECT_EQ(fScript.fEnumerations[1].first, 0xD1u);

    ASSERT_EQ(fTransport->mCreateSession("Duel", 0, "", 6, nullptr, 0), 0u);
    // Sizes are asserted, not merely expected, because the lines that follow index into the list.
    ASSERT_EQ(fScript.fOpened.size(), 1u);
    EXPECT_EQ(fScript.fOpened[0].first.fFlags, 0x2044u);
    // Creating opens with 0x2 and joining with 0x1, both with the status bit 0x80 added: 0x82
    // here, 0x81 in the joining test.
    EXPECT_EQ(fScript.fOpened[0].second, 0x82u);
    EXPECT_EQ(fEvents.mCount(kNetConnected), 1u);
    EXPECT_EQ(fTransport->mGetLocalPlayerId(), 1u);
    EXPECT_EQ(fTransport->mIsHost(), 1);
    // The local player's creation asks everyone ten rounds: a 24-byte message of kind 2.
    ASSERT_EQ(fScript.fSent.size(), 1u);
    const tScriptedPeerSession::tRecord& request = fScript.fSent[0];
    EXPECT_EQ(request.fTo, 0u);
    ASSERT_EQ(request.fBytes.size(), 24u);
    tTransportView view;
    ASSERT_TRUE(ReadTransportMessage(request.fBytes.data(), 24, view));
    tTimeProbe probe;
    ASSERT_TRUE(tTimeProbe::Read(view.fPayload, view.fPayloadSize, probe));
    EXPECT_EQ(view.fKind, 2u);
    EXPECT_EQ(probe.fTimeSent, fClock.mMillis());
    EXPECT_EQ(probe.fHostTime, 0u);
    EXPECT_EQ(probe.fRoundsLeft, 10);
    // The player data: the id at 0, the host flag at 4, the address at 28, zeros elsewhere.
    ASSERT_EQ(fScript.fPlayers.size(), 1u);
    const std::vector<uint8_t>& data = fScript.fPlayers[0].fData;
    ASSERT_EQ(data.size(), 36u);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[4], 1);
    // Bytes 29 to 31 belong to the address and may or may not be zero, so they are left out. Of
    // the words from 8 to 24 only the first byte is looked at.
    for (std::size_t at : {1, 2, 3, 5, 6, 7, 8, 12, 16, 20, 24, 32, 33, 34, 35})
        EXPECT_EQ(data[at], 0) << at;
    EXPECT_NE(data[28], 0);
}

TEST_F(ScriptedSessions, StatusIsLeftToTheSimulatorsDialogs)
{
    // The simulator is compared with the IP values of the test above. The status bit 0x80 goes
    // from both calls, so 0xC1 becomes 0x41 and 0x82 becomes 0x2, and the session flags lose 0x4,
    // so 0x2044 becomes 0x2040.
    mConnect("DPSim");
    tNetBase::tSessions sessions;
    fTransport->mEnumSessions(0, sessions, 1);
    ASSERT_EQ(fScript.fEnumerations.size(), 1u);
    EXPECT_EQ(fScript.fEnumerations[0].first, 0x41u);
    ASSERT_EQ(fTransport->mCreateSession("Duel", 0, "", 6, nullptr, 0), 0u);
    EXPECT_EQ(fScript.fOpened[0].second, 0x2u);
    EXPECT_EQ(fScript.fOpened[0].first.fFlags, 0x2040u);
}

TEST_F(ScriptedSessions, JoiningLeavingAndDescribing)
{
    mConnect();
    fScript.fSessions = {fScript.fDesc};
    // The layer's own bits 0x44 must not show through in the transport's record; the join-disabled
    // bit must, translated to the record's 0x1000.
    fScript.fSessions[0].fFlags = 0x44 | kSessionJoinDisabled;
    fScript.fSessions[0].fCurrentPlayers = 3;
    tNetBase::tSessions sessions;
    ASSERT_EQ(fTransport->mEnumSessions(0, sessions, 1), 0u);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->fFlags, 0x1000u);
    const tNetGuid guid = sessions[0]->fGuid;

    tNetSessionBase record;
    record.fName = "untouched";
    // A null guid is refused with 22 before the record is touched, while a guid that matches no
    // known session gives 1131 further down.
    EXPECT_EQ(fTransport->mGetSessionInfo(nullptr, record), 22u);
    EXPECT_EQ(record.fName, "untouched");
    EXPECT_EQ(fTransport->mGetSessionInfo(&guid, record), 0u);
    EXPECT_EQ(record.fCurrentPlayers, 3);
    const tNetGuid unknown{{1}};
    EXPECT_EQ(fTransport->mGetSessionInfo(&unknown, record), 1131u);

    {
        // Two players already sit in the session: layer id 7 holds player number 1 and is host,
        // layer id 8 holds number 3. The gap at 2 is what the joiner should fill.
        tPlayerData one;
        one.fPlayerId = 1;
        one.fHost = 1;
        tPlayerData three;
        three.fPlayerId = 3;
        const auto a = one.mWrite();
        const auto b = three.mWrite();
        fScript.fPlayers = {{7, {"Host", ""}, {a.begin(), a.end()}, 0}, {8, {"Other", ""}, {b.begin(), b.end()}, 0}};
    }
    fScript.fNextDpid = 9;
    ASSERT_EQ(fTransport->mJoinSession(&guid, 0, ""), 0u);
    // Unlike creating a session, joining one has not raised the connected event by the time the
    // call returns.
    EXPECT_EQ(fEvents.mCount(kNetConnected), 0u);
    EXPECT_EQ(fTransport->mGetLocalPlayerId(), 2u);  // a joiner seeing 1 and 3 takes 2
    EXPECT_EQ(fScript.fOpened.back().second, 0x81u);
    fScript.fDesc.fCurrentPlayers = 3;
    EXPECT_EQ(fTransport->mGetSessionInfo(&guid, record), 0u);
    EXPECT_EQ(record.fName, "Duel");

    const uint8_t user[6] = {1, 2, 3, 4, 5, 6};
    fScript.fDesc.fFlags = 0x2044;
    // The user bytes are packed into words low byte first: 1, 2, 3, 4 give 0x04030201, then 5, 6
    // give 0x0605, and the unused words become zero. The flags stay at 0x2044, so 0x20000000 adds
    // no bit to the layer's description.
    EXPECT_EQ(fTransport->mSetSessionProperties(0x20000000, "", 5, user, 6), 0u);
    EXPECT_EQ(fScript.fDesc.fFlags, 0x2044u);
    EXPECT_EQ(fScript.fDesc.fMaxPlayers, 5u);
    EXPECT_EQ(fScript.fDesc.fUser, (std::array<uint32_t, 4>{0x04030201, 0x0605, 0, 0}));
    fScript.fDesc.fFlags = 0x2040;
    // The record's 0x1000 goes back to the layer as join-disabled, 0x20, and the missing 0x4 is
    // set again: 0x2040 + 0x20 + 0x4 = 0x2064.
    EXPECT_EQ(fTransport->mSetSessionProperties(0x1000, "", 5, user, 6), 0u);
    EXPECT_EQ(fScript.fDesc.fFlags, 0x2064u);

    // The local player is number 2, so 42 names somebody else. The result says so with 2110, yet
    // the layer's session is closed all the same.
    EXPECT_EQ(fTransport->mLeaveSession(42), 2110u);
    EXPECT_EQ(fScript.fCalls["Close"], 1);
    EXPECT_EQ(fTransport->mAbandonSession(42), 2110u);
    const tNetGuid* open = nullptr;
    fTransport->mGetSessionGuid(0, &open);
    // An all-zero guid is how the transport says that no session is open; mDPSendChat tests for
    // the same value.
    EXPECT_EQ(*open, tNetGuid{});
}

TEST_F(ScriptedSessions, AnAbandonedSessionIsRefusedWithoutAskingTheLayer)
{
    mConnect();
    const tNetGuid guid{{7, 7, 7, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    ASSERT_EQ(fTransport->mJoinSession(&guid, 0, ""), 0u);
    fTransport->mAbandonSession(fTransport->mGetLocalPlayerId());
    // The count is taken after the abandon, so an unchanged count proves that the second join was
    // turned down by the transport itself, with 1247.
    const int calls = fScript.fCalls["Open"];
    EXPECT_EQ(fTransport->mJoinSession(&guid, 0, ""), 1247u);
    EXPECT_EQ(fScript.fCalls["Open"], calls);
}

TEST_F(ScriptedSessions, WithoutAShortNameOrAPlayerTheSessionStaysOpen)
{
    mConnect();
    // With an empty short name the session is created without a local player. The call still
    // succeeds, and CreatePlayer never reaches the layer.
    fTransport->mSetPlayerNames("", "");
    ASSERT_EQ(fTransport->mCreateSession("Duel", 0, "", 6, nullptr, 0), 0u);
    EXPECT_EQ(fScript.fCalls["CreatePlayer"], 0);
    fTransport->mLeaveSession(0);
    fTransport->mSetPlayerNames("Kirra", "");
    // Scripts a failure for the next player creation. The caller gets 27, but the session just
    // opened is not closed again, which is why the Close count below stays at 1.
    fScript.fResults["CreatePlayer"] = {kDpErrGeneric};
    // The transport's diagnostics go to standard error. Reading the captured text also ends the
    // capture, so each start needs its matching read.
    testing::internal::CaptureStderr();
    EXPECT_EQ(fTransport->mCreateSession("Duel", 0, "", 6, nullptr, 0), 27u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CreatePlayer failed"), std::string::npos);
    EXPECT_EQ(fScript.fCalls["Close"], 1);  // only the leave's
}

TEST_F(ScriptedSessions, TheNullConnectionHostsWithoutTheLayer)
{
    ASSERT_EQ(fTransport->mSelectConnection("Null"), 0u);
    // A copy of the whole call record, taken after the selection. Comparing all of it shows that
    // no layer call of whatever name was made while hosting.
    const auto before = fScript.fCalls;
    EXPECT_EQ(fTransport->mCreateSession("Solo", 0, "", 1, nullptr, 0), 0u);
    EXPECT_EQ(fTransport->mGetLocalPlayerId(), 1u);
    EXPECT_EQ(fTransport->mIsHost(), 1);
    EXPECT_EQ(fScript.fCalls, before);
}

class ScriptedMulticast : public ScriptedSessions {
protected:
    // Runs before SetUp writes the file, so the transport finds the multicast setting when it
    // starts.
    ScriptedMulticast() { fIni = "[Network]\nLanBroadcast=0\nMulticastServer=1\n"; }
};

TEST_F(ScriptedMulticast, TheHostMakesTheHiddenGroupAndJoinsIt)
{
    mConnect();
    ASSERT_EQ(fTransport->mCreateSession("Duel", 0, "", 6, nullptr, 0), 0u);
    // Against the plain IP session's 0x2044 the bit 0x800 is added and 0x4 dropped, giving 0x2840.
    EXPECT_EQ(fScript.fOpened[0].first.fFlags, 0x2840u);
    ASSERT_EQ(fScript.fGroups.size(), 1u);
    EXPECT_EQ(fScript.fGroups[0].first.fShort, "InternalSessionGroup");
    // This 0x1000 is a layer group flag, marking the group hidden; it has nothing to do with the
    // 0x1000 of a session record, which means that joining is disabled.
    EXPECT_EQ(fScript.fGroups[0].second, 0x1000u);
    ASSERT_EQ(fScript.fGroupAdds.size(), 1u);
    EXPECT_EQ(fScript.fGroupAdds[0].first, fTransport->mInternalGroup());
    EXPECT_EQ(fScript.fGroupAdds[0].second, fTransport->mLocalPlayer().fDpid);
    // Shut down here so that the group's removal can be counted. TearDown calls mShutdown again,
    // so a second call has to be harmless.
    fTransport->mShutdown();
    EXPECT_EQ(fScript.fCalls["DestroyGroup"], 1);
}

TEST_F(ScriptedMulticast, AJoinerFindsTheHiddenGroupByNameAndJoinsIt)
{
    mConnect();
    // The wanted group is listed second, so taking the first one found would give 7 and fail.
    fScript.fListedGroups = {{7, {"Reds", ""}}, {9, {"InternalSessionGroup", ""}}};
    const tNetGuid guid{{7, 7, 7, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    testing::internal::CaptureStderr();
    ASSERT_EQ(fTransport->mJoinSession(&guid, 0, ""), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("group ID: 9"), std::string::npos);
    EXPECT_EQ(fTransport->mInternalGroup(), 9u);
    EXPECT_EQ(fScript.fCalls["EnumGroups"], 1);
    ASSERT_EQ(fScript.fGroupAdds.size(), 1u);
    EXPECT_EQ(fScript.fGroupAdds[0], std::make_pair(tDpid{9}, fTransport->mLocalPlayer().fDpid));
    EXPECT_TRUE(fScript.fGroups.empty());  // the joiner makes none

    // The next session's group is its own, not the one the transport knew before.
    fTransport->mLeaveSession(fTransport->mGetLocalPlayerId());
    fScript.fListedGroups = {{12, {"InternalSessionGroup", ""}}};
    ASSERT_EQ(fTransport->mJoinSession(&guid, 0, ""), 0u);
    EXPECT_EQ(fTransport->mInternalGroup(), 12u);
    ASSERT_EQ(fScript.fGroupAdds.size(), 2u);
    EXPECT_EQ(fScript.fGroupAdds[1].first, 12u);
}

TEST_F(ScriptedSessions, TheSearchWaitsTheGuaranteedTimeOutAndASecondBelowFiveSeconds)
{
    mConnect();
    struct tCase {
        uint32_t fTimeout;
        tPeerResult fCaps;
        uint32_t fWait;
    };
    // Below 5000 a second is added, so 4999 waits 5999; from 5000 on the time-out is used as it
    // is. In the last case GetCaps fails, so its 4000 is ignored and the wait is 0 + 1000.
    for (const tCase test : {tCase{1000, kDpOk, 2000}, tCase{4999, kDpOk, 5999}, tCase{5000, kDpOk, 5000},
                             tCase{12000, kDpOk, 12000}, tCase{4000, kDpErrGeneric, 1000}}) {
        SCOPED_TRACE(test.fTimeout);
        fScript.fCaps.fTimeout = test.fTimeout;
        // Results and records are set afresh in each round, so a failure scripted for one case
        // cannot leak into another and index 0 is that round's own call.
        fScript.fResults["GetCaps"] = {test.fCaps};
        fScript.fCapsFlags.clear();
        fScript.fEnumerations.clear();
        tNetBase::tSessions sessions;
        EXPECT_EQ(fTransport->mEnumSessions(0, sessions, 1), 0u);
        ASSERT_EQ(fScript.fEnumerations.size(), 1u);
        EXPECT_EQ(fScript.fEnumerations[0].second, test.fWait);
        EXPECT_EQ(fScript.fCapsFlags, std::vector<uint32_t>{kGetCapsGuaranteed});
    }
}

// A lobby client that prepared a session: its settings block, what is written back, and
// the connection it hands out.
class tLobbyDouble final : public tPeerLobby {
public:
    explicit tLobbyDouble(tScriptedPeerSession::tScript& script) : fScript(script) {}
    tPeerResult CreateCompoundAddress(const tPeerAddressElement* elements, uint32_t count, void* buffer,
                                      uint32_t& size) override
    {
        return JoinCompoundAddress(elements, count, buffer, size);
    }
    tPeerResult EnumAddress(const tEnumAddressFn&, const void*, uint32_t) override { return kDpOk; }
    // Follows the layer's two-step size convention: a null or short buffer gets the needed size
    // and kDpErrBufferTooSmall, and the caller asks again with enough room.
    tPeerResult GetConnectionSettings(uint32_t, void* data, uint32_t& size) override
    {
        const auto needed = static_cast<uint32_t>(fSettings.size());
        if (data == nullptr || size < needed) {
            size = needed;
            return kDpErrBufferTooSmall;
        }
        std::copy(fSettings.begin(), fSettings.end(), static_cast<uint8_t*>(data));
        size = needed;
        return kDpOk;
    }
    // Copies the block, because the caller's buffer need not outlive the call. A later write
    // replaces the earlier one.
    tPeerResult SetConnectionSettings(uint32_t, uint32_t, const void* data, uint32_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        fWritten.assign(bytes, bytes + size);
        return kDpOk;
    }
    tPeerResult WaitForConnectionSettings(uint32_t flags) override
    {
        fWaits.push_back(flags);
        return kDpOk;
    }
    // The session handed out records into the fixture's script, as those from the session factory
    // do.
    tPeerResult ConnectEx(uint32_t flags, std::unique_ptr<tPeerSession>& session) override
    {
        fConnects.push_back(flags);
        session = std::make_unique<tScriptedPeerSession>(fScript);
        return kDpOk;
    }
    tPeerResult RegisterApplication(uint32_t, const tPeerGuid&, const std::string&) override { return kDpOk; }
    tPeerResult UnregisterApplication(uint32_t, const tPeerGuid&) override { return kDpOk; }

    // Held by reference, so the script must outlive the double.
    tScriptedPeerSession::tScript& fScript;
    std::vector<uint8_t> fSettings;
    std::vector<uint8_t> fWritten;
    std::vector<uint32_t> fWaits;
    std::vector<uint32_t> fConnects;
};

TEST_F(ScriptedSessions, ALobbyStartReadsItsSettingsAndConnects)
{
    // Only a view: the factory hands ownership of the double to the transport, so this is used no
    // later than mShutdown.
    tLobbyDouble* lobby = nullptr;
    tLobbySettings given;
    given.fFlags = kLobbyCreateSession;
    given.fSession.fDesc.fName = "Lobby Duel";
    given.fSession.fDesc.fPassword = "word";
    given.fSession.fDesc.fFlags = 0x1;
    given.fPlayer = {"Vessa", "long"};
    // The factory captures locals of this test by reference and so must be removed before the test
    // ends, as the last line does.
    SetPeerLobbyFactory([&] {
        auto made = std::make_unique<tLobbyDouble>(fScript);
        made->fSettings = WriteLobbySettings(given);
        lobby = made.get();
        return made;
    });
    tDirectPlay transport(&fClock);
    iString name;
    iString password;
    iString player;
    uint8_t host = 0;
    // The final 6 is the player limit, which goes back to the lobby in the rewritten block. The
    // create flag in the settings is what makes host come out as 1.
    ASSERT_EQ(transport.mReadLobbySettings(name, password, player, host, 6), 0u);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(name, "Lobby Duel");
    EXPECT_EQ(password, "word");
    EXPECT_EQ(player, "Vessa");
    EXPECT_EQ(host, 1);
    tLobbySettings written;
    ASSERT_TRUE(ReadLobbySettings(lobby->fWritten.data(), static_cast<uint32_t>(lobby->fWritten.size()), written));
    // The flags the lobby gave, 0x1, are replaced by the transport's own session flags, not merged
    // with them.
    EXPECT_EQ(written.fSession.fDesc.fFlags, 0x2044u);
    EXPECT_EQ(written.fSession.fDesc.fMaxPlayers, 6u);
    EXPECT_EQ(transport.mWaitForLobby(), 0u);
    EXPECT_EQ(lobby->fWaits, std::vector<uint32_t>{0});
    EXPECT_EQ(transport.mConnectFromLobby(1), 0u);
    EXPECT_EQ(transport.mGetLocalPlayerId(), 1u);
    EXPECT_TRUE(transport.mReceiving());
    EXPECT_EQ(transport.mConnectFromLobby(0), 0u);
    // The argument works in reverse: 1 connects with flags 0, and 0 connects with 0x80.
    EXPECT_EQ(lobby->fConnects, (std::vector<uint32_t>{0, 0x80}));
    // A block that does not read whole is refused.
    lobby->fSettings.pop_back();
    EXPECT_NE(transport.mReadLobbySettings(name, password, player, host, 6), 0u);
    transport.mShutdown();
    SetPeerLobbyFactory({});
}

TEST(TransportHelpers, SessionRecordsAndUserWords)
{
    tPeerSessionDesc desc;
    desc.fFlags = kSessionJoinDisabled | 0x44;
    // 0x10006 is 0x10000 + 6. The record's count is narrower than the layer's, so only the 6
    // survives.
    desc.fMaxPlayers = 0x10006;
    EXPECT_EQ(MakeSessionInfo(desc)->fFlags, 0x1000u);
    EXPECT_EQ(MakeSessionInfo(desc)->fMaxPlayers, 6);
    // Old words are put in first to show that the unused ones are zeroed, not left over.
    desc.fUser = {9, 9, 9, 9};
    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(SetSessionUserData(desc, six, 6), 0u);
    EXPECT_EQ(desc.fUser, (std::array<uint32_t, 4>{0x04030201, 0x0605, 0, 0}));
    // One byte more than the four words hold, 4 * 4 = 16.
    const uint8_t seventeen[17] = {};
    EXPECT_EQ(SetSessionUserData(desc, seventeen, 17), 1025u);
    // Null data succeeds and leaves the words as they were; it does not clear them.
    EXPECT_EQ(SetSessionUserData(desc, nullptr, 4), 0u);
    EXPECT_EQ(desc.fUser, (std::array<uint32_t, 4>{0x04030201, 0x0605, 0, 0}));
    tNetSessionBase record;
    // Data too long for a record is dropped whole, leaving a length of 0, instead of being cut to
    // fit.
    std::vector<uint8_t> big(341, 5);
    SetSessionRecordData(record, big.data(), big.size());
    EXPECT_EQ(record.fUserDataLength, 0);
    EXPECT_EQ(record.fUserData[0], 0);
    uint32_t timeout = 0;
    tDirectPlay::tSessionList list;
    // Returning false ends the search. The time-out notice adds nothing to the list, even though a
    // description is passed along with it.
    EXPECT_FALSE(tDirectPlay::EnumSessionsCallback(&desc, timeout, kEnumSessionsTimedOut, &list));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(tDirectPlay::EnumSessionsCallback(&desc, timeout, 0, &list));
    EXPECT_EQ(list.size(), 1u);
}

TEST(TransportHelpers, PlayerNumbersAndNames)
{
    tDirectPlay transport;
    // Fills the player table directly, keyed by the layer's id, so numbering can be tested without
    // a session.
    const auto add = [&](uint32_t dpid, uint32_t id) {
        auto entry = std::make_unique<tPlayerEntry>();
        entry->fData.fPlayerId = id;
        transport.mPlayers()[dpid] = std::move(entry);
    };
    EXPECT_EQ(transport.mNextFreePlayerId(0), 1u);
    add(10, 1);
    add(11, 2);
    add(12, 4);
    EXPECT_EQ(transport.mNextFreePlayerId(0), 3u);
    add(13, 5);
    // Given a player's layer id, the search passes over that player's own entry: 13 gets its 5
    // back although 3 is free.
    EXPECT_EQ(transport.mNextFreePlayerId(13), 5u);
    EXPECT_EQ(transport.mFindPlayerById(4), 12u);
    EXPECT_EQ(transport.mFindPlayerById(9), 0u);
    EXPECT_EQ(tDirectPlay::MachineName("build-7.lan"), "build-7");
    EXPECT_EQ(tDirectPlay::MachineName("box"), "box");
    tPlayerData data;
    data.fPlayerId = 0x01020304;
    data.fHost = 1;
    data.fAddress = {10, 0, 0, 9, 0, 0};
    const auto bytes = data.mWrite();
    // Numbers are stored low byte first, so 0x01020304 begins with 4 and ends with 1. The address
    // keeps its written order, 10 at offset 28 and 9 at 31.
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[28], 10);
    EXPECT_EQ(bytes[31], 9);
    const tPlayerData back = tPlayerData::Read(bytes.data(), bytes.size());
    EXPECT_EQ(back.fPlayerId, data.fPlayerId);
    EXPECT_EQ(back.fAddress, data.fAddress);
    uint8_t address[4] = {};
    EXPECT_TRUE(tDirectPlay::mGetLocalAddress(address));
    EXPECT_NE(address[0], 0);
}

TEST(TransportHelpers, WithoutALobbyObjectTheWrappersSaySo)
{
    tDirectPlay transport;
    testing::internal::CaptureStderr();
    // Without a lobby object these calls still return 0; the text on standard error is the only
    // sign.
    EXPECT_EQ(transport.mLobbyConnect(0), 0u);
    EXPECT_EQ(transport.mLobbyUnregisterApplication(ApplicationGuid()), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("fDirectPlayLobby"), std::string::npos);
    iString name;
    iString password;
    iString player;
    uint8_t host = 0;
    EXPECT_EQ(transport.mReadLobbySettings(name, password, player, host, 6), 31u);
    ASSERT_EQ(transport.mInitialise(), 0u);
    // The same 31 comes back before mInitialise and after it, when a lobby object exists, so the
    // code alone does not tell the two cases apart.
    EXPECT_EQ(transport.mReadLobbySettings(name, password, player, host, 6), 31u);
    EXPECT_TRUE(transport.mHasLobby());
}

}  // namespace nDirectPlayScriptedTest
