// The campaign start program's probe (QV_CAMPAIGN_PROBE=1): once a frame, after the
// client's own frame work, it prints what a road checks of the campaign client: the
// map's size once known, each movement arrow the map control takes (its hexes and
// duration), each new hex of the local character and the screen point of a neighbour
// of hers held by another empire (where a road clicks to move her), each new chat line,
// each story the news panel merged, the news sort menu's choice, the supply dock's slot
// count, the ship yard's row count and selected row and the character's prestige when
// they change, whether the two docks are available, the turn of the campaign time the
// player information panel keeps when it changes, and the victory level, prestige and
// bonus of each new report of a mission ("report V P B"), the mission panel's first entry
// ("mission entry 0 TEXT") and the middle of its Play button while it is shown ("play at
// X Y"), in order; and, whichever state draws, the current game state's name at each
// change ("state NAME").
//
// F11 is the score server's award of the hex under the player's icon to her empire:
// the probe takes that hex for update from the map server (11) and stores it with her
// empire (12), from this process as a server does, and prints "hex changed" once the
// map panel's sprite of it shows her empire. Test program only.
//
// The ship count of the player record's supply dock information, which the player
// relay fetches, is printed as "dock ships N" when it changes.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "Meta/Servers/AddressMgr.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/MetaClientMap/MetaMapControl.h"
#include "MetaClient/MetaClientMap/MovementArrow.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "MetaClient/MetaClientMission/MissionRelayC.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanel.h"
#include "MetaClient/MetaClientPlayer/PlayerInfoPanel.h"
#include "MetaClient/MetaClientShip/MetaClientShipPanel.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanel.h"
#include "MetaClient/PanelMgr.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "app/ShellHooks.h"
#include "common/DataStore/Input.h"
#include "network/VQXPlayer.h"
#include "switch/Switch.h"
#include "switch/SwitchAccess.h"
#include "ui/MessagePool.h"
#include "ui/UISceneHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace nMetaClient {
tCampaignFrameHook& CampaignFrameHook();
}

namespace {

using nStoredProcedureArguments::tMetaMapHexRequest;
using nStoredProcedureArguments::tMetaMapHexUpdateRequest;

// The framework's code of F11 as the UI glue gets it.
constexpr int32_t kF11 = 256 + 20;
// The map server's procedures that hold a hex for update and store it.
constexpr uint32_t kMapHexForUpdate = 11;
constexpr uint32_t kMapStoreHex = 12;
constexpr uint32_t kHexAnswer = 1;
constexpr uint32_t kStoredAnswer = 2;

// The score server's part in the award: a relay of this process that takes the hex
// for update and stores it with the empire.
class tScoreStandIn : public nSwitch::tDataHandler {
public:
    tScoreStandIn()
    {
        SetUniqueName(nSwitch::tUniqueName("campaign probe", "ScoreStandIn"));
        fOwn = nSwitch::tSwitchAccess::Get().RegisterLocalObject(this);
        Register();
    }

    void Award(const tHexPoint& hex, uint32_t empire)
    {
        {
            std::scoped_lock lock(fLock);
            fEmpire = empire;
        }
        nSwitch::tSwitch::Instance()->Send(*tAddressMgr::Instance()->GetMapRelayAddress(), kMapHexForUpdate,
                                           tMetaMapHexRequest(fOwn, kHexAnswer, hex));
    }

    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin&) override
    {
        if (data == nullptr || (messageID & 0xFFFF) != kHexAnswer)
            return;
        tMetaMapHexRequest::tMetaMapHexResponse answer;
        try {
            nDataStore::tBuffer copy(*data);
            nDataStore::tInput input(&copy);
            nDataStore::ReadStreamable(input, answer);
        } catch (const nException::tBaseException&) {
            return;
        }
        if (answer.GetResult() != 0)
            return;
        tMetaMapHex hex = answer.GetHex();
        {
            std::scoped_lock lock(fLock);
            hex.SetPoliticalControl(fEmpire);
        }
        nSwitch::tSwitch::Instance()->Send(*tAddressMgr::Instance()->GetMapRelayAddress(), kMapStoreHex,
                                           tMetaMapHexUpdateRequest(fOwn, kStoredAnswer, hex));
    }

private:
    std::mutex fLock;
    uint32_t fEmpire = 0;
    tRefPtr<nSwitch::tAddress> fOwn;
};

std::string Narrow(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

class tCampaignProbe final : public tCampaignFrameHook, public tUiGlueHook {
public:
    // The UI glue's calls go on to the glue installed before.
    void Install()
    {
        fGlue = &Hook<tUiGlueHook>();
        SetHook<tUiGlueHook>(static_cast<tUiGlueHook*>(this));
        SetHook<tCampaignFrameHook>(static_cast<tCampaignFrameHook*>(this));
    }

    bool mStart(nPlatform::tWindow* window, int32_t mode) override { return fGlue->mStart(window, mode); }
    void mRelease() override { fGlue->mRelease(); }
    void mKey(int32_t code) override
    {
        fGlue->mKey(code);
        if (code == kF11)
            AwardPlayersHex();
    }
    void mChar(int32_t code) override { fGlue->mChar(code); }
    void mMouse(int32_t x, int32_t y, uint32_t w, int32_t button) override { fGlue->mMouse(x, y, w, button); }
    void mBlit(tGLSurface* surface) override
    {
        fGlue->mBlit(surface);
        ProbeState();
    }
    void mSuspendTimers(bool suspend) override { fGlue->mSuspendTimers(suspend); }

    void mFrame() override
    {
        nMetaClient::CampaignFrameHook().mFrame();
        tPanelMgr& manager = tPanelMgr::Instance();
        // The panels are looked at while their screen is up: the battle's screens drop the
        // stage's objects, the map control among them, until the panel manager is back.
        if (tGameStateMgr::GetCurrentState() != &manager)
            return;
        if (tMetaClientMapPanel* map = manager.GetMapPanel())
            ProbeMap(*map);
        if (tMetaClientNewsPanel* news = manager.GetNewsPanel())
            ProbeNews(*news);
        ProbeChat();
        ProbeDocks(manager);
        ProbePlayerInfo(manager);
        ProbeMissions();
        std::fflush(stdout);
    }

private:
    void ProbeMap(tMetaClientMapPanel& map)
    {
        if (!fSizeShown && map.GetMapWidth() > 0) {
            std::printf("map size %d x %d\n", map.GetMapWidth(), map.GetMapHeight());
            fSizeShown = true;
        }
        const tHexPoint at = map.GetLocalLocation();
        if (at != fLocation) {
            std::printf("character at (%d, %d)\n", at.GetColumn(), at.GetRow());
            fLocation = at;
        }
        ProbeMoveTarget(map, at);
        ProbeAwardedHex(map);
        auto* control = dynamic_cast<tMetaMapControl*>(map.GetMapControl());
        tMovementArrow* arrow = control != nullptr ? control->GetArrow() : nullptr;
        if (arrow != fArrow && arrow != nullptr)
            std::printf("arrow (%d, %d) -> (%d, %d) %u ms\n", arrow->GetFrom().GetColumn(), arrow->GetFrom().GetRow(),
                        arrow->GetTo().GetColumn(), arrow->GetTo().GetRow(), arrow->GetDuration());
        if (arrow == nullptr && fArrow != nullptr)
            std::printf("arrow gone\n");
        fArrow = arrow;
    }
    // The first neighbour of hers on the screen held by another empire, where a click
    // moves her.
    void ProbeMoveTarget(tMetaClientMapPanel& map, const tHexPoint& at)
    {
        const int32_t width = map.GetMapWidth();
        const tMetaClientMapPanel::tHexList hexes = map.GetHexSprites();
        if (at.GetColumn() < 0 || at.GetRow() < 0 || width <= 0 || hexes.empty())
            return;
        std::vector<tHexPoint> around;
        at.GetNeighbours(around, width, map.GetMapHeight());
        const auto empire = static_cast<uint32_t>(map.GetLocalPoliticalControl());
        for (const tHexPoint& hex : around) {
            const size_t index =
                static_cast<size_t>(hex.GetRow()) * static_cast<size_t>(width) + static_cast<size_t>(hex.GetColumn());
            if (index >= hexes.size() || hexes[index].fOwner == empire || map.IsOffScreen(hex))
                continue;
            const tPoint16 point = map.HexToScreen(hex);
            const std::string target = "move target (" + std::to_string(hex.GetColumn()) + ", " +
                                       std::to_string(hex.GetRow()) + ") at (" + std::to_string(point.fX) + ", " +
                                       std::to_string(point.fY) + ")";
            if (target != fMoveTarget)
                std::printf("%s\n", target.c_str());
            fMoveTarget = target;
            return;
        }
    }
    void AwardPlayersHex()
    {
        tMetaClientMapPanel* map = tPanelMgr::Instance().GetMapPanel();
        if (map == nullptr)
            return;
        const tHexPoint hex = map->GetLocalLocation();
        const int32_t empire = map->GetLocalPoliticalControl();
        if (hex.GetColumn() < 0 || hex.GetRow() < 0 || empire < 0) {
            std::printf("F11: no hex of hers\n");
            return;
        }
        // Registered on the switch to the program's end.
        if (fScore == nullptr)
            fScore = new tScoreStandIn;
        std::printf("F11: hex (%d, %d) to empire %d\n", hex.GetColumn(), hex.GetRow(), empire);
        fAwarded = hex;
        fAwardedTo = static_cast<uint32_t>(empire);
        fScore->Award(hex, fAwardedTo);
    }
    void ProbeAwardedHex(tMetaClientMapPanel& map)
    {
        if (fAwarded.GetColumn() < 0)
            return;
        const tMetaClientMapPanel::tHexList hexes = map.GetHexSprites();
        const size_t index = static_cast<size_t>(fAwarded.GetRow()) * static_cast<size_t>(map.GetMapWidth()) +
                             static_cast<size_t>(fAwarded.GetColumn());
        if (index >= hexes.size() || hexes[index].fOwner != fAwardedTo)
            return;
        std::printf("hex changed (%d, %d) owner %u\n", fAwarded.GetColumn(), fAwarded.GetRow(), fAwardedTo);
        fAwarded = tHexPoint(-1, -1);
    }

    void ProbeNews(tMetaClientNewsPanel& news)
    {
        const std::vector<std::string> texts = news.GetController()->GetStoryTexts();
        if (texts != fStories) {
            for (const std::string& text : texts)
                std::printf("story %s\n", text.c_str());
            std::printf("stories %zu, lines %d\n", texts.size(), NewsPool().GetCount());
            fStories = texts;
        }
        const std::vector<tString>& sorts = news.GetPanelMgr().GetMenuTextLists()[0];
        const int32_t sort = news.GetPanelMgr().GetMenuValues()[0].GetSelected();
        const std::string sorted = sort >= 0 && static_cast<size_t>(sort) < sorts.size() ? Narrow(sorts[sort]) : "";
        if (sorted != fSorted) {
            std::printf("sort menu %s\n", sorted.c_str());
            fSorted = sorted;
        }
        const std::vector<tString>& menu = news.GetPanelMgr().GetMenuTextLists()[1];
        std::string labels;
        for (const tString& label : menu)
            labels += Narrow(label) + ";";
        if (labels != fLabels) {
            std::printf("subscriptions %s lines %d\n", labels.c_str(), NewsPool().GetCount());
            fLabels = labels;
        }
        std::string lines;
        for (int32_t i = 0; i < NewsPool().GetCount(); ++i)
            lines += Narrow(NewsPool().GetLine(i).fText) + "\n";
        if (lines != fLines) {
            std::printf("news lines %d\n%s", NewsPool().GetCount(), lines.c_str());
            fLines = lines;
        }
    }
    void ProbeChat()
    {
        const int32_t count = ChatPool().GetCount();
        for (int32_t i = fChatLines; i < count; ++i)
            std::printf("chat %s\n", Narrow(ChatPool().GetLine(i).fText).c_str());
        fChatLines = count;
    }

    // The turn of the campaign time the information panel keeps, when it changes.
    void ProbePlayerInfo(tPanelMgr& manager)
    {
        tPlayerInfoPanel* info = manager.GetPlayerInfoPanel();
        if (info == nullptr)
            return;
        const int32_t turn = info->GetCurrentTime().GetTurn();
        if (turn != fTurn)
            std::printf("campaign turn %d\n", turn);
        fTurn = turn;
    }
    void ProbeDocks(tPanelMgr& manager)
    {
        auto* dock = dynamic_cast<tMetaClientSupplyDockPanel*>(manager.GetTabPanel(tMetaClientSupplyDockPanel::kTab));
        auto* yard = dynamic_cast<tMetaClientShipPanel*>(manager.GetTabPanel(tMetaClientShipPanel::kTab));
        if (dock != nullptr && dock->GetSlotCount() != fSlots) {
            fSlots = dock->GetSlotCount();
            std::printf("dock slots %d\n", fSlots);
        }
        if (yard != nullptr && static_cast<int32_t>(yard->GetRowItemIDs().size()) != fRows) {
            fRows = static_cast<int32_t>(yard->GetRowItemIDs().size());
            std::printf("yard rows %d\n", fRows);
        }
        if (yard != nullptr && yard->GetSelectedRow() != fSelectedRow) {
            fSelectedRow = yard->GetSelectedRow();
            std::printf("yard selected row %d\n", fSelectedRow);
        }
        int32_t ships = -1;
        {
            tLockedPtrGuard<tSupplyDockInfo> info = ProgramPlayer().GetLockedSupplyDock();
            if (info.Get() != nullptr)
                ships = static_cast<int32_t>(info->GetShips().size());
        }
        if (ships != fDockShips) {
            fDockShips = ships;
            std::printf("dock ships %d\n", ships);
        }
        PrintReport();
        const int64_t prestige = ProgramPlayer().GetLockedCharacter()->GetCurrentPrestige();
        if (prestige != fPrestige) {
            fPrestige = prestige;
            std::printf("prestige %lld\n", static_cast<long long>(prestige));
        }
        const int32_t available =
            (dock != nullptr && dock->IsEnabled() ? 1 : 0) | (yard != nullptr && yard->IsEnabled() ? 2 : 0);
        if (available != fAvailable) {
            fAvailable = available;
            std::printf("supply dock %s, ship yard %s\n", (available & 1) != 0 ? "available" : "unavailable",
                        (available & 2) != 0 ? "available" : "unavailable");
        }
    }

    // The current game state's name at each change, whichever state draws.
    void ProbeState()
    {
        const tGameState* state = tGameStateMgr::GetCurrentState();
        const std::string name = state != nullptr && state->GetName() != nullptr ? state->GetName() : "none";
        if (name == fState)
            return;
        fState = name;
        std::printf("state %s\n", name.c_str());
        std::fflush(stdout);
    }

    // The mission panel's first entry and, while it is shown, the middle of its Play
    // button in window pixels, at each change.
    void ProbeMissions()
    {
        tMetaClientMissionPanel* missions = tMetaClientMissionPanel::Find();
        if (missions == nullptr)
            return;
        const std::string entry = missions->GetEntries()[0].fText;
        if (entry != fMissionEntry) {
            fMissionEntry = entry;
            std::printf("mission entry 0 %s\n", entry.c_str());
        }
        tRect16 play{};
        std::string at;
        if (UIGetSceneObjectRect(tString("cPlayButton0"), play) && play.fRight > play.fLeft)
            at = "play at " + std::to_string((play.fLeft + play.fRight) / 2) + " " +
                 std::to_string((play.fTop + play.fBottom) / 2);
        if (!at.empty() && at != fPlayAt) {
            fPlayAt = at;
            std::printf("%s\n", at.c_str());
        }
    }

    // The victory level, prestige and bonus of the character's team in the mission
    // controller's report, when it has sent a new one.
    void PrintReport()
    {
        tMissionRelayC* relay = tMissionCtrlC::Instance().GetRelay();
        if (relay == nullptr)
            return;
        const nDatabase::tID own = ProgramPlayer().GetLockedCharacter()->GetID();
        std::string report;
        {
            auto results = relay->LockResults();
            for (const tTeamMissionCompleteResults& team : results->fTeamMissionCompleteResults)
                if (team.fCharacter == own)
                    report = "report " + std::to_string(team.fVictoryLevel) + " " + std::to_string(team.fPrestige) +
                             " " + std::to_string(team.fBonusPrestige);
        }
        if (report.empty() || report == fReport)
            return;
        fReport = report;
        std::printf("%s\n", report.c_str());
    }

    std::string fReport;
    std::string fState;
    std::string fMissionEntry;
    std::string fPlayAt;
    int32_t fSlots = -1;
    int32_t fTurn = -2;
    int32_t fRows = -1;
    int32_t fSelectedRow = -2;
    int64_t fPrestige = -1;
    int32_t fAvailable = -1;
    int32_t fDockShips = -1;
    tUiGlueHook* fGlue = nullptr;
    tScoreStandIn* fScore = nullptr;
    std::string fMoveTarget;
    tHexPoint fAwarded = tHexPoint(-1, -1);
    uint32_t fAwardedTo = 0;
    bool fSizeShown = false;
    tHexPoint fLocation = tHexPoint(-2, -2);
    tMovementArrow* fArrow = nullptr;
    std::vector<std::string> fStories;
    std::string fLabels;
    std::string fSorted;
    std::string fLines;
    int32_t fChatLines = 0;
};

}  // namespace

// Installed by the program's first state, after every static object has installed its
// own hooks.
void InstallCampaignProbeIfAsked()
{
    const char* asked = std::getenv("QV_CAMPAIGN_PROBE");
    if (asked == nullptr || std::strcmp(asked, "1") != 0)
        return;
    static tCampaignProbe probe;
    probe.Install();
}
