#pragma once
// What the transport knows of each connection the session layer offers: its description
// and its connection data, with the address built from the strings the network control
// gives (at most three elements, the data owned by the connection object).
#include "network/transport/NetPlayer.h"
#include "platform/peer/PeerAddress.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace direct_play {

using tGuid = nPlatform::tPeerGuid;

// Kinds of connection (5 is the null connection, which has no description; 7 is not built).
inline constexpr uint32_t kConnectionIp = 1;
inline constexpr uint32_t kConnectionIpx = 2;
inline constexpr uint32_t kConnectionModem = 3;
inline constexpr uint32_t kConnectionSerial = 4;
inline constexpr uint32_t kConnectionNull = 5;
inline constexpr uint32_t kConnectionSimulator = 6;
inline constexpr uint32_t kNoConnection = 0;

extern const tGuid kProviderIpx;
extern const tGuid kProviderModem;
extern const tGuid kProviderSerial;
extern const tGuid kProviderSimulator;

struct tAddressElement {
    tGuid fType;
    uint32_t fSize = 0;
    const void* fData = nullptr;
};

class tConnectionInfo {
public:
    tConnectionInfo(const tGuid& provider, uint32_t blobSize, const void* blob, uint32_t kind);
    virtual ~tConnectionInfo() = default;
    // The elements point into the object: it is never copied.
    tConnectionInfo(const tConnectionInfo&) = delete;
    tConnectionInfo& operator=(const tConnectionInfo&) = delete;

    uint32_t fKind;
    tGuid fProvider;
    uint8_t fUseBlob = 1;
    std::vector<uint8_t> fBlob;
    uint8_t fElementCount = 0;
    std::array<tAddressElement, 3> fElements{};

    // The elements as the session layer's lobby takes them.
    std::vector<nPlatform::tPeerAddressElement> mElements() const;

protected:
    void mStartAddress();
    // Raises ExpandedExceptions::TLogicError "Too many address elements" past three.
    void mAddElement(const tGuid& type, uint32_t size, const void* data);
    void mEndAddress() { fUseBlob = 0; }
};

class tTcpIpConnectionInfo : public tConnectionInfo {
public:
    tTcpIpConnectionInfo(const tGuid& provider, uint32_t blobSize, const void* blob);
    // Keeps its own copy of the host text.
    void mSetAddress(const iString& host, uint16_t port);

    iString fHost;
    uint16_t fPort = 0;
    std::array<uint8_t, 2> fPortBytes{};  // little-endian
};

class tIPXConnectionInfo : public tConnectionInfo {
public:
    tIPXConnectionInfo(const tGuid& provider, uint32_t blobSize, const void* blob);
    void mSetAddress();
};

class tModemConnection : public tConnectionInfo {
public:
    tModemConnection(const tGuid& provider, uint32_t blobSize, const void* blob);
    void mSetAddress(const iString& modem, const iString& phone);

    std::vector<iString> fModemNames;
    iString fModemName;
    iString fPhoneNumber;
};

struct tComPortEntry {
    iString fName;
    uint8_t fNumber = 0;
};

// The serial settings as the address carries them: five u32, little-endian.
struct tComPortAddress {
    uint32_t fPort = 0;
    uint32_t fBaudRate = 0;
    uint32_t fStopBits = 0;
    uint32_t fParity = 0;
    uint32_t fFlowControl = 0;
};

class tSerialConnectionInfo : public tConnectionInfo {
public:
    // Lists the COM ports 1 to 4 that open and that no other holder locked.
    tSerialConnectionInfo(const tGuid& provider, uint32_t blobSize, const void* blob);
    // Indexes into the tables of rates, parities, stop bits and flow controls; a rate
    // index outside the table keeps the rate.
    void mSetAddress(const tComPortEntry& port, uint32_t baud, uint32_t parity, uint32_t stop, uint32_t flow);

    std::vector<tComPortEntry> fPorts;
    tComPortAddress fSettings;
    std::array<uint8_t, 20> fSettingsBytes{};
};

struct tConnectionDescription {
    iString fName;
    iString fDescription;
    uint32_t fKind = kNoConnection;
    std::unique_ptr<tConnectionInfo> fInfo;
    uint8_t fValid = 0;

    bool mIsValid() const { return fValid != 0; }
};

// The kind and name of a provider (kind 0 for one the transport does not know).
uint32_t ConnectionKindOf(const tGuid& provider, iString& name);

// Appends each modem name of a modem chunk (zero-terminated names ended by an empty
// one, never read past size) to the list; other chunk types add nothing. Continues.
bool EnumModemsCallback(const tGuid& type, uint32_t size, const void* data, void* context);

}  // namespace direct_play
