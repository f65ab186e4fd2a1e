#pragma once
// The chat server's controller: its IRC connections as the server's own nick, the
// campaign's channel seeds spread over them, the channels made, the server information
// clients are given and the players' away flags.
//
// Settings (read once): server "Chat/IRCServers/Address" (the first entry; none: no
// connection), "Chat/IRCServers/Port" (missing: 6667), "Chat/Server/NickName", "Name",
// "VerboseName", "NumChannelsPerNick" (missing: 10); common "Chat/General/InitialGroup",
// "Chat/General/SystemServicesGroup", "Chat/Race/Channels", "Chat/Notices/AFKOn",
// "AFKOff".
//
// Seeds: each race channel decorated, "SystemBroadcast" plain, "ServerBroadcast" and
// the initial group decorated. With N channels per connection the first connection
// carries N - 1 seeds and each later one N; below 2 every seed opens a connection of its
// own and the first, which carries none, is disconnected. A connection that fails to
// open ends the assignment; the seeds given before stay.
//
// No thread waits on IRC: the initialising procedure calls BeginConnect, then
// StepConnect every kStepMs until it answers true, then BeginJoins and StepJoins the
// same way. A connect or a join ends at its result or after kBoundMs of steps. A refused
// nick is retried with the one process-wide counter appended, at most kMaxNickRefusals
// times per connection; one more fails that connect.
//
// Timers (started and stopped outside the lock, which their callbacks take): Think
// every 300 ms services the connections; SendWaveForm every 60,000 ms sends the notice
// "SystemServerWaveFormInterval" to every assigned seed's channel. The destructor stops
// both first, then under the lock parts every assigned channel and disconnects.
//
// Away notices: a notice in the system services channel whose text is the away-on or
// away-off text sets the sender's flag; at most kMaxAwayNicks nicks are kept.
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatChannel.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatServerInfo.h"
#include "Meta/Servers/Chat/ChannelSeed.h"
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"
#include "common/Timer/HeartbeatTimer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nPlatform {
class tIrcConnection;
}

class tChatCtlrS {
public:
    static constexpr uint32_t kStepMs = 300;
    static constexpr uint32_t kBoundMs = 15000;
    static constexpr uint32_t kThinkPeriodMs = 300;
    static constexpr uint32_t kWaveFormPeriodMs = 60000;
    static constexpr int32_t kDefaultPort = 6667;
    static constexpr int32_t kDefaultChannelsPerConnection = 10;
    static constexpr int kMaxNickRefusals = 10;
    static constexpr size_t kMaxAwayNicks = 4096;
    static constexpr const char* kWaveFormText = "SystemServerWaveFormInterval";

    struct tConnection {
        nPlatform::tIrcConnection* fIrc = nullptr;
        std::vector<nChat::tChannelSeed*> fSeeds;
    };
    // By handle: the connections' numbers, in opening order.
    using tConnections = std::map<int32_t, tConnection>;
    using tAwayMap = std::map<std::string, bool>;

    tChatCtlrS();
    virtual ~tChatCtlrS();

    // The seeds made and the first connection begun.
    void BeginConnect();
    // One step of opening and assigning; true once done (see Connected).
    bool StepConnect();
    bool Connected();
    // Outside the lock, after a successful connect.
    void StartTimers();
    void StopTimers();

    void BeginJoins();
    // One step of the joins, in map and assignment order; true once every join ended.
    bool StepJoins();

    void AddChannel(const tChatChannel& channel);
    void AddChannel(const std::string& name, const std::string& decoration);
    void AddChannelFromName(const std::string& fullName);
    std::vector<tChatChannel> GetChannels() const;

    const std::string& GetCampaignSuffix() const { return fCampaignSuffix; }
    const nChat::tServerInfo& GetServerInfo() const { return fServerInfo; }
    const std::string& GetInitialGroup() const { return fInitialGroup; }
    // A copy, under the lock.
    tConnections GetConnections();
    tAwayMap GetAwayMap();
    void SetAway(const std::string& nick, bool away);
    void ClearAway(const std::string& nick);
    std::string SystemServicesChannelName() const;

    // The seeds' channel names, in creation order.
    std::vector<std::string> GetSeedNames();
    bool TimersRunning();
    // Test support: waits at most timeoutMs for traffic on the connection of the pending
    // connect or join (none: returns at once).
    void WaitForPending(int timeoutMs);

    // The timers' callbacks.
    void Think(uint32_t);
    void SendWaveForm(uint32_t);

private:
    // Begins opening one connection (a failure to begin ends it at once).
    void BeginOpen();
    // Moves a pending open on; true once it ended. waited: whether this step counted.
    bool StepOpen(bool& waited);
    // The pending open's end, logged once.
    void ReportConnect(bool success);
    // Assigns seeds until a new connection must be opened or all are given.
    void AssignSeeds();
    void EndConnect(bool success);

    static void OnNickRefused(nPlatform::tIrcConnection* connection, int kind, const std::string& nick, void* context);
    static void OnConnectResult(nPlatform::tIrcConnection* connection, bool success, void* context);
    static void OnJoinResult(nPlatform::tIrcConnection* connection, bool success, const std::string& channel,
                             void* context);
    static void OnChannelMessage(nPlatform::tIrcConnection* connection, const std::string& channel,
                                 const std::string& user, const std::string& text, int type, void* context);

    tConnections fConnections;
    std::vector<std::unique_ptr<nChat::tChannelSeed>> fSeeds;
    std::string fCampaignSuffix;
    nChat::tServerInfo fServerInfo;
    std::string fInitialGroup;
    std::vector<std::string> fRaceChannels;
    int32_t fChannelsPerConnection = kDefaultChannelsPerConnection;
    std::string fSystemServicesGroup;
    std::string fAwayOnText;
    std::string fAwayOffText;
    tAwayMap fAwayMap;
    bool fAwayFullReported = false;

    mutable std::mutex fChannelLock;
    std::vector<tChatChannel> fChannels;

    tOptex fLock;

    // The connect in steps.
    struct tOpening {
        nPlatform::tIrcConnection* fIrc = nullptr;
        int32_t fNumber = 0;
        uint32_t fWaited = 0;
        int fRefusals = 0;
        bool fEnded = false;
        bool fSuccess = false;
    };
    tOpening fOpening;
    bool fOpeningPending = false;
    int32_t fCurrent = 0;                              // the number of the connection seeds go to
    nPlatform::tIrcConnection* fCurrentIrc = nullptr;  // null when it failed
    int32_t fNextNumber = 1;
    size_t fNextSeed = 0;
    bool fSeedCounted = false;
    int32_t fCounter = 0;
    int32_t fNickCounter = 0;
    bool fConnectDone = false;
    bool fConnected = false;

    // The joins in steps.
    struct tJoin {
        int32_t fConnection;
        nChat::tChannelSeed* fSeed;
    };
    std::vector<tJoin> fJoins;
    size_t fNextJoin = 0;
    std::string fJoinChannel;
    bool fJoinPending = false;
    bool fJoinEnded = false;
    uint32_t fJoinWaited = 0;

    std::unique_ptr<tHeartbeatTimer> fThinkTimer;
    tMemberCallback<tChatCtlrS, uint32_t> fThinkCallback{this, &tChatCtlrS::Think};
    std::unique_ptr<tHeartbeatTimer> fWaveFormTimer;
    tMemberCallback<tChatCtlrS, uint32_t> fWaveFormCallback{this, &tChatCtlrS::SendWaveForm};
};
