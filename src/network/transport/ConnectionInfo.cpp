/*
 * Describes each kind of connection and builds its address as a short list of typed elements. A
 * mSetAddress call stores its strings or numbers in the object, restarts the list, adds the
 * provider element and then the details, and ends by clearing fUseBlob, which marks the built
 * address as the one to use instead of the blob. Elements hold pointers, not copies, so the stored
 * members must stay unchanged until the address is rebuilt; mElements makes the independent copy.
 * Separate functions map a provider to its kind and name, and split a modem chunk into names.
 */
#include "network/transport/ConnectionInfo.h"

#include "network/transport/ExpandedExceptions.h"
#include "platform/LittleEndian.h"
#include "platform/SerialPort.h"

#include <cstring>

namespace direct_play {

namespace {

// {685BC400-9D2C-11CF-A9CD-00AA006886E3}
const tGuid kIpxBytes{{0x00, 0xC4, 0x5B, 0x68, 0x2C, 0x9D, 0xCF, 0x11, 0xA9, 0xCD, 0x00, 0xAA, 0x00, 0x68, 0x86, 0xE3}};
// {44EAA760-CB68-11CF-9C4E-00A0C905425E}
const tGuid kModemBytes{
    {0x60, 0xA7, 0xEA, 0x44, 0x68, 0xCB, 0xCF, 0x11, 0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
// {0F1D6860-88D9-11CF-9C4E-00A0C905425E}
const tGuid kSerialBytes{
    {0x60, 0x68, 0x1D, 0x0F, 0xD9, 0x88, 0xCF, 0x11, 0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
// {E65D93E1-F76E-11D0-8A93-00609797FC57}
const tGuid kSimulatorBytes{
    {0xE1, 0x93, 0x5D, 0xE6, 0x6E, 0xF7, 0xD0, 0x11, 0x8A, 0x93, 0x00, 0x60, 0x97, 0x97, 0xFC, 0x57}};

// Callers pass positions in this table, not rates: index 6 is 9600 and index 12 is 115200.
// Inserting or reordering an entry changes what every later index means.
constexpr std::array<uint32_t, 15> kBaudRates{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                              19200, 38400, 56000, 57600, 115200, 128000, 256000};
// Not in numeric order: index 1 gives 2 and index 2 gives 1, so an index must not be used as the
// value itself.
constexpr std::array<uint32_t, 4> kParities{0, 2, 1, 3};
constexpr std::array<uint32_t, 3> kStopBits{0, 1, 2};
constexpr std::array<uint32_t, 5> kFlowControls{0, 1, 2, 3, 4};

// An index at or past count returns kept, so a bad choice leaves the earlier setting in place
// instead of reading past the table.
uint32_t Pick(const uint32_t* table, std::size_t count, uint32_t index, uint32_t kept)
{
    return index < count ? table[index] : kept;
}

}  // namespace

// A namespace-scope const is private to its file by default; the extern declarations in the header
// are what make these four visible elsewhere. They copy constants defined above in the same file,
// so those are initialised first.
const tGuid kProviderIpx = kIpxBytes;
const tGuid kProviderModem = kModemBytes;
const tGuid kProviderSerial = kSerialBytes;
const tGuid kProviderSimulator = kSimulatorBytes;

// Copies the blob, so the caller's buffer need not outlive the call. A zero size or a null pointer
// leaves fBlob empty, while fUseBlob still starts at 1 until an address is built.
tConnectionInfo::tConnectionInfo(const tGuid& provider, uint32_t blobSize, const void* blob, uint32_t kind)
    : fKind(kind),
      fProvider(provider)
{
    if (blobSize != 0 && blob != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(blob);
        fBlob.assign(bytes, bytes + blobSize);
    }
}

// Copies each element's bytes, so the result stays valid after the connection object changes its
// address or is destroyed.
std::vector<nPlatform::tPeerAddressElement> tConnectionInfo::mElements() const
{
    std::vector<nPlatform::tPeerAddressElement> elements;
    for (uint8_t i = 0; i < fElementCount; ++i) {
        const auto* bytes = static_cast<const uint8_t*>(fElements[i].fData);
        elements.push_back({fElements[i].fType, std::vector<uint8_t>(bytes, bytes + fElements[i].fSize)});
    }
    return elements;
}

void tConnectionInfo::mStartAddress()
{
    // Only the count is reset. Old entries stay in the array but are not read, since readers stop
    // at fElementCount.
    fElementCount = 0;
}

// Stores the pointer as given, so data must point to something that lives as long as the address:
// a member of this object or a constant, never a local. The check comes before the write, so a
// fourth element throws and leaves the three in place.
void tConnectionInfo::mAddElement(const tGuid& type, uint32_t size, const void* data)
{
    if (fElementCount >= fElements.size())
        throw ExpandedExceptions::TLogicError("Too many address elements", ExpandedExceptions::TLocation{});
    fElements[fElementCount++] = tAddressElement{type, size, data};
}

tTcpIpConnectionInfo::tTcpIpConnectionInfo(const tGuid& provider, uint32_t blobSize, const void* blob)
    : tConnectionInfo(provider, blobSize, blob, kConnectionIp)
{
}

void tTcpIpConnectionInfo::mSetAddress(const iString& host, uint16_t port)
{
    // The text is stored first because the element below points into fHost; pointing at the
    // caller's string would dangle once that string is gone.
    fHost = host;
    fPort = port;
    mStartAddress();
    mAddElement(nPlatform::kAddressServiceProvider, 16, nPlatform::kTcpIpProvider.fBytes.data());
    mAddElement(nPlatform::kAddressINet, static_cast<uint32_t>(fHost.size() + 1), fHost.c_str());
    nPlatform::PutLittleEndian(fPortBytes.data(), fPort);
    // Port 0 means no port was chosen, so the element is left out and the address has two
    // elements. Port 2300 adds a third with the bytes FC 08.
    if (fPort != 0)
        mAddElement(nPlatform::kAddressINetPort, 2, fPortBytes.data());
    mEndAddress();
}

tIPXConnectionInfo::tIPXConnectionInfo(const tGuid& provider, uint32_t blobSize, const void* blob)
    : tConnectionInfo(provider, blobSize, blob, kConnectionIpx)
{
}

void tIPXConnectionInfo::mSetAddress()
{
    mStartAddress();
    mAddElement(nPlatform::kAddressServiceProvider, 16, kProviderIpx.fBytes.data());
    mEndAddress();
}

tModemConnection::tModemConnection(const tGuid& provider, uint32_t blobSize, const void* blob)
    : tConnectionInfo(provider, blobSize, blob, kConnectionModem)
{
}

// Provider, modem and phone fill all three places, so another element here would make mAddElement
// throw. An empty name or number is still sent, as a single zero byte.
void tModemConnection::mSetAddress(const iString& modem, const iString& phone)
{
    fModemName = modem;
    fPhoneNumber = phone;
    mStartAddress();
    mAddElement(nPlatform::kAddressServiceProvider, 16, kProviderModem.fBytes.data());
    mAddElement(nPlatform::kAddressModem, static_cast<uint32_t>(fModemName.size() + 1), fModemName.c_str());
    mAddElement(nPlatform::kAddressPhone, static_cast<uint32_t>(fPhoneNumber.size() + 1), fPhoneNumber.c_str());
    mEndAddress();
}

tSerialConnectionInfo::tSerialConnectionInfo(const tGuid& provider, uint32_t blobSize, const void* blob)
    : tConnectionInfo(provider, blobSize, blob, kConnectionSerial)
{
    // The ports are probed once, at construction; one that is freed or taken later does not change
    // the list. If only 1 and 3 are free, COM3 sits at index 1, so use fNumber rather than the
    // position.
    for (uint8_t port = 1; port <= 4; ++port) {
        if (nPlatform::ComPortFree(port))
            fPorts.push_back(tComPortEntry{"COM" + std::to_string(port), port});
    }
}

void tSerialConnectionInfo::mSetAddress(const tComPortEntry& port, uint32_t baud, uint32_t parity, uint32_t stop,
                                        uint32_t flow)
{
    fSettings.fPort = port.fNumber;
    // Each index outside its table keeps the value from the previous call, or 0 if there was none.
    fSettings.fBaudRate = Pick(kBaudRates.data(), kBaudRates.size(), baud, fSettings.fBaudRate);
    fSettings.fParity = Pick(kParities.data(), kParities.size(), parity, fSettings.fParity);
    fSettings.fStopBits = Pick(kStopBits.data(), kStopBits.size(), stop, fSettings.fStopBits);
    fSettings.fFlowControl = Pick(kFlowControls.data(), kFlowControls.size(), flow, fSettings.fFlowControl);
    // The words follow the layout of tComPortAddress, with stop bits before parity, while the
    // parameters have parity first. Port 2 with baud 12, parity 1, stop 0 and flow 0 gives 2,
    // 115200, 0, 2, 0. Five words of 4 bytes fill the 20 bytes of fSettingsBytes.
    const uint32_t words[] = {fSettings.fPort, fSettings.fBaudRate, fSettings.fStopBits, fSettings.fParity,
                              fSettings.fFlowControl};
    for (std::size_t i = 0; i < 5; ++i)
        nPlatform::PutLittleEndian(fSettingsBytes.data() + 4 * i, words[i]);
    mStartAddress();
    mAddElement(nPlatform::kAddressServiceProvider, 16, kProviderSerial.fBytes.data());
    mAddElement(nPlatform::kAddressComPort, 20, fSettingsBytes.data());
    mEndAddress();
}

// For an unknown provider name is left as it was, so callers must check the kind before using it.
// The null connection has no entry here, so kConnectionNull is never returned.
uint32_t ConnectionKindOf(const tGuid& provider, iString& name)
{
    struct tKnown {
        const tGuid* fProvider;
        uint32_t fKind;
        const char* fName;
    };
    const tKnown known[] = {{&nPlatform::kTcpIpProvider, kConnectionIp, "IP"},
                            {&kProviderIpx, kConnectionIpx, "IPX"},
                            {&kProviderModem, kConnectionModem, "Modem"},
                            {&kProviderSerial, kConnectionSerial, "Serial"},
                            {&kProviderSimulator, kConnectionSimulator, "DPSim"}};
    for (const tKnown& entry : known) {
        if (*entry.fProvider == provider) {
            name = entry.fName;
            return entry.fKind;
        }
    }
    return kNoConnection;
}

bool EnumModemsCallback(const tGuid& type, uint32_t size, const void* data, void* context)
{
    // Without a list there is nowhere to put names, so false ends the enumeration; an element of
    // another type or without data returns true to go on to the next.
    if (context == nullptr)
        return false;
    if (type != nPlatform::kAddressModem || data == nullptr)
        return true;
    auto& names = *static_cast<std::vector<iString>*>(context);
    const auto* bytes = static_cast<const char*>(data);
    uint32_t at = 0;
    while (at < size) {
        // The search is limited to the bytes left, so a chunk without a final zero is not read
        // past its end.
        const void* end = std::memchr(bytes + at, 0, size - at);
        if (end == nullptr)
            break;  // a name cut before its terminator
        const auto length = static_cast<uint32_t>(static_cast<const char*>(end) - (bytes + at));
        if (length == 0)
            break;  // the empty name ends the list
        names.emplace_back(bytes + at, length);
        // Steps over the name and its zero. For the 6 bytes A 0 B C 0 0, the names found are "A"
        // at 0 and "BC" at 2; at 5 the empty name ends the loop.
        at += length + 1;
    }
    return true;
}

}  // namespace direct_play
