/*
 * Opens IRC connections, spreads the channel seeds over them and joins their channels, all by
 * polling. The step methods call Think on the pending connection; results come back through the
 * static callbacks, which get the controller as context and mark the opening or join as ended, and
 * the step then checks that mark. fSeeds owns the seeds, while fConnections and fJoins hold plain
 * pointers to them. Callbacks and helpers take fLock again while a step already holds it, so the
 * lock must stay re-enterable for its holder.
 */
#include "Meta/Servers/Chat/ChatCtlrS.h"

#include "Meta/MetaDatabase/ChatChannelNames.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadState.h"
#include "platform/IrcConnection.h"

#include <algorithm>

namespace {

using nPlatform::tIrcConnection;

// Tries the setting as a list first and as a single string only when the list is empty. An empty
// result makes BeginConnect fail without opening a connection.
std::string FirstAddress()
{
    std::vector<std::string> addresses;
    tServerSettings::Instance()->GetStringValues("Chat/IRCServers/Address", &addresses);
    if (!addresses.empty())
        return addresses.front();
    std::string address;
    tServerSettings::Instance()->GetString("Chat/IRCServers/Address", &address);
    return address;
}

std::string ServerString(const char* key)
{
    std::string value;
    tServerSettings::Instance()->GetString(key, &value);
    return value;
}

std::string CommonString(const char* key)
{
    std::string value;
    tCommonSettings::Instance()->GetString(key, &value);
    return value;
}

// Folds only A to Z, so the result does not depend on the locale and other bytes pass unchanged:
// 'Q' is 16 past 'A' and becomes 'q', 16 past 'a'.
std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

tChatCtlrS::tChatCtlrS()
    : fCampaignSuffix(nChatChannelNames::CampaignSuffix(nChatChannelNames::GetCampaignTemplateName())),
      fLock(tThreadState::Instance()->GetValue()),
      fThinkTimer(std::make_unique<tHeartbeatTimer>()),
      fWaveFormTimer(std::make_unique<tHeartbeatTimer>())
{
    tOptexLock lock(&fLock);
    int32_t port = kDefaultPort;
    tServerSettings::Instance()->GetInt("Chat/IRCServers/Port", &port);
    fServerInfo = nChat::tServerInfo(FirstAddress(), static_cast<uint32_t>(port), ServerString("Chat/Server/NickName"),
                                     ServerString("Chat/Server/Name"), ServerString("Chat/Server/VerboseName"));
    tServerSettings::Instance()->GetInt("Chat/Server/NumChannelsPerNick", &fChannelsPerConnection);
    fInitialGroup = CommonString("Chat/General/InitialGroup");
    tCommonSettings::Instance()->GetStringValues("Chat/Race/Channels", &fRaceChannels);
    fAwayOnText = CommonString("Chat/Notices/AFKOn");
    fAwayOffText = CommonString("Chat/Notices/AFKOff");
    fSystemServicesGroup = CommonString("Chat/General/SystemServicesGroup");
}

tChatCtlrS::~tChatCtlrS()
{
    StopTimers();
    tOptexLock lock(&fLock);
    for (auto& [number, connection] : fConnections) {
        for (nChat::tChannelSeed* seed : connection.fSeeds)
            connection.fIrc->Part(seed->GetName());
        connection.fSeeds.clear();
        tIrcConnection::Disconnect(connection.fIrc);
        // The connection in use for seeds is normally in the map as well. Clearing fCurrentIrc
        // here keeps the Disconnect after the loop from being given a connection that has already
        // been disconnected.
        if (connection.fIrc == fCurrentIrc)
            fCurrentIrc = nullptr;
        connection.fIrc = nullptr;
    }
    if (fOpeningPending && fOpening.fIrc != nullptr && fOpening.fIrc != fCurrentIrc)
        tIrcConnection::Disconnect(fOpening.fIrc);
    tIrcConnection::Disconnect(fCurrentIrc);
    fThinkTimer.reset();
    fWaveFormTimer.reset();
}

// Meant to be called once, since each call appends the whole set of seeds again. The order of the
// appends matters: AssignSeeds hands seeds out in it, so it decides which connection carries which
// channel.
void tChatCtlrS::BeginConnect()
{
    tOptexLock lock(&fLock);
    for (const std::string& race : fRaceChannels)
        fSeeds.push_back(std::make_unique<nChat::tDecoratedChannelSeed>(race, fCampaignSuffix));
    fSeeds.push_back(std::make_unique<nChat::tChannelSeed>("SystemBroadcast"));
    fSeeds.push_back(std::make_unique<nChat::tDecoratedChannelSeed>("ServerBroadcast", fCampaignSuffix));
    fSeeds.push_back(std::make_unique<nChat::tDecoratedChannelSeed>(fInitialGroup, fCampaignSuffix));
    // Checked after the seeds are made, so GetSeedNames gives the full list even when there is no
    // server to connect to.
    if (fServerInfo.GetAddress().empty()) {
        EndConnect(false);
        return;
    }
    fCounter = 0;
    BeginOpen();
}

bool tChatCtlrS::StepConnect()
{
    tOptexLock lock(&fLock);
    // Shared by every opening handled in this call, so one call adds at most one kStepMs even if
    // an opening ends and the next begins within it.
    bool waited = false;
    while (!fConnectDone) {
        if (fOpeningPending) {
            if (!StepOpen(waited))
                return false;
            fOpeningPending = false;
            // The connection being replaced is in the map only if it was given a seed. Without one
            // nothing else would hold it, so it has to be disconnected before the pointer is
            // overwritten.
            if (fCurrentIrc != nullptr && fConnections.count(fCurrent) == 0)
                tIrcConnection::Disconnect(fCurrentIrc);
            fCurrent = fOpening.fNumber;
            // A failed opening leaves null here, which AssignSeeds takes as the sign to end the
            // whole connect.
            fCurrentIrc = fOpening.fSuccess ? fOpening.fIrc : nullptr;
            fOpening = tOpening();
        }
        AssignSeeds();
    }
    return true;
}

bool tChatCtlrS::Connected()
{
    tOptexLock lock(&fLock);
    return fConnectDone && fConnected;
}

void tChatCtlrS::StartTimers()
{
    fThinkTimer->StartCallback(kThinkPeriodMs, kThinkPeriodMs, &fThinkCallback, 0);
    fWaveFormTimer->StartCallback(kWaveFormPeriodMs, kWaveFormPeriodMs, &fWaveFormCallback, 0);
}

void tChatCtlrS::StopTimers()
{
    fThinkTimer->Stop();
    fWaveFormTimer->Stop();
}

// The number, the cleared state and the pending flag are set before Connect is called, so a result
// reported from inside Connect with a null connection still lands in this opening.
void tChatCtlrS::BeginOpen()
{
    fOpening = tOpening();
    fOpening.fNumber = fNextNumber++;
    fOpeningPending = true;
    nPlatform::tIrcGlobalHandlers handlers;
    // Private messages to the server's nick are dropped.
    handlers.fPrivateMessage = [](tIrcConnection*, const std::string&, const std::string&, int, void*) {};
    tIrcConnection* irc =
        tIrcConnection::Connect(fServerInfo.GetAddress(), static_cast<uint16_t>(fServerInfo.GetPort()),
                                fServerInfo.GetNickName(), fServerInfo.GetName(), fServerInfo.GetVerboseName(),
                                handlers, &tChatCtlrS::OnNickRefused, &tChatCtlrS::OnConnectResult, this, false);
    fOpening.fIrc = irc;
}

// Works by counted steps, not by a clock: at 300 ms a step, the 49th counted step reaches 14,700
// and still waits, the 50th reaches 15,000 and fails the opening. A result that arrives in Think
// on that last step still wins, because fEnded is looked at again before the time is added.
bool tChatCtlrS::StepOpen(bool& waited)
{
    if (!fOpening.fEnded && fOpening.fIrc != nullptr)
        fOpening.fIrc->Think();
    if (!fOpening.fEnded) {
        if (!waited) {
            waited = true;
            fOpening.fWaited += kStepMs;
        }
        if (fOpening.fWaited < kBoundMs)
            return false;
        ReportConnect(false);
    }
    // Failed connections are ended here, once Think has returned, and not in the callbacks, which
    // can run inside that same connection's Think.
    if (!fOpening.fSuccess && fOpening.fIrc != nullptr) {
        tIrcConnection::Disconnect(fOpening.fIrc);
        fOpening.fIrc = nullptr;
    }
    return true;
}

// The first result counts; whatever comes after it for the same opening, such as a success
// following a timeout, changes nothing and logs nothing.
void tChatCtlrS::ReportConnect(bool success)
{
    if (fOpening.fEnded)
        return;
    fOpening.fEnded = true;
    fOpening.fSuccess = success;
    if (success)
        nLog::InfoStream << "Chat relay CONNECTED to IRC Server with object: " << fOpening.fNumber << nLog::EndMessage;
    else
        nLog::ErrorStream << "Chat relay FAILED TO CONNECT to IRC Server with object: " << fOpening.fNumber
                          << nLog::EndMessage;
}

// Counts each seed before placing it, and the seed that brings the count to the limit goes to a
// new connection. With a limit of 3 and seven seeds, seeds 1 and 2 go to connection 1; seed 3
// makes the count 3, resets it to 0 and opens connection 2, which takes seeds 3, 4 and 5; seed 6
// opens connection 3, which takes 6 and 7.
void tChatCtlrS::AssignSeeds()
{
    while (fNextSeed < fSeeds.size()) {
        // Remembers across the return below that this seed has been counted. Without it the seed
        // would be counted again once the new connection is open, and with a limit of 1 it would
        // open connections without end.
        if (!fSeedCounted) {
            fSeedCounted = true;
            if (++fCounter >= fChannelsPerConnection) {
                fCounter = 0;
                BeginOpen();
                return;
            }
        }
        if (fCurrentIrc == nullptr) {
            EndConnect(false);
            return;
        }
        // The map entry comes into being with the first seed, so being in the map means carrying
        // at least one seed. StepConnect and EndConnect rely on that to find connections to drop.
        tConnection& connection = fConnections[fCurrent];
        connection.fIrc = fCurrentIrc;
        connection.fSeeds.push_back(fSeeds[fNextSeed].get());
        ++fNextSeed;
        fSeedCounted = false;
    }
    EndConnect(true);
}

// Final for this controller: fConnectDone is not cleared again, so later StepConnect calls return
// true at once.
void tChatCtlrS::EndConnect(bool success)
{
    fConnectDone = true;
    fConnected = success;
    if (fCurrentIrc != nullptr && fConnections.count(fCurrent) == 0) {
        tIrcConnection::Disconnect(fCurrentIrc);
        fCurrentIrc = nullptr;
    }
    if (!success)
        nLog::ErrorStream << "Server FAILED TO CONNECT to chat server" << nLog::EndMessage;
}

std::vector<std::string> tChatCtlrS::GetSeedNames()
{
    tOptexLock lock(&fLock);
    std::vector<std::string> names;
    for (const auto& seed : fSeeds)
        names.push_back(seed->GetName());
    return names;
}

bool tChatCtlrS::TimersRunning()
{
    return fThinkTimer->IsRunning() || fWaveFormTimer->IsRunning();
}

// The lock is held during the whole wait, so the timer callbacks and other users of fLock can be
// held up for as long as timeoutMs.
void tChatCtlrS::WaitForPending(int timeoutMs)
{
    tOptexLock lock(&fLock);
    tIrcConnection* irc = nullptr;
    if (fOpeningPending && !fOpening.fEnded)
        irc = fOpening.fIrc;
    else if (fJoinPending && !fJoinEnded && fNextJoin < fJoins.size())
        irc = fConnections.at(fJoins[fNextJoin].fConnection).fIrc;
    if (irc != nullptr)
        irc->WaitReadable(timeoutMs);
}

// Flattens the connections and their seeds into one list that StepJoins walks by index. With no
// connections the list is empty and the first StepJoins returns true.
void tChatCtlrS::BeginJoins()
{
    tOptexLock lock(&fLock);
    fJoins.clear();
    for (const auto& [number, connection] : fConnections)
        for (nChat::tChannelSeed* seed : connection.fSeeds)
            fJoins.push_back(tJoin{number, seed});
    fNextJoin = 0;
    fJoinPending = false;
}

// Handles one join at a time over all connections. A failed or timed-out join is logged and passed
// over, so true means that the joins ended, not that they succeeded. Like StepConnect, a call adds
// at most one kStepMs, here to the join then pending.
bool tChatCtlrS::StepJoins()
{
    tOptexLock lock(&fLock);
    bool waited = false;
    while (fNextJoin < fJoins.size()) {
        tIrcConnection* irc = fConnections.at(fJoins[fNextJoin].fConnection).fIrc;
        if (!fJoinPending) {
            // The name is kept because a decorated seed builds it anew at each call; OnJoinResult
            // must compare with the very text that was sent.
            fJoinChannel = fJoins[fNextJoin].fSeed->GetName();
            fJoinPending = true;
            fJoinEnded = false;
            fJoinWaited = 0;
            nPlatform::tIrcChannelHandlers handlers;
            handlers.fMessage = &tChatCtlrS::OnChannelMessage;
            // A join that could not be started is ended by hand, so that the loop moves on at once
            // instead of waiting out the bound.
            if (!irc->Join(fJoinChannel, "", handlers, &tChatCtlrS::OnJoinResult, this))
                OnJoinResult(irc, false, fJoinChannel, this);
        }
        if (!fJoinEnded)
            irc->Think();
        if (!fJoinEnded) {
            if (!waited) {
                waited = true;
                fJoinWaited += kStepMs;
            }
            if (fJoinWaited < kBoundMs)
                return false;
            OnJoinResult(irc, false, fJoinChannel, this);
        }
        fJoinPending = false;
        ++fNextJoin;
    }
    return true;
}

// Takes fLock first and fChannelLock second; code that needs both must keep that order or risk a
// deadlock.
void tChatCtlrS::AddChannel(const tChatChannel& channel)
{
    tOptexLock lock(&fLock);
    std::scoped_lock channels(fChannelLock);
    fChannels.push_back(channel);
}

void tChatCtlrS::AddChannel(const std::string& name, const std::string& decoration)
{
    AddChannel(tChatChannel(name, decoration));
}

void tChatCtlrS::AddChannelFromName(const std::string& fullName)
{
    AddChannel(nChatChannelNames::ChannelBaseName(fullName), nChatChannelNames::ChannelCampaignPart(fullName));
}

// Takes only fChannelLock, so reading the list does not wait for a step that holds fLock.
std::vector<tChatChannel> tChatCtlrS::GetChannels() const
{
    std::scoped_lock channels(fChannelLock);
    return fChannels;
}

// The copied entries still point to the controller's own connections and seeds, so they must not
// be used after the controller is destroyed.
tChatCtlrS::tConnections tChatCtlrS::GetConnections()
{
    tOptexLock lock(&fLock);
    return fConnections;
}

tChatCtlrS::tAwayMap tChatCtlrS::GetAwayMap()
{
    tOptexLock lock(&fLock);
    return fAwayMap;
}

// A nick already in the map is updated even when the map is full; the limit applies to new nicks
// only. An unknown nick gets an entry even when the flag is false.
void tChatCtlrS::SetAway(const std::string& nick, bool away)
{
    tOptexLock lock(&fLock);
    auto found = fAwayMap.find(nick);
    if (found != fAwayMap.end()) {
        found->second = away;
        return;
    }
    if (fAwayMap.size() >= kMaxAwayNicks) {
        if (!fAwayFullReported)
            nLog::GeneralStream << nLog::Warning << "The chat server keeps the away flags of " << kMaxAwayNicks
                                << " nicks; more are ignored" << nLog::EndMessage;
        fAwayFullReported = true;
        return;
    }
    fAwayMap.emplace(nick, away);
}

// The entry stays with a false flag, so clearing makes no room for another nick.
void tChatCtlrS::ClearAway(const std::string& nick)
{
    SetAway(nick, false);
}

// Must come out exactly as the decorated seed's name does, because OnChannelMessage compares the
// two: "System Services" with the suffix "@Frontier" gives "#SystemServices@Frontier".
std::string tChatCtlrS::SystemServicesChannelName() const
{
    std::string name = "#" + fSystemServicesGroup + fCampaignSuffix;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

// Reaches only connections that have seeds; one still being opened is serviced by StepOpen.
void tChatCtlrS::Think(uint32_t)
{
    tOptexLock lock(&fLock);
    for (auto& [number, connection] : fConnections)
        connection.fIrc->Think();
}

// Goes by the assigned seeds and not by fChannels, so a channel whose join failed is still sent
// to.
void tChatCtlrS::SendWaveForm(uint32_t)
{
    tOptexLock lock(&fLock);
    for (auto& [number, connection] : fConnections)
        for (nChat::tChannelSeed* seed : connection.fSeeds)
            connection.fIrc->SendToChannel(seed->GetName(), kWaveFormText, nPlatform::kIrcNotice);
}

// Appends to the nick just refused, so retries on one connection grow: "ChatSrv", "ChatSrv0",
// "ChatSrv01". The counter runs on from one connection to the next, while fRefusals starts at 0
// for each.
void tChatCtlrS::OnNickRefused(tIrcConnection* connection, int, const std::string& nick, void* context)
{
    auto* self = static_cast<tChatCtlrS*>(context);
    tOptexLock lock(&self->fLock);
    if (self->fOpening.fEnded || connection != self->fOpening.fIrc)
        return;
    if (++self->fOpening.fRefusals > kMaxNickRefusals) {
        self->ReportConnect(false);
        return;
    }
    const std::string retry = nick + std::to_string(self->fNickCounter++);
    if (!connection->RetryWithNick(retry))
        self->ReportConnect(false);
}

void tChatCtlrS::OnConnectResult(tIrcConnection* connection, bool success, void* context)
{
    auto* self = static_cast<tChatCtlrS*>(context);
    tOptexLock lock(&self->fLock);
    // A result from a connection other than the one being opened is ignored. A null connection is
    // let through, as it can only be matched to the current opening.
    if (connection != nullptr && connection != self->fOpening.fIrc)
        return;
    self->ReportConnect(success);
}

void tChatCtlrS::OnJoinResult(tIrcConnection*, bool success, const std::string& channel, void* context)
{
    auto* self = static_cast<tChatCtlrS*>(context);
    tOptexLock lock(&self->fLock);
    // Turns away results that come after the timeout or for another channel. Case is folded so
    // that a server's different spelling of the name still matches.
    const bool pending = self->fJoinPending && !self->fJoinEnded && Lowered(channel) == Lowered(self->fJoinChannel);
    if (!pending)
        return;
    self->fJoinEnded = true;
    if (success) {
        nLog::InfoStream << "Created chat channel: " << self->fJoinChannel << nLog::EndMessage;
        self->AddChannelFromName(self->fJoinChannel);
    } else {
        nLog::ErrorStream << "FAILED to create chat channel: " << self->fJoinChannel << nLog::EndMessage;
    }
}

// Runs within a connection's Think. The channel must match to the letter, unlike in OnJoinResult,
// and the text must equal one of the two configured texts in full; anything else is ignored.
void tChatCtlrS::OnChannelMessage(tIrcConnection*, const std::string& channel, const std::string& user,
                                  const std::string& text, int type, void* context)
{
    auto* self = static_cast<tChatCtlrS*>(context);
    tOptexLock lock(&self->fLock);
    if (type != nPlatform::kIrcNotice || channel != self->SystemServicesChannelName())
        return;
    if (text == self->fAwayOnText)
        self->SetAway(user, true);
    else if (text == self->fAwayOffText)
        self->SetAway(user, false);
}
