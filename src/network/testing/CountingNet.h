/*
 * Stands in for the transport in tests of code that drives a tNetBase. Overrides keep what a test
 * may check in public fields, then pass through Call, which raises the operation's count and takes
 * the next result from that operation's queue. The time, local player, host flag, service, receive
 * and queue or rate queries bypass Call, so they are neither counted nor scriptable. A test sets
 * the input fields and scripts results before running the code, then reads the recorded fields and
 * the counts. Operation names are the method names without the leading m; a misspelt one is not
 * reported, its script is simply never used.
 */
#pragma once
// Test support: a transport that accepts every connection (modem and serial included),
// counts each operation, answers the result scripted for it (oldest first, then 0), and
// writes down what it was handed. The sessions it enumerates and the players it lists
// are the test's. Not used by the programs.
#include "app/App3dBase.h"
#include "network/transport/NetBase.h"

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nNetControlTest {

// Recorded arguments hold the last call's values, except fSent, which grows with each send.
// fPassword is written by both create and join, and fPlayerLimit by both create and set
// properties, so a test that runs both operations sees the later value. Arguments are stored even
// when a failure is scripted for the call.
class tCountingNet : public tNetBase {
public:
    // The result of the next call of the named operation.
    void Script(const std::string& operation, uint32_t result) { fResults[operation].push_back(result); }
    // Looks the name up with find rather than operator[], so asking about an operation that never
    // ran gives 0 and adds no entry.
    int Calls(const std::string& operation) const
    {
        const auto found = fCalls.find(operation);
        return found != fCalls.end() ? found->second : 0;
    }

    // The list is replaced whatever result is scripted, unlike the session and player listings,
    // which are filled only on kNetOk.
    uint32_t mEnumConnections(tNames& names) override
    {
        names = fConnections;
        return Call("EnumConnections");
    }
    uint32_t mSelectConnection(const iString& name) override
    {
        fSelected = name;
        return Call("SelectConnection");
    }
    uint32_t mCloseConnection() override { return Call("CloseConnection"); }
    // Appends to the caller's list without clearing it: two successful calls on one list give
    // every session twice. Each entry is a fresh copy, so the caller may keep or change it without
    // touching fSessions.
    uint32_t mEnumSessions(uint32_t, tSessions& sessions, uint8_t) override
    {
        const uint32_t result = Call("EnumSessions");
        if (result == kNetOk) {
            for (const tNetSessionBase& session : fSessions)
                sessions.push_back(std::make_unique<tNetSessionBase>(session));
        }
        return result;
    }
    uint32_t mCreateSession(const iString& name, uint32_t, const iString& password, uint16_t playerLimit, const void*,
                            uint32_t userDataSize) override
    {
        fCreatedName = name;
        fPassword = password;
        fPlayerLimit = playerLimit;
        fUserDataSize = userDataSize;
        return Call("CreateSession");
    }
    // A null session is recorded as a default tNetGuid, which a test cannot tell from a join that
    // passed a default one.
    uint32_t mJoinSession(const tNetGuid* session, uint32_t, const iString& password) override
    {
        fJoined = session != nullptr ? *session : tNetGuid{};
        fPassword = password;
        return Call("JoinSession");
    }
    uint32_t mLeaveSession(uint32_t) override
    {
        // Sampled during the call, because the painter's state at this moment could not be
        // recovered once the caller has gone on.
        fPainterWhileLeaving = IsPleaseWaitPainterRunning();
        return Call("LeaveSession");
    }
    // Hands out the address of the member, not a copy: the pointer is good as long as this object
    // lives, and a later change to fGuid shows through it. It is set even when a failure is
    // scripted.
    uint32_t mGetSessionGuid(uint32_t, const tNetGuid** guid) override
    {
        *guid = &fGuid;
        return Call("GetSessionGuid");
    }
    // Time stands still until the test changes fTime, so code that waits for it to pass needs the
    // test to move it.
    uint32_t mGetTime(const tNetGuid*, uint32_t& time) override
    {
        time = fTime;
        return kNetOk;
    }
    uint32_t mSetSessionProperties(uint32_t selector, const iString&, uint16_t playerLimit, const void* data,
                                   uint32_t size) override
    {
        fSelector = selector;
        fPlayerLimit = playerLimit;
        const auto* bytes = static_cast<const uint8_t*>(data);
        // With null data the end pointer is null plus 0, so the range is empty and fProperties is
        // cleared, whatever size was passed.
        fProperties.assign(bytes, bytes + (bytes != nullptr ? size : 0));
        return Call("SetSessionProperties");
    }
    uint32_t mGetSessionInfo(const tNetGuid*, tNetSessionBase& record) override
    {
        record = fInfo;
        return Call("GetSessionInfo");
    }
    uint32_t mAbandonSession(uint32_t) override { return Call("AbandonSession"); }
    // Replaces the caller's list on kNetOk and leaves it as it was on any other result.
    uint32_t mEnumPlayers(tPlayers& players, const tNetGuid*, uint32_t) override
    {
        const uint32_t result = Call("EnumPlayers");
        if (result == kNetOk)
            players = fPlayers;
        return result;
    }
    uint32_t mGetLocalPlayerId() override { return fLocalId; }
    uint8_t mIsHost() override { return fHost; }
    uint32_t mAddSpectator(const iString& shortName, uint32_t) override
    {
        fSpectator = shortName;
        return Call("AddSpectator");
    }
    // Removing or renaming counts the call but leaves fPlayers alone; a test that expects the
    // listing to change must edit fPlayers itself.
    uint32_t mRemovePlayer(uint32_t) override { return Call("RemovePlayer"); }
    uint32_t mRenamePlayer(uint32_t, const iString&) override { return Call("RenamePlayer"); }
    // Does not search fPlayers. The return value comes from the script, so a test that wants a
    // particular answer scripts that number under "FindPlayerByName".
    uint32_t mFindPlayerByName(const tNetGuid*, const iString&) override { return Call("FindPlayerByName"); }
    uint32_t mBecomeHost() override
    {
        // Set before the result is chosen, so mIsHost answers 1 from here on even when the
        // scripted result is a failure.
        fHost = 1;
        return Call("BecomeHost");
    }
    // The output arguments are left as the caller set them; only the result can be steered.
    uint32_t mReadLobbySettings(iString&, iString&, iString&, uint8_t&, uint16_t) override
    {
        return Call("ReadLobbySettings");
    }
    uint32_t mWaitForLobby() override { return Call("WaitForLobby"); }
    uint32_t mConnectFromLobby(uint8_t) override { return Call("ConnectFromLobby"); }
    uint32_t mInitialise() override { return Call("Initialise"); }
    uint32_t mShutdown() override { return Call("Shutdown"); }
    uint32_t mService(uint32_t) override { return kNetOk; }
    uint32_t mSyncClock() override { return Call("SyncClock"); }
    uint32_t mSetPlayerNames(const iString& shortName, const iString&) override
    {
        fShortName = shortName;
        return Call("SetPlayerNames");
    }
    uint32_t mSend(int32_t to, uint32_t, const void* payload, uint32_t size, uint32_t, uint32_t, uint32_t) override
    {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        // The payload is copied, so the caller may reuse its buffer at once. The entry is added
        // even when the scripted result is a failure, so fSent counts attempts, not successes.
        fSent.emplace_back(to, std::vector<uint8_t>(bytes, bytes + size));
        return Call("Send");
    }
    // A size of 0 with kNetOk means nothing arrived; sender and buffer are left untouched.
    // Incoming traffic cannot be simulated through this method.
    uint32_t mReceive(uint32_t, uint32_t, int32_t&, uint32_t&, void*, uint32_t, uint32_t& size) override
    {
        size = 0;
        return kNetOk;
    }
    uint32_t mSetCallback(tNetCallback* callback) override
    {
        // Kept for the test to inspect or invoke; this class never calls it and does not own it.
        fCallback = callback;
        return Call("SetCallback");
    }
    uint32_t mEnumDevices(tNames& devices, uint32_t) override
    {
        devices = fDevices;
        return Call("EnumDevices");
    }
    uint32_t mConnect(const iString& first, const iString& second, uint16_t port) override
    {
        fConnectFirst = first;
        fConnectSecond = second;
        fConnectPort = port;
        return Call("Connect");
    }
    uint32_t mHangUp() override { return Call("HangUp"); }
    uint32_t mGetSendQueue(uint32_t& messages, uint32_t& bytes) override
    {
        messages = bytes = 0;
        return kNetOk;
    }
    uint32_t mGetReceiveQueue(uint32_t& messages, uint32_t& bytes) override
    {
        messages = bytes = 0;
        return kNetOk;
    }
    uint32_t mGetAverageRate(uint32_t& rate) override
    {
        rate = 0;
        return kNetOk;
    }

    // What the test sets.
    tNames fConnections{"Null"};
    tNames fDevices;
    std::vector<tNetSessionBase> fSessions;
    tPlayers fPlayers;
    tNetSessionBase fInfo;
    tNetGuid fGuid;
    // Returned as it stands by mGetLocalPlayerId. It is not tied to fPlayers, so a test that lists
    // the local player must give that entry the same id.
    uint32_t fLocalId = 1;
    uint8_t fHost = 0;
    uint32_t fTime = 1000;
    // What the transport was handed.
    iString fSelected;
    iString fCreatedName;
    iString fPassword;
    iString fShortName;
    iString fSpectator;
    iString fConnectFirst;
    iString fConnectSecond;
    uint16_t fConnectPort = 0;
    uint16_t fPlayerLimit = 0;
    uint32_t fUserDataSize = 0;
    uint32_t fSelector = 0;
    // The session description of the last properties set.
    std::vector<uint8_t> fProperties;
    tNetGuid fJoined;
    tNetCallback* fCallback = nullptr;
    bool fPainterWhileLeaving = false;
    // Each send's addressee and payload.
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> fSent;

private:
    // Counts first, then picks the result, so scripted failures are counted too. If 5 and then 7
    // are scripted for "Connect", the first call returns 5, the second 7 and the third kNetOk,
    // with Calls("Connect") at 3. Each operation has its own queue, so the order of calls between
    // different operations does not matter.
    uint32_t Call(const std::string& operation)
    {
        ++fCalls[operation];
        std::deque<uint32_t>& results = fResults[operation];
        if (results.empty())
            return kNetOk;
        const uint32_t result = results.front();
        results.pop_front();
        return result;
    }

    std::map<std::string, int> fCalls;
    std::map<std::string, std::deque<uint32_t>> fResults;
};

// A player as the transport lists it.
inline tPlayer Player(uint32_t id, const std::string& name, uint8_t host = 0, uint32_t spectator = 0,
                      uint8_t addressByte = 0)
{
    // Only the fourth byte varies: addressByte 5 gives 10, 0, 0, 5, 0, 0. Players made with the
    // default share one address, so tests that tell players apart by address must pass different
    // values.
    const uint8_t address[6] = {10, 0, 0, addressByte, 0, 0};
    return tPlayer(id, 0, name, iString(), 0, 0, id, host, tNetGuid{}, address, 7, spectator);
}

}  // namespace nNetControlTest
