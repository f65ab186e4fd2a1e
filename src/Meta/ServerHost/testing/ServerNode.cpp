// A campaign server process for the cross-process tests of the servers. Modes:
//   central <settings> <profile> <admissions>  a central switch listening on 127.0.0.1
//        (port 0) whose links get the admissions in order ("server,client:alice"), or
//        the campaign's own ("campaign": the settings' link key file and presence service);
//        prints "port N", runs the profile's servers and prints "ready"; with a fifth
//        argument, listed under that campaign name on the settings' directory servers
//   servers <settings> <profile>               the profile's servers (the database
//        among them), connected to the central switch its settings name (an address or
//        a campaign listed on the directory); prints "ready", and "down" once the central
//        switch is lost; an input line
//        "message ID TEXT" sends the text through the messenger to character ID,
//        "story TEXT" reports a news story, "economy-campaign" fills the database with
//        the campaign fixture and the economy round's records ("economy IDS"), "held"
//        tells how many records are held ("held N"), "die-at-save" ends the process
//        (SIGKILL) once the next save at a turn break is written ("armed"), "character
//        NAME ACCOUNT RACE" adds a human character of the account to the database and
//        has the character server watch its log-on relay, as a creation does
//        ("character ID"), "missions" lists the mission matcher's loaded missions
//        ("missions N FILE:TITLE:CRC ..."), "score-turn" the turn the score server stored
//        last ("score turn N"); each automatic save of its
//        database once ready prints "auto save"
//   fake-db <port>                             the database's turn procedures and
//        its news (a reported story is kept, published as added news and given
//        to every request) and logged-on character 7, "alice";
//        published once connected; prints "ready"
//   client <port> <account> [<settings> <e-mail>]  runs the commands of its input
//        lines; with settings, it first logs on to the presence service they name with
//        the e-mail and the password its first input line gives ("presence STATUS"), and
//        its link proves that log-on (the campaign's admission); without, it proves
//        nothing (admissions by order). Its commands:
//        "register F"   registers for every F-th turn ("turn N" per announcement)
//        "news ID"      asks the news server for news ("news C [TEXT | TEXT ...]": C
//                       stories came back, newest first)
//        "subscribe-news" subscribes to added news ("subscribed R" with the result,
//                       "news added N" per event)
//        "forge-clock"  sends the clock a server's unlock of the turn
//        "forge-spark"  sparks notification event (0, 2)
//        "forge-removal ID" asks the database to remove character ID ("sent removal")
//        "connect"      asks the character server for the account's character
//                       ("connect R")
//        "create NAME RACE PASSWORD" creates the account's character ("created R ID")
//        "logon-relay"  publishes the account's log-on relay; each log-on answer
//                       prints "logged on R ID"; "logoff-relay" withdraws it (the
//                       character server logs the character off) and prints "withdrawn"
//        "rank ID", "prestige ID" ask the character server ("rank R V", "prestige R V")
//        "auction"      lists the auction for the logged-on character ("auction R N")
//        "bid SHIP AMOUNT" bids for the ship ("bid R OUTCOME")
//        "dock"         asks the ship server for the supply dock ("dock R N" and per
//                       ship "ID REPAIR TRADE-IN SHUTTLE-RATE")
//        "repair SHIP"  repairs the ship ("repair R")
//        "stores SHIP COUNT" buys boarding parties up to COUNT for the ship, from the
//                       stores the last dock answer gave ("stores R N")
//        "forge-dock ID" asks the dock of another's character, "forge-repair N" a
//                       repair of N ship IDs (1 to N) (each prints "sent")
//        "forge-rank ID", "forge-bid ID" the same for another's character,
//        "forge-logoff" a log-off of the account, "forge-relay ACCOUNT" publishes
//        another account's log-on relay, "flood N" sends N rank requests at once
//        (each prints "sent")
//        "move X Y"     asks the map to move the own character to hex (X, Y) ("move R
//                       X Y" with the answer's result and hex)
//        "viewport"     publishes the account's map view-port handler; each move notice
//                       prints "notice R X Y T" (result, hex, travel seconds)
//        "size", "map"  ask the map for its size ("size W H") and all its hexes ("map N")
//        "forge-move ID X Y" moves character ID, "forge-hex" asks the map to store a
//                       hex, "forge-map ID" sends the map's id ID a record of it (1
//                       a turn, 13 a victory-point change, 14 a base placed, 15 a
//                       census, 16 the fleets' moves, 23 a battle at (4, 4), another
//                       id no body) (each prints "sent")
//        "mission-relay" publishes the account's mission relay; each mission offer
//                       prints "offer N TEXT | TEXT ..." (N selections)
//        "forge-match ID" sends the mission matcher a match event (a move) for
//                       character ID, "forge-mission-relay ACCOUNT" publishes another
//                       account's mission relay (each prints "sent")
//        "choose INDEX ACCEPT" answers the offer (the matcher's procedure 3),
//                       "answer INDEX ACCEPT" the last draft (its return address);
//                       a draft prints "draft N TEXT", a matched mission "matched
//                       CODE TEAMS HUMANS", a cleared list "cleared", the final play
//                       message "play STATUS"
//        "ready"        answers the last matched mission, the final message to come to
//                       the mission relay; "forfeit" forfeits the own character
//        "teams"        tells the last matched mission's playing teams ("teams
//                       SLOT:CHARACTER:COMPUTER:RACE:SHIP,SHIP ..." per team)
//        "forge-choice ID", "forge-forfeit ID", "forge-ready ID" the same for another's
//                       character, "flood-choice N" sends N busy answers (index -2)
//                       for the own character at once (each prints "sent")
//        "report FILE"  sends the score server the mission-complete report the file
//                       gives in its text form ("sent", or "bad report WHY")
//        "forge-report ID HOST" sends a report for character ID, a host's when HOST is
//                       1, of one result of victory level 4 and prestige 100 ("sent")
//        "verify FOLDER" sends the security server the CRCs of the folder's files
//                       ("verify STATUS MESSAGE")
//        "chat"         asks the chat server for its channels ("channels N NAME ...")
//                       and where to chat ("chat-server RESULT HOST PORT NICK GROUP",
//                       then "NICK:AWAY" per nick of the away flags, 1 away)
//        a messenger message prints "meta TEXT", anything else "message N"
// Central and servers log to "<mode>.log" beside the settings. Each runs until its
// standard input closes or it is asked to close (SIGTERM), shuts down and prints "down";
// exit 0.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/DataBaseHandler.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/DatabaseWatchdog.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/EconomyCampaign.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPrestigeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterRankRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/GetChatChannelsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/RequestChatServerInfo.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MoveAIRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/ProcessBattleRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestBaseTransitionVictoryPointAdjustment.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestChangeHexAttribute.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/TakeCensusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerifyClientRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/ServerHost/CampaignServers.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Character/CharacterWatchdog.h"
#include "Meta/Servers/Map/MapWatchdog.h"
#include "Meta/Servers/Messenger/MessengerRelayS.h"
#include "Meta/Servers/Mission/MissionMatcherWatchdog.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "Meta/Servers/Score/DataValidatorS.h"
#include "Meta/Servers/Score/DataWatchdog.h"
#include "Meta/Servers/Score/testing/ReportText.h"
#include "Meta/Servers/SendMetaMessage.h"
#include "Meta/Servers/ServerManager.h"
#include "Meta/Servers/Services/ServiceServers.h"
#include "Meta/Servers/Ship/ShipWatchdog.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/FakeNews.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "Meta/WON/CampaignLinkAdmission.h"
#include "Meta/WON/PresenceCheck.h"
#include "Meta/WON/WONInterSwitchConnection.h"
#include "Meta/WON/WONInterSwitchServer.h"
#include "Meta/WON/WonLogon.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Database/Database.h"
#include "common/Log/Log.h"
#include "common/Thread/ThreadPool.h"
#include "common/Timer/HeartbeatTimer.h"
#include "online/WONAPI/WONAPICore.h"
#include "platform/CloseRequests.h"
#include "platform/testing/ProcessTestSupport.h"
#include "switch/Switch.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/SwitchTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace nSwitch;

std::mutex gSayMutex;

void Say(const std::string& line)
{
    std::scoped_lock lock(gSayMutex);
    std::cout << line << std::endl;
}

// Set once standard input has closed or a close request came; each line read is queued
// for the pumping thread.
class tInputEnd {
public:
    tInputEnd()
        : fThread([this] {
              std::string line;
              while (std::getline(std::cin, line)) {
                  std::scoped_lock lock(fMutex);
                  fLines.push_back(line);
              }
              fEnded = true;
          })
    {
        fThread.detach();
    }
    bool Ended() const
    {
        if (nPlatform::ConsumeCloseRequest())
            fClosed = true;
        return fEnded.load() || fClosed.load();
    }
    std::vector<std::string> TakeLines()
    {
        std::scoped_lock lock(fMutex);
        return std::exchange(fLines, {});
    }

private:
    std::mutex fMutex;
    std::vector<std::string> fLines;
    std::atomic<bool> fEnded{false};
    mutable std::atomic<bool> fClosed{false};
    std::thread fThread;
};

// One pump step of the one-thread pool and the heartbeat timers.
void PumpOnce()
{
    tThreadPool::Instance()->RunQueued(true);
    tHeartbeatTimer::Heartbeat();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void PumpUntil(const std::function<bool()>& done)
{
    while (!done())
        PumpOnce();
}

std::vector<tAdmissionDecision> ParseAdmissions(const std::string& text)
{
    std::vector<tAdmissionDecision> decisions;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        if (item == "server")
            decisions.push_back(tAdmissionDecision::Server());
        else if (item.rfind("client:", 0) == 0)
            decisions.push_back(tAdmissionDecision::Client(item.substr(7)));
        else
            decisions.push_back(tAdmissionDecision::Refuse("unknown admission " + item));
    }
    return decisions;
}

bool SelectSettings(const std::string& settings, const std::string& profile, const std::string& mode)
{
    const std::filesystem::path path(settings);
    std::error_code error;
    std::filesystem::current_path(path.parent_path().empty() ? "." : path.parent_path(), error);
    if (error)
        return false;
    tServerSettings::Instance()->SelectProfile(profile);
    nLog::tLog::Instance()->SetLogFile(true, mode + ".log");
    return true;
}

// The database server's backend, once the manager has launched it.
nAsyncDatabaseProcedure::tAsyncDatabaseSingle* DatabaseOf(const tServerManager& manager)
{
    const tServerWatchdog* watchdog = manager.FindWatchdog(tDatabaseWatchdog::kServerName);
    auto* handler = watchdog != nullptr ? dynamic_cast<tDataBaseHandler*>(watchdog->GetRelay()) : nullptr;
    return handler != nullptr ? handler->GetBackend() : nullptr;
}

void RunServerCommand(const std::string& line, const tServerManager& manager)
{
    std::stringstream words(line);
    std::string command;
    uint32_t id = 0;
    words >> command >> id;
    std::string text;
    std::getline(words >> std::ws, text);
    if (command == "message") {
        SendMetaMessage(text, nDatabase::tID(id), 0, 0);
    } else if (command == "story") {
        std::getline(std::stringstream(line.substr(command.size())) >> std::ws, text);
        ReportNewsStory(text, 0, 0, 0, 0xFF0000);
    } else if ((command == "economy-campaign" || command == "held" || command == "character") &&
               DatabaseOf(manager) == nullptr) {
        Say("no database");
    } else if (command == "economy-campaign") {
        nAsyncDatabaseProcedure::tAsyncDatabaseSingle& database = *DatabaseOf(manager);
        Say("economy " + nDatabaseServerTest::TextOf(
                             nDatabaseServerTest::AddEconomyRecords(database, nCampaignTest::AddCampaign(database))));
    } else if (command == "held") {
        Say("held " + std::to_string(DatabaseOf(manager)->GetDatabase()->LockRecordCount()));
    } else if (command == "die-at-save") {
        nAsyncDatabaseProcedure::tAsyncDatabaseSingle::SetTurnSaveObserver([] { nPlatform::KillThisProcess(); });
        Say("armed");
    } else if (command == "character") {
        // "character NAME ACCOUNT RACE": the name was read as the number, so read again.
        std::stringstream again(line);
        std::string name;
        std::string account;
        int32_t race = 0;
        again >> command >> name >> account >> race;
        tServCharacter character(false);
        character.SetCharacterName(name);
        character.SetWONLogon(account);
        character.SetRace(race);
        character.SetPoliticalControl(race);
        DatabaseOf(manager)->AddCharacter(&character);
        // Its log-on relay is watched from now on, as after a creation.
        const tServerWatchdog* watchdog = manager.FindWatchdog("CharacterServer");
        if (auto* relay = watchdog != nullptr ? dynamic_cast<tCharacterRelayS*>(watchdog->GetRelay()) : nullptr)
            relay->GetController()->CharactersCreated({character});
        Say("character " + std::to_string(character.GetID().Get()));
    } else if (command == "score-turn") {
        const tServerWatchdog* watchdog = manager.FindWatchdog("DataServer");
        auto* score = watchdog != nullptr ? dynamic_cast<tDataValidatorS*>(watchdog->GetRelay()) : nullptr;
        Say(score != nullptr ? "score turn " + std::to_string(score->GetTurn()) : "no score server");
    } else if (command == "missions") {
        const tServerWatchdog* watchdog = manager.FindWatchdog("MissionMatcherServer");
        auto* matcher = watchdog != nullptr ? dynamic_cast<tMissionMatcherRelayS*>(watchdog->GetRelay()) : nullptr;
        std::string said = "missions";
        if (matcher != nullptr) {
            const auto& missions = matcher->GetController()->GetMissions();
            said += " " + std::to_string(missions.size());
            for (const tMissionMatcherCtlrS::tLoadedMission& mission : missions)
                said += " " + mission.fDescription.fFileName + ":" + mission.fDescription.fTitle + ":" +
                        std::to_string(mission.fChecksum);
        }
        Say(said);
    } else
        Say("unknown command " + command);
}

// Tells of each new automatic save of the manager's database ("auto save"): the time
// its campaign information was written changes. The pumping thread runs every pool
// item, so a save seen here is complete.
class tAutoSaveWatch {
public:
    void Check(const tServerManager& manager)
    {
        const nAsyncDatabaseProcedure::tAsyncDatabaseSingle* database = DatabaseOf(manager);
        if (database == nullptr)
            return;
        std::string root;
        tServerSettings::Instance()->GetString("Database/FileDB/Path", &root);
        const std::filesystem::path info =
            std::filesystem::path(root) / "saves" / database->GetAutoSaveName() / "camp.info";
        std::error_code error;
        const std::filesystem::file_time_type written = std::filesystem::last_write_time(info, error);
        if (error)
            return;
        if (fSeen && written != fWritten)
            Say("auto save");
        fSeen = true;
        fWritten = written;
    }

private:
    bool fSeen = false;
    std::filesystem::file_time_type fWritten;
};

// The manager's servers until input ends, then its shutdown.
int RunServers(bool besideCentral)
{
    tInputEnd input;
    RegisterCampaignServers();
    {
        tServerManager manager;
        manager.Start();
        // A node beside the central switch launches its servers once linked to it, so
        // that the addresses its servers answer under are those of the link.
        // A lost central switch ends the node as its input's end does.
        const auto ended = [&] { return input.Ended() || manager.IsShuttingDown(); };
        if (!besideCentral)
            PumpUntil([&] { return manager.IsSwitchConnected() || ended(); });
        if (!ended()) {
            manager.LaunchServers();
            PumpUntil([&] { return manager.AreServersRegistered() || ended(); });
            Say("ready");
        }
        tAutoSaveWatch saves;
        PumpUntil([&] {
            saves.Check(manager);
            for (const std::string& line : input.TakeLines())
                RunServerCommand(line, manager);
            return ended();
        });
        manager.BeginShutdown();
        PumpUntil([&] { return manager.IsFullyDown(); });
    }
    Say("down");
    return 0;
}

int RunCentral(const std::string& settings, const std::string& profile, const std::string& admissions,
               const std::string& listing)
{
    if (!SelectSettings(settings, profile, "central"))
        return 3;
    // "campaign": the campaign's own admission, by the key file and the presence service
    // the settings name.
    tRefPtr<tLinkAdmission> admission =
        admissions == "campaign"
            ? tRefPtr<tLinkAdmission>(
                  tCampaignLinkAdmission::FromSettings(nPresenceCheck::SearchCheckFromSettings()).Get())
            : tRefPtr<tLinkAdmission>(new nServerTest::tOrderedAdmission(ParseAdmissions(admissions)));
    tRefPtr<tWONInterSwitchServer> listener(new tWONInterSwitchServer(admission, 0, false, "127.0.0.1"));
    if (!listing.empty()) {
        // Listed under the campaign's name, with its record, on the directory servers of
        // the settings.
        std::string path;
        tServerSettings::Instance()->GetString("ServerSetup/WONDirectoryServer/ServerPath", &path);
        listener->SetListing(path, listing);
        // The directory's listing first: the first listing of the restarted central switch
        // removes its older ones found there.
        tWonLogon::Instance()->Start(false, true);
        PumpUntil([] { return tWonLogon::Instance()->GetSetupState() != WONAPI::WS_Pending; });
        tCampaignInfo info;
        info.SetCampaignName(listing);
        listener->SetServiceData(info);
    }
    tSwitch::SetupCentral(tRefPtr<tInterSwitchServer>(listener.Get()), tSwitch::kDefaultHeartbeatSeconds);
    if (!listener->IsListening())
        return 2;
    Say("port " + std::to_string(listener->GetPort()));
    return RunServers(true);
}

int RunServersMode(const std::string& settings, const std::string& profile)
{
    if (!SelectSettings(settings, profile, "servers"))
        return 3;
    return RunServers(false);
}

// Connects a plain switch to the central one; false when the link does not come up. By
// default the link proves no key, for a central whose admissions are given by order.
bool Connect(uint16_t port, const tInputEnd& input, tLinkCredentials credentials = tLinkCredentials::Server({}))
{
    tRefPtr<tInterSwitchConnection> link(
        new tWONInterSwitchConnection(WONAPI::NetAddress(0x7F000001, port), std::move(credentials)));
    tSwitch::SetupConnected(link);
    PumpUntil([&] { return tSwitch::Instance()->IsConnected() || input.Ended(); });
    return tSwitch::Instance()->IsConnected();
}

void EndSwitch()
{
    tAddressMgr::Instance()->Reset();
    tSwitch::BeginShutdown();
    PumpUntil([] { return tSwitch::Shutdown(); });
    Say("down");
}

constexpr uint32_t kAliceCharacter = 7;

int RunFakeDatabase(uint16_t port)
{
    tInputEnd input;
    if (!Connect(port, input))
        return 2;
    tAddressMgr::Instance()->Init();
    auto* database = new nServerTest::tFakeRelay(" *~Server~* tDataBaseHandler");
    const nServerTest::tFakeTurns turns(*database, tCurrentTime());
    const nServerTest::tFakeNews news(*database);
    tServCharacter alice;
    alice.SetID(nDatabase::tID(kAliceCharacter));
    alice.SetWONLogon("alice");
    const nServerTest::tFakeCharacters characters(*database, {alice});
    Say("ready");
    PumpUntil([&] { return input.Ended(); });
    if (database->RequestDelete(nullptr))
        delete database;
    EndSwitch();
    return 0;
}

// The client's own relay: prints what it receives.
// The character the client's log-on relay was told of last; 0 before.
std::atomic<uint32_t> gOwnCharacter{0};

// Where the last draft and the last matched mission want their answers.
struct tMissionReturn {
    tRefPtr<tAddress> fAddress;
    uint32_t fMessageID = 0;
};
std::mutex gMissionLock;
tMissionReturn gLastDraft;
tMissionReturn gLastMatched;
std::vector<tPlayingTeamInfo> gLastTeams;
tRefPtr<tAddress> gMissionRelay;
// The stores of each ship the last dock answers listed.
std::mutex gDockMutex;
std::map<uint32_t, tStoresState> gDockStores;

class tClientSink : public tDataHandler {
public:
    static constexpr uint32_t kConnectAnswer = 2;
    static constexpr uint32_t kCreateAnswer = 3;
    static constexpr uint32_t kPrestigeAnswer = 18;
    static constexpr uint32_t kRankAnswer = 20;
    static constexpr uint32_t kAuctionAnswer = 30;
    static constexpr uint32_t kBidAnswer = 31;
    static constexpr uint32_t kNewsAnswer = 5;
    static constexpr uint32_t kNewsAdded = 6;
    static constexpr uint32_t kSubscribed = 8;
    static constexpr uint32_t kDockAnswer = 40;
    static constexpr uint32_t kRepairAnswer = 41;
    static constexpr uint32_t kStoresAnswer = 42;
    static constexpr uint32_t kMoveAnswer = 43;
    static constexpr uint32_t kSizeAnswer = 44;
    static constexpr uint32_t kMapAnswer = 45;
    static constexpr uint32_t kVerifyAnswer = 46;
    static constexpr uint32_t kChannelsAnswer = 47;
    static constexpr uint32_t kChatServerAnswer = 48;
    static constexpr uint32_t kMoveNotice = 4;
    static constexpr uint32_t kMissionOffer = 4;
    static constexpr uint32_t kMatchedHost = 2;
    static constexpr uint32_t kMatchedJoin = 3;
    static constexpr uint32_t kMissionCleared = 5;
    static constexpr uint32_t kFinalPlay = 13;

    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin&) override
    {
        const std::string bytes = nSwitchTest::BytesOf(data);
        nStoredProcedureArguments::tTurnAnnouncement announcement;
        if ((messageID & 0xFFFF) == 1 && nServerTest::ReadRecord(bytes, announcement)) {
            Say("turn " + std::to_string(announcement.GetTime().GetTurn()));
            return;
        }
        // The mission relay's codes overlap the answers' (a matched mission comes as 2).
        if (!fMissionRelay && SayCampaignAnswer(messageID & 0xFFFF, bytes))
            return;
        nStoredProcedureArguments::tMetaMapMoveRequest::tMetaMapMoveResponse notice;
        if (!fMissionRelay && (messageID & 0xFFFF) == kMoveNotice && nServerTest::ReadRecord(bytes, notice)) {
            Say((fViewPort ? "notice " : "move ") + std::to_string(notice.GetResult()) + " " +
                std::to_string(notice.GetHex().GetColumn()) + " " + std::to_string(notice.GetHex().GetRow()) +
                (fViewPort ? " " + std::to_string(notice.GetTime()) : ""));
            return;
        }
        if (fMissionRelay && SayMissionMessage(messageID & 0xFFFF, bytes, data == nullptr))
            return;
        nStoredProcedureArguments::tChooseMissionRequest offer;
        if (fMissionRelay && (messageID & 0xFFFF) == kMissionOffer && nServerTest::ReadRecord(bytes, offer)) {
            if (offer.GetDrafted()) {
                std::scoped_lock lock(gMissionLock);
                gLastDraft = {offer.GetReturnAddress(), offer.GetReturnMessageID()};
            }
            std::string line =
                (offer.GetDrafted() ? "draft " : "offer ") + std::to_string(offer.GetMissionSelections().size());
            for (size_t i = 0; i < offer.GetMissionSelections().size(); ++i)
                line += (i == 0 ? " " : " | ") + offer.GetMissionSelections()[i].GetDescription();
            Say(line);
            return;
        }
        nStoredProcedureArguments::tRelayMessageRequest relayed;
        if ((messageID & 0xFFFF) == 2 && nServerTest::ReadRecord(bytes, relayed)) {
            Say("meta " + relayed.GetMessage().GetText());
            return;
        }
        nStoredProcedureArguments::tGetNewsRequest::tGetNewsResponse news;
        if ((messageID & 0xFFFF) == kNewsAnswer && nServerTest::ReadRecord(bytes, news)) {
            const std::vector<tNewsStory>& stories = news.GetNewsStories();
            std::string line = "news " + std::to_string(stories.size());
            for (size_t i = 0; i < stories.size(); ++i)
                line += (i == 0 ? " " : " | ") + stories[i].GetText(0);
            Say(line);
            return;
        }
        nStoredProcedureArguments::tRegisterForNotify::tRegisterForNotifyResponse subscribed;
        if ((messageID & 0xFFFF) == kSubscribed && nServerTest::ReadRecord(bytes, subscribed)) {
            Say("subscribed " + std::to_string(subscribed.GetResult()));
            return;
        }
        nStoredProcedureArguments::tNotifyEvent event;
        if ((messageID & 0xFFFF) == kNewsAdded && nServerTest::ReadRecord(bytes, event)) {
            Say("news added " + std::to_string(event.GetExtraID()));
            return;
        }
        Say("message " + std::to_string(messageID & 0xFFFF));
    }

    void SetLogOnRelay() { fLogOnRelay = true; }
    void SetMissionRelay() { fMissionRelay = true; }
    void SetViewPort() { fViewPort = true; }

private:
    // The matched mission, the cleared list and the final play message.
    static bool SayMissionMessage(uint32_t code, const std::string& bytes, bool empty)
    {
        using namespace nStoredProcedureArguments;
        if (code == kMissionCleared && empty) {
            Say("cleared");
            return true;
        }
        tPushMatchedMission matched;
        if ((code == kMatchedHost || code == kMatchedJoin) && nServerTest::ReadRecord(bytes, matched)) {
            {
                std::scoped_lock lock(gMissionLock);
                gLastMatched = {matched.GetReturnAddress(), matched.GetReturnMessageID()};
                gLastTeams = matched.GetMatchedMission().fPlayingTeams;
            }
            Say("matched " + std::to_string(code) + " " +
                std::to_string(matched.GetMatchedMission().fPlayingTeams.size()) + " " +
                std::to_string(matched.GetMatchedMission().fHumanPlayers));
            return true;
        }
        tReadyToPlayRequest play;
        if (code == kFinalPlay && nServerTest::ReadRecord(bytes, play)) {
            Say("play " + std::to_string(play.GetStatus()));
            return true;
        }
        return false;
    }

    bool SayCampaignAnswer(uint32_t code, const std::string& bytes) const
    {
        using namespace nStoredProcedureArguments;
        tCharacterRequest::tCharacterResponse character;
        if ((code == kConnectAnswer || code == kCreateAnswer) && nServerTest::ReadRecord(bytes, character)) {
            const std::string result = std::to_string(character.GetResult());
            const std::string id = std::to_string(character.GetCharacter().GetID().Get());
            if (fLogOnRelay) {
                if (character.GetResult() == 0)
                    gOwnCharacter = character.GetCharacter().GetID().Get();
                Say("logged on " + result + " " + id);
            } else if (code == kConnectAnswer) {
                Say("connect " + result);
            } else {
                Say("created " + result + " " + id);
            }
            return true;
        }
        tGetCharacterRankRequest::tGetCharacterRankResponse rank;
        if (code == kRankAnswer && nServerTest::ReadRecord(bytes, rank)) {
            Say("rank " + std::to_string(rank.GetResult()) + " " + std::to_string(rank.GetRank()));
            return true;
        }
        tGetCharacterPrestigeRequest::tGetCharacterPrestigeResponse prestige;
        if (code == kPrestigeAnswer && nServerTest::ReadRecord(bytes, prestige)) {
            Say("prestige " + std::to_string(prestige.GetResult()) + " " + std::to_string(prestige.GetPrestige()));
            return true;
        }
        tGetAuctionShipsRequest::tGetAuctionShipsResponse auction;
        if (code == kAuctionAnswer && nServerTest::ReadRecord(bytes, auction)) {
            std::string line = "auction " + std::to_string(auction.GetResult()) + " " +
                               std::to_string(auction.GetAuctionItems().size());
            for (const auto& [ship, item] : auction.GetAuctionItems())
                line += " " + std::to_string(ship.Get());
            Say(line);
            return true;
        }
        tBidRequest::tBidResponse bid;
        if (code == kBidAnswer && nServerTest::ReadRecord(bytes, bid)) {
            Say("bid " + std::to_string(bid.GetResult()) + " " + std::to_string(bid.GetBidOutcome()));
            return true;
        }
        return SayShipAnswer(code, bytes);
    }

    static bool SayShipAnswer(uint32_t code, const std::string& bytes)
    {
        using namespace nStoredProcedureArguments;
        tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse dock;
        if (code == kDockAnswer && nServerTest::ReadRecord(bytes, dock)) {
            const tSupplyDockInfo& info = dock.GetSupplyDockInfo();
            std::string line =
                "dock " + std::to_string(dock.GetResult()) + " " + std::to_string(info.GetShips().size());
            for (const tShip& ship : info.GetShips()) {
                const nDatabase::tID id = ship.GetID();
                const auto rate = [&](const tRateMap& rates) {
                    const auto found = rates.find(id);
                    return found != rates.end() ? std::to_string(found->second) : std::string("-");
                };
                const auto items = info.GetItemRates().find(id);
                line += " " + std::to_string(id.Get()) + " " + rate(info.GetRepairRates()) + " " +
                        rate(info.GetTradeInRates()) + " " +
                        (items != info.GetItemRates().end()
                             ? std::to_string(items->second.GetRate(tStoresState::tItemRates::kShuttles))
                             : std::string("-"));
                std::scoped_lock lock(gDockMutex);
                gDockStores[id.Get()] = ship.GetStoresStateConst();
            }
            Say(line);
            return true;
        }
        tRepairShipsRequest::tRepairShipsResponse repair;
        if (code == kRepairAnswer && nServerTest::ReadRecord(bytes, repair)) {
            Say("repair " + std::to_string(repair.GetResult()));
            return true;
        }
        tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse stores;
        if (code == kStoresAnswer && nServerTest::ReadRecord(bytes, stores)) {
            Say("stores " + std::to_string(stores.GetResult()) + " " + std::to_string(stores.GetShips().size()));
            return true;
        }
        tMetaMapSizeRequest::tResponse size;
        if (code == kSizeAnswer && nServerTest::ReadRecord(bytes, size)) {
            Say("size " + std::to_string(size.GetWidth()) + " " + std::to_string(size.GetHeight()));
            return true;
        }
        tMetaMapDataRequest::tResponse map;
        if (code == kMapAnswer && nServerTest::ReadRecord(bytes, map)) {
            Say("map " + std::to_string(map.GetHexes().size()));
            return true;
        }
        tMetaMapMoveRequest::tMetaMapMoveResponse move;
        if (code == kMoveAnswer && nServerTest::ReadRecord(bytes, move)) {
            Say("move " + std::to_string(move.GetResult()) + " " + std::to_string(move.GetHex().GetColumn()) + " " +
                std::to_string(move.GetHex().GetRow()));
            return true;
        }
        return SayServiceAnswer(code, bytes);
    }

    // The security and chat servers' answers.
    static bool SayServiceAnswer(uint32_t code, const std::string& bytes)
    {
        using namespace nStoredProcedureArguments;
        tVerifyClientRequest::tVerifyClientRequestResponse verify;
        if (code == kVerifyAnswer && nServerTest::ReadRecord(bytes, verify)) {
            Say("verify " + std::to_string(verify.GetStatus()) + " " + verify.GetMessage());
            return true;
        }
        tGetChatChannelsRequest::tResponse channels;
        if (code == kChannelsAnswer && nServerTest::ReadRecord(bytes, channels)) {
            std::string line = "channels " + std::to_string(channels.GetChannels().size());
            for (const tChatChannel& channel : channels.GetChannels())
                line += " " + channel.GetFullName();
            Say(line);
            return true;
        }
        tRequestChatServerInfo::tRequestChatServerInfoResponse info;
        if (code == kChatServerAnswer && nServerTest::ReadRecord(bytes, info)) {
            const nChat::tServerInfo& server = info.GetServerInfo();
            std::string line = "chat-server " + std::to_string(info.GetResult()) + " " + server.GetAddress() + " " +
                               std::to_string(server.GetPort()) + " " + server.GetNickName() + " " +
                               info.GetInitialGroup();
            for (const auto& [nick, away] : info.GetAwayFlags())
                line += " " + nick + ":" + (away ? "1" : "0");
            Say(line);
            return true;
        }
        return false;
    }

    bool fLogOnRelay = false;
    bool fMissionRelay = false;
    bool fViewPort = false;
};

constexpr uint32_t kKillCharacters = 25;

// The log-on relays the commands published; deleted with the client's own.
std::vector<tDataHandler*> gPublished;
// The account's log-on relay while it is published.
tDataHandler* gLogOnRelay = nullptr;

// The mission commands; false for another command.
bool RunMissionCommand(const std::string& command, uint32_t value, std::stringstream& words, const nDatabase::tID& mine)
{
    using namespace nStoredProcedureArguments;
    tSwitch& theSwitch = *tSwitch::Instance();
    const tRefPtr<tAddress> matcher = tAddressMgr::Instance()->GetMissionMatcherRelayAddress();
    // "choose INDEX ACCEPT" and "answer INDEX ACCEPT": the index may be negative.
    auto choice = [&words, &mine] {
        std::stringstream again(words.str());
        std::string skip;
        int32_t index = -1;
        int accepted = 1;
        again >> skip >> index >> accepted;
        return tChooseMissionRequest::tChooseMissionResponse(index, mine, accepted != 0);
    };
    tMissionReturn draft;
    tMissionReturn matched;
    tRefPtr<tAddress> relay;
    {
        std::scoped_lock lock(gMissionLock);
        draft = gLastDraft;
        matched = gLastMatched;
        relay = gMissionRelay;
    }
    if (command == "choose") {
        theSwitch.Send(*matcher, 3, choice());
    } else if (command == "answer" && draft.fAddress.IsValid()) {
        theSwitch.Send(*draft.fAddress, draft.fMessageID, choice());
    } else if ((command == "ready" || command == "forge-ready") && matched.fAddress.IsValid()) {
        const nDatabase::tID who = command == "ready" ? mine : nDatabase::tID(value);
        theSwitch.Send(*matched.fAddress, matched.fMessageID,
                       tPushMatchedMission::tResponse(relay, tClientSink::kFinalPlay, true, who));
    } else if (command == "forfeit" || command == "forge-forfeit") {
        theSwitch.Send(*matcher, 4, tForfeitEvent(command == "forfeit" ? mine : nDatabase::tID(value), -1, -1));
    } else if (command == "teams") {
        std::vector<tPlayingTeamInfo> teams;
        {
            std::scoped_lock lock(gMissionLock);
            teams = gLastTeams;
        }
        std::string line = "teams";
        for (const tPlayingTeamInfo& team : teams) {
            line += " " + std::to_string(team.fSlotIndex) + ":" + std::to_string(team.fCharacter.Get()) + ":" +
                    (team.fIsComputer ? "1" : "0") + ":" + std::to_string(team.fRace) + ":";
            for (size_t i = 0; i < team.fShips.size(); ++i)
                line += (i == 0 ? "" : ",") + std::to_string(team.fShips[i].GetID().Get());
        }
        Say(line);
        return true;
    } else if (command == "forge-choice") {
        theSwitch.Send(*matcher, 3, tChooseMissionRequest::tChooseMissionResponse(0, nDatabase::tID(value), true));
    } else if (command == "flood-choice") {
        for (uint32_t i = 0; i < value; ++i)
            theSwitch.Send(*matcher, 3,
                           tChooseMissionRequest::tChooseMissionResponse(
                               tChooseMissionRequest::tChooseMissionResponse::kBusy, mine, true));
    } else {
        return command == "answer" || command == "ready" || command == "forge-ready";
    }
    if (command.rfind("forge-", 0) == 0 || command == "flood-choice")
        Say("sent");
    return true;
}

constexpr uint32_t kMissionComplete = 2;

// The report commands; false for another command.
bool RunReportCommand(const std::string& line)
{
    using namespace nStoredProcedureArguments;
    std::stringstream words(line);
    std::string command;
    words >> command;
    const tRefPtr<tAddress> score = tAddressMgr::Instance()->GetDataValidatorAddress();
    if (command == "report") {
        std::string file;
        std::getline(words >> std::ws, file);
        std::ifstream stream(file, std::ios::binary);
        if (!stream) {
            Say("bad report cannot read \"" + file + "\"");
            return true;
        }
        const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        const nReportText::tParsed parsed = nReportText::Parse(text);
        if (!parsed.fReport) {
            Say("bad report " + parsed.fError);
            return true;
        }
        tSwitch::Instance()->Send(*score, kMissionComplete, *parsed.fReport);
    } else if (command == "forge-report") {
        uint32_t id = 0;
        int host = 0;
        words >> id >> host;
        tMissionCompleteResults results;
        tTeamMissionCompleteResults& team = results.fTeamMissionCompleteResults.emplace_back();
        team.fTeam = 0;
        team.fCharacter = nDatabase::tID(id);
        team.fVictoryLevel = 4;
        team.fPrestige = 100;
        tSwitch::Instance()->Send(*score, kMissionComplete,
                                  tReadyToPlayRequest::tResponse(results, nDatabase::tID(id), "forged", host != 0));
    } else {
        return false;
    }
    Say("sent");
    return true;
}

// The character and economy commands; false for another command.
bool RunCampaignCommand(const std::string& command, uint32_t value, std::stringstream& words,
                        const tRefPtr<tAddress>& own, const std::string& account)
{
    using namespace nStoredProcedureArguments;
    tSwitch& theSwitch = *tSwitch::Instance();
    tAddressMgr& book = *tAddressMgr::Instance();
    const nDatabase::tID mine(gOwnCharacter.load());
    if (command == "connect") {
        theSwitch.Send(*book.GetCharacterRelayAddress(), 2,
                       tCharacterRequest(own, tClientSink::kConnectAnswer, account, "", "", "127.0.0.1"));
    } else if (command == "create") {
        std::string name = std::to_string(value);
        std::string password;
        uint32_t race = 0;
        // "create NAME RACE PASSWORD": the name was read as a number when it is one.
        std::stringstream again(words.str());
        std::string skip;
        again >> skip >> name >> race >> password;
        theSwitch.Send(*book.GetCharacterRelayAddress(), 3,
                       tCharacterRequest(own, tClientSink::kCreateAnswer, account, name, password, race, false));
    } else if (command == "logon-relay") {
        auto* relay = new tClientSink;
        relay->SetLogOnRelay();
        relay->SetUniqueName(tUniqueName(account, "CharacterLogOnRelayNameC"));
        tSwitchAccess::Get().RegisterLocalObject(relay);
        relay->Register();
        gPublished.push_back(relay);
        gLogOnRelay = relay;
    } else if (command == "logoff-relay") {
        const auto found = std::find(gPublished.begin(), gPublished.end(), gLogOnRelay);
        if (found != gPublished.end()) {
            gPublished.erase(found);
            if (gLogOnRelay->RequestDelete(nullptr))
                delete gLogOnRelay;
        }
        gLogOnRelay = nullptr;
        Say("withdrawn");
    } else if (command == "mission-relay") {
        auto* relay = new tClientSink;
        relay->SetMissionRelay();
        relay->SetUniqueName(tUniqueName(account, "MissionRelayNameC"));
        tRefPtr<tAddress> at = tSwitchAccess::Get().RegisterLocalObject(relay);
        relay->Register();
        gPublished.push_back(relay);
        std::scoped_lock lock(gMissionLock);
        gMissionRelay = at;
    } else if (command == "forge-mission-relay") {
        std::string other;
        std::stringstream again(words.str());
        again >> other >> other;
        auto* relay = new tClientSink;
        relay->SetUniqueName(tUniqueName(other, "MissionRelayNameC"));
        tSwitchAccess::Get().RegisterLocalObject(relay);
        relay->Register();
        gPublished.push_back(relay);
        Say("sent");
    } else if (command == "move") {
        // "move X Y": the column was read as the value, the row follows.
        int32_t row = 0;
        words >> row;
        theSwitch.Send(
            *book.GetMapRelayAddress(), 6,
            tMetaMapMoveRequest(own, tClientSink::kMoveAnswer, mine, tHexPoint(static_cast<int32_t>(value), row), 0));
    } else if (command == "forge-move") {
        int32_t column = 0;
        int32_t row = 0;
        words >> column >> row;
        theSwitch.Send(
            *book.GetMapRelayAddress(), 6,
            tMetaMapMoveRequest(own, tClientSink::kMoveAnswer, nDatabase::tID(value), tHexPoint(column, row), 0));
        Say("sent");
    } else if (command == "forge-hex") {
        tMetaMapHex hex;
        hex.SetPosition(tHexPoint(4, 4));
        hex.SetPoliticalControl(9);
        theSwitch.Send(*book.GetMapRelayAddress(), 12, tMetaMapHexUpdateRequest(own, tClientSink::kMoveAnswer, hex));
        Say("sent");
    } else if (command == "forge-map") {
        const tRefPtr<tAddress> map = book.GetMapRelayAddress();
        const tHexPoint hex(4, 4);
        switch (value) {
        case 1:
            theSwitch.Send(*map, 1, tTurnAnnouncement(tCurrentTime(99, 4, 60000, 2163, 0, 7, 20), true));
            break;
        case 13:
            theSwitch.Send(*map, 13,
                           tRequestChangeHexAttribute(3, 0, tRequestChangeHexAttribute::tPlayLoad(500, 1, 0), hex));
            break;
        case 14:
            theSwitch.Send(*map, 14, tRequestBaseTransitionVictoryPointAdjustment(hex, 1, 0, 0));
            break;
        case 15:
            theSwitch.Send(*map, 15, tTakeCensusRequest(own, tClientSink::kMoveAnswer, 100, 100));
            break;
        case 16:
            theSwitch.Send(*map, 16, tMoveAIRequest(own, tClientSink::kMoveAnswer));
            break;
        case 23:
            theSwitch.Send(*map, 23, tProcessBattleRequest(own, tClientSink::kMoveAnswer, hex, 1, 9, 15, false));
            break;
        default:
            theSwitch.SendBuffer(*map, static_cast<uint32_t>(value), nullptr);
            break;
        }
        Say("sent");
    } else if (command == "size") {
        theSwitch.Send(*book.GetMapRelayAddress(), 2, tMetaMapSizeRequest(own, tClientSink::kSizeAnswer));
    } else if (command == "map") {
        theSwitch.Send(*book.GetMapRelayAddress(), 3, tMetaMapDataRequest(own, tClientSink::kMapAnswer, -1, -1));
    } else if (command == "viewport") {
        auto* relay = new tClientSink;
        relay->SetViewPort();
        relay->SetUniqueName(tUniqueName(account, "MetaViewPortHandlerNameC"));
        tSwitchAccess::Get().RegisterLocalObject(relay);
        relay->Register();
        gPublished.push_back(relay);
    } else if (command == "forge-match") {
        theSwitch.Send(*book.GetMissionMatcherRelayAddress(), 2,
                       tMissionMatchEvent(nDatabase::tID(value), tMissionMatchEvent::kMove));
        Say("sent");
    } else if (RunMissionCommand(command, value, words, mine)) {
    } else if (command == "forge-relay") {
        std::string other;
        std::stringstream again(words.str());
        again >> other >> other;
        auto* relay = new tClientSink;
        relay->SetUniqueName(tUniqueName(other, "CharacterLogOnRelayNameC"));
        tSwitchAccess::Get().RegisterLocalObject(relay);
        relay->Register();
        gPublished.push_back(relay);
        Say("sent");
    } else if (command == "rank" || command == "forge-rank") {
        theSwitch.Send(*book.GetCharacterRelayAddress(), 20,
                       tGetCharacterRankRequest(own, tClientSink::kRankAnswer, nDatabase::tID(value)));
        if (command == "forge-rank")
            Say("sent");
    } else if (command == "prestige") {
        theSwitch.Send(*book.GetCharacterRelayAddress(), 18,
                       tGetCharacterPrestigeRequest(own, tClientSink::kPrestigeAnswer, nDatabase::tID(value)));
    } else if (command == "auction") {
        theSwitch.Send(*book.GetEconomyRelayAddress(), 2,
                       tGetAuctionShipsRequest(own, tClientSink::kAuctionAnswer, mine));
    } else if (command == "bid" || command == "forge-bid") {
        uint32_t amount = 0;
        words >> amount;
        const nDatabase::tID ship(command == "bid" ? value : 0);
        const nDatabase::tID bidder = command == "bid" ? mine : nDatabase::tID(value);
        theSwitch.Send(*book.GetEconomyRelayAddress(), 3,
                       tBidRequest(own, tClientSink::kBidAnswer, ship, bidder, 0, amount));
        if (command == "forge-bid")
            Say("sent");
    } else if (command == "dock" || command == "forge-dock") {
        theSwitch.Send(
            *book.GetShipRelayAddress(), 5,
            tGetSupplyDockInfoRequest(own, tClientSink::kDockAnswer, command == "dock" ? mine : nDatabase::tID(value)));
        if (command == "forge-dock")
            Say("sent");
    } else if (command == "repair" || command == "forge-repair") {
        std::vector<nDatabase::tID> ships;
        for (uint32_t i = 1; command == "forge-repair" && i <= value; ++i)
            ships.emplace_back(i);
        if (command == "repair")
            ships.emplace_back(value);
        theSwitch.Send(*book.GetShipRelayAddress(), 6,
                       tRepairShipsRequest(own, tClientSink::kRepairAnswer, mine, ships));
        if (command == "forge-repair")
            Say("sent");
    } else if (command == "stores") {
        int32_t count = 0;
        words >> count;
        tStoresState wanted;
        {
            std::scoped_lock lock(gDockMutex);
            if (const auto found = gDockStores.find(value); found != gDockStores.end())
                wanted = found->second;
        }
        wanted.fStockCount[tStoresState::kBoardingParties] = static_cast<int8_t>(count);
        const nDatabase::tID ship(value);
        theSwitch.Send(*book.GetShipRelayAddress(), 7,
                       tTransactionUpdateStoresRequest(own, tClientSink::kStoresAnswer, mine, {ship}, {{ship, ""}},
                                                       {{ship, wanted}}));
    } else if (command == "forge-logoff") {
        theSwitch.Send(*book.GetCharacterRelayAddress(), 6, tCharacterRequest(own, 0, account, "", "", ""));
        Say("sent");
    } else if (command == "flood") {
        for (uint32_t i = 0; i < value; ++i)
            theSwitch.Send(*book.GetCharacterRelayAddress(), 20,
                           tGetCharacterRankRequest(own, tClientSink::kRankAnswer, mine));
        Say("sent");
    } else {
        return false;
    }
    return true;
}

void RunCommand(const std::string& line, const tRefPtr<tAddress>& own, const tUniqueName& name,
                const std::string& account)
{
    using namespace nStoredProcedureArguments;
    std::stringstream words(line);
    std::string command;
    uint32_t value = 0;
    words >> command >> value;
    tSwitch& theSwitch = *tSwitch::Instance();
    tAddressMgr& book = *tAddressMgr::Instance();
    if (command == "register")
        theSwitch.Send(*book.GetClockRelayAddress(), 2, tRegisterForTurnBreakRequest(own, 0, name, value));
    else if (command == "news")
        theSwitch.Send(*book.GetNewsRelayAddress(), 2,
                       tGetNewsRequest(own, tClientSink::kNewsAnswer, nDatabase::tID(value)));
    else if (command == "subscribe-news")
        theSwitch.Send(*book.GetNotifyRelayAddress(), 2,
                       tRegisterForNotify(tNotify(kNotifyNews, 0, -1, name, tClientSink::kNewsAdded), own,
                                          tClientSink::kSubscribed));
    else if (command == "forge-clock")
        theSwitch.Send(*book.GetClockRelayAddress(), 4, nDatabase::tID(0));
    else if (command == "forge-spark")
        theSwitch.Send(*book.GetNotifyRelayAddress(), 3, tNotifyEvent(0, 2, 0));
    else if (command == "forge-removal") {
        theSwitch.Send(*book.GetDataBaseHandlerAddress(), kKillCharacters,
                       tKillCharactersRequest(own, kKillCharacters, nDatabase::tID(value)));
        Say("sent removal");
    } else if (command == "verify") {
        std::string folder;
        std::stringstream again(line);
        again >> folder >> folder;
        tVerification files;
        files.Load(folder, "*.*");
        theSwitch.Send(*book.GetSecurityRelayAddress(), 2,
                       tVerifyClientRequest(own, tClientSink::kVerifyAnswer, files));
    } else if (command == "chat") {
        theSwitch.Send(*book.GetChatRelayAddress(), 2, tGetChatChannelsRequest(own, tClientSink::kChannelsAnswer));
        theSwitch.Send(*book.GetChatRelayAddress(), 4, tRequestChatServerInfo(own, tClientSink::kChatServerAnswer));
    } else if (!RunReportCommand(line) && !RunCampaignCommand(command, value, words, own, account))
        Say("unknown command " + command);
}

// Logs on to the presence service of the settings with the e-mail and the password of
// the first input line; prints "presence STATUS" and answers whether it succeeded.
bool LogOnToPresence(const std::string& settings, const std::string& email, tInputEnd& input)
{
    if (!SelectSettings(settings, "Client", "client"))
        return false;
    std::vector<std::string> lines;
    PumpUntil([&] { return !(lines = input.TakeLines()).empty() || input.Ended(); });
    std::string password = lines.empty() ? std::string() : lines.front();
    tWonLogon* logon = tWonLogon::Instance();
    logon->LogOn(email, password, email.substr(0, email.find('@')), std::u16string());
    std::fill(password.begin(), password.end(), '\0');
    WONAPI::WONStatus status = WONAPI::WS_Pending;
    PumpUntil([&] { return (status = logon->GetLogonStatus()) != WONAPI::WS_Pending; });
    Say(std::string("presence ") + WONAPI::WONStatusToString(status));
    return status == WONAPI::WS_Success;
}

int RunClient(uint16_t port, const std::string& account, const std::string& settings, const std::string& email)
{
    tInputEnd input;
    if (!settings.empty() && !LogOnToPresence(settings, email, input))
        return 2;
    const bool proven = !settings.empty();
    if (!Connect(port, input,
                 proven ? tLinkCredentials::Client(tWonLogon::Instance()->GetLogonEmail(),
                                                   tWonLogon::Instance()->GetLogonSessionKey())
                        : tLinkCredentials::Server({})))
        return 2;
    tAddressMgr::Instance()->Init();
    auto* sink = new tClientSink;
    sink->SetUniqueName(nSwitchTest::NameOf(account + " client"));
    tSwitchAccess::Get().RegisterLocalObject(sink);
    const tRefPtr<tAddress> own = sink->Register();
    // The messenger's deliveries come to the account's messenger name.
    auto* messenger = new tClientSink;
    messenger->SetUniqueName(tUniqueName(account, tMessengerRelayS::kClientRelayName));
    tSwitchAccess::Get().RegisterLocalObject(messenger);
    messenger->Register();
    Say("ready");
    PumpUntil([&] {
        for (const std::string& line : input.TakeLines())
            RunCommand(line, own, sink->GetUniqueName(), account);
        return input.Ended();
    });
    gPublished.push_back(sink);
    gPublished.push_back(messenger);
    for (tDataHandler* handler : gPublished)
        if (handler->RequestDelete(nullptr))
            delete handler;
    EndSwitch();
    if (proven)
        tWonLogon::Instance()->LogOff();
    return 0;
}

uint16_t PortOf(const std::string& text)
{
    try {
        const unsigned long port = std::stoul(text);
        return port <= 65535 ? static_cast<uint16_t>(port) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int Run(const std::vector<std::string>& arguments)
{
    const std::string mode = arguments.empty() ? std::string() : arguments[0];
    if (mode == "central" && (arguments.size() == 4 || arguments.size() == 5))
        return RunCentral(arguments[1], arguments[2], arguments[3], arguments.size() == 5 ? arguments[4] : "");
    if (mode == "servers" && arguments.size() == 3)
        return RunServersMode(arguments[1], arguments[2]);
    if (mode == "fake-db" && arguments.size() == 2 && PortOf(arguments[1]) != 0)
        return RunFakeDatabase(PortOf(arguments[1]));
    if (mode == "client" && (arguments.size() == 3 || arguments.size() == 5) && PortOf(arguments[1]) != 0)
        return RunClient(PortOf(arguments[1]), arguments[2], arguments.size() == 5 ? arguments[3] : "",
                         arguments.size() == 5 ? arguments[4] : "");
    Say("usage: central <settings> <profile> <admissions> [<campaign listed>] | servers <settings> <profile> | "
        "fake-db <port> | client <port> <account> [<settings> <e-mail>]");
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The campaign's stream flags, before any link exists.
    nDataStore::tOutput::SetDefaultFlags(0);
    nDataStore::tInput::SetDefaultFlags(8);
    tSwitchThreadState::Instance()->SetValue(0);
    tThreadPool::Instance()->SetMaxThreadCount(1);
    nPlatform::TakeCloseRequests();
    // The links between switches run on the online library's threads.
    WONAPI::WONAPICore core(true, true);
    const int result = Run(std::vector<std::string>(argv + 1, argv + argc));
    std::fflush(stdout);
    // The reader thread may still wait on input: end without running destructors.
    std::_Exit(result);
}
