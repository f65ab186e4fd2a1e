/*
 * Checks the connection records: address elements built from user input, modem lists split into
 * names, serial ports probed and providers mapped to kinds. A record starts from the provider's
 * blob, and mSetAddress switches it over to elements, which the session layer's own functions then
 * join and read back. A serial record probes the ports while it is constructed, so the device
 * paths have to be set before that. Those paths live outside the records, so the test that sets
 * them also resets them.
 */
#include "network/transport/ConnectionInfo.h"

#include "platform/SerialPort.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/PseudoTerminalTestSupport.h"

#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace nConnectionInfoTest {

using namespace direct_play;

std::string ElementText(const tAddressElement& element)
{
    return std::string(static_cast<const char*>(element.fData), element.fSize);
}

TEST(ConnectionInfo, TcpIpAddresses)
{
    tTcpIpConnectionInfo info(nPlatform::kTcpIpProvider, 16, nPlatform::kTcpIpProvider.fBytes.data());
    EXPECT_EQ(info.fUseBlob, 1);
    EXPECT_EQ(info.fBlob.size(), 16u);
    info.mSetAddress("", 0);
    EXPECT_EQ(info.fUseBlob, 0);
    ASSERT_EQ(info.fElementCount, 2);
    EXPECT_EQ(info.fElements[1].fType, nPlatform::kAddressINet);
    // An empty host still takes one byte, its terminator. Port 0 adds no element, hence two
    // elements here and three once 2300 is given.
    EXPECT_EQ(info.fElements[1].fSize, 1u);
    {
        std::string host = "127.0.0.1";
        info.mSetAddress(host, 2300);
        // The caller's string is overwritten and then destroyed before the elements are read, so
        // an element pointing into it, not into the record's own copy, would fail below.
        host.assign(40, 'z');
    }
    ASSERT_EQ(info.fElementCount, 3);
    EXPECT_EQ(ElementText(info.fElements[1]), std::string("127.0.0.1", 10));
    const auto* port = static_cast<const uint8_t*>(info.fElements[2].fData);
    // The port lies low byte first: 2300 is 0x08FC, so the bytes are 0xFC and 0x08.
    EXPECT_EQ(port[0] | (port[1] << 8), 2300);
    // What the elements make is an address the session layer reads.
    const std::vector<nPlatform::tPeerAddressElement> elements = info.mElements();
    uint32_t size = 0;
    // With a null buffer the call reports the needed size; the second call fills a buffer of that
    // size.
    nPlatform::JoinCompoundAddress(elements.data(), 3, nullptr, size);
    std::vector<uint8_t> address(size);
    ASSERT_EQ(nPlatform::JoinCompoundAddress(elements.data(), 3, address.data(), size), nPlatform::kDpOk);
    nPlatform::tPeerInetAddress inet;
    ASSERT_EQ(nPlatform::ReadInetAddress(address.data(), size, inet), nPlatform::kDpOk);
    EXPECT_EQ(inet.fHost, 0x7F000001u);
    EXPECT_EQ(inet.fPort, 2300);
}

TEST(ConnectionInfo, ModemAndSerialAddresses)
{
    tModemConnection modem(kProviderModem, 0, nullptr);
    modem.mSetAddress("Courier", "");
    ASSERT_EQ(modem.fElementCount, 3);
    EXPECT_EQ(modem.fElements[2].fType, nPlatform::kAddressPhone);
    EXPECT_EQ(modem.fElements[2].fSize, 1u);
    modem.mSetAddress("Courier", "5551234");
    EXPECT_EQ(ElementText(modem.fElements[2]), std::string("5551234", 8));

    tSerialConnectionInfo serial(kProviderSerial, 0, nullptr);
    serial.mSetAddress(tComPortEntry{"COM2", 2}, 12, 0, 0, 4);
    EXPECT_EQ(serial.fSettings.fPort, 2u);
    EXPECT_EQ(serial.fSettings.fBaudRate, 115200u);
    EXPECT_EQ(serial.fSettings.fParity, 0u);
    EXPECT_EQ(serial.fSettings.fStopBits, 0u);
    EXPECT_EQ(serial.fSettings.fFlowControl, 4u);
    ASSERT_EQ(serial.fElementCount, 2);
    EXPECT_EQ(serial.fElements[1].fSize, 20u);
    // Rate index 15 gives the same 115200 as 12, and the 1 and 2 after it both come out as 2, so
    // the arguments are not simply stored as given.
    serial.mSetAddress(tComPortEntry{"COM2", 2}, 15, 1, 2, 1);
    EXPECT_EQ(serial.fSettings.fBaudRate, 115200u);
    EXPECT_EQ(serial.fSettings.fParity, 2u);
    EXPECT_EQ(serial.fSettings.fStopBits, 2u);
    EXPECT_EQ(serial.fSettings.fFlowControl, 1u);
}

TEST(ConnectionInfo, ModemChunks)
{
    struct tCase {
        nPlatform::tPeerGuid fType;
        std::string fChunk;
        std::vector<iString> fNames;
    };
    // An empty string ends a list, so the first chunk gives A and B. In the second, BC runs to the
    // end of the chunk without a terminator and is dropped. A chunk of another type adds nothing,
    // yet the callback still returns true.
    const std::vector<tCase> cases = {
        {nPlatform::kAddressModem, std::string("A\0B\0\0", 5), {"A", "B"}},
        {nPlatform::kAddressModem, std::string("A\0BC", 4), {"A"}},
        {nPlatform::kAddressPhone, std::string("A\0B\0\0", 5), {}},
    };
    for (const tCase& test : cases) {
        std::vector<iString> names;
        const std::vector<char> chunk(test.fChunk.begin(), test.fChunk.end());  // exactly its size
        EXPECT_TRUE(EnumModemsCallback(test.fType, static_cast<uint32_t>(chunk.size()), chunk.data(), &names));
        EXPECT_EQ(names, test.fNames);
    }
    EXPECT_FALSE(EnumModemsCallback(nPlatform::kAddressModem, 0, nullptr, nullptr));
}

TEST(ConnectionInfo, TheSerialProbeListsOnlyFreePorts)
{
    const nPlatform::tTestFolder folder;
    nPlatform::tTestPseudoTerminal com1, com3, com4;
    ASSERT_FALSE(com1.mTerminal().empty());
    nPlatform::SetComDevicePath(1, com1.mTerminal());
    nPlatform::SetComDevicePath(2, folder / "absent");
    nPlatform::SetComDevicePath(3, com3.mTerminal());
    nPlatform::SetComDevicePath(4, com4.mTerminal());
    // An flock belongs to the open file description, so this lock shuts out the probe even within
    // one process. O_NONBLOCK keeps the open from waiting for a carrier.
    const int holder = ::open(com3.mTerminal().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // The constructor runs the probe, so the holder must stay open until it returns; closing it
    // gives up the lock.
    tSerialConnectionInfo serial(kProviderSerial, 0, nullptr);
    ::close(holder);
    ASSERT_EQ(serial.fPorts.size(), 2u);
    EXPECT_EQ(serial.fPorts[0].fName, "COM1");
    EXPECT_EQ(serial.fPorts[0].fNumber, 1);
    // Names keep the port's number, not its place in the list: with 2 absent and 3 locked, the
    // second entry is COM4.
    EXPECT_EQ(serial.fPorts[1].fName, "COM4");
    // The probe keeps nothing open: the port can be locked again at once.
    const int again = ::open(com1.mTerminal().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(again, 0);
    EXPECT_EQ(::flock(again, LOCK_EX | LOCK_NB), 0);
    ::close(again);
    for (int port = 1; port <= 4; ++port)
        nPlatform::SetComDevicePath(port, "");
}

TEST(ConnectionInfo, ProvidersAndTheirKinds)
{
    iString name;
    EXPECT_EQ(ConnectionKindOf(nPlatform::kTcpIpProvider, name), kConnectionIp);
    EXPECT_EQ(name, "IP");
    EXPECT_EQ(ConnectionKindOf(kProviderSimulator, name), kConnectionSimulator);
    EXPECT_EQ(name, "DPSim");
    // Still holds "DPSim" from the call above; cleared so that an empty name afterwards shows
    // nothing was written for the unknown provider.
    name.clear();
    EXPECT_EQ(ConnectionKindOf(nPlatform::tPeerGuid{}, name), kNoConnection);
    EXPECT_TRUE(name.empty());
}

}  // namespace nConnectionInfoTest
