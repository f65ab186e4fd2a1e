#pragma once
// Test support: a scripted session-layer object. Each call answers the next result of
// its script (by the call's name; kDpOk once the script is used up) and is counted; the
// providers it lists, the results of the connection tests by blob, and the records
// Receive hands out are set by the test. Not used by the programs.
#include "platform/peer/PeerSession.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace nPlatform {

class tScriptedPeerSession final : public tPeerSession {
public:
    struct tProvider {
        tPeerGuid fGuid;
        std::vector<uint8_t> fBlob;
        std::string fName;
    };
    struct tRecord {
        tDpid fFrom = 0;
        tDpid fTo = 0;
        std::vector<uint8_t> fBytes;
        uint32_t fFlags = 0;  // of a send
    };
    // Shared by every object a factory of the test makes.
    struct tScript {
        std::vector<tProvider> fProviders;
        std::map<std::vector<uint8_t>, tPeerResult> fInitializeResults;  // by blob or address
        std::map<std::string, std::deque<tPeerResult>> fResults;
        std::map<std::string, int> fCalls;
        std::deque<tRecord> fQueued;
        std::vector<uint8_t> fPlayerAddress;
        std::vector<std::vector<uint8_t>> fInitializedWith;
        int fObjects = 0;  // alive now
        // Sessions: what EnumSessions lists (then its time-out call), the flags and time-out
        // of each enumeration, the descriptions and flags opened, the description
        // GetSessionDesc answers and SetSessionDesc stores.
        std::vector<tPeerSessionDesc> fSessions;
        std::vector<std::pair<uint32_t, uint32_t>> fEnumerations;  // flags, time-out
        std::vector<std::pair<tPeerSessionDesc, uint32_t>> fOpened;
        tPeerSessionDesc fDesc;
        // Players: CreatePlayer hands out increasing DPIDs from fNextDpid; EnumPlayers lists
        // fPlayers with their data, which SetPlayerData replaces; groups made and joined;
        // every Send kept, every SendEx in fSentEx.
        struct tPlayer {
            tDpid fId = 0;
            tPeerName fName;
            std::vector<uint8_t> fData;
            uint32_t fFlags = 0;
        };
        tDpid fNextDpid = 1;
        std::vector<tPlayer> fPlayers;
        std::vector<std::pair<tPeerName, uint32_t>> fGroups;     // name, flags
        std::vector<std::pair<tDpid, tPeerName>> fListedGroups;  // what EnumGroups lists; CreateGroup adds
        std::vector<std::pair<tDpid, tDpid>> fGroupAdds;         // group, player
        std::vector<tRecord> fSent;
        // What GetCaps answers, and the flags of each call.
        tPeerCaps fCaps = [] {
            tPeerCaps caps;
            caps.fTimeout = 1000;
            return caps;
        }();
        std::vector<uint32_t> fCapsFlags;
        std::vector<tRecord> fSentEx;
        std::vector<std::string> fChats;  // the texts of SendChatMessage
    };

    explicit tScriptedPeerSession(tScript& script);
    ~tScriptedPeerSession() override;

    void SetOptions(const tPeerOptions&) override { mNext("SetOptions"); }
    tPeerCounters Counters() const override { return {}; }
    tPeerResult EnumConnections(const tPeerGuid& application, const tEnumConnectionsFn& callback,
                                uint32_t flags) override;
    tPeerResult InitializeConnection(const void* address, uint32_t size, uint32_t flags) override;
    tPeerResult EnumSessions(const tPeerSessionDesc& filter, uint32_t timeout, const tEnumSessionsFn& callback,
                             uint32_t flags) override;
    tPeerResult Open(const tPeerSessionDesc& desc, uint32_t flags) override;
    tPeerResult Close() override { return mNext("Close"); }
    tPeerResult GetSessionDesc(tPeerSessionDesc& desc) override;
    tPeerResult SetSessionDesc(const tPeerSessionDesc& desc, uint32_t flags) override;
    tPeerResult CreatePlayer(tDpid& id, const tPeerName& name, tPeerWake wake, const void* data, uint32_t size,
                             uint32_t flags) override;
    tPeerResult DestroyPlayer(tDpid) override { return mNext("DestroyPlayer"); }
    tPeerResult EnumPlayers(const tPeerGuid* session, const tEnumPlayersFn& callback, uint32_t flags) override;
    tPeerResult GetPlayerName(tDpid, tPeerName&) override { return mNext("GetPlayerName"); }
    tPeerResult SetPlayerName(tDpid, const tPeerName&, uint32_t) override { return mNext("SetPlayerName"); }
    tPeerResult GetPlayerData(tDpid id, std::vector<uint8_t>& data, uint32_t flags) override;
    tPeerResult SetPlayerData(tDpid id, const void* data, uint32_t size, uint32_t flags) override;
    tPeerResult GetPlayerFlags(tDpid, uint32_t&) override { return mNext("GetPlayerFlags"); }
    tPeerResult CreateGroup(tDpid& id, const tPeerName& name, const void* data, uint32_t size, uint32_t flags) override;
    tPeerResult DestroyGroup(tDpid) override { return mNext("DestroyGroup"); }
    tPeerResult AddPlayerToGroup(tDpid group, tDpid player) override;
    tPeerResult DeletePlayerFromGroup(tDpid, tDpid) override { return mNext("DeletePlayerFromGroup"); }
    tPeerResult EnumGroupPlayers(tDpid, const tEnumPlayersFn&, uint32_t) override { return mNext("EnumGroupPlayers"); }
    tPeerResult EnumGroups(const tPeerGuid* session, const tEnumPlayersFn& callback, uint32_t flags) override;
    tPeerResult GetCaps(tPeerCaps& caps, uint32_t flags) override;
    tPeerResult Send(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size) override;
    tPeerResult SendEx(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size, uint32_t, uint32_t, void*,
                       uint32_t*) override;
    tPeerResult SendChatMessage(tDpid, tDpid, uint32_t, const std::string& text) override
    {
        fScript.fChats.push_back(text);
        return mNext("SendChatMessage");
    }
    tPeerResult Receive(tDpid& from, tDpid& to, uint32_t flags, void* buffer, uint32_t& size) override;
    tPeerResult GetMessageQueue(tDpid, tDpid, uint32_t, uint32_t* count, uint32_t* bytes) override;
    tPeerResult GetPlayerAddress(tDpid id, void* buffer, uint32_t& size) override;

private:
    tPeerResult mNext(const std::string& call) const;

    tScript& fScript;
};

}  // namespace nPlatform
