/*
 * Runs one IRC client connection without a thread of its own. Received bytes are cut into lines by
 * Buffer and queued in fEvents; RunEvents then passes them to HandleLine, which updates the nick,
 * log-on and channel state and calls the owner's handlers. Outgoing lines pass through SendLine
 * into fOutput and leave as fast as the socket takes them. The owner has to call Think regularly,
 * because log-on, joins, time limits and message delivery depend on it.
 */
#include "platform/IrcConnection.h"

#include <algorithm>
#include <cctype>

namespace nPlatform {

namespace {

struct tIrcLine {
    std::string fPrefix;
    std::string fCommand;
    std::vector<std::string> fParams;

    // A missing parameter reads as empty, which spares HandleLine a count check in its branches.
    const std::string& mParam(size_t i) const
    {
        static const std::string empty;
        return i < fParams.size() ? fParams[i] : empty;
    }
    // The nick of the prefix "nick!user@host".
    std::string mNick() const { return fPrefix.substr(0, fPrefix.find_first_of("!@")); }
};

// Splits a line into prefix, command and parameters. ":ann!a@h privmsg #x :hi there" gives the
// prefix "ann!a@h", the command "PRIVMSG" and the parameters "#x" and "hi there".
tIrcLine ParseLine(const std::string& text)
{
    tIrcLine line;
    size_t at = 0;
    // Takes the text up to the next space and moves past all spaces behind it, so at ends on the
    // next word or at the end of the text.
    const auto word = [&]() {
        const size_t end = text.find(' ', at);
        std::string result = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end;
        while (at < text.size() && text[at] == ' ')
            ++at;
        return result;
    };
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at < text.size() && text[at] == ':') {
        ++at;
        line.fPrefix = word();
    }
    line.fCommand = word();
    std::transform(line.fCommand.begin(), line.fCommand.end(), line.fCommand.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    while (at < text.size() && line.fParams.size() < 15) {
        // A parameter that starts with a colon is the last one and runs to the end of the line,
        // spaces included. A colon further inside a word has no such effect.
        if (text[at] == ':') {
            line.fParams.push_back(text.substr(at + 1));
            break;
        }
        line.fParams.push_back(word());
    }
    return line;
}

// Used for nick comparisons and for the keys of fChannels, so "#Room" and "#room" mean the same
// channel.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsChannelName(const std::string& name)
{
    return !name.empty() && (name[0] == '#' || name[0] == '&' || name[0] == '+' || name[0] == '!');
}

// Replies that end a pending join. HandleLine reads the channel from their second parameter, as
// the first is our own nick.
bool IsJoinFailure(const std::string& command)
{
    static const char* const kFailures[] = {"403", "405", "471", "473", "474", "475", "476"};
    return std::any_of(std::begin(kFailures), std::end(kFailures), [&](const char* code) { return command == code; });
}

}  // namespace

// A line break inside a text would end the IRC line and turn the rest into a command of its own:
// "hi\r\nQUIT" becomes "hiQUIT".
std::string IrcCleanText(const std::string& text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\0')
            clean.push_back(c);
    return clean;
}

// Refuses what would change how a line is split: a space ends a parameter, a comma separates list
// entries and a leading colon starts the last parameter. The comparison is made unsigned, as bytes
// from 0x80 up could otherwise be negative and count as control characters.
bool IrcIsSafeName(const std::string& name)
{
    if (name.empty() || name[0] == ':')
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == ' ' || c == ',' || u < 0x20 || u == 0x7F;
    });
}

tIrcConnection* tIrcConnection::Connect(const std::string& address, uint16_t port, const std::string& nick,
                                        const std::string& userName, const std::string& realName,
                                        const tIrcGlobalHandlers& handlers, tIrcNickErrorHandler nickError,
                                        tIrcConnectResultHandler connectResult, void* context, bool blocking,
                                        int waitMs)
{
    const auto fail = [&]() -> tIrcConnection* {
        if (connectResult != nullptr)
            connectResult(nullptr, false, context);
        return nullptr;
    };
    if (!IrcIsSafeName(nick) || nick.size() >= kNickLimit || !IrcIsSafeName(userName))
        return fail();
    // Taken before the socket connects, so that in blocking mode connecting and logging on share
    // one waitMs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    auto* connection = new tIrcConnection;
    connection->fHandlers = handlers;
    connection->fNickError = nickError;
    connection->fConnectResult = connectResult;
    connection->fContext = context;
    connection->fNick = nick;
    if (connection->fStream.Connect(address, port, std::max(waitMs, 1)) != eSocketResult::kOk ||
        !connection->SendLine("NICK " + nick) ||
        !connection->SendLine("USER " + userName + " 0 * :" + IrcCleanText(realName))) {
        delete connection;
        return fail();
    }
    // Log-on is still pending here; it completes or fails during later calls of Think.
    if (!blocking)
        return connection;
    while (!connection->fLoggedOn && !connection->fLogOnFailed) {
        // Waits in slices of at most 100 ms, so Think also runs when nothing arrives and can send
        // what is still queued. With 250 ms left the slices are at most 100, 100 and 50.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            connection->FailLogOn();
            break;
        }
        (void)connection->fStream.WaitReadable(static_cast<int>(std::min<int64_t>(left.count(), 100)));
        connection->Think();
    }
    // FailLogOn has already told the handler on each way to this point, so fail() is not used. The
    // pointer that the handler was given dies here and must not be kept.
    if (!connection->fLoggedOn) {
        delete connection;
        return nullptr;
    }
    return connection;
}

// Sends the farewell if the link is still up, then closes the stream directly and not through
// Closed, so an ordinary disconnect does not call fDisconnected. Handlers run inside loops that go
// on using the object after they return, so this call does not belong in a handler.
void tIrcConnection::Disconnect(tIrcConnection* connection)
{
    if (connection == nullptr)
        return;
    if (connection->IsConnected()) {
        (void)connection->SendLine(std::string("QUIT :") + kQuitText);
        connection->Flush();
    }
    connection->fStream.Close();
    delete connection;
}

// Meant to be called from within the nick error handler: HandleLine looks at fRetried as soon as
// that handler returns and gives up the log-on if it is not set. A later call finds fLogOnFailed
// set and is refused.
bool tIrcConnection::RetryWithNick(const std::string& nick)
{
    if (fLoggedOn || fLogOnFailed || !IrcIsSafeName(nick) || nick.size() >= kNickLimit)
        return false;
    if (!SendLine("NICK " + nick))
        return false;
    fNick = nick;
    fRetried = true;
    return true;
}

bool tIrcConnection::Join(const std::string& channel, const std::string& key, const tIrcChannelHandlers& handlers,
                          tIrcJoinResultHandler joinResult, void* context)
{
    if (!IsChannelName(channel) || !IrcIsSafeName(channel) || (!key.empty() && !IrcIsSafeName(key)))
        return false;
    if (!SendLine("JOIN " + channel + (key.empty() ? "" : " " + key)))
        return false;
    // The entry is made only once the line was accepted. It stays unjoined until the server sends
    // our own JOIN back; a refusal or kJoinWaitMs without an answer removes it. Joining a known
    // channel again starts over with the new handlers.
    tChannel& entry = fChannels[Lower(channel)];
    entry.fName = channel;
    entry.fHandlers = handlers;
    entry.fJoinResult = joinResult;
    entry.fContext = context;
    entry.fJoined = false;
    entry.fJoinStarted = std::chrono::steady_clock::now();
    return true;
}

bool tIrcConnection::Part(const std::string& channel)
{
    if (!IrcIsSafeName(channel) || !SendLine("PART " + channel))
        return false;
    // Forgotten at once, without waiting for the server. Lines that still arrive for the channel
    // find no entry and reach none of its handlers.
    fChannels.erase(Lower(channel));
    return true;
}

bool tIrcConnection::SendToChannel(const std::string& channel, const std::string& text, int type)
{
    if (!IsChannelName(channel) || !IrcIsSafeName(channel) || type < kIrcMessage || type > kIrcNotice)
        return false;
    std::string clean = IrcCleanText(text);
    if (clean.empty())
        return false;
    const std::string head = (type == kIrcNotice ? "NOTICE " : "PRIVMSG ") + channel + " :";
    // Room is kept for the line end (2) and, for an action, for two \x01 marks and "ACTION " (9).
    // With "PRIVMSG #room :" as head, 15 characters, the text may have kLineLimit - 17, or
    // kLineLimit - 26 as an action.
    const size_t room = kLineLimit - 2 - head.size() - (type == kIrcAction ? 9 : 0);
    if (clean.size() > room)
        clean.resize(room);
    // The literal is split after \x01 because the A and C of ACTION are hex digits and would be
    // read as part of the escape.
    const std::string body = type == kIrcAction ? "\x01"
                                                  "ACTION " +
                                                      clean + "\x01"
                                                : clean;
    // What arrived before this line is taken first: the echo keeps its place.
    ReadAvailable();
    if (!SendLine(head + body))
        return false;
    tChannel* entry = FindChannel(channel);
    // The server does not send our own channel messages back, so an echo is queued behind the
    // lines already received. The message handler gets it when RunEvents reaches it, not during
    // this call.
    if (entry != nullptr && entry->fJoined)
        fEvents.push_back(tEvent{true, {}, tEcho{channel, clean, type}});
    return true;
}

bool tIrcConnection::SendToUser(const std::string& user, const std::string& text, int type)
{
    // Actions are refused here, and no echo is queued for a private message.
    if (!IrcIsSafeName(user) || IsChannelName(user) || (type != kIrcMessage && type != kIrcNotice))
        return false;
    std::string clean = IrcCleanText(text);
    if (clean.empty())
        return false;
    const std::string head = (type == kIrcNotice ? "NOTICE " : "PRIVMSG ") + user + " :";
    if (clean.size() > kLineLimit - 2 - head.size())
        clean.resize(kLineLimit - 2 - head.size());
    return SendLine(head + clean);
}

// Time limits are judged last, so a JOIN answer that has already arrived still counts even if the
// wait is over by now.
void tIrcConnection::Think()
{
    Flush();
    ReadAvailable();
    RunEvents();
    const auto now = std::chrono::steady_clock::now();
    for (auto it = fChannels.begin(); it != fChannels.end();) {
        if (!it->second.fJoined && now - it->second.fJoinStarted > std::chrono::milliseconds(kJoinWaitMs)) {
            // Copied because the entry is erased before its handler runs; the handler then finds
            // the channel gone.
            const tChannel entry = it->second;
            it = fChannels.erase(it);
            if (entry.fJoinResult != nullptr)
                entry.fJoinResult(this, false, entry.fName, entry.fContext);
        } else {
            ++it;
        }
    }
}

// Makes a connection that has no socket and counts as logged on. fDetached sends its output to
// fDetachedSent, where TakeSentLines picks it up, while TakeBytes plays the part of the server.
tIrcConnection* tIrcConnection::CreateUnconnected(const std::string& nick, const tIrcGlobalHandlers& handlers,
                                                  void* context)
{
    auto* connection = new tIrcConnection;
    connection->fNick = nick;
    connection->fHandlers = handlers;
    connection->fContext = context;
    connection->fLoggedOn = true;
    connection->fDetached = true;
    return connection;
}

void tIrcConnection::TakeBytes(const char* data, size_t length)
{
    Buffer(data, length);
    RunEvents();
}

// Gives the lines oldest first, without line ends, and empties the store.
std::vector<std::string> tIrcConnection::TakeSentLines()
{
    std::vector<std::string> lines(fDetachedSent.begin(), fDetachedSent.end());
    fDetachedSent.clear();
    return lines;
}

// Collects characters until a line feed, keeping an unfinished line in fInput between calls: "PI"
// followed by "NG x\r\n" queues the single line "PING x". Empty lines are not queued.
void tIrcConnection::Buffer(const char* data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const char c = data[i];
        if (c == '\n') {
            if (!fDroppingLine) {
                if (!fInput.empty() && fInput.back() == '\r')
                    fInput.pop_back();
                if (!fInput.empty())
                    fEvents.push_back(tEvent{false, fInput, {}});
            }
            // Also ends the dropping of an overlong line, so the next line is read normally.
            fInput.clear();
            fDroppingLine = false;
            continue;
        }
        if (fDroppingLine)
            continue;
        // A line over the limit is dropped to its end.
        if (fInput.size() + 2 >= kLineLimit) {
            fInput.clear();
            fDroppingLine = true;
            continue;
        }
        fInput.push_back(c);
    }
}

// Puts one line on its way; true means that it was accepted, not that it has been sent. The text
// is cleaned here too, since some callers, such as the PING answer, pass on text as it came.
bool tIrcConnection::SendLine(std::string line)
{
    if (!fDetached && !IsConnected())
        return false;
    line = IrcCleanText(line);
    if (line.size() > kLineLimit - 2)
        line.resize(kLineLimit - 2);
    if (fDetached) {
        // Keeps the latest 1024 lines and discards the oldest.
        if (fDetachedSent.size() >= 1024)
            fDetachedSent.pop_front();
        fDetachedSent.push_back(std::move(line));
        return true;
    }
    // A line that does not fit is refused as a whole, as half a line would merge with the one
    // after it.
    if (fOutput.size() + line.size() + 2 > kOutputLimit)
        return false;
    fOutput += line;
    fOutput += "\r\n";
    Flush();
    // Flush may have found the link broken, so the state is asked again.
    return IsConnected();
}

// Sends until the queue is empty or the socket takes no more. Send may accept only a part, so just
// that many bytes are removed and the rest waits for the next call.
void tIrcConnection::Flush()
{
    while (!fOutput.empty() && IsConnected()) {
        size_t sent = 0;
        const eSocketResult result = fStream.Send(fOutput.data(), fOutput.size(), sent);
        fOutput.erase(0, sent);
        if (result == eSocketResult::kWouldBlock)
            return;
        if (result != eSocketResult::kOk) {
            Closed();
            return;
        }
    }
}

void tIrcConnection::ReadAvailable()
{
    char buffer[4096];
    while (IsConnected()) {
        size_t received = 0;
        const eSocketResult result = fStream.Receive(buffer, sizeof buffer, received);
        if (result == eSocketResult::kWouldBlock)
            return;
        // A receive of 0 bytes means that the other side has closed. Lines queued before that stay
        // in fEvents and are still delivered.
        if (result != eSocketResult::kOk || received == 0) {
            Closed();
            return;
        }
        Buffer(buffer, received);
    }
}

// Takes each event off the queue before handling it, so a handler that queues more or calls Think
// does not meet the same event twice. Events added meanwhile are handled in the same run.
void tIrcConnection::RunEvents()
{
    while (!fEvents.empty()) {
        const tEvent event = fEvents.front();
        fEvents.pop_front();
        if (!event.fEcho) {
            HandleLine(event.fLine);
            continue;
        }
        // Looked up anew, because the channel may have been left since the echo was queued.
        tChannel* entry = FindChannel(event.fOwn.fChannel);
        if (entry != nullptr && entry->fHandlers.fMessage != nullptr)
            entry->fHandlers.fMessage(this, event.fOwn.fChannel, fNick, event.fOwn.fText, event.fOwn.fType,
                                      entry->fContext);
    }
}

void tIrcConnection::FailLogOn()
{
    if (fLoggedOn || fLogOnFailed)
        return;
    // Set before the handler runs, so that a repeated failure is not reported again from inside
    // it.
    fLogOnFailed = true;
    if (fConnectResult != nullptr)
        fConnectResult(this, false, fContext);
}

// Ends the link after an error, an end of stream or an ERROR line. fClosed is set first so that a
// nested call does nothing, and an unfinished log-on is reported as failed before fDisconnected is
// called.
void tIrcConnection::Closed()
{
    if (fClosed)
        return;
    fClosed = true;
    fStream.Close();
    fOutput.clear();
    FailLogOn();
    if (fHandlers.fDisconnected != nullptr)
        fHandlers.fDisconnected(this, fContext);
}

// The pointer is good only until the entry is erased, so callers that erase copy what they need
// first.
tIrcConnection::tChannel* tIrcConnection::FindChannel(const std::string& name)
{
    const auto found = fChannels.find(Lower(name));
    return found == fChannels.end() ? nullptr : &found->second;
}

// Unwraps text enclosed in \x01 marks: "\x01ACTION waves\x01" arrives at the handler as "waves"
// with type kIrcAction. A missing closing mark is accepted. Text for a channel whose join is not
// yet confirmed is dropped.
void tIrcConnection::DeliverChannelText(const std::string& channel, const std::string& user, std::string text,
                                        bool notice)
{
    tChannel* entry = FindChannel(channel);
    if (entry == nullptr || !entry->fJoined || entry->fHandlers.fMessage == nullptr)
        return;
    int type = notice ? kIrcNotice : kIrcMessage;
    if (text.size() >= 2 && text.front() == '\x01') {
        text = text.substr(1, text.back() == '\x01' ? text.size() - 2 : std::string::npos);
        if (!notice && text.rfind("ACTION ", 0) == 0) {
            text = text.substr(7);
            type = kIrcAction;
        } else {
            type = kIrcOtherCtcp;  // shown, never answered
        }
    }
    entry->fHandlers.fMessage(this, channel, user, text, type, entry->fContext);
}

// Acts on one received line, after the raw handler has seen it unchanged. fromUs tells our own
// JOIN, PART and NICK, which change state here, from those of others, which are only reported.
// Commands without a branch have no further effect.
void tIrcConnection::HandleLine(const std::string& text)
{
    if (fHandlers.fRaw != nullptr)
        fHandlers.fRaw(this, text, fContext);
    const tIrcLine line = ParseLine(text);
    const std::string& command = line.fCommand;
    const std::string nick = line.mNick();
    const bool fromUs = !nick.empty() && Lower(nick) == Lower(fNick);
    if (command == "PING") {
        (void)SendLine("PONG :" + line.mParam(0));
    } else if (command == "001") {
        if (!fLoggedOn && !fLogOnFailed) {
            // The server's greeting names the nick it really gave us, which replaces the one asked
            // for.
            if (!line.mParam(0).empty())
                fNick = line.mParam(0);
            fLoggedOn = true;
            if (fConnectResult != nullptr)
                fConnectResult(this, true, fContext);
        }
    } else if (command == "433" || command == "432" || command == "436") {
        if (fLoggedOn || fLogOnFailed)
            return;
        // Cleared before the handler, so afterwards it is set only if the handler called
        // RetryWithNick with success. In "433 * ann :in use" the second parameter is the refused
        // nick.
        fRetried = false;
        if (fNickError != nullptr)
            fNickError(this, std::stoi(command), line.mParam(1), fContext);
        if (!fRetried)
            FailLogOn();
    } else if (command == "ERROR") {
        Closed();
    } else if (command == "JOIN") {
        const std::string& channel = line.mParam(0);
        tChannel* entry = FindChannel(channel);
        if (entry == nullptr)
            return;
        if (fromUs) {
            // Reports the join once, even if the line comes again.
            if (!entry->fJoined) {
                entry->fJoined = true;
                if (entry->fJoinResult != nullptr)
                    entry->fJoinResult(this, true, channel, entry->fContext);
            }
        } else if (entry->fJoined && entry->fHandlers.fJoined != nullptr) {
            entry->fHandlers.fJoined(this, channel, nick, entry->fContext);
        }
    } else if (IsJoinFailure(command)) {
        const std::string channel = line.mParam(1);
        tChannel* entry = FindChannel(channel);
        if (entry == nullptr || entry->fJoined)
            return;
        // Copied and erased before the handler is called, so a new Join made from inside it keeps
        // its fresh entry.
        const tChannel failed = *entry;
        fChannels.erase(Lower(channel));
        if (failed.fJoinResult != nullptr)
            failed.fJoinResult(this, false, channel, failed.fContext);
    } else if (command == "PRIVMSG" || command == "NOTICE") {
        const std::string& target = line.mParam(0);
        const std::string& body = line.mParam(1);
        if (IsChannelName(target)) {
            DeliverChannelText(target, nick, body, command == "NOTICE");
            return;
        }
        if (Lower(target) != Lower(fNick) || fHandlers.fPrivateMessage == nullptr)
            return;
        int type = command == "NOTICE" ? kIrcNotice : kIrcMessage;
        std::string message = body;
        if (message.size() >= 2 && message.front() == '\x01') {
            if (command == "PRIVMSG" && message.rfind("\x01"
                                                      "ACTION ",
                                                      0) == 0) {
                // Cuts off the 8 characters of "\x01ACTION " and, if present, the closing mark: 14
                // characters with "waves" inside leave 14 - 9 = 5.
                message = message.substr(8, message.back() == '\x01' ? message.size() - 9 : std::string::npos);
                type = kIrcAction;
            } else {
                return;  // a CTCP request: never answered
            }
        }
        fHandlers.fPrivateMessage(this, nick, message, type, fContext);
    } else if (command == "PART") {
        const std::string& channel = line.mParam(0);
        tChannel* entry = FindChannel(channel);
        if (entry == nullptr)
            return;
        if (fromUs) {
            fChannels.erase(Lower(channel));
        } else if (entry->fHandlers.fParted != nullptr) {
            entry->fHandlers.fParted(this, channel, nick, line.mParam(1), entry->fContext);
        }
    } else if (command == "KICK") {
        const std::string& channel = line.mParam(0);
        tChannel* entry = FindChannel(channel);
        if (entry == nullptr)
            return;
        if (entry->fHandlers.fKicked != nullptr)
            entry->fHandlers.fKicked(this, channel, line.mParam(1), nick, line.mParam(2), entry->fContext);
        // Erased after the handler, which thus still finds the channel, and by name, as the
        // handler may have removed the entry itself.
        if (Lower(line.mParam(1)) == Lower(fNick))
            fChannels.erase(Lower(channel));
    } else if (command == "NICK") {
        const std::string newNick = line.mParam(0);
        if (fromUs)
            fNick = newNick;
        // No member lists are kept, so the change goes to each joined channel, whether or not that
        // user is in it. The name passed is the lower-case key.
        for (auto& [name, entry] : fChannels)
            if (entry.fJoined && entry.fHandlers.fNickChanged != nullptr)
                entry.fHandlers.fNickChanged(this, name, nick, newNick, entry.fContext);
    } else if (command == "TOPIC" || command == "332") {
        // Reply 332 has our nick in front of the channel, so channel and topic stand one place
        // further on than in TOPIC.
        const size_t first = command == "332" ? 1 : 0;
        tChannel* entry = FindChannel(line.mParam(first));
        if (entry != nullptr && entry->fHandlers.fTopic != nullptr)
            entry->fHandlers.fTopic(this, line.mParam(first), line.mParam(first + 1), entry->fContext);
    } else if (command == "MODE") {
        tChannel* entry = FindChannel(line.mParam(0));
        if (entry == nullptr)
            return;
        // A third parameter marks a mode set for a user: "MODE #x +o ann" passes "ann", then "+o".
        // "MODE #x +m" goes to the channel handler. Modes of our own nick find no entry and end
        // above.
        if (line.fParams.size() >= 3 && entry->fHandlers.fUserMode != nullptr)
            entry->fHandlers.fUserMode(this, line.mParam(0), line.mParam(2), line.mParam(1), entry->fContext);
        else if (line.fParams.size() < 3 && entry->fHandlers.fChannelMode != nullptr)
            entry->fHandlers.fChannelMode(this, line.mParam(0), line.mParam(1), entry->fContext);
    } else if (command == "366") {
        // Marks the end of the name list. The names themselves come in earlier lines, which only
        // the raw handler sees.
        tChannel* entry = FindChannel(line.mParam(1));
        if (entry != nullptr && entry->fHandlers.fUserListUpdated != nullptr)
            entry->fHandlers.fUserListUpdated(this, line.mParam(1), entry->fContext);
    } else if (command == "INVITE") {
        if (fHandlers.fInvited != nullptr)
            fHandlers.fInvited(this, nick, line.mParam(1), fContext);
    }
}

}  // namespace nPlatform
