/*
 * Brings up the peer session layer and takes a connection from enumeration to initialisation.
 * mInitialise starts the layer and reads the options, mEnumConnections fills a table of
 * descriptions keyed by kind, mSelectConnection records one kind, and mConnect writes the user's
 * address into that kind's record before mDPInitializeConnection hands it to the session object.
 * Session and lobby objects are made on first need and dropped by the release methods. Failed
 * checks are thrown as exceptions and logged in the method that met them. Except for "Null", a
 * connection can be selected only after an enumeration has found it.
 */
#include "network/transport/DirectPlay.h"

#include "network/transport/DirectPlayChecks.h"
#include "network/transport/DirectPlayError.h"
#include "network/transport/NetDebugLog.h"
#include "platform/ProfileFile.h"

#include <filesystem>
#include <system_error>

namespace direct_play {

using ExpandedExceptions::TLocation;
using ExpandedExceptions::TLogicError;
using ExpandedExceptions::TWindowsAPICallFailed;
using namespace nPlatform;
using nChecks::Check;
using nChecks::LogCaught;

const uint8_t kApplicationId[16] = {0xC0, 0x0C, 0x89, 0xDB, 0xFD, 0x8D, 0xD2, 0x11,
                                    0xAD, 0x33, 0x00, 0xA0, 0x24, 0xD7, 0x2E, 0x8F};

namespace {

// Set by the first object constructed and cleared when that same object is destroyed; other
// objects alive at that moment do not take its place. Both variables go together: the pointer is
// read and written under the mutex.
tDirectPlay* sInstance = nullptr;
std::mutex sInstanceMutex;

// Looks in the folder that is current at the time of the call, and gives the fallback when that
// folder can't be determined. Settings whose default is not 0 call this directly, since
// mReadIniInt fixes the fallback at 0.
int32_t ReadIniIntOr(const char* section, const char* key, int32_t fallback)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error)
        return fallback;
    return static_cast<int32_t>(GetProfileInt((folder / "VQX.INI").string(), section, key, fallback));
}

}  // namespace

tGuid ApplicationGuid()
{
    tGuid guid;
    std::copy(std::begin(kApplicationId), std::end(kApplicationId), guid.fBytes.begin());
    return guid;
}

tDirectPlay::tDirectPlay(tNetClockSource* clock) : fNetTime(clock)
{
    std::lock_guard lock(sInstanceMutex);
    if (sInstance == nullptr)
        sInstance = this;
}

tDirectPlay::~tDirectPlay()
{
    // Session and lobby objects go first, while the layer they came from is still running.
    // PeerShutDown then pairs with the one successful PeerStartUp, and is left out if there was
    // none.
    mDPRelease();
    {
        std::lock_guard lock(sInstanceMutex);
        if (sInstance == this)
            sInstance = nullptr;
    }
    if (fStarted)
        PeerShutDown();
}

tDirectPlay* tDirectPlay::GetInstance(int)
{
    std::lock_guard lock(sInstanceMutex);
    return sInstance;
}

int32_t tDirectPlay::mReadIniInt(const char* section, const char* key)
{
    return ReadIniIntOr(section, key, 0);
}

// Can be called again: fStarted keeps the layer from being started twice, and mShutdown leaves it
// set, so the layer itself stays up until the destructor. A standard exception becomes
// kNetStartFailed; anything else is logged and passed on after the release.
uint32_t tDirectPlay::mInitialise()
{
    try {
        if (!fStarted) {
            if (!PeerStartUp())
                throw TWindowsAPICallFailed("CoInitialize failed", TLocation{});
            fStarted = true;
        }
        fMulticastServer = mReadIniInt("Network", "MulticastServer") != 0 ? 1 : 0;
        SetNetDebugFile(mReadIniInt("Network", "NetDbgFile") != 0 ? "dpnetdbg.txt" : "");
        const int32_t port = ReadIniIntOr("Network", "SessionPort", 27200);
        // The range is checked before the cast because the cast would wrap: 70000 would become
        // 4464. Zero, negative and too large values all give 27200. The options reach a session
        // object when mDPCreateObject makes it, so one that already exists keeps its old ones.
        fOptions.fSessionPort = port > 0 && port <= 0xFFFF ? static_cast<uint16_t>(port) : 27200;
        fOptions.fLanBroadcast = ReadIniIntOr("Network", "LanBroadcast", 1) != 0;
        return 0;
    } catch (const std::exception& error) {
        LogCaught(error);
        mDPRelease();
        return kNetStartFailed;
    } catch (...) {
        NetDebugLog("%s", "Unhandled Exception!!!");
        mDPRelease();
        throw;
    }
}

uint32_t tDirectPlay::mShutdown()
{
    // Ends the receive thread before mDPRelease, whose first step may be to destroy a group, ahead
    // of its own stop of the thread.
    mStopReceiveThread();
    mDPRelease();
    return 0;
}

// Keeps the bare pointer without owning it, so the callback must outlive its use here or be
// replaced. Null is allowed: mConnect tests for it before reporting an event.
uint32_t tDirectPlay::mSetCallback(tNetCallback* callback)
{
    fCallback = callback;
    return 0;
}

uint32_t tDirectPlay::mSetPlayerNames(const iString& shortName, const iString& longName)
{
    fPlayerShortName = shortName;
    fPlayerLongName = longName;
    return 0;
}

// Does nothing if the object exists. Failure is logged and not returned, so callers have to test
// fDirectPlayObject afterwards, as mDPEnumConnections and mDPInitializeConnection do.
void tDirectPlay::mDPCreateObject()
{
    if (fDirectPlayObject != nullptr)
        return;
    try {
        fDirectPlayObject = CreatePeerSession();
        if (fDirectPlayObject == nullptr)
            throw TWindowsAPICallFailed("CoCreateInstance failed", TLocation{});
        fDirectPlayObject->SetOptions(fOptions);
    } catch (const std::exception& error) {
        LogCaught(error);
        fDirectPlayObject.reset();
    }
}

void tDirectPlay::mDPReleaseObject()
{
    // The receive thread reads the object: it ends first.
    mStopReceiveThread();
    fDirectPlayObject.reset();
    // The initialisation belonged to the object just dropped; a new one has to go through
    // mDPInitializeConnection again.
    fConnectionInitialised = false;
}

void tDirectPlay::mDPCreateLobby()
{
    if (fDirectPlayLobby != nullptr)
        return;
    try {
        fDirectPlayLobby = CreatePeerLobby();
        if (fDirectPlayLobby == nullptr)
            throw TWindowsAPICallFailed("CoCreateInstance failed", TLocation{});
    } catch (const std::exception& error) {
        LogCaught(error);
        mDPReleaseLobby();
    }
}

void tDirectPlay::mDPReleaseLobby()
{
    fDirectPlayLobby.reset();
}

// The order matters: the internal group is destroyed while the session object still exists, and
// its entry is reset so that a repeated release does not destroy it twice. Clearing the
// descriptions invalidates pointers obtained from mDescription or mDPEnumConnections.
void tDirectPlay::mDPRelease()
{
    if (fMulticastServer != 0 && fInternalGroup.fDpid != 0) {
        mDPDestroyGroup(fInternalGroup.fDpid);
        fInternalGroup = tGroupEntry{};
    }
    mDPReleaseObject();
    mDPReleaseLobby();
    fConnectionDescriptions.clear();
}

// Builds one description per known provider. Whether it works is found by initialising a throwaway
// session with the provider's own data. A provider that fails is still recorded, with fValid 0,
// and is filtered out later. False is returned only without a context or a probe session; an
// unknown provider gives true so the enumeration goes on.
bool tDirectPlay::EnumConnectionsCallback(const tGuid& provider, const void* data, uint32_t size, const iString& name,
                                          uint32_t, void* context)
{
    if (context == nullptr)
        return false;
    std::unique_ptr<tPeerSession> probe = CreatePeerSession();
    if (probe == nullptr)
        return false;
    const bool valid = probe->InitializeConnection(data, size, 0) == kDpOk;
    // Dropped before the record is built, so nothing the probe may hold is in the way when a
    // serial record's constructor probes the ports itself.
    probe.reset();
    auto record = std::make_unique<tConnectionDescription>();
    record->fDescription = name;
    record->fKind = ConnectionKindOf(provider, record->fName);
    switch (record->fKind) {
    case kConnectionIp:
    // The simulator shares the TCP/IP record, but mConnect sets no address on it, so its record
    // goes to the layer as constructed here.
    case kConnectionSimulator:
        record->fInfo = std::make_unique<tTcpIpConnectionInfo>(provider, size, data);
        break;
    case kConnectionIpx:
        record->fInfo = std::make_unique<tIPXConnectionInfo>(provider, size, data);
        break;
    case kConnectionModem:
        record->fInfo = std::make_unique<tModemConnection>(provider, size, data);
        break;
    case kConnectionSerial:
        record->fInfo = std::make_unique<tSerialConnectionInfo>(provider, size, data);
        break;
    default:
        return true;  // a provider the transport does not know
    }
    record->fValid = valid ? 1 : 0;
    auto& descriptions = *static_cast<tDescriptions*>(context);
    // One record per kind: a later provider of the same kind replaces the earlier one. std::move
    // is only a cast here, so fKind is read before the pointer changes hands.
    descriptions[record->fKind] = std::move(record);
    return true;
}

// Rebuilds the table from nothing, so pointers from an earlier enumeration are dead after this
// call. On success the caller gets a pointer to the member table, not a copy; on failure the
// output is left unset. A refused enumeration returns the layer's own code, and a missing session
// object returns kDpErrInvalidObject.
uint32_t tDirectPlay::mDPEnumConnections(const tGuid& application, tDescriptions** descriptions)
{
    tPeerResult result = kDpOk;
    mDPCreateObject();
    fConnectionDescriptions.clear();
    try {
        if (fDirectPlayObject == nullptr)
            throw TLogicError("fDirectPlayObject", TLocation{});
        result = fDirectPlayObject->EnumConnections(
            application,
            [this](const tGuid& provider, const void* data, uint32_t size, const std::string& name, uint32_t flags) {
                return EnumConnectionsCallback(provider, data, size, name, flags, &fConnectionDescriptions);
            },
            0);
        Check(result, "EnumConnections failed");
        // Runs last because it needs the modem description the enumeration has just stored. A
        // session-layer error in it is caught inside, so a faulty modem does not spoil the other
        // connections.
        mDPProbeModems();
        if (descriptions != nullptr)
            *descriptions = &fConnectionDescriptions;
    } catch (const tDirectPlayError& error) {
        LogCaught(error);
    } catch (const std::exception& error) {
        LogCaught(error);
        result = kDpErrInvalidObject;
    }
    return result;
}

uint32_t tDirectPlay::mEnumConnections(tNames& names)
{
    names.clear();
    tDescriptions* descriptions = nullptr;
    const tPeerResult result = mDPEnumConnections(ApplicationGuid(), &descriptions);
    if (result == kDpOk) {
        // The map is ordered by kind, so the names come out in the order of the kind values, not
        // in the order the providers were reported.
        for (const auto& [kind, description] : fConnectionDescriptions) {
            if (description->mIsValid())
                names.push_back(description->fName);
        }
    }
    return static_cast<uint32_t>(DirectPlayResultCode(result));
}

// Finds the modem names by initialising a temporary session with the modem provider's blob, asking
// it for the address of player 0 and letting the lobby split that address into chunks for
// EnumModemsCallback. The names go both to fModemNames, which mEnumDevices returns, and to the
// modem record, which mConnect searches.
void tDirectPlay::mDPProbeModems()
{
    fModemNames.clear();
    tConnectionDescription* modem = mDescription(kConnectionModem);
    if (modem == nullptr)
        return;
    std::unique_ptr<tPeerSession> probe;
    try {
        probe = CreatePeerSession();
        if (probe == nullptr)
            throw tDirectPlayError(kDpErrGeneric, "Fail to create temp DP Interface", TLocation{});
        const std::vector<uint8_t>& blob = modem->fInfo->fBlob;
        Check(probe->InitializeConnection(blob.data(), static_cast<uint32_t>(blob.size()), 0), "Fail Init Modem SP");
        uint32_t size = 0;
        // A size query with no buffer: "too small" is the expected answer here, so it must not be
        // treated as an error. A size of 0 means there is no address to split, and the list stays
        // empty.
        const tPeerResult sized = probe->GetPlayerAddress(0, nullptr, size);
        if (sized != kDpErrBufferTooSmall && sized != kDpOk)
            Check(sized, "GetPlayerAddress size");
        if (size > 0) {
            std::vector<uint8_t> address(size);
            Check(probe->GetPlayerAddress(0, address.data(), size), "GetPlayerAddress");
            mDPCreateLobby();
            if (fDirectPlayLobby == nullptr)
                throw tDirectPlayError(kDpErrInvalidObject, "EnumAddress for modem failed", TLocation{});
            Check(fDirectPlayLobby->EnumAddress(
                      [this](const tGuid& type, uint32_t chunk, const void* data) {
                          return EnumModemsCallback(type, chunk, data, &fModemNames);
                      },
                      address.data(), size),
                  "EnumAddress for modem failed");
        }
        // The cast holds because EnumConnectionsCallback stores nothing but a tModemConnection
        // under this kind. Names are appended, which suits a record freshly made by the
        // enumeration.
        auto& info = static_cast<tModemConnection&>(*modem->fInfo);
        info.fModemNames.insert(info.fModemNames.end(), fModemNames.begin(), fModemNames.end());
    } catch (const tDirectPlayError& error) {
        LogCaught(error);
    }
}

tConnectionDescription* tDirectPlay::mDescription(uint32_t kind)
{
    const auto found = fConnectionDescriptions.find(kind);
    return found == fConnectionDescriptions.end() ? nullptr : found->second.get();
}

// Only records the choice; no session object is touched until mConnect. A second selection is
// refused until mCloseConnection. "Null" needs no description, while an unknown word and a known
// one whose provider was not found both end as a null description and return kNetCheckFailed.
uint32_t tDirectPlay::mSelectConnection(const iString& name)
{
    if (fCurrentConnection != kNoConnection)
        return kNetAlreadySelected;
    if (name == "Null") {
        fCurrentConnection = kConnectionNull;
        return 0;
    }
    try {
        uint32_t kind = kNoConnection;
        const std::pair<const char*, uint32_t> names[] = {{"IP", kConnectionIp},
                                                          {"IPX", kConnectionIpx},
                                                          {"Modem", kConnectionModem},
                                                          {"Serial", kConnectionSerial},
                                                          {"DPSim", kConnectionSimulator}};
        for (const auto& [word, value] : names) {
            if (name == word)
                kind = value;
        }
        const tConnectionDescription* description = kind != kNoConnection ? mDescription(kind) : nullptr;
        if (description == nullptr)
            throw TLogicError("connectionDescription", TLocation{});
        if (!description->mIsValid())
            throw TLogicError("connectionDescription->mIsValid()", TLocation{});
        fCurrentConnection = description->fKind;
        return 0;
    } catch (const std::exception& error) {
        LogCaught(error);
        return kNetCheckFailed;
    }
}

// Initialises the session object in one of two ways: with the provider's blob as it was
// enumerated, or, once mSetAddress has cleared fUseBlob, with a compound address the lobby joins
// from the record's elements.
uint32_t tDirectPlay::mDPInitializeConnection(uint32_t kind)
{
    tPeerResult result = kDpOk;
    try {
        mDPCreateObject();
        const tConnectionDescription* description = mDescription(kind);
        if (description == nullptr)
            throw TLogicError("connectionDescription", TLocation{});
        if (!description->mIsValid())
            throw TLogicError("connectionDescription->mIsValid()", TLocation{});
        if (fDirectPlayObject == nullptr)
            throw TLogicError("fDirectPlayObject", TLocation{});
        const tConnectionInfo& info = *description->fInfo;
        if (info.fUseBlob != 0) {
            result =
                fDirectPlayObject->InitializeConnection(info.fBlob.data(), static_cast<uint32_t>(info.fBlob.size()), 0);
            Check(result, "InitializeConnection");
        } else {
            mDPCreateLobby();
            if (fDirectPlayLobby == nullptr)
                throw TLogicError("fDirectPlayLobby", TLocation{});
            const std::vector<tPeerAddressElement> elements = info.mElements();
            uint32_t size = 0;
            result = fDirectPlayLobby->CreateCompoundAddress(elements.data(), static_cast<uint32_t>(elements.size()),
                                                             nullptr, size);
            // Only "too small" is a good answer to the size query. Plain success would leave no
            // usable size and would pass Check, so it is turned into kDpErrGeneric first.
            if (result != kDpErrBufferTooSmall)
                Check(result == kDpOk ? kDpErrGeneric : result, "CreateCompoundAddres size failed");
            std::vector<uint8_t> address(size);
            result = fDirectPlayLobby->CreateCompoundAddress(elements.data(), static_cast<uint32_t>(elements.size()),
                                                             address.data(), size);
            Check(result, "CreateCompoundAddres failed");
            result = fDirectPlayObject->InitializeConnection(address.data(), size, 0);
            Check(result, "InitializeConnection");
        }
        fConnectionInitialised = true;
    } catch (const tDirectPlayError& error) {
        LogCaught(error);
        result = error.Result();
        // An object that was already initialised is usable, so it is kept and counts as
        // initialised, though the code is still returned. After any other session-layer error both
        // objects are dropped, and the next attempt starts with new ones.
        fConnectionInitialised = result == kDpErrAlreadyInitialized;
        if (result != kDpErrAlreadyInitialized) {
            mDPReleaseObject();
            mDPReleaseLobby();
        }
    } catch (const std::exception& error) {
        LogCaught(error);
    }
    return result;
}

uint32_t tDirectPlay::mCloseConnection()
{
    // A local game ends with its connection.
    if (fCurrentConnection == kConnectionNull && mOpenSession() == fLocalSession.fGuid) {
        fLocalSession = tNetSessionBase{};
        mSetOpenSession(tNetGuid{});
    }
    // Releasing the object also ends the receive thread, so the kind is reset only after that
    // thread is gone. The descriptions and modem names stay, and another connection can be
    // selected without a new enumeration.
    if (fCurrentConnection != kNoConnection)
        mDPReleaseObject();
    fCurrentConnection = kNoConnection;
    return 0;
}

// Gives the names mConnect accepts as its first argument: modem names or serial port names. Other
// kinds leave the list as it was.
uint32_t tDirectPlay::mEnumDevices(tNames& devices, uint32_t)
{
    if (fCurrentConnection == kConnectionModem) {
        devices = fModemNames;
    } else if (fCurrentConnection == kConnectionSerial) {
        if (const tConnectionDescription* serial = mDescription(kConnectionSerial)) {
            for (const tComPortEntry& port : static_cast<const tSerialConnectionInfo&>(*serial->fInfo).fPorts)
                devices.push_back(port.fName);
        }
    }
    return 0;
}

// The arguments depend on the selected kind. For IP, second is the host and port its port; for a
// modem, first is the device and second the number to dial, or "HOST" to wait for calls; for
// serial, first is the port name. Kinds without a description skip the address step.
uint32_t tDirectPlay::mConnect(const iString& first, const iString& second, uint16_t port)
{
    const bool dialling = fCurrentConnection == kConnectionModem && second != "HOST";
    // With the line already open there is nothing to set up again, so a repeated call just looks
    // for sessions.
    if (dialling && fModemLineOpen)
        return nChecks::Translated(mEnumSessionsWithStatus());
    try {
        tConnectionDescription* description = mDescription(fCurrentConnection);
        tConnectionInfo* info = description != nullptr ? description->fInfo.get() : nullptr;
        switch (fCurrentConnection) {
        case kConnectionIp:
            if (info != nullptr)
                static_cast<tTcpIpConnectionInfo&>(*info).mSetAddress(second, port);
            break;
        case kConnectionIpx:
            if (info != nullptr)
                static_cast<tIPXConnectionInfo&>(*info).mSetAddress();
            break;
        case kConnectionModem:
            if (info != nullptr) {
                auto& modem = static_cast<tModemConnection&>(*info);
                // Stays empty when the device is not among the known modems, and is passed on like
                // that.
                iString name;
                for (const iString& known : modem.fModemNames) {
                    if (known == first) {
                        name = known;
                        break;
                    }
                }
                if (second == "HOST") {
                    modem.mSetAddress(name, "");
                } else {
                    // Reported before the address is set and the connection initialised, so the
                    // owner hears of it ahead of the slow part. Hosting sends no such event.
                    if (fCallback != nullptr)
                        fCallback->mConnectionEvent(5304);
                    modem.mSetAddress(name, second);
                }
            }
            break;
        case kConnectionSerial:
            if (info != nullptr) {
                auto& serial = static_cast<tSerialConnectionInfo&>(*info);
                tComPortEntry entry;
                for (const tComPortEntry& known : serial.fPorts) {
                    if (known.fName == first) {
                        entry = known;
                        break;
                    }
                }
                // Fixed line settings, the same values the test uses: rate index 12 gives 115200,
                // with parity and stop bits 0 and flow control 4.
                serial.mSetAddress(entry, 12, 0, 0, 4);
            }
            break;
        case kConnectionSimulator:
            fAllowStatusDialogs = true;
            break;
        default:
            break;
        }
    } catch (const TLogicError& error) {
        LogCaught(error);
        return kNetCheckFailed;
    }
    uint32_t result = mDPInitializeConnection(fCurrentConnection);
    // Dialling goes straight on to look for sessions, and that result is the one returned. The
    // flag sends later calls down the short path at the top until mHangUp clears it.
    if (dialling) {
        result = mEnumSessionsWithStatus();
        fModemLineOpen = true;
    }
    return nChecks::Translated(result);
}

// Clears only the flag, so the next dial sets the address and initialises again; the session
// object stays until mCloseConnection. Call it before that method, since afterwards the kind is no
// longer the modem and the flag would remain set.
uint32_t tDirectPlay::mHangUp()
{
    if (fCurrentConnection == kConnectionModem)
        fModemLineOpen = false;
    return 0;
}

}  // namespace direct_play
