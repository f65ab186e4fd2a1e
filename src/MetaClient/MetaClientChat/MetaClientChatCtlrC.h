#pragma once
// The campaign chat's client side: one IRC connection, the player's nick and the
// campaign's channels, the check of which channels the player may join, the parser of
// typed lines, the player's away state, and every arriving line turned into a coloured
// line for the chat window. It never touches the UI: lines and away changes go into the
// chat mailbox (tClientChatData), which the panels drain on the main thread.
//
// The log-on never waits: Connect starts it and the think timer (300 ms, a heartbeat
// timer) finishes it; no log-on within 15,000 ms of heartbeat time fails it. Once logged
// on, the initial group and then the system services group are joined. A link the
// server drops is reported and made again after 30 s, at most five times, joining the
// current channel and the system services group again.
//
// Outside text never becomes protocol: the IRC client strips CR, LF and NUL from every
// text and refuses a target, channel or nick it may not send; a refused tell or join
// sends nothing and shows nothing.
//
// Locks: every public operation and every IRC handler (they all run inside Think) holds
// the controller's recursive lock; the timers' callbacks take it too.
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatChannel.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatServerInfo.h"
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"
#include "platform/IrcConnection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class tHeartbeatTimer;
class tMetaClientChatPanel;

class tMetaClientChatCtlrC {
public:
    // Line kinds: the kind of a parsed command and the colour of a line.
    enum eKind : int32_t {
        kPrefix = 1000,
        kEmote = 1001,
        kTell = 1002,
        kNormal = 1003,
        kJoin = 1004,
        kAway = 1006,
        kListChannels = 1007,
        kListCommands = 1008,
        kBroadcast = 1009,
        kError = 1010,
        kSystem = 1011,
    };
    static constexpr uint32_t kThinkMs = 300;
    static constexpr uint32_t kStayAliveMs = 60000;
    static constexpr uint32_t kLogOnWaitMs = 15000;
    static constexpr uint32_t kReconnectMs = 30000;
    static constexpr int32_t kReconnects = 5;
    static constexpr uint32_t kGrey = 32 + 32 * 256 + 32 * 65536;
    static constexpr uint32_t kFailureRed = 200;

    static constexpr const char* kWelcomeText = "Welcome to the universe of Quorvane Command!";
    static constexpr const char* kConnectFailedText = "Could not connect to chat system, please try again later";
    static constexpr const char* kUnavailableText = "Chat unavailable; please try again later.";
    static constexpr const char* kNickInUseText = "Chat handle in use;  your handle is now: ";
    static constexpr const char* kSelfTellText = "You can't talk to yourself";
    static constexpr const char* kNoPermissionText = "You do not have permission to enter the specified group.";
    static constexpr const char* kJoinedText = "Communications channel: ";
    static constexpr const char* kJoinFailedText = "Failed to join Communications channel: ";
    static constexpr const char* kNowAwayText = "You are now AFK ( Away From Keyboard )";
    static constexpr const char* kBackText = "You are no longer AFK ( Away From Keyboard )";
    static constexpr const char* kAwayReplyText = "I'm sorry, but I'm AFK (Away From Keyboard) right now.";
    static constexpr const char* kChannelsHeading = "Available channels ( * == current channel ): ";
    static constexpr const char* kCommandsHeading = "Available commands: ";

    // Reads the common settings and the local character's log-on name and race; the
    // timers are made, not started.
    tMetaClientChatCtlrC(tMetaClientChatPanel* owner, const std::string& characterName);
    virtual ~tMetaClientChatCtlrC();
    tMetaClientChatCtlrC(const tMetaClientChatCtlrC&) = delete;
    tMetaClientChatCtlrC& operator=(const tMetaClientChatCtlrC&) = delete;

    void SetServerInfo(const nChat::tServerInfo& info);
    void SetInitialGroup(const std::string& group);
    void SetChannels(const std::vector<tChatChannel>& channels);
    // Stores the decoration and computes the nick suffix from it.
    void SetChannelDecoration(const std::string& decoration);

    // Starts the log-on and the think timer; "Chat unavailable" when no link is made.
    void Connect();
    void JoinInitialGroup();
    void JoinSystemServicesGroup();
    void JoinChannel(const std::string& group);
    void LeaveChannel(const std::string& channel);
    void SetCurrentChannel(const std::string& channel);

    // A line the player typed.
    void SendChatText(const std::string& line);
    // The kind and argument of a typed line.
    void ParseChatText(const std::string& line, int32_t& kind, std::string& argument) const;

    void SetAway(bool away);
    bool IsAway();
    // Another user's (or the player's own) away state, for the player list.
    void SetUserAway(bool away, const std::string& nick);
    void ShowLine(const std::string& text, uint32_t colour);

    std::string MakeChannelName(const std::string& group) const;
    std::string MakeNick() const;
    std::string StripNickSuffix(const std::string& nick) const;
    bool CanJoinChannel(const std::string& group) const;
    // 0 for a kind without a colour.
    uint32_t GetColour(int32_t kind) const;

    void OnThinkTimer(uint32_t);
    void OnStayAliveTimer(uint32_t);

    // A connection made elsewhere and logged on (an unconnected one that the fuzz target
    // feeds), taken over in place of Connect; the handlers it must be made with.
    void UseConnection(nPlatform::tIrcConnection* connection);
    static nPlatform::tIrcGlobalHandlers GlobalHandlers();

    // What the controller stands at (tests and the probe).
    std::string GetCurrentChannel();
    std::string GetNickSuffix();
    bool IsLoggedOn();
    // A log-on is under way.
    bool IsLoggingOn();
    // Waits at most that long until the IRC server's bytes can be read; false without a
    // link or when none came (tests pace the heartbeat with the server).
    bool WaitForInput(int timeoutMs);
    int32_t GetReconnectCount();
    tMetaClientChatPanel* GetOwner() const { return fOwner; }

private:
    void FillCommandTable();
    void ReadSettings();
    void ListChannels();
    void ListCommands();
    void Tell(const std::string& argument);
    void SendNotice(const std::string& text);
    void StopTimers();
    // Frees a connection that failed or was dropped, after its Think returned.
    void DropConnection();
    void AfterLogOn();
    // The next new link after the wait, while tries are left; the timers stop otherwise.
    void ScheduleReconnect(uint32_t now);

    static void OnPrivateMessage(nPlatform::tIrcConnection*, const std::string& user, const std::string& text, int type,
                                 void* context);
    static void OnChannelMessage(nPlatform::tIrcConnection*, const std::string& channel, const std::string& user,
                                 const std::string& text, int type, void* context);
    static void OnDisconnected(nPlatform::tIrcConnection*, void* context);
    static void OnNickInUse(nPlatform::tIrcConnection*, int kind, const std::string& nick, void* context);
    static void OnConnected(nPlatform::tIrcConnection*, bool success, void* context);
    static void OnEnterChannel(nPlatform::tIrcConnection*, bool success, const std::string& channel, void* context);

    tMetaClientChatPanel* fOwner;
    nChat::tServerInfo fServerInfo;
    std::vector<tChatChannel> fChannels;
    std::string fDecoration;
    std::string fNickSuffix;
    nPlatform::tIrcConnection* fConnection = nullptr;
    nPlatform::tIrcChannelHandlers fChannelHandlers;
    std::string fInitialGroup;
    std::string fCurrentChannel;
    std::string fSystemServicesGroup;
    std::string fOwnName;
    std::string fLogOnName;
    int32_t fRace = -1;
    bool fAway = false;
    std::map<std::string, int32_t> fRaceChannels;
    std::map<int32_t, uint32_t> fColours;
    std::map<int32_t, std::vector<std::string>> fCommands;
    std::string fAwayOnNotice;
    std::string fAwayOffNotice;
    std::string fStayAliveNotice;
    tOptex fLock{4000};
    // The log-on's state: started at that heartbeat time; the joins wait for Think's end.
    bool fLoggingOn = false;
    bool fLoggedOn = false;
    bool fJoinAfterLogOn = false;
    bool fDropped = false;
    uint32_t fLogOnStarted = 0;
    // The dropped link's time and how often it was made again.
    uint32_t fDroppedAt = 0;
    int32_t fReconnects = 0;
    bool fReconnecting = false;
    std::unique_ptr<tHeartbeatTimer> fThinkTimer;
    std::unique_ptr<tMemberCallback<tMetaClientChatCtlrC, uint32_t>> fThinkCallback;
    std::unique_ptr<tHeartbeatTimer> fStayAliveTimer;
    std::unique_ptr<tMemberCallback<tMetaClientChatCtlrC, uint32_t>> fStayAliveCallback;
};
