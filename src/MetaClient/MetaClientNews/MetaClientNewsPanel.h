#pragma once
// The campaign client's news (navigator tab 2): the scene "NewsPanel" with its list
// "MetaNewsText", the panel manager's sort and subscription menus, and the stories of
// the news server, which the controller keeps.
//
// Who sent it: its start-up (code 0) only from this process; the news server's answers
// (2) and the news-added events of the notification server or the panel's own flash
// (3) from this process or a server; nothing from a client link (the base refuses it).
// Stories reach the panel only through the answers (2) and the help list's local
// stories.
#include "MetaClient/MetaClientNews/MetaClientNewsCtlrC.h"
#include "MetaClient/MetaClientPanel.h"

#include <memory>

class tMetaClientNewsPanel : public tMetaClientPanel {
public:
    static constexpr const char* kScene = "NewsPanel";
    static constexpr int32_t kTab = 2;
    enum : uint32_t {
        kSortChosen = 0x10013,
        kSubscriptionChosen = 0x10014,
        kMenuTwoChosen = 0x10015,
        kSortOpened = 0x10017,
        kSubscriptionOpened = 0x10018,
        kMenuTwoOpened = 0x10019,
    };

    tMetaClientNewsPanel();
    ~tMetaClientNewsPanel() override;

    // Starts the start-up procedure (message 0 to itself), which publishes the name.
    bool IsReady() override;
    void RegisterCreators() override;
    // Word 1 of a menu event (the command's first data word) is the menu's value.
    void HandleUIEvent(tGameEvent event) override;
    void Poll() override;
    void Show() override;
    void Hide() override;

    // A story made in the client, shown at once.
    void PostLocalStory(const tNewsStory& story);

    tMetaClientNewsCtlrC* GetController() { return fCtlr.get(); }
    tPanelMgr& GetPanelMgr() { return *fPanelMgr; }

protected:
    std::vector<uint16_t> SelfSentCodes() const override { return {0}; }

private:
    void NotifyMenus(std::initializer_list<size_t> menus);

    std::unique_ptr<tMetaClientNewsCtlrC> fCtlr;
};
