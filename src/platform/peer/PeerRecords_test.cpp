/*
 * Checks the layer's byte formats by writing values, reading them back and comparing fields.
 * Player records and enumeration replies are also cut at every shorter length, and compound
 * addresses by their last byte, to show that partial input is refused. The address test is a
 * table: each row gives the elements to join and the result and fields expected from
 * ReadInetAddress.
 */
#include "platform/peer/PeerAddress.h"
#include "platform/peer/PeerEnumeration.h"
#include "platform/peer/PeerSystemMessages.h"

#include <gtest/gtest.h>

namespace {

using namespace nPlatform;

TEST(PeerRecords, PlayerRecordRoundTripsAndRefusesEveryCut)
{
    tPeerPlayerRecord record;
    record.fType = kSysCreatePlayerOrGroup;
    record.fId = 7;
    record.fFlags = kPlayerSpectator;
    record.fCurrentPlayers = 2;
    record.fName = {"Kiri", "kiri.local"};
    record.fData.assign(36, 0xA5);
    const std::vector<uint8_t> bytes = WritePlayerRecord(record);
    tPeerPlayerRecord read;
    ASSERT_TRUE(ReadPlayerRecord(bytes.data(), static_cast<uint32_t>(bytes.size()), read));
    EXPECT_EQ(read.fId, 7u);
    EXPECT_EQ(read.fName.fShort, "Kiri");
    EXPECT_EQ(read.fName.fLong, "kiri.local");
    EXPECT_EQ(read.fData, record.fData);
    // Runs from the empty input to one byte short of the whole record.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        tPeerPlayerRecord untouched;
        // A marker value: it must survive, which shows that a refused read does not write the
        // caller's record.
        untouched.fId = 99;
        EXPECT_FALSE(ReadPlayerRecord(bytes.data(), static_cast<uint32_t>(cut), untouched)) << cut;
        EXPECT_EQ(untouched.fId, 99u);
    }
}

TEST(PeerRecords, EnumerationRepliesCarryNoPasswordAndReadOnlyWhole)
{
    tEnumReply reply;
    reply.fNonce = 0x1122334455667788ull;
    reply.fDesc.fName = "Skirmish";
    reply.fDesc.fPassword = "hunter2";
    reply.fDesc.fMaxPlayers = 6;
    reply.fDesc.fCurrentPlayers = 1;
    reply.fDesc.fUser = {1, 2, 3, 4};
    reply.fPasswordRequired = true;
    reply.fLinkPort = 4000;
    reply.fPlayers = {{2, "Kiri"}};
    const std::vector<uint8_t> bytes = EncodeEnumReply(reply);
    // std::search answers the end when the password's bytes occur nowhere in the datagram.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), reply.fDesc.fPassword.begin(), reply.fDesc.fPassword.end()),
              bytes.end());
    tEnumReply read;
    ASSERT_TRUE(DecodeEnumReply(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.fDesc.fName, "Skirmish");
    EXPECT_TRUE(read.fDesc.fPassword.empty());
    EXPECT_EQ(read.fDesc.fUser[3], 4u);
    EXPECT_TRUE(read.fPasswordRequired);
    EXPECT_EQ(read.fPlayers.at(0).second, "Kiri");
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(DecodeEnumReply(bytes.data(), cut, read)) << cut;
    // A reply begins with kEnumReplyMagic, so the request decoder must not take it.
    tEnumRequest request;
    EXPECT_FALSE(DecodeEnumRequest(bytes.data(), bytes.size(), request));
}

TEST(PeerRecords, InetAddresses)
{
    // Copies the string by its length, zero bytes included; that is why the rows below give
    // explicit lengths where the data holds a terminator.
    const auto element = [](const tPeerGuid& type, const std::string& data) {
        return tPeerAddressElement{type, std::vector<uint8_t>(data.begin(), data.end())};
    };
    const std::string provider(kTcpIpProvider.fBytes.begin(), kTcpIpProvider.fBytes.end());
    struct tCase {
        std::vector<tPeerAddressElement> fElements;
        tPeerResult fResult;
        bool fHasHost;
        uint32_t fHost;
        bool fHasPort;
        uint16_t fPort;
    };
    const std::vector<tCase> cases = {
        {{element(kAddressServiceProvider, provider), element(kAddressINet, std::string(1, '\0'))},
         kDpOk,
         false,
         0,
         false,
         0},
        {{element(kAddressServiceProvider, provider), element(kAddressINet, std::string("127.0.0.1\0", 10)),
          element(kAddressINetPort, std::string("\xFC\x08", 2))},
         kDpOk,
         true,
         0x7F000001,
         true,
         2300},
        {{element(kAddressServiceProvider, provider), element(kAddressINet, std::string("host.example\0", 13))},
         kDpErrInvalidParams,
         false,
         0,
         false,
         0},
        {{element(kAddressServiceProvider, std::string(16, 'x'))}, kDpErrUnavailable, false, 0, false, 0},
        {{element(kAddressINet, std::string(1, '\0'))}, kDpErrUnavailable, false, 0, false, 0},
    };
    for (const tCase& test : cases) {
        // The first call has no buffer and only learns the size needed; the second fills a buffer
        // of exactly that size.
        uint32_t size = 0;
        ASSERT_EQ(
            JoinCompoundAddress(test.fElements.data(), static_cast<uint32_t>(test.fElements.size()), nullptr, size),
            kDpErrBufferTooSmall);
        std::vector<uint8_t> address(size);
        ASSERT_EQ(JoinCompoundAddress(test.fElements.data(), static_cast<uint32_t>(test.fElements.size()),
                                      address.data(), size),
                  kDpOk);
        tPeerInetAddress inet;
        EXPECT_EQ(ReadInetAddress(address.data(), size, inet), test.fResult);
        // The host and port fields are compared only for rows that read well.
        if (test.fResult == kDpOk) {
            EXPECT_EQ(inet.fHasHost, test.fHasHost);
            EXPECT_EQ(inet.fHost, test.fHost);
            EXPECT_EQ(inet.fHasPort, test.fHasPort);
            EXPECT_EQ(inet.fPort, test.fPort);
        }
        // Holds for every row, even those that answer kDpErrUnavailable when whole: a damaged
        // address is reported ahead of an unsuitable provider.
        EXPECT_EQ(ReadInetAddress(address.data(), size - 1, inet), kDpErrInvalidParams);
    }
    tPeerInetAddress blob;
    // The bare 16 bytes of the provider's GUID, with no compound address around them, also read as
    // an address without a host.
    EXPECT_EQ(ReadInetAddress(kTcpIpProvider.fBytes.data(), 16, blob), kDpOk);
    EXPECT_FALSE(blob.fHasHost);
}

}  // namespace
