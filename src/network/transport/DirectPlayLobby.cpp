// The transport's lobby calls: the wrappers of the lobby object and the start of a
// session a lobby client prepared.
#include "network/transport/DirectPlay.h"
#include "network/transport/DirectPlayChecks.h"
#include "network/transport/LobbySettings.h"

namespace direct_play {

using ExpandedExceptions::TLocation;
using ExpandedExceptions::TLogicError;
using namespace nPlatform;
using nChecks::LogCaught;
using nChecks::Translated;

namespace {

// Wraps the peer layer's lobby object and turns what a lobby client prepared into an open session
// with a player in it. Each wrapper throws a TLogicError inside its own try when fDirectPlayLobby
// is null, then logs what it caught and returns kDpOk, so that result alone does not prove the
// lobby was reached. mReadLobbySettings fetches, adjusts and stores the settings and keeps the
// player's short name. mConnectFromLobby creates the player under that name, so it has to run
// afterwards.
constexpr uint32_t kLobbyWaitCancel = 1;
constexpr uint32_t kConnectReturnStatus = 0x80;
constexpr uint32_t kLobbySessionFlags = kSessionKeepAlive | kSessionMigrateHost | 0x2000;

}  // namespace

uint32_t tDirectPlay::mLobbyConnect(uint32_t flags)
{
    try {
        if (fDirectPlayLobby == nullptr)
            throw TLogicError("fDirectPlayLobby", TLocation{});
        std::unique_ptr<tPeerSession> session;
        const tPeerResult result = fDirectPlayLobby->ConnectEx(flags, session);
        // The current object is released only once a new session is in hand, so a refused connect,
        // or kDpOk without a session, leaves fDirectPlayObject as it was.
        if (result == kDpOk && session != nullptr) {
            mDPReleaseObject();
            fDirectPlayObject = std::move(session);
        }
        return result;
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mLobbyGetConnectionSettings(uint32_t application, std::vector<uint8_t>& settings)
{
    // Cleared before anything can fail: an empty block next to kDpOk is how mReadLobbySettings
    // recognises that there was no lobby object.
    settings.clear();
    mDPCreateLobby();
    try {
        if (fDirectPlayLobby == nullptr)
            throw TLogicError("fDirectPlayLobby", TLocation{});
        uint32_t size = 0;
        // A null buffer asks for the size only. The expected answer is kDpErrBufferTooSmall with a
        // size above 0; any other result goes back to the caller with the settings empty.
        tPeerResult result = fDirectPlayLobby->GetConnectionSettings(application, nullptr, size);
        if (result != kDpErrBufferTooSmall || size == 0)
            return result;
        // The reported size is checked before it is allocated; a block of exactly
        // kLobbySettingsLimit bytes still passes.
        if (size > kLobbySettingsLimit)
            return kDpErrBufferTooSmall;
        std::vector<uint8_t> block(size);
        result = fDirectPlayLobby->GetConnectionSettings(application, block.data(), size);
        if (result == kDpOk) {
            // The second call may report fewer bytes than the first, and the block is cut to them;
            // the minimum keeps a larger report from padding it with zeros.
            block.resize(std::min<std::size_t>(size, block.size()));
            settings = std::move(block);
        }
        return result;
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mLobbySetConnectionSettings(uint32_t application, const std::vector<uint8_t>& settings)
{
    mDPCreateLobby();
    try {
        if (fDirectPlayLobby == nullptr)
            throw TLogicError("fDirectPlayLobby", TLocation{});
        return fDirectPlayLobby->SetConnectionSettings(0, application, settings.data(),
                                                       static_cast<uint32_t>(settings.size()));
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mLobbyWaitForConnectionSettings(bool wait)
{
    mDPCreateLobby();
    try {
        if (fDirectPlayLobby == nullptr)
            throw TLogicError("fDirectPlayLobby", TLocation{});
        return fDirectPlayLobby->WaitForConnectionSettings(wait ? 0 : kLobbyWaitCancel);
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mLobbyRegisterApplication(const tGuid& application, const iString& name)
{
    mDPCreateLobby();
    try {
        if (fDirectPlayLobby == nullptr)
            throw TLogicError("fDirectPlayLobby", TLocation{});
        return fDirectPlayLobby->RegisterApplication(0, application, name);
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mLobbyUnregisterApplication(const tGuid& application)
{
    // Unlike registering, this does not create the lobby object first; without one the call is
    // logged and ends as kDpOk.
    try {
        if (fDirectPlayLobby == nullptr)
            throw TLogicError("fDirectPlayLobby", TLocation{});
        return fDirectPlayLobby->UnregisterApplication(0, application);
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mReadLobbySettings(iString& sessionName, iString& password, iString& playerName, uint8_t& host,
                                         uint16_t playerLimit)
{
    std::vector<uint8_t> block;
    uint32_t result = mLobbyGetConnectionSettings(0, block);
    if (result != kDpOk)
        return Translated(result);
    if (block.empty())
        return Translated(kDpErrNotLobbied);  // no lobby object to ask
    tLobbySettings settings;
    if (!ReadLobbySettings(block.data(), static_cast<uint32_t>(block.size()), settings)) {
        NetDebugLog("%s", "the lobby's connection settings do not read");
        return Translated(kDpErrInvalidParams);
    }
    // The flags are replaced, not merged, so none that the lobby client set survive.
    settings.fSession.fDesc.fFlags = kLobbySessionFlags;
    settings.fSession.fDesc.fMaxPlayers = playerLimit;
    std::vector<uint8_t> written = WriteLobbySettings(settings);
    // The outputs are filled only after the store succeeded; on a failure the caller's strings and
    // host are untouched.
    result = mLobbySetConnectionSettings(0, written);
    std::fill(written.begin(), written.end(), 0);
    std::fill(block.begin(), block.end(), 0);
    if (result == kDpOk) {
        sessionName = settings.fSession.fDesc.fName;
        password = settings.fSession.fDesc.fPassword;
        playerName = settings.fPlayer.fShort;
        fPlayerShortName = playerName;
        host = (settings.fFlags & kLobbyCreateSession) != 0 ? 1 : 0;
    }
    return Translated(result);
}

uint32_t tDirectPlay::mWaitForLobby()
{
    return Translated(mLobbyWaitForConnectionSettings(true));
}

uint32_t tDirectPlay::mConnectFromLobby(uint8_t host)
{
    // Only a joiner passes kConnectReturnStatus; a host connects with no flags.
    uint32_t result = mLobbyConnect(host != 0 ? 0 : kConnectReturnStatus);
    if (result == kDpOk) {
        mStartReceiving();
        // A DPID of 0 means no player was made, which turns the successful connect into an error.
        if (mDPCreatePlayer(fPlayerShortName, fPlayerLongName, host, 0) == 0)
            result = kDpErrCantCreatePlayer;
    }
    return Translated(result);
}

}  // namespace direct_play
