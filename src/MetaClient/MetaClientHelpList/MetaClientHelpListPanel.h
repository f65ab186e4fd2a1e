#pragma once
// The side bar's help library: a row per empire topic (the first ten, in the race
// colours) and per general topic (from row data 1000). Choosing a topic prints its text
// into the news panel and turns to the news page; a live topic of another empire also
// asks the map server for the political relations with it and prints them as an
// advisory notice. The map's answer comes on a switch thread: the news and the page turn
// go through the main thread's queue.
//
// Who sent it: the empire question (2) runs only from this process (a peer sending it
// would have the panel ask the map on its behalf); the map's answer (3) comes from a
// server (the base refuses a client link's packet).
#include "MetaClient/MetaClientHelpList/HelpItems.h"
#include "MetaClient/MetaClientPanel.h"
#include "MetaClient/PanelMgrSlots.h"
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class tMetaClientHelpListPanel : public tMetaClientPanel {
public:
    static constexpr int32_t kSideBarIndex = 1;
    static constexpr int32_t kControlRowsOrder = 5;
    static constexpr int32_t kListBox = 0x1000D;
    static constexpr uint32_t kListSelection = 0x202;
    static constexpr int32_t kShownRaceTopics = 10;
    static constexpr long kFirstGeneral = 1000;
    static constexpr int32_t kNewsPage = 2;
    static constexpr uint32_t kStoryColour = 13031924;
    // The map server's procedure that answers political tension.
    static constexpr uint32_t kPoliticalTension = 18;
    enum : uint16_t { kGetEmpireInfo = 2, kEmpireInfoAnswer = 3 };

    tMetaClientHelpListPanel();
    ~tMetaClientHelpListPanel() override;

    bool IsReady() override { return true; }
    void RegisterCreators() override;
    void HandleUIEvent(tGameEvent event) override;
    void Show() override;
    void Hide() override;

    // The live topics' callback: asks about another empire than the player's own.
    void RequestEmpireInfo(long empire);
    // Any thread: the map server's text as an advisory notice.
    void ShowEmpireInfo(long empire, const std::string& text);

    // The player's empire (its political control).
    static int32_t OwnEmpire();
    static const nPanelMgrSlots::tControlRows& GetControlTable();
    const tHelpSettings& GetHelpSettings() const { return *fHelpSettings; }

protected:
    std::vector<uint16_t> SelfSentCodes() const override { return {kGetEmpireInfo}; }

private:
    void ShowTopic(tHelpItem& item);

    bool fHasListBox = false;
    std::unique_ptr<tHelpSettings> fHelpSettings;
    tOptex fTopicsLock{4000};
    std::map<long, tHelpItem*> fTopicsByRow;
    // Row data in row order.
    std::vector<long> fRows;
    std::unique_ptr<tMemberCallback<tMetaClientHelpListPanel, long>> fEmpireCallback;
};
