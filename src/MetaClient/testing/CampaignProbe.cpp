// The campaign start program's probe (QV_CAMPAIGN_PROBE=1): once a frame, after the
// client's own frame work, it prints what a road checks of the campaign client: the
// map's size once known, each movement arrow the map control takes (its hexes and
// duration), each new hex of the local character, each new chat line, each story the
// news panel merged, the supply dock's slot count and the ship yard's row count when they
// change, and whether the two docks are available, in order. Test program only.
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/MetaClientMap/MetaMapControl.h"
#include "MetaClient/MetaClientMap/MovementArrow.h"
#include "MetaClient/MetaClientNews/MetaClientNewsPanel.h"
#include "MetaClient/MetaClientShip/MetaClientShipPanel.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanel.h"
#include "MetaClient/PanelMgr.h"
#include "app/ShellHooks.h"
#include "ui/MessagePool.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace nMetaClient {
tCampaignFrameHook& CampaignFrameHook();
}

namespace {

std::string Narrow(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

class tCampaignProbe final : public tCampaignFrameHook {
public:
    void mFrame() override
    {
        nMetaClient::CampaignFrameHook().mFrame();
        tPanelMgr& manager = tPanelMgr::Instance();
        if (tMetaClientMapPanel* map = manager.GetMapPanel())
            ProbeMap(*map);
        if (tMetaClientNewsPanel* news = manager.GetNewsPanel())
            ProbeNews(*news);
        ProbeChat();
        ProbeDocks(manager);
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
        auto* control = dynamic_cast<tMetaMapControl*>(map.GetMapControl());
        tMovementArrow* arrow = control != nullptr ? control->GetArrow() : nullptr;
        if (arrow != fArrow && arrow != nullptr)
            std::printf("arrow (%d, %d) -> (%d, %d) %u ms\n", arrow->GetFrom().GetColumn(), arrow->GetFrom().GetRow(),
                        arrow->GetTo().GetColumn(), arrow->GetTo().GetRow(), arrow->GetDuration());
        if (arrow == nullptr && fArrow != nullptr)
            std::printf("arrow gone\n");
        fArrow = arrow;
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
        const int32_t available =
            (dock != nullptr && dock->IsEnabled() ? 1 : 0) | (yard != nullptr && yard->IsEnabled() ? 2 : 0);
        if (available != fAvailable) {
            fAvailable = available;
            std::printf("supply dock %s, ship yard %s\n", (available & 1) != 0 ? "available" : "unavailable",
                        (available & 2) != 0 ? "available" : "unavailable");
        }
    }

    int32_t fSlots = -1;
    int32_t fRows = -1;
    int32_t fAvailable = -1;
    bool fSizeShown = false;
    tHexPoint fLocation = tHexPoint(-2, -2);
    tMovementArrow* fArrow = nullptr;
    std::vector<std::string> fStories;
    std::string fLabels;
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
    SetHook<tCampaignFrameHook>(&probe);
}
