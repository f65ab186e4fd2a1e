/*
 * Checks how the transport starts up, reads its options, logs, lists connections and connects.
 * Where a test needs chosen providers and results, mScript fills fScript and installs a factory;
 * the transport makes its objects through it, and their calls are recorded back into the same
 * script. The last test uses the layer's own IP provider on loopback instead. Options come from
 * VQX.INI in the current folder, so the fixture changes folder before a transport is initialised.
 */
#include "network/transport/DirectPlay.h"

#include "network/transport/NetDebugLog.h"
#include "platform/NetSocket.h"
#include "platform/peer/testing/ScriptedPeerSession.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace nDirectPlayTest {

using namespace direct_play;
using namespace nPlatform;

// Runs in a fresh folder of its own, with the layer's factories put back afterwards.
class DirectPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        fWas = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("VQX.INI", "[Network]\nLanBroadcast=0\n");
    }
    // The factories and the current folder belong to the whole process. The scripted factory
    // captures this fixture, so leaving it installed would let a later test reach a destroyed
    // object; the folder is restored before fFolder is destroyed.
    void TearDown() override
    {
        SetPeerSessionFactory({});
        SetPeerLobbyFactory({});
        SetPeerStartUpCheck({});
        SetNetDebugFile("");
        std::filesystem::current_path(fWas);
    }
    // Seven providers meant to give four names: TCP/IP appears twice, one GUID is none of the
    // known ones, and IPX fails to initialise.
    void mScript()
    {
        const auto provider = [](const tGuid& guid, const std::string& blob, const std::string& name) {
            return tScriptedPeerSession::tProvider{guid, std::vector<uint8_t>(blob.begin(), blob.end()), name};
        };
        fScript.fProviders = {
            provider(kTcpIpProvider, "tcp-1", "TCP/IP"),   provider(kProviderIpx, "ipx", "IPX"),
            provider(kProviderModem, "modem", "Modem"),    provider(kProviderSerial, "serial", "Serial"),
            provider(kProviderSimulator, "sim", "Sim"),    provider(tGuid{{9, 9, 9}}, "other", "Other"),
            provider(kTcpIpProvider, "tcp-2", "TCP/IP 2"),
        };
        fScript.fInitializeResults[{'i', 'p', 'x'}] = kDpErrUnavailable;
        SetPeerSessionFactory([this] { return std::make_unique<tScriptedPeerSession>(fScript); });
    }

    tTestFolder fFolder;
    std::filesystem::path fWas;
    tScriptedPeerSession::tScript fScript;
};

TEST_F(DirectPlay, TheFirstObjectIsTheInstance)
{
    {
        tDirectPlay first;
        tDirectPlay second;
        // Constructing a second object does not replace the first. Leaving the scope destroys
        // second and then first, after which no instance is left.
        EXPECT_EQ(tDirectPlay::GetInstance(1), &first);
    }
    EXPECT_EQ(tDirectPlay::GetInstance(1), nullptr);
}

TEST_F(DirectPlay, TheDebugLogGoesToTheFileOrTheDebuggerOutput)
{
    fFolder.Write("VQX.INI", "[Network]\nNetDbgFile=1\nMulticastServer=1\nSessionPort=2300\nLanBroadcast=0\n");
    tDirectPlay transport;
    ASSERT_EQ(transport.mInitialise(), 0u);
    EXPECT_TRUE(transport.mMulticastServer());
    EXPECT_EQ(transport.mOptions().fSessionPort, 2300);
    EXPECT_FALSE(transport.mOptions().fLanBroadcast);
    NetDebugLog("%s", "a");
    NetDebugLog("%s", "100% done");
    NetDebugLog("%s", "c");
    EXPECT_EQ(ReadFileText(fFolder / "dpnetdbg.txt"), "a100% donec");
    fFolder.Write("VQX.INI", "[Network]\nNetDbgFile=0\n");
    ASSERT_EQ(transport.mInitialise(), 0u);
    // The rewritten file has no LanBroadcast line, so the second mInitialise shows the setting
    // returning to on instead of keeping the earlier 0. The log now goes to standard error with a
    // line break after each message, where the file had none.
    EXPECT_TRUE(transport.mOptions().fLanBroadcast);
    testing::internal::CaptureStderr();
    NetDebugLog("%s", "a");
    NetDebugLog("%s", "b");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a\nb\n");
}

TEST_F(DirectPlay, ARefusedStartUpGivesThirtyAndNoObjects)
{
    SetPeerStartUpCheck([] { return false; });
    tDirectPlay transport;
    testing::internal::CaptureStderr();
    EXPECT_EQ(transport.mInitialise(), 30u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CoInitialize failed"), std::string::npos);
    EXPECT_FALSE(transport.mHasObject());
    EXPECT_FALSE(transport.mHasLobby());
}

TEST_F(DirectPlay, ScriptedConnectionsAreListedAndSelectedByTheirExactNames)
{
    mScript();
    tDirectPlay transport;
    ASSERT_EQ(transport.mInitialise(), 0u);
    tNetBase::tNames names;
    ASSERT_EQ(transport.mEnumConnections(names), 0u);
    // IPX is dropped because its initialisation fails, and Other because its GUID is not
    // recognised. The two TCP/IP entries share the name IP, and the later one wins, as the
    // description below shows.
    EXPECT_EQ(names, (tNetBase::tNames{"IP", "Modem", "Serial", "DPSim"}));
    const tConnectionDescription& ip = *transport.mDescriptions().at(kConnectionIp);
    EXPECT_EQ(ip.fDescription, "TCP/IP 2");
    EXPECT_EQ(ip.fInfo->fBlob, std::vector<uint8_t>({'t', 'c', 'p', '-', '2'}));
    for (const char* name : {"ip", "Tcp", "IPX"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(transport.mSelectConnection(name), 2u) << name;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("connectionDescription"), std::string::npos);
        EXPECT_EQ(transport.mCurrentConnection(), kNoConnection);
    }
    EXPECT_EQ(transport.mSelectConnection("IP"), 0u);
    // A second selection is refused with 8 while one is held, and the first stays current, so the
    // connection is closed before the next choice.
    EXPECT_EQ(transport.mSelectConnection("Modem"), 8u);
    EXPECT_EQ(transport.mCurrentConnection(), kConnectionIp);
    EXPECT_EQ(transport.mCloseConnection(), 0u);
    // An empty provider list empties the names too, so nothing is left of the four listed before,
    // yet Null can still be selected.
    fScript.fProviders.clear();
    ASSERT_EQ(transport.mEnumConnections(names), 0u);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(transport.mSelectConnection("Null"), 0u);
    EXPECT_EQ(transport.mCurrentConnection(), kConnectionNull);
}

// Records each connection event with the number of initialisations the script had seen by then,
// which tells whether the event came before or after the layer was initialised. fScript must be
// set before the first connection event, since mConnectionEvent reads through it.
class tEvents final : public tNetCallback {
public:
    void mPlayerEvent(uint32_t, const tPlayer&) override {}
    void mSessionEvent(uint32_t, const iString&, uint32_t, const tNetGuid&) override {}
    uint32_t mConnectionEvent(uint32_t code) override
    {
        fCodes.push_back(code);
        fAddressesBefore.push_back(fScript->fInitializedWith.size());
        return 0;
    }
    tScriptedPeerSession::tScript* fScript = nullptr;
    std::vector<uint32_t> fCodes;
    std::vector<std::size_t> fAddressesBefore;
};

TEST_F(DirectPlay, ModemAndSerialConnectionsTakeTheirDevicesAndSettings)
{
    mScript();
    // The length is given because construction from a plain literal would stop at the first null.
    // Courier and its null take 8 bytes, Hayes and its null 6, and the closing null 1: 15 in all.
    const std::string names("Courier\0Hayes\0\0", 15);
    std::vector<tPeerAddressElement> modemAddress{{kAddressModem, std::vector<uint8_t>(names.begin(), names.end())}};
    uint32_t size = 0;
    // The first call has no buffer and gives back the size needed; the second fills a buffer of
    // that size.
    JoinCompoundAddress(modemAddress.data(), 1, nullptr, size);
    fScript.fPlayerAddress.resize(size);
    JoinCompoundAddress(modemAddress.data(), 1, fScript.fPlayerAddress.data(), size);
    tEvents events;
    events.fScript = &fScript;
    tDirectPlay transport;
    ASSERT_EQ(transport.mInitialise(), 0u);
    transport.mSetCallback(&events);
    tNetBase::tNames listed;
    ASSERT_EQ(transport.mEnumConnections(listed), 0u);
    ASSERT_EQ(transport.mSelectConnection("Modem"), 0u);
    tNetBase::tNames devices;
    transport.mEnumDevices(devices, 0);
    EXPECT_EQ(devices, (tNetBase::tNames{"Courier", "Hayes"}));
    EXPECT_EQ(transport.mConnect("Hayes", "HOST", 0), 0u);
    EXPECT_TRUE(events.fCodes.empty());
    const auto& modem = static_cast<const tModemConnection&>(*transport.mDescriptions().at(kConnectionModem)->fInfo);
    EXPECT_EQ(modem.fModemName, "Hayes");
    EXPECT_EQ(modem.fElements[2].fSize, 1u);
    const std::size_t before = fScript.fInitializedWith.size();
    EXPECT_EQ(transport.mConnect("Courier", "5551234", 0), 0u);
    // The dial, then the search of the line's sessions: found, they are asked for again.
    ASSERT_EQ(events.fCodes, (std::vector<uint32_t>{5304, 5200}));
    EXPECT_EQ(events.fAddressesBefore[0], before);  // raised before the dialling initialisation
    EXPECT_EQ(fScript.fInitializedWith.size(), before + 1);
    EXPECT_EQ(fScript.fCalls["EnumSessions"], 2);
    // A second dial on the open line builds no address and only searches.
    const std::pair<tPeerResult, uint32_t> searches[] = {{kDpErrConnecting, 5305}, {kDpErrGeneric, 5201}};
    for (const auto& [result, code] : searches) {
        events.fCodes.clear();
        // The scripted result picks the branch in mEnumSessionsWithStatus: still connecting gives
        // 5305 and another failure 5201, with no second search in either case.
        fScript.fResults["EnumSessions"] = {result};
        transport.mConnect("Courier", "5551234", 0);
        EXPECT_EQ(events.fCodes, std::vector<uint32_t>{code});
        EXPECT_EQ(fScript.fInitializedWith.size(), before + 1);
    }
    transport.mHangUp();
    transport.mCloseConnection();
    ASSERT_EQ(transport.mSelectConnection("Serial"), 0u);
    // The second argument makes no difference to the settings: with 9600 the rate is still 115200.
    for (const char* second : {"", "9600"}) {
        EXPECT_EQ(transport.mConnect("COM9", second, 0), 0u);
        const auto& serial =
            static_cast<const tSerialConnectionInfo&>(*transport.mDescriptions().at(kConnectionSerial)->fInfo);
        EXPECT_EQ(serial.fSettings.fBaudRate, 115200u);
        EXPECT_EQ(serial.fSettings.fParity, 0u);
        EXPECT_EQ(serial.fSettings.fStopBits, 0u);
        EXPECT_EQ(serial.fSettings.fFlowControl, 4u);
        EXPECT_EQ(serial.fSettings.fPort, 0u);
    }
}

TEST_F(DirectPlay, TheLayerListsIpAndConnectsItOnLoopback)
{
    tDirectPlay transport;
    ASSERT_EQ(transport.mInitialise(), 0u);
    tNetBase::tNames names;
    ASSERT_EQ(transport.mEnumConnections(names), 0u);
    EXPECT_EQ(names, tNetBase::tNames{"IP"});
    ASSERT_EQ(transport.mSelectConnection("IP"), 0u);
    tNetSocket probe;
    probe.Open(tNetSocket::eKind::kDatagram);
    // Port 0 asks the system for a free port; the probe is closed before the transport uses the
    // number, so the two do not compete for it.
    probe.Bind(0, false);
    const uint16_t port = probe.LocalPort();
    probe.Close();
    EXPECT_EQ(transport.mConnect("", "127.0.0.1", port), 0u);
    EXPECT_EQ(transport.mConnect("", "127.0.0.1", port), 6u);
    EXPECT_TRUE(transport.mHasObject());

    // mInitialise is not called on this one, so listing and selecting are shown to work without
    // it; the failed connect then leaves neither object nor lobby.
    tDirectPlay named;
    ASSERT_EQ(named.mEnumConnections(names), 0u);
    ASSERT_EQ(named.mSelectConnection("IP"), 0u);
    testing::internal::CaptureStderr();
    EXPECT_EQ(named.mConnect("", "host.example", port), 22u);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(named.mHasObject());
    EXPECT_FALSE(named.mHasLobby());
}

}  // namespace nDirectPlayTest
