#pragma once
// The info server's controller: the campaign in the master server's list. It reports
// through the query reporter (the online library's), answers the status queries with
// texts from its copy of the campaign information and has that copy read again every
// second, so that a query never waits on the database.
//
// Settings (server): "OnlineServices/ServerInfo/GameName" and "GameVersion" (empty when
// missing), "OnlineServices/Connection/LocationID" (missing: 0), the campaign's switch
// port "ServerSetup/CentralSwitchSetup/CentralSwitchPort" (missing: 27100; also the
// first port the query socket tries) and the master's key
// "OnlineServices/ServerList/GameKey", which is never logged.
//
// StartReporting makes the reporter; it fails (logged once, no timers) without a key,
// without the master's heartbeat address or without a free port. StartTimers (outside
// the lock, whose holder the timers' callbacks wait for) starts the query poll every
// 50 ms and the refresh every 1,000 ms, which sends the relay's own procedure 2. The
// destructor stops both timers first, then under the lock announces the change and ends
// the reporter.
//
// "\password\" is 1 when the copy holds a password hash; neither the password nor its
// hash is ever part of an answer.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"
#include "common/Timer/HeartbeatTimer.h"

#include <cstdint>
#include <memory>
#include <string>

struct QueryReporter;

class tInfoCtlrS {
public:
    static constexpr uint32_t kQueryPeriodMs = 50;
    static constexpr uint32_t kRefreshPeriodMs = 1000;
    static constexpr int32_t kDefaultPort = 27100;
    static constexpr const char* kVersionText = "2.6.6.0";

    tInfoCtlrS();
    virtual ~tInfoCtlrS();

    // True when the reporter runs.
    bool StartReporting();
    // Outside the lock: the two timers, then the first change notice.
    void StartTimers();
    bool TimersRunning();

    void SetCampaignInfo(const tCampaignInfo& info);
    // The timers' callbacks.
    void RequestRefresh(uint32_t);
    void ProcessQueries(uint32_t);

    // The query answers, cut to the buffer's size with a terminating zero.
    static void OnBasicQuery(char* buffer, int size, void* controller);
    static void OnInfoQuery(char* buffer, int size, void* controller);
    static void OnRulesQuery(char* buffer, int size, void* controller);
    static void OnPlayersQuery(char* buffer, int size, void* controller);
    // The texts themselves.
    std::string BasicText();
    std::string InfoText();

    int32_t GetPort() const { return fPort; }
    // The reporter's query port; 0 when it does not run.
    int GetQueryPort();

private:
    static void CopyOut(const std::string& text, char* buffer, int size);

    std::string fGameName;
    std::string fGameVersion;
    int32_t fPort = kDefaultPort;
    int32_t fLocationID = 0;
    std::string fGameKey;
    QueryReporter* fReporter = nullptr;
    tCampaignInfo fCampaignInfo;
    tOptex fLock;
    std::unique_ptr<tHeartbeatTimer> fQueryTimer;
    tMemberCallback<tInfoCtlrS, uint32_t> fQueryCallback{this, &tInfoCtlrS::ProcessQueries};
    std::unique_ptr<tHeartbeatTimer> fRefreshTimer;
    tMemberCallback<tInfoCtlrS, uint32_t> fRefreshCallback{this, &tInfoCtlrS::RequestRefresh};
};
