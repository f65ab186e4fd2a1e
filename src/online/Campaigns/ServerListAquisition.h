#pragma once
// The campaign selector's list of running campaign servers, gathered two ways at once:
// the internet list asks the master server for the game's servers and queries each of
// them, the local list broadcasts a status query on the campaign's query port and
// queries every machine that answered. Each status answer becomes one tServerInfo;
// MergeServerInfos gives them sorted and without duplicates. A heartbeat timer steps
// both lists every 5 ms on the thread that pumps the heartbeat timers.
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"
#include "online/serverlist/gserverlist.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tHeartbeatTimer;

class tServerListAquisition {
public:
    static constexpr const char* kGameNameSetting = "OnlineServices/ServerInfo/GameName";
    static constexpr const char* kEngineNameSetting = "OnlineServices/ServerInfo/EngineName";
    static constexpr const char* kGameKeySetting = "OnlineServices/ServerList/GameKey";
    static constexpr const char* kQueryPortSetting = "OnlineServices/Connection/Port";
    static constexpr int kQuerySlots = 10;

    // One campaign server that answered: its listed server (not owned; valid while its
    // list holds it) and the campaign information read from its answer.
    class tServerInfo {
    public:
        static constexpr const char* kNoName = "No name for server";

        tServerInfo() = default;
        explicit tServerInfo(const ListedServer* server);

        std::string GetName() const;
        std::string GetAddressText() const;
        uint32_t GetAddress() const;
        uint16_t GetQueryPort() const;
        // The text the server reported under the key (empty when none).
        std::string GetReportedText(const std::string& key) const;
        const tCampaignInfo& GetCampaignInfo() const { return fCampaignInfo; }
        tCampaignInfo& GetCampaignInfo() { return fCampaignInfo; }

        bool operator==(const tServerInfo& other) const;
        bool operator<(const tServerInfo& other) const;

    private:
        const ListedServer* fServer = nullptr;
        tCampaignInfo fCampaignInfo;
    };

    tServerListAquisition();
    ~tServerListAquisition();
    tServerListAquisition(const tServerListAquisition&) = delete;
    tServerListAquisition& operator=(const tServerListAquisition&) = delete;

    void Start();
    bool IsUpdating();
    std::vector<tServerInfo> MergeServerInfos();
    // The timer's callback: one step of each list.
    void Think(uint32_t userValue);
    // Both lists' callback (through a trampoline per list).
    void OnServer(ServerList* list, int message, void* param1, void* param2);

    ServerList* GetInternetList() const { return fInternetList; }
    ServerList* GetLanList() const { return fLanList; }

private:
    void ReadSettings();
    void SetIdle(ServerList* list);

    ServerList* fInternetList = nullptr;
    ServerList* fLanList = nullptr;
    std::vector<tServerInfo> fServerInfos;
    int fQueryPort = 0;
    bool fInternetListIdle = false;
    bool fLanListIdle = false;
    std::string fGameName;
    std::string fEngineName;
    std::string fGameKey;
    tOptex fLock{4000};
    std::unique_ptr<tHeartbeatTimer> fTimer;
    std::unique_ptr<tMemberCallback<tServerListAquisition, uint32_t>> fThinkCallback;
    int fUpdating = 0;
};
