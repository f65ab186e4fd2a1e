// The network control's connections and sessions: choosing a connection, connecting,
// hosting, joining, leaving and closing, and the sessions found by enumeration.
#include "Vantor/Base/String/Cp1252.h"
#include "app/App3dBase.h"
#include "app/INIMgr.h"
#include "common/TokenizedStrings/CommandLineArgs.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/transport/DirectPlay.h"
#include "platform/LittleEndian.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cstring>

namespace {
// Takes the control from start-up through connection and session and back. mInit reads the
// settings and gets the transport, mConnect initialises it, mSelectConnection picks the
// connection, and a session is then opened or joined, both ending in mAfterSessionEntered.
// fSessionState holds bits: selecting a connection assigns it, while linking, hosting and joining
// add to it. Leaving keeps the connection on IPX and IP and closes everything on the others.
// Session parameters travel as a small byte block in the session's user data.
constexpr uint32_t kJoinRefused = 1136;
// mConnectTo takes this answer as success, so a link still being made counts as connected.
constexpr uint32_t kConnectPending = 6;
constexpr uint16_t kDirectIpPort = 27200;
constexpr uint16_t kTwoPlayers = 2;
constexpr uint32_t kStringBuffer = 259;
constexpr const char* kModemSession = "Modem Session";
constexpr const char* kSerialSession = "Serial Session";

std::string ReadSetting(tINIMgr& settings, const char* key, const char* fallback)
{
    // One byte longer than the size passed on and zeroed, so the text is ended even if all 259
    // bytes are filled.
    char buffer[kStringBuffer + 1] = {};
    settings.mGetString("Network", key, fallback, buffer, kStringBuffer);
    return buffer;
}

// These links have a fixed session name, a password from the settings and room for two players.
bool IsTwoPlayerLink(uint32_t type)
{
    return type == tNetControl::kConnectionModem || type == tNetControl::kConnectionSerial;
}
}  // namespace

// Writes the block that Read takes apart; the two must change together. Byte 5 is unused and stays
// zero. The two-byte values are little-endian on any platform: a point limit of 900, 0x0384, gives
// 0x84 in byte 6 and 0x03 in byte 7.
std::array<uint8_t, tNetControl::tSessionParams::kSize> tNetControl::tSessionParams::mWrite() const
{
    std::array<uint8_t, kSize> bytes{};
    nPlatform::PutLittleEndian(bytes.data(), fScenarioId);
    bytes[2] = fMapIndex;
    bytes[3] = fGameSpeed;
    bytes[4] = fEra;
    nPlatform::PutLittleEndian(bytes.data() + 6, fPointLimit);
    bytes[8] = fVersion;
    bytes[9] = fFlags;
    return bytes;
}

// The inverse of mWrite. There is no length to check here, so the caller must supply at least ten
// readable bytes.
tNetControl::tSessionParams tNetControl::tSessionParams::Read(const uint8_t* bytes)
{
    tSessionParams params;
    params.fScenarioId = nPlatform::GetLittleEndian<uint16_t>(bytes);
    params.fMapIndex = bytes[2];
    params.fGameSpeed = bytes[3];
    params.fEra = bytes[4];
    params.fPointLimit = nPlatform::GetLittleEndian<uint16_t>(bytes + 6);
    params.fVersion = bytes[8];
    params.fFlags = bytes[9];
    return params;
}

const uint8_t* tNetControl::GetApplicationId()
{
    return direct_play::kApplicationId;
}

// Settings given to the control go before the shared manager.
tINIMgr& tNetControl::mSettings() const
{
    return fSettings != nullptr ? *fSettings : *GetINIMgr();
}

void tNetControl::mInit()
{
    tINIMgr& settings = mSettings();
    fPlayerName = ReadSetting(settings, "PlayerName", "Player1");
    fSessionType = ReadSetting(settings, "SessionType", "Quorvane");
    // Cleared so that the call below reads the name from the settings again; the call is made for
    // this effect and its result is dropped.
    fSessionName.clear();
    GetSessionName();
    fNetDebug = settings.mGetInt("Network", "NetDebug", 0) != 0;
    ReadStartUpFlags(*tCommandLineArgs::Instance());
    // A transport set beforehand is kept; the process's own is taken otherwise.
    if (fNet == nullptr) {
        fNet = &ProcessTransport();
    }
    fNet->mInitialise();
}

// The session is closed while the transport is still there to carry the farewell. The pointer is
// then dropped without deleting the transport, which the control does not own.
void tNetControl::mShutdown()
{
    if (IsConnectionSelected()) {
        mCloseSession();
    }
    if (fNet != nullptr) {
        fNet->mShutdown();
    }
    fNet = nullptr;
}

// Works from state 0 alone, so repeated calls do no harm. If the transport fails to initialise,
// the state stays 0 and the call can be made again.
void tNetControl::mConnect()
{
    if (fSessionState != 0) {
        return;
    }
    mClearQueue(fQueues[0]);
    fWaiting.fill(0);
    if (fNet != nullptr && fNet->mInitialise() == kNetOk) {
        fNet->mSetSessionType(fSessionType, kNetVersion);
        fNet->mSetCallback(&fCallback);
        fSessionState = kStateInitialised;
        fPauseOffset = 0;
    }
}

// Gives the name under which mSelectConnection asks the transport for a connection. The lobby type
// shares "IP". An unknown type returns false and leaves the name as it was.
bool tNetControl::GetConnectionName(uint32_t type, std::string& name)
{
    switch (type) {
    case kConnectionNone:
        name = "none";
        return true;
    case kConnectionIPX:
        name = "IPX";
        return true;
    case kConnectionIP:
    case kConnectionLobby:
        name = "IP";
        return true;
    case kConnectionModem:
        name = "Modem";
        return true;
    case kConnectionSerial:
        name = "Serial";
        return true;
    case kConnectionSim:
        name = "DPSim";
        return true;
    case kNetConnectionNull:
        name = "Null";
        return true;
    default:
        return false;
    }
}

bool tNetControl::mSelectConnection(uint32_t type)
{
    // Choosing the current connection again leaves the transport, the state and the fast link
    // alone.
    if (IsConnectionSelected() && fConnectionType == type) {
        return true;
    }
    fFastLink = 0;
    std::string name;
    if (fNet != nullptr && GetConnectionName(type, name) && fNet->mSelectConnection(name) == kNetOk) {
        fConnectionType = type;
        // Assigned, not added: bits of an earlier link or session are dropped.
        fSessionState = kStateConnection;
    }
    return IsConnectionSelected();
}

// The result refers to a member that the next call refills.
const std::vector<std::string>& tNetControl::GetConnectionNames()
{
    fConnectionNames.clear();
    if (fNet != nullptr) {
        fNet->mEnumConnections(fConnectionNames);
    }
    return fConnectionNames;
}

// Picks the modem if no connection was chosen. Without a second string the transport is given
// "HOST" in its place.
bool tNetControl::mConnectTo(const std::string& first, const std::string* second)
{
    if (!IsConnectionSelected()) {
        mSelectConnection(kConnectionModem);
    }
    if (fNet == nullptr || !IsConnectionSelected()) {
        return false;
    }
    const uint32_t result = fNet->mConnect(first, second != nullptr ? *second : std::string("HOST"), 0);
    if (result != kNetOk && result != kConnectPending) {
        return false;
    }
    fSessionState |= kStateConnected;
    return true;
}

bool tNetControl::mOpenSerialPort(const std::string& port, const std::string& baud, const std::string& dataBits,
                                  const std::string& parity, const std::string& stopBits)
{
    if (fNet == nullptr) {
        return false;
    }
    // The order differs from the parameters: baud 9600, data bits 8, parity N and stop bits 1 give
    // "baud=9600 parity=N data=8 stop=1".
    const std::string settings = "baud=" + baud + " parity=" + parity + " data=" + dataBits + " stop=" + stopBits;
    if (fNet->mConnect(port, settings, 0) != kNetOk) {
        return false;
    }
    fSessionState |= kStateConnected;
    return true;
}

bool tNetControl::mConnectPlain()
{
    if (fNet == nullptr || fNet->mConnect(std::string(), std::string(), 0) != kNetOk) {
        return false;
    }
    fSessionState |= kStateConnected;
    return true;
}

bool tNetControl::mConnectDirectIP(const std::string& address)
{
    const uint32_t port = mSettings().mGetInt("Network", "SessionPort", kDirectIpPort);
    // The range is tested before narrowing, as 70000 would otherwise become 4464. Zero and values
    // above 65535, among them a negative setting seen as unsigned, fall back to 27200.
    const uint16_t sessionPort = port > 0 && port <= 0xFFFFu ? static_cast<uint16_t>(port) : kDirectIpPort;
    if (fNet == nullptr || !IsConnectionSelected() || fNet->mConnect("DIRECTIP", address, sessionPort) != kNetOk) {
        return false;
    }
    fSessionState |= kStateConnected;
    return true;
}

void tNetControl::mHangUp()
{
    if (fNet != nullptr) {
        fNet->mHangUp();
    }
}

// Does nothing when no connection is chosen, the state included. Otherwise the state returns to
// initialised, so another connection can be selected without a new mConnect.
void tNetControl::mCloseConnection()
{
    if (fConnectionType == kConnectionNone) {
        return;
    }
    if (fNet != nullptr) {
        fNet->mHangUp();
        fNet->mCloseConnection();
    }
    fSessionState = kStateInitialised;
    fConnectionType = kConnectionNone;
}

// Null stands both for no transport and for no device found. The list is a member and is refilled
// by the next call.
const std::vector<std::string>* tNetControl::GetDeviceNames()
{
    fDevices.clear();
    if (fNet == nullptr) {
        return nullptr;
    }
    fNet->mSetPlayerNames(fPlayerName, std::string());
    fNet->mEnumDevices(fDevices, 0);
    return fDevices.empty() ? nullptr : &fDevices;
}

// Lets the transport fill in the session name, password, player name and the host role as the
// lobby set them. On failure the type and the session bits stay as they were.
bool tNetControl::mReadLobbySettings()
{
    // Initialises the transport if that has not happened yet; in any other state it does nothing.
    mConnect();
    if (fNet == nullptr) {
        return false;
    }
    uint8_t host = 0;
    if (fNet->mReadLobbySettings(fSessionName, fSessionPassword, fPlayerName, host, kMaxSessionPlayers) != kNetOk) {
        return false;
    }
    fConnectionType = kConnectionLobby;
    fSessionState |= (host != 0 ? kStateHosting : kStateJoined) | kStateConnected;
    fLaunchedByLobby = true;
    return true;
}

bool tNetControl::mConnectFromLobby()
{
    if (!mReadLobbySettings()) {
        return false;
    }
    // Read before the state is assigned anew below, since the role is kept nowhere else.
    const bool host = (fSessionState & kStateHosting) != 0;
    // fNet needs no test here: mReadLobbySettings fails without a transport.
    if (fNet->mConnectFromLobby(host ? 1 : 0) != kNetOk) {
        return false;
    }
    mAfterSessionEntered();
    fSessionState = kStateConnected | (host ? kStateHosting : 0);
    return true;
}

// Modem and serial sessions have fixed names, so both ends look for the same one; the stored name
// is not touched for them. Elsewhere an empty name is read from the settings and kept.
std::string tNetControl::GetSessionName()
{
    if (fConnectionType == kConnectionModem) {
        return kModemSession;
    }
    if (fConnectionType == kConnectionSerial) {
        return kSerialSession;
    }
    if (fSessionName.empty()) {
        fSessionName = ReadSetting(mSettings(), "SessionName", "Session");
    }
    return fSessionName;
}

// The modem and serial passwords come from the settings at each call; the others use the stored
// one.
std::string tNetControl::GetSessionPassword()
{
    if (fConnectionType == kConnectionModem) {
        return ReadSetting(mSettings(), "ModemPassword", "");
    }
    if (fConnectionType == kConnectionSerial) {
        return ReadSetting(mSettings(), "SerialPassword", "");
    }
    return fSessionPassword;
}

void tNetControl::SetSessionNameAndPassword(const std::string& name, const std::string& password)
{
    fSessionName = name;
    fSessionPassword = password;
}

const std::vector<tNetControl::tNetSessionInfo>& tNetControl::EnumerateSessions(bool& found, uint8_t wait)
{
    found = mRefreshSessions(wait);
    return fSessions;
}

// Returns false for kNetNoSessionGuid alone; another error gives true with an empty list. The old
// sessions go first in any case, so references into fSessions end here.
bool tNetControl::mRefreshSessions(uint8_t wait)
{
    fSessions.clear();
    if (fNet == nullptr) {
        return true;
    }
    tNetBase::tSessions sessions;
    const uint32_t result = fNet->mEnumSessions(kSessionFlags, sessions, wait);
    if (result == kNetNoSessionGuid) {
        return false;
    }
    if (result != kNetOk) {
        return true;
    }
    for (const auto& session : sessions) {
        if (session == nullptr) {
            continue;
        }
        tNetSessionInfo info;
        info.fName = session->fName.substr(0, kMaxSessionName);
        info.fGuid = session->fGuid;
        info.fMaxPlayers = session->fMaxPlayers;
        info.fCurrentPlayers = session->fCurrentPlayers;
        info.fParams = tSessionParams::Read(session->fUserData.data());
        info.fDataLength = session->fUserDataLength;
        fSessions.push_back(std::move(info));
    }
    return true;
}

// Keeps the record's id in step with fLocalPlayer. The entity block is not moved: mMoveLocalBlock
// has to follow, as it uses the id set here.
void tNetControl::mNoteLocalPlayer(uint32_t id)
{
    fLocalPlayer = static_cast<int32_t>(id);
    if (fRecord != nullptr) {
        fRecord->SetPlayersNetID(fLocalPlayer);
    }
}

// Shared by hosting, joining and the lobby start. The callers have made sure that fNet is set.
void tNetControl::mAfterSessionEntered()
{
    mNoteLocalPlayer(fNet->mGetLocalPlayerId());
    mMoveLocalBlock();
    // Reset first, so a failed query does not leave the guid of an earlier session.
    fSessionGuid = nullptr;
    fNet->mGetSessionGuid(0, &fSessionGuid);
    // An empty list makes the next lookup refresh, instead of finding the players of the session
    // before.
    mEmptyPlayerList();
    fCallback.ForgetHostChange();
    fInSession = true;
    fLastFlush = -1;
}

bool tNetControl::mOpenSession()
{
    if (fNet == nullptr) {
        return false;
    }
    // Cleared before entering, so that events of the new session are not lost with the old ones.
    fCallback.ClearPlayerEvents();
    // With a record bound, its player name replaces the one from the settings.
    if (fRecord != nullptr) {
        fPlayerName = StringToCp1252(fRecord->GetPlayerName());
    }
    fNet->mSetPlayerNames(fPlayerName, std::string());
    // The session starts with default parameters; SetSessionParams replaces them later.
    const auto params = tSessionParams().mWrite();
    std::string name = fSessionName;
    uint16_t limit = kMaxSessionPlayers;
    if (IsTwoPlayerLink(fConnectionType)) {
        fSessionPassword = GetSessionPassword();
        name = GetSessionName();
        limit = kTwoPlayers;
    }
    if (fNet->mCreateSession(name, kSessionFlags, fSessionPassword, limit, params.data(),
                             static_cast<uint32_t>(params.size())) != kNetOk) {
        return false;
    }
    // Reached after success only, so a failed attempt keeps the bans and the state.
    fBanList.clear();
    mAfterSessionEntered();
    fSessionState |= kStateHosting;
    fLaunchedByLobby = false;
    if (fConnectionType == kConnectionNone || fConnectionType == kConnectionIPX) {
        mSettings().mSetString("Network", "SessionName", fSessionName.c_str());
    }
    return true;
}

// Returns 0 when joined, 2 when the transport refused with kJoinRefused, and 1 for all else: no
// transport, no session of that name or another error.
int32_t tNetControl::mJoinSession()
{
    if (fNet == nullptr) {
        return 1;
    }
    fCallback.ClearPlayerEvents();
    if (fRecord != nullptr) {
        fPlayerName = StringToCp1252(fRecord->GetPlayerName());
    }
    fNet->mSetPlayerNames(fPlayerName, std::string());
    std::string wanted = fSessionName;
    if (fConnectionType == kConnectionModem) {
        // A modem link enumerates anew at each attempt; the others use the sessions already listed
        // and enumerate when there are none.
        mRefreshSessions(1);
        if (fSessions.empty()) {
            return 1;
        }
    }
    if (IsTwoPlayerLink(fConnectionType)) {
        wanted = GetSessionName();
        fSessionPassword = GetSessionPassword();
    }
    if (fSessions.empty()) {
        mRefreshSessions(1);
    }
    // The name must match exactly, upper and lower case included, unlike in GetSessionParams.
    const auto match = std::find_if(fSessions.begin(), fSessions.end(),
                                    [&wanted](const tNetSessionInfo& info) { return info.fName == wanted; });
    if (match == fSessions.end()) {
        return 1;
    }
    // The guid lies in fSessions, so the list must not be refreshed between the search and this
    // call.
    const uint32_t result = fNet->mJoinSession(&match->fGuid, 0, fSessionPassword);
    if (result == kJoinRefused) {
        return 2;
    }
    if (result != kNetOk) {
        return 1;
    }
    mAfterSessionEntered();
    fSessionState |= kStateJoined;
    fLaunchedByLobby = false;
    return 0;
}

// On IPX and IP the link stays up and the session name is dropped, so the next GetSessionName
// reads the setting again. Other connections are closed altogether.
void tNetControl::mLeaveSession()
{
    if (fConnectionType == kConnectionIPX || fConnectionType == kConnectionIP) {
        if (fNet != nullptr) {
            fNet->mLeaveSession(static_cast<uint32_t>(fLocalPlayer));
        }
        fInSession = false;
        fSessionState = kStateConnected;
        fSessionName.clear();
    } else {
        mCloseSession();
    }
    fComputerPlayers = 0;
}

// Differs from mLeaveSession on IPX and IP: the session is abandoned, its name and the computer
// player count stay, and the state goes back to a chosen connection.
void tNetControl::mLeaveToConnection()
{
    if (fConnectionType == kConnectionIPX || fConnectionType == kConnectionIP) {
        if (fNet != nullptr) {
            fNet->mAbandonSession(static_cast<uint32_t>(fLocalPlayer));
        }
        fInSession = false;
        fSessionState = kStateConnection;
    } else {
        mCloseSession();
    }
}

// Undoes everything down to state 0, after which mConnect can start afresh. The transport pointer
// stays, so it can be used again.
void tNetControl::mCloseSession()
{
    fPlaybackOffsetSet = false;
    mEmptyPlayerList();
    mEmptyQueues();
    if (fNet != nullptr) {
        // Asked of the transport while it still knows the id, as the shutdown follows below.
        const uint32_t local = fNet->mGetLocalPlayerId();
        StartPleaseWaitPainter();
        fNet->mLeaveSession(local);
        StopPleaseWaitPainter();
        // Must come before mCloseConnection, which resets the type that is tested here.
        if (IsTwoPlayerLink(fConnectionType)) {
            fNet->mHangUp();
        }
        mCloseConnection();
        fNet->mShutdown();
    }
    // Repeated for the case without a transport, where mCloseConnection was not called.
    fConnectionType = kConnectionNone;
    fInSession = false;
    fSessionState = 0;
    fLocalPlayer = -1;
    fSessionName.clear();
    fComputerPlayers = 0;
}

// Returns the one open session, not a list. If the query fails, the details of the last successful
// one are returned.
const tNetControl::tNetSessionInfo& tNetControl::mGetSessionList()
{
    tNetSessionBase record;
    if (fNet != nullptr && fNet->mGetSessionInfo(fSessionGuid, record) == kNetOk) {
        fOpenSession.fName = record.fName.substr(0, kMaxSessionName);
        fOpenSession.fGuid = record.fGuid;
        fOpenSession.fMaxPlayers = record.fMaxPlayers;
        fOpenSession.fCurrentPlayers = record.fCurrentPlayers;
        fOpenSession.fParams = tSessionParams::Read(record.fUserData.data());
    }
    return fOpenSession;
}

uint32_t tNetControl::GetSessionCount()
{
    // The null connection has its one local player, so the transport is not asked.
    return fConnectionType == kNetConnectionNull ? 1 : mGetSessionList().fCurrentPlayers;
}

// Without a name the current session is meant. A name is looked up in the last enumeration,
// ignoring case, and nothing is enumerated for it. On failure params stays unchanged.
bool tNetControl::GetSessionParams(tSessionParams& params, const std::string* sessionName)
{
    const tNetGuid* guid = fSessionGuid;
    if (sessionName != nullptr) {
        const auto match = std::find_if(fSessions.begin(), fSessions.end(), [sessionName](const tNetSessionInfo& info) {
            return nPlatform::EqualNoCase(info.fName, *sessionName);
        });
        if (match == fSessions.end()) {
            return false;
        }
        guid = &match->fGuid;
    }
    tNetSessionBase record;
    // The length is checked before reading, so that a session with too little user data is not
    // taken for one with parameters.
    if (fNet == nullptr || fNet->mGetSessionInfo(guid, record) != kNetOk ||
        record.fUserDataLength < tSessionParams::kSize) {
        return false;
    }
    params = tSessionParams::Read(record.fUserData.data());
    return true;
}

bool tNetControl::SetSessionParams(const tSessionParams& params, uint16_t maxPlayers)
{
    if (fNet == nullptr) {
        return false;
    }
    const auto bytes = params.mWrite();
    return fNet->mSetSessionProperties(kSessionFlags, fSessionPassword, maxPlayers, bytes.data(),
                                       static_cast<uint32_t>(bytes.size())) == kNetOk;
}

// Changes the player limit without sending parameter bytes.
bool tNetControl::SetSessionLimit(uint16_t maxPlayers)
{
    return fNet != nullptr &&
           fNet->mSetSessionProperties(kSessionFlags, fSessionPassword, maxPlayers, nullptr, 0) == kNetOk;
}

// Reserved to the host. The current record is read first, so its limit and user data can be sent
// back unchanged along with the new flags.
bool tNetControl::mLockSession()
{
    if (fNet == nullptr || fNet->mIsHost() == 0) {
        return false;
    }
    tNetSessionBase record;
    if (fNet->mGetSessionInfo(fSessionGuid, record) != kNetOk) {
        return false;
    }
    return fNet->mSetSessionProperties(kLockFlags, fSessionPassword, record.fMaxPlayers, record.fUserData.data(),
                                       record.fUserDataLength) == kNetOk;
}

bool tNetControl::IsSessionLocked()
{
    tNetSessionBase record;
    // One of the lock bits is enough to count as locked.
    return fNet != nullptr && fNet->mGetSessionInfo(fSessionGuid, record) == kNetOk &&
           (record.fFlags & kLockFlags) != 0;
}

void tNetControl::mRequestClockResync()
{
    if (fNet != nullptr) {
        fNet->mSyncClock();
    }
}

// Asks the transport rather than the hosting bit, so a change of host during the session is seen.
bool tNetControl::mIsHost()
{
    return fNet != nullptr && fNet->mIsHost() != 0;
}
