/*
 * Turns typed lines into IRC messages, joins, tells and away notices, and turns what arrives into
 * lines and away changes for the mailbox. The think timer drives the connection: handlers run
 * inside its Think call, and where the link's state changes they only set flags, which
 * OnThinkTimer acts on once Think has returned. Channel names and nicks are both derived from the
 * decoration, so the server data, channels and decoration have to be set before Connect. Private
 * methods that take no lock rely on their caller holding it.
 */
#include "MetaClient/MetaClientChat/MetaClientChatCtlrC.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "common/DataStore/CRC32.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Timer/HeartbeatTimer.h"
#include "network/VQXPlayer.h"

#include <algorithm>
#include <atomic>

namespace {

using nPlatform::tIrcConnection;

// Numbers the nicks offered after a nick in use, for the whole process.
std::atomic<uint32_t> gNickRetries{0};

// Folds A to Z by hand, so the result does not depend on the locale and bytes above 127 pass
// unchanged.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// Removes spaces only; tabs and other white space stay.
std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// The context is the controller that Connect and JoinChannel hand over as "this"; a connection
// given to UseConnection must have been made with the same pointer.
tMetaClientChatCtlrC* Controller(void* context)
{
    return static_cast<tMetaClientChatCtlrC*>(context);
}

// Channel events that change neither the current channel nor the chat window are taken by these
// empty handlers.
void IgnoreKicked(tIrcConnection*, const std::string&, const std::string&, const std::string&, const std::string&,
                  void*)
{
}
void IgnoreJoined(tIrcConnection*, const std::string&, const std::string&, void*) {}
void IgnoreParted(tIrcConnection*, const std::string&, const std::string&, const std::string&, void*) {}
void IgnoreNickChanged(tIrcConnection*, const std::string&, const std::string&, const std::string&, void*) {}
void IgnoreTopic(tIrcConnection*, const std::string&, const std::string&, void*) {}
void IgnoreUserMode(tIrcConnection*, const std::string&, const std::string&, const std::string&, void*) {}
void IgnoreListUpdated(tIrcConnection*, const std::string&, void*) {}

}  // namespace

// Holds the lock throughout although SetChannelDecoration takes it again, which works because the
// lock is recursive.
tMetaClientChatCtlrC::tMetaClientChatCtlrC(tMetaClientChatPanel* owner, const std::string& characterName)
    : fOwner(owner),
      fOwnName(WithoutBlanks(characterName))
{
    tOptexLock lock(&fLock);
    ReadSettings();
    FillCommandTable();
    {
        // The block limits the guard's life, so the character is not kept locked for the rest of
        // the construction.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr)
            fLogOnName = character->GetLogonName();
    }
    // Gives the nick a suffix even if no decoration is ever set.
    SetChannelDecoration("");
    fThinkTimer = std::make_unique<tHeartbeatTimer>();
    fThinkCallback =
        std::make_unique<tMemberCallback<tMetaClientChatCtlrC, uint32_t>>(this, &tMetaClientChatCtlrC::OnThinkTimer);
    fStayAliveTimer = std::make_unique<tHeartbeatTimer>();
    fStayAliveCallback = std::make_unique<tMemberCallback<tMetaClientChatCtlrC, uint32_t>>(
        this, &tMetaClientChatCtlrC::OnStayAliveTimer);
    fChannelHandlers.fMessage = &tMetaClientChatCtlrC::OnChannelMessage;
    fChannelHandlers.fKicked = &IgnoreKicked;
    fChannelHandlers.fJoined = &IgnoreJoined;
    fChannelHandlers.fParted = &IgnoreParted;
    fChannelHandlers.fNickChanged = &IgnoreNickChanged;
    fChannelHandlers.fTopic = &IgnoreTopic;
    // The channel mode handler has the topic handler's signature, so one empty function serves
    // both.
    fChannelHandlers.fChannelMode = &IgnoreTopic;
    fChannelHandlers.fUserMode = &IgnoreUserMode;
    fChannelHandlers.fUserListUpdated = &IgnoreListUpdated;
}

tMetaClientChatCtlrC::~tMetaClientChatCtlrC()
{
    // The timers go first, so that no callback starts once the destruction has begun.
    fThinkTimer.reset();
    fStayAliveTimer.reset();
    tOptexLock lock(&fLock);
    if (fConnection != nullptr) {
        // Parting needs the live connection, so it comes before Disconnect. An empty current
        // channel is skipped inside LeaveChannel.
        LeaveChannel(fCurrentChannel);
        // Tested here because MakeChannelName puts "#" before an empty group too, and
        // LeaveChannel's own test for an empty name would not catch that.
        if (!fSystemServicesGroup.empty())
            LeaveChannel(MakeChannelName(fSystemServicesGroup));
        tIrcConnection::Disconnect(fConnection);
        fConnection = nullptr;
    }
}

void tMetaClientChatCtlrC::ReadSettings()
{
    tCommonSettings* settings = tCommonSettings::Instance();
    settings->GetString("Chat/General/SystemServicesGroup", &fSystemServicesGroup);
    static const std::pair<const char*, int32_t> kColourSections[] = {
        {"Chat/ChannelColor/Normal", kNormal},
        {"Chat/ChannelColor/Emote", kEmote},
        {"Chat/ChannelColor/Broadcast", kBroadcast},
        {"Chat/ChannelColor/Tell", kTell},
        {"Chat/ChannelColor/Error", kError},
        {"Chat/ChannelColor/System", kSystem},
        {"Chat/ChannelColor/ListChannels", kListChannels},
    };
    for (const auto& [section, kind] : kColourSections) {
        std::vector<int32_t> values;
        settings->GetIntValues(section, &values);
        // A section with fewer than three values leaves its kind without an entry, and GetColour
        // then yields 0.
        if (values.size() < 3)
            continue;
        // Packs red, green and blue from the low byte up: 255, 128, 0 becomes 255 + 128 * 256 =
        // 33023. The mask keeps each value within its byte, so 256 counts as 0 and -1 as 255.
        fColours[kind] = (static_cast<uint32_t>(values[0]) & 0xFF) + (static_cast<uint32_t>(values[1]) & 0xFF) * 256 +
                         (static_cast<uint32_t>(values[2]) & 0xFF) * 65536;
    }
    settings->GetString("Chat/Notices/AFKOn", &fAwayOnNotice);
    settings->GetString("Chat/Notices/AFKOff", &fAwayOffNotice);
    settings->GetString("Chat/Notices/StayAlive", &fStayAliveNotice);
    std::vector<std::string> races;
    settings->GetStringValues("Chat/Race/Channels", &races);
    // The position in the setting is the race number that CanJoinChannel compares with the
    // character's, so the order of the names matters. Of a name listed twice the later position
    // counts.
    for (size_t i = 0; i < races.size(); ++i)
        fRaceChannels[Lower(races[i])] = static_cast<int32_t>(i);
}

// Appends to the table, so it may run only once per controller; a second run would list each
// command twice. ":" stands both as a prefix, which makes a line a candidate command, and as a
// short form of "/emote".
void tMetaClientChatCtlrC::FillCommandTable()
{
    static const std::pair<int32_t, const char*> kWords[] = {
        {kPrefix, "/"},        {kPrefix, ":"},           {kEmote, "/emote"},           {kEmote, ":"},
        {kJoin, "/join"},      {kListChannels, "/list"}, {kListChannels, "/channels"}, {kAway, "/afk"},
        {kAway, "/away"},      {kTell, "/tell"},         {kTell, "/whisper"},          {kListCommands, "/help"},
        {kListCommands, "/?"},
    };
    for (const auto& [kind, word] : kWords)
        fCommands[kind].push_back(word);
}

void tMetaClientChatCtlrC::SetServerInfo(const nChat::tServerInfo& info)
{
    tOptexLock lock(&fLock);
    fServerInfo = info;
}

void tMetaClientChatCtlrC::SetInitialGroup(const std::string& group)
{
    tOptexLock lock(&fLock);
    fInitialGroup = group;
}

void tMetaClientChatCtlrC::SetChannels(const std::vector<tChatChannel>& channels)
{
    tOptexLock lock(&fLock);
    fChannels = channels;
}

// The suffix is the decoration's CRC in decimal. Clients with the same decoration therefore get
// the same suffix, which lets Tell build another player's nick from the bare name. Call it before
// Connect: a nick already sent to the server does not follow a later change.
void tMetaClientChatCtlrC::SetChannelDecoration(const std::string& decoration)
{
    tOptexLock lock(&fLock);
    fDecoration = decoration;
    const uint32_t crc = tCRC32().Update(0xFFFFFFFFu, decoration.data(),
                                         static_cast<int32_t>(std::min<size_t>(decoration.size(), 0x7FFFFFFF)));
    fNickSuffix = std::to_string(crc);
}

nPlatform::tIrcGlobalHandlers tMetaClientChatCtlrC::GlobalHandlers()
{
    nPlatform::tIrcGlobalHandlers handlers;
    handlers.fPrivateMessage = &tMetaClientChatCtlrC::OnPrivateMessage;
    handlers.fDisconnected = &tMetaClientChatCtlrC::OnDisconnected;
    return handlers;
}

// Frees the connection held so far and treats the new one as logged on; null leaves the controller
// without a link. The think timer is not started here, so the caller has to drive OnThinkTimer.
void tMetaClientChatCtlrC::UseConnection(tIrcConnection* connection)
{
    tOptexLock lock(&fLock);
    DropConnection();
    fConnection = connection;
    fLoggedOn = connection != nullptr;
    fLoggingOn = false;
}

// Does nothing while a connection exists. A first attempt that yields no connection leaves the
// think timer stopped, so no retry follows; during a reconnect OnThinkTimer schedules the next
// one.
void tMetaClientChatCtlrC::Connect()
{
    tOptexLock lock(&fLock);
    if (fConnection != nullptr)
        return;
    const nPlatform::tIrcGlobalHandlers handlers = GlobalHandlers();
    const uint32_t port = fServerInfo.GetPort();
    // The flags are set before the link is made, because setting them afterwards would overwrite
    // what a handler running within the call had stored.
    fLoggedOn = false;
    fDropped = false;
    fJoinAfterLogOn = false;
    fLoggingOn = true;
    // The cast would cut a larger port down to a different valid one, 72203 to 6667 for example,
    // so such a port counts as a failed link.
    fConnection = port > 0xFFFF
                      ? nullptr
                      : tIrcConnection::Connect(fServerInfo.GetAddress(), static_cast<uint16_t>(port), MakeNick(),
                                                fLogOnName, fOwnName, handlers, &tMetaClientChatCtlrC::OnNickInUse,
                                                &tMetaClientChatCtlrC::OnConnected, this, false);
    if (fConnection == nullptr) {
        fLoggingOn = false;
        ShowLine(kUnavailableText, GetColour(kError));
        return;
    }
    fLogOnStarted = tHeartbeatData::Instance()->Now();
    // On a reconnect this runs inside the think timer's own callback, with the timer already
    // running.
    if (!fThinkTimer->IsRunning())
        fThinkTimer->StartCallback(kThinkMs, kThinkMs, fThinkCallback.get(), 0);
}

void tMetaClientChatCtlrC::JoinInitialGroup()
{
    tOptexLock lock(&fLock);
    JoinChannel(fInitialGroup);
}

// Passes the same check as the other joins, so the services group has to be among the channels set
// by SetChannels.
void tMetaClientChatCtlrC::JoinSystemServicesGroup()
{
    tOptexLock lock(&fLock);
    JoinChannel(fSystemServicesGroup);
}

// Takes a group, without "#" and decoration, and does nothing until logged on. The outcome arrives
// later in OnEnterChannel; until then the current channel stays as it is.
void tMetaClientChatCtlrC::JoinChannel(const std::string& group)
{
    tOptexLock lock(&fLock);
    if (fConnection == nullptr || !fLoggedOn)
        return;
    if (!CanJoinChannel(group)) {
        ShowLine(kNoPermissionText, GetColour(kError));
        return;
    }
    // A name the IRC client may not send is refused there: nothing is sent or shown.
    (void)fConnection->Join(MakeChannelName(group), "", fChannelHandlers, &tMetaClientChatCtlrC::OnEnterChannel, this);
}

// Takes the complete channel name as MakeChannelName builds it, unlike JoinChannel, which takes
// the group.
void tMetaClientChatCtlrC::LeaveChannel(const std::string& channel)
{
    tOptexLock lock(&fLock);
    if (fConnection != nullptr && !channel.empty())
        (void)fConnection->Part(channel);
}

// Runs after the new channel was entered, so the old one is left only then and a failed join keeps
// it. The services channel is joined beside the current one and never takes its place.
void tMetaClientChatCtlrC::SetCurrentChannel(const std::string& channel)
{
    tOptexLock lock(&fLock);
    if (Lower(channel) == Lower(MakeChannelName(fSystemServicesGroup)))
        return;
    // The channel joined again after a new link is already the current one.
    if (Lower(channel) != Lower(fCurrentChannel))
        LeaveChannel(fCurrentChannel);
    fCurrentChannel = channel;
}

// A line that starts with a prefix but matches no command keeps kNormal and its whole text, so
// SendChatText sends it as chat. Reads only the command table, which is filled once by the
// constructor.
void tMetaClientChatCtlrC::ParseChatText(const std::string& line, int32_t& kind, std::string& argument) const
{
    kind = kNormal;
    argument = line;
    if (line.empty())
        return;
    const auto prefixes = fCommands.find(kPrefix);
    if (prefixes == fCommands.end())
        return;
    const bool prefixed = std::any_of(prefixes->second.begin(), prefixes->second.end(),
                                      [&](const std::string& word) { return line.compare(0, 1, word) == 0; });
    if (!prefixed)
        return;
    // The map runs through the kinds by ascending number, and the first word that matches decides.
    for (const auto& [wordKind, words] : fCommands) {
        if (wordKind == kPrefix)
            continue;
        for (const std::string& word : words) {
            // Compares the leading bytes only, with case: "/listen" matches "/list", while "/List"
            // does not.
            if (line.compare(0, word.size(), word) != 0)
                continue;
            kind = wordKind;
            // Skips the word and one character after it: "/join Alpha" starts at 6 and gives
            // "Alpha". The upper limit keeps substr from throwing on a bare command: "/afk" would
            // start at 5, beyond its length of 4, so it starts at 3 and gives "k", which the away
            // command does not read.
            argument = line.substr(std::min(line.size() - 1, word.size() + 1));
            return;
        }
    }
}

// Until logged on, each typed line is dropped, the listing commands included.
void tMetaClientChatCtlrC::SendChatText(const std::string& line)
{
    tOptexLock lock(&fLock);
    if (fConnection == nullptr || !fLoggedOn)
        return;
    int32_t kind = kNormal;
    std::string argument;
    ParseChatText(line, kind, argument);
    // Without a current channel, chat and emotes go nowhere and nothing is shown.
    if ((kind == kNormal || kind == kEmote) && !fCurrentChannel.empty())
        (void)fConnection->SendToChannel(fCurrentChannel, argument,
                                         kind == kEmote ? nPlatform::kIrcAction : nPlatform::kIrcMessage);
    switch (kind) {
    case kTell:
        Tell(argument);
        break;
    case kJoin:
        JoinChannel(argument);
        break;
    case kAway:
        // "/afk" and "/away" both toggle, so the same word ends the away state.
        SetAway(!fAway);
        break;
    case kListChannels:
        ListChannels();
        break;
    case kListCommands:
        ListCommands();
        break;
    default:
        break;
    }
}

// Uses the connection without testing it, so it may be called only after SendChatText's check and
// under its lock.
void tMetaClientChatCtlrC::Tell(const std::string& argument)
{
    // The search starts at 1, so the target has at least one character. "Bob hi" splits into "Bob"
    // and " hi": the message keeps its leading blank.
    const size_t blank = argument.find(' ', 1);
    if (blank == std::string::npos)
        return;
    const std::string target = argument.substr(0, blank);
    const std::string message = argument.substr(blank);
    if (Lower(fOwnName) == Lower(target)) {
        ShowLine(kSelfTellText, GetColour(kError));
        return;
    }
    // The player's name is typed without the suffix, which is added here: with the suffix 123,
    // "Bob" becomes "Bob123".
    const std::string nick = target + fNickSuffix;
    if (nick.size() >= tIrcConnection::kNickLimit || !nPlatform::IrcIsSafeName(nick))
        return;
    // The line is shown only if the connection accepted the text.
    if (fConnection->SendToUser(nick, message, nPlatform::kIrcMessage))
        ShowLine("You tell " + target + ": " + message, GetColour(kNormal));
}

// Notices carry the away and stay-alive signals between clients over the services channel; before
// the log-on they are dropped.
void tMetaClientChatCtlrC::SendNotice(const std::string& text)
{
    if (fConnection != nullptr && fLoggedOn && !fSystemServicesGroup.empty())
        (void)fConnection->SendToChannel(MakeChannelName(fSystemServicesGroup), text, nPlatform::kIrcNotice);
}

// The state is stored even when no notice can be sent. The AFK line is not shown here but by
// SetUserAway, when it is called with the player's own nick.
void tMetaClientChatCtlrC::SetAway(bool away)
{
    tOptexLock lock(&fLock);
    fAway = away;
    SendNotice(away ? fAwayOnNotice : fAwayOffNotice);
}

bool tMetaClientChatCtlrC::IsAway()
{
    tOptexLock lock(&fLock);
    return fAway;
}

// Accepts the nick with or without its suffix.
void tMetaClientChatCtlrC::SetUserAway(bool away, const std::string& nick)
{
    tOptexLock lock(&fLock);
    tChatAwayChange change;
    change.fNick = StripNickSuffix(nick);
    // The set bit 2 lies within the cleared bits 3, so it lasts only if the clearing is applied
    // first: a state of 1 becomes 0 and then 2 for away, or stays 0 for back.
    change.fBitsToSet = away ? 2 : 0;
    change.fBitsToClear = 3;
    if (change.fNick == fOwnName)
        ShowLine(away ? kNowAwayText : kBackText, kGrey);
    tClientChatData::Instance().PushAwayChange(change);
}

// Touches only the mailbox, which has its own lock, so it needs none of the controller's.
void tMetaClientChatCtlrC::ShowLine(const std::string& text, uint32_t colour)
{
    tChatLine line;
    line.fText = text;
    line.fColor = colour;
    tClientChatData::Instance().PushLine(line);
}

// Blanks go from the group and the decoration alike: "Red Wing" with "@ 7" becomes "#RedWing@7".
std::string tMetaClientChatCtlrC::MakeChannelName(const std::string& group) const
{
    return WithoutBlanks("#" + group + fDecoration);
}

std::string tMetaClientChatCtlrC::MakeNick() const
{
    return fOwnName + fNickSuffix;
}

// Cuts at the first place the suffix is found, so the number OnNickInUse puts behind it goes too:
// with the suffix 123, "Bob1234" becomes "Bob".
std::string tMetaClientChatCtlrC::StripNickSuffix(const std::string& nick) const
{
    // An empty suffix would be found at 0 and cut the whole nick away, hence the test.
    const size_t at = fNickSuffix.empty() ? std::string::npos : nick.find(fNickSuffix);
    return at == std::string::npos ? nick : nick.substr(0, at);
}

// The group must be among the channels set, and if its name is also a race's channel, the
// character must be of that race.
bool tMetaClientChatCtlrC::CanJoinChannel(const std::string& group) const
{
    // The race is looked up by the part before "@", so "Blue@3" is checked as "Blue"; a group
    // without "@" is used whole.
    const std::string base = group.substr(0, group.find('@'));
    const std::string wanted = Lower("#" + group);
    const bool listed = std::any_of(fChannels.begin(), fChannels.end(),
                                    [&](const tChatChannel& channel) { return Lower(channel.GetName()) == wanted; });
    if (!listed)
        return false;
    const auto race = fRaceChannels.find(Lower(base));
    if (race == fRaceChannels.end())
        return true;
    // Race numbers from the settings start at 0, so without a character -1 matches none and the
    // join is refused.
    int32_t ownRace = -1;
    {
        // JoinChannel calls this with the controller's lock held, so the character's lock is taken
        // second; code that needs both must keep that order.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr)
            ownRace = character->GetRace();
    }
    return ownRace == race->second;
}

uint32_t tMetaClientChatCtlrC::GetColour(int32_t kind) const
{
    const auto found = fColours.find(kind);
    return found == fColours.end() ? 0 : found->second;
}

// Leaves out the services group. Channels bound to another race are listed too, since
// CanJoinChannel is not asked.
void tMetaClientChatCtlrC::ListChannels()
{
    const uint32_t colour = GetColour(kListChannels);
    ShowLine(kChannelsHeading, colour);
    const std::string services = Lower("#" + fSystemServicesGroup);
    for (const tChatChannel& channel : fChannels) {
        if (Lower(channel.GetName()) == services)
            continue;
        std::string line = (channel.GetFullName() == fCurrentChannel ? "( * ) " : "(   ) ") + channel.GetName();
        line.erase(std::remove(line.begin(), line.end(), '#'), line.end());
        ShowLine(line, colour);
    }
}

void tMetaClientChatCtlrC::ListCommands()
{
    ShowLine(kCommandsHeading, GetColour(kListCommands));
    for (const auto& [kind, words] : fCommands) {
        // The prefixes are no commands of their own; ":" still appears, as a word of the emote
        // kind.
        if (kind == kPrefix)
            continue;
        for (const std::string& word : words)
            ShowLine(word, kGrey);
    }
}

// Once stopped, the think timer runs again only through Connect, and the stay-alive timer only
// through OnConnected.
void tMetaClientChatCtlrC::StopTimers()
{
    fThinkTimer->Stop();
    fStayAliveTimer->Stop();
}

// Leaves fDropped and the retry count alone, because the reconnect logic needs them after the link
// is gone.
void tMetaClientChatCtlrC::DropConnection()
{
    if (fConnection == nullptr)
        return;
    tIrcConnection::Disconnect(fConnection);
    fConnection = nullptr;
    fLoggedOn = false;
    fLoggingOn = false;
}

void tMetaClientChatCtlrC::AfterLogOn()
{
    // A first log-on enters the initial group; after a reconnect the player returns to the channel
    // that was current, if there was one.
    if (!fReconnecting) {
        JoinInitialGroup();
    } else if (!fCurrentChannel.empty()) {
        // The current channel's group: its name without "#" and the decoration.
        std::string group = fCurrentChannel.substr(1);
        // MakeChannelName removed the blanks, so the decoration is compared without them:
        // "#RedWing@7" with "@ 7" gives back "RedWing". JoinChannel adds the decoration again, so
        // leaving it on would double it.
        const std::string decoration = WithoutBlanks(fDecoration);
        // The size test comes before the subtraction, which would otherwise wrap below zero.
        if (!decoration.empty() && group.size() >= decoration.size() &&
            Lower(group.substr(group.size() - decoration.size())) == Lower(decoration))
            group.erase(group.size() - decoration.size());
        JoinChannel(group);
    } else {
        JoinInitialGroup();
    }
    JoinSystemServicesGroup();
}

// One tick either waits for a reconnect or lets the connection work and then acts on the flags its
// handlers left.
void tMetaClientChatCtlrC::OnThinkTimer(uint32_t)
{
    tOptexLock lock(&fLock);
    const uint32_t now = tHeartbeatData::Instance()->Now();
    if (fConnection == nullptr) {
        // A dropped link is made again after its wait.
        if (fDropped && now - fDroppedAt >= kReconnectMs) {
            ++fReconnects;
            fReconnecting = true;
            Connect();
            // Connect has cleared fDropped, so an attempt without a link must be scheduled again
            // here.
            if (fConnection == nullptr)
                ScheduleReconnect(now);
        }
        return;
    }
    // Runs the handlers on this thread; they take the held lock again. None of them frees the
    // connection, which is still in use until Think returns.
    fConnection->Think();
    if (fLoggingOn && !fLoggedOn && now - fLogOnStarted >= kLogOnWaitMs) {
        ShowLine(kConnectFailedText, kFailureRed);
        // With both log-on flags false, the test at the end of this tick drops the link.
        fLoggingOn = false;
    }
    if (fJoinAfterLogOn) {
        fJoinAfterLogOn = false;
        // A successful log-on gives the next drop its full number of tries again.
        fReconnects = 0;
        AfterLogOn();
    }
    // Covers a dropped link and a log-on that was refused or ran out of time. A first log-on that
    // fails is not retried; a failed reconnect is.
    if (fDropped || (!fLoggingOn && !fLoggedOn)) {
        const bool retry = fDropped || fReconnecting;
        DropConnection();
        fStayAliveTimer->Stop();
        if (retry)
            ScheduleReconnect(now);
        else
            StopTimers();
    }
}

// Five attempts are allowed: after the fourth failure 4 < 5 sets another wait, after the fifth 5 <
// 5 is false and the timers stop. Further attempts then need a call of Connect.
void tMetaClientChatCtlrC::ScheduleReconnect(uint32_t now)
{
    fDropped = fReconnects < kReconnects;
    fDroppedAt = now;
    if (!fDropped)
        StopTimers();
}

void tMetaClientChatCtlrC::OnStayAliveTimer(uint32_t)
{
    tOptexLock lock(&fLock);
    SendNotice(fStayAliveNotice);
}

std::string tMetaClientChatCtlrC::GetCurrentChannel()
{
    tOptexLock lock(&fLock);
    return fCurrentChannel;
}

std::string tMetaClientChatCtlrC::GetNickSuffix()
{
    tOptexLock lock(&fLock);
    return fNickSuffix;
}

bool tMetaClientChatCtlrC::IsLoggedOn()
{
    tOptexLock lock(&fLock);
    return fLoggedOn;
}

bool tMetaClientChatCtlrC::IsLoggingOn()
{
    tOptexLock lock(&fLock);
    return fConnection != nullptr && fLoggingOn;
}

// The pointer is copied under the lock but waited on without it, so other callers are not held up
// for the whole timeout.
bool tMetaClientChatCtlrC::WaitForInput(int timeoutMs)
{
    nPlatform::tIrcConnection* connection = nullptr;
    {
        tOptexLock lock(&fLock);
        connection = fConnection;
    }
    // Only the test's own thread drives the controller while it waits here.
    return connection != nullptr && connection->WaitReadable(timeoutMs);
}

int32_t tMetaClientChatCtlrC::GetReconnectCount()
{
    tOptexLock lock(&fLock);
    return fReconnects;
}

void tMetaClientChatCtlrC::OnPrivateMessage(tIrcConnection* connection, const std::string& user,
                                            const std::string& text, int type, void* context)
{
    tMetaClientChatCtlrC* self = Controller(context);
    tOptexLock lock(&self->fLock);
    self->ShowLine(self->StripNickSuffix(user) + " tells you: " + text, self->GetColour(kTell));
    // Notices are not answered, and the reply is itself a notice, so two players who are both away
    // do not answer each other without end. It goes to the full nick, suffix included.
    if (self->fAway && type != nPlatform::kIrcNotice && connection != nullptr)
        (void)connection->SendToUser(user, kAwayReplyText, nPlatform::kIrcNotice);
}

void tMetaClientChatCtlrC::OnChannelMessage(tIrcConnection*, const std::string& channel, const std::string& user,
                                            const std::string& text, int type, void* context)
{
    tMetaClientChatCtlrC* self = Controller(context);
    tOptexLock lock(&self->fLock);
    const std::string name = self->StripNickSuffix(user);
    std::string line;
    switch (type) {
    case nPlatform::kIrcMessage:
        line = name + ": " + text;
        break;
    case nPlatform::kIrcAction:
        line = name + " " + text;
        break;
    case nPlatform::kIrcNotice:
        // Only notices on the services channel change away states, and the text must equal this
        // client's own setting, so clients need the same notice texts to understand each other.
        // Other notices, stay-alive ones included, leave the line empty and are not shown.
        if (Lower(channel) == Lower(self->MakeChannelName(self->fSystemServicesGroup))) {
            if (text == self->fAwayOnNotice)
                self->SetUserAway(true, user);
            else if (text == self->fAwayOffNotice)
                self->SetUserAway(false, user);
        }
        break;
    default:
        line = name + "* " + text;
        break;
    }
    if (!line.empty())
        self->ShowLine(line, self->GetColour(kBroadcast));
}

// Runs inside Think, so it only marks the drop; OnThinkTimer frees the connection and schedules
// the reconnect afterwards.
void tMetaClientChatCtlrC::OnDisconnected(tIrcConnection*, void* context)
{
    tMetaClientChatCtlrC* self = Controller(context);
    tOptexLock lock(&self->fLock);
    if (!self->fLoggedOn)
        return;  // a log-on that ends here is reported as a failed log-on
    self->ShowLine(kUnavailableText, self->GetColour(kError));
    self->fDropped = true;
}

void tMetaClientChatCtlrC::OnNickInUse(tIrcConnection* connection, int, const std::string& nick, void* context)
{
    tMetaClientChatCtlrC* self = Controller(context);
    tOptexLock lock(&self->fLock);
    // The number goes behind the refused nick, so repeated refusals add up: "Bob123" becomes
    // "Bob1230", then "Bob12301". StripNickSuffix still yields "Bob" for both.
    const std::string retry = nick + std::to_string(gNickRetries.fetch_add(1));
    if (connection != nullptr && connection->RetryWithNick(retry))
        self->ShowLine(kNickInUseText + retry, kGrey);
}

void tMetaClientChatCtlrC::OnConnected(tIrcConnection* connection, bool success, void* context)
{
    tMetaClientChatCtlrC* self = Controller(context);
    tOptexLock lock(&self->fLock);
    // A link that could not be made at all is reported by Connect.
    if (connection == nullptr)
        return;
    // Cleared for either outcome, so the time limit cannot report the same log-on a second time.
    // After a failure both log-on flags are false, which makes OnThinkTimer drop the link.
    self->fLoggingOn = false;
    if (!success) {
        self->ShowLine(kConnectFailedText, kFailureRed);
        return;
    }
    self->fLoggedOn = true;
    self->ShowLine(kWelcomeText, self->GetColour(kSystem));
    self->fStayAliveTimer->StartCallback(kStayAliveMs, kStayAliveMs, self->fStayAliveCallback.get(), 0);
    // The joins are left to OnThinkTimer, after Think has returned.
    self->fJoinAfterLogOn = true;
}

// Receives the complete channel name. After a failure the current channel is unchanged; after a
// success SetCurrentChannel leaves the previous one, unless the channel entered is the services
// channel.
void tMetaClientChatCtlrC::OnEnterChannel(tIrcConnection*, bool success, const std::string& channel, void* context)
{
    tMetaClientChatCtlrC* self = Controller(context);
    tOptexLock lock(&self->fLock);
    if (!success) {
        self->ShowLine(kJoinFailedText + channel, self->GetColour(kError));
        return;
    }
    self->ShowLine(kJoinedText + channel + " joined", self->GetColour(kSystem));
    self->SetCurrentChannel(channel);
}
