#pragma once
// An IRC client (RFC 1459) over one IPv4 stream: a connect that logs on with a nick, a
// user name and a real name (blocking, or finished by Think), a retry with another nick
// during the log-on, joins with a set of handlers per channel and a join-result handler,
// parts, messages, actions and notices to a channel or a user, and Think, which reads
// what is there without waiting, answers PING and runs the handlers. A line sent to a
// joined channel is also given to our own channel-message handler, at the next Think, in
// order with what arrived. Everything runs on the caller's thread.
//
// Outside text never adds lines: CR, LF and NUL are removed from every text sent, a nick,
// target or channel with a blank, comma, leading ':' or control character is refused (the
// call sends nothing and answers false), and a line is at most 512 bytes with its CR LF.
// No CTCP request is answered: no file, connection or reply comes from IRC.
#include "platform/Socket.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace nPlatform {

class tIrcConnection;

// Message types: 0 message, 1 action, 2 notice, 3 other CTCP (channels only).
enum eIrcMessageType { kIrcMessage = 0, kIrcAction = 1, kIrcNotice = 2, kIrcOtherCtcp = 3 };

struct tIrcGlobalHandlers {
    void (*fPrivateMessage)(tIrcConnection* connection, const std::string& user, const std::string& text, int type,
                            void* context) = nullptr;
    void (*fRaw)(tIrcConnection* connection, const std::string& line, void* context) = nullptr;
    void (*fDisconnected)(tIrcConnection* connection, void* context) = nullptr;
    void (*fInvited)(tIrcConnection* connection, const std::string& user, const std::string& channel,
                     void* context) = nullptr;
};

struct tIrcChannelHandlers {
    void (*fMessage)(tIrcConnection*, const std::string& channel, const std::string& user, const std::string& text,
                     int type, void* context) = nullptr;
    void (*fKicked)(tIrcConnection*, const std::string& channel, const std::string& user, const std::string& by,
                    const std::string& reason, void* context) = nullptr;
    void (*fJoined)(tIrcConnection*, const std::string& channel, const std::string& user, void* context) = nullptr;
    void (*fParted)(tIrcConnection*, const std::string& channel, const std::string& user, const std::string& reason,
                    void* context) = nullptr;
    void (*fNickChanged)(tIrcConnection*, const std::string& channel, const std::string& oldNick,
                         const std::string& newNick, void* context) = nullptr;
    void (*fTopic)(tIrcConnection*, const std::string& channel, const std::string& topic, void* context) = nullptr;
    void (*fChannelMode)(tIrcConnection*, const std::string& channel, const std::string& mode, void* context) = nullptr;
    void (*fUserMode)(tIrcConnection*, const std::string& channel, const std::string& user, const std::string& mode,
                      void* context) = nullptr;
    void (*fUserListUpdated)(tIrcConnection*, const std::string& channel, void* context) = nullptr;
};

// kind: the server's numeric (433 nick in use, 432 erroneous nick, 436 nick collision).
using tIrcNickErrorHandler = void (*)(tIrcConnection* connection, int kind, const std::string& nick, void* context);
using tIrcConnectResultHandler = void (*)(tIrcConnection* connection, bool success, void* context);
using tIrcJoinResultHandler = void (*)(tIrcConnection* connection, bool success, const std::string& channel,
                                       void* context);

class tIrcConnection {
public:
    static constexpr int kConnectWaitMs = 15000;
    static constexpr int kJoinWaitMs = 15000;
    static constexpr size_t kLineLimit = 512;  // with its CR LF
    static constexpr size_t kNickLimit = 128;
    static constexpr size_t kOutputLimit = 64 * 1024;
    static constexpr const char* kQuitText = "Leaving";

    // The connection, or null when it could not be made (blocking: or the log-on failed
    // within waitMs). Blocking, the nick-error and connect-result handlers run inside.
    static tIrcConnection* Connect(const std::string& address, uint16_t port, const std::string& nick,
                                   const std::string& userName, const std::string& realName,
                                   const tIrcGlobalHandlers& handlers, tIrcNickErrorHandler nickError,
                                   tIrcConnectResultHandler connectResult, void* context, bool blocking,
                                   int waitMs = kConnectWaitMs);
    // Sends QUIT "Leaving", closes and frees the connection.
    static void Disconnect(tIrcConnection* connection);

    // During the log-on: tries another nick; false for a nick of 128 characters or more
    // (or one that may not be sent).
    bool RetryWithNick(const std::string& nick);
    // Non-blocking: the join-result handler learns the outcome (success on the server's
    // JOIN of our nick; failure on 403, 405, 471, 473, 474, 475, 476 or after 15,000 ms).
    bool Join(const std::string& channel, const std::string& key, const tIrcChannelHandlers& handlers,
              tIrcJoinResultHandler joinResult, void* context);
    bool Part(const std::string& channel);
    // type 0 PRIVMSG, 1 CTCP ACTION, 2 NOTICE; an empty text sends nothing.
    bool SendToChannel(const std::string& channel, const std::string& text, int type);
    // type 0 and 2; no echo.
    bool SendToUser(const std::string& user, const std::string& text, int type);
    void Think();

    bool IsConnected() const { return fStream.IsOpen() && !fClosed; }
    // Waits at most timeoutMs until bytes (or the end) can be read; false when none came.
    bool WaitReadable(int timeoutMs) const { return fStream.WaitReadable(timeoutMs) == eSocketResult::kOk; }
    bool IsLoggedOn() const { return fLoggedOn; }
    const std::string& GetNick() const { return fNick; }

    // A connection without a socket, logged on as nick, for bytes given by TakeBytes
    // (tests and the fuzz target); free it with Disconnect.
    static tIrcConnection* CreateUnconnected(const std::string& nick, const tIrcGlobalHandlers& handlers,
                                             void* context);
    // Bytes as if received, handled at once.
    void TakeBytes(const char* data, size_t length);
    // The lines a connection without a socket would have sent, cleaned and cut as on the
    // wire (the last 1,024 are kept); taken out.
    std::vector<std::string> TakeSentLines();

    tIrcConnection(const tIrcConnection&) = delete;
    tIrcConnection& operator=(const tIrcConnection&) = delete;

private:
    struct tChannel {
        std::string fName;
        tIrcChannelHandlers fHandlers;
        tIrcJoinResultHandler fJoinResult = nullptr;
        void* fContext = nullptr;
        bool fJoined = false;
        std::chrono::steady_clock::time_point fJoinStarted;
    };
    struct tEcho {
        std::string fChannel;
        std::string fText;
        int fType;
    };
    // One event in arrival order: a received line or one of our own channel lines.
    struct tEvent {
        bool fEcho = false;
        std::string fLine;
        tEcho fOwn;
    };

    tIrcConnection() = default;

    void Buffer(const char* data, size_t length);
    bool SendLine(std::string line);
    void Flush();
    void ReadAvailable();
    void RunEvents();
    void HandleLine(const std::string& line);
    void FailLogOn();
    void Closed();
    tChannel* FindChannel(const std::string& name);
    void DeliverChannelText(const std::string& channel, const std::string& user, std::string text, bool notice);

    tSocketStream fStream;
    tIrcGlobalHandlers fHandlers;
    tIrcNickErrorHandler fNickError = nullptr;
    tIrcConnectResultHandler fConnectResult = nullptr;
    void* fContext = nullptr;
    std::string fNick;
    std::string fInput;
    bool fDroppingLine = false;
    std::string fOutput;
    std::deque<tEvent> fEvents;
    std::map<std::string, tChannel> fChannels;  // by lower-cased name
    bool fLoggedOn = false;
    bool fLogOnFailed = false;
    bool fRetried = false;
    bool fClosed = false;
    bool fDetached = false;  // no socket: lines sent are only kept
    std::deque<std::string> fDetachedSent;
};

// Text as it may go into a line: without CR, LF and NUL.
std::string IrcCleanText(const std::string& text);
// A nick, target or channel that may be sent: not empty, no blank, comma, leading ':' or
// control character.
bool IrcIsSafeName(const std::string& name);

}  // namespace nPlatform
