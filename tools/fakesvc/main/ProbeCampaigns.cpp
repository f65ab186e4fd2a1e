/*
 * Runs the campaign commands of online_probe, each as a polling loop on the calling thread.
 * Listing pumps the heartbeat timers until the server list has settled or the time limit passes,
 * then prints the merged entries. Reporting and chatting both wait on standard input through
 * tInput, whose short timeout also sets the pace at which the reporter or the IRC connection gets
 * its turn. The free functions above the commands are callbacks: the report ones fill a buffer
 * from the tReported handed over as user pointer, the chat ones print what they are given.
 */
#include "ProbeCampaigns.h"

#include "common/DataStore/SettingsInstances.h"
#include "common/Timer/HeartbeatTimer.h"
#include "online/Campaigns/ServerListAquisition.h"
#include "online/serverlist/gqueryreporting.h"
#include "platform/IrcConnection.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace nProbe {

namespace {

// Waits at most ms for standard input; false once it has closed. line receives a
// complete line when one came.
class tInput {
public:
    // Buffered lines come first and without waiting, so several lines from one read are handed out
    // one per call. Bytes read in this call are searched only by the next one, so true with
    // haveLine false just means nothing complete yet, and callers must test haveLine before using
    // line.
    bool mPoll(int ms, std::string& line, bool& haveLine)
    {
        haveLine = false;
        const size_t end = fBuffer.find('\n');
        if (end != std::string::npos) {
            line = fBuffer.substr(0, end);
            fBuffer.erase(0, end + 1);
            haveLine = true;
            return true;
        }
        if (fClosed)
            return false;
        pollfd in{STDIN_FILENO, POLLIN, 0};
        // A timeout and a failed poll, such as one interrupted by a signal, both count as no input
        // yet, so neither ends the caller's loop.
        if (::poll(&in, 1, ms) <= 0)
            return true;
        char buffer[1024];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            // End of input and a read error are treated alike. The flag is kept so that later
            // calls return false without touching the descriptor again.
            fClosed = true;
            return !fBuffer.empty();
        }
        fBuffer.append(buffer, static_cast<size_t>(got));
        return true;
    }

private:
    std::string fBuffer;
    bool fClosed = false;
};

// The reported campaign: fixed maps, races and counts under the given name.
struct tReported {
    // ReportBasic and ReportInfo read this through a plain pointer, so the object must outlive the
    // reporter.
    tCampaignInfo fInfo;
    std::string fGameName;
};

// Cuts the text to size - 1 characters and ends it with a null, so a size of 10 keeps 9
// characters. The "%s" keeps percent signs in a campaign name from being read as formats.
void Put(char* buffer, int size, const std::string& text)
{
    std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}
// The answer is a run of backslash-separated keys and values; with the versions set in
// ReportCampaign it ends in "\serverver\2.6\validclientver\2.6".
void ReportBasic(char* buffer, int size, void* user)
{
    const tReported& reported = *static_cast<tReported*>(user);
    Put(buffer, size,
        "\\gamename\\" + reported.fGameName + "\\gamever\\1.0\\location\\0\\serverver\\" +
            reported.fInfo.GetServerVersion() + "\\validclientver\\" + reported.fInfo.GetValidClientVersion());
}
void ReportInfo(char* buffer, int size, void* user)
{
    const tCampaignInfo& info = static_cast<tReported*>(user)->fInfo;
    std::string races = info.GetRaceListText();
    // A blank at the end would become part of the racelist value, so "0 1 2 " is sent as "0 1 2".
    if (!races.empty() && races.back() == ' ')
        races.pop_back();
    // Two backslashes in a row after "password" make an empty value. The logged-on maximum goes
    // out under two keys, maxnumloggedonplayers and maxloggedonplayers.
    Put(buffer, size,
        "\\hostname\\" + info.GetCampaignName() + "\\hostport\\0\\mapname\\" + info.GetMapNamesText() + "\\gametype\\" +
            info.GetDescription() + "\\maxnumplayers\\" + std::to_string(info.GetPlayersMax()) + "\\numplayers\\" +
            std::to_string(info.GetPlayersCurrent()) + "\\maxnumloggedonplayers\\" +
            std::to_string(info.GetPlayersLoggedOnMax()) + "\\numloggedonplayers\\" +
            std::to_string(info.GetPlayersLoggedOnCurrent()) + "\\gamemode\\openplaying\\racelist\\" + races +
            "\\password\\\\maxloggedonplayers\\" + std::to_string(info.GetPlayersLoggedOnMax()));
}
// Fills the two callback slots for which there is nothing to report; the buffer is left as it
// came.
void ReportNothing(char*, int, void*) {}

// An action is marked by a star after the name, as in "#lobby <ann> * waves"; other types print
// the bare text.
void PrintChannel(nPlatform::tIrcConnection*, const std::string& channel, const std::string& user,
                  const std::string& text, int type, void*)
{
    std::cout << channel << " <" << user << "> " << (type == nPlatform::kIrcAction ? "* " : "") << text << std::endl;
}
void PrintPrivate(nPlatform::tIrcConnection*, const std::string& user, const std::string& text, int, void*)
{
    std::cout << "private <" << user << "> " << text << std::endl;
}
void PrintJoin(nPlatform::tIrcConnection*, bool success, const std::string& channel, void*)
{
    std::cout << (success ? "joined " : "join failed ") << channel << std::endl;
}

}  // namespace

// Running into the limit is not fatal: what has been merged by then is still printed, followed by
// "still updating" and status 1 instead of "done" and 0.
int ListServers(uint32_t limit)
{
    tServerListAquisition acquisition;
    acquisition.Start();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit);
    while (acquisition.IsUpdating() && std::chrono::steady_clock::now() < giveUp) {
        tHeartbeatTimer::Heartbeat();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (const auto& info : acquisition.MergeServerInfos())
        std::cout << info.GetName() << " " << info.GetAddressText() << ":" << info.GetQueryPort() << " players "
                  << info.GetCampaignInfo().GetPlayersCurrent() << "/" << info.GetCampaignInfo().GetPlayersMax()
                  << " loggedon " << info.GetCampaignInfo().GetPlayersLoggedOnCurrent() << "/"
                  << info.GetCampaignInfo().GetPlayersLoggedOnMax() << " password " << info.GetReportedText("password")
                  << std::endl;
    std::cout << (acquisition.IsUpdating() ? "still updating" : "done") << std::endl;
    return acquisition.IsUpdating() ? 1 : 0;
}

// The counts and names are constants, so a test knows what a query should return.
int ReportCampaign(const std::string& campaign)
{
    tReported reported;
    reported.fInfo.SetCampaignName(campaign);
    reported.fInfo.SetMapNamesFromText("Sol Vega Rigel");
    reported.fInfo.SetRaceListFromText("0 1 2");
    reported.fInfo.SetDescription("Conquest");
    reported.fInfo.SetPlayersCurrent(2);
    reported.fInfo.SetPlayersMax(16);
    reported.fInfo.SetPlayersLoggedOnCurrent(5);
    reported.fInfo.SetPlayersLoggedOnMax(64);
    reported.fInfo.SetServerVersion("2.6");
    reported.fInfo.SetValidClientVersion("2.6");
    std::string gameKey;
    (void)tServerSettings::Instance()->GetString(tServerListAquisition::kGameKeySetting, &gameKey);
    if (!tServerSettings::Instance()->GetString(tServerListAquisition::kGameNameSetting, &reported.fGameName))
        reported.fGameName = "quorvane2";
    // Stays 0 when the setting leaves it untouched. The port printed further down is asked from
    // the reporter, not taken from here.
    int32_t basePort = 0;
    tClientSettings::Instance()->GetInt(tServerListAquisition::kQueryPortSetting, &basePort);
    QueryReporter* reporter = nullptr;
    // The address of the local tReported is handed over as user pointer, so the reporter has to be
    // destroyed before this function returns.
    const int created = QueryReporterCreate(&reporter, nullptr, basePort, reported.fGameName.c_str(), gameKey.c_str(),
                                            ReportBasic, ReportInfo, ReportNothing, ReportNothing, &reported);
    if (created != 0) {
        std::cout << "report failed " << created << std::endl;
        return 1;
    }
    std::cout << "reporting " << campaign << " port " << QueryReporterPort(reporter) << std::endl;
    QueryReporterAnnounceChange(reporter);
    tInput input;
    std::string line;
    bool haveLine = false;
    // Each pass waits up to 50 ms for input and then steps the reporter. Lines that arrive are
    // taken and ignored; only the end of input matters.
    while (input.mPoll(50, line, haveLine))
        QueryReporterStep(reporter);
    // The closing announcement needs a live reporter, so it comes before the destroy.
    QueryReporterAnnounceChange(reporter);
    QueryReporterDestroy(reporter);
    return 0;
}

// Returns 2 for a malformed address, 1 when the connection could not be made or was lost, and 0
// when input closed while still connected.
int Chat(const std::string& hostAndPort, const std::string& nick, const std::string& channel)
{
    // Splits at the last colon: "localhost:6667" gives colon 9, host "localhost" and port 6667.
    const size_t colon = hostAndPort.rfind(':');
    if (colon == std::string::npos)
        return 2;
    // atoi gives 0 when no digits follow, so "host:" and "host:abc" fail the range check below.
    // That check also keeps the cast to uint16_t from losing bits.
    const int port = std::atoi(hostAndPort.c_str() + colon + 1);
    if (port <= 0 || port > 0xFFFF)
        return 2;
    nPlatform::tIrcGlobalHandlers handlers;
    handlers.fPrivateMessage = PrintPrivate;
    nPlatform::tIrcConnection* connection =
        nPlatform::tIrcConnection::Connect(hostAndPort.substr(0, colon), static_cast<uint16_t>(port), nick, nick, nick,
                                           handlers, nullptr, nullptr, nullptr, true);
    if (connection == nullptr) {
        std::cout << "chat unavailable" << std::endl;
        return 1;
    }
    std::cout << "connected " << connection->GetNick() << std::endl;
    nPlatform::tIrcChannelHandlers channelHandlers;
    channelHandlers.fMessage = PrintChannel;
    (void)connection->Join(channel, "", channelHandlers, PrintJoin, nullptr);
    tInput input;
    std::string line;
    bool haveLine = false;
    // The connection is tested first, so a lost one ends the loop without another wait for input.
    // The 20 ms timeout bounds the pause between Think calls while nobody types.
    while (connection->IsConnected() && input.mPoll(20, line, haveLine)) {
        if (haveLine)
            (void)connection->SendToChannel(channel, line, nPlatform::kIrcMessage);
        connection->Think();
    }
    // Read before Disconnect, because the connection must not be used afterwards.
    const bool connected = connection->IsConnected();
    nPlatform::tIrcConnection::Disconnect(connection);
    return connected ? 0 : 1;
}

}  // namespace nProbe
